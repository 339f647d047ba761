// A change made to a folder's files and undone through the journal: what
// each file holds after either, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/uo/client_writer.h"
#include "uo/system/files.h"
#include "uo/writers/change.h"
#include "uo/writers/gump_writer.h"

namespace wendrak::uo {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder with big.uop (20 bytes) and small.mul (10 bytes). Sample's
// offsets, sizes and old bytes are counted against exactly these contents, so changing either
// string means recounting Sample and the expected results.
class ChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("wendrak-change-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run stopped before TearDown can leave a journal behind, which would upset the tests
        // that expect none.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Put("big.uop", "HEADER--ROW1ROW2tail");
        Put("small.mul", "0123456789");
    }
    void TearDown() override {
        // With an error code, a folder that cannot be removed does not make TearDown throw.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Dir() const { return m_dir.string(); }
    void Put(const std::string& name, const std::string& bytes) {
        // Opening truncates, so the whole file is replaced; the temporary stream closes at the end
        // of the statement, before a later call reads the file.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A row of the big file pointed at appended bytes, and the small file
    // changed and grown.
    static Change Sample() {
        Change c{"import 0xC5BA", {}};
        // 20 bytes before and 24 after, the difference being the 4 of "NEW!". The region at 8
        // names the bytes expected there as well as the new ones.
        c.files.push_back({"big.uop", FileChange::How::InPlace, 20, 24, "NEW!", {{8, "ROW1", "ROWX", ""}}});
        // The second region starts at 12, past the old end of 10. Its old bytes are two zeros
        // because growth is zero-filled; bytes 10 and 11 are in no region and stay zero.
        c.files.push_back({"small.mul",
                           FileChange::How::Rewritten,
                           10,
                           14,
                           {},
                           {{2, "23", "ab", ""}, {12, std::string(2, '\0'), "yz", ""}}});
        return c;
    }
    fs::path m_dir;
};

TEST_F(ChangeTest, MadeThenUndoneThroughTheJournal) {
    Journal journal;
    std::string error;
    ProblemList notes;
    ASSERT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Done) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROWXROW2tailNEW!");
    EXPECT_EQ(Get("small.mul"), std::string("01ab456789\0\0yz", 14));
    EXPECT_EQ(Get("small.mul.bak"), "0123456789");

    Journal read;
    ASSERT_TRUE(ReadJournal(Dir(), read, error)) << error;
    ASSERT_EQ(read.spans.size(), 1u);
    EXPECT_EQ(read.last.what, "import 0xC5BA");
    EXPECT_EQ(JournalText({read.last}), JournalText({journal.last}));
    EXPECT_EQ(Get(kJournalName), JournalText({journal.last}));
    EXPECT_TRUE(read.last.files[0].appended.empty());  // the appended bytes are in the file, not the journal

    ASSERT_EQ(UndoLast(Dir(), read, error, notes), ApplyResult::Done) << error;
    // Old bytes back where they were pointed at, and what was appended
    // given back: it was still the file's end.
    EXPECT_EQ(Get("big.uop"), "HEADER--ROW1ROW2tail");
    EXPECT_EQ(Get("small.mul"), "0123456789");
    EXPECT_TRUE(notes.empty());
    ASSERT_TRUE(ReadJournal(Dir(), read, error));
    EXPECT_TRUE(read.Empty());
    EXPECT_EQ(UndoLast(Dir(), read, error, notes), ApplyResult::Unchanged);
    EXPECT_NE(error.find("nothing to undo"), std::string::npos);
}

// A region that makes the others seen is journaled as written last, read
// back so, and put back with the rest.
TEST_F(ChangeTest, ARegionWrittenLastIsJournaledAsSuch) {
    Change change{"import 0xC5BB", {}};
    change.files.push_back({"big.uop",
                            FileChange::How::InPlace,
                            20,
                            24,
                            "NEW!",
                            {{8, "ROW1", "ROWX", "", true}, {12, "ROW2", "ROWY", ""}}});
    Journal journal;
    std::string error;
    ASSERT_EQ(ApplyChange(Dir(), change, journal, error), ApplyResult::Done) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROWXROWYtailNEW!");
    EXPECT_EQ(Get(kJournalName),
              "wendrak-cli journal 1\nchange import 0xC5BB\nfile big.uop in-place 20 24\n"
              "at 8 524f5731 524f5758 last\nat 12 524f5732 524f5759\n");
    Journal read;
    ASSERT_TRUE(ReadJournal(Dir(), read, error)) << error;
    ASSERT_EQ(read.last.files.size(), 1u);
    ASSERT_EQ(read.last.files[0].regions.size(), 2u);
    EXPECT_TRUE(read.last.files[0].regions[0].last);
    EXPECT_FALSE(read.last.files[0].regions[1].last);
    ProblemList notes;
    ASSERT_EQ(UndoLast(Dir(), read, error, notes), ApplyResult::Done) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROW1ROW2tail");
}

TEST_F(ChangeTest, AFileNotAsExpectedIsRefusedBeforeAnythingIsWritten) {
    Journal journal;
    std::string error;
    Put("big.uop", "HEADER--ROW9ROW2tail");
    EXPECT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Unchanged);
    EXPECT_NE(error.find("big.uop: the bytes at offset 8"), std::string::npos) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROW9ROW2tail");
    EXPECT_EQ(Get("small.mul"), "0123456789");
    EXPECT_FALSE(fs::exists(m_dir / kJournalName));

    Put("big.uop", "HEADER--ROW1ROW2tail");
    Put("small.mul", "01234567890");
    EXPECT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Unchanged);
    EXPECT_NE(error.find("small.mul: is 11 bytes, not the 10"), std::string::npos) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROW1ROW2tail");
}

TEST_F(ChangeTest, UndoRefusesWhatWasChangedSinceAndLeavesWhatWasNeverSwitched) {
    Journal journal;
    std::string error;
    ProblemList notes;
    ASSERT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Done) << error;
    Put("big.uop", "HEADER--ROWQROW2tailNEW!");
    EXPECT_EQ(UndoLast(Dir(), journal, error, notes), ApplyResult::Unchanged);
    EXPECT_NE(error.find("something else changed it since"), std::string::npos) << error;
    EXPECT_EQ(journal.spans.size(), 1u);

    // As a change stopped after its journal and before its switch leaves it.
    Put("big.uop", "HEADER--ROW1ROW2tailNEW!");
    Put("small.mul", "0123456789");
    ASSERT_EQ(UndoLast(Dir(), journal, error, notes), ApplyResult::Done) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROW1ROW2tail");
    EXPECT_EQ(Get("small.mul"), "0123456789");
    EXPECT_TRUE(journal.Empty());
}

TEST_F(ChangeTest, TheJournalKeepsTheLatestChanges) {
    Journal journal;
    std::string error;
    ProblemList notes;
    for (size_t i = 0; i < kJournalChanges + 2; ++i) {
        Change c{"set-item " + std::to_string(i), {}};
        const std::string now = Get("small.mul");
        std::string next = now;
        next[0] = static_cast<char>('A' + i);
        c.files.push_back({"small.mul",
                           FileChange::How::Rewritten,
                           10,
                           10,
                           {},
                           {{0, now.substr(0, 1), next.substr(0, 1), ""}}});
        ASSERT_EQ(ApplyChange(Dir(), c, journal, error), ApplyResult::Done) << error;
    }
    ASSERT_EQ(journal.spans.size(), kJournalChanges);
    std::vector<Change> all;
    ASSERT_TRUE(ParseJournal(Get(kJournalName), all, error)) << error;
    EXPECT_EQ(all.front().what, "set-item 2");
    ASSERT_EQ(UndoLast(Dir(), journal, error, notes), ApplyResult::Done) << error;
    EXPECT_EQ(Get("small.mul")[0], 'A' + kJournalChanges);
    // The change before it read again from the journal, to be undone next.
    EXPECT_EQ(journal.last.what, "set-item " + std::to_string(kJournalChanges));
    ASSERT_EQ(UndoLast(Dir(), journal, error, notes), ApplyResult::Done) << error;
    EXPECT_EQ(Get("small.mul")[0], 'A' + kJournalChanges - 1);
}

// A row written in place and cut off part way by a power loss holds some
// of its bytes before and some after: undo puts it back like a row whole.
// A byte that is neither was changed since.
TEST_F(ChangeTest, UndoPutsBackARegionTornBetweenItsBytesBeforeAndAfter) {
    const struct {
        std::string row;
        ApplyResult result;
    } cases[] = {
        {"WXYZ", ApplyResult::Done},       // switched
        {"WXW1", ApplyResult::Done},       // torn: the first half written
        {"ROYZ", ApplyResult::Done},       // torn: the last half written
        {"ROW1", ApplyResult::Done},       // never switched
        {"WXQZ", ApplyResult::Unchanged},  // a byte neither before nor after
    };
    for (const auto& c : cases) {
        Put("big.uop", "HEADER--ROW1ROW2tail");
        std::error_code ec;
        fs::remove(m_dir / kJournalName, ec);
        Journal journal;
        std::string error;
        ProblemList notes;
        Change change{"import 0xC5BA", {}};
        change.files.push_back(
            {"big.uop", FileChange::How::InPlace, 20, 24, "NEW!", {{8, "ROW1", "WXYZ", ""}}});
        ASSERT_EQ(ApplyChange(Dir(), change, journal, error), ApplyResult::Done) << error;
        Put("big.uop", "HEADER--" + c.row + "ROW2tailNEW!");
        EXPECT_EQ(UndoLast(Dir(), journal, error, notes), c.result) << c.row << ": " << error;
        if (c.result == ApplyResult::Done) {
            EXPECT_EQ(Get("big.uop"), "HEADER--ROW1ROW2tail") << c.row;
        } else {
            EXPECT_NE(error.find("big.uop: the bytes at offset 8 are not what the change left there"),
                      std::string::npos)
                << error;
            EXPECT_EQ(Get("big.uop"), "HEADER--" + c.row + "ROW2tailNEW!") << c.row;
        }
    }
}

// The note of a change cut off part way: some regions switched and others
// not, or one torn; none where the change is whole either way, or where
// there is no journal.
TEST_F(ChangeTest, AChangeCutOffPartWayIsNoted) {
    EXPECT_FALSE(CutOffNote(Dir()));
    Journal journal;
    std::string error;
    Change change{"import 0xC5BA and 1 more", {}};
    change.files.push_back({"big.uop",
                            FileChange::How::InPlace,
                            20,
                            24,
                            "NEW!",
                            {{8, "ROW1", "WXYZ", ""}, {12, "ROW2", "wxyz", ""}}});
    ASSERT_EQ(ApplyChange(Dir(), change, journal, error), ApplyResult::Done) << error;
    const struct {
        std::string rows;
        bool noted;
    } cases[] = {
        {"WXYZwxyz", false}, {"ROW1ROW2", false}, {"WXYZROW2", true},
        {"WXW1ROW2", true},  {"WXYZwxW2", true},  {"QQQQROW2", false},
    };
    for (const auto& c : cases) {
        Put("big.uop", "HEADER--" + c.rows + "tailNEW!");
        const std::optional<Problem> note = CutOffNote(Dir());
        EXPECT_EQ(note.has_value(), c.noted) << c.rows;
        if (note) {
            EXPECT_EQ(note->Text(),
                      "wendrak-cli.journal: the last change (import 0xC5BA and 1 more) was cut off part way");
            EXPECT_EQ(note->level, Level::Note);
        }
    }
}

// A change that fails before its switch leaves the client as it was: what
// it appended is given back.
TEST_F(ChangeTest, AChangeThatFailsBeforeItsSwitchGivesBackWhatItAppended) {
    Journal journal;
    std::string error;
    // The journal cannot be written: something else took its place since
    // it was read.
    fs::create_directory(m_dir / kJournalName);
    EXPECT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Unchanged);
    EXPECT_TRUE(error.starts_with("wendrak-cli.journal: is a folder")) << error;
    EXPECT_EQ(Get("big.uop"), "HEADER--ROW1ROW2tail");
    EXPECT_EQ(Get("small.mul"), "0123456789");
}

// The journal never holds more than its reader takes: older changes go to
// make room for a new one, and one too large alone is refused before
// anything is written. A region of 64 bytes takes a line of some 270, so
// 128,000 of them take more than half the journal.
TEST_F(ChangeTest, TheJournalStaysWithinWhatItsReaderTakes) {
    constexpr size_t kRegions = 256'000, kLength = 64, kSize = kRegions * kLength;
    Put("huge.mul", std::string(kSize, '\0'));
    // Regions from..to of huge.mul made `to`, from what the changes before
    // left there.
    const auto regions = [&](const std::string& what, size_t from, size_t to, char made) {
        Change c{what, {}};
        c.files.push_back({"huge.mul", FileChange::How::Rewritten, kSize, kSize, {}, {}});
        for (size_t i = from; i < to; ++i) {
            const char was = made == 'y' && i >= kRegions / 2 ? 'x' : '\0';
            c.files[0].regions.push_back(
                {i * kLength, std::string(kLength, was), std::string(kLength, made), ""});
        }
        return c;
    };
    Journal journal;
    std::string error;
    ASSERT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Done) << error;
    ASSERT_EQ(ApplyChange(Dir(), regions("set-item 1", 0, kRegions / 2, 'x'), journal, error),
              ApplyResult::Done)
        << error;
    ASSERT_EQ(ApplyChange(Dir(), regions("set-item 2", kRegions / 2, kRegions, 'x'), journal, error),
              ApplyResult::Done)
        << error;
    EXPECT_LE(fs::file_size(m_dir / kJournalName), kJournalMost);
    Journal read;
    ASSERT_TRUE(ReadJournal(Dir(), read, error)) << error;
    ASSERT_EQ(read.spans.size(), 1u);  // the two before it dropped to make room
    EXPECT_EQ(read.last.what, "set-item 2");

    // The file as the change expects it, but too large for any journal.
    Put("huge.mul", std::string(kSize / 2, '\0') + std::string(kSize / 2, 'x'));
    const std::string text = Get(kJournalName);
    EXPECT_EQ(ApplyChange(Dir(), regions("set-item 3", 0, kRegions, 'y'), journal, error),
              ApplyResult::Unchanged);
    EXPECT_NE(error.find("more than the 67,108,864 a journal holds"), std::string::npos) << error;
    EXPECT_EQ(Get("huge.mul"), std::string(kSize / 2, '\0') + std::string(kSize / 2, 'x'));
    EXPECT_EQ(Get(kJournalName), text);
}

// A journal whose last line lost its newline (written by hand) is copied
// into the next one whole, line by line.
TEST_F(ChangeTest, AJournalWithoutItsLastNewlineTakesTheNextChange) {
    Change first{"set-item 0x1", {}};
    first.files.push_back({"small.mul", FileChange::How::Rewritten, 10, 10, {}, {{5, "5", "5", ""}}});
    std::string text = JournalText({first});
    text.pop_back();
    Put(kJournalName, text);
    Journal journal;
    std::string error;
    ASSERT_TRUE(ReadJournal(Dir(), journal, error)) << error;
    ASSERT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Done) << error;
    std::vector<Change> all;
    ASSERT_TRUE(ParseJournal(Get(kJournalName), all, error)) << error;
    EXPECT_EQ(JournalText(all), JournalText({first, journal.last}));
}

// The journal read from its file a piece at a time reads as its text does:
// the same refusals, and lines that cross the pieces whole.
TEST_F(ChangeTest, AJournalReadFromItsFileReadsAsItsText) {
    const std::string head = "wendrak-cli journal 1\n";
    Change many{"import 0xC5BA and 299 more", {}};
    many.files.push_back({"big.uop", FileChange::How::InPlace, 100'000, 100'000, {}, {}});
    for (uint64_t i = 0; i < 300; ++i)
        many.files[0].regions.push_back({i * 64, std::string(34, 'a'), std::string(34, 'b'), ""});
    const std::string cases[] = {
        JournalText({Sample(), many}),
        JournalText({many, Sample()}),
        head + "change x\nat 0 00 01\n",
        head + "change " + std::string(100'000, 'x') + "\nchange y\n",
        JournalText({many}) + "at 1 00 01\n",
        head,
        "",
    };
    for (const std::string& text : cases) {
        Put(kJournalName, text);
        std::vector<Change> parsed;
        std::string parseError, readError;
        const bool parses = ParseJournal(text, parsed, parseError);
        Journal read;
        EXPECT_EQ(ReadJournal(Dir(), read, readError), parses) << parseError;
        if (!parses) {
            EXPECT_EQ(readError, std::string(kJournalName) + ": " + parseError);
            continue;
        }
        ASSERT_EQ(read.spans.size(), parsed.size());
        if (!parsed.empty()) {
            EXPECT_EQ(JournalText({read.last}), JournalText({parsed.back()}));
        }
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(text.substr(read.spans[i].from, read.spans[i].to - read.spans[i].from),
                      JournalText({parsed[i]}).substr(head.size()));
        }
    }
}

#ifndef _WIN32
// A journal that is no regular file could not be replaced: it is refused
// as it is read, before anything is written.
TEST_F(ChangeTest, AJournalThatIsNoRegularFileIsRefused) {
    Journal journal;
    std::string error;
    ASSERT_EQ(ApplyChange(Dir(), Sample(), journal, error), ApplyResult::Done) << error;
    fs::rename(m_dir / kJournalName, m_dir / "elsewhere");
    fs::create_symlink("elsewhere", m_dir / kJournalName);
    EXPECT_FALSE(ReadJournal(Dir(), journal, error));
    EXPECT_TRUE(error.starts_with("wendrak-cli.journal: is a symbolic link")) << error;
    EXPECT_FALSE(CutOffNote(Dir()));
}
#endif

TEST(Journal, DamagedTextIsRefusedWithItsLine) {
    const std::string head = "wendrak-cli journal 1\n";
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "line 0: empty"},
        {"something else\n", "line 1: not a journal: its first line is not \"wendrak-cli journal 1\""},
        {head + "file a.mul in-place 1 2\n", "line 2: a file before any change"},
        {head + "change x\nat 0 00 01\n", "line 3: a region before any file"},
        {head + "change x\nfile ../a.mul in-place 1 2\n", "line 3: a file line is not"},
        {head + "change x\nfile a/b in-place 1 2\n", "line 3: a file line is not"},
        {head + "change x\nfile a.mul in-place 5 2\n", "line 3: an appended file that shrinks"},
        {head + "change x\nfile a.mul rewritten 4 4\nat 3 0000 0101\n",
         "line 4: a region past the file's end"},
        {head + "change x\nfile a.mul rewritten 4 4\nat 0 00 0101\n", "line 4: a region line is not"},
        {head + "change x\nfile a.mul rewritten 4 4\nat 0 0g 01\n", "line 4: a region line is not"},
        {head + "change x\nfile a.mul rewritten 4 4\nat 0 00 01 first\n", "line 4: a region line is not"},
        {head + "change x\nfile a.mul rewritten 4 4\nat 0 0A 01\n", "line 4: a region line is not"},
        {head + "change x\nfile a.mul rewritten 4 4\nat +1 00 01\n", "line 4: a region line is not"},
        {head + "change x\nfile a.mul rewritten 4 1234567890123456789\n", "line 3: a file line is not"},
        {head + "change x\nfile a.mul rewritten 4 4\nat 0 00 01 last last\n", "line 4: a region line is not"},
        {head + "change x\nfile a.mul rewritten 9 9\nat 2 00 01\nat 1 00 01\n",
         "line 5: regions out of order"},
        {head + "bogus\n", "line 2: an unknown line"},
        {head + "change x\n\nchange y\n", "line 3: an empty line"},
        {head + "change\n", "line 2: a change without its text"},
        {head + "change " + std::string(5000, 'x') + "\n", "line 2: longer than any line of a journal"},
    };
    for (const auto& c : cases) {
        std::vector<Change> changes{{"kept?", {}}};
        std::string error;
        EXPECT_FALSE(ParseJournal(c.text, changes, error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << " -> " << error;
        EXPECT_TRUE(changes.empty());
    }
}

// New items' art takes the flag most of the first eight items whose art can
// be read carry, the lowest item's on a tie, and 0 where none can be read:
// land tiles, items past the eighth and art that cannot be read do not
// count.
TEST(ItemArtFlag, IsTheOneMostOfTheFirstReadableItemsHave) {
    struct Art {
        uint32_t item;
        uint32_t flag;
        bool damaged = false;  // its record points past the end of art.mul
    };
    const struct {
        const char* name;
        std::vector<Art> arts;
        uint32_t flag;
    } cases[] = {
        {"no item", {}, 0},
        {"one", {{7, 0x1234}}, 0x1234},
        {"most", {{1, 0x10}, {2, 0x20}, {5, 0x20}}, 0x20},
        {"a tie", {{1, 0x20}, {2, 0x10}, {3, 0x10}, {4, 0x20}}, 0x20},
        {"the first eight",
         {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 1}, {10, 1}, {11, 1}, {12, 1}},
         2},
        {"damaged art", {{1, 0x10}, {2, 0x20, true}, {3, 0x20, true}}, 0x10},
    };
    const fs::path dir =
        fs::temp_directory_path() /
        ("wendrak-art-flag-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const testing::TestGump gumps[] = {testing::PatternGump(1, 4, 4)};
        const testing::MulFiles gumpFiles = testing::WriteMul(gumps, 2);
        testing::WriteFile(dir / "gumpidx.mul", gumpFiles.index);
        testing::WriteFile(dir / "gumpart.mul", gumpFiles.art);
        std::vector<testing::TestGump> arts = {testing::LandTile(0, 0x1234), testing::LandTile(1, 0x1234)};
        for (const Art& a : c.arts)
            arts.push_back(testing::PatternArt(ArtOfItem(a.item), 5, 6, a.item, a.flag));
        testing::MulFiles artFiles = testing::WriteMul(arts, ArtOfItem(16));
        for (const Art& a : c.arts) {
            if (a.damaged) testing::PutU32(artFiles.index, size_t{ArtOfItem(a.item)} * 12, 1u << 30);
        }
        testing::WriteFile(dir / "artidx.mul", artFiles.index);
        testing::WriteFile(dir / "art.mul", artFiles.art);
        Client client;
        ProblemList problems;
        ASSERT_TRUE(client.Open(dir.string(), kReadItemArt, problems));
        ASSERT_NE(client.ArtIndex(), nullptr);
        EXPECT_EQ(ItemArtFlagOf(client), c.flag);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace wendrak::uo
