// Item art: an art index of any bytes, MUL or UOP, answers every item with
// art that is drawn inside its picture or refused with a reason; rows of any
// bytes at any size are refused or drawn within the picture; art the tests'
// writer made, and art the encoder made from any image, draws back its
// pixels.
//
// The first byte picks the mode: even reads the rest as files (the second
// byte: MUL or UOP, and the rows alone), odd builds art from the rest.
#include <vector>

#include "uo/formats/gump_encode.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/item_art.h"
#include "uo/formats/item_art_encode.h"
#include "fuzz_support.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

// The art drawn into a picture with guards on both sides.
std::vector<uint8_t> DrawAll(const ItemArt& art, const Hue* hue) {
    const size_t size = size_t{art.Width()} * art.Height() * 4;
    std::vector<uint8_t> picture(size + 64, 0xA5);
    std::fill(picture.begin() + 32, picture.end() - 32, 0);
    art.Draw(hue, picture.data() + 32);
    for (size_t i = 0; i < 32; ++i)
        Require(picture[i] == 0xA5 && picture[picture.size() - 1 - i] == 0xA5, "art stays in its picture");
    for (size_t p = 32 + 3; p < picture.size() - 32; p += 4)
        Require(picture[p] == 0 || picture[p] == 255, "a pixel is drawn or transparent");
    return {picture.begin() + 32, picture.end() - 32};
}

void CheckTaken(ItemArt& art, const std::string& fault) {
    if (!fault.empty()) {
        Require(art.Width() == 0 && art.Height() == 0, "refused art keeps nothing");
        return;
    }
    Hue hue;
    for (size_t i = 0; i < 32; ++i) hue.colours[i] = static_cast<uint16_t>(i * 977);
    hue.partial = true;
    DrawAll(art, nullptr);
    DrawAll(art, &hue);
}

// The slots from first to last, asked and drawn.
void ReadIndex(GumpIndex& index, const ArtFiles& files, uint32_t first, uint32_t last) {
    for (uint32_t id = first; id <= last; ++id) {
        const GumpInfo info = index.Info(id);
        StoredArt stored;
        const std::string fault = index.ReadArt(id, files, stored);
        Require(!fault.empty() || info.state == GumpState::Present, "only a present item has art");
        if (!fault.empty()) continue;
        Require(stored.width == info.width && stored.height == info.height, "the art has the size Info gave");
        ItemArt art;
        const std::string taken = id < kLandTiles
                                      ? art.TakeLand(std::move(stored.data))
                                      : art.Take(stored.width, stored.height, std::move(stored.data));
        CheckTaken(art, taken);
    }
}

void Raw(Input& in) {
    const uint8_t form = in.U8();
    if (form % 3 == 0) {
        // Rows alone: a width, a height, the data.
        const uint32_t width = in.U8() % 80, height = in.U8() % 80;
        const std::string_view data = in.Rest();
        ItemArt art;
        CheckTaken(art, form & 4 ? art.TakeLand({data.begin(), data.end()})
                                 : art.Take(width, height, {data.begin(), data.end()}));
    } else if (form % 3 == 1) {
        // artidx.mul of the length given, art.mul the rest.
        const size_t indexLength = in.U16();
        const std::string_view rest = in.Rest();
        const std::string_view indexBytes = rest.substr(0, indexLength),
                               dataBytes = rest.substr(indexBytes.size());
        MemorySource indexSource(indexBytes), dataSource(dataBytes);
        GumpIndex index = ReadMulGumpIndex(indexSource, "artidx.mul", dataBytes.size(), "art.mul", true,
                                           form & 4 ? MulRecords::AsAsked : MulRecords::Whole, Pictures::Art);
        index.SetDataFiles({&dataSource, nullptr});
        ReadIndex(index, {&dataSource, nullptr}, 0, static_cast<uint32_t>(indexBytes.size() / 12));
    } else {
        // artLegacyMUL.uop; the writer's seeds name items from the land tiles' end on.
        const std::string_view bytes = in.Rest();
        MemorySource source(bytes);
        GumpIndex index = ReadUopGumpIndex(source, "artLegacyMUL.uop", Pictures::Art);
        ReadIndex(index, {}, 0, 4);
        ReadIndex(index, {}, kLandTiles, kLandTiles + 8);
    }
}

void Written(Input& in) {
    const uint32_t width = 1 + in.U8() % 40, height = 1 + in.U8() % 40;
    const bool zeroRuns = in.U8() & 1;
    testing::Pixels rows(height, std::vector<uint16_t>(width));
    RgbaImage image{width, height, {}};
    for (auto& row : rows) {
        for (uint16_t& c : row) {
            c = in.U8() < 128 ? 0 : in.U16();
            image.rgba.insert(image.rgba.end(), {in.U8(), in.U8(), in.U8(), in.U8()});
        }
    }
    // The writer's art draws its colours, the zeros transparent.
    const std::string bytes = testing::ItemArtBytes(rows, 0, zeroRuns);
    ItemArt art;
    Require(art.Take(width, height, {bytes.begin() + 8, bytes.end()}) == "", "written art is taken");
    std::vector<uint8_t> pixels = DrawAll(art, nullptr);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint16_t c = rows[y][x];
            const std::array<uint8_t, 4> want =
                c == 0 ? std::array<uint8_t, 4>{0, 0, 0, 0} : Rgba(c & 0x7FFF, nullptr);
            Require(std::equal(want.begin(), want.end(), pixels.data() + (size_t{y} * width + x) * 4),
                    "written pixels draw as written");
        }
    }
    // The encoder's art draws each pixel as its gump colour, opaque where
    // the image is.
    StoredArt stored;
    Require(EncodeItemArt(image, 0x1234, stored) == "", "an image of this size is encoded");
    const std::vector<unsigned char> record = ItemArtData(stored);
    Require(record.size() == stored.data.size() + 8, "the record is the flag, the size and the rows");
    Require(art.Take(width, height, stored.data) == "", "encoded art is taken");
    pixels = DrawAll(art, nullptr);
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        const uint8_t* p = image.rgba.data() + i * 4;
        const uint16_t c = GumpColourOf(p[0], p[1], p[2], p[3]);
        const std::array<uint8_t, 4> want =
            c == 0 ? std::array<uint8_t, 4>{0, 0, 0, 0} : Rgba(c & 0x7FFF, nullptr);
        Require(std::equal(want.begin(), want.end(), pixels.data() + i * 4),
                "encoded pixels draw as the image");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
