// The floor of `wendrak-cli png` for the benchmark: one read of the gump's
// stored bytes, as cat would read them, and zlib's compress of the same
// number of pixels, the picture's own RGBA rows (each after its filter
// byte) that ImageMagick read from the PNG the command wrote. What it
// compresses goes to standard output.
//
//   wendrak_png_floor ART OFFSET LENGTH RGBA WIDTH HEIGHT
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/floor.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: wendrak_png_floor ART OFFSET LENGTH RGBA WIDTH HEIGHT\n");
        return 2;
    }
    wendrak::bench::RawFile art(argv[1]);
    std::vector<unsigned char> stored(std::strtoul(argv[3], nullptr, 10));
    if (!art.Ok() || !art.ReadAt(std::strtoull(argv[2], nullptr, 10), stored.data(), stored.size())) {
        std::fprintf(stderr, "%s: cannot read the gump's bytes\n", argv[1]);
        return 1;
    }
    const size_t width = std::strtoul(argv[5], nullptr, 10), height = std::strtoul(argv[6], nullptr, 10);
    wendrak::bench::RawFile pixels(argv[4]);
    std::vector<unsigned char> rows(height * (width * 4 + 1));
    for (size_t y = 0; y < height; ++y) {
        if (!pixels.ReadAt(y * width * 4, rows.data() + y * (width * 4 + 1) + 1, width * 4)) {
            std::fprintf(stderr, "%s: cannot read the pixels\n", argv[4]);
            return 1;
        }
    }
    std::vector<unsigned char> out(compressBound(rows.size()));
    uLongf size = out.size();
    if (compress(out.data(), &size, rows.data(), rows.size()) != Z_OK) return 1;
    std::fwrite(out.data(), 1, size, stdout);
    return 0;
}
