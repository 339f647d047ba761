/*
 * Item and land art is checked once when taken and then drawn from the kept bytes without checking
 * again. Taking an item walks every run of each row and records where the row's drawing starts and
 * ends, and drawing follows the same runs between those two places. Both ways of taking clear the
 * object first and fill it only after the last check, so after a fault it has size 0 x 0 and
 * drawing writes nothing.
 */
#include "item_art.h"

#include <cstring>

#include "uo/base/byte_source.h"
#include "uo/base/text.h"

namespace wendrak::uo {

std::string ItemArt::Take(uint32_t width, uint32_t height, std::vector<unsigned char> data) {
    *this = {};
    if (width == 0 || height == 0) return "its size is 0 x 0: it has nothing to draw";
    // Multiplied as 64 bits, since 65,536 x 65,536 would wrap to 0 in 32 and pass.
    if (uint64_t{width} * height > kMaxGumpPixels) {
        return "its size " + std::to_string(width) + " x " + std::to_string(height) +
               " is past the largest that is drawn (" + Grouped(kMaxGumpPixels) + " pixels)";
    }
    const uint64_t table = uint64_t{height} * 2;
    if (data.size() < table) {
        return "its data (" + Grouped(data.size()) + " bytes) is too short for the row table of " +
               Grouped(height) + " rows";
    }
    std::vector<uint32_t> starts(height), ends(height);
    bool stopped = false;
    for (uint32_t y = 0; y < height && !stopped; ++y) {
        // With 2 rows the table is 4 bytes, so an entry of 3 starts its row at byte 10.
        const uint64_t start = table + uint64_t{LoadU16(data.data() + size_t{y} * 2)} * 2;
        const std::string row = "row " + std::to_string(y);
        uint64_t at = start, x = 0;
        for (;;) {
            if (at + 4 > data.size()) return row + " runs past the end of the data without its end mark";
            const uint32_t offset = LoadU16(data.data() + at), run = LoadU16(data.data() + at + 2);
            // Tested before `at` moves on and before the width check, so the stopping run lies
            // outside the row's end and is no fault. Later rows keep a start and end of 0, which
            // Draw takes as empty.
            if (offset + run >= kArtRunReach) {
                stopped = true;
                break;
            }
            at += 4;
            if (offset + run == 0) break;
            x += offset;
            if (x + run > width) {
                return row + " runs past the width of " + std::to_string(width) + " pixels";
            }
            if (at + uint64_t{run} * 2 > data.size()) return row + " runs past the end of the data";
            at += uint64_t{run} * 2;
            x += run;
        }
        starts[y] = static_cast<uint32_t>(start);
        ends[y] = static_cast<uint32_t>(at);
    }
    m_width = width;
    m_height = height;
    m_data = std::move(data);
    m_starts = std::move(starts);
    m_ends = std::move(ends);
    return {};
}

std::string ItemArt::TakeLand(std::vector<unsigned char> data) {
    *this = {};
    if (data.size() < kLandColours * 2) {
        return "its data (" + Grouped(data.size()) + " bytes) is shorter than a land tile's " +
               Grouped(kLandColours * 2);
    }
    m_width = m_height = kLandSide;
    m_land = true;
    m_data = std::move(data);
    return {};
}

void ItemArt::Draw(const Hue* hue, uint8_t* out) const {
    const auto put = [&](uint32_t x, uint32_t y, uint16_t colour) {
        const std::array<uint8_t, 4> rgba = Rgba(colour & 0x7FFF, hue);
        std::memcpy(out + (size_t{y} * m_width + x) * 4, rgba.data(), 4);
    };
    if (m_land) {
        const unsigned char* p = m_data.data();
        for (uint32_t y = 0; y < kLandSide; ++y) {
            const LandRow row = LandRowOf(y);
            for (uint32_t i = 0; i < row.length; ++i, p += 2) put(row.x + i, y, LoadU16(p));
        }
        return;
    }
    for (uint32_t y = 0; y < m_height; ++y) {
        uint32_t x = 0;
        for (uint32_t at = m_starts[y]; at + 4 <= m_ends[y];) {
            const uint32_t offset = LoadU16(m_data.data() + at), run = LoadU16(m_data.data() + at + 2);
            at += 4;
            x += offset;
            for (uint32_t i = 0; i < run; ++i, at += 2) {
                const uint16_t colour = LoadU16(m_data.data() + at);
                // Tested with the top bit still on: 0x8000 is drawn as black, while 0 leaves the
                // pixel in `out` as it was.
                if (colour != 0) put(x + i, y, colour);
            }
            x += run;
        }
    }
}

}  // namespace wendrak::uo
