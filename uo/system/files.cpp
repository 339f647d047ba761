#include "uo/system/files.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wendrak::uo {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view name, std::string_view lowerName) {
    if (name.size() != lowerName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (Lower(name[i]) != lowerName[i]) return false;
    }
    return true;
}

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::wstring Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string Why(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "no such file or folder";
        case ERROR_ACCESS_DENIED:
            return "access denied";
        case ERROR_DIRECTORY:
            return "not a folder";
        default:
            return "Windows error " + std::to_string(error);
    }
}
#else
constexpr char kSeparator = '/';
#endif

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/' || dir.back() == kSeparator) return dir + name;
    return dir + kSeparator + name;
}

// What is at a path that is to be written: nothing, a regular file, a
// stream (a FIFO or a character device; a pipe or a device on Windows), or
// something else, which is never written.
enum class Kind { Absent, File, Stream, Other };

// Names tried for the new file beside a path before giving up: each is
// taken only if no file has it, so a name planted there costs a try.
constexpr int kNameTries = 64;

// splitmix64: neighbouring seeds give unrelated names.
uint64_t Mixed(uint64_t x) {
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// The new file's name: the path's, 16 hexadecimal digits and ".tmp".
std::string BesideName(const std::string& path, uint64_t random) {
    std::string name = path + '.';
    for (int shift = 60; shift >= 0; shift -= 4) name += "0123456789abcdef"[random >> shift & 0xF];
    return name + ".tmp";
}

std::string NotWritten(const char* what) {
    return std::string(what) + ", which is left as it is: only a regular file is replaced";
}

}  // namespace

#ifdef _WIN32
std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
}
#endif

std::string PathIn(const std::string& dir, const std::string& name) {
    return Join(dir, name);
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of(kSeparator == '/' ? "/" : "/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> Folder::Find(std::string_view lowerName) const {
    std::optional<std::string> first;
    for (const std::string& name : m_names) {
        if (!SameIgnoringCase(name, lowerName)) continue;
        std::string path = Join(m_dir, name);
        if (RegularFileSize(path)) return path;
        if (!first) first = std::move(path);
    }
    return first;
}

#ifdef _WIN32

bool Folder::List(const std::string& dir, std::string& error) {
    m_dir = dir;
    m_names.clear();
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileExW(Wide(Join(dir, "*")).c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        error = Why(GetLastError());
        return false;
    }
    do {
        std::string name = Utf8(found.cFileName);
        if (name != "." && name != "..") m_names.push_back(std::move(name));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(m_names.begin(), m_names.end());
    return true;
}

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return std::nullopt;
    return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

void SyncFolder(const std::string&) {}

bool MakeFolder(const std::string& path, std::string& error) {
    if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
    const DWORD failure = GetLastError();
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    error = attributes != INVALID_FILE_ATTRIBUTES ? "is there, but no folder"
                                                  : "cannot make the folder: " + Why(failure);
    return false;
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

namespace {

Kind KindOf(const std::string& path, std::string& what) {
    // Opened for no access at all, only to be asked what it is; a link is
    // not followed.
    const HANDLE h =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) return Kind::Absent;
        what = "cannot be looked at: " + Why(failure);
        return Kind::Other;
    }
    const DWORD type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        what = NotWritten(type == FILE_TYPE_CHAR ? "is a device" : "is a pipe");
        return Kind::Stream;
    }
    const char* const other = type != FILE_TYPE_DISK || !known                       ? "is a device"
                              : info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY     ? "is a folder"
                              : info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? "is a link"
                                                                                     : nullptr;
    if (other == nullptr) return Kind::File;
    what = NotWritten(other);
    return Kind::Other;
}

bool WriteAll(HANDLE h, std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const DWORD want =
            bytes.size() - at > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size() - at);
        DWORD wrote = 0;
        if (!WriteFile(h, bytes.data() + at, want, &wrote, nullptr) || wrote == 0) return false;
        at += wrote;
    }
    return true;
}

bool WriteStream(const std::string& path, std::string_view bytes, std::string& error) {
    const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot open: " + Why(GetLastError());
        return false;
    }
    const DWORD type = GetFileType(h);
    const bool ok = (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) && WriteAll(h, bytes);
    const DWORD failure = GetLastError();
    CloseHandle(h);
    if (!ok) {
        error = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE
                    ? "cannot write into it: " + Why(failure)
                    : "changed while it was opened: nothing is written";
    }
    return ok;
}

uint64_t NameSeed() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart) ^ static_cast<uint64_t>(GetCurrentProcessId()) << 32;
}

}  // namespace

void FileBeside::Discard() {
    if (!m_handle) return;
    CloseHandle(m_handle);
    m_handle = nullptr;
    // Removed only if the name is still the file made: opened again, known
    // by its volume and file index, and removed through that handle.
    const HANDLE h =
        CreateFileW(Wide(m_beside).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info) && info.dwVolumeSerialNumber == m_volume &&
        (uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) == m_index) {
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(h);
}

bool FileBeside::Open(const std::string& path, std::string& error) {
    Discard();
    if (!Replaceable(path, error)) return false;
    m_path = path;
    const uint64_t seed = NameSeed();
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD failure = 0;
    for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < kNameTries; ++attempt) {
        m_beside = BesideName(path, Mixed(seed + static_cast<uint64_t>(attempt)));
        // Readable meanwhile, but for nobody else to write; it can be
        // renamed while it is open.
        h = CreateFileW(Wide(m_beside).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        failure = GetLastError();
        if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot make a file beside it: " + Why(failure);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    m_volume = info.dwVolumeSerialNumber;
    m_index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    m_handle = h;
    return true;
}

bool FileBeside::Append(std::string_view bytes, std::string& error) {
    if (m_handle && WriteAll(m_handle, bytes)) return true;
    error = "cannot write the new file beside it: " + Why(GetLastError());
    return false;
}

bool FileBeside::Commit(std::string& error, Flush flush) {
    if (!m_handle) return false;
    bool ok = flush == Flush::Later || FlushFileBuffers(m_handle);
    if (!ok) {
        error = "cannot write the new file beside it: " + Why(GetLastError());
    } else {
        // Whatever took the path's place meanwhile is not replaced either.
        ok = Replaceable(m_path, error);
    }
    if (ok && !MoveFileExW(Wide(m_beside).c_str(), Wide(m_path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = "cannot put the new file in its place: " + Why(GetLastError());
        ok = false;
    }
    if (!ok) {
        Discard();
        return false;
    }
    CloseHandle(m_handle);
    m_handle = nullptr;
    return true;
}

std::unique_ptr<File> File::Open(const std::string& path, std::string& error) {
    if (!RegularFileSize(path)) {
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        error = attributes == INVALID_FILE_ATTRIBUTES ? "cannot open: " + Why(GetLastError())
                                                      : "is not a regular file";
        return nullptr;
    }
    // Shared for renaming too: a file read here may be replaced by a rename
    // while it is still open.
    const HANDLE h =
        CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot open: " + Why(GetLastError());
        return nullptr;
    }
    LARGE_INTEGER size;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
        error = "is not a regular file";
        CloseHandle(h);
        return nullptr;
    }
    std::unique_ptr<File> file(new File);
    file->m_handle = h;
    file->m_size = static_cast<uint64_t>(size.QuadPart);
    return file;
}

File::~File() {
    CloseHandle(m_handle);
}

// A seek and a plain read: a read with an OVERLAPPED offset costs Wine a
// round trip to its server, fifty times the time of the two calls.
bool File::ReadAt(uint64_t offset, void* out, size_t n) {
    if (offset > m_size || n > m_size - offset) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(m_handle, at, nullptr, FILE_BEGIN)) return false;
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const DWORD want = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD got = 0;
        if (!ReadFile(m_handle, to, want, &got, nullptr) || got == 0) return false;
        to += got, n -= got;
    }
    return true;
}

namespace {

std::string OpenFailure(DWORD failure) {
    return failure == ERROR_SHARING_VIOLATION || failure == ERROR_LOCK_VIOLATION
               ? "is open in another program (the client?): close it first"
               : "cannot be opened for writing: " + Why(failure);
}

bool SeekTo(HANDLE h, uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
}

}  // namespace

std::unique_ptr<FileToChange> FileToChange::Open(const std::string& path, std::string& error) {
    std::string why;
    if (KindOf(path, why) != Kind::File) {
        error = why.empty() ? "is not there" : why;
        return nullptr;
    }
    if (IsReadOnly(path)) {
        error = "is marked read-only";
        return nullptr;
    }
    // Read by others meanwhile (the tools that look), written by nobody else.
    const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = OpenFailure(GetLastError());
        return nullptr;
    }
    LARGE_INTEGER size;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
        error = "is not a regular file";
        CloseHandle(h);
        return nullptr;
    }
    std::unique_ptr<FileToChange> file(new FileToChange);
    file->m_handle = h;
    file->m_size = static_cast<uint64_t>(size.QuadPart);
    return file;
}

bool FileToChange::WriteAt(uint64_t offset, std::string_view bytes, std::string& error) {
    if (!SeekTo(m_handle, offset) || !WriteAll(m_handle, bytes)) {
        const DWORD failure = GetLastError();
        error = failure == ERROR_DISK_FULL || failure == ERROR_HANDLE_DISK_FULL
                    ? "cannot be written: the disk is full"
                    : "cannot be written: " + Why(failure);
        return false;
    }
    m_size = std::max<uint64_t>(m_size, offset + bytes.size());
    return true;
}

bool FileToChange::Flush(std::string& error) {
    if (FlushFileBuffers(m_handle)) return true;
    error = "cannot be put on the disk: " + Why(GetLastError());
    return false;
}

bool CanReplaceNow(const std::string& path, std::string& why) {
    if (KindOf(path, why) != Kind::File) {
        if (why.empty()) why = "is not there";
        return false;
    }
    if (IsReadOnly(path)) {
        why = "is marked read-only";
        return false;
    }
    // What a rename over it needs: no handle of another program that does
    // not share it for deleting.
    const HANDLE h = CreateFileW(Wide(path).c_str(), DELETE | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = OpenFailure(GetLastError());
        return false;
    }
    CloseHandle(h);
    return true;
}

FolderLock::~FolderLock() {
    if (m_handle) CloseHandle(m_handle);
}

bool FolderLock::Take(const std::string& dir, const std::string& name, std::string& error) {
    const HANDLE h =
        CreateFileW(Wide(Join(dir, name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot make " + name + ": " + Why(GetLastError());
        return false;
    }
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD failure = GetLastError();
        CloseHandle(h);
        m_heldElsewhere = failure == ERROR_LOCK_VIOLATION || failure == ERROR_IO_PENDING;
        error = m_heldElsewhere ? name + " is held by another process"
                                : "cannot lock " + name + ": " + Why(failure);
        return false;
    }
    m_handle = h;
    return true;
}

#else

bool Folder::List(const std::string& dir, std::string& error) {
    m_dir = dir;
    m_names.clear();
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") m_names.emplace_back(name);
    }
    ::closedir(d);
    std::sort(m_names.begin(), m_names.end());
    return true;
}

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

void SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

bool MakeFolder(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    const int failure = errno;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    error = failure == EEXIST ? "is there, but no folder"
                              : std::string("cannot make the folder: ") + std::strerror(failure);
    return false;
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

namespace {

Kind KindOf(const std::string& path, std::string& what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Kind::Absent;
        what = std::string("cannot be looked at: ") + std::strerror(errno);
        return Kind::Other;
    }
    if (S_ISREG(st.st_mode)) return Kind::File;
    // A link that leads to a stream is that stream: /dev/stdout, and the
    // /dev/fd/N of a shell's >(command).
    struct stat to {};
    const bool link = S_ISLNK(st.st_mode) && ::stat(path.c_str(), &to) == 0;
    const mode_t mode = link ? to.st_mode : st.st_mode;
    if (S_ISFIFO(mode) || S_ISCHR(mode)) {
        what = NotWritten(S_ISFIFO(mode) ? "is a FIFO" : "is a device");
        return Kind::Stream;
    }
    what = NotWritten(S_ISLNK(st.st_mode) ? "is a symbolic link"
                      : S_ISDIR(mode)     ? "is a folder"
                      : S_ISBLK(mode)     ? "is a device"
                      : S_ISSOCK(mode)    ? "is a socket"
                                          : "is of an unknown kind");
    return Kind::Other;
}

bool WriteAll(int fd, std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0) errno = EIO;
        if (wrote <= 0) return false;
        at += static_cast<size_t>(wrote);
    }
    return true;
}

std::string Failed(const char* doing, int failure) {
    return std::string(doing) + ": " + std::strerror(failure);
}

bool WriteStream(const std::string& path, std::string_view bytes, std::string& error) {
    // Never waits: a FIFO that nothing reads yet is refused at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENXIO ? "is a FIFO that nothing reads: nothing is written"
                               : Failed("cannot open", errno);
        return false;
    }
    struct stat st {};
    const bool stream = ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
    const int flags = ::fcntl(fd, F_GETFL);
    const bool ok =
        stream && flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
    const int failure = errno;
    ::close(fd);
    if (!ok)
        error = stream ? Failed("cannot write into it", failure)
                       : "changed while it was opened: nothing is written";
    return ok;
}

// Removes the new file where it could not take its place, if it is still
// the one made: a name is never trusted to be ours.
void RemoveIfOurs(const std::string& beside, dev_t device, ino_t inode) {
    struct stat st {};
    if (::lstat(beside.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
        ::unlink(beside.c_str());
}

uint64_t NameSeed() {
    uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        seed = static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
               static_cast<uint64_t>(::getpid()) << 48;
    }
    return seed;
}

}  // namespace

void FileBeside::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    RemoveIfOurs(m_beside, m_device, m_inode);
}

bool FileBeside::Open(const std::string& path, std::string& error) {
    Discard();
    if (!Replaceable(path, error)) return false;
    m_path = path;
    const uint64_t seed = NameSeed();
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kNameTries; ++attempt) {
        m_beside = BesideName(path, Mixed(seed + static_cast<uint64_t>(attempt)));
        fd = ::open(m_beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    struct stat made {};
    if (fd < 0 || ::fstat(fd, &made) != 0) {
        error = Failed("cannot make a file beside it", errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    m_fd = fd;
    m_device = made.st_dev;
    m_inode = made.st_ino;
    return true;
}

bool FileBeside::Append(std::string_view bytes, std::string& error) {
    if (m_fd >= 0 && WriteAll(m_fd, bytes)) return true;
    error = Failed("cannot write the new file beside it", m_fd >= 0 ? errno : EBADF);
    return false;
}

bool FileBeside::Commit(std::string& error, Flush flush) {
    if (m_fd < 0) return false;
    bool ok = flush == Flush::Later || ::fsync(m_fd) == 0;
    int failure = errno;
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    m_fd = -1;
    if (!ok) {
        error = Failed("cannot write the new file beside it", failure);
    } else {
        // Whatever took the path's place meanwhile is not replaced either.
        ok = Replaceable(m_path, error);
    }
    if (ok && ::rename(m_beside.c_str(), m_path.c_str()) != 0) {
        error = Failed("cannot put the new file in its place", errno);
        ok = false;
    }
    if (!ok) {
        RemoveIfOurs(m_beside, m_device, m_inode);
        return false;
    }
    if (flush == Flush::Each) {
        // The rename itself lasts once the folder is on the disk too.
        const std::string dir(m_path.substr(0, m_path.size() - FileNameOf(m_path).size()));
        const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    return true;
}

std::unique_ptr<File> File::Open(const std::string& path, std::string& error) {
    // Told apart before anything is opened: a FIFO would block an open for
    // reading until someone writes to it, and a device may never end.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        // A loop of links is something there that is no file.
        error =
            errno == ELOOP ? "is not a regular file" : std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(before.st_mode)) {
        error = "is not a regular file";
        return nullptr;
    }
    // Without waiting all the same, should it have been swapped since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fd < 0 ? std::string("cannot open: ") + std::strerror(errno) : "is not a regular file";
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    std::unique_ptr<File> file(new File);
    file->m_fd = fd;
    file->m_size = static_cast<uint64_t>(st.st_size);
    return file;
}

File::~File() {
    ::close(m_fd);
}

bool File::ReadAt(uint64_t offset, void* out, size_t n) {
    if (offset > m_size || n > m_size - offset) return false;
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got, offset += static_cast<uint64_t>(got), n -= static_cast<size_t>(got);
    }
    return true;
}

namespace {

std::string WriteFailure(int failure) {
    return failure == ENOSPC ? "cannot be written: the disk is full" : Failed("cannot be written", failure);
}

}  // namespace

std::unique_ptr<FileToChange> FileToChange::Open(const std::string& path, std::string& error) {
    std::string why;
    if (KindOf(path, why) != Kind::File) {
        error = why.empty() ? "is not there" : why;
        return nullptr;
    }
    if (IsReadOnly(path)) {
        error = "is marked read-only";
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fd < 0 ? Failed("cannot be opened for writing", errno) : "is not a regular file";
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    std::unique_ptr<FileToChange> file(new FileToChange);
    file->m_fd = fd;
    file->m_size = static_cast<uint64_t>(st.st_size);
    return file;
}

bool FileToChange::WriteAt(uint64_t offset, std::string_view bytes, std::string& error) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t wrote =
            ::pwrite(m_fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(offset + at));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = WriteFailure(wrote == 0 ? EIO : errno);
            return false;
        }
        at += static_cast<size_t>(wrote);
    }
    m_size = std::max<uint64_t>(m_size, offset + bytes.size());
    return true;
}

bool FileToChange::Flush(std::string& error) {
    if (::fsync(m_fd) == 0) return true;
    error = Failed("cannot be put on the disk", errno);
    return false;
}

bool CanReplaceNow(const std::string& path, std::string& why) {
    if (KindOf(path, why) != Kind::File) {
        if (why.empty()) why = "is not there";
        return false;
    }
    if (IsReadOnly(path)) {
        why = "is marked read-only";
        return false;
    }
    return true;
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

bool FolderLock::Take(const std::string& dir, const std::string& name, std::string& error) {
    const int fd =
        ::open(Join(dir, name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failed(("cannot make " + name).c_str(), errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        ::close(fd);
        m_heldElsewhere = failure == EWOULDBLOCK;
        error = m_heldElsewhere ? name + " is held by another process"
                                : Failed(("cannot lock " + name).c_str(), failure);
        return false;
    }
    m_fd = fd;
    return true;
}

#endif

bool ReadWholeFile(const std::string& path, uint64_t most, std::string_view tooLarge, std::string& out,
                   std::string& error) {
    std::unique_ptr<File> file = File::Open(path, error);
    if (!file) return false;
    if (file->Size() > most) {
        error = tooLarge;
        return false;
    }
    out.assign(static_cast<size_t>(file->Size()), '\0');
    if (file->ReadAt(0, out.data(), out.size())) return true;
    error = "cannot be read";
    return false;
}

bool Replaceable(const std::string& path, std::string& why) {
    const Kind kind = KindOf(path, why);
    return kind == Kind::Absent || kind == Kind::File;
}

bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error, Flush flush,
                    Specials specials) {
    if (KindOf(path, error) == Kind::Stream && specials == Specials::Streamed)
        return WriteStream(path, bytes, error);
    FileBeside file;
    return file.Open(path, error) && file.Append(bytes, error) && file.Commit(error, flush);
}

FileBeside::~FileBeside() {
    Discard();
}

}  // namespace wendrak::uo
