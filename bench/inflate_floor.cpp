// The floor of `wendrak-cli gump --client DIR FIRST-LAST` on a UOP client
// whose entries are compressed, for the benchmark: the same table read with
// the same walker, each gump looked up by its full name's hash in a
// standard hash map, one positioned read (pread) of the stored bytes of
// each gump there, inflated whole with zlib into a buffer that is reused,
// and one row per ID written. The transform of compression 3 is not undone:
// its gumps' rows give the inflated length ("1234 inflated") where the
// others give the size. Single-threaded, no checks beyond the walk's. The
// files after the IDs are read whole first: what the command reads for the
// animation column.
//
//   wendrak_inflate_floor UOP FIRST LAST [FILE...]   (hexadecimal animation IDs)
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/floor.h"
#include "uo/formats/gump_data.h"
#include "uo/formats/gump_index.h"
#include "uo/base/lookup3.h"
#include "uo/base/text.h"
#include "uo/formats/uop.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::bench::RawFile;

struct Entry {
    uint64_t at;  // the stored bytes, after the entry's header
    uint32_t stored, inflated;
    uint16_t compression;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: wendrak_inflate_floor UOP FIRST LAST [FILE...]\n");
        return 2;
    }
    if (!wendrak::bench::ReadWhole(argv + 4, argv + argc)) {
        std::fprintf(stderr, "cannot read the files after the IDs\n");
        return 1;
    }
    RawFile file(argv[1]);
    UopTable table(file, argv[1]);
    ProblemList problems;
    z_stream z{};
    if (!file.Ok() || !table.Open(problems) || inflateInit(&z) != Z_OK) {
        std::fprintf(stderr, "%s: cannot read it as a UOP file\n", argv[1]);
        return 1;
    }
    std::unordered_map<uint64_t, Entry> entries;
    for (UopRecord r; table.Next(r, problems);) {
        if (r.dataOffset <= 0) continue;
        entries.emplace(r.nameHash,
                        Entry{uint64_t(r.dataOffset) + uint64_t(r.headerLength), uint32_t(r.compressedLength),
                              uint32_t(r.decompressedLength), r.compression});
    }
    const uint64_t first = std::strtoul(argv[2], nullptr, 16), last = std::strtoul(argv[3], nullptr, 16);
    std::vector<unsigned char> stored, inflated;
    std::string out;
    for (uint64_t anim = first; anim <= last; ++anim) {
        bench::PutIds(out, anim);
        for (uint64_t gump : {anim + kMaleGumpOffset, anim + kFemaleGumpOffset}) {
            const auto it = gump <= kLastGumpSlot ? entries.find(UopNameHash(UopGumpName(uint32_t(gump))))
                                                  : entries.end();
            if (it == entries.end()) {
                out += gump <= kLastGumpSlot ? "missing " : "no slot ";
                continue;
            }
            const Entry& e = it->second;
            const bool packed = e.compression != 0;
            // A stored gump: its 8-byte size alone. A compressed one: all of
            // its stored bytes, at the lengths its entry gives, up to the
            // readers' bound.
            if (packed && (e.stored > kMaxGumpDataLength || e.inflated > kMaxGumpDataLength)) {
                out += "unreadable ";
                continue;
            }
            stored.resize(packed ? e.stored : 8);
            if (!file.ReadAt(e.at, stored.data(), stored.size())) {
                out += "unreadable ";
                continue;
            }
            const unsigned char* size = stored.data();
            if (packed) {
                inflated.resize(e.inflated);
                inflateReset(&z);
                z.next_in = stored.data();
                z.avail_in = static_cast<uInt>(stored.size());
                z.next_out = inflated.data();
                z.avail_out = static_cast<uInt>(inflated.size());
                if (inflate(&z, Z_FINISH) != Z_STREAM_END || inflated.size() < 8) {
                    out += "unreadable ";
                    continue;
                }
                size = inflated.data();
            }
            if (e.compression == 3) {
                AppendDec(out, z.total_out);
                out += " inflated ";
            } else {
                bench::PutSize(out, size);
            }
        }
        bench::EndRow(out);
    }
    bench::Flush(out);
    inflateEnd(&z);
    return 0;
}
