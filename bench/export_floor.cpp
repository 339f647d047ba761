// The floor of `wendrak-cli export -c DIR --to OUT` for the benchmark, on a
// MUL client: one process on one thread that reads gumpidx.mul whole, then
// each gump's stored bytes of gumpart.mul, one positioned read each, has the
// library check and draw them into the same PNGs as export makes, and
// writes each as export does (beside its file and renamed over it, the
// folder put on the disk at the end), and nothing else: no client opened,
// no verdata.mul, no threads. Linked statically, as the command is.
//
//   wendrak_export_floor GUMPIDX GUMPART OUT_DIR
#include <cstdio>
#include <vector>

#include "bench/floor.h"
#include "uo/system/files.h"
#include "uo/pictures/png.h"

using namespace wendrak;
using namespace wendrak::uo;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_export_floor GUMPIDX GUMPART OUT_DIR\n");
        return 2;
    }
    bench::RawFile index(argv[1]), art(argv[2]);
    std::vector<unsigned char> records(static_cast<size_t>(index.Size()));
    std::string error;
    if (!index.Ok() || !art.Ok() || !index.ReadAt(0, records.data(), records.size()) ||
        !MakeFolder(argv[3], error)) {
        std::fprintf(stderr, "%s: cannot read it, or write to %s %s\n", argv[1], argv[3], error.c_str());
        return 1;
    }
    size_t written = 0;
    std::string png;
    for (uint32_t id = 0; id < records.size() / 12; ++id) {
        const unsigned char* r = records.data() + size_t{id} * 12;
        const auto offset = static_cast<int32_t>(LoadU32(r)), length = static_cast<int32_t>(LoadU32(r + 4));
        const uint32_t width = LoadU32(r + 8) >> 16, height = LoadU32(r + 8) & 0xFFFF;
        if (offset < 0 || length <= 0 || width == 0 || height == 0) continue;
        std::vector<unsigned char> data(static_cast<size_t>(length));
        GumpArt gump;
        if (!art.ReadAt(static_cast<uint64_t>(offset), data.data(), data.size()) ||
            !gump.Take(width, height, std::move(data)).empty()) {
            std::fprintf(stderr, "gump %u: cannot be drawn\n", id);
            return 1;
        }
        const Picture picture{width, height, {{&gump, 0, 0, nullptr}}};
        if (!EncodePng(picture, png) ||
            !WriteReplacing(PathIn(argv[3], Hex(id) + ".png"), png, error, Flush::Later)) {
            std::fprintf(stderr, "gump %u: cannot be written %s\n", id, error.c_str());
            return 1;
        }
        ++written;
    }
    SyncFolder(argv[3], error);
    std::printf("%zu pictures\n", written);
    return 0;
}
