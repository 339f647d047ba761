// Reads back the animated PNG files the tests write, with zlib alone: every
// chunk's CRC, the sequence numbers of the frame chunks and each frame's
// place checked, then each frame inflated and laid on the canvas as a
// viewer lays it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "png_reader.h"

namespace wendrak::uo::testing {

struct ApngFrame {
    uint16_t delayNumerator = 0, delayDenominator = 0;
    Rgba canvas;  // the whole canvas as it shows once the frame is laid
};

struct Apng {
    uint32_t width = 0, height = 0;
    uint32_t plays = 0;  // 0: for ever
    std::vector<ApngFrame> frames;
};

// An 8-bit RGBA APNG whose rows all use filter 0, whose first frame is its
// image (IDAT), and whose frames replace what they cover (APNG_BLEND_OP_SOURCE)
// and are left as they are (APNG_DISPOSE_OP_NONE); none, with why in error,
// for anything else or a damaged file.
std::optional<Apng> ReadApng(std::string_view bytes, std::string& error);

}  // namespace wendrak::uo::testing
