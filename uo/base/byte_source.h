// Random access to the bytes of a client file, so the readers work the same
// on a file on disk and on bytes in memory (tests, fuzzing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wendrak::uo {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly n bytes at offset; false when they are not all inside the
    // source or the read fails. Of a file or bytes in memory, it may be
    // called from several threads at once.
    virtual bool ReadAt(uint64_t offset, void* out, size_t n) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
    uint64_t Size() const override { return m_bytes.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
        if (offset > m_bytes.size() || n > m_bytes.size() - offset) return false;
        if (n > 0) std::memcpy(out, m_bytes.data() + offset, n);
        return true;
    }

private:
    std::string_view m_bytes;
};

// Little-endian fields of the client's files.
inline uint16_t LoadU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t LoadU64(const unsigned char* p) {
    return LoadU32(p) | static_cast<uint64_t>(LoadU32(p + 4)) << 32;
}
inline int16_t LoadI16(const unsigned char* p) {
    return static_cast<int16_t>(LoadU16(p));
}
inline int32_t LoadI32(const unsigned char* p) {
    return static_cast<int32_t>(LoadU32(p));
}
inline int64_t LoadI64(const unsigned char* p) {
    return static_cast<int64_t>(LoadU64(p));
}

// The same fields written.
inline void StoreU16(unsigned char* p, uint16_t value) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}
inline void StoreU32(unsigned char* p, uint32_t value) {
    StoreU16(p, static_cast<uint16_t>(value));
    StoreU16(p + 2, static_cast<uint16_t>(value >> 16));
}
inline void StoreU64(unsigned char* p, uint64_t value) {
    StoreU32(p, static_cast<uint32_t>(value));
    StoreU32(p + 4, static_cast<uint32_t>(value >> 32));
}

// A field appended to bytes kept as a string, as a change keeps them, or
// as a vector of bytes.
template <class Bytes>
void AppendU16(Bytes& out, uint16_t value) {
    const size_t at = out.size();
    out.resize(at + 2);
    StoreU16(reinterpret_cast<unsigned char*>(out.data()) + at, value);
}
template <class Bytes>
void AppendU32(Bytes& out, uint32_t value) {
    const size_t at = out.size();
    out.resize(at + 4);
    StoreU32(reinterpret_cast<unsigned char*>(out.data()) + at, value);
}
template <class Bytes>
void AppendU64(Bytes& out, uint64_t value) {
    const size_t at = out.size();
    out.resize(at + 8);
    StoreU64(reinterpret_cast<unsigned char*>(out.data()) + at, value);
}

}  // namespace wendrak::uo
