/*
 * Builds small animation files in memory with the test writers, reads them back through the
 * library and compares both what was found and the exact problem texts. Three kinds of input are
 * covered in turn: the mul indexes, where a body's place follows from its file and number;
 * mobtypes.txt, which gives a body its type and flags; and the UOP frame files, whose entries are
 * looked up by hashed names. Tests of damaged input also check what can still be read around the
 * damage. Each test makes its own input, so no state or order ties them together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "anim_writer.h"
#include "uo/formats/anim_frames.h"
#include "uo/formats/anim_index.h"
#include "uo/base/lookup3.h"
#include "uo/formats/mob_types.h"
#include "uo/formats/uop.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

using testing::TestAnimAction;
using testing::TestMobType;

// Text() puts the file's name before the message, so a list compared through this pins the name,
// the wording and the order of the problems. It does not show the level; tests that care about
// that compare it separately.
std::vector<std::string> Texts(const ProblemList& problems) {
    std::vector<std::string> texts;
    for (const Problem& p : problems) texts.push_back(p.Text());
    return texts;
}

// The three layouts, the ranges' edges, and anim2 with no people.
TEST(AnimRecords, EachFileLaysOutItsBodiesByRange) {
    // An action takes five records, one for each direction, so a body takes 110 records with 22
    // actions, 65 with 13 and 175 with 35. In Anim, body 399 starts at 22000 + 199 * 65 = 34935
    // and body 401 at 35000 + 175 = 35175. In Anim3, body 300 starts at 300 * 110 = 33000, not at
    // 19500 where body 299's records end.
    struct Case {
        AnimFile file;
        uint32_t body;
        AnimRecords want;
    } cases[] = {
        {AnimFile::Anim, 0, {0, 22}},
        {AnimFile::Anim, 1, {110, 22}},
        {AnimFile::Anim, 199, {21890, 22}},
        {AnimFile::Anim, 200, {22000, 13}},
        {AnimFile::Anim, 399, {34935, 13}},
        {AnimFile::Anim, 400, {35000, 35}},
        {AnimFile::Anim, 401, {35175, 35}},
        {AnimFile::Anim, 0xFFFF, {35000 + 65135ull * 175, 35}},
        {AnimFile::Anim4, 199, {21890, 22}},
        {AnimFile::Anim4, 200, {22000, 13}},
        // anim5's body 34 is low detail, where the low range's records would
        // be counted back from body 200.
        {AnimFile::Anim4, 400, {35000, 35}},
        {AnimFile::Anim5, 34, {11210, 13}},
        {AnimFile::Anim5, 33, {3630, 22}},
        {AnimFile::Anim5, 35, {3850, 22}},
        {AnimFile::Anim4, 34, {3740, 22}},
        {AnimFile::Anim5, 399, {34935, 13}},
        {AnimFile::Anim5, 400, {35000, 35}},
        {AnimFile::Anim2, 199, {21890, 22}},
        {AnimFile::Anim2, 200, {22000, 13}},
        {AnimFile::Anim2, 399, {34935, 13}},
        {AnimFile::Anim2, 400, {35000, 13}},
        {AnimFile::Anim2, 1000, {74000, 13}},
        {AnimFile::Anim3, 0, {0, 13}},
        {AnimFile::Anim3, 199, {12935, 13}},
        {AnimFile::Anim3, 200, {13000, 13}},
        {AnimFile::Anim3, 299, {19435, 13}},
        {AnimFile::Anim3, 300, {33000, 22}},
        {AnimFile::Anim3, 399, {43890, 22}},
        {AnimFile::Anim3, 400, {35000, 35}},
    };
    for (const Case& c : cases) {
        const AnimRecords got = AnimRecordsOf(c.file, c.body);
        EXPECT_EQ(got.firstRecord, c.want.firstRecord) << AnimIndexName(c.file) << " body " << c.body;
        EXPECT_EQ(got.actions, c.want.actions) << AnimIndexName(c.file) << " body " << c.body;
    }
}

// The two names go into the problem texts, so tests can expect them word for word. mulSize is what
// the records are checked against; nullopt means the data file's size is not known.
AnimIndex Read(const testing::AnimMulFiles& files, AnimFile file, std::optional<uint64_t> mulSize) {
    MemorySource source(files.index);
    return ReadAnimIndex(source, file, AnimIndexName(file), mulSize, AnimDataName(file));
}

// The last action of the bodies at each range's edge, in every file: each
// is found under its own body and under no neighbour, so a reader that took
// another file's layout would count them elsewhere.
TEST(AnimIndex, EachFileFindsItsBodiesWhereItsLayoutPutsThem) {
    const uint32_t bodies[] = {0, 199, 200, 299, 300, 399, 400, 401};
    for (AnimFile file : kAnimFiles) {
        std::vector<TestAnimAction> actions;
        // The last number is a mask of directions: 0x10 is bit 4, the fifth direction. With the
        // last action, this marks the very last record of the body, the one that a layout even
        // slightly too short would give to the next body.
        for (uint32_t body : bodies) actions.push_back({body, AnimRecordsOf(file, body).actions - 1, 0x10});
        const testing::AnimMulFiles mul =
            testing::WriteAnimIndex(file, actions, testing::AnimRecordsFor(file, actions));
        const AnimIndex index = Read(mul, file, mul.mulSize);
        EXPECT_TRUE(index.Problems().empty()) << AnimIndexName(file);
        for (uint32_t body : bodies) {
            EXPECT_EQ(index.ActionsWithFrames(body), 1u) << AnimIndexName(file) << " body " << body;
        }
        // None of these has a record of its own. Take care when adding to the list: Anim3's ranges
        // share records. Body 400's last one there is 35000 + 34 * 5 + 4 = 35174, which also lies
        // within the 110 records from 319 * 110 = 35090.
        for (uint32_t body : {1u, 198u, 201u, 298u, 301u, 398u, 402u}) {
            EXPECT_EQ(index.ActionsWithFrames(body), 0u) << AnimIndexName(file) << " body " << body;
        }
    }
}

TEST(AnimIndex, AnActionCountsWhenAnyDirectionHasARecord) {
    // Action 3 of body 400 has all five directions (0x1F) and still counts once, so the body has
    // three actions: 0, 3 and 34. The other masks set a single bit each, to show that no one
    // direction is required.
    const TestAnimAction actions[] = {
        {400, 0, 0x10}, {400, 3, 0x1F}, {400, 34, 0x01}, {401, 7, 0x04}, {250, 12, 0x02}, {3, 21, 0x08},
    };
    const testing::AnimMulFiles mul = testing::WriteAnimIndex(AnimFile::Anim, actions, 36000);
    const AnimIndex index = Read(mul, AnimFile::Anim, mul.mulSize);
    EXPECT_TRUE(index.Problems().empty());
    EXPECT_EQ(index.Records(), 36000u);
    EXPECT_EQ(index.ActionsWithFrames(400), 3u);
    EXPECT_EQ(index.ActionsWithFrames(401), 1u);
    EXPECT_EQ(index.ActionsWithFrames(250), 1u);
    EXPECT_EQ(index.ActionsWithFrames(3), 1u);
    // Body 2 lies between two bodies of the low range and has no action written. Below, body 406
    // would start at 35000 + 6 * 175 = 36050, past the last record, and must give 0 rather than
    // read beyond the index.
    EXPECT_EQ(index.ActionsWithFrames(2), 0u);
    // Past the index's 36,000 records, and past the bodies a file can hold.
    EXPECT_EQ(index.ActionsWithFrames(406), 0u);
    EXPECT_EQ(index.ActionsWithFrames(0x10000), 0u);
}

// A body whose records the index ends inside: the actions before the end
// count, those after it are not there.
TEST(AnimIndex, ABodyCutOffByTheIndexsEndKeepsWhatIsInside) {
    // Action 2 has only direction 4, which would be record 35000 + 2 * 5 + 4 = 35014, the first
    // one past an index of 35,014 records. Action 3 lies wholly past the end, so only actions 0
    // and 1 are left to count.
    const TestAnimAction actions[] = {{400, 0, 0x01}, {400, 1, 0x01}, {400, 2, 0x10}, {400, 3, 0x01}};
    // The index ends after action 2's direction 3: its direction 4 is past it.
    const testing::AnimMulFiles mul = testing::WriteAnimIndex(AnimFile::Anim, actions, 35000 + 2 * 5 + 4);
    const AnimIndex index = Read(mul, AnimFile::Anim, mul.mulSize);
    EXPECT_TRUE(index.Problems().empty());
    EXPECT_EQ(index.ActionsWithFrames(400), 2u);
}

// A record is there when its length is above zero, its offset is not the empty mark and, if the
// data file's size is known, offset + length does not pass it. Against 1,000 bytes, 936 + 64 just
// fits. 0xFFFFFFFE + 2 has to be added in 64 bits: in 32 bits it wraps to 0 and would seem to fit.
TEST(AnimIndex, EmptyRecordsAndRecordsPastTheMulAreNotThere) {
    struct Record {
        uint32_t offset;
        int32_t length;
        bool there;
    } records[] = {
        {0, 64, true},          {0xFFFFFFFF, 64, false},                   // the empty mark
        {0, 0, false},          {0, -1, false},          {936, 64, true},  // ends where anim.mul ends
        {937, 64, false},                                                  // one byte past it
        {0xFFFFFFFE, 2, false}, {1000, 1, false},
    };
    // Body 0's actions, one record each.
    std::string index;
    // Each record goes into direction 0 of its own action, at i * 5, and the other four directions
    // are written as empty. An action's count therefore depends on the one record under test.
    for (size_t i = 0; i < std::size(records); ++i) {
        testing::PutAnimRecord(index, i * 5, records[i].offset, records[i].length);
        for (uint32_t d = 1; d < 5; ++d) testing::PutAnimRecord(index, i * 5 + d, 0xFFFFFFFF, -1);
    }
    MemorySource source(index);
    const AnimIndex checked = ReadAnimIndex(source, AnimFile::Anim, "anim.idx", 1000, "anim.mul");
    // Three of the records reach past the data file: 937 + 64, 0xFFFFFFFE + 2 and 1000 + 1. They
    // make up the count in the problem text; empty records are no problem and are not reported.
    for (size_t i = 0; i < std::size(records); ++i) EXPECT_EQ(checked.Has(i * 5), records[i].there) << i;
    EXPECT_EQ(checked.ActionsWithFrames(0), 2u);
    // One problem for all of them.
    EXPECT_EQ(Texts(checked.Problems()),
              std::vector<std::string>{"anim.idx: 3 records point past the end of anim.mul (1,000 bytes): "
                                       "their actions count as without frames"});

    // Without anim.mul's size only the records themselves tell.
    const AnimIndex unchecked = ReadAnimIndex(source, AnimFile::Anim, "anim.idx", std::nullopt, "anim.mul");
    // The three records that were refused for the size count again here, beside the two that fit:
    // 2 + 3 = 5. The empty ones stay out, as their own offset or length rules them out.
    EXPECT_EQ(unchecked.ActionsWithFrames(0), 5u);
    ASSERT_EQ(unchecked.Problems().size(), 1u);
    EXPECT_EQ(
        unchecked.Problems()[0],
        (Problem{"anim.idx", "anim.mul not found: the records are not checked against it", Level::Note}));
}

TEST(AnimIndex, APartRecordIsAProblemAndTheWholeRecordsStand) {
    const TestAnimAction actions[] = {{1, 0, 0x01}};
    // Body 1 starts at record 110 in this file, so its first action is the last of the 111 whole
    // records. The five bytes added make 111 * 12 + 5 = 1,337, and the body must still be found
    // right before the broken tail.
    testing::AnimMulFiles mul = testing::WriteAnimIndex(AnimFile::Anim2, actions, 111);
    mul.index += "\x01\x02\x03\x04\x05";
    const AnimIndex index = Read(mul, AnimFile::Anim2, mul.mulSize);
    EXPECT_EQ(Texts(index.Problems()),
              std::vector<std::string>{"anim2.idx: 1,337 bytes is not a whole number of 12-byte records"});
    EXPECT_EQ(index.Records(), 111u);
    EXPECT_EQ(index.ActionsWithFrames(1), 1u);
}

// Fails the reads at and past a byte, and says how far it was asked to read.
class CutSource : public ByteSource {
public:
    // size is what the reader is told and may be larger than inner, so a huge index can be read
    // without being built. inner is held by reference and must outlive this object.
    CutSource(ByteSource& inner, uint64_t failFrom, uint64_t size)
        : m_inner(inner), m_failFrom(failFrom), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
        // Noted before the read can fail, so Furthest() tells what was asked for and not what was
        // delivered.
        m_furthest = std::max(m_furthest, offset + n);
        // A read that only crosses the failing byte fails as a whole, and nothing is written to
        // out.
        if (offset + n > m_failFrom) return false;
        if (offset + n <= m_inner.Size()) return m_inner.ReadAt(offset, out, n);
        // Four 0xFF bytes are offset 0xFFFFFFFF and the next four are length -1. A read that
        // straddles the end of inner is filled this way from its start, so inner's own last bytes
        // would be lost in it.
        std::memset(out, 0xFF, n);  // past the inner bytes: empty records
        return true;
    }
    uint64_t Furthest() const { return m_furthest; }

private:
    ByteSource& m_inner;
    uint64_t m_failFrom, m_size, m_furthest = 0;
};

TEST(AnimIndex, AReadThatFailsEndsTheIndexThere) {
    const TestAnimAction actions[] = {{0, 0, 0x01}, {399, 12, 0x01}};
    const testing::AnimMulFiles mul = testing::WriteAnimIndex(AnimFile::Anim, actions, 35000);
    MemorySource inner(mul.index);
    // The expected problem names byte 196,608, record 16,384, and not 200,000: the loss is counted
    // from the start of the read that failed. The number thus depends on the size of the pieces
    // the reader takes. Body 0's record is before it, and body 399's, at (34935 + 12 * 5) * 12 =
    // 419,940, is after it.
    CutSource source(inner, 200000, mul.index.size());
    const AnimIndex index = ReadAnimIndex(source, AnimFile::Anim, "anim.idx", mul.mulSize, "anim.mul");
    EXPECT_EQ(Texts(index.Problems()),
              std::vector<std::string>{
                  "anim.idx: cannot read the records from byte 196,608: the rest count as empty"});
    EXPECT_EQ(index.ActionsWithFrames(0), 1u);
    EXPECT_EQ(index.ActionsWithFrames(399), 0u);
}

// An index larger than any body needs is read only as far as the last body.
TEST(AnimIndex, ReadsNoRecordPastTheLastBodys) {
    // Body 65,535 of Anim2 starts at 22000 + 65,335 * 65 = 4,268,775 and uses 65 records, so
    // 4,268,840 are usable. The source claims 1,000 more and would serve them, as its failing
    // point is never reached; Furthest() shows that they were not asked for.
    const AnimRecords last = AnimRecordsOf(AnimFile::Anim2, kMaxAnimBody);
    const uint64_t usable = last.firstRecord + last.actions * 5;
    const std::string none;
    MemorySource inner(none);
    CutSource source(inner, UINT64_MAX, (usable + 1000) * 12);
    const AnimIndex index = ReadAnimIndex(source, AnimFile::Anim2, "anim2.idx", std::nullopt, "anim2.mul");
    EXPECT_EQ(source.Furthest(), usable * 12);
    EXPECT_EQ(index.Records(), usable);
    // At least one, not exactly one: with nullopt as the data file's size, the reader also notes
    // that the records are not checked against it. The note on the unread records has to come
    // first.
    ASSERT_GE(index.Problems().size(), 1u);
    EXPECT_EQ(index.Problems()[0],
              (Problem{"anim2.idx", "1,000 records past the last that body 65,535 uses are not read",
                       Level::Note}));
}

MobTypes ReadTypes(std::string_view text) {
    MemorySource source(text);
    return ReadMobTypes(source, "mobtypes.txt");
}

// Puts a line's type, its flags in hexadecimal and its line number in one string, as in "HUMAN
// 10000 @5", so one comparison covers all three. The buffer holds the eight digits that 32 bits
// can need and the closing zero.
std::string Describe(const MobTypeLine* m) {
    if (m == nullptr) return "none";
    char flags[16];
    std::snprintf(flags, sizeof flags, "%X", m->flags);
    return std::string(MobTypeName(m->type)) + " " + flags + " @" + std::to_string(m->line);
}

TEST(MobTypes, ReadsTheMessyFormsRealFilesHave) {
    const MobTypes types = ReadTypes(testing::kSampleMobTypes);
    struct Case {
        uint32_t id;
        std::string want;
        bool uop;
    } cases[] = {
        {1, "MONSTER 0 @3", false},    {400, "HUMAN 0 @12", false},  // the later line counts
        {401, "HUMAN 10000 @5", true}, {721, "ANIMAL 0 @6", false}, {1255, "SEA_MONSTER 10000 @7", true},
        {9, "EQUIPMENT 2 @11", false}, {2, "none", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(types.Lookup(c.id)), c.want) << c.id;
        EXPECT_EQ(types.UopFrames(c.id), c.uop) << c.id;
    }
    EXPECT_EQ(types.Bodies().size(), 6u);
    // The error first; what the client passes over is a note.
    EXPECT_EQ(
        Texts(types.Problems()),
        (std::vector<std::string>{
            "mobtypes.txt: line 10: no body ID from 0 to 65535 at the start",
            "mobtypes.txt: line 9: a type that is not MONSTER, SEA_MONSTER, ANIMAL, HUMAN or EQUIPMENT: "
            "passed over, as the client passes over it",
            "mobtypes.txt: 1 line is for a body that a later line is for too; the later line counts"}));
    EXPECT_EQ(types.Problems()[0].level, Level::Error);
    EXPECT_EQ(types.Problems()[1].level, Level::Note);
    EXPECT_EQ(types.Problems()[2].level, Level::Note);
}

TEST(MobTypes, EachBadLineIsLeftOutWithWhatIsWrong) {
    struct Case {
        std::string line;
        std::string want;  // the line as read, or its problem
    } cases[] = {
        {"400 HUMAN 10000", "HUMAN 10000 @1"},
        {"400 human 0x10000", "HUMAN 10000 @1"},
        {"400\tEQUIPMENT\tFFFFFFFF", "EQUIPMENT FFFFFFFF @1"},
        {"400 HUMAN 000000010000", "HUMAN 10000 @1"},
        {"65535 ANIMAL 0", "ANIMAL 0 @1"},
        {"65536 ANIMAL 0", "line 1: no body ID from 0 to 65535 at the start"},
        {"-1 ANIMAL 0", "line 1: no body ID from 0 to 65535 at the start"},
        {"400 HUMAN 10000 1000", "HUMAN 10000 @1"},  // what follows the flags is not read
        {"400 HUMAN 10000 x # y", "HUMAN 10000 @1"},
        {"400 HUMAN 1G", "line 1: the flags \"1G\" are not hexadecimal"},
        {"400 HUMAN 100000000", "line 1: the flags have more than eight hexadecimal digits"},

        {std::string(5000, '4'), "line 1: longer than 4,096 characters"},
    };
    // Each case is a file of one line, so the result is either that line or its problem. The
    // bodies that read well are 400 or 65535, hence the two lookups. Leading zeros do not count
    // towards the eight digits: 000000010000 has twelve and reads as 10000.
    for (const Case& c : cases) {
        const MobTypes types = ReadTypes(c.line + "\n");
        const std::string got = types.Problems().empty()
                                    ? Describe(types.Lookup(400) ? types.Lookup(400) : types.Lookup(65535))
                                    : types.Problems()[0].what;
        EXPECT_EQ(got, c.want) << c.line.substr(0, 40);
        // A line gives a body or a problem, never both and never neither. Only 40 characters go
        // into the message, as one case is 5,000 long.
        EXPECT_EQ(types.Problems().empty(), !types.Bodies().empty()) << c.line.substr(0, 40);
    }
}

TEST(MobTypes, KeepsTwentyProblemsAndCountsTheRest) {
    // Of the 30 bad lines the first 20 keep a problem each, and one more problem counts the other
    // 10, which makes 21. The good line comes last and without a newline: reading must go on after
    // the limit and take an unfinished last line.
    std::string text;
    for (int i = 0; i < 30; ++i) text += "x MONSTER 0\n";
    text += "5 MONSTER 10000";
    const MobTypes types = ReadTypes(text);
    ASSERT_EQ(types.Problems().size(), 21u);
    EXPECT_EQ(types.Problems()[19].what, "line 20: no body ID from 0 to 65535 at the start");
    EXPECT_EQ(types.Problems()[20].Text(), "mobtypes.txt: 10 more lines with errors");
    EXPECT_TRUE(types.UopFrames(5));
}

// The lines a real client's file has that the client passes over are no
// error: a note for each kind, naming its first lines, and the lines around
// them read.
TEST(MobTypes, LinesTheClientPassesOverAreANoteOfTheirKind) {
    const MobTypes types = ReadTypes(
        "400\n401 HUMAN\n492\tEQUIPMENT\t# Bandanna\n9 PLANT 0\n493 EQUIPMENT 0\n494 EQUIPMENT # a\n"
        "495 EQUIPMENT\n496 EQUIPMENT\n497 EQUIPMENT\n498 EQUIPMENT 10000\t0\t# a fourth column\n");
    EXPECT_EQ(
        Texts(types.Problems()),
        (std::vector<std::string>{"mobtypes.txt: lines 1, 2, 3, 6, 7 and 2 more: a line without flags: "
                                  "passed over, as the client passes over it",
                                  "mobtypes.txt: line 4: a type that is not MONSTER, SEA_MONSTER, ANIMAL, "
                                  "HUMAN or EQUIPMENT: passed over, as the client passes over it"}));
    for (const Problem& p : types.Problems()) EXPECT_EQ(p.level, Level::Note) << p.what;
    EXPECT_EQ(Describe(types.Lookup(493)), "EQUIPMENT 0 @5");
    EXPECT_EQ(Describe(types.Lookup(498)), "EQUIPMENT 10000 @10");
    EXPECT_EQ(types.Bodies().size(), 2u);
}

// Every combination of the writer's forms reads back line for line; the
// lines without flags are passed over, with one note.
TEST(MobTypes, WrittenFilesReadBackInEveryForm) {
    const TestMobType lines[] = {{400, "HUMAN", 0x10000},
                                 {1, "MONSTER", 0},
                                 {721, "ANIMAL", 0x2},
                                 {1255, "SEA_MONSTER", 0x10001},
                                 {987, "EQUIPMENT", 0xFFFFFFFF}};
    // The forms are bits that combine freely, and 1024 tries all settings of ten of them. A form
    // added to the writer needs this limit doubled to be covered.
    for (uint32_t forms = 0; forms < 1024; ++forms) {
        const std::string text = testing::WriteMobTypes(lines, forms);
        const MobTypes types = ReadTypes(text);
        if (forms & testing::kMobNoFlagLines) {
            ASSERT_EQ(types.Problems().size(), 1u) << forms;
            EXPECT_EQ(types.Problems()[0].level, Level::Note) << forms;
            EXPECT_TRUE(
                types.Problems()[0].what.ends_with(": a line without flags: passed over, as the client "
                                                   "passes over it"))
                << types.Problems()[0].what;
        } else {
            // The first text is taken only when the check fails, since the streamed part of the
            // macro runs only then. The list is not empty in that case, so [0] is valid.
            EXPECT_TRUE(types.Problems().empty()) << forms << ": " << Texts(types.Problems())[0];
        }
        ASSERT_EQ(types.Bodies().size(), std::size(lines)) << forms;
        for (const TestMobType& l : lines) {
            const MobTypeLine* m = types.Lookup(l.id);
            ASSERT_NE(m, nullptr) << forms << " " << l.id;
            EXPECT_EQ(MobTypeName(m->type), l.type) << forms;
            EXPECT_EQ(m->flags, l.flags) << forms;
        }
    }
}

TEST(UopAnimFrames, NamesAreTheClientsAndHashAsWhole) {
    // The literal fixes the format apart from the test writer: six digits for the body, two for
    // the action. The loops then take the edges of that padding, such as actions 9 and 10, and
    // check that the hash made from the numbers equals the hash of the whole name.
    EXPECT_EQ(UopAnimFrameName(400, 3), "build/animationlegacyframe/000400/03.bin");
    for (uint32_t body : {0u, 1u, 400u, 1255u, 65535u}) {
        for (uint32_t action : {0u, 9u, 10u, 99u}) {
            EXPECT_EQ(UopAnimFrameName(body, action), testing::AnimFrameEntryName(body, action));
            EXPECT_EQ(UopAnimFrameNameHash(body, action),
                      UopNameHash(testing::AnimFrameEntryName(body, action)));
        }
    }
}

// files points into sources, so sources is filled completely before the first address is taken;
// growing it afterwards could move its elements. For the same reason a copy of this struct would
// still point at the sources of the original.
struct Files {
    std::vector<std::string> bytes;
    std::vector<MemorySource> sources;
    std::vector<AnimFrameFile> files;
    explicit Files(std::vector<std::string> b) : bytes(std::move(b)) {
        for (const std::string& f : bytes) sources.emplace_back(f);
        for (size_t i = 0; i < bytes.size(); ++i)
            files.push_back({&sources[i], "AnimationFrame" + std::to_string(i + 1) + ".uop"});
    }
    AnimFrames Read() const { return ReadAnimFrames(files); }
};

TEST(UopAnimFrames, FindsEachActionAndTheFileOfTheFirst) {
    // Seven entries are written and six kept, as action 5 of body 400 is in both files. Body 400
    // has actions 0 and 5 from the first file and 99 from the second, so its count runs over both
    // while firstFile stays 0.
    const TestAnimAction first[] = {{400, 5}, {400, 0}, {7, 99}};
    const TestAnimAction second[] = {{400, 99}, {1255, 3}, {400, 5}, {1255, 12}};
    Files files({testing::WriteAnimFrameUop(first, 2), testing::WriteAnimFrameUop(second, 3)});
    const AnimFrames frames = files.Read();
    EXPECT_EQ(frames.Entries(), 6u);
    const UopActions body400 = frames.Actions(400);
    EXPECT_EQ(body400.count, 3u);
    EXPECT_TRUE(body400.Has(0) && body400.Has(5) && body400.Has(99));
    EXPECT_FALSE(body400.Has(1) || body400.Has(100));
    EXPECT_EQ(body400.firstFile, 0u);
    EXPECT_EQ(frames.Actions(1255).count, 2u);
    EXPECT_EQ(frames.Actions(1255).firstFile, 1u);
    EXPECT_EQ(frames.ActionsWithFrames(7), 1u);
    EXPECT_EQ(frames.ActionsWithFrames(401), 0u);
    EXPECT_EQ(frames.Actions(401).firstFile, std::nullopt);
    // The lookup that stops at the first action finds the same file.
    for (uint32_t body : {400u, 1255u, 7u, 401u})
        EXPECT_EQ(frames.FirstFile(body), frames.Actions(body).firstFile) << body;
    // An entry in two files: the first file given counts.
    EXPECT_EQ(frames.FileOf(400, 5), 0u);
    // FileOf answers for one action, so it can differ from the body's firstFile, which is 0 here.
    EXPECT_EQ(frames.FileOf(400, 99), 1u);
    EXPECT_EQ(frames.FileOf(400, 1), std::nullopt);
    EXPECT_EQ(frames.FileName(1), "AnimationFrame2.uop");
    ASSERT_EQ(frames.Problems().size(), 1u);
    EXPECT_EQ(
        frames.Problems()[0],
        (Problem{
            "AnimationFrame2.uop",
            "1 entry repeats the name of an entry before it, here or in an earlier file; the first counts",
            Level::Note}));
}

// An entry whose data is not in its file is not there; a file that is no
// UOP file, or whose table breaks off, costs only its own entries.
TEST(UopAnimFrames, ABadFileOrEntrySpoilsOnlyItsOwn) {
    const TestAnimAction first[] = {{400, 0}, {400, 1}, {400, 2}, {400, 3}};
    std::string damaged = testing::WriteAnimFrameUop(first, 2);
    // In the next write, 12 steps over the block's header and 34 over entry 0, to the data offset
    // of entry 1. The new offset is itself inside the file, two bytes before its end; it is the
    // data's length that takes it past.
    const std::vector<uint64_t> blocks = testing::UopBlockOffsets(damaged);
    // Entry 1's data past the end; the second block's chain link to itself.
    testing::PutU64(damaged, blocks[0] + 12 + 34, damaged.size() - 2);
    // The link to the next block follows the block's four-byte count. Entries 2 and 3 are in this
    // block and must still be found, so the loop may end the walk but not discard what was read.
    testing::PutU64(damaged, blocks[1] + 4, blocks[1]);
    const TestAnimAction second[] = {{1255, 0}};
    const TestAnimAction third[] = {{2, 0}};
    std::string notUop = testing::WriteAnimFrameUop(third, 1);
    // The first four bytes are read as a little-endian number: X is 0x58 and M is 0x4D, which
    // gives the 0x505958 and 0x50594D of the expected text.
    notUop[0] = 'X';
    Files files({damaged, testing::WriteAnimFrameUop(second, 1), notUop});
    const AnimFrames frames = files.Read();
    EXPECT_EQ(
        Texts(frames.Problems()),
        (std::vector<std::string>{
            "AnimationFrame1.uop: the table block chain loops back to offset " + std::to_string(blocks[1]),
            "AnimationFrame1.uop: 1 entry has no data inside the file: their actions count as without frames",
            "AnimationFrame3.uop: not a UOP file (it starts with 0x505958, not 0x50594D)"}));
    const UopActions body400 = frames.Actions(400);
    EXPECT_TRUE(body400.Has(0) && !body400.Has(1) && body400.Has(2) && body400.Has(3));
    EXPECT_EQ(frames.ActionsWithFrames(1255), 1u);
    EXPECT_EQ(frames.ActionsWithFrames(2), 0u);
}

// The cap is over all files: the entry that passes it, and the rest, are
// not kept, and the file where that happens says so.
TEST(UopAnimFrames, KeepsNoMoreThanTheCapOverAllFiles) {
    constexpr size_t kCap = size_t{1} << 19;
    std::vector<TestAnimAction> first, second;
    // One entry short of the cap, at 100 actions a body, which ends at body 5,242 and leaves 65000
    // free for the second file. That file's first entry reaches the cap exactly and is kept; its
    // other two are the ones reported.
    for (size_t i = 0; i < kCap - 1; ++i) first.push_back({uint32_t(i / 100), uint32_t(i % 100)});
    second.push_back({65000, 1});
    second.push_back({65000, 2});
    second.push_back({65000, 3});
    Files files({testing::WriteAnimFrameUop(first, 5000), testing::WriteAnimFrameUop(second, 5000)});
    const AnimFrames frames = files.Read();
    EXPECT_EQ(frames.Entries(), kCap);
    EXPECT_EQ(Texts(frames.Problems()),
              std::vector<std::string>{"AnimationFrame2.uop: more than 524,288 entries over all files: 2 of "
                                       "this file's are not read"});
    EXPECT_EQ(frames.ActionsWithFrames(0), 100u);
    EXPECT_EQ(frames.Actions(65000).count, 1u);
    EXPECT_TRUE(frames.Actions(65000).Has(1));
}

}  // namespace
}  // namespace wendrak::uo
