// The floor of what `gump --client` must read from a UOP file beyond its
// table blocks: the 8-byte size header of every gump it shows, one read
// each. Prints how many headers and the microseconds the reads took.
//   wendrak_read_headers FILE FIRST_ANIM LAST_ANIM
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/file_source.h"
#include "cli/readers/gump_index.h"
#include "cli/readers/lookup3.h"

int main(int argc, char** argv) {
    using namespace wendrak::cli;
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_read_headers FILE FIRST_ANIM LAST_ANIM\n");
        return 2;
    }
    std::string error;
    auto file = FileSource::Open(argv[1], error);
    if (!file) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Where the headers are, from the table blocks (not timed).
    std::unordered_map<uint64_t, uint64_t> dataByHash;
    unsigned char h[28];
    if (!file->ReadAt(0, h, sizeof h)) return 1;
    for (uint64_t at = LoadU64(h + 12); at != 0;) {
        unsigned char block[12];
        if (!file->ReadAt(at, block, sizeof block)) return 1;
        const uint32_t count = LoadU32(block);
        std::vector<unsigned char> entries(size_t{count} * 34);
        if (!file->ReadAt(at + 12, entries.data(), entries.size())) return 1;
        for (uint32_t i = 0; i < count; ++i) {
            const unsigned char* e = entries.data() + i * 34;
            if (LoadU64(e) != 0) dataByHash.emplace(LoadU64(e + 20), LoadU64(e) + LoadU32(e + 8));
        }
        at = LoadU64(block + 4);
    }
    std::vector<uint64_t> offsets;
    const unsigned long first = std::strtoul(argv[2], nullptr, 0), last = std::strtoul(argv[3], nullptr, 0);
    for (unsigned long anim = first; anim <= last; ++anim) {
        for (unsigned long gump : {anim + 50000, anim + 60000}) {
            if (gump > kLastGumpSlot) continue;
            const auto it = dataByHash.find(UopNameHash(UopGumpName(static_cast<uint32_t>(gump))));
            if (it != dataByHash.end()) offsets.push_back(it->second);
        }
    }
    unsigned char header[8];
    unsigned sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t at : offsets) {
        if (file->ReadAt(at, header, sizeof header)) sum += header[0];
    }
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%zu %lld %u\n", offsets.size(), static_cast<long long>(us.count()), sum);
}
