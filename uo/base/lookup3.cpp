#include "uo/base/lookup3.h"

namespace wendrak::uo {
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

// The mixing of hashlittle2 from `k` on: `length` bytes are left, and the
// state is a, b, c.
void Continue(const unsigned char* k, size_t length, uint32_t& a, uint32_t& b, uint32_t& c) {
    while (length > 12) {
        a += Word(k);
        b += Word(k + 4);
        c += Word(k + 8);
        Mix(a, b, c);
        length -= 12;
        k += 12;
    }
    if (length == 0) return;
    Tail(k, length, a, b, c);
    Final(a, b, c);
}

}  // namespace

void HashLittle2(std::string_view key, uint32_t& c, uint32_t& b) {
    uint32_t a = 0xdeadbeef + static_cast<uint32_t>(key.size()) + c;
    uint32_t bb = a;
    uint32_t cc = a + b;
    Continue(reinterpret_cast<const unsigned char*>(key.data()), key.size(), a, bb, cc);
    c = cc;
    b = bb;
}

uint64_t UopNameHash(std::string_view name) {
    uint32_t c = 0, b = 0;
    HashLittle2(name, c, b);
    return static_cast<uint64_t>(b) << 32 | c;
}

UopNameHasher::UopNameHasher(std::string_view start, size_t length) : m_length(length) {
    m_a = m_b = m_c = 0xdeadbeef + static_cast<uint32_t>(length);
    // Whole blocks of the start, but never the last block: hashlittle2
    // treats that one apart.
    size_t blocks = (start.size() < length ? start.size() : length) / 12;
    if (blocks * 12 >= length && blocks > 0) --blocks;
    m_skip = blocks * 12;
    const auto* k = reinterpret_cast<const unsigned char*>(start.data());
    for (size_t i = 0; i < blocks; ++i, k += 12) {
        m_a += Word(k);
        m_b += Word(k + 4);
        m_c += Word(k + 8);
        Mix(m_a, m_b, m_c);
    }
}

uint64_t UopNameHasher::Hash(std::string_view name) const {
    uint32_t a = m_a, b = m_b, c = m_c;
    Continue(reinterpret_cast<const unsigned char*>(name.data()) + m_skip, m_length - m_skip, a, b, c);
    return static_cast<uint64_t>(b) << 32 | c;
}

}  // namespace wendrak::uo
