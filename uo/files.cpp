/*
 * Lists folders, reads files by offset and replaces files whole, with one set of functions built
 * on Windows calls and a matching set on POSIX calls. Folder::List gathers the names that Find
 * later matches without regard to case. File::Open fixes a file's size, and ReadAt keeps its reads
 * within that size. New content goes into a file beside the target and is renamed over it once
 * complete: WriteReplacing does this in one call, FileBeside in steps, Open, then Append as often
 * as needed, then Commit. A FileBeside that is not committed removes its file when discarded,
 * reopened or destroyed.
 */
#include "files.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wendrak::uo {
namespace {

// Changes ASCII capitals alone, whatever the locale: 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'. The
// bytes of longer UTF-8 characters pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only name is lowered, so lowerName must come in lower case already: "Art.MUL" matches "art.mul",
// but nothing matches a lowerName with an ASCII capital in it.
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
    // Asked twice, first for the length and then for the text. The size is given, so n counts no
    // terminator, and empty text gives an empty string.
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
            // Other codes keep their number, so that they can be looked up: 32 becomes "Windows
            // error 32".
            return "Windows error " + std::to_string(error);
    }
}
#else
constexpr char kSeparator = '/';
#endif

std::string Join(const std::string& dir, const std::string& name) {
    // An empty dir gives the bare name, which is then taken from the current folder. A separator
    // at the end is not doubled: "a/" and "b" give "a/b". On Windows a '/' at the end counts as
    // well as a '\'.
    if (dir.empty() || dir.back() == '/' || dir.back() == kSeparator) return dir + name;
    return dir + kSeparator + name;
}

}  // namespace

#ifdef _WIN32
std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With -1 for the length, n counts the terminating zero too: 1 means an empty text and 0 a
    // failed conversion, and both come back empty. The terminator written into out is taken off
    // again below.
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

// The answer is a view into path, so it lasts no longer than the text behind path. Without a
// separator it is the whole path, and after one at the end it is empty.
std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of(kSeparator == '/' ? "/" : "/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Names that differ only in case may stand side by side in a folder. The first in sorted order
// that is a regular file wins; where none is, the first match of whatever kind is returned, so
// that the caller can still tell it from a name that is absent.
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
    // Emptied before the folder is opened, so after a failed List a Find matches nothing rather
    // than names of the folder listed before.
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
    // The system promises no order of names. Sorting makes Find choose the same one of several
    // matches each time.
    std::sort(m_names.begin(), m_names.end());
    return true;
}

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return std::nullopt;
    // The size comes in two halves of 32 bits: high 1 and low 5 make 4294967296 + 5 = 4294967301.
    return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

void SyncFolder(const std::string&) {}

bool MakeFolder(const std::string& path, std::string& error) {
    if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
    // Kept at once, because the attribute lookup that follows sets the last error anew. A folder
    // that is there already counts as made; a missing parent is not made.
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

bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error, Flush flush) {
    // A new file of our own: whatever had the name beside it (a link too)
    // is removed first, never written through.
    const std::string beside = path + ".new";
    DeleteFileW(Wide(beside).c_str());
    const HANDLE h = CreateFileW(Wide(beside).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot write " + std::string(FileNameOf(beside)) + " beside it: " + Why(GetLastError());
        return false;
    }
    bool ok = true;
    // WriteFile takes its count as a DWORD, so large content goes in pieces of at most 1 GiB: 2.5
    // GiB is written as 1, 1 and 0.5. A write that takes nothing ends the loop as a failure
    // instead of repeating it forever.
    for (size_t at = 0; ok && at < bytes.size();) {
        const DWORD want =
            bytes.size() - at > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size() - at);
        DWORD wrote = 0;
        ok = WriteFile(h, bytes.data() + at, want, &wrote, nullptr) && wrote > 0;
        at += wrote;
    }
    ok = ok && (flush == Flush::Later || FlushFileBuffers(h));
    // Taken before CloseHandle, which may change the last error.
    const DWORD failure = ok ? 0 : GetLastError();
    CloseHandle(h);
    // The handle must be closed by now: it was opened without sharing, and Windows would refuse to
    // rename the file while it was open. Until the move succeeds, the old content of path stays as
    // it was.
    if (ok && MoveFileExW(Wide(beside).c_str(), Wide(path).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    error = "cannot put the new file in its place: " + Why(ok ? GetLastError() : failure);
    DeleteFileW(Wide(beside).c_str());
    return false;
}

namespace {

// Whether path names nothing, or a regular file itself (no folder, device
// or link), so that a file may be renamed over it.
bool ReplaceableAt(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT));
}

}  // namespace

FileBeside::~FileBeside() {
    Discard();
}

// A null handle means that there is nothing to remove, which is also how Commit leaves the object.
// The file is closed before it is deleted, since its share mode does not allow deletion while it
// is open.
void FileBeside::Discard() {
    if (!m_handle) return;
    CloseHandle(m_handle);
    m_handle = nullptr;
    DeleteFileW(Wide(m_beside).c_str());
}

bool FileBeside::Open(const std::string& path, std::string& error) {
    Discard();
    if (!ReplaceableAt(path)) {
        error = "is there, but no regular file";
        return false;
    }
    m_path = path;
    // The process and a count name it; CREATE_NEW takes no name that is
    // there already, whatever it is.
    const std::string stem = path + ".new-" + std::to_string(GetCurrentProcessId()) + "-";
    // Starts as "name taken" so that the loop is entered. Only that error leads to another name;
    // any other ends the search at once. For process 4321 the first name ends in ".new-4321-0",
    // the next in ".new-4321-1", up to 99.
    DWORD failure = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && failure == ERROR_FILE_EXISTS; ++attempt) {
        m_beside = stem + std::to_string(attempt);
        // Readable meanwhile, as it is elsewhere: what is there so far.
        const HANDLE h = CreateFileW(Wide(m_beside).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_handle = h;
            return true;
        }
        failure = GetLastError();
    }
    error = "cannot write a file beside it: " + Why(failure);
    return false;
}

// Bytes are added after those of earlier calls. After a failure part of them may be in the file,
// and Commit keeps no memory of that, so the caller must not commit then but discard.
bool FileBeside::Append(std::string_view bytes, std::string& error) {
    for (size_t at = 0; at < bytes.size();) {
        const DWORD want =
            bytes.size() - at > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size() - at);
        DWORD wrote = 0;
        if (!m_handle || !WriteFile(m_handle, bytes.data() + at, want, &wrote, nullptr) || wrote == 0) {
            error = "cannot write " + std::string(FileNameOf(m_beside)) + ": " + Why(GetLastError());
            return false;
        }
        at += wrote;
    }
    return true;
}

// Ends the object's hold on its file either way: renamed over the path on success, deleted on
// failure. Another Open is needed before more can be written.
bool FileBeside::Commit(std::string& error) {
    if (!m_handle) {
        error = "was not opened";
        return false;
    }
    const bool ok = FlushFileBuffers(m_handle);
    const DWORD failure = ok ? 0 : GetLastError();
    CloseHandle(m_handle);
    m_handle = nullptr;
    // Looked at again, since something else may have taken the path between Open and now.
    if (ok && !ReplaceableAt(m_path)) {
        error = "is there, but no regular file";
    } else if (ok && MoveFileExW(Wide(m_beside).c_str(), Wide(m_path).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    } else {
        error = "cannot put the new file in its place: " + Why(ok ? GetLastError() : failure);
    }
    DeleteFileW(Wide(m_beside).c_str());
    return false;
}

std::unique_ptr<File> File::Open(const std::string& path, std::string& error) {
    if (!RegularFileSize(path)) {
        // The size lookup does not say why it gave nothing. The attributes tell a path that cannot
        // be found or reached from a folder or device that is there.
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        error = attributes == INVALID_FILE_ATTRIBUTES ? "cannot open: " + Why(GetLastError())
                                                      : "is not a regular file";
        return nullptr;
    }
    // Sharing for writing lets the open succeed while another program has the file open for
    // writing.
    const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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
    // From here on the File owns the handle and closes it; the failures above have to close it
    // themselves.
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
    // The offset is tested first so that the subtraction cannot wrap. With a size of 100, offset
    // 90 and n 20, 20 is more than the 10 left and nothing is read. Offset 100 with n 0 passes and
    // succeeds.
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
    // stat follows links, so a link to a regular file counts as one and gives the size of its
    // target.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

// syncfs writes out the whole file system that holds the folder, not the folder alone. One call
// after many files written with Flush::Later thus covers their content and their renames. It
// reports no failure.
void SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

bool MakeFolder(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // Kept before stat can overwrite errno. As stat follows links, a link to a folder passes as a
    // folder too.
    const int failure = errno;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    error = failure == EEXIST ? "is there, but no folder"
                              : std::string("cannot make the folder: ") + std::strerror(failure);
    return false;
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    // True only where no write bit is set for owner, group or others: 0444 is read-only, 0644 is
    // not. It tells nothing of whether this process may write, and a path that cannot be looked up
    // counts as not read-only.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error, Flush flush) {
    // A new file of our own: whatever had the name beside it (a link too)
    // is removed first, never written through.
    const std::string beside = path + ".new";
    ::unlink(beside.c_str());
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + std::string(FileNameOf(beside)) + " beside it: " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
        // A signal came before anything was written: the same bytes are tried again, with at and
        // ok unchanged.
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) at += static_cast<size_t>(wrote);
    }
    // The content is flushed before the rename. The other way round, a crash could leave the name
    // on a file whose bytes never reached the disk.
    ok = ok && (flush == Flush::Later || ::fsync(fd) == 0);
    const int failure = ok ? 0 : errno;
    // close stands first so that it runs even when ok is false already; its own failure counts as
    // a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(beside.c_str(), path.c_str()) == 0) {
        if (flush == Flush::Later) return true;
        // The rename itself lasts once the folder is on the disk too.
        const std::string dir(path.substr(0, path.size() - FileNameOf(path).size()));
        // The folder is the path without its file name: "a/b/c.mul" has 9 characters, the name 5,
        // which leaves "a/b/". A bare name leaves nothing, hence ".". Failing to open or flush the
        // folder does not change the answer, for the new file is in place already.
        const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }
    error = std::string("cannot put the new file in its place: ") + std::strerror(failure ? failure : errno);
    ::unlink(beside.c_str());
    return false;
}

namespace {

// Whether path names nothing, or a regular file itself (no folder, FIFO,
// device or link), so that a file may be renamed over it.
bool ReplaceableAt(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, where stat would look at its target and let a link to a
    // regular file pass.
    return ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

}  // namespace

FileBeside::~FileBeside() {
    Discard();
}

// Setting m_fd to -1 makes a second call harmless, so the destructor may follow an explicit
// Discard or a Commit.
void FileBeside::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_beside.c_str());
}

bool FileBeside::Open(const std::string& path, std::string& error) {
    Discard();
    if (!ReplaceableAt(path)) {
        error = "is there, but no regular file";
        return false;
    }
    m_path = path;
    // The process and a count name it; O_EXCL takes no name that is there
    // already, whatever it is, a link too.
    const std::string stem = path + ".new-" + std::to_string(::getpid()) + "-";
    int failure = EEXIST;
    for (int attempt = 0; attempt < 100 && failure == EEXIST; ++attempt) {
        m_beside = stem + std::to_string(attempt);
        // On failure this leaves m_fd at -1, so after 100 taken names or another error the object
        // holds no file and Discard has nothing to unlink.
        m_fd = ::open(m_beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd >= 0) return true;
        failure = errno;
    }
    error = std::string("cannot write a file beside it: ") + std::strerror(failure);
    return false;
}

bool FileBeside::Append(std::string_view bytes, std::string& error) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = m_fd < 0 ? -1 : ::write(m_fd, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // errno gives the reason only where write itself failed; in the other cases EIO stands
            // in for it.
            error = "cannot write " + std::string(FileNameOf(m_beside)) + ": " +
                    std::strerror(wrote < 0 && m_fd >= 0 ? errno : EIO);
            return false;
        }
        at += static_cast<size_t>(wrote);
    }
    return true;
}

bool FileBeside::Commit(std::string& error) {
    if (m_fd < 0) {
        error = "was not opened";
        return false;
    }
    bool ok = ::fsync(m_fd) == 0;
    int failure = ok ? 0 : errno;
    // A failed close fails the commit too, but after a failed fsync the earlier error is the one
    // kept.
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    m_fd = -1;
    if (ok && !ReplaceableAt(m_path)) {
        error = "is there, but no regular file";
    } else if (ok && ::rename(m_beside.c_str(), m_path.c_str()) == 0) {
        // The rename itself lasts once the folder is on the disk too.
        const std::string dir(m_path.substr(0, m_path.size() - FileNameOf(m_path).size()));
        const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    } else {
        error = std::string("cannot put the new file in its place: ") + std::strerror(ok ? errno : failure);
    }
    ::unlink(m_beside.c_str());
    return false;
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
    // fstat asks about the file that was really opened, whatever the name points to by now, and
    // the size kept below comes from the same answer.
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
        // pread takes its offset with each call and may return fewer bytes than asked, so pointer,
        // offset and count move on together. A result of 0 before n bytes are in means that the
        // file has become shorter since Open; the read then fails, though out may be partly
        // filled.
        const ssize_t got = ::pread(m_fd, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got, offset += static_cast<uint64_t>(got), n -= static_cast<size_t>(got);
    }
    return true;
}

#endif

}  // namespace wendrak::uo
