// tiledata.mul: which animation IDs wearable items name.
//
// The land block (512 groups of a header and 32 entries) comes first, then
// groups of 32 static entries to the end of the file. Clients from 7.0.9 on
// store 64-bit flags, which makes every entry 4 bytes longer; the file's size
// tells the two layouts apart.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "byte_source.h"
#include "problem.h"

namespace wendrak::cli {

enum class TileDataLayout { Unknown, Classic, Wide };

inline constexpr uint32_t kWearableFlag = 0x00400000;

struct TileData {
    TileDataLayout layout = TileDataLayout::Unknown;
    uint64_t items = 0;            // static entries read
    std::bitset<65536> wornAnims;  // animations named by a wearable item
    ProblemList problems;          // when there are any, nothing is read
};

// The layout a file of this size has; Unknown when neither fits or both fit
// equally well.
TileDataLayout TileDataLayoutOf(uint64_t size);

TileData ReadTileData(ByteSource& source, const std::string& fileName);

}  // namespace wendrak::cli
