// A gump's art, checked and ready to draw a row at a time. The data is a
// row table (one int32 per row: where the row starts, in 4-byte units from
// the data's start) and then the rows, each pairs of (uint16 colour, uint16
// run); the last row runs to the end of the data. Colour 0 is transparent;
// any other is 1-5-5-5 (the top bit unused).
//
//   GumpArt art;
//   if (std::string fault = art.Take(width, height, std::move(bytes)); !fault.empty()) ...
//   art.DrawRow(y, hue, rgba + 4 * x);   // only its drawn pixels are written
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wendrak::uo {

// No gump comes near this; a size past it is refused before any pixel is
// drawn, so no file can make a picture take minutes or gigabytes.
inline constexpr uint64_t kMaxGumpPixels = uint64_t{4096} * 4096;

// A hue: 32 colours, picked by a pixel's red 5 bits. A full hue recolours
// every drawn pixel; a partial one only the grey ones.
struct Hue {
    std::array<uint16_t, 32> colours{};
    bool partial = false;
};

// 5 bits to 8, as x * 255 / 31 rounded down.
uint8_t Channel8(uint32_t five);
// A 1-5-5-5 colour, through the hue if there is one, as RGBA.
std::array<uint8_t, 4> Rgba(uint16_t colour, const Hue* hue);

class GumpArt {
public:
    // Checks the data against the size and keeps it; empty when it can be
    // drawn, else why not ("its rows ..."), and then nothing is kept.
    std::string Take(uint32_t width, uint32_t height, std::vector<unsigned char> data);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // Writes row y's drawn pixels as RGBA over out, which holds Width() pixels.
    void DrawRow(uint32_t y, const Hue* hue, uint8_t* out) const;

private:
    uint32_t m_width = 0, m_height = 0;
    std::vector<unsigned char> m_data;
    std::vector<uint32_t> m_rows;  // each row's first pair, in 4-byte units, and the end
};

}  // namespace wendrak::uo
