/*
 * Opens a client file for reading, takes its size once and then serves reads at any offset, with
 * one implementation for Windows and one for POSIX. Open makes the object only once it has both
 * the handle and the size, so ReadAt can check its range and the destructor has something to
 * close. Each read names its own offset, so none depends on where the last one ended.
 */
#include "file_source.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wendrak::cli {

#ifdef _WIN32

std::unique_ptr<FileSource> FileSource::Open(const std::filesystem::path& path, std::string& error) {
    // Other programs may go on reading and writing the file, but without FILE_SHARE_DELETE they
    // cannot delete or rename it until the handle is closed.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot open (Windows error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) {
        error = "cannot tell its size (Windows error " + std::to_string(GetLastError()) + ")";
        CloseHandle(h);
        return nullptr;
    }
    std::unique_ptr<FileSource> file(new FileSource);
    file->m_handle = h;
    file->m_size = static_cast<uint64_t>(size.QuadPart);
    return file;
}

FileSource::~FileSource() {
    CloseHandle(m_handle);
}

bool FileSource::ReadAt(uint64_t offset, void* out, size_t n) {
    // The offset is tested first so that the subtraction cannot wrap. With a size of 100 and an
    // offset of 90, 10 bytes pass and 11 are refused before anything is read.
    if (offset > m_size || n > m_size - offset) return false;
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile counts in 32 bits while n may be larger, so one round asks for 1 GiB at most.
        const DWORD want = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD got = 0;
        if (!ReadFile(m_handle, to, want, &got, &at) || got == 0) return false;
        to += got, offset += got, n -= got;
    }
    return true;
}

std::filesystem::path PathFromArgument(const std::string& text) {
    // Going through u8string makes the path decode the bytes as UTF-8 instead of the system's code
    // page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

#else

std::unique_ptr<FileSource> FileSource::Open(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A directory can be opened for reading too, so the type has to be checked after the open.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fd < 0 ? std::string("cannot open: ") + std::strerror(errno) : "is not a regular file";
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    std::unique_ptr<FileSource> file(new FileSource);
    file->m_fd = fd;
    file->m_size = static_cast<uint64_t>(st.st_size);
    return file;
}

FileSource::~FileSource() {
    ::close(m_fd);
}

bool FileSource::ReadAt(uint64_t offset, void* out, size_t n) {
    if (offset > m_size || n > m_size - offset) return false;
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before n bytes came, as when it shrank after Open; out may
        // then be partly filled.
        if (got <= 0) return false;
        to += got, offset += static_cast<uint64_t>(got), n -= static_cast<size_t>(got);
    }
    return true;
}

std::filesystem::path PathFromArgument(const std::string& text) {
    return std::filesystem::path(text);
}

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

#endif

}  // namespace wendrak::cli
