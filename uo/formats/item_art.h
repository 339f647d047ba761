// An item's art, checked and ready to draw, and a land tile's. An item's
// rows (after its 4-byte flag and 16-bit width and height, which the index
// reads) are a table of one uint16 per row, where the row starts in 2-byte
// units from the table's end, then each row as runs of (uint16 x offset from
// the last run's end, uint16 length, that many colours), ending with 0, 0.
// A colour of 0 is transparent, as the open client draws it; any other is
// 1-5-5-5 (the top bit unused). A run whose offset and length add up to
// 2048 or more ends the drawing there, as that client's reader stops. A land
// tile is 1,012 colours, a diamond's rows of 2 to 44 and back, all opaque.
//
//   ItemArt art;
//   if (std::string fault = art.Take(width, height, std::move(bytes)); !fault.empty()) ...
//   art.Draw(hue, rgba);   // RGBA of Width() x Height(); only drawn pixels are written
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump_art.h"

namespace wendrak::uo {

// The open client stops drawing at a run that reaches this far.
inline constexpr uint32_t kArtRunReach = 2048;
// A land tile is a diamond in a square of this side, of this many colours.
inline constexpr uint32_t kLandSide = 44;
inline constexpr size_t kLandColours = 1012;

// The first x of land tile row y, and its length.
struct LandRow {
    uint32_t x, length;
};
constexpr LandRow LandRowOf(uint32_t y) {
    return y < 22 ? LandRow{21 - y, 2 * (y + 1)} : LandRow{y - 22, 2 * (44 - y)};
}

class ItemArt {
public:
    // Checks an item's rows against its size and keeps them; empty when it
    // can be drawn, else why not ("its ..."), and then nothing is kept.
    std::string Take(uint32_t width, uint32_t height, std::vector<unsigned char> data);
    // The same for a land tile's colours.
    std::string TakeLand(std::vector<unsigned char> data);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // Writes the drawn pixels as RGBA over out, which holds Width() x Height().
    void Draw(const Hue* hue, uint8_t* out) const;

private:
    uint32_t m_width = 0, m_height = 0;
    bool m_land = false;
    std::vector<unsigned char> m_data;
    // Each row's first run and where its drawing ends, in bytes.
    std::vector<uint32_t> m_starts, m_ends;
};

}  // namespace wendrak::uo
