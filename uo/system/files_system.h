// What files.cpp asks of the system, one call at a time: files_posix.cpp
// and files_win32.cpp answer it, and CMake builds the one of the system
// built for. They decide nothing and word no message: a call that fails
// says what went wrong in the terms files.cpp tells apart (a Fault) and in
// the system's own words, which files.cpp puts into its messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uo/system/files.h"

namespace wendrak::uo::sys {

// What went wrong, as far as files.cpp answers it differently.
enum class Fault {
    Other,
    Absent,    // nothing at the path, or no folder on its way
    Exists,    // something is at the path that was to be made
    DiskFull,  // no room left to write
    Held,      // another program holds the file without sharing it (Windows)
    Locked,    // another process holds the lock
    NoReader,  // a FIFO that nothing reads (POSIX)
};
struct Failure {
    Fault fault = Fault::Other;
    std::string words;  // the system's, e.g. "Permission denied"
};

// The separator that joins a folder and a name, and every separator a
// path may hold.
extern const char kSeparator;
extern const std::string_view kSeparators;

// What is at a path, told apart as files.cpp's messages tell it.
enum class Shape {
    Absent,
    Regular,
    Folder,
    SymbolicLink,  // POSIX
    Link,          // a reparse point (Windows)
    Fifo,          // POSIX
    Pipe,          // Windows
    CharDevice,    // a character device (POSIX), any device opened as a stream (Windows)
    Device,        // any other device
    Socket,
    Unknown,     // something there that is no file (a loop of links)
    Unreadable,  // cannot be looked at: failure says why
};
// What is at path, a link not followed; but a POSIX link that leads to a
// FIFO or a character device is that stream (/dev/stdout, /dev/fd/N).
Shape ShapeAt(const std::string& path, Failure& failure);
// What is at path, links followed; a regular file's size in size.
Shape ShapeFollowed(const std::string& path, uint64_t& size, Failure& failure);

bool ListFolder(const std::string& dir, std::vector<std::string>& names, Failure& failure);
bool MakeDir(const std::string& path, Failure& failure);

// Each opens without ever waiting (for a FIFO's other end, a device's
// carrier), or gives kNoFile.
SystemFile OpenToRead(const std::string& path, Failure& failure);
// For reading and writing, shared with readers only; a link not followed
// (but opened itself on Windows, for IsPlainFile to refuse).
SystemFile OpenToChange(const std::string& path, Failure& failure);
// A new file of our own, where no file had the name (Fault::Exists);
// readable by others, written by nobody else.
SystemFile CreateNew(const std::string& path, Failure& failure);
// A FIFO or a device to write into (Fault::NoReader where nothing reads).
SystemFile OpenStream(const std::string& path, Failure& failure);
// The lock file, made if there is none; a link not followed.
SystemFile OpenLock(const std::string& path, Failure& failure);
// Whether a rename over path would be let through now (Windows: no other
// program's handle that does not share it for deleting).
bool OpenableToReplace(const std::string& path, Failure& failure);

// An exclusive lock of the whole of file, taken at once or not at all
// (Fault::Locked: another holds it).
bool LockAlone(SystemFile file, Failure& failure);
// The file's device and index, which tell it from any other.
bool IdentityOf(SystemFile file, uint64_t& device, uint64_t& index);
// The same of what is at path now, a link not followed.
bool IdentityAt(const std::string& path, uint64_t& device, uint64_t& index);
// Whether file is a regular file on a disk and no link (a reparse point on
// Windows), and its size.
bool IsPlainFile(SystemFile file, uint64_t& size);
// Whether file is a regular file on a disk, and its size.
bool IsDiskFile(SystemFile file, uint64_t& size);
// Gives the new file what the regular file at path has beside its bytes,
// so that a rename over it changes only those: its mode, and its owner and
// group where the process may set them (POSIX), or its hidden, system,
// archive and not-indexed attributes (Windows; a read-only file is not
// replaced there). Nothing at path: nothing to take.
bool TakeLooksOf(SystemFile file, const std::string& path, Failure& failure);
// Whether file is a FIFO, a pipe or a character device; and, to write into
// it, one whose writes wait for room again.
bool IsStream(SystemFile file);
bool MakeBlocking(SystemFile file, Failure& failure);

bool ReadAt(SystemFile file, uint64_t offset, void* out, size_t n);
bool WriteAll(SystemFile file, std::string_view bytes, Failure& failure);
bool WriteAt(SystemFile file, uint64_t offset, std::string_view bytes, Failure& failure);
bool FlushFile(SystemFile file, Failure& failure);
bool Truncate(SystemFile file, uint64_t size, Failure& failure);
// Closes file, and says whether what was written reached the system.
bool Close(SystemFile file, Failure& failure);
void Close(SystemFile file);

// The file made beside is renamed over its path: POSIX closes it first
// (file is then kNoFile); Windows renames it open, shared for deleting, so
// that nobody else can open it to write meanwhile.
bool ReadyToRename(SystemFile& file, Failure& failure);
bool Rename(const std::string& from, const std::string& to, Failure& failure);
// Removes the file at path if it is still the one of that device and index.
void RemoveIfSame(const std::string& path, uint64_t device, uint64_t index);
// Puts a rename into the folder dir ("" for the current one) on the disk,
// where the system needs that (POSIX; Windows renames with write-through).
bool FlushFolder(const std::string& dir, Failure& failure);

// Puts what was written into the file system of the folder dir on the disk,
// where the system can do that at once (Linux's syncfs).
bool SyncFileSystem(const std::string& dir, Failure& failure);

// A seed for the names of the files made beside, different each run.
uint64_t NameSeed();

}  // namespace wendrak::uo::sys
