// preview end to end: the real program on a client written here, its
// animated PNG read back frame by frame and compared, pixel for pixel, with
// the frames drawn here from the writer's own blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "cli_program.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/apng_reader.h"
#include "tests/uo/client_writer.h"

namespace wendrak::cli {
namespace {

using testing::Rgba;
using testing::TestBlock;
using Blocks = std::array<TestBlock, 5>;
using HueTable = std::array<uint16_t, 32>;

// The client's layers: shoes, shirt, helmet, gloves, waist and cloak.
constexpr uint8_t kShoes = 3, kShirt = 5, kHelmet = 6, kGloves = 7, kWaist = 12, kCloak = 20;

// Their order, lowest first, as the open client draws them for each drawn
// direction: facing down the cloak under all, facing up (5) over all.
std::vector<uint8_t> OrderFacing(uint32_t drawn) {
    if (drawn == 0) return {kCloak, kShirt, kShoes, kGloves, kWaist, kHelmet};
    if (drawn == 5) return {kShirt, kShoes, kGloves, kWaist, kHelmet, kCloak};
    return {kShirt, kShoes, kGloves, kWaist, kCloak, kHelmet};
}

// What is drawn: the blocks of each file direction, whether they come from
// a UOP entry (colour 0 transparent, and an equipment body's ten frames a
// direction, those not in the entry empty), a layer, and a paint.
struct Part {
    const Blocks* blocks;
    bool uop = false;
    uint8_t layer = 0;
    const HueTable* hue = nullptr;
    bool partial = false;
};

// Where two pictures first differ, for a failure's message.
std::string FirstDifference(const Rgba& a, const Rgba& b) {
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + " x " + std::to_string(a.height) + " against " +
               std::to_string(b.width) + " x " + std::to_string(b.height);
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i])
            return "pixel " + std::to_string(i / 4 % a.width) + ", " + std::to_string(i / 4 / a.width);
    }
    return "none";
}

std::vector<testing::TestFrame> FramesOf(const Part& p, uint32_t direction) {
    std::vector<testing::TestFrame> frames = (*p.blocks)[direction].frames;
    if (p.uop) frames.resize(10);
    return frames;
}

std::array<uint8_t, 4> Paint(uint16_t colour, const Part& p) {
    const uint32_t r = colour >> 10 & 31, g = colour >> 5 & 31, b = colour & 31;
    if (p.hue && (!p.partial || (r == g && g == b))) colour = (*p.hue)[r];
    return testing::TestRgba(colour);
}

// The body's frames and each item's frame of the same number (its last
// where it has fewer), in the client's order, the directions side by side,
// the canvas every drawn frame's box over the animation.
std::vector<Rgba> Drawn(const Part& body, std::vector<Part> items, const std::vector<uint32_t>& facing) {
    struct Placed {
        const testing::TestFrame* f;
        int x, y;
        bool mirrored;
        const Part* part;
    };
    size_t count = 0;
    for (uint32_t d : facing) count = std::max(count, (*body.blocks)[d < 5 ? d : 8 - d].frames.size());
    std::vector<std::vector<std::vector<Placed>>> cells(count);  // frame, cell, parts
    std::deque<std::vector<testing::TestFrame>> kept;            // what the places point into
    int left = 1 << 20, top = left, right = -left, bottom = -left;
    for (size_t n = 0; n < count; ++n) {
        for (uint32_t d : facing) {
            const uint32_t file = d < 5 ? d : 8 - d;
            const bool mirrored = d >= 5;
            std::vector<const Part*> parts = {&body};
            for (uint8_t layer : OrderFacing(d)) {
                for (const Part& p : items)
                    if (p.layer == layer) parts.push_back(&p);
            }
            std::vector<Placed> placed;
            for (const Part* p : parts) {
                kept.push_back(FramesOf(*p, file));
                const auto& frames = kept.back();
                if (frames.empty()) continue;
                const testing::TestFrame& f = frames[std::min(n, frames.size() - 1)];
                if (f.width <= 0 || f.height <= 0) continue;
                const int x = mirrored ? f.centerX - f.width : -f.centerX, y = -(f.centerY + f.height);
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + f.width);
                bottom = std::max(bottom, y + f.height);
                placed.push_back({&frames[std::min(n, frames.size() - 1)], x, y, mirrored, p});
            }
            cells[n].push_back(std::move(placed));
        }
    }
    const int cellWidth = right - left, height = bottom - top;
    std::vector<Rgba> out;
    for (size_t n = 0; n < count; ++n) {
        Rgba canvas{static_cast<uint32_t>(cellWidth * static_cast<int>(facing.size())),
                    static_cast<uint32_t>(height),
                    {}};
        canvas.pixels.assign(size_t{canvas.width} * canvas.height * 4, 0);
        for (size_t k = 0; k < cells[n].size(); ++k) {
            for (const Placed& pl : cells[n][k]) {
                const testing::TestFrame& f = *pl.f;
                const TestBlock& block = (*pl.part->blocks)[0];  // every direction shares one palette here
                for (int y = 0; y < f.height; ++y) {
                    for (int x = 0; x < f.width; ++x) {
                        const int index =
                            f.pixels[static_cast<size_t>(y * f.width + (pl.mirrored ? f.width - 1 - x : x))];
                        if (index < 0) continue;
                        const uint16_t colour = block.palette[static_cast<size_t>(index)];
                        if (pl.part->uop && colour == 0) continue;
                        const size_t at = (size_t(pl.y - top + y) * canvas.width +
                                           size_t(static_cast<int>(k) * cellWidth + pl.x - left + x)) *
                                          4;
                        const auto rgba = Paint(colour, *pl.part);
                        std::copy(rgba.begin(), rgba.end(),
                                  canvas.pixels.begin() + static_cast<std::ptrdiff_t>(at));
                    }
                }
            }
        }
        out.push_back(std::move(canvas));
    }
    return out;
}

// Blocks of a pattern, one palette for all five directions (the first's).
Blocks PatternBlocks(uint32_t anim, uint32_t frames, bool grey = false) {
    Blocks b;
    for (uint32_t d = 0; d < 5; ++d) {
        b[d] = testing::PatternBlock(testing::PatternSeed(anim, 0, d), frames);
        b[d].palette = testing::PatternBlock(testing::PatternSeed(anim, 0, 0), frames).palette;
        // Every other colour grey, for a partial hue to tell apart.
        if (grey) {
            for (uint32_t i = 1; i < 256; i += 2) {
                const uint16_t v = static_cast<uint16_t>(i % 31 + 1);
                b[d].palette[i] = static_cast<uint16_t>(v << 10 | v << 5 | v);
            }
        }
    }
    return b;
}

// Body 400 walks three frames a direction in anim.mul; items on it:
// 0x10 a shirt (0x1F5, three frames), 0x11 a cloak of one frame with grey
// colours and the Partial Hue flag (0x1F6), 0x12 a helmet from
// AnimationFrame1.uop (0x1F7, an equipment body, ten frames), 0x13 shoes
// with no frames (0x1F8), 0x14 gloves whose block facing down is damaged
// (0x1F9), and 0x15 a sash (0x1FA, no frames of its own) that
// equipconv.def draws on body 400 as 0x1FB in hue 3; 0x16 a vest on the
// shirt's layer. Body 401 walks 256 frames facing down, more than the
// client counts.
class Preview : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::filesystem::temp_directory_path() /
                ("wendrak-preview-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(s_dir);
        s_body = PatternBlocks(400, 3);
        s_shirt = PatternBlocks(0x1F5, 3);
        s_cloak = PatternBlocks(0x1F6, 1, true);
        s_helmet = PatternBlocks(0x1F7, 10);
        s_sash = PatternBlocks(0x1FB, 2);
        std::vector<testing::TestAnimAction> mul;
        for (const auto& [anim, blocks] :
             {std::pair{400u, &s_body}, {0x1F5u, &s_shirt}, {0x1F6u, &s_cloak}, {0x1FBu, &s_sash}}) {
            for (uint32_t d = 0; d < 5; ++d)
                mul.push_back({anim, 0, static_cast<uint8_t>(1 << d), testing::MulBlockBytes((*blocks)[d])});
        }
        mul.push_back({0x1F9, 0, 1, std::string(300, '\0')});  // too short for its palette
        mul.push_back({401, 0, 1, testing::MulBlockBytes(testing::PatternBlock(7, 256))});
        const testing::AnimMulFiles anim =
            testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
        testing::WriteFile(s_dir / "anim.idx", anim.index);
        testing::WriteFile(s_dir / "anim.mul", anim.mul);
        testing::TestUopAction helmet{0x1F7, 0, s_helmet, 10, {}};
        const testing::TestAnimAction uop[] = {{0x1F7, 0, 0x1F, testing::UopActionBytes(helmet)}};
        testing::WriteFile(s_dir / "AnimationFrame1.uop", testing::WriteAnimFrameUop(uop, 4));
        testing::WriteFile(s_dir / "mobtypes.txt", "503 EQUIPMENT 10000\n");
        const testing::TestEquipConv conv[] = {{400, 0x1FA, 0x1FB, 0, 3, {}}};
        testing::WriteFile(s_dir / "equipconv.def", testing::WriteEquipConv(conv).text);
        s_hues = {testing::HueColours(1), testing::HueColours(2), testing::HueColours(3)};
        testing::WriteFile(s_dir / "hues.mul", testing::WriteHues(s_hues));
        constexpr uint32_t kWearable = 0x00400000, kPartial = 0x00040000;
        const testing::TestItem items[] = {
            {0x10, kWearable, 0x1F5, kShirt, "shirt"},   {0x11, kWearable | kPartial, 0x1F6, kCloak, "cloak"},
            {0x12, kWearable, 0x1F7, kHelmet, "helmet"}, {0x13, kWearable, 0x1F8, kShoes, "shoes"},
            {0x14, kWearable, 0x1F9, kGloves, "gloves"}, {0x15, kWearable, 0x1FA, kWaist, "sash"},
            {0x16, kWearable, 0x1F6, kShirt, "vest"}};
        testing::WriteFile(s_dir / "tiledata.mul", testing::WriteTileData(false, 1, items));
        const testing::TestGump gumps[] = {testing::PatternGump(0x0C, 4, 4)};
        const testing::MulFiles gumpFiles = testing::WriteMul(gumps, 16);
        testing::WriteFile(s_dir / "gumpidx.mul", gumpFiles.index);
        testing::WriteFile(s_dir / "gumpart.mul", gumpFiles.art);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_dir, ec);
    }
    static testing::RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"preview", "-c", testing::Utf8(s_dir)});
        return testing::RunProgram(testing::Program(), args, "", std::nullopt);
    }

    static inline std::filesystem::path s_dir;
    static inline Blocks s_body, s_shirt, s_cloak, s_helmet, s_sash;
    static inline std::vector<HueTable> s_hues;
};

// Each case's frames as drawn here, frame for frame; the first frame is the
// plain image too, every frame shown 80 ms, the animation looping.
TEST_F(Preview, DrawsEachFrameAsTheClientComposesIt) {
    const Part shirt{&s_shirt, false, kShirt}, cloak{&s_cloak, false, kCloak},
        helmet{&s_helmet, true, kHelmet};
    const Part body{&s_body};
    const std::vector<uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<Part> items;
        std::vector<uint32_t> facing;
    };
    const Case cases[] = {
        {"two MUL items and a UOP one, facing down: the cloak under the shirt",
         {"10", "11", "12"},
         {shirt, cloak, helmet},
         {0}},
        {"mirrored, the cloak over the shirt and under the helmet",
         {"10", "11", "12", "--dir", "6"},
         {shirt, cloak, helmet},
         {6}},
        {"facing up, the cloak over all", {"12", "11", "10", "--dir", "5"}, {shirt, cloak, helmet}, {5}},
        {"all eight directions side by side",
         {"10", "11", "12", "--dir", "all"},
         {shirt, cloak, helmet},
         all},
        {"a hue, partial on the item whose flag says so",
         {"10", "11", "--hue", "2"},
         {{&s_shirt, false, kShirt, &s_hues[1]}, {&s_cloak, false, kCloak, &s_hues[1], true}},
         {0}},
        {"equipconv.def's animation in the item's place, in the line's hue",
         {"15", "--dir", "3"},
         {{&s_sash, false, kWaist, &s_hues[2]}},
         {3}},
        {"a hue asked for paints over the line's",
         {"15", "--hue", "1"},
         {{&s_sash, false, kWaist, &s_hues[0]}},
         {0}},
        {"the body bare", {"--body", "male", "--dir", "7"}, {}, {7}},
    };
    const auto out = s_dir / "walk.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", testing::Utf8(out)});
        const testing::RunResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string bytes = testing::ReadFile(out);
        std::string error;
        const std::optional<testing::Apng> apng = testing::ReadApng(bytes, error);
        ASSERT_TRUE(apng) << error;
        const std::vector<Rgba> expected = Drawn(body, c.items, c.facing);
        ASSERT_EQ(apng->frames.size(), expected.size());
        EXPECT_EQ(apng->plays, 0u);
        for (size_t n = 0; n < expected.size(); ++n) {
            EXPECT_EQ(apng->frames[n].canvas, expected[n])
                << "frame " << n << ": " << FirstDifference(apng->frames[n].canvas, expected[n]);
            EXPECT_EQ(apng->frames[n].delayNumerator * 1000u, apng->frames[n].delayDenominator * 80u);
        }
        const std::optional<Rgba> still = testing::ReadPng(bytes, error);
        ASSERT_TRUE(still) << error;
        EXPECT_EQ(*still, expected[0]);
    }
}

// An item that cannot be drawn, or whose layer a later one takes, is named
// in a note and the rest are drawn;
// a body without frames is an error, and nothing is written.
TEST_F(Preview, NamesWhatItCannotDraw) {
    const auto out = s_dir / "some.png";
    const testing::RunResult r = Run({"16", "10", "13", "14", "-o", testing::Utf8(out)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: item 0x16 is not drawn: item 0x10 takes its layer 5"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("note: item 0x13 is not drawn: animation 0x1F8 has no frames in any anim file"),
              std::string::npos)
        << r.err;
    EXPECT_NE(
        r.err.find("note: item 0x14 is not drawn: anim.mul: body 0x1F9, action 0, direction 0: its data"),
        std::string::npos)
        << r.err;
    std::string error;
    const std::optional<testing::Apng> apng = testing::ReadApng(testing::ReadFile(out), error);
    ASSERT_TRUE(apng) << error;
    EXPECT_EQ(apng->frames.back().canvas, Drawn({&s_body}, {{&s_shirt, false, kShirt}}, {0}).back());

    const auto none = s_dir / "none.png";
    struct Refused {
        std::vector<std::string> args;
        std::string err;
    };
    const Refused refused[] = {
        {{"10", "--body", "elf"}, "wendrak-cli: body 0x25D has no frames in any anim file\n"},
        {{"10", "--action", "3"}, "wendrak-cli: body 0x190, action 3 has no frames in anim.mul\n"},
        {{"10", "--body", "female"},
         "wendrak-cli: anim.mul: body 0x191, action 0, direction 0: its 256 frames are more than the client "
         "counts "
         "(255)\n"},
    };
    for (const Refused& f : refused) {
        std::vector<std::string> args = f.args;
        args.insert(args.end(), {"-o", testing::Utf8(none)});
        const testing::RunResult e = Run(args);
        EXPECT_NE(e.status, 0);
        EXPECT_EQ(e.err, f.err);
        EXPECT_FALSE(std::filesystem::exists(none));
    }
}

}  // namespace
}  // namespace wendrak::cli
