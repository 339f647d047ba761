// The floor of `wendrak-cli gump --client DIR FIRST-LAST` on a UOP client,
// for the benchmark: the same table read with the same walker, each gump
// looked up by its full name's hash in a standard hash map, one positioned
// read of the 8-byte size header of each gump there (pread, or
// SetFilePointerEx and ReadFile on Windows), and one row per ID written,
// with the same IDs and sizes. Single-threaded, no checks beyond the walk's.
//
//   wendrak_gump_floor UOP FIRST LAST   (hexadecimal animation IDs)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "cli/readers/gump_index.h"
#include "cli/readers/lookup3.h"
#include "cli/readers/text.h"
#include "cli/readers/uop.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace wendrak;
using namespace wendrak::cli;

// Reads at offsets straight through the system, as plainly as it can be.
class RawFile : public ByteSource {
public:
    explicit RawFile(const char* path) {
#ifdef _WIN32
        m_handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        GetFileSizeEx(m_handle, &size);
        m_size = static_cast<uint64_t>(size.QuadPart);
#else
        m_fd = ::open(path, O_RDONLY);
        struct stat st {};
        ::fstat(m_fd, &st);
        m_size = static_cast<uint64_t>(st.st_size);
#endif
    }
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
    HANDLE m_handle;
#else
    int m_fd;
#endif
    uint64_t m_size = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_gump_floor UOP FIRST LAST\n");
        return 2;
    }
#ifdef _WIN32
    // The same bytes on every system, written in large blocks, as
    // wendrak-cli writes them.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    RawFile file(argv[1]);
    UopTable table(file, argv[1]);
    ProblemList problems;
    if (!file.Ok() || !table.Open(problems)) {
        std::fprintf(stderr, "%s: cannot read it as a UOP file\n", argv[1]);
        return 1;
    }
    std::unordered_map<uint64_t, uint64_t> headerAt;
    for (UopRecord r; table.Next(r, problems);) {
        if (r.dataOffset > 0) headerAt.emplace(r.nameHash, uint64_t(r.dataOffset) + uint64_t(r.headerLength));
    }
    const uint64_t first = std::strtoul(argv[2], nullptr, 16), last = std::strtoul(argv[3], nullptr, 16);
    std::string out;
    for (uint64_t anim = first; anim <= last; ++anim) {
        const uint64_t male = anim + kMaleGumpOffset, female = anim + kFemaleGumpOffset;
        for (uint64_t id : {anim, male, female}) {
            AppendHex(out, id, HexStyle::Prefixed);
            out += ' ';
            AppendDec(out, id);
            out += ' ';
        }
        for (uint64_t gump : {male, female}) {
            const auto it = gump <= kLastGumpSlot ? headerAt.find(UopNameHash(UopGumpName(uint32_t(gump))))
                                                  : headerAt.end();
            unsigned char header[8];
            if (it == headerAt.end()) {
                out += gump <= kLastGumpSlot ? "missing " : "no slot ";
            } else if (file.ReadAt(it->second, header, sizeof header)) {
                AppendDec(out, LoadU32(header));
                out += 'x';
                AppendDec(out, LoadU32(header + 4));
                out += ' ';
            }
        }
        out += '\n';
        if (out.size() > 60000) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
