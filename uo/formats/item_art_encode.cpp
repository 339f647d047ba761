/*
 * A picture becomes a row table followed by each row's runs, built in one buffer that grows as
 * rows are added. The output is filled only once every row has fitted, so a fault leaves it empty.
 * The header is kept apart from the rows and joined to them only when the whole record is asked
 * for.
 */
#include "item_art_encode.h"

#include "uo/base/byte_source.h"
#include "uo/base/text.h"
#include "uo/formats/gump_encode.h"

namespace wendrak::uo {

std::string EncodeItemArt(const RgbaImage& image, uint32_t flag, StoredArt& out) {
    out = {};
    const uint32_t width = image.width, height = image.height;
    if (width == 0 || height == 0) return "its size is 0 x 0: item art needs a pixel at least";
    if (width > kMaxArtWidth || height > kMaxArtHeight) {
        return "its size " + std::to_string(width) + " x " + std::to_string(height) + " is past the " +
               std::to_string(kMaxArtWidth) + " x " + std::to_string(kMaxArtHeight) +
               " that item art can have";
    }
    // The row loop reads the pixels by pointer, so their number must match the size before it
    // starts.
    if (image.rgba.size() != size_t{width} * height * 4) {
        return "its pixels are " + Grouped(image.rgba.size()) + " bytes, not 4 for each of its " +
               std::to_string(width) + " x " + std::to_string(height);
    }
    std::vector<unsigned char> data(size_t{height} * 2);
    std::vector<uint16_t> row(width);
    const size_t table = data.size();
    for (uint32_t y = 0; y < height; ++y) {
        // A row's start is a 16-bit count of 2-byte units.
        const size_t start = (data.size() - table) / 2;
        // Only a row's start has to fit: the last row may begin at 65,535 and run on past it.
        if (start > UINT16_MAX) {
            return "its rows take more than the " + Grouped((size_t{UINT16_MAX} + 1) * 2) +
                   " bytes that item art's row table can point into: it has too many opaque pixels";
        }
        StoreU16(data.data() + size_t{y} * 2, static_cast<uint16_t>(start));
        const uint8_t* p = image.rgba.data() + size_t{y} * width * 4;
        for (uint32_t x = 0; x < width; ++x, p += 4) row[x] = GumpColourOf(p[0], p[1], p[2], p[3]);
        // Colours 0 0 A B 0 C give the runs (2, 2, A B) and (1, 1, C); zeros after the last run
        // are not stored. A run has one pixel at least, so it can't be taken for the end mark, and
        // its offset and length stay within the width, below kArtRunReach.
        uint32_t x = 0, last = 0;
        for (;;) {
            while (x < width && row[x] == 0) ++x;
            if (x == width) break;
            uint32_t end = x;
            while (end < width && row[end] != 0) ++end;
            AppendU16(data, static_cast<uint16_t>(x - last));
            AppendU16(data, static_cast<uint16_t>(end - x));
            for (uint32_t i = x; i < end; ++i) AppendU16(data, row[i]);
            last = x = end;
        }
        // A row with nothing opaque is this mark alone, 4 bytes, so the next row starts 2 units
        // on.
        AppendU16(data, 0);
        AppendU16(data, 0);
    }
    out.width = width;
    out.height = height;
    out.flag = flag;
    out.data = std::move(data);
    return {};
}

std::string ItemArtHeader(const StoredArt& art) {
    std::string header;
    AppendU32(header, art.flag);
    AppendU16(header, static_cast<uint16_t>(art.width));
    AppendU16(header, static_cast<uint16_t>(art.height));
    return header;
}

std::vector<unsigned char> ItemArtData(const StoredArt& art) {
    const std::string header = ItemArtHeader(art);
    std::vector<unsigned char> data(header.begin(), header.end());
    data.insert(data.end(), art.data.begin(), art.data.end());
    return data;
}

}  // namespace wendrak::uo
