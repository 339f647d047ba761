// The items' art as the client reads it: the index in each of its forms,
// rows that draw or are refused, land tiles, verdata.mul's patches over the
// index through a client's folder, and pictures made art that draw back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "uo/client.h"
#include "uo/formats/gump_encode.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/item_art.h"
#include "uo/formats/item_art_encode.h"
#include "uo/formats/verdata.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

namespace fs = std::filesystem;
using testing::ArtPattern;
using testing::ItemArtBytes;
using testing::Pixels;

std::vector<uint8_t> DrawAll(const ItemArt& art, const Hue* hue = nullptr) {
    std::vector<uint8_t> rgba(size_t{art.Width()} * art.Height() * 4, 0);
    art.Draw(hue, rgba.data());
    return rgba;
}

// What the pixels draw: transparent for 0, else their colour.
std::vector<uint8_t> Expected(const Pixels& rows) {
    std::vector<uint8_t> rgba;
    for (const auto& row : rows) {
        for (uint16_t c : row) {
            const std::array<uint8_t, 4> px = c == 0 ? std::array<uint8_t, 4>{} : Rgba(c & 0x7FFF, nullptr);
            rgba.insert(rgba.end(), px.begin(), px.end());
        }
    }
    return rgba;
}

std::vector<unsigned char> Rows(const std::string& record) {
    return {record.begin() + 8, record.end()};
}

// One item's art in each form the client reads: artidx.mul with art.mul,
// and artLegacyMUL.uop stored as it is, deflated, and transformed.
TEST(ItemArtIndex, EveryFormGivesTheSizeFlagAndPixels) {
    const uint32_t item = 0x1F03, id = ArtOfItem(item);
    const Pixels pattern = ArtPattern(21, 13, 4);
    const testing::TestGump art{id, 21, 13, ItemArtBytes(pattern, 0x3A2B1C0D)};
    for (int form : {-1, 0, 1, 3}) {
        SCOPED_TRACE(form);
        std::string indexBytes, dataBytes;
        if (form < 0) {
            const testing::MulFiles files = testing::WriteMul(std::span(&art, 1), kArtSlotCount);
            indexBytes = files.index;
            dataBytes = files.art;
        } else {
            testing::UopEntry entry;
            entry.art = true;
            entry.gump = art;
            entry.compression = static_cast<int16_t>(form);
            indexBytes = testing::WriteUop(std::span(&entry, 1), 10);
        }
        MemorySource indexSource(indexBytes), dataSource(dataBytes);
        GumpIndex index = form < 0 ? ReadMulGumpIndex(indexSource, "artidx.mul", dataBytes.size(), "art.mul",
                                                      true, MulRecords::AsAsked, Pictures::Art)
                                   : ReadUopGumpIndex(indexSource, "artLegacyMUL.uop", Pictures::Art);
        index.SetDataFiles({&dataSource, nullptr});
        EXPECT_TRUE(index.Problems().empty());
        const GumpInfo info = index.Info(id);
        EXPECT_EQ(info.state, GumpState::Present);
        EXPECT_EQ(info.width, 21);
        EXPECT_EQ(info.height, 13);
        EXPECT_EQ(index.Info(id + 1).state, GumpState::Missing);
        EXPECT_EQ(index.NameOf(id), "item 0x1F03");
        StoredArt stored;
        ASSERT_EQ(index.ReadArt(id, {&dataSource, nullptr}, stored), "");
        EXPECT_EQ(stored.flag, 0x3A2B1C0Du);
        ItemArt drawn;
        ASSERT_EQ(drawn.Take(stored.width, stored.height, std::move(stored.data)), "");
        EXPECT_EQ(DrawAll(drawn), Expected(pattern));
    }
}

// Placeholders, records without data and sizes the client cannot draw.
TEST(ItemArtIndex, EntriesWithoutArtAreToldApart) {
    const uint32_t id = ArtOfItem(5);
    std::string shortRecord = "\x01\x02\x03";
    std::string negative = ItemArtBytes(ArtPattern(3, 3, 0));
    testing::PutU16(negative, 4, 0xFFFD);  // a width of -3
    struct Case {
        const char* name;
        std::string data;
        GumpState state;
        const char* problem;
    };
    const Case cases[] = {
        {"placeholder", std::string(8, '\0'), GumpState::Placeholder, ""},
        {"shorter than its size", shortRecord, GumpState::Unreadable,
         "art.mul: item 0x5: its data is shorter than the 8-byte size header"},
        {"negative width", negative, GumpState::Unreadable,
         "art.mul: item 0x5: its size header gives no width and height from 1 to 32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TestGump art{id, 0, 0, c.data};
        const testing::MulFiles files = testing::WriteMul(std::span(&art, 1), id + 1);
        MemorySource indexSource(files.index), dataSource(files.art);
        GumpIndex index = ReadMulGumpIndex(indexSource, "artidx.mul", files.art.size(), "art.mul", true,
                                           MulRecords::Whole, Pictures::Art);
        index.SetDataFiles({&dataSource, nullptr});
        const GumpInfo info = index.Info(id);
        EXPECT_EQ(info.state, c.state);
        EXPECT_EQ(info.problem.what.empty() ? "" : info.problem.Text(), std::string(c.problem));
    }
}

// Rows that cannot be drawn are refused with what is wrong; a run that
// reaches 2048 ends the drawing there, as the open client's reader stops.
TEST(ItemArt, RowsThatDoNotHoldTogetherAreRefused) {
    // 6 x 3, every pixel drawn: each row one run (4 bytes, 12 of colours)
    // and its end (4), after a table of 6 bytes.
    Pixels full(3, std::vector<uint16_t>(6));
    for (uint16_t y = 0; y < 3; ++y) {
        for (uint16_t x = 0; x < 6; ++x) full[y][x] = static_cast<uint16_t>(0x1000 + y * 8 + x);
    }
    const std::vector<unsigned char> good = Rows(ItemArtBytes(full));
    ASSERT_EQ(good.size(), 6u + 3 * 20);
    const auto with = [&](size_t at, uint16_t v) {
        std::vector<unsigned char> rows = good;
        StoreU16(rows.data() + at, v);
        return rows;
    };
    struct Case {
        const char* name;
        uint32_t width, height;
        std::vector<unsigned char> rows;
        const char* fault;
    };
    const Case cases[] = {
        {"no size", 0, 0, good, "its size is 0 x 0: it has nothing to draw"},
        {"table too short", 6, 200, good, "its data (66 bytes) is too short for the row table of 200 rows"},
        {"past the width", 6, 3, with(6, 1), "row 0 runs past the width of 6 pixels"},
        {"a row past the data", 6, 3, with(2, 0x7000),
         "row 1 runs past the end of the data without its end mark"},
        {"a run past the data", 6, 3, {good.begin(), good.end() - 6}, "row 2 runs past the end of the data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemArt art;
        EXPECT_EQ(art.Take(c.width, c.height, c.rows), c.fault);
        EXPECT_EQ(art.Width(), 0u);
    }

    // Row 1's run made to reach 2048: row 0 is drawn, nothing after it.
    std::vector<unsigned char> stopped = with(6 + 20, 2000);
    StoreU16(stopped.data() + 6 + 20 + 2, 48);
    ItemArt art;
    ASSERT_EQ(art.Take(6, 3, stopped), "");
    Pixels firstRowOnly(3, std::vector<uint16_t>(6, 0));
    firstRowOnly[0] = full[0];
    EXPECT_EQ(DrawAll(art), Expected(firstRowOnly));
}

// Runs with 0 among their colours, as some shipped art has: those pixels
// are transparent.
TEST(ItemArt, AStoredZeroIsTransparent) {
    Pixels rows = ArtPattern(9, 4, 3);
    rows[1][4] = 0;
    const std::string record = ItemArtBytes(rows, 0, true);
    ItemArt art;
    ASSERT_EQ(art.Take(9, 4, Rows(record)), "");
    EXPECT_EQ(DrawAll(art), Expected(rows));
}

TEST(ItemArt, ALandTileIsADiamondOfOpaqueColours) {
    ItemArt art;
    const std::string land = testing::LandTile(3, 0).art;  // colour 0 is black here
    EXPECT_EQ(art.TakeLand({land.begin(), land.end() - 1}),
              "its data (2,023 bytes) is shorter than a land tile's 2,024");
    ASSERT_EQ(art.TakeLand({land.begin(), land.end()}), "");
    const std::vector<uint8_t> rgba = DrawAll(art);
    const auto alpha = [&](uint32_t x, uint32_t y) { return rgba[(y * 44 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(20, 0), 0);
    EXPECT_EQ(alpha(21, 0), 255);
    EXPECT_EQ(alpha(22, 0), 255);
    EXPECT_EQ(alpha(23, 0), 0);
    EXPECT_EQ(alpha(0, 21), 255);
    EXPECT_EQ(alpha(43, 22), 255);
    EXPECT_EQ(alpha(21, 43), 255);
    EXPECT_EQ(alpha(20, 43), 0);
    size_t drawn = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) drawn += rgba[i] == 255;
    EXPECT_EQ(drawn, kLandColours);
}

// verdata.mul's art patches (file 4) replace the index's record, in a
// client's folder; a patch whose data lies past verdata.mul's end leaves
// the item unreadable, not the index's art.
TEST(ItemArtIndex, VerdataPatchesGoOverTheIndex) {
    const fs::path dir = fs::temp_directory_path() / "wendrak-item-art-verdata";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const testing::TestGump own[] = {testing::PatternArt(ArtOfItem(1), 4, 4, 0),
                                     testing::PatternArt(ArtOfItem(2), 4, 4, 0)};
    const testing::MulFiles files = testing::WriteMul(own, ArtOfItem(3));
    testing::WriteFile(dir / "artidx.mul", files.index);
    testing::WriteFile(dir / "art.mul", files.art);
    testing::WriteFile(dir / "gumpidx.mul", std::string(12, '\xFF'));
    testing::WriteFile(dir / "gumpart.mul", "");
    const Pixels patched = ArtPattern(7, 5, 9);
    const testing::TestPatch patches[] = {
        {kVerdataArt, static_cast<int32_t>(ArtOfItem(1)), ItemArtBytes(patched)},
        {kVerdataArt, static_cast<int32_t>(ArtOfItem(2)), "", 0, 1 << 20, 64}};
    testing::WriteFile(dir / "verdata.mul", testing::WriteVerdata(patches));
    Client client;
    ProblemList problems;
    ASSERT_TRUE(client.Open(dir.string(), kReadItemArt, problems));
    ASSERT_NE(client.ArtIndex(), nullptr);
    EXPECT_TRUE(client.ArtIndex()->Patched(ArtOfItem(1)));
    ItemArt art;
    EXPECT_EQ(client.ItemArtOf(ArtOfItem(1), art), std::nullopt);
    EXPECT_EQ(DrawAll(art), Expected(patched));
    const std::optional<Problem> damaged = client.ItemArtOf(ArtOfItem(2), art);
    ASSERT_TRUE(damaged.has_value());
    EXPECT_EQ(damaged->file, "verdata.mul");
    EXPECT_EQ(damaged->level, Level::Error);
    client.CloseFiles();
    fs::remove_all(dir);
}

// An image made item art draws back each pixel as its nearest gump colour:
// black stays opaque, a pixel under half alpha is left out, and each span
// of opaque pixels is one run.
TEST(ItemArtEncode, DrawsBackTheImageInTheFewestRuns) {
    RgbaImage image{300, 3, std::vector<uint8_t>(300 * 3 * 4)};
    for (uint32_t i = 0; i < 300 * 3; ++i) {
        uint8_t* p = image.rgba.data() + i * 4;
        p[0] = static_cast<uint8_t>(i);
        p[1] = static_cast<uint8_t>(i * 7);
        p[2] = static_cast<uint8_t>(i * 13);
        p[3] = i % 300 < 100 ? 255 : i % 300 < 150 ? 127 : 128;
    }
    uint8_t* black = image.rgba.data() + 4;
    black[0] = black[1] = black[2] = 0;
    StoredArt stored;
    ASSERT_EQ(EncodeItemArt(image, 0xCAFE, stored), "");
    const std::vector<unsigned char> record = ItemArtData(stored);
    EXPECT_EQ(LoadU32(record.data()), 0xCAFEu);
    EXPECT_EQ(LoadU16(record.data() + 4), 300);
    EXPECT_EQ(LoadU16(record.data() + 6), 3);
    // Each row: runs 0-99 and 150-299, each (offset, run), and the end.
    EXPECT_EQ(stored.data.size(), 3 * 2 + 3 * (2 * 4 + 250 * 2 + 4));
    EXPECT_EQ(LoadU16(stored.data.data() + 6 + 2 + 4), 0x8000) << "black is stored opaque";
    ItemArt art;
    ASSERT_EQ(art.Take(stored.width, stored.height, stored.data), "");
    const std::vector<uint8_t> drawn = DrawAll(art);
    for (uint32_t i = 0; i < 300 * 3; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* p = image.rgba.data() + i * 4;
        const uint16_t c = GumpColourOf(p[0], p[1], p[2], p[3]);
        const std::array<uint8_t, 4> want = c == 0 ? std::array<uint8_t, 4>{} : Rgba(c & 0x7FFF, nullptr);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), drawn.data() + i * 4));
        EXPECT_EQ(drawn[i * 4 + 3], p[3] >= 128 ? 255 : 0);
    }
}

TEST(ItemArtEncode, RefusesWhatTheClientCannotDraw) {
    const auto refusal = [](uint32_t w, uint32_t h) {
        StoredArt stored;
        return EncodeItemArt({w, h, std::vector<uint8_t>(size_t{w} * h * 4, 255)}, 0, stored);
    };
    EXPECT_EQ(refusal(2047, 1), "");
    EXPECT_EQ(refusal(2048, 1), "its size 2048 x 1 is past the 2047 x 32767 that item art can have");
    EXPECT_EQ(refusal(0, 5), "its size is 0 x 0: item art needs a pixel at least");
    // 2,000 opaque pixels a row: the 34th row would start past 64 K units.
    EXPECT_NE(refusal(2000, 40).find("row table can point into"), std::string::npos);
}

}  // namespace
}  // namespace wendrak::uo
