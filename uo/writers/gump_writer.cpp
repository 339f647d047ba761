#include "gump_writer.h"

#include <algorithm>
#include <unordered_map>

#include "uo/formats/gump_index.h"
#include "uo/formats/gump_pack.h"
#include "uo/formats/item_art_encode.h"
#include "uo/base/text.h"
#include "uo/formats/uop.h"

namespace wendrak::uo {
namespace {

// A header before an entry's data longer than this is no header of a gump
// file's entries.
constexpr uint32_t kMaxEntryHeader = 64;
// How many of a UOP file's entries tell the form of its data hashes.
constexpr size_t kHashSamples = 8;
// A row's data offset: the bytes before its header length.
constexpr size_t kRowOffsetBytes = kUopRowHeaderLengthAt - kUopRowDataOffsetAt;
// A new table block has the rows the file's header gives a block, within
// reason.
constexpr uint32_t kDefaultBlockRows = 1000, kMaxBlockRows = 100000;
// How many items' art tell the flag new art takes.
constexpr size_t kFlagSamples = 8;

std::string Size(const StoredArt& art) {
    return std::to_string(art.width) + "x" + std::to_string(art.height);
}

uint32_t HashOf(UopHashForm form, std::string_view header, std::string_view data) {
    const auto span = [](std::string_view s) {
        return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    switch (form) {
        case UopHashForm::Zero:
            return 0;
        case UopHashForm::OfHeader:
            return Adler32Of(span(header));
        case UopHashForm::OfBoth:
            return Adler32Of(span(std::string(header) + std::string(data)));
        default:
            return Adler32Of(span(data));
    }
}

// The form every sampled entry's data hash has.
UopHashForm HashFormOf(ByteSource& file, const std::vector<UopRecord>& samples) {
    if (samples.empty()) return UopHashForm::OfData;
    for (UopHashForm form :
         {UopHashForm::OfData, UopHashForm::OfHeader, UopHashForm::OfBoth, UopHashForm::Zero}) {
        const bool all = std::all_of(samples.begin(), samples.end(), [&](const UopRecord& r) {
            const std::string header =
                BytesAt(file, static_cast<uint64_t>(r.dataOffset), static_cast<size_t>(r.headerLength));
            const std::string data = BytesAt(file, static_cast<uint64_t>(r.dataOffset) + r.headerLength,
                                             static_cast<size_t>(r.compressedLength));
            return HashOf(form, header, data) == r.dataHash;
        });
        if (all) return form;
    }
    return UopHashForm::Unknown;
}

void SortRegions(std::vector<Region>& regions) {
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.offset < b.offset; });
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

}  // namespace

uint32_t ItemArtFlagOf(Client& client) {
    GumpIndex* index = client.ArtIndex();
    if (index == nullptr) return 0;
    std::vector<std::pair<uint32_t, size_t>> flags;  // in the order first met, with how many have each
    size_t sampled = 0;
    for (uint32_t item = 0; item <= kLastItem && sampled < kFlagSamples; ++item) {
        const uint32_t id = ArtOfItem(item);
        if (!index->Occupied(id) || index->Info(id).state != GumpState::Present) continue;
        StoredArt art;
        if (!index->ReadArt(id, client.ArtDataFiles(), art).empty()) continue;
        ++sampled;
        const auto it =
            std::find_if(flags.begin(), flags.end(), [&](const auto& f) { return f.first == art.flag; });
        if (it == flags.end()) {
            flags.push_back({art.flag, 1});
        } else {
            ++it->second;
        }
    }
    // max_element keeps the first of those with the most.
    const auto most = std::max_element(flags.begin(), flags.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == flags.end() ? 0 : most->first;
}

GumpPlan::GumpPlan(Client& client, Appends appends, Pictures kind)
    : m_client(client), m_kind(kind), m_appends(appends) {}

GumpPlan::~GumpPlan() = default;

GumpIndex& GumpPlan::Index() {
    return Art() ? *m_client.ArtIndex() : m_client.Index();
}

ByteSource* GumpPlan::IndexFile() {
    return Art() ? m_client.ArtIndexFile() : m_client.IndexFile();
}

const std::string& GumpPlan::IndexPath() const {
    return Art() ? m_client.ArtIndexPath() : m_client.IndexPath();
}

std::vector<unsigned char> GumpPlan::UopDataOf(const StoredArt& art) {
    return Art() ? ItemArtData(art) : UopGumpData(art);
}

std::string GumpPlan::Refusal(uint32_t id) {
    const bool uop = Index().IsUop();
    if (Art() && id > kLastItem)
        return "has no slot for item " + Hex(id) + ": items end at " + Hex(kLastItem);
    if (!Art() && !uop && id > kLastGumpSlot)
        return "has no slot for gump " + Hex(id) + ": its slots end at " + Hex(kLastGumpSlot);
    // A UOP file could name any gump, but one past those a client looks up
    // would never be seen: refused as a MUL index refuses one past its slots.
    if (!Art() && uop && id > kLastLookedUpGump) {
        return "no client looks up gump " + Hex(id) + ": the gumps clients look up end at " +
               Hex(kLastLookedUpGump) + ", the female gump of animation " + Hex(kLastAnimField);
    }
    return {};
}

bool GumpPlan::Start(const std::vector<uint32_t>& ids, ProblemList& problems) {
    if (Art() && m_client.ArtIndex() == nullptr) {
        problems.push_back({m_client.Dir(),
                            "has no art index that can be read (artLegacyMUL.uop, or artidx.mul "
                            "and art.mul): no item's art can be added"});
        return false;
    }
    if (IndexFile() == nullptr) return false;
    const std::string indexName(FileNameOf(IndexPath()));
    const bool uop = Index().IsUop();
    bool ok = true;
    for (uint32_t id : ids) {
        if (std::string why = Refusal(id); !why.empty()) {
            problems.push_back({indexName, why + "; nothing is written"});
            ok = false;
        } else if (Index().Patched(Slot(id))) {
            problems.push_back({"verdata.mul", "patches " + NameOf(id) +
                                                   ", and the client shows the patch, not what " + indexName +
                                                   " holds: nothing is written"});
            ok = false;
        }
    }
    if (!ok || !(uop ? StartUop(problems) : StartMul(problems))) return false;
    return m_appends.Open(m_path, m_name, m_sizeBefore, problems);
}

bool GumpPlan::StartMul(ProblemList& problems) {
    ByteSource& index = *IndexFile();
    const std::string indexName(FileNameOf(IndexPath()));
    m_path = Art() ? m_client.ArtDataPath() : m_client.ArtPath();
    if (m_path.empty()) {
        problems.push_back({Art() ? "art.mul" : "gumpart.mul",
                            "is not there beside " + indexName + ": no art can be added"});
        return false;
    }
    m_name = FileNameOf(m_path);
    const std::optional<uint64_t> artSize = RegularFileSize(m_path);
    if (!artSize) {
        problems.push_back({m_name, "is not a regular file: no art can be added"});
        return false;
    }
    // New art takes the flag the file's own art has: art.mul must be read.
    if (Art() && m_client.ArtDataFiles().art == nullptr) {
        problems.push_back({m_name, "cannot be read: no art can be added"});
        return false;
    }
    if (index.Size() % kMulRecordSize != 0) {
        problems.push_back(
            {indexName, "is not a whole number of 12-byte records: nothing is written into it"});
        return false;
    }
    m_sizeBefore = *artSize;
    m_big = {m_name, FileChange::How::InPlace, m_sizeBefore, m_sizeBefore, {}, {}};
    m_records = {indexName, FileChange::How::Rewritten, index.Size(), index.Size(), {}, {}};
    return true;
}

bool GumpPlan::StartUop(ProblemList& problems) {
    ByteSource& file = *IndexFile();
    m_path = IndexPath();
    m_name = FileNameOf(m_path);
    UopTable table(file, m_name);
    ProblemList tableProblems;
    std::vector<UopRecord> samples;
    uint64_t byCompression[4] = {};
    if (table.Open(tableProblems)) {
        for (UopRecord r; table.Next(r, tableProblems);) {
            if (r.dataOffset == 0 || r.nameHash == 0) {
                // Its fields are all of its 34 bytes: a row of zeros is free.
                if (r.headerLength == 0 && r.compressedLength == 0 && r.decompressedLength == 0 &&
                    r.dataOffset == 0 && r.nameHash == 0 && r.dataHash == 0 && r.compression == 0) {
                    m_freeRows.push_back(r);
                }
                continue;
            }
            if (!m_rows.emplace(r.nameHash, r).second) continue;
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
    m_header = table.Header();
    m_blocks = table.Blocks();
    // New entries take the compression most of the file's entries have, and
    // the header the first has before its data.
    for (uint16_t c : {uint16_t{1}, uint16_t{3}}) {
        if (byCompression[c] > byCompression[m_compression]) m_compression = c;
    }
    if (!samples.empty()) {
        m_entryHeader = BytesAt(file, static_cast<uint64_t>(samples[0].dataOffset),
                                static_cast<size_t>(samples[0].headerLength));
    }
    m_hashForm = HashFormOf(file, samples);
    if (m_hashForm == UopHashForm::Unknown) {
        problems.push_back(
            {m_name,
             "its entries' data hashes are of no form known here: new entries get the Adler-32 of "
             "their data, as current files have",
             Level::Note});
    }
    m_sizeBefore = file.Size();
    m_big = {m_name, FileChange::How::InPlace, m_sizeBefore, m_sizeBefore, {}, {}};
    return true;
}

bool GumpPlan::Add(uint32_t id, const StoredArt& art, ProblemList& problems) {
    return Index().IsUop() ? AddUop(id, art, problems) : AddMul(id, art, problems);
}

bool GumpPlan::AddMul(uint32_t id, const StoredArt& art, ProblemList& problems) {
    const uint64_t at = m_appends.End();
    // A gump's rows as they are; an item's after its flag and size, appended
    // apart, so that no picture is copied whole.
    const std::string header = Art() ? ItemArtHeader(art) : std::string();
    const uint64_t length = header.size() + art.data.size();
    if (at + length > INT32_MAX) {
        problems.push_back({m_name, "would pass the 2 GiB that " + m_records.name +
                                        "'s records can point into: nothing is changed"});
        m_appends.Fail(problems);
        return false;
    }
    const uint64_t offset = uint64_t{Slot(id)} * kMulRecordSize;
    unsigned char record[kMulRecordSize];
    // A gump's record holds its size; an item's art holds its own, and the
    // open tools write 0 in its record's extra.
    StoreMulRecord({static_cast<int32_t>(at), static_cast<int32_t>(length),
                    Art() ? 0 : static_cast<int32_t>(art.width << 16 | art.height)},
                   record);
    if (!m_appends.Add(header, problems) ||
        !m_appends.Add({reinterpret_cast<const char*>(art.data.data()), art.data.size()}, problems)) {
        return false;
    }
    m_records.regions.push_back(
        {offset, BytesAt(*IndexFile(), offset, kMulRecordSize),
         std::string(reinterpret_cast<const char*>(record), sizeof record),
         NameOf(id) + "'s record: " + Size(art) + ", its art at offset " + Grouped(at) + " of " + m_name});
    m_records.sizeAfter = std::max(m_records.sizeAfter, offset + kMulRecordSize);
    return true;
}

bool GumpPlan::AddUop(uint32_t id, const StoredArt& art, ProblemList& problems) {
    ByteSource& file = *IndexFile();
    const uint64_t hash = Index().NameHash(Slot(id));
    const auto old = m_rows.find(hash);
    const uint16_t c = old != m_rows.end() && (old->second.compression == 0 || old->second.compression == 1 ||
                                               old->second.compression == 3)
                           ? old->second.compression
                           : m_compression;
    PackedEntry packed;
    if (std::string fault = PackGumpEntry(c, UopDataOf(art), packed); !fault.empty()) {
        problems.push_back({m_name, NameOf(id) + ": " + fault + ": nothing is changed"});
        m_appends.Fail(problems);
        return false;
    }
    const std::string_view stored(reinterpret_cast<const char*>(packed.stored.data()), packed.stored.size());
    const uint64_t at = m_appends.End();
    const std::string row =
        Row(at, static_cast<uint32_t>(m_entryHeader.size()), stored.size(), packed.decompressedLength, hash,
            HashOf(m_hashForm, m_entryHeader, stored), c);
    if (!m_appends.Add(m_entryHeader, problems) || !m_appends.Add(stored, problems)) return false;
    const std::string what = NameOf(id) + "'s row: " + Size(art) + ", its entry at offset " + Grouped(at) +
                             ", compression " + std::to_string(c);
    if (old != m_rows.end()) {
        m_big.regions.push_back(
            {old->second.rowAt, BytesAt(file, old->second.rowAt, kUopEntrySize), row, what});
    } else if (m_nextFree < m_freeRows.size()) {
        // Seen once its data offset is there: that goes in last.
        const uint64_t rowAt = m_freeRows[m_nextFree++].rowAt;
        m_big.regions.push_back({rowAt, std::string(kRowOffsetBytes, '\0'), row.substr(0, kRowOffsetBytes),
                                 what + ": its data offset, in a free row", true});
        m_big.regions.push_back({rowAt + kRowOffsetBytes, std::string(kUopEntrySize - kRowOffsetBytes, '\0'),
                                 row.substr(kRowOffsetBytes), what + ": the rest of the free row"});
    } else {
        m_newRows.push_back(row);
        m_newIds.push_back(id);
    }
    return true;
}

bool GumpPlan::Finish(Change& change, ProblemList& problems) {
    if (Index().IsUop()) {
        if (!FinishUop(change, problems)) return false;
    } else {
        FinishMul(change);
    }
    // The protocol opens the file anew to flush and switch it.
    m_appends.Close();
    return true;
}

void GumpPlan::FinishMul(Change& change) {
    // The records a grown index gains besides the pictures' own are empty,
    // as the client's empty records are: every byte 0xFF, its offset -1.
    const uint64_t had = m_records.sizeBefore / kMulRecordSize, has = m_records.sizeAfter / kMulRecordSize;
    std::vector<bool> taken(has - had);
    for (const Region& r : m_records.regions) {
        if (r.offset / kMulRecordSize >= had) taken[r.offset / kMulRecordSize - had] = true;
    }
    constexpr uint64_t kRecordsPerRegion = kMaxRegionLength / kMulRecordSize;
    for (uint64_t id = had; id < has;) {
        uint64_t n = 0;
        while (id + n < has && !taken[id + n - had] && n < kRecordsPerRegion) ++n;
        if (n > 0) {
            const size_t bytes = static_cast<size_t>(n * kMulRecordSize);
            m_records.regions.push_back(
                {id * kMulRecordSize, std::string(bytes, '\0'), std::string(bytes, '\xFF'),
                 n == 1 ? "the empty record of " + Index().NameOf(static_cast<uint32_t>(id))
                        : "the empty records of " + Index().NameOf(static_cast<uint32_t>(id)) + " to " +
                              Index().NameOf(static_cast<uint32_t>(id + n - 1))});
        }
        id += std::max<uint64_t>(n, 1);
    }
    SortRegions(m_records.regions);
    m_big.sizeAfter = m_appends.End();
    m_big.inFile = true;
    change.files.push_back(std::move(m_big));
    change.files.push_back(std::move(m_records));
}

bool GumpPlan::FinishUop(Change& change, ProblemList& problems) {
    ByteSource& file = *IndexFile();
    if (!m_newRows.empty()) {
        // New blocks, chained, of as many rows as the file's blocks have;
        // the rows not used are free for the next gumps. Nothing points at
        // them until the last block of the file does.
        const uint32_t perBlock = m_header.blockCapacity >= 1 && m_header.blockCapacity <= kMaxBlockRows
                                      ? m_header.blockCapacity
                                      : kDefaultBlockRows;
        const uint64_t first = m_appends.End();
        std::string blocks;
        for (size_t i = 0; i < m_newRows.size(); i += perBlock) {
            const uint64_t blockAt = first + blocks.size();
            const bool last = i + perBlock >= m_newRows.size();
            const uint64_t next =
                last ? 0 : blockAt + kUopBlockHeaderSize + uint64_t{perBlock} * kUopEntrySize;
            unsigned char blockHeader[kUopBlockHeaderSize];
            EncodeUopBlockHeader({static_cast<int32_t>(perBlock), static_cast<int64_t>(next)}, blockHeader);
            blocks.append(reinterpret_cast<const char*>(blockHeader), sizeof blockHeader);
            for (size_t k = 0; k < perBlock; ++k) {
                blocks += i + k < m_newRows.size() ? m_newRows[i + k] : std::string(kUopEntrySize, '\0');
            }
        }
        if (!m_appends.Add(blocks, problems)) return false;
        const uint64_t linkAt = m_blocks.empty() ? kUopFirstBlockAt : m_blocks.back() + kUopNextBlockAt;
        std::string what = "the link to " + Grouped((m_newRows.size() + perBlock - 1) / perBlock) +
                           " new table block(s) at offset " + Grouped(first) + ", with the rows of " +
                           NameOf(m_newIds.front());
        if (m_newIds.size() > 1) what += " and " + Grouped(m_newIds.size() - 1) + " more";
        std::string link;
        AppendU64(link, first);
        m_big.regions.push_back({linkAt, BytesAt(file, linkAt, link.size()), std::move(link), what, true});
    }
    // The gumps that had no row: in free rows, then in new ones.
    const size_t added = m_nextFree + m_newRows.size();
    if (added > 0) {
        std::string count;
        AppendU32(count, static_cast<uint32_t>(m_header.fileCount + added));
        m_big.regions.push_back({kUopFileCountAt, BytesAt(file, kUopFileCountAt, count.size()),
                                 std::move(count), "the header's count of entries"});
    }
    SortRegions(m_big.regions);
    m_big.sizeAfter = m_appends.End();
    m_big.inFile = true;
    change.files.push_back(std::move(m_big));
    return true;
}

void GumpPlan::GiveBack(ProblemList& problems) {
    m_appends.GiveBack(problems);
}

}  // namespace wendrak::uo
