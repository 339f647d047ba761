#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "uo/formats/gump_def.h"
#include "uo/formats/gump_index.h"
#include "uo/base/lookup3.h"
#include "uo/base/text.h"
#include "uo/formats/tiledata.h"
#include "uo/formats/verdata.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

using testing::TestGump;
using testing::UopEntry;

TEST(Lookup3, PublishedTestVectors) {
    // The self-test of lookup3.c (driver5).
    const std::string_view four = "Four score and seven years ago";
    struct Case {
        std::string_view key;
        uint32_t c, b, wantC, wantB;
    } cases[] = {
        {"", 0, 0, 0xdeadbeef, 0xdeadbeef},
        {"", 0, 0xdeadbeef, 0xbd5b7dde, 0xdeadbeef},
        {"", 0xdeadbeef, 0xdeadbeef, 0x9c093ccd, 0xbd5b7dde},
        {four, 0, 0, 0x17770551, 0xce7226e6},
        {four, 0, 1, 0xe3607cae, 0xbd371de4},
        {four, 1, 0, 0xcd628161, 0x6cbea4b3},
    };
    for (const Case& k : cases) {
        uint32_t c = k.c, b = k.b;
        HashLittle2(k.key, c, b);
        EXPECT_EQ(c, k.wantC) << k.key << " " << k.c << " " << k.b;
        EXPECT_EQ(b, k.wantB) << k.key << " " << k.c << " " << k.b;
    }
    EXPECT_EQ(UopNameHash(four), uint64_t{0xce7226e6} << 32 | 0x17770551);
    EXPECT_EQ(UopGumpName(50618), "build/gumpartlegacymul/00050618.tga");
}

// The gump names' hasher skips the blocks that all names share; it must give
// the full hash of every name, on both sides of where the shared start ends.
TEST(Lookup3, NamesThatShareAStartHashAsWhole) {
    for (uint32_t id : {0u, 1u, 9u, 50618u, 65534u, 65535u, 69985u, 9'999'999u, 10'000'000u, 99'999'999u})
        EXPECT_EQ(UopGumpNameHash(id), UopNameHash(UopGumpName(id))) << id;
    for (size_t length = 0; length <= 40; ++length) {
        const std::string name = std::string("build/animationlegacyframe/000400/00.bin").substr(0, length);
        for (size_t start : {size_t{0}, size_t{11}, size_t{12}, size_t{13}, size_t{24}, length}) {
            const UopNameHasher hasher(std::string_view(name).substr(0, std::min(start, length)), length);
            EXPECT_EQ(hasher.Hash(name), UopNameHash(name)) << length << " " << start;
        }
    }
}

MemorySource Source(const std::string& bytes) {
    return MemorySource(bytes);
}

// Problems as messages show them.
std::vector<std::string> Texts(const ProblemList& problems) {
    std::vector<std::string> texts;
    for (const Problem& p : problems) texts.push_back(p.Text());
    return texts;
}

TEST(MulGumpIndex, ReadsEachRecordsStateAndSize) {
    struct Record {
        int32_t offset, length, extra;
        GumpState state;
    } records[] = {
        {0, 16, 44 << 16 | 71, GumpState::Present},
        {-1, 16, 44 << 16 | 71, GumpState::Missing},  // no offset
        {0, 0, 44 << 16 | 71, GumpState::Missing},    // no length
        // Data, but no size that would draw it: taken, and drawn by no client.
        {0, 16, -1, GumpState::NoSize},
        {0, 16, 0 << 16 | 71, GumpState::NoSize},
        {0, 16, 44 << 16 | 0, GumpState::NoSize},
        {90, 16, 2 << 16 | 2, GumpState::Unreadable},  // past the art's 100 bytes
        {84, 16, 2 << 16 | 2, GumpState::Present},     // ends at the art's end
    };
    std::string index;
    for (size_t i = 0; i < std::size(records); ++i) {
        testing::PutU32(index, i * 12, static_cast<uint32_t>(records[i].offset));
        testing::PutU32(index, i * 12 + 4, static_cast<uint32_t>(records[i].length));
        testing::PutU32(index, i * 12 + 8, static_cast<uint32_t>(records[i].extra));
    }
    // Read whole or a record at a time, each record gets the same checks.
    for (MulRecords read : {MulRecords::Whole, MulRecords::AsAsked}) {
        SCOPED_TRACE(read == MulRecords::Whole ? "whole" : "as asked");
        MemorySource source = Source(index);
        GumpIndex gumps = ReadMulGumpIndex(source, "gumpidx.mul", 100, "gumpart.mul", false, read);
        ASSERT_TRUE(gumps.Usable());
        EXPECT_TRUE(gumps.Problems().empty());
        for (uint32_t i = 0; i < std::size(records); ++i) {
            EXPECT_EQ(gumps.Info(i).state, records[i].state) << "record " << i;
            EXPECT_EQ(gumps.Occupied(i), records[i].state != GumpState::Missing) << "record " << i;
        }
        EXPECT_EQ(gumps.Info(0).width, 44);
        EXPECT_EQ(gumps.Info(0).height, 71);
        // Data past the art file's end is the art file's fault.
        EXPECT_EQ(gumps.Info(6).problem.Text(),
                  "gumpart.mul: gump 0x6: its data lies past the end of the file");
        EXPECT_EQ(gumps.Info(4).problem, (Problem{"gumpidx.mul",
                                                  "gump 0x4: its record points at data but gives no size (0 "
                                                  "x 71), so clients draw nothing for it",
                                                  Level::Note}));
        // Past the file's records the slots are empty; past 0xFFFE there are none.
        EXPECT_EQ(gumps.Info(8).state, GumpState::Missing);
        EXPECT_EQ(gumps.Info(0xFFFF).state, GumpState::NoSlot);
    }
}

TEST(MulGumpIndex, ReportsAPartRecordAndAMissingArtFile) {
    const TestGump gumps[] = {{1, 44, 71}};
    testing::MulFiles mul = testing::WriteMul(gumps, 2);
    mul.index += "\x01\x02\x03\x04\x05\x06";
    // The file's size tells both, before any record is read.
    for (MulRecords read : {MulRecords::Whole, MulRecords::AsAsked}) {
        MemorySource source = Source(mul.index);
        GumpIndex index = ReadMulGumpIndex(source, "GUMPIDX.MUL", std::nullopt, "gumpart.mul", false, read);
        ASSERT_TRUE(index.Usable());
        EXPECT_EQ(Texts(index.Problems()),
                  (std::vector<std::string>{
                      "GUMPIDX.MUL: 30 bytes is not a whole number of 12-byte records",
                      "GUMPIDX.MUL: gumpart.mul not found: the images' data is not checked"}));
        // A record cut short is damage; an absent art file changes no answer.
        EXPECT_EQ(index.Problems()[0].level, Level::Error);
        EXPECT_EQ(index.Problems()[1].level, Level::Note);
        EXPECT_EQ(index.Info(1).state, GumpState::Present);
        EXPECT_EQ(index.Info(2).state, GumpState::Missing);
    }
}

// A source that counts what is read of it, and fails every read that
// touches the bytes from failFrom up to failTo.
class WatchedSource : public ByteSource {
public:
    explicit WatchedSource(std::string_view bytes, uint64_t failFrom = 0, uint64_t failTo = 0)
        : m_bytes(bytes), m_failFrom(failFrom), m_failTo(failTo) {}
    uint64_t Size() const override { return m_bytes.Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
        ++reads;
        bytes += n;
        if (offset < m_failTo && offset + n > m_failFrom) return false;
        return m_bytes.ReadAt(offset, out, n);
    }
    uint64_t reads = 0, bytes = 0;

private:
    MemorySource m_bytes;
    uint64_t m_failFrom, m_failTo;
};

// One gump asked for costs one read of its 12 bytes, not the 786 KB of the
// file; reading every record afterwards changes no answer.
TEST(MulGumpIndex, AsAskedReadsOnlyTheRecordsOfTheGumpsAskedFor) {
    const TestGump gumps[] = {{50618, 44, 71}, {60618, 40, 70}, {100, 0, 5}};
    const testing::MulFiles mul = testing::WriteMul(gumps, kGumpSlotCount);
    WatchedSource wholeSource(mul.index), source(mul.index);
    GumpIndex whole = ReadMulGumpIndex(wholeSource, "gumpidx.mul", mul.art.size(), "gumpart.mul");
    EXPECT_EQ(wholeSource.bytes, mul.index.size());
    GumpIndex index =
        ReadMulGumpIndex(source, "gumpidx.mul", mul.art.size(), "gumpart.mul", false, MulRecords::AsAsked);
    EXPECT_EQ(source.reads, 0u);
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(index.Info(50618).width, 44);
        EXPECT_TRUE(index.Occupied(60618));
        EXPECT_FALSE(index.Occupied(60619));
    }
    EXPECT_EQ(source.reads, 3u);
    EXPECT_EQ(source.bytes, 3u * 12);
    index.ReadEveryRecord();
    EXPECT_EQ(source.bytes, 3u * 12 + mul.index.size());
    const uint64_t reads = source.reads;
    for (uint32_t id = 0; id <= kLastGumpSlot; ++id) {
        const GumpInfo a = index.Info(id), b = whole.Info(id);
        ASSERT_TRUE(a.state == b.state && a.width == b.width && a.height == b.height &&
                    a.problem == b.problem)
            << id;
    }
    EXPECT_EQ(source.reads, reads);
}

// A MUL art index reads each item's size from the start of its data in
// art.mul: a walk of many items reads the records and the sizes a window at
// a time, not once an item, with the same answers. A window that cannot be
// read leaves the bytes asked for to be read alone: only an item whose own
// size cannot be read is unreadable.
TEST(MulArtIndex, AWalkReadsTheSizesAWindowAtATime) {
    std::vector<TestGump> arts;
    for (uint32_t i = 0; i < 400; ++i)
        arts.push_back(testing::PatternArt(ArtOfItem(i), 3 + i % 7, 2 + i % 5, i));
    const testing::MulFiles mul = testing::WriteMul(arts, kArtSlotCount);
    // Item 200's data: its size, then its rows; the reads past its size fail,
    // and so do those of item 300's size.
    size_t at200 = 0, at300 = 0;
    for (uint32_t i = 0; i < 300; ++i) (i < 200 ? at200 : at300) += arts[i].art.size();
    at300 += at200;
    for (const auto& [failFrom, failTo, unreadable] :
         {std::tuple<uint64_t, uint64_t, std::optional<uint32_t>>{0, 0, std::nullopt},
          {at200 + 8, at200 + 9, std::nullopt},
          {at300, at300 + 1, 300}}) {
        MemorySource indexSource(mul.index);
        WatchedSource art(mul.art, failFrom, failTo);
        GumpIndex index = ReadMulGumpIndex(indexSource, "artidx.mul", mul.art.size(), "art.mul", true,
                                           MulRecords::Whole, Pictures::Art);
        index.SetDataFiles({&art, nullptr});
        for (uint32_t i = 0; i < arts.size(); ++i) {
            const GumpInfo info = index.Info(ArtOfItem(i));
            if (unreadable == i) {
                EXPECT_EQ(info.state, GumpState::Unreadable) << i;
                continue;
            }
            ASSERT_EQ(info.state, GumpState::Present) << i << " " << info.problem.what;
            EXPECT_EQ(info.width, arts[i].width) << i;
            EXPECT_EQ(info.height, arts[i].height) << i;
        }
        // Where nothing fails, a read of the file a window.
        if (failTo == 0) {
            EXPECT_LT(art.reads, arts.size() / 8);
        }
    }
}

// Read whole, a record that cannot be read is the file's problem and ends
// the reading there, as it always did; read as asked, it spoils only its
// gump's answer. Reading every record stops at a block that fails, and
// leaves the records from there to be read one by one.
TEST(MulGumpIndex, AReadThatFailsIsTheFilesProblemWholeAndTheGumpsAsAsked) {
    const TestGump gumps[] = {{1, 4, 4}, {0x3000, 5, 5}, {0x3001, 6, 6}, {0x5000, 7, 7}};
    const testing::MulFiles mul = testing::WriteMul(gumps, kGumpSlotCount);
    const uint64_t failAt = 0x3000 * 12;  // gump 0x3000's record, which starts a block of 4096
    WatchedSource wholeSource(mul.index, failAt, failAt + 12), source(mul.index, failAt, failAt + 12);
    GumpIndex whole = ReadMulGumpIndex(wholeSource, "gumpidx.mul", mul.art.size(), "gumpart.mul");
    EXPECT_EQ(Texts(whole.Problems()),
              std::vector<std::string>{"gumpidx.mul: cannot read the records from byte 147,456"});
    EXPECT_EQ(whole.Info(1).state, GumpState::Present);
    EXPECT_EQ(whole.Info(0x3001).state, GumpState::Missing);

    GumpIndex index =
        ReadMulGumpIndex(source, "gumpidx.mul", mul.art.size(), "gumpart.mul", false, MulRecords::AsAsked);
    EXPECT_TRUE(index.Problems().empty());
    const GumpInfo failed = index.Info(0x3000);
    EXPECT_EQ(failed.state, GumpState::Unreadable);
    EXPECT_EQ(failed.problem,
              (Problem{"gumpidx.mul", "gump 0x3000: its record could not be read", Level::Error}));
    EXPECT_TRUE(index.Occupied(0x3000));
    index.ReadEveryRecord();
    EXPECT_EQ(index.Info(1).width, 4);
    EXPECT_EQ(index.Info(0x3001).width, 6);
    EXPECT_EQ(index.Info(0x5000).width, 7);
    EXPECT_EQ(index.Info(0x5001).state, GumpState::Missing);
    EXPECT_TRUE(index.Problems().empty());
}

TEST(MulGumpIndex, WrittenFilesReadBackAsWritten) {
    const TestGump gumps[] = {{0, 1, 1}, {50618, 44, 71}, {65534, 300, 4000}};
    const testing::MulFiles mul = testing::WriteMul(gumps, kGumpSlotCount);
    MemorySource source = Source(mul.index);
    GumpIndex index = ReadMulGumpIndex(source, "gumpidx.mul", mul.art.size(), "gumpart.mul");
    for (const TestGump& g : gumps) {
        const GumpInfo info = index.Info(g.id);
        EXPECT_EQ(info.state, GumpState::Present) << g.id;
        EXPECT_EQ(info.width, g.width);
        EXPECT_EQ(info.height, g.height);
    }
    EXPECT_EQ(index.Info(50619).state, GumpState::Missing);
}

TEST(UopGumpIndex, FollowsTheBlockChainAndReadsSizesFromTheData) {
    std::vector<UopEntry> entries;
    for (uint32_t id : {50000u, 50618u, 60618u, 12u, 65534u, 0u, 7u})
        entries.push_back({{id, int32_t(id % 97 + 1), 30}});
    entries.push_back({{9, 5, 5}, 0, 0, 0, 0});         // zero data offset: an empty slot
    entries.push_back({{10, 5, 5}, 0, 0, 0x1234, -1});  // a hash that names no gump
    entries.push_back({{11, 5, 5}, 0, 12, 0, -1});      // a header before the size
    const std::string uop = testing::WriteUop(entries, 3);
    ASSERT_EQ(testing::UopBlockOffsets(uop).size(), 4u);
    MemorySource source = Source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "gumpartLegacyMUL.uop");
    ASSERT_TRUE(index.Usable());
    EXPECT_TRUE(index.Problems().empty()) << index.Problems().front().Text();
    for (size_t i = 0; i < 7; ++i) {
        const GumpInfo info = index.Info(entries[i].gump.id);
        EXPECT_EQ(info.state, GumpState::Present) << entries[i].gump.id;
        EXPECT_EQ(info.width, entries[i].gump.width);
        EXPECT_EQ(info.height, 30);
    }
    EXPECT_FALSE(index.Occupied(9));
    EXPECT_FALSE(index.Occupied(10));
    EXPECT_EQ(index.Info(11).width, 5);
    EXPECT_EQ(index.Info(50001).state, GumpState::Missing);
}

// Current clients compress every gump: zlib, or zlib and the transform. A
// size is read from either as from a stored entry, and 0 x 0 is a
// placeholder whatever the compression.
TEST(UopGumpIndex, CompressedEntriesGiveTheirSizes) {
    std::vector<UopEntry> entries;
    for (int16_t compression : {0, 1, 3}) {
        const uint32_t id = 100 + static_cast<uint32_t>(compression) * 10;
        entries.push_back({{id, 44 + compression, 71}, compression});
        entries.push_back({{id + 1, 0, 0}, compression, 0, 0, -1, -1, -1, 0, true});
        entries.push_back({{id + 2, 300, 20}, compression, 4, 0, -1, -1, -1, 17});  // a header, padding
    }
    const std::string uop = testing::WriteUop(entries, 4);
    MemorySource source = Source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "u");
    for (int16_t compression : {0, 1, 3}) {
        const uint32_t id = 100 + static_cast<uint32_t>(compression) * 10;
        const GumpInfo info = index.Info(id), other = index.Info(id + 2);
        EXPECT_EQ(info.state, GumpState::Present) << compression;
        EXPECT_EQ(info.width, 44 + compression);
        EXPECT_EQ(info.height, 71);
        EXPECT_EQ(other.state, GumpState::Present) << compression;
        EXPECT_EQ(other.width, 300);
        EXPECT_EQ(index.Info(id + 1).state, GumpState::Placeholder) << compression;
    }
}

TEST(UopGumpIndex, ABadEntrySpoilsOnlyItsOwnAnswer) {
    const std::vector<UopEntry> entries = {
        {{1, 4, 4}, 1, 0, 0, -1, -1, 999},  // inflates to less than its entry says
        {{2, 4, 4}, 2},                     // unknown compression
        {{3, 4, 4}, 0, 0, 0, 1'000'000},    // data past the end
        {{4, 0, 4}},                        // no width
        {{5, 4, 70000}},                    // too high
        {{6, 4, 4}, 0, -5},                 // negative header length
        {{7, 4, 4}},
        {{7, 9, 9}},  // a second entry for gump 7
    };
    const std::string uop = testing::WriteUop(entries, 10);
    MemorySource source = Source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "g.uop");
    const std::string problems[] = {
        "its data inflates to 16 bytes, not the 999 its entry gives",
        "its data uses the unknown compression 2",
        "its data lies past the end of the file",
        "its size header gives no width and height from 1 to 65535",
        "its size header gives no width and height from 1 to 65535",
        "its entry has a negative offset or length",
    };
    for (uint32_t id = 1; id <= 6; ++id) {
        EXPECT_TRUE(index.Occupied(id)) << id;
        const GumpInfo info = index.Info(id);
        EXPECT_EQ(info.state, GumpState::Unreadable) << id;
        EXPECT_EQ(info.problem, (Problem{"g.uop", "gump " + Hex(id) + ": " + problems[id - 1], Level::Error}))
            << id;
    }
    EXPECT_EQ(index.Info(7).state, GumpState::Present);
    EXPECT_EQ(index.Info(7).width, 4);
    EXPECT_EQ(Texts(index.Problems()),
              std::vector<std::string>{
                  "g.uop: 1 entry repeats the name of an earlier entry, which the client cannot "
                  "load: its reader takes each name into a dictionary that refuses a repeat; "
                  "here the first counts"});
}

TEST(UopGumpIndex, ReadsNoMoreEntriesThanAGumpFileCanUse) {
    // The last entry that is read names gump 50617; the one after it, 50618.
    std::vector<UopEntry> entries;
    for (uint64_t i = 0; i + 1 < (1u << 17); ++i) entries.push_back({{0, 1, 1}, 0, 0, 0x1000000 + i});
    entries.push_back({{50617, 44, 71}});
    entries.push_back({{50618, 44, 71}});
    const std::string uop = testing::WriteUop(entries, 1000);
    MemorySource source = Source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "u");
    EXPECT_EQ(Texts(index.Problems()),
              std::vector<std::string>{"u: more than 131,072 entries: the rest are not read"});
    EXPECT_TRUE(index.Occupied(50617));
    EXPECT_FALSE(index.Occupied(50618));
}

TEST(UopGumpIndex, RefusesWhatIsNoUopFile) {
    const std::string tooShort(27, '\0');
    std::string wrongMagic = testing::WriteUop({}, 1);
    wrongMagic[0] = 'X';
    for (const auto& [bytes, problem] :
         {std::pair{tooShort, std::string("u: 27 bytes is too short for the 28-byte UOP header")},
          std::pair{wrongMagic, std::string("u: not a UOP file (it starts with 0x505958, not 0x50594D)")}}) {
        MemorySource source = Source(bytes);
        GumpIndex index = ReadUopGumpIndex(source, "u");
        EXPECT_FALSE(index.Usable());
        EXPECT_EQ(Texts(index.Problems()), std::vector<std::string>{problem});
        EXPECT_FALSE(index.Occupied(0));
    }
}

// A chain damaged at its second block: the first block's entries still count.
TEST(UopGumpIndex, StopsAtADamagedBlockAndKeepsWhatCameBefore) {
    const std::vector<UopEntry> entries = {{{1, 4, 4}}, {{2, 4, 4}}, {{3, 4, 4}}, {{4, 4, 4}}};
    const std::string good = testing::WriteUop(entries, 2);
    const std::vector<uint64_t> blocks = testing::UopBlockOffsets(good);
    ASSERT_EQ(blocks.size(), 2u);
    struct Damage {
        const char* what;
        size_t at;
        uint64_t value;
        bool wide;
        std::string problem;
    } damages[] = {
        {"loop", blocks[1] + 4, blocks[0], true, "u: the table block chain loops back to offset 28"},
        {"overlap", blocks[0] + 4, blocks[0] + 20, true,
         "u: the table block at offset 48 overlaps another table block"},
        {"past end", blocks[0] + 4, 1ull << 40, true,
         "u: the table block at offset 1,099,511,627,776 lies outside the file of " +
             std::to_string(good.size()) + " bytes"},
        {"negative", blocks[0] + 4, uint64_t(-8), true, ""},
        {"count lies", blocks[1], 0x7FFFFFFF, false,
         "u: the table block at offset " + std::to_string(blocks[1]) +
             " claims 2,147,483,647 entries, which the file does not hold"},
        {"count negative", blocks[1], 0xFFFFFFFF, false, ""},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        if (d.wide) {
            testing::PutU64(bytes, d.at, d.value);
        } else {
            testing::PutU32(bytes, d.at, static_cast<uint32_t>(d.value));
        }
        MemorySource source = Source(bytes);
        GumpIndex index = ReadUopGumpIndex(source, "u");
        EXPECT_TRUE(index.Usable()) << d.what;
        ASSERT_EQ(index.Problems().size(), 1u) << d.what;
        if (!d.problem.empty()) {
            EXPECT_EQ(index.Problems()[0].Text(), d.problem) << d.what;
        }
        EXPECT_EQ(index.Info(1).state, GumpState::Present) << d.what;
        EXPECT_EQ(index.Info(2).state, GumpState::Present) << d.what;
        if (std::string_view(d.what) != "loop") {
            EXPECT_FALSE(index.Occupied(3)) << d.what;
        }
    }
}

// Each line as "orig {alternatives} hue @line".
std::vector<std::string> LinesOf(const GumpDef& def) {
    std::vector<std::string> lines;
    for (const GumpDefLine& l : def.Lines()) {
        std::string text = std::to_string(l.orig) + " {";
        for (uint32_t a : def.AlternativesOf(l)) {
            if (text.back() != '{') text += ',';
            text += std::to_string(a);
        }
        lines.push_back(text + "} " + std::to_string(l.hue) + " @" + std::to_string(l.line));
    }
    return lines;
}

TEST(GumpDef, ReadsEveryLineWithItsAlternativesAndHue) {
    const std::string text(testing::kSampleGumpDef);
    MemorySource source = Source(text);
    const GumpDef def = ReadGumpDef(source, "gump.def");
    EXPECT_EQ(LinesOf(def),
              (std::vector<std::string>{"60618 {50618} 0 @2", "60619 {50619,50620} 33 @3",
                                        "60620 {50621} 0 @5", "60618 {1} 0 @6", "60624 {2} 0 @11"}));
    EXPECT_TRUE(def.Names(60618));
    EXPECT_FALSE(def.Names(60621));
    EXPECT_EQ(Texts(def.Problems()),
              (std::vector<std::string>{
                  "gump.def: line 7: no gump ID from 0 to 65534 at the start",
                  "gump.def: line 8: no replacement gump ID from 0 to 65534",
                  "gump.def: line 9: the replacement list has no closing \"}\"",
                  "gump.def: line 10: something other than a hue after the replacement",
              }));
}

TEST(GumpDef, LineEndsOfEveryKindAndLongLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines, problems;
    } cases[] = {
        // A CR alone ends a line, and CRLF ends one line, not two.
        {"1 {2} 0\r3 {4} 0\r\n\r\nx\r5 {6} 7",
         {"1 {2} 0 @1", "3 {4} 0 @2", "5 {6} 7 @5"},
         {"g: line 4: no gump ID from 0 to 65534 at the start"}},
        {std::string(10000, '1') + "\n60618 {50618} 0",
         {"60618 {50618} 0 @2"},
         {"g: line 1: longer than 4,096 characters"}},
        {"\t60618\t{ 50618 ,\t50619 }\t12 # a comment\n", {"60618 {50618,50619} 12 @1"}, {}},
    };
    for (const Case& c : cases) {
        MemorySource source = Source(c.text);
        const GumpDef def = ReadGumpDef(source, "g");
        EXPECT_EQ(LinesOf(def), c.lines) << c.text;
        EXPECT_EQ(Texts(def.Problems()), c.problems) << c.text;
    }
}

// In a brace list commas and blanks alike part the IDs, as the client
// splits it; what is no list of IDs is still refused.
TEST(GumpDef, BraceListsArePartedByCommasAndBlanksAlike) {
    const struct {
        std::string line;
        std::string read;  // as LinesOf writes it, or the problem
    } cases[] = {
        {"50401 {1581 1582} 0", "50401 {1581,1582} 0 @1"},
        {"50401 {1581,1582,1583} 7", "50401 {1581,1582,1583} 7 @1"},
        {"50401 {\t1581 ,, 1582\t1583 ,} 0", "50401 {1581,1582,1583} 0 @1"},
        {"50401 {,1581}", "50401 {1581} 0 @1"},
        {"50401 {1581 1582 0", "g: line 1: the replacement list has no closing \"}\""},
        {"50401 {1581 x} 0", "g: line 1: the replacement list holds something other than gump IDs"},
        {"50401 {1581 1582x} 0", "g: line 1: the replacement list holds something other than gump IDs"},
        {"50401 {1581 70000} 0", "g: line 1: the replacement list holds something other than gump IDs"},
        {"50401 {} 0", "g: line 1: no replacement gump ID from 0 to 65534"},
        {"50401 {,} 0", "g: line 1: no replacement gump ID from 0 to 65534"},
        {"50401 ,1581 0", "g: line 1: no replacement gump ID from 0 to 65534"},
        {"50401 1581 1582 0", "g: line 1: something other than a hue after the replacement"},
    };
    for (const auto& c : cases) {
        MemorySource source = Source(c.line);
        const GumpDef def = ReadGumpDef(source, "g");
        std::vector<std::string> read = LinesOf(def);
        for (const std::string& problem : Texts(def.Problems())) read.push_back(problem);
        EXPECT_EQ(read, std::vector<std::string>{c.read}) << c.line;
    }
}

// A file whose reads fail past its first bytes is read only so far, and
// says so: what is added to it cannot be worked out from its lines.
TEST(GumpDef, AReadThatFailsLeavesTheFileUnreadPastIt) {
    struct Failing : ByteSource {
        uint64_t Size() const override { return 100000; }
        bool ReadAt(uint64_t offset, void* out, size_t n) override {
            if (offset > 0) return false;
            std::string text = "60618 {50618} 0\n";
            text.resize(n, '\n');
            std::memcpy(out, text.data(), n);
            return true;
        }
    } failing;
    const GumpDef cut = ReadGumpDef(failing, "gump.def");
    EXPECT_FALSE(cut.Whole());
    EXPECT_EQ(LinesOf(cut), std::vector<std::string>{"60618 {50618} 0 @1"});
    EXPECT_EQ(Texts(cut.Problems()), std::vector<std::string>{"gump.def: cannot read past byte 65,536"});
    MemorySource sound = Source("60618 {50618} 0\n");
    EXPECT_TRUE(ReadGumpDef(sound, "gump.def").Whole());
}

// The client applies the lines in order, each while its gump is missing,
// with the first alternative that exists then: earlier fills count, later
// ones cannot yet.
TEST(GumpFills, LineByLineWhileTheGumpIsMissing) {
    const std::string text = std::string(testing::kSampleGumpDef) +
                             "50933 {50617} 0\n50933 {50639} 0\n"  // as a 7.0.102 client has it
                             "100 {200} 5\n200 {300} 6\n50 {200} 7\n";
    MemorySource source = Source(text);
    const GumpDef def = ReadGumpDef(source, "gump.def");
    struct Fill {
        uint32_t orig;
        std::optional<uint32_t> source;
        uint32_t hue;
    };
    struct Case {
        std::vector<uint32_t> drawn;
        std::vector<Fill> fills;
    } cases[] = {
        {{50618, 50619, 50621, 2, 50639, 300},
         {{60618, 50618, 0},
          {60619, 50619, 33},
          {60620, 50621, 0},
          {60624, 2, 0},
          {50933, 50639, 0},
          {100, std::nullopt, 0},
          {200, 300, 6},
          {50, 200, 7}}},
        // The first line for 60618 finds nothing; the second does.
        {{1, 50620, 50617}, {{60618, 1, 0}, {60619, 50620, 33}, {60620, std::nullopt, 0}, {50933, 50617, 0}}},
        // A gump that is there is never filled.
        {{60618, 50618, 1}, {{60618, std::nullopt, 0}}},
    };
    for (const Case& c : cases) {
        const GumpFills fills = GumpFills::Apply(
            def, [&](uint32_t id) { return std::find(c.drawn.begin(), c.drawn.end(), id) != c.drawn.end(); });
        for (const Fill& f : c.fills) {
            const GumpFill* got = fills.Of(f.orig);
            ASSERT_EQ(got != nullptr, f.source.has_value()) << f.orig;
            if (got) {
                EXPECT_EQ(got->source, *f.source) << f.orig;
                EXPECT_EQ(got->hue, f.hue) << f.orig;
            }
        }
    }
}

TEST(TileData, FindsTheAnimationsOfWearableItemsInBothLayouts) {
    const testing::TestItem items[] = {{0, kWearableFlag, 0x26A},
                                       {33, kWearableFlag | 1, 0x3E8},
                                       {40, 0x1, 0x190},
                                       {63, kWearableFlag, 0xFFFF}};
    for (bool wide : {false, true}) {
        const std::string bytes = testing::WriteTileData(wide, 64, items);
        MemorySource source = Source(bytes);
        const TileData data = ReadTileData(source, "tiledata.mul");
        EXPECT_TRUE(data.problems.empty());
        EXPECT_EQ(data.layout, wide ? TileDataLayout::Wide : TileDataLayout::Classic);
        EXPECT_EQ(data.items, 64u * 32);
        EXPECT_EQ(data.wornAnims.count(), 3u);
        EXPECT_TRUE(data.wornAnims.test(0x26A) && data.wornAnims.test(0x3E8) && data.wornAnims.test(0xFFFF));
        EXPECT_FALSE(data.wornAnims.test(0x190));
    }
}

TEST(TileData, TellsTheLayoutsApartByTheFileSize) {
    const uint64_t classicLand = 428032, wideLand = 493568;
    struct Case {
        uint64_t size;
        TileDataLayout layout;
    } cases[] = {
        {classicLand, TileDataLayout::Classic},
        {classicLand + 512 * 1188, TileDataLayout::Classic},
        {wideLand + 2048 * 1316, TileDataLayout::Wide},
        {classicLand + 1, TileDataLayout::Unknown},
        {100, TileDataLayout::Unknown},
        // Both fit: 146 classic or 82 wide groups, neither whole pages of 32.
        {classicLand + 146 * 1188, TileDataLayout::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(TileDataLayoutOf(c.size), c.layout) << c.size;

    const std::string truncated = testing::WriteTileData(false, 2, {}).substr(0, 429000);
    MemorySource source = Source(truncated);
    const TileData data = ReadTileData(source, "tiledata.mul");
    EXPECT_EQ(Texts(data.problems),
              std::vector<std::string>{"tiledata.mul: 429,000 bytes fits no tiledata layout (land block, "
                                       "then groups of 32 statics of 37 or "
                                       "41 bytes)"});
    EXPECT_EQ(data.wornAnims.count(), 0u);
}

}  // namespace
}  // namespace wendrak::uo

namespace wendrak::uo {
namespace {

using testing::TestPatch;

// A gump's patch whose data lies past the end is kept, with its problem:
// the client takes it all the same. An item group's is left out.
TEST(Verdata, KeepsTheGumpAndItemPatchesAndTellsOfDataOutsideTheFile) {
    const TestPatch patches[] = {
        testing::GumpPatch({50618, 44, 71}),
        {4, 1, "a map patch"},                   // another file: left alone
        {30, 512 + 3, std::string(1188, '\0')},  // an item group
        {12, 60618, "x", 0, 1'000'000},          // data past the end
        {12, 60619, "", 0, -1, 0},               // no data: empties its slot
        {30, 512 + 4, "x", 0, 1'000'000},        // an item group's data past the end
    };
    const std::string bytes = testing::WriteVerdata(patches);
    MemorySource source = Source(bytes);
    const Verdata v = ReadVerdata(source, "verdata.mul");
    ASSERT_EQ(v.gumps.size(), 3u);
    EXPECT_EQ(v.gumps[0].block, 50618);
    EXPECT_EQ(v.gumps[0].extra, 44 << 16 | 71);
    EXPECT_EQ(v.gumps[1].block, 60618);
    EXPECT_EQ(v.gumps[1].number, 4u);
    EXPECT_EQ(v.gumps[2].block, 60619);
    ASSERT_EQ(v.tiledata.size(), 1u);
    EXPECT_EQ(v.tiledata[0].length, 1188);
    EXPECT_EQ(Texts(v.problems),
              (std::vector<std::string>{
                  "verdata.mul: patch 4 (file 12, block 60,618) has its data past the end of the file",
                  "verdata.mul: patch 6 (file 30, block 516) has its data past the end of the file"}));
}

TEST(Verdata, ACountPastTheFileIsReadAsFarAsItGoes) {
    const TestPatch patches[] = {testing::GumpPatch({1, 2, 2}), testing::GumpPatch({2, 2, 2})};
    std::string bytes = testing::WriteVerdata(patches);
    for (const auto& [count, kept, problem] :
         {std::tuple{uint32_t{1000}, size_t{2}, "claims 1,000 patches, but holds room for 2; those are read"},
          std::tuple{uint32_t{0x80000000}, size_t{0},
                     "claims 2,147,483,648 patches, but holds room for 2"}}) {
        // The data of the patches gives room for no more records than there are.
        std::string damaged = bytes.substr(0, 4 + 2 * 20 + 16);
        testing::PutU32(damaged, 0, count);
        MemorySource source = Source(damaged);
        const Verdata v = ReadVerdata(source, "v");
        EXPECT_EQ(v.gumps.size(), kept) << count;
        EXPECT_EQ(Texts(v.problems), std::vector<std::string>{std::string("v: ") + problem}) << count;
    }
}

// A patch replaces what either kind of index has for its gump.
TEST(GumpIndexPatches, GoOverMulAndUop) {
    const testing::TestGump gumps[] = {{50618, 44, 71}, {50619, 10, 10}};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    std::vector<testing::UopEntry> entries;
    for (const auto& g : gumps) entries.push_back({g});
    const std::string uop = testing::WriteUop(entries, 10);
    MemorySource mulSource = Source(mul.index), uopSource = Source(uop);
    GumpIndex indices[] = {ReadMulGumpIndex(mulSource, "gumpidx.mul", mul.art.size(), "gumpart.mul"),
                           ReadUopGumpIndex(uopSource, "gumpartLegacyMUL.uop"),
                           ReadMulGumpIndex(mulSource, "gumpidx.mul", mul.art.size(), "gumpart.mul", false,
                                            MulRecords::AsAsked)};
    for (GumpIndex& index : indices) {
        index.Patch(50620, {20, 40, 30 << 16 | 10}, "verdata.mul", 100);  // a new gump
        index.Patch(50619, {20, 40, 5 << 16 | 6}, "verdata.mul", 100);    // another size
        index.Patch(50618, {-1, 0, 0}, "verdata.mul", 100);               // taken away
        index.Patch(50621, {90, 40, 5 << 16 | 6}, "verdata.mul", 100);    // data past its end
        // Records read later, as gump.def's fills read them, leave the patches.
        index.ReadEveryRecord();
        const GumpInfo added = index.Info(50620), resized = index.Info(50619);
        EXPECT_EQ(added.state, GumpState::Present);
        EXPECT_EQ(added.width, 30);
        EXPECT_EQ(resized.width, 5);
        EXPECT_EQ(resized.height, 6);
        EXPECT_EQ(index.Info(50618).state, GumpState::Missing);
        EXPECT_FALSE(index.Occupied(50618));
        EXPECT_EQ(index.Info(50621).problem.Text(),
                  "verdata.mul: gump 0xC5BD: its data lies past the end of the file");
    }
    // A MUL index has no slot past 0xFFFE to patch; a UOP file does.
    for (GumpIndex& index : indices) index.Patch(70000, {20, 40, 5 << 16 | 6}, "verdata.mul", 100);
    EXPECT_EQ(indices[0].Info(70000).state, GumpState::NoSlot);
    EXPECT_EQ(indices[1].Info(70000).state, GumpState::Present);
    EXPECT_EQ(indices[2].Info(70000).state, GumpState::NoSlot);
}

TEST(UopGumpIndex, PlaceholdersAndGumpsPastTheMulSlots) {
    const std::vector<testing::UopEntry> entries = {{{50618, 0, 0}}, {{69971, 30, 40}}, {{0xFFFF, 1, 2}}};
    const std::string uop = testing::WriteUop(entries, 10);
    MemorySource source = Source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "u");
    EXPECT_EQ(index.Info(50618).state, GumpState::Placeholder);
    EXPECT_TRUE(index.Occupied(50618));
    EXPECT_EQ(index.Info(69971).state, GumpState::Present);
    EXPECT_EQ(index.Info(69971).height, 40);
    EXPECT_EQ(index.Info(0xFFFF).state, GumpState::Present);
    EXPECT_EQ(index.Info(69972).state, GumpState::Missing);
    EXPECT_EQ(index.Info(UINT32_MAX).state, GumpState::Missing);
}

TEST(GumpIndexes, AnEmptyOrTablelessIndexIsNoIndex) {
    MemorySource empty = Source("");
    const GumpIndex mul = ReadMulGumpIndex(empty, "gumpidx.mul", 0, "gumpart.mul");
    EXPECT_FALSE(mul.Usable());
    EXPECT_EQ(Texts(mul.Problems()),
              std::vector<std::string>{"gumpidx.mul: 0 bytes: the file holds no records"});

    std::string tableless = testing::WriteUop({}, 1);
    testing::PutU32(tableless, 24, 5);  // it announces five entries
    MemorySource source = Source(tableless);
    const GumpIndex uop = ReadUopGumpIndex(source, "u");
    EXPECT_FALSE(uop.Usable());
    EXPECT_EQ(
        Texts(uop.Problems()),
        std::vector<std::string>{"u: the header announces 5 entries, but the file has no table of them"});
}

TEST(TileData, VerdataReplacesWholeItemGroups) {
    const testing::TestItem items[] = {{40, kWearableFlag, 0x300}, {70, kWearableFlag, 0x301}};
    for (bool wide : {false, true}) {
        const size_t landBlock = wide ? 493568 : 428032;
        const std::string file = testing::WriteTileData(wide, 4, items);
        // Group 1 (items 32 to 63) now names 0x302 instead of 0x300.
        const testing::TestItem patched[] = {{8, kWearableFlag, 0x302}};
        const std::string groupBytes = testing::WriteTileData(wide, 1, patched).substr(landBlock);
        const TestPatch patches[] = {
            {30, kLandGroups + 1, groupBytes},
            // Not a whole group: damaged, and the client leaves group 2 as it is.
            {30, kLandGroups + 2, groupBytes.substr(0, 100)},
            {30, kLandGroups + 2, groupBytes + "x"},
            {30, 7, std::string(wide ? 964 : 836, '\0')},      // a land group: nothing here needs it
            {30, kLandGroups + 9, groupBytes.substr(0, 100)},  // a group the file does not have
        };
        const std::string vbytes = testing::WriteVerdata(patches);
        MemorySource source = Source(file), vsource = Source(vbytes);
        const Verdata v = ReadVerdata(vsource, "verdata.mul");
        const TileData data = ReadTileData(source, "tiledata.mul", &v, &vsource);
        EXPECT_TRUE(data.problems.empty());
        const std::string group = wide ? "1,316" : "1,188";
        EXPECT_EQ(Texts(data.patchProblems),
                  (std::vector<std::string>{
                      "verdata.mul: patch 2 (file 30, block 514) is 100 bytes, not an item group's " + group +
                          ", so the client leaves it: items 0x40 to 0x5F are as tiledata.mul has them",
                      std::string("verdata.mul: patch 3 (file 30, block 514) is ") +
                          (wide ? "1,317" : "1,189") + " bytes, not an item group's " + group +
                          ", so the client leaves it: items 0x40 to 0x5F are as tiledata.mul has them"}))
            << wide;
        EXPECT_EQ(data.patchedGroups, 1u);
        EXPECT_FALSE(data.wornAnims.test(0x300)) << wide;
        EXPECT_TRUE(data.wornAnims.test(0x302)) << wide;
        EXPECT_TRUE(data.wornAnims.test(0x301)) << wide;
    }
}

// Each item's record as the chain of a wearable needs it, in both layouts,
// with verdata.mul's patch of its group over it.
TEST(TileData, ReadsEachItemsRecord) {
    const testing::TestItem items[] = {
        {0x1F03, kWearableFlag | kPartialHueFlag, 0x3E8, 22, "robe"},
        {0x1F04, kWearableFlag, 0x26A, 5, "a name of twenty chr"},  // fills its field: no NUL
        {0x1F05, 0x1, 0, 0, ""},
    };
    for (bool wide : {false, true}) {
        std::vector<testing::TestItem> written(std::begin(items), std::end(items));
        written[2].highFlags = 0x1;  // the wide layout's flags above 32 bits
        written.push_back({0x1F26, kWearableFlag, 0x111, 1, "old"});
        const std::string file = testing::WriteTileData(wide, 0x1F26 / 32 + 1, written);
        const testing::TestItem patchedItem[] = {{0x1F27 % 32, kWearableFlag, 0x3E9, 20, "new"}};
        const size_t landBlock = wide ? 493568 : 428032;
        const TestPatch patches[] = {
            {30, kLandGroups + 0x1F27 / 32, testing::WriteTileData(wide, 1, patchedItem).substr(landBlock)}};
        const std::string vbytes = testing::WriteVerdata(patches);
        MemorySource source = Source(file), vsource = Source(vbytes);
        const Verdata v = ReadVerdata(vsource, "verdata.mul");
        const TileData data = ReadTileData(source, "tiledata.mul", &v, &vsource);
        ASSERT_TRUE(data.problems.empty()) << wide;
        const ItemRecord& robe = data.records.at(0x1F03);
        EXPECT_TRUE(robe.Wearable() && robe.PartialHue()) << wide;
        EXPECT_EQ(robe.anim, 0x3E8);
        EXPECT_EQ(robe.quality, 22);
        EXPECT_EQ(robe.Name(), "robe");
        EXPECT_EQ(data.records.at(0x1F04).Name(), "a name of twenty chr");
        EXPECT_FALSE(data.records.at(0x1F04).PartialHue());
        EXPECT_EQ(data.records.at(0x1F05).flags, wide ? 0x100000001u : 0x1u);
        // The patched group replaced the written one, with all its items.
        EXPECT_EQ(data.records.at(0x1F27).Name(), "new");
        EXPECT_EQ(data.records.at(0x1F27).anim, 0x3E9);
        EXPECT_EQ(data.records.at(0x1F26).Name(), "");
        EXPECT_FALSE(data.wornAnims.test(0x111));

        // What audit and free keep: the wearables' records alone, in ID order, or none.
        const TileData worn = ReadTileData(source, "tiledata.mul", &v, &vsource, ItemsKept::Wearables);
        EXPECT_TRUE(worn.records.empty());
        EXPECT_EQ(worn.wearableIds, (std::vector<uint32_t>{0x1F03, 0x1F04, 0x1F27}));
        ASSERT_EQ(worn.wearables.size(), 3u);
        EXPECT_EQ(worn.wearables[2].Name(), "new");
        const TileData none = ReadTileData(source, "tiledata.mul", &v, &vsource, ItemsKept::None);
        EXPECT_TRUE(none.records.empty() && none.wearables.empty());
        EXPECT_EQ(none.wornAnims, data.wornAnims);
    }
}

// 146 classic groups or 82 wide ones: the size fits both, and neither makes
// whole pages; the land names tell which.
TEST(TileData, TheLandNamesTellLayoutsApartThatTheSizeCannot) {
    const testing::TestItem items[] = {{0, kWearableFlag, 0x26A}};
    const std::string classic = testing::WriteTileData(false, 146, items);
    const std::string wide = testing::WriteTileData(true, 82, items);
    ASSERT_EQ(classic.size(), wide.size());
    ASSERT_EQ(TileDataLayoutOf(classic.size()), TileDataLayout::Unknown);
    for (const auto& [bytes, layout] :
         {std::pair{classic, TileDataLayout::Classic}, std::pair{wide, TileDataLayout::Wide}}) {
        MemorySource source = Source(bytes);
        const TileData data = ReadTileData(source, "tiledata.mul");
        EXPECT_EQ(data.layout, layout);
        EXPECT_TRUE(data.wornAnims.test(0x26A));
    }
    const std::string nameless(classic.size(), '\0');
    MemorySource source = Source(nameless);
    EXPECT_EQ(Texts(ReadTileData(source, "t").problems),
              std::vector<std::string>{
                  "t: 601,480 bytes fits both tiledata layouts, and its land names tell neither"});
}

}  // namespace
}  // namespace wendrak::uo
