// .vd files: what the library writes reads back block for block, a file
// built here from the format reads as UOFiddler would take it, and damage
// spoils only the blocks it touches.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "anim_writer.h"
#include "client_writer.h"
#include "uo/formats/anim_frame.h"
#include "uo/formats/anim_vd.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

using testing::TestBlock;
using testing::TestVdBlock;

// The span borrows the characters, so the string must outlive it. A temporary passed straight into
// a call lives until that statement ends, which is long enough for ReadVd(Bytes(...)).
std::span<const unsigned char> Bytes(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}
// Copies the bytes with their length, so zero bytes inside a block survive and whole files can be
// compared with ==.
std::string Text(std::span<const unsigned char> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Position in the vector stands for the record: action * 5 + direction. An entry without bytes is
// a direction without a block. The bytes are only viewed, so keep the given blocks alive until
// WriteVd is done with them.
std::vector<VdBlockToWrite> ToWrite(const std::vector<TestVdBlock>& blocks) {
    std::vector<VdBlockToWrite> out;
    for (const TestVdBlock& b : blocks) out.push_back({Bytes(b.bytes), b.extra});
    return out;
}

// A block's frames against the frames it was made of: size, centre, and
// each pixel its palette colour where one is drawn.
void ExpectWhole(std::span<const unsigned char> block, const TestBlock& made, const std::string& where) {
    // An ASSERT that fails here returns from this helper alone and the calling test goes on, so
    // the trace is what tells which block was wrong.
    SCOPED_TRACE(where);
    std::vector<AnimFrame> frames;
    ASSERT_EQ(DecodeMulBlock(block, frames), "");
    ASSERT_EQ(frames.size(), made.frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        const testing::TestFrame& want = made.frames[f];
        ASSERT_EQ(frames[f].width, static_cast<uint32_t>(want.width)) << "frame " << f;
        ASSERT_EQ(frames[f].height, static_cast<uint32_t>(want.height)) << "frame " << f;
        EXPECT_EQ(frames[f].centerX, want.centerX);
        EXPECT_EQ(frames[f].centerY, want.centerY);
        for (size_t p = 0; p < want.pixels.size(); ++p) {
            const int index = want.pixels[p];
            // A negative index is a pixel not drawn and decodes to 0. A drawn one has its top bit
            // set, so palette colour 0 is expected as 0x8000 and stays apart from an undrawn
            // pixel.
            const uint16_t drawn = index < 0 ? 0 : 0x8000 | made.palette[static_cast<size_t>(index)];
            ASSERT_EQ(frames[f].pixels[p], drawn) << "frame " << f << ", pixel " << p;
        }
    }
}

// Types 0, 1 and 2, with 22, 13 and 35 actions: files of 110, 65 and 175 records.
constexpr VdType kTypes[] = {VdType::HighDetail, VdType::LowDetail, VdType::People};

TEST(AnimVd, WhatIsWrittenReadsBackBlockForBlock) {
    for (VdType type : kTypes) {
        const uint32_t records = VdActions(type) * kAnimDirections;
        // Every third direction without frames, the last one with; the
        // extras of either sign, as anim.idx's records have them.
        std::vector<TestBlock> made(records);
        std::vector<TestVdBlock> blocks(records);
        for (uint32_t i = 0; i < records; ++i) {
            // The second condition matters for 110 and 65 records, whose last numbers, 109 and 64,
            // both leave 1 when divided by 3 and would be skipped without it.
            if (i % 3 == 1 && i + 1 < records) continue;
            made[i] = testing::PatternBlock(i * 13 + 5, 1 + i % 3);
            // Odd records use the other form of runs, so both forms have to come through
            // unchanged. Of the extras only record 0's is negative, at -400.
            blocks[i] = {testing::MulBlockBytes(made[i], i % 2 ? uint32_t{testing::kRunsAcrossRows} : 0u),
                         static_cast<int32_t>(i * 7919) - 400};
        }
        std::vector<unsigned char> file;
        ASSERT_EQ(WriteVd(type, ToWrite(blocks), file), "");

        VdFile vd;
        ASSERT_EQ(ReadVd(file, "body.vd", vd), "");
        EXPECT_TRUE(vd.Problems().empty());
        EXPECT_EQ(vd.Type(), type);
        EXPECT_EQ(vd.Size(), file.size());
        const std::string kept = Text(file);
        // The blocks are fetched two ways below: BlockIn looks into the file held in memory,
        // ReadBlock goes through a source. Both must give the same block.
        MemorySource source(kept);
        uint32_t present = 0;
        for (uint32_t i = 0; i < records; ++i) {
            // Records run direction first: record 7 is action 1, direction 2.
            const uint32_t action = i / kAnimDirections, direction = i % kAnimDirections;
            const std::string where = "type " + std::to_string(int(type)) + ", record " + std::to_string(i);
            const std::optional<VdBlock> b = vd.Block(action, direction);
            // Stops the test on a mismatch, since the lines after it use the block and compare it
            // with what was made for this record.
            ASSERT_EQ(b.has_value(), !blocks[i].bytes.empty()) << where;
            if (!b) continue;
            ++present;
            EXPECT_EQ(b->extra, blocks[i].extra) << where;
            EXPECT_EQ(Text(vd.BlockIn(file, action, direction)), blocks[i].bytes) << where;
            std::vector<unsigned char> read;
            ASSERT_EQ(vd.ReadBlock(source, action, direction, read), "") << where;
            ExpectWhole(read, made[i], where);
        }
        EXPECT_EQ(vd.Blocks(), present);
        // Each part is checked against its own limit. Action 0 with direction 5 would otherwise
        // land on record 5, which is action 1, direction 0 and does hold a block here.
        EXPECT_FALSE(vd.Block(VdActions(type), 0));
        EXPECT_FALSE(vd.Block(0, kAnimDirections));
    }
}

TEST(AnimVd, WritesTheFileAsUOFiddlerExportsIt) {
    // The first and last directions, one between, and one without frames,
    // which UOFiddler writes as none.
    for (VdType type : kTypes) {
        const uint32_t records = VdActions(type) * kAnimDirections;
        std::vector<TestVdBlock> blocks(records);
        blocks[0] = {testing::MulBlockBytes(testing::PatternBlock(1, 2)), 0};
        // This block has bytes, a palette and a count of 0 frames, so it is not the same input as
        // an entry left empty. Its extra of 99 shows whether the record is really dropped.
        blocks[7] = {testing::MulBlockBytes(TestBlock{}), 99};
        blocks[12] = {testing::MulBlockBytes(testing::PatternBlock(2, 1)), -1};
        // The extras -1 and 0x7FFFFFFF check that the field is carried whole. The -1 also shares
        // its bits with the filler of an unused record, yet its block must still be written.
        blocks[records - 1] = {testing::MulBlockBytes(testing::PatternBlock(3, 3)), 0x7FFFFFFF};
        std::vector<unsigned char> file;
        ASSERT_EQ(WriteVd(type, ToWrite(blocks), file), "");

        std::vector<TestVdBlock> expected = blocks;
        // Both the bytes and the extra go: the record is expected to be the same as one never
        // given.
        expected[7] = {};
        EXPECT_EQ(Text(file), testing::VdFileBytes(static_cast<uint16_t>(type), expected));
    }
    // Worked out by hand for 13 actions: the index ends at 4 + 65 * 12.
    std::vector<TestVdBlock> blocks(65);
    // Filled in backwards on purpose of no effect: the place in the vector, not the order of
    // assignment, decides where a block is written.
    blocks[64] = {testing::MulBlockBytes(testing::PatternBlock(4, 1)), 5};
    blocks[1] = {testing::MulBlockBytes(testing::PatternBlock(5, 2)), 6};
    std::vector<unsigned char> file;
    ASSERT_EQ(WriteVd(VdType::LowDetail, ToWrite(blocks), file), "");
    const std::string s = Text(file);
    ASSERT_EQ(s.size(), 784 + blocks[1].bytes.size() + blocks[64].bytes.size());
    EXPECT_EQ(s.substr(0, 4), std::string("\x06\x00\x01\x00", 4));
    // Record 0 has no block, so its offset, length and extra are all FF bytes, which is -1 in each
    // field.
    EXPECT_EQ(s.substr(4, 12), std::string(12, '\xFF'));
    // Record 1 starts at 4 + 12 = 16, with its offset at 16, length at 20 and extra at 24. Its
    // block is the first one written, so it begins right where the index ends.
    EXPECT_EQ(LoadU32(file.data() + 16), 784u);
    EXPECT_EQ(LoadU32(file.data() + 20), blocks[1].bytes.size());
    EXPECT_EQ(LoadU32(file.data() + 24), 6u);
    // Record 64 is the last, at byte 772. Its block follows record 1's with no padding, though 62
    // empty records lie between them.
    EXPECT_EQ(LoadU32(file.data() + 4 + 64 * 12), 784 + blocks[1].bytes.size());
    EXPECT_EQ(s.substr(784, blocks[1].bytes.size()), blocks[1].bytes);
    EXPECT_EQ(s.substr(784 + blocks[1].bytes.size()), blocks[64].bytes);

    // No block at all: the header and an index of nothing.
    ASSERT_EQ(WriteVd(VdType::HighDetail, ToWrite(std::vector<TestVdBlock>(110)), file), "");
    EXPECT_EQ(Text(file), std::string("\x06\x00\x00\x00", 4) + std::string(110 * 12, '\xFF'));
}

TEST(AnimVd, RefusesToWriteWhatUOFiddlerCouldNotImport) {
    const std::string good = testing::MulBlockBytes(testing::PatternBlock(9, 2));
    // The palette and count are still there; the end of the last frame's runs is gone, so the
    // decoder has to go through the frames to find the damage.
    const std::string cut = good.substr(0, good.size() - 7);
    // One byte more than the limit, the smallest length that has to be refused.
    const std::string huge(kMaxAnimBlockLength + 1, '\0');
    struct Case {
        const char* name;
        VdType type;
        size_t count;
        const std::string* block;  // at action 3, direction 2
        std::string fault;         // the whole fault, or how it starts when the decoder's follows
    };
    const Case cases[] = {
        {"too few blocks", VdType::HighDetail, 65, nullptr,
         "65 blocks given, where a file of type 0 has 110 (22 actions of 5 directions)"},
        {"too many blocks", VdType::LowDetail, 110, nullptr,
         "110 blocks given, where a file of type 1 has 65 (13 actions of 5 directions)"},
        {"a type past 2", static_cast<VdType>(3), 110, nullptr, "type 3 is not 0, 1 or 2"},
        {"a block cut short", VdType::People, 175, &cut,
         "action 3, direction 2: its block does not decode: "},
        {"a block past the limit", VdType::People, 175, &huge,
         "action 3, direction 2: its block of 16,777,217 bytes is longer than any block (16,777,216 bytes at "
         "most)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is the case's own, as it is one of the things that can be wrong. The cases
        // that also set a block have 175 entries, so index 17 below is inside the vector.
        std::vector<VdBlockToWrite> blocks(c.count);
        blocks[0] = {Bytes(good), 0};
        if (c.block) blocks[3 * 5 + 2] = {Bytes(*c.block), 0};
        // Starts with bytes in it, so that finding it empty afterwards shows that a refused write
        // clears what the caller passed in.
        std::vector<unsigned char> file{1, 2, 3};
        const std::string fault = WriteVd(c.type, blocks, file);
        // The decoder's own words follow this prefix. They are not pinned here; the length check
        // only makes sure that something follows.
        if (c.block == &cut) {
            EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault);
            EXPECT_GT(fault.size(), c.fault.size());
        } else {
            EXPECT_EQ(fault, c.fault);
        }
        EXPECT_TRUE(file.empty());
    }
}

TEST(AnimVd, ReadsAFileBuiltFromTheFormat) {
    // 13 actions: the index ends at 784. Blocks out of the records' order,
    // padding before them and bytes after, one block shared by two records.
    const TestBlock madeA = testing::PatternBlock(31, 2), madeB = testing::PatternBlock(32, 3);
    const std::string a = testing::MulBlockBytes(madeA), b = testing::MulBlockBytes(madeB);
    std::string file = std::string("\x06\x00\x01\x00", 4) + std::string(65 * 12, '\xFF');
    // B lies at 784 + 16 = 800 and A directly after it, the reverse of the order in which records
    // 0 and 7 name them. A reader must go by the offsets and not by the order of the records.
    const uint32_t atB = 784 + 16, atA = atB + static_cast<uint32_t>(b.size());
    file += std::string(16, 'P') + b + a + "trailing!";
    // Writes over 12 bytes of the index already in the file, in the order offset, length, extra.
    // Record 0's fields are at bytes 4, 8 and 12.
    auto record = [&](uint32_t i, uint32_t offset, uint32_t length, uint32_t extra) {
        testing::PutU32(file, 4 + i * 12, offset);
        testing::PutU32(file, 8 + i * 12, length);
        testing::PutU32(file, 12 + i * 12, extra);
    };
    record(0, atA, static_cast<uint32_t>(a.size()), 0x12345678);
    record(7, atB, static_cast<uint32_t>(b.size()), 0);
    // Stored as 0xFFFFFFFB and expected back as -5, so the extra is read as signed. The record
    // shares block A with record 0 but keeps an extra of its own.
    record(64, atA, static_cast<uint32_t>(a.size()), static_cast<uint32_t>(-5));
    // What UOFiddler takes as no block: zero-length records, an offset of
    // 0 or below, a negative length.
    record(1, 0, 0, 0);
    // The offset is a good one, so the zero length alone makes this no block.
    record(2, 784, 0, 7);
    record(3, 0, 100, 0);
    // Read as signed this offset is negative. Taken as unsigned it would be a block far past the
    // end and would be reported as a problem.
    record(4, 0x80000000u, 100, 0);
    record(5, atA, static_cast<uint32_t>(-20), 0);

    VdFile vd;
    ASSERT_EQ(ReadVd(Bytes(file), "built.vd", vd), "");
    // None of the empty forms above counts as damage.
    EXPECT_TRUE(vd.Problems().empty());
    EXPECT_EQ(vd.Type(), VdType::LowDetail);
    EXPECT_EQ(vd.Actions(), 13u);
    // Counts records and not distinct blocks: 0, 7 and 64, although two of them point at the same
    // bytes.
    EXPECT_EQ(vd.Blocks(), 3u);
    EXPECT_EQ(vd.Block(0, 0), (VdBlock{atA, static_cast<uint32_t>(a.size()), 0x12345678}));
    EXPECT_EQ(vd.Block(1, 2), (VdBlock{atB, static_cast<uint32_t>(b.size()), 0}));
    EXPECT_EQ(vd.Block(12, 4), (VdBlock{atA, static_cast<uint32_t>(a.size()), -5}));
    ExpectWhole(vd.BlockIn(Bytes(file), 0, 0), madeA, "action 0, direction 0");
    ExpectWhole(vd.BlockIn(Bytes(file), 1, 2), madeB, "action 1, direction 2");
    ExpectWhole(vd.BlockIn(Bytes(file), 12, 4), madeA, "action 12, direction 4");
    for (uint32_t d = 1; d < 5; ++d) EXPECT_FALSE(vd.Block(0, d)) << "direction " << d;
}

TEST(AnimVd, DamageSpoilsOnlyTheBlocksItTouches) {
    // 22 actions: blocks at records 0, 6 and 109.
    std::vector<TestVdBlock> blocks(110);
    // Record 0 is the first, 109 the last and 6 is action 1, direction 1, the one most cases
    // damage. Its neighbours in the file show that the harm does not spread.
    for (uint32_t i : {0u, 6u, 109u}) blocks[i] = {testing::MulBlockBytes(testing::PatternBlock(i, 2)), 1};
    const std::string good = testing::VdFileBytes(0, blocks);
    const uint32_t size = static_cast<uint32_t>(good.size());
    // The index of 110 records ends at 4 + 110 * 12 = 1,324. Record 0's block comes first, then
    // record 6's.
    const uint32_t at6 = 1324 + static_cast<uint32_t>(blocks[0].bytes.size());
    const uint32_t length6 = static_cast<uint32_t>(blocks[6].bytes.size());
    const std::string g = Grouped(size);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        // The records that must still have a block after the damage; all others must have none.
        std::set<uint32_t> present;
        std::vector<std::string> problems;
    };
    // Record 6's offset field is at 4 + 6 * 12 = 76 and its length at 80. Cutting the file to 76 +
    // 5 = 81 bytes leaves records 0 to 5 whole and breaks record 6. Record 0 then still names a
    // block at 1,324, which gives the second problem, while records 1 to 5 are empty and say
    // nothing.
    const Case cases[] = {
        {"a record past the end",
         [&](std::string& f) { testing::PutU32(f, 4 + 6 * 12, size + 1000); },
         {0, 109},
         {"body.vd: action 1, direction 1: its block (" + Grouped(length6) + " bytes at " +
          Grouped(size + 1000) + ") lies past the end (" + g + " bytes)"}},
        {"a block that runs past the end",
         [&](std::string& f) { testing::PutU32(f, 4 + 6 * 12, size - 10); },
         {0, 109},
         {"body.vd: action 1, direction 1: its block (" + Grouped(length6) + " bytes at " +
          Grouped(size - 10) + ") lies past the end (" + g + " bytes)"}},
        {"a record at the end",
         [&](std::string& f) { testing::PutU32(f, 4 + 6 * 12, size); },
         {0, 109},
         {"body.vd: action 1, direction 1: its block (" + Grouped(length6) + " bytes at " + g +
          ") lies past the end (" + g + " bytes)"}},
        {"a length beyond the limit",
         [&](std::string& f) {
             // This block would also run past the end, so the expected words fix which check comes
             // first: the limit on length, then the end of the file. The next case, at exactly the
             // limit, gets through the first and fails the second.
             testing::PutU32(f, 8 + 6 * 12, static_cast<uint32_t>(kMaxAnimBlockLength) + 1);
         },
         {0, 109},
         {"body.vd: action 1, direction 1: its block (16,777,217 bytes at " + Grouped(at6) +
          ") is longer than any block (16,777,216 bytes at most)"}},
        {"a length of the limit, past the end",
         [&](std::string& f) { testing::PutU32(f, 8 + 6 * 12, static_cast<uint32_t>(kMaxAnimBlockLength)); },
         {0, 109},
         {"body.vd: action 1, direction 1: its block (16,777,216 bytes at " + Grouped(at6) +
          ") lies past the end (" + g + " bytes)"}},
        {"a zero-length record", [&](std::string& f) { testing::PutU32(f, 8 + 6 * 12, 0); }, {0, 109}, {}},
        {"an all-zero record",
         [&](std::string& f) { f.replace(4 + 6 * 12, 12, std::string(12, '\0')); },
         {0, 109},
         {}},
        {"an index cut short",
         [&](std::string& f) { f.resize(4 + 6 * 12 + 5); },
         {},
         {"body.vd: its index is cut short at 81 bytes, where its 110 records need 1,324: from action 1, "
          "direction 1 on there is no block",
          "body.vd: action 0, direction 0: its block (" + Grouped(blocks[0].bytes.size()) +
              " bytes at 1,324) lies past the end (81 bytes)"}},
        {"the header alone",
         [&](std::string& f) { f.resize(4); },
         {},
         {"body.vd: its index is cut short at 4 bytes, where its 110 records need 1,324: from action 0, "
          "direction 0 on there is no block"}},
        {"the last block cut short",
         [&](std::string& f) { f.pop_back(); },
         {0, 6},
         {"body.vd: action 21, direction 4: its block (" + Grouped(blocks[109].bytes.size()) + " bytes at " +
          Grouped(size - blocks[109].bytes.size()) + ") lies past the end (" + Grouped(size - 1) +
          " bytes)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = good;
        c.damage(file);
        VdFile vd;
        // Damage to single blocks is not a fault of the file: ReadVd succeeds and the details are
        // in Problems().
        ASSERT_EQ(ReadVd(Bytes(file), "body.vd", vd), "");
        std::vector<std::string> problems;
        for (const Problem& p : vd.Problems()) problems.push_back(p.Text());
        // Compares the order and number of the problems too, so a second report about the same
        // block would fail.
        EXPECT_EQ(problems, c.problems);
        for (uint32_t i = 0; i < 110; ++i) {
            ASSERT_EQ(vd.Block(i / 5, i % 5).has_value(), c.present.count(i) == 1) << "record " << i;
        }
        for (uint32_t i : c.present) {
            EXPECT_EQ(Text(vd.BlockIn(Bytes(file), i / 5, i % 5)), blocks[i].bytes) << "record " << i;
        }
    }
}

TEST(AnimVd, RefusesAFileOfAnotherVersionOrType) {
    // A whole index for type 0, so the cases with a wrong version are refused for the version and
    // not for being short.
    const std::string index(110 * 12, '\xFF');
    struct Case {
        std::string file;
        std::string fault;
    };
    // Both fields are 16 bits, low byte first and unsigned: bytes 00 06 make 0x0600 = 1536, and FF
    // FF makes 65535 rather than -1. The strings with zero bytes need their length given, or they
    // would end at the first zero.
    const Case cases[] = {
        {"", "0 bytes is too short for a .vd file's version and type (4 bytes)"},
        {std::string("\x06\x00\x00", 3), "3 bytes is too short for a .vd file's version and type (4 bytes)"},
        {std::string("\x05\x00\x00\x00", 4) + index, "its version is 5, where a .vd file has 6"},
        {std::string("\x00\x06\x00\x00", 4) + index, "its version is 1536, where a .vd file has 6"},
        {std::string("\x06\x00\x03\x00", 4) + index,
         "its type is 3, where a .vd file has 0 (22 actions), 1 (13 actions) or 2 (35 actions)"},
        {std::string("\x06\x00\xFF\xFF", 4) + index,
         "its type is 65535, where a .vd file has 0 (22 actions), 1 (13 actions) or 2 (35 actions)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        VdFile vd;
        // What a file read before leaves behind is cleared.
        ASSERT_EQ(ReadVd(Bytes(testing::VdFileBytes(2, {})), "old.vd", vd), "");
        // A refused file must leave nothing of old.vd behind: no size, no name and no blocks.
        EXPECT_EQ(ReadVd(Bytes(c.file), "body.vd", vd), c.fault);
        EXPECT_EQ(vd.Size(), 0u);
        EXPECT_EQ(vd.FileName(), "");
        EXPECT_FALSE(vd.Block(0, 0));
    }
}

// Fails every read, as a file on a failing disk would.
class FailingSource : public ByteSource {
public:
    // The size is told truthfully even though reads fail, so checks against the source's end pass
    // and the failure comes from the read itself.
    explicit FailingSource(uint64_t size) : m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t, void*, size_t) override { return false; }

private:
    uint64_t m_size;
};

TEST(AnimVd, ABlockIsReadOnlyWhereTheSourceHoldsIt) {
    std::vector<TestVdBlock> blocks(65);
    // The only block, and so the last thing in the file, from byte 784 to the end. Taking one byte
    // off the file is enough to cut it.
    blocks[3] = {testing::MulBlockBytes(testing::PatternBlock(8, 1)), 0};
    const std::string file = testing::VdFileBytes(1, blocks);
    VdFile vd;
    ASSERT_EQ(ReadVd(Bytes(file), "body.vd", vd), "");
    std::vector<unsigned char> out{9};
    MemorySource shorter(std::string_view(file).substr(0, file.size() - 1));
    EXPECT_EQ(vd.ReadBlock(shorter, 0, 3, out),
              "action 0, direction 3: its block lies past the end of the source (" +
                  Grouped(file.size() - 1) + " bytes)");
    EXPECT_TRUE(out.empty());
    FailingSource failing(file.size());
    // Filled again because the call before emptied it; each failed read must clear it on its own.
    out = {9};
    EXPECT_EQ(vd.ReadBlock(failing, 0, 3, out), "action 0, direction 3: cannot read its block (" +
                                                    Grouped(blocks[3].bytes.size()) + " bytes at 784)");
    EXPECT_TRUE(out.empty());
    // The same failing source gives a different fault here: a missing block is noticed before
    // anything is read.
    EXPECT_EQ(vd.ReadBlock(failing, 0, 2, out), "action 0, direction 2 has no block");
    // BlockIn has no text to return, so a block that does not fit the given bytes comes back as an
    // empty span, not a shortened one.
    EXPECT_TRUE(vd.BlockIn(Bytes(file).first(file.size() - 1), 0, 3).empty());

    // With a source that fails at once, reading stops at the first four bytes and the fault names
    // them.
    EXPECT_EQ(ReadVd(failing, "body.vd", vd), "cannot read its version and type");
}

}  // namespace
}  // namespace wendrak::uo
