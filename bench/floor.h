// What the benchmark's floor programs share: a file read at offsets
// straight through the system, as plainly as it can be (pread, or
// SetFilePointerEx and ReadFile on Windows), whole files read in large
// blocks, as cat reads them, and the rows of the gump floors, written in
// large blocks as wendrak-cli writes them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/text.h"
#include "core/gump_anim.h"
#include "core/number_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wendrak::bench {

class RawFile : public uo::ByteSource {
public:
    explicit RawFile(const char* path) {
#ifdef _WIN32
        m_handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        if (m_handle != INVALID_HANDLE_VALUE && GetFileSizeEx(m_handle, &size))
            m_size = static_cast<uint64_t>(size.QuadPart);
#else
        m_fd = ::open(path, O_RDONLY);
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) m_size = static_cast<uint64_t>(st.st_size);
#endif
    }
    ~RawFile() override {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
#else
        if (m_fd >= 0) ::close(m_fd);
#endif
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool Ok() const {
#ifdef _WIN32
        return m_handle != INVALID_HANDLE_VALUE;
#else
        return m_fd >= 0;
#endif
    }
    uint64_t Size() const override {
        return m_size;
    }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
#ifdef _WIN32
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return SetFilePointerEx(m_handle, at, nullptr, FILE_BEGIN) &&
               ReadFile(m_handle, out, static_cast<DWORD>(n), &got, nullptr) && got == n;
#else
        return ::pread(m_fd, out, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
    uint64_t m_size = 0;
};

// Reads each file whole, in 128 KiB blocks; false when one cannot be read.
// The command reads these besides the gump index: the anim indexes, the
// AnimationFrame files' tables (given as files of their size) and the
// definition files.
inline bool ReadWhole(char** first, char** last) {
    std::vector<unsigned char> block(128 * 1024);
    for (char** path = first; path != last; ++path) {
        RawFile file(*path);
        if (!file.Ok()) return false;
        for (uint64_t at = 0; at < file.Size();) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), file.Size() - at));
            if (!file.ReadAt(at, block.data(), n)) return false;
            at += n;
        }
    }
    return true;
}

// A row's start: the animation ID and its male and female gump IDs, each
// in hexadecimal and decimal.
inline void PutIds(std::string& out, uint64_t anim) {
    for (uint64_t id : {anim, anim + kMaleGumpOffset, anim + kFemaleGumpOffset}) {
        char digits[kMaxDigits];
        out += "0x";
        out.append(digits, WriteHexDigits(digits, id));
        out += ' ';
        uo::AppendDec(out, id);
        out += ' ';
    }
}

// A gump's size from its 8-byte size header: "44x71 ".
inline void PutSize(std::string& out, const unsigned char* header) {
    uo::AppendDec(out, uo::LoadU32(header));
    out += 'x';
    uo::AppendDec(out, uo::LoadU32(header + 4));
    out += ' ';
}

// Ends a row; the rows go out once there are enough of them, and the rest
// with Flush.
inline void Flush(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}
inline void EndRow(std::string& out) {
    out += '\n';
    if (out.size() >= size_t{1} << 16) Flush(out);  // where wendrak-cli's output flushes
}

}  // namespace wendrak::bench
