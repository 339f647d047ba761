// tiledata.mul: any size gets the layout TileDataLayoutOf gives it and a
// consistent result; a file the test writer made, in either layout, gives
// exactly the animations of its wearable items.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds a file with the writer from the rest.
#include <map>

#include "uo/formats/tiledata.h"
#include "fuzz_support.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;

constexpr char kName[] = "tiledata.mul";

// The land block and a group of statics of a layout, as the writer makes them.
struct Sizes {
    uint64_t land, group;
};
Sizes SizesOf(bool wide) {
    const uint64_t land = testing::WriteTileData(wide, 0, {}).size();
    return {land, testing::WriteTileData(wide, 1, {}).size() - land};
}
const Sizes kClassic = SizesOf(false);
const Sizes kWide = SizesOf(true);

bool Fits(const Sizes& s, uint64_t size) {
    return size >= s.land && (size - s.land) % s.group == 0;
}

void CheckLayoutOf(uint64_t size) {
    const TileDataLayout layout = TileDataLayoutOf(size);
    Require(layout != TileDataLayout::Classic || Fits(kClassic, size), "Classic only for a size it fits");
    Require(layout != TileDataLayout::Wide || Fits(kWide, size), "Wide only for a size it fits");
    if (Fits(kClassic, size) != Fits(kWide, size)) {
        Require(layout != TileDataLayout::Unknown, "a size that one layout fits has a layout");
    }
}

// Flags, a 32-bit length, then the statics: the land block in front is zeros
// (the reader does not look at it), so the input stays small.
void Raw(Input& in) {
    const uint8_t flags = in.U8();
    const uint32_t length = in.U32();
    CheckLayoutOf(length);
    CheckLayoutOf(uint64_t{length} << 8);
    const uint64_t prefix = flags % 4 == 1   ? kClassic.land
                            : flags % 4 == 2 ? kWide.land
                            : flags % 4 == 3 ? length % (1 << 20)
                                             : 0;
    std::string bytes(prefix, '\0');
    bytes += in.Rest();
    MemorySource memory(bytes);
    // Flag 4: the reads fail after a few.
    wendrak::fuzz::FailingSource source(memory, flags & 4 ? flags >> 3 : UINT32_MAX);
    const TileData data = ReadTileData(source, kName);
    CheckLayoutOf(bytes.size());
    Require(data.layout == TileDataLayoutOf(bytes.size()), "the layout is the one of the file's size");
    if (data.layout == TileDataLayout::Unknown || source.Failed()) {
        Require(data.problems.size() == 1 && data.problems[0].file == kName && !data.problems[0].what.empty(),
                "a file that is not read says why, naming the file");
        Require(data.items == 0 && data.wornAnims.none(), "nothing is read from a file with a problem");
        return;
    }
    Require(data.problems.empty(), "a file of a known layout has no problem");
    const Sizes& s = data.layout == TileDataLayout::Wide ? kWide : kClassic;
    Require(data.items == (bytes.size() - s.land) / s.group * 32, "every static entry is read");
    Require(data.wornAnims.count() <= data.items, "no more animations than items");
}

void Written(Input& in) {
    const uint8_t flags = in.U8();
    const bool wide = flags & 1;
    // Past 48 groups the reader takes more than one read.
    const uint32_t groups = in.U8() % 100;
    std::vector<testing::TestItem> items(groups > 0 ? in.U8() % 32 : 0);
    for (testing::TestItem& item : items) {
        item.index = in.U16() % (groups * 32);
        const uint8_t kind = in.U8();
        item.flags = kind & 1 ? in.U32() : kind & 2 ? kWearableFlag : 0;
        item.anim = in.U16();
    }
    const std::string bytes = testing::WriteTileData(wide, groups, items);

    // A later item at the same index replaces the earlier one.
    std::map<uint32_t, testing::TestItem> entries;
    for (const testing::TestItem& item : items) entries[item.index] = item;
    std::bitset<65536> worn;
    for (const auto& [index, item] : entries) {
        if (item.flags & kWearableFlag) worn.set(item.anim);
    }

    MemorySource source(bytes);
    const TileData data = ReadTileData(source, kName);
    CheckLayoutOf(bytes.size());
    // A size that both layouts fit may rightly be read the other way; every
    // other file must come back as written.
    if (Fits(kClassic, bytes.size()) && Fits(kWide, bytes.size())) return;
    Require(data.layout == (wide ? TileDataLayout::Wide : TileDataLayout::Classic),
            "a written file has the layout it was written in");
    Require(data.problems.empty(), "a written file has no problem");
    Require(data.items == uint64_t{groups} * 32, "every written entry is read");
    Require(data.wornAnims == worn, "exactly the wearable items' animations are found");

    // verdata.mul's patches of item groups, one past the file's too: the
    // last whole one of a group replaces it; one of any other length leaves
    // it as it is and is told of.
    const Sizes& sizes = wide ? kWide : kClassic;
    std::vector<testing::TestPatch> patches(groups > 0 ? in.U8() % 5 : 0);
    std::map<uint32_t, uint16_t> replaced;  // group -> the animation its patch names
    size_t damaged = 0;
    for (testing::TestPatch& p : patches) {
        const uint32_t group = in.U8() % (groups + 1);
        const uint16_t anim = in.U16();
        const testing::TestItem item[] = {{0, kWearableFlag, anim}};
        p.file = kVerdataTileData;
        p.block = kLandGroups + static_cast<int32_t>(group);
        p.data = testing::WriteTileData(wide, 1, item).substr(sizes.land);
        const uint8_t cut = in.U8();
        if (cut % 3 == 1) p.data.resize(cut % sizes.group);
        if (cut % 3 == 2) p.data += std::string(cut % 7 + 1, '\0');
        if (group == groups) continue;
        if (cut % 3 == 0) {
            replaced[group] = anim;
        } else {
            ++damaged;
        }
    }
    const std::string vbytes = testing::WriteVerdata(patches);
    MemorySource vsource(vbytes);
    const Verdata verdata = ReadVerdata(vsource, "verdata.mul");
    const TileData patched = ReadTileData(source, kName, &verdata, &vsource);
    std::bitset<65536> patchedWorn;
    for (const auto& [index, item] : entries) {
        if ((item.flags & kWearableFlag) && !replaced.count(index / 32)) patchedWorn.set(item.anim);
    }
    for (const auto& [group, anim] : replaced) patchedWorn.set(anim);
    Require(patched.problems.empty() && patched.patchedGroups == replaced.size(),
            "each group with a whole patch is replaced");
    Require(patched.wornAnims == patchedWorn, "a group is its last whole patch's, or the file's own");
    Require(patched.patchProblems.size() == damaged, "a problem for each patch of another length");
    for (const Problem& p : patched.patchProblems)
        Require(p.file == "verdata.mul" && StartsWith(p.what, "patch "), "a patch's problem names it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
