#include "anim_frame_encode.h"

#include <algorithm>

#include "uo/base/byte_source.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr size_t kPaletteBytes = 512;
constexpr uint32_t kRunsEnd = 0x7FFF7FFF;
constexpr uint32_t kLongestRun = 0xFFF;
// The place a run's header holds, each way: 10 bits, signed.
constexpr int64_t kNearestPlace = -512, kFurthestPlace = 511;

// The header of a UOP entry, 40 bytes with the frame count and the table's
// offset. The open client (ClassicUO's AnimationsLoader) skips its first 32
// bytes and reads the count at 32 and the offset at 36; the fields before
// are as a UOFiddler fork's reader and writer of these entries
// (UoFiddlerPixel) have them, and as the Enhanced Client's "AMOU" entries
// lay out their first 40 bytes:
//   0  "AMOU", the entry's magic
//   4  uint32 version: 1, as the Enhanced Client's entries and that
//      writer have it; no open reader checks it
//   8  uint32 the length of the whole entry, unpacked
//   12 uint32 the body (the animation ID) the entry is of
//   16 int16 left, top, right, bottom: the bounds of every frame, each
//      frame's rectangle placed from the point the body stands on
//      (OriginOf); 0 where no frame has a size
//   24 uint32 the colours of each frame's palette, 256
//   28 uint32 the length of the header with the count and the offset, 40:
//      where the table starts
// The open readers draw each frame from its own header and runs, so the
// bounds are for the tools that show them.
constexpr char kUopMagic[4] = {'A', 'M', 'O', 'U'};
constexpr uint32_t kUopVersion = 1;
constexpr uint32_t kUopHeaderLength = 40;
// A row of the table (ClassicUO's UOPAnimationHeader; the 8 bytes it skips
// UoFiddlerPixel reads as the frame's bounds): uint16 action, uint16 frame
// number (from 1, across the directions), int16 left, top, right, bottom of
// the frame's rectangle (as in the header; 0 for a frame of 0 x 0), uint32
// the offset of the frame's palette from the row's start.
constexpr size_t kUopRowBytes = 16;

// A frame's centre and size.
struct FrameShape {
    int32_t centerX, centerY;
    uint32_t width, height;

    bool Empty() const { return width == 0 || height == 0; }
    uint64_t Area() const { return Empty() ? 0 : uint64_t{width} * height; }
};

template <class Frame>
FrameShape ShapeOf(const Frame& f) {
    return {f.centerX, f.centerY, f.width, f.height};
}

// The values a frame has for its pixels.
size_t Size(const RgbaFrame& f) {
    return f.rgba.size();
}
size_t Size(const IndexedFrame& f) {
    return f.indexes.size();
}

bool Fits16(int64_t v) {
    return v >= INT16_MIN && v <= INT16_MAX;
}

// Why a frame cannot be written, from its centre and size; empty when it
// can be.
std::string ShapeFault(const FrameShape& f) {
    if (!Fits16(f.centerX) || !Fits16(f.centerY)) {
        return "its centre " + std::to_string(f.centerX) + ", " + std::to_string(f.centerY) +
               " does not fit the 16 bits its header has for each";
    }
    if (f.Empty()) return {};
    const std::string size = std::to_string(f.width) + " x " + std::to_string(f.height);
    if (f.width > INT16_MAX || f.height > INT16_MAX) {
        return "its size " + size + " does not fit the 16 bits its header has for each side";
    }
    if (f.Area() > kMaxFramePixels) {
        return "its size " + size + " is past the largest that is drawn (" + Grouped(kMaxFramePixels) +
               " pixels)";
    }
    return {};
}

// Why a frame's values for its pixels (`each` a pixel) do not fit its size.
std::string CountFault(const FrameShape& f, size_t given, size_t each, const char* what) {
    if (given == f.Area() * each) return {};
    return "it has " + Grouped(given) + " " + what + ", not " + std::to_string(each) + " for each of its " +
           std::to_string(f.Empty() ? 0 : f.width) + " x " + std::to_string(f.Empty() ? 0 : f.height) +
           " pixels";
}

std::string TooManyPixels() {
    return "the frames add up to more than the " + Grouped(kMaxBlockPixels) + " pixels a block is drawn with";
}

std::string TooLong() {
    return "its data would take more than the " + Grouped(kMaxAnimBlockLength) + " bytes a block may hold";
}

// Appends the frame's header and runs, each within one row, then the end
// mark; each index must be kNotDrawn or one of the palette's.
std::string AppendFrame(const FrameShape& f, std::span<const int16_t> indexes, size_t colours,
                        std::vector<unsigned char>& out) {
    const bool empty = f.Empty();
    const uint32_t width = empty ? 0 : f.width, height = empty ? 0 : f.height;
    AppendU16(out, static_cast<uint16_t>(f.centerX));
    AppendU16(out, static_cast<uint16_t>(f.centerY));
    AppendU16(out, static_cast<uint16_t>(width));
    AppendU16(out, static_cast<uint16_t>(height));
    for (uint32_t y = 0; y < height; ++y) {
        const int16_t* row = indexes.data() + size_t{y} * width;
        for (uint32_t x = 0; x < width;) {
            if (row[x] == kNotDrawn) {
                ++x;
                continue;
            }
            uint32_t end = x;
            for (; end < width && row[end] != kNotDrawn && end - x < kLongestRun; ++end) {
                if (row[end] < 0 || static_cast<size_t>(row[end]) >= colours) {
                    return "its pixel at x " + std::to_string(end) + ", y " + std::to_string(y) +
                           " has index " + std::to_string(row[end]) + ", which its palette of " +
                           Grouped(colours) + " colours does not have";
                }
            }
            const int64_t across = int64_t{x} - f.centerX, down = int64_t{y} - f.centerY - height;
            if (across < kNearestPlace || across > kFurthestPlace || down < kNearestPlace ||
                down > kFurthestPlace) {
                return "a run at x " + std::to_string(x) + ", y " + std::to_string(y) + " lies " +
                       std::to_string(across) + " across and " + std::to_string(down) +
                       " down from the centre's foot, past the -512 to 511 a run's header holds";
            }
            const uint32_t run = end - x;
            if (out.size() + 4 + run + 4 > kMaxAnimBlockLength) return TooLong();
            AppendU32(out, (static_cast<uint32_t>(across) & 0x3FF) << 22 |
                               (static_cast<uint32_t>(down) & 0x3FF) << 12 | run);
            for (uint32_t i = x; i < end; ++i) out.push_back(static_cast<unsigned char>(row[i]));
            x = end;
        }
    }
    if (out.size() + 4 > kMaxAnimBlockLength) return TooLong();
    AppendU32(out, kRunsEnd);
    return {};
}

void AppendPalette(std::span<const uint16_t> palette, std::vector<unsigned char>& out) {
    const size_t at = out.size();
    out.resize(at + kPaletteBytes, 0);
    for (size_t i = 0; i < palette.size() && i < kPaletteColours; ++i) {
        StoreU16(out.data() + at + i * 2, static_cast<uint16_t>(palette[i] & 0x7FFF));
    }
}

// Checks a direction's frames and the pixels they add up to (with what
// `pixels` holds already): each frame's shape and their sum, then each
// frame's values ("its frame 3: ...").
template <class Frame>
std::string CheckFrames(std::span<const Frame> frames, size_t each, const char* what, uint64_t& pixels,
                        const std::string& prefix) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameShape shape = ShapeOf(frames[i]);
        if (std::string fault = ShapeFault(shape); !fault.empty()) {
            return prefix + "frame " + Grouped(i) + ": " + fault;
        }
        pixels += shape.Area();
        if (pixels > kMaxBlockPixels) return TooManyPixels();
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (std::string fault = CountFault(ShapeOf(frames[i]), Size(frames[i]), each, what); !fault.empty()) {
            return prefix + "frame " + Grouped(i) + ": " + fault;
        }
    }
    return {};
}

// A MUL block of the frames, each with its indexes, in the palette.
std::string WriteMulBlock(std::span<const uint16_t> palette, std::span<const FrameShape> shapes,
                          std::span<const std::span<const int16_t>> indexes,
                          std::vector<unsigned char>& out) {
    std::vector<unsigned char> block;
    AppendPalette(palette, block);
    AppendU32(block, static_cast<uint32_t>(shapes.size()));
    const size_t offsetsAt = block.size();
    block.resize(offsetsAt + shapes.size() * 4, 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
        StoreU32(block.data() + offsetsAt + i * 4, static_cast<uint32_t>(block.size() - kPaletteBytes));
        if (std::string fault = AppendFrame(shapes[i], indexes[i], palette.size(), block); !fault.empty()) {
            return "its frame " + Grouped(i) + ": " + fault;
        }
    }
    out = std::move(block);
    return {};
}

std::string FramesFault(size_t frames) {
    if (frames <= kMaxFramesPerDirection) return {};
    return "its " + Grouped(frames) + " frames are more than the client counts a direction (" +
           Grouped(kMaxFramesPerDirection) + ")";
}

// A frame's place from the point the body stands on, as its header and the
// table's rows hold it; 0 for a frame of 0 x 0.
struct Bounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return left == right || top == bottom; }
    // These and b together.
    Bounds With(const Bounds& b) const {
        return {std::min(left, b.left), std::min(top, b.top), std::max(right, b.right),
                std::max(bottom, b.bottom)};
    }
};
Bounds BoundsOf(const FrameShape& f) {
    if (f.Empty()) return {};
    const FrameOrigin o = OriginOf(AnimFrame{f.centerX, f.centerY, f.width, f.height, {}}, false);
    return {o.x, o.y, o.x + static_cast<int32_t>(f.width), o.y + static_cast<int32_t>(f.height)};
}
void StoreBounds(unsigned char* p, const Bounds& b) {
    auto clamped = [](int32_t v) {
        return static_cast<uint16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
    };
    StoreU16(p, clamped(b.left));
    StoreU16(p + 2, clamped(b.top));
    StoreU16(p + 4, clamped(b.right));
    StoreU16(p + 6, clamped(b.bottom));
}

// The frames a direction the rows are numbered by: the client's count, or
// where it takes the entry's count over five, the frames every direction
// must then have.
std::string CountOf(const RgbaDirections& directions, uint32_t framesPerDirection, uint32_t& count) {
    if (framesPerDirection > kMaxFramesPerDirection) {
        return "its " + Grouped(framesPerDirection) +
               " frames a direction are more than the client counts (" + Grouped(kMaxFramesPerDirection) +
               ")";
    }
    count = framesPerDirection;
    if (count > 0) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (directions[d].size() > count) {
                return "its direction " + Grouped(d) + " has " + Grouped(directions[d].size()) +
                       " frames, more than the " + Grouped(count) + " the client reads a direction";
            }
        }
        return {};
    }
    const size_t first = directions[0].size();
    for (const auto& d : directions) {
        if (d.size() == first) continue;
        std::string sizes = Grouped(first);
        for (uint32_t e = 1; e < kAnimDirections; ++e) {
            sizes += (e + 1 == kAnimDirections ? " and " : ", ") + Grouped(directions[e].size());
        }
        return "its directions have " + sizes +
               " frames: the client takes the entry's count over five as each one's, so each must have as "
               "many (pad them with frames of 0 x 0)";
    }
    if (std::string fault = FramesFault(first); !fault.empty()) return fault;
    count = static_cast<uint32_t>(first);
    return {};
}

// A row of the table to write: a frame given, or one of 0 x 0.
struct UopRow {
    uint32_t direction, frame;
    const RgbaFrame* pixels;  // null for one of 0 x 0
};

// The rows, direction by direction. A direction without frames, where the
// client reads a count of its own, still has one of 0 x 0: the client's
// walk would take the next direction's first frame as its own.
std::vector<UopRow> RowsOf(const RgbaDirections& directions, uint32_t count) {
    std::vector<UopRow> rows;
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        const auto& frames = directions[d];
        for (uint32_t f = 0; f < frames.size(); ++f) rows.push_back({d, f, &frames[f]});
        if (frames.empty() && count > 0) rows.push_back({d, 0, nullptr});
    }
    return rows;
}

// What the frames' palettes say of their colours, frame by frame.
struct ColourTally {
    uint32_t distinct = 0;
    bool exact = true;
    uint64_t drawn = 0;
    double error = 0;  // the sum over the drawn pixels

    void Add(const Quantized& q) {
        distinct = std::max(distinct, q.distinctColours);
        exact = exact && q.Exact();
        drawn += q.drawnPixels;
        error += q.meanError * static_cast<double>(q.drawnPixels);
    }
};

// Row r of the table, then the frame's palette and the frame at the data's
// end; `all` takes in the frame's bounds.
std::string AppendUopFrame(const UopRow& row, size_t r, uint32_t action, uint32_t count,
                           std::vector<unsigned char>& data, Bounds& all, ColourTally& tally) {
    const RgbaFrame none;
    const RgbaFrame& frame = row.pixels ? *row.pixels : none;
    const FrameShape shape = ShapeOf(frame);
    Quantized q;
    const std::span<const uint8_t> image[] = {frame.rgba};
    if (std::string fault = Quantize(image, PaletteZero::Transparent, q); !fault.empty()) return fault;
    const size_t at = kUopHeaderLength + r * kUopRowBytes;
    const Bounds b = BoundsOf(shape);
    StoreU16(data.data() + at, static_cast<uint16_t>(action));
    StoreU16(data.data() + at + 2, static_cast<uint16_t>(row.direction * count + row.frame + 1));
    StoreBounds(data.data() + at + 4, b);
    StoreU32(data.data() + at + 12, static_cast<uint32_t>(data.size() - at));
    AppendPalette(q.palette, data);
    if (std::string fault = AppendFrame(shape, q.indexes[0], q.palette.size(), data); !fault.empty())
        return fault;
    if (!shape.Empty()) all = all.Empty() ? b : all.With(b);
    tally.Add(q);
    return {};
}

// The entry's header, its count and the table's offset (kUopHeaderLength).
void PutUopHeader(uint32_t body, const Bounds& all, uint32_t rows, std::vector<unsigned char>& data) {
    std::copy(std::begin(kUopMagic), std::end(kUopMagic), data.begin());
    StoreU32(data.data() + 4, kUopVersion);
    StoreU32(data.data() + 8, static_cast<uint32_t>(data.size()));
    StoreU32(data.data() + 12, body);
    StoreBounds(data.data() + 16, all);
    StoreU32(data.data() + 24, kPaletteColours);
    StoreU32(data.data() + 28, kUopHeaderLength);
    StoreU32(data.data() + 32, rows);
    StoreU32(data.data() + 36, kUopHeaderLength);
}

}  // namespace

RgbaFrame RgbaOf(const AnimFrame& f) {
    RgbaFrame frame{f.centerX, f.centerY, f.width, f.height, {}};
    frame.rgba.assign(size_t{f.width} * f.height * 4, 0);
    DrawFrame(f, nullptr, false, 0, 0, f.width, f.height, frame.rgba.data());
    return frame;
}

std::string EncodeMulBlock(std::span<const uint16_t> palette, std::span<const IndexedFrame> frames,
                           std::vector<unsigned char>& out) {
    out.clear();
    if (palette.size() > kPaletteColours) {
        return "its palette has " + Grouped(palette.size()) + " colours, more than the " +
               Grouped(kPaletteColours) + " a block holds";
    }
    if (std::string fault = FramesFault(frames.size()); !fault.empty()) return fault;
    uint64_t pixels = 0;
    if (std::string fault = CheckFrames(frames, 1, "indexes", pixels, "its "); !fault.empty()) return fault;
    std::vector<FrameShape> shapes;
    std::vector<std::span<const int16_t>> indexes;
    for (const IndexedFrame& f : frames) {
        shapes.push_back(ShapeOf(f));
        indexes.emplace_back(f.indexes);
    }
    return WriteMulBlock(palette, shapes, indexes, out);
}

std::string EncodeMulBlock(std::span<const RgbaFrame> frames, EncodedFrames& out) {
    out = {};
    if (std::string fault = FramesFault(frames.size()); !fault.empty()) return fault;
    uint64_t pixels = 0;
    if (std::string fault = CheckFrames(frames, 4, "bytes of RGBA", pixels, "its "); !fault.empty()) {
        return fault;
    }
    std::vector<FrameShape> shapes;
    std::vector<std::span<const uint8_t>> images;
    for (const RgbaFrame& f : frames) {
        shapes.push_back(ShapeOf(f));
        images.emplace_back(f.rgba);
    }
    Quantized q;
    if (std::string fault = Quantize(images, PaletteZero::OpaqueBlack, q); !fault.empty()) return fault;
    std::vector<std::span<const int16_t>> indexes(q.indexes.begin(), q.indexes.end());
    EncodedFrames block;
    if (std::string fault = WriteMulBlock(q.palette, shapes, indexes, block.bytes); !fault.empty()) {
        return fault;
    }
    block.distinctColours = q.distinctColours;
    block.meanError = q.meanError;
    block.exact = q.Exact();
    out = std::move(block);
    return {};
}

std::string EncodeUopAction(uint32_t body, uint32_t action, const RgbaDirections& directions,
                            uint32_t framesPerDirection, EncodedFrames& out) {
    out = {};
    if (action > UINT16_MAX) {
        return "its action " + Grouped(action) + " does not fit the 16 bits a row of the table has for it";
    }
    uint32_t count = 0;
    if (std::string fault = CountOf(directions, framesPerDirection, count); !fault.empty()) return fault;
    uint64_t pixels = 0;
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        const std::string prefix = "its direction " + Grouped(d) + ", ";
        const std::span<const RgbaFrame> frames = directions[d];
        if (std::string fault = CheckFrames(frames, 4, "bytes of RGBA", pixels, prefix); !fault.empty()) {
            return fault;
        }
    }
    const std::vector<UopRow> rows = RowsOf(directions, count);
    std::vector<unsigned char> data(kUopHeaderLength + rows.size() * kUopRowBytes, 0);
    Bounds all;
    ColourTally tally;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (std::string fault = AppendUopFrame(rows[r], r, action, count, data, all, tally); !fault.empty()) {
            return "its direction " + Grouped(rows[r].direction) + ", frame " + Grouped(rows[r].frame) +
                   ": " + fault;
        }
    }
    PutUopHeader(body, all, static_cast<uint32_t>(rows.size()), data);
    out.bytes = std::move(data);
    out.distinctColours = tally.distinct;
    out.exact = tally.exact;
    out.meanError = tally.drawn ? tally.error / static_cast<double>(tally.drawn) : 0;
    return {};
}

void PadDirections(RgbaDirections& directions) {
    size_t most = 0;
    for (const auto& d : directions) most = std::max(most, d.size());
    for (auto& d : directions) d.resize(most);
}

}  // namespace wendrak::uo
