// The animation frames of bodies that mobtypes.txt flags as in UOP files:
// AnimationFrame1.uop ... AnimationFrameN.uop, one entry for each body and
// action that has frames, named "build/animationlegacyframe/BBBBBB/AA.bin".
// Only the tables are read, once, and of each entry its name's hash, where
// its row is and what the row says of its data; whether a body has an
// action is a lookup of that name.
//
//   AnimFrameFile files[] = {{&source1, "AnimationFrame1.uop"}, ...};
//   AnimFrames frames = ReadAnimFrames(files);
//   UopActions a = frames.Actions(1255);   // a.count, a.firstFile
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

// The actions a body can have in the UOP files: the names have two digits.
inline constexpr uint32_t kMaxUopActions = 100;

struct AnimFrameFile {
    ByteSource* source = nullptr;
    std::string name;  // as found in the client's folder
};

struct UopActions {
    uint32_t count = 0;               // actions with an entry
    uint64_t which[2] = {};           // bit a % 64 of word a / 64 for action a
    std::optional<size_t> firstFile;  // the file of the lowest such action
    bool Has(uint32_t action) const {
        return action < kMaxUopActions && (which[action / 64] >> (action % 64) & 1);
    }
};

class AnimFrames {
public:
    AnimFrames() = default;
    AnimFrames(AnimFrames&&) = default;
    AnimFrames& operator=(AnimFrames&&) = default;

    // The files read, in the order given; FileName(i) for a firstFile i.
    size_t Files() const { return m_fileNames.size(); }
    const std::string& FileName(size_t i) const { return m_fileNames[i]; }
    // Problems of the files, each naming its file.
    const ProblemList& Problems() const { return m_problems; }
    // Entries kept, over all files.
    size_t Entries() const { return m_entries.size(); }

    // Which of the body's actions 0 to 99 have an entry; where an entry is
    // in two files, the first file given counts.
    UopActions Actions(uint32_t body) const;
    // The file of the body's lowest action, looked up no further than it.
    std::optional<size_t> FirstFile(uint32_t body) const;
    uint32_t ActionsWithFrames(uint32_t body) const { return Actions(body).count; }
    // The file that holds the action's entry.
    std::optional<size_t> FileOf(uint32_t body, uint32_t action) const;
    // The same, where the entry's row lies in that file and what it says of
    // the data: where it starts (past its header), its length stored and
    // unpacked, and its compression. The lengths are as the row has them.
    struct Place {
        uint64_t rowAt = 0;
        uint64_t dataAt = 0;
        uint32_t stored = 0, unpacked = 0;
        uint16_t compression = 0;
        uint8_t file = 0;
    };
    std::optional<Place> PlaceOf(uint32_t body, uint32_t action) const;

private:
    friend AnimFrames ReadAnimFrames(std::span<const AnimFrameFile>);
    // Open addressing by name hash; a hash of 0 marks an empty place. Find
    // gives the entry's number.
    std::optional<uint32_t> Find(uint64_t hash) const;
    bool Add(uint64_t hash, const Place& place);  // false when there is no room left
    // Places for at least twice `entries`, and at least twice as many as before.
    void Grow(size_t entries);

    std::vector<std::string> m_fileNames;
    ProblemList m_problems;
    std::vector<uint64_t> m_hashes;
    std::vector<uint32_t> m_numbers;  // beside each hash: its entry's number in m_entries
    std::vector<Place> m_entries;
};

// The name of a body's action in the files, and its hash.
std::string UopAnimFrameName(uint32_t body, uint32_t action);
uint64_t UopAnimFrameNameHash(uint32_t body, uint32_t action);

// Reads every file's table once. A file that is no UOP file, or whose table
// breaks off, is read as far as it goes, with a problem; past 1,048,576
// entries over all files, the rest are not kept. At most 255 files are read.
AnimFrames ReadAnimFrames(std::span<const AnimFrameFile> files);

}  // namespace wendrak::uo
