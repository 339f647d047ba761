// The client's folder and its files, through the system's own calls. Paths
// are UTF-8 text on every system (Windows gets them as UTF-16 at each call),
// and a file is read only at the offsets asked for. What is decided, and
// every message, is files.cpp's; the system's calls are in files_posix.cpp
// or files_win32.cpp (files_system.h), of which CMake builds one.
//
//   Folder folder;
//   if (!folder.List(dir, error)) ...
//   if (auto path = folder.Find("gumpidx.mul")) file = File::Open(*path, error);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uo/base/byte_source.h"

namespace wendrak::uo {

// A file the system has open, as only its own file knows it: a descriptor
// on POSIX, a HANDLE on Windows; kNoFile for none on both.
using SystemFile = intptr_t;
inline constexpr SystemFile kNoFile = -1;

// The path of name in the folder dir.
std::string PathIn(const std::string& dir, const std::string& name);

// A file's name with its letters A to Z in lower case, as the folder's
// names are matched.
std::string LowerCase(std::string_view name);

class Folder {
public:
    // False, with error set to why, when the folder cannot be listed.
    bool List(const std::string& dir, std::string& error);
    // The path of the entry named lowerName in any case of its letters. Of
    // names that differ in case only, a regular file wins over anything
    // else, and then the one that sorts first.
    std::optional<std::string> Find(std::string_view lowerName) const;
    // The paths of the entries whose lower-case names pass `match`, sorted.
    template <typename Match>
    std::vector<std::string> FindAll(Match match) const {
        std::vector<std::string> found;
        for (const std::string& name : m_names) {
            if (match(std::string_view(LowerCase(name)))) found.push_back(PathIn(m_dir, name));
        }
        return found;
    }

private:
    std::string m_dir;
    std::vector<std::string> m_names;  // sorted
};

// The last part of a path, as messages name a file.
std::string_view FileNameOf(std::string_view path);

// The size of a regular file, told without opening it; nothing for a folder,
// a device, a FIFO or a path that names nothing.
std::optional<uint64_t> RegularFileSize(const std::string& path);

// Whether the file at path is marked read-only (whoever could write it all
// the same: a read-only mark is a wish to keep it).
bool IsReadOnly(const std::string& path);

// Puts bytes at path without a moment in which it holds less than its old
// or its new content: they go to a file of our own beside it, made under a
// name that no file had (a random one, created exclusively), flushed to the
// disk and then renamed over it. Only a regular file is replaced, or made
// where nothing is; anything else at path (a folder, a link, a device, a
// FIFO) is left as it is and refused, except where `specials` streams a
// FIFO or a character device: those are written into as standard output
// is, and a FIFO that nothing reads is refused at once. No file is ever
// removed but our own new one where it cannot take its place. False, with
// error set to why, when that cannot be done; the path is then as it was,
// unless `placed` is set: the new bytes are at path, but the folder could
// not be flushed after the rename (see FileBeside::Commit). Many files of
// one folder (a report's pictures) may leave the flushing to one SyncFolder
// at the end.
enum class Flush { Each, Later };
enum class Specials { Refused, Streamed };
bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error,
                    Flush flush = Flush::Each, Specials specials = Specials::Refused, bool* placed = nullptr);
// Whether WriteReplacing would replace what is at path (a regular file, or
// nothing), without writing; else false, with why set.
bool Replaceable(const std::string& path, std::string& why);
// Puts what was written into the folder's file system on the disk, where the
// system can do that at once (Linux); elsewhere its files are left to it.
// False, with error set to why, when the system says it could not.
bool SyncFolder(const std::string& dir, std::string& error);

// A file written a piece at a time and put at path only when it is whole:
// the pieces go to a file made beside path under a name no other file has
// (made exclusively: never one that was there, nor a link), which Commit
// flushes to the disk (unless Flush::Later) and renames over path, if path
// is still a regular file or nothing. Until then path is as it was; a file
// not committed is removed, and nothing but it. The new file takes the old
// one's mode and owner (POSIX, where the process may set them) or its
// attributes (Windows), so that only the bytes change. WriteReplacing is one
// Append of it.
class FileBeside {
public:
    FileBeside() = default;
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // False, with error set to why, when the file cannot be made or path is
    // something else than a regular file.
    bool Open(const std::string& path, std::string& error);
    bool Append(std::string_view bytes, std::string& error);
    // False, with error set to why, when the file could not be put at path
    // (path is then as it was), or when it was put there but the folder,
    // which holds the rename, could not be flushed to the disk after it
    // (Flush::Each): the new file is then at path, and error says so.
    bool Commit(std::string& error, Flush flush = Flush::Each);
    // Whether Commit put the file at path, even where it then failed.
    bool Placed() const { return m_placed; }

private:
    void Discard();
    std::string m_path, m_beside;
    bool m_placed = false;
    SystemFile m_file = kNoFile;
    // Of the file made, to know it again: its device and inode (its volume
    // and file index on Windows).
    uint64_t m_device = 0, m_index = 0;
};

// The folder at path, made if there is none. False, with error set to why,
// when something else is there or it cannot be made.
bool MakeFolder(const std::string& path, std::string& error);

class File : public ByteSource {
public:
    // Null, with error set to why, when the path names no regular file that
    // can be read. Never waits for a FIFO or a device.
    static std::unique_ptr<File> Open(const std::string& path, std::string& error);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    uint64_t Size() const override { return m_size; }
    // May be called from several threads at once: each read is at its own
    // offset, and moves nothing that another read depends on.
    bool ReadAt(uint64_t offset, void* out, size_t n) override;

protected:
    File() = default;
    SystemFile m_file = kNoFile;
    uint64_t m_size = 0;
};

// All of the regular file at path into out, where it has at most `most`
// bytes; false, with error set to why (`tooLarge` where it has more).
bool ReadWholeFile(const std::string& path, uint64_t most, std::string_view tooLarge, std::string& out,
                   std::string& error);

// An existing regular file opened to be changed in place: read, written at
// offsets and flushed. Nobody else may write it meanwhile; on Windows a file
// another program holds without sharing it for writing (the client running)
// cannot be opened, and error says so.
class FileToChange : public File {
public:
    // Its writes and Truncate may move the handle's position (Windows):
    // they are made on one thread, while no other reads the file.
    static std::unique_ptr<FileToChange> Open(const std::string& path, std::string& error);

    // False, with error set to why, when not all of bytes could be written.
    bool WriteAt(uint64_t offset, std::string_view bytes, std::string& error);
    // Puts what was written on the disk.
    bool Flush(std::string& error);
    // Cuts the file to size bytes (bytes appended given back); Size() is
    // then size. False, with error set to why, when it cannot be done.
    bool Truncate(uint64_t size, std::string& error);

private:
    FileToChange() = default;
};

// Whether the file at path could be replaced by a rename now: a regular
// file, not marked read-only, that no other program holds open without
// sharing it (on Windows: the client running); else false, with why set.
bool CanReplaceNow(const std::string& path, std::string& why);

// The one writer of a folder: a lock on a file of that name in it, made if
// there is none, held while the object lives and released by the system
// should the process end. Only a regular file is taken (never a link, a
// FIFO or a folder), and only while it is still the file at that name: a
// lock file removed or replaced meanwhile is no lock, since another writer
// would make and take a new one.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False, with error set to why, when another process holds it
    // (HeldElsewhere) or it cannot be taken.
    bool Take(const std::string& dir, const std::string& name, std::string& error);
    bool HeldElsewhere() const { return m_heldElsewhere; }
    // Whether the lock taken is still the file at its name: false, with
    // error set to why, once it was removed or replaced (or none was taken).
    // Asked right before a change is written.
    bool Holds(std::string& error) const;

private:
    SystemFile m_file = kNoFile;
    std::string m_path, m_name;
    bool m_heldElsewhere = false;
};

}  // namespace wendrak::uo
