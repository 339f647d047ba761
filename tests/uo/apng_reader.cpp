#include "apng_reader.h"

#include <zlib.h>

#include <algorithm>

namespace wendrak::uo::testing {
namespace {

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
    const size_t stride = size_t{f.width} * 4 + 1;
    std::vector<uint8_t> raw(stride * f.height + 1);
    uLongf got = raw.size();
    if (uncompress(raw.data(), &got, reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK ||
        got != stride * f.height) {
        error = "a frame's data does not inflate to its rows";
        return false;
    }
    for (uint32_t y = 0; y < f.height; ++y) {
        if (raw[y * stride] != 0) {
            error = "a row with a filter";
            return false;
        }
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(y * stride + 1), size_t{f.width} * 4,
                    canvas.pixels.begin() +
                        static_cast<std::ptrdiff_t>(((f.y + y) * size_t{canvas.width} + f.x) * 4));
    }
    return true;
}

}  // namespace

std::optional<Apng> ReadApng(std::string_view bytes, std::string& error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        error = "no PNG signature";
        return std::nullopt;
    }
    Apng a;
    Rgba canvas;
    uint32_t declared = 0, sequence = 0;
    bool header = false, ended = false, animated = false, sawIdat = false;
    std::optional<Control> open;  // the frame whose data is being gathered
    std::string data;
    auto finish = [&]() {
        if (!open) return true;
        if (!Lay(data, *open, canvas, error)) return false;
        a.frames.push_back({open->num, open->den, canvas});
        open.reset();
        data.clear();
        return true;
    };
    for (size_t at = 8; at < bytes.size() && !ended;) {
        if (bytes.size() - at < 12) {
            error = "a chunk cut short";
            return std::nullopt;
        }
        const uint32_t length = Be32(p + at);
        if (length > bytes.size() - at - 12) {
            error = "a chunk past the end";
            return std::nullopt;
        }
        const std::string type(bytes.substr(at + 4, 4));
        const unsigned char* d = p + at + 8;
        if (crc32(0, p + at + 4, 4 + length) != Be32(d + length)) {
            error = "the CRC of " + type + " is wrong";
            return std::nullopt;
        }
        auto numbered = [&]() {
            if (length < 4 || Be32(d) != sequence) {
                error = type + " is out of sequence: " + std::to_string(length < 4 ? 0 : Be32(d)) +
                        " where " + std::to_string(sequence) + " was due";
                return false;
            }
            ++sequence;
            return true;
        };
        if (type == "IHDR") {
            if (length != 13 || d[8] != 8 || d[9] != 6 || d[10] != 0 || d[11] != 0 || d[12] != 0) {
                error = "not an 8-bit RGBA picture as written";
                return std::nullopt;
            }
            a.width = canvas.width = Be32(d);
            a.height = canvas.height = Be32(d + 4);
            canvas.pixels.assign(size_t{a.width} * a.height * 4, 0);
            header = true;
        } else if (type == "acTL") {
            if (length != 8 || sawIdat) {
                error = "acTL is not 8 bytes before the image data";
                return std::nullopt;
            }
            declared = Be32(d);
            a.plays = Be32(d + 4);
            animated = true;
        } else if (type == "fcTL") {
            if (length != 26) {
                error = "fcTL is not 26 bytes";
                return std::nullopt;
            }
            if (!numbered() || !finish()) return std::nullopt;
            const Control f{Be32(d + 4), Be32(d + 8), Be32(d + 12), Be32(d + 16), Be16(d + 20), Be16(d + 22)};
            if (f.width == 0 || f.height == 0 || uint64_t{f.x} + f.width > a.width ||
                uint64_t{f.y} + f.height > a.height || d[24] != 0 || d[25] != 0) {
                error = "a frame control that is not a frame inside the canvas, kept and replacing";
                return std::nullopt;
            }
            if (!sawIdat && (f.width != a.width || f.height != a.height || f.x || f.y)) {
                error = "the first frame is not the whole image";
                return std::nullopt;
            }
            open = f;
        } else if (type == "IDAT") {
            if (a.frames.size() > 0 || (animated && !open)) {
                error = "the image data is not the first frame";
                return std::nullopt;
            }
            sawIdat = true;
            data.append(reinterpret_cast<const char*>(d), length);
        } else if (type == "fdAT") {
            if (!numbered()) return std::nullopt;
            if (!open || !sawIdat) {
                error = "frame data without its frame control";
                return std::nullopt;
            }
            data.append(reinterpret_cast<const char*>(d) + 4, length - 4);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!header || !ended || !animated || !finish()) {
        if (error.empty()) error = "no IHDR, acTL or IEND";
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
