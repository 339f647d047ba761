/*
 * Decodes the raw bytes of MUL blocks and UOP entries into AnimFrames and lays such frames onto an
 * RGBA canvas. The two block decoders find where each frame and its palette start, then hand both
 * to DecodeFrame, which checks sizes and runs and turns palette indexes into 16-bit pixels. They
 * share one pixel budget per call, so many frames of a permitted size still cannot add up without
 * limit. Faults travel back as text, and the first one ends the decode. DrawFrame relies on the
 * mark DecodeFrame sets in bit 15 to tell drawn pixels from empty ones.
 */
#include "anim_frame.h"

#include <algorithm>
#include <cstring>

#include "uo/base/byte_source.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr size_t kPaletteBytes = 512;
constexpr uint32_t kRunsEnd = 0x7FFF7FFF;
constexpr size_t kUopHeaderBytes = 32;
constexpr size_t kUopRowBytes = 16;

// Two's complement in 10 bits: 0x1FF stays 511, 0x200 becomes -512 and 0x3FF becomes -1. The
// caller must have masked v to those 10 bits.
int32_t Signed10(uint32_t v) {
    return (v & 0x200) ? static_cast<int32_t>(v) - 0x400 : static_cast<int32_t>(v);
}

// One frame from byte `at` of data, its colours from the palette there.
// `budget` is what is left of the pixels the block's frames may add up to.
std::string DecodeFrame(std::span<const unsigned char> data, uint64_t at, const unsigned char* palette,
                        bool zeroTransparent, FramePixels keep, uint64_t& budget, AnimFrame& frame) {
    frame = {};
    const uint64_t size = data.size();
    // Testing at > size first keeps the unsigned subtraction from wrapping; 8 is the centre and
    // size, four int16.
    if (at > size || size - at < 8) {
        return "its header at byte " + Grouped(at) + " lies past the data's end (" + Grouped(size) +
               " bytes)";
    }
    const unsigned char* p = data.data() + at;
    const int32_t cx = LoadI16(p), cy = LoadI16(p + 2), w = LoadI16(p + 4), h = LoadI16(p + 6);
    frame.centerX = cx;
    frame.centerY = cy;
    // The client draws nothing of a frame without a size, and reads no runs.
    if (w <= 0 || h <= 0) return {};
    if (uint64_t{static_cast<uint32_t>(w)} * static_cast<uint32_t>(h) > kMaxFramePixels) {
        return "its size " + std::to_string(w) + " x " + std::to_string(h) +
               " is past the largest that is drawn (" + Grouped(kMaxFramePixels) + " pixels)";
    }
    const int64_t area = int64_t{w} * h;
    if (static_cast<uint64_t>(area) > budget) {
        return "the frames add up to more than the " + Grouped(kMaxBlockPixels) +
               " pixels a block is drawn with";
    }
    // Charged in CheckOnly too, so a check finds the same faults as a real decode, and before the
    // pixels are allocated.
    budget -= static_cast<uint64_t>(area);
    frame.width = static_cast<uint32_t>(w);
    frame.height = static_cast<uint32_t>(h);
    const bool pixels = keep == FramePixels::Keep;
    if (pixels) frame.pixels.assign(static_cast<size_t>(area), 0);
    uint64_t pos = at + 8;
    // The client stops at the end mark or at the data's end.
    while (pos < size) {
        if (size - pos < 4) return "a run's header breaks off at the data's end";
        const uint32_t header = LoadU32(data.data() + pos);
        pos += 4;
        // This must come before the header is split up: the end mark's low 12 bits would read as a
        // run of 4095.
        if (header == kRunsEnd) break;
        const uint32_t run = header & 0xFFF;
        const int64_t x = Signed10(header >> 22 & 0x3FF) + int64_t{cx};
        const int64_t y = Signed10(header >> 12 & 0x3FF) + int64_t{cy} + h;
        if (run > size - pos) {
            return "a run of " + Grouped(run) + " pixels at byte " + Grouped(pos - 4) +
                   " reaches past the data's end";
        }
        // Only the position in the whole pixel array is bounded, not x by itself. In a frame 10
        // wide, x -1 on row 1 gives first = 9, the last pixel of row 0. With cx 5, cy 0 and h 20,
        // a header holding -5 and -20 gives x 0, y 0.
        const int64_t first = y * w + x;
        if (run > 0 && (first < 0 || first + run > area)) {
            return "a run of " + Grouped(run) + " pixels at x " + std::to_string(x) + ", y " +
                   std::to_string(y) + " lies outside the frame's " + std::to_string(w) + " x " +
                   std::to_string(h);
        }
        if (pixels) {
            uint16_t* out = frame.pixels.data() + first;
            const unsigned char* index = data.data() + pos;
            for (uint32_t i = 0; i < run; ++i) {
                const uint16_t colour = LoadU16(palette + size_t{index[i]} * 2);
                // Bit 15 marks a pixel as drawn, so black is stored as 0x8000 and stays distinct
                // from 0. The transparency test looks at all 16 bits: a palette entry of 0x8000 is
                // still drawn as black.
                out[i] =
                    zeroTransparent && colour == 0 ? 0 : static_cast<uint16_t>(0x8000 | (colour & 0x7FFF));
            }
        }
        pos += run;
    }
    return {};
}

}  // namespace

std::string DecodeMulBlock(std::span<const unsigned char> block, std::vector<AnimFrame>& frames,
                           FramePixels pixels) {
    frames.clear();
    if (block.size() < kPaletteBytes + 4) {
        return "its data (" + Grouped(block.size()) +
               " bytes) is too short for the palette and the frame count";
    }
    // Frame offsets count from the frame count, so this span lets them serve as positions
    // unchanged; byte positions in DecodeFrame's faults count from there too.
    const std::span<const unsigned char> counted = block.subspan(kPaletteBytes);
    const uint32_t count = LoadU32(counted.data());
    // A block of 524 bytes leaves 12 after the palette, 8 after the count, so room for 2 offsets.
    const uint64_t room = (counted.size() - 4) / 4;
    if (count > room) {
        return "it claims " + Grouped(count) + " frames, but holds room for the offsets of " + Grouped(room);
    }
    if (count > kMaxFramesPerDirection) {
        return "its " + Grouped(count) + " frames are more than the client counts (" +
               Grouped(kMaxFramesPerDirection) + ")";
    }
    frames.resize(count);
    uint64_t budget = kMaxBlockPixels;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = LoadU32(counted.data() + 4 + size_t{i} * 4);
        std::string fault = DecodeFrame(counted, offset, block.data(), false, pixels, budget, frames[i]);
        if (!fault.empty()) return "its frame " + Grouped(i) + ": " + fault;
    }
    return {};
}

std::string DecodeUopAction(std::span<const unsigned char> data, uint32_t action, uint32_t framesPerDirection,
                            DirectionFrames& directions, FramePixels pixels) {
    for (auto& d : directions) d.clear();
    if (data.size() < kUopHeaderBytes + 8) {
        return "its data (" + Grouped(data.size()) +
               " bytes) is too short for the header and the frame count";
    }
    const int32_t count = LoadI32(data.data() + kUopHeaderBytes);
    const uint32_t tableAt = LoadU32(data.data() + kUopHeaderBytes + 4);
    const uint64_t room = tableAt > data.size() ? 0 : (data.size() - tableAt) / kUopRowBytes;
    if (count < 0 || static_cast<uint64_t>(count) > room) {
        return "it claims " + std::to_string(count) + " frames, but holds room in its table for " +
               Grouped(room);
    }
    // Adding 2 rounds to the nearest: 48 to 52 rows give 10 a direction. Counts of 0 to 2 give 0,
    // and then the inner loop never runs, so the modulo below never divides by 0.
    const uint32_t perDirection =
        framesPerDirection ? framesPerDirection : (static_cast<uint32_t>(count) + 2) / 5;
    if (perDirection > kMaxFramesPerDirection) {
        return "its " + Grouped(perDirection) + " frames a direction are more than the client counts (" +
               Grouped(kMaxFramesPerDirection) + ")";
    }
    uint32_t row = 0;
    // Both stop the walk, with different results: tableEnd keeps the frames already read, while
    // ended discards those of the current direction.
    bool ended = false, tableEnd = false;
    uint64_t budget = kMaxBlockPixels;
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        std::vector<AnimFrame>& frames = directions[d];
        frames.resize(perDirection);
        for (uint32_t n = 0; n < perDirection && !tableEnd; ++n) {
            // Past the table the client reads on into whatever follows;
            // here the frames end, and those read stand.
            if (row >= static_cast<uint32_t>(count)) {
                tableEnd = true;
                break;
            }
            const size_t at = tableAt + size_t{row} * kUopRowBytes;
            const unsigned char* r = data.data() + at;
            if (LoadU16(r) != action) {
                ended = true;
                break;
            }
            // Frame numbers count from 1; the client's sum is 16-bit, so a
            // 0 is a frame it never reaches.
            const auto number = static_cast<uint16_t>((static_cast<int32_t>(LoadU16(r + 2)) - 1) %
                                                      static_cast<int32_t>(perDirection));
            // The row advances only once its frame is decoded. With 10 a direction and rows
            // numbered 1, 2, 4, 11, frame 2 is left blank, the third row fills frame 3, and the
            // fourth, being 0 again, ends the direction and is taken up by the next one.
            if (n < number) continue;
            if (n > number) break;
            const uint64_t frameAt = at + uint64_t{LoadU32(r + 12)};
            if (frameAt > data.size() || data.size() - frameAt < kPaletteBytes) {
                return "its frame " + Grouped(row) + "'s palette lies past the data's end";
            }
            std::string fault = DecodeFrame(data, frameAt + kPaletteBytes, data.data() + frameAt, true,
                                            pixels, budget, frames[n]);
            if (!fault.empty()) return "its frame " + Grouped(row) + ": " + fault;
            ++row;
        }
        // The client gives no frames for a direction its walk cannot finish.
        if (ended) {
            // Starts at d itself, so frames already decoded there are dropped. A direction that
            // was filled completely stands, as the foreign row is first met at the next one's
            // frame 0.
            for (uint32_t e = d; e < kAnimDirections; ++e) directions[e].assign(perDirection, AnimFrame{});
            break;
        }
    }
    return {};
}

void DrawFrame(const AnimFrame& frame, const Hue* hue, bool mirrored, int64_t x, int64_t y, uint32_t width,
               uint32_t height, uint8_t* rgba) {
    if (frame.pixels.empty()) return;
    // Clips in the frame's own rows and columns. At x -3, a frame 10 wide on a canvas 5 wide draws
    // columns 3 to 7, landing on 0 to 4. A frame wholly outside leaves an empty range.
    const int64_t top = std::max<int64_t>(0, -y),
                  bottom = std::min<int64_t>(frame.height, int64_t{height} - y);
    const int64_t left = std::max<int64_t>(0, -x), right = std::min<int64_t>(frame.width, int64_t{width} - x);
    for (int64_t row = top; row < bottom; ++row) {
        const uint16_t* in = frame.pixels.data() + row * frame.width;
        uint8_t* out = rgba + ((y + row) * width + x) * 4;
        for (int64_t col = left; col < right; ++col) {
            // Mirroring changes only the column read, not the one written, so the clipping holds
            // either way: at width 10, column 0 reads column 9.
            const uint16_t c = in[mirrored ? frame.width - 1 - col : col];
            if (c == 0) continue;
            const std::array<uint8_t, 4> p = Rgba(c & 0x7FFF, hue);
            std::memcpy(out + col * 4, p.data(), 4);
        }
    }
}

}  // namespace wendrak::uo
