// The frames a wearable's chain points at, end to end: item and audit
// decode every block of each body's route, tell the damaged ones as a
// broken link of their own, and note the body's actions an item lacks, on
// a MUL client and a UOP one written here.
#include <gtest/gtest.h>

#include <regex>

#include "cli_program.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"

namespace wendrak::cli {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::Utf8;

constexpr uint32_t kWearable = 0x00400000;
// The human male's actions; the robe has them all, the cloak 0 and 1.
constexpr uint32_t kBodyActions[] = {0, 1, 2, 3, 5};

// A block too short for its palette, and one whose count has no room for
// its offsets.
std::string ShortBlock() {
    return std::string(100, '\x11');
}
std::string CountPastRoom() {
    std::string block(512 + 4, '\0');
    block[512] = '\xE8';
    block[513] = '\x03';
    return block;
}

// Wearables whose gumps and art are all there, so that only their frames
// can break their chains: a robe (0x26A) with every action of the body, a
// cloak (0x26B) with two, two robes of one damaged animation (0x26C), and
// a gown (0x26D) whose frames are whole but that equipconv.def draws as
// 0x26C on the female body.
class FrameChain : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        s_uop = s_root / "uop";
        const testing::TestItem items[] = {{0x10, kWearable, 0x26A, 20, "robe"},
                                           {0x11, kWearable, 0x26B, 20, "cloak"},
                                           {0x12, kWearable, 0x26C, 20, "torn robe"},
                                           {0x13, kWearable, 0x26C, 20, "torn robe, dyed"},
                                           {0x14, kWearable, 0x26D, 20, "gown"}};
        std::vector<testing::TestGump> gumps, arts;
        for (uint32_t anim = 0x26A; anim <= 0x26D; ++anim) {
            gumps.push_back({50000 + anim, 40, 70});
            gumps.push_back({60000 + anim, 40, 70});
        }
        for (const auto& item : items) arts.push_back(testing::PatternArt(0x4000 + item.index, 20, 30));
        const testing::MulFiles mulGumps = testing::WriteMul(gumps, 0xFFFF);
        const testing::MulFiles art = testing::WriteMul(arts, 0x14000);
        for (const auto& dir : {s_mul, s_uop}) {
            std::filesystem::create_directories(dir);
            testing::WriteFile(dir / "gumpidx.mul", mulGumps.index);
            testing::WriteFile(dir / "gumpart.mul", mulGumps.art);
            testing::WriteFile(dir / "artidx.mul", art.index);
            testing::WriteFile(dir / "art.mul", art.art);
            testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 1, items));
            testing::WriteFile(dir / "equipconv.def", "401\t621\t620\t621\t0\n");
        }

        std::vector<testing::TestAnimAction> mul;
        for (uint32_t body : {400u, 0x26Au, 0x26Cu, 0x26Du}) {
            for (uint32_t a : kBodyActions) mul.push_back({body, a, 0x1F});
        }
        mul.push_back({0x26B, 0, 0x1F});
        mul.push_back({0x26B, 1, 0x1F});
        // 0x26C: action 0's direction 2 and action 3's direction 4 damaged.
        for (auto& a : mul) {
            if (a.body == 0x26C && a.action == 0) a.directions = 0x1B;
            if (a.body == 0x26C && a.action == 3) a.directions = 0x0F;
        }
        mul.push_back({0x26C, 0, 0x04, ShortBlock()});
        mul.push_back({0x26C, 3, 0x10, CountPastRoom()});
        const testing::AnimMulFiles anim =
            testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
        testing::WriteFile(s_mul / "anim.idx", anim.index);
        testing::WriteFile(s_mul / "anim.mul", anim.mul);

        // The same bodies in AnimationFrame1.uop, the damaged animation's
        // action 3 an entry too short for its header.
        std::vector<testing::TestAnimAction> uop;
        for (const auto& a : mul) {
            if (a.body == 0x26C && a.action == 3) continue;
            if (a.block.empty()) uop.push_back({a.body, a.action});
        }
        uop.push_back({0x26C, 3, 0x1F, std::string(20, '\0')});
        testing::WriteFile(s_uop / "AnimationFrame1.uop", testing::WriteAnimFrameUop(uop, 4));
        testing::WriteFile(s_uop / "mobtypes.txt",
                           "400 HUMAN 10000\n401 HUMAN 10000\n618 EQUIPMENT 10000\n619 EQUIPMENT 10000\n"
                           "620 EQUIPMENT 10000\n621 EQUIPMENT 10000\n");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static inline std::filesystem::path s_root, s_mul, s_uop;
};

RunResult RunCli(const std::vector<std::string>& args) {
    return RunProgram(testing::Program(), args, "", std::nullopt);
}

// The notes of one item's row of item -f json, as the text between its
// brackets, without those that tell of mobtypes.txt's lines.
std::string NotesOf(const std::string& row) {
    const size_t at = row.find("\"notes\":[");
    if (at == std::string::npos) return row;
    return std::regex_replace(row.substr(at + 9, row.rfind(']') - at - 9),
                              std::regex("\"mobtypes.txt line [0-9]+ gives it frames in the UOP files\","),
                              "");
}

// What a block that cannot be read breaks, and what it does not: item
// names the damage and where it is, and tells the error once however many
// answers show it; audit lists the items of the damaged animation alone,
// counts them under the new kind and ends with status 1.
TEST_F(FrameChain, DamagedFramesAreABrokenLinkOfTheirOwn) {
    const struct {
        std::filesystem::path dir;
        std::string damage;
    } clients[] = {
        {s_mul,
         "anim.mul: body 0x26C, action 0, direction 2: its data (100 bytes) is too short for the palette "
         "and the frame count; 1 more block of body 0x26C cannot be read either"},
        {s_uop,
         "AnimationFrame1.uop: body 0x26C, action 3: its data (20 bytes) is too short for the header and "
         "the frame count"},
    };
    for (const auto& c : clients) {
        const std::string note = "the frames are damaged: " + c.damage;
        const RunResult item = RunCli({"item", "-c", Utf8(c.dir), "-f", "json", "12", "13", "12", "10"});
        EXPECT_EQ(item.status, 1) << c.dir;
        EXPECT_EQ(item.err, "wendrak-cli: " + c.damage + "\n") << c.dir;
        size_t rows = 0;
        for (size_t at = 0; (at = item.out.find(note, at)) != std::string::npos; at += note.size()) ++rows;
        EXPECT_EQ(rows, 3u) << item.out;
        // A range's frames are checked ahead, on every processor: its
        // answers are those of its IDs one by one.
        const RunResult range = RunCli({"item", "-c", Utf8(c.dir), "-f", "json", "10-14"});
        const RunResult ones =
            RunCli({"item", "-c", Utf8(c.dir), "-f", "json", "10", "11", "12", "13", "14"});
        EXPECT_EQ(range.out, ones.out) << c.dir;
        EXPECT_EQ(range.err, ones.err) << c.dir;
        EXPECT_EQ(range.err, "wendrak-cli: " + c.damage + "\n") << c.dir;

        const RunResult audit = RunCli({"audit", "-c", Utf8(c.dir), "-f", "csv"});
        EXPECT_EQ(audit.status, 1) << c.dir;
        EXPECT_EQ(audit.err, "wendrak-cli: " + c.damage +
                                 "\n"
                                 "wendrak-cli: note: 5 wearable items checked, 3 with a broken link\n"
                                 "wendrak-cli: note: the frames are damaged: 3\n")
            << c.dir;
        // The two torn robes, and the gown on the female body.
        for (const char* id : {"0x12,", "0x13,", "0x14,"})
            EXPECT_NE(audit.out.find(std::string("\n") + id), std::string::npos) << id << audit.out;
        EXPECT_EQ(audit.out.find("\n0x10,"), std::string::npos) << audit.out;
        EXPECT_EQ(audit.out.find("\n0x11,"), std::string::npos) << audit.out;
        // The table's summary names the kind.
        const RunResult table = RunCli({"audit", "-c", Utf8(c.dir)});
        EXPECT_NE(
            table.out.find("\n5 wearable items checked, 3 with a broken link\nthe frames are damaged: 3\n"),
            std::string::npos)
            << table.out;
    }
    // The report's filter and rows take the kind as the summary does.
    const std::filesystem::path report = s_root / "report";
    EXPECT_EQ(RunCli({"audit", "-c", Utf8(s_mul), "--html", Utf8(report)}).status, 1);
    const std::string page = testing::ReadFile(report / "index.html");
    EXPECT_NE(page.find("value=\"damaged-frames\" checked> the frames are damaged: 3"), std::string::npos);
    EXPECT_NE(page.find("<tr id=\"item-0x12\" class=\"item\" data-kinds=\"damaged-frames\">"),
              std::string::npos);
    EXPECT_NE(page.find("<tr id=\"item-0x11\" class=\"item\" data-kinds=\"ok\">"), std::string::npos);
}

// item's full note counts the frames that decode, each body's route apart
// where the two differ; an item without some of the body's actions has a
// note that sums them up and no broken link.
TEST_F(FrameChain, ItemCountsTheFramesAndTheActionsAnItemLacks) {
    const struct {
        std::filesystem::path dir;
        std::string file;
        // The gown's female frames: whole but for one block of 50 frames
        // (MUL), one entry of 10 (UOP).
        std::string damagedFrames;
    } clients[] = {{s_mul, "anim.mul", "46"}, {s_uop, "AnimationFrame1.uop", "40"}};
    for (const auto& c : clients) {
        const RunResult r = RunCli({"item", "-c", Utf8(c.dir), "-f", "json", "10", "11", "14"});
        std::vector<std::string> rows;
        for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
            rows.push_back(NotesOf(r.out.substr(at, end - at)));
        ASSERT_EQ(rows.size(), 3u) << r.out;
        EXPECT_EQ(rows[0], "\"its frames: 5 actions, 50 frames, of body 0x26A in " + c.file + "\"") << c.file;
        EXPECT_EQ(rows[1], "\"its frames: 2 actions, 20 frames, of body 0x26B in " + c.file +
                               "\",\"lacks 3 of the body's actions (2 to 3, 5): it vanishes while the "
                               "body does them\"")
            << c.file;
        EXPECT_NE(rows[2].find("\"its frames on the male body: 5 actions, 50 frames, of body 0x26D in " +
                               c.file + "\",\"its frames on the female body: 5 actions, " + c.damagedFrames +
                               " frames, of body 0x26C in " + c.file + "\",\"the frames are damaged: "),
                  std::string::npos)
            << rows[2];
        EXPECT_EQ(rows[2].find("lacks"), std::string::npos) << rows[2];
    }
}

}  // namespace
}  // namespace wendrak::cli
