// .vd files: one body's animation as UOFiddler's "Export to VD" writes it
// and its "Import from VD" reads it, so modders can pass a body between
// clients.
//
// A uint16 version (6) and a uint16 type: 0 for a high-detail monster's 22
// actions, 1 for a low-detail animal's 13, 2 for the 35 of people and what
// they wear. Then the index: one 12-byte record a direction, action by
// action, five directions each, as anim.idx has them: an int32 offset of
// the block counted from the file's start, an int32 length and an int32
// extra that UOFiddler carries over from anim.idx's record (the format
// notes call it unknown; 0 for a block UOFiddler made itself). A direction
// without frames has -1, -1, -1. Then the blocks, as anim.mul has them
// (see anim_frame.h), laid one after another in the order of their
// records from the index's end on, with nothing between them or after.
//
// UOFiddler's import takes a record's block only when its offset and its
// length are above 0: a record with either at 0 or below is a direction
// without frames, here too, and no problem. A block that does not lie
// whole inside the file (UOFiddler passes over one that starts past the
// end, and decodes one that starts inside whatever its length says), or is
// longer than any block, is a problem of its own record and no block; the
// rest read all the same. An index cut short gives the records it holds
// whole, with a problem, where UOFiddler takes nothing of the file. Bytes
// that no record points at are let be, as UOFiddler lets them be; blocks
// may share bytes.
//
//   VdFile vd;
//   if (std::string fault = ReadVd(source, "anim1_0x190.vd", vd); !fault.empty()) ... refused
//   std::vector<unsigned char> block;
//   if (vd.Block(4, 2) && vd.ReadBlock(source, 4, 2, block).empty()) DecodeMulBlock(block, frames);
//
//   std::vector<VdBlockToWrite> blocks(VdActions(VdType::People) * kAnimDirections);
//   blocks[4 * kAnimDirections + 2] = {block, extra};
//   std::vector<unsigned char> file;
//   if (std::string fault = WriteVd(VdType::People, blocks, file); !fault.empty()) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

inline constexpr uint16_t kVdVersion = 6;
inline constexpr uint64_t kVdHeaderSize = 4;
inline constexpr uint64_t kVdRecordSize = 12;

enum class VdType : uint16_t {
    HighDetail = 0,  // 22 actions
    LowDetail = 1,   // 13 actions
    People = 2,      // 35 actions
};

// How many actions a file of the type has: 22, 13 or 35.
uint32_t VdActions(VdType type);

// Where a direction's block lies in the file, and its record's extra.
struct VdBlock {
    uint64_t offset = 0;  // from the file's start
    uint32_t length = 0;  // above 0, and no more than kMaxAnimBlockLength
    int32_t extra = 0;
    bool operator==(const VdBlock&) const = default;
};

class VdFile {
public:
    VdFile() = default;

    const std::string& FileName() const { return m_fileName; }
    VdType Type() const { return m_type; }
    uint32_t Actions() const { return VdActions(m_type); }
    // The size of the file that was read.
    uint64_t Size() const { return m_size; }
    // Problems of blocks that could not be taken, each naming its action
    // and direction, and of an index cut short.
    const ProblemList& Problems() const { return m_problems; }

    // The block of an action's direction (0 to 4): none when its record has
    // none, is damaged or is missing, or past the type's actions.
    std::optional<VdBlock> Block(uint32_t action, uint32_t direction) const;
    // How many directions have a block.
    uint32_t Blocks() const;

    // Reads the bytes of a direction's block from the source the file was
    // read from. Empty on success, else why not; `out` is then empty.
    std::string ReadBlock(ByteSource& source, uint32_t action, uint32_t direction,
                          std::vector<unsigned char>& out) const;
    // The bytes of a direction's block in the file's bytes; empty when it
    // has none or they are not all there.
    std::span<const unsigned char> BlockIn(std::span<const unsigned char> file, uint32_t action,
                                           uint32_t direction) const;

private:
    friend std::string ReadVd(ByteSource&, std::string, VdFile&);
    std::string m_fileName;
    VdType m_type = VdType::HighDetail;
    uint64_t m_size = 0;
    ProblemList m_problems;
    std::vector<std::optional<VdBlock>> m_blocks;  // action * 5 + direction
};

// Reads the header and the index, and checks each record against the
// file's size and the longest block. Empty when the file is read (its
// damaged blocks among vd's problems), else why it is refused: too short
// for the header, another version, or a type that is not 0, 1 or 2, as
// UOFiddler refuses them ("its version is 5, where a .vd file has 6"); then
// vd is left empty.
std::string ReadVd(ByteSource& source, std::string fileName, VdFile& vd);
std::string ReadVd(std::span<const unsigned char> bytes, std::string fileName, VdFile& vd);

// One direction's block to write: its bytes as anim.mul has them (none when
// empty), and the extra of its record.
struct VdBlockToWrite {
    std::span<const unsigned char> bytes;
    int32_t extra = 0;
};

// The file UOFiddler's export writes of these blocks, VdActions(type) * 5
// of them, action by action, five directions each: the records in that
// order, each block's offset where the one before it ends, starting at the
// index's end. A block of no frames is written as none, as UOFiddler
// writes a direction without frames. Empty on success, else why the
// blocks are refused ("action 3, direction 2: its block ..."): the wrong
// count, a block that does not decode or is longer than any block, or a
// file too large for the records' int32 offsets; `out` is then empty.
std::string WriteVd(VdType type, std::span<const VdBlockToWrite> blocks, std::vector<unsigned char>& out);

}  // namespace wendrak::uo
