// Writes pictures as modders' painting programs save them, for the tests of
// the image decoder and its fuzz seeds: PNG of every colour type, bit depth
// and interlace, BMP and TGA in their common forms.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendrak::uo::testing {

// A PNG's pixels as its file holds them: each pixel's samples (grey; red,
// green, blue; a palette index; grey, alpha; red, green, blue, alpha) at the
// file's bit depth, row after row.
struct PngSpec {
    uint32_t width = 0, height = 0;
    uint8_t colourType = 6;   // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    uint8_t depth = 8;        // bits a sample: 1, 2, 4, 8 or 16
    bool interlaced = false;  // Adam7
    std::vector<uint16_t> samples = {};
    std::string palette = {};  // PLTE: RGB triples
    // tRNS as stored: a palette's alphas, or the grey or RGB that is transparent.
    std::string transparency = {};
};
std::string WritePng(const PngSpec& png);
// The samples a pixel of a colour type has.
uint32_t PngChannels(uint8_t colourType);
// The signature and IHDR alone, as the start of a PNG file.
std::string PngHeader(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth, bool interlaced);

// 24-bit; 32-bit with an alpha mask (a BITMAPV4HEADER, as programs that keep
// alpha write it); 32-bit whose fourth byte is 0 (no alpha at all); 8-bit
// with a palette of the image's colours (up to 256; alpha is left out).
enum class BmpForm { Rgb24, Rgba32, Rgb32, Palette8 };
// rgba: 4 bytes a pixel, row after row from the top; written bottom-up, as
// BMP keeps its rows, unless topDown.
std::string WriteBmp(uint32_t width, uint32_t height, std::span<const uint8_t> rgba, BmpForm form,
                     bool topDown = false);
// The file's headers alone (and no palette), for a file of that size.
std::string BmpHeader(uint32_t width, uint32_t height, BmpForm form, bool topDown = false,
                      uint32_t paletteEntries = 0);

// 24-bit or 32-bit, stored or run-length encoded, bottom-up (TGA's own
// order) unless topDown.
std::string WriteTga(uint32_t width, uint32_t height, std::span<const uint8_t> rgba, uint8_t bits, bool rle,
                     bool topDown = false);
std::string TgaHeader(uint32_t width, uint32_t height, uint8_t bits, bool rle, bool topDown = false);

}  // namespace wendrak::uo::testing
