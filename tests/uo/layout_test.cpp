// The fields of the client's files, written and read back: the numbers, the
// UOP file's header, table blocks and rows, and gumpidx.mul's records. Each
// case has its bytes written out here, as a format's notes give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/uop.h"

namespace wendrak::uo {
namespace {

// Copies the bytes by range, not as a C string, so a zero byte such as the last of 4D 59 50 00 is
// kept and counted.
std::string Text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One number and its bytes, lowest byte first. The size picks the width under test, and the list
// must hold just that many bytes, since the stored bytes are compared as a vector of that length.
struct NumberCase {
    uint64_t value;
    size_t size;
    std::vector<unsigned char> bytes;
};

// Values with the top bit of their width set are here to catch a load that extends the sign:
// 0x80000001 read as signed would widen to 0xFFFFFFFF80000001. The last one has its halves unlike
// each other, so losing or swapping a half shows.
const NumberCase kNumbers[] = {
    {0x1234, 2, {0x34, 0x12}},
    {0xFFFF, 2, {0xFF, 0xFF}},
    {0x0050594D, 4, {0x4D, 0x59, 0x50, 0x00}},
    {0x80000001, 4, {0x01, 0x00, 0x00, 0x80}},
    {0x0102030405060708, 8, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {0xFFFFFFFF00000000, 8, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
};

// Runs each value through the store, append and load of its width. The load reads what the store
// wrote, and the store is itself held to the written-out bytes, so the two cannot agree on a wrong
// order.
TEST(LittleEndian, StoredAndAppendedAsTheFilesHoldThemAndLoadedBack) {
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.value);
        unsigned char stored[8] = {};
        // The string starts with a character of its own, so an append that replaced the text or
        // wrote at its front would fail the two checks below.
        std::string appended = "x";
        uint64_t loaded = 0;
        // The casts lose nothing as long as a value fits its size. A size other than 2 or 4 falls
        // to the 64-bit branch, so a new width needs a branch of its own.
        if (c.size == 2) {
            StoreU16(stored, static_cast<uint16_t>(c.value));
            AppendU16(appended, static_cast<uint16_t>(c.value));
            loaded = LoadU16(stored);
        } else if (c.size == 4) {
            StoreU32(stored, static_cast<uint32_t>(c.value));
            AppendU32(appended, static_cast<uint32_t>(c.value));
            loaded = LoadU32(stored);
        } else {
            StoreU64(stored, c.value);
            AppendU64(appended, c.value);
            loaded = LoadU64(stored);
        }
        // Compares the first bytes only; a store that wrote past its width is caught by the next
        // test instead.
        EXPECT_EQ(std::vector<unsigned char>(stored, stored + c.size), c.bytes);
        EXPECT_EQ(appended.substr(0, 1), "x");
        EXPECT_EQ(appended.substr(1), Text(c.bytes));
        EXPECT_EQ(loaded, c.value);
    }
}

TEST(LittleEndian, AStoreWritesOnlyItsOwnBytes) {
    unsigned char bytes[10];
    // 0xAA is a filler that neither store writes, so a byte changed by mistake stands out.
    std::fill(bytes, bytes + 10, 0xAA);
    // Covers bytes 1 to 8 and leaves one filler byte on each side. The zeros it writes are also
    // the ground for the 16-bit store below.
    StoreU64(bytes + 1, 0);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[9], 0xAA);
    StoreU16(bytes + 4, 0x0102);
    // The store put 02 01 at bytes 4 and 5. Bytes 2 to 5 are then 00 00 02 01, which load as
    // 0x01020000; byte 6 must still be the zero from before.
    EXPECT_EQ(LoadU32(bytes + 2), 0x01020000u);
    EXPECT_EQ(bytes[6], 0x00);
}

// A UOP file's header as gumpartLegacyMUL.uop has one: version 5, the
// stamp the client's files carry, the first block right after the header.
const std::vector<unsigned char> kUopHeaderBytes = {
    0x4D, 0x59, 0x50, 0x00,                          // "MYP"
    0x05, 0x00, 0x00, 0x00,                          // version
    0x43, 0xEC, 0x23, 0xFD,                          // stamp
    0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // first block
    0x64, 0x00, 0x00, 0x00,                          // rows a block
    0x01, 0x00, 0x01, 0x00,                          // entries
};

// The first block is at 28 because the header is 4 + 4 + 4 + 8 + 4 + 4 bytes long. The count
// 0x10001 has a bit in each half, so a field cut to 16 bits would come back as 1.
TEST(UopLayout, TheHeaderEncodedAndDecoded) {
    const UopHeader header{5, 0xFD23EC43, 28, 100, 0x10001};
    unsigned char bytes[kUopHeaderSize];
    EncodeUopHeader(header, bytes);
    // Vectors are equal only at equal length, so this also holds the size constant to the 28 bytes
    // written out above.
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + sizeof bytes), kUopHeaderBytes);
    // Decodes the written-out bytes, not the encoder's output, so matching mistakes in the two
    // functions cannot cancel out.
    const UopHeader back = DecodeUopHeader(kUopHeaderBytes.data());
    EXPECT_EQ(back.version, 5u);
    EXPECT_EQ(back.stamp, 0xFD23EC43u);
    EXPECT_EQ(back.firstBlock, 28u);
    EXPECT_EQ(back.blockCapacity, 100u);
    EXPECT_EQ(back.fileCount, 0x10001u);
}

// A block header is a 4-byte count followed by an 8-byte offset of the next block. The offset
// 0x123456789 needs more than 32 bits, so a narrowed field would lose its leading 1.
TEST(UopLayout, ABlockHeaderEncodedAndDecodedWithItsSigns) {
    struct Case {
        UopBlockHeader block;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {{3, 0x123456789}, {0x03, 0x00, 0x00, 0x00, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00}},
        {{1000, 0}, {0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // What a damaged file may hold: the reader must see it negative.
        {{-1, INT64_MIN}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.count);
        unsigned char bytes[kUopBlockHeaderSize];
        EncodeUopBlockHeader(c.block, bytes);
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + sizeof bytes), c.bytes);
        const UopBlockHeader back = DecodeUopBlockHeader(c.bytes.data());
        EXPECT_EQ(back.count, c.block.count);
        EXPECT_EQ(back.next, c.block.next);
    }
}

TEST(UopLayout, ARowEncodedAndDecoded) {
    const std::vector<unsigned char> expected = {
        0x55, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x00,  // data offset
        0x0C, 0x00, 0x00, 0x00,                          // header length
        0x00, 0x10, 0x00, 0x00,                          // stored length
        0x45, 0x23, 0x00, 0x00,                          // unpacked length
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // name hash
        0xEF, 0xBE, 0xAD, 0xDE,                          // data hash
        0x03, 0x00,                                      // compression
    };
    // Stops the test here on a mismatch, because the decoder below reads a whole row from this
    // list and would run past the end of a shorter one. The fields add up to 34 bytes: 8 + 4 + 4 +
    // 4 + 8 + 4 + 2.
    ASSERT_EQ(expected.size(), kUopEntrySize);
    // The last value, 999, is the row's own place and has no bytes in the expected row: encoding
    // must leave it out.
    const UopRecord row{0x1122334455, 12, 0x1000, 0x2345, 0x0102030405060708, 0xDEADBEEF, 3, 999};
    unsigned char bytes[kUopEntrySize];
    EncodeUopRow(row, bytes);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + sizeof bytes), expected);
    // The place comes from the caller, not from the bytes, and is handed back unchanged in rowAt.
    const UopRecord back = DecodeUopRow(expected.data(), 777);
    EXPECT_EQ(back.dataOffset, 0x1122334455);
    EXPECT_EQ(back.headerLength, 12);
    EXPECT_EQ(back.compressedLength, 0x1000);
    EXPECT_EQ(back.decompressedLength, 0x2345);
    EXPECT_EQ(back.nameHash, 0x0102030405060708u);
    EXPECT_EQ(back.dataHash, 0xDEADBEEFu);
    EXPECT_EQ(back.compression, 3);
    EXPECT_EQ(back.rowAt, 777u);
}

// A record is three signed 4-byte numbers: offset, length and extra. For gump art the extra packs
// the size, width in the high 16 bits and height in the low: 0x00400030 is 0x40 = 64 by 0x30 = 48.
// The last case puts both ends of the signed range through.
TEST(MulLayout, ARecordStoredAndLoaded) {
    struct Case {
        MulRecord record;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        // Gump art of 64 x 48 at offset 4096, 672 bytes long.
        {{0x1000, 0x2A0, 0x00400030},
         {0x00, 0x10, 0x00, 0x00, 0xA0, 0x02, 0x00, 0x00, 0x30, 0x00, 0x40, 0x00}},
        // An empty slot, as the client's files leave one.
        {{-1, -1, -1}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{INT32_MAX, 0, INT32_MIN}, {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.offset);
        unsigned char bytes[kMulRecordSize];
        StoreMulRecord(c.record, bytes);
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + sizeof bytes), c.bytes);
        const MulRecord back = LoadMulRecord(c.bytes.data());
        EXPECT_EQ(back.offset, c.record.offset);
        EXPECT_EQ(back.length, c.record.length);
        EXPECT_EQ(back.extra, c.record.extra);
    }
}

}  // namespace
}  // namespace wendrak::uo
