// What the fuzz targets share: the input read as fields, a hard stop on a
// broken property (libFuzzer keeps the input), and a source whose reads
// fail part way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "uo/base/byte_source.h"

namespace wendrak::fuzz {

inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

// Fields taken from the front of the input; zeros once it runs out, so every
// input means something.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos == m_size; }
    uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
    std::string_view Rest() {
        const std::string_view rest(reinterpret_cast<const char*>(m_data) + m_pos, m_size - m_pos);
        m_pos = m_size;
        return rest;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Fails every read from the nth on, as a file on a failing disk would.
class FailingSource : public uo::ByteSource {
public:
    FailingSource(uo::ByteSource& inner, uint32_t readsBeforeFailing)
        : m_inner(inner), m_left(readsBeforeFailing) {}
    uint64_t Size() const override { return m_inner.Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
        if (m_left == 0) {
            m_failed = true;
            return false;
        }
        --m_left;
        return m_inner.ReadAt(offset, out, n);
    }
    bool Failed() const { return m_failed; }

private:
    uo::ByteSource& m_inner;
    uint32_t m_left;
    bool m_failed = false;
};

// The reader targets' two modes, picked by the first byte: even reads the
// rest as a file, odd builds a file with the test writer from the rest.
inline int RawOrWritten(const uint8_t* data, size_t size, void (*raw)(Input&), void (*written)(Input&)) {
    Input in(data, size);
    if (in.U8() % 2 == 0) {
        raw(in);
    } else {
        written(in);
    }
    return 0;
}

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace wendrak::fuzz
