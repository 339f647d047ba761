// Writes small client files for the tests, the fuzz corpus and the
// benchmark: gump indices as MUL and UOP, tiledata in both layouts, and the
// .def text files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendrak::uo::testing {

struct TestGump {
    uint32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string art = {};  // its data (GumpArtBytes); empty: 4 bytes a row that draw nothing
};

// Pixels as rows of 1-5-5-5 colours, 0 transparent, and the gump data that
// draws them: the row table, then each row as (colour, run) pairs.
using Pixels = std::vector<std::vector<uint16_t>>;
std::string GumpArtBytes(const Pixels& rows);
// A test picture of that size: bands of colours, grey ones among them, on a
// transparent border, different for each seed.
Pixels ArtPattern(uint32_t width, uint32_t height, uint32_t seed);
// A gump whose data is that pattern.
TestGump PatternGump(uint32_t id, uint32_t width, uint32_t height, uint32_t seed = 0);

// An item's art as art.mul and artLegacyMUL.uop hold it: the flag, the
// width and height as 16 bits, the row table, then each row's spans of
// non-zero colours as (x offset, run, colours), ending with 0, 0. With
// `zeroRuns`, each row is one run from its first to its last drawn pixel,
// its gaps stored as 0, as some shipped art has them.
std::string ItemArtBytes(const Pixels& rows, uint32_t flag = 0, bool zeroRuns = false);
// An art index entry (id: the art index, ArtOfItem(item)) whose data is that pattern's art.
TestGump PatternArt(uint32_t id, uint32_t width, uint32_t height, uint32_t seed = 0, uint32_t flag = 0);
// A land tile of 1,012 colours.
TestGump LandTile(uint32_t id, uint16_t colour);

// A hue's 32 colours, different for each seed.
std::array<uint16_t, 32> HueColours(uint16_t seed);

// hues.mul: blocks of a header and 8 hues, each with its 32 colours; the
// last block as full as the hues given make it, or cut to `bytes` when set.
std::string WriteHues(std::span<const std::array<uint16_t, 32>> hues, std::optional<size_t> bytes = {});

// gumpidx.mul with `slots` records (empty ones -1, -1, -1) and gumpart.mul
// holding each gump's data: its art, or else 4 bytes per row. The same
// writes artidx.mul and art.mul from art entries.
struct MulFiles {
    std::string index;
    std::string art;
};
MulFiles WriteMul(std::span<const TestGump> gumps, uint32_t slots);

// One entry of a UOP file; the fields a reader checks can be set wrong.
// The gump's data is its width and height, then the body. With compression
// 1 the stored bytes are that data as a zlib stream; with 3, the data
// transformed (transform_writer.h) and then as a zlib stream. Any other
// compression stores the data as it is.
struct UopEntry {
    TestGump gump = {};
    int16_t compression = 0;
    int32_t headerLength = 0;  // bytes before the stored data
    uint64_t nameHash = 0;     // 0: the gump's own name
    int64_t dataOffset = -1;   // -1: where the writer puts the data
    // The lengths the entry gives; -1: the real ones (the stored bytes', and
    // what they inflate to).
    int64_t compressedLength = -1;
    int64_t decompressedLength = -1;
    uint32_t padding = 0;      // compression 3: unused bytes at the end of the transformed data
    bool placeholder = false;  // art of 0 x 0: the size, with nothing after it
    bool adlerHash = false;    // the row's data hash the Adler-32 of the stored bytes, as current files have
    bool freeRow = false;      // a row of zeros, which readers pass over and writers may take
    std::string body = std::string(8, '\x22');  // what follows the size, unless the gump has art
    bool art = false;  // an entry of artLegacyMUL.uop: named as art, its data the art's own bytes
};

// gumpartLegacyMUL.uop: the header, then the table blocks of
// entriesPerBlock entries chained in order, then the data.
std::string WriteUop(std::span<const UopEntry> entries, uint32_t entriesPerBlock);

// Where the writer put the table blocks of a file it wrote, for tests that
// damage them: offsets of each block's header.
std::vector<uint64_t> UopBlockOffsets(std::string_view uop);

// verdata.mul: the count, the records, then each patch's data in turn.
// A position or length given (not -1) is written as it is, for damage.
struct TestPatch {
    int32_t file = 0;
    int32_t block = 0;
    std::string data;
    int32_t extra = 0;
    int32_t position = -1;
    int32_t length = -1;
};
std::string WriteVerdata(std::span<const TestPatch> patches);

// A gump patch as verdata.mul holds it: data of 4 bytes a row, extra the
// size as gumpidx.mul writes it.
TestPatch GumpPatch(const TestGump& g);

struct TestItem {
    uint32_t index = 0;  // the static entry
    uint32_t flags = 0;
    uint16_t anim = 0;
    uint8_t quality = 0;        // a wearable's layer
    std::string name = "item";  // at most 20 bytes
    uint32_t highFlags = 0;     // the wide layout's upper 32 bits of the flags
};

// tiledata.mul: the land block, then `groups` groups of 32 statics; wide
// is the layout with 64-bit flags.
std::string WriteTileData(bool wide, uint32_t groups, std::span<const TestItem> items);

// A gump.def with comments, a CRLF line, lists, a line without a hue and
// four bad lines (7 to 10), for the reader's test and the fuzz corpus.
inline constexpr std::string_view kSampleGumpDef =
    "# gump.def of a test client\n"
    "60618 {50618} 0\r\n"
    "60619 {50619, 50620} 33 // the first counts\n"
    "\n"
    "   60620 50621 0\n"
    "60618 {1} 0\n"
    "abc {1} 0\n"
    "60621 {70000} 0\n"
    "60622 {1 0\n"
    "60623 {1} hue\n"
    "60624 {2}\n";

// How one line of a .def file is laid out, in the forms shipped files have.
enum class LineEnd { Lf, CrLf, Cr };
struct DefLineForm {
    std::string indent;                     // before the first column
    std::vector<std::string> gaps = {" "};  // between the columns, in turn: spaces, tabs or both
    std::string comment;                    // a trailing comment after the last column, "#" included
    std::string before;                     // a comment line written above the line: "# ..." or "\"...\""
    LineEnd end = LineEnd::Lf;
};

// A .def file the writer made, with the line each definition is on.
struct WrittenDef {
    std::string text;
    std::vector<uint64_t> lines;
};

// bodyconv.def: the shipped header comments, then the lines. A line writes
// columns of anims: ANIM2 .. ANIM5, and ANIM6 when columns is 5.
struct TestBodyConv {
    uint32_t body = 0;
    std::array<int32_t, 5> anims = {-1, -1, -1, -1, -1};
    uint8_t columns = 4;
    DefLineForm form;
};
WrittenDef WriteBodyConv(std::span<const TestBodyConv> lines);

// equipconv.def: the shipped header comments, then the lines. Shipped
// files also have lines whose CONVERT-TO is -1, and lines of four columns,
// without HUE.
struct TestEquipConv {
    uint32_t body = 0, equipment = 0;
    int32_t convertTo = 0;  // -1: not converted
    int32_t gump = 0;
    uint32_t hue = 0;
    DefLineForm form;
    bool convertToNone = false;  // CONVERT-TO written as -1
    bool noHue = false;
};
WrittenDef WriteEquipConv(std::span<const TestEquipConv> lines);

// Files as a test client ships them: the bodies of interest (human 400/401,
// elf 605/606, gargoyle 666/667) in every messy form, a repeated line, a
// line that names several files; in equipconv.def a female gump on a line
// and a CONVERT-TO of -1, as shipped files have them.
WrittenDef SampleBodyConv();
WrittenDef SampleEquipConv();

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// A file's bytes; empty for none.
std::string ReadFile(const std::filesystem::path& path);

// The records themselves, for writers that lay the files out otherwise (the
// benchmark's full-size client).
void PutMulRecord(std::string& index, const TestGump& g, uint32_t offset, uint32_t length);
void PutUopHeader(std::string& out, uint64_t firstBlock, uint32_t entriesPerBlock, uint32_t files);
struct UopEntryRecord {
    uint64_t dataOffset;
    uint32_t headerLength;
    uint32_t storedLength;  // the compressed length, and the decompressed one unless that is given
    uint64_t nameHash;
    uint32_t dataHash;
    uint16_t compression;
    std::optional<uint32_t> decompressedLength;
};
void PutUopEntry(std::string& out, size_t at, const UopEntryRecord& entry);

void PutU16(std::string& out, size_t at, uint16_t v);
void PutU32(std::string& out, size_t at, uint32_t v);
void PutU64(std::string& out, size_t at, uint64_t v);

}  // namespace wendrak::uo::testing
