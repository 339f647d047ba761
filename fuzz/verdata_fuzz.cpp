// verdata.mul: any bytes give item group patches whose data lies inside
// the file, gump patches whose data lies past it only with a problem, and
// problems that name it; a file the test writer made reads back patch for
// patch, and its gump patches go over an index as their records say, one
// whose data lies past the end making its gump unreadable.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds a file with the writer from the rest.
#include <map>
#include <vector>

#include "uo/formats/gump_index.h"
#include "uo/formats/verdata.h"
#include "fuzz_support.h"
#include "gump_checks.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

constexpr char kName[] = "verdata.mul";

bool PastTheEnd(const VerdataPatch& p, uint64_t size) {
    return p.position >= 0 && p.length > 0 && uint64_t(p.position) + uint64_t(p.length) > size;
}

void CheckPatches(const Verdata& v) {
    Require(v.size > 0 || (v.gumps.empty() && v.art.empty()), "an empty file has no patches");
    for (const auto* list : {&v.art, &v.gumps, &v.tiledata, &v.anim}) {
        for (const VerdataPatch& p : *list) {
            Require(p.file == (list == &v.art     ? kVerdataArt
                               : list == &v.gumps ? kVerdataGumps
                               : list == &v.anim  ? kVerdataAnim
                                                  : kVerdataTileData),
                    "a patch is in its file's list");
            Require(list != &v.tiledata || !PastTheEnd(p, v.size),
                    "an item group patch's data lies inside the file");
            Require(!PastTheEnd(p, v.size) || !v.problems.empty(),
                    "a picture's patch past the end is told of");
        }
    }
    for (const Problem& p : v.problems)
        Require(p.file == kName && !p.what.empty(), "a problem names the file");
    Require(v.art.size() + v.gumps.size() + v.tiledata.size() + v.anim.size() <=
                (v.size < 4 ? 0 : (v.size - 4) / 20),
            "no more patches than the file has room for");
}

// The gump patches over an empty UOP index: each slot answers as the last
// patch of its gump says.
void CheckOverIndex(const Verdata& v) {
    const std::string uop = testing::WriteUop({}, 1);
    MemorySource source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "u");
    for (const VerdataPatch& p : v.gumps) {
        if (p.block >= 0) index.Patch(uint32_t(p.block), {p.position, p.length, p.extra}, kName, v.size);
    }
    std::map<uint32_t, const VerdataPatch*> last;
    for (const VerdataPatch& p : v.gumps) {
        if (p.block >= 0) last[uint32_t(p.block)] = &p;
    }
    for (const auto& [block, p] : last) {
        const GumpInfo info = wendrak::fuzz::CheckSlot(index, block);
        Require(info.state != GumpState::Unreadable || info.problem.file == kName,
                "a patch's damage is verdata.mul's");
        Require(!PastTheEnd(*p, v.size) || info.state == GumpState::Unreadable,
                "a gump whose patch lies past the end is unreadable");
    }
}

void Raw(Input& in) {
    const std::string_view bytes = in.Rest();
    MemorySource source(bytes);
    const Verdata v = ReadVerdata(source, kName);
    CheckPatches(v);
    CheckOverIndex(v);
}

void Written(Input& in) {
    std::vector<testing::TestPatch> patches(in.U8() % 24);
    std::vector<bool> kept(patches.size());
    size_t art = 0, gumps = 0, items = 0, anims = 0, outside = 0;
    for (size_t i = 0; i < patches.size(); ++i) {
        testing::TestPatch& p = patches[i];
        const uint8_t kind = in.U8();
        p.file = kind % 4 == 0   ? kVerdataGumps
                 : kind % 4 == 1 ? kVerdataTileData
                 : kind % 4 == 2 ? kVerdataArt
                                 : in.U8();
        p.block = static_cast<int32_t>(kind & 0x80 ? in.U32() : in.U16());
        p.data = std::string(in.U8(), '\x5A');
        p.extra = static_cast<int32_t>(in.U32());
        // -1 places the data after the records; -2 is a patch that empties
        // its block; past the end is damage, unless the patch has no data.
        const uint8_t place = kind & 0x40 ? in.U8() % 3 : 0;
        if (place > 0) p.position = place == 1 ? -2 : 1 << 30;
        const bool past = place == 2 && !p.data.empty();
        // A picture's or an animation block's patch is kept even past the end.
        const bool picture = p.file == kVerdataGumps || p.file == kVerdataArt || p.file == kVerdataAnim;
        kept[i] = picture || (p.file == kVerdataTileData && !past);
        outside += past && (picture || p.file == kVerdataTileData);
        art += kept[i] && p.file == kVerdataArt;
        gumps += kept[i] && p.file == kVerdataGumps;
        items += kept[i] && p.file == kVerdataTileData;
        anims += kept[i] && p.file == kVerdataAnim;
    }
    const std::string bytes = testing::WriteVerdata(patches);
    MemorySource source(bytes);
    const Verdata v = ReadVerdata(source, kName);
    CheckPatches(v);
    Require(v.problems.size() == std::min<size_t>(outside, 20) + (outside > 20 ? 1 : 0),
            "a problem for each patch whose data lies past the end, and a count of the rest");
    Require(v.art.size() == art && v.gumps.size() == gumps && v.tiledata.size() == items &&
                v.anim.size() == anims,
            "every patch of the four files is kept but an item group's past the end");
    size_t a = 0, g = 0, t = 0, m = 0;
    for (size_t i = 0; i < patches.size(); ++i) {
        const testing::TestPatch& p = patches[i];
        if (!kept[i]) continue;
        const VerdataPatch& read = p.file == kVerdataArt     ? v.art[a++]
                                   : p.file == kVerdataGumps ? v.gumps[g++]
                                   : p.file == kVerdataAnim  ? v.anim[m++]
                                                             : v.tiledata[t++];
        Require(read.block == p.block && read.extra == p.extra &&
                    (p.position != -1 || read.length == static_cast<int32_t>(p.data.size())),
                "a patch reads back as written, in order");
    }
    CheckOverIndex(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
