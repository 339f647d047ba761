// The floor of `wendrak-cli png -c DIR GUMP -o -` for the benchmark: one
// process of the same reads, the gump's 12-byte record of gumpidx.mul and
// its stored bytes of gumpart.mul, one positioned read each; its runs drawn
// into the picture's RGBA rows (each after its filter byte) as plainly as
// they can be, without a check; and zlib's deflate of those rows as they
// are drawn, at the level the command deflates with. What it compresses goes
// to standard output. Linked statically, as the command is, so that neither
// pays the dynamic loader. With --art, the same for `png --art ITEM`: the
// item's record of artidx.mul and its bytes of art.mul, its runs drawn.
//
//   wendrak_png_floor GUMPIDX GUMPART GUMP-ID   (the ID in decimal)
//   wendrak_png_floor --art ARTIDX ART ITEM-ID
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/floor.h"

using wendrak::uo::LoadU16;
using wendrak::uo::LoadU32;

namespace {

// The open client's 5-bit channels, as the command has them.
struct Channels {
    unsigned char of[32];
    Channels() {
        for (uint32_t i = 0; i < 32; ++i) of[i] = static_cast<unsigned char>(i * 255 / 31);
    }
    void Put(unsigned char* pixel, uint16_t colour) const {
        const unsigned char rgba[4] = {of[colour >> 10 & 31], of[colour >> 5 & 31], of[colour & 31], 255};
        std::memcpy(pixel, rgba, 4);
    }
};

// Deflates the rows that draw(y, pixels) draws, each cleared first, to
// standard output; false when zlib cannot start.
template <typename DrawRow>
bool Deflate(uint32_t width, uint32_t height, DrawRow draw) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    std::vector<unsigned char> row(size_t{width} * 4 + 1);
    unsigned char out[1 << 15];
    for (uint32_t y = 0; y < height; ++y) {
        std::memset(row.data(), 0, row.size());
        draw(y, row.data() + 1);
        // Each row goes in whole; the last one ends the stream.
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 < height ? Z_NO_FLUSH : Z_FINISH;
        int status;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            status = deflate(&z, flush);
            std::fwrite(out, 1, sizeof out - z.avail_out, stdout);
        } while (flush == Z_FINISH ? status != Z_STREAM_END : z.avail_out == 0);
    }
    deflateEnd(&z);
    return true;
}

// The record of slot id and its bytes: false, told, when either cannot be read.
bool ReadRecord(const char* indexPath, const char* dataPath, uint64_t id, unsigned char (&record)[12],
                std::vector<unsigned char>& stored) {
    wendrak::bench::RawFile index(indexPath), data(dataPath);
    if (!index.Ok() || !index.ReadAt(id * 12, record, sizeof record)) {
        std::fprintf(stderr, "%s: cannot read the record\n", indexPath);
        return false;
    }
    stored.resize(LoadU32(record + 4));
    if (!data.Ok() || !data.ReadAt(LoadU32(record), stored.data(), stored.size())) {
        std::fprintf(stderr, "%s: cannot read the bytes\n", dataPath);
        return false;
    }
    return true;
}

int Gump(char** argv) {
    unsigned char record[12];
    std::vector<unsigned char> stored;
    if (!ReadRecord(argv[0], argv[1], std::strtoull(argv[2], nullptr, 10), record, stored)) return 1;
    const uint32_t width = LoadU32(record + 8) >> 16, height = LoadU32(record + 8) & 0xFFFF;
    const Channels channels;
    const uint32_t units = static_cast<uint32_t>(stored.size() / 4);
    return Deflate(width, height,
                   [&](uint32_t y, unsigned char* pixel) {
                       const uint32_t end =
                           y + 1 < height ? LoadU32(stored.data() + size_t{y + 1} * 4) : units;
                       for (uint32_t unit = LoadU32(stored.data() + size_t{y} * 4); unit < end; ++unit) {
                           const uint16_t colour = LoadU16(stored.data() + size_t{unit} * 4);
                           const uint32_t run = LoadU16(stored.data() + size_t{unit} * 4 + 2);
                           if (colour != 0) {
                               for (uint32_t i = 0; i < run; ++i) channels.Put(pixel + size_t{i} * 4, colour);
                           }
                           pixel += size_t{run} * 4;
                       }
                   })
               ? 0
               : 1;
}

// An item's record: its flag, width and height, a row table of 16-bit
// starts (in 2-byte units from the table's end), then each row's runs of
// (x offset, length, colours) up to 0, 0.
int Art(char** argv) {
    unsigned char record[12];
    std::vector<unsigned char> stored;
    if (!ReadRecord(argv[0], argv[1], 0x4000 + std::strtoull(argv[2], nullptr, 10), record, stored)) return 1;
    const uint32_t width = LoadU16(stored.data() + 4), height = LoadU16(stored.data() + 6);
    const unsigned char* rows = stored.data() + 8 + size_t{height} * 2;
    const Channels channels;
    return Deflate(width, height,
                   [&](uint32_t y, unsigned char* pixel) {
                       const unsigned char* at =
                           rows + size_t{LoadU16(stored.data() + 8 + size_t{y} * 2)} * 2;
                       for (uint32_t x = 0;; at += 4) {
                           const uint32_t offset = LoadU16(at), run = LoadU16(at + 2);
                           if (offset + run == 0) break;
                           x += offset;
                           for (uint32_t i = 0; i < run; ++i, ++x) {
                               const uint16_t colour = LoadU16(at + 4 + size_t{i} * 2);
                               if (colour != 0) channels.Put(pixel + size_t{x} * 4, colour);
                           }
                           at += size_t{run} * 2;
                       }
                   })
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--art") == 0) return Art(argv + 2);
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_png_floor [--art] GUMPIDX GUMPART GUMP-ID\n");
        return 2;
    }
    return Gump(argv + 1);
}
