// export --anim end to end: the real program writes every frame of an
// animation, from anim.mul and from the AnimationFrame UOP files, read back
// here and held to the frames the tests' writer made them from, drawn here
// on their own (palette index to colour), not through the library.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli_program.h"
#include "read_back.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/png_reader.h"
#include "uo/base/text.h"

namespace wendrak::cli {
namespace {

using testing::Lines;
using testing::Picture;
using testing::PictureFile;
using testing::Rgba;
using testing::TestBlock;
using testing::TestFrame;
using uo::AnimFile;
using uo::Hex;

constexpr uint32_t kPeople = 0x190;  // 35 actions in anim.mul
constexpr uint32_t kMonster = 0x2A;  // in AnimationFrame1.uop

// The pattern's frames with some pixels of palette index 0 among the drawn
// ones: opaque black in anim.mul, not drawn in the UOP files.
TestBlock Block(uint32_t seed, uint32_t frames = 2) {
    TestBlock b = testing::PatternBlock(seed, frames);
    for (TestFrame& f : b.frames) {
        for (size_t i = seed % 3; i < f.pixels.size(); i += 4) {
            if (f.pixels[i] >= 0) f.pixels[i] = 0;
        }
    }
    return b;
}

// One frame as a file should hold it: its line of frames.txt and, unless
// it is 0 x 0, its picture.
struct Frame {
    std::string name = {};  // a00/d0/f00.png
    int cx = 0, cy = 0, w = 0, h = 0;
    Rgba picture = {};
};

// The frame drawn from its palette indexes: -1 not drawn; a colour of 0 not
// drawn in a UOP frame; each other through the hue when there is one (at
// its red 5 bits).
Rgba Drawn(const TestFrame& f, const TestBlock& b, bool uop, const std::array<uint16_t, 32>* hue) {
    Rgba image{static_cast<uint32_t>(f.width), static_cast<uint32_t>(f.height), {}};
    for (int index : f.pixels) {
        uint16_t colour = index < 0 ? 0 : b.palette[static_cast<size_t>(index)];
        if (index < 0 || (uop && colour == 0)) {
            image.pixels.insert(image.pixels.end(), {0, 0, 0, 0});
            continue;
        }
        if (hue) colour = (*hue)[colour >> 10 & 31];
        const std::array<uint8_t, 4> p = testing::TestRgba(colour);
        image.pixels.insert(image.pixels.end(), p.begin(), p.end());
    }
    return image;
}

std::string Numbered(char letter, uint32_t n, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%0*u", letter, digits, n);
    return text;
}

// Adds a direction's frames, those of `gaps` left 0 x 0 at a centre of 0, 0.
void AddFrames(std::vector<Frame>& frames, uint32_t action, uint32_t direction, const TestBlock& b, bool uop,
               const std::array<uint16_t, 32>* hue, const std::set<uint32_t>& gaps = {}) {
    for (uint32_t n = 0; n < b.frames.size(); ++n) {
        const TestFrame& f = b.frames[n];
        Frame e{Numbered('a', action, 2) + "/" + Numbered('d', direction, 1) + "/" + Numbered('f', n, 2) +
                ".png"};
        if (gaps.count(n)) {
            frames.push_back(e);
            continue;
        }
        e.cx = f.centerX;
        e.cy = f.centerY;
        if (f.width > 0 && f.height > 0) {
            e.w = f.width;
            e.h = f.height;
            e.picture = Drawn(f, b, uop, hue);
        }
        frames.push_back(e);
    }
}

class FrameExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        s_uop = s_root / "uop";
        for (const auto& d : {s_mul, s_uop}) {
            std::filesystem::create_directories(d);
            const testing::TestGump gumps[] = {testing::PatternGump(0xC5BA, 4, 4)};
            const testing::MulFiles files = testing::WriteMul(gumps, 0x10000);
            testing::WriteFile(d / "gumpidx.mul", files.index);
            testing::WriteFile(d / "gumpart.mul", files.art);
            const std::array<uint16_t, 32> hues[] = {testing::HueColours(1), testing::HueColours(2)};
            testing::WriteFile(d / "hues.mul", testing::WriteHues(hues));
        }

        // anim.mul: a people body's first and last actions in every form,
        // a block of no frames, and a damaged block beside a sound one.
        std::vector<testing::TestAnimAction> mul;
        const auto add = [&](uint32_t action, uint32_t direction, const TestBlock& b, uint32_t forms = 0) {
            mul.push_back(
                {kPeople, action, static_cast<uint8_t>(1 << direction), testing::MulBlockBytes(b, forms)});
            s_mulBlocks.push_back({action, direction, b});
        };
        for (uint32_t d = 0; d < 5; ++d) add(0, d, Block(d + 1, 2 + d % 2));
        add(1, 2, TestBlock{});
        // A frame of no width between two, and the runs carried over the
        // rows' ends, without the last end mark.
        TestBlock edge = Block(20, 3);
        edge.frames[1] = {3, -2, 0, 5, {}};
        add(2, 0, edge, testing::kRunsAcrossRows | testing::kNoEndMark);
        add(3, 0, Block(30));
        std::string damaged = testing::MulBlockBytes(Block(31));
        testing::PutU32(damaged, 512, 1000);  // more frames than it has offsets for
        mul.push_back({kPeople, 3, 1 << 1, damaged});
        add(34, 4, Block(40, 1));
        // A body whose one block has no frames.
        mul.push_back({kPeople + 2, 0, 1, testing::MulBlockBytes(TestBlock{})});
        const testing::AnimMulFiles files =
            testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
        testing::WriteFile(s_mul / "anim.idx", files.index);
        testing::WriteFile(s_mul / "anim.mul", files.mul);

        // AnimationFrame1.uop, as mobtypes.txt routes the body there: one
        // action zlib-packed, one transformed, one whose table leaves frames
        // out, and a damaged entry.
        std::vector<testing::TestAnimAction> uop;
        for (const auto& [action, compression] : {std::pair{0u, 1}, {1u, 3}}) {
            testing::TestUopAction u{kMonster, action, {}, 0, {}};
            for (uint32_t d = 0; d < 5; ++d) u.directions[d] = Block(50 + action * 5 + d);
            uop.push_back(
                {kMonster, action, 31, testing::UopActionBytes(u), static_cast<uint16_t>(compression)});
            s_uopActions.push_back({u, {}});
        }
        testing::TestUopAction gaps{kMonster, 4, {}, 0, {{1, 0}, {3, 2}}};
        for (uint32_t d = 0; d < 5; ++d) gaps.directions[d] = Block(70 + d, 3);
        uop.push_back({kMonster, 4, 31, testing::UopActionBytes(gaps), 3});
        s_uopActions.push_back({gaps, {{1, 0}, {3, 2}}});
        uop.push_back({kMonster, 5, 31, "not an entry", 1});
        testing::WriteFile(s_uop / "AnimationFrame1.uop", testing::WriteAnimFrameUop(uop, 2));
        testing::WriteFile(s_uop / "mobtypes.txt", std::to_string(kMonster) + "\tMONSTER\t10000\n");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }
    static testing::RunResult Run(std::vector<std::string> args) {
        return testing::RunProgram(testing::Program(), args, "", std::nullopt);
    }
    static std::string Path(const std::filesystem::path& p) { return testing::Utf8(p); }

    // The frames each client should give, in the order frames.txt lists them.
    static std::vector<Frame> MulFrames(const std::array<uint16_t, 32>* hue = nullptr) {
        std::vector<Frame> frames;
        for (const auto& b : s_mulBlocks) AddFrames(frames, b.action, b.direction, b.block, false, hue);
        return frames;
    }
    static std::vector<Frame> UopFrames() {
        std::vector<Frame> frames;
        for (const auto& a : s_uopActions) {
            for (uint32_t d = 0; d < 5; ++d) {
                std::set<uint32_t> gaps;
                for (const auto& [gd, gn] : a.gaps) {
                    if (gd == d) gaps.insert(gn);
                }
                AddFrames(frames, a.action.action, d, a.action.directions[d], true, nullptr, gaps);
            }
        }
        return frames;
    }

    // The folder holds frames.txt and the pictures, no more; frames.txt's
    // header names the route, and its lines are the frames', in order;
    // every picture has every pixel of its frame.
    static void ExpectFolder(const std::filesystem::path& dir, const std::vector<Frame>& frames,
                             const std::string& route) {
        std::set<std::string> files = {"frames.txt"}, expected = {"frames.txt"};
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file())
                files.insert(Path(std::filesystem::relative(entry.path(), dir).generic_string()));
        }
        std::vector<std::string> lines;
        for (const Frame& f : frames) {
            lines.push_back(f.name + "\t" + std::to_string(f.cx) + "\t" + std::to_string(f.cy) + "\t" +
                            std::to_string(f.w) + "\t" + std::to_string(f.h));
            if (f.w == 0) continue;
            expected.insert(f.name);
            if (std::filesystem::exists(dir / f.name)) {
                EXPECT_EQ(PictureFile(dir / f.name), f.picture) << f.name;
            }
        }
        EXPECT_EQ(files, expected);
        std::vector<std::string> listed, header;
        for (const std::string& line : Lines(testing::ReadFile(dir / "frames.txt"))) {
            if (line.starts_with("#")) {
                header.push_back(line);
            } else if (!line.empty()) {
                listed.push_back(line);
            }
        }
        EXPECT_EQ(listed, lines);
        ASSERT_FALSE(header.empty());
        EXPECT_NE(header[0].find(route), std::string::npos) << header[0];
    }

    struct MulBlock {
        uint32_t action, direction;
        TestBlock block;
    };
    struct UopAction {
        testing::TestUopAction action;
        std::vector<std::array<uint32_t, 2>> gaps;
    };
    static inline std::filesystem::path s_root, s_mul, s_uop;
    static inline std::vector<MulBlock> s_mulBlocks;
    static inline std::vector<UopAction> s_uopActions;
};

// Every action and direction of either route: each frame's picture and
// line; empty frames listed without a picture; the damaged block named and
// counted, and every other frame written.
TEST_F(FrameExport, WritesEveryFrameOfEitherRoute) {
    const struct {
        std::filesystem::path client;
        uint32_t anim;
        std::vector<Frame> frames;
        std::string route, damaged;
    } cases[] = {
        {s_mul, kPeople, MulFrames(), "anim.mul, body 0x190",
         "wendrak-cli: anim.mul: body 0x190, action 3, direction 1: it claims 1,000 frames"},
        {s_uop, kMonster, UopFrames(), "AnimationFrame1.uop, body 0x2A",
         "wendrak-cli: AnimationFrame1.uop: body 0x2A, action 5: "},
    };
    for (const auto& c : cases) {
        const auto dir = s_root / ("frames of " + Path(c.client.filename()));
        const testing::RunResult r =
            Run({"export", "-c", Path(c.client), "--anim", Hex(c.anim), "--to", Path(dir)});
        EXPECT_EQ(r.status, 1) << r.err;
        uint64_t written = 0, empty = 0;
        for (const Frame& f : c.frames) ++(f.w > 0 ? written : empty);
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_TRUE(lines[0].starts_with(c.damaged)) << r.err;
        EXPECT_EQ(lines[1], "wendrak-cli: note: " + Path(dir) + ": " + std::to_string(written) +
                                " frames written, " + std::to_string(empty) + " passed over (" +
                                std::to_string(empty) + " of 0 x 0), 1 block unreadable");
        ExpectFolder(dir, c.frames, c.route);
    }
}

// --hue paints every drawn pixel, the opaque black of anim.mul's colour 0
// too; a second run replaces the first's pictures.
TEST_F(FrameExport, PaintsTheHueAskedFor) {
    const auto dir = s_root / "hued";
    ASSERT_EQ(Run({"export", "-c", Path(s_mul), "--anim", Hex(kPeople), "--to", Path(dir)}).status, 1);
    const std::array<uint16_t, 32> hue = testing::HueColours(2);
    const testing::RunResult r =
        Run({"export", "-c", Path(s_mul), "-d", "--anim", "400", "--to", Path(dir), "--hue", "2"});
    EXPECT_EQ(r.status, 1) << r.err;
    ExpectFolder(dir, MulFrames(&hue), "anim.mul, body 0x190");
}

// What export --anim refuses writes nothing: an animation that no file has
// frames for, or whose file's blocks hold none, an ID that is none, IDs
// beside it, and a hue the client does not have.
TEST_F(FrameExport, RefusesWhatItCannotWrite) {
    const auto dir = s_root / "refused";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--anim", "191"}, 1, "wendrak-cli: animation 0x191: no anim file has frames for it\n"},
        {{"--anim", "192"}, 1, "wendrak-cli: animation 0x192: anim.mul has no frames for body 0x192\n"},
        {{"--anim", "10000"},
         2,
         "wendrak-cli: --anim is a body or animation ID from 0 to 0xFFFF, not \"10000\" (see wendrak-cli "
         "--help)\n"},
        {{"--anim", "190", "C5BA"},
         2,
         "wendrak-cli: export --anim writes the animation's frames alone: no --art, no IDs (see wendrak-cli "
         "--help)\n"},
        {{"--anim", "190", "--hue", "9"}, 1, "wendrak-cli: hues.mul: has hues 1 to 8: no hue 9\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"export", "-c", Path(s_mul), "--to", Path(dir)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing::RunResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(!std::filesystem::exists(dir) || std::filesystem::is_empty(dir)) << c.err;
    }
}

}  // namespace
}  // namespace wendrak::cli
