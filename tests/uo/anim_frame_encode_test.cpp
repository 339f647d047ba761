// Frames written as MUL blocks and UOP entries and read back: through the
// library's decoders, against the tests' own writer, and field by field; the
// palettes they share, and what cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "anim_writer.h"
#include "uo/base/byte_source.h"
#include "uo/formats/anim_frame.h"
#include "uo/formats/anim_frame_encode.h"
#include "uo/formats/gump_encode.h"
#include "uo/formats/quantize.h"

namespace wendrak::uo {
namespace {

using testing::TestBlock;
using testing::TestFrame;
using testing::TestRgba;

// The span only views the vector, so the vector must outlive it and must not grow while the span
// is in use.
std::span<const unsigned char> Bytes(const std::vector<unsigned char>& v) {
    return {v.data(), v.size()};
}

// The tests' frame in RGBA, each index its palette colour as drawn, nothing
// drawn alpha 0.
RgbaFrame Drawn(const TestFrame& f, const TestBlock& b) {
    // The tests' frames have signed sides. One below 0 is raised to 0 first, since the cast alone
    // would turn -1 into 4,294,967,295.
    RgbaFrame out{f.centerX,
                  f.centerY,
                  static_cast<uint32_t>(std::max<int>(f.width, 0)),
                  static_cast<uint32_t>(std::max<int>(f.height, 0)),
                  {}};
    for (int index : f.pixels) {
        // An index below 0 stands for a pixel that is not drawn and becomes four zero bytes. The
        // sign is tested before the cast, as a negative index would otherwise read far outside the
        // palette.
        const auto rgba =
            index < 0 ? std::array<uint8_t, 4>{} : TestRgba(b.palette[static_cast<size_t>(index)]);
        out.rgba.insert(out.rgba.end(), rgba.begin(), rgba.end());
    }
    return out;
}

// The frames are coloured from the block's one palette, so together they use no colour it lacks.
// This is what lets the exact cases expect no loss.
std::vector<RgbaFrame> DrawnBlock(const TestBlock& b) {
    std::vector<RgbaFrame> out;
    for (const TestFrame& f : b.frames) out.push_back(Drawn(f, b));
    return out;
}

// Keeps the palette indexes instead of turning them into colours, for the EncodeMulBlock overload
// that is given its palette. Indexes below 0 pass through and still mean not drawn.
IndexedFrame Indexed(const TestFrame& f) {
    IndexedFrame out{f.centerX,
                     f.centerY,
                     static_cast<uint32_t>(std::max<int>(f.width, 0)),
                     static_cast<uint32_t>(std::max<int>(f.height, 0)),
                     {}};
    for (int index : f.pixels) out.indexes.push_back(static_cast<int16_t>(index));
    return out;
}

// What a pixel decodes to when its block's palette holds its colour: 0 if
// not drawn, else the gump's colour with the top bit; in a UOP frame black
// is blue 1, colour 0 being transparent there.
uint16_t Expected(const uint8_t* p, bool uop) {
    // The colour is worked out with the library's own GumpColourOf, so "exact" here means equal
    // after the reduction to 15 bits, not equal in RGBA. Opaque black gives 0x8000, which stays so
    // for a MUL block and becomes 0x8001 for a UOP entry.
    const uint16_t colour = GumpColourOf(p[0], p[1], p[2], p[3]);
    if (colour == 0) return 0;
    return uop && colour == 0x8000 ? 0x8001 : colour | 0x8000;
}

// Its ASSERTs leave only this helper, so a caller goes on to its next frame after a failure. The
// trace tells which frame it was.
void ExpectExact(const AnimFrame& got, const RgbaFrame& want, bool uop, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.centerX, want.centerX);
    EXPECT_EQ(got.centerY, want.centerY);
    // One side of 0 is enough to make a frame empty, and it must then come back with both sides 0.
    // A given frame 0 wide and 30 high is expected as 0 x 0, with its centre kept.
    if (want.width == 0 || want.height == 0) {
        EXPECT_EQ(got.width, 0u);
        EXPECT_EQ(got.height, 0u);
        EXPECT_TRUE(got.pixels.empty());
        return;
    }
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // The loop below reads the wanted RGBA by the decoded pixel's number, so unequal sizes must
    // end the check here before it reads past the end.
    ASSERT_EQ(got.pixels.size(), want.rgba.size() / 4);
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        ASSERT_EQ(got.pixels[i], Expected(want.rgba.data() + i * 4, uop)) << "pixel " << i;
    }
}

// The decoded frame drawn back as RGBA, as an export would give it.
RgbaFrame Exported(const AnimFrame& f) {
    RgbaFrame out{f.centerX, f.centerY, f.width, f.height, {}};
    for (uint16_t p : f.pixels) {
        // The whole value is compared with 0 before the top bit is masked off. Drawn black is
        // 0x8000 and becomes 0 under the mask, so a later test could not tell it from a pixel that
        // is not drawn.
        const auto rgba = p == 0 ? std::array<uint8_t, 4>{} : TestRgba(p & 0x7FFF);
        out.rgba.insert(out.rgba.end(), rgba.begin(), rgba.end());
    }
    return out;
}

// The mean of |decoded - given| over the drawn pixels' channels, worked out
// from the decoded frames apart from the quantizer's own sum.
double MeanError(const std::vector<AnimFrame>& got, const std::vector<RgbaFrame>& want) {
    // Expects at least as many decoded frames as given ones, with no more pixels than those have;
    // callers check the sizes first. One drawn pixel that is off by 3, 0 and 6 adds 9 to the sum
    // and 3 to the channels, a mean of 3.
    uint64_t sum = 0, channels = 0;
    for (size_t f = 0; f < want.size(); ++f) {
        for (size_t i = 0; i < got[f].pixels.size(); ++i) {
            const uint8_t* p = want[f].rgba.data() + i * 4;
            // The same edge the encoder uses: alpha 127 is not drawn, 128 is. Counting undrawn
            // pixels would change the mean, as their colours are not kept.
            if (p[3] < 128) continue;
            const auto drawn = TestRgba(got[f].pixels[i] & 0x7FFF);
            for (int ch = 0; ch < 3; ++ch) sum += static_cast<uint64_t>(std::abs(drawn[ch] - p[ch]));
            channels += 3;
        }
    }
    // Frames without a drawn pixel have no channels to divide by and count as no error.
    return channels ? static_cast<double>(sum) / static_cast<double>(channels) : 0;
}

RgbaFrame Solid(uint32_t width, uint32_t height, int32_t centerX, int32_t centerY,
                std::array<uint8_t, 4> rgba) {
    RgbaFrame f{centerX, centerY, width, height, {}};
    // The product is taken in 64 bits, as two 32-bit sides multiplied in 32 bits could wrap and
    // give too few pixels.
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i)
        f.rgba.insert(f.rgba.end(), rgba.begin(), rgba.end());
    return f;
}

void Clear(RgbaFrame& f, uint32_t x, uint32_t y) {
    // Only the alpha byte changes and the colour bytes stay, so the encoder has to go by alpha and
    // not by colour. In a frame 3 wide, x 1, y 0 is byte (0 * 3 + 1) * 4 + 3 = 7.
    f.rgba[(size_t{y} * f.width + x) * 4 + 3] = 0;
}

// Blocks of at most 256 colours, in the shapes a wearable's frames have and
// at the ends of what a block holds.
struct ExactCase {
    const char* name;
    std::vector<RgbaFrame> frames;
};
std::vector<ExactCase> ExactCases() {
    std::vector<ExactCase> cases;
    cases.push_back({"the pattern's frames", DrawnBlock(testing::PatternBlock(17, 4))});
    {
        // Frame 1 loses its width but not its height, and its pixels go with it, because the
        // encoder refuses bytes that do not match the frame's size.
        TestBlock b = testing::PatternBlock(5, 3);
        b.frames[1].width = 0;
        b.frames[1].pixels.clear();
        b.frames[0].centerX = -3;
        b.frames[2].centerY = -9;
        cases.push_back({"a frame of 0 x 0 among others, centres below 0", DrawnBlock(b)});
    }
    {
        // Black, the edge of alpha, and colours that are not drawn colours.
        RgbaFrame f{1, -2, 4, 2, {}};
        // The first two pixels both come back as drawn black, the next two as not drawn. The
        // others need not survive as RGBA: they are compared as 15-bit colours, and the block
        // still counts as exact.
        const uint8_t pixels[8][4] = {{0, 0, 0, 255},       {0, 0, 0, 128},       {255, 255, 255, 127},
                                      {10, 20, 30, 0},      {100, 150, 201, 255}, {3, 4, 5, 200},
                                      {255, 255, 255, 255}, {250, 7, 129, 130}};
        for (const auto& p : pixels) f.rgba.insert(f.rgba.end(), p, p + 4);
        cases.push_back({"black, alpha 127 and 128, colours between drawn ones", {f}});
    }
    {
        // Runs starting 512 left of and above the centre's foot, and 511
        // right of and below it.
        RgbaFrame wide = Solid(1024, 3, 512, 509, TestRgba(0x1234));
        // A run's place is x - centerX across and y - centerY - height down. The top left pixel
        // lies at 0 - 512 = -512 and 0 - 509 - 3 = -512. Clearing x 1022 splits row 1, so that a
        // second run starts at x 1023, which is 511 across; without the gap the row would be one
        // run from x 0.
        Clear(wide, 1022, 1);
        // The opposite corner: x 0 lies 0 + 511 = 511 across, and the lower row, y 1, lies 1 + 512
        // - 2 = 511 down. One more in either direction is refused, as the last test shows.
        RgbaFrame low = Solid(4, 2, -511, -512, TestRgba(0x7FFF));
        cases.push_back({"runs at the ends of the place a run's header holds", {wide, low}});
    }
    // One frame more, 256, is among the refused cases below.
    cases.push_back({"the most frames a direction has",
                     std::vector<RgbaFrame>(255, Solid(1, 1, 0, 0, TestRgba(0x4210)))});
    cases.push_back({"no frames", {}});
    return cases;
}

TEST(MulBlockEncode, ReadsBackEveryPixelAndCentreWhereItsColoursFit) {
    for (const ExactCase& c : ExactCases()) {
        SCOPED_TRACE(c.name);
        EncodedFrames block;
        ASSERT_EQ(EncodeMulBlock(c.frames, block), "");
        EXPECT_TRUE(block.exact);
        std::vector<AnimFrame> frames;
        ASSERT_EQ(DecodeMulBlock(Bytes(block.bytes), frames), "");
        ASSERT_EQ(frames.size(), c.frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            ExpectExact(frames[i], c.frames[i], false, std::to_string(i));
        // Exported and imported again, the frames give the same block.
        std::vector<RgbaFrame> exported;
        // An export gives the decoded colours, which are already 15-bit ones, so the second
        // encoding meets the same colours and should build the same palette in the same order.
        // Equal bytes show that repeated export and import does not drift.
        for (const AnimFrame& f : frames) exported.push_back(Exported(f));
        EncodedFrames again;
        ASSERT_EQ(EncodeMulBlock(exported, again), "");
        EXPECT_EQ(again.bytes, block.bytes);
    }
}

TEST(MulBlockEncode, WritesTheBytesOfTheTestsOwnWriter) {
    // The writer lays runs within rows, as the encoder does, from the
    // format apart from the library: the same frames give the same bytes.
    TestBlock withBlack = testing::PatternBlock(17, 4);
    withBlack.frames[1].width = 0;  // 0 x 0: the encoder writes both sides 0
    withBlack.frames[1].height = 0;
    withBlack.frames[1].pixels.clear();
    // Index 0 is a drawn pixel here, unlike an index below 0, and has to get its place in a run.
    withBlack.frames[2].pixels[0] = 0;  // palette colour 0, black in a MUL frame
    TestBlock wide = testing::PatternBlock(3, 2);
    wide.frames[0] = {500, 2, 1000, 3, std::vector<int>(3000, 7)};
    // Pixel 1500 is x 500 of row 1 in a frame 1,000 wide. The gap cuts that row into two runs,
    // while rows 0 and 2 stay one run each.
    wide.frames[0].pixels[1500] = -1;
    for (const TestBlock& b : {withBlack, wide, testing::PatternBlock(90, 7)}) {
        std::vector<IndexedFrame> frames;
        for (const TestFrame& f : b.frames) frames.push_back(Indexed(f));
        std::vector<unsigned char> bytes;
        // The palette is handed over as it is, so the quantizer has no part in this. Colours put
        // in another order would give other indexes, and the bytes could not be compared with the
        // writer's.
        ASSERT_EQ(EncodeMulBlock(b.palette, frames, bytes), "");
        const std::string want = testing::MulBlockBytes(b);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want);
    }
}

TEST(MulBlockEncode, QuantizesAThousandColoursWithinTheBound) {
    const std::vector<RgbaFrame> frames = testing::ColourfulFrames(5, 80, 100, 1000);
    EncodedFrames block;
    ASSERT_EQ(EncodeMulBlock(frames, block), "");
    EXPECT_EQ(block.distinctColours, 1000u);
    EXPECT_FALSE(block.exact);
    std::vector<AnimFrame> got;
    ASSERT_EQ(DecodeMulBlock(Bytes(block.bytes), got), "");
    ASSERT_EQ(got.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        ASSERT_EQ(got[f].pixels.size(), frames[f].rgba.size() / 4);
        EXPECT_EQ(got[f].centerX, frames[f].centerX);
        EXPECT_EQ(got[f].centerY, frames[f].centerY);
        for (size_t i = 0; i < got[f].pixels.size(); ++i) {
            // Quantizing may change a pixel's colour but not whether it is drawn. A drawn pixel
            // has the top bit set, so even one that became black is not 0.
            ASSERT_EQ(got[f].pixels[i] != 0, frames[f].rgba[i * 4 + 3] >= 128)
                << "frame " << f << " pixel " << i;
        }
    }
    const double error = MeanError(got, frames);
    EXPECT_LE(error, 24.0);
    // The encoder reports its own mean in the same measure, levels of an 8-bit channel. It has to
    // agree with the one worked out here from the decoded pixels, so a sum that left out pixels or
    // took a wrong palette colour would show.
    EXPECT_NEAR(block.meanError, error, 1e-9);
}

TEST(MulBlockEncode, TheSameFramesGiveTheSameBytes) {
    const std::vector<RgbaFrame> frames = testing::ColourfulFrames(5, 80, 100, 1000);
    // A copy made in another order lies elsewhere in memory.
    std::vector<RgbaFrame> copy(frames.size());
    // The test comes before the step down, so i runs from 4 to 0 for five frames and the unsigned
    // counter is not used after it wraps. A result that hung on addresses, such as an order by
    // pointer, could differ between the two.
    for (size_t i = frames.size(); i-- > 0;) copy[i] = frames[i];
    EncodedFrames first, second;
    ASSERT_EQ(EncodeMulBlock(frames, first), "");
    ASSERT_EQ(EncodeMulBlock(copy, second), "");
    EXPECT_EQ(first.bytes, second.bytes);
    // Compared for equality and not for nearness: the same steps over the same frames must end in
    // the same double.
    EXPECT_EQ(first.meanError, second.meanError);

    RgbaDirections directions, copied;
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        // Asks for 300 colours in direction 0 and 100 more in each one after it, so the directions
        // differ in how far they go past the 256 of a palette.
        directions[d] = testing::ColourfulFrames(2, 40, 50, 300 + d * 100);
        copied[d] = directions[d];
    }
    EncodedFrames a, b;
    ASSERT_EQ(EncodeUopAction(400, 3, directions, 0, a), "");
    ASSERT_EQ(EncodeUopAction(400, 3, copied, 0, b), "");
    EXPECT_EQ(a.bytes, b.bytes);
}

// The actions of UOP entries, in the counts clients take.
struct UopCase {
    // A count of 0 means that the entry's frames are shared out evenly over the five directions,
    // which then need equally many. Any other count is the fixed number of places a direction has,
    // and directions may fill fewer of them.
    const char* name;
    RgbaDirections directions;
    uint32_t count;  // as DecodeUopAction takes it
};
std::vector<UopCase> UopCases() {
    std::vector<UopCase> cases;
    UopCase alike{"every direction alike, the count over five", {}, 0};
    for (uint32_t d = 0; d < kAnimDirections; ++d)
        alike.directions[d] = DrawnBlock(testing::PatternBlock(d * 7, 3));
    cases.push_back(alike);
    UopCase equipment{
        "an equipment body's ten a direction, some fewer, one none", {}, kEquipmentFramesPerDirection};
    // Direction 1 has no frames, direction 2 fills its ten places, and the rest leave places open.
    // The header test below also counts on these sizes and on this case being the second in the
    // list.
    const uint32_t sizes[kAnimDirections] = {3, 0, 10, 1, 4};
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        equipment.directions[d] = DrawnBlock(testing::PatternBlock(d + 40, sizes[d]));
    }
    // The empty frame is number 2 of 4, so frame 3 must keep its own number and not move up into
    // the gap.
    equipment.directions[4][2] = {};  // a frame of 0 x 0 before another
    cases.push_back(equipment);
    UopCase padded{"padded to the same frames", {}, 0};
    for (uint32_t d = 0; d < kAnimDirections; ++d)
        padded.directions[d] = DrawnBlock(testing::PatternBlock(d, d % 3));
    // Before this the directions have 0, 1, 2, 0 and 1 frames, which the encoder refuses for a
    // count of 0. Direction 0 owes its frames to the padding alone, and its size is what the test
    // below takes as the number a direction has.
    PadDirections(padded.directions);
    cases.push_back(padded);
    return cases;
}

TEST(UopActionEncode, ReadsBackEveryDirectionsFrames) {
    for (const UopCase& c : UopCases()) {
        SCOPED_TRACE(c.name);
        EncodedFrames entry;
        ASSERT_EQ(EncodeUopAction(401, 6, c.directions, c.count, entry), "");
        EXPECT_TRUE(entry.exact);
        DirectionFrames got;
        ASSERT_EQ(DecodeUopAction(Bytes(entry.bytes), 6, c.count, got), "");
        // With a count the reader gives that many frames for a direction, however few were
        // written; without one, directions[0] speaks for the others, as they are equally long.
        const size_t perDirection = c.count ? c.count : c.directions[0].size();
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            ASSERT_EQ(got[d].size(), perDirection);
            for (size_t f = 0; f < perDirection; ++f) {
                const RgbaFrame none;
                // Places past the given frames must come back as empty frames. Both sides of the
                // choice are const objects that outlive the reference, so no frame is copied.
                const RgbaFrame& want = f < c.directions[d].size() ? c.directions[d][f] : none;
                ExpectExact(got[d][f], want, true,
                            "direction " + std::to_string(d) + " frame " + std::to_string(f));
            }
        }
    }
}

TEST(UopActionEncode, HeaderAndRowsHoldWhatTheClientsFilesDo) {
    const UopCase c = UopCases()[1];
    EncodedFrames entry;
    ASSERT_EQ(EncodeUopAction(0x3E8, 4, c.directions, c.count, entry), "");
    const std::vector<unsigned char>& data = entry.bytes;
    // The header is 40 bytes and the loads below do not check the length, so the test must end
    // here if the entry is shorter.
    ASSERT_GE(data.size(), 40u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "AMOU");
    EXPECT_EQ(LoadU32(data.data() + 4), 1u);
    EXPECT_EQ(LoadU32(data.data() + 8), data.size());
    EXPECT_EQ(LoadU32(data.data() + 12), 0x3E8u);
    EXPECT_EQ(LoadU32(data.data() + 24), 256u);
    EXPECT_EQ(LoadU32(data.data() + 28), 40u);
    EXPECT_EQ(LoadU32(data.data() + 36), 40u);
    // Each frame given has a row, and the direction without frames one of
    // 0 x 0, so that the client's walk does not take the next one's.
    struct Want {
        uint32_t direction, frame;
    };
    std::vector<Want> rows;
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        for (uint32_t f = 0; f < c.directions[d].size(); ++f) rows.push_back({d, f});
        // With 3, 0, 10, 1 and 4 frames this makes 19 rows, one of them for the direction that has
        // none.
        if (c.directions[d].empty()) rows.push_back({d, 0});
    }
    ASSERT_EQ(LoadI32(data.data() + 32), static_cast<int32_t>(rows.size()));
    // The box starts inside out, so the first frame with a size replaces all four values. Empty
    // frames are left out below, since their zeros could widen the box.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const unsigned char* row = data.data() + 40 + r * 16;
        const RgbaFrame none;
        const auto& frames = c.directions[rows[r].direction];
        const RgbaFrame& f = rows[r].frame < frames.size() ? frames[rows[r].frame] : none;
        EXPECT_EQ(LoadU16(row), 4u);
        // Numbers count from 1 and leave room for a direction's unused places. With ten a
        // direction, direction 0 has 1 to 3, direction 1 has 11, direction 2 has 21 to 30,
        // direction 3 has 31 and direction 4 has 41 to 44.
        EXPECT_EQ(LoadU16(row + 2), rows[r].direction * c.count + rows[r].frame + 1);
        const bool empty = f.width == 0 || f.height == 0;
        // The box is measured from the centre, with y growing downwards. A frame 4 wide and 6 high
        // with centre 1, -2 has left -1, top -(-2 + 6) = -4, right 3 and bottom 2. The height is
        // cast because adding it unsigned would make the sum unsigned too.
        const int32_t l = empty ? 0 : -f.centerX,
                      t = empty ? 0 : -(f.centerY + static_cast<int32_t>(f.height));
        EXPECT_EQ(LoadI16(row + 4), l);
        EXPECT_EQ(LoadI16(row + 6), t);
        EXPECT_EQ(LoadI16(row + 8), empty ? 0 : l + static_cast<int32_t>(f.width));
        EXPECT_EQ(LoadI16(row + 10), empty ? 0 : -f.centerY);
        if (!empty) {
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, l + static_cast<int32_t>(f.width));
            bottom = std::max(bottom, -f.centerY);
        }
        // The frame's header follows its palette.
        const size_t at = 40 + r * 16 + LoadU32(row + 12) + 512;
        ASSERT_LE(at + 8, data.size());
        EXPECT_EQ(LoadI16(data.data() + at), f.centerX);
        EXPECT_EQ(LoadI16(data.data() + at + 2), f.centerY);
        EXPECT_EQ(LoadI16(data.data() + at + 4), static_cast<int16_t>(empty ? 0 : f.width));
        EXPECT_EQ(LoadI16(data.data() + at + 6), static_cast<int16_t>(empty ? 0 : f.height));
    }
    // The entry's header holds the box around the frames that have a size, over the five
    // directions together.
    EXPECT_EQ(LoadI16(data.data() + 16), left);
    EXPECT_EQ(LoadI16(data.data() + 18), top);
    EXPECT_EQ(LoadI16(data.data() + 20), right);
    EXPECT_EQ(LoadI16(data.data() + 22), bottom);
}

TEST(UopActionEncode, OpaqueBlackStaysVisible) {
    // Colour 0 is transparent in a UOP frame: black must take another.
    RgbaFrame f = Solid(3, 2, 1, 0, {0, 0, 0, 255});
    Clear(f, 1, 0);
    // Pixel 4 is x 1 of row 1. It gives the frame a second colour, so black has to be moved
    // without disturbing its neighbour.
    f.rgba[4 * 4 + 0] = 200;  // one pixel not black
    RgbaDirections directions;
    directions[2] = {f};
    EncodedFrames entry;
    ASSERT_EQ(EncodeUopAction(1, 0, directions, kEquipmentFramesPerDirection, entry), "");
    DirectionFrames got;
    ASSERT_EQ(DecodeUopAction(Bytes(entry.bytes), 0, kEquipmentFramesPerDirection, got), "");
    ASSERT_EQ(got[2][0].pixels.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // Pixel 1 was cleared and pixel 4 is the red one; 0, 2, 3 and 5 are black and come back as
        // blue 1.
        const uint16_t want = i == 1 ? 0 : i == 4 ? (0x8000 | GumpColourOf(200, 0, 0, 255)) : 0x8001;
        EXPECT_EQ(got[2][0].pixels[i], want) << "pixel " << i;
    }
    // Three colours next to black with a pixel each, among 255 bright ones
    // of many: cut into 256 boxes, the three share one, whose mean is black.
    RgbaFrame nearBlack{50, -1, 100, 128, {}};
    // These are blue 1, green 1 and red 1, each other channel being 0. Their mean is a third in
    // each channel, which goes to 0. With the 255 below they make 258 colours, two more than a
    // palette holds.
    for (uint16_t dark : {0x0001, 0x0020, 0x0400}) {
        const auto p = TestRgba(dark);
        nearBlack.rgba.insert(nearBlack.rgba.end(), p.begin(), p.end());
    }
    for (uint32_t k = 0; k < 255; ++k) {
        const auto p = TestRgba(static_cast<uint16_t>((16 + k % 16) << 10 | (16 + k / 16) << 5 | 20));
        for (int n = 0; n < 50; ++n) nearBlack.rgba.insert(nearBlack.rgba.end(), p.begin(), p.end());
    }
    // 3 + 255 * 50 = 12,753 pixels are filled so far. The zeros add the last 47 of the 12,800 as
    // pixels that are not drawn.
    nearBlack.rgba.resize(size_t{100} * 128 * 4, 0);
    directions[3] = {nearBlack};
    ASSERT_EQ(EncodeUopAction(1, 0, directions, kEquipmentFramesPerDirection, entry), "");
    EXPECT_FALSE(entry.exact);
    ASSERT_EQ(DecodeUopAction(Bytes(entry.bytes), 0, kEquipmentFramesPerDirection, got), "");
    ASSERT_EQ(got[3][0].pixels.size(), nearBlack.rgba.size() / 4);
    for (size_t i = 0; i < got[3][0].pixels.size(); ++i) {
        // If the shared box kept its mean as colour 0, the three dark pixels would decode as 0 and
        // vanish from the frame.
        ASSERT_EQ(got[3][0].pixels[i] != 0, nearBlack.rgba[i * 4 + 3] == 255) << "pixel " << i;
    }

    // In a MUL block black stays colour 0, which draws black.
    EncodedFrames block;
    ASSERT_EQ(EncodeMulBlock(std::vector<RgbaFrame>{f}, block), "");
    std::vector<AnimFrame> mul;
    ASSERT_EQ(DecodeMulBlock(Bytes(block.bytes), mul), "");
    EXPECT_EQ(mul[0].pixels[0], 0x8000);
}

TEST(UopActionEncode, EachFrameTakesAPaletteOfItsOwn) {
    RgbaDirections directions;
    directions[0] = testing::ColourfulFrames(1, 60, 60, 900);
    // The frame and the palette come from two calls with the same arguments, which must give the
    // same block for the indexes to fit.
    directions[0].push_back(Drawn(testing::PatternBlock(3, 1).frames[0], testing::PatternBlock(3, 1)));
    for (uint32_t d = 1; d < kAnimDirections; ++d) directions[d] = DrawnBlock(testing::PatternBlock(d, 2));
    EncodedFrames entry;
    ASSERT_EQ(EncodeUopAction(5, 1, directions, kEquipmentFramesPerDirection, entry), "");
    // The count expected is that of the first frame alone, although the entry holds the patterns'
    // frames as well.
    EXPECT_EQ(entry.distinctColours, 900u);
    EXPECT_FALSE(entry.exact);
    DirectionFrames got;
    ASSERT_EQ(DecodeUopAction(Bytes(entry.bytes), 1, kEquipmentFramesPerDirection, got), "");
    // The many colours of the first frame spoil none of the second's.
    ExpectExact(got[0][1], directions[0][1], true, "the frame after many colours");
    // Measured over the first frame only, as the frames that come back exactly would bring the
    // mean down.
    const double error = MeanError({got[0][0]}, {directions[0][0]});
    EXPECT_LE(error, 24.0);
}

TEST(Quantize, TakesBlackOffColourZeroAndLeavesAlphaUnder128Undrawn) {
    // The thousand darkest colours, black among them, and alpha either side
    // of 128: cut into boxes whose means lie near black.
    std::vector<uint8_t> rgba;
    for (uint32_t r = 0; r < 10; ++r) {
        for (uint32_t g = 0; g < 10; ++g) {
            for (uint32_t b = 0; b < 10; ++b) {
                const auto p = TestRgba(static_cast<uint16_t>(r << 10 | g << 5 | b));
                rgba.insert(rgba.end(), p.begin(), p.end());
                // A second pixel of the same colour, with alpha 127 where r + g + b is even and
                // 128 where it is odd. The opaque pixel before it keeps the colour counted either
                // way, so there are 2,000 pixels and still 1,000 colours.
                rgba.insert(rgba.end(), {p[0], p[1], p[2], static_cast<uint8_t>(127 + (r + g + b) % 2)});
            }
        }
    }
    for (PaletteZero zero : {PaletteZero::OpaqueBlack, PaletteZero::Transparent}) {
        const bool transparent = zero == PaletteZero::Transparent;
        SCOPED_TRACE(transparent ? "zero transparent" : "zero black");
        Quantized q;
        const std::span<const uint8_t> images[] = {rgba};
        ASSERT_EQ(Quantize(images, zero, q), "");
        // Black is blue 1 where colour 0 is transparent, one colour fewer.
        EXPECT_EQ(q.distinctColours, transparent ? 999u : 1000u);
        EXPECT_LE(q.palette.size(), kPaletteColours);
        if (transparent) {
            // It is the colour value 0 that would not be drawn. Index 0 may still be used, as long
            // as the palette holds another colour there.
            EXPECT_EQ(std::count(q.palette.begin(), q.palette.end(), 0), 0);
        }
        ASSERT_EQ(q.indexes.size(), 1u);
        ASSERT_EQ(q.indexes[0].size(), rgba.size() / 4);
        for (size_t i = 0; i < q.indexes[0].size(); ++i) {
            const int16_t index = q.indexes[0][i];
            if (rgba[i * 4 + 3] < 128) {
                ASSERT_EQ(index, kNotDrawn) << "pixel " << i;
            } else {
                ASSERT_TRUE(index >= 0 && static_cast<size_t>(index) < q.palette.size()) << "pixel " << i;
            }
        }
        EXPECT_LE(q.meanError, 24.0);
    }
    Quantized q;
    // Five bytes are one pixel and a rest. The message counts images from 0, and the good image
    // before it must not leave a palette behind.
    const std::vector<uint8_t> odd(5);
    const std::span<const uint8_t> images[] = {rgba, odd};
    EXPECT_EQ(Quantize(images, PaletteZero::OpaqueBlack, q), "its image 1 has 5 bytes, not 4 for each pixel");
    EXPECT_TRUE(q.palette.empty());
}

// What the readers could not read back, each refused with its reason.
struct Refused {
    // The reason is a part of the message to look for, not the whole of it. The function wraps the
    // call, so that encoders with different arguments fit in one table.
    const char* name;
    std::function<std::string()> encode;
    const char* reason;
};

std::string Mul(std::vector<RgbaFrame> frames) {
    EncodedFrames out;
    std::string fault = EncodeMulBlock(frames, out);
    if (!fault.empty() && !out.bytes.empty()) return "bytes were left after: " + fault;
    return fault;
}

// The body stays 400. The action is a parameter so that one case can take it past 16 bits.
std::string Uop(const RgbaDirections& directions, uint32_t count, uint32_t action = 2) {
    EncodedFrames out;
    std::string fault = EncodeUopAction(400, action, directions, count, out);
    if (!fault.empty() && !out.bytes.empty()) return "bytes were left after: " + fault;
    return fault;
}

// With one drawn pixel the frame has one run, starting just there: x - centerX across and y -
// centerY - height down. A case can so put a single value one step out of range.
RgbaFrame Dot(uint32_t width, uint32_t height, int32_t centerX, int32_t centerY, uint32_t x, uint32_t y) {
    RgbaFrame f = Solid(width, height, centerX, centerY, {0, 0, 0, 0});
    f.rgba[(size_t{y} * width + x) * 4 + 3] = 255;
    return f;
}

// Gives directions that are accepted as they stand. The test below spoils one thing in a copy, so
// the refusal can have only that cause.
RgbaDirections Alike(uint32_t frames) {
    RgbaDirections d;
    for (auto& direction : d) direction.assign(frames, Solid(2, 2, 0, 0, TestRgba(0x0421)));
    return d;
}

TEST(AnimFrameEncode, RefusesWhatTheReadersCannotReadBack) {
    RgbaDirections unequal = Alike(2);
    unequal[2].pop_back();
    RgbaDirections tooMany = Alike(2);
    tooMany[3].assign(kEquipmentFramesPerDirection + 1, RgbaFrame{});
    RgbaDirections badPlace = Alike(2);
    // The pixel at x 0 lies 0 - 513 = -513 across, one further than a run's header holds.
    badPlace[3][1] = Dot(2, 1, 513, 0, 0, 0);
    const Refused cases[] = {
        {"a run starting 512 right of the centre",
         [] {
             // Frame 0 is good, so the message must name frame 1 and not just the first. The run
             // lies 0 + 1 - 1 = 0 down, which leaves only the distance across at fault.
             return Mul({Solid(1, 1, 0, 0, {1, 2, 3, 255}), Dot(513, 1, 0, -1, 512, 0)});
         },
         "its frame 1: a run at x 512, y 0 lies 512 across and 0 down"},
        {"a run starting 513 left of it", [] { return Mul({Dot(2, 1, 513, -1, 0, 0)}); }, "lies -513 across"},
        {"a run starting 512 below the foot", [] { return Mul({Dot(1, 1, 0, -513, 0, 0)}); }, "and 512 down"},
        {"a run starting 513 above it", [] { return Mul({Dot(1, 1, 0, 512, 0, 0)}); }, "and -513 down"},
        // A run longer than 4095 is cut, and the next piece then starts
        // further out than any run's header holds.
        {"a row of 4,200 drawn pixels",
         [] {
             // The first piece covers x 0 to 4094, so the second starts at x 4095.
             return Mul({Solid(4200, 1, 0, -1, {9, 9, 9, 255})});
         },
         "its frame 0: a run at x 4095, y 0 lies 4095 across"},
        {"a frame past the largest drawn",
         [] {
             // No pixels are given, yet the size is the reason expected, so it has to be checked
             // before the byte count.
             return Mul({RgbaFrame{0, 0, 2049, 2048, {}}});
         },
         "its frame 0: its size 2049 x 2048 is past the largest that is drawn"},
        {"a side past 16 bits",
         [] {
             return Mul({RgbaFrame{0, 0, 40000, 1, {}}});
         },
         "its size 40000 x 1 does not fit the 16 bits"},
        {"a centre past 16 bits",
         [] {
             return Mul({RgbaFrame{40000, 0, 1, 1, {0, 0, 0, 255}}});
         },
         "its centre 40000, 0 does not fit"},
        {"pixels not of the frame's size",
         [] {
             // Four pixels need 16 bytes; 12 are enough for three.
             return Mul({RgbaFrame{0, 0, 2, 2, std::vector<uint8_t>(12)}});
         },
         "it has 12 bytes of RGBA, not 4 for each of its 2 x 2 pixels"},
        {"pixels on a frame of 0 x 0",
         [] {
             // The height given is 2, but the message says 0 x 0, as one empty side empties the
             // frame.
             return Mul({RgbaFrame{0, 0, 0, 2, std::vector<uint8_t>(8)}});
         },
         "it has 8 bytes of RGBA, not 4 for each of its 0 x 0 pixels"},
        {"more frames than the client counts", [] { return Mul(std::vector<RgbaFrame>(256)); },
         "its 256 frames are more than the client counts"},
        {"frames past a block's pixels",
         [] {
             // A frame of 2048 x 2048 has 4,194,304 pixels. Four of them make exactly the
             // 16,777,216 allowed, so the fifth is the one too many.
             return Mul(std::vector<RgbaFrame>(5, RgbaFrame{0, 0, 2048, 2048, {}}));
         },
         "the frames add up to more than the 16,777,216 pixels"},
        {"an index past the palette",
         [] {
             std::vector<unsigned char> out;
             const uint16_t palette[] = {1, 2, 3};
             // The palette has indexes 0 to 2, so 3 is the first one past its end.
             const IndexedFrame f{0, -1, 2, 1, {0, 3}};
             return EncodeMulBlock(palette, std::span(&f, 1), out);
         },
         "its frame 0: its pixel at x 1, y 0 has index 3, which its palette of 3 colours does not have"},
        {"a palette of 257 colours",
         [] {
             std::vector<unsigned char> out;
             // There are no frames, so the palette's size alone is refused: 257 is one more than
             // an index of one byte can reach.
             return EncodeMulBlock(std::vector<uint16_t>(257), std::vector<IndexedFrame>{}, out);
         },
         "its palette has 257 colours"},
        {"directions of unequal frames where the count is over five", [=] { return Uop(unequal, 0); },
         "its directions have 2, 2, 1, 2 and 2 frames"},
        {"a direction of more frames than the client reads",
         [=] { return Uop(tooMany, kEquipmentFramesPerDirection); },
         "its direction 3 has 11 frames, more than the 10 the client reads a direction"},
        {"a run out of place in a direction", [=] { return Uop(badPlace, 0); },
         "its direction 3, frame 1: a run at x 0, y 0 lies -513 across"},
        {"an action past 16 bits", [] { return Uop(Alike(1), 0, 65536); }, "its action 65,536 does not fit"},
        {"a count past the client's", [] { return Uop(Alike(1), 256); },
         "its 256 frames a direction are more"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = c.encode();
        EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
    }
}

}  // namespace
}  // namespace wendrak::uo
