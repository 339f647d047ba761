#include "image_in.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "uo/base/byte_source.h"
#include "uo/formats/gump_art.h"
#include "uo/base/text.h"

// stb_image, its decoders of PNG, BMP and TGA alone, built here and nowhere
// else. It keeps no state between calls: its failure strings (a global it
// writes) and its thread-local settings (emulated threads under MinGW) are
// left out, and none of its settings are called. It is included as a system
// header, so that its own warnings are not ours.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#define STBI_MAX_DIMENSIONS UINT16_MAX
static_assert(wendrak::uo::kMaxGumpSide == STBI_MAX_DIMENSIONS);
#include <stb_image.h>

namespace wendrak::uo {
namespace {

enum class Kind { Png, Bmp, Tga };

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Png:
            return "PNG";
        case Kind::Bmp:
            return "BMP";
        case Kind::Tga:
            return "TGA";
    }
    return "";
}

uint32_t LoadBe32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool IsPng(std::span<const unsigned char> b) {
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) == 0;
}

bool IsBmp(std::span<const unsigned char> b) {
    return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

// Why stb cannot even read the header of an image that has a known start:
// a PNG's size is in its first chunk, and it refuses large ones there; a
// BMP may be compressed in a way it does not read (RLE, as some painting
// programs save 8-bit pictures).
std::string HeaderFault(std::span<const unsigned char> b) {
    if (IsPng(b) && b.size() >= 24 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        if (std::string fault = GumpSizeFault(LoadBe32(b.data() + 16), LoadBe32(b.data() + 20));
            !fault.empty())
            return fault;
    }
    if (IsPng(b)) return "its PNG data is damaged or cut short";
    if (IsBmp(b) && b.size() >= 34 && LoadU32(b.data() + 14) >= 40) {
        const uint32_t compression = LoadU32(b.data() + 30);
        if (compression != 0 && compression != 3) {
            return "its BMP data is compressed (method " + std::to_string(compression) +
                   "), which is not read: save it as an uncompressed BMP";
        }
    }
    if (IsBmp(b)) return "its BMP data is damaged or cut short";
    return "it is not a PNG, BMP or TGA image";
}

// The bytes an uncompressed TGA needs: the header, its ID, its colour map
// and the pixels. stb reads the pixels of such a file by whole rows and does
// not say when they are missing.
uint64_t TgaLength(std::span<const unsigned char> b) {
    if (b.size() < 18 || (b[2] & 8) != 0) return 0;  // RLE: stb reads it a byte at a time
    const uint64_t map = b[1] == 1 ? uint64_t{LoadU16(b.data() + 5)} * ((b[7] + 7u) / 8) : 0;
    const uint64_t pixels = uint64_t{LoadU16(b.data() + 12)} * LoadU16(b.data() + 14) * ((b[16] + 7u) / 8);
    return 18 + b[0] + map + pixels;
}

// The bytes handed to stb as a stream, so that a read it asks for past the
// end, which it would take as zeros, is seen.
struct Stream {
    std::span<const unsigned char> bytes;
    size_t at = 0;
    bool pastEnd = false;
};

int Read(void* user, char* data, int size) {
    Stream& s = *static_cast<Stream*>(user);
    if (size <= 0) return 0;
    if (s.at == s.bytes.size()) {
        s.pastEnd = true;
        return 0;
    }
    const size_t n = std::min(static_cast<size_t>(size), s.bytes.size() - s.at);
    std::memcpy(data, s.bytes.data() + s.at, n);
    s.at += n;
    return static_cast<int>(n);
}

void Skip(void* user, int n) {
    Stream& s = *static_cast<Stream*>(user);
    if (n > 0) s.at += std::min(static_cast<size_t>(n), s.bytes.size() - s.at);
}

int AtEnd(void* user) {
    const Stream& s = *static_cast<const Stream*>(user);
    return s.at == s.bytes.size();
}

}  // namespace

std::string GumpSizeFault(uint64_t width, uint64_t height) {
    const std::string size = "its size " + std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) return size + " has no pixels";
    if (width > kMaxGumpSide || height > kMaxGumpSide) {
        return size + " is more than the " + Grouped(kMaxGumpSide) + " pixels a side that a gump may have";
    }
    if (width * height > kMaxGumpPixels) {
        return size + " is more than the " + Grouped(kMaxGumpPixels) + " pixels that a gump may have";
    }
    return {};
}

std::string DecodeImage(std::span<const unsigned char> bytes, RgbaImage& out) {
    out = {};
    if (bytes.size() > INT_MAX) {
        return "its " + Grouped(bytes.size()) + " bytes are more than an image may have (" +
               Grouped(INT_MAX) + ")";
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return HeaderFault(bytes);
    // Only these three are read, and neither a PNG's start nor a BMP's makes a TGA.
    const Kind kind = IsPng(bytes) ? Kind::Png : IsBmp(bytes) ? Kind::Bmp : Kind::Tga;
    // stb gives a BMP's height as the file has it: below 0 for one stored top-down.
    const uint64_t w = static_cast<uint32_t>(width);
    const uint64_t h = kind == Kind::Bmp && height < 0 ? -int64_t{height} : static_cast<uint32_t>(height);
    if (std::string fault = GumpSizeFault(w, h); !fault.empty()) return fault;
    const std::string cutShort = "its " + std::string(NameOf(kind)) + " data is cut short";
    if (kind == Kind::Tga && TgaLength(bytes) > bytes.size()) return cutShort;

    Stream stream{bytes};
    const stbi_io_callbacks callbacks{Read, Skip, AtEnd};
    int gotWidth = 0, gotHeight = 0;
    stbi_uc* pixels = stbi_load_from_callbacks(&callbacks, &stream, &gotWidth, &gotHeight, &channels, 4);
    const bool whole =
        pixels && static_cast<uint64_t>(gotWidth) == w && static_cast<uint64_t>(gotHeight) == h;
    if (whole && !stream.pastEnd) {
        out.width = static_cast<uint32_t>(w);
        out.height = static_cast<uint32_t>(h);
        out.rgba.assign(pixels, pixels + size_t{out.width} * out.height * 4);
    }
    stbi_image_free(pixels);
    if (!out.rgba.empty()) return {};
    if (stream.pastEnd) return cutShort;
    return "its " + std::string(NameOf(kind)) + " data is damaged or cut short";
}

}  // namespace wendrak::uo
