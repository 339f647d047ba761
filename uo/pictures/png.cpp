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
    if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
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

// Deflates height rows of width RGBA pixels, each drawn by drawRow(y, row)
// after its filter byte (0: none), onto the end of data.
template <typename DrawRow>
bool Deflate(uint32_t width, uint32_t height, Effort effort, DrawRow drawRow, std::string& data) {
    z_stream z{};
    if (deflateInit(&z, effort == Effort::Fast ? 1 : Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    std::vector<uint8_t> row(size_t{width} * 4 + 1, 0);
    unsigned char buffer[1 << 15];
    bool ok = true;
    // Each call takes all of its input; the last one ends the stream.
    auto feed = [&](const uint8_t* in, size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(in);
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
            data.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
        } while (flush == Z_FINISH ? status != Z_STREAM_END : z.avail_out == 0);
    };
    for (uint32_t y = 0; y < height && ok; ++y) {
        drawRow(y, row.data() + 1);
        feed(row.data(), row.size(), Z_NO_FLUSH);
    }
    if (ok) feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return ok;
}

void PutBigEndian(unsigned char* at, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) at[b] = static_cast<unsigned char>(v >> (8 * (bytes - 1 - b)));
}

// The signature and the header: 8-bit RGBA, deflated, each row's filter
// byte, not interlaced.
void PutHeader(std::string& out, uint32_t width, uint32_t height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.append(reinterpret_cast<const char*>(kSignature), 8);
    unsigned char header[13] = {};
    PutBigEndian(header, width, 4);
    PutBigEndian(header + 4, height, 4);
    header[8] = 8;  // bits a channel
    header[9] = 6;  // RGBA
    PutChunk(out, "IHDR", header, sizeof header);
}

void PutData(std::string& out, const char (&type)[5], const std::string& data) {
    PutChunk(out, type, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

}  // namespace

bool EncodePng(const Picture& p, std::string& out, Effort effort) {
    out.clear();
    if (p.width == 0 || p.height == 0) return false;
    std::string idat;
    std::vector<uint8_t> layerRow;
    if (!Deflate(
            p.width, p.height, effort, [&](uint32_t y, uint8_t* row) { DrawRow(p, y, row, layerRow); }, idat))
        return false;
    PutHeader(out, p.width, p.height);
    PutData(out, "IDAT", idat);
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}

bool EncodeApng(const Animation& a, std::string& out, Effort effort) {
    out.clear();
    const size_t frames = a.delays.size();
    if (a.width == 0 || a.height == 0 || frames == 0 || !a.draw || frames > UINT32_MAX / 2) return false;
    PutHeader(out, a.width, a.height);
    unsigned char control[26] = {};
    PutBigEndian(control, static_cast<uint32_t>(frames), 4);  // and played over and over
    PutChunk(out, "acTL", control, 8);
    const size_t rowBytes = size_t{a.width} * 4;
    std::vector<uint8_t> canvas(rowBytes * a.height);
    std::string data;
    // fcTL and fdAT chunks share one count, from 0; IDAT has none.
    uint32_t sequence = 0;
    for (size_t f = 0; f < frames; ++f) {
        std::fill(canvas.begin(), canvas.end(), 0);
        a.draw(a.from, static_cast<uint32_t>(f), canvas.data());
        // Its place (0, 0), its whole size; nothing done to it after, and
        // drawn over nothing.
        PutBigEndian(control, sequence++, 4);
        PutBigEndian(control + 4, a.width, 4);
        PutBigEndian(control + 8, a.height, 4);
        PutBigEndian(control + 20, a.delays[f], 2);
        PutBigEndian(control + 22, 1000, 2);  // the delay in milliseconds
        PutChunk(out, "fcTL", control, sizeof control);
        data.assign(f == 0 ? 0 : 4, '\0');
        if (f > 0) PutBigEndian(reinterpret_cast<unsigned char*>(data.data()), sequence++, 4);
        const auto copyRow = [&](uint32_t y, uint8_t* row) {
            std::memcpy(row, canvas.data() + rowBytes * y, rowBytes);
        };
        if (!Deflate(a.width, a.height, effort, copyRow, data)) {
            out.clear();
            return false;
        }
        PutData(out, f == 0 ? "IDAT" : "fdAT", data);
    }
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace wendrak::uo
