// tiledata.mul: the items' records, and which animation IDs wearable items
// name.
//
// The land block (512 groups of a header and 32 entries) comes first, then
// groups of 32 static entries to the end of the file. Clients from 7.0.9 on
// store 64-bit flags, which makes every entry 4 bytes longer. The file's size
// tells the two layouts apart; where a size fits both, a whole number of
// 32-group pages of statics decides, and where that does not, the land
// names: under the right layout they read as text.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"
#include "verdata.h"

namespace wendrak::uo {

enum class TileDataLayout { Unknown, Classic, Wide };

inline constexpr uint32_t kPartialHueFlag = 0x00040000;
inline constexpr uint32_t kWearableFlag = 0x00400000;
// verdata.mul numbers the land groups first, then the item groups.
inline constexpr int32_t kLandGroups = 512;

// What an item's record says that the chain of a wearable needs. Its
// quality byte is the layer a wearable goes on.
struct ItemRecord {
    uint64_t flags = 0;
    uint16_t anim = 0;
    uint8_t quality = 0;
    char name[20] = {};  // the file's bytes; NUL-padded when shorter

    bool Wearable() const { return flags & kWearableFlag; }
    bool PartialHue() const { return flags & kPartialHueFlag; }
    // The name up to its first NUL.
    std::string_view Name() const;
};

// Which records a reader keeps: every item's (item asks for any), the
// wearables' (audit), or none (free needs only the animations they name).
enum class ItemsKept { All, Wearables, None };

struct TileData {
    TileDataLayout layout = TileDataLayout::Unknown;
    uint64_t items = 0;                 // static entries read
    std::vector<ItemRecord> records;    // ItemsKept::All: by item ID, verdata's patches applied
    std::vector<uint32_t> wearableIds;  // ItemsKept::Wearables: in ID order,
    std::vector<ItemRecord> wearables;  // each with its record
    uint64_t patchedGroups = 0;         // item groups that verdata.mul replaced
    std::bitset<65536 / 32> patched;    // which
    std::bitset<65536> wornAnims;       // animations named by a wearable item
    ProblemList problems;               // an error means nothing is read
    ProblemList patchProblems;          // verdata.mul's damaged patches of item groups
};

// Where an item's record lies in tiledata.mul, and its fields in the record.
struct ItemPlace {
    uint64_t offset = 0;  // of the record in the file
    size_t length = 0;    // 37, or 41 with 64-bit flags
    size_t flagsSize = 0;
    size_t quality = 0, anim = 0, name = 0;
};
// Nothing when a file of that layout and size has no record for the item.
std::optional<ItemPlace> ItemPlaceOf(TileDataLayout layout, uint64_t fileSize, uint32_t item);
// Whether a record's bytes are all zero: no item is there.
bool BlankRecord(std::string_view record);

// The layouts a file of this size may have: Unknown when neither fits, or
// when both fit and its statics make whole pages in both or in neither.
TileDataLayout TileDataLayoutOf(uint64_t size);

// With verdata.mul's patches (and verdata.mul itself): a patch of an item
// group replaces that group where it is a whole group's length. One of any
// other length is damaged, and the client applies it not at all (the open
// client takes a group's patch only at that exact length): the group stays
// as tiledata.mul has it, and a problem says so.
TileData ReadTileData(ByteSource& source, const std::string& fileName, const Verdata* verdata = nullptr,
                      ByteSource* verdataSource = nullptr, ItemsKept kept = ItemsKept::All);

}  // namespace wendrak::uo
