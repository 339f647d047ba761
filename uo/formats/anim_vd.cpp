/*
 * Turns one body's animation file into a table of checked block positions, and builds such a file
 * from blocks. ReadVd parses only the header and the index and leaves one optional VdBlock per
 * direction in m_blocks. Block looks a direction up there, and ReadBlock and BlockIn fetch its
 * bytes from a source or buffer the caller passes again, since VdFile keeps positions and no
 * bytes. A VdFile that ReadVd has not filled answers that there is no block. WriteVd needs no
 * VdFile: it checks the blocks in a first pass, then writes the index and the bytes in two more.
 */
#include "anim_vd.h"

#include <array>
#include <limits>

#include "anim_frame.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// Sizes the index buffer in ReadVd too, so no type may have more actions than this: 35 * 5 records
// of 12 bytes make 2,100.
constexpr uint32_t kMostActions = 35;
// The records' offsets and lengths are int32, so a file reaches no further.
constexpr uint64_t kMaxVdSize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Undoes the action * 5 + direction numbering for messages: record 22 is action 4, direction 2.
std::string Where(uint32_t record) {
    return "action " + std::to_string(record / kAnimDirections) + ", direction " +
           std::to_string(record % kAnimDirections);
}

}  // namespace

uint32_t VdActions(VdType type) {
    switch (type) {
        case VdType::HighDetail:
            return 22;
        case VdType::LowDetail:
            return 13;
        case VdType::People:
            return kMostActions;
    }
    // Reached by a value outside the enum; WriteVd takes the 0 as its sign to refuse the type.
    return 0;
}

std::optional<VdBlock> VdFile::Block(uint32_t action, uint32_t direction) const {
    // Without this, direction 5 of action 0 would name record 5, which belongs to action 1,
    // direction 0.
    if (direction >= kAnimDirections) return std::nullopt;
    // Widened before the multiplication, as a huge action would wrap in 32 bits and could land on
    // a real record.
    const uint64_t record = uint64_t{action} * kAnimDirections + direction;
    if (record >= m_blocks.size()) return std::nullopt;
    return m_blocks[static_cast<size_t>(record)];
}

uint32_t VdFile::Blocks() const {
    uint32_t n = 0;
    for (const std::optional<VdBlock>& b : m_blocks) n += b.has_value();
    return n;
}

std::string VdFile::ReadBlock(ByteSource& source, uint32_t action, uint32_t direction,
                              std::vector<unsigned char>& out) const {
    out.clear();
    const std::optional<VdBlock> b = Block(action, direction);
    const std::string where = "action " + std::to_string(action) + ", direction " + std::to_string(direction);
    if (!b) return where + " has no block";
    // Checked when the index was read; the source may not be that file.
    if (b->length > kMaxAnimBlockLength || b->offset > source.Size() ||
        b->length > source.Size() - b->offset) {
        return where + ": its block lies past the end of the source (" + Grouped(source.Size()) + " bytes)";
    }
    out.resize(b->length);
    if (!source.ReadAt(b->offset, out.data(), out.size())) {
        // The resize above gave out its full length, so a failed read has to empty it again.
        out.clear();
        return where + ": cannot read its block (" + Grouped(b->length) + " bytes at " + Grouped(b->offset) +
               ")";
    }
    return {};
}

std::span<const unsigned char> VdFile::BlockIn(std::span<const unsigned char> file, uint32_t action,
                                               uint32_t direction) const {
    const std::optional<VdBlock> b = Block(action, direction);
    // The offset is compared first, so that file.size() - b->offset cannot wrap below zero.
    if (!b || b->offset > file.size() || b->length > file.size() - b->offset) return {};
    return file.subspan(static_cast<size_t>(b->offset), b->length);
}

std::string ReadVd(ByteSource& source, std::string fileName, VdFile& vd) {
    // vd is emptied before the first check and filled only by the move at the end, so a refusal
    // leaves nothing old or half read in it.
    vd = VdFile{};
    const uint64_t size = source.Size();
    unsigned char head[kVdHeaderSize];
    if (size < kVdHeaderSize) {
        return Grouped(size) + " bytes is too short for a .vd file's version and type (4 bytes)";
    }
    if (!source.ReadAt(0, head, sizeof head)) return "cannot read its version and type";
    const uint16_t version = LoadU16(head), type = LoadU16(head + 2);
    if (version != kVdVersion) {
        return "its version is " + std::to_string(version) + ", where a .vd file has " +
               std::to_string(kVdVersion);
    }
    // Has to come before the cast to VdType below: past it Actions() is 22, 13 or 35, and the
    // index fits its buffer.
    if (type > static_cast<uint16_t>(VdType::People)) {
        return "its type is " + std::to_string(type) +
               ", where a .vd file has 0 (22 actions), 1 (13 actions) or 2 (35 actions)";
    }

    VdFile file;
    file.m_fileName = std::move(fileName);
    file.m_type = static_cast<VdType>(type);
    file.m_size = size;
    auto problem = [&](std::string what) { file.m_problems.push_back({file.m_fileName, std::move(what)}); };

    const uint32_t records = file.Actions() * kAnimDirections;
    file.m_blocks.assign(records, std::nullopt);
    // For type 0 that is 110 records, so the index ends at 4 + 110 * 12 = 1,324.
    const uint64_t indexEnd = kVdHeaderSize + uint64_t{records} * kVdRecordSize;
    uint32_t whole = records;
    if (size < indexEnd) {
        // A record cut in its middle does not count. With type 0 and 1,000 bytes, (1000 - 4) / 12
        // gives 83 whole records, and the problem names record 83: action 16, direction 3.
        whole = static_cast<uint32_t>((size - kVdHeaderSize) / kVdRecordSize);
        problem("its index is cut short at " + Grouped(size) + " bytes, where its " + Grouped(records) +
                " records need " + Grouped(indexEnd) + ": from " + Where(whole) + " on there is no block");
    }
    // Big enough for the largest type and not initialized; only the first `whole` records are
    // filled, and the loop below reads no further.
    std::array<unsigned char, kMostActions * kAnimDirections * kVdRecordSize> index;
    if (whole > 0 && !source.ReadAt(kVdHeaderSize, index.data(), size_t{whole} * kVdRecordSize)) {
        problem("cannot read its index: no direction has a block");
        // An unreadable index does not refuse the file: the loop is skipped and each direction
        // stays without a block.
        whole = 0;
    }
    for (uint32_t i = 0; i < whole; ++i) {
        const unsigned char* r = index.data() + size_t{i} * kVdRecordSize;
        const int32_t offset = LoadI32(r), length = LoadI32(r + 4), extra = LoadI32(r + 8);
        // UOFiddler takes no other record: -1, -1, -1 and an empty record
        // are directions without frames.
        if (offset <= 0 || length <= 0) continue;
        // Both are above 0 here, so widening keeps their values, and in 64 bits at + bytes cannot
        // overflow.
        const uint64_t at = static_cast<uint64_t>(offset), bytes = static_cast<uint64_t>(length);
        const std::string block =
            Where(i) + ": its block (" + Grouped(bytes) + " bytes at " + Grouped(at) + ")";
        if (bytes > kMaxAnimBlockLength) {
            problem(block + " is longer than any block (" + Grouped(kMaxAnimBlockLength) + " bytes at most)");
        } else if (at + bytes > size) {
            problem(block + " lies past the end (" + Grouped(size) + " bytes)");
        } else {
            file.m_blocks[i] = VdBlock{at, static_cast<uint32_t>(bytes), extra};
        }
    }
    vd = std::move(file);
    return {};
}

std::string ReadVd(std::span<const unsigned char> bytes, std::string fileName, VdFile& vd) {
    MemorySource source({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    return ReadVd(source, std::move(fileName), vd);
}

std::string WriteVd(VdType type, std::span<const VdBlockToWrite> blocks, std::vector<unsigned char>& out) {
    out.clear();
    const uint32_t actions = VdActions(type);
    if (actions == 0) {
        return "type " + std::to_string(static_cast<uint16_t>(type)) + " is not 0, 1 or 2";
    }
    const uint32_t records = actions * kAnimDirections;
    if (blocks.size() != records) {
        return Grouped(blocks.size()) + " blocks given, where a file of type " +
               std::to_string(static_cast<uint16_t>(type)) + " has " + Grouped(records) + " (" +
               std::to_string(actions) + " actions of 5 directions)";
    }
    // Which blocks have frames, and where the file ends.
    std::vector<bool> written(records, false);
    const uint64_t indexEnd = kVdHeaderSize + uint64_t{records} * kVdRecordSize;
    uint64_t end = indexEnd;
    // Refilled for each block; only whether it is empty is used.
    std::vector<AnimFrame> frames;
    for (uint32_t i = 0; i < records; ++i) {
        const std::span<const unsigned char> bytes = blocks[i].bytes;
        if (bytes.empty()) continue;
        if (bytes.size() > kMaxAnimBlockLength) {
            return Where(i) + ": its block of " + Grouped(bytes.size()) +
                   " bytes is longer than any block (" + Grouped(kMaxAnimBlockLength) + " bytes at most)";
        }
        if (std::string fault = DecodeMulBlock(bytes, frames, FramePixels::CheckOnly); !fault.empty()) {
            return Where(i) + ": its block does not decode: " + fault;
        }
        // written[i] stays false, so the block adds nothing to `end` and its record becomes three
        // times -1.
        if (frames.empty()) continue;
        end += bytes.size();
        // Once this holds for the last block, each offset written below fits an int32, as none is
        // past `end`.
        if (end > kMaxVdSize) {
            return "the blocks up to " + Where(i) + " come to " + Grouped(end) + " bytes, past the " +
                   Grouped(kMaxVdSize) + " that the records' offsets reach";
        }
        written[i] = true;
    }

    // Nothing is appended before this point, so the refusals above leave out empty.
    out.reserve(static_cast<size_t>(end));
    AppendU16(out, kVdVersion);
    AppendU16(out, static_cast<uint16_t>(type));
    // Must advance over the same blocks in the same order as the last loop appends them. For type
    // 2 the index ends at 2,104, so blocks of 100 and 50 bytes get the offsets 2,104 and 2,204.
    uint64_t at = indexEnd;
    for (uint32_t i = 0; i < records; ++i) {
        if (!written[i]) {
            // UINT32_MAX has the bits of an int32 -1, which ReadVd passes over as an offset not
            // above 0.
            for (int field = 0; field < 3; ++field) AppendU32(out, UINT32_MAX);
            continue;
        }
        AppendU32(out, static_cast<uint32_t>(at));
        AppendU32(out, static_cast<uint32_t>(blocks[i].bytes.size()));
        AppendU32(out, static_cast<uint32_t>(blocks[i].extra));
        at += blocks[i].bytes.size();
    }
    for (uint32_t i = 0; i < records; ++i) {
        if (written[i]) out.insert(out.end(), blocks[i].bytes.begin(), blocks[i].bytes.end());
    }
    return {};
}

}  // namespace wendrak::uo
