#include "png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace wendrak::uo::testing {
namespace {

uint32_t Be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint8_t Channel(uint32_t five) {
    return static_cast<uint8_t>(five * 255 / 31);
}

}  // namespace

bool WalkPngChunks(std::string_view bytes, PngChunk chunk, void* context, std::string& error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        error = "no PNG signature";
        return false;
    }
    for (size_t at = 8; at < bytes.size();) {
        if (bytes.size() - at < 12) {
            error = "a chunk cut short";
            return false;
        }
        const uint32_t length = Be32(p + at);
        if (length > bytes.size() - at - 12) {
            error = "a chunk past the end";
            return false;
        }
        const std::string_view type = bytes.substr(at + 4, 4);
        if (crc32(0, p + at + 4, 4 + length) != Be32(p + at + 8 + length)) {
            error = "the CRC of " + std::string(type) + " is wrong";
            return false;
        }
        if (!chunk(context, type, bytes.substr(at + 8, length), error)) return false;
        if (type == "IEND") return true;
        at += 12 + length;
    }
    error = "no IEND";
    return false;
}

bool InflateRows(std::string_view data, uint32_t width, uint32_t height, std::vector<uint8_t>& pixels,
                 std::string& error) {
    const size_t stride = size_t{width} * 4 + 1;
    std::vector<uint8_t> raw(stride * height + 1);
    uLongf got = raw.size();
    if (uncompress(raw.data(), &got, reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK ||
        got != stride * height) {
        error = "the image data does not inflate to its rows";
        return false;
    }
    pixels.clear();
    for (uint32_t y = 0; y < height; ++y) {
        if (raw[y * stride] != 0) {
            error = "a row with a filter";
            return false;
        }
        pixels.insert(pixels.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * stride + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
    }
    return true;
}

std::optional<Rgba> ReadPng(std::string_view bytes, std::string& error) {
    Rgba image;
    std::string idat;
    bool header = false;
    const bool read = WalkPngChunks(
        bytes,
        [&](std::string_view type, std::string_view data, std::string& e) {
            const auto* d = reinterpret_cast<const unsigned char*>(data.data());
            if (type == "IHDR") {
                if (data.size() != 13 || d[8] != 8 || d[9] != 6 || d[10] != 0 || d[11] != 0 || d[12] != 0) {
                    e = "not an 8-bit RGBA picture as written";
                    return false;
                }
                image.width = Be32(d);
                image.height = Be32(d + 4);
                header = true;
            } else if (type == "IDAT") {
                idat.append(data);
            }
            return true;
        },
        error);
    if (!read) return std::nullopt;
    if (!header) {
        error = "no IHDR";
        return std::nullopt;
    }
    if (!InflateRows(idat, image.width, image.height, image.pixels, error)) return std::nullopt;
    return image;
}

std::optional<Rgba> ReadWithImageMagick(const std::filesystem::path& png) {
#ifdef _WIN32
    (void)png;
    return std::nullopt;
#else
    std::string quoted = "'";
    quoted += png.string();
    quoted += '\'';
    FILE* size = ::popen(("identify -format '%w %h' " + quoted + " 2>/dev/null").c_str(), "r");
    if (!size) return std::nullopt;
    Rgba image;
    const int fields = std::fscanf(size, "%u %u", &image.width, &image.height);
    if (::pclose(size) != 0 || fields != 2) return std::nullopt;
    FILE* pixels = ::popen(("convert " + quoted + " -depth 8 rgba:- 2>/dev/null").c_str(), "r");
    if (!pixels) return std::nullopt;
    unsigned char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pixels)) > 0;)
        image.pixels.insert(image.pixels.end(), buffer, buffer + n);
    if (::pclose(pixels) != 0) return std::nullopt;
    return image;
#endif
}

Rgba Expected(const Pixels& rows, const std::array<uint16_t, 32>* hue, bool partial) {
    Rgba image;
    image.height = static_cast<uint32_t>(rows.size());
    image.width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
    for (const auto& row : rows) {
        for (uint16_t c : row) {
            if (c == 0) {
                image.pixels.insert(image.pixels.end(), {0, 0, 0, 0});
                continue;
            }
            uint32_t r = c >> 10 & 31, g = c >> 5 & 31, b = c & 31;
            if (hue && (!partial || (r == g && g == b))) {
                const uint16_t h = (*hue)[r];
                r = h >> 10 & 31;
                g = h >> 5 & 31;
                b = h & 31;
            }
            image.pixels.insert(image.pixels.end(), {Channel(r), Channel(g), Channel(b), 255});
        }
    }
    return image;
}

Rgba Over(const Rgba& under, const Rgba& top, uint32_t x0) {
    Rgba image;
    image.width = std::max(under.width, x0 + top.width);
    image.height = std::max(under.height, top.height);
    image.pixels.assign(size_t{image.width} * image.height * 4, 0);
    auto put = [&](const Rgba& from, uint32_t dx) {
        for (uint32_t y = 0; y < from.height; ++y) {
            for (uint32_t x = 0; x < from.width; ++x) {
                const uint8_t* px = from.pixels.data() + (size_t{y} * from.width + x) * 4;
                if (px[3] != 0)
                    std::copy_n(px, 4, image.pixels.data() + (size_t{y} * image.width + dx + x) * 4);
            }
        }
    };
    put(under, 0);
    put(top, x0);
    return image;
}

}  // namespace wendrak::uo::testing
