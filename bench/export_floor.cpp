// The floor of `wendrak-cli export -c DIR --to OUT` for the benchmark, on a
// MUL client: one process on one thread that reads gumpidx.mul whole, then
// each gump's stored bytes of gumpart.mul, one positioned read each, has the
// library check and draw them into the same PNGs as export makes, and
// writes each as export does (beside its file and renamed over it, the
// folder put on the disk at the end), and nothing else: no client opened,
// no verdata.mul, no threads. Linked statically, as the command is. With
// --art, the same for `export --art`: artidx.mul whole, then each item's
// record of art.mul (its size read from it, a placeholder passed over).
//
//   wendrak_export_floor [--art] GUMPIDX GUMPART OUT_DIR
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/floor.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/item_art.h"
#include "uo/pictures/png.h"
#include "uo/system/files.h"

using namespace wendrak;
using namespace wendrak::uo;

int main(int argc, char** argv) {
    const bool items = argc == 5 && std::strcmp(argv[1], "--art") == 0;
    if (argc != (items ? 5 : 4)) {
        std::fprintf(stderr, "usage: wendrak_export_floor [--art] GUMPIDX GUMPART OUT_DIR\n");
        return 2;
    }
    char** const paths = argv + (items ? 2 : 1);
    bench::RawFile index(paths[0]), art(paths[1]);
    std::vector<unsigned char> records(static_cast<size_t>(index.Size()));
    std::string error;
    if (!index.Ok() || !art.Ok() || !index.ReadAt(0, records.data(), records.size()) ||
        !MakeFolder(paths[2], error)) {
        std::fprintf(stderr, "%s: cannot read it, or write to %s %s\n", paths[0], paths[2], error.c_str());
        return 1;
    }
    const uint32_t first = items ? kLandTiles : 0;
    size_t written = 0;
    std::string png;
    std::vector<uint8_t> pixels;
    for (uint32_t slot = first; slot < records.size() / 12; ++slot) {
        const unsigned char* r = records.data() + size_t{slot} * 12;
        const auto offset = static_cast<int32_t>(LoadU32(r)), length = static_cast<int32_t>(LoadU32(r + 4));
        uint32_t width = LoadU32(r + 8) >> 16, height = LoadU32(r + 8) & 0xFFFF;
        if (offset < 0 || length <= 0 || (!items && (width == 0 || height == 0))) continue;
        std::vector<unsigned char> data(static_cast<size_t>(length));
        if (!art.ReadAt(static_cast<uint64_t>(offset), data.data(), data.size())) {
            std::fprintf(stderr, "%u: cannot be read\n", slot);
            return 1;
        }
        GumpArt gump;
        ItemArt item;
        Picture picture;
        if (items) {
            width = LoadU16(data.data() + 4);
            height = LoadU16(data.data() + 6);
            if (width == 0 || height == 0) continue;
            data.erase(data.begin(), data.begin() + 8);
            if (!item.Take(width, height, std::move(data)).empty()) {
                std::fprintf(stderr, "item %u: cannot be drawn\n", slot - first);
                return 1;
            }
            pixels.assign(size_t{width} * height * 4, 0);
            item.Draw(nullptr, pixels.data());
            picture = {width, height, {}, pixels.data()};
        } else {
            if (!gump.Take(width, height, std::move(data)).empty()) {
                std::fprintf(stderr, "gump %u: cannot be drawn\n", slot);
                return 1;
            }
            picture = {width, height, {{&gump, 0, 0, nullptr}}};
        }
        if (!EncodePng(picture, png) ||
            !WriteReplacing(PathIn(paths[2], Hex(slot - first) + ".png"), png, error, Flush::Later)) {
            std::fprintf(stderr, "%u: cannot be written %s\n", slot - first, error.c_str());
            return 1;
        }
        ++written;
    }
    SyncFolder(paths[2], error);
    std::printf("%zu pictures\n", written);
    return 0;
}
