// export end to end: the real program writes a client's gumps into a
// folder, one PNG each, read back here and held to what png draws.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli/command_table.h"
#include "cli_program.h"
#include "read_back.h"
#include "run_program.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/png_reader.h"

namespace wendrak::cli {
namespace {

using testing::Expected;
using testing::Lines;
using testing::Names;
using testing::Picture;
using testing::Pixels;
using testing::Rgba;
using uo::Hex;

// A MUL client with verdata.mul's patches, and a UOP client whose entries
// are stored as current clients store them (as they are, zlib, zlib and
// the transform). Each has gumps at the ends of its walk, a gump with
// damaged art and a gump that draws nothing; the UOP client has gumps
// past the MUL slots, one past the IDs it walks, and a patch past those.
class Export : public ::testing::Test {
protected:
    static constexpr uint32_t kPastWalk = kLastWalkedUopGump + 1;
    static constexpr uint32_t kPatchedPastWalk = 0x20000;

    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        s_uop = s_root / "uop";
        for (const auto& d : {s_mul, s_uop}) std::filesystem::create_directories(d);
        uint32_t seed = 1;
        // A gump of a pattern of its own, which the client draws last for its ID.
        const auto pattern = [&](const std::filesystem::path& client, uint32_t id, uint32_t w, uint32_t h) {
            s_art[{client, id}] = testing::ArtPattern(w, h, seed);
            return testing::PatternGump(id, w, h, seed++);
        };
        testing::TestGump damaged = testing::PatternGump(0xC5BD, 6, 4);
        testing::PutU32(damaged.art, 8, 1);  // row 2 starts inside the row table

        const testing::TestGump mul[] = {pattern(s_mul, 0, 7, 5),
                                         testing::PatternGump(0xC5BA, 20, 44, 90),  // patched below
                                         damaged,
                                         {0xC5BE, 0, 5},  // data, but no width
                                         pattern(s_mul, kLastGumpSlot, 9, 9)};
        const testing::MulFiles files = testing::WriteMul(mul, kGumpSlotCount);
        testing::WriteFile(s_mul / "gumpidx.mul", files.index);
        testing::WriteFile(s_mul / "gumpart.mul", files.art);
        const testing::TestPatch mulPatches[] = {testing::GumpPatch(pattern(s_mul, 0xC5BA, 12, 10)),
                                                 testing::GumpPatch(pattern(s_mul, 0xC5BB, 5, 8))};
        testing::WriteFile(s_mul / "verdata.mul", testing::WriteVerdata(mulPatches));

        std::vector<testing::UopEntry> entries = {
            {pattern(s_uop, 0, 3, 3), 0},
            {pattern(s_uop, 0xC5BA, 20, 44), 3},
            {pattern(s_uop, 0xC5BC, 11, 6), 1},
            {damaged, 3},
            {{0xC5BF, 0, 0}, 3, 0, 0, -1, -1, -1, 0, true},  // a placeholder
            {pattern(s_uop, 0x11161, 8, 4), 3},              // as current clients have past the slots
            {testing::PatternGump(kPastWalk, 4, 4), 0},
        };
        testing::WriteFile(s_uop / "gumpartLegacyMUL.uop", testing::WriteUop(entries, 3));
        const testing::TestPatch uopPatches[] = {testing::GumpPatch(pattern(s_uop, kPatchedPastWalk, 6, 7))};
        testing::WriteFile(s_uop / "verdata.mul", testing::WriteVerdata(uopPatches));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }
    static testing::RunResult Run(std::vector<std::string> args, const std::string& input = "") {
        return testing::RunProgram(testing::Program(), args, input, std::nullopt);
    }
    static std::string Path(const std::filesystem::path& p) { return testing::Utf8(p); }
    static std::string FileName(uint32_t id) { return Hex(id) + ".png"; }

    // Each file of the folder is the gump its name gives, as png draws it
    // on its own and as its art makes it.
    static void ExpectGumps(const std::filesystem::path& client, const std::filesystem::path& dir,
                            const std::set<uint32_t>& ids) {
        std::set<std::string> names;
        for (uint32_t id : ids) names.insert(FileName(id));
        EXPECT_EQ(Names(dir), names) << Path(client);
        for (uint32_t id : ids) {
            const Rgba written = Picture(testing::ReadFile(dir / FileName(id)));
            const testing::RunResult png = Run({"png", "-c", Path(client), Hex(id), "-o", "-"});
            EXPECT_EQ(png.status, 0) << png.err;
            EXPECT_EQ(written, Picture(png.out)) << Hex(id);
            EXPECT_EQ(written, Expected(s_art.at({client, id}))) << Hex(id);
        }
    }

    static inline std::filesystem::path s_root, s_mul, s_uop;
    static inline std::map<std::pair<std::filesystem::path, uint32_t>, Pixels> s_art;
};

// A whole client: every gump its index draws, with the patches' over the
// index's; a damaged gump named and the others written; what draws nothing
// counted; and in a UOP file the gumps past the MUL slots up to the end of
// the walk, and those that a patch gives past it.
TEST_F(Export, WritesEveryGumpTheClientDraws) {
    const struct {
        std::filesystem::path client;
        std::set<uint32_t> ids;
        std::string damaged, summary;
    } cases[] = {
        {s_mul,
         {0, 0xC5BA, 0xC5BB, kLastGumpSlot},
         "wendrak-cli: gumpart.mul: gump 0xC5BD: row 2 starts at 1, outside the rows' data",
         "4 gumps written, 1 passed over (1 record without a size), 1 unreadable"},
        {s_uop,
         {0, 0xC5BA, 0xC5BC, 0x11161, kPatchedPastWalk},
         "wendrak-cli: gumpartLegacyMUL.uop: gump 0xC5BD: row 2 starts at 1, outside the rows' data",
         "5 gumps written, 1 passed over (1 placeholder), 1 unreadable"},
    };
    for (const auto& c : cases) {
        const auto dir = s_root / ("all of " + Path(c.client.filename()));
        const testing::RunResult r = Run({"export", "-c", Path(c.client), "--to", Path(dir)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_TRUE(lines[0].starts_with(c.damaged)) << r.err;
        EXPECT_EQ(lines[1], "wendrak-cli: note: " + Path(dir) + ": " + c.summary);
        ExpectGumps(c.client, dir, c.ids);
    }
}

// Only the gumps named, as other commands take IDs (ranges, decimal with
// -d, standard input for "-"): each that draws nothing or is not there is
// counted, a damaged one named once however often it is named.
TEST_F(Export, WritesTheGumpsNamed) {
    const struct {
        std::filesystem::path client;
        std::vector<std::string> ids;
        std::string input;
        std::set<uint32_t> written;
        int status;
        std::string says;
    } cases[] = {
        {s_mul,
         {"C5BA", "C5BE", "10-11", "FFFF"},
         "",
         {0xC5BA},
         0,
         "1 gump written, 4 passed over (1 record without a size, 3 missing), 0 unreadable"},
        {s_uop,
         {"-d", "50618", "50623", "70000"},
         "",
         {0xC5BA},
         0,
         "1 gump written, 2 passed over (1 placeholder, 1 missing), 0 unreadable"},
        {s_uop,
         {"-"},
         "C5BC # a comment\n0x11161\n",
         {0xC5BC, 0x11161},
         0,
         "2 gumps written, 0 passed over, 0 unreadable"},
        {s_mul, {"C5BD", "C5BB", "C5BD"}, "", {0xC5BB}, 1, "1 gump written, 0 passed over, 2 unreadable"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto dir = s_root / ("named " + std::to_string(n++));
        std::vector<std::string> args = {"export", "-c", Path(c.client), "--to", Path(dir)};
        args.insert(args.end(), c.ids.begin(), c.ids.end());
        const testing::RunResult r = Run(args, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "wendrak-cli: note: " + Path(dir) + ": " + c.says);
        EXPECT_EQ(lines.size(), c.status == 0 ? 1u : 2u) << r.err;
        ExpectGumps(c.client, dir, c.written);
    }
}

// The folder is made where there is none; a file already there is replaced
// as -o replaces one, and only a regular file: a folder of a picture's name
// is named and left as it is, and the other pictures are still written.
TEST_F(Export, ReplacesOnlyRegularFiles) {
    const auto dir = s_root / "replacing";
    std::filesystem::create_directories(dir / FileName(0xC5BA));
    testing::WriteFile(dir / FileName(0), "an older picture");
    const testing::RunResult r = Run({"export", "-c", Path(s_mul), "--to", Path(dir), "0", "C5BA", "C5BB"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "wendrak-cli: " + Path(dir / FileName(0xC5BA)) +
                         ": is a folder, which is left as it is: only a regular file is replaced\n"
                         "wendrak-cli: note: " +
                         Path(dir) + ": 2 gumps written, 0 passed over, 0 unreadable, 1 not written\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir / FileName(0xC5BA)));
    EXPECT_EQ(Names(dir), (std::set<std::string>{FileName(0), FileName(0xC5BA), FileName(0xC5BB)}));
    EXPECT_EQ(Picture(testing::ReadFile(dir / FileName(0))), Expected(s_art.at({s_mul, 0})));
    EXPECT_EQ(Picture(testing::ReadFile(dir / FileName(0xC5BB))), Expected(s_art.at({s_mul, 0xC5BB})));
}

// What export refuses writes nothing: a file where the folder should be is
// left as it is, and a line without a folder is a usage error.
TEST_F(Export, RefusesWithoutAFolder) {
    const auto file = s_root / "not a folder";
    testing::WriteFile(file, "mine");
    const std::set<std::string> before = Names(s_root);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"export", "-c", Path(s_mul), "--to", Path(file)},
         1,
         "wendrak-cli: " + Path(file) + ": is there, but no folder\n"},
        {{"export", "-c", Path(s_mul)},
         2,
         "wendrak-cli: export writes into a folder: give it with --to FOLDER (see wendrak-cli --help)\n"},
        {{"export", "-c", Path(s_mul), "--to="},
         2,
         "wendrak-cli: --to needs a folder name (see wendrak-cli --help)\n"},
        {{"export", "-c", Path(s_mul), "--to", Path(s_root / "out"), "--hue", "2"},
         2,
         "wendrak-cli: --hue is for item, audit, png, paperdoll and preview (see wendrak-cli --help)\n"},
    };
    for (const auto& c : cases) {
        const testing::RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(testing::ReadFile(file), "mine");
        EXPECT_EQ(Names(s_root), before) << c.err;
    }
}

// A run that waits for its input longer than a moment tells how far it has
// come where standard error is a terminal, and only there; the messages
// are the same either way.
TEST_F(Export, TellsItsProgressOnlyOnATerminal) {
    const std::vector<std::string> parts = {"0\n", "C5BA\n"};
    const auto dir = s_root / "slow";
    const std::vector<std::string> args = {"export", "-c", Path(s_uop), "--to", Path(dir), "-"};
    const std::string summary =
        "wendrak-cli: note: " + Path(dir) + ": 2 gumps written, 0 passed over, 0 unreadable\n";
    const testing::RunResult piped =
        testing::RunProgramPaced(testing::Program(), args, parts, std::chrono::seconds(1));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, summary);
#ifndef _WIN32
    const testing::RunResult shown =
        testing::RunProgramOnTerminal(testing::Program(), args, parts, std::chrono::seconds(1));
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Its line, written over in place, then blanked before the summary.
    const std::string line = "export: 1 gump";
    EXPECT_TRUE(shown.err.starts_with("\r" + line)) << shown.err;
    const std::string blank = "\r" + std::string(line.size(), ' ') + "\r";
    ASSERT_GE(shown.err.size(), blank.size() + summary.size()) << shown.err;
    EXPECT_EQ(shown.err.substr(shown.err.size() - summary.size() - blank.size()), blank + summary)
        << shown.err;
#endif
    ExpectGumps(s_uop, dir, {0, 0xC5BA});
}

}  // namespace
}  // namespace wendrak::cli
