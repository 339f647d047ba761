// The frames of a body's actions, decoded as the open client reads them.
//
// A block of anim.mul ... anim5.mul is one direction of one action: a
// palette of 256 colours (uint16 5-5-5), a uint32 frame count, one uint32
// offset a frame counted from the count, then each frame. An entry of
// AnimationFrameN.uop is one action, all five directions: a 32-byte header,
// an int32 frame count and a uint32 offset of the frame table, then the
// table (16 bytes a frame: uint16 action, uint16 frame number, 8 bytes, and
// a uint32 offset of its data from the row's start), each frame's data a
// palette of its own and then the frame.
//
// A frame is int16 centre x and y, int16 width and height, then runs, each
// a uint32 header (10 bits of x, 10 of y, both signed, from the centre's
// foot; 12 of length) and that many palette indexes, ending with 0x7FFF7FFF.
// A run is laid from its first pixel on in the frame's rows, so one that
// crosses a side carries on in the next row, as the client draws it; one
// that leaves the frame is damage.
//
//   std::vector<AnimFrame> frames;
//   if (std::string fault = DecodeMulBlock(block, frames); !fault.empty()) ...
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "anim_index.h"
#include "gump_art.h"

namespace wendrak::uo {

// A frame with nothing to draw has a size of 0 x 0.
struct AnimFrame {
    int32_t centerX = 0, centerY = 0;
    uint32_t width = 0, height = 0;
    // Row after row: 0x8000 with the 5-5-5 colour where a run draws, 0
    // where none does. Left empty when only checked.
    std::vector<uint16_t> pixels;
};

// No frame comes near this, nor a block's or entry's frames together; a
// larger one is refused before it is drawn, so no file can make decoding
// take gigabytes.
inline constexpr uint64_t kMaxFramePixels = uint64_t{2048} * 2048;
inline constexpr uint64_t kMaxBlockPixels = uint64_t{16} << 20;
// No block or entry comes near this many bytes: one that says it has more
// is refused before it is read.
inline constexpr uint64_t kMaxAnimBlockLength = uint64_t{16} << 20;
// The client reads an EQUIPMENT body's UOP actions as this many frames a
// direction, and every other type's as the entry's count over five.
inline constexpr uint32_t kEquipmentFramesPerDirection = 10;
// The open client keeps a direction's frame count in a byte.
inline constexpr uint32_t kMaxFramesPerDirection = 255;

using DirectionFrames = std::array<std::vector<AnimFrame>, kAnimDirections>;

// Whether to keep the pixels or only check that every frame can be drawn.
enum class FramePixels { Keep, CheckOnly };

// Each returns empty when every frame decodes, else why not ("its frame 3:
// ..."); then what was decoded is not to be drawn.

// One direction of a MUL block. A palette colour of 0 is opaque black, as
// the client draws a MUL frame.
std::string DecodeMulBlock(std::span<const unsigned char> block, std::vector<AnimFrame>& frames,
                           FramePixels pixels = FramePixels::Keep);

// The five directions of a UOP entry of `action`, its data unpacked. A
// palette colour of 0 is transparent. framesPerDirection is the client's
// count (0 for the count over five). The client walks the table direction
// by direction, frame by frame, taking a row whose number (from 1, across
// the directions, modulo the count) is the frame it is at: a higher one
// leaves frames out, a lower one starts the next direction. A row of
// another action leaves that direction and the rest without frames, as the
// client gives none; at the table's end the frames end. Each direction has
// the count's frames, those left out 0 x 0.
std::string DecodeUopAction(std::span<const unsigned char> data, uint32_t action, uint32_t framesPerDirection,
                            DirectionFrames& directions, FramePixels pixels = FramePixels::Keep);

// The client's eight directions: 0 to 4 as the files have them, 5 to 7
// those of 3 to 1, mirrored.
inline constexpr uint32_t kDrawnDirections = 8;
struct DirectionSource {
    uint32_t direction;  // in the files
    bool mirrored;
};
constexpr DirectionSource SourceOf(uint32_t drawn) {
    return drawn < kAnimDirections ? DirectionSource{drawn, false} : DirectionSource{8 - drawn, true};
}

// Where a frame's top left lies from the point the body stands on, as the
// client places it; mirrored, the frame turns about that point.
struct FrameOrigin {
    int32_t x, y;
};
constexpr FrameOrigin OriginOf(const AnimFrame& f, bool mirrored) {
    return {mirrored ? f.centerX - static_cast<int32_t>(f.width) : -f.centerX,
            -(f.centerY + static_cast<int32_t>(f.height))};
}

// Draws a frame's pixels as RGBA into a canvas of width x height whose
// (x, y) is the frame's top left; what lies outside is cut off. Only drawn
// pixels are written.
void DrawFrame(const AnimFrame& frame, const Hue* hue, bool mirrored, int64_t x, int64_t y, uint32_t width,
               uint32_t height, uint8_t* rgba);

}  // namespace wendrak::uo
