#include "gump_writer.h"

#include <algorithm>
#include <unordered_map>

#include "uo/formats/gump_index.h"
#include "uo/formats/gump_pack.h"
#include "uo/base/text.h"
#include "uo/formats/uop.h"

namespace wendrak::uo {
namespace {

// A header before an entry's data longer than this is no header of a gump
// file's entries.
constexpr uint32_t kMaxEntryHeader = 64;
// How many of a UOP file's entries tell the form of its data hashes.
constexpr size_t kHashSamples = 8;
// A new table block has the rows the file's header gives a block, within
// reason.
// A row's data offset: the bytes before its header length.
constexpr size_t kRowOffsetBytes = kUopRowHeaderLengthAt - kUopRowDataOffsetAt;
constexpr uint32_t kDefaultBlockRows = 1000, kMaxBlockRows = 100000;

std::string Size(const StoredArt& art) {
    return std::to_string(art.width) + "x" + std::to_string(art.height);
}

bool RefusePatched(Client& client, const std::vector<NewGump>& gumps, const std::string& name,
                   ProblemList& problems) {
    bool ok = true;
    for (const NewGump& g : gumps) {
        if (!client.Index().Patched(g.id)) continue;
        problems.push_back({"verdata.mul", "patches gump " + Hex(g.id) +
                                               ", and the client shows the patch, not what " + name +
                                               " holds: nothing is written"});
        ok = false;
    }
    return ok;
}

// A UOP file could name any gump, but one past those a client looks up
// would never be seen: refused as a MUL index refuses one past its slots.
bool RefuseUnseen(const std::vector<NewGump>& gumps, const std::string& name, ProblemList& problems) {
    for (const NewGump& g : gumps) {
        if (g.id <= kLastLookedUpGump) continue;
        problems.push_back({name, "no client looks up gump " + Hex(g.id) +
                                      ": the gumps clients look up end at " + Hex(kLastLookedUpGump) +
                                      ", the female gump of animation " + Hex(kLastAnimField) +
                                      "; nothing is written"});
        return false;
    }
    return true;
}

bool PlanMul(Client& client, const std::vector<NewGump>& gumps, Change& change, ProblemList& problems) {
    ByteSource& index = *client.IndexFile();
    const std::string indexName(FileNameOf(client.IndexPath()));
    if (client.ArtPath().empty()) {
        problems.push_back({"gumpart.mul", "is not there beside " + indexName + ": no art can be added"});
        return false;
    }
    const std::string artName(FileNameOf(client.ArtPath()));
    const std::optional<uint64_t> artSize = RegularFileSize(client.ArtPath());
    if (!artSize) {
        problems.push_back({artName, "is not a regular file: no art can be added"});
        return false;
    }
    if (index.Size() % kMulRecordSize != 0) {
        problems.push_back(
            {indexName, "is not a whole number of 12-byte records: nothing is written into it"});
        return false;
    }
    FileChange art{artName, FileChange::How::InPlace, *artSize, *artSize, {}, {}};
    FileChange records{indexName, FileChange::How::Rewritten, index.Size(), index.Size(), {}, {}};
    for (const NewGump& g : gumps) {
        if (g.id > kLastGumpSlot) {
            problems.push_back({indexName, "has no slot for gump " + Hex(g.id) + ": its slots end at " +
                                               Hex(kLastGumpSlot) + "; nothing is written"});
            return false;
        }
        const uint64_t at = *artSize + art.appended.size();
        if (at + g.art.data.size() > INT32_MAX) {
            problems.push_back({artName, "would pass the 2 GiB that " + indexName +
                                             "'s records can point into: nothing is written"});
            return false;
        }
        const uint64_t offset = uint64_t{g.id} * kMulRecordSize;
        unsigned char record[kMulRecordSize];
        StoreMulRecord({static_cast<int32_t>(at), static_cast<int32_t>(g.art.data.size()),
                        static_cast<int32_t>(g.art.width << 16 | g.art.height)},
                       record);
        Region r{offset, BytesAt(index, offset, kMulRecordSize),
                 std::string(reinterpret_cast<const char*>(record), sizeof record),
                 "gump " + Hex(g.id) + "'s record: " + Size(g.art) + ", its art at offset " + Grouped(at) +
                     " of " + artName};
        records.regions.push_back(std::move(r));
        records.sizeAfter = std::max(records.sizeAfter, offset + kMulRecordSize);
        art.appended.append(reinterpret_cast<const char*>(g.art.data.data()), g.art.data.size());
    }
    // The records a grown index gains besides the gumps' own are empty, as
    // the client's empty records are: every byte 0xFF, its offset -1.
    const uint64_t had = index.Size() / kMulRecordSize, has = records.sizeAfter / kMulRecordSize;
    std::vector<bool> taken(has - had);
    for (const NewGump& g : gumps) {
        if (g.id >= had) taken[g.id - had] = true;
    }
    constexpr uint64_t kRecordsPerRegion = kMaxRegionLength / kMulRecordSize;
    for (uint64_t id = had; id < has;) {
        uint64_t n = 0;
        while (id + n < has && !taken[id + n - had] && n < kRecordsPerRegion) ++n;
        if (n > 0) {
            const size_t bytes = static_cast<size_t>(n * kMulRecordSize);
            records.regions.push_back(
                {id * kMulRecordSize, std::string(bytes, '\0'), std::string(bytes, '\xFF'),
                 n == 1 ? "the empty record of gump " + Hex(id)
                        : "the empty records of gumps " + Hex(id) + " to " + Hex(id + n - 1)});
        }
        id += std::max<uint64_t>(n, 1);
    }
    std::sort(records.regions.begin(), records.regions.end(),
              [](const Region& a, const Region& b) { return a.offset < b.offset; });
    art.sizeAfter = *artSize + art.appended.size();
    change.files.push_back(std::move(art));
    change.files.push_back(std::move(records));
    return true;
}

enum class HashForm { OfData, OfHeader, OfBoth, Zero, Unknown };

uint32_t HashOf(HashForm form, std::string_view header, std::string_view data) {
    const auto span = [](std::string_view s) {
        return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    switch (form) {
        case HashForm::Zero:
            return 0;
        case HashForm::OfHeader:
            return Adler32Of(span(header));
        case HashForm::OfBoth:
            return Adler32Of(span(std::string(header) + std::string(data)));
        default:
            return Adler32Of(span(data));
    }
}

// The form every sampled entry's data hash has.
HashForm HashFormOf(ByteSource& file, const std::vector<UopRecord>& samples) {
    if (samples.empty()) return HashForm::OfData;
    for (HashForm form : {HashForm::OfData, HashForm::OfHeader, HashForm::OfBoth, HashForm::Zero}) {
        const bool all = std::all_of(samples.begin(), samples.end(), [&](const UopRecord& r) {
            const std::string header =
                BytesAt(file, static_cast<uint64_t>(r.dataOffset), static_cast<size_t>(r.headerLength));
            const std::string data = BytesAt(file, static_cast<uint64_t>(r.dataOffset) + r.headerLength,
                                             static_cast<size_t>(r.compressedLength));
            return HashOf(form, header, data) == r.dataHash;
        });
        if (all) return form;
    }
    return HashForm::Unknown;
}

std::string Row(uint64_t at, uint32_t headerLength, size_t stored, uint32_t decompressed, uint64_t hash,
                uint32_t dataHash, uint16_t compression) {
    const UopRecord r{static_cast<int64_t>(at),
                      static_cast<int32_t>(headerLength),
                      static_cast<int32_t>(stored),
                      static_cast<int32_t>(decompressed),
                      hash,
                      dataHash,
                      compression};
    unsigned char row[kUopEntrySize];
    EncodeUopRow(r, row);
    return std::string(reinterpret_cast<const char*>(row), sizeof row);
}

bool PlanUop(Client& client, const std::vector<NewGump>& gumps, Change& change, ProblemList& problems) {
    ByteSource& file = *client.IndexFile();
    const std::string name(FileNameOf(client.IndexPath()));
    UopTable table(file, name);
    ProblemList tableProblems;
    std::unordered_map<uint64_t, UopRecord> rows;  // the first row of each name, as readers take it
    std::vector<UopRecord> freeRows, samples;
    uint64_t byCompression[4] = {};
    if (table.Open(tableProblems)) {
        for (UopRecord r; table.Next(r, tableProblems);) {
            if (r.dataOffset == 0 || r.nameHash == 0) {
                // Its fields are all of its 34 bytes: a row of zeros is free.
                if (r.headerLength == 0 && r.compressedLength == 0 && r.decompressedLength == 0 &&
                    r.dataOffset == 0 && r.nameHash == 0 && r.dataHash == 0 && r.compression == 0) {
                    freeRows.push_back(r);
                }
                continue;
            }
            if (!rows.emplace(r.nameHash, r).second) continue;
            if (r.compression < 4) ++byCompression[r.compression];
            const bool sane = r.dataOffset > 0 && r.headerLength >= 0 &&
                              static_cast<uint32_t>(r.headerLength) <= kMaxEntryHeader &&
                              r.compressedLength > 0 &&
                              static_cast<uint64_t>(r.compressedLength) <= kMaxGumpDataLength;
            if (sane && samples.size() < kHashSamples) samples.push_back(r);
        }
    }
    if (!tableProblems.empty()) {
        for (Problem& p : tableProblems) p.what += ", so nothing is written into it";
        problems.insert(problems.end(), tableProblems.begin(), tableProblems.end());
        return false;
    }
    const UopHeader header = table.Header();
    // New entries take the compression most of the file's entries have, and
    // the header the first has before its data.
    uint16_t compression = 0;
    for (uint16_t c : {uint16_t{1}, uint16_t{3}}) {
        if (byCompression[c] > byCompression[compression]) compression = c;
    }
    std::string entryHeader;
    if (!samples.empty()) {
        entryHeader = BytesAt(file, static_cast<uint64_t>(samples[0].dataOffset),
                              static_cast<size_t>(samples[0].headerLength));
    }
    const HashForm form = HashFormOf(file, samples);
    if (form == HashForm::Unknown) {
        problems.push_back(
            {name,
             "its entries' data hashes are of no form known here: new entries get the Adler-32 of "
             "their data, as current files have",
             Level::Note});
    }

    const uint64_t size = file.Size();
    FileChange fc{name, FileChange::How::InPlace, size, size, {}, {}};
    std::vector<std::string> newRows;
    std::vector<uint32_t> newIds;
    size_t nextFree = 0;
    for (const NewGump& g : gumps) {
        const uint64_t hash = UopGumpNameHash(g.id);
        const auto old = rows.find(hash);
        const uint16_t c = old != rows.end() && (old->second.compression == 0 ||
                                                 old->second.compression == 1 || old->second.compression == 3)
                               ? old->second.compression
                               : compression;
        PackedEntry packed;
        if (std::string fault = PackGumpEntry(c, UopGumpData(g.art), packed); !fault.empty()) {
            problems.push_back({name, "gump " + Hex(g.id) + ": " + fault + ": nothing is written"});
            return false;
        }
        const std::string stored(reinterpret_cast<const char*>(packed.stored.data()), packed.stored.size());
        const uint64_t at = size + fc.appended.size();
        const std::string row = Row(at, static_cast<uint32_t>(entryHeader.size()), stored.size(),
                                    packed.decompressedLength, hash, HashOf(form, entryHeader, stored), c);
        fc.appended += entryHeader;
        fc.appended += stored;
        const std::string what = "gump " + Hex(g.id) + "'s row: " + Size(g.art) + ", its entry at offset " +
                                 Grouped(at) + ", compression " + std::to_string(c);
        if (old != rows.end()) {
            fc.regions.push_back(
                {old->second.rowAt, BytesAt(file, old->second.rowAt, kUopEntrySize), row, what});
        } else if (nextFree < freeRows.size()) {
            // Seen once its data offset is there: that goes in last.
            const uint64_t rowAt = freeRows[nextFree++].rowAt;
            fc.regions.push_back({rowAt, std::string(kRowOffsetBytes, '\0'), row.substr(0, kRowOffsetBytes),
                                  what + ": its data offset, in a free row", true});
            fc.regions.push_back({rowAt + kRowOffsetBytes, std::string(kUopEntrySize - kRowOffsetBytes, '\0'),
                                  row.substr(kRowOffsetBytes), what + ": the rest of the free row"});
        } else {
            newRows.push_back(row);
            newIds.push_back(g.id);
        }
    }
    if (!newRows.empty()) {
        // New blocks, chained, of as many rows as the file's blocks have;
        // the rows not used are free for the next gumps. Nothing points at
        // them until the last block of the file does.
        const uint32_t perBlock = header.blockCapacity >= 1 && header.blockCapacity <= kMaxBlockRows
                                      ? header.blockCapacity
                                      : kDefaultBlockRows;
        const uint64_t first = size + fc.appended.size();
        for (size_t i = 0; i < newRows.size(); i += perBlock) {
            const uint64_t blockAt = size + fc.appended.size();
            const bool last = i + perBlock >= newRows.size();
            const uint64_t next =
                last ? 0 : blockAt + kUopBlockHeaderSize + uint64_t{perBlock} * kUopEntrySize;
            unsigned char blockHeader[kUopBlockHeaderSize];
            EncodeUopBlockHeader({static_cast<int32_t>(perBlock), static_cast<int64_t>(next)}, blockHeader);
            fc.appended.append(reinterpret_cast<const char*>(blockHeader), sizeof blockHeader);
            for (size_t k = 0; k < perBlock; ++k) {
                fc.appended += i + k < newRows.size() ? newRows[i + k] : std::string(kUopEntrySize, '\0');
            }
        }
        const std::vector<uint64_t>& blocks = table.Blocks();
        const uint64_t linkAt = blocks.empty() ? kUopFirstBlockAt : blocks.back() + kUopNextBlockAt;
        std::string what = "the link to " + Grouped((newRows.size() + perBlock - 1) / perBlock) +
                           " new table block(s) at offset " + Grouped(first) + ", with the rows of gump " +
                           Hex(newIds.front());
        if (newIds.size() > 1) what += " and " + Grouped(newIds.size() - 1) + " more";
        std::string link;
        AppendU64(link, first);
        fc.regions.push_back({linkAt, BytesAt(file, linkAt, link.size()), std::move(link), what, true});
    }
    // The gumps that had no row: in free rows, then in new ones.
    const size_t added = nextFree + newRows.size();
    if (added > 0) {
        std::string count;
        AppendU32(count, static_cast<uint32_t>(header.fileCount + added));
        fc.regions.push_back({kUopFileCountAt, BytesAt(file, kUopFileCountAt, count.size()), std::move(count),
                              "the header's count of entries"});
    }
    std::sort(fc.regions.begin(), fc.regions.end(),
              [](const Region& a, const Region& b) { return a.offset < b.offset; });
    fc.sizeAfter = size + fc.appended.size();
    change.files.push_back(std::move(fc));
    return true;
}

}  // namespace

bool PlanGumps(Client& client, const std::vector<NewGump>& gumps, Change& change, ProblemList& problems) {
    if (client.IndexFile() == nullptr) return false;
    const std::string name(FileNameOf(client.IndexPath()));
    if (!RefusePatched(client, gumps, name, problems)) return false;
    if (!client.Index().IsUop()) return PlanMul(client, gumps, change, problems);
    return RefuseUnseen(gumps, name, problems) && PlanUop(client, gumps, change, problems);
}

}  // namespace wendrak::uo
