// Gump art: any bytes at any size are refused with a reason, or drawn row
// by row without a write outside the row, and then make a PNG that zlib
// reads back to the pixels drawn; art the tests' writer made from any
// pixels draws those pixels.
//
// The first byte picks the mode: even takes a width, a height and the rest
// as the data; odd builds pixels from the rest and writes them.
#include <zlib.h>

#include <vector>

#include "uo/pictures/png.h"
#include "uo/formats/gump_art.h"
#include "fuzz_support.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

// Every row drawn into a row with guards on both sides.
std::vector<uint8_t> DrawAll(const GumpArt& art, const Hue* hue) {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row(size_t{art.Width()} * 4 + 64, 0xA5);
    for (uint32_t y = 0; y < art.Height(); ++y) {
        std::fill(row.begin() + 32, row.end() - 32, 0);
        art.DrawRow(y, hue, row.data() + 32);
        for (size_t i = 0; i < 32; ++i)
            Require(row[i] == 0xA5 && row[row.size() - 1 - i] == 0xA5, "a row stays in its row");
        for (size_t x = 0; x < art.Width(); ++x) {
            const uint8_t alpha = row[32 + x * 4 + 3];
            Require(alpha == 0 || alpha == 255, "a pixel is drawn or transparent");
        }
        pixels.insert(pixels.end(), row.begin() + 32, row.end() - 32);
    }
    return pixels;
}

// The PNG's image data inflates to the rows as drawn, each after filter 0.
void CheckPng(const GumpArt& art, const std::vector<uint8_t>& pixels) {
    std::string png;
    Require(EncodePng({art.Width(), art.Height(), {{&art, 0, 0, nullptr}}}, png, Effort::Fast),
            "zlib takes it");
    const size_t idat = 8 + 25;  // the signature and IHDR
    Require(png.size() > idat + 12 && png.compare(idat + 4, 4, "IDAT") == 0, "IDAT follows IHDR");
    const auto* p = reinterpret_cast<const unsigned char*>(png.data());
    const uint32_t length =
        uint32_t{p[idat]} << 24 | uint32_t{p[idat + 1]} << 16 | uint32_t{p[idat + 2]} << 8 | p[idat + 3];
    std::vector<uint8_t> raw(pixels.size() + art.Height() + 1);
    uLongf got = raw.size();
    Require(uncompress(raw.data(), &got, p + idat + 8, length) == Z_OK && got == raw.size() - 1,
            "IDAT inflates whole");
    const size_t stride = size_t{art.Width()} * 4;
    for (uint32_t y = 0; y < art.Height(); ++y) {
        Require(raw[y * (stride + 1)] == 0 &&
                    std::equal(pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride,
                               raw.begin() + y * (stride + 1) + 1),
                "a PNG row is the row drawn");
    }
}

void Raw(Input& in) {
    // Sizes kept small enough to draw quickly; the bound is tried apart.
    const uint32_t width = in.U8() % 80, height = in.U8() % 80;
    const std::string_view data = in.Rest();
    GumpArt art;
    const std::string fault = art.Take(width, height, {data.begin(), data.end()});
    if (!fault.empty()) {
        Require(art.Width() == 0 && art.Height() == 0, "refused art keeps nothing");
        return;
    }
    Hue hue;
    for (size_t i = 0; i < 32; ++i) hue.colours[i] = static_cast<uint16_t>(i * 977);
    const std::vector<uint8_t> pixels = DrawAll(art, nullptr);
    DrawAll(art, &hue);
    CheckPng(art, pixels);
}

void Written(Input& in) {
    const uint32_t width = 1 + in.U8() % 40, height = 1 + in.U8() % 40;
    testing::Pixels rows(height, std::vector<uint16_t>(width));
    for (auto& row : rows) {
        for (uint16_t& c : row) c = in.U8() < 128 ? 0 : in.U16();
    }
    GumpArt art;
    Require(art.Take(width, height,
                     [&] {
                         const std::string s = testing::GumpArtBytes(rows);
                         return std::vector<unsigned char>(s.begin(), s.end());
                     }()) == "",
            "written art is taken");
    const std::vector<uint8_t> pixels = DrawAll(art, nullptr);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* px = pixels.data() + (size_t{y} * width + x) * 4;
            const uint16_t c = rows[y][x];
            const std::array<uint8_t, 4> want =
                c == 0 ? std::array<uint8_t, 4>{0, 0, 0, 0} : Rgba(c & 0x7FFF, nullptr);
            Require(std::equal(want.begin(), want.end(), px), "written pixels draw as written");
        }
    }
    CheckPng(art, pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
