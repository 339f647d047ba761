// wendrak-cli end to end: the real program, its arguments, standard input,
// output, messages and exit status, with client folders written here.
#include <gtest/gtest.h>

#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "cli_program.h"
#include "run_program.h"
#include "version.h"

namespace wendrak::cli {
namespace {

using testing::Program;
using testing::RunProgram;
using testing::RunResult;
using testing::Utf8;

// The same gumps as MUL (file names in odd case) and as UOP (in a folder
// whose name is not ASCII), each with gump.def and tiledata.mul.
class Clients : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share these folders and must
    // leave them as they are. A test that writes, or that needs another set of files, makes its
    // own folder under s_root, as "to write" and "items" do. The IDs chosen here are what the
    // expected rows further down are worked out from, so changing one gump or item changes the
    // answers of several tests.
    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-cli-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // The space in the name shows that a folder reaches the program as one argument.
        s_mul = s_root / "mul client";
        // The u8 literal is built into a path as UTF-8, whatever the locale of the machine that
        // runs the tests.
        s_uop = s_root / std::filesystem::path(u8"Client \u00C4 \u65E5\u672C");
        s_empty = s_root / "empty";
        s_broken = s_root / "broken";
        s_noArt = s_root / "no art";
        s_patched = s_root / "patched";
        // create_directories also makes s_root itself and accepts folders that exist already.
        // Nothing is written into s_empty afterwards, because FolderProblems needs a client folder
        // that holds no index at all.
        for (const auto& d : {s_mul, s_uop, s_empty, s_broken, s_noArt, s_patched})
            std::filesystem::create_directories(d);

        // A male gump is the animation ID plus 50000, a female one plus 60000. So 50616, 50618 and
        // 50619 are the male gumps of 0x268, 0x26A and 0x26B, while 60620 and 60630 are the female
        // gumps of 0x26C and 0x276. 0x269 has neither, which is why the tests of free expect it.
        // No animation here has both genders, so the fallback from one to the other shows in the
        // answers.
        const testing::TestGump gumps[] = {{50000, 10, 10}, {50616, 20, 30}, {50618, 44, 71},
                                           {50619, 44, 72}, {60620, 40, 70}, {60630, 5, 5}};
        const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
        testing::WriteFile(s_mul / "GUMPIDX.MUL", mul.index);
        testing::WriteFile(s_mul / "GumpArt.mul", mul.art);
        // This client gets the index alone: no gumpart.mul, no tiledata.mul and no gump.def. The
        // tests use it for files that a client may lack, which lead to a note and exit status 0
        // instead of an error.
        testing::WriteFile(s_noArt / "gumpidx.mul", mul.index);

        // Compressed as current clients store every gump: zlib, then the
        // transform; one with zlib alone.
        std::vector<testing::UopEntry> entries;
        // Gump 50616 is the one stored with compression 1, the others here with 3. Commands that
        // read it and its neighbours, such as gumpdef over 268-26D, thus meet both forms in a
        // single run.
        for (const auto& g : gumps) entries.push_back({g, int16_t(g.id == 50616 ? 1 : 3)});
        // This is the male gump of 0x26D, an animation the MUL client has nothing for. It
        // therefore takes a slot in this client alone: free finds 5 IDs from 0x268 to 0x271 there,
        // but 4 here.
        entries.push_back({{50621, 9, 9}, 7});                             // a compression no client knows
        // 50622 is the male gump of 0x26E. The index lists it, yet commands must answer
        // "placeholder" and show nothing on the paperdoll, without an error, unlike the damaged
        // entries beside it.
        entries.push_back({{50622, 0, 0}, 3, 0, 0, -1, -1, -1, 0, true});  // a placeholder
        // The entry claims 5,000 bytes while the data inflates to 1,044. It is the male gump of
        // 0x64, far below the ranges that most tests ask for, so that its error message stays out
        // of their output.
        entries.push_back({{50100, 9, 9}, 3, 0, 0, -1, -1, 5000});         // its length is wrong
        testing::WriteFile(s_uop / "gumpartLegacyMUL.uop", testing::WriteUop(entries, 3));

        // The flag 0x00400000 makes item 5 wearable, so its animation 0x26E is in use although the
        // MUL client has no gump for it. Item 6 lacks that flag: its animation 0x26F still counts
        // as free, and the tests of free expect a run that starts there.
        const testing::TestItem items[] = {{5, 0x00400000, 0x26E}, {6, 0x1, 0x26F}};
        // The 8 is a number of item groups of 32 items each, so the highest item is 8 x 32 - 1 =
        // 0xFF, the limit named in the message for an item that does not exist. The UOP client
        // gets the same items with the writer's first flag set.
        testing::WriteFile(s_mul / "TileData.mul", testing::WriteTileData(false, 8, items));
        testing::WriteFile(s_uop / "tiledata.mul", testing::WriteTileData(true, 8, items));
        const std::string def = "# test\n60619 {50000} 0\nnonsense\n";
        testing::WriteFile(s_mul / "Gump.def", def);
        testing::WriteFile(s_uop / "gump.def", "60619 {50000} 0\n");
        // Three bytes are fewer than the 28 of a UOP header. The file name is in lower case
        // because messages repeat a name as the folder spells it.
        testing::WriteFile(s_broken / "gumpartlegacymul.uop", "MYP");

        // An older client as verdata.mul patches it, with a record that has
        // data but no size, and gump.def's lines with CR alone as line ends.
        const testing::TestGump older[] = {{50616, 20, 30}, {50639, 9, 9}, {50700, 0, 5}};
        // 50616 lacks its female gump until verdata.mul adds it, 50639 is what gump.def points to,
        // and 50700 is the record that has data but a width of 0.
        const testing::MulFiles olderMul = testing::WriteMul(older, 0xFFFF);
        testing::WriteFile(s_patched / "gumpidx.mul", olderMul.index);
        testing::WriteFile(s_patched / "gumpart.mul", olderMul.art);
        // This tiledata.mul has no items of its own. Animation 0x270 is therefore in use through
        // the patched item 3 and nothing else, and a free run that offered it would have missed
        // the patch.
        testing::WriteFile(s_patched / "tiledata.mul", testing::WriteTileData(false, 8, {}));
        const testing::TestItem worn[] = {{3, 0x00400000, 0x270}};
        // The first patch adds the female gump 60616, one pixel taller than the male so that 20x30
        // and 20x31 can be told apart. The second replaces item group 0, which is block 512, as
        // block 513 is items 0x20 to 0x3F. A whole tiledata.mul is written and cut at 428032,
        // which leaves the bytes of its single item group.
        const testing::TestPatch patches[] = {
            testing::GumpPatch({60616, 20, 31}),
            {30, 512, testing::WriteTileData(false, 1, worn).substr(428032)},
        };
        testing::WriteFile(s_patched / "verdata.mul", testing::WriteVerdata(patches));
        // Both lines are for gump 50933, the male gump of 0x3A5. No gump 50617 exists, so the
        // first gives nothing and the second must supply 50639. A reader that does not end lines
        // at CR would see one long line here.
        testing::WriteFile(s_patched / "gump.def", "50933 {50617} 0\r50933 {50639} 0\r");
    }
    // Runs once after the last test and removes the folders the tests made as well, since they lie
    // under s_root. The overload with an error_code reports a failure there instead of throwing,
    // so a folder that cannot be removed does not fail the suite.
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    // For tests that look at parts of the output themselves; Check suits those that know it whole.
    // The client is the value of WENDRAK_CLIENT, and nullopt stands for a run without one.
    static RunResult Run(std::vector<std::string> args, const std::string& input = "",
                         const std::optional<std::string>& client = std::nullopt) {
        return RunProgram(Program(), args, input, client);
    }

    // The members are static because SetUpTestSuite is, and because googletest makes a new fixture
    // object for each test. The inline lets them be defined here in the class.
    static inline std::filesystem::path s_root, s_mul, s_uop, s_empty, s_broken, s_noArt, s_patched;
};

// What item and audit say of a client without item art, once a run.
std::string NoItemArt(const std::filesystem::path& dir) {
    // The folder's path stands in the message because no single file is at fault. It is a note and
    // leaves the exit status alone; in the tests with a damaged verdata.mul it comes before the
    // messages about the patches.
    return "wendrak-cli: note: " + Utf8(dir) +
           ": holds neither artLegacyMUL.uop nor artidx.mul: no item has art\n";
}
// The text as it stands in an item's notes column, separate from the message that NoItemArt builds
// for standard error. Being a string_view, it has to be made a std::string before it can be joined
// to one.
constexpr std::string_view kNoArtNote = "no item art: invisible in containers and on the ground";

// The cases below are written as brace lists without field names, so the order of these members is
// part of every case: arguments, standard input, expected output, expected messages, exit status.
// A new member belongs at the end, with a default.
struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
    // Most cases leave this out. A run without a value must see no client at all, even if the
    // developer's own environment names one, for the plain ID tables have fewer columns than those
    // with a client, and "free" without a folder is expected to be a usage error.
    std::optional<std::string> client = std::nullopt;  // WENDRAK_CLIENT
};

// Runs each case and compares its output, its messages and its exit status.
void Check(const std::vector<Case>& cases) {
    // The cases run in the order given, and some need that: in GumpDefWritesIntoTheClientsFile the
    // first prints the lines and the second writes them. EXPECT is used instead of ASSERT so that
    // one failure does not hide the cases after it.
    for (const Case& c : cases) {
        // The arguments are joined so that a failure names the command that gave it. The three
        // comparisons are of the whole text, so a surplus message or a changed space fails too.
        std::string line;
        for (const auto& a : c.args) line += " " + a;
        const RunResult r = RunProgram(Program(), c.args, c.input, c.client);
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.err, c.err) << line;
        EXPECT_EQ(r.status, c.status) << line;
    }
}

// Without a client the answers are plain arithmetic, and the IDs sit on its edges. 0x159E is 5534,
// whose female gump 65534 is 0xFFFE, the last slot; 0x159F is one past it. 0x3CAE and 0x3CAF do
// the same for the male gump, and 0x10000 is the first animation ID that 16 bits cannot hold. In
// the other direction a gump from 60000 on has two readings, and so gets two rows, while 49999
// belongs to no paperdoll.
TEST_F(Clients, IdsNotesAndFormats) {
    // hex and dec work on signed 32-bit numbers, so -1 and FFFFFFFF are the same value. Options
    // and negative numbers look alike: -FF and -a are read as numbers, -255 and -10, while -f is
    // the format option until "--" ends the options; after it, -f is -15. In the same way -7b is
    // -123, written 0xFFFFFF85.
    Check({
        {{"gump", "26A"},
         "",
         "ANIM           MALE           FEMALE         NOTES\n"
         "0x26A   618    0xC5BA  50618  0xECCA  60618\n",
         "",
         0},
        {{"gump", "-f", "csv", "159E-159F", "3CAE", "3CAF", "10000"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n"
         "0x159E,5534,0xD8EE,55534,0xFFFE,65534,\n"
         "0x159F,5535,0xD8EF,55535,0xFFFF,65535,no slot for the female gump in the gump index (0 to "
         "0xFFFE)\n"
         "0x3CAE,15534,0xFFFE,65534,0x1270E,75534,no slot for the female gump in the gump index (0 to "
         "0xFFFE)\n"
         "0x3CAF,15535,0xFFFF,65535,0x1270F,75535,no slot for the male or the female gump in the gump "
         "index (0 "
         "to 0xFFFE)\n"
         "0x10000,65536,0x1C350,115536,0x1EA60,125536,no slot for the male or the female gump in the "
         "gump index "
         "(0 to 0xFFFE); the animation ID does not fit the item data's 16-bit animation field (above "
         "0xFFFF)\n",
         "",
         0},
        {{"gump", "-d", "--format=tsv", "--hex-style", "plain", "618", "0x26B"},
         "",
         "anim_hex\tanim_dec\tmale_hex\tmale_dec\tfemale_hex\tfemale_dec\tnotes\n"
         "26A\t618\tC5BA\t50618\tECCA\t60618\t\n"
         "26B\t619\tC5BB\t50619\tECCB\t60619\t\n",
         "",
         0},
        {{"gump", "-fjson", "--hex-style=sphere", "26A"},
         "",
         "{\"anim_hex\":\"026A\",\"anim_dec\":618,\"male_hex\":\"0C5BA\",\"male_dec\":50618,\"female_"
         "hex\":"
         "\"0ECCA\",\"female_dec\":60618,\"notes\":[]}\n",
         "",
         0},
        {{"anim", "C5BA", "EA60", "FFFF", "C34F"},
         "",
         "GUMP           GENDER      ANIM           NOTES\n"
         "0xC5BA  50618  male        0x26A   618\n"
         "0xEA60  60000  female      0x0     0      ambiguous: the female gump of 0x0 or the male gump "
         "of 0x2710\n"
         "0xEA60  60000  male        0x2710  10000  ambiguous: the female gump of 0x0 or the male gump "
         "of 0x2710\n"
         "0xFFFF  65535  female      0x159F  5535   ambiguous: the female gump of 0x159F or the male "
         "gump of "
         "0x3CAF; no slot in the gump index (0 to 0xFFFE)\n"
         "0xFFFF  65535  male        0x3CAF  15535  ambiguous: the female gump of 0x159F or the male "
         "gump of "
         "0x3CAF; no slot in the gump index (0 to 0xFFFE)\n"
         "0xC34F  49999  -           -              no paperdoll gump: they start at 50000 (0xC350)\n",
         "",
         0},
        {{"anim", "-d", "-f", "json", "1000000"},
         "",
         "{\"gump_hex\":\"0xF4240\",\"gump_dec\":1000000,\"gender\":\"female\",\"anim_hex\":\"0xE57E0\","
         "\"anim_"
         "dec\":940000,\"notes\":[\"ambiguous: the female gump of 0xE57E0 or the male gump of "
         "0xE7EF0\",\"no "
         "slot in the gump index (0 to 0xFFFE)\",\"the animation ID does not fit the item data's 16-bit "
         "animation field (above 0xFFFF)\"]}\n"
         "{\"gump_hex\":\"0xF4240\",\"gump_dec\":1000000,\"gender\":\"male\",\"anim_hex\":\"0xE7EF0\","
         "\"anim_"
         "dec\":950000,\"notes\":[\"ambiguous: the female gump of 0xE57E0 or the male gump of "
         "0xE7EF0\",\"no "
         "slot in the gump index (0 to 0xFFFE)\",\"the animation ID does not fit the item data's 16-bit "
         "animation field (above 0xFFFF)\"]}\n",
         "",
         0},
        {{"hex", "255", "-1", "2147483647", "12abc"},
         "",
         "DEC          HEX         NOTES\n"
         "255          0xFF\n"
         "-1           0xFFFFFFFF\n"
         "2147483647   0x7FFFFFFF\n"
         "12           0xC         \"abc\" after the number is ignored\n",
         "",
         0},
        {{"dec", "-f", "csv", "FFFFFFFF", "0x1A", "-7b"},
         "",
         "hex,dec,notes\n0xFFFFFFFF,-1,\n0x1A,26,\n0xFFFFFF85,-123,\n",
         "",
         0},
        {{"dec", "-FF", "-f", "csv", "-a", "--", "-f"},
         "",
         "hex,dec,notes\n0xFFFFFF01,-255,\n0xFFFFFFF6,-10,\n0xFFFFFFF1,-15,\n",
         "",
         0},
    });
}

// A refused input costs its own row and no other: the good ones are still answered on standard
// output, the message goes to standard error, and the exit status becomes 1. Status 2 is kept for
// a command line that is wrong as a whole, which UsageErrorsExitWithTwo covers.
TEST_F(Clients, RefusedInputsAreReportedAndTheOthersAnswered) {
    Check({
        {{"gump", "-f", "csv", "xyz", "20-10", "100000000", "26A", "0x"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n0x26A,618,0xC5BA,50618,0xECCA,"
         "60618,\n",
         "wendrak-cli: argument 4: \"xyz\" is not a hexadecimal ID\n"
         "wendrak-cli: argument 5: \"20-10\": the range ends before it starts\n"
         "wendrak-cli: argument 6: \"100000000\" is too large: IDs go up to 0xFFFFFFFF (4294967295)\n"
         "wendrak-cli: argument 8: \"0x\" is not a hexadecimal ID\n",
         1},
        {{"gump", "-d", "0x64-200", "12abc"},
         "",
         "",
         "wendrak-cli: argument 3: \"0x64-200\": both ends of a range must be in the same notation\n"
         "wendrak-cli: argument 4: \"12abc\" is not a decimal ID\n",
         1},
        {{"hex", "-f", "csv", "xyz", "", "2147483648", "7"},
         "",
         "dec,hex,notes\n7,0x7,\n",
         "wendrak-cli: argument 4: \"xyz\" is not a decimal number\n"
         "wendrak-cli: argument 5: the input is empty\n"
         "wendrak-cli: argument 6: \"2147483648\" is outside -2147483648 to 2147483647\n",
         1},
        {{"dec", "xyz", "123456789"},
         "",
         "",
         "wendrak-cli: argument 2: \"xyz\" is not a hexadecimal number\n"
         "wendrak-cli: argument 3: \"123456789\" has more than eight significant hexadecimal digits\n",
         1},
        {{"gump", "-f", "csv"},
         "26A\r\n# a comment 27A\n\n190-191 zz # robes\n\x1b[2J\n",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n"
         "0x26A,618,0xC5BA,50618,0xECCA,60618,\n"
         "0x190,400,0xC4E0,50400,0xEBF0,60400,\n"
         "0x191,401,0xC4E1,50401,0xEBF1,60401,\n",
         "wendrak-cli: line 4: \"zz\" is not a hexadecimal ID\n"
         "wendrak-cli: line 5: \"\\x1B[2J\" is not a hexadecimal ID\n",
         1},
        {{"hex", "-f", "tsv", "1", "-", "3"},
         "2\n",
         "dec\thex\tnotes\n1\t0x1\t\n2\t0x2\t\n3\t0x3\t\n",
         "",
         0},
    });
}

// Standard input is read in blocks of 64 KiB: a comment across a boundary
// is still a comment. A lone CR ends a line as LF and CRLF do.
TEST_F(Clients, StandardInputAcrossBlocksAndLineEnds) {
    // The header and the row are named because both cases below expect exactly these two lines:
    // whatever else the input holds must be taken as a comment or refused.
    const std::string csvHeader = "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n";
    const std::string row26A = "0x26A,618,0xC5BA,50618,0xECCA,60618,\n";
    Check({
        {{"gump", "-f", "csv"},
         std::string(65530, ' ') + "# 1 2 3 4 5 6 7 8 9\n26A\n",
         csvHeader + row26A,
         "",
         0},
        {{"gump", "-f", "csv"},
         "26A\r# a comment\rzz\r\n\r\nyy",
         csvHeader + row26A,
         "wendrak-cli: line 3: \"zz\" is not a hexadecimal ID\n"
         "wendrak-cli: line 5: \"yy\" is not a hexadecimal ID\n",
         1},
    });
}

// A token of 64 characters is read; a longer one is refused with the same
// message, from standard input or from an argument.
TEST_F(Clients, TokensAreBoundedWhereverTheyComeFrom) {
    // longest is 63 zeros and a 1, which makes exactly 64 characters with the value 1: the bound
    // is on characters, not on digits that count. tooLong adds one more zero, so its value is as
    // harmless and its length is the one reason to refuse it.
    const std::string longest = std::string(63, '0') + "1", tooLong = "0" + longest;
    // The message quotes the first 40 characters and then dots, so a huge token cannot flood
    // standard error. What stands before it, an argument or a line number, is added by each case.
    const std::string refusal = ": \"" + std::string(40, '0') + "...\" is longer than 64 characters\n";
    // A separate value is counted as its own argument, so after --from it is argument 5, while in
    // --to=VALUE it is part of argument 4. A range limit that is too long ends free with status 1
    // and no output, since there is nothing left to answer, whereas the ID commands go on to their
    // next input.
    Check({
        {{"gump", "-f", "csv", longest},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n0x1,1,0xC351,50001,0xEA61,60001,"
         "\n",
         "",
         0},
        {{"gump", "-f", "csv", tooLong, "1"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n0x1,1,0xC351,50001,0xEA61,60001,"
         "\n",
         "wendrak-cli: argument 4" + refusal,
         1},
        {{"gump", "-f", "csv"},
         tooLong + "\n1",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n0x1,1,0xC351,50001,0xEA61,60001,"
         "\n",
         "wendrak-cli: line 1" + refusal,
         1},
        {{"hex", "-f", "csv", longest, tooLong},
         "",
         "dec,hex,notes\n1,0x1,\n",
         "wendrak-cli: argument 5" + refusal,
         1},
        {{"dec", "-f", "csv", tooLong, "A"},
         "",
         "hex,dec,notes\n0xA,10,\n",
         "wendrak-cli: argument 4" + refusal,
         1},
        {{"free", "-c", Utf8(s_uop), "--from", tooLong}, "", "", "wendrak-cli: argument 5" + refusal, 1},
        {{"free", "-c", Utf8(s_uop), "--to=" + tooLong}, "", "", "wendrak-cli: argument 4" + refusal, 1},
    });
}

// CSV and TSV give their header when there are no rows; JSON gives nothing.
TEST_F(Clients, NoRowsStillHaveTheirKeys) {
    // A script that reads CSV or TSV finds its columns even when the answer is empty, also when
    // each input was refused. JSON is written as one object a line without an enclosing array, so
    // no rows means no bytes. The header depends on the run: with a client, anim has its image,
    // shown and animation columns too. For free, 26A is a range without a free ID because gump
    // 50618 exists.
    const std::string uop = Utf8(s_uop);
    Check({
        {{"gump", "-f", "csv"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n",
         "",
         0},
        {{"gump", "-f", "csv", "xyz"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n",
         "wendrak-cli: argument 4: \"xyz\" is not a hexadecimal ID\n",
         1},
        {{"anim", "-f", "tsv", "-c", uop},
         "# nothing\n",
         "gump_hex\tgump_dec\tgender\tanim_hex\tanim_dec\timage\tshown_hex\tshown_dec\tanimation\tnotes\n",
         "",
         0},
        {{"dec", "-f", "tsv"}, "", "hex\tdec\tnotes\n", "", 0},
        {{"gump", "-f", "json"}, "", "", "", 0},
        {{"free", "-c", uop, "--from", "26A", "--to", "26A", "-f", "csv"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec\n",
         "",
         0},
        {{"free", "-c", uop, "--from", "26A", "--to", "26A", "-f", "json"}, "", "", "", 0},
    });
}

// The command line is checked before a client is opened: several cases name the folder "x", and
// the answer must be about the option, not about that folder. Nothing goes to standard output, so
// a pipeline does not take a usage message for data. --version is in the list as the counterpart
// that ends with 0.
TEST_F(Clients, UsageErrorsExitWithTwo) {
    // The usage errors end alike, so the pointer to the help is kept in one place.
    const std::string see = " (see wendrak-cli --help)\n";
    Check({
        {{}, "", "", "wendrak-cli: no command given" + see, 2},
        {{"gumps", "26A"}, "", "", "wendrak-cli: unknown command \"gumps\"" + see, 2},
        {{"gump", "--colour"}, "", "", "wendrak-cli: unknown option \"--colour\"" + see, 2},
        {{"gump", "-x"}, "", "", "wendrak-cli: unknown option \"-x\"" + see, 2},
        {{"gump", "-f", "xml"},
         "",
         "",
         "wendrak-cli: --format is table, csv, tsv or json, not \"xml\"" + see,
         2},
        {{"gump", "-f"}, "", "", "wendrak-cli: --format needs a value" + see, 2},
        {{"gump", "--hex-style=C"},
         "",
         "",
         "wendrak-cli: --hex-style is 0x, plain or sphere, not \"C\"" + see,
         2},
        {{"gump", "--decimal=yes"}, "", "", "wendrak-cli: --decimal takes no value" + see, 2},
        {{"gump", "--from", "3"}, "", "", "wendrak-cli: --from is for free and import" + see, 2},
        {{"hex", "-d", "3"},
         "",
         "",
         "wendrak-cli: --decimal is for gump, anim, free, gumpdef, item, audit, png, paperdoll, preview, "
         "export, "
         "import "
         "and set-item: hex reads decimal, dec hexadecimal" +
             see,
         2},
        {{"free", "--count", "0", "-c", "x"},
         "",
         "",
         "wendrak-cli: --count is a whole number from 1, not \"0\"" + see,
         2},
        {{"free", "-c", "x", "26A"},
         "",
         "",
         "wendrak-cli: free takes no IDs: give its range with --from and --to" + see,
         2},
        {{"free"},
         "",
         "",
         "wendrak-cli: free needs a client: give --client DIR or set WENDRAK_CLIENT (see wendrak-cli "
         "--help)\n",
         2},
        {{"gumpdef", "-c", "x", "-f", "csv"},
         "",
         "",
         "wendrak-cli: --format is for gump, anim, hex, dec, free, item and audit: gumpdef writes gump.def "
         "lines, png, paperdoll and export pictures" +
             see,
         2},
        {{"--version"}, "", "wendrak-cli " WENDRAK_VERSION "\n", "", 0},
    });
    // --help alone lists the commands; with a command it is that command's.
    const RunResult help = Run({"--help"});
    // The help text is checked at chosen places, so that its wording can grow without breaking the
    // test. The 47 is the length of the usage line with its line end, and must change with it.
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 47), "Usage: wendrak-cli COMMAND [OPTION...] [ID...]\n");
    EXPECT_NE(help.out.find("\n  paperdoll  the male and the female paperdoll"), std::string::npos);
    // Help is given whether the option stands before or after the command, and with an ID as well,
    // which is then not looked up. The 44 below is again the length of the usage line, three less
    // because "gump" is shorter than "COMMAND".
    for (const auto& args : {std::vector<std::string>{"gump", "--help"}, {"-h", "gump", "26A"}}) {
        const RunResult gump = Run(args);
        EXPECT_EQ(gump.status, 0);
        EXPECT_EQ(gump.out.substr(0, 44), "Usage: wendrak-cli gump [OPTION...] [ID...]\n");
        EXPECT_NE(gump.out.find("\n  anim, male, female, [male_image, female_image, male_shown,"),
                  std::string::npos)
            << gump.out;
        // A command's help must leave out options that belong to others: --body is for commands
        // that follow an item onto a body.
        EXPECT_EQ(gump.out.find("--body"), std::string::npos);
    }
}

// The same questions are put to the MUL and to the UOP client, and to one of them through the
// environment. The answers differ where the containers do: a MUL index ends at 0xFFFE, while a UOP
// file can be asked for any gump ID.
TEST_F(Clients, GumpAndAnimTellWhatTheClientHasAndShows) {
    const std::string mul = Utf8(s_mul), uop = Utf8(s_uop);
    // The four rows are the four ways a paperdoll finds its gump. 0x26A has no female gump and
    // borrows the male one; 0x26B would too, but gump.def sends it to 50000 first; 0x26C has a
    // female gump alone, which the male paperdoll borrows; 0x26D has neither and shows nothing.
    const std::string mulTable =
        "ANIM           MALE           FEMALE         MALE IMAGE   FEM. IMAGE   MALE SHOWN     FEMALE SHOWN  "
        " "
        "ANIMATION            NOTES\n"
        "0x26A   618    0xC5BA  50618  0xECCA  60618  44x71        missing      0xC5BA  50618  0xC5BA  50618 "
        " "
        "-                    the female paperdoll shows the male gump\n"
        "0x26B   619    0xC5BB  50619  0xECCB  60619  44x72        missing      0xC5BB  50619  0xC350  50000 "
        " "
        "-                    the female paperdoll shows gump.def's replacement\n"
        "0x26C   620    0xC5BC  50620  0xECCC  60620  missing      40x70        0xECCC  60620  0xECCC  60620 "
        " "
        "-                    the male paperdoll shows the female gump\n"
        "0x26D   621    0xC5BD  50621  0xECCD  60621  missing      missing      -              -             "
        " "
        "-                    the male paperdoll shows nothing; the female paperdoll shows nothing\n";
    // One bad line in Gump.def is reported once, however many rows are asked for. It makes the
    // status 1, but the good line before it still counts, as the row of 0x26B shows.
    const std::string defProblem = "wendrak-cli: Gump.def: line 3: no gump ID from 0 to 65534 at the start\n";
    // ECCA is 60618, which is either the female gump of 618 or the male gump of 10618, hence two
    // rows with different fallbacks: the first can borrow 50618, the second finds nothing. In CSV
    // a notes cell is quoted once a note has a comma in it; the semicolons between notes do not
    // need that.
    Check({
        {{"gump", "--client", mul, "26A-26D"}, "", mulTable, defProblem, 1},
        {{"gump", "-c", uop, "-f", "csv", "26D"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_"
         "hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         // The client takes what its index lists, damaged or not: no fallback.
         "0x26D,621,0xC5BD,50621,0xECCD,60621,unreadable,missing,0xC5BD,50621,0xC5BD,50621,,the male "
         "paperdoll takes a gump whose art is damaged; the female paperdoll takes a gump whose art is "
         "damaged; the female paperdoll shows the male gump\n",
         "wendrak-cli: gumpartLegacyMUL.uop: gump 0xC5BD: its data uses the unknown compression 7\n",
         1},
        {{"anim", "-c", uop, "-f", "csv", "ECCA", "C34F", "FFFF"},
         "",
         "gump_hex,gump_dec,gender,anim_hex,anim_dec,image,shown_hex,shown_dec,animation,notes\n"
         "0xECCA,60618,female,0x26A,618,missing,0xC5BA,50618,,ambiguous: the female gump of 0x26A or the "
         "male "
         "gump of 0x297A; the female paperdoll shows the male gump\n"
         "0xECCA,60618,male,0x297A,10618,missing,,,,ambiguous: the female gump of 0x26A or the male gump "
         "of "
         "0x297A; the male paperdoll shows nothing\n"
         "0xC34F,49999,,,,missing,,,,no paperdoll gump: they start at 50000 (0xC350)\n"
         // A UOP file names its gumps: one past 0xFFFE is looked up like any.
         "0xFFFF,65535,female,0x159F,5535,missing,,,,\"ambiguous: the female gump of 0x159F or the male "
         "gump of 0x3CAF; the gump ID is past 0xFFFE: only newer clients have such gumps, and one open "
         "client does not read them; the female paperdoll shows nothing\"\n"
         "0xFFFF,65535,male,0x3CAF,15535,missing,,,,\"ambiguous: the female gump of 0x159F or the male "
         "gump of 0x3CAF; the gump ID is past 0xFFFE: only newer clients have such gumps, and one open "
         "client does not read them; the male paperdoll shows nothing\"\n",
         "",
         0},
    });

    // WENDRAK_CLIENT stands in for --client.
    const RunResult fromEnv = Run({"gump", "-f", "tsv", "26C"}, "", uop);
    // The streamed message shows what the program said if the status is wrong. The tabs at both
    // ends of the text searched for make sure that whole cells match, not part of a longer ID.
    EXPECT_EQ(fromEnv.status, 0) << fromEnv.err;
    EXPECT_NE(fromEnv.out.find("\tmissing\t40x70\t0xECCC\t60620\t0xECCC\t60620\t"), std::string::npos)
        << fromEnv.out;
}

// The two commands look at the same gumps from opposite sides: free lists animation IDs that
// nothing uses, and gumpdef writes a line for a male gump whose female counterpart is neither
// present nor already replaced.
TEST_F(Clients, FreeAndGumpDef) {
    const std::string mul = Utf8(s_mul), uop = Utf8(s_uop);
    // gumpdef reads the male art before it offers it, so the damaged 0xC5BD gets this message
    // instead of a line. When the IDs asked for do not include it, as with "0", the message and
    // the status 1 are absent.
    const std::string damaged =
        "wendrak-cli: gumpartLegacyMUL.uop: gump 0xC5BD: its data uses the unknown compression 7\n";
    // From 0x268 to 0x271 the MUL client has gumps for 0x268, 0x26A, 0x26B and 0x26C, and item 5
    // wears 0x26E, which leaves five. With --count 2 from 616 on, free passes over 618 to 622 and
    // stops at 623. Note that gumpdef without IDs is not expected to list animation 0, though it
    // gives a line for it when asked by ID.
    Check({
        // free reads no gump.def: what it fills takes no slot.
        {{"free", "-c", mul, "--from", "268", "--to=271"},
         "",
         "0x269        1 free\n0x26D        1 free\n0x26F-0x271  3 free\n5 free from 0x268 to 0x271\n",
         "",
         0},
        {{"free", "-c", uop, "--from", "268", "--to", "271"},
         "",
         "0x269        1 free\n0x26F-0x271  3 free\n4 free from 0x268 to 0x271\n",
         "",
         0},
        {{"free", "-c", uop, "-d", "--from", "616", "--to", "700", "--count", "2", "-f", "csv"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec\n"
         "0x269,617,0xC5B9,50617,0xECC9,60617\n"
         "0x26F,623,0xC5BF,50623,0xECCF,60623\n",
         "",
         0},
        // 0x26B needs no line: gump.def replaces its female gump already.
        {{"gumpdef", "-c", uop, "268-26D"}, "", "60616 {50616} 0\n60618 {50618} 0\n", damaged, 1},
        {{"gumpdef", "-c", uop, "0"}, "", "60000 {50000} 0\n", "", 0},
        {{"gumpdef", "-c", uop}, "", "60616 {50616} 0\n60618 {50618} 0\n", damaged, 1},
    });
}

// The table's runs line up whatever their width and style, and its last
// line names the range that was looked at, which --count may cut short.
TEST_F(Clients, FreeTableLinesUpAndTellsWhatItCovered) {
    // The numbers can be worked out from the gumps: 0x276 is taken by the female gump 60630, which
    // splits the run after 0x26F. The rest, 0x277 to 0x1001, is 4097 - 631 + 1 = 3,467 IDs, and
    // with 1 and 7 before it the total is 3,475.
    const std::string uop = Utf8(s_uop);
    // The first column must be measured from the runs as they are written, for the styles differ
    // in length: 0x277-0x1001, 277-1001 and 0FFF-01001. When --count stops the search, the last
    // line must not claim the range that was asked for: with a count of 2 it ends at 0x26F, and
    // the run there is cut to one ID, although 0x270 is free as well.
    Check({
        {{"free", "-c", uop, "--from", "269", "--to", "1001"},
         "",
         "0x269          1 free\n"
         "0x26F-0x275    7 free\n"
         "0x277-0x1001   3467 free\n"
         "3,475 free from 0x269 to 0x1001\n",
         "",
         0},
        {{"free", "-c", uop, "--from", "269", "--to", "1001", "--hex-style", "plain"},
         "",
         "269        1 free\n"
         "26F-275    7 free\n"
         "277-1001   3467 free\n"
         "3,475 free from 269 to 1001\n",
         "",
         0},
        {{"free", "-c", uop, "--from", "FFF", "--to", "1001", "--hex-style=sphere"},
         "",
         "0FFF-01001   3 free\n"
         "3 free from 0FFF to 01001\n",
         "",
         0},
        // No run can pass 0x159E, the last ID with a female gump slot.
        {{"free", "-c", uop, "--from", "1590", "--to", "FFFFFF"},
         "",
         "0x1590-0x159E  15 free\n"
         "15 free from 0x1590 to 0xFFFFFF\n",
         "",
         0},
        {{"free", "-c", uop, "--from", "268", "--to", "271", "--count", "1"},
         "",
         "0x269        1 free\n1 free from 0x268 to 0x269\n",
         "",
         0},
        {{"free", "-c", uop, "--from", "268", "--to", "271", "--count", "2"},
         "",
         "0x269        1 free\n0x26F        1 free\n2 free from 0x268 to 0x26F\n",
         "",
         0},
    });
}

// Without tiledata.mul, free does not know which animations items use: the
// table says so in its last line, the other formats in a note.
TEST_F(Clients, FreeTellsWhenItemsAreNotChecked) {
    // This client lacks gumpart.mul as well, so the note about the images comes with each format.
    // The note about the items is the one that moves between standard output and standard error.
    const std::string noArt = Utf8(s_noArt);
    const std::string artNote =
        "wendrak-cli: note: gumpidx.mul: gumpart.mul not found: the images' data is not checked\n";
    const std::string tileNote =
        "wendrak-cli: note: no tiledata.mul: the items' animations are not checked\n";
    const std::vector<std::string> range = {"free", "-c", noArt, "--from", "268", "--to", "26A"};
    // Copies the common arguments before adding to them, so that each case starts from the same
    // range and the cases do not build on one another.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = range;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // A sentence after the rows would break a CSV, TSV or JSON reader, so there it goes to
    // standard error. The status stays 0 in both forms: the answer is complete for the files the
    // client has. The last case asks a client with tiledata.mul and must get no note.
    Check({
        {range, "",
         "0x269        1 free\n1 free from 0x268 to 0x26A (no tiledata.mul: the items' animations are not "
         "checked)\n",
         artNote, 0},
        {with({"-f", "csv"}), "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec\n0x269,617,0xC5B9,50617,0xECC9,60617\n",
         artNote + tileNote, 0},
        {with({"-f", "tsv"}), "",
         "anim_hex\tanim_dec\tmale_hex\tmale_dec\tfemale_hex\tfemale_"
         "dec\n0x269\t617\t0xC5B9\t50617\t0xECC9\t60617\n",
         artNote + tileNote, 0},
        {with({"-f", "json"}), "",
         "{\"anim_hex\":\"0x269\",\"anim_dec\":617,\"male_hex\":\"0xC5B9\",\"male_dec\":50617,\"female_hex\":"
         "\"0xECC9\",\"female_dec\":60617}\n",
         artNote + tileNote, 0},
        // With tiledata.mul, no note.
        {{"free", "-c", Utf8(s_uop), "--from", "269", "--to", "269", "-f", "csv"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec\n0x269,617,0xC5B9,50617,0xECC9,60617\n",
         "",
         0},
    });
}

// Two kinds of failure are told apart by what the message names: the folder when it cannot be read
// or holds no index, and the file when there is one but it is of no use. Both give status 1 and no
// rows.
TEST_F(Clients, FolderProblems) {
    // A folder's name in a message: UTF-8 as it is, any other byte as \xNN.
    const std::string root = Utf8(s_root);
    // The folder as it is passed, and as the message must show it. The two are equal for valid
    // UTF-8, including the Japanese name. In the third case a lone 0xE9 is not valid UTF-8 and
    // 0x1B is a control byte, so both must be written out.
    const struct {
        std::string folder;
        std::string shown;
    } missing[] = {
        {root + "/no such folder", root + "/no such folder"},
        {Utf8(s_root / std::filesystem::path(u8"Client \u00C4 \u65E5\u672C missing")),
         Utf8(s_root / std::filesystem::path(u8"Client \u00C4 \u65E5\u672C missing"))},
#ifndef _WIN32
        {root + "/caf\xE9 \x1B[2J", root + "/caf\\xE9 \\x1B[2J"},
#endif
    };
    for (const auto& m : missing) {
        const RunResult none = Run({"gump", "-c", m.folder, "26A"});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "");
        // What follows the folder's name is not compared, only that the message starts with it.
        // The next check asks for a single line end, at the very end, so the message is one line
        // whatever the folder is called.
        EXPECT_EQ(none.err.rfind("wendrak-cli: " + m.shown + ": ", 0), 0u) << none.err;
        EXPECT_EQ(none.err.find('\n'), none.err.size() - 1) << none.err;
    }

    // An index with nothing in it is no index, not a client without gumps.
    const std::filesystem::path hollowMul = s_root / "hollow mul", hollowUop = s_root / "hollow uop";
    // An empty file and a table that is announced but absent could both be read as a client with
    // no gumps, and free would then offer every ID. They must be errors instead.
    std::filesystem::create_directories(hollowMul);
    std::filesystem::create_directories(hollowUop);
    testing::WriteFile(hollowMul / "gumpidx.mul", "");
    std::string tableless = testing::WriteUop({}, 1);
    // Writes 65,000 over the last four bytes of the 28-byte header, where the number of entries
    // stands, while the file itself was written with none.
    testing::PutU32(tableless, 24, 65000);
    testing::WriteFile(hollowUop / "gumpartLegacyMUL.uop", tableless);
    // Apart from the folder without an index, these are clients whose index is there but cannot be
    // used, which gives status 1. The last one has a good index and lacks gumpart.mul, which gives
    // a note and status 0, with the size still taken from the index.
    Check({
        {{"gump", "-c", Utf8(hollowMul), "26A"},
         "",
         "",
         "wendrak-cli: gumpidx.mul: 0 bytes: the file holds no records\n",
         1},
        {{"gump", "-c", Utf8(hollowUop), "26A"},
         "",
         "",
         "wendrak-cli: gumpartLegacyMUL.uop: the header announces 65,000 entries, but the file has no table "
         "of "
         "them\n",
         1},
        {{"free", "-c", Utf8(s_empty)},
         "",
         "",
         "wendrak-cli: " + Utf8(s_empty) + ": holds neither gumpartLegacyMUL.uop nor gumpidx.mul\n",
         1},
        {{"gump", "-c", Utf8(s_broken), "26A"},
         "",
         "",
         "wendrak-cli: gumpartlegacymul.uop: 3 bytes is too short for the 28-byte UOP header\n",
         1},
        // An absent optional file changes no answer: a note, and 0.
        {{"gump", "-c", Utf8(s_noArt), "-f", "csv", "26A"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_"
         "hex,male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x26A,618,0xC5BA,50618,0xECCA,60618,44x71,missing,0xC5BA,50618,0xC5BA,50618,,the female "
         "paperdoll shows the male gump\n",
         "wendrak-cli: note: gumpidx.mul: gumpart.mul not found: the images' data is not checked\n",
         0},
    });
}

#ifndef _WIN32
// A FIFO where the index should be is refused at once, not waited on.
TEST_F(Clients, AFifoIsNoIndex) {
    const std::filesystem::path dir = s_root / "fifo";
    std::filesystem::create_directories(dir);
    // Opening a FIFO for reading waits until something opens it for writing, so the program has to
    // look at the kind of file before it opens it. This is an ASSERT because without the FIFO the
    // run would test a folder with no index and mean nothing.
    ASSERT_EQ(mkfifo((dir / "gumpidx.mul").c_str(), 0600), 0);
    Check(
        {{{"gump", "-c", Utf8(dir), "26A"}, "", "", "wendrak-cli: gumpidx.mul: is not a regular file\n", 1}});
}
#endif

// verdata.mul's patches make gumps and items; a record without a size takes
// its slot but shows nothing; gump.def's later line fills where the earlier
// found nothing; a UOP placeholder is no gump; gumpdef says what it leaves.
TEST_F(Clients, AsTheClientReadsItsFiles) {
    // Each case asks for an ID that one of the oddities from SetUpTestSuite is about, and each
    // oddity is looked at through more than one command where they could disagree.
    const std::string patched = Utf8(s_patched), uop = Utf8(s_uop);
    const std::string header =
        "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_hex,"
        "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n";
    // 0x2BC is 700: its gump 50700 shows nothing, yet free must not offer it, because the record
    // holds the slot. For 0x3A5 the male paperdoll gets 50639 from the second gump.def line, and
    // the female one borrows that. gumpdef gives no line for 0x268, since the patch supplies the
    // female gump, and it works through a range that goes too far up to 0x159E, then reports the
    // rest with status 1. A damaged entry is an error; a placeholder is not.
    Check({
        {{"gump", "-c", patched, "-f", "csv", "268", "2BC", "3A5"},
         "",
         header +
             "0x268,616,0xC5B8,50616,0xECC8,60616,20x30,20x31,0xC5B8,50616,0xECC8,60616,,\n"
             "0x2BC,700,0xC60C,50700,0xED1C,60700,no size,missing,,,,,,the male paperdoll shows nothing; "
             "the female paperdoll shows nothing\n"
             "0x3A5,933,0xC6F5,50933,0xEE05,60933,missing,missing,0xC5CF,50639,0xC5CF,50639,,the male "
             "paperdoll shows gump.def's replacement; the female paperdoll shows the male gump\n",
         "wendrak-cli: note: gumpidx.mul: gump 0xC60C: its record points at data but gives no size (0 x 5), "
         "so clients draw nothing for it\n",
         0},
        {{"free", "-c", patched, "--from", "26E", "--to", "271"},
         "",
         "0x26E-0x26F  2 free\n0x271        1 free\n3 free from 0x26E to 0x271\n",
         "",
         0},
        {{"free", "-c", patched, "--from", "2BC", "--to", "2BC"}, "", "0 free from 0x2BC to 0x2BC\n", "", 0},
        {{"gumpdef", "-c", patched, "268", "159E-15A0"},
         "",
         "",
         "wendrak-cli: argument 5: \"159E-15A0\" goes past 0x159E, the last animation ID whose female gump "
         "gump.def can name; the rest is left out\n",
         1},
        {{"gump", "-c", uop, "-f", "tsv", "64"},
         "",
         "anim_hex\tanim_dec\tmale_hex\tmale_dec\tfemale_hex\tfemale_dec\tmale_image\tfemale_image\tmale_"
         "shown_hex\tmale_shown_dec\tfemale_shown_hex\tfemale_shown_dec\tanimation\tnotes\n"
         "0x64\t100\t0xC3B4\t50100\t0xEAC4\t60100\tunreadable\tmissing\t0xC3B4\t50100\t0xC3B4\t50100\t\tthe "
         "male "
         "paperdoll takes a gump whose art is damaged; the female paperdoll takes a gump whose art is "
         "damaged; "
         "the female paperdoll shows the male gump\n",
         "wendrak-cli: gumpartLegacyMUL.uop: gump 0xC3B4: its data inflates to 1,044 bytes, not the 5,000 "
         "its "
         "entry gives\n",
         1},
        {{"gump", "-c", uop, "-f", "tsv", "26E"},
         "",
         "anim_hex\tanim_dec\tmale_hex\tmale_dec\tfemale_hex\tfemale_dec\tmale_image\tfemale_image\tmale_"
         "shown_hex\tmale_shown_dec\tfemale_shown_hex\tfemale_shown_dec\tanimation\tnotes\n"
         "0x26E\t622\t0xC5BE\t50622\t0xECCE\t60622\tplaceholder\tmissing\t\t\t\t\t\tthe male paperdoll shows "
         "nothing; the female paperdoll shows nothing\n",
         "",
         0},
    });
}

// verdata.mul's patches are what the client takes, damaged ones too: a
// gump's whose data lies past the end makes that gump unreadable in every
// command, never the index's art; an item group's of another length than a
// group's is told of, and the client leaves the group as tiledata.mul has
// it.
TEST_F(Clients, DamagedPatchesAreWhatTheClientTakes) {
    const std::filesystem::path dir = s_root / "damaged patches";
    std::filesystem::create_directories(dir);
    // Makes a gump with real art bytes. The commands that draw pictures run in this test, and if
    // they fail it must be because of the patch and not because the art in gumpart.mul cannot be
    // decoded.
    const auto art = [](uint32_t id, uint32_t w, uint32_t h) {
        return testing::TestGump{id, int32_t(w), int32_t(h),
                                 testing::GumpArtBytes(testing::ArtPattern(w, h, id))};
    };
    // gumpart.mul holds a good 44x71 picture for 50618. If a command fell back from the damaged
    // patch to the index, that size would appear in its answer in place of "unreadable".
    const testing::TestGump gumps[] = {art(0x0C, 30, 40), art(0x0D, 30, 40), art(50618, 44, 71),
                                       art(50619, 20, 20)};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    testing::WriteFile(dir / "gumpidx.mul", mul.index);
    testing::WriteFile(dir / "gumpart.mul", mul.art);
    // The two items lie in different groups of 32, 5 in the first and 0x25 in the second, because
    // the damaged group patch is meant to hit the hood and leave the robe alone.
    const testing::TestItem worn[] = {{5, 0x00400000, 0x26A, 20, "robe"},
                                      {0x25, 0x00400000, 0x26B, 11, "hood"}};
    testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 2, worn));
    testing::TestPatch pastTheEnd = testing::GumpPatch({50618, 44, 71});
    // The patch keeps its place in the list, but its data is said to begin a million bytes in, far
    // beyond the end of this small verdata.mul.
    pastTheEnd.position = 1'000'000;
    // The item is number 5 of the group it is written in. As the patch goes to block 513, items
    // 0x20 to 0x3F, it would become item 0x25. A hood that turned into "cowl" or had animation
    // 0x26C would show that the short patch had been used.
    const testing::TestItem other[] = {{5, 0x00400000, 0x26C, 11, "cowl"}};
    // The group is cut to 1,000 of its 1,188 bytes, so its length alone tells that it is not a
    // whole group.
    const testing::TestPatch patches[] = {
        pastTheEnd, {30, 513, testing::WriteTileData(false, 1, other).substr(428032, 1000)}};
    testing::WriteFile(dir / "verdata.mul", testing::WriteVerdata(patches));
    const std::string d = Utf8(dir), out = Utf8(dir / "robe.png");
    // The messages are kept apart because the commands give different sets of them. torn comes
    // with each command here, shortGroup with those that read the items, and unreadable with those
    // that need the gump's art. free needs no art, so it gives the first two, yet the slot of the
    // damaged gump still counts as taken.
    const std::string torn =
        "wendrak-cli: verdata.mul: patch 1 (file 12, block 50,618) has its data past the end of the file\n";
    const std::string shortGroup =
        "wendrak-cli: verdata.mul: patch 2 (file 30, block 513) is 1,000 bytes, not an item group's 1,188, "
        "so "
        "the client leaves it: items 0x20 to 0x3F are as tiledata.mul has them\n";
    const std::string unreadable =
        "wendrak-cli: verdata.mul: gump 0xC5BA: its data lies past the end of the file\n";
    // The notes that the picture commands print for the robe. They say that the client would take
    // the damaged gump, which is why no substitute is drawn.
    const std::string takes =
        "wendrak-cli: note: the male paperdoll takes a gump whose art is damaged\n"
        "wendrak-cli: note: the female paperdoll takes a gump whose art is damaged\n"
        "wendrak-cli: note: the female paperdoll shows the male gump\n";
    const std::string damagedNotes =
        "the male paperdoll takes a gump whose art is damaged; the female paperdoll takes a gump whose art "
        "is "
        "damaged; the female paperdoll shows the male gump";
    // One text for item and audit: asked for 5 and 25, item must give the very rows that audit
    // finds by going through the wearable items.
    const std::string items =
        "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,"
        "male_"
        "shown_"
        "dec,female_shown_hex,female_shown_dec,animation,notes\n"
        "0x5,5,robe,wearable,20,missing,0x26A,618,unreadable,missing,0xC5BA,50618,0xC5BA,50618,,\"no "
        "animation: no "
        "anim "
        "file has frames for 0x26A, so it is invisible when worn; no female gump; " +
        damagedNotes + "; " + std::string(kNoArtNote) +
        "\"\n"
        // The hood's group keeps tiledata.mul's record: 0x26B, not the patch's 0x26C.
        "0x25,37,hood,wearable,11,missing,0x26B,619,20x20,missing,0xC5BB,50619,0xC5BB,50619,,\"no animation: "
        "no anim "
        "file has frames for 0x26B, so it is invisible when worn; no female gump; a gump.def line would show "
        "the "
        "male art on the female paperdoll (see gumpdef); the female paperdoll shows the male gump; " +
        std::string(kNoArtNote) + "\"\n";
    // The order within standard error is part of the test: first what opening the client found,
    // then what the answer itself ran into. In the runs that should make a picture, the notes
    // about the paperdoll come before the message that explains why there is none.
    Check({
        {{"gump", "-c", d, "-f", "csv", "26A"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x26A,618,0xC5BA,50618,0xECCA,60618,unreadable,missing,0xC5BA,50618,0xC5BA,50618,," +
             damagedNotes + "\n",
         torn + unreadable,
         1},
        {{"anim", "-c", d, "-f", "csv", "C5BA"},
         "",
         "gump_hex,gump_dec,gender,anim_hex,anim_dec,image,shown_hex,shown_dec,animation,notes\n"
         "0xC5BA,50618,male,0x26A,618,unreadable,0xC5BA,50618,,the male paperdoll takes a gump whose art is "
         "damaged\n",
         torn + unreadable,
         1},
        {{"png", "-c", d, "C5BA", "-o", out}, "", "", torn + unreadable, 1},
        {{"paperdoll", "-c", d, "26A", "-o", out}, "", "", torn + takes + unreadable, 1},
        {{"item", "-c", d, "-f", "csv", "5", "25"},
         "",
         items,
         NoItemArt(dir) + torn + shortGroup + unreadable,
         1},
        {{"item", "-c", d, "5", "-o", out},
         "",
         "",
         NoItemArt(dir) + torn + shortGroup + takes + unreadable,
         1},
        {{"free", "-c", d, "--from", "269", "--to", "26B"},
         "",
         "0x269        1 free\n1 free from 0x269 to 0x26B\n",
         torn + shortGroup,
         1},
    });
    // A picture that cannot be made must leave no file behind, not even an empty one. Three of the
    // cases above were given this path.
    EXPECT_FALSE(std::filesystem::exists(dir / "robe.png"));
    // The report's robe gets no pictures.
    const RunResult audit = Run({"audit", "-c", d, "-f", "csv", "--html", Utf8(dir / "report")});
    // With --html the rows still go to standard output unchanged, and the damaged gump still makes
    // the status 1, although the report is written.
    EXPECT_EQ(audit.status, 1);
    EXPECT_EQ(audit.out, items);
    // Only the beginning is compared, up to the words about the report; what the note says after
    // them is left open.
    EXPECT_EQ(
        audit.err.find(NoItemArt(dir) + torn + shortGroup + unreadable + "wendrak-cli: note: the report is "),
        0u)
        << audit.err;
    const std::string page = testing::ReadFile(dir / "report" / "index.html");
    // The robe's row is found by two neighbouring cells, its name and its layer, so that the name
    // alone elsewhere on the page does not match. The ASSERT guards the substr below, which throws
    // when its start is npos.
    const size_t robe = page.find("<td>robe</td><td>20</td>");
    ASSERT_NE(robe, std::string::npos);
    // The text from the name to the end of that table row. Pictures of other rows, such as the
    // hood's, must not count in the two checks that follow.
    const std::string row = page.substr(robe, page.find("</tr>", robe) - robe);
    EXPECT_EQ(row.find("<img"), std::string::npos) << row;
    EXPECT_NE(row.find("&ndash;</td><td data-v="), std::string::npos) << row;
}

// A table's ID cells are as wide as the largest ID its rows can hold, so
// that IDs past 0x1869F (the gumps of an animation past 0xFFFF) keep the
// columns in line: sized from the arguments where they give the IDs, for
// the largest any ID can make where standard input gives them, and for the
// female gump of an equipconv.def line's gump below 50000, which is past
// 99999. The usual tables stay as they are.
TEST_F(Clients, TablesLineUpForIdsPastTheUsual) {
    const std::filesystem::path wide = s_root / "wide";
    std::filesystem::create_directories(wide);
    // A UOP file is needed here, as gump 100000 lies past the last slot of a MUL index. The sizes
    // differ, 4x4 and 3x3, so the row tells which of the two gumps was found for each gender.
    const std::vector<testing::UopEntry> entries = {{{50622, 4, 4}}, {{100000, 3, 3}}};
    testing::WriteFile(wide / "gumpartLegacyMUL.uop", testing::WriteUop(entries, 4));
    const testing::TestItem items[] = {{5, 0x00400000, 0x26E}};
    testing::WriteFile(wide / "tiledata.mul", testing::WriteTileData(false, 8, items));
    // Body 401, the female human, keeps animation 622 but gets gump 40000. Since that is below
    // 50000, the female gump is 40000 + 60000 = 100000, or 0x186A0, the first ID of six digits.
    // The gump column must be widened for it although the item's own animation is an ordinary one.
    testing::WriteFile(wide / "equipconv.def", "401 622 622 40000 0\n");
    // The item's row, as item and audit write it.
    const std::string wideRow =
        "ITEM            NAME                  FLAGS                 LAYER        ART          ANIM         "
        "   MALE IMAGE   FEM. IMAGE   MALE SHOWN      FEMALE SHOWN    ANIMATION            NOTES\n"
        "0x5     5       item                  wearable              0            missing      0x26E   622  "
        "   4x4          3x3          0xC5BE  50622   0x186A0 100000  -                    on the female "
        "human body (0x191), line 1 of equipconv.def keeps its animation 0x26E, with gump 0x186A0; no "
        "animation: no anim file has frames for 0x26E, so it is invisible when worn; no item art: invisible "
        "in containers and on the ground\n";
    // The sum may not wrap at 32 bits: the male gump of 0xFFFFFFFF is 4294967295 + 50000 =
    // 4295017295, or 0x10000C34F. For anim the IDs come from standard input, so the columns are
    // set before the first is known, and small IDs get the wide cells too. The status 1 of the
    // last case comes from the bad line in Gump.def, not from the item that does not exist.
    Check({
        {{"gump", "26A", "FFFFFFFF"},
         "",
         "ANIM                    MALE                    FEMALE                  NOTES\n"
         "0x26A       618         0xC5BA      50618       0xECCA      60618\n"
         "0xFFFFFFFF  4294967295  0x10000C34F 4295017295  0x10000EA5F 4295027295  no slot for the male or "
         "the "
         "female gump in the gump index (0 to 0xFFFE); the animation ID does not fit the item data's 16-bit "
         "animation field (above 0xFFFF)\n",
         "",
         0},
        {{"anim"},
         "26A\nFFFF\n",
         "GUMP                   GENDER      ANIM                   NOTES\n"
         "0x26A      618         -           -                      no paperdoll gump: they start at 50000 "
         "(0xC350)\n"
         "0xFFFF     65535       female      0x159F     5535        ambiguous: the female gump of 0x159F or "
         "the "
         "male gump of 0x3CAF; no slot in the gump index (0 to 0xFFFE)\n"
         "0xFFFF     65535       male        0x3CAF     15535       ambiguous: the female gump of 0x159F or "
         "the "
         "male gump of 0x3CAF; no slot in the gump index (0 to 0xFFFE)\n",
         "",
         0},
        {{"item", "-c", Utf8(wide), "5"}, "", wideRow, NoItemArt(wide), 0},
        {{"audit", "-c", Utf8(wide)},
         "",
         wideRow + "1 wearable item checked, 1 with a broken link\nno animation: 1\nno item art: 1\n",
         NoItemArt(wide),
         0},
        {{"item", "-c", Utf8(s_mul), "5", "FFFFFFFF"},
         "",
         "ITEM                   NAME                  FLAGS                 LAYER        ART          ANIM  "
         "                 MALE IMAGE   FEM. IMAGE   MALE SHOWN             FEMALE SHOWN           ANIMATION "
         "           NOTES\n"
         "0x5        5           item                  wearable              0            missing      0x26E "
         "     622         missing      missing      -                      -                      -         "
         "           no animation: no anim file has frames for 0x26E, so it is invisible when worn; no male "
         "gump; no female gump; the male paperdoll shows nothing; the female paperdoll shows nothing; no "
         "item art: invisible in containers and on the ground\n"
         "0xFFFFFFFF 4294967295  -                     -                     -            -            -     "
         "                 -            -            -                      -                      -         "
         "           no such item: tiledata.mul holds items 0 to 0xFF\n",
         NoItemArt(s_mul) + "wendrak-cli: Gump.def: line 3: no gump ID from 0 to 65534 at the start\n",
         1},
    });
}

#ifndef _WIN32
// Whatever stands in for a client file, a FIFO or a folder, is no file,
// said without waiting on it; a folder whose name only differs in case does
// not hide the file.
TEST_F(Clients, WhatIsNoFileIsSaidSo) {
    const std::filesystem::path dir = s_root / "stand-ins";
    // The folder GUMPIDX.MUL and the file gumpidx.mul stand side by side, which needs a file
    // system that tells upper from lower case. The search must pass over the folder and go on to
    // the file.
    std::filesystem::create_directories(dir / "GUMPIDX.MUL");
    const testing::TestGump gumps[] = {{50618, 44, 71}};
    testing::WriteFile(dir / "gumpidx.mul", testing::WriteMul(gumps, 0xFFFF).index);
    ASSERT_EQ(mkfifo((dir / "gumpart.mul").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "gump.def").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "tiledata.mul");
    Check({
        {{"gump", "-c", Utf8(dir), "-f", "csv", "26A"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x26A,618,0xC5BA,50618,0xECCA,60618,44x71,missing,0xC5BA,50618,0xC5BA,50618,,the female paperdoll "
         "shows the male gump\n",
         "wendrak-cli: gumpart.mul: is not a regular file: the images' data is not checked\n"
         "wendrak-cli: gump.def: is not a regular file\n",
         1},
        {{"free", "-c", Utf8(dir), "--from", "269", "--to", "269"},
         "",
         "0x269        1 free\n1 free from 0x269 to 0x269 (tiledata.mul cannot be used: the items' "
         "animations "
         "are not checked)\n",
         "wendrak-cli: gumpart.mul: is not a regular file: the images' data is not checked\n"
         "wendrak-cli: tiledata.mul: is not a regular file\n",
         1},
    });
}
#endif

// gumpdef --write adds to the client's gump.def in the file's own line
// ends, after a line end it lacked, keeping the old file as gump.def.bak,
// through the journal; a read-only file is left as it is.
TEST_F(Clients, GumpDefWritesIntoTheClientsFile) {
    const std::filesystem::path dir = s_root / "to write";
    std::filesystem::create_directories(dir);
    const testing::TestGump gumps[] = {{50616, 20, 30}, {50618, 44, 71}};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    testing::WriteFile(dir / "gumpidx.mul", mul.index);
    testing::WriteFile(dir / "gumpart.mul", mul.art);
    // The file has CRLF after its first line and nothing after its last. Added text has to begin
    // with a line end, or it would run on from "60619 {50000} 0" and spoil both lines.
    const std::string old = "# mine\r\n60619 {50000} 0";
    testing::WriteFile(dir / "Gump.def", old);
    const std::string added = "60616 {50616} 0\n60618 {50618} 0\n";
    // The first case has no --write and must leave the file alone; the second would otherwise find
    // its lines already there and print nothing. Both print the same lines to standard output,
    // with LF, whatever line ends the file has.
    Check({
        // An ID given twice gets one line.
        {{"gumpdef", "-c", Utf8(dir), "268-26A", "26A"}, "", added, "", 0},
        {{"gumpdef", "-c", Utf8(dir), "--write", "268-26A"},
         "",
         added,
         "wendrak-cli: note: Gump.def: 2 lines added; the file as it was is Gump.def.bak; wendrak-cli undo "
         "puts it back\n",
         0},
    });
    // The file is the old text byte for byte, then the line end it lacked, then the new lines with
    // CRLF. The backup is the old text without that added line end.
    EXPECT_EQ(testing::ReadFile(dir / "Gump.def"), old + "\r\n60616 {50616} 0\r\n60618 {50618} 0\r\n");
    EXPECT_EQ(testing::ReadFile(dir / "Gump.def.bak"), old);
    // The whole folder is listed, so a temporary file left behind would be noticed. The journal
    // and the lock file are expected to stay.
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    EXPECT_EQ(names,
              (std::set<std::filesystem::path>{"gumpidx.mul", "gumpart.mul", "Gump.def", "Gump.def.bak",
                                               "wendrak-cli.journal", "wendrak-cli.lock"}));
    // A second write finds that the lines are there already and adds nothing, so the command can
    // be repeated. It prints no lines either, since none are needed.
    Check({{{"gumpdef", "-c", Utf8(dir), "--write"},
            "",
            "",
            "wendrak-cli: note: Gump.def: nothing to add\n",
            0}});

    // Without a gump.def the client gets one, made empty first.
    std::filesystem::remove(dir / "Gump.def");
    // The old backup goes too, so that the one found afterwards is surely from the next run.
    std::filesystem::remove(dir / "Gump.def.bak");
    // The note does not mention a backup this time, though an empty gump.def.bak exists: it
    // records that the file held nothing before. A new file gets the usual lower-case name and
    // CRLF line ends.
    Check({{{"gumpdef", "-c", Utf8(dir), "--write", "268"},
            "",
            "60616 {50616} 0\n",
            "wendrak-cli: note: gump.def: 1 line added; wendrak-cli undo puts it back\n",
            0}});
    EXPECT_EQ(testing::ReadFile(dir / "gump.def"), "60616 {50616} 0\r\n");
    EXPECT_EQ(testing::ReadFile(dir / "gump.def.bak"), "");
    // The backup must go first, as a folder cannot be created where a regular file stands.
    std::filesystem::remove(dir / "gump.def.bak");

    // Where the old file would be kept there is a folder: it stays, and so
    // does gump.def.
    std::filesystem::create_directory(dir / "gump.def.bak");
    // The backup comes before the change, so if it cannot be made the command gives up with
    // gump.def untouched. Standard output stays empty as well: lines that were not written are not
    // shown as if they had been.
    Check(
        {{{"gumpdef", "-c", Utf8(dir), "--write", "26A"},
          "",
          "",
          "wendrak-cli: gump.def.bak: is a folder, which is left as it is: only a regular file is replaced; "
          "nothing is changed\n",
          1}});
    EXPECT_EQ(testing::ReadFile(dir / "gump.def"), "60616 {50616} 0\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "gump.def.bak"));
    // Cleared so that the refusal in the next step can come from the read-only file alone.
    std::filesystem::remove(dir / "gump.def.bak");

    // Without a further argument, permissions replaces the whole mode, so the file is left with no
    // write permission for anyone. 26A still needs a line here, which makes this a real write that
    // has to be refused, not a run with nothing to add.
    std::filesystem::permissions(dir / "gump.def", std::filesystem::perms::owner_read);
    Check({{{"gumpdef", "-c", Utf8(dir), "--write", "26A"},
            "",
            "",
            "wendrak-cli: gump.def: is read-only, so nothing is added\n",
            1}});
    EXPECT_EQ(testing::ReadFile(dir / "gump.def"), "60616 {50616} 0\r\n");
}

#ifndef _WIN32
// A gump.def that is a link is read through it, but never replaced, and an
// older gump.def.bak stays as it was.
TEST_F(Clients, GumpDefWritesNoLinkOver) {
    const std::filesystem::path dir = s_root / "linked gump.def";
    std::filesystem::create_directories(dir);
    const testing::TestGump gumps[] = {{50616, 20, 30}};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    testing::WriteFile(dir / "gumpidx.mul", mul.index);
    testing::WriteFile(dir / "gumpart.mul", mul.art);
    testing::WriteFile(dir / "mine.def", "60619 {50000} 0\n");
    // The target is relative to the folder of the link. Replacing gump.def by a new file would
    // destroy the link and leave mine.def out of date without a word, so the command refuses.
    std::filesystem::create_symlink("mine.def", dir / "gump.def");
    // A backup from before. That it still reads "older" afterwards shows that the refusal comes
    // before the backup step and not after it.
    testing::WriteFile(dir / "gump.def.bak", "older");
    Check({{{"gumpdef", "-c", Utf8(dir), "--write", "268"},
            "",
            "",
            "wendrak-cli: gump.def: is a symbolic link, which is left as it is: only a regular file is "
            "replaced, "
            "so nothing is added\n",
            1}});
    // The link is still a link with the same target, and the file behind it has not been written
    // through it either.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "gump.def"), "mine.def");
    EXPECT_EQ(testing::ReadFile(dir / "mine.def"), "60619 {50000} 0\n");
    EXPECT_EQ(testing::ReadFile(dir / "gump.def.bak"), "older");
}
#endif

// Stands outside the platform checks, since the test of a reader that goes runs on Windows too.
const std::string kWriteError = "wendrak-cli: standard output: write error\n";

#ifndef _WIN32
// Every write to a full device fails, and so does the run, whatever it
// writes: help, the version, a table, JSON or free's runs.
TEST_F(Clients, AFullDeviceFailsTheRun) {
    // The outputs are chosen to be of different size and kind. A short one such as the version can
    // sit in a buffer until the program ends, so a failure there shows only if the last flush is
    // checked too.
    const std::vector<std::string> lines[] = {
        {"--help"}, {"--version"}, {"gump", "26A"}, {"dec", "-f", "json", "FF"}, {"free", "-c", Utf8(s_uop)}};
    for (const std::vector<std::string>& args : lines) {
        // Standard output goes straight to the device, so there is no text to compare; the message
        // and the status are the result. On /dev/full a write fails as on a disk without space.
        const RunResult r = testing::RunProgramInto(Program(), args, "", "/dev/full");
        EXPECT_EQ(r.err, kWriteError) << args[0];
        EXPECT_EQ(r.status, 1) << args[0];
    }
}
#endif

// A reader that goes after the first line: the run stops soon after with a
// message and exit 1, neither ended by the closed pipe without a word nor
// computing on for nobody (the anim range is four billion rows).
TEST_F(Clients, AReaderThatGoesStopsTheRun) {
    // The numbers 0 to 999999, close to 7 MB of input, so that a run is still far from its end
    // when the reader has gone. A short input could be answered before the pipe closes, and the
    // write error would not occur.
    std::string million;
    for (uint32_t i = 0; i < 1000000; ++i) million += std::to_string(i) + '\n';
    // The cases cover IDs from standard input, a range from an argument and the search of a
    // client. That last one is the shortest: free stops at 0x159E, about 5,500 rows of some 36
    // bytes, or nearly 200 KB, which is still more than a pipe commonly holds.
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string firstLine;
    } cases[] = {
        {{"gump", "-d", "-f", "csv"},
         million,
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,notes\n"},
        {{"hex", "-"}, million, "DEC          HEX         NOTES\n"},
        {{"anim", "-f", "tsv", "0-FFFFFFFF"}, "", "gump_hex\tgump_dec\tgender\tanim_hex\tanim_dec\tnotes\n"},
        {{"free", "-c", Utf8(s_uop), "-f", "csv", "--from", "0", "--to", "FFFFFFFF"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec\n"},
    };
    for (const auto& c : cases) {
        // The helper reads one line, closes the pipe and allows 30 seconds. The limit is what
        // catches a program that ignores the failed write, since the range of anim alone would
        // keep it busy far longer.
        const RunResult r =
            testing::RunProgramClosingOutput(Program(), c.args, c.input, std::chrono::seconds(30));
        EXPECT_EQ(r.out, c.firstLine) << c.args[0];
        EXPECT_EQ(r.err, kWriteError) << c.args[0];
        EXPECT_EQ(r.status, 1) << c.args[0];
    }
}

// item follows a wearable's chain from its tiledata record; its name's
// Windows-1252 bytes come out as UTF-8, a control byte escaped.
TEST_F(Clients, ItemFollowsAWearablesChain) {
    const std::filesystem::path dir = s_root / "items";
    std::filesystem::create_directories(dir);
    // The robe's animation 0x26A has a male gump alone, the cape's 0x26C a female one alone. The
    // gump of 0x26B belongs to no item and is there for free, which must not offer it.
    const testing::TestGump gumps[] = {{50618, 44, 71}, {50619, 44, 72}, {60620, 40, 70}};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    testing::WriteFile(dir / "gumpidx.mul", mul.index);
    testing::WriteFile(dir / "gumpart.mul", mul.art);
    // The cape's flags 0x00440000 add partial-hue to wearable, and a cell with two flags has to be
    // quoted in CSV. Its name ends in the bytes E9, 80 and 1B: the first two are an accented e and
    // the euro sign in Windows-1252, the third is the escape. The chair has no Wearable flag, so
    // item describes it briefly and audit passes over it.
    const testing::TestItem items[] = {{5, 0x00400000, 0x26A, 22, "robe"},
                                       {6, 0x1, 0x26F, 0, "chair"},
                                       {7, 0x00440000, 0x26C, 5, "cape\xE9\x80\x1B"}};
    testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 1, items));
    // Only the robe has art.
    const testing::TestGump art[] = {testing::PatternArt(0x4000 + 5, 44, 60)};
    const testing::MulFiles artMul = testing::WriteMul(art, 0x14000);
    testing::WriteFile(dir / "artidx.mul", artMul.index);
    testing::WriteFile(dir / "art.mul", artMul.art);
    // The robe has frames in anim.mul, and so has 0x268, which no item wears.
    const testing::TestAnimAction frames[] = {{0x26A, 0, 0x1F}, {0x26A, 4, 0x01}, {0x268, 3, 0x01}};
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, frames, testing::AnimRecordsFor(AnimFile::Anim, frames));
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
    // On elves the robe is drawn as 0x26C with its gumps, as a shipped file
    // would say it: header, quoted comment line, tabs, a trailing comment.
    testing::WriteFile(
        dir / "equipconv.def",
        "# BODY\tEQUIPMENT\tCONVERT-TO\tGUMP\tHUE\r\n\"a quoted comment line\r\n605 618\t620 -1 "
        "0\r\n606 618 620 -1 0 # elves\r\n");
    // With --body elf the lines of equipconv.def apply: 618 becomes 620, and the gump of -1 means
    // the gumps of 620. That leaves the robe without an animation, though it has one on humans.
    // audit looks at the human bodies and counts 2 items, not 3. Its totals follow the table on
    // standard output, but with TSV they go to standard error as notes, so that the rows stay
    // clean for a script.
    Check({
        {{"item", "-c", Utf8(dir), "--body", "elf", "-f", "csv", "5"},
         "",
         "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x5,5,robe,wearable,22,44x60,0x26A,618,missing,40x70,0xECCC,60620,0xECCC,60620,,\"on the male elf "
         "body (0x25D), line 3 of equipconv.def draws it as animation 0x26C, with gump 0xC5BC; on the female "
         "elf body (0x25E), line 4 of equipconv.def draws it as animation 0x26C, with gump 0xECCC; no "
         "animation: no anim file has frames for 0x26C, so it is invisible when worn; no male gump; the male "
         "paperdoll shows the female gump\"\n",
         "",
         0},
        {{"item", "-c", Utf8(dir), "--body", "orc", "5"},
         "",
         "",
         "wendrak-cli: --body is human, male, female, elf, gargoyle or a body number from 0 to 65535, not "
         "\"orc\" (see wendrak-cli --help)\n",
         2},
        {{"item", "-c", Utf8(dir), "--body", "1000", "5"},
         "",
         "",
         "wendrak-cli: --body 1000 is a body only preview draws; item follows the paperdolls of human, elf "
         "or "
         "gargoyle (see wendrak-cli --help)\n",
         2},
        {{"item", "-c", Utf8(dir), "-f", "csv", "5-7", "20"},
         "",
         "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x5,5,robe,wearable,22,44x60,0x26A,618,44x71,missing,0xC5BA,50618,0xC5BA,50618,anim.mul,\"its "
         "frames: 2 actions, 12 frames, of body 0x26A in anim.mul; no female gump; a gump.def line would "
         "show the male art on the female paperdoll (see gumpdef); the female paperdoll shows the male "
         "gump\"\n"
         "0x6,6,chair,,0,missing,0x26F,623,,,,,,,,not wearable: without the Wearable flag no paperdoll or "
         "body shows it\n"
         "0x7,7,cape\xC3\xA9\xE2\x82\xAC\\x1B,\"wearable,partial-hue\",5,missing,0x26C,620,missing,40x70,"
         "0xECCC,60620,0xECCC,60620,,\"no animation: no anim file has frames for 0x26C, so it is invisible "
         "when worn; no male gump; the male paperdoll shows the female gump; no item art: invisible in "
         "containers and on the ground\"\n"
         "0x20,32,,,,,,,,,,,,,,no such item: tiledata.mul holds items 0 to 0x1F\n",
         "",
         0},
        {{"audit", "-c", Utf8(dir)},
         "",
         // A name of several bytes a character still lines up.
         "ITEM           NAME                  FLAGS                 LAYER        ART          ANIM          "
         " MALE IMAGE   FEM. IMAGE   MALE SHOWN     FEMALE SHOWN   ANIMATION            NOTES\n"
         "0x5     5      robe                  wearable              22           44x60        0x26A   618   "
         " 44x71        missing      0xC5BA  50618  0xC5BA  50618  anim.mul             no female gump; a "
         "gump.def line would show the male art on the female paperdoll (see gumpdef); the female paperdoll "
         "shows the male gump\n"
         "0x7     7      cape\xC3\xA9\xE2\x82\xAC\\x1B            wearable,partial-hue  5            missing "
         "     0x26C   620    missing      40x70        0xECCC  60620  0xECCC  60620  -                    "
         "no animation: no anim file has frames for 0x26C, so it is invisible when worn; no male gump; the "
         "male paperdoll shows the female gump; no item art: invisible in containers and on the ground\n"
         "2 wearable items checked, 2 with a broken link\n"
         "no animation: 1\n"
         "no item art: 1\n"
         "no male gump: 1\n"
         "no female gump: 1\n"
         "the female paperdoll shows the male gump: 1\n"
         "the male paperdoll shows the female gump: 1\n",
         "",
         0},
        {{"audit", "-c", Utf8(dir), "-f", "tsv", "--hex-style", "plain"},
         "",
         "item_hex\titem_dec\tname\tflags\tlayer\tart\tanim_hex\tanim_dec\tmale_image\tfemale_image\tmale_"
         "shown_hex\tmale_shown_dec\tfemale_shown_hex\tfemale_shown_dec\tanimation\tnotes\n"
         "5\t5\trobe\twearable\t22\t44x60\t26A\t618\t44x71\tmissing\tC5BA\t50618\tC5BA\t50618\tanim.mul\tno "
         "female gump; a gump.def line would show the male art on the female paperdoll (see gumpdef); the "
         "female paperdoll shows the male gump\n"
         "7\t7\tcape\xC3\xA9\xE2\x82\xAC\\x1B\twearable,partial-"
         "hue\t5\tmissing\t26C\t620\tmissing\t40x70\tECCC\t60620\tECCC\t60620\t\tno animation: no anim file "
         "has frames for 0x26C, so it is invisible when worn; no male gump; the male paperdoll shows the "
         "female gump; no item art: invisible in containers and on the ground\n",
         "wendrak-cli: note: 2 wearable items checked, 2 with a broken link\n"
         "wendrak-cli: note: no animation: 1\n"
         "wendrak-cli: note: no item art: 1\n"
         "wendrak-cli: note: no male gump: 1\n"
         "wendrak-cli: note: no female gump: 1\n"
         "wendrak-cli: note: the female paperdoll shows the male gump: 1\n"
         "wendrak-cli: note: the male paperdoll shows the female gump: 1\n",
         0},
        {{"audit", "-c", Utf8(dir), "5"},
         "",
         "",
         "wendrak-cli: audit takes no IDs: it looks at every wearable item (see wendrak-cli --help)\n",
         2},
        {{"free", "-c", Utf8(dir), "--from", "268", "--to", "26B"},
         "",
         "0x269        1 free\n"
         "1 free from 0x268 to 0x26B\n",
         "",
         0},
        {{"item", "-c", Utf8(s_noArt), "5"},
         "",
         "",
         "wendrak-cli: note: gumpidx.mul: gumpart.mul not found: the images' data is not checked\n" +
             NoItemArt(s_noArt) +
             "wendrak-cli: item needs the client's tiledata.mul, which it does not have\n",
         1},
    });
}

// Where the client takes a body's frames from: anim.mul, the file that
// bodyconv.def names, or the UOP files where mobtypes.txt says so; free
// offers none of them, nor what only a definition names.
TEST_F(Clients, EachBodyFromWhereTheClientTakesItsFrames) {
    const std::filesystem::path dir = s_root / "animations";
    std::filesystem::create_directories(dir);
    testing::WriteFile(dir / "gumpidx.mul", testing::WriteMul({}, 0xFFFF).index);
    // gumpart.mul is there but empty, since without it the runs would print a note about unchecked
    // images. With no gumps and no tiledata.mul, what free leaves out can come from the animation
    // files and definitions alone.
    testing::WriteFile(dir / "gumpart.mul", "");
    // Writes the index and the data file of one animation file together, under the names the
    // library gives them, so that a record in the index finds its frames.
    auto writeAnims = [&](AnimFile file, std::span<const testing::TestAnimAction> actions) {
        const testing::AnimMulFiles anim =
            testing::WriteAnimIndex(file, actions, testing::AnimRecordsFor(file, actions));
        testing::WriteFile(dir / AnimIndexName(file), anim.index);
        testing::WriteFile(dir / AnimDataName(file), anim.mul);
    };
    const testing::TestAnimAction inAnim[] = {{0x26A, 0, 0x1F}, {0x26A, 1, 0x1F}};
    const testing::TestAnimAction inAnim3[] = {{768, 2, 0x01}};
    writeAnims(AnimFile::Anim, inAnim);
    writeAnims(AnimFile::Anim3, inAnim3);
    // Body 0x26C is anim3.mul's 768; 0x270 is named, but by nothing there.
    testing::WriteFile(dir / "Bodyconv.def",
                       "# body anim2 anim3 anim4 anim5\r\n620\t-1\t768\t-1\t-1\r\n624 -1 -1 9 -1\r\n");
    // 622 is 0x26E. This line sends it to the UOP files, and AnimationFrame1.uop below holds
    // frames for it, so the answer must name that file although anim.mul exists too.
    testing::WriteFile(dir / "mobtypes.txt", "622\tEQUIPMENT\t10000\t# in the UOP files\n");
    const testing::TestAnimAction inUop[] = {{622, 0}, {622, 1}, {622, 7}};
    testing::WriteFile(dir / "AnimationFrame1.uop", testing::WriteAnimFrameUop(inUop, 2));
    // Every second ID from 0x26A on is taken, each for another reason: frames in anim.mul, a
    // conversion to anim3.mul, the UOP files and a mere mention in Bodyconv.def. The last, 0x270,
    // has an empty animation cell and is still not free, because something already refers to it.
    // That leaves four runs of one ID each.
    Check({
        {{"gump", "-c", Utf8(dir), "-f", "csv", "26A", "26C", "26E", "270"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x26A,618,0xC5BA,50618,0xECCA,60618,missing,missing,,,,,anim.mul,the male paperdoll shows nothing; "
         "the "
         "female paperdoll shows nothing\n"
         "0x26C,620,0xC5BC,50620,0xECCC,60620,missing,missing,,,,,anim3.mul,the male paperdoll shows "
         "nothing; "
         "the female paperdoll shows nothing\n"
         "0x26E,622,0xC5BE,50622,0xECCE,60622,missing,missing,,,,,AnimationFrame1.uop,the male paperdoll "
         "shows "
         "nothing; the female paperdoll shows nothing\n"
         "0x270,624,0xC5C0,50624,0xECD0,60624,missing,missing,,,,,,the male paperdoll shows nothing; the "
         "female "
         "paperdoll shows nothing\n",
         "",
         0},
        {{"free", "-c", Utf8(dir), "--from", "26A", "--to", "271"},
         "",
         "0x26B        1 free\n0x26D        1 free\n0x26F        1 free\n0x271        1 free\n"
         "4 free from 0x26A to 0x271 (no tiledata.mul: the items' animations are not checked)\n",
         "",
         0},
    });
}

// A client folder in the shapes a real client's files have: mobtypes.txt
// with a column after the flags and lines without flags, a body that
// bodyconv.def gives twice, equipconv.def with a CONVERT-TO of -1 and a
// female gump on a line. The client takes all of it silently, so every
// command answers with exit status 0, and the notes are one line for each
// kind in each file.
TEST_F(Clients, ARealClientsFormsAreNoError) {
    const std::filesystem::path dir = s_root / "real forms";
    std::filesystem::create_directories(dir);
    // 50685 stands without 60685, so the female body must fall back to the male gump, while 50885
    // and 60885 are a full pair of different sizes, which shows which of the two a gargoyle got.
    const testing::TestGump gumps[] = {{12, 30, 40, testing::GumpArtBytes(testing::ArtPattern(30, 40, 1))},
                                       {13, 30, 40, testing::GumpArtBytes(testing::ArtPattern(30, 40, 2))},
                                       {50685, 20, 30, testing::GumpArtBytes(testing::ArtPattern(20, 30, 3))},
                                       {50885, 21, 31},
                                       {60885, 22, 32}};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    testing::WriteFile(dir / "gumpidx.mul", mul.index);
    testing::WriteFile(dir / "gumpart.mul", mul.art);
    const testing::TestItem items[] = {{0x2641, 0x00400000, 680, 6, "bandana"},
                                       {0x2642, 0x00400000, 865, 10, "ankh"},
                                       {0x2643, 0x00400000, 585, 20, "sash"}};
    // Enough groups of 32 to reach the last item: 0x2643 is 9795, and 9795 / 32 + 1 = 307 groups,
    // which hold items 0 to 9823.
    testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 0x2643 / 32 + 1, items));
    // Each item has its art, as in a shipped client.
    const testing::TestGump art[] = {testing::PatternArt(0x4000 + 0x2641, 20, 20, 1),
                                     testing::PatternArt(0x4000 + 0x2642, 21, 22, 2),
                                     testing::PatternArt(0x4000 + 0x2643, 23, 24, 3)};
    const testing::MulFiles artMul = testing::WriteMul(art, 0x14000);
    testing::WriteFile(dir / "artidx.mul", artMul.index);
    testing::WriteFile(dir / "art.mul", artMul.art);
    const testing::TestAnimAction frames[] = {{680, 0, 0x1F}, {685, 0, 0x1F}, {865, 0, 0x1F}, {95, 0, 0x1F}};
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, frames, testing::AnimRecordsFor(AnimFile::Anim, frames));
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
    const testing::TestAnimAction inAnim3[] = {{768, 0, 0x01}};
    const testing::AnimMulFiles anim3 =
        testing::WriteAnimIndex(AnimFile::Anim3, inAnim3, testing::AnimRecordsFor(AnimFile::Anim3, inAnim3));
    testing::WriteFile(dir / "anim3.idx", anim3.index);
    testing::WriteFile(dir / "anim3.mul", anim3.mul);
    testing::WriteFile(dir / "mobtypes.txt",
                       "# ID\tTYPE\tFLAGS\r\n400\tHUMAN\t0\t0\t# human male\r\n401\tHUMAN\t0\t0\r\n"
                       "492\tEQUIPMENT\t# Bandanna\r\n493\tEQUIPMENT\t# Bandanna female\r\n"
                       "585\tEQUIPMENT\t0\r\n585\tEQUIPMENT\t10000\t0\t# sash\r\n");
    // Body 95 has frames in anim.mul, but bodyconv.def sends it to anim3.mul,
    // which has none for it; 585 is sent to anim3.mul's 768.
    testing::WriteFile(dir / "Bodyconv.def",
                       "# body\tanim2\tanim3\tanim4\tanim5\r\n95\t-1\t95\t-1\t-1\r\n585\t-1\t768\t-1\t-1\r\n"
                       "95\t-1\t95\t-1\t-1\r\n");
    testing::WriteFile(dir / "Equipconv.def",
                       "#bodyType\tequipmentID\tconvertToID\tGumpIDToUse\thue\r\n"
                       "# convertToID -1: not converted, the gump given is used\r\n"
                       "401\t680\t685\t60685\t0\r\n666\t865\t-1\t50885\t0\r\n667\t865\t-1\t50885\t0\r\n");
    // The notes are the same for each case below, since every run reads the definition files anew.
    // They tell what was passed over and do not touch the exit status.
    const std::string notes =
        "wendrak-cli: note: Bodyconv.def: line 4: a body given again: the later line counts\n"
        "wendrak-cli: note: mobtypes.txt: lines 4 and 5: a line without flags: passed over, as the client "
        "passes over it\n"
        "wendrak-cli: note: mobtypes.txt: 1 line is for a body that a later line is for too; the later line "
        "counts\n";
    // Each answer depends on which source wins. Body 95 has frames in anim.mul, but none may be
    // reported, since Bodyconv.def sends it to anim3.mul. The bandana is drawn as 685 on the
    // female body, and there 60685 gives way to 50685. The sash is sent to UOP files that have
    // nothing for it, so the frames come from the file that Bodyconv.def names.
    Check({
        {{"gump", "-c", Utf8(dir), "-f", "csv", "5F"},
         "",
         "anim_hex,anim_dec,male_hex,male_dec,female_hex,female_dec,male_image,female_image,male_shown_hex,"
         "male_shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x5F,95,0xC3AF,50095,0xEABF,60095,missing,missing,,,,,,the male paperdoll shows nothing; the "
         "female "
         "paperdoll shows nothing\n",
         notes,
         0},
        // The female human takes 685's gumps: 60685 is missing, so 50685.
        {{"item", "-c", Utf8(dir), "-f", "csv", "2641"},
         "",
         "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,"
         "male_"
         "shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x2641,9793,bandana,wearable,6,20x20,0x2A8,680,missing,missing,,,0xC5FD,50685,anim.mul,\"on the "
         "female "
         "human body (0x191), line 3 of equipconv.def draws it as animation 0x2AD, with gump 0xED0D; its "
         "frames on the male body: 1 action, 10 frames, of body 0x2A8 in anim.mul; its frames on the "
         "female body: 1 action, 10 frames, of body 0x2AD in anim.mul; no male gump; no female gump; the "
         "male paperdoll shows nothing; the "
         "female paperdoll shows the male gump\"\n",
         notes,
         0},
        // On the gargoyle the ankh keeps its animation and takes the line's gump.
        {{"item", "-c", Utf8(dir), "--body", "gargoyle", "-f", "csv", "2642"},
         "",
         "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,"
         "male_"
         "shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x2642,9794,ankh,wearable,10,21x22,0x361,865,21x31,22x32,0xC6C5,50885,0xEDD5,60885,anim.mul,\"on "
         "the "
         "male gargoyle body (0x29A), line 4 of equipconv.def keeps its animation 0x361, with gump 0xC6C5; "
         "on "
         "the female gargoyle body (0x29B), line 5 of equipconv.def keeps its animation 0x361, with gump "
         "0xEDD5; its frames: 1 action, 10 frames, of body 0x361 in anim.mul\"\n",
         notes,
         0},
        // Both of the client's route files: mobtypes.txt's UOP flag, with no
        // UOP files, and bodyconv.def's file.
        {{"item", "-c", Utf8(dir), "-f", "csv", "2643"},
         "",
         "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,"
         "male_"
         "shown_dec,female_shown_hex,female_shown_dec,animation,notes\n"
         "0x2643,9795,sash,wearable,20,23x24,0x249,585,missing,missing,,,,,anim3.mul,\"mobtypes.txt line 7 "
         "gives "
         "it "
         "frames in the UOP files, which have none for it; bodyconv.def line 3 takes its frames from "
         "anim3.mul "
         "as body 0x300; its frames: 1 action, 2 frames, of body 0x300 in anim3.mul; no male gump; no female "
         "gump; the "
         "male paperdoll shows nothing; the female paperdoll shows nothing\"\n",
         notes,
         0},
    });
    // The other commands alike: exit status 0, and no error of the
    // definition files.
    const std::vector<std::vector<std::string>> others = {
        {"anim", "C5FD"},
        {"free", "--count", "3"},
        {"gumpdef"},
        {"audit"},
        {"png", "C5FD", "-o", Utf8(dir / "robe.png")},
        {"paperdoll", "2A8", "-o", Utf8(dir / "bandana.png")},
    };
    // Taken by value, since the folder is put into the arguments right after the command, before
    // its own options.
    for (std::vector<std::string> args : others) {
        args.insert(args.begin() + 1, {"-c", Utf8(dir)});
        const RunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0] << "\n" << r.err;
        // An error has the file's name directly after "wendrak-cli: ", a note has "note: " in
        // between. So this search finds errors about the three files and lets the expected notes
        // pass.
        for (const char* file : {"mobtypes", "Bodyconv", "Equipconv"})
            EXPECT_EQ(r.err.find(std::string("wendrak-cli: ") + file), std::string::npos) << r.err;
    }
}

TEST_F(Clients, AStreamOfIdsIsAnsweredInOrder) {
    std::string input;
    const uint32_t count = 200000;
    // Every third line ends in CRLF and the others in LF, so the two kinds alternate within one
    // input and fall at varying places in the blocks that are read.
    for (uint32_t i = 0; i < count; ++i) input += std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    const RunResult r = Run({"gump", "-d", "-f", "csv"}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // One line for each ID and one for the header. Together with the last row below, this shows
    // that no input was lost or answered twice along the way, without holding the whole expected
    // text.
    size_t lines = 0;
    for (char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, count + 1);
    // The search for a line end starts at the second byte from the end, so as to skip the one that
    // closes the output and find where the last row begins. That row must be the last input,
    // 199999, with 249999 and 259999 as its gumps.
    EXPECT_EQ(
        r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1),
        "0x30D3F,199999,0x3D08F,249999,0x3F79F,259999,no slot for the male or the female gump in the gump "
        "index (0 to 0xFFFE); the animation ID does not fit the item data's 16-bit animation field (above "
        "0xFFFF)\n");
}

}  // namespace
}  // namespace wendrak::cli
