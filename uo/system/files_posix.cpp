// files_system.h on POSIX (Linux): descriptors, flock and fsync.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "uo/system/files.h"
#include "uo/system/files_system.h"

namespace wendrak::uo {

// Turns single file operations into POSIX calls and their errors into a Failure that the caller
// can branch on. Opening functions hand out a descriptor as a SystemFile, and the later calls to
// lock, inspect, read, write, flush and close take it back. A failing call passes errno through
// Last, and failure is written only then, so after a success it still holds whatever the caller
// had in it. To replace a file, the new one is written, given its looks and flushed while its
// descriptor is open; ReadyToRename then closes it, Rename moves it into place and FlushFolder
// makes the new name last.
bool IsReadOnly(const std::string& path) {
    struct stat st {};
    // Judges the mode bits alone, not whether this process may write: 0444 & 0222 is 0, so
    // read-only, while 0644 & 0222 leaves 0200. A path that cannot be looked at counts as not
    // read-only.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

}  // namespace wendrak::uo

namespace wendrak::uo::sys {
namespace {

// The default argument is evaluated at each call, so Last() must come before any other call that
// could change errno.
Failure Last(int error = errno) {
    const Fault fault = error == ENOENT || error == ENOTDIR ? Fault::Absent
                        : error == EEXIST                   ? Fault::Exists
                        : error == ENOSPC                   ? Fault::DiskFull
                                                            : Fault::Other;
    return {fault, std::strerror(error)};
}

// A file that was opened, or kNoFile with failure set.
SystemFile Opened(int fd, Failure& failure) {
    if (fd < 0) failure = Last();
    return fd < 0 ? kNoFile : fd;
}

int Fd(SystemFile file) {
    return static_cast<int>(file);
}

Shape ShapeOfMode(mode_t mode) {
    return S_ISREG(mode)    ? Shape::Regular
           : S_ISDIR(mode)  ? Shape::Folder
           : S_ISLNK(mode)  ? Shape::SymbolicLink
           : S_ISFIFO(mode) ? Shape::Fifo
           : S_ISCHR(mode)  ? Shape::CharDevice
           : S_ISBLK(mode)  ? Shape::Device
           : S_ISSOCK(mode) ? Shape::Socket
                            : Shape::Unknown;
}

}  // namespace

const char kSeparator = '/';
const std::string_view kSeparators = "/";

Shape ShapeAt(const std::string& path, Failure& failure) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Kept aside because strerror inside Last may itself change errno, which the next line
        // still needs.
        const int error = errno;
        failure = Last(error);
        return error == ENOENT ? Shape::Absent : Shape::Unreadable;
    }
    // A link that leads to a stream is that stream: /dev/stdout, and the
    // /dev/fd/N of a shell's >(command).
    struct stat to {};
    // A link whose target is missing, or is a file or folder, fails this test and is reported as
    // the link itself, with failure untouched.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &to) == 0 &&
        (S_ISFIFO(to.st_mode) || S_ISCHR(to.st_mode)))
        return ShapeOfMode(to.st_mode);
    return ShapeOfMode(st.st_mode);
}

Shape ShapeFollowed(const std::string& path, uint64_t& size, Failure& failure) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        failure = Last(error);
        // A loop of links is something there that is no file.
        return error == ELOOP ? Shape::Unknown : error == ENOENT ? Shape::Absent : Shape::Unreadable;
    }
    // Set for whatever was found, but it is a length of content only for a regular file; on
    // failure size keeps its old value.
    size = static_cast<uint64_t>(st.st_size);
    return ShapeOfMode(st.st_mode);
}

bool ListFolder(const std::string& dir, std::vector<std::string>& names, Failure& failure) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        failure = Last();
        return false;
    }
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return true;
}

bool MakeDir(const std::string& path, Failure& failure) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    failure = Last();
    return false;
}

SystemFile OpenToRead(const std::string& path, Failure& failure) {
    // O_NONBLOCK lets the open of a FIFO return even when nobody has it open for writing; it makes
    // no difference to reading a regular file.
    return Opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), failure);
}

SystemFile OpenToChange(const std::string& path, Failure& failure) {
    return Opened(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), failure);
}

SystemFile CreateNew(const std::string& path, Failure& failure) {
    // O_EXCL makes the check for an existing name and the creation one step, so two processes
    // cannot both make the same file. The umask may take bits off 0644.
    return Opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644), failure);
}

SystemFile OpenStream(const std::string& path, Failure& failure) {
    // Never waits: a FIFO that nothing reads yet is refused at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // ENXIO has no case of its own in Last, which would give Fault::Other, so it is told apart
    // here.
    if (fd < 0 && errno == ENXIO) {
        failure = {Fault::NoReader, std::strerror(errno)};
        return kNoFile;
    }
    return Opened(fd, failure);
}

SystemFile OpenLock(const std::string& path, Failure& failure) {
    return Opened(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644),
                  failure);
}

bool OpenableToReplace(const std::string&, Failure&) {
    // Nothing holds a file against a rename here.
    return true;
}

bool LockAlone(SystemFile file, Failure& failure) {
    // The lock belongs to the open file, not to the path, and lasts until its descriptors are
    // closed; the caller must keep file open for as long as it needs the lock.
    if (::flock(Fd(file), LOCK_EX | LOCK_NB) == 0) return true;
    const int error = errno;
    failure = Last(error);
    if (error == EWOULDBLOCK) failure.fault = Fault::Locked;
    return false;
}

bool IdentityOf(SystemFile file, uint64_t& device, uint64_t& index) {
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0) return false;
    device = st.st_dev;
    index = st.st_ino;
    return true;
}

bool IdentityAt(const std::string& path, uint64_t& device, uint64_t& index) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    device = st.st_dev;
    index = st.st_ino;
    return true;
}

bool IsPlainFile(SystemFile file, uint64_t& size) {
    // Opened with O_NOFOLLOW: never a link.
    return IsDiskFile(file, size);
}

bool IsDiskFile(SystemFile file, uint64_t& size) {
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool TakeLooksOf(SystemFile file, const std::string& path, Failure& failure) {
    struct stat old {
    }, made{};
    if (::lstat(path.c_str(), &old) != 0) {
        if (errno == ENOENT) return true;
        failure = Last();
        return false;
    }
    if (!S_ISREG(old.st_mode)) return true;
    if (::fstat(Fd(file), &made) != 0) {
        failure = Last();
        return false;
    }
    // The owner first, since a change of owner takes the set-ID bits off. A
    // process that is not root may set only a group it is in, and no owner:
    // what it may not set is left as it is.
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        if (::fchown(Fd(file), old.st_uid, old.st_gid) != 0) {
            if (errno != EPERM ||
                (made.st_gid != old.st_gid && ::fchown(Fd(file), static_cast<uid_t>(-1), old.st_gid) != 0 &&
                 errno != EPERM)) {
                failure = Last();
                return false;
            }
        }
    }
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    if (::fchmod(Fd(file), old.st_mode & 07777) == 0) return true;
    failure = Last();
    return false;
}

bool IsStream(SystemFile file) {
    struct stat st {};
    return ::fstat(Fd(file), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

bool MakeBlocking(SystemFile file, Failure& failure) {
    const int flags = ::fcntl(Fd(file), F_GETFL);
    // Only O_NONBLOCK is taken off and the other flags stay. The check of flags comes first
    // because a failed F_GETFL gives -1, which would otherwise be written back as flags.
    if (flags >= 0 && ::fcntl(Fd(file), F_SETFL, flags & ~O_NONBLOCK) == 0) return true;
    failure = Last();
    return false;
}

// Reads exactly n bytes or returns false, also when the file ends early, and out may then be
// partly filled. Each short read moves all three along: of 10 bytes at offset 100, a read of 6
// leaves 4 at 106. pread leaves the descriptor's position alone.
bool ReadAt(SystemFile file, uint64_t offset, void* out, size_t n) {
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(Fd(file), to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got, offset += static_cast<uint64_t>(got), n -= static_cast<size_t>(got);
    }
    return true;
}

namespace {

// All of bytes through write(data, n, at), again where the system wrote
// less than asked or was interrupted.
template <typename Write>
bool WriteEvery(std::string_view bytes, Failure& failure, Write write) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = write(bytes.data() + at, bytes.size() - at, at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in for a stale value; ending here
            // also keeps the loop from spinning.
            failure = Last(wrote == 0 ? EIO : errno);
            return false;
        }
        at += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

bool WriteAll(SystemFile file, std::string_view bytes, Failure& failure) {
    // The third argument is ignored because write itself moves the position on.
    return WriteEvery(bytes, failure,
                      [&](const char* data, size_t n, size_t) { return ::write(Fd(file), data, n); });
}

bool WriteAt(SystemFile file, uint64_t offset, std::string_view bytes, Failure& failure) {
    return WriteEvery(bytes, failure, [&](const char* data, size_t n, size_t at) {
        return ::pwrite(Fd(file), data, n, static_cast<off_t>(offset + at));
    });
}

bool FlushFile(SystemFile file, Failure& failure) {
    if (::fsync(Fd(file)) == 0) return true;
    failure = Last();
    return false;
}

bool Truncate(SystemFile file, uint64_t size, Failure& failure) {
    int failed;
    while ((failed = ::ftruncate(Fd(file), static_cast<off_t>(size))) != 0 && errno == EINTR) {
    }
    if (failed == 0) return true;
    failure = Last();
    return false;
}

bool Close(SystemFile file, Failure& failure) {
    // Not tried again on failure: Linux releases the descriptor even then, and its number may
    // already belong to another file.
    if (::close(Fd(file)) == 0) return true;
    failure = Last();
    return false;
}

void Close(SystemFile file) {
    ::close(Fd(file));
}

bool ReadyToRename(SystemFile& file, Failure& failure) {
    const bool closed = Close(file, failure);
    // Cleared whether or not the close succeeded, so that the caller cannot close the same number
    // twice.
    file = kNoFile;
    return closed;
}

bool Rename(const std::string& from, const std::string& to, Failure& failure) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    failure = Last();
    return false;
}

void RemoveIfSame(const std::string& path, uint64_t device, uint64_t index) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == index) ::unlink(path.c_str());
}

bool FlushFolder(const std::string& dir, Failure& failure) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A file system that cannot flush a folder (EINVAL) keeps its renames as
    // it does.
    const bool ok = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    // Before the close below, which could overwrite errno.
    if (!ok) failure = Last();
    if (fd >= 0) ::close(fd);
    return ok;
}

bool SyncFileSystem(const std::string& dir, Failure& failure) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs writes out the whole file system that holds dir, not just what lies under it.
    const bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (!ok) failure = Last();
    if (fd >= 0) ::close(fd);
    return ok;
}

uint64_t NameSeed() {
    uint64_t seed = 0;
    // With GRND_NONBLOCK the call fails rather than waits while the system's random pool is not
    // ready; the clock and process id then serve instead.
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Shifts bind tighter than ^. Nanoseconds stay below 2^30, so they fill the low 30 bits
        // and the seconds start just above them; the process id is mixed in from bit 48, over the
        // upper bits of the seconds.
        seed = static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
               static_cast<uint64_t>(::getpid()) << 48;
    }
    return seed;
}

}  // namespace wendrak::uo::sys
