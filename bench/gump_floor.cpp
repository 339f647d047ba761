// The floor of `wendrak-cli gump --client DIR FIRST-LAST` on a UOP client,
// for the benchmark: the same table read with the same walker, each gump
// looked up by its full name's hash in a standard hash map, one positioned
// read of the 8-byte size header of each gump there (pread, or
// SetFilePointerEx and ReadFile on Windows), and one row per ID written,
// with the same IDs and sizes. Single-threaded, no checks beyond the walk's.
// The files after the IDs are read whole first: what the command reads for
// the animation column.
//
//   wendrak_gump_floor UOP FIRST LAST [FILE...]   (hexadecimal animation IDs)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "uo/formats/gump_index.h"
#include "uo/base/lookup3.h"
#include "uo/base/text.h"
#include "uo/formats/uop.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "bench/floor.h"

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::bench::RawFile;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: wendrak_gump_floor UOP FIRST LAST [FILE...]\n");
        return 2;
    }
#ifdef _WIN32
    // The same bytes on every system, written in large blocks, as
    // wendrak-cli writes them.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (!wendrak::bench::ReadWhole(argv + 4, argv + argc)) {
        std::fprintf(stderr, "cannot read the files after the IDs\n");
        return 1;
    }
    RawFile file(argv[1]);
    UopTable table(file, argv[1]);
    ProblemList problems;
    if (!file.Ok() || !table.Open(problems)) {
        std::fprintf(stderr, "%s: cannot read it as a UOP file\n", argv[1]);
        return 1;
    }
    std::unordered_map<uint64_t, uint64_t> headerAt;
    for (UopRecord r; table.Next(r, problems);) {
        if (r.dataOffset > 0) headerAt.emplace(r.nameHash, uint64_t(r.dataOffset) + uint64_t(r.headerLength));
    }
    const uint64_t first = std::strtoul(argv[2], nullptr, 16), last = std::strtoul(argv[3], nullptr, 16);
    std::string out;
    for (uint64_t anim = first; anim <= last; ++anim) {
        bench::PutIds(out, anim);
        for (uint64_t gump : {anim + kMaleGumpOffset, anim + kFemaleGumpOffset}) {
            const auto it = gump <= kLastGumpSlot ? headerAt.find(UopNameHash(UopGumpName(uint32_t(gump))))
                                                  : headerAt.end();
            unsigned char header[8];
            if (it == headerAt.end()) {
                out += gump <= kLastGumpSlot ? "missing " : "no slot ";
            } else if (file.ReadAt(it->second, header, sizeof header)) {
                bench::PutSize(out, header);
            }
        }
        bench::EndRow(out);
    }
    bench::Flush(out);
    return 0;
}
