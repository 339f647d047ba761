// Writes a small client whose wearables show each kind of broken link, with
// body and item gumps drawn as shapes a reader recognizes, and the items'
// art, for the report's
// test in a real browser and the README's screenshot.
//
//   wendrak_sample_client DIR [uop | uop-sectors]
//
// With uop its gumps are in gumpartLegacyMUL.uop, as current clients keep
// them: compressed (3), with their data hashes, four rows a table block and
// one row of the last block free. With uop-sectors the table is one block
// of 32 rows, filled out with other gumps, so that rows cross a 512-byte
// sector's boundary as rows of the shipped files' blocks of 100 do: gump
// 0xC5BB's row at offset 482, and the first free row at 992.
//
// Its items' art: land tile 3 and every item but the ring, with the flag
// 0x1234, in artidx.mul and art.mul with the slots up to item 0x7950, or
// (uop, uop-sectors) in artLegacyMUL.uop in compression 1, four rows a
// block and one row free. With uop the sash's animation (0x26C) has its
// walk and its next action in AnimationFrame1.uop (compression 3, four rows
// a block, two of them free), as an EQUIPMENT body of mobtypes.txt.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "uo/formats/gump_index.h"

namespace {

using namespace wendrak::uo;
using namespace wendrak::uo::testing;

constexpr uint32_t kWidth = 90, kHeight = 200;

uint16_t Colour(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// Draws inside(x, y) in a colour shaded from left to right.
template <typename Inside>
void Fill(Pixels& p, Inside inside, uint32_t r, uint32_t g, uint32_t b) {
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            if (!inside(static_cast<double>(x), static_cast<double>(y))) continue;
            const uint32_t shade = x * 6 / kWidth;
            p[y][x] = Colour(r > shade ? r - shade : 0, g > shade ? g - shade : 0, b > shade ? b - shade : 0);
        }
    }
}

Pixels Blank() {
    return Pixels(kHeight, std::vector<uint16_t>(kWidth, 0));
}

// A person: head, neck, body, arms and legs; the female one narrower.
Pixels Body(bool female) {
    Pixels p = Blank();
    const double hips = female ? 17 : 15, shoulders = female ? 16 : 20;
    auto inside = [&](double x, double y) {
        const double cx = kWidth / 2.0;
        if (std::hypot(x - cx, y - 22) < 12) return true;
        if (y >= 32 && y < 40) return std::abs(x - cx) < 5;
        if (y >= 40 && y < 110 && std::abs(x - cx) < shoulders - (y - 40) * (shoulders - hips) / 70)
            return true;
        if (y >= 42 && y < 112 && std::abs(std::abs(x - cx) - shoulders - 1 - (y - 42) / 14) < 4)
            return true;                                                   // arms
        return y >= 110 && y < 195 && std::abs(std::abs(x - cx) - 7) < 6;  // legs
    };
    Fill(p, inside, 29, 22, 17);
    return p;
}

// A robe from the shoulders to the feet, in greys that a hue paints.
Pixels Robe(double flare) {
    Pixels p = Blank();
    Fill(
        p,
        [&](double x, double y) {
            return y >= 38 && y < 190 && std::abs(x - kWidth / 2.0) < 19 + (y - 38) * flare;
        },
        24, 24, 24);
    return p;
}

Pixels Cloak() {
    Pixels p = Blank();
    Fill(
        p,
        [](double x, double y) {
            const double cx = kWidth / 2.0;
            return (std::hypot(x - cx, y - 20) < 15 && std::hypot(x - cx, y - 24) > 10) ||
                   (y >= 34 && y < 170 && std::abs(x - cx) < 24 + (y - 34) * 0.12 && std::abs(x - cx) > 12);
        },
        6, 18, 8);
    return p;
}

Pixels Sash() {
    Pixels p = Blank();
    Fill(
        p, [](double x, double y) { return y > 40 && y < 110 && std::abs((x - 25) - (y - 40) * 0.6) < 5; },
        28, 4, 4);
    return p;
}

// In greys, which the apron's partial hues paint.
Pixels Apron() {
    Pixels p = Blank();
    Fill(
        p, [](double x, double y) { return y >= 70 && y < 150 && std::abs(x - kWidth / 2.0) < 15; }, 28, 28,
        28);
    return p;
}

TestGump Gump(uint32_t id, const Pixels& p) {
    return {id, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), GumpArtBytes(p)};
}

// An item's art: its paperdoll gump at a third of the size, as the item
// lies in a backpack.
TestGump ItemArt(uint32_t item, const Pixels& p) {
    Pixels small;
    for (uint32_t y = 0; y < kHeight; y += 3) {
        small.emplace_back();
        for (uint32_t x = 0; x < kWidth; x += 3) small.back().push_back(p[y][x]);
    }
    return {0x4000 + item, static_cast<int32_t>(small[0].size()), static_cast<int32_t>(small.size()),
            ItemArtBytes(small, 0x1234)};
}

}  // namespace

int main(int argc, char** argv) {
    const bool sectors = argc == 3 && std::string_view(argv[2]) == "uop-sectors";
    const bool uop = sectors || (argc == 3 && std::string_view(argv[2]) == "uop");
    if (argc != 2 && !uop) {
        std::fprintf(stderr, "usage: wendrak_sample_client DIR [uop | uop-sectors]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // 0x26A a robe with both gumps; 0x26B a cloak with its male gump only;
    // 0x26C a sash with both gumps but no frames; 0x26D a ring with
    // nothing; 0x26E an apron whose female gump gump.def fills, in a hue.
    const TestGump gumps[] = {Gump(0x0C, Body(false)), Gump(0x0D, Body(true)), Gump(50618, Robe(0.10)),
                              Gump(60618, Robe(0.16)), Gump(50619, Cloak()),   Gump(50620, Sash()),
                              Gump(60620, Sash()),     Gump(50622, Apron())};
    if (sectors) {
        // Row r of the block is at 40 + 34 r: 0xC5BB's row 13 crosses offset
        // 512 after 30 of its bytes, and the first free row, 28, offset 1024
        // after 32. The rows after it are free too.
        std::vector<UopEntry> entries(32, UopEntry{.freeRow = true});
        std::vector<TestGump> others;
        for (const TestGump& g : gumps) {
            if (g.id != 50619) others.push_back(g);
        }
        for (uint32_t filler = 0x100; others.size() < 27; ++filler)
            others.push_back(PatternGump(filler, 20, 12, filler));
        for (size_t row = 0, i = 0; row < 28; ++row) {
            entries[row] = {.gump = row == 13 ? gumps[4] : others[i++], .compression = 3, .adlerHash = true};
        }
        WriteFile(dir / "gumpartLegacyMUL.uop", WriteUop(entries, 32));
    } else if (uop) {
        std::vector<UopEntry> entries;
        for (const TestGump& g : gumps) entries.push_back({.gump = g, .compression = 3, .adlerHash = true});
        entries.push_back({.freeRow = true});
        WriteFile(dir / "gumpartLegacyMUL.uop", WriteUop(entries, 4));
    } else {
        const MulFiles mul = WriteMul(gumps, 0xFFFF);
        WriteFile(dir / "gumpidx.mul", mul.index);
        WriteFile(dir / "gumpart.mul", mul.art);
    }
    // Every item has its art but the ring, which has nothing at all; land
    // tile 3 has its own.
    const TestGump art[] = {LandTile(3, 0x1234),      ItemArt(0x1F03, Robe(0.10)),
                            ItemArt(0x1F04, Cloak()), ItemArt(0x1F05, Sash()),
                            ItemArt(0x1F07, Apron()), ItemArt(0x1F08, Robe(0.10)),
                            ItemArt(0x1F0E, Cloak()), ItemArt(0x7950, Robe(0.16))};
    if (uop) {
        std::vector<UopEntry> entries;
        for (const TestGump& a : art)
            entries.push_back({.gump = a, .compression = 1, .adlerHash = true, .art = true});
        entries.push_back({.freeRow = true});
        WriteFile(dir / "artLegacyMUL.uop", WriteUop(entries, 4));
    } else {
        const MulFiles mul = WriteMul(art, ArtOfItem(0x7951));
        WriteFile(dir / "artidx.mul", mul.index);
        WriteFile(dir / "art.mul", mul.art);
    }
    WriteFile(dir / "gump.def", "# the apron's female gump shows its male art, dyed\n60622 {50622} 2\n");
    // The bodies walk too, the male for the report's walks, both for preview.
    const TestAnimAction frames[] = {{0x26A, 0, 31}, {0x26A, 1, 31}, {0x26B, 0, 31},
                                     {0x26E, 0, 31}, {400, 0, 31},   {401, 0, 31}};
    const AnimMulFiles anim = WriteAnimIndex(AnimFile::Anim, frames, AnimRecordsFor(AnimFile::Anim, frames));
    WriteFile(dir / "anim.idx", anim.index);
    WriteFile(dir / "anim.mul", anim.mul);
    if (uop && !sectors) {
        const TestAnimAction sash[] = {{0x26C, 0, 31, {}, 3, 0, true}, {0x26C, 1, 31, {}, 3, 0, true}};
        WriteFile(dir / "AnimationFrame1.uop", WriteAnimFrameUop(sash, 4));
        WriteFile(dir / "mobtypes.txt", "620\tEQUIPMENT\t10000\r\n");
    }
    // Hue 1 a deep blue, 2 a red, 3 a green: each 32 shades from dark to light.
    std::vector<std::array<uint16_t, 32>> hues(3);
    for (uint32_t i = 0; i < 32; ++i) {
        hues[0][i] = Colour(i / 4, i / 3, 8 + i * 3 / 4);
        hues[1][i] = Colour(8 + i * 3 / 4, i / 4, i / 4);
        hues[2][i] = Colour(i / 4, 8 + i * 3 / 4, i / 3);
    }
    WriteFile(dir / "hues.mul", WriteHues(hues));
    constexpr uint32_t kWearable = 0x00400000, kPartialHue = 0x00040000;
    const TestItem items[] = {{0x1F03, kWearable | kPartialHue, 0x26A, 20, "robe"},
                              {0x1F04, kWearable, 0x26B, 20, "hooded cloak"},
                              {0x1F05, kWearable, 0x26C, 17, "sash"},
                              {0x1F06, kWearable, 0x26D, 8, "ring"},
                              {0x1F07, kWearable | kPartialHue, 0x26E, 13, "apron <&> \"fine\""},
                              {0x1F08, kWearable | kPartialHue, 0x26A, 20, "robe of the guild"},
                              // For the search: a name of hexadecimal letters, and an item whose ID
                              // in hexadecimal has the digits of the other's in decimal (7950).
                              {0x1F0E, kWearable, 0x26B, 10, "bead necklace"},
                              {0x7950, kWearable | kPartialHue, 0x26A, 20, "robe of office"}};
    WriteFile(dir / "tiledata.mul", WriteTileData(false, 1024, items));
    return 0;
}
