// A picture made gump art: the colour of each pixel, the runs of each row,
// and art that draws back the picture, also after a round through `png`.
#include <gtest/gtest.h>

#include <cstdlib>

#include "uo/pictures/png.h"
#include "uo/base/byte_source.h"
#include "uo/formats/gump_art.h"
#include "uo/formats/gump_encode.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

std::array<uint8_t, 4> Drawn(const GumpArt& art, uint32_t x, uint32_t y) {
    std::vector<uint8_t> row(size_t{art.Width()} * 4, 0);
    art.DrawRow(y, nullptr, row.data());
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

// Every pixel drawn, transparent ones as 0, 0, 0, 0.
RgbaImage DrawAll(const GumpArt& art) {
    RgbaImage image{art.Width(), art.Height(), {}};
    std::vector<uint8_t> row(size_t{art.Width()} * 4);
    for (uint32_t y = 0; y < art.Height(); ++y) {
        std::fill(row.begin(), row.end(), 0);
        art.DrawRow(y, nullptr, row.data());
        image.rgba.insert(image.rgba.end(), row.begin(), row.end());
    }
    return image;
}

GumpArt Taken(const StoredArt& stored) {
    GumpArt art;
    EXPECT_EQ(art.Take(stored.width, stored.height, stored.data), "");
    return art;
}

// The image as art: its pairs checked to be the fewest (no run empty, no two
// runs side by side of one colour, each row exactly its width); how many.
size_t Runs(const StoredArt& art) {
    const unsigned char* d = art.data.data();
    const size_t units = art.data.size() / 4;
    size_t runs = 0;
    for (uint32_t y = 0; y < art.height; ++y) {
        const size_t start = LoadU32(d + y * 4), end = y + 1 < art.height ? LoadU32(d + (y + 1) * 4) : units;
        uint32_t x = 0;
        for (size_t u = start; u < end; ++u) {
            const uint16_t run = LoadU16(d + u * 4 + 2);
            EXPECT_GT(run, 0) << "row " << y;
            if (u > start) {
                EXPECT_NE(LoadU16(d + u * 4), LoadU16(d + (u - 1) * 4)) << "row " << y << " pair " << u;
            }
            x += run;
        }
        EXPECT_EQ(x, art.width) << "row " << y;
        runs += end - start;
    }
    return runs;
}

RgbaImage Filled(uint32_t width, uint32_t height, const std::vector<std::array<uint8_t, 4>>& cycle) {
    RgbaImage image{width, height, {}};
    for (size_t i = 0; i < size_t{width} * height; ++i)
        image.rgba.insert(image.rgba.end(), cycle[i % cycle.size()].begin(), cycle[i % cycle.size()].end());
    return image;
}

// What an image of gump colours draws as: itself, with its transparent
// pixels cleared.
RgbaImage AsDrawn(RgbaImage image) {
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] < 128) std::fill_n(image.rgba.begin() + i, 4, 0);
    }
    return image;
}

TEST(GumpColour, EveryGumpColourDrawnComesBackAsItself) {
    size_t wrong = 0;
    uint32_t first = 0;
    for (uint32_t c = 1; c <= 0x7FFF; ++c) {
        const std::array<uint8_t, 4> px = uo::Rgba(static_cast<uint16_t>(c), nullptr);
        // The unused top bit draws the same colour, so it comes back without it.
        const std::array<uint8_t, 4> top = uo::Rgba(static_cast<uint16_t>(c | 0x8000), nullptr);
        if (GumpColourOf(px[0], px[1], px[2], px[3]) != c ||
            GumpColourOf(top[0], top[1], top[2], top[3]) != c) {
            if (wrong++ == 0) first = c;
        }
    }
    EXPECT_EQ(wrong, 0u) << "the first: " << first;
    // Black is colour 0 drawn, which is no pixel at all: it comes back as
    // the top bit alone, which draws black.
    const std::array<uint8_t, 4> black = uo::Rgba(0, nullptr);
    EXPECT_EQ(GumpColourOf(black[0], black[1], black[2], black[3]), 0x8000);
    GumpArt art;
    ASSERT_EQ(art.Take(2, 1, {1, 0, 0, 0, 0x00, 0x80, 1, 0, 0, 0, 1, 0}), "");
    EXPECT_EQ(Drawn(art, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Drawn(art, 1, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(GumpColour, EachChannelIsTheNearestThatDraws) {
    for (uint32_t v = 0; v < 256; ++v) {
        int best = 256;
        for (uint32_t five = 0; five < 32; ++five) best = std::min(best, std::abs(Channel8(five) - int(v)));
        const uint8_t b = static_cast<uint8_t>(v);
        const uint16_t red = GumpColourOf(b, 0, 0, 255), green = GumpColourOf(0, b, 0, 255),
                       blue = GumpColourOf(0, 0, b, 255), grey = GumpColourOf(b, b, b, 255);
        EXPECT_EQ(std::abs(Channel8(red >> 10 & 31) - int(v)), best) << v;
        EXPECT_EQ(std::abs(Channel8(green >> 5 & 31) - int(v)), best) << v;
        EXPECT_EQ(std::abs(Channel8(blue & 31) - int(v)), best) << v;
        EXPECT_EQ(grey & 0x7FFF, (red & 0x7C00) | (green & 0x03E0) | (blue & 0x001F)) << v;
        EXPECT_NE(grey, 0) << v;
    }
}

TEST(GumpColour, AlphaUnderHalfIsTransparent) {
    const struct {
        uint8_t r, g, b, a;
        uint16_t colour;
    } cases[] = {// 4 is as near 0 as 8, and goes to the darker; 5 is nearer 8.
                 {255, 255, 255, 0, 0},  {255, 0, 0, 127, 0},   {255, 0, 0, 128, 0x7C00},
                 {0, 0, 0, 128, 0x8000}, {0, 0, 0, 127, 0},     {0, 0, 255, 255, 0x001F},
                 {3, 3, 3, 255, 0x8000}, {4, 5, 4, 255, 0x0020}};
    for (const auto& c : cases) {
        EXPECT_EQ(GumpColourOf(c.r, c.g, c.b, c.a), c.colour)
            << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
    }
}

TEST(GumpEncode, ArtDrawsBackThePictureInTheFewestRuns) {
    const std::array<uint8_t, 4> red{255, 0, 0, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255},
        clear{90, 12, 200, 0}, clearToo{1, 2, 3, 127}, dark{8, 8, 8, 255}, darkish{9, 11, 6, 255},
        halfRed{255, 0, 0, 128};
    const struct {
        const char* name;
        RgbaImage image;
        size_t runs;
        RgbaImage want;  // width 0: the image as it is drawn
    } cases[] = {
        {"1 x 1", Filled(1, 1, {red}), 1, {}},
        {"all transparent, of many colours", Filled(7, 3, {clear, clearToo}), 3, {}},
        {"all one colour", Filled(9, 4, {white}), 4, {}},
        {"alternating pixels", Filled(6, 2, {black, white}), 12, {}},
        {"black between transparent pixels stays drawn", Filled(5, 1, {black, clear}), 5, {}},
        {"rows that end in the middle of a run",
         Filled(5, 3, {red, red, red, white, white, white, white}),
         6,
         {}},
        {"a row of 65535 pixels of one colour", Filled(65535, 1, {red}), 1, {}},
        {"a row of 65535 alternating pixels", Filled(65535, 1, {red, clear}), 65535, {}},
        {"pixels of one gump colour are one run", Filled(4, 1, {dark, darkish}), 1, Filled(4, 1, {dark})},
        {"alpha of half is drawn whole", Filled(3, 1, {halfRed, clearToo, halfRed}), 3,
         Filled(3, 1, {red, {0, 0, 0, 0}, red})},
    };
    for (const auto& c : cases) {
        StoredArt stored;
        ASSERT_EQ(EncodeGumpArt(c.image, stored), "") << c.name;
        EXPECT_EQ(stored.width, c.image.width) << c.name;
        EXPECT_EQ(stored.height, c.image.height) << c.name;
        EXPECT_EQ(Runs(stored), c.runs) << c.name;
        const RgbaImage want = c.want.width ? c.want : AsDrawn(c.image);
        const RgbaImage drawn = DrawAll(Taken(stored));
        EXPECT_TRUE(drawn.rgba == want.rgba) << c.name;
    }
}

// As `png` writes a gump, read back and made art again: the very same art.
TEST(GumpEncode, AGumpDrawnToPngComesBackAsTheSameArt) {
    const testing::Pixels rows = testing::ArtPattern(37, 23, 3);
    const std::string bytes = testing::GumpArtBytes(rows);
    GumpArt art;
    ASSERT_EQ(art.Take(37, 23, {bytes.begin(), bytes.end()}), "");
    std::string png;
    ASSERT_TRUE(EncodePng({37, 23, {{&art, 0, 0, nullptr}}}, png));
    RgbaImage image;
    ASSERT_EQ(DecodeImage({reinterpret_cast<const unsigned char*>(png.data()), png.size()}, image), "");
    StoredArt stored;
    ASSERT_EQ(EncodeGumpArt(image, stored), "");
    EXPECT_EQ(std::string(stored.data.begin(), stored.data.end()), bytes);
    EXPECT_TRUE(DrawAll(Taken(stored)).rgba == DrawAll(art).rgba);
}

TEST(GumpEncode, RefusesWhatTheReadersWouldNotTake) {
    // 1024 rows of 4096 pixels: 1023 alternating, and the last in `runs`
    // runs: with 3,070 exactly the most art a gump may hold.
    const auto busy = [](uint32_t runs) {
        RgbaImage image = Filled(4096, 1024, {{0, 0, 0, 255}, {255, 255, 255, 255}});
        const auto last = image.rgba.begin() + (1023 * 4096 + runs - 1) * 4;
        for (auto px = last + 4; px != image.rgba.end(); px += 4) std::copy_n(last, 4, px);
        return image;
    };
    static_assert(4 * (1024 + 1023 * 4096 + 3070) == kMaxGumpArtLength);
    StoredArt stored;
    EXPECT_EQ(EncodeGumpArt(busy(3070), stored), "");
    EXPECT_EQ(stored.data.size(), kMaxGumpArtLength);

    const struct {
        const char* name;
        RgbaImage image;
        const char* says;
    } cases[] = {
        {"no pixels", {0, 0, {}}, "its size 0 x 0 has no pixels"},
        {"no rows", {5, 0, {}}, "its size 5 x 0 has no pixels"},
        {"wider than 16 bits",
         {65536, 1, std::vector<uint8_t>(65536 * 4, 255)},
         "its size 65536 x 1 is more than"},
        {"more pixels than are drawn", {4097, 4096, {}}, "its size 4097 x 4096 is more than"},
        {"pixels that are not its size", {3, 3, std::vector<uint8_t>(35)}, "its pixels are 35 bytes, not 4"},
        {"one run more than a gump may hold", busy(3071),
         "its art takes more than the 16,777,208 bytes a gump may hold"},
    };
    for (const auto& c : cases) {
        stored = {7, 7, {1, 2, 3}};
        const std::string fault = EncodeGumpArt(c.image, stored);
        EXPECT_EQ(fault.substr(0, std::string_view(c.says).size()), c.says) << c.name << ": " << fault;
        EXPECT_EQ(stored.width, 0u) << c.name;
        EXPECT_TRUE(stored.data.empty()) << c.name;
    }
}

}  // namespace
}  // namespace wendrak::uo
