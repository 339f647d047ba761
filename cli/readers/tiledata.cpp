#include "tiledata.h"

#include <algorithm>
#include <vector>

#include "text.h"

namespace wendrak::cli {
namespace {

struct Layout {
    uint64_t landEntry, staticEntry, flagsSize;
    uint64_t LandBlock() const { return 512 * (4 + 32 * landEntry); }
    uint64_t StaticGroup() const { return 4 + 32 * staticEntry; }
    bool Fits(uint64_t size) const {
        return size >= LandBlock() && (size - LandBlock()) % StaticGroup() == 0;
    }
    uint64_t Groups(uint64_t size) const { return (size - LandBlock()) / StaticGroup(); }
};

constexpr Layout kClassic{26, 37, 4};
constexpr Layout kWide{30, 41, 8};

const Layout& LayoutFor(TileDataLayout layout) {
    return layout == TileDataLayout::Wide ? kWide : kClassic;
}

}  // namespace

TileDataLayout TileDataLayoutOf(uint64_t size) {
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

TileData ReadTileData(ByteSource& source, const std::string& fileName) {
    TileData data;
    const uint64_t size = source.Size();
    data.layout = TileDataLayoutOf(size);
    if (data.layout == TileDataLayout::Unknown) {
        data.problems.push_back({fileName, Grouped(size) +
                                               " bytes fits no tiledata layout (land block, then " +
                                               "groups of 32 statics of 37 or 41 bytes)"});
        return data;
    }
    const Layout& layout = LayoutFor(data.layout);
    const uint64_t groups = layout.Groups(size);
    // A few dozen groups a read: the file is a few megabytes.
    constexpr uint64_t kGroupsPerRead = 48;
    std::vector<unsigned char> chunk(static_cast<size_t>(layout.StaticGroup() * kGroupsPerRead));
    for (uint64_t first = 0; first < groups; first += kGroupsPerRead) {
        const uint64_t count = std::min(kGroupsPerRead, groups - first);
        if (!source.ReadAt(layout.LandBlock() + first * layout.StaticGroup(), chunk.data(),
                           static_cast<size_t>(count * layout.StaticGroup()))) {
            data.problems.push_back({fileName, "cannot read the static group " + Grouped(first)});
            data.wornAnims.reset();
            data.items = 0;
            return data;
        }
        for (uint64_t g = 0; g < count; ++g) {
            const unsigned char* group = chunk.data() + g * layout.StaticGroup();
            for (size_t i = 0; i < 32; ++i) {
                const unsigned char* entry = group + 4 + i * layout.staticEntry;
                // Flags, then weight, quality, a word, a byte and the quantity.
                const uint32_t flags = LoadU32(entry);
                const uint16_t anim = LoadU16(entry + layout.flagsSize + 6);
                if (flags & kWearableFlag) data.wornAnims.set(anim);
            }
            data.items += 32;
        }
    }
    return data;
}

}  // namespace wendrak::cli
