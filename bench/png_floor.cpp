// The floor of `wendrak-cli png -c DIR GUMP -o -` for the benchmark: one
// process of the same reads, the gump's 12-byte record of gumpidx.mul and
// its stored bytes of gumpart.mul, one positioned read each; its runs drawn
// into the picture's RGBA rows (each after its filter byte) as plainly as
// they can be, without a check; and zlib's deflate of those rows as they
// are drawn, at the level the command deflates with. What it compresses goes
// to standard output. Linked statically, as the command is, so that neither
// pays the dynamic loader.
//
//   wendrak_png_floor GUMPIDX GUMPART GUMP-ID   (the ID in decimal)
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/floor.h"

using wendrak::uo::LoadU16;
using wendrak::uo::LoadU32;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_png_floor GUMPIDX GUMPART GUMP-ID\n");
        return 2;
    }
    wendrak::bench::RawFile index(argv[1]), art(argv[2]);
    unsigned char record[12];
    if (!index.Ok() || !index.ReadAt(std::strtoull(argv[3], nullptr, 10) * 12, record, sizeof record)) {
        std::fprintf(stderr, "%s: cannot read the gump's record\n", argv[1]);
        return 1;
    }
    const uint32_t width = LoadU32(record + 8) >> 16, height = LoadU32(record + 8) & 0xFFFF;
    std::vector<unsigned char> stored(LoadU32(record + 4));
    if (!art.Ok() || !art.ReadAt(LoadU32(record), stored.data(), stored.size())) {
        std::fprintf(stderr, "%s: cannot read the gump's bytes\n", argv[2]);
        return 1;
    }
    // The open client's 5-bit channels, as the command has them.
    unsigned char channels[32];
    for (uint32_t i = 0; i < 32; ++i) channels[i] = static_cast<unsigned char>(i * 255 / 31);
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return 1;
    std::vector<unsigned char> row(size_t{width} * 4 + 1);
    unsigned char out[1 << 15];
    const uint32_t units = static_cast<uint32_t>(stored.size() / 4);
    for (uint32_t y = 0; y < height; ++y) {
        std::memset(row.data(), 0, row.size());
        const uint32_t end = y + 1 < height ? LoadU32(stored.data() + size_t{y + 1} * 4) : units;
        unsigned char* pixel = row.data() + 1;
        for (uint32_t unit = LoadU32(stored.data() + size_t{y} * 4); unit < end; ++unit) {
            const uint16_t colour = LoadU16(stored.data() + size_t{unit} * 4);
            const uint32_t run = LoadU16(stored.data() + size_t{unit} * 4 + 2);
            if (colour != 0) {
                const unsigned char rgba[4] = {channels[colour >> 10 & 31], channels[colour >> 5 & 31],
                                               channels[colour & 31], 255};
                for (uint32_t i = 0; i < run; ++i) std::memcpy(pixel + size_t{i} * 4, rgba, 4);
            }
            pixel += size_t{run} * 4;
        }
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
    return 0;
}
