#include "image_writer.h"

#include <zlib.h>

#include <algorithm>
#include <map>

namespace wendrak::uo::testing {
namespace {

void Le(std::string& out, uint64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

void Be32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

std::string Chunk(std::string_view type, std::string_view data) {
    std::string out;
    Be32(out, static_cast<uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    Be32(out, static_cast<uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

// Adam7's passes: where each starts and how far apart its pixels are.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole[] = {{0, 0, 1, 1}};

// The rows of one pass, each with filter 0 and its samples packed from the
// high bits of each byte.
void PutPass(const PngSpec& png, const Pass& pass, std::string& raw) {
    const uint32_t channels = PngChannels(png.colourType);
    for (uint32_t y = pass.y0; y < png.height; y += pass.dy) {
        if (pass.x0 >= png.width) return;
        raw += '\0';
        uint32_t bits = 0, filled = 0;
        for (uint32_t x = pass.x0; x < png.width; x += pass.dx) {
            for (uint32_t c = 0; c < channels; ++c) {
                const uint16_t s = png.samples[(size_t{y} * png.width + x) * channels + c];
                if (png.depth == 16) {
                    raw += static_cast<char>(s >> 8);
                    raw += static_cast<char>(s & 0xFF);
                } else if (png.depth == 8) {
                    raw += static_cast<char>(s);
                } else {
                    bits = bits << png.depth | s;
                    filled += png.depth;
                    if (filled == 8) {
                        raw += static_cast<char>(bits);
                        bits = filled = 0;
                    }
                }
            }
        }
        if (filled > 0) raw += static_cast<char>(bits << (8 - filled));
    }
}

void PutRgba(std::string& out, const uint8_t* px, uint8_t bits, bool zeroAlpha = false) {
    out += static_cast<char>(px[2]);
    out += static_cast<char>(px[1]);
    out += static_cast<char>(px[0]);
    if (bits == 32) out += static_cast<char>(zeroAlpha ? 0 : px[3]);
}

}  // namespace

uint32_t PngChannels(uint8_t colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

std::string PngHeader(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth, bool interlaced) {
    std::string ihdr;
    Be32(ihdr, width);
    Be32(ihdr, height);
    ihdr += static_cast<char>(depth);
    ihdr += static_cast<char>(colourType);
    ihdr += std::string(2, '\0');  // deflate, the one filter method
    ihdr += static_cast<char>(interlaced ? 1 : 0);
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr);
}

std::string WritePng(const PngSpec& png) {
    std::string out = PngHeader(png.width, png.height, png.colourType, png.depth, png.interlaced);
    if (!png.palette.empty()) out += Chunk("PLTE", png.palette);
    if (!png.transparency.empty()) out += Chunk("tRNS", png.transparency);
    std::string raw;
    for (const Pass& pass : png.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole))
        PutPass(png, pass, raw);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = packed.size();
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    out += Chunk("IDAT", std::string_view(reinterpret_cast<const char*>(packed.data()), size));
    return out + Chunk("IEND", "");
}

std::string BmpHeader(uint32_t width, uint32_t height, BmpForm form, bool topDown, uint32_t paletteEntries) {
    const uint32_t bits = form == BmpForm::Rgb24 ? 24 : form == BmpForm::Palette8 ? 8 : 32;
    const uint32_t infoSize = form == BmpForm::Rgba32 ? 108 : 40;
    const uint64_t stride = (uint64_t{width} * bits / 8 + 3) / 4 * 4;
    const uint32_t offset = 14 + infoSize + paletteEntries * 4;
    std::string out = "BM";
    Le(out, offset + stride * height, 4);
    Le(out, 0, 4);
    Le(out, offset, 4);
    Le(out, infoSize, 4);
    Le(out, width, 4);
    Le(out, topDown ? static_cast<uint32_t>(-static_cast<int64_t>(height)) : height, 4);
    Le(out, 1, 2);  // planes
    Le(out, bits, 2);
    Le(out, form == BmpForm::Rgba32 ? 3 : 0, 4);  // BI_BITFIELDS, else BI_RGB
    Le(out, stride * height, 4);
    Le(out, 2835, 4);  // 72 dpi
    Le(out, 2835, 4);
    Le(out, paletteEntries, 4);
    Le(out, 0, 4);
    if (form == BmpForm::Rgba32) {
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Le(out, mask, 4);
        Le(out, 0x73524742, 4);  // 'sRGB'
        out.append(36 + 12, '\0');
    }
    return out;
}

std::string WriteBmp(uint32_t width, uint32_t height, std::span<const uint8_t> rgba, BmpForm form,
                     bool topDown) {
    std::map<uint32_t, uint8_t> index;
    std::string palette;
    if (form == BmpForm::Palette8) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const uint32_t rgb = uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
            if (index.count(rgb)) continue;
            if (index.size() == 256) return {};
            index[rgb] = static_cast<uint8_t>(index.size());
            Le(palette, rgb, 4);  // blue, green, red, 0
        }
    }
    std::string out = BmpHeader(width, height, form, topDown, static_cast<uint32_t>(index.size())) + palette;
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = topDown ? row : height - 1 - row;
        const size_t start = out.size();
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* px = rgba.data() + (size_t{y} * width + x) * 4;
            if (form == BmpForm::Palette8) {
                out += static_cast<char>(index[uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2]]);
            } else {
                PutRgba(out, px, form == BmpForm::Rgb24 ? 24 : 32, form == BmpForm::Rgb32);
            }
        }
        out.append((4 - (out.size() - start) % 4) % 4, '\0');
    }
    return out;
}

std::string TgaHeader(uint32_t width, uint32_t height, uint8_t bits, bool rle, bool topDown) {
    std::string out;
    Le(out, 0, 1);  // no image ID
    Le(out, 0, 1);  // no colour map
    Le(out, rle ? 10 : 2, 1);
    out.append(5, '\0');  // the colour map's place
    Le(out, 0, 4);        // the origin
    Le(out, width, 2);
    Le(out, height, 2);
    Le(out, bits, 1);
    Le(out, (bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0), 1);  // alpha bits, the first row's place
    return out;
}

std::string WriteTga(uint32_t width, uint32_t height, std::span<const uint8_t> rgba, uint8_t bits, bool rle,
                     bool topDown) {
    std::string out = TgaHeader(width, height, bits, rle, topDown);
    const size_t bytes = bits / 8;
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = topDown ? row : height - 1 - row;
        std::string pixels;
        for (uint32_t x = 0; x < width; ++x) PutRgba(pixels, rgba.data() + (size_t{y} * width + x) * 4, bits);
        if (!rle) {
            out += pixels;
            continue;
        }
        // Packets of up to 128 pixels within the row: a repeated pixel once,
        // or pixels that differ from the next as they are.
        const auto same = [&](size_t x) {
            return x + 1 < width && pixels.compare(x * bytes, bytes, pixels, (x + 1) * bytes, bytes) == 0;
        };
        for (size_t x = 0; x < width;) {
            size_t n = 1;
            if (same(x)) {
                while (n < 128 && same(x + n - 1)) ++n;
                out += static_cast<char>(0x80 | (n - 1));
                out += pixels.substr(x * bytes, bytes);
            } else {
                while (n < 128 && x + n < width && !same(x + n)) ++n;
                out += static_cast<char>(n - 1);
                out += pixels.substr(x * bytes, n * bytes);
            }
            x += n;
        }
    }
    return out;
}

}  // namespace wendrak::uo::testing
