// Writes the animation files of a test client: the anim indexes with the
// size of their .mul, mobtypes.txt in the forms real files have, and the
// AnimationFrame UOP files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uo/formats/anim_frame_encode.h"
#include "uo/formats/anim_index.h"

namespace wendrak::uo::testing {

// A frame as the tests draw it: palette indexes row after row, -1 where
// nothing is drawn.
struct TestFrame {
    int16_t centerX = 0, centerY = 0, width = 0, height = 0;
    std::vector<int> pixels;
};
// One direction's frames and the palette they share; in a UOP entry each
// frame carries a copy of it.
struct TestBlock {
    std::array<uint16_t, 256> palette{};
    std::vector<TestFrame> frames;
};

// Frames of a pattern that differs with the seed and from frame to frame:
// sizes from 3 x 4 to 7 x 7, centres inside, some pixels not drawn, no
// drawn pixel of palette index 0, palette colours all different.
TestBlock PatternBlock(uint32_t seed, uint32_t frames = 2);
// The seed of the frames the writers below give a body's action's direction.
uint32_t PatternSeed(uint32_t body, uint32_t action, uint32_t direction);

// A 5-5-5 colour as 8-bit RGBA, worked out here apart from the library:
// x * 255 / 31 rounded down.
std::array<uint8_t, 4> TestRgba(uint16_t colour);

// RGBA frames of `colours` distinct 5-5-5 colours (at most 32,768), drawn
// as TestRgba draws them and spread over the whole 5-5-5 cube, the hardest
// for a palette: each frame an ellipse that fills it, its pixels taking the
// colours in turn, neighbours far apart, so that every colour is used once
// there are as many pixels; the pixels outside the ellipse not
// drawn (alpha 0), and every seventh of those alpha 127.
std::vector<RgbaFrame> ColourfulFrames(uint32_t frames, uint32_t width, uint32_t height, uint32_t colours);

// The shapes of blocks that real anim files have.
enum BlockForm : uint32_t {
    kRunsAcrossRows = 1,  // runs laid over the frame's pixels in order, carrying on past a row's end
    kNoEndMark = 2,       // the last frame's runs end with the data, without their end mark
};
// A block of anim.mul: palette, count, offsets, frames; runs of at most
// 4095 pixels.
std::string MulBlockBytes(const TestBlock& block, uint32_t forms = 0);

// An entry of AnimationFrameN.uop, unpacked: the "AMOU" header, the frame
// table, then each frame's palette and frame. Direction d's frame n is
// numbered d * numberBase + n + 1 (numberBase 0: the most frames any
// direction has); the frames of leftOut, as (direction, frame), are not in
// the table, as real files leave frames out.
struct TestUopAction {
    uint32_t body = 0, action = 0;
    std::array<TestBlock, 5> directions;
    uint32_t numberBase = 0;
    std::vector<std::array<uint32_t, 2>> leftOut;
};
std::string UopActionBytes(const TestUopAction& a);

// An action of a body with frames in the directions of the mask (bit 0 for
// direction 0 ... bit 4 for direction 4).
struct TestAnimAction {
    uint32_t body = 0;
    uint32_t action = 0;
    uint8_t directions = 1;
    // A MUL direction's block, or a UOP entry's data unpacked, as it is;
    // empty: the pattern's frames (PatternSeed), every direction in UOP.
    std::string block = {};
    uint16_t compression = 1;  // UOP: 0 stored, 1 zlib, 3 transformed
    uint32_t numberBase = 0;   // UOP: as TestUopAction's
    bool adlerHash =
        false;  // UOP: the row's data hash the Adler-32 of the stored bytes, as current files have
};

// An index of `records` records, empty ones all ones; each direction
// given has a record of its block in the .mul, laid one after another.
struct AnimMulFiles {
    std::string index;
    std::string mul;
    uint64_t mulSize = 0;
};
AnimMulFiles WriteAnimIndex(AnimFile file, std::span<const TestAnimAction> actions, uint64_t records);

// The records a body's actions need in the file, at least.
uint64_t AnimRecordsFor(AnimFile file, std::span<const TestAnimAction> actions);

// One record as it is, for damage.
void PutAnimRecord(std::string& index, uint64_t record, uint32_t offset, int32_t length);

// A direction's block in a .vd file: its bytes (empty: none) and the extra
// of its record.
struct TestVdBlock {
    std::string bytes;
    int32_t extra = 0;
};
// A .vd file as UOFiddler exports a body, written here apart from the
// library's writer: version 6, the type (0, 1, 2 for 22, 13, 35 actions),
// a record for each of the blocks, action by action and five directions
// each (-1, -1, -1 for none; missing ones at the end are none), then the
// blocks one after another in that order, each record's offset from the
// file's start.
std::string VdFileBytes(uint16_t type, std::span<const TestVdBlock> blocks);

// A line of mobtypes.txt: the type as written, flags in hexadecimal.
// Shipped files also have lines without flags ("492 EQUIPMENT # Bandanna")
// and lines with a column after them.
struct TestMobType {
    uint32_t id = 0;
    std::string type;
    uint32_t flags = 0;
    bool noFlags = false;
    std::string after = {};  // written after the flags (or the type), a blank between
};

// The shapes of lines and files that real mobtypes.txt files have; each
// line picks by its position among them.
enum MobTypesForm : uint32_t {
    kMobTabs = 1,              // tabs between the fields, else spaces
    kMobMixedBlanks = 2,       // tabs and runs of spaces, line by line
    kMobComments = 4,          // a "#" line before each line
    kMobTrailing = 8,          // "# comment" after the flags
    kMobBlankLines = 16,       // an empty or blank line between the lines
    kMobCrlf = 32,             // CRLF line ends
    kMobCrOnly = 64,           // CR alone (with kMobCrlf: both, line by line)
    kMobNoFinalNewline = 128,  // the last line not ended
    kMobFourthColumn = 256,    // a column after the flags, as newer files have
    kMobNoFlagLines = 512,     // after each line one of a type and no flags ("492 EQUIPMENT # Bandanna")
};
std::string WriteMobTypes(std::span<const TestMobType> lines, uint32_t forms);

// A mobtypes.txt as modders' clients have it: every messy form, a repeated
// body (lines 4 and 12), two bad lines (9 and 10) and one with something
// after the flags (11). Bodies 1, 9, 400, 401, 721 and 1255 read.
inline constexpr std::string_view kSampleMobTypes =
    "# mobtypes.txt of a test client\r\n"
    "\r\n"
    "1\tMONSTER\t0\t# ogre\r\n"
    "400   HUMAN     10000\n"
    "401 \t HUMAN\t10000 # female\r"
    "721\tANIMAL\t0\r"
    "1255 SEA_MONSTER 10000\n"
    "   # an indented comment\n"
    "9 PLANT 0\n"
    "abc MONSTER 0\n"
    "9 EQUIPMENT 2 extra\n"
    "400 HUMAN 0";

// The name of an action's entry in AnimationFrameN.uop, written out here
// apart from the reader's own.
std::string AnimFrameEntryName(uint32_t body, uint32_t action);

// An AnimationFrame UOP file: each action an entry of its frames, the
// table in blocks of entriesPerBlock chained in order, then the data.
std::string WriteAnimFrameUop(std::span<const TestAnimAction> actions, uint32_t entriesPerBlock);

}  // namespace wendrak::uo::testing
