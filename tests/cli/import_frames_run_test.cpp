// import --anim end to end: the real program takes a folder as export --anim
// writes it (and as hand-edited ones are) into a client written here, and
// the client is read back through the program itself: export --anim,
// preview, item and audit, then undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "cli_program.h"
#include "read_back.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/apng_reader.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/image_writer.h"
#include "uo/base/text.h"

namespace wendrak::cli {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::TestBlock;
using uo::AnimFile;
using uo::Hex;
using Snapshot = std::map<std::string, std::string>;

constexpr uint32_t kBody = 400;          // the male body the items are drawn on
constexpr uint32_t kRobe = 0x1F5;        // every action (35) in every direction
constexpr uint32_t kFree = 0x1F6;        // no frames, past the end of anim.idx
constexpr uint32_t kCloak = 0x1F4;       // actions 0 to 5
constexpr uint32_t kRouted = 0x1F3;      // bodyconv.def sends it to anim2.mul's body 0x20 (22 actions)
constexpr uint32_t kRoutedNone = 0x1F2;  // and this to anim2.mul's body 0x21, which has no frames
constexpr uint32_t kMonster = 0x20;      // anim.mul's slot of 22 actions, empty
constexpr uint32_t kAnimal = 0xD0;       // anim.mul's slot of 13 actions, empty
constexpr uint32_t kWearable = 0x00400000;

// The pattern's frames in six colours, black among them (colour 0, which
// anim.mul draws opaque), so that any palette holds them exactly.
TestBlock Few(uint32_t seed, uint32_t frames) {
    TestBlock b = testing::PatternBlock(seed, frames);
    for (testing::TestFrame& f : b.frames) {
        for (int& p : f.pixels) {
            if (p >= 0) p %= 6;
        }
    }
    return b;
}

// The robe's block of an action's direction: one to three frames; action
// 7's direction 2 has a frame of no width between two.
TestBlock RobeBlock(uint32_t action, uint32_t direction) {
    TestBlock b = Few(action * 5 + direction + 1, 1 + (action + direction) % 3);
    if (action == 7 && direction == 1) b.frames[1] = {3, -2, 0, 5, {}};
    return b;
}
uint64_t RobeFrames() {
    uint64_t n = 0;
    for (uint32_t a = 0; a < 35; ++a) {
        for (uint32_t d = 0; d < 5; ++d) n += RobeBlock(a, d).frames.size();
    }
    return n;
}

// The record of a people body's action's direction in anim.mul (35,000
// records of the lower slots before them, 175 a body).
uint64_t PeopleRecord(uint32_t body, uint32_t action, uint32_t direction) {
    return 35000 + uint64_t{body - 400} * 175 + action * 5 + direction;
}

uint64_t Number(const std::string& grouped) {
    std::string digits;
    for (char c : grouped) {
        if (c != ',') digits += c;
    }
    return std::stoull(digits);
}

// Every file of a client folder and its bytes, but the lock, which stays
// once a change was tried.
Snapshot Files(const fs::path& dir) {
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().filename() != "wendrak-cli.lock")
            files[testing::Utf8(entry.path().filename())] = testing::ReadFile(entry.path());
    }
    return files;
}

// The names of the files (or directions) that differ between two
// snapshots, for a failure to name them rather than print them.
std::string Changed(const Snapshot& a, const Snapshot& b) {
    std::string names;
    for (const auto& [name, bytes] : a) {
        if (!b.count(name) || b.at(name) != bytes) names += name + " ";
    }
    for (const auto& [name, bytes] : b) {
        if (!a.count(name)) names += name + " ";
    }
    return names;
}

// The client's files that the journal and undo leave beside the others.
Snapshot Kept(Snapshot files) {
    std::erase_if(
        files, [](const auto& f) { return f.first == "wendrak-cli.journal" || f.first.ends_with(".bak"); });
    return files;
}

// A folder export --anim wrote: each file by its path, frames.txt without
// its first line (which names the animation).
Snapshot Folder(const fs::path& dir) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = testing::Utf8(fs::relative(entry.path(), dir).generic_u8string());
        std::string bytes = testing::ReadFile(entry.path());
        if (name == "frames.txt") bytes.erase(0, bytes.find('\n') + 1);
        files[name] = bytes;
    }
    return files;
}

// The same by action and direction ("a00/d1/"): the direction's lines of
// frames.txt and its pictures.
Snapshot ByDirection(const fs::path& dir) {
    Snapshot directions;
    for (const auto& [name, bytes] : Folder(dir)) {
        if (name != "frames.txt") {
            directions[name.substr(0, 7)] += name + "=" + bytes + "\n";
            continue;
        }
        for (const std::string& line : Lines(bytes)) {
            if (!line.empty() && line[0] != '#') directions[line.substr(0, 7)] += line + "\n";
        }
    }
    return directions;
}

// The lines of a frames.txt that list frames, in order.
std::vector<std::string> Listed(const fs::path& dir) {
    std::vector<std::string> listed;
    for (const std::string& line : Lines(testing::ReadFile(dir / "frames.txt"))) {
        if (!line.empty() && line[0] != '#') listed.push_back(line);
    }
    return listed;
}

// A client of anim.mul and anim2.mul: the male body walks (actions 0 and
// 12), the robe has all its actions and the cloak its first six; the
// routed body's three actions are in anim2.mul. Items 0x10 (the robe) and
// 0x11 (kFree) have their gumps and art, so that only frames can break
// their chains.
class ImportFrames : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() /
            ("wendrak-import-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_client = m_root / "client";
        fs::create_directories(m_client);
        std::vector<testing::TestAnimAction> mul, mul2;
        for (uint32_t d = 0; d < 5; ++d) {
            const uint8_t mask = static_cast<uint8_t>(1 << d);
            for (uint32_t a : {0u, 12u}) mul.push_back({kBody, a, mask});
            for (uint32_t a = 0; a < 6; ++a)
                mul.push_back({kCloak, a, mask, testing::MulBlockBytes(Few(100 + a * 5 + d, 2))});
            for (uint32_t a = 0; a < 35; ++a)
                mul.push_back({kRobe, a, mask, testing::MulBlockBytes(RobeBlock(a, d))});
            for (uint32_t a = 0; a < 3; ++a)
                mul2.push_back({0x20, a, mask, testing::MulBlockBytes(Few(200 + a * 5 + d, 2))});
        }
        const testing::AnimMulFiles anim =
            testing::WriteAnimIndex(AnimFile::Anim, mul, testing::AnimRecordsFor(AnimFile::Anim, mul));
        testing::WriteFile(m_client / "anim.idx", anim.index);
        testing::WriteFile(m_client / "anim.mul", anim.mul);
        const testing::AnimMulFiles anim2 =
            testing::WriteAnimIndex(AnimFile::Anim2, mul2, testing::AnimRecordsFor(AnimFile::Anim2, mul2));
        testing::WriteFile(m_client / "anim2.idx", anim2.index);
        testing::WriteFile(m_client / "anim2.mul", anim2.mul);
        const testing::TestBodyConv conv[] = {{kRouted, {0x20, -1, -1, -1, -1}, 4, {}},
                                              {kRoutedNone, {0x21, -1, -1, -1, -1}, 4, {}}};
        testing::WriteFile(m_client / "bodyconv.def", testing::WriteBodyConv(conv).text);

        const testing::TestItem items[] = {{0x10, kWearable, kRobe, 20, "robe"},
                                           {0x11, kWearable, kFree, 20, "new robe"}};
        testing::WriteFile(m_client / "tiledata.mul", testing::WriteTileData(false, 1, items));
        std::vector<testing::TestGump> gumps, arts;
        for (uint32_t anim : {kRobe, kFree}) {
            gumps.push_back({50000 + anim, 40, 70});
            gumps.push_back({60000 + anim, 40, 70});
        }
        for (const auto& item : items) arts.push_back(testing::PatternArt(0x4000 + item.index, 20, 30));
        const testing::MulFiles gumpFiles = testing::WriteMul(gumps, 0xFFFF);
        testing::WriteFile(m_client / "gumpidx.mul", gumpFiles.index);
        testing::WriteFile(m_client / "gumpart.mul", gumpFiles.art);
        const testing::MulFiles art = testing::WriteMul(arts, 0x4020);
        testing::WriteFile(m_client / "artidx.mul", art.index);
        testing::WriteFile(m_client / "art.mul", art.art);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    static testing::RunResult Run(std::vector<std::string> args) {
        return testing::RunProgram(testing::Program(), args, "", std::nullopt);
    }
    static std::string Path(const fs::path& p) { return testing::Utf8(p); }
    // The animation's frames exported into the root's folder `name`.
    fs::path Export(uint32_t anim, const std::string& name) {
        const fs::path dir = m_root / name;
        fs::remove_all(dir);
        const testing::RunResult r =
            Run({"export", "-c", Path(m_client), "--anim", Hex(anim), "--to", Path(dir)});
        EXPECT_EQ(r.status, 0) << Hex(anim) << ": " << r.err;
        return dir;
    }
    testing::RunResult Import(uint32_t anim, const fs::path& from, const fs::path& client = {},
                              std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"import",  "-c",      Path(client.empty() ? m_client : client),
                                         "--anim",  Hex(anim), "--from",
                                         Path(from)};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }
    // A copy of folder whose frames.txt lists only the lines `keep` takes, and
    // whose pictures are theirs.
    fs::path Trimmed(const fs::path& folder, const std::string& name, bool (*keep)(const std::string&)) {
        const fs::path dir = m_root / name;
        fs::remove_all(dir);
        fs::copy(folder, dir, fs::copy_options::recursive);
        std::string text;
        for (const std::string& line : Lines(testing::ReadFile(folder / "frames.txt"))) {
            if (line.empty()) continue;
            if (line[0] == '#' || keep(line)) {
                text += line + "\n";
            } else {
                fs::remove(dir / line.substr(0, line.find('\t')));
            }
        }
        testing::WriteFile(dir / "frames.txt", text);
        return dir;
    }
    std::string Preview(uint32_t item, const std::string& action) {
        const fs::path out = m_root / "walk.png";
        fs::remove(out);
        const testing::RunResult r = Run({"preview", "-c", Path(m_client), Hex(item), "--action", action,
                                          "--dir", "all", "-o", Path(out)});
        EXPECT_EQ(r.status, 0) << r.err;
        return testing::ReadFile(out);
    }

    fs::path m_root, m_client;
};

// The robe's 35 actions exported and imported at a free ID, past the end of
// anim.idx: the new animation exports as the robe's frames to the byte,
// previews as the robe does, and counts as the item's frames in item and
// audit; undo gives anim.mul and anim.idx back to the byte.
TEST_F(ImportFrames, AWholeBodyGoesToAFreeIdAndUndoTakesItBack) {
    const fs::path robe = Export(kRobe, "robe");
    const testing::RunResult broken = Run({"audit", "-c", Path(m_client), "-f", "csv"});
    EXPECT_NE(broken.out.find("\n0x11,"), std::string::npos) << broken.out;
    const Snapshot before = Files(m_client);

    const testing::RunResult r = Import(kFree, robe);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("animation 0x1F6: " + uo::Grouped(RobeFrames()) +
                   " frames in 175 blocks imported into anim.mul, body 0x1F6; wendrak-cli undo puts it back"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("has no frames of action"), std::string::npos) << r.err;
    const fs::path copy = Export(kFree, "copy");
    EXPECT_EQ(Changed(Folder(copy), Folder(robe)), "");
    ASSERT_EQ(Listed(copy).size(), RobeFrames());

    // On the male body, in every direction, of two actions.
    for (const char* action : {"0", "12"}) {
        const std::string old = Preview(0x10, action), now = Preview(0x11, action);
        std::string error;
        const std::optional<testing::Apng> a = testing::ReadApng(old, error),
                                           b = testing::ReadApng(now, error);
        ASSERT_TRUE(a && b) << error;
        ASSERT_EQ(a->frames.size(), b->frames.size()) << action;
        for (size_t n = 0; n < a->frames.size(); ++n)
            EXPECT_EQ(a->frames[n].canvas, b->frames[n].canvas) << "action " << action << ", frame " << n;
        EXPECT_EQ(old, now) << action;
    }

    // The new item's frames counted as the old one's are.
    const testing::RunResult item = Run({"item", "-c", Path(m_client), "-f", "json", "10", "11"});
    EXPECT_EQ(item.status, 0) << item.err;
    const std::vector<std::string> rows = Lines(item.out);
    ASSERT_EQ(rows.size(), 2u) << item.out;
    const auto notes = [](const std::string& row) { return row.substr(row.find("\"notes\":")); };
    EXPECT_NE(notes(rows[0]).find("\"its frames: 35 actions, "), std::string::npos) << rows[0];
    EXPECT_EQ(notes(rows[1]), std::regex_replace(notes(rows[0]), std::regex("body 0x1F5"), "body 0x1F6"));
    const testing::RunResult audit = Run({"audit", "-c", Path(m_client), "-f", "csv"});
    EXPECT_EQ(audit.status, 0) << audit.err;
    EXPECT_EQ(audit.out.find("\n0x11,"), std::string::npos) << audit.out;
    EXPECT_NE(audit.err.find("2 wearable items checked, 0 with a broken link"), std::string::npos)
        << audit.err;

    const testing::RunResult undo = Run({"undo", "-c", Path(m_client)});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_NE(undo.err.find("import --anim 0x1F6 undone"), std::string::npos) << undo.err;
    const Snapshot after = Files(m_client);
    EXPECT_EQ(Changed(Kept(after), Kept(before)), "");
}

// Frames of some directions only, into an animation that has others: those
// directions read as the folder's, every other as before, in anim.mul and
// in the anim2.mul that bodyconv.def routes a body to (whose slot has 22
// actions); the other anim file is not touched.
TEST_F(ImportFrames, ReplacesOnlyTheDirectionsTheFolderHas) {
    const fs::path robe = Export(kRobe, "robe");
    const fs::path part = Trimmed(robe, "part", [](const std::string& line) {
        return line.starts_with("a00/d1/") || line.starts_with("a00/d3/") || line.starts_with("a02/d4/");
    });
    const struct {
        uint32_t anim;
        std::string file, untouched, note;
    } cases[] = {
        {kCloak, "anim.mul", "anim2.mul", "has no frames of actions 1, 3 to 34: left as anim.mul has them"},
        {kRouted, "anim2.mul", "anim.mul", "has no frames of actions 1, 3 to 21: left as anim2.mul has them"},
    };
    const Snapshot source = ByDirection(part);
    ASSERT_EQ(source.size(), 3u);
    const Snapshot start = Files(m_client);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Snapshot was = ByDirection(Export(c.anim, "before"));
        const std::string other = testing::ReadFile(m_client / c.untouched);
        const testing::RunResult r = Import(c.anim, part);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("in 3 blocks imported into " + c.file), std::string::npos) << r.err;
        Snapshot expected = was;
        for (const auto& [direction, content] : source) expected[direction] = content;
        EXPECT_EQ(Changed(ByDirection(Export(c.anim, "after")), expected), "");
        EXPECT_EQ(testing::ReadFile(m_client / c.untouched), other);
    }
    // Undone in turn, both anim files to the byte.
    for (const char* undone : {"import --anim 0x1F3 undone", "import --anim 0x1F4 undone"}) {
        const testing::RunResult r = Run({"undo", "-c", Path(m_client)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(undone), std::string::npos) << r.err;
    }
    EXPECT_EQ(Changed(Kept(Files(m_client)), Kept(start)), "");
}

// frames.txt as hand-edited files have it: CRLF and CR-only line ends,
// runs of spaces and tabs, blank and comment lines, the lines in another
// order, no end to the last; each imports as the file export wrote.
TEST_F(ImportFrames, TakesFramesTxtAsHandEditorsLeaveIt) {
    const fs::path cloak = Export(kCloak, "cloak");
    const std::vector<std::string> lines = Lines(testing::ReadFile(cloak / "frames.txt"));
    using Form = std::string (*)(const std::vector<std::string>&);
    static const auto spaced = [](std::string line, size_t i) {
        std::string out;
        for (char c : line)
            out += c == '\t' ? (i % 3 == 0 ? "  " : i % 3 == 1 ? " \t " : " ") : std::string(1, c);
        return (i % 2 ? "  " : "") + out + (i % 4 == 0 ? " \t" : "");
    };
    const struct {
        const char* what;
        Form form;
    } forms[] = {
        {"CRLF",
         [](const std::vector<std::string>& ls) {
             std::string t;
             for (const auto& l : ls) t += l + "\r\n";
             return t;
         }},
        {"CR alone",
         [](const std::vector<std::string>& ls) {
             std::string t;
             for (const auto& l : ls) t += l + "\r";
             return t;
         }},
        {"spaces and tabs, at either end too",
         [](const std::vector<std::string>& ls) {
             std::string t;
             for (size_t i = 0; i < ls.size(); ++i)
                 t += (ls[i].empty() || ls[i][0] == '#' ? ls[i] : spaced(ls[i], i)) + "\n";
             return t;
         }},
        {"blank lines and comments among the lines",
         [](const std::vector<std::string>& ls) {
             std::string t = "\n\n";
             for (size_t i = 0; i < ls.size(); ++i) {
                 t += ls[i] + "\n";
                 if (i % 3 == 0) t += "   \n";
                 if (i % 5 == 0) t += "# " + std::to_string(i) + "\ta00/d0/f00.png 1 2 3 4\n";
                 if (i % 7 == 0) t += "\t  #indented\n\t\n";
             }
             return t;
         }},
        {"the lines backwards, the last not ended",
         [](const std::vector<std::string>& ls) {
             std::string t;
             for (size_t i = ls.size(); i-- > 0;) t += ls[i] + (i ? "\n" : "");
             return t;
         }},
        {"every form at once, line ends mixed",
         [](const std::vector<std::string>& ls) {
             std::string t;
             for (size_t i = ls.size(); i-- > 0;) {
                 const std::string end = i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n";
                 t += (ls[i].empty() || ls[i][0] == '#' ? ls[i] : spaced(ls[i], i)) + end;
                 if (i % 4 == 0) t += " " + end + "# note" + end;
             }
             return t;
         }},
    };
    uint32_t anim = kFree;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        const fs::path dir = m_root / ("edited " + std::to_string(anim));
        fs::copy(cloak, dir, fs::copy_options::recursive);
        testing::WriteFile(dir / "frames.txt", f.form(lines));
        const testing::RunResult r = Import(anim, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Changed(Folder(Export(anim, "read " + std::to_string(anim))), Folder(cloak)), "");
        ++anim;
    }
}

// The frames.txt line of a picture at a00/d0/fNN.png.
std::string LineOf(uint32_t frame, int cx, int cy, uint32_t w, uint32_t h) {
    char name[32];
    std::snprintf(name, sizeof name, "a00/d0/f%02u.png", frame);
    return std::string(name) + "\t" + std::to_string(cx) + "\t" + std::to_string(cy) + "\t" +
           std::to_string(w) + "\t" + std::to_string(h);
}

// Each refusal names what is wrong and leaves every file of the client as
// it was, with no journal: the folder's faults found part way, after blocks
// of other directions were appended, too.
TEST_F(ImportFrames, RefusalsLeaveEveryFileAsItWas) {
    const fs::path cloak = Export(kCloak, "cloak");
    const std::vector<std::string> listed = Listed(cloak);
    ASSERT_EQ(listed.size(), 60u);
    // Folders, each the cloak's with one fault.
    const auto variant = [&](const std::string& name, const std::string& frames) {
        const fs::path dir = m_root / name;
        fs::copy(cloak, dir, fs::copy_options::recursive);
        if (!frames.empty()) testing::WriteFile(dir / "frames.txt", frames);
        return dir;
    };
    const auto without = [&](const std::string& prefix, const std::string& extra = "") {
        std::string text = "# edited\n";
        for (const std::string& l : listed) {
            if (!l.starts_with(prefix)) text += l + "\n";
        }
        return text + extra;
    };
    const fs::path gap = variant("gap", without("a05/d4/f00.png"));
    const fs::path size = variant("size", "");
    const std::vector<std::string> all = Lines(testing::ReadFile(cloak / "frames.txt"));
    const size_t sizeLine = 1 + static_cast<size_t>(std::find_if(all.begin(), all.end(),
                                                                 [](const std::string& l) {
                                                                     return l.starts_with("a05/d2/f01.png");
                                                                 }) -
                                                    all.begin());
    const testing::PngSpec other{9, 2, 6, 8, false, std::vector<uint16_t>(9 * 2 * 4, 255)};
    testing::WriteFile(size / "a05/d2/f01.png", testing::WritePng(other));
    // The last direction's last frame 600 wide, its centre at its left: its
    // runs start 520 across, past the 511 a run's header holds.
    const fs::path outside = variant("outside", without("a05/d4/f01.png", "a05/d4/f01.png\t0\t0\t600\t2\n"));
    testing::PngSpec wide{600, 2, 6, 8, false, {}};
    for (uint32_t i = 0; i < 600 * 2; ++i) {
        const uint16_t drawn = i % 600 >= 520 ? 255 : 0;
        wide.samples.insert(wide.samples.end(), {drawn, 0, 0, drawn});
    }
    testing::WriteFile(outside / "a05/d4/f01.png", testing::WritePng(wide));
    const fs::path notPng = variant("not a png", "");
    testing::WriteFile(notPng / "a04/d0/f00.png", "not a picture");
    const fs::path twice = variant("twice", without("#", listed[7] + "\n"));
    const fs::path none = variant("none", "# nothing here\n\n");
    const auto malformed = [&](const std::string& name, const std::string& line) {
        return variant(name, without("#", line + "\n"));  // at line 62
    };
    std::vector<std::string> beyond;
    for (uint32_t action : {13u, 22u, 35u, 100u}) {
        const fs::path dir = m_root / ("beyond " + std::to_string(action));
        fs::create_directories(dir);
        testing::WriteFile(
            dir / "frames.txt",
            "a00/d0/f00.png\t0\t0\t0\t0\n" + ("a" + std::to_string(action)) + "/d0/f00.png\t0\t0\t0\t0\n");
        beyond.push_back(Path(dir));
    }

    // verdata.mul patching one of the cloak's records; mobtypes.txt and
    // AnimationFrame1.uop giving it frames in the UOP files.
    const fs::path patched = m_root / "patched", uop = m_root / "uop";
    fs::copy(m_client, patched);
    fs::copy(m_client, uop);
    const testing::TestPatch patches[] = {
        {6, static_cast<int32_t>(PeopleRecord(kCloak, 3, 2)), testing::MulBlockBytes(Few(9, 1)), 0}};
    testing::WriteFile(patched / "verdata.mul", testing::WriteVerdata(patches));
    const testing::TestAnimAction frames[] = {{kCloak, 0, 31}};
    testing::WriteFile(uop / "AnimationFrame1.uop", testing::WriteAnimFrameUop(frames, 4));
    testing::WriteFile(uop / "mobtypes.txt", "500 EQUIPMENT 10000\n");

    const std::string no =
        "is no frame's line (a00/d0/f00.png, its centre's x and y, its width and height, apart "
        "by tabs or spaces); nothing is imported\n";
    // More frames in a direction than the client counts (255).
    const fs::path many = m_root / "many";
    fs::create_directories(many);
    std::string manyList;
    for (uint32_t n = 0; n < 256; ++n) manyList += "a00/d0/f" + std::to_string(n) + ".png 0 0 0 0\n";
    testing::WriteFile(many / "frames.txt", manyList);

    const struct {
        std::string what;
        fs::path client;
        uint32_t anim;
        std::string from, err;
        std::vector<std::string> more = {};
        int status = 1;
    } cases[] = {
        {"a gap", m_client, kCloak, Path(gap),
         "wendrak-cli: " + Path(gap / "frames.txt") +
             ": action 5, direction 4 has no frame 0 before its frame 1; nothing is imported\n"},
        {"a picture of another size", m_client, kCloak, Path(size),
         "wendrak-cli: " + Path(size / "a05/d2/f01.png") + ": is 9 x 2, where frames.txt line " +
             std::to_string(sizeLine) + " gives "},
        {"a run further out than its header holds", m_client, kCloak, Path(outside),
         "wendrak-cli: " + Path(outside) +
             ": action 5, direction 4: its frame 1: a run at x 520, y 0 lies 520 across "
             "and -2 down from the centre's foot, past the -512 to 511 a run's header holds; nothing is "
             "imported\n"},
        {"no picture", m_client, kCloak, Path(notPng),
         "wendrak-cli: " + Path(notPng / "a04/d0/f00.png") + ": "},
        {"a frame twice", m_client, kCloak, Path(twice),
         "wendrak-cli: " + Path(twice / "frames.txt") + " line 62: lists " + listed[7].substr(0, 14) +
             " again; nothing is imported\n"},
        {"no frame", m_client, kCloak, Path(none),
         "wendrak-cli: " + Path(none / "frames.txt") + ": lists no frame; nothing is imported\n"},
        {"no frames.txt", m_client, kCloak, Path(m_root / "missing"),
         "wendrak-cli: " + Path(m_root / "missing" / "frames.txt") + ": "},
        {"a field missing", m_client, kCloak, Path(malformed("four", "a00/d0/f00.png\t1\t2\t3")),
         "wendrak-cli: " + Path(m_root / "four" / "frames.txt") + " line 62: " + no},
        {"a field of letters", m_client, kCloak, Path(malformed("letters", "a00/d0/f00.png 1 x 3 4")),
         "wendrak-cli: " + Path(m_root / "letters" / "frames.txt") + " line 62: " + no},
        {"a centre past 16 bits", m_client, kCloak, Path(malformed("wide", "a00/d0/f00.png 40000 0 3 4")),
         "wendrak-cli: " + Path(m_root / "wide" / "frames.txt") + " line 62: " + no},
        {"a direction 5", m_client, kCloak, Path(malformed("d5", "a00/d5/f00.png 1 2 3 4")),
         "wendrak-cli: " + Path(m_root / "d5" / "frames.txt") + " line 62: " + no},
        {"a name of no frame", m_client, kCloak, Path(malformed("name", "a00/d0/f00.bmp 1 2 3 4")),
         "wendrak-cli: " + Path(m_root / "name" / "frames.txt") + " line 62: " + no},
        {"an action past an animal's", m_client, kAnimal, beyond[0],
         "wendrak-cli: " + beyond[0] +
             ": action 13 cannot go into the slot of anim.mul's body 0xD0, an animal's of 13 actions; "
             "nothing "
             "is imported\n"},
        {"an action past a monster's", m_client, kMonster, beyond[1],
         "wendrak-cli: " + beyond[1] +
             ": action 22 cannot go into the slot of anim.mul's body 0x20, a monster's of 22 actions; "
             "nothing "
             "is imported\n"},
        {"an action past a routed monster's", m_client, kRouted, beyond[1],
         "wendrak-cli: " + beyond[1] +
             ": action 22 cannot go into the slot of anim2.mul's body 0x20, a monster's of 22 actions; "
             "nothing is imported\n"},
        {"an action past a person's", m_client, kCloak, beyond[2],
         "wendrak-cli: " + beyond[2] +
             ": action 35 cannot go into the slot of anim.mul's body 0x1F4, a person's or their equipment's "
             "of 35 actions; nothing is imported\n"},
        {"more frames than the client counts", m_client, kCloak, Path(many),
         "wendrak-cli: " + Path(many) +
             ": action 0, direction 0: its 256 frames are more than the client counts a "
             "direction (255); nothing is imported\n"},
        {"an ID past the bodies",
         m_client,
         0x10000,
         Path(cloak),
         "wendrak-cli: --anim is a body or animation ID from 0 to 0xFFFF, not \"0x10000\"",
         {},
         2},
        {"an ID beside the folder",
         m_client,
         kCloak,
         Path(cloak),
         "wendrak-cli: import --anim takes the frames of a folder as export --anim writes it (--from FOLDER) "
         "or of a .vd file (--vd FILE): one of them, no --art, no IDs",
         {"C5BA"},
         2},
        {"a record verdata.mul patches", patched, kCloak, Path(cloak),
         "wendrak-cli: verdata.mul: patches body 0x1F4, action 3, direction 2, and the client shows the "
         "patch, "
         "not what anim.mul holds: nothing is written\n"},
        {"an action past the names of the UOP files", uop, kCloak, beyond[3],
         "wendrak-cli: " + beyond[3] +
             ": action 100 cannot go into the 100 actions body 0x1F4 can have in AnimationFrame1.uop; "
             "nothing "
             "is imported\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = Files(c.client);
        const testing::RunResult r = Import(c.anim, c.from, c.client, c.more);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(Changed(Files(c.client), before), "");
    }
}

// --dry-run lists anim.mul's appended bytes and each direction's record,
// at its place in anim.idx, and changes nothing; the real run then writes
// those records.
TEST_F(ImportFrames, DryRunListsTheRecordsAndChangesNothing) {
    const fs::path robe = Export(kRobe, "robe");
    const fs::path part = Trimmed(robe, "part", [](const std::string& line) {
        return line.starts_with("a01/") || line.starts_with("a04/d2/");
    });
    const Snapshot before = Files(m_client);
    const uint64_t mulSize = before.at("anim.mul").size();
    const testing::RunResult r = Import(kCloak, part, {}, {"-n"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Changed(Files(m_client), before), "");
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_GE(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0], "import --anim 0x1F4 would change:");
    const std::regex appended(R"(  anim\.mul: ([0-9,]+) bytes appended at offset ([0-9,]+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out[1], m, appended)) << out[1];
    EXPECT_EQ(Number(m[2]), mulSize);
    const uint64_t bytes = Number(m[1]);
    EXPECT_EQ(out[2], "  anim.idx: written anew, " + uo::Grouped(before.at("anim.idx").size()) +
                          " bytes (was " + uo::Grouped(before.at("anim.idx").size()) +
                          "), the old one kept as anim.idx.bak");
    const std::regex record(
        R"(  anim\.idx: 12 bytes at offset ([0-9,]+): body 0x1F4, action ([0-9]+), direction )"
        R"(([0-9]+)'s record: its block of ([0-9,]+) bytes at offset ([0-9,]+) of anim\.mul)");
    struct Listed {
        uint64_t at, length;
    };
    std::map<uint64_t, Listed> records;  // by the record's offset in anim.idx
    std::vector<std::pair<uint32_t, uint32_t>> directions;
    uint64_t end = mulSize;
    for (size_t i = 3; i < out.size(); ++i) {
        if (out[i].empty()) continue;
        ASSERT_TRUE(std::regex_match(out[i], m, record)) << out[i];
        const uint32_t a = static_cast<uint32_t>(std::stoul(m[2])),
                       d = static_cast<uint32_t>(std::stoul(m[3]));
        directions.emplace_back(a, d);
        EXPECT_EQ(Number(m[1]), PeopleRecord(kCloak, a, d) * 12) << out[i];
        EXPECT_EQ(Number(m[5]), end) << out[i];  // one after another from the old end
        records[Number(m[1])] = {Number(m[5]), Number(m[4])};
        end += Number(m[4]);
    }
    EXPECT_EQ(end, mulSize + bytes);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{1, 0}, {1, 1}, {1, 2},
                                                                 {1, 3}, {1, 4}, {4, 2}};
    EXPECT_EQ(directions, expected);
    EXPECT_FALSE(fs::exists(m_client / "wendrak-cli.journal"));

    ASSERT_EQ(Import(kCloak, part).status, 0);
    const std::string index = testing::ReadFile(m_client / "anim.idx");
    EXPECT_EQ(testing::ReadFile(m_client / "anim.mul").size(), mulSize + bytes);
    for (const auto& [offset, listed] : records) {
        const auto* p = reinterpret_cast<const unsigned char*>(index.data() + offset);
        const auto u32 = [&](size_t k) {
            return uint64_t{p[k]} | p[k + 1] << 8 | p[k + 2] << 16 | uint64_t{p[k + 3]} << 24;
        };
        EXPECT_EQ(u32(0), listed.at) << offset;
        EXPECT_EQ(u32(4), listed.length) << offset;
    }
}

// A direction of more colours than a palette holds: a note of the colours
// and the quantizer's mean error, and the frames read back within it, every
// pixel drawn where it was and no other.
TEST_F(ImportFrames, ManyColoursAreQuantizedWithANote) {
    const std::vector<uo::RgbaFrame> frames = testing::ColourfulFrames(3, 48, 40, 2000);
    const fs::path dir = m_root / "colourful";
    fs::create_directories(dir / "a00" / "d0");
    std::string list;
    for (uint32_t n = 0; n < frames.size(); ++n) {
        const uo::RgbaFrame& f = frames[n];
        testing::PngSpec png{f.width, f.height, 6,
                             8,       false,    std::vector<uint16_t>(f.rgba.begin(), f.rgba.end())};
        char name[32];
        std::snprintf(name, sizeof name, "a00/d0/f%02u.png", n);
        testing::WriteFile(dir / name, testing::WritePng(png));
        list += LineOf(n, f.centerX, f.centerY, f.width, f.height) + "\n";
    }
    testing::WriteFile(dir / "frames.txt", list);
    const testing::RunResult r = Import(kFree, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    const std::regex note(
        "wendrak-cli: note: " +
        std::regex_replace(Path(dir), std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)") +
        R"(: action 0, direction 0: 2,000 colours, quantized to a palette of 256 \(mean error ([0-9]+) of 255\)\n)");
    ASSERT_TRUE(std::regex_search(r.err, m, note)) << r.err;
    const int noted = std::stoi(m[1]);

    const fs::path back = Export(kFree, "back");
    ASSERT_EQ(Listed(back).size(), frames.size());
    uint64_t error = 0, drawn = 0;
    for (uint32_t n = 0; n < frames.size(); ++n) {
        const uo::RgbaFrame& f = frames[n];
        EXPECT_EQ(Listed(back)[n], LineOf(n, f.centerX, f.centerY, f.width, f.height));
        char name[32];
        std::snprintf(name, sizeof name, "a00/d0/f%02u.png", n);
        const testing::Rgba got = testing::Picture(testing::ReadFile(back / name));
        ASSERT_EQ(got.width, f.width);
        ASSERT_EQ(got.height, f.height);
        for (size_t i = 0; i < f.rgba.size(); i += 4) {
            const bool shown = f.rgba[i + 3] >= 128;
            ASSERT_EQ(got.pixels[i + 3], shown ? 255 : 0) << "frame " << n << ", pixel " << i / 4;
            if (!shown) continue;
            ++drawn;
            for (size_t k = 0; k < 3; ++k)
                error += static_cast<uint64_t>(std::abs(got.pixels[i + k] - f.rgba[i + k]));
        }
    }
    const double mean = static_cast<double>(error) / static_cast<double>(drawn * 3);
    EXPECT_LE(std::abs(mean - noted), 0.5) << mean;
    // 256 colours spread over the cube leave each about 5 of 31 apart.
    EXPECT_LT(mean, 24.0);
}

// Another writer's lock refuses the import; on Windows so does the client
// holding anim.mul or anim.idx open (shared for reading, or not shared),
// which the import appends to and replaces. Each leaves every file as it
// was, and the import then goes through.
TEST_F(ImportFrames, ALockedOrOpenClientIsRefused) {
    const fs::path cloak = Export(kCloak, "cloak");
    const Snapshot before = Files(m_client);
#ifdef _WIN32
    const HANDLE lock = CreateFileW((m_client / "wendrak-cli.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    OVERLAPPED at{};
    ASSERT_TRUE(LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
#else
    const int lock = ::open((m_client / "wendrak-cli.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
#endif
    const testing::RunResult locked = Import(kFree, cloak);
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("another wendrak-cli is changing this client"), std::string::npos)
        << locked.err;
#ifdef _WIN32
    CloseHandle(lock);
    for (const char* name : {"anim.mul", "anim.idx"}) {
        for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{0}}) {
            SCOPED_TRACE(std::string(name) + (share ? ", shared for reading" : ", not shared"));
            const HANDLE held = CreateFileW((m_client / name).c_str(), GENERIC_READ, share, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            const testing::RunResult open = Import(kFree, cloak);
            EXPECT_EQ(open.status, 1);
            EXPECT_NE(open.err.find(std::string(name) +
                                    ": is open in another program (the client?): close it first"),
                      std::string::npos)
                << open.err;
            CloseHandle(held);
        }
    }
#else
    ::close(lock);
#endif
    EXPECT_EQ(Changed(Files(m_client), before), "");
    const testing::RunResult r = Import(kFree, cloak);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Changed(Folder(Export(kFree, "read")), Folder(cloak)), "");
}

// A body far past the end of anim.idx grows it by empty records, and what
// the dry run lists and the journal keeps of them is in proportion: a few
// lines, and a journal smaller than the index.
TEST_F(ImportFrames, AnIndexGrownFarIsListedAndJournalledInProportion) {
    const fs::path robe = Export(kRobe, "robe");
    const fs::path part =
        Trimmed(robe, "part", [](const std::string& line) { return line.starts_with("a00/"); });
    const testing::RunResult listed = Import(0x1000, part, {}, {"-n"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_LT(Lines(listed.out).size(), 100u);
    const testing::RunResult r = Import(0x1000, part);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(fs::file_size(m_client / "wendrak-cli.journal"), fs::file_size(m_client / "anim.idx"));
}

// frames.txt saved as UTF-8 with a byte order mark, as Windows Notepad can
// save it: the mark before the first line's "#" is no part of the line.
TEST_F(ImportFrames, TakesFramesTxtSavedWithAByteOrderMark) {
    const fs::path cloak = Export(kCloak, "cloak");
    const fs::path dir = m_root / "marked";
    fs::copy(cloak, dir, fs::copy_options::recursive);
    testing::WriteFile(dir / "frames.txt", "\xEF\xBB\xBF" + testing::ReadFile(cloak / "frames.txt"));
    const testing::RunResult r = Import(kFree, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Changed(Folder(Export(kFree, "read")), Folder(cloak)), "");
}

// A body that bodyconv.def sends to a file without frames for it: the
// client looks for its frames in that file alone, so an import that says it
// is done must leave them where export --anim (and the client) finds them;
// else it refuses and changes nothing.
TEST_F(ImportFrames, FramesOfABodyRoutedToAFileWithoutThemAreSeenWhereTheClientLooks) {
    const fs::path robe = Export(kRobe, "robe");
    const fs::path part =
        Trimmed(robe, "part", [](const std::string& line) { return line.starts_with("a00/"); });
    const Snapshot before = Files(m_client);
    const testing::RunResult r = Import(kRoutedNone, part);
    if (r.status != 0) {
        EXPECT_EQ(Changed(Files(m_client), before), "") << r.err;
        return;
    }
    const testing::RunResult seen =
        Run({"export", "-c", Path(m_client), "--anim", Hex(kRoutedNone), "--to", Path(m_root / "seen")});
    ASSERT_EQ(seen.status, 0) << r.err << seen.err;
    EXPECT_EQ(Changed(ByDirection(m_root / "seen"), ByDirection(part)), "");
}

// frames.txt's paths with backslashes, as a Windows editor may leave them,
// which the reader takes on either system: the pictures are found by the
// frame they name, on Linux too.
TEST_F(ImportFrames, TakesPathsOfEitherSlash) {
    const fs::path cloak = Export(kCloak, "cloak");
    const fs::path dir = m_root / "backslashes";
    fs::copy(cloak, dir, fs::copy_options::recursive);
    std::string text;
    for (std::string line : Lines(testing::ReadFile(cloak / "frames.txt"))) {
        if (!line.empty() && line[0] != '#') std::replace(line.begin(), line.begin() + 7, '/', '\\');
        text += line + "\n";
    }
    testing::WriteFile(dir / "frames.txt", text);
    const testing::RunResult r = Import(kFree, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Changed(Folder(Export(kFree, "read")), Folder(cloak)), "");
}

}  // namespace
}  // namespace wendrak::cli
