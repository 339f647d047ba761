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

// How many items' art tell the flag new art takes.
constexpr size_t kFlagSamples = 8;

std::string Size(const StoredArt& art) {
    return std::to_string(art.width) + "x" + std::to_string(art.height);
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
    if (!m_entries.Start(file, m_name, kMaxGumpDataLength, problems)) return false;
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
    return m_entries.Add(Index().NameHash(Slot(id)), UopDataOf(art), NameOf(id), Size(art), problems);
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
    if (!m_entries.Finish(m_big, problems)) return false;
    change.files.push_back(std::move(m_big));
    return true;
}

void GumpPlan::GiveBack(ProblemList& problems) {
    m_appends.GiveBack(problems);
}

}  // namespace wendrak::uo
