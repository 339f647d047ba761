// Gump art drawn, hues read and applied, and pictures written as PNG, read
// back by zlib and by ImageMagick.
#include <gtest/gtest.h>

#include "uo/pictures/png.h"
#include "uo/base/byte_source.h"
#include "uo/formats/gump_art.h"
#include "uo/formats/hues.h"
#include "client_writer.h"
#include "png_reader.h"

namespace wendrak::uo {
namespace {

using testing::Expected;
using testing::Pixels;
using testing::Rgba;

std::vector<unsigned char> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

GumpArt ArtOf(const Pixels& rows) {
    GumpArt art;
    EXPECT_EQ(art.Take(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()),
                       Bytes(testing::GumpArtBytes(rows))),
              "");
    return art;
}

Rgba Encoded(const Picture& p) {
    std::string png, error;
    EXPECT_TRUE(EncodePng(p, png));
    std::optional<Rgba> read = testing::ReadPng(png, error);
    EXPECT_TRUE(read) << error;
    // ImageMagick reads the same file to the same pixels, where it runs.
#ifndef _WIN32
    const auto path = std::filesystem::temp_directory_path() / "wendrak-pictures-test.png";
    testing::WriteFile(path, png);
    const std::optional<Rgba> magick = testing::ReadWithImageMagick(path);
    std::filesystem::remove(path);
    EXPECT_TRUE(magick) << "ImageMagick could not read the picture";
    if (magick && read) {
        EXPECT_EQ(*magick, *read);
    }
#endif
    return read.value_or(Rgba{});
}

std::array<uint16_t, 32> TestHue(uint16_t seed) {
    std::array<uint16_t, 32> h{};
    for (uint16_t i = 0; i < 32; ++i) h[i] = static_cast<uint16_t>((i * 3 + seed) % 32 << 5 | (31 - i));
    return h;
}

TEST(GumpArt, ChannelsAreFiveBitsTimes255Over31RoundedDown) {
    const std::pair<uint32_t, uint8_t> cases[] = {{0, 0}, {1, 8}, {15, 123}, {16, 131}, {30, 246}, {31, 255}};
    for (const auto& [five, eight] : cases) EXPECT_EQ(Channel8(five), eight) << five;
    // Red, and the top bit is no colour of its own.
    EXPECT_EQ(uo::Rgba(0x7C00, nullptr), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(uo::Rgba(0x8000 | 0x001F, nullptr), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

// The pattern has transparent borders, runs of colours and runs of greys.
TEST(GumpArt, DrawsWhatItsRowsSayInAnyHue) {
    const Pixels rows = testing::ArtPattern(23, 17, 4);
    const GumpArt art = ArtOf(rows);
    const auto colours = TestHue(5);
    Hue full{colours, false}, partial{colours, true};
    EXPECT_EQ(Encoded({23, 17, {{&art, 0, 0, nullptr}}}), Expected(rows));
    EXPECT_EQ(Encoded({23, 17, {{&art, 0, 0, &full}}}), Expected(rows, &colours, false));
    EXPECT_EQ(Encoded({23, 17, {{&art, 0, 0, &partial}}}), Expected(rows, &colours, true));
    EXPECT_NE(Expected(rows, &colours, false), Expected(rows, &colours, true));
}

TEST(Png, LayersGoOverEachOtherAndAreCutAtTheEdge) {
    const Pixels under = testing::ArtPattern(12, 9, 1), top = testing::ArtPattern(8, 6, 2);
    const GumpArt a = ArtOf(under), b = ArtOf(top);
    Rgba want = testing::Over(Expected(under), Expected(top), 7);  // 15 wide
    // Cut to 12 columns.
    Rgba cut{12, 9, {}};
    for (uint32_t y = 0; y < 9; ++y)
        cut.pixels.insert(cut.pixels.end(), want.pixels.begin() + y * 15 * 4,
                          want.pixels.begin() + (y * 15 + 12) * 4);
    EXPECT_EQ(Encoded({12, 9, {{&a, 0, 0, nullptr}, {&b, 7, 0, nullptr}}}), cut);
    std::string png;
    EXPECT_FALSE(EncodePng({0, 9, {}}, png));
    EXPECT_TRUE(png.empty());
}

// Hostile data is refused with the reason, and nothing is kept to draw.
TEST(GumpArt, RefusesArtThatDoesNotHoldTogether) {
    const std::string good = testing::GumpArtBytes(testing::ArtPattern(6, 4, 0));
    auto withRow = [&](uint32_t row, uint32_t start) {
        std::string s = good;
        testing::PutU32(s, row * 4, start);
        return s;
    };
    std::string wide = good;  // the first pair of row 1 runs 7 pixels
    testing::PutU16(wide, 4 * LoadU32(reinterpret_cast<const unsigned char*>(good.data()) + 4) + 2, 7);
    const struct {
        const char* name;
        uint32_t width, height;
        std::string data;
        const char* says;
    } cases[] = {
        {"no size", 0, 0, good, "0 x 0"},
        {"too large", 4097, 4096, good, "past the largest"},
        {"too few rows", 6, 40, good, "too short for the row table"},
        {"a row inside the table", 6, 4, withRow(2, 1), "row 2 starts at 1, outside"},
        {"a row past the end", 6, 4, withRow(3, 1000), "row 3 starts at 1000, outside"},
        {"rows out of order", 6, 4, withRow(2, 4), "row 2 starts before row 1"},
        {"a run past the width", 6, 4, wide, "row 1 runs past the width of 6"},
        {"empty", 6, 4, "", "too short"},
    };
    for (const auto& c : cases) {
        GumpArt art;
        const std::string fault = art.Take(c.width, c.height, Bytes(c.data));
        EXPECT_NE(fault.find(c.says), std::string::npos) << c.name << ": " << fault;
        EXPECT_EQ(art.Width(), 0u) << c.name;
    }
    GumpArt art;
    EXPECT_EQ(art.Take(6, 4, Bytes(good)), "");
}

TEST(Hues, NumberedFromOneEightABlock) {
    std::vector<std::array<uint16_t, 32>> hues;
    for (uint16_t i = 0; i < 9; ++i) hues.push_back(TestHue(i));
    // Nine hues: a whole block, and the second cut after its first hue.
    const std::string file = testing::WriteHues(hues, kHueBlockSize + 4 + kHueRecordSize);
    MemorySource source(file);
    const Hues read = ReadHues(source, "hues.mul");
    EXPECT_EQ(read.Count(), 9u);
    ASSERT_EQ(read.Problems().size(), 1u);
    EXPECT_EQ(read.Problems()[0].level, Level::Note);
    for (uint32_t h : {1u, 8u, 9u}) {
        ASSERT_TRUE(read.Of(h)) << h;
        EXPECT_EQ(read.Of(h)->colours, hues[h - 1]) << h;
    }
    EXPECT_FALSE(read.Of(0));
    EXPECT_FALSE(read.Of(10));
    const std::string wholeFile = testing::WriteHues(hues);
    MemorySource whole(wholeFile);
    const Hues all = ReadHues(whole, "hues.mul");
    EXPECT_EQ(all.Count(), 16u);
    EXPECT_TRUE(all.Problems().empty());
}

}  // namespace
}  // namespace wendrak::uo
