// The items' art end to end: item's art column in every format, audit's
// broken link of a wearable without art, and free --items, on MUL and UOP
// clients written here.
#include <gtest/gtest.h>

#include <regex>

#include "cli_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/png_reader.h"
#include "run_program.h"
#include "uo/formats/tiledata.h"

namespace wendrak::cli {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::Utf8;

// The bit that decides whether an item counts as a wearable: the rows below show it as "wearable",
// and items without it, the chair with 0x1 and 0x42 with 0, get the "not wearable" note and stay
// out of audit's counts.
constexpr uint32_t kWearable = 0x00400000;
// Hue 1: reds from dark to light.
constexpr std::array<uint16_t, 32> kHue = [] {
    // Colours hold five bits each of red, green and blue, red uppermost, so shifting the shade by
    // 10 fills red alone: shade 0 is 0 and shade 31 is 0x7C00.
    std::array<uint16_t, 32> h{};
    for (uint16_t i = 0; i < 32; ++i) h[i] = static_cast<uint16_t>(i << 10);
    return h;
}();
// The number of slots in the art index: 0x4000 land tiles and then 0x10000 items, so that any
// 16-bit item ID has a slot, empty or not.
constexpr uint32_t kArtSlots = 0x14000;
// Land tiles and items share one numbering in the art files, the items after the 0x4000 land
// tiles: item 0x10 has art 0x4010. The art patches in verdata.mul use the same numbers.
constexpr uint32_t ArtOf(uint32_t item) {
    return 0x4000 + item;
}

// An item's art whose height reads as negative: damaged.
testing::TestGump DamagedArt(uint32_t item) {
    // It starts from a whole 6x6 picture, so that the height is the only thing wrong with it.
    testing::TestGump art = testing::PatternArt(ArtOf(item), 6, 6, 3);
    // Bytes 6 and 7 are the height, low byte first. Both at 0xFF make 0xFFFF, which is -1 as a
    // signed 16-bit number and outside the 1 to 32767 that the expected error names.
    art.art[6] = '\xFF';
    art.art[7] = '\xFF';
    return art;
}

// The same items as MUL and as UOP: a robe whose art is 44x60, a cape with
// none, a hood whose art is a placeholder, a sash whose art is damaged, a
// belt that only verdata.mul gives art (20x30), and a chair with art that
// no one wears. Items 0x40 to 0x7F are for free --items: empty records but
// one with only its layer set and the ones that art, a placeholder or a
// patch takes; verdata.mul patches the group from 0x60.
class Art : public ::testing::Test {
protected:
    // Runs once, before the first test, so all tests read the same three clients. A test that
    // needs other files makes its own folder under s_root rather than change these, since the
    // tests' results must not depend on their order.
    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        s_uop = s_root / "uop";
        // The space in the name also takes a path with a space through the command line and into
        // the note that quotes it.
        s_none = s_root / "no art";
        for (const auto& d : {s_mul, s_uop, s_none}) std::filesystem::create_directories(d);

        // Each entry is ID, flags, animation, layer and name. The animations 0x26A to 0x26E are
        // 618 to 622, the numbers in the anim_dec column. Item 0x42 has nothing but its layer,
        // which is enough to keep free from offering it.
        const testing::TestItem items[] = {
            {0x10, kWearable, 0x26A, 20, "robe"},
            {0x11, kWearable, 0x26B, 20, "cape"},
            {0x12, kWearable, 0x26C, 20, "hood"},
            {0x13, kWearable, 0x26D, 20, "sash"},
            {0x14, kWearable, 0x26E, 20, "belt"},
            {0x15, 0x1, 0, 0, "chair"},
            {0x42, 0, 0, 1, ""},
        };
        // What is left out matters as much as what is here: 0x11 has no entry and must read as
        // missing, while 0x14 and 0x47 get their art from the patches below. A size of 0 by 0
        // makes the placeholders of 0x12 and 0x45.
        const testing::TestGump arts[] = {testing::PatternArt(ArtOf(0x10), 44, 60, 1),
                                          testing::PatternArt(ArtOf(0x12), 0, 0),
                                          DamagedArt(0x13),
                                          testing::PatternArt(ArtOf(0x15), 10, 12, 2),
                                          testing::PatternArt(ArtOf(0x44), 5, 5, 4),
                                          testing::PatternArt(ArtOf(0x45), 0, 0)};
        const testing::TestGump belt = testing::PatternArt(ArtOf(0x14), 20, 30, 5);
        const testing::TestGump slot = testing::PatternArt(ArtOf(0x47), 3, 3, 6);
        // Item 0 of a group written alone becomes item 0x60 once the group is patched in as item
        // group 3, since 3 * 32 = 96.
        const testing::TestItem patchedGroup[] = {{0, 0x1, 0, 0, "patched"}};
        // Each patch names the file it belongs to, 4 for the art and 30 for tiledata.mul, then the
        // block it replaces and the new bytes. Tiledata's blocks count the 512 land groups first,
        // so 512 + 3 is item group 3. The substr drops those land groups, 512 of 836 bytes or
        // 428032 in all, and leaves the one item group.
        const testing::TestPatch patches[] = {
            {4, static_cast<int32_t>(belt.id), belt.art},
            {4, static_cast<int32_t>(slot.id), slot.art},
            {30, 512 + 3, testing::WriteTileData(false, 1, patchedGroup).substr(428032)},
        };
        // Item 0x49's record is all zero but for its weight, which no field
        // the reader keeps shows: it is no empty record.
        const auto weighed = [&items](bool wide) {
            // Four groups of 32 records hold items 0 to 0x7F. That bounds what free can offer, and
            // it is why the place of item 0x49, which is 73, can be used below without a check.
            std::string tiles = testing::WriteTileData(wide, 4, items);
            const auto layout = wide ? uo::TileDataLayout::Wide : uo::TileDataLayout::Classic;
            const std::optional<uo::ItemPlace> place = uo::ItemPlaceOf(layout, tiles.size(), 0x49);
            // The weight is the byte right after the flags, whose size differs between the two
            // layouts; going by flagsSize hits the same field in both.
            tiles[place->offset + place->flagsSize] = 7;
            return tiles;
        };
        // 50618 is 50000 + 618, the male gump of animation 0x26A. There is no 60618, so the robe
        // lacks its female gump and its female paperdoll falls back to the male one; the other
        // wearables have neither.
        const testing::TestGump gumps[] = {{50618, 44, 71}};
        const testing::MulFiles mulGumps = testing::WriteMul(gumps, 0xFFFF);
        const testing::MulFiles mulArt = testing::WriteMul(arts, kArtSlots);
        testing::WriteFile(s_mul / "gumpidx.mul", mulGumps.index);
        testing::WriteFile(s_mul / "gumpart.mul", mulGumps.art);
        // The mixed case is deliberate test data: the program must find the files under these
        // names, and its error must give the name as it is on disk, "Art.mul". The robe's own
        // client further down uses lower case.
        testing::WriteFile(s_mul / "ArtIdx.mul", mulArt.index);
        testing::WriteFile(s_mul / "Art.mul", mulArt.art);
        testing::WriteFile(s_mul / "tiledata.mul", weighed(false));
        testing::WriteFile(s_mul / "verdata.mul", testing::WriteVerdata(patches));
        const std::array<uint16_t, 32> hues[] = {kHue};
        testing::WriteFile(s_mul / "hues.mul", testing::WriteHues(hues));

        std::vector<testing::UopEntry> gumpEntries, artEntries;
        for (const auto& g : gumps) gumpEntries.push_back({g, 3});
        for (const auto& a : arts) {
            // The chair is stored uncompressed and the rest in compression 1, so both ways of
            // storing art must lead to the same rows as the MUL client.
            testing::UopEntry e{a, int16_t(a.id == ArtOf(0x15) ? 0 : 1)};
            e.art = true;
            artEntries.push_back(e);
        }
        testing::WriteFile(s_uop / "gumpartLegacyMUL.uop", testing::WriteUop(gumpEntries, 4));
        // Six entries at four rows a block need a second block, so the reader has to follow the
        // table past its first one to find them all.
        testing::WriteFile(s_uop / "artLegacyMUL.uop", testing::WriteUop(artEntries, 4));
        // The wide layout's patch of a group is as long as its own groups.
        const testing::TestPatch widePatches[] = {
            patches[0],
            patches[1],
            {30, 512 + 3, testing::WriteTileData(true, 1, patchedGroup).substr(493568)}};
        testing::WriteFile(s_uop / "tiledata.mul", weighed(true));
        testing::WriteFile(s_uop / "verdata.mul", testing::WriteVerdata(widePatches));

        // This client has the same gumps and classic tiledata but no art files and no verdata.mul,
        // so the patches for 0x14, 0x47 and the group from 0x60 do not apply to it.
        testing::WriteFile(s_none / "gumpidx.mul", mulGumps.index);
        testing::WriteFile(s_none / "gumpart.mul", mulGumps.art);
        testing::WriteFile(s_none / "tiledata.mul", weighed(false));
    }
    static void TearDownTestSuite() {
        // With an error code remove_all reports a failure there instead of throwing, so a folder
        // that cannot be removed does not fail the suite.
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static inline std::filesystem::path s_root, s_mul, s_uop, s_none;
};

// One run of the program and all it must give. The status defaults to 0, so only the runs expected
// to fail have to name one.
struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status = 0;
};

// Compares both streams and the status in full. The expectations do not stop the test, so one run
// shows every case that differs, each labelled with its command line.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " " + a;
        const RunResult r = RunProgram(testing::Program(), c.args, "", std::nullopt);
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.err, c.err) << line;
        EXPECT_EQ(r.status, c.status) << line;
    }
}

constexpr std::string_view kItemCsvHeader =
    "item_hex,item_dec,name,flags,layer,art,anim_hex,anim_dec,male_image,female_image,male_shown_hex,male_"
    "shown_dec,female_shown_hex,female_shown_dec,animation,notes\n";

// The notes of the items whose paperdolls show nothing, up to the art's.
std::string Bare(std::string_view anim) {
    // Ends without a separator, since callers differ in what follows: the missing art's note, the
    // damaged art's, or nothing for the belt, whose art is there.
    return "no animation: no anim file has frames for " + std::string(anim) +
           ", so it is invisible when worn; no male gump; no female gump; the male paperdoll shows "
           "nothing; "
           "the female paperdoll shows nothing";
}

constexpr std::string_view kNoArt = "no item art: invisible in containers and on the ground";

// The art column and its notes, the same from either kind of index: the
// files differ only in the name the damaged art's error gives.
TEST_F(Art, ItemTellsItsArtFromEitherIndex) {
    // The row ends in a quote and a newline, two characters that the client without art cuts off
    // below to add one more note inside the quotes.
    const std::string robe =
        "0x10,16,robe,wearable,20,44x60,0x26A,618,44x71,missing,0xC5BA,50618,0xC5BA,50618,,\"no "
        "animation: no "
        "anim file has frames for 0x26A, so it is invisible when worn; no female gump; a gump.def line "
        "would "
        "show the male art on the female paperdoll (see gumpdef); the female paperdoll shows the male "
        "gump\"\n";
    // Notes with a comma in them are quoted; the "not wearable" ones have none and stand bare.
    // Between female_image and the notes lie five columns, which are empty for an item that shows
    // nothing. The hood's placeholder gets the same note as the cape's missing art, though the art
    // column tells them apart.
    const std::string rows = robe + "0x11,17,cape,wearable,20,missing,0x26B,619,missing,missing,,,,,,\"" +
                             Bare("0x26B") + "; " + std::string(kNoArt) + "\"\n" +
                             "0x12,18,hood,wearable,20,placeholder,0x26C,620,missing,missing,,,,,,\"" +
                             Bare("0x26C") + "; " + std::string(kNoArt) + "\"\n" +
                             "0x13,19,sash,wearable,20,unreadable,0x26D,621,missing,missing,,,,,,\"" +
                             Bare("0x26D") + "; the item art is damaged\"\n" +
                             "0x14,20,belt,wearable,20,20x30,0x26E,622,missing,missing,,,,,,\"" +
                             Bare("0x26E") + "\"\n" +
                             "0x15,21,chair,,0,10x12,0x0,0,,,,,,,,not wearable: without the Wearable "
                             "flag no paperdoll or body "
                             "shows it\n"
                             "0x42,66,,,1,missing,0x0,0,,,,,,,,not wearable: without the Wearable flag "
                             "no paperdoll or body shows it\n";
    const std::string damaged = ": item 0x13: its size header gives no width and height from 1 to 32767\n";
    // The damaged sash costs a run its status 0, yet the rows are still printed in full. The error
    // comes only when item 0x13 is among those asked for: 12 and 14 alone give status 0 and no
    // error. The IDs are hexadecimal, so 10-15 is six items. JSON turns the empty cells into null
    // and the notes into an array.
    Check({
        {{"item", "-c", Utf8(s_mul), "-f", "csv", "10-15", "42"},
         std::string(kItemCsvHeader) + rows,
         "wendrak-cli: Art.mul" + damaged,
         1},
        {{"item", "-c", Utf8(s_uop), "-f", "csv", "10-15", "42"},
         std::string(kItemCsvHeader) + rows,
         "wendrak-cli: artLegacyMUL.uop" + damaged,
         1},
        // Without an art index every item is missing its art, and a note
        // says why once.
        {{"item", "-c", Utf8(s_none), "-f", "csv", "10"},
         std::string(kItemCsvHeader) +
             std::regex_replace(robe.substr(0, robe.size() - 2), std::regex("44x60"), "missing") + "; " +
             std::string(kNoArt) + "\"\n",
         "wendrak-cli: note: " + Utf8(s_none) +
             ": holds neither artLegacyMUL.uop nor artidx.mul: no item has art\n",
         0},
        {{"item", "-c", Utf8(s_mul), "10", "11"},
         "ITEM           NAME                  FLAGS                 LAYER        ART          ANIM      "
         "     "
         "MALE IMAGE   FEM. IMAGE   MALE SHOWN     FEMALE SHOWN   ANIMATION            NOTES\n"
         "0x10    16     robe                  wearable              20           44x60        0x26A   "
         "618    "
         "44x71        missing      0xC5BA  50618  0xC5BA  50618  -                    no animation: no "
         "anim "
         "file has frames for 0x26A, so it is invisible when worn; no female gump; a gump.def line would "
         "show "
         "the male art on the female paperdoll (see gumpdef); the female paperdoll shows the male gump\n"
         "0x11    17     cape                  wearable              20           missing      0x26B   "
         "619    "
         "missing      missing      -              -              -                    " +
             Bare("0x26B") + "; " + std::string(kNoArt) + "\n",
         "",
         0},
        {{"item", "-c", Utf8(s_uop), "-f", "tsv", "--hex-style", "plain", "12", "14"},
         "item_hex\titem_dec\tname\tflags\tlayer\tart\tanim_hex\tanim_dec\tmale_image\tfemale_"
         "image\tmale_shown_"
         "hex\tmale_shown_dec\tfemale_shown_hex\tfemale_shown_dec\tanimation\tnotes\n"
         "12\t18\thood\twearable\t20\tplaceholder\t26C\t620\tmissing\tmissing\t\t\t\t\t\t" +
             Bare("0x26C") + "; " + std::string(kNoArt) +
             "\n"
             "14\t20\tbelt\twearable\t20\t20x30\t26E\t622\tmissing\tmissing\t\t\t\t\t\t" +
             Bare("0x26E") + "\n",
         "",
         0},
        {{"item", "-c", Utf8(s_mul), "-f", "json", "13", "15"},
         "{\"item_hex\":\"0x13\",\"item_dec\":19,\"name\":\"sash\",\"flags\":\"wearable\",\"layer\":20,"
         "\"art\":"
         "\"unreadable\",\"anim_hex\":\"0x26D\",\"anim_dec\":621,\"male_image\":\"missing\",\"female_"
         "image\":"
         "\"missing\",\"male_shown_hex\":null,\"male_shown_dec\":null,\"female_shown_hex\":null,\"female_"
         "shown_dec\":null,\"animation\":null,\"notes\":[\"no animation: no anim file has frames for "
         "0x26D, so "
         "it is invisible when worn\",\"no male gump\",\"no female gump\",\"the male paperdoll shows "
         "nothing\",\"the female paperdoll shows nothing\",\"the item art is damaged\"]}\n"
         "{\"item_hex\":\"0x15\",\"item_dec\":21,\"name\":\"chair\",\"flags\":null,\"layer\":0,\"art\":"
         "\"10x12\",\"anim_hex\":\"0x0\",\"anim_dec\":0,\"male_image\":null,\"female_image\":null,\"male_"
         "shown_hex\":null,\"male_shown_dec\":null,\"female_shown_hex\":null,\"female_shown_dec\":null,"
         "\"animation\":null,\"notes\":[\"not wearable: without the Wearable flag no paperdoll or body "
         "shows "
         "it\"]}\n",
         "wendrak-cli: Art.mul" + damaged,
         1},
    });
}

// audit counts the wearables without art, a placeholder among them, and
// those whose art is damaged, each kind apart.
TEST_F(Art, AuditCountsTheArtsBrokenLinks) {
    for (const auto& [dir, file] : {std::pair{s_mul, "Art.mul"}, {s_uop, "artLegacyMUL.uop"}}) {
        const RunResult r = RunProgram(testing::Program(), {"audit", "-c", Utf8(dir), "-f", "csv"}, "", {});
        // The status is 1 because of the art that cannot be read, not because of broken links: the
        // next test's audit finds a broken link and still ends with 0.
        EXPECT_EQ(r.status, 1) << file;
        // The five wearables are 0x10 to 0x14; the chair is not counted. An item counts under each
        // of its faults, so the lines add up to more than five: no art are the cape and the hood,
        // damaged is the sash, and all but the robe lack a male gump. In CSV the summary goes to
        // the error stream, so that the rows stay plain data.
        EXPECT_EQ(r.err, "wendrak-cli: " + std::string(file) +
                             ": item 0x13: its size header gives no width and height from 1 to 32767\n"
                             "wendrak-cli: note: 5 wearable items checked, 5 with a broken link\n"
                             "wendrak-cli: note: no animation: 5\n"
                             "wendrak-cli: note: no item art: 2\n"
                             "wendrak-cli: note: the item art is damaged: 1\n"
                             "wendrak-cli: note: no male gump: 4\n"
                             "wendrak-cli: note: no female gump: 5\n"
                             "wendrak-cli: note: the female paperdoll shows the male gump: 1\n"
                             "wendrak-cli: note: a paperdoll shows nothing: 4\n")
            << file;
    }
}

// A robe whose chain is whole but for its art: audit reports it for that
// alone, and is clean once art.mul has it.
TEST_F(Art, AuditIsCleanOnceTheArtIsThere) {
    const std::filesystem::path dir = s_root / "robe";
    std::filesystem::create_directories(dir);
    // Both gumps of animation 618, at 50000 and 60000 plus its number, so that neither paperdoll
    // has a fault to report.
    const testing::TestGump gumps[] = {{50618, 44, 71}, {60618, 44, 72}};
    const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
    testing::WriteFile(dir / "gumpidx.mul", mul.index);
    testing::WriteFile(dir / "gumpart.mul", mul.art);
    // Gives animation 0x26A its frames in anim.mul, the name the animation column then shows;
    // without them the audit would report a second kind of fault.
    const testing::TestAnimAction frames[] = {{0x26A, 0, 0x1F}};
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, frames, testing::AnimRecordsFor(AnimFile::Anim, frames));
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
    const testing::TestItem items[] = {{0x10, kWearable, 0x26A, 20, "robe"}};
    testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 1, items));
    // Only the art of another item.
    const testing::TestGump other[] = {testing::PatternArt(ArtOf(0x11), 44, 60, 1)};
    const testing::MulFiles art = testing::WriteMul(other, kArtSlots);
    testing::WriteFile(dir / "artidx.mul", art.index);
    testing::WriteFile(dir / "art.mul", art.art);
    const std::string header =
        "ITEM           NAME                  FLAGS                 LAYER        ART          ANIM       "
        "    "
        "MALE IMAGE   FEM. IMAGE   MALE SHOWN     FEMALE SHOWN   ANIMATION            NOTES\n";
    // In the table format the summary follows the rows on standard output, and the error stream
    // stays empty.
    Check({{{"audit", "-c", Utf8(dir)},
            header +
                "0x10    16     robe                  wearable              20           missing      "
                "0x26A   "
                "618    44x71        44x72        0xC5BA  50618  0xECCA  60618  anim.mul             " +
                std::string(kNoArt) +
                "\n"
                "1 wearable item checked, 1 with a broken link\n"
                "no item art: 1\n",
            "",
            0}});
    // The same picture as before, now under the robe's own ID. Writing both files again replaces
    // the index and the art together, as the index's offsets only fit the art written with it.
    const testing::TestGump robe[] = {testing::PatternArt(ArtOf(0x10), 44, 60, 1)};
    const testing::MulFiles withRobe = testing::WriteMul(robe, kArtSlots);
    testing::WriteFile(dir / "artidx.mul", withRobe.index);
    testing::WriteFile(dir / "art.mul", withRobe.art);
    // The table has no rows, and so no header.
    Check({{{"audit", "-c", Utf8(dir)}, "1 wearable item checked, 0 with a broken link\n", "", 0}});
}

// free --items offers the empty records with no art; the clients differ
// only in their index, and the one without art files takes no art.
TEST_F(Art, FreeItemsOffersEmptyRecordsWithoutArt) {
    // A client with gump files whose slots are all empty and with no tiledata.mul, for the case
    // where free has no records to look at.
    const std::filesystem::path noTiles = s_root / "no tiledata";
    std::filesystem::create_directories(noTiles);
    testing::WriteFile(noTiles / "gumpidx.mul", testing::WriteMul({}, 0xFFFF).index);
    testing::WriteFile(noTiles / "gumpart.mul", "");
    const std::string past = "tiledata.mul holds items 0 to 0x7F: none past them is offered";
    // Of 0x40 to 0x7F, 0x42 is taken by its layer, 0x44 by art, 0x45 by a placeholder, 0x47 by the
    // art patch and 0x49 by its weight. The patch takes the whole group from 0x60, although only
    // its first record has anything in it. That leaves 2 + 1 + 1 + 1 + 22 = 27.
    const std::string withArt =
        "0x40-0x41  2 free\n"
        "0x43       1 free\n"
        "0x46       1 free\n"
        "0x48       1 free\n"
        "0x4A-0x5F  22 free\n"
        "27 free from 0x40 to 0x90 (" +
        past + ")\n";
    std::vector<Case> cases;
    for (const auto& dir : {s_mul, s_uop}) {
        cases.push_back({{"free", "-c", Utf8(dir), "--items", "40-90"}, withArt, ""});
        // CSV lists single IDs instead of ranges. The range ends within tiledata.mul, so nothing
        // is said about items past it.
        cases.push_back({{"free", "-c", Utf8(dir), "--items", "40-47", "-f", "csv"},
                         "item_hex,item_dec\n0x40,64\n0x41,65\n0x43,67\n0x46,70\n",
                         ""});
    }
    const std::string noArtNote = "wendrak-cli: note: " + Utf8(s_none) +
                                  ": holds neither artLegacyMUL.uop nor artidx.mul: no item has art\n";
    // Without art and patches only the records themselves count: 0x42 and 0x49 are taken, and 62
    // of the 64 are free, the group from 0x60 among them.
    cases.push_back({{"free", "-c", Utf8(s_none), "--items", "40-7F"},
                     "0x40-0x41  2 free\n0x43-0x48  6 free\n0x4A-0x7F  54 free\n62 free from 0x40 to 0x7F\n",
                     noArtNote});
    // The list stops at the third free ID. The remark about items past the table, part of the
    // summary line in the table format, becomes a note on the error stream here.
    cases.push_back({{"free", "-c", Utf8(s_mul), "--items", "40-90", "--count", "3", "-f", "json"},
                     "{\"item_hex\":\"0x40\",\"item_dec\":64}\n{\"item_hex\":\"0x41\",\"item_dec\":65}\n"
                     "{\"item_hex\":\"0x43\",\"item_dec\":67}\n",
                     "wendrak-cli: note: " + past + "\n"});
    // A range wholly past the table is no error: it offers nothing, says why and ends with 0.
    cases.push_back(
        {{"free", "-c", Utf8(s_mul), "--items", "80-90"}, "0 free from 0x80 to 0x90 (" + past + ")\n", ""});
    // Options that do not go together end with status 2, while a bad value or a missing file, as
    // in the next two cases, ends with 1.
    cases.push_back(
        {{"free", "-c", Utf8(s_mul), "--items", "40-90", "--from", "3"},
         "",
         "wendrak-cli: --items gives the range of item IDs itself: --from and --to are for animation "
         "IDs (see wendrak-cli --help)\n",
         2});
    // Arguments are counted from 1 after the program's name: free, -c, the folder, --items, and 4G
    // as the fifth.
    cases.push_back({{"free", "-c", Utf8(s_mul), "--items", "4G"},
                     "",
                     "wendrak-cli: argument 5: \"4G\" is not a hexadecimal ID\n",
                     1});
    cases.push_back({{"free", "-c", Utf8(noTiles), "--items", "1-3"},
                     "",
                     "wendrak-cli: note: " + Utf8(noTiles) +
                         ": holds neither artLegacyMUL.uop nor artidx.mul: no item has art\n"
                         "wendrak-cli: free needs the client's tiledata.mul, which it does not have\n",
                     1});
    cases.push_back({{"item", "-c", Utf8(s_mul), "--items", "1-3"},
                     "",
                     "wendrak-cli: --items is for free only (see wendrak-cli --help)\n",
                     2});
    Check(cases);
}

// The report shows each wearable's art in the hue asked for, beside its
// paperdolls, and what it is where there is none to draw.
TEST_F(Art, TheReportShowsTheArt) {
    const std::filesystem::path dir = s_root / "report";
    const RunResult r = RunProgram(testing::Program(),
                                   {"audit", "-c", Utf8(s_mul), "--html", Utf8(dir), "--hue", "1"}, "", {});
    // The damaged sash makes the status 1 here too, and the report must be written all the same.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string page = testing::ReadFile(dir / "index.html");
    // Gives an item's table row up to its closing tag, or an empty string when there is none,
    // which then fails the searches below. The quote after the ID keeps a shorter ID from matching
    // the start of a longer one.
    const auto rowOf = [&](std::string_view item) {
        const size_t at = page.find("<tr id=\"item-" + std::string(item) + "\"");
        return at == std::string::npos ? std::string() : page.substr(at, page.find("</tr>", at) - at);
    };
    // The kinds are the row's whole data-kinds value, in order, and are searched with both quotes,
    // so one kind too many fails as well as one too few. The belt has no kind for its art, since
    // the patch supplies it; its picture is checked further down.
    const struct {
        std::string_view item, kinds, cell;
    } rows[] = {
        {"0x10", "no-animation no-female-gump female-shows-male",
         "<td><img class=\"thumb art\" src=\"art-0x10.png\" alt=\"item art\" title=\"item art, "
         "0x10\"><br>44x60</td>"},
        {"0x11", "no-animation no-item-art no-male-gump no-female-gump shows-nothing",
         "<td>&ndash;<br>missing</td>"},
        {"0x12", "no-animation no-item-art no-male-gump no-female-gump shows-nothing",
         "<td>&ndash;<br>placeholder</td>"},
        {"0x13", "no-animation damaged-item-art no-male-gump no-female-gump shows-nothing",
         "<td>&ndash;<br>unreadable</td>"},
        {"0x14", "no-animation no-male-gump no-female-gump shows-nothing", "<br>20x30</td>"},
    };
    for (const auto& row : rows) {
        const std::string html = rowOf(row.item);
        EXPECT_NE(html.find(row.cell), std::string::npos) << html;
        EXPECT_NE(html.find("data-kinds=\"" + std::string(row.kinds) + "\""), std::string::npos) << html;
    }
    EXPECT_NE(page.find("value=\"no-item-art\" checked> no item art: 2"), std::string::npos);
    EXPECT_NE(page.find("value=\"damaged-item-art\" checked> the item art is damaged: 1"), std::string::npos);
    // The robe's art as the client draws it in hue 1; the belt's from its
    // verdata.mul patch.
    std::string error;
    const std::optional<testing::Rgba> robe =
        testing::ReadPng(testing::ReadFile(dir / "art-0x10.png"), error);
    // This has to end the test, because the next line reads the picture that would not be there.
    ASSERT_TRUE(robe) << error;
    // The size and the pattern number must match those the robe's art was written with in
    // SetUpTestSuite, 44, 60 and 1; the belt's are 20, 30 and 5. Change them in both places.
    EXPECT_EQ(*robe, testing::Expected(testing::ArtPattern(44, 60, 1), &kHue));
    const std::optional<testing::Rgba> belt =
        testing::ReadPng(testing::ReadFile(dir / "art-0x14.png"), error);
    ASSERT_TRUE(belt) << error;
    EXPECT_EQ(*belt, testing::Expected(testing::ArtPattern(20, 30, 5), &kHue));
}

}  // namespace
}  // namespace wendrak::cli
