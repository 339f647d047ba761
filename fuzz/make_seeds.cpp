// Writes the fuzz targets' seed inputs, made from the same kinds of files as
// the reader tests use, and the empty work corpora libFuzzer adds to.
//
//   make_seeds SEEDS_DIR CORPUS_DIR
//
// Each seed starts with the target's mode byte: even for a file as it is,
// odd for the fields its writer mode builds a file from.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "uo/formats/hues.h"
#include "uo/formats/tiledata.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "uo/writers/journal.h"
#include "tests/uo/image_writer.h"
#include "tests/uo/transform_writer.h"

namespace fs = std::filesystem;
using namespace wendrak::uo;
using namespace wendrak::uo::testing;

namespace {

const char* const kTargets[] = {"mul_index",   "uop_index",      "gump_def",        "tiledata",   "numbers",
                                "verdata",     "gump_data",      "conv_def",        "anim_index", "mob_types",
                                "anim_frames", "anim_mul_block", "anim_uop_action", "anim_vd",    "gump_art",
                                "item_art",    "hues",           "image_in",        "journal"};

class Seeds {
public:
    Seeds(fs::path dir) : m_dir(std::move(dir)) {}
    void Add(const std::string& name, const std::string& bytes) { WriteFile(m_dir / name, bytes); }

private:
    fs::path m_dir;
};

// A literal with its zero bytes.
template <size_t N>
std::string B(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

std::string Le(uint64_t v, size_t bytes) {
    std::string out;
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}

void MulIndexSeeds(Seeds seeds) {
    const TestGump gumps[] = {{0, 1, 1}, {3, 44, 71}, {7, 300, 4000}, {9, 0, 5}};
    const MulFiles mul = WriteMul(gumps, 12);
    // Raw: flags (bit 0: the art's size follows), the size, the index.
    seeds.Add("raw_whole", B("\x00\x01") + Le(mul.art.size(), 4) + mul.index);
    seeds.Add("raw_no_art", B("\x00\x00") + Le(0, 4) + mul.index);
    seeds.Add("raw_part_record", B("\x00\x01") + Le(100, 4) + mul.index + "\x01\x02\x03");
    // Writer: flags, slots, the gumps' count and fields.
    seeds.Add("writer", B("\x01\x00") + Le(200, 2) + "\x03" + Le(5, 2) + Le(44, 2) + Le(71, 2) + Le(199, 2) +
                            Le(0xFFFF, 2) + Le(0xFF, 2) + Le(5, 2) + Le(1, 2) + Le(1, 2));
    seeds.Add("writer_limit",
              B("\x01\x13\x02") + Le(0x7E, 1) + B("\x10\x00\x10\x00") + Le(0x80, 1) + B("\x01"));
}

void UopIndexSeeds(Seeds seeds) {
    std::vector<UopEntry> entries;
    for (uint32_t id : {50000u, 50618u, 60618u, 12u, 65534u, 0u, 7u}) {
        entries.push_back({{id, int32_t(id % 97 + 1), 30}});
    }
    entries.push_back({{9, 5, 5}, 0, 0, 0, 0});
    entries.push_back({{11, 5, 5}, 0, 12, 0, -1});
    entries.push_back({{1, 4, 4}, 1});
    entries.push_back({{2, 4, 4}, 3});
    entries.push_back({{5, 4, 70000}});
    entries.push_back({{7, 9, 9}});
    // The edges of the size check: the largest size that is one, and the first that is not.
    entries.push_back({{13, 65535, 65535}});
    entries.push_back({{14, 65536, 1}});
    seeds.Add("raw_chained", B("\x00\x00") + WriteUop(entries, 3));
    seeds.Add("raw_one_block", B("\x00\x00") + WriteUop(entries, 20));
    seeds.Add("raw_empty", B("\x00\x00") + WriteUop({}, 1));
    // Writer: entries per block, count, then each entry's kind and fields.
    seeds.Add("writer",
              B("\x01\x02\x06\x80\x01\x04\x00\x04\x00\x00\x12\x00\x20\x00\x05\x00\x84\x03\x07\x00"
                "\x07\x00\x81\x01\x10\x00\x00\x00\x00\x00\x01\x00\x06\x02\x00\x03\x00\x03\x00\x0F\x00"
                "\x66\x61\x00\x10\x00\x10\x00\x05\x00"));
}

void GumpDefSeeds(Seeds seeds) {
    const std::string text(testing::kSampleGumpDef);
    // Raw: the definition to add behind, then the text.
    seeds.Add("raw_test_client", B("\x00\x10\x27\x20\x4E") + text);
    seeds.Add("raw_long_line", B("\x00\xCA\xEC\xBA\xC5") + std::string(5000, '1') + "\n60618 {50618} 0");
    // Writer: the line count, then each line's kind and fields.
    seeds.Add("writer", B("\x01\x08\x10\xCA\xEC\xBA\xC5\x3C\x01\x00\x02\x00\x03\x00\x21\x10\x00\x20\x00\x07"
                          "\x0A\x03\x02\x03\x07\x90\xCA\xEC\x01\x00\xC1\x05\x00\x06\x00"));
}

void TileDataSeeds(Seeds seeds) {
    const TestItem items[] = {{0, kWearableFlag, 0x26A},
                              {33, kWearableFlag | 1, 0x3E8},
                              {40, 0x1, 0x190},
                              {63, kWearableFlag, 0xFFFF}};
    // Raw: flags (the low two bits put a zero land block in front), a length,
    // then the statics of a written file without its land block.
    for (bool wide : {false, true}) {
        const std::string land = WriteTileData(wide, 0, {});
        const std::string file = WriteTileData(wide, 2, items);
        seeds.Add(wide ? "raw_wide" : "raw_classic",
                  B("\x00") + (wide ? "\x02" : "\x01") + Le(0, 4) + file.substr(land.size()));
    }
    // Writer: flags (bit 0: wide), groups, the items' count and fields.
    seeds.Add("writer_classic", B("\x01\x00\x03\x03") + Le(5, 2) + "\x02" + Le(0x26A, 2) + Le(40, 2) +
                                    B("\x00") + Le(0x190, 2) + Le(95, 2) + "\x01" + Le(kWearableFlag | 1, 4) +
                                    Le(0xFFFF, 2));
    seeds.Add("writer_wide", B("\x01\x01\x02\x02") + Le(33, 2) + "\x02" + Le(0x3E8, 2) + Le(33, 2) +
                                 B("\x00") + Le(0x3E8, 2));
}

void NumbersSeeds(Seeds seeds) {
    const char* const tokens[] = {"26A",         "0x26A",    "0C350",    "190-1A0",     "50618",
                                  "60000-60010", "  -0x51g", "ffffffff", "-2147483648", "2147483648",
                                  "100000000",   "0x",       "1A0-190",  "0x10-16",     "26A xyz"};
    int n = 0;
    for (const char* token : tokens) seeds.Add("token" + std::to_string(n++), token);
    seeds.Add("stream", "# ids\n26A\r\n0xC5BA # comment\n\t50000-50010\n" + std::string(70, 'F') + "\n");
    seeds.Add("old line ends", "26A\r# a comment that runs past a block 1 2 3\r\r\n27A #\r\n\r28A");
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void GumpDataSeeds(Seeds seeds) {
    // A gump of 12 x 10: its size, a row table and a run a row.
    std::string gump = Le(12, 4) + Le(10, 4);
    for (int row = 0; row < 10; ++row) gump += Le(10 + row, 4);
    for (int row = 0; row < 10; ++row) gump += Le(0x8000 | row * 3, 2) + Le(12, 2);
    const Bytes final(gump.begin(), gump.end());
    const Bytes t = Transform(final, Bytes{0x5A, 0x5A, 0x5A});
    const std::string z = Text(Deflate(final)), tz = Text(Deflate(t));
    // Raw: flags (the low two bits the compression, 4 the transform alone,
    // 8 all bytes asked for, 16 a 32-bit declared length), the compression
    // when the low bits are 3, the bytes asked for unless all are, the
    // declared length, the stored bytes.
    seeds.Add("raw_stored", B("\x00\x00") + Le(8, 2) + Le(0, 2) + gump);
    seeds.Add("raw_zlib", B("\x00\x01") + Le(8, 2) + Le(final.size(), 2) + z);
    seeds.Add("raw_zlib_whole", B("\x00\x19") + Le(final.size(), 4) + z);
    seeds.Add("raw_zlib_cut", B("\x00\x09") + Le(final.size(), 2) + z.substr(0, z.size() - 3));
    seeds.Add("raw_transformed", B("\x00\x02") + Le(8, 2) + Le(t.size(), 2) + tz);
    seeds.Add("raw_transformed_whole", B("\x00\x0A") + Le(t.size(), 2) + tz);
    seeds.Add("raw_transform", B("\x00\x0C") + Le(0, 2) + Text(t));
    seeds.Add("raw_transform_part", B("\x00\x04") + Le(9, 2) + Le(0, 2) + Text(t));
    seeds.Add("raw_unknown", B("\x00\x03") + Le(7, 2) + Le(8, 2) + Le(final.size(), 2) + z);
    // Writer: flags (1 the transform, 2 all bytes asked for, 4 padding, 8 a
    // declared length set wrong), the bytes asked for unless all are, the
    // shape (bit 7 all byte values, else the low three bits' count of bits;
    // bit 6 each byte twice; bits 4-5 zero: stored uncompressed), the
    // padding's length, how wrong, then the padding and the bytes.
    seeds.Add("writer_zlib", B("\x01\x02\x80") + gump);
    seeds.Add("writer_transform", B("\x01\x05") + Le(8, 2) + B("\x90\x03") + "pad" + gump);
    seeds.Add("writer_runs", B("\x01\x0B\x52\x05") + std::string(300, '\x0F') + gump);
    seeds.Add("writer_empty", B("\x01\x03\x80"));
}

}  // namespace

// Journals as import and set-item leave them.
void JournalSeeds(Seeds seeds) {
    Change mul{"import 0xC5BA and 1 more", {}};
    mul.files.push_back({"gumpart.mul", FileChange::How::InPlace, 7664, 11208, {}, {}});
    mul.files.push_back(
        {"gumpidx.mul",
         FileChange::How::Rewritten,
         786420,
         786432,
         {},
         {{607416, std::string(12, '\xFF'), Le(7664, 4) + Le(3544, 4) + Le(20 << 16 | 44, 4), ""},
          {786420, std::string(12, '\0'), Le(9000, 4) + Le(10, 4) + Le(1 << 16 | 1, 4), ""}}});
    Change uop{"import 0xC5C0", {}};
    uop.files.push_back({"gumpartLegacyMUL.uop",
                         FileChange::How::InPlace,
                         5000,
                         6000,
                         {},
                         {{24, Le(4, 4), Le(5, 4), ""}, {32, std::string(8, '\0'), Le(5000, 8), ""}}});
    Change item{"set-item 0x5", {}};
    item.files.push_back({"tiledata.mul",
                          FileChange::How::Rewritten,
                          3188736,
                          3188736,
                          {},
                          {{428200, std::string(37, 'a'), std::string(37, 'b'), ""}}});
    const std::vector<Change> all = {mul, uop, item};
    seeds.Add("three", JournalText(all));
    seeds.Add("one", JournalText({item}));
    seeds.Add("empty", JournalText({}));
}

void VerdataSeeds(Seeds seeds) {
    const TestPatch patches[] = {GumpPatch({50618, 44, 71}),
                                 {30, 513, std::string(1188, '\0')},
                                 {4, 2, "x"},
                                 {12, 60619, "", 0, -1, 0}};
    seeds.Add("raw", B("\x00") + WriteVerdata(patches));
    seeds.Add("raw_count_past_end", B("\x00") + Le(1000, 4) + WriteVerdata(patches).substr(4));
    // Writer: the count, then per patch its kind, block, data length and extra.
    seeds.Add("writer", B("\x01\x03\x00") + Le(50618, 2) + "\x10" + Le(44 << 16 | 71, 4) + "\x01" +
                            Le(513, 2) + "\x20" + Le(0, 4) + "\x42" + Le(5, 2) + "\x01" + Le(7, 4));
}

void ConvDefSeeds(Seeds seeds) {
    // Raw: the file kind (bodyconv.def even), the anim files present, the text.
    seeds.Add("raw_bodyconv", B("\x00\x00\x3C") + SampleBodyConv().text);
    seeds.Add("raw_bodyconv_some_files", B("\x00\x00\x24") + SampleBodyConv().text);
    seeds.Add("raw_equipconv", B("\x00\x01\x00") + SampleEquipConv().text);
    seeds.Add("raw_bodyconv_bad", B("\x00\x00\x7C") +
                                      "abc 1 2 3 4\n400\n400 -2 -1 -1 -1\n400 1 2 3 4 5 6\r400 1-1 1 1\r\n" +
                                      std::string(5000, '1') + "\n401 1 2 3 4");
    seeds.Add(
        "raw_equipconv_bad",
        B("\x00\x01\x00") + "x 1 2 0 0\n1 2 3 0\n1 2 3 -2 0\n1 15535 1 0 0\r1 2 3 0 65536\n1 2 3 0 0\n");
    // Writer: the file kind, the line count, then each line's fields and form.
    seeds.Add("writer_bodyconv", B("\x01\x00\x04\x00\x03\x90\x01\x91\x01\x05\x00\x13\x00\x00\x2A"
                                   "\x00\x12\x77\x00\x00\x00\x40\x01\x00\x00\xC3\x3C"));
    seeds.Add("writer_equipconv", B("\x01\x01\x05\x01\x02\x00\xD5\x01\x00\x00\x00\x01\x02\x01\xD6\x01"
                                    "\x21\x00\x46\x02\x03\x02\x30\xF2\xD7\x01\x00\x00\x85\x01\x02\x00"
                                    "\xD8\x01\x00\x00\x12\x00\x00\x00\x00\x00\x00\x00\xC0"));
}

void AnimIndexSeeds(Seeds seeds) {
    const TestAnimAction actions[] = {{0, 12, 0x1F},  {199, 0, 0x01},  {200, 12, 0x10}, {300, 5, 0x04},
                                      {399, 3, 0x02}, {400, 12, 0x11}, {401, 0, 0x01}};
    // Raw: the file, whether anim.mul's size follows, the size, four
    // bodies to check, then the index.
    for (AnimFile file : {AnimFile::Anim, AnimFile::Anim2, AnimFile::Anim3}) {
        const AnimMulFiles mul = WriteAnimIndex(file, actions, AnimRecordsFor(file, actions));
        const std::string front = Le(static_cast<uint64_t>(file), 1) + "\x01" + Le(mul.mulSize, 4) +
                                  Le(400, 2) + Le(300, 2) + Le(200, 2) + Le(0, 2);
        seeds.Add(std::string("raw_") + AnimIndexName(file), B("\x00") + front + mul.index);
        seeds.Add(std::string("raw_short_mul_") + AnimIndexName(file),
                  B("\x00") + Le(static_cast<uint64_t>(file), 1) + "\x01" + Le(mul.mulSize / 2, 4) +
                      std::string(8, '\0') + mul.index + "\x01\x02");
    }
    // Writer: the file, the actions' count, each body, action and directions.
    seeds.Add("writer", B("\x01\x02\x04") + Le(400, 2) + "\x22\x1F" + Le(350, 2) + "\x15\x01" + Le(1, 2) +
                            "\x00\x10" + Le(299, 2) + "\x0C\x03");
}

void MobTypesSeeds(Seeds seeds) {
    seeds.Add("raw_sample", B("\x00") + std::string(kSampleMobTypes));
    const TestMobType lines[] = {
        {400, "HUMAN", 0x10000}, {1, "MONSTER", 0}, {400, "HUMAN", 0}, {9, "ANIMAL", 2}};
    seeds.Add("raw_crlf_comments", B("\x00") + WriteMobTypes(lines, kMobCrlf | kMobComments | kMobTrailing));
    seeds.Add("raw_cr_mixed",
              B("\x00") + WriteMobTypes(lines, kMobCrOnly | kMobMixedBlanks | kMobBlankLines));
    // Writer: the forms, the lines' count, each ID, type and flags.
    seeds.Add("writer", B("\x01\x3F\x03") + Le(400, 2) + "\x03" + Le(0x10000, 4) + Le(1, 2) + "\x00" +
                            Le(0, 4) + Le(400, 2) + "\x03" + Le(2, 4));
}

void AnimFramesSeeds(Seeds seeds) {
    const TestAnimAction first[] = {{400, 0}, {400, 5}, {1255, 99}, {7, 12}};
    const TestAnimAction second[] = {{400, 5}, {401, 0}, {1255, 3}};
    const std::string a = WriteAnimFrameUop(first, 3), b = WriteAnimFrameUop(second, 1);
    // Raw: the files' count, their lengths, three bodies, the bytes.
    const std::string bodies = Le(400, 2) + Le(1255, 2) + Le(401, 2);
    seeds.Add("raw_two", B("\x00\x01") + Le(a.size(), 2) + Le(0, 2) + Le(0, 2) + bodies + a + b);
    seeds.Add("raw_one", B("\x00\x00") + Le(0, 6) + bodies + a);
    // Writer: the files' count, then for each entries per block, the count,
    // each body (two bytes) and action.
    seeds.Add("writer", B("\x01\x01\x02\x03\x01\x00\x05\x01\x00\x06\x03\x03\x63\x00\x02\x01\x01\x00\x05"));
}

void AnimBlockSeeds(Seeds mul, Seeds uop) {
    TestBlock block = PatternBlock(21, 3);
    block.frames[1].width = 0;
    block.frames[1].pixels.clear();
    mul.Add("raw_pattern", B("\x00") + MulBlockBytes(block));
    mul.Add("raw_across_rows", B("\x00") + MulBlockBytes(PatternBlock(8, 2), kRunsAcrossRows | kNoEndMark));
    mul.Add("raw_no_frames", B("\x00") + MulBlockBytes(TestBlock{}));
    // Writer: forms, count, then a palette seed and each frame's size,
    // centre and pixels.
    mul.Add("writer", B("\x01\x01\x02\x05\x00\x02\x02\x01\xFE\x03\xFF\x00\x09\x00\x03\x00\x00"));
    TestUopAction a{400, 0, {}, 0, {{1, 1}}};
    for (uint32_t d = 0; d < 5; ++d) a.directions[d] = PatternBlock(PatternSeed(400, 0, d), 3);
    uop.Add("raw_gaps", B("\x00\x00\x01") + UopActionBytes(a));
    a.numberBase = 10;
    a.leftOut.clear();
    uop.Add("raw_equipment", B("\x00\x00\x00") + UopActionBytes(a));
    // Writer: action, frames a direction, gaps and their places, then each
    // direction's block as the MUL writer mode takes it.
    uop.Add("writer", B("\x01\x04\x01\x01\x02\x00") + std::string(5 * 12, '\x03'));
}

void AnimVdSeeds(Seeds seeds) {
    // Raw: a file of each type as UOFiddler exports one, then damage: a
    // record past the end, one of no length, bytes after the blocks, an
    // index cut short.
    std::vector<TestVdBlock> blocks(175);
    for (uint32_t i : {0u, 4u, 12u, 64u, 109u, 174u}) {
        blocks[i] = {MulBlockBytes(PatternBlock(PatternSeed(400, i / 5, i % 5), 1 + i % 3)),
                     static_cast<int32_t>(i) - 2};
    }
    for (uint16_t type : {0, 1, 2}) {
        seeds.Add("raw_type" + std::to_string(type), B("\x00") + VdFileBytes(type, blocks));
    }
    std::string damaged = VdFileBytes(1, blocks);
    PutU32(damaged, 4 + 4 * 12, static_cast<uint32_t>(damaged.size() + 100));
    PutU32(damaged, 4 + 12 * 12 + 4, 0);
    seeds.Add("raw_damaged", B("\x00") + damaged + "after the blocks");
    seeds.Add("raw_cut_index", B("\x00") + VdFileBytes(0, blocks).substr(0, 4 + 30 * 12 + 7));
    // Writer: type, the blocks' count, then each block's record, extra,
    // forms, frames' count, palette seed and each frame's size, centre and
    // pixels.
    seeds.Add("writer", B("\x01\x02\x03") + B("\x00\x05\x00\x00\x00\x00\x01") + Le(7, 2) +
                            B("\x02\x02\x01\x01\x03\xFF\x09\x04") + B("\xAE\xFF\xFF\xFF\xFF\x01\x02") +
                            Le(8, 2) + B("\x03\x01\xFE\x00\x05\x06\x07\x00\x00\x09\x09") +
                            B("\x09\x00\x00\x00\x00\x00\x00") + Le(9, 2));
}

void GumpArtSeeds(Seeds seeds) {
    // Raw: width, height, then the data.
    seeds.Add("raw_pattern", B("\x00") + Le(13, 1) + Le(9, 1) + GumpArtBytes(ArtPattern(13, 9, 2)));
    std::string damaged = GumpArtBytes(ArtPattern(6, 4, 0));
    PutU32(damaged, 8, 1);
    seeds.Add("raw_damaged", B("\x00") + Le(6, 1) + Le(4, 1) + damaged);
    // Writer: width, height, then for each pixel a byte (under 128:
    // transparent) and its colour.
    seeds.Add("writer", B("\x01\x03\x02") + B("\x00\xff\x1f\x7c\x80\x10\x42\x00\xff\xff\xff\x90\x00\x80"));
}

void ItemArtSeeds(Seeds seeds) {
    // Raw rows: form 0, width, height, the rows; a land tile (form 4).
    const std::string art = ItemArtBytes(ArtPattern(13, 9, 2), 7);
    seeds.Add("raw_rows", B("\x00\x00") + Le(13, 1) + Le(9, 1) + art.substr(8));
    seeds.Add("raw_land", B("\x00\x04\x00\x00") + LandTile(0, 0x1234).art);
    // artidx.mul and art.mul: form 1, the index's length, the two files.
    const TestGump arts[] = {PatternArt(2, 10, 6, 1), LandTile(0, 0x4321), PatternArt(3, 0, 0)};
    const MulFiles mul = WriteMul(arts, 5);
    seeds.Add("raw_mul",
              B("\x00\x01") + Le(static_cast<uint32_t>(mul.index.size()), 2) + mul.index + mul.art);
    // artLegacyMUL.uop: form 2, the file, its entries' compressions mixed.
    std::vector<UopEntry> entries;
    for (uint32_t i = 0; i < 4; ++i) {
        UopEntry e;
        e.art = true;
        e.gump = PatternArt(0x4000 + i, 6 + i, 5, i);
        e.compression = static_cast<int16_t>(i == 1 ? 1 : i == 2 ? 3 : 0);
        e.placeholder = i == 3;
        entries.push_back(e);
    }
    seeds.Add("raw_uop", B("\x00\x02") + WriteUop(entries, 3));
    // Writer: width, height, zero runs, then for each pixel a byte (under
    // 128: transparent), its colour and an RGBA pixel.
    seeds.Add("writer", B("\x01\x02\x01\x01") + B("\x00\xff\x1f\x7c\x00\x00\x00\xff") +
                            B("\x90\x10\x42\x08\x10\x20\x40\x60"));
}

void HuesSeeds(Seeds seeds) {
    std::vector<std::array<uint16_t, 32>> hues(9);
    for (size_t h = 0; h < hues.size(); ++h) {
        for (size_t i = 0; i < 32; ++i) hues[h][i] = static_cast<uint16_t>(h * 1000 + i * 31);
    }
    seeds.Add("raw_whole", B("\x00\x09") + WriteHues(hues));
    seeds.Add("raw_cut", B("\x00\x01") + WriteHues(hues, kHueBlockSize + 4 + kHueRecordSize + 7));
    // Writer: the count, then each hue's colours.
    seeds.Add("writer", B("\x01\x02") + std::string(128, '\x11') + std::string(128, '\x7c'));
}

void ImageInSeeds(Seeds seeds) {
    // Raw: a file of each form.
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < 7 * 5; ++i) {
        for (uint32_t v : {i * 40, i * 7, 200u, i * 30}) rgba.push_back(static_cast<uint8_t>(v));
    }
    PngSpec palette{7, 5, 3, 2, true}, grey{7, 5, 0, 16};
    palette.palette = B("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x10\x20\x30");
    palette.transparency = B("\x00\x80");
    for (uint32_t i = 0; i < 7 * 5; ++i) {
        palette.samples.push_back(static_cast<uint16_t>(i % 4));
        grey.samples.push_back(static_cast<uint16_t>(i * 1800));
    }
    seeds.Add("raw_png", B("\x00") + WritePng({7, 5, 6, 8, false, {rgba.begin(), rgba.end()}}));
    seeds.Add("raw_png_palette_interlaced", B("\x00") + WritePng(palette));
    seeds.Add("raw_png_grey16", B("\x00") + WritePng(grey));
    seeds.Add("raw_bmp24", B("\x00") + WriteBmp(7, 5, rgba, BmpForm::Rgb24));
    seeds.Add("raw_bmp32_top_down", B("\x00") + WriteBmp(7, 5, rgba, BmpForm::Rgba32, true));
    seeds.Add("raw_bmp8", B("\x00") + WriteBmp(7, 5, rgba, BmpForm::Palette8));
    seeds.Add("raw_tga", B("\x00") + WriteTga(7, 5, rgba, 24, false));
    seeds.Add("raw_tga_rle", B("\x00") + WriteTga(7, 5, rgba, 32, true, true));
    // Writer: the form (see the target), the width, the height, the pixels.
    const std::string pixels(rgba.begin(), rgba.begin() + 24);
    for (uint8_t form : {0x00, 0x09, 0x02, 0x0B, 0x04, 0x05, 0x16, 0x07})
        seeds.Add("writer_" + std::to_string(form),
                  B("\x01") + std::string(1, char(form)) + "\x02\x01" + pixels);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds SEEDS_DIR CORPUS_DIR\n");
        return 2;
    }
    for (const char* target : kTargets) {
        fs::create_directories(fs::path(argv[1]) / target);
        fs::create_directories(fs::path(argv[2]) / target);
    }
    const fs::path seeds = argv[1];
    MulIndexSeeds(seeds / "mul_index");
    UopIndexSeeds(seeds / "uop_index");
    GumpDefSeeds(seeds / "gump_def");
    TileDataSeeds(seeds / "tiledata");
    NumbersSeeds(seeds / "numbers");
    VerdataSeeds(seeds / "verdata");
    GumpDataSeeds(seeds / "gump_data");
    ConvDefSeeds(seeds / "conv_def");
    AnimIndexSeeds(seeds / "anim_index");
    MobTypesSeeds(seeds / "mob_types");
    AnimFramesSeeds(seeds / "anim_frames");
    AnimBlockSeeds(seeds / "anim_mul_block", seeds / "anim_uop_action");
    AnimVdSeeds(seeds / "anim_vd");
    GumpArtSeeds(seeds / "gump_art");
    ItemArtSeeds(seeds / "item_art");
    HuesSeeds(seeds / "hues");
    ImageInSeeds(seeds / "image_in");
    JournalSeeds(seeds / "journal");
    return 0;
}
