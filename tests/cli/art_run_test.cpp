// The items' art end to end: item's art column in every format, audit's
// broken link of a wearable without art, and free --items, on MUL and UOP
// clients written here.
#include <gtest/gtest.h>

#include "cli_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "run_program.h"

namespace wendrak::cli {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::Utf8;

constexpr uint32_t kWearable = 0x00400000;
constexpr uint32_t kArtSlots = 0x14000;
constexpr uint32_t ArtOf(uint32_t item) {
    return 0x4000 + item;
}

// An item's art whose height reads as negative: damaged.
testing::TestGump DamagedArt(uint32_t item) {
    testing::TestGump art = testing::PatternArt(ArtOf(item), 6, 6, 3);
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
    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        s_uop = s_root / "uop";
        s_none = s_root / "no art";
        for (const auto& d : {s_mul, s_uop, s_none}) std::filesystem::create_directories(d);

        const testing::TestItem items[] = {
            {0x10, kWearable, 0x26A, 20, "robe"},
            {0x11, kWearable, 0x26B, 20, "cape"},
            {0x12, kWearable, 0x26C, 20, "hood"},
            {0x13, kWearable, 0x26D, 20, "sash"},
            {0x14, kWearable, 0x26E, 20, "belt"},
            {0x15, 0x1, 0, 0, "chair"},
            {0x42, 0, 0, 1, ""},
        };
        const testing::TestGump arts[] = {testing::PatternArt(ArtOf(0x10), 44, 60, 1),
                                          testing::PatternArt(ArtOf(0x12), 0, 0),
                                          DamagedArt(0x13),
                                          testing::PatternArt(ArtOf(0x15), 10, 12, 2),
                                          testing::PatternArt(ArtOf(0x44), 5, 5, 4),
                                          testing::PatternArt(ArtOf(0x45), 0, 0)};
        const testing::TestGump belt = testing::PatternArt(ArtOf(0x14), 20, 30, 5);
        const testing::TestGump slot = testing::PatternArt(ArtOf(0x47), 3, 3, 6);
        const testing::TestItem patchedGroup[] = {{0, 0x1, 0, 0, "patched"}};
        const testing::TestPatch patches[] = {
            {4, static_cast<int32_t>(belt.id), belt.art},
            {4, static_cast<int32_t>(slot.id), slot.art},
            {30, 512 + 3, testing::WriteTileData(false, 1, patchedGroup).substr(428032)},
        };
        const testing::TestGump gumps[] = {{50618, 44, 71}};
        const testing::MulFiles mulGumps = testing::WriteMul(gumps, 0xFFFF);
        const testing::MulFiles mulArt = testing::WriteMul(arts, kArtSlots);
        testing::WriteFile(s_mul / "gumpidx.mul", mulGumps.index);
        testing::WriteFile(s_mul / "gumpart.mul", mulGumps.art);
        testing::WriteFile(s_mul / "ArtIdx.mul", mulArt.index);
        testing::WriteFile(s_mul / "Art.mul", mulArt.art);
        testing::WriteFile(s_mul / "tiledata.mul", testing::WriteTileData(false, 4, items));
        testing::WriteFile(s_mul / "verdata.mul", testing::WriteVerdata(patches));

        std::vector<testing::UopEntry> gumpEntries, artEntries;
        for (const auto& g : gumps) gumpEntries.push_back({g, 3});
        for (const auto& a : arts) {
            testing::UopEntry e{a, int16_t(a.id == ArtOf(0x15) ? 0 : 1)};
            e.art = true;
            artEntries.push_back(e);
        }
        testing::WriteFile(s_uop / "gumpartLegacyMUL.uop", testing::WriteUop(gumpEntries, 4));
        testing::WriteFile(s_uop / "artLegacyMUL.uop", testing::WriteUop(artEntries, 4));
        // The wide layout's patch of a group is as long as its own groups.
        const testing::TestPatch widePatches[] = {
            patches[0],
            patches[1],
            {30, 512 + 3, testing::WriteTileData(true, 1, patchedGroup).substr(493568)}};
        testing::WriteFile(s_uop / "tiledata.mul", testing::WriteTileData(true, 4, items));
        testing::WriteFile(s_uop / "verdata.mul", testing::WriteVerdata(widePatches));

        testing::WriteFile(s_none / "gumpidx.mul", mulGumps.index);
        testing::WriteFile(s_none / "gumpart.mul", mulGumps.art);
        testing::WriteFile(s_none / "tiledata.mul", testing::WriteTileData(false, 4, items));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static inline std::filesystem::path s_root, s_mul, s_uop, s_none;
};

struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status = 0;
};

[[maybe_unused]] void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " " + a;
        const RunResult r = RunProgram(testing::Program(), c.args, "", std::nullopt);
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.err, c.err) << line;
        EXPECT_EQ(r.status, c.status) << line;
    }
}

TEST_F(Art, Probe) {
    for (const auto& dir : {s_mul, s_uop, s_none}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"item", "-c", Utf8(dir), "-f", "csv", "10-15", "42"},
              {"item", "-c", Utf8(dir), "10", "15"},
              {"free", "-c", Utf8(dir), "--items", "40-90"},
              {"free", "-c", Utf8(dir), "--items", "40-4F", "-f", "csv"}}) {
            const RunResult r = RunProgram(testing::Program(), args, "", std::nullopt);
            std::cout << "=== " << Utf8(dir) << " " << args[0] << "\n"
                      << r.out << "---\n"
                      << r.err << "--- " << r.status << "\n";
        }
    }
}

}  // namespace
}  // namespace wendrak::cli
