#include "gump_pack.h"

#include <zlib.h>

#include <algorithm>
#include <bit>

#include "uo/base/byte_source.h"
#include "uo/formats/gump_data.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr size_t kSizeHeader = 8;
constexpr size_t kCountsSize = 256 * 4;
constexpr size_t kPadding = 1;

// How many other values have been used since a value was last used: its
// place in a move-to-front list, and the step the transform's queue gives
// it. A value not used yet comes after every one that was.
//
// The 8 latest values are a move-to-front list of their own, a byte each
// of one word, searched and moved in a few steps: image data uses them far
// more often than the rest. Each other value's last use is a mark on a line
// of times, kept as bits with a count for each word of them, so that its
// place also costs the same few steps, where the search of a list would
// cost up to 256; the times are numbered anew when they run out.
class Recency {
public:
    Recency() { std::fill(std::begin(m_lastUse), std::end(m_lastUse), kNotMarked); }

    // Each byte of `bytes` in turn: put(i, its place), and then it is the
    // latest. The latest values stay in a register while they are found.
    template <class Put>
    void UseEach(std::span<const unsigned char> bytes, Put put) {
        uint64_t latest = m_latest;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char v = bytes[i];
            const uint64_t x = latest ^ kEveryByte * v;
            // The lowest byte of x that is 0 has its top bit set here (bytes
            // above it may be set wrongly), if it is one of the latest.
            const uint64_t zero = (x - kEveryByte) & ~x & m_latestBytes;
            if (zero == 0) {
                m_latest = latest;
                put(i, UseOther(v));
                latest = m_latest;
                continue;
            }
            // Bytes 0 to v's move up one, and v comes first: in few steps,
            // as each lies on the way from one byte to the next.
            const uint64_t moved = zero ^ (zero - 1);
            latest ^= (latest ^ (latest << 8 | v)) & moved;
            put(i, static_cast<unsigned>(std::countr_zero(zero)) / 8);
        }
        m_latest = latest;
    }

private:
    static constexpr unsigned kLatest = 8;
    static constexpr unsigned kWords = 8;
    static constexpr unsigned kTimes = 64 * kWords;  // room for the 248 others' marks, and more
    static constexpr unsigned kNotMarked = kTimes;
    static constexpr uint64_t kEveryByte = 0x0101010101010101;

    unsigned UseOther(unsigned char v);
    static unsigned Ones(uint64_t x) {
        x -= x >> 1 & 0x5555555555555555;
        x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
        return static_cast<unsigned>(x * kEveryByte >> 56);
    }
    // The marks in the words after time's, and after it in its own. The
    // words' counts are a byte each and add up to less than 256, so one
    // multiplication adds them.
    unsigned MarksAfter(unsigned time) const {
        const unsigned word = time / 64;
        const uint64_t later = m_counts >> 8 * word >> 8;
        return Ones(m_bits[word] >> time % 64 >> 1) + static_cast<unsigned>(later * kEveryByte >> 56);
    }
    void Mark(unsigned char v) {
        if (m_now == kTimes) Renumber();
        m_lastUse[v] = m_now;
        m_valueAt[m_now] = v;
        m_bits[m_now / 64] |= uint64_t{1} << m_now % 64;
        m_counts += uint64_t{1} << 8 * (m_now / 64);
        ++m_now;
    }
    // The marks, in their order, become the times 0, 1, ...
    void Renumber() {
        unsigned k = 0;
        for (unsigned word = 0; word < kWords; ++word) {
            for (uint64_t bits = m_bits[word]; bits != 0; bits &= bits - 1) {
                const unsigned char v = m_valueAt[64 * word + static_cast<unsigned>(std::countr_zero(bits))];
                m_lastUse[v] = k;
                m_valueAt[k++] = v;
            }
        }
        m_counts = 0;
        for (unsigned word = 0; word < kWords; ++word) {
            const unsigned n = std::min(64u, k - std::min(k, 64 * word));
            m_bits[word] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
            m_counts |= uint64_t{n} << 8 * word;
        }
        m_now = k;
    }

    uint64_t m_bits[kWords] = {};
    uint64_t m_counts = 0;  // the marks in each word, a byte each
    unsigned m_lastUse[256];
    unsigned char m_valueAt[kTimes] = {};
    unsigned m_now = 0;
    unsigned m_used = 0;
    uint64_t m_latest = 0;       // the latest value in its lowest byte
    uint64_t m_latestBytes = 0;  // the top bit of each byte of m_latest that holds one
};

// A value not among the latest: one marked, or one not used yet.
unsigned Recency::UseOther(unsigned char v) {
    unsigned place = m_used;
    if (const unsigned time = m_lastUse[v]; time != kNotMarked) {
        place = kLatest + MarksAfter(time);
        m_bits[time / 64] &= ~(uint64_t{1} << time % 64);
        m_counts -= uint64_t{1} << 8 * (time / 64);
        m_lastUse[v] = kNotMarked;
    } else {
        ++m_used;
    }
    if (m_latestBytes >> 56 != 0) {
        Mark(static_cast<unsigned char>(m_latest >> 56));
    } else {
        m_latestBytes = m_latestBytes << 8 | 0x80;
    }
    m_latest = m_latest << 8 | v;
    return place;
}

std::string Deflated(std::span<const unsigned char> bytes, std::vector<unsigned char>& out) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(size);
    const int status =
        compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (status != Z_OK) {
        out.clear();
        return status == Z_MEM_ERROR ? "its data cannot be compressed: not enough memory"
                                     : "its data cannot be compressed";
    }
    out.resize(size);
    return {};
}

}  // namespace

std::vector<unsigned char> UopGumpData(const StoredArt& art) {
    std::vector<unsigned char> out(kSizeHeader + art.data.size());
    StoreU32(out.data(), art.width);
    StoreU32(out.data() + 4, art.height);
    std::copy(art.data.begin(), art.data.end(), out.begin() + kSizeHeader);
    return out;
}

std::vector<unsigned char> TransformForEntry(std::span<const unsigned char> final) {
    const size_t n = final.size();
    uint32_t count[256] = {};
    for (unsigned char b : final) ++count[b];
    std::vector<unsigned char> t(4 + kCountsSize + n + kPadding);
    StoreU32(t.data(), static_cast<uint32_t>(n) ^ kTransformLengthKey);
    unsigned char* r = t.data() + 4;
    for (int v = 0; v < 256; ++v) StoreU32(r + 4 * v, count[v]);

    unsigned char order[256];
    const int k = TransformSegmentOrder(count, order);
    size_t next[256];  // where each value's segment is written next
    for (size_t i = 0, at = kCountsSize; i < static_cast<size_t>(k); ++i) {
        next[order[i]] = at;
        at += count[order[i]];
    }
    // A value's segment: its first place in the queue (the values in the
    // order they first appear), then the step after each of its occurrences
    // but the last. Both are how many other values come out of the queue
    // first, which is how many have been used since the value was, or, at
    // its first occurrence, how many have been used at all.
    Recency queue;
    queue.UseEach(final,
                  [&](size_t i, unsigned place) { r[next[final[i]]++] = static_cast<unsigned char>(place); });

    // The move-to-front list starts as 0, 1, ... 255: as if they had been
    // used from 255 down.
    Recency list;
    unsigned char down[256];
    for (int i = 0; i < 256; ++i) down[i] = static_cast<unsigned char>(255 - i);
    list.UseEach(down, [](size_t, unsigned) {});
    list.UseEach({r, kCountsSize + n + kPadding},
                 [&](size_t i, unsigned place) { r[i] = static_cast<unsigned char>(place); });
    return t;
}

std::string PackGumpEntry(uint16_t compression, std::span<const unsigned char> final, PackedEntry& out) {
    out = {};
    if (compression != 0 && compression != 1 && compression != 3) {
        return "its compression " + std::to_string(compression) +
               " is unknown: a gump is stored as it is (0), as a zlib stream (1) or transformed and then as "
               "a zlib stream (3)";
    }
    if (final.size() < kSizeHeader) {
        return "its data of " + Grouped(final.size()) + " bytes is shorter than the 8-byte size header";
    }
    if (final.size() > kMaxGumpDataLength) {
        return "its data of " + Grouped(final.size()) + " bytes is more than the " +
               Grouped(kMaxGumpDataLength) + " a gump may have";
    }
    std::string fault;
    if (compression == 0) {
        out.stored.assign(final.begin(), final.end());
        out.decompressedLength = static_cast<uint32_t>(final.size());
        return {};
    }
    if (compression == 1) {
        fault = Deflated(final, out.stored);
        out.decompressedLength = static_cast<uint32_t>(final.size());
    } else {
        const std::vector<unsigned char> t = TransformForEntry(final);
        fault = Deflated(t, out.stored);
        out.decompressedLength = static_cast<uint32_t>(t.size());
    }
    // The reader's own bound on what an entry may give.
    if (fault.empty()) fault = CheckEntryLengths(compression, out.stored.size(), out.decompressedLength);
    if (!fault.empty()) out = {};
    return fault;
}

uint32_t Adler32Of(std::span<const unsigned char> bytes) {
    uLong sum = adler32(0, Z_NULL, 0);
    // uInt may be narrower than size_t.
    constexpr size_t kChunk = size_t{1} << 30;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const size_t n = std::min(kChunk, bytes.size() - at);
        sum = adler32(sum, bytes.data() + at, static_cast<uInt>(n));
    }
    return static_cast<uint32_t>(sum);
}

}  // namespace wendrak::uo
