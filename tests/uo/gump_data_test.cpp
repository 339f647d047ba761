#include <gtest/gtest.h>

#include <limits>

#include "uo/formats/gump_data.h"
#include "uo/formats/uop.h"
#include "client_writer.h"
#include "transform_writer.h"

namespace wendrak::uo {
namespace {

using testing::Bytes;
using testing::Deflate;
using testing::QueueCode;
using testing::Transform;
using testing::TransformLayers;

constexpr size_t kAll = std::numeric_limits<size_t>::max();

Bytes Random(size_t n, uint32_t alphabet, uint32_t seed) {
    Bytes out(n);
    uint32_t x = seed;
    for (unsigned char& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x % alphabet);
    }
    return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A gump as the client keeps it: width, height, a row table and a run a row.
Bytes GumpData(uint32_t width, uint32_t height) {
    Bytes out;
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    u32(width);
    u32(height);
    for (uint32_t row = 0; row < height; ++row) u32(height + row);
    for (uint32_t row = 0; row < height; ++row) u32(width << 16 | (0x8000 | row * 37));
    return out;
}

Bytes SizeThen(int32_t width, int32_t height, std::string_view body) {
    Bytes out;
    for (int32_t v : {width, height}) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    for (char c : body) out.push_back(static_cast<unsigned char>(c));
    return out;
}

Bytes Prefix(const Bytes& bytes, size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min(n, bytes.size())));
}

// Final bytes 2, 1, 2, 3, transformed by hand: 2 is the most frequent, and
// 1 and 3 tie, so the segments are 2's (first place 0, then one step: 1
// comes out before 2 again), 1's (place 1) and 3's (place 2). The counts
// and segments, move-to-front coded, are nearly all zeros.
Bytes HandTransformed() {
    Bytes t(4 + 1024 + 4, 0);
    const unsigned char length[] = {0x39, 0x9A, 0x2C, 0x8E};  // 4 ^ 0x8E2C9A3D
    std::copy(std::begin(length), std::end(length), t.begin());
    for (auto [at, coded] : {std::pair{4, 1}, {5, 1}, {8, 2}, {9, 1}, {12, 2}, {13, 1}, {1025, 1}, {1027, 2}})
        t[4 + at] = static_cast<unsigned char>(coded);
    return t;
}
const Bytes kHandFinal = {2, 1, 2, 3};

TEST(GumpTransform, AHandWorkedTransformReadsAndIsWrittenAsWorked) {
    const Bytes t = HandTransformed();
    EXPECT_EQ(Transform(kHandFinal), t);
    Bytes out;
    EXPECT_EQ(UndoTransform(t, kAll, out), "");
    EXPECT_EQ(out, kHandFinal);
}

TEST(GumpTransform, WrittenDataReadsBackWhole) {
    Bytes ascending(256), twiceDescending;
    for (int i = 0; i < 256; ++i) ascending[i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 512; ++i) twiceDescending.push_back(static_cast<unsigned char>(255 - i % 256));
    struct Case {
        const char* what;
        Bytes final;
        Bytes padding;
    } cases[] = {
        {"nothing", {}, {}},
        {"one byte", {0x7F}, {}},
        {"a size alone", {44, 0, 0, 0, 71, 0, 0, 0}, {}},
        {"one value repeated", Bytes(5000, 0xAB), {}},
        {"every value once", ascending, {}},
        {"every value twice, from the top", twiceDescending, {}},
        {"random", Random(20000, 256, 1), {}},
        {"random over four values", Random(3000, 4, 2), {}},
        {"a gump", GumpData(300, 400), {}},
        {"padded", Random(700, 256, 3), Random(37, 256, 4)},
        {"padded with zeros", GumpData(10, 10), Bytes(100, 0)},
    };
    GumpUnpacker reused;
    for (const Case& c : cases) {
        const Bytes t = Transform(c.final, c.padding);
        Bytes out(3, 0xEE);
        EXPECT_EQ(UndoTransform(t, kAll, out), "") << c.what;
        EXPECT_EQ(out, c.final) << c.what;
        EXPECT_EQ(reused.UndoTransform(t, kAll, out), "") << c.what;
        EXPECT_EQ(out, c.final) << c.what;
    }
}

// Only the bytes asked for come out, and damage after them is not seen.
TEST(GumpTransform, DecodesOnlyAsFarAsAsked) {
    const Bytes final = GumpData(90, 120);
    const Bytes t = Transform(final);
    for (size_t want : {size_t{0}, size_t{1}, size_t{8}, size_t{9}, final.size() - 1, final.size()}) {
        Bytes out;
        EXPECT_EQ(UndoTransform(t, want, out), "") << want;
        EXPECT_EQ(out, Prefix(final, want)) << want;
    }
    // 2's one step, after the first byte, goes past the queue of 3.
    Bytes r = QueueCode(kHandFinal);
    r[1025] = 3;
    const Bytes damaged = TransformLayers(4, r);
    Bytes out;
    EXPECT_EQ(UndoTransform(damaged, 1, out), "");
    EXPECT_EQ(out, Bytes{2});
    EXPECT_NE(UndoTransform(damaged, 2, out), "");
    EXPECT_TRUE(out.empty());
}

TEST(GumpTransform, RefusesDamagedData) {
    // R of 2, 1, 2, 3: counts, then 2's segment at 1024, 1's at 1026, 3's at 1027.
    const Bytes r = QueueCode(kHandFinal);
    const auto with = [&](std::initializer_list<std::pair<size_t, unsigned char>> changes) {
        Bytes changed = r;
        for (auto [at, value] : changes) changed[at] = value;
        return changed;
    };
    const std::string d = "its transformed data is damaged: ";
    struct Case {
        const char* what;
        Bytes t;
        std::string problem;
    } cases[] = {
        {"a length one more than the counts'", TransformLayers(5, r), d + "the counts add up to 4, not 5"},
        {"a length beyond the bound", TransformLayers(20'000'000, r),
         d + "it gives a length of 20,000,000 bytes, more than the 16,777,216 a gump may have"},
        {"counts that add up to more", TransformLayers(4, with({{4, 2}})),
         d + "the counts add up to 5, not 4"},
        {"counts that overflow 32 bits",
         TransformLayers(4, with({{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}})),
         d + "the counts add up to 4,294,967,299, not 4"},
        {"too short for the length", Bytes{1, 2, 3},
         d + "3 bytes is too short for the 4-byte length at its start"},
        {"too short for the counts", Prefix(TransformLayers(4, r), 500),
         d + "500 bytes is too short for the length and the 1,024 bytes of counts"},
        {"a segment byte short", Prefix(TransformLayers(4, r), 4 + 1024 + 3),
         d + "1,031 bytes is too short for the length, the counts and the 4 bytes of segments they call for"},
        {"a first place past the queue", TransformLayers(4, with({{1026, 3}})),
         d + "byte 0x1 has the first place 3, outside the queue of 3"},
        {"two values in one place", TransformLayers(4, with({{1027, 1}})),
         d + "bytes 0x1 and 0x3 have the same first place 1"},
        {"a step past the queue", TransformLayers(4, with({{1025, 3}})),
         d + "the step for the byte at offset 0 goes to place 3, past the end of the queue of 3"},
        // 1, 2, 1, 1: 1's second step comes when it is alone in the queue.
        {"a step past a queue that has shrunk",
         [] {
             Bytes changed = QueueCode(Bytes{1, 2, 1, 1});
             changed[1026] = 1;
             return TransformLayers(4, changed);
         }(),
         d + "the step for the byte at offset 2 goes to place 1, past the end of the queue of 1"},
    };
    for (const Case& c : cases) {
        Bytes out(3, 0xEE);
        EXPECT_EQ(UndoTransform(c.t, kAll, out), c.problem) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(GumpUnpack, ReadsEachKindOfEntry) {
    const Bytes final = GumpData(200, 150);
    const Bytes transformed = Transform(final, Random(20, 256, 5));
    struct Case {
        const char* what;
        uint16_t compression;
        Bytes stored;
        uint64_t declared;
    } cases[] = {
        {"stored", 0, final, 0},
        {"zlib", 1, Deflate(final), final.size()},
        {"zlib, stored uncompressed", 1, Deflate(final, 0), final.size()},
        {"zlib and the transform", 3, Deflate(transformed), transformed.size()},
        {"an empty zlib stream", 1, Deflate({}), 0},
    };
    GumpUnpacker reused;
    for (const Case& c : cases) {
        const Bytes whole = c.declared == 0 && c.compression != 0 ? Bytes{} : final;
        for (size_t want : {size_t{0}, size_t{8}, size_t{1000}, kAll}) {
            Bytes out, again;
            EXPECT_EQ(UnpackEntry(c.compression, c.stored, c.declared, want, out), "")
                << c.what << " " << want;
            EXPECT_EQ(out, Prefix(whole, want)) << c.what << " " << want;
            EXPECT_EQ(reused.Unpack(c.compression, c.stored, c.declared, want, again), "") << c.what;
            EXPECT_EQ(again, out) << c.what << " " << want;
        }
    }
}

TEST(GumpUnpack, RefusesDamagedEntries) {
    const Bytes final = GumpData(40, 30);
    ASSERT_EQ(final.size(), 248u);
    const Bytes z = Deflate(final);
    const Bytes transformed = Transform(final);
    Bytes badChecksum = z;
    badChecksum.back() ^= 1;
    Bytes badHeader = z;
    badHeader[1] ^= 1;
    Bytes damagedTransform = transformed;
    damagedTransform[0] ^= 1;  // the length
    struct Case {
        const char* what;
        uint16_t compression;
        Bytes stored;
        uint64_t declared;
        std::string problem;
    } cases[] = {
        {"bytes that are no zlib stream", 1, Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}, final.size(),
         "its zlib stream is damaged"},
        {"a header that fails its check", 1, badHeader, final.size(), "its zlib stream is damaged"},
        {"a wrong checksum", 1, badChecksum, final.size(), "its zlib stream is damaged"},
        {"a stream cut short", 1, Prefix(z, z.size() - 5), final.size(), "its zlib stream ends early"},
        {"no stream at all", 3, {}, 100, "its zlib stream ends early"},
        {"less than the entry gives", 1, z, 1248,
         "its data inflates to 248 bytes, not the 1,248 its entry gives"},
        {"more than the entry gives", 1, z, 247,
         "its data inflates to more than the 247 bytes its entry gives"},
        {"more than the entry's nothing", 3, Deflate(transformed), 0,
         "its data inflates to more than the 0 bytes its entry gives"},
        {"bytes after the stream", 1, Cat(z, {0, 0, 0}), final.size(),
         "its zlib stream ends 3 bytes before its compressed data does"},
        {"a decompressed length beyond the bound", 1, z, kMaxGumpDataLength + 1,
         "its decompressed length of 16,777,217 bytes is more than the 16,777,216 a gump may have"},
        {"a damaged transform", 3, Deflate(damagedTransform), damagedTransform.size(),
         "its transformed data is damaged: the counts add up to 248, not 249"},
        {"compression 2", 2, z, final.size(), "its data uses the unknown compression 2"},
        {"compression 65535", 65535, z, final.size(), "its data uses the unknown compression 65535"},
    };
    GumpUnpacker reused;
    for (const Case& c : cases) {
        for (size_t want : {size_t{8}, kAll}) {
            Bytes out(3, 0xEE);
            EXPECT_EQ(UnpackEntry(c.compression, c.stored, c.declared, want, out), c.problem) << c.what;
            EXPECT_TRUE(out.empty()) << c.what;
            EXPECT_EQ(reused.Unpack(c.compression, c.stored, c.declared, want, out), c.problem) << c.what;
        }
        // A refused entry leaves the unpacker as good as new.
        Bytes out;
        EXPECT_EQ(reused.Unpack(1, z, final.size(), kAll, out), "") << "after " << c.what;
        EXPECT_EQ(out, final) << "after " << c.what;
    }
}

// The bound holds before the stored bytes are read or anything is made room for.
TEST(GumpUnpack, ChecksTheLengthsAgainstTheBound) {
    struct Case {
        uint16_t compression;
        uint64_t compressed, decompressed;
        std::string problem;
    } cases[] = {
        {1, kMaxGumpDataLength, kMaxGumpDataLength, ""},
        {3, kMaxGumpDataLength + 1, 10,
         "its compressed length of 16,777,217 bytes is more than the 16,777,216 a gump may have"},
        {3, 10, uint64_t{1} << 40,
         "its decompressed length of 1,099,511,627,776 bytes is more than the 16,777,216 a gump may have"},
        {0, uint64_t{1} << 40, uint64_t{1} << 40, ""},  // stored: nothing is made room for
        {4, 10, 10, "its data uses the unknown compression 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckEntryLengths(c.compression, c.compressed, c.decompressed), c.problem)
            << c.compression << " " << c.compressed << " " << c.decompressed;
    }
}

// What the tests' UOP writer stores for compressed entries is what their
// entries say it is.
TEST(GumpUnpack, WrittenUopEntriesHoldTheirCompressedGumps) {
    std::vector<testing::UopEntry> entries = {
        {{1, 44, 71}, 1},
        {{2, 300, 20}, 3, 6},
        {.gump = {3, 9, 9}, .compression = 3, .padding = 50},
        {.gump = {4, 9, 9}, .compression = 3, .placeholder = true},
        {.gump = {5, 2, 3}, .compression = 1},
        {.gump = {6, 2, 3}, .compression = 1, .compressedLength = 7, .decompressedLength = 1'000'000},
    };
    // Set apart: GCC 12 takes a long body in the list above for a gump's art
    // left uninitialised (-Wmaybe-uninitialized).
    entries[4].body = std::string(5000, 'x');
    const std::string uop = testing::WriteUop(entries, 4);
    MemorySource source(uop);
    UopTable table(source, "u");
    ProblemList problems;
    ASSERT_TRUE(table.Open(problems));
    std::vector<UopRecord> records;
    for (UopRecord r; table.Next(r, problems);) records.push_back(r);
    ASSERT_EQ(records.size(), entries.size());
    EXPECT_TRUE(problems.empty());
    // Each entry's stored bytes run up to the next one's header, the last one's to the end.
    const auto stored = [&](size_t i) {
        const auto start = static_cast<size_t>(records[i].dataOffset + records[i].headerLength);
        const size_t end =
            i + 1 < records.size() ? static_cast<size_t>(records[i + 1].dataOffset) : uop.size();
        return std::span(reinterpret_cast<const unsigned char*>(uop.data()) + start, end - start);
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const testing::UopEntry& e = entries[i];
        const UopRecord& r = records[i];
        const Bytes expected =
            e.placeholder ? SizeThen(0, 0, "") : SizeThen(e.gump.width, e.gump.height, e.body);
        EXPECT_EQ(r.compression, e.compression) << i;
        EXPECT_EQ(r.headerLength, e.headerLength) << i;
        const size_t inflated = e.compression == 3 ? Transform(expected).size() + e.padding : expected.size();
        Bytes out;
        if (e.compressedLength >= 0) {
            // Set wrong on purpose: the entry says so, and its data is as ever.
            EXPECT_EQ(r.compressedLength, e.compressedLength);
            EXPECT_EQ(r.decompressedLength, e.decompressedLength);
            EXPECT_EQ(UnpackEntry(1, stored(i), inflated, kAll, out), "");
        } else {
            EXPECT_EQ(static_cast<size_t>(r.compressedLength), stored(i).size()) << i;
            EXPECT_EQ(static_cast<size_t>(r.decompressedLength), inflated) << i;
            EXPECT_EQ(UnpackEntry(r.compression, stored(i), r.decompressedLength, kAll, out), "") << i;
        }
        EXPECT_EQ(out, expected) << i;
    }
}

}  // namespace
}  // namespace wendrak::uo
