// import --anim end to end, read back by the tests' own reader of frames
// (tests/uo/frames_reader.h) as the open client finds and draws them: a
// body's frames exported from anim.mul, as a folder and as a .vd file, go
// into a body of the AnimationFrame UOP files (a HUMAN, and an EQUIPMENT
// body whose directions the client counts as 10 frames) and into another
// body of anim.mul, and every frame reads back as the folder's pictures
// have it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <span>
#include <tuple>

#include "cli_program.h"
#include "read_back.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/frames_reader.h"
#include "tests/uo/png_reader.h"
#include "uo/base/text.h"

namespace wendrak::cli {
namespace {

using testing::ReadDirections;
using testing::ReadFrame;
using testing::TestBlock;
using testing::TestFrame;
using uo::AnimFile;
using uo::Hex;

constexpr uint32_t kSource = 0x190;     // in anim.mul: the frames exported
constexpr uint32_t kTarget = 0x2A;      // in AnimationFrame1.uop or AnimationFrame2.uop
constexpr uint32_t kOther = 0x2B;       // in AnimationFrame1.uop
constexpr uint32_t kMulTarget = 0x191;  // in anim.mul beside the source
// The source's actions and each direction's frames: directions of
// different counts, and an action of one direction.
constexpr uint32_t kSourceFrames[][5] = {{2, 3, 2, 3, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 2, 0, 0, 0}};
// The actions the target has before: 0 (and in anim.mul 3) imported over,
// 1 and 5 left.
constexpr uint32_t kUopTargetActions[] = {0, 1, 5};
constexpr uint32_t kMulTargetActions[] = {0, 1, 3, 5};

// The pattern's frames with some drawn pixels of palette index 0, the
// opaque black of anim.mul.
TestBlock Block(uint32_t seed, uint32_t frames) {
    TestBlock b = testing::PatternBlock(seed, frames);
    for (TestFrame& f : b.frames) {
        for (size_t i = seed % 3; i < f.pixels.size(); i += 4) {
            if (f.pixels[i] >= 0) f.pixels[i] = 0;
        }
    }
    return b;
}

std::string Path(const std::filesystem::path& p) {
    return testing::Utf8(p);
}

testing::RunResult RunCli(std::vector<std::string> args) {
    return testing::RunProgram(testing::Program(), args, "", std::nullopt);
}

// The source body's blocks in anim.mul, and the target's there for the MUL
// client; the rest of what a client has.
void WriteClientBase(const std::filesystem::path& dir, bool mulTarget) {
    std::filesystem::create_directories(dir);
    const testing::TestGump gumps[] = {testing::PatternGump(0xC5BA, 4, 4)};
    const testing::MulFiles files = testing::WriteMul(gumps, 0x10000);
    testing::WriteFile(dir / "gumpidx.mul", files.index);
    testing::WriteFile(dir / "gumpart.mul", files.art);
    const std::array<uint16_t, 32> hues[] = {testing::HueColours(1)};
    testing::WriteFile(dir / "hues.mul", testing::WriteHues(hues));
    std::vector<testing::TestAnimAction> mul;
    for (uint32_t a = 0; a < std::size(kSourceFrames); ++a) {
        for (uint32_t d = 0; d < 5; ++d) {
            if (kSourceFrames[a][d] == 0) continue;
            mul.push_back({kSource, a, static_cast<uint8_t>(1 << d),
                           testing::MulBlockBytes(Block(a * 5 + d + 1, kSourceFrames[a][d]))});
        }
    }
    if (mulTarget) {
        for (uint32_t a : kMulTargetActions) mul.push_back({kMulTarget, a, 0x1F});
    }
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
}

// A UOP client: the target's and the other body's entries, all in one
// compression, the target of that type; the other body in
// AnimationFrame1.uop, the target there too or in `targetFile`, each
// file's table in blocks of perBlock rows.
struct UopClient {
    uint16_t compression = 1;
    std::string type = "HUMAN";
    uint32_t targetFile = 1;
    uint32_t perBlock = 3;
    bool adlerHash = false;  // the rows' data hashes the Adler-32 of the stored bytes, else 0
};
void WriteUopClient(const std::filesystem::path& dir, const UopClient& c,
                    std::span<const uint32_t> actions = kUopTargetActions) {
    WriteClientBase(dir, false);
    std::vector<testing::TestAnimAction> target, other;
    for (uint32_t a : actions) target.push_back({kTarget, a, 0x1F, {}, c.compression, 0, c.adlerHash});
    for (uint32_t a : {0u, 1u}) other.push_back({kOther, a, 0x1F, {}, c.compression, 0, c.adlerHash});
    if (c.targetFile == 1) {
        target.insert(target.end(), other.begin(), other.end());
        other.clear();
    }
    if (!other.empty())
        testing::WriteFile(dir / "AnimationFrame1.uop", testing::WriteAnimFrameUop(other, c.perBlock));
    testing::WriteFile(dir / ("AnimationFrame" + std::to_string(c.targetFile) + ".uop"),
                       testing::WriteAnimFrameUop(target, c.perBlock));
    testing::WriteFile(dir / "mobtypes.txt", std::to_string(kTarget) + " " + c.type + " 10000\n" +
                                                 std::to_string(kOther) + " MONSTER 10000\n");
}

// A frame drawn from the tests' own palette indexes: -1 not drawn, nor in a
// UOP frame a colour of 0.
ReadFrame Drawn(const TestFrame& f, const TestBlock& b, bool uop) {
    ReadFrame r{f.centerX, f.centerY, static_cast<uint32_t>(f.width), static_cast<uint32_t>(f.height), {}};
    for (int index : f.pixels) {
        const uint16_t colour = index < 0 ? 0 : b.palette[static_cast<size_t>(index)];
        const std::array<uint8_t, 4> p =
            index < 0 || (uop && colour == 0) ? std::array<uint8_t, 4>{} : testing::TestRgba(colour);
        r.rgba.insert(r.rgba.end(), p.begin(), p.end());
    }
    return r;
}

// Each direction's frames as the folder has them (frames.txt's centre and
// size, the picture's pixels), by action; in the UOP form the opaque black
// of colour 0 is drawn as 0x0001, blue 8.
std::map<uint32_t, ReadDirections> FolderFrames(const std::filesystem::path& dir, bool uop) {
    std::map<uint32_t, ReadDirections> actions;
    for (const std::string& line : testing::Lines(testing::ReadFile(dir / "frames.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        uint32_t a = 0, d = 0, n = 0;
        ReadFrame f;
        char name[32];
        EXPECT_EQ(
            std::sscanf(line.c_str(), "%31s %d %d %u %u", name, &f.centerX, &f.centerY, &f.width, &f.height),
            5)
            << line;
        EXPECT_EQ(std::sscanf(name, "a%u/d%u/f%u.png", &a, &d, &n), 3) << line;
        if (f.width > 0 && f.height > 0) {
            const testing::Rgba picture = testing::Picture(testing::ReadFile(dir / name));
            EXPECT_EQ(picture.width, f.width) << name;
            EXPECT_EQ(picture.height, f.height) << name;
            f.rgba = picture.pixels;
            for (size_t i = 0; i + 3 < f.rgba.size(); i += 4) {
                uint8_t* p = f.rgba.data() + i;
                if (p[3] < 128) std::fill(p, p + 4, 0);
                if (uop && p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0) p[2] = 8;
            }
        }
        std::vector<ReadFrame>& frames = actions[a][d];
        EXPECT_EQ(frames.size(), n) << line;
        frames.push_back(std::move(f));
    }
    EXPECT_FALSE(actions.empty());
    return actions;
}

// The frames of a UOP entry as the client gives them: each direction to
// the client's count (the most any has, or 10 for EQUIPMENT) with frames of
// 0 x 0 at 0, 0.
ReadDirections Padded(ReadDirections directions, uint32_t count) {
    for (const auto& d : directions) count = std::max<uint32_t>(count, static_cast<uint32_t>(d.size()));
    for (auto& d : directions) d.resize(count);
    return directions;
}

void ExpectFrames(const ReadDirections& got, const ReadDirections& want, const std::string& what) {
    for (uint32_t d = 0; d < 5; ++d) {
        ASSERT_EQ(got[d].size(), want[d].size()) << what << ", direction " << d;
        for (size_t n = 0; n < want[d].size(); ++n) {
            const ReadFrame &g = got[d][n], &w = want[d][n];
            const std::string at = what + ", direction " + std::to_string(d) + ", frame " + std::to_string(n);
            EXPECT_EQ(std::make_tuple(g.centerX, g.centerY, g.width, g.height),
                      std::make_tuple(w.centerX, w.centerY, w.width, w.height))
                << at;
            EXPECT_TRUE(g.rgba == w.rgba) << at << ": its pixels differ";
        }
    }
}

// The action's entry in the first AnimationFrame file that has it, its data
// unpacked; the test fails where it is not there.
testing::FoundEntry Entry(const std::filesystem::path& client, uint32_t body, uint32_t action) {
    std::string error;
    const std::optional<testing::FoundEntry> e = testing::FindAnimEntry(client, body, action, error);
    EXPECT_TRUE(e) << "body " << Hex(body) << ", action " << action << ": " << error;
    return e.value_or(testing::FoundEntry{});
}

ReadDirections Decode(const std::vector<unsigned char>& data, uint32_t action, uint32_t count) {
    std::string error;
    const std::optional<ReadDirections> d = testing::DecodeAnimEntry(data, action, count, error);
    EXPECT_TRUE(d) << "action " << action << ": " << error;
    return d.value_or(ReadDirections{});
}

uint32_t Adler32(const std::vector<unsigned char>& bytes) {
    return static_cast<uint32_t>(
        adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

uint32_t U32(const std::vector<unsigned char>& d, size_t at) {
    return at + 4 <= d.size() ? uint32_t{d[at]} | uint32_t{d[at + 1]} << 8 | uint32_t{d[at + 2]} << 16 |
                                    uint32_t{d[at + 3]} << 24
                              : 0;
}
int16_t I16(const std::vector<unsigned char>& d, size_t at) {
    return at + 2 <= d.size() ? static_cast<int16_t>(d[at] | d[at + 1] << 8) : 0;
}

// A frame's place from the point the body stands on: left, top, right,
// bottom; 0 for one of 0 x 0.
std::array<int32_t, 4> PlaceOf(const ReadFrame& f) {
    if (f.width == 0 || f.height == 0) return {};
    const int32_t left = -f.centerX, top = -(f.centerY + static_cast<int32_t>(f.height));
    return {left, top, left + static_cast<int32_t>(f.width), top + static_cast<int32_t>(f.height)};
}

// The entry's header and table as written: "AMOU", version 1, its length,
// the body, the bounds of all its frames, 256 colours, the header's 40
// bytes, the row count at 32 and the table at 40; then a row a frame given,
// direction by direction (a direction of none one row of 0 x 0 where the
// client counts 10), each with the action, its number d * count + f + 1 and
// the frame's place.
void ExpectLayout(const std::vector<unsigned char>& data, uint32_t body, uint32_t action,
                  const ReadDirections& given, uint32_t count, bool equipment, const std::string& what) {
    ASSERT_GE(data.size(), 40u) << what;
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "AMOU") << what;
    EXPECT_EQ(U32(data, 4), 1u) << what;
    EXPECT_EQ(U32(data, 8), data.size()) << what;
    EXPECT_EQ(U32(data, 12), body) << what;
    std::vector<std::array<int32_t, 6>> rows;  // action, number, place
    std::array<int32_t, 4> all{};
    bool any = false;
    for (uint32_t d = 0; d < 5; ++d) {
        const size_t frames = equipment ? std::max<size_t>(given[d].size(), 1) : count;
        for (uint32_t n = 0; n < frames; ++n) {
            const ReadFrame none;
            const std::array<int32_t, 4> p = PlaceOf(n < given[d].size() ? given[d][n] : none);
            rows.push_back({static_cast<int32_t>(action), static_cast<int32_t>(d * count + n + 1), p[0], p[1],
                            p[2], p[3]});
            if (p[0] == p[2]) continue;
            all = any ? std::array<int32_t, 4>{std::min(all[0], p[0]), std::min(all[1], p[1]),
                                               std::max(all[2], p[2]), std::max(all[3], p[3])}
                      : p;
            any = true;
        }
    }
    EXPECT_EQ((std::array<int32_t, 4>{I16(data, 16), I16(data, 18), I16(data, 20), I16(data, 22)}), all)
        << what;
    EXPECT_EQ(U32(data, 24), 256u) << what;
    EXPECT_EQ(U32(data, 28), 40u) << what;
    EXPECT_EQ(U32(data, 32), rows.size()) << what;
    EXPECT_EQ(U32(data, 36), 40u) << what;
    std::vector<std::array<int32_t, 6>> written;
    for (size_t r = 0; r < U32(data, 32) && 40 + r * 16 + 16 <= data.size(); ++r) {
        const size_t at = 40 + r * 16;
        written.push_back({static_cast<uint16_t>(I16(data, at)), static_cast<uint16_t>(I16(data, at + 2)),
                           I16(data, at + 4), I16(data, at + 6), I16(data, at + 8), I16(data, at + 10)});
        // Each row's palette and frame lie after the table, in the entry.
        EXPECT_GE(at + U32(data, at + 12), 40 + rows.size() * 16) << what << ", row " << r;
        EXPECT_LE(at + U32(data, at + 12) + 512 + 12, data.size()) << what << ", row " << r;
    }
    EXPECT_EQ(written, rows) << what;
}

class FrameImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root =
            std::filesystem::temp_directory_path() /
            ("wendrak-import-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        const auto source = s_root / "source";
        WriteClientBase(source, false);
        s_folder = s_root / "exported";
        s_vd = s_root / "exported.vd";
        const testing::RunResult folder =
            RunCli({"export", "-c", Path(source), "--anim", Hex(kSource), "--to", Path(s_folder)});
        ASSERT_EQ(folder.status, 0) << folder.err;
        const testing::RunResult vd =
            RunCli({"export", "-c", Path(source), "--anim", Hex(kSource), "--vd", Path(s_vd)});
        ASSERT_EQ(vd.status, 0) << vd.err;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    // The import's source as its options give it.
    static std::vector<std::string> From(bool vd) {
        return vd ? std::vector<std::string>{"--vd", Path(s_vd)}
                  : std::vector<std::string>{"--from", Path(s_folder)};
    }

    static inline std::filesystem::path s_root, s_folder, s_vd;
};

// The reader reads the tests' writer's files as they were made: anim.mul's
// blocks with colour 0 opaque black; the UOP entries in each compression
// with it not drawn, found in the first file that has them, read to the
// count over five or to the client's 10 of an EQUIPMENT body, a frame the
// table leaves out read as 0 x 0.
TEST_F(FrameImport, ReaderReadsTheWritersFrames) {
    const auto dir = s_root / "reader";
    WriteClientBase(dir, false);
    std::string error;
    const std::optional<ReadDirections> mul = testing::ReadMulFrames(dir, kSource, 0, error);
    ASSERT_TRUE(mul) << error;
    ReadDirections want;
    for (uint32_t d = 0; d < 5; ++d) {
        const TestBlock b = Block(d + 1, kSourceFrames[0][d]);
        for (const TestFrame& f : b.frames) want[d].push_back(Drawn(f, b, false));
    }
    ExpectFrames(*mul, want, "anim.mul");

    const std::vector<std::array<uint32_t, 2>> leftOut = {{1, 0}, {3, 1}};
    for (const uint16_t compression : {0, 1, 3}) {
        const std::string what = "compression " + std::to_string(compression);
        testing::TestUopAction tenths{kOther, 2, {}, 10, leftOut};
        for (uint32_t d = 0; d < 5; ++d)
            tenths.directions[d] = testing::PatternBlock(testing::PatternSeed(kOther, 2, d));
        const testing::TestAnimAction first[] = {
            {kOther, 1, 0x1F, {}, compression},
            {kOther, 2, 0x1F, testing::UopActionBytes(tenths), compression}};
        const testing::TestAnimAction second[] = {{kOther, 1, 0x1F, {}, 1}, {kOther, 7, 0x1F, {}, 1}};
        testing::WriteFile(dir / "AnimationFrame1.uop", testing::WriteAnimFrameUop(first, 1));
        testing::WriteFile(dir / "AnimationFrame2.uop", testing::WriteAnimFrameUop(second, 2));
        EXPECT_EQ(Entry(dir, kOther, 7).file, "AnimationFrame2.uop") << what;
        const testing::FoundEntry e = Entry(dir, kOther, 1);
        EXPECT_EQ(e.file, "AnimationFrame1.uop") << what;
        EXPECT_EQ(e.compression, compression) << what;
        for (const uint32_t action : {1u, 2u}) {
            ReadDirections uop;
            for (uint32_t d = 0; d < 5; ++d) {
                const TestBlock b = testing::PatternBlock(testing::PatternSeed(kOther, action, d));
                for (const TestFrame& f : b.frames) uop[d].push_back(Drawn(f, b, true));
            }
            const uint32_t count = action == 2 ? 10 : 0;
            if (action == 2) {
                for (const auto& [d, n] : leftOut) uop[d][n] = ReadFrame{};
            }
            ExpectFrames(Decode(Entry(dir, kOther, action).data, action, count), Padded(uop, count),
                         what + ", action " + std::to_string(action));
        }
    }
}

// Into a body of AnimationFrame1.uop, from the folder and from the .vd, in
// files of compression 1 and 3, a HUMAN body and an EQUIPMENT one: each
// imported action's entry is in the file's compression and the data hash
// its entries carry (0, or the Adler-32 of the stored bytes), its
// header and rows as written, and each frame reads as the folder's picture
// (opaque black as 0x0001); the directions padded to the client's count
// with frames of 0 x 0; the target's other actions and the other body's
// entries as before; undo gives the file back byte for byte.
TEST_F(FrameImport, IntoAnimationFrameUop) {
    // Tables in blocks of 3 or 5 rows have free rows for the new action's
    // entry; in blocks of 1 none, and its row takes a block of its own.
    const struct {
        UopClient client;
        bool vd;
    } cases[] = {{{1, "HUMAN", 1, 3}, false},           {{3, "HUMAN", 1, 3, true}, true},
                 {{3, "HUMAN", 1, 1}, false},           {{1, "HUMAN", 2, 5, true}, true},
                 {{1, "EQUIPMENT", 1, 3, true}, false}, {{3, "EQUIPMENT", 2, 1}, true}};
    const std::map<uint32_t, ReadDirections> folder = FolderFrames(s_folder, true);
    for (const auto& c : cases) {
        const std::string file = "AnimationFrame" + std::to_string(c.client.targetFile) + ".uop";
        const std::string what = c.client.type + ", compression " + std::to_string(c.client.compression) +
                                 ", " + file + ", blocks of " + std::to_string(c.client.perBlock) +
                                 (c.client.adlerHash ? ", Adler-32 data hashes" : "") +
                                 (c.vd ? ", from the .vd" : ", from the folder");
        const bool equipment = c.client.type == "EQUIPMENT";
        const uint32_t count = equipment ? 10 : 0;
        const auto dir = s_root / ("uop " + std::to_string(&c - cases));
        WriteUopClient(dir, c.client);
        const std::string before1 = testing::ReadFile(dir / "AnimationFrame1.uop"),
                          before2 = testing::ReadFile(dir / "AnimationFrame2.uop");
        std::map<std::pair<uint32_t, uint32_t>, testing::FoundEntry> kept;
        for (const uint32_t a : {1u, 5u}) kept[{kTarget, a}] = Entry(dir, kTarget, a);
        for (const uint32_t a : {0u, 1u}) kept[{kOther, a}] = Entry(dir, kOther, a);

        std::vector<std::string> args = {"import", "-c", Path(dir), "--anim", Hex(kTarget)};
        for (const std::string& a : From(c.vd)) args.push_back(a);
        const testing::RunResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;

        for (const auto& [action, given] : folder) {
            const std::string at = what + ", action " + std::to_string(action);
            const testing::FoundEntry e = Entry(dir, kTarget, action);
            EXPECT_EQ(e.file, file) << at;
            EXPECT_EQ(e.compression, c.client.compression) << at;
            EXPECT_EQ(e.dataHash, c.client.adlerHash ? Adler32(e.stored) : 0) << at;
            const ReadDirections want = Padded(given, count);
            ExpectLayout(e.data, kTarget, action, equipment ? given : want,
                         static_cast<uint32_t>(want[0].size()), equipment, at);
            ExpectFrames(Decode(e.data, action, count), want, at);
        }
        for (const auto& [key, e] : kept) {
            const testing::FoundEntry now = Entry(dir, key.first, key.second);
            EXPECT_EQ(now.compression, e.compression) << what;
            EXPECT_TRUE(now.data == e.data)
                << what << ": body " << Hex(key.first) << ", action " << key.second << " changed";
        }

        const testing::RunResult undo = RunCli({"undo", "-c", Path(dir)});
        EXPECT_EQ(undo.status, 0) << what << ": " << undo.err;
        EXPECT_TRUE(testing::ReadFile(dir / "AnimationFrame1.uop") == before1) << what << ": undo";
        EXPECT_TRUE(testing::ReadFile(dir / "AnimationFrame2.uop") == before2) << what << ": undo";
    }
}

// An action the folder has frames of in some directions alone: the entry's
// other directions are left as the client had them, as they are in
// anim.mul.
TEST_F(FrameImport, UopDirectionsTheFolderLacksAreLeft) {
    const auto dir = s_root / "uop left";
    WriteUopClient(dir, {}, kMulTargetActions);
    const testing::FoundEntry old = Entry(dir, kTarget, 3);
    ReadDirections want = Decode(old.data, 3, 0);
    const ReadDirections given = FolderFrames(s_folder, true).at(3);
    for (uint32_t d = 0; d < 5; ++d) {
        if (!given[d].empty()) want[d] = given[d];
    }
    const testing::RunResult r =
        RunCli({"import", "-c", Path(dir), "--anim", Hex(kTarget), "--from", Path(s_folder)});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectFrames(Decode(Entry(dir, kTarget, 3).data, 3, 0), want, "action 3");
}

// Into another body of anim.mul, from the folder and from the .vd: each
// direction's frames read as the folder's pictures, opaque black as it is;
// the body's actions the folder has none of and the source body as before;
// undo gives anim.idx and anim.mul back byte for byte.
TEST_F(FrameImport, IntoAnimMul) {
    const std::map<uint32_t, ReadDirections> folder = FolderFrames(s_folder, false);
    for (const bool vd : {false, true}) {
        const std::string what = vd ? "from the .vd" : "from the folder";
        const auto dir = s_root / (vd ? "mul vd" : "mul folder");
        WriteClientBase(dir, true);
        const std::string index = testing::ReadFile(dir / "anim.idx"),
                          mul = testing::ReadFile(dir / "anim.mul");
        std::string error;
        std::map<std::pair<uint32_t, uint32_t>, ReadDirections> kept;
        for (const uint32_t a : kMulTargetActions) {
            const std::optional<ReadDirections> frames = testing::ReadMulFrames(dir, kMulTarget, a, error);
            ASSERT_TRUE(frames) << error;
            kept[{kMulTarget, a}] = *frames;
        }
        for (const auto& [a, frames] : folder) kept[{kSource, a}] = frames;

        std::vector<std::string> args = {"import", "-c", Path(dir), "--anim", Hex(kMulTarget)};
        for (const std::string& a : From(vd)) args.push_back(a);
        const testing::RunResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;

        for (const auto& [action, given] : folder) {
            const std::optional<ReadDirections> got = testing::ReadMulFrames(dir, kMulTarget, action, error);
            ASSERT_TRUE(got) << what << ": " << error;
            // A direction the folder has no frames for keeps the body's.
            ReadDirections want = kept[{kMulTarget, action}];
            for (uint32_t d = 0; d < 5; ++d) {
                if (!given[d].empty()) want[d] = given[d];
            }
            ExpectFrames(*got, want, what + ", action " + std::to_string(action));
            kept.erase({kMulTarget, action});
        }
        for (const auto& [key, frames] : kept) {
            const std::optional<ReadDirections> got =
                testing::ReadMulFrames(dir, key.first, key.second, error);
            ASSERT_TRUE(got) << what << ": " << error;
            ExpectFrames(*got, frames,
                         what + ", body " + Hex(key.first) + " action " + std::to_string(key.second));
        }

        const testing::RunResult undo = RunCli({"undo", "-c", Path(dir)});
        EXPECT_EQ(undo.status, 0) << what << ": " << undo.err;
        EXPECT_TRUE(testing::ReadFile(dir / "anim.idx") == index) << what << ": undo";
        EXPECT_TRUE(testing::ReadFile(dir / "anim.mul") == mul) << what << ": undo";
    }
}

}  // namespace
}  // namespace wendrak::cli
