#include "uop.h"

#include <algorithm>

#include "uo/base/text.h"

namespace wendrak::uo {

UopTable::UopTable(ByteSource& source, std::string fileName)
    : m_source(source), m_fileName(std::move(fileName)) {}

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
    if (LoadU32(h) != kUopMagic) {
        Fail(problems, "not a UOP file (it starts with " + Hex(LoadU32(h)) + ", not 0x50594D)");
        return false;
    }
    m_header = {LoadU32(h + 4), LoadU64(h + 12), LoadU32(h + 20), LoadU32(h + 24)};
    m_next = LoadI64(h + 12);
    m_done = false;
    return true;
}

bool UopTable::EnterBlock(uint64_t at, ProblemList& problems) {
    const uint64_t size = m_source.Size();
    const std::string where = "the table block at offset " + Grouped(at);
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
    const int32_t count = LoadI32(header);
    if (count < 0 || static_cast<uint64_t>(count) > (size - at - kUopBlockHeaderSize) / kUopEntrySize) {
        Fail(problems, where + " claims " + Grouped(static_cast<uint32_t>(count)) +
                           " entries, which the file does not hold");
        return false;
    }
    const uint64_t end = at + kUopBlockHeaderSize + static_cast<uint64_t>(count) * kUopEntrySize;
    if (after != m_blocks.end() && after->first < end) {
        Fail(problems, where + " overlaps another table block");
        return false;
    }
    m_blocks.emplace(at, end);
    m_order.push_back(at);
    m_blockAt = at;
    m_entriesAt = at + kUopBlockHeaderSize;
    m_left = static_cast<uint32_t>(count);
    m_next = LoadI64(header + 4);
    return true;
}

bool UopTable::Fill(ProblemList& problems) {
    while (m_left == 0) {
        if (m_done || m_next == 0) {
            m_done = true;
            return false;
        }
        if (!EnterBlock(static_cast<uint64_t>(m_next), problems)) return false;
    }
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
    if (m_batchPos == m_batchCount && !Fill(problems)) return false;
    const unsigned char* e = m_batch + m_batchPos * kUopEntrySize;
    record = {LoadI64(e),      LoadI32(e + 8),  LoadI32(e + 12), LoadI32(e + 16),
              LoadU64(e + 20), LoadU32(e + 28), LoadU16(e + 32), m_batchAt + m_batchPos * kUopEntrySize};
    ++m_batchPos;
    return true;
}

}  // namespace wendrak::uo
