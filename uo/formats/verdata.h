// verdata.mul: patches that older clients apply over their other files. An
// int32 count, then that many 20-byte records (file, block, position,
// length, extra); each patch's data lies in verdata.mul itself. The client
// applies the patches whenever the file holds any, so a patched gump exists
// and a patched item group is what the client has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

inline constexpr int32_t kVerdataArt = 4;        // art.mul, by art index (land tiles, then items)
inline constexpr int32_t kVerdataAnim = 6;       // anim.mul, by record of anim.idx
inline constexpr int32_t kVerdataGumps = 12;     // gumpart.mul, by gump ID
inline constexpr int32_t kVerdataTileData = 30;  // tiledata.mul, by group

struct VerdataPatch {
    int32_t file, block, position, length, extra;
    uint32_t number;  // its place in verdata.mul, from 1, for messages
};

struct Verdata {
    std::string fileName;
    uint64_t size = 0;  // of verdata.mul, where the patches' data lies
    // The patches of the files read here, in the file's order; a later
    // patch of the same block wins, as it is applied later.
    std::vector<VerdataPatch> art, gumps, tiledata, anim;
    ProblemList problems;
};

// Patches of other files are left out. A record whose data lies outside the
// file is a problem: a gump's is kept all the same, since the client takes
// it in place of the index's record (the gump is then unreadable, never the
// index's art), and so is an item art's and an animation block's; an item group's is left out, and the group
// stays as tiledata.mul has it. A count the file cannot hold is read as far as the file goes.
Verdata ReadVerdata(ByteSource& source, std::string fileName);

}  // namespace wendrak::uo
