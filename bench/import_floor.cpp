// The floor of `wendrak-cli import -c DIR --from FOLDER` on a UOP client
// whose entries have no header before their data and the Adler-32 of it as
// their data hash, as current files have, for the benchmark: one process
// that lists the folder, reads each image whole and has the library decode,
// encode and pack it (DecodeImage, EncodeGumpArt, UopGumpData,
// PackGumpEntry, Adler32Of) in the compression the command picks; walks the
// table with the same walker, and nothing else of the file; appends each
// entry as it is packed, in one write, and the new table blocks after them
// in one, as the command does; then writes the same rows in place (each run
// of adjacent ones in one write) and makes as many flushes as the command,
// in the same places: the file once the new bytes are written, the two where
// the command flushes its journal and the folder (here the file and the
// folder again, with nothing new to put on the disk), the file once the
// rows are written, and once more after what makes new rows seen (the free
// rows' data offsets, the new blocks' link), written last. No checks, no journal, no lock: the file it leaves
// is the command's, to the byte. With --art, the same for `import --art` on
// artLegacyMUL.uop: the images encoded as items' art with the flag given
// (EncodeItemArt, ItemArtData), which the command finds in the file's own.
//
//   wendrak_import_floor [--art FLAG] UOP FOLDER   (images named 0xC5BA.png)
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/floor.h"
#include "uo/pictures/image_in.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/uop.h"
#include "uo/formats/gump_encode.h"
#include "uo/formats/gump_pack.h"
#include "uo/formats/item_art_encode.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::bench::RawFile;

void Put(std::string& out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

bool WriteAll(int fd, std::string_view bytes, uint64_t at) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int Fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "wendrak_import_floor: %s: %s\n", name.c_str(), what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool art = argc == 5 && std::string_view(argv[1]) == "--art";
    if (argc != 3 && !art) {
        std::fprintf(stderr, "usage: wendrak_import_floor [--art FLAG] UOP FOLDER\n");
        return 2;
    }
    const auto flag = static_cast<uint32_t>(art ? std::strtoul(argv[2], nullptr, 0) : 0);
    argv += art ? 2 : 0;
    const std::string folder = argv[2];
    std::vector<std::pair<uint32_t, std::string>> images;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '0' && e->d_name[1] == 'x')
                images.push_back(
                    {static_cast<uint32_t>(std::strtoul(e->d_name + 2, nullptr, 16)), e->d_name});
        }
        ::closedir(dir);
    }
    std::sort(images.begin(), images.end());

    RawFile file(argv[1]);
    UopTable table(file, argv[1]);
    ProblemList problems;
    if (!file.Ok() || !table.Open(problems)) return Fail("cannot read it as a UOP file", argv[1]);
    struct Row {
        uint64_t at;
        uint16_t compression;
    };
    std::unordered_map<uint64_t, Row> rows;
    std::vector<uint64_t> freeRows;
    uint64_t byCompression[4] = {};
    for (UopRecord r; table.Next(r, problems);) {
        if (r.dataOffset == 0 && r.nameHash == 0 && r.headerLength == 0 && r.compressedLength == 0 &&
            r.decompressedLength == 0 && r.dataHash == 0 && r.compression == 0) {
            freeRows.push_back(r.rowAt);
        } else if (rows.emplace(r.nameHash, Row{r.rowAt, r.compression}).second && r.compression < 4) {
            ++byCompression[r.compression];
        }
    }
    uint16_t compression = 0;
    for (uint16_t c : {uint16_t{1}, uint16_t{3}}) {
        if (byCompression[c] > byCompression[compression]) compression = c;
    }

    const uint64_t size = file.Size();
    const std::string uop = argv[1];
    const size_t slash = uop.rfind('/');
    const int fd = ::open(uop.c_str(), O_WRONLY | O_CLOEXEC);
    const int dirFd = ::open(slash == std::string::npos ? "." : uop.substr(0, slash + 1).c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || dirFd < 0) return Fail("cannot be opened", argv[1]);
    uint64_t end = size;
    std::string blocks;
    // The rows written in place, and what makes new rows seen, written once
    // they are on the disk: a free row's data offset, the new blocks' link.
    std::map<uint64_t, std::string> inPlace, last;
    std::vector<std::string> newRows;
    size_t nextFree = 0, added = 0;
    std::vector<unsigned char> bytes;
    for (const auto& [id, name] : images) {
        RawFile image((folder + "/" + name).c_str());
        bytes.resize(static_cast<size_t>(image.Size()));
        RgbaImage rgba;
        StoredArt stored;
        PackedEntry packed;
        const uint64_t hash = art ? UopArtNameHash(ArtOfItem(id)) : UopGumpNameHash(id);
        const auto old = rows.find(hash);
        const uint16_t c = old != rows.end() && (old->second.compression == 0 ||
                                                 old->second.compression == 1 || old->second.compression == 3)
                               ? old->second.compression
                               : compression;
        if (!image.ReadAt(0, bytes.data(), bytes.size()) || !DecodeImage(bytes, rgba).empty() ||
            !(art ? EncodeItemArt(rgba, flag, stored) : EncodeGumpArt(rgba, stored)).empty() ||
            !PackGumpEntry(c, art ? ItemArtData(stored) : UopGumpData(stored), packed).empty()) {
            return Fail("cannot be imported", name);
        }
        std::string row;
        Put(row, end, 8);
        Put(row, 0, 4);
        Put(row, packed.stored.size(), 4);
        Put(row, packed.decompressedLength, 4);
        Put(row, hash, 8);
        Put(row, Adler32Of(packed.stored), 4);
        Put(row, c, 2);
        if (!WriteAll(fd,
                      std::string(reinterpret_cast<const char*>(packed.stored.data()), packed.stored.size()),
                      end)) {
            return Fail("cannot be written", argv[1]);
        }
        end += packed.stored.size();
        added += old == rows.end();
        if (old != rows.end()) {
            inPlace[old->second.at] = row;
        } else if (nextFree < freeRows.size()) {
            const uint64_t at = freeRows[nextFree++];
            last[at] = row.substr(0, 8);
            inPlace[at + 8] = row.substr(8);
        } else {
            newRows.push_back(row);
        }
    }
    if (!newRows.empty()) {
        const uint32_t perBlock = table.Header().blockCapacity;
        const uint64_t first = end;
        for (size_t i = 0; i < newRows.size(); i += perBlock) {
            const uint64_t blockAt = first + blocks.size();
            Put(blocks, perBlock, 4);
            Put(blocks,
                i + perBlock >= newRows.size()
                    ? 0
                    : blockAt + kUopBlockHeaderSize + uint64_t{perBlock} * kUopEntrySize,
                8);
            for (size_t k = i; k < i + perBlock; ++k) {
                blocks += k < newRows.size() ? newRows[k] : std::string(kUopEntrySize, '\0');
            }
        }
        std::string link;
        Put(link, first, 8);
        last[table.Blocks().back() + 4] = link;
    }
    if (added > 0) {
        std::string count;
        Put(count, uint64_t{table.Header().fileCount} + added, 4);
        inPlace[24] = count;
    }

    if (!WriteAll(fd, blocks, end) || ::fsync(fd) != 0 || ::fsync(fd) != 0 || ::fsync(dirFd) != 0) {
        return Fail("cannot be written", argv[1]);
    }
    for (const std::map<uint64_t, std::string>* regions : {&inPlace, &last}) {
        if (regions->empty()) continue;
        for (auto it = regions->begin(); it != regions->end();) {
            const uint64_t at = it->first;
            std::string run;
            for (; it != regions->end() && it->first == at + run.size(); ++it) run += it->second;
            if (!WriteAll(fd, run, at)) return Fail("cannot be written", argv[1]);
        }
        if (::fsync(fd) != 0) return Fail("cannot be flushed", argv[1]);
    }
    ::close(dirFd);
    ::close(fd);
    return 0;
}
