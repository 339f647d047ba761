#include "transform_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

#include "uo/base/byte_source.h"

namespace wendrak::uo::testing {
namespace {

// Written out here rather than taken from the reader, so that a wrong key
// in either shows.
constexpr uint32_t kLengthKey = 0x8E2C9A3D;

void AppendU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// How many of a set of positions lie below a position: a Fenwick tree.
class PositionCount {
public:
    explicit PositionCount(size_t size) : m_tree(size + 1) {}
    void Add(size_t at, int delta) {
        for (size_t i = at + 1; i < m_tree.size(); i += i & (~i + 1)) m_tree[i] += delta;
    }
    size_t Below(size_t at) const {
        long sum = 0;
        for (size_t i = at; i > 0; i -= i & (~i + 1)) sum += m_tree[i];
        return static_cast<size_t>(sum);
    }

private:
    std::vector<long> m_tree;
};

}  // namespace

Bytes QueueCode(std::span<const unsigned char> final) {
    const size_t n = final.size();
    std::array<uint32_t, 256> count{};
    for (unsigned char b : final) ++count[b];

    // The queue holds each value that is still to come, in the order of its
    // next occurrence; a value's place is how many come out before it.
    std::array<int, 256> firstPlace;
    firstPlace.fill(-1);
    int places = 0;
    std::vector<size_t> nextOccurrence(n, n);
    std::array<size_t, 256> seen;
    seen.fill(n);
    for (size_t i = n; i-- > 0;) {
        nextOccurrence[i] = seen[final[i]];
        seen[final[i]] = i;
    }
    PositionCount pending(n);
    for (size_t i = 0; i < n; ++i) {
        if (firstPlace[final[i]] < 0) {
            firstPlace[final[i]] = places++;
            pending.Add(i, 1);
        }
    }
    std::array<Bytes, 256> steps;
    for (size_t i = 0; i < n; ++i) {
        pending.Add(i, -1);
        const size_t next = nextOccurrence[i];
        if (next == n) continue;
        steps[final[i]].push_back(static_cast<unsigned char>(pending.Below(next)));
        pending.Add(next, 1);
    }

    Bytes r;
    for (uint32_t c : count) AppendU32(r, c);
    std::array<int, 256> values;
    std::iota(values.begin(), values.end(), 0);
    std::stable_sort(values.begin(), values.end(), [&](int a, int b) { return count[a] > count[b]; });
    for (int v : values) {
        if (count[v] == 0) break;
        r.push_back(static_cast<unsigned char>(firstPlace[v]));
        r.insert(r.end(), steps[v].begin(), steps[v].end());
    }
    return r;
}

Bytes MoveToFrontCode(std::span<const unsigned char> bytes) {
    Bytes list(256);
    std::iota(list.begin(), list.end(), 0);
    Bytes coded;
    coded.reserve(bytes.size());
    for (unsigned char b : bytes) {
        const auto at = std::find(list.begin(), list.end(), b);
        coded.push_back(static_cast<unsigned char>(at - list.begin()));
        std::rotate(list.begin(), at, at + 1);
    }
    return coded;
}

Bytes TransformLayers(uint32_t length, std::span<const unsigned char> r) {
    Bytes t;
    AppendU32(t, length ^ kLengthKey);
    const Bytes coded = MoveToFrontCode(r);
    t.insert(t.end(), coded.begin(), coded.end());
    return t;
}

Bytes Transform(std::span<const unsigned char> final, std::span<const unsigned char> padding) {
    Bytes r = QueueCode(final);
    r.insert(r.end(), padding.begin(), padding.end());
    return TransformLayers(static_cast<uint32_t>(final.size()), r);
}

std::optional<Bytes> DecodeAsTheClientsDo(const Bytes& t) {
    if (t.size() < 5) return std::nullopt;
    std::vector<unsigned char> list(256);
    for (int i = 0; i < 256; ++i) list[i] = static_cast<unsigned char>(i);
    Bytes r;
    for (size_t i = 4; i + 1 < t.size(); ++i) {
        const unsigned char value = list[t[i]];
        list.erase(list.begin() + t[i]);
        list.insert(list.begin(), value);
        r.push_back(value);
    }
    if (r.size() < 1024) return std::nullopt;
    std::vector<uint64_t> count(256);
    uint64_t length = 0;
    for (int v = 0; v < 256; ++v) length += count[v] = LoadU32(&r[4 * v]);
    if (r.size() - 1024 < length) return std::nullopt;

    std::vector<int> byCount;
    for (int v = 0; v < 256; ++v) {
        if (count[v] > 0) byCount.push_back(v);
    }
    std::stable_sort(byCount.begin(), byCount.end(), [&](int a, int b) { return count[a] > count[b]; });
    std::vector<size_t> next(256);
    size_t at = 1024;
    for (int v : byCount) {
        next[v] = at;
        at += count[v];
    }
    std::vector<int> queue(byCount.size(), -1);
    for (int v : byCount) {
        const size_t place = r[next[v]++];
        if (place >= queue.size() || queue[place] >= 0) return std::nullopt;
        queue[place] = v;
    }
    Bytes out;
    while (!queue.empty()) {
        const int v = queue.front();
        queue.erase(queue.begin());
        out.push_back(static_cast<unsigned char>(v));
        if (--count[v] == 0) continue;
        const size_t step = r[next[v]++];
        if (step > queue.size()) return std::nullopt;
        queue.insert(queue.begin() + static_cast<ptrdiff_t>(step), v);
    }
    return out;
}

Bytes Deflate(std::span<const unsigned char> bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK) {
        throw std::runtime_error("zlib cannot compress");
    }
    out.resize(size);
    return out;
}

}  // namespace wendrak::uo::testing
