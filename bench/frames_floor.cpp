// The floor of decoding a body's frames: anim.mul's blocks, or the
// entries of an AnimationFrame UOP file, read and decoded into pixels as
// plainly as libc and zlib can, with none of the library: the idx records
// or the UOP table read by hand, each block read with one pread, zlib's
// uncompress, compression 3's transform undone whole, and each frame's runs
// laid into a pixel buffer of its own. No checks but those that keep it
// inside its buffers. Prints what frames_bench.cpp prints.
//
//   wendrak_frames_floor [--check] mul ANIM.IDX ANIM.MUL BODY ROUNDS
//   wendrak_frames_floor [--check] uop ANIMATIONFRAME.UOP BODY ROUNDS
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t U64(const unsigned char* p) {
    return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32;
}
int16_t I16(const unsigned char* p) {
    return static_cast<int16_t>(U16(p));
}

bool Read(int fd, uint64_t at, void* to, size_t n) {
    return ::pread(fd, to, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}

struct Totals {
    bool check = false;
    uint64_t frames = 0, pixels = 0, sum = 0;
};

// A frame at `p` (its header, then its runs up to the end mark or `end`)
// into `pixels`, its colours from the palette: ARGB1555, 0 where nothing is
// drawn (and, in a UOP frame, where the palette's colour is 0).
void Frame(const unsigned char* p, const unsigned char* end, const uint16_t* palette,
           std::vector<uint16_t>& pixels, Totals& t) {
    if (end - p < 8) return;
    const int cx = I16(p), cy = I16(p + 2), w = I16(p + 4), h = I16(p + 6);
    if (w <= 0 || h <= 0) return;
    const int64_t area = int64_t{w} * h;
    pixels.assign(static_cast<size_t>(area), 0);
    for (p += 8; end - p >= 4;) {
        const uint32_t header = U32(p);
        p += 4;
        if (header == 0x7FFF7FFF) break;
        const uint32_t run = header & 0xFFF;
        int x = static_cast<int>(header >> 22 & 0x3FF), y = static_cast<int>(header >> 12 & 0x3FF);
        if (x & 0x200) x -= 0x400;
        if (y & 0x200) y -= 0x400;
        const int64_t first = int64_t{y + cy + h} * w + x + cx;
        if (run > static_cast<uint64_t>(end - p) || first < 0 || first + run > area) return;
        uint16_t* out = pixels.data() + first;
        for (uint32_t i = 0; i < run; ++i) out[i] = palette[p[i]];
        p += run;
    }
    ++t.frames;
    t.pixels += pixels.size();
    if (!t.check) return;
    t.sum = t.sum * 31 + static_cast<uint32_t>(cx) + cy * 7u + w * 13u + h;
    for (uint16_t v : pixels) t.sum = t.sum * 3 + v;
}

// The palette's colours as the frames' pixels have them.
void Palette(const unsigned char* p, bool zeroTransparent, uint16_t (&palette)[256]) {
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = U16(p + 2 * i) & 0x7FFF;
        palette[i] = zeroTransparent && c == 0 ? 0 : static_cast<uint16_t>(0x8000 | c);
    }
}

// anim.mul: a people body's 35 actions of 5 directions, from record
// 35,000 + 175 a body past 400 on.
int Mul(const char* idxPath, const char* mulPath, uint32_t body, long rounds, Totals& t) {
    const int idx = ::open(idxPath, O_RDONLY), mul = ::open(mulPath, O_RDONLY);
    if (idx < 0 || mul < 0) return 1;
    std::vector<unsigned char> block;
    std::vector<uint16_t> pixels;
    uint16_t palette[256];
    for (long r = 0; r < rounds; ++r) {
        for (uint64_t record = 35000 + uint64_t{body - 400} * 175, last = record + 175; record < last;
             ++record) {
            unsigned char e[12];
            if (!Read(idx, record * 12, e, sizeof e)) continue;
            const uint32_t offset = U32(e), length = U32(e + 4);
            if (offset == 0xFFFFFFFF || length == 0 || length > (64u << 20)) continue;
            block.resize(length);
            if (!Read(mul, offset, block.data(), length) || length < 516) continue;
            Palette(block.data(), false, palette);
            const unsigned char* counted = block.data() + 512;
            const unsigned char* end = block.data() + length;
            const uint32_t count =
                std::min<uint32_t>(U32(counted), static_cast<uint32_t>((end - counted - 4) / 4));
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t at = U32(counted + 4 + 4 * i);
                if (at < static_cast<uint64_t>(end - counted)) Frame(counted + at, end, palette, pixels, t);
            }
        }
    }
    return 0;
}

// Bob Jenkins' hashlittle2, as the UOP files name their entries: both
// seeds 0, (b << 32) | c.
uint32_t Rot(uint32_t x, int k) {
    return x << k | x >> (32 - k);
}
uint64_t NameHash(const std::string& name) {
    uint32_t a, b, c;
    a = b = c = 0xDEADBEEF + static_cast<uint32_t>(name.size());
    const auto* k = reinterpret_cast<const unsigned char*>(name.data());
    size_t n = name.size();
    for (; n > 12; n -= 12, k += 12) {
        a += U32(k), b += U32(k + 4), c += U32(k + 8);
        a -= c, a ^= Rot(c, 4), c += b;
        b -= a, b ^= Rot(a, 6), a += c;
        c -= b, c ^= Rot(b, 8), b += a;
        a -= c, a ^= Rot(c, 16), c += b;
        b -= a, b ^= Rot(a, 19), a += c;
        c -= b, c ^= Rot(b, 4), b += a;
    }
    if (n > 0) {
        unsigned char tail[12] = {};
        std::memcpy(tail, k, n);
        a += U32(tail), b += U32(tail + 4), c += U32(tail + 8);
        c ^= b, c -= Rot(b, 14);
        a ^= c, a -= Rot(c, 11);
        b ^= a, b -= Rot(a, 25);
        c ^= b, c -= Rot(b, 16);
        a ^= c, a -= Rot(c, 4);
        b ^= a, b -= Rot(a, 14);
        c ^= b, c -= Rot(b, 24);
    }
    return static_cast<uint64_t>(b) << 32 | c;
}

// Compression 3's transform undone: the move-to-front coding of all but the
// first 4 bytes (the length, XORed with a key), then the counts of each
// byte, their segments in the order of the most frequent first, and the
// walk of the queue of bytes that the segments' steps make.
bool Untransform(std::vector<unsigned char>& t, std::vector<unsigned char>& out) {
    if (t.size() < 4 + 1024) return false;
    const uint32_t length = U32(t.data()) ^ 0x8E2C9A3D;
    unsigned char list[256];
    for (int i = 0; i < 256; ++i) list[i] = static_cast<unsigned char>(i);
    unsigned char* s = t.data() + 4;
    const size_t size = t.size() - 4;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char index = s[i], value = list[index];
        if (index != 0) {
            std::memmove(list + 1, list, index);
            list[0] = value;
        }
        s[i] = value;
    }
    uint32_t count[256];
    uint64_t keys[256], total = 0;
    int k = 0;
    for (int v = 0; v < 256; ++v) {
        total += count[v] = U32(s + 4 * v);
        if (count[v] > 0) keys[k++] = uint64_t{0xFFFFFFFF - count[v]} << 8 | static_cast<uint64_t>(v);
    }
    if (total != length || size - 1024 < length) return false;
    std::sort(keys, keys + k);
    size_t next[256], at = 1024;
    for (int i = 0; i < k; ++i) {
        const int v = static_cast<int>(keys[i] & 0xFF);
        next[v] = at;
        at += count[v];
    }
    unsigned char queue[256];
    for (int i = 0; i < k; ++i) {
        const int v = static_cast<int>(keys[i] & 0xFF);
        const unsigned char place = s[next[v]++];
        if (place >= k) return false;
        queue[place] = static_cast<unsigned char>(v);
    }
    out.resize(length);
    size_t queued = static_cast<size_t>(k);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char v = queue[0];
        out[i] = v;
        if (i + 1 == length) break;
        if (--count[v] == 0) {
            std::memmove(queue, queue + 1, --queued);
            continue;
        }
        const unsigned char step = s[next[v]++];
        if (step >= queued) return false;
        std::memmove(queue, queue + 1, step);
        queue[step] = v;
    }
    return true;
}

struct Row {
    uint64_t at;
    uint32_t stored, unpacked;
    uint16_t compression;
};

// An AnimationFrame file: its table read once, then each of the body's
// actions (0 to 99) that it has an entry for read, unpacked, and every
// frame of its table decoded.
int Uop(const char* path, uint32_t body, long rounds, Totals& t) {
    const int fd = ::open(path, O_RDONLY);
    unsigned char header[28];
    if (fd < 0 || !Read(fd, 0, header, sizeof header)) return 1;
    std::unordered_map<uint64_t, Row> rows;
    std::vector<unsigned char> table;
    for (uint64_t block = U64(header + 12); block != 0;) {
        unsigned char head[12];
        if (!Read(fd, block, head, sizeof head)) return 1;
        table.resize(size_t{U32(head)} * 34);
        if (!Read(fd, block + 12, table.data(), table.size())) return 1;
        for (size_t at = 0; at < table.size(); at += 34) {
            const unsigned char* r = table.data() + at;
            if (U64(r) == 0) continue;
            rows[U64(r + 20)] = {U64(r) + U32(r + 8), U32(r + 12), U32(r + 16), U16(r + 32)};
        }
        block = U64(head + 4);
    }
    std::vector<unsigned char> stored, inflated, plain;
    std::vector<uint16_t> pixels;
    uint16_t palette[256];
    for (long r = 0; r < rounds; ++r) {
        for (uint32_t action = 0; action < 100; ++action) {
            char name[64];
            std::snprintf(name, sizeof name, "build/animationlegacyframe/%06u/%02u.bin", body, action);
            const auto row = rows.find(NameHash(name));
            if (row == rows.end()) continue;
            const Row& e = row->second;
            stored.resize(e.stored);
            if (!Read(fd, e.at, stored.data(), stored.size())) continue;
            std::vector<unsigned char>* data = &stored;
            if (e.compression != 0) {
                inflated.resize(e.unpacked);
                uLongf length = e.unpacked;
                if (uncompress(inflated.data(), &length, stored.data(), stored.size()) != Z_OK) continue;
                data = &inflated;
                if (e.compression == 3) {
                    if (!Untransform(inflated, plain)) continue;
                    data = &plain;
                }
            }
            const unsigned char* d = data->data();
            const size_t size = data->size();
            if (size < 40) continue;
            const uint32_t count = U32(d + 32), tableAt = U32(d + 36);
            for (uint32_t i = 0; i < count && tableAt + (i + 1) * size_t{16} <= size; ++i) {
                const size_t rowAt = tableAt + size_t{i} * 16;
                const size_t frameAt = rowAt + U32(d + rowAt + 12);
                if (frameAt + 512 > size) continue;
                Palette(d + frameAt, true, palette);
                Frame(d + frameAt + 512, d + size, palette, pixels, t);
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Totals t;
    t.check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    char** a = argv + 1 + t.check;
    const int n = argc - 1 - t.check;
    int status = 2;
    const char* file = "";
    if (n == 5 && std::strcmp(a[0], "mul") == 0) {
        file = "anim.mul";
        status = Mul(a[1], a[2], static_cast<uint32_t>(std::strtoul(a[3], nullptr, 0)),
                     std::strtol(a[4], nullptr, 10), t);
    } else if (n == 4 && std::strcmp(a[0], "uop") == 0) {
        file = std::strrchr(a[1], '/') ? std::strrchr(a[1], '/') + 1 : a[1];
        status = Uop(a[1], static_cast<uint32_t>(std::strtoul(a[2], nullptr, 0)),
                     std::strtol(a[3], nullptr, 10), t);
    } else {
        std::fprintf(stderr,
                     "usage: wendrak_frames_floor [--check] mul ANIM.IDX ANIM.MUL BODY ROUNDS\n"
                     "       wendrak_frames_floor [--check] uop ANIMATIONFRAME.UOP BODY ROUNDS\n");
        return 2;
    }
    if (status != 0) {
        std::fprintf(stderr, "wendrak_frames_floor: the files cannot be read\n");
        return status;
    }
    std::printf("%s %llu frames %llu pixels", file, static_cast<unsigned long long>(t.frames),
                static_cast<unsigned long long>(t.pixels));
    if (t.check) std::printf(" sum %016llx", static_cast<unsigned long long>(t.sum));
    std::printf("\n");
    return 0;
}
