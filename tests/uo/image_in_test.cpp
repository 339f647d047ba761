// Pictures read as painting programs save them, from files the tests write:
// PNG of every colour type, bit depth and interlace, BMP and TGA in their
// common forms; and what is refused, with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "uo/pictures/image_in.h"
#include "image_writer.h"

namespace wendrak::uo {
namespace {

using testing::BmpForm;
using testing::PngSpec;

std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The decoded image; a failed expectation with the reason if it was refused.
RgbaImage Decoded(const std::string& file, const std::string& name) {
    RgbaImage image;
    const std::string fault = DecodeImage(Bytes(file), image);
    EXPECT_EQ(fault, "") << name;
    if (fault.empty()) {
        EXPECT_EQ(image.rgba.size(), size_t{image.width} * image.height * 4) << name;
    }
    return image;
}

// A picture of every kind of pixel: colour changing along both sides, pairs
// of equal pixels (runs for RLE), alpha 0, 120 and 240.
RgbaImage Pattern(uint32_t width, uint32_t height) {
    RgbaImage image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    uint8_t* px = image.rgba.data();
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x, px += 4) {
            const uint32_t k = x / 2;
            px[0] = static_cast<uint8_t>(k * 40 + y * 17);
            px[1] = static_cast<uint8_t>(y * 60 + k * 3);
            px[2] = static_cast<uint8_t>(k * y * 9 + 1);
            px[3] = static_cast<uint8_t>((k + y) % 3 * 120);
        }
    }
    return image;
}

RgbaImage Opaque(RgbaImage image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

void ExpectSame(const RgbaImage& got, const RgbaImage& want, const std::string& name) {
    EXPECT_EQ(got.width, want.width) << name;
    EXPECT_EQ(got.height, want.height) << name;
    EXPECT_EQ(got.rgba, want.rgba) << name;
}

// A PNG's samples: a pattern of every level the depth has, or of the
// palette's entries.
PngSpec Png(uint8_t type, uint8_t depth, uint32_t width, uint32_t height, bool interlaced = false) {
    PngSpec p{width, height, type, depth, interlaced};
    const uint32_t levels = type == 3 ? std::min(1u << depth, 40u) : depth == 16 ? 256 : 1u << depth;
    const uint32_t channels = testing::PngChannels(type);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < channels; ++c) {
                const uint32_t v = (x * 7 + y * 13 + c * 5 + x * y) % levels;
                // 16-bit samples as k * 257, whose 8-bit value is k by any rounding.
                p.samples.push_back(static_cast<uint16_t>(depth == 16 ? v * 257 : v));
            }
        }
    }
    if (type == 3) {
        for (uint32_t i = 0; i < levels; ++i)
            p.palette +=
                {static_cast<char>(i * 37), static_cast<char>(i * 91 + 7), static_cast<char>(255 - i * 5)};
    }
    return p;
}

// tRNS: alphas for the palette's first entries, or the first pixel's
// samples as the transparent grey or RGB.
PngSpec WithTransparency(PngSpec p) {
    if (p.colourType == 3) {
        p.transparency = std::string("\x00\x5A\xC8", 3);
        return p;
    }
    for (uint32_t c = 0; c < testing::PngChannels(p.colourType); ++c)
        p.transparency += {static_cast<char>(p.samples[c] >> 8), static_cast<char>(p.samples[c] & 0xFF)};
    return p;
}

// What a PNG pixel shows, as the PNG format defines it.
std::array<uint8_t, 4> Shown(const PngSpec& p, size_t pixel) {
    const uint32_t channels = testing::PngChannels(p.colourType);
    const uint16_t* s = p.samples.data() + pixel * channels;
    const auto eight = [&](uint16_t v) {
        return static_cast<uint8_t>(p.depth == 16 ? v >> 8 : v * 255 / ((1u << p.depth) - 1));
    };
    bool keyed = !p.transparency.empty() && p.colourType != 3;
    for (uint32_t c = 0; keyed && c < channels; ++c) {
        const auto* t = reinterpret_cast<const unsigned char*>(p.transparency.data()) + 2 * c;
        keyed = (t[0] << 8 | t[1]) == s[c];
    }
    const uint8_t keyAlpha = keyed ? 0 : 255;
    switch (p.colourType) {
        case 0:
            return {eight(s[0]), eight(s[0]), eight(s[0]), keyAlpha};
        case 2:
            return {eight(s[0]), eight(s[1]), eight(s[2]), keyAlpha};
        case 3: {
            const auto* rgb = reinterpret_cast<const unsigned char*>(p.palette.data()) + 3 * s[0];
            const uint8_t a = s[0] < p.transparency.size() ? static_cast<uint8_t>(p.transparency[s[0]]) : 255;
            return {rgb[0], rgb[1], rgb[2], a};
        }
        case 4:
            return {eight(s[0]), eight(s[0]), eight(s[0]), eight(s[1])};
        default:
            return {eight(s[0]), eight(s[1]), eight(s[2]), eight(s[3])};
    }
}

TEST(ImageIn, ReadsPngOfEveryColourTypeAndDepth) {
    const struct {
        const char* name;
        PngSpec png;
    } cases[] = {
        {"grey 1-bit", Png(0, 1, 13, 11)},
        {"grey 2-bit", Png(0, 2, 13, 11)},
        {"grey 4-bit, a grey transparent", WithTransparency(Png(0, 4, 13, 11))},
        {"grey 8-bit", Png(0, 8, 13, 11)},
        {"grey 16-bit, a grey transparent", WithTransparency(Png(0, 16, 13, 11))},
        {"grey and alpha 8-bit", Png(4, 8, 13, 11)},
        {"grey and alpha 16-bit", Png(4, 16, 13, 11)},
        {"RGB 8-bit, a colour transparent", WithTransparency(Png(2, 8, 13, 11))},
        {"RGB 16-bit", Png(2, 16, 13, 11)},
        {"RGBA 8-bit", Png(6, 8, 13, 11)},
        {"RGBA 16-bit", Png(6, 16, 13, 11)},
        {"palette 1-bit", Png(3, 1, 13, 11)},
        {"palette 2-bit", Png(3, 2, 13, 11)},
        {"palette 4-bit with alphas", WithTransparency(Png(3, 4, 13, 11))},
        {"palette 8-bit with alphas", WithTransparency(Png(3, 8, 13, 11))},
        {"interlaced RGBA 8-bit", Png(6, 8, 13, 11, true)},
        {"interlaced palette 2-bit with alphas", WithTransparency(Png(3, 2, 13, 11, true))},
        {"interlaced grey 1-bit", Png(0, 1, 13, 11, true)},
        {"interlaced RGB 16-bit", Png(2, 16, 13, 11, true)},
        {"interlaced 1 x 1", Png(6, 8, 1, 1, true)},
        {"a single column", Png(4, 8, 1, 9)},
    };
    for (const auto& c : cases) {
        RgbaImage want{c.png.width, c.png.height, {}};
        for (size_t i = 0; i < size_t{c.png.width} * c.png.height; ++i) {
            const auto px = Shown(c.png, i);
            want.rgba.insert(want.rgba.end(), px.begin(), px.end());
        }
        ExpectSame(Decoded(testing::WritePng(c.png), c.name), want, c.name);
    }
}

TEST(ImageIn, ReadsBmpAndTgaInTheirCommonForms) {
    const RgbaImage image = Pattern(5, 3), wide = Pattern(140, 2);
    const auto bmp = [](const RgbaImage& i, BmpForm form, bool topDown) {
        return testing::WriteBmp(i.width, i.height, i.rgba, form, topDown);
    };
    const auto tga = [](const RgbaImage& i, uint8_t bits, bool rle, bool topDown) {
        return testing::WriteTga(i.width, i.height, i.rgba, bits, rle, topDown);
    };
    const struct {
        const char* name;
        std::string file;
        RgbaImage want;
    } cases[] = {
        // 5 pixels of 3 bytes: each row padded by one byte.
        {"BMP 24-bit", bmp(image, BmpForm::Rgb24, false), Opaque(image)},
        {"BMP 24-bit, top-down", bmp(image, BmpForm::Rgb24, true), Opaque(image)},
        {"BMP 32-bit with alpha", bmp(image, BmpForm::Rgba32, false), image},
        {"BMP 32-bit with alpha, top-down", bmp(image, BmpForm::Rgba32, true), image},
        // A fourth byte of 0 throughout is no alpha: the picture is not invisible.
        {"BMP 32-bit without alpha", bmp(image, BmpForm::Rgb32, false), Opaque(image)},
        {"BMP 8-bit", bmp(image, BmpForm::Palette8, false), Opaque(image)},
        {"BMP 8-bit, top-down", bmp(image, BmpForm::Palette8, true), Opaque(image)},
        {"BMP 1 x 1", bmp(Pattern(1, 1), BmpForm::Rgb24, false), Opaque(Pattern(1, 1))},
        {"TGA 24-bit", tga(image, 24, false, false), Opaque(image)},
        {"TGA 32-bit, top-down", tga(image, 32, false, true), image},
        {"TGA 24-bit RLE, top-down", tga(image, 24, true, true), Opaque(image)},
        {"TGA 32-bit RLE", tga(image, 32, true, false), image},
        {"TGA 32-bit RLE, runs past a packet", tga(wide, 32, true, false), wide},
    };
    for (const auto& c : cases) ExpectSame(Decoded(c.file, c.name), c.want, c.name);
}

TEST(ImageIn, RefusesWhatNoGumpCanBeAndWhatIsNoImage) {
    const RgbaImage image = Pattern(13, 11);
    const std::string png = testing::WritePng(Png(6, 8, 13, 11));
    std::string damagedPng = png;
    for (size_t i = png.size() - 30; i < png.size() - 16; ++i)
        damagedPng[i] = static_cast<char>(~damagedPng[i]);
    const std::string bmp = testing::WriteBmp(13, 11, image.rgba, BmpForm::Rgb24);
    const std::string tga = testing::WriteTga(13, 11, image.rgba, 32, false);
    const std::string tgaRle = testing::WriteTga(13, 11, image.rgba, 32, true);
    std::string rleBmp = testing::BmpHeader(13, 11, BmpForm::Palette8) + std::string(200, '\x01');
    rleBmp[30] = 1;  // BI_RLE8
    const struct {
        const char* name;
        std::string file;
        const char* says;
    } cases[] = {
        // Headers alone: refused for their size before any pixel is looked for.
        {"a PNG of 60000 x 60000", testing::PngHeader(60000, 60000, 6, 8, false),
         "its size 60000 x 60000 is more than the 16,777,216 pixels that a gump may have"},
        {"a palette PNG of 60000 x 60000", testing::PngHeader(60000, 60000, 3, 8, false),
         "its size 60000 x 60000 is more than"},
        {"a BMP of 60000 x 60000", testing::BmpHeader(60000, 60000, BmpForm::Rgb24),
         "its size 60000 x 60000 is more than"},
        {"a BMP of 20000 x 20000", testing::BmpHeader(20000, 20000, BmpForm::Rgba32, true),
         "its size 20000 x 20000 is more than"},
        {"a TGA of 60000 x 60000", testing::TgaHeader(60000, 60000, 32, false),
         "its size 60000 x 60000 is more than"},
        {"a PNG of 4097 x 4096", testing::PngHeader(4097, 4096, 0, 1, false),
         "its size 4097 x 4096 is more than"},
        {"a PNG wider than 16 bits", testing::PngHeader(65536, 1, 6, 8, false),
         "its size 65536 x 1 is more than the 65,535 pixels a side that a gump may have"},
        {"a PNG of no pixels", testing::PngHeader(0, 4, 6, 8, false), "its size 0 x 4 has no pixels"},
        {"a PNG cut short", png.substr(0, png.size() / 2), "its PNG data is damaged or cut short"},
        {"a PNG without its end", png.substr(0, png.size() - 12), "its PNG data is cut short"},
        {"a PNG whose image data is damaged", damagedPng, "its PNG data is damaged or cut short"},
        {"a PNG signature alone", png.substr(0, 8), "its PNG data is damaged or cut short"},
        {"a BMP cut short", bmp.substr(0, bmp.size() - 10), "its BMP data is cut short"},
        {"a BMP header alone", testing::BmpHeader(13, 11, BmpForm::Rgb24), "its BMP data is cut short"},
        {"a BMP in RLE", rleBmp, "its BMP data is compressed (method 1), which is not read"},
        {"a TGA cut short", tga.substr(0, tga.size() - 1), "its TGA data is cut short"},
        {"an RLE TGA cut short", tgaRle.substr(0, tgaRle.size() - 3), "its TGA data is cut short"},
        {"a JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20),
         "it is not a PNG, BMP or TGA image"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14),
         "it is not a PNG, BMP or TGA image"},
        {"text", "robe, male, 50618\n", "it is not a PNG, BMP or TGA image"},
        {"nothing", "", "it is not a PNG, BMP or TGA image"},
    };
    for (const auto& c : cases) {
        RgbaImage out = image;  // what was there before is not left
        const std::string fault = DecodeImage(Bytes(c.file), out);
        EXPECT_EQ(fault.substr(0, std::string_view(c.says).size()), c.says) << c.name << ": " << fault;
        EXPECT_EQ(out.width, 0u) << c.name;
        EXPECT_EQ(out.height, 0u) << c.name;
        EXPECT_TRUE(out.rgba.empty()) << c.name;
    }
}

// The size rule alone, at its edges: 16 bits a side, and as many pixels as
// the readers draw.
TEST(ImageIn, GumpSizesAreAtLeastOnePixelAndAtMostWhatTheReadersTake) {
    const struct {
        uint64_t width, height;
        bool fits;
    } cases[] = {{1, 1, true},
                 {0, 1, false},
                 {1, 0, false},
                 {4096, 4096, true},
                 {4097, 4096, false},
                 {65535, 256, true},
                 {65535, 257, false},
                 {1, 65535, true},
                 {65536, 1, false},
                 {1, 65536, false},
                 {uint64_t{1} << 32, 1, false}};
    for (const auto& c : cases) {
        const std::string fault = GumpSizeFault(c.width, c.height);
        EXPECT_EQ(fault.empty(), c.fits) << c.width << " x " << c.height << ": " << fault;
        if (!c.fits) {
            EXPECT_EQ(fault.rfind("its size ", 0), 0u) << fault;
        }
    }
}

}  // namespace
}  // namespace wendrak::uo
