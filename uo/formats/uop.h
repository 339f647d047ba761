// The table of a UOP file (gumpartLegacyMUL.uop and the client's other
// packages): a 28-byte header, then a chain of table blocks, each a count,
// the next block's offset and that many 34-byte entries (rows). Their
// fields' places are named here once, with a decode and an encode of each,
// for the readers and the writer alike. Every reader of the table walks it
// through UopTable, which checks each block against the file before reading
// it and keeps a map of the blocks read, so a chain that loops, overlaps or
// runs out of the file ends with a problem.
//
//   UopTable table(source, "gumpartLegacyMUL.uop");
//   if (!table.Open(problems)) return;
//   for (UopRecord r; table.Next(r, problems);) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

// The file's header: the magic, the version, a stamp, the first block's
// offset (32-bit fields, the offset 64-bit), the rows a block has room for
// and the entries the file holds.
inline constexpr size_t kUopHeaderSize = 28;
inline constexpr size_t kUopMagicAt = 0, kUopVersionAt = 4, kUopStampAt = 8, kUopFirstBlockAt = 12,
                        kUopBlockCapacityAt = 20, kUopFileCountAt = 24;
inline constexpr uint32_t kUopMagic = 0x0050594D;  // "MYP"
// A table block's header: its count of rows (32-bit) and the next block's
// offset (64-bit; 0 ends the chain). Its rows follow it.
inline constexpr size_t kUopBlockHeaderSize = 12;
inline constexpr size_t kUopBlockCountAt = 0, kUopNextBlockAt = 4;
// A row: the entry's data offset (64-bit), the lengths of the header before
// its data, of its data as stored and unpacked (32-bit each), its name's
// hash (64-bit), its data's hash (32-bit) and its compression (16-bit).
inline constexpr size_t kUopEntrySize = 34;
inline constexpr size_t kUopRowDataOffsetAt = 0, kUopRowHeaderLengthAt = 8, kUopRowCompressedLengthAt = 12,
                        kUopRowDecompressedLengthAt = 16, kUopRowNameHashAt = 20, kUopRowDataHashAt = 28,
                        kUopRowCompressionAt = 32;
// A real file has a few dozen blocks; a chain longer than this does not end.
inline constexpr size_t kMaxUopBlocks = 65536;

struct UopHeader {
    uint32_t version = 0;
    uint32_t stamp = 0;  // read by no reader
    uint64_t firstBlock = 0;
    uint32_t blockCapacity = 0;  // entries a block has room for
    uint32_t fileCount = 0;      // the entries the file announces: a hint only
};

struct UopBlockHeader {
    int32_t count = 0;
    int64_t next = 0;
};

// One entry as the file has it; nothing in it is checked yet.
struct UopRecord {
    int64_t dataOffset = 0;
    int32_t headerLength = 0;
    int32_t compressedLength = 0;
    int32_t decompressedLength = 0;
    uint64_t nameHash = 0;
    uint32_t dataHash = 0;
    uint16_t compression = 0;
    uint64_t rowAt = 0;  // where the entry's row lies in the file; not one of its bytes
};

// The header's fields from its kUopHeaderSize bytes; the magic is the
// caller's to check. Encoded, the magic is written with them.
UopHeader DecodeUopHeader(const unsigned char* bytes);
void EncodeUopHeader(const UopHeader& header, unsigned char* bytes);
// A block header, of kUopBlockHeaderSize bytes.
UopBlockHeader DecodeUopBlockHeader(const unsigned char* bytes);
void EncodeUopBlockHeader(const UopBlockHeader& block, unsigned char* bytes);
// A row, of kUopEntrySize bytes, that lies at rowAt in the file.
UopRecord DecodeUopRow(const unsigned char* bytes, uint64_t rowAt);
void EncodeUopRow(const UopRecord& row, unsigned char* bytes);

class UopTable {
public:
    // The source must outlive the table.
    UopTable(ByteSource& source, std::string fileName);

    // Reads the header; false, with a problem, when the file is no UOP file.
    bool Open(ProblemList& problems);
    const UopHeader& Header() const { return m_header; }

    // The next entry of the chain; false at its end, or, with a problem, at
    // a block that cannot be read as one. The entries before it stand.
    bool Next(UopRecord& record, ProblemList& problems);

    // The offsets of the blocks read so far, in the chain's order.
    const std::vector<uint64_t>& Blocks() const { return m_order; }

private:
    bool EnterBlock(uint64_t at, ProblemList& problems);  // sets m_left, m_entriesAt
    bool Fill(ProblemList& problems);
    void Fail(ProblemList& problems, std::string what);

    static constexpr size_t kBatch = 256;  // entries a read

    ByteSource& m_source;
    std::string m_fileName;
    UopHeader m_header;
    std::map<uint64_t, uint64_t> m_blocks;  // start -> end of each block read
    std::vector<uint64_t> m_order;
    int64_t m_next = 0;        // the next block's offset; 0 ends the chain
    uint64_t m_entriesAt = 0;  // where the block's entries not yet read start
    uint32_t m_left = 0;       // entries of the block not yet read
    uint64_t m_blockAt = 0;
    unsigned char m_batch[kBatch * kUopEntrySize];
    size_t m_batchCount = 0, m_batchPos = 0;
    uint64_t m_batchAt = 0;  // where the batch's first row lies
    bool m_done = true;
};

}  // namespace wendrak::uo
