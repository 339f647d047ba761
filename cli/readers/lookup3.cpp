#include "lookup3.h"

namespace wendrak::cli {
namespace {

constexpr uint32_t Rot(uint32_t x, int k) {
    return x << k | x >> (32 - k);
}

void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= c, a ^= Rot(c, 4), c += b;
    b -= a, b ^= Rot(a, 6), a += c;
    c -= b, c ^= Rot(b, 8), b += a;
    a -= c, a ^= Rot(c, 16), c += b;
    b -= a, b ^= Rot(a, 19), a += c;
    c -= b, c ^= Rot(b, 4), b += a;
}

void Final(uint32_t& a, uint32_t& b, uint32_t& c) {
    c ^= b, c -= Rot(b, 14);
    a ^= c, a -= Rot(c, 11);
    b ^= a, b -= Rot(a, 25);
    c ^= b, c -= Rot(b, 16);
    a ^= c, a -= Rot(c, 4);
    b ^= a, b -= Rot(a, 14);
    c ^= b, c -= Rot(b, 24);
}

uint32_t Word(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The last 1 to 12 bytes as three little-endian words, missing bytes zero.
void Tail(const unsigned char* p, size_t n, uint32_t& a, uint32_t& b, uint32_t& c) {
    unsigned char padded[12] = {};
    for (size_t i = 0; i < n; ++i) padded[i] = p[i];
    a += Word(padded);
    b += Word(padded + 4);
    c += Word(padded + 8);
}

}  // namespace

void HashLittle2(std::string_view key, uint32_t& c, uint32_t& b) {
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    size_t length = key.size();
    uint32_t a = 0xdeadbeef + static_cast<uint32_t>(length) + c;
    uint32_t bb = a;
    uint32_t cc = a + b;
    while (length > 12) {
        a += Word(k);
        bb += Word(k + 4);
        cc += Word(k + 8);
        Mix(a, bb, cc);
        length -= 12;
        k += 12;
    }
    if (length == 0) {
        c = cc;
        b = bb;
        return;
    }
    Tail(k, length, a, bb, cc);
    Final(a, bb, cc);
    c = cc;
    b = bb;
}

uint64_t UopNameHash(std::string_view name) {
    uint32_t c = 0, b = 0;
    HashLittle2(name, c, b);
    return static_cast<uint64_t>(b) << 32 | c;
}

}  // namespace wendrak::cli
