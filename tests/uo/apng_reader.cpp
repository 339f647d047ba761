/*
 * Walks the chunks once and rebuilds each frame as it would be shown. A frame control opens a
 * frame, the data chunks after it are gathered, and the next control or the end of the file closes
 * it: its rows are inflated and laid on a single canvas, which is then copied into the result.
 * That canvas carries over from frame to frame, so frames must be closed in file order. The first
 * broken rule stops the walk and gives no result.
 */
#include "apng_reader.h"

#include <zlib.h>

#include <algorithm>

namespace wendrak::uo::testing {
namespace {

// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more shifted by
// 24 would not fit. The caller must have checked that four bytes are there.
uint32_t Be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t Be16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

struct Control {
    uint32_t width, height, x, y;
    uint16_t num, den;
};

// The rows of a frame's data laid on the canvas at the frame's place.
bool Lay(const std::string& data, const Control& f, Rgba& canvas, std::string& error) {
    std::vector<uint8_t> pixels;
    if (!InflateRows(data, f.width, f.height, pixels, error)) return false;
    const size_t row = size_t{f.width} * 4;
    for (uint32_t y = 0; y < f.height; ++y) {
        // Whole pixels are copied, alpha included, with no blending. On a canvas 10 wide, row 1 of
        // a frame at x 2, y 3 starts at ((3 + 1) * 10 + 2) * 4 = 168. Nothing is checked here; the
        // frame control was held to the canvas before.
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    canvas.pixels.begin() +
                        static_cast<std::ptrdiff_t>(((f.y + y) * size_t{canvas.width} + f.x) * 4));
    }
    return true;
}

}  // namespace

std::optional<Apng> ReadApng(std::string_view bytes, std::string& error) {
    Apng a;
    Rgba canvas;
    uint32_t declared = 0, sequence = 0;
    bool header = false, animated = false, sawIdat = false;
    std::optional<Control> open;  // the frame whose data is being gathered
    std::string data;
    // Closes the open frame, if there is one, and does nothing otherwise, so it can be called
    // before the first frame too.
    auto finish = [&](std::string& e) {
        if (!open) return true;
        if (!Lay(data, *open, canvas, e)) return false;
        a.frames.push_back({open->num, open->den, canvas});
        open.reset();
        data.clear();
        return true;
    };
    const bool read = WalkPngChunks(
        bytes,
        [&](std::string_view type, std::string_view chunk, std::string& e) {
            const auto* d = reinterpret_cast<const unsigned char*>(chunk.data());
            const size_t length = chunk.size();
            // fcTL and fdAT share one count from 0, while IDAT has no number: fcTL 0, IDAT, fcTL
            // 1, fdAT 2. The length is tested first, so a short chunk is not read past its end.
            auto numbered = [&]() {
                if (length < 4 || Be32(d) != sequence) {
                    e = std::string(type) +
                        " is out of sequence: " + std::to_string(length < 4 ? 0 : Be32(d)) + " where " +
                        std::to_string(sequence) + " was due";
                    return false;
                }
                ++sequence;
                return true;
            };
            if (type == "IHDR") {
                if (length != 13 || d[8] != 8 || d[9] != 6 || d[10] != 0 || d[11] != 0 || d[12] != 0) {
                    e = "not an 8-bit RGBA picture as written";
                    return false;
                }
                a.width = canvas.width = Be32(d);
                a.height = canvas.height = Be32(d + 4);
                canvas.pixels.assign(size_t{a.width} * a.height * 4, 0);
                header = true;
            } else if (type == "acTL") {
                if (length != 8 || sawIdat) {
                    e = "acTL is not 8 bytes before the image data";
                    return false;
                }
                declared = Be32(d);
                a.plays = Be32(d + 4);
                animated = true;
            } else if (type == "fcTL") {
                if (length != 26) {
                    e = "fcTL is not 26 bytes";
                    return false;
                }
                // The previous frame is closed before open is replaced below; otherwise its data
                // would be laid at the new frame's place.
                if (!numbered() || !finish(e)) return false;
                const Control f{Be32(d + 4),  Be32(d + 8),  Be32(d + 12),
                                Be32(d + 16), Be16(d + 20), Be16(d + 22)};
                // The sums are made in 64 bits, since x 0xFFFFFFFF with width 2 would wrap to 1
                // and seem to fit. A control before IHDR fails as well, as the canvas is still 0
                // wide.
                if (f.width == 0 || f.height == 0 || uint64_t{f.x} + f.width > a.width ||
                    uint64_t{f.y} + f.height > a.height || d[24] != 0 || d[25] != 0) {
                    e = "a frame control that is not a frame inside the canvas, kept and replacing";
                    return false;
                }
                if (!sawIdat && (f.width != a.width || f.height != a.height || f.x || f.y)) {
                    e = "the first frame is not the whole image";
                    return false;
                }
                open = f;
            } else if (type == "IDAT") {
                if (a.frames.size() > 0 || (animated && !open)) {
                    e = "the image data is not the first frame";
                    return false;
                }
                sawIdat = true;
                data.append(chunk);
            } else if (type == "fdAT") {
                if (!numbered()) return false;
                if (!open || !sawIdat) {
                    e = "frame data without its frame control";
                    return false;
                }
                // The first four bytes are the sequence number, which numbered() has made sure are
                // there.
                data.append(chunk.substr(4));
            }
            return true;
        },
        error);
    if (!read) return std::nullopt;
    // No control follows the last frame, so it is closed here, before the frames are counted
    // against acTL.
    if (!header || !animated || !finish(error)) {
        if (error.empty()) error = "no IHDR or acTL";
        return std::nullopt;
    }
    if (a.frames.size() != declared) {
        error = "acTL declares " + std::to_string(declared) + " frames, the file has " +
                std::to_string(a.frames.size());
        return std::nullopt;
    }
    return a;
}

}  // namespace wendrak::uo::testing
