// The files layer's decisions and its messages, once for both systems; each
// system call goes through files_system.h.
#include "uo/system/files.h"

#include <algorithm>

#include "uo/system/files_system.h"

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

}  // namespace

std::string LowerCase(std::string_view name) {
    std::string lower(name);
    for (char& ch : lower) ch = Lower(ch);
    return lower;
}

namespace {

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/' || dir.back() == sys::kSeparator) return dir + name;
    return dir + sys::kSeparator + name;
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

std::string Failed(std::string_view doing, const sys::Failure& failure) {
    return std::string(doing) + ": " + failure.words;
}

std::string NotWritten(const char* what) {
    return std::string(what) + ", which is left as it is: only a regular file is replaced";
}

// A rename made, but not yet lasting.
constexpr std::string_view kFolderNotFlushed =
    "was put in its place, but its folder could not be flushed to the disk (the rename may not last)";
constexpr std::string_view kCannotOpen = "cannot open";
constexpr std::string_view kBesideNotWritten = "cannot write the new file beside it";
constexpr std::string_view kNotOnDisk = "cannot be put on the disk";
constexpr const char* kNotRegular = "is not a regular file";
constexpr std::string_view kNotThere = "is not there";
constexpr const char* kNotTheLock = ": only a regular file is taken as the lock";
// A file that another program holds without sharing it as asked (on
// Windows: a sharing or a lock violation, the client running).
constexpr std::string_view kHeldElsewhere = "is open in another program (the client?): close it first";
constexpr std::string_view kReadOnly = "is marked read-only";

// How a message names what is at a path, other than nothing or a file.
const char* ShapeWords(sys::Shape shape) {
    using enum sys::Shape;
    return shape == Fifo                            ? "is a FIFO"
           : shape == Pipe                          ? "is a pipe"
           : shape == CharDevice || shape == Device ? "is a device"
           : shape == Folder                        ? "is a folder"
           : shape == SymbolicLink                  ? "is a symbolic link"
           : shape == Link                          ? "is a link"
           : shape == Socket                        ? "is a socket"
                                                    : "is of an unknown kind";
}

Kind KindOf(const std::string& path, std::string& what) {
    sys::Failure failure;
    const sys::Shape shape = sys::ShapeAt(path, failure);
    if (shape == sys::Shape::Absent) return Kind::Absent;
    if (shape == sys::Shape::Regular) return Kind::File;
    if (shape == sys::Shape::Unreadable) {
        what = Failed("cannot be looked at", failure);
        return Kind::Other;
    }
    what = NotWritten(ShapeWords(shape));
    using enum sys::Shape;
    return shape == Fifo || shape == Pipe || shape == CharDevice ? Kind::Stream : Kind::Other;
}

// Why a client's file cannot be opened to be changed, or replaced.
std::string OpenFailure(const sys::Failure& failure) {
    return failure.fault == sys::Fault::Held ? std::string(kHeldElsewhere)
                                             : Failed("cannot be opened for writing", failure);
}

// A client's file to be changed or replaced: a regular file, not marked
// read-only; else false, with why set.
bool ChangeableFile(const std::string& path, std::string& why) {
    if (KindOf(path, why) != Kind::File) {
        if (why.empty()) why = kNotThere;
        return false;
    }
    if (IsReadOnly(path)) {
        why = kReadOnly;
        return false;
    }
    return true;
}

bool WriteStream(const std::string& path, std::string_view bytes, std::string& error) {
    sys::Failure failure;
    const SystemFile file = sys::OpenStream(path, failure);
    if (file == kNoFile) {
        error = failure.fault == sys::Fault::NoReader ? "is a FIFO that nothing reads: nothing is written"
                                                      : Failed(kCannotOpen, failure);
        return false;
    }
    const bool stream = sys::IsStream(file);
    const bool ok = stream && sys::MakeBlocking(file, failure) && sys::WriteAll(file, bytes, failure);
    sys::Close(file);
    if (!ok)
        error = stream ? Failed("cannot write into it", failure)
                       : "changed while it was opened: nothing is written";
    return ok;
}

}  // namespace

std::string PathIn(const std::string& dir, const std::string& name) {
    return Join(dir, name);
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of(sys::kSeparators);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool Folder::List(const std::string& dir, std::string& error) {
    m_dir = dir;
    m_names.clear();
    sys::Failure failure;
    if (!sys::ListFolder(dir, m_names, failure)) {
        m_names.clear();
        error = failure.words;
        return false;
    }
    std::sort(m_names.begin(), m_names.end());
    return true;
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

std::optional<uint64_t> RegularFileSize(const std::string& path) {
    uint64_t size = 0;
    sys::Failure failure;
    if (sys::ShapeFollowed(path, size, failure) != sys::Shape::Regular) return std::nullopt;
    return size;
}

bool MakeFolder(const std::string& path, std::string& error) {
    sys::Failure failure;
    if (sys::MakeDir(path, failure)) return true;
    uint64_t size = 0;
    sys::Failure looked;
    const sys::Shape there = sys::ShapeFollowed(path, size, looked);
    if (there == sys::Shape::Folder) return true;
    const bool something = failure.fault == sys::Fault::Exists ||
                           (there != sys::Shape::Absent && there != sys::Shape::Unreadable);
    error = something ? "is there, but no folder" : Failed("cannot make the folder", failure);
    return false;
}

bool SyncFolder(const std::string& dir, std::string& error) {
    sys::Failure failure;
    if (sys::SyncFileSystem(dir, failure)) return true;
    error = Failed(kNotOnDisk, failure);
    return false;
}

bool Replaceable(const std::string& path, std::string& why) {
    const Kind kind = KindOf(path, why);
    return kind == Kind::Absent || kind == Kind::File;
}

bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error, Flush flush,
                    Specials specials, bool* placed) {
    if (placed) *placed = false;
    if (KindOf(path, error) == Kind::Stream && specials == Specials::Streamed)
        return WriteStream(path, bytes, error);
    FileBeside file;
    const bool ok = file.Open(path, error) && file.Append(bytes, error) && file.Commit(error, flush);
    if (placed) *placed = file.Placed();
    return ok;
}

FileBeside::~FileBeside() {
    Discard();
}

// Closes the new file, and removes it if it was not put in its place and is
// still the one made: a name is never trusted to be ours.
void FileBeside::Discard() {
    if (m_file != kNoFile) sys::Close(m_file);
    m_file = kNoFile;
    if (!m_beside.empty()) sys::RemoveIfSame(m_beside, m_device, m_index);
    m_beside.clear();
}

bool FileBeside::Open(const std::string& path, std::string& error) {
    Discard();
    m_placed = false;
    if (!Replaceable(path, error)) return false;
    m_path = path;
    const uint64_t seed = sys::NameSeed();
    sys::Failure failure;
    SystemFile file = kNoFile;
    std::string beside;
    for (int attempt = 0; file == kNoFile && attempt < kNameTries; ++attempt) {
        beside = BesideName(path, Mixed(seed + static_cast<uint64_t>(attempt)));
        file = sys::CreateNew(beside, failure);
        if (file == kNoFile && failure.fault != sys::Fault::Exists) break;
    }
    if (file == kNoFile) {
        error = Failed("cannot make a file beside it", failure);
        return false;
    }
    m_file = file;
    m_beside = beside;
    if (!sys::IdentityOf(file, m_device, m_index)) {
        // Not known again, so not removed: closed and left.
        m_beside.clear();
        Discard();
        error = "cannot make a file beside it: it cannot be told from another";
        return false;
    }
    if (!sys::TakeLooksOf(file, path, failure)) {
        Discard();
        error = Failed("cannot give the new file beside it the old one's mode and owner", failure);
        return false;
    }
    return true;
}

bool FileBeside::Append(std::string_view bytes, std::string& error) {
    sys::Failure failure{sys::Fault::Other, "it is not open"};
    if (m_file != kNoFile && sys::WriteAll(m_file, bytes, failure)) return true;
    error = Failed(kBesideNotWritten, failure);
    return false;
}

bool FileBeside::Commit(std::string& error, Flush flush) {
    if (m_file == kNoFile) return false;
    sys::Failure failure;
    bool ok =
        (flush == Flush::Later || sys::FlushFile(m_file, failure)) && sys::ReadyToRename(m_file, failure);
    if (!ok) {
        error = Failed(kBesideNotWritten, failure);
    } else {
        // Whatever took the path's place meanwhile is not replaced either.
        ok = Replaceable(m_path, error);
    }
    if (ok && !sys::Rename(m_beside, m_path, failure)) {
        error = Failed("cannot put the new file in its place", failure);
        ok = false;
    }
    if (!ok) {
        Discard();
        return false;
    }
    m_beside.clear();
    Discard();
    m_placed = true;
    // The rename itself lasts once the folder is on the disk too.
    if (flush == Flush::Each &&
        !sys::FlushFolder(m_path.substr(0, m_path.size() - FileNameOf(m_path).size()), failure)) {
        error = Failed(kFolderNotFlushed, failure);
        return false;
    }
    return true;
}

std::unique_ptr<File> File::Open(const std::string& path, std::string& error) {
    // Told apart before anything is opened: a FIFO would block an open for
    // reading until someone writes to it, and a device may never end.
    sys::Failure failure;
    uint64_t size = 0;
    const sys::Shape shape = sys::ShapeFollowed(path, size, failure);
    if (shape == sys::Shape::Absent || shape == sys::Shape::Unreadable) {
        error = Failed(kCannotOpen, failure);
        return nullptr;
    }
    if (shape != sys::Shape::Regular) {
        error = kNotRegular;
        return nullptr;
    }
    // Without waiting all the same, should it have been swapped since.
    const SystemFile opened = sys::OpenToRead(path, failure);
    if (opened == kNoFile) {
        error =
            failure.fault == sys::Fault::Held ? std::string(kHeldElsewhere) : Failed(kCannotOpen, failure);
        return nullptr;
    }
    if (!sys::IsDiskFile(opened, size)) {
        error = kNotRegular;
        sys::Close(opened);
        return nullptr;
    }
    std::unique_ptr<File> file(new File);
    file->m_file = opened;
    file->m_size = size;
    return file;
}

File::~File() {
    if (m_file != kNoFile) sys::Close(m_file);
}

bool File::ReadAt(uint64_t offset, void* out, size_t n) {
    if (offset > m_size || n > m_size - offset) return false;
    return sys::ReadAt(m_file, offset, out, n);
}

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

std::unique_ptr<FileToChange> FileToChange::Open(const std::string& path, std::string& error) {
    if (!ChangeableFile(path, error)) return nullptr;
    sys::Failure failure;
    const SystemFile opened = sys::OpenToChange(path, failure);
    if (opened == kNoFile) {
        error = OpenFailure(failure);
        return nullptr;
    }
    // What was opened, should it have been swapped since it was looked at.
    uint64_t size = 0;
    if (!sys::IsPlainFile(opened, size)) {
        error = kNotRegular;
        sys::Close(opened);
        return nullptr;
    }
    std::unique_ptr<FileToChange> file(new FileToChange);
    file->m_file = opened;
    file->m_size = size;
    return file;
}

bool FileToChange::WriteAt(uint64_t offset, std::string_view bytes, std::string& error) {
    sys::Failure failure;
    if (!sys::WriteAt(m_file, offset, bytes, failure)) {
        error = failure.fault == sys::Fault::DiskFull ? "cannot be written: the disk is full"
                                                      : Failed("cannot be written", failure);
        return false;
    }
    m_size = std::max<uint64_t>(m_size, offset + bytes.size());
    return true;
}

bool FileToChange::Flush(std::string& error) {
    sys::Failure failure;
    if (sys::FlushFile(m_file, failure)) return true;
    error = Failed(kNotOnDisk, failure);
    return false;
}

bool FileToChange::Truncate(uint64_t size, std::string& error) {
    sys::Failure failure;
    if (!sys::Truncate(m_file, size, failure)) {
        error = Failed("cannot be cut to " + std::to_string(size) + " bytes", failure);
        return false;
    }
    m_size = size;
    return true;
}

bool CanReplaceNow(const std::string& path, std::string& why) {
    if (!ChangeableFile(path, why)) return false;
    sys::Failure failure;
    if (sys::OpenableToReplace(path, failure)) return true;
    why = OpenFailure(failure);
    return false;
}

FolderLock::~FolderLock() {
    if (m_file != kNoFile) sys::Close(m_file);
}

namespace {

// Tries at taking the lock where its file is removed or replaced as soon as
// it is opened: each try takes the file then at the name.
constexpr int kLockTries = 8;

// Whether file is the file at path now.
bool AtItsName(SystemFile file, const std::string& path) {
    uint64_t device = 0, index = 0, nowDevice = 0, nowIndex = 0;
    return sys::IdentityOf(file, device, index) && sys::IdentityAt(path, nowDevice, nowIndex) &&
           device == nowDevice && index == nowIndex;
}

}  // namespace

bool FolderLock::Take(const std::string& dir, const std::string& name, std::string& error) {
    const std::string path = Join(dir, name);
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        // Anything but a regular file is refused before it is opened (a
        // FIFO is never waited for, a link never followed).
        sys::Failure failure;
        const sys::Shape shape = sys::ShapeAt(path, failure);
        if (shape == sys::Shape::Unreadable) {
            error = Failed(name + " cannot be looked at", failure);
            return false;
        }
        if (shape != sys::Shape::Absent && shape != sys::Shape::Regular) {
            error = name + ' ' + ShapeWords(shape) + kNotTheLock;
            return false;
        }
        const SystemFile file = sys::OpenLock(path, failure);
        if (file == kNoFile) {
            error = Failed("cannot make " + name, failure);
            return false;
        }
        uint64_t size = 0;
        if (!sys::IsPlainFile(file, size)) {
            sys::Close(file);
            error = name + ' ' + kNotRegular + kNotTheLock;
            return false;
        }
        if (!sys::LockAlone(file, failure)) {
            sys::Close(file);
            m_heldElsewhere = failure.fault == sys::Fault::Locked;
            error = m_heldElsewhere ? name + " is held by another process"
                                    : Failed("cannot lock " + name, failure);
            return false;
        }
        // A file removed from its name since it was opened locks nothing
        // that another writer would see: taken again.
        if (AtItsName(file, path)) {
            m_file = file;
            m_path = path;
            m_name = name;
            return true;
        }
        sys::Close(file);
    }
    error = "cannot lock " + name + ": it is removed or replaced each time it is taken";
    return false;
}

bool FolderLock::Holds(std::string& error) const {
    if (m_file == kNoFile) {
        error = "holds no lock";
        return false;
    }
    if (AtItsName(m_file, m_path)) return true;
    error = m_name +
            " was removed or replaced while this run held it, so another process may be changing this client";
    return false;
}

}  // namespace wendrak::uo
