// The items' art end to end: png --art and export --art of the real program
// on clients written here (artidx.mul and art.mul, and artLegacyMUL.uop in
// each of its compressions), their pictures read back and held to the
// pixels the art was written from.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli_program.h"
#include "read_back.h"
#include "run_program.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/png_reader.h"
#include "uo/base/text.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/verdata.h"

namespace wendrak::cli {
namespace {

using testing::Expected;
using testing::HueColours;
using testing::Lines;
using testing::Names;
using testing::Picture;
using testing::PictureFile;
using testing::Pixels;
using testing::Rgba;
using uo::ArtOfItem;
using uo::Hex;

// A land tile's square: its diamond of rows 2, 4, ... 44, 44, ... 4, 2
// pixels wide, centred, in colours that are grey in places and never 0;
// transparent around it.
Pixels LandSquare() {
    Pixels rows(44, std::vector<uint16_t>(44, 0));
    for (uint32_t y = 0; y < 44; ++y) {
        const uint32_t half = y < 22 ? y + 1 : 44 - y;
        for (uint32_t x = 22 - half; x < 22 + half; ++x) {
            const uint16_t v = static_cast<uint16_t>(1 + (x + 2 * y) % 31);
            rows[y][x] = x % 4 == 0 ? static_cast<uint16_t>(v << 10 | v << 5 | v)
                                    : static_cast<uint16_t>(v << 10 | (31 - v) << 5 | (y % 32));
        }
    }
    return rows;
}

// The land tile's data: its diamond's colours row after row.
testing::TestGump LandArt(uint32_t id, const Pixels& square) {
    std::string data;
    for (const auto& row : square) {
        for (uint16_t c : row) {
            if (c != 0) testing::PutU16(data, data.size(), c);
        }
    }
    return {id, 44, 44, data};
}

// The items of every client: art at both ends of the items' IDs, a robe's
// size and others, a row of the zeros some shipped art stores for its gaps,
// an item with the Partial Hue flag, damaged art, a placeholder, and a land
// tile at the ID of an item that has none. The MUL client and the last UOP
// client have verdata.mul patches too, one over the index's art and one of
// an item it has no art for.
class ItemArt : public ::testing::Test {
protected:
    static constexpr uint32_t kPlain = 0x1F03, kPartial = 0x1F04, kDamaged = 0x1F05, kPlaceholder = 0x1F06,
                              kZeroRuns = 0x1F07, kPatched = 0x1F09, kMissing = 0x1F0A, kPatchedNew = 0x1F0B,
                              kLand = 3;

    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        for (int compression : {0, 1, 3}) s_uop.push_back(s_root / ("uop" + std::to_string(compression)));
        s_bare = s_root / "bare";

        uint32_t seed = 1;
        std::vector<testing::TestGump> arts;
        const auto item = [&](uint32_t id, uint32_t w, uint32_t h) {
            s_art[id] = testing::ArtPattern(w, h, seed);
            arts.push_back(testing::PatternArt(ArtOfItem(id), w, h, seed++, 0x1234));
        };
        item(0, 1, 1);
        item(kPlain, 44, 60);
        item(kPartial, 20, 30);
        item(kPatched, 9, 7);  // the patch's art is shown instead
        item(uo::kArtSlotCount - uo::kLandTiles - 1, 30, 5);
        // Holes inside the rows, which these runs store as 0s.
        s_art[kZeroRuns] = testing::ArtPattern(13, 11, seed++);
        for (uint32_t y = 1; y < 10; ++y) {
            for (uint32_t x = 2; x < 11; x += 3) s_art[kZeroRuns][y][x + y % 2] = 0;
        }
        arts.push_back({ArtOfItem(kZeroRuns), 13, 11, testing::ItemArtBytes(s_art[kZeroRuns], 0, true)});
        testing::TestGump damaged = testing::PatternArt(ArtOfItem(kDamaged), 6, 4);
        testing::PutU16(damaged.art, 10, 0x7000);  // row 1 starts past the data
        arts.push_back(damaged);
        s_land = LandSquare();
        arts.push_back(LandArt(kLand, s_land));

        s_unpatched = s_art[kPatched];
        s_art[kPatched] = testing::ArtPattern(15, 12, seed++);
        s_art[kPatchedNew] = testing::ArtPattern(8, 16, seed++);
        const testing::TestPatch patches[] = {{uo::kVerdataArt, static_cast<int32_t>(ArtOfItem(kPatched)),
                                               testing::ItemArtBytes(s_art[kPatched])},
                                              {uo::kVerdataArt, static_cast<int32_t>(ArtOfItem(kPatchedNew)),
                                               testing::ItemArtBytes(s_art[kPatchedNew])}};
        const std::string verdata = testing::WriteVerdata(patches);

        // Every client has a gump index, as the program needs one.
        const testing::TestGump gumps[] = {testing::PatternGump(0xC5BA, 4, 4)};
        const testing::MulFiles gumpFiles = testing::WriteMul(gumps, 0xFFFF);
        const testing::TestItem items[] = {{kPlain, 0}, {kPartial, 0x00040000}};
        const std::vector<std::array<uint16_t, 32>> hues = {HueColours(1), HueColours(2)};
        for (const auto& d : {s_mul, s_uop[0], s_uop[1], s_uop[2], s_bare}) {
            std::filesystem::create_directories(d);
            testing::WriteFile(d / "gumpidx.mul", gumpFiles.index);
            testing::WriteFile(d / "gumpart.mul", gumpFiles.art);
            testing::WriteFile(d / "hues.mul", testing::WriteHues(hues));
            // The first UOP client has no tiledata.mul.
            if (d != s_uop[0])
                testing::WriteFile(d / "tiledata.mul", testing::WriteTileData(false, 256, items));
        }
        std::vector<testing::TestGump> mulArts = arts;
        mulArts.push_back({ArtOfItem(kPlaceholder), 0, 0, std::string(8, '\0')});
        const testing::MulFiles mul = testing::WriteMul(mulArts, uo::kArtSlotCount);
        testing::WriteFile(s_mul / "artidx.mul", mul.index);
        testing::WriteFile(s_mul / "art.mul", mul.art);
        testing::WriteFile(s_mul / "verdata.mul", verdata);
        const int compressions[] = {0, 1, 3};
        for (size_t i = 0; i < s_uop.size(); ++i) {
            std::vector<testing::UopEntry> entries;
            for (const testing::TestGump& a : arts)
                entries.push_back({a, static_cast<int16_t>(compressions[i])});
            entries.push_back({{ArtOfItem(kPlaceholder), 0, 0}, static_cast<int16_t>(compressions[i])});
            entries.back().placeholder = true;
            for (testing::UopEntry& e : entries) e.art = true;
            testing::WriteFile(s_uop[i] / "artLegacyMUL.uop", testing::WriteUop(entries, 4));
        }
        testing::WriteFile(s_uop[2] / "verdata.mul", verdata);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }
    static testing::RunResult Run(std::vector<std::string> args) {
        return testing::RunProgram(testing::Program(), args, "", std::nullopt);
    }
    static std::string Path(const std::filesystem::path& p) { return testing::Utf8(p); }
    // The art an item shows in a client: a patch's where verdata.mul has one.
    static const Pixels& ArtOf(const std::filesystem::path& client, uint32_t item) {
        const bool patches = client == s_mul || client == s_uop[2];
        return item == kPatched && !patches ? s_unpatched : s_art.at(item);
    }

    static inline std::filesystem::path s_root, s_mul, s_bare;
    static inline std::vector<std::filesystem::path> s_uop;
    static inline std::map<uint32_t, Pixels> s_art;
    static inline Pixels s_land, s_unpatched;
};

// Each item's art, from either index and every compression, as the pixels it
// was written from: transparent where it stores nothing or a 0.
TEST_F(ItemArt, PngDrawsAnItemsArtFromAnyStore) {
    const auto out = s_root / "item.png";
    for (const auto& client : {s_mul, s_uop[0], s_uop[1], s_uop[2]}) {
        for (uint32_t item : {0u, kPlain, kZeroRuns, kPatched, 0xFFFFu}) {
            const testing::RunResult r =
                Run({"png", "-c", Path(client), "--art", Hex(item), "-o", Path(out)});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(PictureFile(out), Expected(ArtOf(client, item))) << Path(client) << " " << Hex(item);
        }
    }
    // A patch of an item the index has no art for gives it art.
    const testing::RunResult patched = Run({"png", "-c", Path(s_uop[2]), "--art", "-d", "7947", "-o", "-"});
    EXPECT_EQ(patched.status, 0) << patched.err;
    EXPECT_EQ(Picture(patched.out), Expected(s_art.at(kPatchedNew)));
}

// A hue paints every pixel, or only the grey ones where the item has the
// Partial Hue flag or --partial asks; without tiledata.mul the flag is not
// known, and the hue is full, with a note. A land tile takes it full.
TEST_F(ItemArt, PngPaintsAHueAsTheItemTakesIt) {
    const auto colours = HueColours(2);
    const struct {
        std::filesystem::path client;
        std::vector<std::string> args;
        const Pixels* art;
        bool partial;
        std::string note;
    } cases[] = {
        {s_mul, {"--art", Hex(kPlain), "--hue", "2"}, &s_art.at(kPlain), false, ""},
        {s_mul, {"--art", Hex(kPartial), "--hue", "2"}, &s_art.at(kPartial), true, ""},
        {s_uop[1], {"--art", Hex(kPlain), "--hue", "2", "--partial"}, &s_art.at(kPlain), true, ""},
        {s_uop[0],
         {"--art", Hex(kPartial), "--hue", "2"},
         &s_art.at(kPartial),
         false,
         "wendrak-cli: note: " + Path(s_uop[0]) +
             ": has no tiledata.mul, so whether item 0x1F04 takes a hue "
             "partially is not known: it is painted full\n"},
        {s_uop[0], {"--art", "--land", Hex(kLand), "--hue", "2"}, &s_land, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"png", "-c", Path(c.client), "-o", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing::RunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.note);
        EXPECT_EQ(Picture(r.out), Expected(*c.art, &colours, c.partial))
            << Path(c.client) << " " << c.args[1];
    }
}

// --land reads the ID as a land tile's, drawn as its diamond on a
// transparent square; without it the same ID is an item's, which has none.
TEST_F(ItemArt, LandTilesOnlyWithLand) {
    const auto out = s_root / "land.png";
    for (const auto& client : {s_mul, s_uop[2]}) {
        const testing::RunResult r =
            Run({"png", "-c", Path(client), "--art", "--land", "3", "-o", Path(out)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(PictureFile(out), Expected(s_land)) << Path(client);
        const testing::RunResult item = Run({"png", "-c", Path(client), "--art", "3", "-o", Path(out)});
        EXPECT_EQ(item.status, 1);
        EXPECT_NE(item.err.find("item 0x3: it has no art to draw"), std::string::npos) << item.err;
    }
}

// Where no picture can be made nothing is written: a file already there
// keeps what it had, and nothing is left beside it.
TEST_F(ItemArt, PngRefusesWhatHasNoArtAndWritesNothing) {
    const auto out = s_root / "kept.png";
    testing::WriteFile(out, "what was there");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"png", "-c", Path(s_mul), "--art", Hex(kDamaged)}, 1, "wendrak-cli: art.mul: item 0x1F05: "},
        {{"png", "-c", Path(s_uop[2]), "--art", Hex(kDamaged)},
         1,
         "wendrak-cli: artLegacyMUL.uop: item 0x1F05: "},
        {{"png", "-c", Path(s_mul), "--art", Hex(kPlaceholder)}, 1, "item 0x1F06: it has no art to draw"},
        {{"png", "-c", Path(s_uop[1]), "--art", Hex(kPlaceholder)}, 1, "item 0x1F06: it has no art to draw"},
        {{"png", "-c", Path(s_mul), "--art", Hex(kMissing)}, 1, "item 0x1F0A: it has no art to draw"},
        {{"png", "-c", Path(s_bare), "--art", Hex(kPlain)}, 1, "item 0x1F03: it has no art to draw"},
        {{"png", "-c", Path(s_mul), "--art", "10000"}, 2, "an item ID is 0 to 0xFFFF, not 0x10000"},
        {{"png", "-c", Path(s_mul), "--art", "--land", "4000"},
         2,
         "a land tile ID is 0 to 0x3FFF, not 0x4000"},
        {{"png", "-c", Path(s_mul), "--land", "3"}, 2, "--land goes with --art"},
        {{"png", "-c", Path(s_mul), "--art", "1F03-1F04"}, 2, "png takes one item ID, not \"1F03-1F04\""},
        {{"export", "-c", Path(s_mul), "--art", "--land", "--to", Path(s_root / "land")},
         2,
         "--land is for png only"},
    };
    const std::set<std::string> before = Names(s_root);
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] == "png") args.insert(args.end(), {"-o", Path(out)});
        const testing::RunResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(testing::ReadFile(out), "what was there") << c.says;
        EXPECT_EQ(Names(s_root), before) << c.says;
    }
}

// Every item the art index has, with verdata.mul's patches, each as the
// pixels it was written from: the damaged one named and counted, the
// placeholder counted, the land tile never read.
TEST_F(ItemArt, ExportWritesEveryItemsArt) {
    const std::set<uint32_t> all = {0, kPlain, kPartial, kZeroRuns, kPatched, 0xFFFF};
    std::set<uint32_t> patched = all;
    patched.insert(kPatchedNew);
    const struct {
        std::filesystem::path client;
        std::vector<std::string> ids;
        std::set<uint32_t> written;
        std::string damaged, summary;
    } cases[] = {
        {s_mul,
         {},
         patched,
         "wendrak-cli: art.mul: item 0x1F05: ",
         "7 items written, 1 passed over (1 placeholder), 1 unreadable"},
        {s_uop[1],
         {},
         all,
         "wendrak-cli: artLegacyMUL.uop: item 0x1F05: ",
         "6 items written, 1 passed over (1 placeholder), 1 unreadable"},
        {s_uop[2],
         {Hex(kDamaged), Hex(kPlain), Hex(kMissing), Hex(kPlaceholder), "10000", Hex(kDamaged)},
         {kPlain},
         "wendrak-cli: artLegacyMUL.uop: item 0x1F05: ",
         "1 item written, 3 passed over (1 placeholder, 2 missing), 2 unreadable"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto dir = s_root / ("export " + std::to_string(n++));
        std::vector<std::string> args = {"export", "-c", Path(c.client), "--art", "--to", Path(dir)};
        args.insert(args.end(), c.ids.begin(), c.ids.end());
        const testing::RunResult r = Run(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_TRUE(lines[0].starts_with(c.damaged)) << r.err;
        EXPECT_EQ(lines[1], "wendrak-cli: note: " + Path(dir) + ": " + c.summary);
        std::set<std::string> names;
        for (uint32_t item : c.written) names.insert(Hex(item) + ".png");
        EXPECT_EQ(Names(dir), names) << Path(c.client);
        for (uint32_t item : c.written) {
            EXPECT_EQ(PictureFile(dir / (Hex(item) + ".png")), Expected(ArtOf(c.client, item)))
                << Path(c.client) << " " << Hex(item);
        }
    }
}

// A whole client's art exported, imported back from that folder, and
// exported again: the same files of the same pixels, in every form of the
// index (the verdata.mul patches left out, as the import refuses a patched
// item).
TEST_F(ItemArt, ExportThenImportGivesBackEveryPixel) {
    for (const auto& from : {s_mul, s_uop[1], s_uop[2]}) {
        SCOPED_TRACE(Path(from));
        const auto client = s_root / ("round " + Path(from.filename()));
        std::filesystem::remove_all(client);
        std::filesystem::copy(from, client);
        std::filesystem::remove(client / "verdata.mul");
        const auto first = client / "first", second = client / "second";
        Run({"export", "-c", Path(client), "--art", "--to", Path(first)});
        const auto data = client / (from == s_mul ? "art.mul" : "artLegacyMUL.uop");
        const uintmax_t size = std::filesystem::file_size(data);
        const testing::RunResult imported =
            Run({"import", "-c", Path(client), "--art", "--from", Path(first)});
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_GT(std::filesystem::file_size(data), size) << "the art is written anew";
        Run({"export", "-c", Path(client), "--art", "--to", Path(second)});
        const std::set<std::string> names = Names(first);
        EXPECT_EQ(names.size(), 6u);
        ASSERT_EQ(Names(second), names);
        for (const std::string& name : names) {
            EXPECT_EQ(Picture(testing::ReadFile(second / name)), Picture(testing::ReadFile(first / name)))
                << name;
        }
    }
}

}  // namespace
}  // namespace wendrak::cli
