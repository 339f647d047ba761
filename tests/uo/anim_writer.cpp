/*
 * Builds animation indexes, frame blocks, UOP files and mobtypes text as byte strings in memory.
 * Frames given as palette indexes pass through one run encoder, AddFrame, whether they end up in a
 * MUL block or a UOP entry, and the index and UOP writers fall back on seeded pattern frames when
 * an action brings no bytes of its own. Tables are laid down first with room for their rows, and
 * each offset is taken from the buffer's length just before its data is appended, so the order of
 * the appends decides what the offsets say. No state is kept here between calls.
 */
#include "anim_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "uo/base/lookup3.h"
#include "client_writer.h"
#include "transform_writer.h"

namespace wendrak::uo::testing {
namespace {

// Low byte first; bits above the sixteenth are dropped, so 0x12345 gives 45 23.
void Add16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
void Add32(std::string& out, uint32_t v) {
    Add16(out, v & 0xFFFF);
    Add16(out, v >> 16);
}

// A frame's header and runs, each run's place from the centre's foot.
void AddFrame(std::string& out, const TestFrame& f, bool acrossRows, bool endMark) {
    // Negative values go out in two's complement: a centre of -1 is FF FF.
    Add16(out, static_cast<uint16_t>(f.centerX));
    Add16(out, static_cast<uint16_t>(f.centerY));
    Add16(out, static_cast<uint16_t>(f.width));
    Add16(out, static_cast<uint16_t>(f.height));
    const int w = f.width, h = f.height;
    auto run = [&](int x, int y, int from, int length) {
        // The height is taken off as well, so rows count up from the foot: with height 4 and
        // centerY 0 the top row is -4 and the bottom row -1.
        const int rx = x - f.centerX, ry = y - f.centerY - h;
        // Ten bits of x, ten of y, twelve of length. The masks keep negative places in two's
        // complement, so they must lie in -512..511 or they wrap. Place (-1, -4) with 3 pixels
        // packs to 0xFFFFC003.
        Add32(out, (static_cast<uint32_t>(rx) & 0x3FF) << 22 | (static_cast<uint32_t>(ry) & 0x3FF) << 12 |
                       static_cast<uint32_t>(length));
        for (int i = 0; i < length; ++i) out += static_cast<char>(f.pixels[static_cast<size_t>(from + i)]);
    };
    // A frame without width or height has area 0, so the loop below never starts and cannot hang
    // on a step of 0.
    const int area = w > 0 && h > 0 ? w * h : 0;
    // A run never leaves its stretch: one row normally, the whole frame when runs may carry on
    // past a row's end.
    const int stretch = acrossRows ? area : w;
    for (int start = 0; start < area; start += stretch) {
        for (int i = start; i < start + stretch;) {
            if (f.pixels[static_cast<size_t>(i)] < 0) {
                ++i;
                continue;
            }
            // The run stops at an undrawn pixel, the stretch's end or 4095 pixels, the most twelve
            // bits hold; 5000 drawn pixels in a stretch become runs of 4095 and 905. Pixel i
            // itself is drawn, so a run has at least one pixel and the outer loop moves on.
            int end = i;
            while (end < start + stretch && f.pixels[static_cast<size_t>(end)] >= 0 && end - i < 0xFFF) ++end;
            run(i % w, i / w, i, end - i);
            i = end;
        }
    }
    if (endMark) Add32(out, 0x7FFF7FFF);
}

// The record's number counted over the whole index: actions follow the body's first record, each
// taking kAnimDirections records. Throws for an action the body lacks, which would otherwise land
// in another body's records; the direction is left to the caller to keep in range.
uint64_t RecordOf(AnimFile file, const TestAnimAction& a, uint32_t direction) {
    const AnimRecords r = AnimRecordsOf(file, a.body);
    if (a.action >= r.actions) throw std::invalid_argument("the body has no such action");
    return r.firstRecord + uint64_t{a.action} * kAnimDirections + direction;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

}  // namespace

// Steps of 7 keep the directions 0 to 4 of neighbouring actions apart, and steps of 211 keep
// bodies apart while actions stay below 30. Body 1, action 2, direction 3 gives 211 + 14 + 3 =
// 228.
uint32_t PatternSeed(uint32_t body, uint32_t action, uint32_t direction) {
    return body * 211 + action * 7 + direction;
}

TestBlock PatternBlock(uint32_t seed, uint32_t frames) {
    TestBlock b;
    // The largest step, 255 * 127 = 32385, is below 0x8000, so these 256 values all differ until
    // entry 0 is overwritten.
    for (uint32_t i = 0; i < 256; ++i) b.palette[i] = static_cast<uint16_t>((i * 127 + seed * 31) % 0x8000);
    b.palette[0] = 0;
    for (uint32_t n = 0; n < frames; ++n) {
        TestFrame f;
        // A step of 3 changes the width from one frame to the next, as widths repeat every 5. Seed
        // 228 gives a 6 x 5 frame, then with s = 231 a 4 x 6 one.
        const uint32_t s = seed + n * 3;
        f.width = static_cast<int16_t>(3 + s % 5);
        f.height = static_cast<int16_t>(4 + s / 5 % 4);
        f.centerX = static_cast<int16_t>(f.width / 2 + s % 2);
        f.centerY = static_cast<int16_t>(static_cast<int>(s % 3) - 1);
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const bool drawn = (x + y + s) % 5 != 0;
                // The remainder is 0 to 254, so adding 1 keeps drawn pixels off index 0.
                f.pixels.push_back(drawn ? 1 + static_cast<int>((x * 7 + y * 13 + s * 5) % 255) : -1);
            }
        }
        b.frames.push_back(std::move(f));
    }
    return b;
}

std::array<uint8_t, 4> TestRgba(uint16_t colour) {
    // Rounds down: 31 gives 255, 16 gives 131.
    auto eight = [](uint32_t five) { return static_cast<uint8_t>(five * 255 / 31); };
    return {eight(colour >> 10 & 31), eight(colour >> 5 & 31), eight(colour & 31), 255};
}

std::vector<RgbaFrame> ColourfulFrames(uint32_t frames, uint32_t width, uint32_t height, uint32_t colours) {
    // Zero would divide by zero below, and there are only 32768 colours of 15 bits to tell apart.
    if (colours == 0 || colours > 32768) throw std::invalid_argument("colours");
    std::vector<RgbaFrame> out;
    // Counts on across the frames, so a later frame takes up the colours where the one before
    // stopped.
    uint64_t drawn = 0;
    for (uint32_t n = 0; n < frames; ++n) {
        RgbaFrame f;
        f.width = width;
        f.height = height;
        f.centerX = static_cast<int32_t>(width / 2 + n % 3);
        f.centerY = -static_cast<int32_t>(n % 4);
        f.rgba.assign(size_t{width} * height * 4, 0);
        const double rx = width / 2.0, ry = height / 2.0;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = f.rgba.data() + (size_t{y} * width + x) * 4;
                // Measured from the pixel's middle and scaled by the radii, so the ellipse becomes
                // a circle of radius 1.
                const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
                if (dx * dx + dy * dy > 1) {
                    if ((x + y) % 7 == 0) p[3] = 127;
                    continue;
                }
                // The pixels take the colours in turn; an odd step is a turn
                // through every 15-bit colour, so the colours differ.
                const auto k = static_cast<uint32_t>(drawn++ % colours);
                // 7919 is odd and shares no factor with 0x8000, so no two k below 32768 meet; k =
                // 4 gives 35997, which wraps to 3229.
                const auto rgba = TestRgba(static_cast<uint16_t>((k * 7919 + 4321) & 0x7FFF));
                std::copy(rgba.begin(), rgba.end(), p);
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::string MulBlockBytes(const TestBlock& block, uint32_t forms) {
    std::string out;
    for (uint16_t c : block.palette) Add16(out, c);
    const size_t countAt = out.size();
    Add32(out, static_cast<uint32_t>(block.frames.size()));
    const size_t offsetsAt = out.size();
    out.append(block.frames.size() * 4, '\0');
    for (size_t i = 0; i < block.frames.size(); ++i) {
        // Offsets count from the frame count, not from the block's start, and must be set before
        // the frame is appended. With two frames the first is 4 + 2 * 4 = 12.
        PutU32(out, offsetsAt + i * 4, static_cast<uint32_t>(out.size() - countAt));
        const bool last = i + 1 == block.frames.size();
        // Only the last frame can go without its end mark; the earlier ones keep theirs whatever
        // the forms.
        AddFrame(out, block.frames[i], forms & kRunsAcrossRows, !(last && (forms & kNoEndMark)));
    }
    return out;
}

std::string UopActionBytes(const TestUopAction& a) {
    struct Row {
        uint32_t direction, frame, number;
    };
    size_t most = 0;
    // Left-out frames count here too, since they still use up their numbers.
    for (const TestBlock& d : a.directions) most = std::max(most, d.frames.size());
    const uint32_t base = a.numberBase ? a.numberBase : static_cast<uint32_t>(most);
    std::vector<Row> rows;
    for (uint32_t d = 0; d < 5; ++d) {
        for (uint32_t n = 0; n < a.directions[d].frames.size(); ++n) {
            if (std::find(a.leftOut.begin(), a.leftOut.end(), std::array<uint32_t, 2>{d, n}) !=
                a.leftOut.end())
                continue;
            // Numbers keep their gaps where frames are left out. With base 10, direction 2's frame
            // 3 is 24 whether or not frame 2 is there.
            rows.push_back({d, n, d * base + n + 1});
        }
    }
    std::string out = "AMOU";
    Add32(out, 1);                              // version
    Add32(out, 0);                              // the data's length, set below
    Add32(out, a.body);                         // the animation
    for (int i = 0; i < 4; ++i) Add16(out, 0);  // the frames' bounds
    Add32(out, 0);
    Add32(out, 0);
    Add32(out, static_cast<uint32_t>(rows.size()));
    Add32(out, 40);  // the table, after the header, the count and this
    const size_t tableAt = out.size();
    out.append(rows.size() * 16, '\0');
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = tableAt + i * 16;
        const TestBlock& block = a.directions[rows[i].direction];
        const TestFrame& f = block.frames[rows[i].frame];
        // A row is 16 bytes: action, frame number, eight bytes left zero, then the offset.
        out[at] = static_cast<char>(a.action & 0xFF);
        out[at + 1] = static_cast<char>(a.action >> 8 & 0xFF);
        out[at + 2] = static_cast<char>(rows[i].number & 0xFF);
        out[at + 3] = static_cast<char>(rows[i].number >> 8 & 0xFF);
        // Counted from the row's own start, not the entry's: with two rows the first says 32, the
        // second 16 plus the length of the first frame's data.
        PutU32(out, at + 12, static_cast<uint32_t>(out.size() - at));
        for (uint16_t c : block.palette) Add16(out, c);
        AddFrame(out, f, false, true);
    }
    // The length is known only now; it covers the whole entry, header included.
    PutU32(out, 8, static_cast<uint32_t>(out.size()));
    return out;
}

void PutAnimRecord(std::string& index, uint64_t record, uint32_t offset, int32_t length) {
    // A record is 12 bytes: offset, length, and an extra that is 0 here. The length is signed so
    // that a caller can write -1.
    const size_t at = static_cast<size_t>(record * 12);
    PutU32(index, at, offset);
    PutU32(index, at + 4, static_cast<uint32_t>(length));
    PutU32(index, at + 8, 0);
}

uint64_t AnimRecordsFor(AnimFile file, std::span<const TestAnimAction> actions) {
    uint64_t records = 0;
    for (const TestAnimAction& a : actions) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            // One past the highest record used, so 0 without actions. Mask bits from
            // kAnimDirections up are ignored.
            if (a.directions >> d & 1) records = std::max(records, RecordOf(file, a, d) + 1);
        }
    }
    return records;
}

AnimMulFiles WriteAnimIndex(AnimFile file, std::span<const TestAnimAction> actions, uint64_t records) {
    AnimMulFiles files;
    // Every record starts as all ones, offset and length both -1, and stays so unless an action
    // fills it.
    files.index.assign(static_cast<size_t>(records * 12), '\xFF');
    for (const TestAnimAction& a : actions) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (!(a.directions >> d & 1)) continue;
            const uint64_t record = RecordOf(file, a, d);
            // An index asked for shorter than its actions need drops the record and its block
            // alike.
            if (record >= records) continue;
            const std::string block =
                a.block.empty() ? MulBlockBytes(PatternBlock(PatternSeed(a.body, a.action, d))) : a.block;
            // The offset is the .mul's length before the block is added, so this must come before
            // the append. If two actions share a record the later one wins, though both blocks
            // stay in the .mul.
            PutAnimRecord(files.index, record, static_cast<uint32_t>(files.mul.size()),
                          static_cast<int32_t>(block.size()));
            files.mul += block;
            files.mulSize = files.mul.size();
        }
    }
    return files;
}

std::string VdFileBytes(uint16_t type, std::span<const TestVdBlock> blocks) {
    // 110, 65 or 175 records; any type other than 0 or 1 counts as 35 actions.
    const size_t records = (type == 0 ? 22 : type == 1 ? 13 : 35) * 5;
    std::string out;
    Add16(out, 6);
    Add16(out, type);
    std::string data;
    // Data starts behind the two 16-bit fields and all records, empty ones included: 4 + 65 * 12 =
    // 784 for type 1. Blocks beyond the record count are not written.
    size_t at = 4 + records * 12;
    for (size_t i = 0; i < records; ++i) {
        if (i >= blocks.size() || blocks[i].bytes.empty()) {
            out += std::string(12, '\xFF');
            continue;
        }
        Add32(out, static_cast<uint32_t>(at));
        Add32(out, static_cast<uint32_t>(blocks[i].bytes.size()));
        Add32(out, static_cast<uint32_t>(blocks[i].extra));
        at += blocks[i].bytes.size();
        data += blocks[i].bytes;
    }
    return out + data;
}

std::string WriteMobTypes(std::span<const TestMobType> lines, uint32_t forms) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TestMobType& m = lines[i];
        std::string end = "\n";
        // With both flags the line's position picks: CRLF for even ones, CR for odd ones.
        if ((forms & kMobCrlf) && (forms & kMobCrOnly)) {
            end = i % 2 ? "\r" : "\r\n";
        } else if (forms & kMobCrlf) {
            end = "\r\n";
        } else if (forms & kMobCrOnly) {
            end = "\r";
        }
        std::string gap = forms & kMobTabs ? "\t" : " ";
        // Overrides kMobTabs when both are set.
        if (forms & kMobMixedBlanks) gap = i % 3 == 0 ? "\t" : i % 3 == 1 ? "   " : " \t ";
        if (forms & kMobComments) out += "# body " + std::to_string(m.id) + end;
        out += std::to_string(m.id) + gap + m.type;
        if (!m.noFlags) out += gap + Hex(m.flags);
        if (!m.noFlags && (forms & kMobFourthColumn)) out += gap + "0";
        if (!m.after.empty()) out += gap + m.after;
        if (forms & kMobTrailing) out += gap + "# a " + m.type + " 10000";
        // The added line takes the next id, so ids that follow each other would make repeated
        // bodies. Its line end comes from the code below.
        if (forms & kMobNoFlagLines)
            out += end + std::to_string(m.id + 1) + gap + "EQUIPMENT" + gap + "# Bandanna";
        const bool last = i + 1 == lines.size();
        if (!last || !(forms & kMobNoFinalNewline)) out += end;
        if ((forms & kMobBlankLines) && !last) out += (i % 2 ? " \t" : "") + end;
    }
    return out;
}

std::string AnimFrameEntryName(uint32_t body, uint32_t action) {
    char name[64];
    // Padded with zeros: body 400, action 4 gives build/animationlegacyframe/000400/04.bin.
    std::snprintf(name, sizeof name, "build/animationlegacyframe/%06u/%02u.bin", body, action);
    return name;
}

std::string WriteAnimFrameUop(std::span<const TestAnimAction> actions, uint32_t entriesPerBlock) {
    if (entriesPerBlock == 0) throw std::invalid_argument("entriesPerBlock");
    // Rounded up: 5 actions at 2 a block need 3 blocks, holding 2, 2 and 1.
    const size_t blocks = (actions.size() + entriesPerBlock - 1) / entriesPerBlock;
    const size_t blockSize = 12 + size_t{entriesPerBlock} * 34;
    const size_t dataAt = 28 + blocks * blockSize;
    std::string out(dataAt, '\x5A');
    // Without actions there is no table, and the first block's address is 0.
    PutUopHeader(out, blocks > 0 ? 28 : 0, entriesPerBlock, static_cast<uint32_t>(actions.size()));
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = 28 + b * blockSize;
        // Clears the 0x5A filler, so the unused rows of a last block that is not full read as
        // zeros.
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at),
                  out.begin() + static_cast<std::ptrdiff_t>(at + blockSize), '\0');
        PutU32(
            out, at,
            static_cast<uint32_t>(std::min<size_t>(entriesPerBlock, actions.size() - b * entriesPerBlock)));
        // Each block holds the address of the next; 0 ends the chain.
        PutU64(out, at + 4, b + 1 < blocks ? at + blockSize : 0);
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        const TestAnimAction& a = actions[i];
        std::string data = a.block;
        if (data.empty()) {
            TestUopAction u{a.body, a.action, {}, a.numberBase, {}};
            // All five directions get frames here; the action's mask plays no part.
            for (uint32_t d = 0; d < 5; ++d) u.directions[d] = PatternBlock(PatternSeed(a.body, a.action, d));
            data = UopActionBytes(u);
        }
        const Bytes plain(data.begin(), data.end());
        // The row's unpacked length is what zlib gives back: the transform's
        // bytes, for compression 3, with the one byte after them that the
        // open clients' decoders read but do not decode, so that they get
        // the whole entry.
        const unsigned char pad[] = {0};
        const Bytes unpacked = a.compression == 3 ? Transform(plain, pad) : plain;
        const Bytes stored = a.compression == 0 ? plain : Deflate(unpacked);
        // With 2 rows a block, a block is 12 + 68 = 80 bytes, so action 3 has its row at 28 + 80 +
        // 12 + 34 = 154.
        const size_t at = 28 + (i / entriesPerBlock) * blockSize + 12 + (i % entriesPerBlock) * 34;
        // The row takes the file's present length as its data's address, so it has to be written
        // before the append.
        PutUopEntry(out, at,
                    {out.size(), 0, static_cast<uint32_t>(stored.size()),
                     UopNameHash(AnimFrameEntryName(a.body, a.action)),
                     a.adlerHash ? static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), stored.data(),
                                                                 static_cast<uInt>(stored.size())))
                                 : 0,
                     a.compression, static_cast<uint32_t>(unpacked.size())});
        out.append(stored.begin(), stored.end());
    }
    return out;
}

}  // namespace wendrak::uo::testing
