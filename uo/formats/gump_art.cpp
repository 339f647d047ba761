/*
 * Checks a gump's row table and runs once, then draws rows from them without further checks. Take
 * stores the size, data and row starts only after every row has passed, and DrawRow relies on that
 * for its reads and writes. Rgba turns each drawn colour into bytes, through a hue if one is
 * given.
 */
#include "gump_art.h"

#include <cstring>

#include "uo/base/byte_source.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// The open client's table of 5-bit channels.
constexpr std::array<uint8_t, 32> kChannels = [] {
    // Filled at compile time. A channel of 16 gives 16 * 255 / 31 = 131, and 31 gives 255.
    std::array<uint8_t, 32> t{};
    for (uint32_t i = 0; i < 32; ++i) t[i] = static_cast<uint8_t>(i * 255 / 31);
    return t;
}();

}  // namespace

uint8_t Channel8(uint32_t five) {
    return kChannels[five & 31];
}

std::array<uint8_t, 4> Rgba(uint16_t colour, const Hue* hue) {
    const uint32_t r = colour >> 10 & 31, g = colour >> 5 & 31, b = colour & 31;
    // Grey means all three channels are equal: a partial hue recolours (9, 9, 9) with its colour 9
    // but leaves (9, 9, 8) as it is.
    if (hue && (!hue->partial || (r == g && g == b))) {
        const uint16_t c = hue->colours[r];
        return {kChannels[c >> 10 & 31], kChannels[c >> 5 & 31], kChannels[c & 31], 255};
    }
    return {kChannels[r], kChannels[g], kChannels[b], 255};
}

std::string GumpArt::Take(uint32_t width, uint32_t height, std::vector<unsigned char> data) {
    // Dropped before the first check, so a refusal also clears a gump taken earlier.
    m_width = m_height = 0;
    m_data.clear();
    m_rows.clear();
    if (width == 0 || height == 0) return "its size is 0 x 0: it has nothing to draw";
    if (uint64_t{width} * height > kMaxGumpPixels) {
        return "its size " + std::to_string(width) + " x " + std::to_string(height) +
               " is past the largest that is drawn (" + Grouped(kMaxGumpPixels) + " pixels)";
    }
    // Whole units only: one to three odd bytes at the end are never read.
    const uint64_t units = data.size() / 4;
    if (units < height) {
        return "its data (" + Grouped(data.size()) + " bytes) is too short for the row table of " +
               Grouped(height) + " rows";
    }
    std::vector<uint32_t> rows(height + 1);
    for (uint32_t y = 0; y < height; ++y) {
        // Read as signed, so a start with the top bit set is negative and fails the lower bound.
        // The table itself fills the first height units: with 10 rows, no row may start before
        // unit 10.
        const int32_t start = static_cast<int32_t>(LoadU32(data.data() + size_t{y} * 4));
        if (start < static_cast<int64_t>(height) || static_cast<uint64_t>(start) > units) {
            return "row " + std::to_string(y) + " starts at " + std::to_string(start) +
                   ", outside the rows' data (" + std::to_string(height) + " to " + std::to_string(units) +
                   ")";
        }
        // Equal starts are allowed and make the earlier row empty.
        if (y > 0 && static_cast<uint32_t>(start) < rows[y - 1]) {
            return "row " + std::to_string(y) + " starts before row " + std::to_string(y - 1);
        }
        rows[y] = static_cast<uint32_t>(start);
    }
    // The extra entry ends the last row, so each row y runs from rows[y] to rows[y + 1].
    rows[height] = static_cast<uint32_t>(units);
    for (uint32_t y = 0; y < height; ++y) {
        uint64_t x = 0;
        for (uint32_t unit = rows[y]; unit < rows[y + 1]; ++unit) {
            // Transparent runs count towards the width too. A row may stop short of it; the pixels
            // after its end are then left unwritten.
            x += LoadU16(data.data() + size_t{unit} * 4 + 2);
            if (x > width) {
                return "row " + std::to_string(y) + " runs past the width of " + std::to_string(width) +
                       " pixels";
            }
        }
    }
    m_width = width;
    m_height = height;
    m_data = std::move(data);
    m_rows = std::move(rows);
    return {};
}

// Needs y below Height(): m_rows has just one entry more than there are rows.
void GumpArt::DrawRow(uint32_t y, const Hue* hue, uint8_t* out) const {
    uint32_t x = 0;
    for (uint32_t unit = m_rows[y]; unit < m_rows[y + 1]; ++unit) {
        const unsigned char* pair = m_data.data() + size_t{unit} * 4;
        const uint16_t colour = LoadU16(pair);
        const uint32_t run = LoadU16(pair + 2);
        // A transparent run writes nothing but still moves x on, so what is already in out shows
        // through.
        if (colour != 0) {
            // Converted once per run. The test above is on all 16 bits, so 0x8000 is drawn, as
            // opaque black when there is no hue.
            const std::array<uint8_t, 4> rgba = Rgba(colour & 0x7FFF, hue);
            for (uint32_t i = 0; i < run; ++i) std::memcpy(out + size_t{x + i} * 4, rgba.data(), 4);
        }
        x += run;
    }
}

}  // namespace wendrak::uo
