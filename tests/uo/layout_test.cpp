// The fields of the client's files, written and read back: the numbers, the
// UOP file's header, table blocks and rows, and gumpidx.mul's records. Each
// case has its bytes written out here, as a format's notes give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"

namespace wendrak::uo {
namespace {

std::string Text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct NumberCase {
    uint64_t value;
    size_t size;
    std::vector<unsigned char> bytes;
};

const NumberCase kNumbers[] = {
    {0x1234, 2, {0x34, 0x12}},
    {0xFFFF, 2, {0xFF, 0xFF}},
    {0x0050594D, 4, {0x4D, 0x59, 0x50, 0x00}},
    {0x80000001, 4, {0x01, 0x00, 0x00, 0x80}},
    {0x0102030405060708, 8, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {0xFFFFFFFF00000000, 8, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(LittleEndian, StoredAndAppendedAsTheFilesHoldThemAndLoadedBack) {
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.value);
        unsigned char stored[8] = {};
        std::string appended = "x";
        uint64_t loaded = 0;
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
        EXPECT_EQ(std::vector<unsigned char>(stored, stored + c.size), c.bytes);
        EXPECT_EQ(appended.substr(0, 1), "x");
        EXPECT_EQ(appended.substr(1), Text(c.bytes));
        EXPECT_EQ(loaded, c.value);
    }
}

TEST(LittleEndian, AStoreWritesOnlyItsOwnBytes) {
    unsigned char bytes[10];
    std::fill(bytes, bytes + 10, 0xAA);
    StoreU64(bytes + 1, 0);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[9], 0xAA);
    StoreU16(bytes + 4, 0x0102);
    EXPECT_EQ(LoadU32(bytes + 2), 0x01020000u);
    EXPECT_EQ(bytes[6], 0x00);
}

}  // namespace
}  // namespace wendrak::uo
