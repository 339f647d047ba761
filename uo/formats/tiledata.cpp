/*
 * Decodes the static entries of tiledata.mul into item records, after working out which of two
 * entry layouts the file has. The layout must come first, because it sets where groups and fields
 * lie; the file's size decides it, with the land names as a tie-break. ReadTileData then walks the
 * groups in chunks, lays verdata.mul's whole patches over them in memory and decodes the result,
 * so patched and plain groups share one path. ItemPlaceOf does the same offset arithmetic for a
 * single item without reading the file.
 */
#include "tiledata.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// Entry and flags sizes in bytes; the block and group sizes follow from them, the 4 being a
// group's header. Classic gives a land block of 512 * (4 + 32 * 26) = 428032 bytes and a static
// group of 4 + 32 * 37 = 1188; wide gives 493568 and 1316.
struct Layout {
    uint64_t landEntry, staticEntry, flagsSize;
    uint64_t LandBlock() const { return kLandGroups * (4 + 32 * landEntry); }
    uint64_t StaticGroup() const { return 4 + 32 * staticEntry; }
    // The size test comes first because the subtraction is unsigned and would wrap for a file
    // shorter than its land block. A file that is just the land block fits, with zero groups.
    bool Fits(uint64_t size) const {
        return size >= LandBlock() && (size - LandBlock()) % StaticGroup() == 0;
    }
    // Needs a size that Fits accepts; a shorter one would wrap to a huge count.
    uint64_t Groups(uint64_t size) const { return (size - LandBlock()) / StaticGroup(); }
};

constexpr Layout kClassic{26, 37, 4};
constexpr Layout kWide{30, 41, 8};

// Unknown also maps to the classic layout, so callers rule it out before they ask.
const Layout& LayoutFor(TileDataLayout layout) {
    return layout == TileDataLayout::Wide ? kWide : kClassic;
}

// An item's fields after its flags: weight, quality, a word, a byte, the
// quantity, the animation, five bytes, the name.
constexpr size_t kQualityAt = 1, kAnimAt = 6, kNameAt = 13;

// How many of the first land groups' names read as text (printable ASCII,
// then only NULs) under a layout: nearly all under the right one, few under
// the other, whose fields are 4 bytes off from the second entry on.
size_t TextNames(ByteSource& source, const Layout& layout) {
    constexpr uint64_t kGroups = 16;
    std::vector<unsigned char> block(static_cast<size_t>(kGroups * (4 + 32 * layout.landEntry)));
    // A failed read counts as no text names, so two failed reads tie and leave the layout
    // undecided.
    if (!source.ReadAt(0, block.data(), block.size())) return 0;
    size_t text = 0;
    for (uint64_t e = 0; e < kGroups * 32; ++e) {
        // The name is the last 20 bytes of a land entry: it starts at 4 + 2 = 6 of 26 in classic
        // and at 8 + 2 = 10 of 30 in wide.
        const unsigned char* name = block.data() + (e / 32) * (4 + 32 * layout.landEntry) + 4 +
                                    (e % 32) * layout.landEntry + layout.flagsSize + 2;
        // The first loop passes the printable bytes and the second the NULs; reaching 20 means
        // nothing else was met. An all-zero name therefore counts as text, and so does one that
        // fills the field with no NUL.
        size_t i = 0;
        while (i < 20 && name[i] >= 0x20 && name[i] < 0x7F) ++i;
        while (i < 20 && name[i] == 0) ++i;
        text += i == 20;
    }
    return text;
}

}  // namespace

// Stops at 20 bytes, since a name that fills the field has no NUL. The view points into this
// record and must not outlive it.
std::string_view ItemRecord::Name() const {
    size_t n = 0;
    while (n < sizeof name && name[n] != '\0') ++n;
    return std::string_view(name, n);
}

std::optional<ItemPlace> ItemPlaceOf(TileDataLayout layout, uint64_t fileSize, uint32_t item) {
    if (layout == TileDataLayout::Unknown || item > 0xFFFF) return std::nullopt;
    const Layout& l = LayoutFor(layout);
    if (!l.Fits(fileSize) || item / 32 >= l.Groups(fileSize)) return std::nullopt;
    const size_t f = static_cast<size_t>(l.flagsSize);
    // Item 33 in classic is entry 1 of group 1: 428032 + 1188 + 4 + 37 = 429261. The field
    // positions after the length count from the record's start, not the file's.
    return ItemPlace{l.LandBlock() + item / 32 * l.StaticGroup() + 4 + item % 32 * l.staticEntry,
                     static_cast<size_t>(l.staticEntry),
                     f,
                     f + kQualityAt,
                     f + kAnimAt,
                     f + kNameAt};
}

// An empty view is blank too, as all_of holds for an empty range.
bool BlankRecord(std::string_view record) {
    return std::all_of(record.begin(), record.end(), [](char b) { return b == 0; });
}

TileDataLayout TileDataLayoutOf(uint64_t size) {
    // A file of 466048 bytes holds 32 classic groups after its land block (428032 + 32 * 1188) and
    // is too short for the wide land block, so it is classic without a tie.
    const bool classic = kClassic.Fits(size), wide = kWide.Fits(size);
    if (classic && wide) {
        // Clients hold a whole number of 32-group pages of statics; prefer the
        // layout that gives one.
        const bool classicWhole = kClassic.Groups(size) % 32 == 0, wideWhole = kWide.Groups(size) % 32 == 0;
        if (classicWhole == wideWhole) return TileDataLayout::Unknown;
        return classicWhole ? TileDataLayout::Classic : TileDataLayout::Wide;
    }
    if (classic) return TileDataLayout::Classic;
    if (wide) return TileDataLayout::Wide;
    return TileDataLayout::Unknown;
}

TileData ReadTileData(ByteSource& source, const std::string& fileName, const Verdata* verdata,
                      ByteSource* verdataSource, ItemsKept kept) {
    TileData data;
    const uint64_t size = source.Size();
    // A read can fail after many groups are decoded, so the records, counts and worn animations
    // gathered so far are dropped and a caller does not take them for a whole file. The error
    // itself stays in problems.
    auto fail = [&](std::string what) {
        data.problems.push_back({fileName, std::move(what), Level::Error});
        data.wornAnims.reset();
        data.records.clear();
        data.wearables.clear();
        data.wearableIds.clear();
        data.items = data.patchedGroups = 0;
        data.patchProblems.clear();
        return data;
    };
    data.layout = TileDataLayoutOf(size);
    // Unknown has two causes; testing both fits again picks out the tie, which the land names may
    // settle. A size that fits neither goes on to the error below.
    if (data.layout == TileDataLayout::Unknown && kClassic.Fits(size) && kWide.Fits(size)) {
        const size_t classic = TextNames(source, kClassic), wide = TextNames(source, kWide);
        if (classic != wide) data.layout = classic > wide ? TileDataLayout::Classic : TileDataLayout::Wide;
        if (data.layout == TileDataLayout::Unknown) {
            return fail(Grouped(size) + " bytes fits both tiledata layouts, and its land names tell neither");
        }
    }
    if (data.layout == TileDataLayout::Unknown) {
        return fail(
            Grouped(size) +
            " bytes fits no tiledata layout (land block, then groups of 32 statics of 37 or 41 bytes)");
    }
    const Layout& layout = LayoutFor(data.layout);
    // Item IDs are 16 bits: groups past them hold no item a client can name.
    const uint64_t groups = std::min<uint64_t>(layout.Groups(size), 65536 / 32);
    // Sized up front so that the loop below can store by item ID; the cap of 2048 groups makes at
    // most 65536 records.
    if (kept == ItemsKept::All) data.records.resize(static_cast<size_t>(groups * 32));
    // The last whole patch of a group wins, as the client applies them in order.
    std::map<uint64_t, const VerdataPatch*> replaced;
    const std::span<const VerdataPatch> patches = verdata && verdataSource
                                                      ? std::span<const VerdataPatch>(verdata->tiledata)
                                                      : std::span<const VerdataPatch>();
    for (const VerdataPatch& p : patches) {
        // Block 514 is item group 2, items 64 to 95. Land patches and groups past the last one
        // read are passed over without a problem.
        if (p.block < kLandGroups || static_cast<uint64_t>(p.block - kLandGroups) >= groups) continue;
        const auto group = static_cast<uint64_t>(p.block - kLandGroups);
        // A negative position or length is taken as 0 bytes, which equals no group length, so such
        // a patch is reported and its data not read.
        const int64_t length = p.position < 0 || p.length < 0 ? 0 : p.length;
        if (static_cast<uint64_t>(length) == layout.StaticGroup()) {
            replaced[group] = &p;
            continue;
        }
        data.patchProblems.push_back(
            {verdata->fileName, "patch " + Grouped(p.number) + " (file " + std::to_string(p.file) +
                                    ", block " + Grouped(static_cast<uint32_t>(p.block)) + ") is " +
                                    Grouped(static_cast<uint64_t>(length)) + " bytes, not an item group's " +
                                    Grouped(layout.StaticGroup()) + ", so the client leaves it: items " +
                                    Hex(group * 32) + " to " + Hex(group * 32 + 31) + " are as " + fileName +
                                    " has them"});
    }
    // A few dozen groups a read: the file is a few megabytes.
    constexpr uint64_t kGroupsPerRead = 48;
    std::vector<unsigned char> chunk(static_cast<size_t>(layout.StaticGroup() * kGroupsPerRead));
    for (uint64_t first = 0; first < groups; first += kGroupsPerRead) {
        // The last read may be shorter: 2048 groups make 42 reads of 48 and one of 32.
        const uint64_t count = std::min(kGroupsPerRead, groups - first);
        if (!source.ReadAt(layout.LandBlock() + first * layout.StaticGroup(), chunk.data(),
                           static_cast<size_t>(count * layout.StaticGroup()))) {
            return fail("cannot read the static group " + Grouped(first));
        }
        for (uint64_t g = 0; g < count; ++g) {
            unsigned char* group = chunk.data() + g * layout.StaticGroup();
            if (const auto it = replaced.find(first + g); it != replaced.end()) {
                // The patch overwrites its group in the chunk, header included. Its length was
                // checked to be exactly one group, so it cannot spill into the next.
                if (!verdataSource->ReadAt(static_cast<uint64_t>(it->second->position), group,
                                           static_cast<size_t>(layout.StaticGroup()))) {
                    return fail("cannot read verdata.mul's patch of the static group " + Grouped(first + g));
                }
                ++data.patchedGroups;
                data.patched.set(first + g);
            }
            for (size_t i = 0; i < 32; ++i) {
                const unsigned char* entry = group + 4 + i * layout.staticEntry;
                ItemRecord item;
                item.flags = layout.flagsSize == 8 ? LoadU64(entry) : LoadU32(entry);
                item.quality = entry[layout.flagsSize + kQualityAt];
                item.anim = LoadU16(entry + layout.flagsSize + kAnimAt);
                // The name ends the entry, at 4 + 13 + 20 = 37 bytes in classic and 8 + 13 + 20 =
                // 41 in wide. No NUL is added, so read it through Name().
                std::memcpy(item.name, entry + layout.flagsSize + kNameAt, sizeof item.name);
                const auto id = static_cast<uint32_t>((first + g) * 32 + i);
                if (item.Wearable()) {
                    // A 16-bit anim is always within the set's 65536 bits. This runs whatever is
                    // kept, so ItemsKept::None still fills the set.
                    data.wornAnims.set(item.anim);
                    if (kept == ItemsKept::Wearables) {
                        data.wearableIds.push_back(id);
                        data.wearables.push_back(item);
                    }
                }
                if (kept == ItemsKept::All) data.records[id] = item;
            }
            // Blank entries are counted too.
            data.items += 32;
        }
    }
    return data;
}

}  // namespace wendrak::uo
