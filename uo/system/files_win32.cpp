// files_system.h on Windows: handles, UTF-16 paths, LockFileEx and
// MoveFileEx; and the UTF-16 text of utf16.h.
#include <windows.h>
#include <winternl.h>

#include "uo/system/files.h"
#include "uo/system/files_system.h"
#include "uo/system/utf16.h"

// ReadAt reads with ReadFile's own call for an OVERLAPPED offset: on a
// handle opened for waiting reads it reads at the offset given, whatever the
// handle's position, so that several threads may read one handle at once.
// Called without an event or a completion to post, it costs Wine no round
// trip to its server, which ReadFile's completion takes on every read (fifty
// times the cost of the read itself). winternl.h does not declare it.
extern "C" NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc, void* apcContext,
                                     IO_STATUS_BLOCK* io, void* buffer, ULONG length, LARGE_INTEGER* offset,
                                     ULONG* key);

namespace wendrak::uo {

std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
}

std::wstring Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace wendrak::uo

namespace wendrak::uo::sys {
namespace {

std::string Why(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "no such file or folder";
        case ERROR_ACCESS_DENIED:
            return "access denied";
        case ERROR_DIRECTORY:
            return "not a folder";
        case ERROR_SHARING_VIOLATION:
            return "it is open in another program";
        case ERROR_LOCK_VIOLATION:
            return "another program has locked a part of it";
        default:
            return "Windows error " + std::to_string(error);
    }
}

Failure Last(DWORD error = GetLastError()) {
    const Fault fault = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND      ? Fault::Absent
                        : error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS       ? Fault::Exists
                        : error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL       ? Fault::DiskFull
                        : error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Fault::Held
                                                                                            : Fault::Other;
    return {fault, Why(error)};
}

HANDLE Handle(SystemFile file) {
    return reinterpret_cast<HANDLE>(file);
}

// A file that was opened, or kNoFile (INVALID_HANDLE_VALUE) with failure set.
SystemFile Opened(HANDLE h, Failure& failure) {
    if (h == INVALID_HANDLE_VALUE) failure = Last();
    return reinterpret_cast<SystemFile>(h);
}

SystemFile OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                    Failure& failure) {
    return Opened(CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition, flags, nullptr),
                  failure);
}

bool SeekTo(HANDLE h, uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
}

}  // namespace

const char kSeparator = '\\';
const std::string_view kSeparators = "/\\";

Shape ShapeAt(const std::string& path, Failure& failure) {
    // Opened for no access at all, only to be asked what it is; a link is
    // not followed.
    const SystemFile file =
        OpenFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, failure);
    if (file == kNoFile) return failure.fault == Fault::Absent ? Shape::Absent : Shape::Unreadable;
    const DWORD type = GetFileType(Handle(file));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(Handle(file), &info);
    CloseHandle(Handle(file));
    return type == FILE_TYPE_CHAR                                 ? Shape::CharDevice
           : type == FILE_TYPE_PIPE                               ? Shape::Pipe
           : type != FILE_TYPE_DISK || !known                     ? Shape::Device
           : info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY     ? Shape::Folder
           : info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? Shape::Link
                                                                  : Shape::Regular;
}

Shape ShapeFollowed(const std::string& path, uint64_t& size, Failure& failure) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        failure = Last();
        return failure.fault == Fault::Absent ? Shape::Absent : Shape::Unreadable;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Shape::Folder;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return Shape::Device;
    size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    return Shape::Regular;
}

bool ListFolder(const std::string& dir, std::vector<std::string>& names, Failure& failure) {
    WIN32_FIND_DATAW found;
    const std::string all = dir.empty() || dir.back() == '/' || dir.back() == '\\' ? dir + "*" : dir + "\\*";
    const HANDLE h = FindFirstFileExW(Wide(all).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                      nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        failure = Last();
        return false;
    }
    do {
        std::string name = Utf8(found.cFileName);
        if (name != "." && name != "..") names.push_back(std::move(name));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return true;
}

bool MakeDir(const std::string& path, Failure& failure) {
    if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
    failure = Last();
    return false;
}

SystemFile OpenToRead(const std::string& path, Failure& failure) {
    // Shared for renaming too: a file read here may be replaced by a rename
    // while it is still open.
    return OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, failure);
}

SystemFile OpenToChange(const std::string& path, Failure& failure) {
    // Read by others meanwhile (the tools that look), written by nobody else.
    return OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, failure);
}

SystemFile CreateNew(const std::string& path, Failure& failure) {
    // Readable meanwhile, but for nobody else to write; it can be renamed
    // while it is open.
    return OpenFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, failure);
}

SystemFile OpenStream(const std::string& path, Failure& failure) {
    return OpenFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, failure);
}

SystemFile OpenLock(const std::string& path, Failure& failure) {
    return OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, failure);
}

bool OpenableToReplace(const std::string& path, Failure& failure) {
    // What a rename over it needs: no handle of another program that does
    // not share it for deleting.
    const SystemFile file =
        OpenFile(path, DELETE | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, failure);
    if (file == kNoFile) return false;
    CloseHandle(Handle(file));
    return true;
}

bool LockAlone(SystemFile file, Failure& failure) {
    OVERLAPPED at{};
    if (LockFileEx(Handle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    const DWORD error = GetLastError();
    failure = Last(error);
    failure.fault = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Fault::Locked : Fault::Other;
    return false;
}

bool IdentityOf(SystemFile file, uint64_t& device, uint64_t& index) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(file), &info)) return false;
    device = info.dwVolumeSerialNumber;
    index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return true;
}

bool IdentityAt(const std::string& path, uint64_t& device, uint64_t& index) {
    // Opened for no access at all, only to be asked which file it is.
    Failure failure;
    const SystemFile file =
        OpenFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, failure);
    if (file == kNoFile) return false;
    const bool known = IdentityOf(file, device, index);
    CloseHandle(Handle(file));
    return known;
}

bool IsPlainFile(SystemFile file, uint64_t& size) {
    BY_HANDLE_FILE_INFORMATION info{};
    return IsDiskFile(file, size) && GetFileInformationByHandle(Handle(file), &info) &&
           !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool IsDiskFile(SystemFile file, uint64_t& size) {
    LARGE_INTEGER got;
    if (GetFileType(Handle(file)) != FILE_TYPE_DISK || !GetFileSizeEx(Handle(file), &got)) return false;
    size = static_cast<uint64_t>(got.QuadPart);
    return true;
}

bool TakeLooksOf(SystemFile file, const std::string& path, Failure& failure) {
    const DWORD old = GetFileAttributesW(Wide(path).c_str());
    if (old == INVALID_FILE_ATTRIBUTES || (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return true;
    FILE_BASIC_INFO info{};  // times of 0: left as they are
    info.FileAttributes = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (info.FileAttributes == 0 ||
        SetFileInformationByHandle(Handle(file), FileBasicInfo, &info, sizeof info))
        return true;
    failure = Last();
    return false;
}

bool IsStream(SystemFile file) {
    const DWORD type = GetFileType(Handle(file));
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

bool MakeBlocking(SystemFile, Failure&) {
    // Opened waiting already.
    return true;
}

bool ReadAt(SystemFile file, uint64_t offset, void* out, size_t n) {
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const ULONG want = n > (1u << 30) ? (1u << 30) : static_cast<ULONG>(n);
        IO_STATUS_BLOCK io{};
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        const NTSTATUS status =
            NtReadFile(Handle(file), nullptr, nullptr, nullptr, &io, to, want, &at, nullptr);
        // Anything but success (an end of file, an error; never pending on
        // such a handle) reads nothing more.
        if (status != 0 || io.Information == 0 || io.Information > want) return false;
        to += io.Information, offset += io.Information, n -= io.Information;
    }
    return true;
}

bool WriteAll(SystemFile file, std::string_view bytes, Failure& failure) {
    for (size_t at = 0; at < bytes.size();) {
        const DWORD want =
            bytes.size() - at > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size() - at);
        DWORD wrote = 0;
        if (!WriteFile(Handle(file), bytes.data() + at, want, &wrote, nullptr) || wrote == 0) {
            failure = Last();
            return false;
        }
        at += wrote;
    }
    return true;
}

bool WriteAt(SystemFile file, uint64_t offset, std::string_view bytes, Failure& failure) {
    if (SeekTo(Handle(file), offset)) return WriteAll(file, bytes, failure);
    failure = Last();
    return false;
}

bool FlushFile(SystemFile file, Failure& failure) {
    if (FlushFileBuffers(Handle(file))) return true;
    failure = Last();
    return false;
}

bool Truncate(SystemFile file, uint64_t size, Failure& failure) {
    if (SeekTo(Handle(file), size) && SetEndOfFile(Handle(file))) return true;
    failure = Last();
    return false;
}

bool Close(SystemFile file, Failure& failure) {
    if (CloseHandle(Handle(file))) return true;
    failure = Last();
    return false;
}

void Close(SystemFile file) {
    CloseHandle(Handle(file));
}

bool ReadyToRename(SystemFile&, Failure&) {
    return true;
}

bool Rename(const std::string& from, const std::string& to, Failure& failure) {
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    failure = Last();
    return false;
}

void RemoveIfSame(const std::string& path, uint64_t device, uint64_t index) {
    // Opened again, known by its volume and file index, and removed through
    // that handle.
    Failure failure;
    const SystemFile file = OpenFile(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, failure);
    if (file == kNoFile) return;
    uint64_t nowDevice = 0, nowIndex = 0;
    if (IdentityOf(file, nowDevice, nowIndex) && nowDevice == device && nowIndex == index) {
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(Handle(file), FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(Handle(file));
}

bool FlushFolder(const std::string&, Failure&) {
    // MoveFileEx wrote the rename through.
    return true;
}

bool SyncFileSystem(const std::string&, Failure&) {
    // Windows keeps what it was given; its files are left to it.
    return true;
}

uint64_t NameSeed() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart) ^ static_cast<uint64_t>(GetCurrentProcessId()) << 32;
}

}  // namespace wendrak::uo::sys
