// The floor of `wendrak-cli preview -c DIR ITEM... --dir all -o -` for the
// benchmark, from libc and zlib alone: tiledata.mul read whole and each
// item's animation and layer taken from its record; the records of action
// 0 of the body and of each animation read from anim.idx and their five
// blocks from anim.mul, one positioned read each; the box of every frame
// over the eight directions; then each frame of the animation drawn
// straight from the blocks' runs into the canvas (each part in the layers'
// order, mirrored where the direction is), without a check, deflated at
// the command's level and written as an animated PNG to standard output.
// Bodies and animations from 400 up, in anim.mul's people range; the old
// layout of tiledata.mul.
//
//   wendrak_preview_floor TILEDATA ANIMIDX ANIMMUL BODY ITEM...   (decimal)
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
int16_t I16(const unsigned char* p) {
    return static_cast<int16_t>(U16(p));
}
uint32_t U32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
int Signed10(uint32_t v) {
    return (v & 0x200) ? static_cast<int>(v) - 0x400 : static_cast<int>(v);
}

bool ReadAt(int fd, uint64_t at, void* out, size_t n) {
    return ::pread(fd, out, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}

// One direction's block: its palette, then each frame's offset.
struct Block {
    std::vector<unsigned char> bytes;
    uint32_t Frames() const { return bytes.empty() ? 0 : U32(bytes.data() + 512); }
    const unsigned char* Frame(uint32_t n) const {
        const uint32_t last = Frames() - 1;
        return bytes.data() + 512 + U32(bytes.data() + 516 + size_t{std::min(n, last)} * 4);
    }
};

struct Part {
    unsigned layer;  // 0 for the body
    Block blocks[5];
};

// The open client's layer orders, lowest first (drawn direction 0 facing
// down, 5 facing up, the rest alike).
const unsigned kDown[] = {20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2};
const unsigned kUp[] = {5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 10, 11, 12, 16, 18, 1, 6, 2, 20};
const unsigned kElse[] = {5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 10, 11, 12, 16, 18, 1, 20, 6, 2};

void PutBe(std::string& out, uint32_t v, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) out += static_cast<char>(v >> (8 * b));
}
void Chunk(std::string& out, const char* type, const std::string& data) {
    PutBe(out, static_cast<uint32_t>(data.size()), 4);
    const std::string body = type + data;
    out += body;
    PutBe(out,
          static_cast<uint32_t>(
              crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))),
          4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: wendrak_preview_floor TILEDATA ANIMIDX ANIMMUL BODY ITEM...\n");
        return 2;
    }
    const int tiles = ::open(argv[1], O_RDONLY), index = ::open(argv[2], O_RDONLY),
              mul = ::open(argv[3], O_RDONLY);
    if (tiles < 0 || index < 0 || mul < 0) return 1;
    std::vector<unsigned char> tiledata(1 << 17);
    size_t got = 0;
    for (ssize_t n;
         (n = ::pread(tiles, tiledata.data() + got, tiledata.size() - got, static_cast<off_t>(got))) > 0;) {
        got += static_cast<size_t>(n);
        if (got == tiledata.size()) tiledata.resize(tiledata.size() * 2);
    }
    std::vector<Part> parts;
    std::vector<uint32_t> anims = {static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10))};
    parts.push_back({0, {}});
    constexpr size_t kLand = 512 * (4 + 32 * 26), kGroup = 4 + 32 * 37;
    for (int i = 5; i < argc; ++i) {
        const uint32_t item = static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10));
        const unsigned char* r = tiledata.data() + kLand + item / 32 * kGroup + 4 + item % 32 * 37;
        anims.push_back(U16(r + 10));
        parts.push_back({r[5], {}});
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        for (uint32_t d = 0; d < 5; ++d) {
            unsigned char record[12];
            if (!ReadAt(index, (35000 + uint64_t{anims[p] - 400} * 175 + d) * 12, record, 12)) return 1;
            Block& b = parts[p].blocks[d];
            b.bytes.resize(U32(record + 4));
            if (!ReadAt(mul, U32(record), b.bytes.data(), b.bytes.size())) return 1;
        }
    }
    // Each drawn direction's parts in its order, the body first.
    std::vector<const Part*> cells[8];
    for (uint32_t d = 0; d < 8; ++d) {
        cells[d].push_back(&parts[0]);
        const unsigned* order = d == 0 ? kDown : d == 5 ? kUp : kElse;
        for (size_t k = 0; k < std::size(kElse); ++k) {
            for (size_t p = 1; p < parts.size(); ++p)
                if (parts[p].layer == order[k]) cells[d].push_back(&parts[p]);
        }
    }
    uint32_t count = 0;
    for (uint32_t d = 0; d < 5; ++d) count = std::max(count, parts[0].blocks[d].Frames());
    int left = 1 << 30, top = left, right = -left, bottom = -left;
    for (uint32_t d = 0; d < 8; ++d) {
        const uint32_t file = d < 5 ? d : 8 - d;
        for (uint32_t n = 0; n < count; ++n) {
            for (const Part* p : cells[d]) {
                const unsigned char* f = p->blocks[file].Frame(n);
                const int cx = I16(f), cy = I16(f + 2), w = I16(f + 4), h = I16(f + 6);
                const int x = d >= 5 ? cx - w : -cx, y = -(cy + h);
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + w);
                bottom = std::max(bottom, y + h);
            }
        }
    }
    const uint32_t cellWidth = static_cast<uint32_t>(right - left), width = cellWidth * 8,
                   height = static_cast<uint32_t>(bottom - top);
    std::string png("\x89PNG\r\n\x1A\n", 8), data;
    PutBe(data, width, 4);
    PutBe(data, height, 4);
    data += std::string("\x08\x06\x00\x00\x00", 5);
    Chunk(png, "IHDR", data);
    data.clear();
    PutBe(data, count, 4);
    PutBe(data, 0, 4);
    Chunk(png, "acTL", data);
    const size_t stride = size_t{width} * 4 + 1;
    std::vector<unsigned char> canvas(stride * height);
    unsigned char channel[32];
    for (uint32_t i = 0; i < 32; ++i) channel[i] = static_cast<unsigned char>(i * 255 / 31);
    uint32_t sequence = 0;
    for (uint32_t n = 0; n < count; ++n) {
        std::fill(canvas.begin(), canvas.end(), 0);  // filter bytes 0 too
        for (uint32_t d = 0; d < 8; ++d) {
            const uint32_t file = d < 5 ? d : 8 - d;
            const bool mirrored = d >= 5;
            for (const Part* p : cells[d]) {
                const unsigned char* palette = p->blocks[file].bytes.data();
                const unsigned char* f = p->blocks[file].Frame(n);
                const int cx = I16(f), cy = I16(f + 2), w = I16(f + 4), h = I16(f + 6);
                const int ox = static_cast<int>(d * cellWidth) - left + (mirrored ? cx - w : -cx),
                          oy = -top - (cy + h);
                for (const unsigned char* at = f + 8;;) {
                    const uint32_t header = U32(at);
                    at += 4;
                    if (header == 0x7FFF7FFF) break;
                    const uint32_t run = header & 0xFFF;
                    int i = (Signed10(header >> 12 & 0x3FF) + cy + h) * w + Signed10(header >> 22) + cx;
                    for (uint32_t k = 0; k < run; ++k, ++i) {
                        const int col = i % w, row = i / w;
                        const int x = ox + (mirrored ? w - 1 - col : col);
                        const uint16_t c = U16(palette + size_t{at[k]} * 2);
                        unsigned char* px = canvas.data() + size_t(oy + row) * stride + 1 + size_t(x) * 4;
                        px[0] = channel[c >> 10 & 31];
                        px[1] = channel[c >> 5 & 31];
                        px[2] = channel[c & 31];
                        px[3] = 255;
                    }
                    at += run;
                }
            }
        }
        data.clear();
        PutBe(data, sequence++, 4);
        PutBe(data, width, 4);
        PutBe(data, height, 4);
        PutBe(data, 0, 4);
        PutBe(data, 0, 4);
        PutBe(data, 80, 2);
        PutBe(data, 1000, 2);
        PutBe(data, 0, 2);
        Chunk(png, "fcTL", data);
        data.clear();
        if (n > 0) PutBe(data, sequence++, 4);
        z_stream z{};
        if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return 1;
        z.next_in = canvas.data();
        z.avail_in = static_cast<uInt>(canvas.size());
        unsigned char out[1 << 15];
        int status;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            status = deflate(&z, Z_FINISH);
            data.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
        } while (status != Z_STREAM_END);
        deflateEnd(&z);
        Chunk(png, n == 0 ? "IDAT" : "fdAT", data);
    }
    Chunk(png, "IEND", {});
    std::fwrite(png.data(), 1, png.size(), stdout);
    return 0;
}
