// What the animation frames' targets check of any decoded frame, and of a
// frame the tests' writer made against the frame it was made from.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "tests/uo/anim_writer.h"
#include "uo/formats/anim_frame.h"

namespace wendrak::fuzz {

// The input's bytes as the decoders take them.
inline std::span<const unsigned char> Bytes(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Only kept frames have pixels, as many as their size; a drawn pixel has
// its top bit; a frame draws inside a canvas of its size and no further.
inline void CheckFrame(const uo::AnimFrame& f, bool kept) {
    Require(uint64_t{f.width} * f.height <= uo::kMaxFramePixels, "a frame is no larger than is drawn");
    Require((f.width == 0) == (f.height == 0), "a frame without a side has neither");
    Require(f.pixels.size() == (kept ? size_t{f.width} * f.height : 0), "pixels as the size, when kept");
    for (uint16_t p : f.pixels) Require(p == 0 || (p & 0x8000), "a drawn pixel is marked");
    if (!kept || f.width == 0) return;
    // Guards around the canvas; the frame lands part way out, and mirrored.
    const uint32_t w = f.width, h = f.height;
    std::vector<uint8_t> canvas((w * h + 8) * 4, 0xA5);
    uo::DrawFrame(f, nullptr, f.centerX & 1, f.centerX % 3 - 1, f.centerY % 3 - 1, w, h, canvas.data() + 16);
    for (size_t i = 0; i < 16; ++i) {
        Require(canvas[i] == 0xA5 && canvas[canvas.size() - 1 - i] == 0xA5,
                "drawing stays inside the canvas");
    }
}

// A decoded frame against the writer's: size, centre and every pixel.
inline void CheckMade(const uo::AnimFrame& got, const uo::testing::TestFrame& made,
                      const uo::testing::TestBlock& block, bool zeroTransparent) {
    Require(got.centerX == made.centerX && got.centerY == made.centerY, "the centre reads back");
    if (made.width <= 0 || made.height <= 0) {
        Require(got.width == 0, "a frame without a size reads back without one");
        return;
    }
    Require(
        got.width == static_cast<uint32_t>(made.width) && got.height == static_cast<uint32_t>(made.height),
        "the size reads back");
    for (size_t i = 0; i < made.pixels.size(); ++i) {
        const int index = made.pixels[i];
        const uint16_t colour = index < 0 ? 0 : block.palette[static_cast<size_t>(index)];
        const bool drawn = index >= 0 && !(zeroTransparent && colour == 0);
        Require(got.pixels[i] == (drawn ? (0x8000 | (colour & 0x7FFF)) : 0), "each pixel reads back");
    }
}

// A frame of the input's fields: size, centre, then a pixel a byte (0xFF:
// not drawn), and a palette of the input's seed.
inline uo::testing::TestFrame MadeFrame(Input& in) {
    uo::testing::TestFrame f;
    f.width = static_cast<int16_t>(in.U8() % 24);
    f.height = static_cast<int16_t>(in.U8() % 24);
    f.centerX = static_cast<int16_t>(static_cast<int8_t>(in.U8()));
    f.centerY = static_cast<int16_t>(static_cast<int8_t>(in.U8()));
    for (int i = 0; i < f.width * f.height; ++i) {
        const uint8_t v = in.U8();
        f.pixels.push_back(v == 0xFF ? -1 : v);
    }
    return f;
}

inline uo::testing::TestBlock MadeBlock(Input& in, uint32_t frames) {
    uo::testing::TestBlock b = uo::testing::PatternBlock(in.U16(), 0);
    for (uint32_t i = 0; i < frames; ++i) b.frames.push_back(MadeFrame(in));
    return b;
}

}  // namespace wendrak::fuzz
