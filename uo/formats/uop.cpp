/*
 * Translates the parts of a UOP file's table between bytes and structs, and walks the chain of
 * table blocks one row at a time. Open reads the header and must succeed before Next yields rows.
 * Next serves rows from a batch in memory; when that runs out, Fill reads more of the current
 * block or has EnterBlock check and enter the next one. The map of blocks already entered is what
 * guarantees that a damaged chain ends.
 */
#include "uop.h"

#include <algorithm>

#include "uo/base/text.h"

namespace wendrak::uo {

UopHeader DecodeUopHeader(const unsigned char* p) {
    // The values are matched to the struct's members by position, so reordering UopHeader means
    // reordering this list; the other decoders work the same way.
    return {LoadU32(p + kUopVersionAt), LoadU32(p + kUopStampAt), LoadU64(p + kUopFirstBlockAt),
            LoadU32(p + kUopBlockCapacityAt), LoadU32(p + kUopFileCountAt)};
}

void EncodeUopHeader(const UopHeader& h, unsigned char* p) {
    StoreU32(p + kUopMagicAt, kUopMagic);
    StoreU32(p + kUopVersionAt, h.version);
    StoreU32(p + kUopStampAt, h.stamp);
    StoreU64(p + kUopFirstBlockAt, h.firstBlock);
    StoreU32(p + kUopBlockCapacityAt, h.blockCapacity);
    StoreU32(p + kUopFileCountAt, h.fileCount);
}

UopBlockHeader DecodeUopBlockHeader(const unsigned char* p) {
    return {LoadI32(p + kUopBlockCountAt), LoadI64(p + kUopNextBlockAt)};
}

void EncodeUopBlockHeader(const UopBlockHeader& b, unsigned char* p) {
    // Casting to unsigned keeps the bits, so a negative value decodes back to itself.
    StoreU32(p + kUopBlockCountAt, static_cast<uint32_t>(b.count));
    StoreU64(p + kUopNextBlockAt, static_cast<uint64_t>(b.next));
}

UopRecord DecodeUopRow(const unsigned char* p, uint64_t rowAt) {
    return {LoadI64(p + kUopRowDataOffsetAt),       LoadI32(p + kUopRowHeaderLengthAt),
            LoadI32(p + kUopRowCompressedLengthAt), LoadI32(p + kUopRowDecompressedLengthAt),
            LoadU64(p + kUopRowNameHashAt),         LoadU32(p + kUopRowDataHashAt),
            LoadU16(p + kUopRowCompressionAt),      rowAt};
}

// Fills all 34 bytes of the row; rowAt is left out, since it is a position and not part of the
// row.
void EncodeUopRow(const UopRecord& r, unsigned char* p) {
    StoreU64(p + kUopRowDataOffsetAt, static_cast<uint64_t>(r.dataOffset));
    StoreU32(p + kUopRowHeaderLengthAt, static_cast<uint32_t>(r.headerLength));
    StoreU32(p + kUopRowCompressedLengthAt, static_cast<uint32_t>(r.compressedLength));
    StoreU32(p + kUopRowDecompressedLengthAt, static_cast<uint32_t>(r.decompressedLength));
    StoreU64(p + kUopRowNameHashAt, r.nameHash);
    StoreU32(p + kUopRowDataHashAt, r.dataHash);
    StoreU16(p + kUopRowCompressionAt, r.compression);
}

UopTable::UopTable(ByteSource& source, std::string fileName)
    : m_source(source), m_fileName(std::move(fileName)) {}

// Setting m_done keeps Fill from entering another block after a problem.
void UopTable::Fail(ProblemList& problems, std::string what) {
    problems.push_back({m_fileName, std::move(what), Level::Error});
    m_done = true;
}

bool UopTable::Open(ProblemList& problems) {
    const uint64_t size = m_source.Size();
    unsigned char h[kUopHeaderSize];
    if (size < kUopHeaderSize || !m_source.ReadAt(0, h, sizeof h)) {
        Fail(problems, Grouped(size) + " bytes is too short for the 28-byte UOP header");
        return false;
    }
    if (const uint32_t magic = LoadU32(h + kUopMagicAt); magic != kUopMagic) {
        Fail(problems, "not a UOP file (it starts with " + Hex(magic) + ", not 0x50594D)");
        return false;
    }
    m_header = DecodeUopHeader(h);
    // The offset is not checked here but in EnterBlock. One too large for int64 turns negative and
    // is refused there; 0 means an empty chain, which ends without a problem.
    m_next = static_cast<int64_t>(m_header.firstBlock);
    m_done = false;
    return true;
}

// Expects at to be m_next, and the block before it to be used up.
bool UopTable::EnterBlock(uint64_t at, ProblemList& problems) {
    const uint64_t size = m_source.Size();
    const std::string where = "the table block at offset " + Grouped(at);
    // The order matters: size - at is unsigned and would wrap if at > size were not ruled out
    // first.
    if (m_next < 0 || at > size || size - at < kUopBlockHeaderSize) {
        Fail(problems, where + " lies outside the file of " + Grouped(size) + " bytes");
        return false;
    }
    if (m_blocks.size() == kMaxUopBlocks) {
        // Loops and overlaps are caught as they come: this chain is only long.
        Fail(problems, "more than " + Grouped(kMaxUopBlocks) +
                           " table blocks: the chain is too long, and the rest is not read");
        return false;
    }
    // A block that starts inside one already read: the chain has come round.
    const auto after = m_blocks.upper_bound(at);
    // Blocks in the map never overlap, so checking the nearest one on either side is enough. With
    // a block of 100 rows at 28, ending at 28 + 12 + 3400 = 3440, offset 28 is a loop and 40 an
    // overlap, while 3440 is free because ends are exclusive.
    if (after != m_blocks.begin() && std::prev(after)->second > at) {
        Fail(problems, std::prev(after)->first == at
                           ? "the table block chain loops back to offset " + Grouped(at)
                           : where + " overlaps another table block");
        return false;
    }
    unsigned char header[kUopBlockHeaderSize];
    if (!m_source.ReadAt(at, header, sizeof header)) {
        Fail(problems, "cannot read " + where);
        return false;
    }
    const UopBlockHeader block = DecodeUopBlockHeader(header);
    const int32_t count = block.count;
    // A negative count is refused before the cast could make it huge. If 100 bytes follow the
    // block header, at most 2 rows of 34 fit.
    if (count < 0 || static_cast<uint64_t>(count) > (size - at - kUopBlockHeaderSize) / kUopEntrySize) {
        Fail(problems, where + " claims " + Grouped(static_cast<uint32_t>(count)) +
                           " entries, which the file does not hold");
        return false;
    }
    const uint64_t end = at + kUopBlockHeaderSize + static_cast<uint64_t>(count) * kUopEntrySize;
    // The block after this one can be compared only now, as the end depends on the count just
    // read.
    if (after != m_blocks.end() && after->first < end) {
        Fail(problems, where + " overlaps another table block");
        return false;
    }
    // State changes only once all checks have passed, so a refused block is not listed by
    // Blocks(). An empty block still spans its 12 header bytes, so a loop of empty blocks is
    // caught too.
    m_blocks.emplace(at, end);
    m_order.push_back(at);
    m_blockAt = at;
    m_entriesAt = at + kUopBlockHeaderSize;
    m_left = static_cast<uint32_t>(count);
    m_next = block.next;
    return true;
}

bool UopTable::Fill(ProblemList& problems) {
    // A loop and not a single test, because a block may have no rows and still lead on to another.
    while (m_left == 0) {
        if (m_done || m_next == 0) {
            m_done = true;
            return false;
        }
        if (!EnterBlock(static_cast<uint64_t>(m_next), problems)) return false;
    }
    // A block of 600 rows is read as 256, 256 and 88; a batch never crosses into another block.
    const size_t n = std::min<size_t>(m_left, kBatch);
    if (!m_source.ReadAt(m_entriesAt, m_batch, n * kUopEntrySize)) {
        Fail(problems, "cannot read the entries of the table block at offset " + Grouped(m_blockAt));
        return false;
    }
    m_batchAt = m_entriesAt;
    m_entriesAt += n * kUopEntrySize;
    m_left -= static_cast<uint32_t>(n);
    m_batchCount = n;
    m_batchPos = 0;
    return true;
}

bool UopTable::Next(UopRecord& record, ProblemList& problems) {
    // Both counters start at 0, so the first call fills the batch. On false the record is left as
    // it was.
    if (m_batchPos == m_batchCount && !Fill(problems)) return false;
    record = DecodeUopRow(m_batch + m_batchPos * kUopEntrySize, m_batchAt + m_batchPos * kUopEntrySize);
    ++m_batchPos;
    return true;
}

}  // namespace wendrak::uo
