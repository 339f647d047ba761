// The animation indexes of the MUL client: anim.idx beside anim.mul, and
// anim2 to anim5 likewise. Each index is 12-byte records (offset, length,
// extra), one per body, action and direction; where a body's records start
// and how many actions it has depends on the file and the body's range.
// Only the index is read, and of each record only whether it is there.
//
//   AnimIndex index = ReadAnimIndex(source, AnimFile::Anim, "anim.idx", mulSize, "anim.mul");
//   uint32_t actions = index.ActionsWithFrames(400);   // 0 when none
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

enum class AnimFile : uint8_t { Anim, Anim2, Anim3, Anim4, Anim5 };
inline constexpr AnimFile kAnimFiles[] = {AnimFile::Anim, AnimFile::Anim2, AnimFile::Anim3, AnimFile::Anim4,
                                          AnimFile::Anim5};

// "anim.idx", "anim2.idx" ...; "anim.mul", "anim2.mul" ...
const char* AnimIndexName(AnimFile file);
const char* AnimDataName(AnimFile file);

// Bodies are 16-bit in the client; no file is read for more.
inline constexpr uint32_t kMaxAnimBody = 0xFFFF;
inline constexpr uint32_t kAnimDirections = 5;  // the other three are drawn mirrored

// Where a body's records lie in an index: `actions` groups of 5 directions
// from firstRecord on.
struct AnimRecords {
    uint64_t firstRecord = 0;
    uint32_t actions = 0;
    bool operator==(const AnimRecords&) const = default;
};
AnimRecords AnimRecordsOf(AnimFile file, uint32_t body);

class AnimIndex {
public:
    AnimIndex() = default;

    AnimFile File() const { return m_file; }
    const std::string& FileName() const { return m_fileName; }
    // Problems of the file as a whole; no body has one of its own.
    const ProblemList& Problems() const { return m_problems; }
    // Records the index holds (and were read).
    uint64_t Records() const { return m_records; }

    // Whether record i is there: inside the index, not empty, and inside the
    // .mul when its size was known.
    bool Has(uint64_t record) const {
        return record < m_records && (m_present[record / 64] >> (record % 64) & 1) != 0;
    }
    // verdata.mul's patch of record i: there when it has data, which the
    // client takes in place of the index's record.
    void Patch(uint64_t record, bool present);
    // How many of the body's actions have a record for any direction.
    uint32_t ActionsWithFrames(uint32_t body) const;

private:
    friend AnimIndex ReadAnimIndex(ByteSource&, AnimFile, std::string, std::optional<uint64_t>,
                                   const std::string&);
    AnimFile m_file = AnimFile::Anim;
    std::string m_fileName;
    ProblemList m_problems;
    uint64_t m_records = 0;
    uint64_t m_usable = 0;            // the records any body can name
    std::vector<uint64_t> m_present;  // one bit a record
};

// Reads the whole index in bounded chunks. Without mulSize the records are
// not checked against the .mul, and a note says so; records that reach past
// its end are not there, and counted in one problem.
AnimIndex ReadAnimIndex(ByteSource& index, AnimFile file, std::string fileName,
                        std::optional<uint64_t> mulSize, const std::string& mulName);

}  // namespace wendrak::uo
