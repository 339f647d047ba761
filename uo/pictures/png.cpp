#include "png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace wendrak::uo {
namespace {

void PutU32(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

// A chunk: its length, its type and data, and the CRC of both.
void PutChunk(std::string& out, const char (&type)[5], const unsigned char* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    // The type and the data are together in out (crc32 would take a null
    // pointer as asking for its initial value).
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(out.data() + typeAt), static_cast<uInt>(4 + size));
    PutU32(out, static_cast<uint32_t>(crc));
}

// Draws row y of the picture into row (width * 4 bytes): its pixels, or
// cleared, then its layers.
void DrawRow(const Picture& p, uint32_t y, uint8_t* row, std::vector<uint8_t>& layerRow) {
    const size_t bytes = size_t{p.width} * 4;
    if (p.pixels) {
        std::memcpy(row, p.pixels + bytes * y, bytes);
    } else {
        std::fill_n(row, bytes, 0);
    }
    for (const Layer& l : p.layers) {
        if (y < l.y || y - l.y >= l.art->Height() || l.x >= p.width) continue;
        if (uint64_t{l.x} + l.art->Width() <= p.width) {
            l.art->DrawRow(y - l.y, l.hue, row + size_t{l.x} * 4);
            continue;
        }
        // Cut off at the picture's right edge: drawn apart, then copied.
        layerRow.assign(size_t{l.art->Width()} * 4, 0);
        l.art->DrawRow(y - l.y, l.hue, layerRow.data());
        for (uint32_t x = 0; l.x + x < p.width; ++x) {
            const uint8_t* px = layerRow.data() + size_t{x} * 4;
            if (px[3] != 0) std::memcpy(row + size_t{l.x + x} * 4, px, 4);
        }
    }
}

}  // namespace

bool EncodePng(const Picture& p, std::string& out, Effort effort) {
    out.clear();
    if (p.width == 0 || p.height == 0) return false;
    z_stream z{};
    if (deflateInit(&z, effort == Effort::Fast ? 1 : Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    std::string idat;
    // Each row as PNG has it: its filter byte (0: none), then its pixels.
    std::vector<uint8_t> row(size_t{p.width} * 4 + 1, 0), layerRow;
    unsigned char buffer[1 << 15];
    bool ok = true;
    // Each call takes all of its input; the last one ends the stream.
    auto feed = [&](const uint8_t* data, size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        int status;
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            idat.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
        } while (flush == Z_FINISH ? status != Z_STREAM_END : z.avail_out == 0);
    };
    for (uint32_t y = 0; y < p.height && ok; ++y) {
        DrawRow(p, y, row.data() + 1, layerRow);
        feed(row.data(), row.size(), Z_NO_FLUSH);
    }
    if (ok) feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (!ok) return false;

    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.append(reinterpret_cast<const char*>(kSignature), 8);
    unsigned char header[13];
    const uint32_t sides[2] = {p.width, p.height};
    for (int i = 0; i < 2; ++i) {
        for (int b = 0; b < 4; ++b) header[i * 4 + b] = static_cast<unsigned char>(sides[i] >> (24 - 8 * b));
    }
    header[8] = 8;   // bits a channel
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, each row's filter byte
    header[12] = 0;  // not interlaced
    PutChunk(out, "IHDR", header, sizeof header);
    PutChunk(out, "IDAT", reinterpret_cast<const unsigned char*>(idat.data()), idat.size());
    PutChunk(out, "IEND", header, 0);
    return true;
}

}  // namespace wendrak::uo
