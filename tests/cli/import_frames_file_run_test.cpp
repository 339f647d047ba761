// import --anim --file end to end: a new animation's frames go into the file
// named, and the line that sends the client there goes in after them: a
// bodyconv.def line to a free body of anim3.mul, or a mobtypes.txt line of
// an EQUIPMENT body in an AnimationFrame file. What export --anim reads of
// the new animation is what was exported of the old, and undo gives back
// every file byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "cli_program.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"

namespace wendrak::cli {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::Utf8;
namespace fs = std::filesystem;

constexpr uint32_t kBodyActions[] = {0, 1, 4};

RunResult RunCli(const std::vector<std::string>& args) {
    return RunProgram(testing::Program(), args, "", std::nullopt);
}

// frames.txt's lines of frames with something to draw: not its comment
// lines, which name the animation, nor frames of 0 x 0 (an EQUIPMENT body's
// directions are read as ten frames, those past its own of nothing).
std::string FrameLines(const fs::path& folder) {
    const std::string text = testing::ReadFile(folder / "frames.txt");
    std::string lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end + 1 - at);
        if (line[0] != '#' && !line.ends_with("\t0\t0\t0\t0\n")) lines += line;
    }
    return lines;
}

// Every file of the folder and its bytes.
using Files = std::map<std::string, std::string>;
Files FilesOf(const fs::path& dir) {
    Files files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) files[e.path().filename().string()] = testing::ReadFile(e.path());
    }
    return files;
}

// The names of the files that one of them lacks or that differ.
std::vector<std::string> Differing(const Files& a, const Files& b) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) {
        if (!b.count(name) || b.at(name) != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : b) {
        if (!a.count(name)) names.push_back(name);
    }
    return names;
}

// A client with the people body 0x190 in anim.mul, an empty anim3.mul whose
// index has room for its people's bodies, and the monster 0x2A in
// AnimationFrame1.uop, which mobtypes.txt (CRLF) sends there.
class NewAnimationFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("wendrak-anim-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_client = m_root / "client";
        fs::create_directories(m_client);
        const testing::TestGump gump[] = {{50000 + 0x190, 20, 30}};
        const testing::MulFiles gumps = testing::WriteMul(gump, 0xFFFF);
        testing::WriteFile(m_client / "gumpidx.mul", gumps.index);
        testing::WriteFile(m_client / "gumpart.mul", gumps.art);
        std::vector<testing::TestAnimAction> mul;
        for (uint32_t a : kBodyActions) mul.push_back({0x190, a, 0x1F});
        const testing::AnimMulFiles anim = testing::WriteAnimIndex(
            uo::AnimFile::Anim, mul, testing::AnimRecordsFor(uo::AnimFile::Anim, mul));
        testing::WriteFile(m_client / "anim.idx", anim.index);
        testing::WriteFile(m_client / "anim.mul", anim.mul);
        // Room for anim3.mul's first people body (400) and the next.
        const std::vector<testing::TestAnimAction> none;
        const testing::AnimMulFiles anim3 = testing::WriteAnimIndex(
            uo::AnimFile::Anim3, none, uo::AnimRecordsOf(uo::AnimFile::Anim3, 402).firstRecord);
        testing::WriteFile(m_client / "anim3.idx", anim3.index);
        testing::WriteFile(m_client / "anim3.mul", "");
        const std::vector<testing::TestAnimAction> uop = {{0x2A, 0}, {0x2A, 1}};
        testing::WriteFile(m_client / "AnimationFrame1.uop", testing::WriteAnimFrameUop(uop, 4));
        testing::WriteFile(m_client / "mobtypes.txt", "42\tMONSTER\t10000\r\n");
        m_frames = m_root / "frames";
        const RunResult exported =
            RunCli({"export", "-c", Utf8(m_client), "--anim", "190", "--to", Utf8(m_frames)});
        ASSERT_EQ(exported.status, 0) << exported.err;
        m_before = FilesOf(m_client);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    fs::path m_root, m_client, m_frames;
    Files m_before;
};

// The frames go in, the line after them; the new animation reads as the old
// through it, and undo takes both back.
TEST_F(NewAnimationFile, TheFramesGoInAndTheLineThatSendsTheClientThere) {
    const struct {
        std::string file, anim;
        std::string defFile, line;  // the definition file and the line added
        std::string route;          // the route export names
    } cases[] = {
        {"anim3.mul", "301", "Bodyconv.def", "769\t-1\t400\t-1\t-1\r\n", "anim3.mul, body 0x190"},
        {"AnimationFrame1.uop", "302", "mobtypes.txt", "770\tEQUIPMENT\t10000\r\n",
         "AnimationFrame1.uop, body 0x302"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const RunResult imported = RunCli(
            {"import", "-c", Utf8(m_client), "--anim", c.anim, "--from", Utf8(m_frames), "--file", c.file});
        ASSERT_EQ(imported.status, 0) << imported.err;
        const std::string def = testing::ReadFile(m_client / c.defFile);
        EXPECT_EQ(def, (m_before.count(c.defFile) ? m_before.at(c.defFile) : std::string()) + c.line);
        const fs::path again = m_root / ("again-" + c.anim);
        const RunResult exported =
            RunCli({"export", "-c", Utf8(m_client), "--anim", c.anim, "--to", Utf8(again)});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_NE(testing::ReadFile(again / "frames.txt").find(c.route), std::string::npos);
        EXPECT_EQ(FrameLines(again), FrameLines(m_frames));
        for (uint32_t a : kBodyActions) {
            for (const char* name : {"/d0/f00.png", "/d4/f01.png"}) {
                const std::string png = "a0" + std::to_string(a) + name;
                EXPECT_EQ(testing::ReadFile(again / png), testing::ReadFile(m_frames / png)) << png;
            }
        }
        const RunResult undone = RunCli({"undo", "-c", Utf8(m_client)});
        ASSERT_EQ(undone.status, 0) << undone.err;
        Files after = FilesOf(m_client);
        // Undo keeps the backups, and the empty definition file made for the
        // line, which the client reads as none.
        for (auto it = after.begin(); it != after.end();) {
            const bool kept = it->first.ends_with(".bak") || it->first == "wendrak-cli.journal" ||
                              it->first == "wendrak-cli.lock" || it->second.empty();
            it = kept && !m_before.count(it->first) ? after.erase(it) : std::next(it);
        }
        EXPECT_EQ(Differing(after, m_before), std::vector<std::string>{});
    }
}

// An animation that has frames or a line already, or a file that is no anim
// file of the client, is refused, and no file changes.
TEST_F(NewAnimationFile, RefusesWhatItCannotSendTheClientTo) {
    const struct {
        std::string anim, file, error;
    } cases[] = {
        {"190", "anim3.mul",
         "animation 0x190 has frames in anim.mul: --file is for one that nothing gives frames yet"},
        {"2A", "anim3.mul", "animation 0x2A has frames in AnimationFrame1.uop: --file is for one"},
        {"301", "anim9.mul", "anim9.mul: is no anim file (anim.mul to anim5.mul) nor an AnimationFrame file"},
        {"301", "anim2.mul", "has no anim2.mul: nothing is written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anim + " " + c.file);
        const RunResult r = RunCli(
            {"import", "-c", Utf8(m_client), "--anim", c.anim, "--from", Utf8(m_frames), "--file", c.file});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        Files after = FilesOf(m_client);
        after.erase("wendrak-cli.lock");
        EXPECT_EQ(Differing(after, m_before), std::vector<std::string>{});
    }
    // A file of the frames that cannot be read (here a folder of that name)
    // leaves where the client takes frames from unknown: nothing goes in,
    // with or without --file.
    fs::create_directory(m_client / "AnimationFrame2.uop");
    for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--file", "anim3.mul"}}) {
        std::vector<std::string> args = {"import", "-c",     Utf8(m_client), "--anim",
                                         "301",    "--from", Utf8(m_frames)};
        args.insert(args.end(), more.begin(), more.end());
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("AnimationFrame2.uop: cannot be read, so where the client takes the frames of "
                             "animation 0x301 from is not known: nothing is written"),
                  std::string::npos)
            << r.err;
        Files after = FilesOf(m_client);
        after.erase("wendrak-cli.lock");
        EXPECT_EQ(Differing(after, m_before), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace wendrak::cli
