// Pictures to gumps: any bytes are read into RGBA of a size a gump may have,
// or refused with a reason and nothing kept; what is read becomes art that
// the reader takes and that draws each pixel as its nearest gump colour.
// Pictures the tests' writer made from any pixels read back as those pixels.
//
// The first byte picks the mode: even reads the rest as a file; odd takes a
// form, a width, a height and the pixels, and writes them in that form.
#include <cstdlib>
#include <vector>

#include "uo/pictures/image_in.h"
#include "uo/formats/gump_art.h"
#include "uo/formats/gump_encode.h"
#include "fuzz_support.h"
#include "tests/uo/image_writer.h"

namespace {

using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;

std::span<const unsigned char> Bytes(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The image as art, taken by the reader and drawn: transparent under half
// alpha, else opaque and within half a step (Channel8 rises by 8 or 9) of
// each channel.
void CheckArt(const RgbaImage& image) {
    StoredArt stored;
    const std::string fault = EncodeGumpArt(image, stored);
    if (!fault.empty()) {
        Require(StartsWith(fault, "its art takes more than") && stored.data.empty(),
                "only art too large for a gump is refused, and nothing is kept");
        return;
    }
    Require(stored.data.size() <= kMaxGumpArtLength, "the art fits a gump");
    GumpArt art;
    Require(art.Take(stored.width, stored.height, stored.data) == "", "the reader takes the art");
    std::vector<uint8_t> row(size_t{image.width} * 4);
    for (uint32_t y = 0; y < image.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        art.DrawRow(y, nullptr, row.data());
        for (size_t i = 0; i < row.size(); i += 4) {
            const uint8_t* want = image.rgba.data() + size_t{y} * image.width * 4 + i;
            const uint8_t* got = row.data() + i;
            if (want[3] < 128) {
                Require(got[0] == 0 && got[1] == 0 && got[2] == 0 && got[3] == 0,
                        "half transparent is not drawn");
                continue;
            }
            Require(got[3] == 255, "an opaque pixel is drawn");
            for (int c = 0; c < 3; ++c)
                Require(std::abs(got[c] - want[c]) <= 4, "a pixel draws its nearest colour");
        }
    }
}

void Raw(Input& in) {
    const std::string_view file = in.Rest();
    RgbaImage image{3, 3, std::vector<uint8_t>(36)};
    const std::string fault = DecodeImage(Bytes(file), image);
    if (!fault.empty()) {
        Require(image.width == 0 && image.height == 0 && image.rgba.empty(), "a refused image keeps nothing");
        Require(StartsWith(fault, "its ") || StartsWith(fault, "it "),
                "a refusal says what is wrong with it");
        return;
    }
    Require(GumpSizeFault(image.width, image.height).empty(), "an image read has a gump's size");
    Require(image.rgba.size() == size_t{image.width} * image.height * 4, "an image read has all its pixels");
    CheckArt(image);
}

void Written(Input& in) {
    const uint8_t form = in.U8();
    const uint32_t width = 1 + in.U8() % 16, height = 1 + in.U8() % 16;
    RgbaImage truth{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (uint8_t& b : truth.rgba) b = in.U8();
    const bool flag = form & 8, rle = form & 16;
    bool alpha = true;
    std::string file;
    switch (form % 8) {
        case 0:
        case 1: {
            // RGBA, 8 or 16 bits a sample (k * 257: the same 8-bit value).
            const bool wide = form % 8 == 1;
            testing::PngSpec png{width, height, 6, static_cast<uint8_t>(wide ? 16 : 8), flag};
            for (uint8_t b : truth.rgba) png.samples.push_back(static_cast<uint16_t>(wide ? b * 257 : b));
            file = testing::WritePng(png);
            break;
        }
        case 2:
            file = testing::WriteBmp(width, height, truth.rgba, testing::BmpForm::Rgb24, flag);
            alpha = false;
            break;
        case 3:
            file = testing::WriteBmp(width, height, truth.rgba, testing::BmpForm::Rgba32, flag);
            break;
        case 4:
            file = testing::WriteBmp(width, height, truth.rgba, testing::BmpForm::Palette8, flag);
            alpha = false;
            break;
        case 5:
            // A fourth byte of 0 throughout, where no mask names alpha: none.
            file = testing::WriteBmp(width, height, truth.rgba, testing::BmpForm::Rgb32, flag);
            alpha = false;
            break;
        default:
            file = testing::WriteTga(width, height, truth.rgba, form % 8 == 6 ? 24 : 32, rle, flag);
            alpha = form % 8 == 7;
            break;
    }
    if (!alpha) {
        for (size_t i = 3; i < truth.rgba.size(); i += 4) truth.rgba[i] = 255;
    }
    RgbaImage image;
    Require(DecodeImage(Bytes(file), image) == "", "a written picture is read");
    Require(image.width == width && image.height == height && image.rgba == truth.rgba,
            "a written picture reads back as its pixels");
    CheckArt(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
