/*
 * Builds small client data files in memory as byte strings, so tests can parse input whose
 * contents and faults they chose. Pixel rows go through a run encoder into a TestGump or
 * TestPatch, and a container writer then places these bytes behind an index, a block chain or a
 * patch table. The binary writers rest on the PutU helpers, which write at a given offset and grow
 * the string as needed. Text definitions take a separate path that tracks line numbers while it
 * emits columns. Nothing is shared between calls except the strings passed by reference, and only
 * WriteFile touches the disk to write.
 */
#include "client_writer.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "uo/formats/gump_index.h"
#include "uo/base/lookup3.h"
#include "uo/formats/uop.h"
#include "transform_writer.h"

namespace wendrak::uo::testing {

// Writes the low byte first, whatever the host's byte order. The string only grows: a write at
// out.size() appends, one further on fills the gap with zeros, and one inside overwrites in place.
// Callers use all three.
void PutU16(std::string& out, size_t at, uint16_t v) {
    if (out.size() < at + 2) out.resize(at + 2);
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void PutU32(std::string& out, size_t at, uint32_t v) {
    PutU16(out, at, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(out, at + 2, static_cast<uint16_t>(v >> 16));
}

void PutU64(std::string& out, size_t at, uint64_t v) {
    PutU32(out, at, static_cast<uint32_t>(v));
    PutU32(out, at + 4, static_cast<uint32_t>(v >> 32));
}

// The record's place comes from the id alone, 12 bytes per slot, so a second gump with the same id
// replaces the first record. The height is masked to 16 bits because a negative one would
// otherwise set the width's bits too; 44 x 30 packs to 0x002C001E.
void PutMulRecord(std::string& index, const TestGump& g, uint32_t offset, uint32_t length) {
    const size_t at = g.id * size_t{12};
    PutU32(index, at, offset);
    PutU32(index, at + 4, length);
    PutU32(index, at + 8, static_cast<uint32_t>(g.width) << 16 | (static_cast<uint32_t>(g.height) & 0xFFFF));
}

// Fills the first 28 bytes, which is why WriteUop starts its first block at offset 28.
void PutUopHeader(std::string& out, uint64_t firstBlock, uint32_t entriesPerBlock, uint32_t files) {
    PutU32(out, 0, 0x0050594D);
    PutU32(out, 4, 5);
    PutU32(out, 8, 0xFD23EC43);
    PutU64(out, 12, firstBlock);
    PutU32(out, 20, entriesPerBlock);
    PutU32(out, 24, files);
}

// One row takes 34 bytes, the stride WriteUop uses. Without a decompressed length the stored
// length is written twice, as fits data that is not compressed.
void PutUopEntry(std::string& out, size_t at, const UopEntryRecord& e) {
    PutU64(out, at, e.dataOffset);
    PutU32(out, at + 8, e.headerLength);
    PutU32(out, at + 12, e.storedLength);
    PutU32(out, at + 16, e.decompressedLength.value_or(e.storedLength));
    PutU64(out, at + 20, e.nameHash);
    PutU32(out, at + 28, e.dataHash);
    PutU16(out, at + 32, e.compression);
}

MulFiles WriteMul(std::span<const TestGump> gumps, uint32_t slots) {
    MulFiles files;
    // Slots that no gump claims keep 0xFF in every byte, so their offset and length both read as
    // 0xFFFFFFFF.
    files.index.assign(size_t{slots} * 12, '\xFF');
    for (const TestGump& g : gumps) {
        if (g.id >= slots) continue;
        if (!g.art.empty()) {
            PutMulRecord(files.index, g, static_cast<uint32_t>(files.art.size()),
                         static_cast<uint32_t>(g.art.size()));
            files.art += g.art;
            continue;
        }
        // A gump without art still gets filler of one 4-byte unit per row, so a height of 3 gives
        // 12 bytes. A zero or negative height gives 4, which keeps the record's length above zero.
        const auto length = static_cast<uint32_t>(g.height > 0 ? g.height * 4 : 4);
        PutMulRecord(files.index, g, static_cast<uint32_t>(files.art.size()), length);
        files.art.append(length, '\x11');
    }
    return files;
}

// The result is a table with one 32-bit start per row, followed by the runs as pairs of colour and
// length. Starts count 4-byte units from the beginning of the table, hence the added height. Two
// rows, the first of a single colour, give starts 2 and 3. An empty row adds no run and shares its
// start with the next row.
std::string GumpArtBytes(const Pixels& rows) {
    std::string table, runs;
    const size_t height = rows.size();
    for (const std::vector<uint16_t>& row : rows) {
        const size_t start = height + runs.size() / 4;
        table.append(4, '\0');
        PutU32(table, table.size() - 4, static_cast<uint32_t>(start));
        for (size_t x = 0; x < row.size();) {
            // The length has to fit 16 bits, so a longer stretch of one colour is split into
            // several runs.
            size_t run = 1;
            while (x + run < row.size() && row[x + run] == row[x] && run < 0xFFFF) ++run;
            runs.append(4, '\0');
            PutU16(runs, runs.size() - 4, row[x]);
            PutU16(runs, runs.size() - 2, static_cast<uint16_t>(run));
            x += run;
        }
    }
    return table + runs;
}

Pixels ArtPattern(uint32_t width, uint32_t height, uint32_t seed) {
    Pixels rows(height, std::vector<uint16_t>(width, 0));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Border pixels stay 0, so an image at most 2 pixels wide or high is entirely 0.
            if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) continue;  // the border
            // Bands change every 3 columns and 5 rows, while the shade moves with each pixel,
            // which gives both short and varied runs. At x = 1, y = 1 with seed 0 the band is 0
            // and the shade 2, a grey of 0x0842. In the grey bands shade 0 would give the value 0,
            // so the top bit is set there instead.
            const uint32_t band = (x / 3 + y / 5 + seed) % 6;
            const uint16_t v = static_cast<uint16_t>((x + y + seed) % 32);
            // Grey bands (r = g = b) and coloured ones, never transparent.
            rows[y][x] = band < 2   ? static_cast<uint16_t>(v << 10 | v << 5 | v | (v == 0 ? 0x8000 : 0))
                         : band < 4 ? static_cast<uint16_t>(0x7C00 | v << 5)
                                    : static_cast<uint16_t>(v << 10 | 0x1F);
        }
    }
    return rows;
}

TestGump PatternGump(uint32_t id, uint32_t width, uint32_t height, uint32_t seed) {
    return {id, static_cast<int32_t>(width), static_cast<int32_t>(height),
            GumpArtBytes(ArtPattern(width, height, seed))};
}

// Layout: flag, width, height, a 16-bit start per row, then the runs. Starts count 16-bit words
// from the end of the table, so the words before the last row must stay within 65535. The width is
// that of the first row; the others are expected to match.
std::string ItemArtBytes(const Pixels& rows, uint32_t flag, bool zeroRuns) {
    const size_t height = rows.size(), width = height > 0 ? rows[0].size() : 0;
    std::string out;
    PutU32(out, 0, flag);
    PutU16(out, 4, static_cast<uint16_t>(width));
    PutU16(out, 6, static_cast<uint16_t>(height));
    std::string runs;
    for (size_t y = 0; y < height; ++y) {
        PutU16(out, 8 + y * 2, static_cast<uint16_t>(runs.size() / 2));
        const std::vector<uint16_t>& row = rows[y];
        const auto put = [&](size_t v) { PutU16(runs, runs.size(), static_cast<uint16_t>(v)); };
        size_t x = 0, last = 0;
        while (true) {
            while (x < row.size() && row[x] == 0) ++x;
            if (x == row.size()) break;
            size_t end = x;
            // With zeroRuns a row becomes one run from its first to its last nonzero pixel, zeros
            // between included; otherwise each zero ends a run. The row 0 5 5 0 7 gives 1 4 5 5 0
            // 7 in the first case and 1 2 5 5, 1 1 7 in the second, each followed by 0 0. The
            // backward scan needs no bound because row[x] is nonzero.
            if (zeroRuns) {
                end = row.size();
                while (row[end - 1] == 0) --end;
            } else {
                while (end < row.size() && row[end] != 0) ++end;
            }
            // The skip is measured from the end of the previous run, not from the start of the
            // row.
            put(x - last);
            put(end - x);
            for (size_t i = x; i < end; ++i) put(row[i]);
            last = x = end;
        }
        // A pair of zeros closes each row, even an empty one, whose only content it is.
        put(0);
        put(0);
    }
    return out + runs;
}

TestGump PatternArt(uint32_t id, uint32_t width, uint32_t height, uint32_t seed, uint32_t flag) {
    return {id, static_cast<int32_t>(width), static_cast<int32_t>(height),
            ItemArtBytes(ArtPattern(width, height, seed), flag)};
}

// The data is bare colours with no header or runs. 1012 is the pixel count of a 44 x 44 diamond
// whose rows widen by 2 from 2 to 44 and narrow again, not the 1936 of the full square.
TestGump LandTile(uint32_t id, uint16_t colour) {
    std::string data;
    for (size_t i = 0; i < 1012; ++i) PutU16(data, data.size(), colour);
    return {id, 44, 44, data};
}

// The middle field is the index itself, so the 32 colours all differ. The seed has to be below 32
// or it spills into that field. Seed 3 at index 30 gives 1, 30 and 3 in the three fields, or
// 0x07C3.
std::array<uint16_t, 32> HueColours(uint16_t seed) {
    std::array<uint16_t, 32> h{};
    for (uint16_t i = 0; i < 32; ++i) h[i] = static_cast<uint16_t>(((i + seed) % 32) << 10 | i << 5 | seed);
    return h;
}

std::string WriteHues(std::span<const std::array<uint16_t, 32>> hues, std::optional<size_t> bytes) {
    // Hues come in blocks of eight behind 4 bytes, 708 bytes in total. The count is rounded up to
    // whole blocks, so nine hues take 1416 bytes and the seven unused places stay zero. The tenth
    // hue, h = 9, starts at 708 + 4 + 88 = 800.
    constexpr size_t kHue = 88, kBlock = 4 + 8 * kHue;
    std::string out(((hues.size() + 7) / 8) * kBlock, '\0');
    for (size_t h = 0; h < hues.size(); ++h) {
        const size_t at = (h / 8) * kBlock + 4 + (h % 8) * kHue;
        for (size_t i = 0; i < 32; ++i) PutU16(out, at + 2 * i, hues[h][i]);
        const std::string name = "hue " + std::to_string(h + 1);
        out.replace(at + 68, name.size(), name);
    }
    // Applied last, so a given size can cut through finished hues or pad the end with zeros.
    if (bytes) out.resize(*bytes, '\0');
    return out;
}

namespace {

struct StoredData {
    Bytes bytes;
    // For compression 3 this counts the transformed bytes, padding effects included, not the plain
    // data.
    size_t inflated;  // the length of what the zlib stream inflates to, or of the bytes
};

// Produces what WriteUop places after an entry's header. Gump data is prefixed with its width and
// height as 32-bit values, while art already carries its own header. A placeholder is 8 zero bytes
// in both forms. Compression 1 deflates, 3 transforms and then deflates, and other values leave
// the bytes as they are.
StoredData Store(const UopEntry& e) {
    Bytes data;
    const auto size = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    if (e.art) {
        // The art's own bytes; a placeholder is a flag and a size of 0 x 0.
        const std::string body = e.placeholder ? std::string(8, '\0') : e.gump.art;
        data.assign(body.begin(), body.end());
    } else {
        size(e.placeholder ? 0 : e.gump.width);
        size(e.placeholder ? 0 : e.gump.height);
        const std::string& body = e.gump.art.empty() ? e.body : e.gump.art;
        if (!e.placeholder) data.insert(data.end(), body.begin(), body.end());
    }
    if (e.compression == 3) {
        data = Transform(data, Bytes(e.padding, 0x5A));
    } else if (e.compression != 1) {
        return {data, data.size()};
    }
    return {Deflate(data), data.size()};
}

}  // namespace

std::string WriteUop(std::span<const UopEntry> entries, uint32_t entriesPerBlock) {
    if (entriesPerBlock == 0) throw std::invalid_argument("entriesPerBlock");
    // Rounds up to whole blocks. Five entries at two per block make three blocks of 12 + 2 * 34 =
    // 80 bytes, at 28, 108 and 188, with data from 268. No entries leave a bare header whose first
    // block is 0.
    const size_t blocks = (entries.size() + entriesPerBlock - 1) / entriesPerBlock;
    const size_t blockSize = 12 + size_t{entriesPerBlock} * 34;
    std::string out;
    PutUopHeader(out, blocks > 0 ? 28 : 0, entriesPerBlock, static_cast<uint32_t>(entries.size()));
    // All blocks are reserved before any data is appended, so out.size() is from here on the true
    // offset of the next entry's data.
    out.resize(28 + blocks * blockSize, '\0');
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = 28 + b * blockSize;
        const size_t count = std::min<size_t>(entriesPerBlock, entries.size() - b * entriesPerBlock);
        PutU32(out, at, static_cast<uint32_t>(count));
        // A next offset of 0 ends the chain.
        PutU64(out, at + 4, b + 1 < blocks ? at + blockSize : 0);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const UopEntry& e = entries[i];
        const size_t at = 28 + (i / entriesPerBlock) * blockSize + 12 + (i % entriesPerBlock) * 34;
        // A free row stays all zero and gets no data, yet still counts in its block and in the
        // header's total.
        if (e.freeRow) continue;
        const uint64_t dataAt = out.size();
        const StoredData stored = Store(e);
        // A negative header length adds no bytes here but is still written to the row as given.
        out.append(static_cast<size_t>(std::max(e.headerLength, 0)), '\0');
        out.append(stored.bytes.begin(), stored.bytes.end());
        // Negative means "use the real length"; zero or more is written as it stands, so a test
        // can state a length that disagrees with the data.
        const auto given = [](int64_t length, size_t real) {
            return static_cast<uint32_t>(length >= 0 ? static_cast<uint64_t>(length) : real);
        };
        // The row describes the data just appended unless the entry overrides a field. A name hash
        // of 0 means it is derived from the id, and the checksum covers the stored bytes, after
        // compression, without the header.
        PutUopEntry(out, at,
                    {e.dataOffset >= 0 ? static_cast<uint64_t>(e.dataOffset) : dataAt,
                     static_cast<uint32_t>(e.headerLength), given(e.compressedLength, stored.bytes.size()),
                     e.nameHash != 0 ? e.nameHash
                     : e.art         ? UopNameHash(UopArtName(e.gump.id))
                                     : UopNameHash(UopGumpName(e.gump.id)),
                     e.adlerHash ? static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), stored.bytes.data(),
                                                                 static_cast<uInt>(stored.bytes.size())))
                                 : 0,
                     static_cast<uint16_t>(e.compression), given(e.decompressedLength, stored.inflated)});
    }
    return out;
}

// The reader's own walk of the chain, so a test damages the blocks that the
// reader will meet.
std::vector<uint64_t> UopBlockOffsets(std::string_view uop) {
    MemorySource source(uop);
    UopTable table(source, "uop");
    ProblemList problems;
    if (!table.Open(problems)) throw std::invalid_argument("not a UOP file");
    // The empty loop is there for the walk itself, since the blocks are asked for only afterwards.
    // A problem met on the way throws, so call this before damaging the file.
    for (UopRecord r; table.Next(r, problems);) {
    }
    if (!problems.empty()) throw std::invalid_argument(problems.front().Text());
    return table.Blocks();
}

// The rows come first, 20 bytes each after the count, and the data follows in patch order. With
// two patches the data starts at 44; if the first holds 10 bytes, the second starts at 54. A
// position or length of -1 takes the real value. Other values go into the row alone, and the data
// is appended regardless.
std::string WriteVerdata(std::span<const TestPatch> patches) {
    std::string out;
    PutU32(out, 0, static_cast<uint32_t>(patches.size()));
    out.resize(4 + patches.size() * 20, '\0');
    for (size_t i = 0; i < patches.size(); ++i) {
        const TestPatch& p = patches[i];
        const size_t at = 4 + i * 20;
        PutU32(out, at, static_cast<uint32_t>(p.file));
        PutU32(out, at + 4, static_cast<uint32_t>(p.block));
        PutU32(out, at + 8,
               static_cast<uint32_t>(p.position != -1 ? p.position : static_cast<int32_t>(out.size())));
        PutU32(out, at + 12,
               static_cast<uint32_t>(p.length != -1 ? p.length : static_cast<int32_t>(p.data.size())));
        PutU32(out, at + 16, static_cast<uint32_t>(p.extra));
        out += p.data;
    }
    return out;
}

// Carries the size packed as in PutMulRecord. A gump without art gets filler of the same length as
// in WriteMul but with another byte, so the two can be told apart.
TestPatch GumpPatch(const TestGump& g) {
    return {
        12, static_cast<int32_t>(g.id),
        !g.art.empty() ? g.art : std::string(static_cast<size_t>(g.height > 0 ? g.height * 4 : 4), '\x33'),
        static_cast<int32_t>(static_cast<uint32_t>(g.width) << 16 |
                             (static_cast<uint32_t>(g.height) & 0xFFFF))};
}

std::string WriteTileData(bool wide, uint32_t groups, std::span<const TestItem> items) {
    // Wide entries have 8 bytes of flags instead of 4, which shifts every later field, so the
    // offsets below are written relative to this value. A static group takes 1188 bytes in the
    // narrow form and 1316 in the wide one.
    const size_t flags = wide ? 8 : 4;
    const size_t landBlock = 512 * (4 + 32 * (flags + 22));
    const size_t staticEntry = flags + 33;
    const size_t group = 4 + 32 * staticEntry;
    std::string out(landBlock + groups * group, '\0');
    // Land tiles have names, as in real files: they tell the layouts apart
    // where the size does not.
    const size_t landEntry = flags + 22;
    for (size_t e = 0; e < 512 * 32; ++e) {
        out.replace((e / 32) * (4 + 32 * landEntry) + 4 + (e % 32) * landEntry + flags + 2, 5, "grass");
    }
    for (const TestItem& item : items) {
        // Item 33 is the second entry of the second group: in the narrow form it lies 1188 + 4 +
        // 37 = 1229 bytes past the land block.
        const size_t at = landBlock + (item.index / 32) * group + 4 + (item.index % 32) * staticEntry;
        if (at + staticEntry > out.size()) throw std::out_of_range("item beyond the groups");
        PutU32(out, at, item.flags);
        if (wide) PutU32(out, at + 4, item.highFlags);
        out[at + flags + 1] = static_cast<char>(item.quality);
        PutU16(out, at + flags + 6, item.anim);
        // Replaces as many bytes as it inserts, so the file keeps its size. Longer names are cut
        // to 20 bytes, and one of exactly 20 has no zero after it.
        out.replace(at + flags + 13, std::min<size_t>(item.name.size(), 20), item.name, 0, 20);
    }
    return out;
}

namespace {

const char* EndOf(LineEnd end) {
    return end == LineEnd::CrLf ? "\r\n" : end == LineEnd::Cr ? "\r" : "\n";
}

// Writes one definition of the columns in its form; returns its line.
uint64_t PutDefLine(std::string& out, uint64_t& line, const std::vector<std::string>& columns,
                    const DefLineForm& form) {
    // The extra line ends the same way as the definition and counts as a line of its own, so the
    // number returned is one higher with it.
    if (!form.before.empty()) {
        out += form.before + EndOf(form.end);
        ++line;
    }
    out += form.indent;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Gaps are used in turn and start over when the columns outnumber them; with none given, a
        // single space separates the columns.
        if (i > 0) out += form.gaps.empty() ? " " : form.gaps[(i - 1) % form.gaps.size()];
        out += columns[i];
    }
    out += form.comment + EndOf(form.end);
    // Returns the number of the line just written and leaves the counter on the next one.
    return line++;
}

}  // namespace

WrittenDef WriteBodyConv(std::span<const TestBodyConv> lines) {
    WrittenDef def;
    def.text =
        "# bodyconv.def of a test client\n"
        "# Object\tLBR\tAoS\tAoW\tMondain\n"
        "#  -1 means the body is not in that file\n";
    uint64_t line = 4;
    for (const TestBodyConv& l : lines) {
        std::vector<std::string> columns = {std::to_string(l.body)};
        // The count covers the numbers after the body, so 4 makes a line of five columns.
        for (size_t i = 0; i < l.columns && i < l.anims.size(); ++i)
            columns.push_back(std::to_string(l.anims[i]));
        def.lines.push_back(PutDefLine(def.text, line, columns, l.form));
    }
    return def;
}

WrittenDef WriteEquipConv(std::span<const TestEquipConv> lines) {
    WrittenDef def;
    def.text =
        "# equipconv.def of a test client\n"
        "#bodyType\tequipmentID\tconvertToID\tGumpIDToUse\thue\n"
        "# GumpIDToUse: 0 = equipmentID + 50000, -1 = convertToID + 50000, else the gump itself\n"
        "# convertToID: -1 = not converted, the gump given is used\n";
    // One past the four heading lines, as in WriteBodyConv.
    uint64_t line = 5;
    for (const TestEquipConv& l : lines) {
        std::vector<std::string> columns = {std::to_string(l.body), std::to_string(l.equipment),
                                            l.convertToNone ? "-1" : std::to_string(l.convertTo),
                                            std::to_string(l.gump)};
        // Leaves the line one column short, which differs from writing a hue of 0.
        if (!l.noHue) columns.push_back(std::to_string(l.hue));
        def.lines.push_back(PutDefLine(def.text, line, columns, l.form));
    }
    return def;
}

WrittenDef SampleBodyConv() {
    const TestBodyConv lines[] = {
        {400, {-1, 400, -1, -1, -1}, 4, {"", {"\t"}, "", "\"Human male, in anim3\"", LineEnd::Lf}},
        {401, {-1, 401, -1, -1, -1}, 4, {"", {"\t", " ", "\t "}, " # female", "", LineEnd::CrLf}},
        {605, {-1, -1, 105, -1, -1}, 4, {"  ", {" \t"}, "", "", LineEnd::Cr}},
        {606, {-1, -1, 106, -1, -1}, 4, {"", {"\t\t"}, "\t# elf female", "", LineEnd::Cr}},
        // Several files for one body: which one counts depends on the files present.
        {666, {66, -1, 166, 266, -1}, 4, {"", {"  "}, "", "# gargoyles", LineEnd::Lf}},
        {667, {-1, -1, -1, 267, 367}, 5, {"", {"\t"}, "", "", LineEnd::CrLf}},
        // The later line counts.
        {401, {-1, -1, 401, -1, -1}, 4, {"", {" "}, " # again", "\"\"", LineEnd::Lf}},
    };
    return WriteBodyConv(lines);
}

WrittenDef SampleEquipConv() {
    const TestEquipConv lines[] = {
        {605, 0x1D4, 0x1D5, 0, 0, {"", {"\t"}, "", "\"Elves wear their own robe\"", LineEnd::Lf}},
        {606, 0x1D4, 0x1D6, -1, 0, {"", {"\t", " "}, "  # female", "", LineEnd::CrLf}},
        {666, 0x1D4, 0x1D7, 62000, 33, {" ", {" \t"}, "", "", LineEnd::Cr}},
        {667, 0x1D4, 0x1D8, 0, 0, {"", {"\t\t"}, "", "# gargoyle female", LineEnd::Cr}},
        {400, 0x1D4, 0x1D9, -1, 0, {"", {"  "}, "", "", LineEnd::Lf}},
        // The later line counts.
        {605, 0x1D4, 0x1DA, 0, 5, {"", {" "}, "\t# again", "\"\"", LineEnd::Lf}},
        {401, 680, 685, 60685, 0, {"", {"\t"}, "", "", LineEnd::CrLf}},
        {666, 865, -1, 50885, 0, {"", {"\t"}, "\t# ankh necklace", "", LineEnd::CrLf}},
    };
    return WriteEquipConv(lines);
}

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the mixed line ends intact.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here as well, because the stream stays in its failed state through
    // the write.
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace wendrak::uo::testing
