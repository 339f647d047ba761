// mobtypes.txt: what kind of creature each body is, and flags for how the
// client draws it. Each line is "ID TYPE FLAGS", the ID decimal, the flags
// hexadecimal; "#" starts a comment, and what follows the flags is not read.
// A line without flags, or with a type the client does not know, is passed
// over, as the client passes over it. The client reads the lines
// into one table, so where a body has more than one line the later line
// counts.
//
//   MobTypes types = ReadMobTypes(source, "mobtypes.txt");
//   if (types.UopFrames(400)) ...   // frames in AnimationFrameN.uop
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

enum class MobType : uint8_t { Monster, SeaMonster, Animal, Human, Equipment };

// "MONSTER", "SEA_MONSTER" ... as the file writes them.
const char* MobTypeName(MobType type);

// The body's frames are in AnimationFrameN.uop, not in the anim files.
inline constexpr uint32_t kMobUopFrames = 0x10000;

struct MobTypeLine {
    uint32_t id = 0;
    MobType type = MobType::Monster;
    uint32_t flags = 0;
    uint64_t line = 0;  // its number in the file, from 1
};

class MobTypes {
public:
    // The line that counts for the body; null when it has none.
    const MobTypeLine* Lookup(uint32_t id) const;
    bool UopFrames(uint32_t id) const {
        const MobTypeLine* m = Lookup(id);
        return m != nullptr && (m->flags & kMobUopFrames) != 0;
    }
    // The bodies that have a line, in ID order.
    const std::vector<MobTypeLine>& Bodies() const { return m_bodies; }
    // Each "line N: what is wrong"; such a line is left out, unless only
    // something after its flags is (a note). At most 20, then a count.
    const ProblemList& Problems() const { return m_problems; }

private:
    friend MobTypes ReadMobTypes(ByteSource&, const std::string&);
    std::vector<MobTypeLine> m_bodies;  // sorted by ID, one a body
    ProblemList m_problems;
};

MobTypes ReadMobTypes(ByteSource& source, const std::string& fileName);

}  // namespace wendrak::uo
