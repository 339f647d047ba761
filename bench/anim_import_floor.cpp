// The floor of `wendrak-cli import -c DIR --anim ANIM --vd FILE` into
// anim.mul, for the benchmark: one process that reads the .vd file with
// plain libc (its header and index, then each block), appends each block
// to anim.mul in one write, and makes the same flushes as the command in
// the same places: anim.mul once its new bytes are written; the journal
// (the same text the command writes) written beside itself, flushed,
// renamed in and its folder flushed; anim.idx.bak written beside itself
// from the old index, flushed, renamed in and the folder flushed; and
// anim.idx written anew beside itself with the blocks' 12-byte records
// (offset, length, extra 0), flushed, renamed over and the folder flushed.
// No checks of the blocks, no lock: the files it leaves are the command's,
// to the byte. BODY is anim.mul's body the frames go to, as the command's
// route finds it; ANIM the animation named in the journal.
//
//   wendrak_anim_import_floor DIR BODY ANIM FILE.vd   (BODY, ANIM in hexadecimal)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "uo/formats/anim_index.h"

namespace {

using namespace wendrak::uo;

constexpr uint32_t kPeopleActions = 35;
constexpr uint32_t kDirections = 5;
constexpr size_t kRecord = 12;

uint32_t U32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool ReadAll(int fd, void* out, size_t n, uint64_t at) {
    auto* to = static_cast<char*>(out);
    for (size_t done = 0; done < n;) {
        const ssize_t got = ::pread(fd, to + done, n - done, static_cast<off_t>(at + done));
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* bytes, size_t n, uint64_t at) {
    const auto* from = static_cast<const char*>(bytes);
    for (size_t done = 0; done < n;) {
        const ssize_t wrote = ::pwrite(fd, from + done, n - done, static_cast<off_t>(at + done));
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Bytes written to PATH.tmp, flushed, renamed to PATH and the folder
// flushed, as the command puts a file in its place.
bool Replace(const std::string& path, std::string_view bytes, int dirFd) {
    const std::string beside = path + ".tmp";
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok && ::rename(beside.c_str(), path.c_str()) == 0 && ::fsync(dirFd) == 0;
}

void AppendHex(std::string& out, const unsigned char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        out += "0123456789abcdef"[bytes[i] >> 4];
        out += "0123456789abcdef"[bytes[i] & 15];
    }
}

int Fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "wendrak_anim_import_floor: %s: %s\n", name.c_str(), what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: wendrak_anim_import_floor DIR BODY ANIM FILE.vd\n");
        return 2;
    }
    const std::string dir = argv[1];
    const auto body = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 16));
    const auto anim = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
    const std::string idxPath = dir + "/anim.idx", mulPath = dir + "/anim.mul";

    // The .vd file's header and index, then its blocks one by one.
    const int vd = ::open(argv[4], O_RDONLY | O_CLOEXEC);
    constexpr size_t kIndexBytes = size_t{kPeopleActions} * kDirections * kRecord;
    unsigned char vdIndex[4 + kIndexBytes];
    if (vd < 0 || !ReadAll(vd, vdIndex, sizeof vdIndex, 0)) return Fail("cannot be read", argv[4]);

    // The old index, whole: the backup's bytes and the new one's.
    const int idx = ::open(idxPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (idx < 0 || ::fstat(idx, &st) != 0) return Fail("cannot be read", idxPath);
    std::string old(static_cast<size_t>(st.st_size), '\0');
    if (!ReadAll(idx, old.data(), old.size(), 0)) return Fail("cannot be read", idxPath);
    ::close(idx);
    std::string index = old;

    const int mul = ::open(mulPath.c_str(), O_WRONLY | O_CLOEXEC);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mul < 0 || dirFd < 0 || ::fstat(mul, &st) != 0) return Fail("cannot be opened", mulPath);
    const uint64_t sizeBefore = static_cast<uint64_t>(st.st_size);
    uint64_t end = sizeBefore;
    const uint64_t first = AnimRecordsOf(AnimFile::Anim, body).firstRecord;
    std::string regions;
    std::vector<unsigned char> block;
    for (uint32_t r = 0; r < kPeopleActions * kDirections; ++r) {
        const unsigned char* record = vdIndex + 4 + r * kRecord;
        const auto offset = static_cast<int32_t>(U32(record)), length = static_cast<int32_t>(U32(record + 4));
        if (offset <= 0 || length <= 0) continue;
        block.resize(static_cast<size_t>(length));
        if (!ReadAll(vd, block.data(), block.size(), static_cast<uint64_t>(offset)))
            return Fail("cannot be read", argv[4]);
        if (!WriteAll(mul, block.data(), block.size(), end)) return Fail("cannot be written", mulPath);
        const size_t at = static_cast<size_t>((first + r) * kRecord);
        unsigned char after[kRecord] = {};
        Put32(after, static_cast<uint32_t>(end));
        Put32(after + 4, static_cast<uint32_t>(length));
        regions += "at " + std::to_string(at) + ' ';
        AppendHex(regions, reinterpret_cast<const unsigned char*>(old.data() + at), kRecord);
        regions += ' ';
        AppendHex(regions, after, kRecord);
        regions += '\n';
        std::memcpy(index.data() + at, after, kRecord);
        end += block.size();
    }
    ::close(vd);
    if (::fsync(mul) != 0) return Fail("cannot be flushed", mulPath);
    ::close(mul);

    char name[16];
    std::snprintf(name, sizeof name, "0x%X", anim);
    const std::string journal =
        "wendrak-cli journal 1\nchange import --anim " + std::string(name) + "\nfile anim.mul in-place " +
        std::to_string(sizeBefore) + ' ' + std::to_string(end) + "\nfile anim.idx rewritten " +
        std::to_string(old.size()) + ' ' + std::to_string(index.size()) + '\n' + regions;
    if (!Replace(dir + "/wendrak-cli.journal", journal, dirFd) || !Replace(idxPath + ".bak", old, dirFd) ||
        !Replace(idxPath, index, dirFd)) {
        return Fail("cannot be written", idxPath);
    }
    ::close(dirFd);
    return 0;
}
