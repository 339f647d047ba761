#include "gump_encode.h"

#include <vector>

#include "uo/base/byte_source.h"
#include "uo/formats/gump_art.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// A run never has to be cut: no row is longer than its 16-bit count holds.
static_assert(kMaxGumpSide <= UINT16_MAX);

// The 5-bit channel that draws nearest to v. Channel8 rises by 8 or 9 a
// step, so it is the one drawn at or below v, or the next; a tie goes to
// the darker.
uint32_t Five(uint8_t v) {
    const uint32_t below = v * 31u / 255u;
    if (below == 31) return below;
    return Channel8(below + 1) - v < v - Channel8(below) ? below + 1 : below;
}

}  // namespace

uint16_t GumpColourOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a < 128) return 0;
    const uint32_t colour = Five(r) << 10 | Five(g) << 5 | Five(b);
    return static_cast<uint16_t>(colour == 0 ? 0x8000 : colour);
}

std::string EncodeGumpArt(const RgbaImage& image, StoredArt& out) {
    out = {};
    const uint32_t width = image.width, height = image.height;
    if (std::string fault = GumpSizeFault(width, height); !fault.empty()) return fault;
    if (image.rgba.size() != size_t{width} * height * 4) {
        return "its pixels are " + Grouped(image.rgba.size()) + " bytes, not 4 for each of its " +
               std::to_string(width) + " x " + std::to_string(height);
    }
    std::vector<unsigned char> data(size_t{height} * 4);
    std::vector<uint16_t> row(width);
    for (uint32_t y = 0; y < height; ++y) {
        StoreU32(data.data() + size_t{y} * 4, static_cast<uint32_t>(data.size() / 4));
        const uint8_t* p = image.rgba.data() + size_t{y} * width * 4;
        for (uint32_t x = 0; x < width; ++x, p += 4) row[x] = GumpColourOf(p[0], p[1], p[2], p[3]);
        for (uint32_t x = 0; x < width;) {
            uint32_t end = x + 1;
            while (end < width && row[end] == row[x]) ++end;
            if (data.size() + 4 > kMaxGumpArtLength) {
                return "its art takes more than the " + Grouped(kMaxGumpArtLength) +
                       " bytes a gump may hold: it changes colour too often";
            }
            data.resize(data.size() + 4);
            StoreU16(data.data() + data.size() - 4, row[x]);
            StoreU16(data.data() + data.size() - 2, static_cast<uint16_t>(end - x));
            x = end;
        }
    }
    out.width = width;
    out.height = height;
    out.data = std::move(data);
    return {};
}

}  // namespace wendrak::uo
