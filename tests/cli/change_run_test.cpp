// The commands that change a client, end to end: import into each shape of
// gump file, set-item in both layouts of tiledata.mul, undo, and what each
// refuses, of the real program on clients written here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <optional>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "cli_program.h"
#include "run_program.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/image_writer.h"
#include "tests/uo/transform_writer.h"
#include "uo/formats/gump_data.h"
#include "uo/base/byte_source.h"
#include "uo/client.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/uop.h"

namespace wendrak::cli {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

// Every file of a folder and its bytes, but the lock, which stays once a
// change was tried (removing it would race another run that takes it).
Snapshot Files(const fs::path& dir) {
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() == "wendrak-cli.lock") continue;
        if (entry.is_regular_file())
            files[testing::Utf8(entry.path().filename())] = testing::ReadFile(entry.path());
    }
    return files;
}

// The names of the files that differ between two snapshots.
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

// The rows of a UOP file by name hash, as the readers take them: the first.
std::map<uint64_t, UopRecord> Rows(const std::string& uop) {
    MemorySource source(uop);
    UopTable table(source, "uop");
    ProblemList problems;
    std::map<uint64_t, UopRecord> rows;
    EXPECT_TRUE(table.Open(problems));
    for (UopRecord r; table.Next(r, problems);) {
        if (r.dataOffset != 0 && r.nameHash != 0) rows.emplace(r.nameHash, r);
    }
    EXPECT_TRUE(problems.empty());
    return rows;
}

// An image of 5-bit colours (as the client draws them, x * 255 / 31) with
// pure black among them and alphas on both sides of 128, different for
// each seed.
testing::PngSpec ArtImage(uint32_t width, uint32_t height, uint32_t seed) {
    testing::PngSpec png{width, height, 6};
    static constexpr uint16_t kAlphas[] = {255, 0, 127, 128, 50, 200, 255, 1};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool black = (y + seed) % 5 == 0;
            for (uint32_t k : {x * 3 + y + seed, y * 5 + x, x * y + seed * 7}) {
                png.samples.push_back(black ? 0 : static_cast<uint16_t>(k % 32 * 255 / 31));
            }
            png.samples.push_back(kAlphas[(x + 2 * y + seed) % std::size(kAlphas)]);
        }
    }
    return png;
}

// What the client draws of that image as an item's art: each pixel of alpha
// 128 or more in its own colour, opaque; the others not at all.
std::vector<uint8_t> DrawnFrom(const testing::PngSpec& png) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < png.samples.size(); i += 4) {
        const bool opaque = png.samples[i + 3] >= 128;
        for (size_t k = 0; k < 3; ++k) rgba.push_back(opaque ? static_cast<uint8_t>(png.samples[i + k]) : 0);
        rgba.push_back(opaque ? 255 : 0);
    }
    return rgba;
}

// The art of an item as the library reads it from the client: its size, its
// pixels as drawn over transparent ones, and the flag stored before it;
// nothing when it cannot be read.
struct ReadArt {
    uint32_t width = 0, height = 0, flag = 0;
    std::vector<uint8_t> rgba;
};
std::optional<ReadArt> ArtOfItem(const fs::path& dir, uint32_t item) {
    uo::Client client;
    ProblemList problems;
    if (!client.Open(testing::Utf8(dir), kReadItemArt, problems) || client.ArtIndex() == nullptr) return {};
    ItemArt art;
    if (client.ItemArtOf(uo::ArtOfItem(item), art)) return {};
    StoredArt stored;
    if (!client.ArtIndex()->ReadArt(uo::ArtOfItem(item), client.ArtDataFiles(), stored).empty()) return {};
    ReadArt read{art.Width(), art.Height(), stored.flag,
                 std::vector<uint8_t>(size_t{art.Width()} * art.Height() * 4)};
    art.Draw(nullptr, read.rgba.data());
    return read;
}

class Changes : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("wendrak-changes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_robe = testing::ArtPattern(20, 44, 3);
        m_cloak = testing::ArtPattern(26, 40, 4);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // A client whose gumps are the robe (0xC5BA) and the cloak (0xC5BB):
    // MUL, or UOP entries of the compression given, with their data
    // hashes and a free row; items 5 and 6 in the layout given.
    fs::path Client(const std::string& name, int compression = -1, bool wide = false) {
        const fs::path dir = m_root / name;
        fs::create_directories(dir);
        const testing::TestGump gumps[] = {{50618, 20, 44, testing::GumpArtBytes(m_robe)},
                                           {50619, 26, 40, testing::GumpArtBytes(m_cloak)}};
        if (compression < 0) {
            const testing::MulFiles mul = testing::WriteMul(gumps, 0xFFFF);
            testing::WriteFile(dir / "gumpidx.mul", mul.index);
            testing::WriteFile(dir / "gumpart.mul", mul.art);
        } else {
            std::vector<testing::UopEntry> entries;
            for (const auto& g : gumps) {
                entries.push_back(
                    {.gump = g, .compression = static_cast<int16_t>(compression), .adlerHash = true});
            }
            entries.push_back({.freeRow = true});
            testing::WriteFile(dir / "gumpartLegacyMUL.uop", testing::WriteUop(entries, 3));
        }
        const testing::TestItem items[] = {{5, 0x00400000 | 0x00040000, 0x26A, 20, "robe"},
                                           {6, 0x00400000, 0x26B, 11, "cloak"}};
        testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(wide, 8, items));
        return dir;
    }
    static testing::RunResult Run(std::vector<std::string> args) {
        return testing::RunProgram(testing::Program(), args, "", std::nullopt);
    }
    static std::string Path(const fs::path& p) { return testing::Utf8(p); }
    // The gump as png draws it, or empty.
    std::string Png(const fs::path& client, const std::string& gump) {
        const fs::path out = m_root / "drawn.png";
        fs::remove(out);
        if (Run({"png", "-c", Path(client), gump, "-o", Path(out)}).status != 0) return {};
        return testing::ReadFile(out);
    }
    std::string Item(const fs::path& client, const std::string& id) {
        return Run({"item", "-c", Path(client), "-f", "csv", id}).out;
    }

    // Client's client with items' art beside its gumps: items 0x10 to 0x12
    // (two of them of flag 0x1234, one of 0x77) and land tile 3; MUL with
    // the slots up to item 0x1F, or UOP of the compression given, with a
    // free row; verdata.mul patches item 0x13.
    fs::path ArtClient(const std::string& name, int compression = -1) {
        const fs::path dir = Client(name, compression);
        const testing::TestGump arts[] = {testing::LandTile(3, 0x1234),
                                          testing::PatternArt(uo::ArtOfItem(0x10), 20, 30, 1, 0x1234),
                                          testing::PatternArt(uo::ArtOfItem(0x11), 12, 9, 2, 0x77),
                                          testing::PatternArt(uo::ArtOfItem(0x12), 8, 8, 3, 0x1234)};
        if (compression < 0) {
            const testing::MulFiles mul = testing::WriteMul(arts, uo::ArtOfItem(0x20));
            testing::WriteFile(dir / "artidx.mul", mul.index);
            testing::WriteFile(dir / "art.mul", mul.art);
        } else {
            std::vector<testing::UopEntry> entries;
            for (const auto& a : arts) {
                entries.push_back({.gump = a,
                                   .compression = static_cast<int16_t>(compression),
                                   .adlerHash = true,
                                   .art = true});
            }
            entries.push_back({.freeRow = true});
            testing::WriteFile(dir / "artLegacyMUL.uop", testing::WriteUop(entries, 3));
        }
        const testing::TestPatch patches[] = {{4, static_cast<int32_t>(uo::ArtOfItem(0x13)),
                                               testing::ItemArtBytes(testing::ArtPattern(6, 6, 5)), 0}};
        testing::WriteFile(dir / "verdata.mul", testing::WriteVerdata(patches));
        return dir;
    }
    // The image of seed written as a PNG file there.
    testing::PngSpec Image(const fs::path& path, uint32_t width, uint32_t height, uint32_t seed) {
        const testing::PngSpec png = ArtImage(width, height, seed);
        testing::WriteFile(path, testing::WritePng(png));
        return png;
    }

    fs::path m_root;
    testing::Pixels m_robe, m_cloak;
};

// A gump replaced and a new one, in each shape: they draw the image, the
// others as they were, and a UOP file's new rows have its compression and
// its entries' Adler-32 data hashes.
TEST_F(Changes, ImportPutsAnImageInEveryShapeOfGumpFile) {
    for (int compression : {-1, 0, 1, 3}) {
        SCOPED_TRACE(compression);
        const fs::path dir = Client("client" + std::to_string(compression), compression);
        const std::string robe = Png(dir, "C5BA");
        ASSERT_FALSE(robe.empty());
        testing::WriteFile(m_root / "robe.png", robe);
        for (const char* gump : {"C5BB", "C5C0", "0x10000", "0x1EA5F"}) {
            if (compression < 0 && std::string(gump).size() > 6) continue;
            const testing::RunResult r = Run({"import", "-c", Path(dir), gump, Path(m_root / "robe.png")});
            EXPECT_EQ(r.status, 0) << gump << r.err;
            EXPECT_NE(r.err.find(" imported from robe.png (20x44); wendrak-cli undo puts it back"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(Png(dir, gump), robe) << gump;
        }
        EXPECT_EQ(Png(dir, "C5BA"), robe);
        if (compression < 0) continue;
        const std::string uop = testing::ReadFile(dir / "gumpartLegacyMUL.uop");
        for (uint32_t id : {50619u, 50624u, 0x10000u}) {
            const UopRecord row = Rows(uop).at(UopGumpNameHash(id));
            EXPECT_EQ(row.compression, compression) << id;
            const auto* data = reinterpret_cast<const Bytef*>(uop.data() + row.dataOffset + row.headerLength);
            EXPECT_EQ(row.dataHash,
                      adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(row.compressedLength)))
                << id;
            // The project's reader and a decoder read as the open clients
            // read compression 3 find the same gump in the entry.
            const std::span<const unsigned char> stored(data, static_cast<size_t>(row.compressedLength));
            std::vector<unsigned char> ours;
            ASSERT_EQ(UnpackEntry(row.compression, stored, static_cast<uint32_t>(row.decompressedLength),
                                  SIZE_MAX, ours),
                      "");
            EXPECT_EQ(LoadU32(ours.data()), 20u);
            if (compression == 3) {
                std::vector<unsigned char> t(static_cast<size_t>(row.decompressedLength));
                uLongf length = static_cast<uLongf>(t.size());
                ASSERT_EQ(uncompress(t.data(), &length, data, static_cast<uLong>(row.compressedLength)),
                          Z_OK);
                EXPECT_EQ(testing::DecodeAsTheClientsDo(t), ours) << id;
            }
        }
    }
}

// The free row is taken first, then a new block linked from the last: the
// table's blocks, and nothing before the old end of the file but the rows,
// the link and the header's count.
TEST_F(Changes, NewGumpsTakeAFreeRowThenANewBlock) {
    const fs::path dir = Client("uop", 1);
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    const std::string before = testing::ReadFile(dir / "gumpartLegacyMUL.uop");
    ASSERT_EQ(testing::UopBlockOffsets(before).size(), 1u);
    ASSERT_EQ(Run({"import", "-c", Path(dir), "C5C0", Path(m_root / "robe.png")}).status, 0);
    const std::string once = testing::ReadFile(dir / "gumpartLegacyMUL.uop");
    EXPECT_EQ(testing::UopBlockOffsets(once).size(), 1u);
    ASSERT_EQ(Run({"import", "-c", Path(dir), "C5C1", Path(m_root / "robe.png")}).status, 0);
    const std::string twice = testing::ReadFile(dir / "gumpartLegacyMUL.uop");
    EXPECT_EQ(testing::UopBlockOffsets(twice).size(), 2u);
    EXPECT_EQ(Rows(twice).size(), 4u);
    EXPECT_EQ(LoadU32(reinterpret_cast<const unsigned char*>(twice.data()) + 24), 5u);  // the header's count
    EXPECT_EQ(Png(dir, "C5C0"), Png(dir, "C5BA"));
    EXPECT_EQ(Png(dir, "C5C1"), Png(dir, "C5BA"));
}

TEST_F(Changes, UndoPutsBackEachChangeInTurn) {
    const fs::path dir = Client("mul");
    const Snapshot original = Files(dir);
    const std::string cloak = Png(dir, "C5BB"), items = Item(dir, "5");
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    ASSERT_EQ(Run({"import", "-c", Path(dir), "C5BB", Path(m_root / "robe.png")}).status, 0);
    const testing::RunResult set = Run({"set-item", "-c", Path(dir), "5", "--name", "Röbe", "--anim", "26C",
                                        "--layer", "7", "--not-wearable", "--no-partial-hue"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_NE(Item(dir, "5").find("0x5,5,Röbe,,7,missing,0x26C"), std::string::npos) << Item(dir, "5");

    const testing::RunResult first = Run({"undo", "-c", Path(dir)});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("set-item 0x5 undone"), std::string::npos) << first.err;
    EXPECT_EQ(Item(dir, "5"), items);
    EXPECT_EQ(Png(dir, "C5BB"), Png(dir, "C5BA"));
    EXPECT_EQ(Run({"undo", "-c", Path(dir)}).status, 0);
    EXPECT_EQ(Png(dir, "C5BB"), cloak);
    const testing::RunResult none = Run({"undo", "-c", Path(dir)});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.err.find("nothing to undo"), std::string::npos) << none.err;
    // Every file as it was, gumpart.mul too: the art appended to it was
    // still its end, and is given back. Beside them, the journal and the
    // backups.
    Snapshot now = Files(dir);
    for (const auto& [name, bytes] : original) EXPECT_EQ(now.at(name), bytes) << name;
}

TEST_F(Changes, SetItemWritesEitherLayout) {
    for (bool wide : {false, true}) {
        const fs::path dir = Client(wide ? "wide" : "classic", -1, wide);
        const std::string before = testing::ReadFile(dir / "tiledata.mul");
        const testing::RunResult r = Run(
            {"set-item", "-c", Path(dir), "6", "--name", "hooded cloak", "--partial-hue", "--layer", "0x14"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(Item(dir, "6").find("0x6,6,hooded cloak,\"wearable,partial-hue\",20,missing,0x26B"),
                  std::string::npos)
            << Item(dir, "6");
        // One record changed, and its name's bytes, NUL-padded.
        const std::string after = testing::ReadFile(dir / "tiledata.mul");
        ASSERT_EQ(after.size(), before.size());
        size_t first = 0, last = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            if (first == 0) first = i;
            last = i;
        }
        EXPECT_LT(last - first, wide ? 41u : 37u) << wide;
        EXPECT_NE(after.find(std::string("hooded cloak\0", 13)), std::string::npos);
        EXPECT_EQ(testing::ReadFile(dir / "tiledata.mul.bak"), before);
    }
}

// Each refusal says why and leaves every file as it was, the journal too.
TEST_F(Changes, RefusalsChangeNothing) {
    const fs::path mul = Client("mul"), uop = Client("uop", 3);
    testing::WriteFile(m_root / "robe.png", Png(mul, "C5BA"));
    testing::WriteFile(m_root / "not.png", "not an image at all");
    const fs::path patched = Client("patched");
    // import --art: an item verdata.mul patches, an ID past the items, a
    // client without an art index, a dry run.
    const fs::path artMul = ArtClient("art-mul"), artUop = ArtClient("art-uop", 1);
    Image(m_root / "item.png", 10, 12, 1);
    const std::string itemPng = Path(m_root / "item.png");
    const testing::TestPatch patches[] = {
        testing::GumpPatch({50618, 12, 10, testing::GumpArtBytes(testing::ArtPattern(12, 10, 9))}),
        {30, 512, std::string(4 + 32 * 37, '\0'), 0}};
    testing::WriteFile(patched / "verdata.mul", testing::WriteVerdata(patches));
    const std::string robe = Path(m_root / "robe.png");
    const struct {
        fs::path dir;
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {patched,
         {"import", "C5BA", robe},
         1,
         "verdata.mul: patches gump 0xC5BA, and the client shows the patch"},
        {patched, {"set-item", "5", "--anim", "26C"}, 1, "verdata.mul: patches the group of item 0x5"},
        {mul, {"import", "C5BB", Path(m_root / "not.png")}, 1, "not.png: it"},
        {mul, {"import", "C5BB", Path(m_root / "missing.png")}, 1, "missing.png: cannot open"},
        {mul, {"import", "0x10000", robe}, 1, "gumpidx.mul: has no slot for gump 0x10000"},
        {uop,
         {"import", "0x1EA60", robe},
         1,
         "gumpartLegacyMUL.uop: no client looks up gump 0x1EA60: the gumps clients look up end at 0x1EA5F, "
         "the female gump of animation 0xFFFF; nothing is written"},
        {uop, {"import", "FFFFFFFF", robe}, 1, "no client looks up gump 0xFFFFFFFF"},
        {mul, {"import", "C5BB"}, 2, "import takes a gump ID and an image file, or --from DIR"},
        {mul, {"import", "C5BB", robe, "--from", Path(m_root)}, 2, "not both"},
        {mul,
         {"set-item", "5", "--name", "a name much longer than twenty"},
         1,
         "more than the 20 of an item's name"},
        {mul, {"set-item", "5", "--name", "robe \xE2\x9C\x93"}, 1, "has a character that Windows-1252"},
        {mul, {"set-item", "5"}, 2, "set-item needs what to change"},
        {mul, {"set-item", "5", "--layer", "300"}, 2, "--layer is a layer from 0 to 255"},
        {mul, {"set-item", "300", "--anim", "26C"}, 1, "tiledata.mul: has no item 0x300"},
        {mul, {"set-item", "5", "--anim", "26A"}, 0, "item 0x5 is so already"},
        {uop, {"import", "--dry-run", "C5C0", robe}, 0, ""},
        {mul, {"undo"}, 0, "nothing to undo"},
        {mul, {"gumpdef", "-n"}, 2, "gumpdef takes --dry-run with --write only"},
        {mul, {"gumpdef", "--write", "-n"}, 0, ""},
        {artMul,
         {"import", "--art", "13", itemPng},
         1,
         "verdata.mul: patches item 0x13, and the client shows the patch"},
        {artUop,
         {"import", "--art", "13", itemPng},
         1,
         "verdata.mul: patches item 0x13, and the client shows the patch"},
        {artMul,
         {"import", "--art", "0x10000", itemPng},
         1,
         "artidx.mul: has no slot for item 0x10000: items end at 0xFFFF"},
        {artUop,
         {"import", "--art", "FFFFFFFF", itemPng},
         1,
         "artLegacyMUL.uop: has no slot for item 0xFFFFFFFF"},
        {mul, {"import", "--art", "10", itemPng}, 1, "has no art index that can be read"},
        {artMul, {"import", "--art", "10"}, 2, "import takes an item ID and an image file, or --from DIR"},
        {artUop, {"import", "--art", "-n", "40", itemPng}, 0, ""},
    };
    for (const auto& c : cases) {
        const Snapshot before = Files(c.dir);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"-c", Path(c.dir)});
        const testing::RunResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args[1] << " -> " << r.err;
        EXPECT_EQ(Changed(Files(c.dir), before), "") << c.args[1];
    }
}

TEST_F(Changes, DryRunListsWhatWouldChange) {
    const fs::path dir = Client("mul");
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    const testing::RunResult r = Run({"import", "-c", Path(dir), "-n", "C5C0", Path(m_root / "robe.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("import 0xC5C0 would change:\n  gumpart.mul: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gumpidx.mul: 12 bytes at offset 607,488: gump 0xC5C0's record: 20x44"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(dir / "wendrak-cli.journal"));

    // Items' art: art.mul appended to, artidx.mul's record of the item.
    const fs::path art = ArtClient("art");
    Image(m_root / "item.png", 10, 12, 1);
    const testing::RunResult a =
        Run({"import", "-c", Path(art), "--art", "-n", "10", Path(m_root / "item.png")});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("import 0x10 would change:\n  art.mul: "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("artidx.mul: 12 bytes at offset 196,800: item 0x10's record: 10x12"),
              std::string::npos)
        << a.out;
    EXPECT_FALSE(fs::exists(art / "wendrak-cli.journal"));
}

// A gump past the end of gumpidx.mul grows it: the records between are
// empty as the client's own empty records are (every byte 0xFF), never
// zeros; undo gives the index back as it was.
TEST_F(Changes, AGrownIndexGetsEmptyRecords) {
    const fs::path dir = Client("short index");
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    const std::string full = testing::ReadFile(dir / "gumpidx.mul");
    const size_t had = 0xC5BC;  // the records of gumps 0 to 0xC5BB: the robe's and the cloak's among them
    testing::WriteFile(dir / "gumpidx.mul", full.substr(0, had * 12));
    const fs::path images = m_root / "grown";
    fs::create_directories(images);
    testing::WriteFile(images / "0xC5C5.png", Png(dir, "C5BB"));
    testing::WriteFile(images / "0xC5C8.png", Png(dir, "C5BB"));
    const std::string before = testing::ReadFile(dir / "gumpidx.mul");
    for (const std::vector<std::string>& import :
         {std::vector<std::string>{"import", "-c", Path(dir), "C5C3", Path(m_root / "robe.png")},
          {"import", "-c", Path(dir), "--from", Path(images)}}) {
        const testing::RunResult r = Run(import);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string grown = testing::ReadFile(dir / "gumpidx.mul");
    ASSERT_EQ(grown.size(), 0xC5C9u * 12);
    for (size_t id = had; id < 0xC5C9; ++id) {
        const std::string record = grown.substr(id * 12, 12);
        EXPECT_EQ(record == std::string(12, '\xFF'), id != 0xC5C3 && id != 0xC5C5 && id != 0xC5C8) << id;
    }
    EXPECT_EQ(Png(dir, "C5C3"), Png(dir, "C5BA"));
    EXPECT_EQ(Png(dir, "C5C8"), Png(dir, "C5BB"));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Run({"undo", "-c", Path(dir)}).status, 0);
    EXPECT_EQ(testing::ReadFile(dir / "gumpidx.mul"), before);
}

// gumpdef --write through the journal: its lines added in the file's own
// line ends, listed by --dry-run, and undo gives gump.def back to the byte.
// Where there was none, it is made empty first, and that is what undo
// gives back.
TEST_F(Changes, GumpDefWriteIsUndone) {
    const std::string both = "60618 {50618} 0\n60619 {50619} 0\n";
    const struct {
        const char* name;
        std::optional<std::string> old;
        std::string written, lines;
    } cases[] = {
        {"none", std::nullopt, "60618 {50618} 0\r\n60619 {50619} 0\r\n", both},
        {"lf", "# fills\n60000 {50000} 0\n", "# fills\n60000 {50000} 0\n60618 {50618} 0\n60619 {50619} 0\n",
         both},
        {"no end", "60000 {50000} 0", "60000 {50000} 0\r\n60618 {50618} 0\r\n60619 {50619} 0\r\n", both},
        {"crlf, one filled", "# a\r\n60619 {50618} 3", "# a\r\n60619 {50618} 3\r\n60618 {50618} 0\r\n",
         "60618 {50618} 0\n"},
        {"cr", "60000 {50000} 0\r", "60000 {50000} 0\r60618 {50618} 0\r60619 {50619} 0\r", both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = Client(std::string("gumpdef ") + c.name);
        if (c.old) testing::WriteFile(dir / "gump.def", *c.old);
        const Snapshot before = Files(dir);
        const testing::RunResult listed = Run({"gumpdef", "-c", Path(dir), "--write", "-n", "26A-26B"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_TRUE(listed.out.starts_with("gumpdef 0xECCA")) << listed.out;
        EXPECT_NE(listed.out.find("gump.def: written anew, " + std::to_string(c.written.size()) + " bytes"),
                  std::string::npos)
            << listed.out;
        EXPECT_NE(listed.out.find(": the line 60618 {50618} 0\n"), std::string::npos) << listed.out;
        EXPECT_EQ(Changed(Files(dir), before), "");

        const testing::RunResult written = Run({"gumpdef", "-c", Path(dir), "--write", "26A-26B"});
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.out, c.lines);
        EXPECT_EQ(testing::ReadFile(dir / "gump.def"), c.written);
        EXPECT_EQ(testing::ReadFile(dir / "gump.def.bak"), c.old.value_or(""));
        EXPECT_EQ(Run({"gumpdef", "-c", Path(dir), "26A-26B"}).out, "");
        const testing::RunResult undone = Run({"undo", "-c", Path(dir)});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_NE(undone.err.find("gumpdef 0xECCA"), std::string::npos) << undone.err;
        EXPECT_EQ(testing::ReadFile(dir / "gump.def"), c.old.value_or(""));
        EXPECT_EQ(Run({"gumpdef", "-c", Path(dir), "26A-26B"}).out, c.lines);
    }
}

// Images named by gump ID, in hex as export names them or in decimal; other
// files passed over; two names of one gump refused.
TEST_F(Changes, ImportFromAFolderTakesImagesNamedByGumpId) {
    const fs::path dir = Client("uop", 3);
    const fs::path images = m_root / "images";
    fs::create_directories(images);
    const std::string robe = Png(dir, "C5BA"), cloak = Png(dir, "C5BB");
    testing::WriteFile(images / "0xC5C0.png", robe);
    testing::WriteFile(images / "50625.PNG", cloak);
    testing::WriteFile(images / "notes.txt", "the robe's new gumps");
    const testing::RunResult r = Run({"import", "-c", Path(dir), "--from", Path(images)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("1 file is not named by a gump ID"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 gumps imported"), std::string::npos) << r.err;
    EXPECT_EQ(Png(dir, "C5C0"), robe);
    EXPECT_EQ(Png(dir, "C5C1"), cloak);

    testing::WriteFile(images / "0xc5c1.png", robe);
    const Snapshot before = Files(dir);
    const testing::RunResult twice = Run({"import", "-c", Path(dir), "--from", Path(images)});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("are both gump 0xC5C1"), std::string::npos) << twice.err;
    EXPECT_EQ(Changed(Files(dir), before), "");

    // Every image that cannot be a gump is named, and none is imported.
    fs::remove(images / "0xc5c1.png");
    testing::WriteFile(images / "0xC5C2.png", "not an image");
    testing::WriteFile(images / "0xC5C3.bmp", "BM, but no more");
    const testing::RunResult bad = Run({"import", "-c", Path(dir), "--from", Path(images)});
    EXPECT_EQ(bad.status, 1);
    for (const char* name : {"wendrak-cli: 0xC5C2.png: ", "wendrak-cli: 0xC5C3.bmp: "}) {
        EXPECT_NE(bad.err.find(name), std::string::npos) << name << bad.err;
    }
    EXPECT_EQ(bad.err.find("gumps imported"), std::string::npos) << bad.err;
    EXPECT_EQ(Changed(Files(dir), before), "");
}

// An image whose art cannot be stored, found once the images before it are
// appended (it decodes well, but every pixel is a run of its own: more art
// than a gump may hold), leaves every file as it was, sizes included: what
// was appended is given back. In each shape of gump file.
TEST_F(Changes, AnImageFoundPartWayThatCannotBeStoredLeavesEveryFileAsItWas) {
    // 2,100 x 2,100 pixels black and white in turn: 17.6 MB of art.
    testing::PngSpec board{2100, 2100, 0};
    for (uint32_t y = 0; y < board.height; ++y) {
        for (uint32_t x = 0; x < board.width; ++x) board.samples.push_back((x + y) % 2 == 0 ? 255 : 0);
    }
    const std::string large = testing::WritePng(board);
    const struct {
        const char* name;
        int compression;
    } cases[] = {{"mul", -1}, {"uop-stored", 0}, {"uop-zlib", 1}, {"uop-transform", 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path dir = Client(k.name, k.compression);
        const fs::path images = m_root / (std::string(k.name) + "-images");
        fs::create_directories(images);
        const std::string robe = Png(dir, "C5BA");
        testing::WriteFile(images / "0xC5C1.png", robe);
        testing::WriteFile(images / "0xC5C2.png", large);
        testing::WriteFile(images / "0xC5C3.png", robe);
        const Snapshot before = Files(dir);
        const testing::RunResult r = Run({"import", "-c", Path(dir), "--from", Path(images)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("0xC5C2.png: its art takes more than the"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("gumps imported"), std::string::npos) << r.err;
        EXPECT_EQ(Changed(Files(dir), before), "");

        fs::remove(images / "0xC5C2.png");
        const testing::RunResult good = Run({"import", "-c", Path(dir), "--from", Path(images)});
        EXPECT_EQ(good.status, 0) << good.err;
        EXPECT_EQ(Png(dir, "C5C3"), robe);
    }
}

// A second writer waits for nobody: the lock held elsewhere is a message.
// On Windows, so is a gump file the client holds open.
TEST_F(Changes, ALockedOrOpenClientIsRefused) {
    const fs::path dir = Client("mul");
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    const Snapshot before = Files(dir);
    const std::vector<std::string> import = {"import", "-c", Path(dir), "C5BB", Path(m_root / "robe.png")};
#ifdef _WIN32
    const HANDLE lock = CreateFileW((dir / "wendrak-cli.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    OVERLAPPED at{};
    ASSERT_TRUE(LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
#else
    const int lock = ::open((dir / "wendrak-cli.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
#endif
    const testing::RunResult locked = Run(import);
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("another wendrak-cli is changing this client"), std::string::npos)
        << locked.err;
#ifdef _WIN32
    CloseHandle(lock);
    // As the client opens its files (for reading, shared for reading only),
    // or without sharing them at all: the file appended to and the one
    // replaced alike.
    for (const char* name : {"gumpart.mul", "gumpidx.mul"}) {
        for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{0}}) {
            SCOPED_TRACE(std::string(name) + (share ? ", shared for reading" : ", not shared"));
            const HANDLE held =
                CreateFileW((dir / name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            const testing::RunResult open = Run(import);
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
    EXPECT_EQ(Changed(Files(dir), before), "");
    EXPECT_EQ(Run(import).status, 0);
}

// A row cut off part way (a power loss in the middle of its write, across a
// sector) is noted by any command that reads the client, and undo puts it
// back: its bytes are each the row's before or after.
TEST_F(Changes, ARowCutOffPartWayIsNotedAndUndone) {
    const fs::path dir = Client("uop", 1);
    const std::string cloak = Png(dir, "C5BB");
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    ASSERT_EQ(Run({"import", "-c", Path(dir), "C5BB", Path(m_root / "robe.png")}).status, 0);
    // The row's offset and bytes before, from the journal's one region.
    const std::string journal = testing::ReadFile(dir / "wendrak-cli.journal");
    const size_t at = journal.find("\nat ");
    ASSERT_NE(at, std::string::npos) << journal;
    std::istringstream line(journal.substr(at + 4));
    uint64_t offset = 0;
    std::string before;
    line >> offset >> before;
    std::string uop = testing::ReadFile(dir / "gumpartLegacyMUL.uop");
    for (size_t i = 0; i < before.size() / 4; ++i)  // the first half of the row as it was
        uop[offset + i] = static_cast<char>(std::stoi(before.substr(2 * i, 2), nullptr, 16));
    testing::WriteFile(dir / "gumpartLegacyMUL.uop", uop);

    const testing::RunResult seen = Run({"png", "-c", Path(dir), "C5BA", "-o", Path(m_root / "seen.png")});
    EXPECT_EQ(seen.status, 0) << seen.err;
    EXPECT_NE(
        seen.err.find("note: wendrak-cli.journal: the last change (import 0xC5BB) was cut off part way: "
                      "run wendrak-cli undo to put it back"),
        std::string::npos)
        << seen.err;
    const testing::RunResult undo = Run({"undo", "-c", Path(dir)});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(Png(dir, "C5BB"), cloak);
    const testing::RunResult after = Run({"png", "-c", Path(dir), "C5BA", "-o", Path(m_root / "seen.png")});
    EXPECT_EQ(after.err, "");
}

#ifndef _WIN32
// A journal that is a link is read through it but could not be replaced:
// it is refused before anything is written.
TEST_F(Changes, AJournalThatIsALinkIsRefused) {
    const fs::path dir = Client("uop", 1);
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    ASSERT_EQ(Run({"import", "-c", Path(dir), "C5BB", Path(m_root / "robe.png")}).status, 0);
    fs::rename(dir / "wendrak-cli.journal", m_root / "journal");
    fs::create_symlink(m_root / "journal", dir / "wendrak-cli.journal");
    const Snapshot before = Files(dir);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"undo", "-c", Path(dir)},
          {"import", "-c", Path(dir), "C5C0", Path(m_root / "robe.png")}}) {
        const testing::RunResult r = Run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("wendrak-cli.journal: is a symbolic link"), std::string::npos) << r.err;
        EXPECT_EQ(Changed(Files(dir), before), "") << args[0];
    }
}
#endif

// Undo writes only the files it puts back: a gumpart.mul that cannot be
// opened for writing (marked read-only here; on Windows also held open by
// the client) keeps the art appended to it, with a note, and the undo is
// made all the same. Where it can be, the art is given back.
TEST_F(Changes, UndoOpensOnlyWhatItWrites) {
    const fs::path dir = Client("mul");
    const Snapshot original = Files(dir);
    const std::string cloak = Png(dir, "C5BB");
    testing::WriteFile(m_root / "robe.png", Png(dir, "C5BA"));
    const std::vector<std::string> import = {"import", "-c", Path(dir), "C5BB", Path(m_root / "robe.png")};
    ASSERT_EQ(Run(import).status, 0);
    const uintmax_t grown = fs::file_size(dir / "gumpart.mul");
    fs::permissions(dir / "gumpart.mul",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const testing::RunResult kept = Run({"undo", "-c", Path(dir)});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.err.find("import 0xC5BB undone"), std::string::npos) << kept.err;
    EXPECT_NE(kept.err.find("gumpart.mul: keeps the "), std::string::npos) << kept.err;
    EXPECT_EQ(Png(dir, "C5BB"), cloak);
    EXPECT_EQ(fs::file_size(dir / "gumpart.mul"), grown);
    fs::permissions(dir / "gumpart.mul", fs::perms::owner_write, fs::perm_options::add);
#ifdef _WIN32
    // As the client opens its files: for reading, shared for reading only.
    ASSERT_EQ(Run(import).status, 0);
    const HANDLE art = CreateFileW((dir / "gumpart.mul").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(art, INVALID_HANDLE_VALUE);
    const testing::RunResult open = Run({"undo", "-c", Path(dir)});
    EXPECT_EQ(open.status, 0) << open.err;
    EXPECT_NE(open.err.find("gumpart.mul: keeps the "), std::string::npos) << open.err;
    CloseHandle(art);
    EXPECT_EQ(Png(dir, "C5BB"), cloak);
#endif
    const uintmax_t before = fs::file_size(dir / "gumpart.mul");
    ASSERT_EQ(Run(import).status, 0);
    const testing::RunResult given = Run({"undo", "-c", Path(dir)});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.err.find("keeps"), std::string::npos) << given.err;
    EXPECT_EQ(Png(dir, "C5BB"), cloak);
    // What the last import appended is given back; what the others left
    // stays.
    EXPECT_EQ(fs::file_size(dir / "gumpart.mul"), before);
    EXPECT_TRUE(Files(dir).at("gumpart.mul").starts_with(original.at("gumpart.mul")));
}

// A whole client exported and imported into a copy of it: every gump draws
// as it did, pixel for pixel (black, grey and colours of every channel
// among them), and audit says the same.
TEST_F(Changes, AClientExportedAndImportedIntoACopyDrawsTheSame) {
    for (int compression : {-1, 3}) {
        SCOPED_TRACE(compression);
        const std::string name = compression < 0 ? "mul" : "uop";
        const fs::path dir = Client(name, compression);
        // And a gump of every colour, 0x8000 (black, drawn) among them.
        testing::Pixels every(128, std::vector<uint16_t>(256));
        for (uint32_t c = 0; c < 32768; ++c)
            every[c / 256][c % 256] = static_cast<uint16_t>(c == 0 ? 0x8000 : c);
        const testing::TestGump art[] = {{50618, 20, 44, testing::GumpArtBytes(m_robe)},
                                         {50619, 256, 128, testing::GumpArtBytes(every)}};
        if (compression < 0) {
            const testing::MulFiles mul = testing::WriteMul(art, 0xFFFF);
            testing::WriteFile(dir / "gumpidx.mul", mul.index);
            testing::WriteFile(dir / "gumpart.mul", mul.art);
        } else {
            std::vector<testing::UopEntry> entries;
            for (const auto& g : art) entries.push_back({.gump = g, .compression = 3, .adlerHash = true});
            testing::WriteFile(dir / "gumpartLegacyMUL.uop", testing::WriteUop(entries, 3));
        }
        const fs::path copy = m_root / (name + "-copy"), gumps = m_root / (name + "-gumps");
        fs::copy(dir, copy);
        const testing::RunResult exported = Run({"export", "-c", Path(dir), "--to", Path(gumps)});
        ASSERT_EQ(exported.status, 0) << exported.err;
        const testing::RunResult imported = Run({"import", "-c", Path(copy), "--from", Path(gumps)});
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_NE(imported.err.find("2 gumps imported"), std::string::npos) << imported.err;
        for (const char* gump : {"C5BA", "C5BB"}) {
            EXPECT_FALSE(Png(dir, gump).empty());
            EXPECT_EQ(Png(copy, gump), Png(dir, gump)) << gump;
        }
        const testing::RunResult before = Run({"audit", "-c", Path(dir)}),
                                 after = Run({"audit", "-c", Path(copy)});
        EXPECT_EQ(after.out, before.out);
        EXPECT_EQ(after.status, before.status);
    }
}

// A new robe from a free ID to a clean audit: its frames added (by the
// modder's animation tool; here the tests' writer), its gumps imported, its
// item set, and nothing left for gumpdef.
TEST_F(Changes, ARobeGoesFromAFreeIdToACleanAudit) {
    const fs::path dir = Client("mul");
    const testing::TestItem items[] = {{5, 0x1, 0, 0, "taken"}};
    testing::WriteFile(dir / "tiledata.mul", testing::WriteTileData(false, 8, items));
    const testing::RunResult freeItem = Run({"free", "-c", Path(dir), "--items", "5-FF", "--count", "1"});
    ASSERT_EQ(freeItem.status, 0) << freeItem.err;
    ASSERT_TRUE(freeItem.out.starts_with("0x6 ")) << freeItem.out;
    const testing::RunResult free = Run({"free", "-c", Path(dir), "--from", "26A", "--count", "1"});
    ASSERT_EQ(free.status, 0) << free.err;
    ASSERT_TRUE(free.out.starts_with("0x26C")) << free.out;
    const testing::TestAnimAction frames[] = {{0x26C, 0, 31}};
    const testing::AnimMulFiles anim =
        testing::WriteAnimIndex(AnimFile::Anim, frames, testing::AnimRecordsFor(AnimFile::Anim, frames));
    testing::WriteFile(dir / "anim.idx", anim.index);
    testing::WriteFile(dir / "anim.mul", anim.mul);
    const fs::path images = m_root / "robe";
    fs::create_directories(images);
    testing::WriteFile(images / "0xC5BC.png", Png(dir, "C5BB"));
    testing::WriteFile(images / "60620.png", Png(dir, "C5BB"));
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"import", "-c", Path(dir), "--from", Path(images)},
          {"set-item", "-c", Path(dir), "6", "--name", "new robe", "--anim", "26C", "--layer", "22",
           "--wearable", "--partial-hue"},
          {"gumpdef", "-c", Path(dir), "--write", "26C"}}) {
        const testing::RunResult r = Run(step);
        EXPECT_EQ(r.status, 0) << step[0] << r.err;
    }
    // Without its item art the robe is invisible in a backpack.
    const testing::RunResult before = Run({"audit", "-c", Path(dir), "-f", "csv"});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_NE(before.err.find("wendrak-cli: note: no item art: 1\n"), std::string::npos) << before.err;
    const testing::TestGump art[] = {testing::PatternArt(0x4000 + 6, 44, 60)};
    const testing::MulFiles artMul = testing::WriteMul(art, 0x14000);
    testing::WriteFile(dir / "artidx.mul", artMul.index);
    testing::WriteFile(dir / "art.mul", artMul.art);
    const testing::RunResult audit = Run({"audit", "-c", Path(dir)});
    EXPECT_EQ(audit.status, 0) << audit.err;
    EXPECT_EQ(audit.out, "1 wearable item checked, 0 with a broken link\n");
}

// An item's art replaced, a new one in a free row (or a slot of the index),
// then three from a folder in a new block (or a grown index), in each shape
// of art file: each draws its image pixel for pixel, black opaque and the
// pixels of alpha below 128 transparent, with the flag most of the file's
// items have; the others as they were. A UOP file's rows have its
// compression and its entries' Adler-32 data hashes; artidx.mul's records
// have 0 for extra, and those a grown index gains between are empty.
TEST_F(Changes, ImportArtPutsAnImageInEveryShapeOfArtFile) {
    for (int compression : {-1, 0, 1, 3}) {
        SCOPED_TRACE(compression);
        const fs::path dir = ArtClient("art" + std::to_string(compression), compression);
        const fs::path images = m_root / ("images" + std::to_string(compression));
        fs::create_directories(images);
        const std::optional<ReadArt> other = ArtOfItem(dir, 0x11);
        ASSERT_TRUE(other);
        const std::string indexName = compression < 0 ? "artidx.mul" : "artLegacyMUL.uop";
        const std::string indexBefore = testing::ReadFile(dir / indexName);
        std::map<uint32_t, testing::PngSpec> written;
        written[0x10] = Image(m_root / "robe.png", 23, 17, 1);
        const testing::RunResult replaced =
            Run({"import", "-c", Path(dir), "--art", "10", Path(m_root / "robe.png")});
        EXPECT_EQ(replaced.status, 0) << replaced.err;
        EXPECT_NE(replaced.err.find(
                      "item 0x10's art imported from robe.png (23x17); wendrak-cli undo puts it back"),
                  std::string::npos)
            << replaced.err;
        written[0x1F] = Image(m_root / "cloak.png", 9, 40, 2);
        EXPECT_EQ(Run({"import", "-c", Path(dir), "--art", "1F", Path(m_root / "cloak.png")}).status, 0);
        if (compression >= 0) {
            // In the free row: no block yet.
            EXPECT_EQ(testing::UopBlockOffsets(testing::ReadFile(dir / indexName)),
                      testing::UopBlockOffsets(indexBefore));
        }
        written[0x30] = Image(images / "0x30.png", 44, 44, 3);
        written[0x31] = Image(images / "0x31.png", 1, 1, 4);
        written[0x32] = Image(images / "50.png", 30, 2, 0);
        const testing::RunResult folder = Run({"import", "-c", Path(dir), "--art", "--from", Path(images)});
        EXPECT_EQ(folder.status, 0) << folder.err;
        EXPECT_NE(folder.err.find("3 items' art imported"), std::string::npos) << folder.err;

        for (const auto& [item, png] : written) {
            SCOPED_TRACE(item);
            const std::optional<ReadArt> art = ArtOfItem(dir, item);
            ASSERT_TRUE(art);
            EXPECT_EQ(art->width, png.width);
            EXPECT_EQ(art->height, png.height);
            EXPECT_EQ(art->rgba, DrawnFrom(png));
            EXPECT_EQ(art->flag, 0x1234u);
        }
        const std::optional<ReadArt> still = ArtOfItem(dir, 0x11);
        ASSERT_TRUE(still);
        EXPECT_EQ(still->rgba, other->rgba);
        EXPECT_EQ(still->flag, 0x77u);

        const std::string index = testing::ReadFile(dir / indexName);
        const auto* bytes = reinterpret_cast<const unsigned char*>(index.data());
        if (compression < 0) {
            ASSERT_EQ(index.size(), size_t{uo::ArtOfItem(0x33)} * 12);
            for (uint32_t item : {0x10u, 0x1Fu, 0x30u, 0x32u}) {
                EXPECT_EQ(LoadU32(bytes + uo::ArtOfItem(item) * 12 + 8), 0u) << item;
            }
            for (uint32_t item = 0x20; item < 0x30; ++item) {
                EXPECT_EQ(index.substr(uo::ArtOfItem(item) * 12, 12), std::string(12, '\xFF')) << item;
            }
            continue;
        }
        EXPECT_GT(testing::UopBlockOffsets(index).size(), testing::UopBlockOffsets(indexBefore).size());
        EXPECT_EQ(LoadU32(bytes + 24),
                  LoadU32(reinterpret_cast<const unsigned char*>(indexBefore.data()) + 24) + 4);
        for (const auto& [item, png] : written) {
            const UopRecord row = Rows(index).at(UopArtNameHash(uo::ArtOfItem(item)));
            EXPECT_EQ(row.compression, compression) << item;
            const auto* data =
                reinterpret_cast<const Bytef*>(index.data() + row.dataOffset + row.headerLength);
            EXPECT_EQ(row.dataHash,
                      adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(row.compressedLength)))
                << item;
        }
    }
}

// Undo gives every file back byte for byte, after an item replaced and a
// folder of new ones, in either shape of art file.
TEST_F(Changes, UndoGivesBackTheArtFilesByteForByte) {
    for (int compression : {-1, 3}) {
        SCOPED_TRACE(compression);
        const fs::path dir = ArtClient("undo" + std::to_string(compression), compression);
        const fs::path images = m_root / ("undo-images" + std::to_string(compression));
        fs::create_directories(images);
        Image(m_root / "robe.png", 14, 20, 6);
        for (uint32_t i = 0; i < 4; ++i)
            Image(images / ("0x" + std::to_string(40 + i) + ".png"), 5 + i, 7, i);
        const Snapshot original = Files(dir);
        ASSERT_EQ(Run({"import", "-c", Path(dir), "--art", "10", Path(m_root / "robe.png")}).status, 0);
        ASSERT_EQ(Run({"import", "-c", Path(dir), "--art", "--from", Path(images)}).status, 0);
        ASSERT_NE(Changed(Files(dir), original), "");
        for (int i = 0; i < 2; ++i) {
            const testing::RunResult r = Run({"undo", "-c", Path(dir)});
            EXPECT_EQ(r.status, 0) << r.err;
        }
        const Snapshot now = Files(dir);
        for (const auto& [name, bytes] : original) EXPECT_EQ(now.at(name), bytes) << name;
    }
}

}  // namespace
}  // namespace wendrak::cli
