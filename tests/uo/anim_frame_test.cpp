// Animation frames decoded from the blocks and entries the tests' writer
// makes, in the forms real files have, and the damage that spoils a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "anim_writer.h"
#include "client_writer.h"
#include "uo/client.h"
#include "uo/formats/anim_frame.h"

namespace wendrak::uo {
namespace {

namespace fs = std::filesystem;
using testing::TestBlock;
using testing::TestFrame;

std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// What a frame should decode to, worked out from the writer's frame: a drawn
// index is its palette colour with the top bit set, or nothing where a UOP
// frame's colour is 0.
void ExpectFrame(const AnimFrame& got, const TestFrame& want, const TestBlock& block, bool uop,
                 const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.centerX, want.centerX);
    EXPECT_EQ(got.centerY, want.centerY);
    if (want.width <= 0 || want.height <= 0) {
        EXPECT_EQ(got.width, 0u);
        EXPECT_EQ(got.height, 0u);
        return;
    }
    ASSERT_EQ(got.width, static_cast<uint32_t>(want.width));
    ASSERT_EQ(got.height, static_cast<uint32_t>(want.height));
    ASSERT_EQ(got.pixels.size(), want.pixels.size());
    for (size_t i = 0; i < want.pixels.size(); ++i) {
        const int index = want.pixels[i];
        const uint16_t colour = index < 0 ? 0 : block.palette[static_cast<size_t>(index)];
        const uint16_t expected =
            index < 0 || (uop && colour == 0) ? 0 : static_cast<uint16_t>(0x8000 | colour);
        ASSERT_EQ(got.pixels[i], expected) << "pixel " << i;
    }
}

TEST(AnimMulBlock, DecodesEachFrameInTheFormsRealFilesHave) {
    TestBlock block = testing::PatternBlock(17, 4);
    block.frames[1].width = 0;  // a frame with nothing to draw among the others
    block.frames[1].pixels.clear();
    block.frames[2].pixels[0] = 0;  // palette colour 0: black in a MUL frame
    const uint32_t forms[] = {0, testing::kRunsAcrossRows, testing::kNoEndMark,
                              testing::kRunsAcrossRows | testing::kNoEndMark};
    for (uint32_t form : forms) {
        std::vector<AnimFrame> frames;
        EXPECT_EQ(DecodeMulBlock(Bytes(testing::MulBlockBytes(block, form)), frames), "");
        ASSERT_EQ(frames.size(), block.frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            ExpectFrame(frames[i], block.frames[i], block, false, "form " + std::to_string(form));
        }
        EXPECT_EQ(frames[2].pixels[0], 0x8000);
    }
    std::vector<AnimFrame> none;
    EXPECT_EQ(DecodeMulBlock(Bytes(testing::MulBlockBytes(TestBlock{})), none), "");
    EXPECT_TRUE(none.empty());
}

TEST(AnimMulBlock, CheckingKeepsNoPixelsAndFindsTheSameDamage) {
    const std::string bytes = testing::MulBlockBytes(testing::PatternBlock(3, 3));
    std::vector<AnimFrame> frames;
    EXPECT_EQ(DecodeMulBlock(Bytes(bytes), frames, FramePixels::CheckOnly), "");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GT(frames[0].width, 0u);
    EXPECT_TRUE(frames[0].pixels.empty());
    const std::string cut = bytes.substr(0, bytes.size() - 6);
    EXPECT_NE(DecodeMulBlock(Bytes(cut), frames, FramePixels::CheckOnly), "");
}

// Each damage spoils the block with words that say where.
TEST(AnimMulBlock, RefusesWhatDoesNotHoldTogether) {
    const TestBlock block = testing::PatternBlock(5, 2);
    const std::string good = testing::MulBlockBytes(block);
    const size_t firstFrame = 512 + 4 + 8;  // palette, count, two offsets
    auto with = [&](size_t at, uint32_t value) {
        std::string b = good;
        testing::PutU32(b, at, value);
        return b;
    };
    // The first run's header, with its y moved below the frame.
    const uint32_t firstRun = LoadU32(reinterpret_cast<const unsigned char*>(good.data()) + firstFrame + 8);
    // Five frames of 2048 x 2048, each offset at the same frame.
    std::string huge(512 + 4 + 5 * 4, '\0');
    testing::PutU32(huge, 512, 5);
    for (uint32_t i = 0; i < 5; ++i) testing::PutU32(huge, 516 + i * 4, 4 + 5 * 4);
    huge += std::string("\0\0\0\0\0\x08\0\x08\xFF\x7F\xFF\x7F", 12);
    const struct {
        std::string bytes, words;
    } cases[] = {
        {good.substr(0, 515), "too short for the palette and the frame count"},
        {testing::MulBlockBytes(testing::PatternBlock(1, 256)),
         "its 256 frames are more than the client counts"},
        {huge, "its frame 4: the frames add up to more than the 16,777,216 pixels"},
        {with(512, 1000), "claims 1,000 frames, but holds room for the offsets of"},
        {with(516, 1 << 20), "its frame 0: its header at byte"},
        {good.substr(0, firstFrame + 13), "its frame 0: a run of 2 pixels"},
        {with(firstFrame + 8, (firstRun & ~(0x3FFu << 12)) | (0x1F0u << 12)), "lies outside the frame's"},
        {with(firstFrame + 4, 0x7000 | 0x7000u << 16), "past the largest that is drawn"},
        {good.substr(0, firstFrame + 10), "a run's header breaks off"},
    };
    for (const auto& c : cases) {
        std::vector<AnimFrame> frames;
        const std::string fault = DecodeMulBlock(Bytes(c.bytes), frames);
        EXPECT_NE(fault.find(c.words), std::string::npos) << fault;
    }
}

testing::TestUopAction PatternAction(uint32_t action, uint32_t frames) {
    testing::TestUopAction a{0x3E8, action, {}, 0, {}};
    for (uint32_t d = 0; d < kAnimDirections; ++d) a.directions[d] = testing::PatternBlock(40 + d, frames);
    return a;
}

void ExpectDirections(const DirectionFrames& got, const testing::TestUopAction& want, uint32_t perDirection) {
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        ASSERT_EQ(got[d].size(), perDirection) << "direction " << d;
        for (size_t n = 0; n < want.directions[d].frames.size(); ++n) {
            ExpectFrame(got[d][n], want.directions[d].frames[n], want.directions[d], true,
                        "direction " + std::to_string(d) + " frame " + std::to_string(n));
        }
    }
}

TEST(AnimUopAction, WalksTheTableDirectionByDirection) {
    testing::TestUopAction a = PatternAction(4, 3);
    a.directions[2].frames[1].pixels[1] = 0;  // palette colour 0: transparent in a UOP frame
    DirectionFrames got;
    ASSERT_EQ(DecodeUopAction(Bytes(testing::UopActionBytes(a)), 4, 0, got), "");
    ExpectDirections(got, a, 3);
    EXPECT_EQ(got[2][1].pixels[1], 0);

    // Frames left out of the table keep their places, empty.
    a.leftOut = {{1, 0}, {3, 2}};
    ASSERT_EQ(DecodeUopAction(Bytes(testing::UopActionBytes(a)), 4, 0, got), "");
    for (const auto& [d, n] : a.leftOut) {
        EXPECT_EQ(got[d][n].width, 0u) << d << "/" << n;
        a.directions[d].frames[n] = TestFrame{};
    }
    ExpectDirections(got, a, 3);
}

// An EQUIPMENT body's actions are read as ten frames a direction: numbered
// by tens they come out right, numbered by their own count they run on.
TEST(AnimUopAction, EquipmentCountsTenFramesADirection) {
    testing::TestUopAction a = PatternAction(0, 2);
    a.numberBase = kEquipmentFramesPerDirection;
    DirectionFrames got;
    ASSERT_EQ(DecodeUopAction(Bytes(testing::UopActionBytes(a)), 0, kEquipmentFramesPerDirection, got), "");
    ExpectDirections(got, a, kEquipmentFramesPerDirection);

    a.numberBase = 0;
    ASSERT_EQ(DecodeUopAction(Bytes(testing::UopActionBytes(a)), 0, kEquipmentFramesPerDirection, got), "");
    size_t drawn[kAnimDirections] = {};
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        for (const AnimFrame& f : got[d]) drawn[d] += f.width > 0;
    }
    EXPECT_EQ(drawn[0], 10u);  // all five directions' frames, read as the first's
    for (uint32_t d = 1; d < kAnimDirections; ++d) EXPECT_EQ(drawn[d], 0u) << d;
}

// A row of another action ends the client's walk: that direction and the
// rest have no frames, and nothing is wrong with the ones before.
TEST(AnimUopAction, ARowOfAnotherActionEmptiesTheRestSilently) {
    const testing::TestUopAction a = PatternAction(7, 2);
    std::string bytes = testing::UopActionBytes(a);
    bytes[40 + 16 * 5] = 8;  // direction 2's second frame
    DirectionFrames got;
    ASSERT_EQ(DecodeUopAction(Bytes(bytes), 7, 0, got), "");
    for (uint32_t d = 0; d < 2; ++d)
        ExpectFrame(got[d][1], a.directions[d].frames[1], a.directions[d], true, "");
    for (uint32_t d = 2; d < kAnimDirections; ++d) {
        for (const AnimFrame& f : got[d]) EXPECT_EQ(f.width, 0u) << d;
    }
}

TEST(AnimUopAction, RefusesWhatDoesNotHoldTogether) {
    const std::string good = testing::UopActionBytes(PatternAction(1, 2));
    auto with = [&](size_t at, uint32_t value) {
        std::string b = good;
        testing::PutU32(b, at, value);
        return b;
    };
    const struct {
        std::string bytes, words;
    } cases[] = {
        {good.substr(0, 39), "too short for the header and the frame count"},
        {with(32, 5000), "claims 5000 frames, but holds room in its table for"},
        {with(32, 0xFFFFFFFF), "claims -1 frames"},
        {with(36, static_cast<uint32_t>(good.size())), "holds room in its table for 0"},
        {with(40 + 12, 1 << 24), "its frame 0's palette lies past the data's end"},
        {good.substr(0, good.size() - 3), "its frame 9: "},
    };
    for (const auto& c : cases) {
        DirectionFrames got;
        const std::string fault = DecodeUopAction(Bytes(c.bytes), 1, 0, got);
        EXPECT_NE(fault.find(c.words), std::string::npos) << fault;
    }
}

// Directions 5 to 7 are 3 to 1 turned about the point the body stands on.
TEST(AnimFrameDrawing, MirroredFramesTurnAboutTheirCentre) {
    EXPECT_EQ(SourceOf(0).direction, 0u);
    EXPECT_FALSE(SourceOf(4).mirrored);
    for (uint32_t drawn : {5u, 6u, 7u}) {
        EXPECT_EQ(SourceOf(drawn).direction, 8 - drawn);
        EXPECT_TRUE(SourceOf(drawn).mirrored);
    }
    AnimFrame f;
    f.centerX = 1;
    f.centerY = -2;
    f.width = 3;
    f.height = 2;
    f.pixels = {0x801F, 0, 0xFC00, 0, 0x83E0, 0};
    EXPECT_EQ(OriginOf(f, false).x, -1);
    EXPECT_EQ(OriginOf(f, true).x, -2);
    EXPECT_EQ(OriginOf(f, false).y, 0);
    std::vector<uint8_t> plain(4 * 4 * 2, 0), turned(4 * 4 * 2, 0), cut(4 * 4 * 2, 0);
    DrawFrame(f, nullptr, false, 1, 0, 4, 2, plain.data());
    DrawFrame(f, nullptr, true, 0, 0, 4, 2, turned.data());
    DrawFrame(f, nullptr, false, 3, -1, 4, 2, cut.data());
    // Row 0: blue at x 1, red at x 3; turned: red at 0, blue at 2. A frame
    // reaching past the canvas is cut there: of this one only row 1's first
    // pixel is inside, and it draws nothing.
    EXPECT_EQ(plain[1 * 4 + 2], 255);
    EXPECT_EQ(plain[3 * 4 + 0], 255);
    EXPECT_EQ(turned[0 * 4 + 0], 255);
    EXPECT_EQ(turned[2 * 4 + 2], 255);
    EXPECT_EQ(plain[(4 + 2) * 4 + 1], 255);  // row 1's green, at x 2
    EXPECT_EQ(plain[(4 + 1) * 4 + 3], 0);
    EXPECT_EQ(cut, std::vector<uint8_t>(4 * 4 * 2, 0));
    DrawFrame(f, nullptr, false, 3, 0, 4, 2, cut.data());
    EXPECT_EQ(cut[3 * 4 + 2], 255);
    EXPECT_EQ(std::count(cut.begin(), cut.end(), 255), 2);  // its blue and alpha alone
}

// A client's folder: a people body in anim.mul with a verdata.mul patch
// over one direction and one past verdata's end, and one in a UOP file.
TEST(ClientFrames, ReadsEachBlockWhereTheRouteTakesItFrom) {
    const fs::path dir = fs::temp_directory_path() / "wendrak-anim-frames";
    fs::remove_all(dir);
    fs::create_directories(dir);
    testing::WriteFile(dir / "gumpidx.mul", std::string(12, '\xFF'));
    testing::WriteFile(dir / "gumpart.mul", "");
    const testing::TestAnimAction mul[] = {{400, 2, 0x1F}};
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
    const TestBlock patched = testing::PatternBlock(99, 3);
    const uint64_t first = AnimRecordsOf(AnimFile::Anim, 400).firstRecord + 2 * kAnimDirections;
    const testing::TestPatch patches[] = {
        {kVerdataAnim, static_cast<int32_t>(first + 1), testing::MulBlockBytes(patched)},
        {kVerdataAnim, static_cast<int32_t>(first + 3), "", 0, 1 << 20, 600}};
    testing::WriteFile(dir / "verdata.mul", testing::WriteVerdata(patches));
    testing::TestAnimAction uop[] = {{0x3E8, 5, 0x1F}};
    uop[0].compression = 3;
    testing::WriteFile(dir / "AnimationFrame1.uop", testing::WriteAnimFrameUop(uop, 4));
    testing::WriteFile(dir / "mobtypes.txt", "1000 HUMAN 10000\n");

    Client client;
    ProblemList problems;
    ASSERT_TRUE(client.Open(dir.string(), kReadAnimations, problems));
    ActionFrames frames;
    const AnimationRoute people = client.AnimationOf(400);
    ASSERT_EQ(people.file, "anim.mul");
    client.FramesOf(people, 2, frames);
    EXPECT_EQ(frames.blocks, 0x1F);
    ASSERT_EQ(frames.problems.size(), 1u);
    EXPECT_EQ(frames.problems[0].file, "verdata.mul");
    EXPECT_NE(frames.problems[0].what.find("body 0x190, action 2, direction 3: "), std::string::npos)
        << frames.problems[0].what;
    EXPECT_TRUE(frames.directions[3].empty());
    for (uint32_t d : {0u, 2u, 4u}) {
        const TestBlock want = testing::PatternBlock(testing::PatternSeed(400, 2, d));
        ASSERT_EQ(frames.directions[d].size(), want.frames.size());
        ExpectFrame(frames.directions[d][1], want.frames[1], want, false, "direction " + std::to_string(d));
    }
    ASSERT_EQ(frames.directions[1].size(), 3u);
    ExpectFrame(frames.directions[1][2], patched.frames[2], patched, false, "patched");
    client.FramesOf(people, 3, frames);
    EXPECT_EQ(frames.blocks, 0);

    const AnimationRoute inUop = client.AnimationOf(0x3E8);
    ASSERT_TRUE(inUop.uop);
    client.FramesOf(inUop, 5, frames);
    EXPECT_EQ(frames.blocks, 0x1F);
    for (const Problem& p : frames.problems) ADD_FAILURE() << p.Text();
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        const TestBlock want = testing::PatternBlock(testing::PatternSeed(0x3E8, 5, d));
        ASSERT_EQ(frames.directions[d].size(), 2u);
        ExpectFrame(frames.directions[d][0], want.frames[0], want, true,
                    "uop direction " + std::to_string(d));
    }
    client.CloseFiles();
    fs::remove_all(dir);
}

// A client's folder of routes of every kind, damaged: anim.mul bodies
// with a verdata.mul patch over a direction, one past verdata's end, a
// block that does not decode and a record past anim.mul's end; UOP bodies
// with a transformed entry, entries that do not decode, and one large
// enough that its actions are read into several jobs.
void WriteDamagedFrames(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    testing::WriteFile(dir / "gumpidx.mul", std::string(12, '\xFF'));
    testing::WriteFile(dir / "gumpart.mul", "");
    const testing::TestAnimAction mul[] = {
        {150, 0, 0x1F}, {150, 4, 0x0B}, {150, 5, 0x1F, "\x01\x02\x03"}, {400, 0, 0x1F},
        {400, 2, 0x1F}, {400, 7, 0x15}, {400, 9, 0x1F, "\x01\x02\x03"}, {400, 30, 0x1F}};
    testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
    const uint64_t first = AnimRecordsOf(AnimFile::Anim, 400).firstRecord;
    testing::PutAnimRecord(anim.index, first + 30 * kAnimDirections + 2, 1 << 24, 100);
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
    const testing::TestPatch patches[] = {
        {kVerdataAnim, static_cast<int32_t>(first + 2 * kAnimDirections + 1),
         testing::MulBlockBytes(testing::PatternBlock(99, 3))},
        {kVerdataAnim, static_cast<int32_t>(first + 2 * kAnimDirections + 3), "", 0, 1 << 20, 600}};
    testing::WriteFile(dir / "verdata.mul", testing::WriteVerdata(patches));

    std::vector<testing::TestAnimAction> uop = {{0x3E8, 1, 0x1F}, {0x3E8, 3, 0x1F}, {0x3E8, 4, 0x1F, "AMOU"}};
    uop[0].compression = 3;
    // Body 0x3E9's actions are about 450 KB each, stored: a job of
    // 1 MiB holds few of them. Actions 5 and 7 do not decode.
    TestFrame large{150, -150, 300, 300, {}};
    for (int i = 0; i < 300 * 300; ++i) large.pixels.push_back(i % 7 == 0 ? -1 : 1 + i % 250);
    for (uint32_t a = 0; a < 9; ++a) {
        testing::TestUopAction entry;
        entry.body = 0x3E9;
        entry.action = a;
        for (TestBlock& d : entry.directions) {
            d = testing::PatternBlock(a);
            d.frames = {large};
        }
        uop.push_back({0x3E9, a, 0x1F, a == 5 || a == 7 ? "AMOU" : testing::UopActionBytes(entry), 0});
    }
    testing::WriteFile(dir / "AnimationFrame1.uop", testing::WriteAnimFrameUop(uop, 4));
    testing::WriteFile(dir / "mobtypes.txt", "1000 HUMAN 10000\n1001 MONSTER 10000\n");
}

// Checked ahead, on any number of threads, every route comes to what it
// comes to checked one by one: the same blocks, frames, damage and first
// damage, told the same way; the answers are kept, not worked out again
// when asked for.
TEST(ClientFrames, CheckedAheadTheSameAsOneByOne) {
    const fs::path dir = fs::temp_directory_path() / "wendrak-anim-frames-ahead";
    WriteDamagedFrames(dir);
    const uint32_t bodies[] = {400, 150, 0x3E9, 0x3E8, 400, 0x3E9, 300};

    Client one;
    ProblemList problems;
    ASSERT_TRUE(one.Open(dir.string(), kReadAnimations, problems));
    std::vector<AnimationRoute> routes;
    std::vector<RouteFrames> want;
    ProblemList told;
    for (uint32_t body : bodies) {
        routes.push_back(one.AnimationOf(body));
        want.push_back(one.InspectFrames(routes.back(), told));
    }
    one.CloseFiles();
    ASSERT_TRUE(routes[2].uop);
    ASSERT_FALSE(routes[1].uop);
    // The patch past verdata's end and a block's five directions; a
    // block's five; two entries; one.
    EXPECT_EQ(want[0].damaged, 6u);
    EXPECT_NE(want[0].firstDamage.what.find("action 2, direction 3: "), std::string::npos);
    EXPECT_EQ(want[1].damaged, 5u);
    EXPECT_EQ(want[2].damaged, 2u);
    EXPECT_EQ(want[3].damaged, 1u);
    EXPECT_NE(want[2].firstDamage.what.find("action 5: "), std::string::npos) << want[2].firstDamage.what;
    EXPECT_GT(want[2].frames, 0u);
    EXPECT_TRUE(routes[6].file.empty());

    for (unsigned threads = 1; threads <= 16; ++threads) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Client ahead;
        ASSERT_TRUE(ahead.Open(dir.string(), kReadAnimations, problems));
        std::vector<AnimationRoute> aheadRoutes;
        for (uint32_t body : bodies) aheadRoutes.push_back(ahead.AnimationOf(body));
        ahead.CheckFramesAhead(aheadRoutes, threads);
        // Without its files the client could only answer from what it kept.
        ahead.CloseFiles();
        ProblemList aheadTold;
        for (size_t i = 0; i < std::size(bodies); ++i) {
            SCOPED_TRACE("body " + std::to_string(bodies[i]));
            const RouteFrames& got = ahead.InspectFrames(aheadRoutes[i], aheadTold);
            EXPECT_EQ(got.blocks, want[i].blocks);
            EXPECT_EQ(got.frames, want[i].frames);
            EXPECT_EQ(got.damaged, want[i].damaged);
            EXPECT_EQ(got.firstDamage, want[i].firstDamage) << got.firstDamage.Text();
        }
        EXPECT_EQ(aheadTold, told);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace wendrak::uo
