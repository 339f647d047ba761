// The picture commands end to end: png, paperdoll, item -o and audit --html
// of the real program on a client written here, their pictures read back.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <set>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/png_reader.h"
#include "read_back.h"
#include "run_program.h"

namespace wendrak::cli {
namespace {

using testing::Expected;
using testing::HueColours;
using testing::Names;
using testing::Over;
using testing::Picture;
using testing::PictureFile;
using testing::Pixels;
using testing::Rgba;

// Side by side with the program's gap of 4 transparent columns.
Rgba SideBySide(const Rgba& male, const Rgba& female) {
    return Over(male, female, male.width + 4);
}

// The body gumps of a human, a robe (0x26A) with a male gump only, a hood
// (0x26B) whose female gump gump.def fills with the robe's art in hue 2, a
// ring (0x26C) with no gump at all, and a gump with damaged art.
class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = std::filesystem::temp_directory_path() /
                 ("wendrak-pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        s_mul = s_root / "mul";
        s_uop = s_root / "uop";
        s_patched = s_root / "patched";
        for (const auto& d : {s_mul, s_uop, s_patched}) std::filesystem::create_directories(d);
        s_maleBody = testing::ArtPattern(30, 40, 1);
        s_femaleBody = testing::ArtPattern(28, 42, 2);
        s_robe = testing::ArtPattern(20, 44, 3);
        s_patch = testing::ArtPattern(12, 10, 9);
        testing::TestGump damaged{50621, 6, 4, testing::GumpArtBytes(testing::ArtPattern(6, 4, 0))};
        testing::PutU32(damaged.art, 8, 1);  // row 2 starts inside the table
        const testing::TestGump gumps[] = {{0x0C, 30, 40, testing::GumpArtBytes(s_maleBody)},
                                           {0x0D, 28, 42, testing::GumpArtBytes(s_femaleBody)},
                                           {50618, 20, 44, testing::GumpArtBytes(s_robe)},
                                           damaged};
        const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
        std::vector<testing::UopEntry> entries;
        for (const auto& g : gumps) entries.push_back({g, 3});
        for (const auto& d : {s_mul, s_uop, s_patched}) {
            if (d == s_uop) {
                testing::WriteFile(d / "gumpartLegacyMUL.uop", testing::WriteUop(entries, 4));
            } else {
                testing::WriteFile(d / "gumpidx.mul", mul.index);
                testing::WriteFile(d / "gumpart.mul", mul.art);
            }
            testing::WriteFile(d / "gump.def", "60619 {50618} 2\n");
            std::vector<std::array<uint16_t, 32>> hues = {HueColours(1), HueColours(2), HueColours(3)};
            // Three hues: the file ends after the third.
            testing::WriteFile(d / "hues.mul", testing::WriteHues(hues, 4 + 3 * 88));
            const testing::TestItem items[] = {{5, 0x00400000 | 0x00040000, 0x26A, 20, "robe <b>&amp;\""},
                                               {6, 0x00400000, 0x26B, 11, "hood"},
                                               {7, 0x00400000, 0x26C, 9, "ring"}};
            testing::WriteFile(d / "tiledata.mul", testing::WriteTileData(false, 8, items));
        }
        // The patched client has a wearable too whose paperdolls both take
        // the damaged gump.
        const testing::TestItem torn[] = {{5, 0x00400000, 0x26A, 20, "robe"},
                                          {8, 0x00400000, 0x26D, 3, "torn"}};
        testing::WriteFile(s_patched / "tiledata.mul", testing::WriteTileData(false, 8, torn));
        const testing::TestPatch patches[] = {
            testing::GumpPatch({50618, 12, 10, testing::GumpArtBytes(s_patch)})};
        testing::WriteFile(s_patched / "verdata.mul", testing::WriteVerdata(patches));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }
    static testing::RunResult Run(std::vector<std::string> args) {
        return testing::RunProgram(testing::Program(), args, "", std::nullopt);
    }
    static std::string Path(const std::filesystem::path& p) { return testing::Utf8(p); }

    static inline std::filesystem::path s_root, s_mul, s_uop, s_patched;
    static inline Pixels s_maleBody, s_femaleBody, s_robe, s_patch;
};

// The same gump from MUL, from compressed UOP entries and from standard
// output; a verdata patch's art over the index's.
TEST_F(Pictures, PngDrawsOneGumpFromAnyStore) {
    const auto out = s_root / "robe.png";
    for (const auto& dir : {s_mul, s_uop}) {
        const testing::RunResult r = Run({"png", "-c", Path(dir), "C5BA", "-o", Path(out)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(PictureFile(out), Expected(s_robe)) << dir;
    }
    const testing::RunResult piped = Run({"png", "-c", Path(s_uop), "-d", "50618", "-o", "-"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, testing::ReadFile(out));
    EXPECT_EQ(Run({"png", "-c", Path(s_patched), "C5BA", "-o", Path(out)}).status, 0);
    EXPECT_EQ(PictureFile(out), Expected(s_patch));
}

#ifndef _WIN32
// The file beside is one of our own, never written through: a link planted
// where an older run wrote leaves its target as it was, and stays.
TEST_F(Pictures, WritesBesideTheFileAFileOfItsOwn) {
    const auto out = s_root / "planted.png", victim = s_root / "victim";
    testing::WriteFile(victim, "not to be written");
    std::filesystem::create_symlink(victim, s_root / "planted.png.new");
    const testing::RunResult r = Run({"png", "-c", Path(s_mul), "C5BA", "-o", Path(out)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::ReadFile(victim), "not to be written");
    EXPECT_EQ(PictureFile(out), Expected(s_robe));
    EXPECT_FALSE(std::filesystem::is_symlink(out));
    EXPECT_TRUE(std::filesystem::is_symlink(s_root / "planted.png.new"));
}
#endif

// -o and --html replace only a regular file, or make one: a folder is
// refused and left as it is, a device is written into as standard output
// is, an empty name is no name, and no file but the target is ever
// removed: neither one an older run would have written beside it nor a
// temporary one left by a run that stopped.
TEST_F(Pictures, OutputsReplaceOnlyWhatIsTheirs) {
    const auto dir = s_root / "outputs";
    std::filesystem::create_directories(dir / "a folder");
    testing::WriteFile(dir / "robe.png.new", "mine");
    testing::WriteFile(dir / "robe.png.0123456789abcdef.tmp", "left by a run that stopped");
    const std::set<std::string> before = Names(dir);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;  // a part of the messages; empty for none at all
    } cases[] = {
        {{"png", "-c", Path(s_mul), "C5BA", "-o", Path(dir / "a folder")},
         1,
         "a folder: is a folder, which is left as it is: only a regular file is replaced"},
        {{"png", "-c", Path(s_mul), "C5BA", "-o", ""},
         2,
         "--output needs a file name (- for standard output)"},
        {{"paperdoll", "-c", Path(s_mul), "26A", "--output="}, 2, "--output needs a file name"},
        {{"audit", "-c", Path(s_mul), "--html", ""}, 2, "--html needs a folder name"},
#ifdef _WIN32
        {{"png", "-c", Path(s_mul), "C5BA", "-o", "NUL"}, 0, ""},
#endif
    };
    for (const auto& c : cases) {
        const testing::RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_EQ(r.out, "") << c.says;
        if (c.says.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
        EXPECT_EQ(Names(dir), before) << c.says;
        EXPECT_TRUE(std::filesystem::is_empty(dir / "a folder")) << c.says;
    }
    const testing::RunResult written = Run({"png", "-c", Path(s_mul), "C5BA", "-o", Path(dir / "robe.png")});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(PictureFile(dir / "robe.png"), Expected(s_robe));
    std::set<std::string> after = before;
    after.insert("robe.png");
    EXPECT_EQ(Names(dir), after);
    EXPECT_EQ(testing::ReadFile(dir / "robe.png.new"), "mine");
    EXPECT_EQ(testing::ReadFile(dir / "robe.png.0123456789abcdef.tmp"), "left by a run that stopped");
}

#ifndef _WIN32
// A FIFO is a stream: written into while something reads it, refused at
// once, without waiting, while nothing does. A link to a device is the
// device (/dev/stdout, a shell's >(command)); a link to a file is refused,
// and both stay as they are. Inside the report's folder nothing but a
// regular file is written.
TEST_F(Pictures, StreamsAndLinksStayWhatTheyAre) {
    const auto dir = s_root / "streams";
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "fifo", toNull = dir / "to null", toFile = dir / "to file";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", toNull);
    testing::WriteFile(dir / "file", "kept");
    std::filesystem::create_symlink(dir / "file", toFile);

    const testing::RunResult unread = Run({"png", "-c", Path(s_mul), "C5BA", "-o", Path(fifo)});
    EXPECT_EQ(unread.status, 1);
    EXPECT_NE(unread.err.find("fifo: is a FIFO that nothing reads: nothing is written"), std::string::npos)
        << unread.err;
    // The picture is small enough for the pipe's buffer: read once the run is over.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const testing::RunResult streamed = Run({"png", "-c", Path(s_mul), "C5BA", "-o", Path(fifo)});
    EXPECT_EQ(streamed.status, 0) << streamed.err;
    std::string got(1 << 16, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_EQ(Picture(got), Expected(s_robe));

    const testing::RunResult nulled = Run({"png", "-c", Path(s_mul), "C5BA", "-o", Path(toNull)});
    EXPECT_EQ(nulled.status, 0) << nulled.err;
    const testing::RunResult linked = Run({"png", "-c", Path(s_mul), "C5BA", "-o", Path(toFile)});
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find("to file: is a symbolic link, which is left as it is"), std::string::npos)
        << linked.err;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::filesystem::read_symlink(toNull), "/dev/null");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(std::filesystem::read_symlink(toFile), dir / "file");
    EXPECT_EQ(testing::ReadFile(dir / "file"), "kept");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"fifo", "to null", "file", "to file"}));

    // A FIFO where the report's page goes is no page: the report fails.
    const auto report = s_root / "fifo report";
    std::filesystem::create_directories(report);
    ASSERT_EQ(mkfifo((report / "index.html").c_str(), 0600), 0);
    const testing::RunResult audit = Run({"audit", "-c", Path(s_mul), "--html", Path(report)});
    EXPECT_EQ(audit.status, 1);
    EXPECT_NE(audit.err.find("index.html: is a FIFO, which is left as it is"), std::string::npos)
        << audit.err;
    EXPECT_TRUE(std::filesystem::is_fifo(report / "index.html"));
}
#endif

TEST_F(Pictures, PngPaintsAHueFullOrPartial) {
    const auto out = s_root / "hued.png";
    const auto colours = HueColours(2);
    EXPECT_EQ(Run({"png", "-c", Path(s_mul), "C5BA", "--hue", "2", "-o", Path(out)}).status, 0);
    EXPECT_EQ(PictureFile(out), Expected(s_robe, &colours, false));
    EXPECT_EQ(Run({"png", "-c", Path(s_mul), "C5BA", "--hue=0x2", "--partial", "-o", Path(out)}).status, 0);
    EXPECT_EQ(PictureFile(out), Expected(s_robe, &colours, true));
}

// Nothing is written where a picture cannot be made: a file already there
// keeps what it had, and nothing is left beside it.
TEST_F(Pictures, RefusalsWriteNothing) {
    const auto out = s_root / "kept.png";
    testing::WriteFile(out, "what was there");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"png", "-c", Path(s_mul), "C5BD", "-o", Path(out)},
         1,
         "wendrak-cli: gumpart.mul: gump 0xC5BD: row 2 starts at 1, outside the rows' data"},
        {{"png", "-c", Path(s_uop), "C5BD", "-o", Path(out)}, 1, "gumpartLegacyMUL.uop: gump 0xC5BD: row 2"},
        {{"png", "-c", Path(s_mul), "C5BB", "-o", Path(out)}, 1, "gump 0xC5BB: it has no art to draw"},
        // The male paperdoll of 0x26D takes the damaged gump: no picture.
        {{"paperdoll", "-c", Path(s_mul), "26D", "-o", Path(out)}, 1, "gumpart.mul: gump 0xC5BD: row 2"},
        {{"png", "-c", Path(s_mul), "C5BA", "--hue", "4", "-o", Path(out)},
         1,
         "hues.mul: has hues 1 to 3: no hue 4"},
        {{"png", "-c", Path(s_mul), "C5BA", "--hue", "65536", "-o", Path(out)}, 2, "--hue is a hue number"},
        {{"png", "-c", Path(s_mul), "C5BA"}, 2, "png writes a picture: give its file with -o FILE"},
        {{"png", "-c", Path(s_mul), "C5BA-C5BB", "-o", Path(out)},
         2,
         "png takes one gump ID, not \"C5BA-C5BB\""},
        {{"paperdoll", "-c", Path(s_mul), "26A", "-f", "csv", "-o", Path(out)},
         2,
         "--format is for gump, anim, hex, dec, free, item and audit"},
        {{"png", "-c", Path(s_mul), "C5BA", "-o", Path(s_root / "no such folder" / "x.png")},
         1,
         "x.png: cannot make a file beside it"},
        {{"item", "-c", Path(s_mul), "8", "-o", Path(out)}, 1, "item 0x8 is no wearable item"},
    };
    const std::set<std::string> before = Names(s_root);
    for (const auto& c : cases) {
        const testing::RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(testing::ReadFile(out), "what was there") << c.says;
        EXPECT_EQ(Names(s_root), before) << c.says;
    }
}

// The body, and over it what each paperdoll shows: the robe's male art on
// both; the hood's fill, in its line's hue, on both; the ring's nothing.
TEST_F(Pictures, PaperdollComposesBodyAndGumpAsTheClientShows) {
    const auto out = s_root / "doll.png";
    const Rgba male = Expected(s_maleBody), female = Expected(s_femaleBody), robe = Expected(s_robe);
    testing::RunResult r = Run({"paperdoll", "-c", Path(s_mul), "26A", "-o", Path(out)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: the female paperdoll shows the male gump"), std::string::npos) << r.err;
    EXPECT_EQ(PictureFile(out), SideBySide(Over(male, robe), Over(female, robe)));

    const auto fillHue = HueColours(2);
    const Rgba hood = Expected(s_robe, &fillHue);
    r = Run({"paperdoll", "-c", Path(s_uop), "26B", "-o", Path(out)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the female paperdoll shows gump.def's replacement"), std::string::npos) << r.err;
    EXPECT_EQ(PictureFile(out), SideBySide(Over(male, hood), Over(female, hood)));

    r = Run({"paperdoll", "-c", Path(s_mul), "26C", "-o", Path(out)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: the male paperdoll shows nothing: it is drawn as the bare body\nwendrak-cli: "
                         "note: the female paperdoll shows nothing: it is drawn as the bare body\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(PictureFile(out), SideBySide(male, female));

    // An elf has no body gumps in this client: the robe alone, and a note.
    r = Run({"paperdoll", "-c", Path(s_mul), "26A", "--body", "elf", "-o", Path(out)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("gump 0xE: it has no art to draw; the male paperdoll is drawn without its body"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(PictureFile(out), SideBySide(robe, robe));
}

// The item's Partial Hue flag makes the hue partial.
TEST_F(Pictures, ItemDrawsItsPaperdollsInItsKindOfHue) {
    const auto out = s_root / "item.png";
    const auto colours = HueColours(3);
    const testing::RunResult r = Run({"item", "-c", Path(s_mul), "5", "--hue", "3", "-o", Path(out)});
    EXPECT_EQ(r.status, 0) << r.err;
    const Rgba robe = Expected(s_robe, &colours, true);
    EXPECT_EQ(PictureFile(out),
              SideBySide(Over(Expected(s_maleBody), robe), Over(Expected(s_femaleBody), robe)));
}

// A gump.def fill's own hue is painted as the item's hue would be: partial
// where the item has the Partial Hue flag or --partial is given, full
// otherwise, in every command alike.
TEST_F(Pictures, AFillsHueIsPaintedAsTheItemsHueWouldBe) {
    const auto dir = s_root / "fills";
    std::filesystem::create_directories(dir);
    for (const char* name : {"gumpidx.mul", "gumpart.mul", "gump.def", "hues.mul"})
        std::filesystem::copy_file(s_mul / name, dir / name);
    // Both hoods show the robe's art, filled by gump.def in hue 2.
    const testing::TestItem items[] = {{5, 0x00400000 | 0x00040000, 0x26B, 11, "partial hood"},
                                       {6, 0x00400000, 0x26B, 11, "hood"}};
    testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 8, items));
    const auto colours = HueColours(2);
    const Rgba full = Expected(s_robe, &colours, false), partial = Expected(s_robe, &colours, true);
    const Rgba male = Expected(s_maleBody), female = Expected(s_femaleBody);
    const auto out = dir / "hood.png";
    const struct {
        std::vector<std::string> args;
        const Rgba* hood;
    } cases[] = {
        {{"paperdoll", "-c", Path(dir), "26B", "-o", Path(out)}, &full},
        {{"paperdoll", "-c", Path(dir), "26B", "--partial", "-o", Path(out)}, &partial},
        {{"item", "-c", Path(dir), "5", "-o", Path(out)}, &partial},
        {{"item", "-c", Path(dir), "6", "-o", Path(out)}, &full},
        {{"item", "-c", Path(dir), "6", "--partial", "-o", Path(out)}, &partial},
    };
    for (const auto& c : cases) {
        const testing::RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(PictureFile(out), SideBySide(Over(male, *c.hood), Over(female, *c.hood)))
            << c.args[0] << " " << c.args[3] << " " << c.args[4];
    }
    const testing::RunResult audit = Run({"audit", "-c", Path(dir), "--html", Path(dir / "report")});
    EXPECT_EQ(audit.status, 0) << audit.err;
    const std::string page = testing::ReadFile(dir / "report" / "index.html");
    for (const auto& [name, hood] : {std::pair{"partial hood", &partial}, std::pair{"hood", &full}}) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(page, found,
                                      std::regex(std::string("<td>") + name +
                                                 "</td>.*?<img class=\"thumb\" "
                                                 "src=\"([^\"]+)\"")))
            << name;
        EXPECT_EQ(PictureFile(dir / "report" / found[1].str()), Over(male, *hood)) << name;
    }
}

TEST_F(Pictures, AuditWritesAReportFolder) {
    const auto dir = s_root / "report";
    const testing::RunResult r = Run({"audit", "-c", Path(s_mul), "--html", Path(dir)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: the report is "), std::string::npos) << r.err;
    const std::string page = testing::ReadFile(dir / "index.html");
    // The name from tiledata is escaped; no resource comes from elsewhere.
    EXPECT_NE(page.find("robe &lt;b&gt;&amp;amp;&quot;"), std::string::npos);
    EXPECT_EQ(page.find("robe <b>"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_EQ(page.find("src=\"/"), std::string::npos);
    // A row per wearable, with its anchor, which its ID links to.
    const std::regex row(
        "<tr id=\"(item-0x[0-9A-F]+)\" class=\"item\" data-kinds=\"[a-z -]+\"><td "
        "class=\"id\" data-v=\"[0-9]+\"><a href=\"#([^\"]+)\">");
    std::vector<std::string> anchors;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]);
        anchors.push_back((*it)[1]);
    }
    EXPECT_EQ(anchors, (std::vector<std::string>{"item-0x5", "item-0x6", "item-0x7"}));
    // Each paperdoll's picture beside the page, and nothing else but the page.
    const std::regex img("<img class=\"thumb\" src=\"([^\"]+)\"");
    std::set<std::string> pictures;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), img); it != std::sregex_iterator(); ++it) {
        const Rgba p = PictureFile(dir / (*it)[1].str());
        EXPECT_GT(p.width, 0u);
        pictures.insert((*it)[1]);
    }
    EXPECT_EQ(pictures.size(), 6u);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.insert(testing::Utf8(entry.path().filename()));
    pictures.insert("index.html");
    EXPECT_EQ(files, pictures);
    EXPECT_NE(page.find("value=\"female-shows-male\" checked> the female paperdoll shows the male gump: 1"),
              std::string::npos);

    // Damaged art is told once, and its paperdolls get no picture; the rest
    // of the report is written.
    const auto torn = s_root / "torn report";
    const testing::RunResult damaged = Run({"audit", "-c", Path(s_patched), "--html", Path(torn)});
    EXPECT_EQ(damaged.status, 1);
    const std::string says = "gumpart.mul: gump 0xC5BD: row 2 starts at 1";
    EXPECT_NE(damaged.err.find(says), std::string::npos) << damaged.err;
    EXPECT_EQ(damaged.err.find(says), damaged.err.rfind(says)) << damaged.err;
    const std::string tornPage = testing::ReadFile(torn / "index.html");
    EXPECT_NE(
        tornPage.find(
            "<td>torn</td><td>3</td><td class=\"id\" data-v=\"621\">0x26D<br>621<br>&ndash;</td><td>"
            "&ndash;<br>missing</td><td data-v=\"50621\">&ndash;</td><td data-v=\"50621\">&ndash;</td>"),
        std::string::npos)
        << tornPage;
    EXPECT_EQ(PictureFile(torn / "paperdoll-male-50618.png"), Over(Expected(s_maleBody), Expected(s_patch)));

    // A file where the folder should be is refused, and left as it was.
    const auto file = s_root / "not a folder";
    testing::WriteFile(file, "mine");
    const testing::RunResult refused = Run({"audit", "-c", Path(s_mul), "--html", Path(file)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is there, but no folder"), std::string::npos) << refused.err;
    EXPECT_EQ(testing::ReadFile(file), "mine");
}

// The page names its client's folder (escaped, as all that comes from the
// client), the body and the hue; each row's animation cell the file its
// frames are in.
TEST_F(Pictures, ReportTellsItsClientBodyHueAndFrames) {
    const auto client = s_root / "client & 'co'";
    std::filesystem::create_directories(client);
    for (const char* name : {"gumpidx.mul", "gumpart.mul", "gump.def", "hues.mul", "tiledata.mul"})
        std::filesystem::copy_file(s_mul / name, client / name,
                                   std::filesystem::copy_options::overwrite_existing);
    const testing::TestAnimAction frames[] = {{0x26A, 0, 31}};
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, frames, testing::AnimRecordsFor(AnimFile::Anim, frames));
    testing::WriteFile(client / "anim.idx", anim.index);
    testing::WriteFile(client / "anim.mul", anim.mul);
    const auto dir = s_root / "named report";
    const testing::RunResult r =
        Run({"audit", "-c", Path(client), "--html", Path(dir), "--body", "elf", "--hue", "2", "--partial"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string page = testing::ReadFile(dir / "index.html");
    EXPECT_NE(page.find("<h1>Wearables of "), std::string::npos) << page;
    EXPECT_NE(page.find("client &amp; &#39;co&#39;</h1>"), std::string::npos) << page;
    EXPECT_EQ(page.find("client & 'co'"), std::string::npos);
    EXPECT_NE(page.find("Paperdolls on the elf body (<code>--body elf</code>), in hue 2 (partial)."),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td class=\"id\" data-v=\"618\">0x26A<br>618<br>anim.mul</td>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<td class=\"id\" data-v=\"619\">0x26B<br>619<br>&ndash;</td>"), std::string::npos)
        << page;
}

// Where index.html is no regular file the report is refused before a
// picture is drawn, and what is there stays.
TEST_F(Pictures, ReportReplacesOnlyARegularIndex) {
    const auto dir = s_root / "odd report";
    const auto index = dir / "index.html";
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& index);
        bool (*stays)(const std::filesystem::path& index);
    };
    std::vector<Case> cases = {
        {"a folder", [](const std::filesystem::path& i) { std::filesystem::create_directory(i); },
         [](const std::filesystem::path& i) { return std::filesystem::is_directory(i); }},
    };
#ifndef _WIN32
    cases.push_back({"a FIFO",
                     [](const std::filesystem::path& i) { ASSERT_EQ(::mkfifo(i.c_str(), 0644), 0); },
                     [](const std::filesystem::path& i) { return std::filesystem::is_fifo(i); }});
    cases.push_back({"a link",
                     [](const std::filesystem::path& i) { std::filesystem::create_symlink("elsewhere", i); },
                     [](const std::filesystem::path& i) { return std::filesystem::is_symlink(i); }});
#endif
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c.make(index);
        const testing::RunResult r = Run({"audit", "-c", Path(s_mul), "--html", Path(dir)});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find("index.html: is a"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(", which is left as it is: only a regular file is replaced"), std::string::npos)
            << r.err;
        EXPECT_TRUE(c.stays(index)) << c.what;
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
            << c.what;
    }
}

}  // namespace
}  // namespace wendrak::cli
