/*
 * Reads verdata.mul's table of patches and sorts the entries for four client files into one list
 * each, keeping the file's order because a later patch of a block wins. Just the records are read
 * here; the patches' data stays in the file for the code that applies them. Damage is noted in
 * problems, and what could be read before or around it is kept.
 */
#include "verdata.h"

#include <algorithm>

#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr size_t kRecord = 20;
// Messages kept for records out of bounds; the rest are counted.
constexpr size_t kMaxProblems = 20;

}  // namespace

Verdata ReadVerdata(ByteSource& source, std::string fileName) {
    Verdata v;
    v.fileName = std::move(fileName);
    v.size = source.Size();
    auto problem = [&](std::string what) {
        v.problems.push_back({v.fileName, std::move(what), Level::Error});
    };
    unsigned char head[4];
    if (v.size < 4 || !source.ReadAt(0, head, 4)) {
        problem(Grouped(v.size) + " bytes is too short for the patch count");
        return v;
    }
    const int32_t count = LoadI32(head);
    const uint64_t room = (v.size - 4) / kRecord;
    // A count that is too large is reported and cut to the room there is: 104 bytes hold (104 - 4)
    // / 20 = 5 records, so a claim of 8 reads 5. A negative count gives no usable number, so
    // nothing is read.
    if (count < 0 || static_cast<uint64_t>(count) > room) {
        problem("claims " + Grouped(static_cast<uint32_t>(count)) + " patches, but holds room for " +
                Grouped(room) + (count < 0 ? "" : "; those are read"));
        if (count < 0) return v;
    }
    const uint64_t records = std::min<uint64_t>(static_cast<uint64_t>(count), room);
    size_t outside = 0;
    unsigned char chunk[512 * kRecord];
    for (uint64_t first = 0; first < records; first += 512) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(512, records - first));
        if (!source.ReadAt(4 + first * kRecord, chunk, n * kRecord)) {
            problem("cannot read the patches from number " + Grouped(first + 1));
            // Leaves the loop but not the function: the patches read so far stand, and the tally
            // of those out of bounds is still reported.
            break;
        }
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* r = chunk + i * kRecord;
            const VerdataPatch p{LoadI32(r),      LoadI32(r + 4),  LoadI32(r + 8),
                                 LoadI32(r + 12), LoadI32(r + 16), static_cast<uint32_t>(first + i + 1)};
            // The choice of list below ends in tiledata as its fallback, so a file number let
            // through here needs its own case there.
            if (p.file != kVerdataArt && p.file != kVerdataGumps && p.file != kVerdataTileData &&
                p.file != kVerdataAnim)
                continue;
            // A patch without data (position -1) empties its block.
            const bool empty = p.position < 0 || p.length <= 0;
            // Both values are non-negative here, so the casts are exact and the 64-bit sum cannot
            // overflow. Data that ends exactly at the file's size is in bounds. Empty patches skip
            // this test and are kept, item groups' included.
            if (!empty && static_cast<uint64_t>(p.position) + static_cast<uint64_t>(p.length) > v.size) {
                if (++outside <= kMaxProblems) {
                    problem("patch " + Grouped(first + i + 1) + " (file " + std::to_string(p.file) +
                            ", block " + Grouped(static_cast<uint32_t>(p.block)) +
                            ") has its data past the end of the file");
                }
                // A gump's patch is still the record the client takes, so
                // its gump is unreadable; an item group's is no group.
                if (p.file == kVerdataTileData) continue;
            }
            (p.file == kVerdataArt     ? v.art
             : p.file == kVerdataGumps ? v.gumps
             : p.file == kVerdataAnim  ? v.anim
                                       : v.tiledata)
                .push_back(p);
        }
    }
    // With 25 such patches, 20 have their own message and this one counts the other 5.
    if (outside > kMaxProblems) {
        problem(Grouped(outside - kMaxProblems) + " more patches have their data past the end of the file");
    }
    return v;
}

}  // namespace wendrak::uo
