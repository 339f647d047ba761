// The pixels of frames that share one palette (a MUL block: one direction of
// an action, all its frames; a UOP frame: itself) as a palette of at most
// 256 1-5-5-5 colours and each pixel's index into it.
//
// A pixel with alpha under 128 is not drawn and has no index. Every other
// pixel takes the colour a gump would (GumpColourOf: each channel the 5-bit
// value that draws nearest it). Where the pixels have at most 256 of those
// colours, the palette holds each of them, so that drawing the frames and
// reading them back gives every pixel again. Where they have more, the
// colours are cut into 256 boxes (a median cut in 5-5-5 space: the box of
// most squared error is cut across its widest channel where the two halves'
// error is least), each box's mean is a colour, and a few passes of moving
// each colour to the mean of the pixels nearest it refine them.
//
// The same pixels always give the same palette and indexes: the colours are
// counted in a table of every 5-5-5 colour and walked in its order, and no
// step depends on where anything lies in memory.
//
//   Quantized q;
//   if (std::string fault = Quantize(images, PaletteZero::OpaqueBlack, q); !fault.empty()) ...
//   note: q.distinctColours colours, mean error q.meanError
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wendrak::uo {

inline constexpr uint32_t kPaletteColours = 256;
// The index of a pixel that is not drawn.
inline constexpr int16_t kNotDrawn = -1;

// How the file draws palette colour 0 (0x0000): a MUL frame draws it as
// opaque black, a UOP frame not at all. For a UOP frame black becomes
// 0x0001 (blue 8 of 255, as near black as a drawn colour comes), so that an
// opaque pixel is never lost, and no palette colour is 0.
enum class PaletteZero { OpaqueBlack, Transparent };

struct Quantized {
    // At most 256 colours, 0-5-5-5 (the top bit clear), in the order of
    // their indexes.
    std::vector<uint16_t> palette;
    // Image by image, pixel by pixel: an index into the palette, or
    // kNotDrawn.
    std::vector<std::vector<int16_t>> indexes;
    // The distinct colours of the drawn pixels, after the colour rule.
    uint32_t distinctColours = 0;
    uint64_t drawnPixels = 0;
    // The mean of |drawn - given| over the drawn pixels' red, green and blue,
    // in 8-bit units, the palette's colours drawn as the client draws them.
    double meanError = 0;

    // Whether the palette holds every colour of the pixels.
    bool Exact() const { return distinctColours <= kPaletteColours; }
};

// Each image is RGBA, 4 bytes a pixel. Empty when quantized, else why not
// ("its image 2: ..."), and then `out` is empty.
std::string Quantize(std::span<const std::span<const uint8_t>> images, PaletteZero zero, Quantized& out);

}  // namespace wendrak::uo
