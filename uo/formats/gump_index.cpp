#include "gump_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "uo/base/lookup3.h"
#include "uo/base/text.h"
#include "item_art.h"
#include "uop.h"

namespace wendrak::uo {
namespace {

// A UOP file holds one entry per gump and few others; past this many the
// rest are not read, so no file can make the index large.
constexpr size_t kMaxUopEntries = size_t{1} << 17;

// The entries' names: the prefix, 8 digits, ".tga".
constexpr std::string_view kGumpNamePrefix = "build/gumpartlegacymul/",
                           kArtNamePrefix = "build/artlegacymul/";
constexpr size_t kLongestName = kGumpNamePrefix.size() + 8 + 4;

// The name of picture id, into name; its length.
size_t WriteName(char* name, std::string_view prefix, uint32_t id) {
    std::memcpy(name, prefix.data(), prefix.size());
    char* digits = name + prefix.size();
    for (int i = 7; i >= 0; --i, id /= 10) digits[i] = static_cast<char>('0' + id % 10);
    std::memcpy(digits + 8, ".tga", 4);
    return prefix.size() + 12;
}

// Below 10,000,000 every name starts with the prefix and a "0": the
// 12-byte blocks that covers are the same for all of them.
const UopNameHasher kGumpNames("build/gumpartlegacymul/0", kGumpNamePrefix.size() + 12);
const UopNameHasher kArtNames("build/artlegacymul/0", kArtNamePrefix.size() + 12);

uint64_t NameHashOf(std::string_view prefix, const UopNameHasher& hasher, uint32_t id) {
    char name[kLongestName];
    const std::string_view text(name, WriteName(name, prefix, id));
    return id < 10'000'000 ? hasher.Hash(text) : UopNameHash(text);
}

std::string NameOf(std::string_view prefix, uint32_t id) {
    char name[kLongestName];
    return std::string(name, WriteName(name, prefix, id));
}

}  // namespace

std::string UopGumpName(uint32_t id) {
    return NameOf(kGumpNamePrefix, id);
}

uint64_t UopGumpNameHash(uint32_t id) {
    return NameHashOf(kGumpNamePrefix, kGumpNames, id);
}

std::string UopArtName(uint32_t id) {
    return NameOf(kArtNamePrefix, id);
}

uint64_t UopArtNameHash(uint32_t id) {
    return NameHashOf(kArtNamePrefix, kArtNames, id);
}

uint64_t GumpIndex::NameHash(uint32_t id) const {
    return m_kind == Pictures::Art ? UopArtNameHash(id) : UopGumpNameHash(id);
}

std::string PictureName(Pictures kind, uint32_t id) {
    if (kind == Pictures::Gumps) return "gump " + Hex(id);
    return id < kLandTiles ? "land tile " + Hex(id) : "item " + Hex(id - kLandTiles);
}

std::string GumpIndex::NameOf(uint32_t id) const {
    return PictureName(m_kind, id);
}

bool GumpIndex::AllocateSlots() {
    m_slots.reset(static_cast<Slot*>(std::calloc(SlotCount(), sizeof(Slot))));
    if (!m_slots) AddProblem("not enough memory for the index");
    return m_slots != nullptr;
}

// Past the MUL slots a UOP index keeps slots only for the IDs it has (or
// that a patch gives), so that asking for every ID up to 0xFFFFFFFF takes no
// memory; the others share one empty slot that nothing changes.
GumpIndex::Slot* GumpIndex::SlotOf(uint32_t id, bool make) {
    if (id < SlotCount()) return m_slots ? &m_slots[id] : nullptr;
    if (!m_uop) return nullptr;
    if (const auto it = m_highSlots.find(id); it != m_highSlots.end()) return &it->second;
    // A row asks for the same gump several times: the last one found
    // missing is known without its name's hash.
    if (!make && id == m_lastMissing) return &m_none;
    if (!make && FindUopEntry(NameHash(id)) == nullptr) {
        m_none = Slot{0, 0, 0, kEmpty, Fault::None, kResolved | kSizeKnown};
        m_lastMissing = id;
        return &m_none;
    }
    if (id == m_lastMissing) m_lastMissing = 0;
    return &m_highSlots.try_emplace(id, Slot{}).first->second;
}

void GumpIndex::Classify(Slot& slot, const MulRecord& r, std::optional<uint64_t> dataSize, Pictures kind,
                         bool land) {
    slot = {};
    if (r.offset < 0 || r.length <= 0) return;
    if (dataSize && static_cast<uint64_t>(r.offset) + static_cast<uint64_t>(r.length) > *dataSize) {
        slot.state = kUnreadable;
        slot.fault = Fault::PastEnd;
        return;
    }
    if (kind == Pictures::Art) {
        // An item's size is read from its data when it is asked for.
        if (land) slot.width = slot.height = kLandSide;
        slot.state = kPresent;
        return;
    }
    const auto width = static_cast<uint16_t>(static_cast<uint32_t>(r.extra) >> 16);
    const auto height = static_cast<uint16_t>(r.extra & 0xFFFF);
    slot.width = width;
    slot.height = height;
    if (r.extra == -1 || width == 0 || height == 0) {
        slot.state = kNoSize;
        slot.fault = Fault::NoSize;
        return;
    }
    slot.state = kPresent;
}

void GumpIndex::Patch(uint32_t id, const MulRecord& record, const std::string& patchFile, uint64_t dataSize) {
    Slot* slot = SlotOf(id, true);
    if (slot == nullptr) return;
    m_patchFile = patchFile;
    m_patchRecords[id] = record;
    Classify(*slot, record, dataSize, m_kind, id < kLandTiles);
    slot->flags = kResolved | kPatched;
    if (m_kind == Pictures::Gumps || id < kLandTiles) slot->flags |= kSizeKnown;
}

bool GumpIndex::AllocateEntries(size_t places) {
    // calloc gives no more than 16-byte alignment; the places are put on a
    // 32-byte boundary, so none straddles two cache lines.
    void* memory = std::calloc(places + 1, sizeof(UopEntry));
    if (!memory) return false;
    const uintptr_t at =
        (reinterpret_cast<uintptr_t>(memory) + alignof(UopEntry) - 1) & ~(alignof(UopEntry) - 1);
    m_entryMemory.reset(memory);
    m_entries = reinterpret_cast<UopEntry*>(at);
    m_places = places;
    return true;
}

const GumpIndex::UopEntry* GumpIndex::FindUopEntry(uint64_t hash) const {
    const size_t mask = m_places - 1;
    for (size_t i = hash & mask; m_entries[i].hash != 0; i = (i + 1) & mask) {
        if (m_entries[i].hash == hash) return &m_entries[i];
    }
    return nullptr;
}

// Keeps the table at most half full, so a probe ends soon.
bool GumpIndex::AddUopEntry(const UopEntry& entry) {
    if ((m_used + 1) * 2 > m_places) {
        UopEntry* old = m_entries;
        const size_t oldPlaces = m_places;
        std::unique_ptr<void, Free> oldMemory(m_entryMemory.release());
        if (!AllocateEntries(m_places * 2)) {
            m_entryMemory.reset(oldMemory.release());
            m_entries = old;
            m_places = oldPlaces;
            return false;
        }
        for (size_t i = 0; i < oldPlaces; ++i) {
            if (old[i].hash == 0) continue;
            size_t at = old[i].hash & (m_places - 1);
            while (m_entries[at].hash != 0) at = (at + 1) & (m_places - 1);
            m_entries[at] = old[i];
        }
    }
    size_t at = entry.hash & (m_places - 1);
    while (m_entries[at].hash != 0) at = (at + 1) & (m_places - 1);
    m_entries[at] = entry;
    ++m_used;
    return true;
}

// A UOP slot is looked up by its name's hash when it is first asked for,
// and so is a MUL slot read as asked.
void GumpIndex::Resolve(uint32_t id) {
    Slot& slot = *SlotOf(id);
    if (!m_uop && m_asAsked && !(slot.flags & kResolved)) ReadRecord(id, slot);
    if (!m_uop || (slot.flags & kResolved)) return;
    slot.flags = kResolved | kSizeKnown;
    const UopEntry* e = FindUopEntry(NameHash(id));
    if (e == nullptr) return;
    slot.entry = static_cast<uint32_t>(e - m_entries) + 1;
    slot.state = kUnreadable;
    if (e->dataOffset < 0 || e->headerLength < 0 || e->storedLength < 0) {
        slot.fault = Fault::BadLengths;
        return;
    }
    const uint64_t size = m_data->Size();
    const uint64_t start = static_cast<uint64_t>(e->dataOffset) + static_cast<uint64_t>(e->headerLength);
    if (start > size || static_cast<uint64_t>(e->storedLength) > size - start) {
        slot.fault = Fault::PastEnd;
    } else if (e->compression != 0 && e->compression != 1 && e->compression != 3) {
        slot.fault = Fault::UnknownCompression;
    } else if (e->compression == 0 && e->storedLength < 8) {
        slot.fault = Fault::ShortData;
    } else if (std::string fault =
                   e->compression == 0
                       ? std::string()
                       : CheckEntryLengths(e->compression, static_cast<uint64_t>(e->storedLength),
                                           static_cast<uint32_t>(e->decompressedLength));
               !fault.empty()) {
        slot.fault = Fault::Unpacking;
        m_unpackFaults[id] = std::move(fault);
    } else {
        slot.state = kPresent;
        slot.flags = kResolved;  // its size is read when it is asked for
        if (!SizeInData(id, slot)) {
            slot.width = slot.height = kLandSide;
            slot.flags |= kSizeKnown;
        }
    }
}

void GumpIndex::ReadRecord(uint32_t id, Slot& slot) {
    unsigned char r[kMulRecordSize];
    if (id >= m_records) {
        slot = {};
    } else if (m_data->ReadAt(uint64_t{id} * kMulRecordSize, r, sizeof r)) {
        Classify(slot, LoadMulRecord(r), m_artSize, m_kind, id < kLandTiles);
    } else {
        slot = {};
        slot.state = kUnreadable;
        slot.fault = Fault::RecordUnread;
    }
    slot.flags = kResolved;
}

std::optional<uint64_t> GumpIndex::ReadRecords() {
    constexpr uint32_t kBlock = 4096;
    unsigned char block[kBlock * kMulRecordSize];
    // Held apart from the members, which the slots' byte fields could alias.
    Slot* const slots = m_slots.get();
    const std::optional<uint64_t> artSize = m_artSize;
    const bool asAsked = m_asAsked;
    const Pictures kind = m_kind;
    for (uint32_t first = 0; first < m_records; first += kBlock) {
        const uint32_t count = std::min(kBlock, m_records - first);
        if (!m_data->ReadAt(uint64_t{first} * kMulRecordSize, block, size_t{count} * kMulRecordSize)) {
            return uint64_t{first} * kMulRecordSize;
        }
        Slot* slot = slots + first;
        for (const unsigned char* r = block; r != block + size_t{count} * kMulRecordSize;
             r += kMulRecordSize, ++slot) {
            if (asAsked && (slot->flags & kResolved)) continue;  // read as asked already, or patched
            Classify(*slot, LoadMulRecord(r), artSize, kind,
                     static_cast<uint32_t>(slot - slots) < kLandTiles);
            if (asAsked) slot->flags = kResolved;
        }
    }
    return std::nullopt;
}

void GumpIndex::ReadEveryRecord() {
    if (m_asAsked && m_slots) ReadRecords();
}

bool GumpIndex::Occupied(uint32_t id) {
    Slot* slot = SlotOf(id);
    if (slot == nullptr) return false;
    Resolve(id);
    return slot->state != kEmpty;
}

GumpInfo GumpIndex::Info(uint32_t id) {
    Slot* found = SlotOf(id);
    if (found == nullptr) return {id >= SlotCount() ? GumpState::NoSlot : GumpState::Missing, 0, 0, {}};
    Resolve(id);
    Slot& slot = *found;
    if (SizeInData(id, slot) && slot.state == kPresent && !(slot.flags & kSizeKnown)) {
        slot.flags |= kSizeKnown;
        if (m_uop && !(slot.flags & kPatched) ? ReadSize(id, slot) : ReadMulSize(id, slot)) {
            const unsigned char* header = m_unpacked.data();
            // A gump's two 32-bit numbers; an item's flag, then two 16-bit ones.
            const bool art = m_kind == Pictures::Art;
            const int32_t width = art ? static_cast<int16_t>(LoadU16(header + 4)) : LoadI32(header);
            const int32_t height = art ? static_cast<int16_t>(LoadU16(header + 6)) : LoadI32(header + 4);
            if (width == 0 && height == 0) {
                slot.state = kPlaceholder;
            } else if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
                slot.state = kUnreadable;
                slot.fault = Fault::BadSize;
            } else {
                slot.width = static_cast<uint16_t>(width);
                slot.height = static_cast<uint16_t>(height);
            }
        }
    }
    const auto problem = [&](Level level) {
        return Problem{DataFile(slot), NameOf(id) + ": " + FaultText(id, slot), level};
    };
    switch (slot.state) {
        case kPresent:
            return {GumpState::Present, slot.width, slot.height, {}};
        case kPlaceholder:
            return {GumpState::Placeholder, 0, 0, {}};
        case kNoSize:
            // The record's data is there; only the size that would draw it is not.
            return {GumpState::NoSize, slot.width, slot.height, problem(Level::Note)};
        case kUnreadable:
            return {GumpState::Unreadable, 0, 0, problem(Level::Error)};
        default:
            return {};
    }
}

// The first 8 bytes of a UOP entry's data into m_unpacked: read, or read
// and unpacked. False, with the slot unreadable, when they cannot be had.
bool GumpIndex::ReadSize(uint32_t id, Slot& slot) {
    const UopEntry& e = m_entries[slot.entry - 1];
    const uint64_t at = static_cast<uint64_t>(e.dataOffset) + static_cast<uint64_t>(e.headerLength);
    // Resolve bounded every length against the file and the unpacker's limit.
    const size_t stored = e.compression == 0 ? 8 : static_cast<size_t>(e.storedLength);
    m_stored.resize(stored);
    if (!m_data->ReadAt(at, m_stored.data(), stored)) {
        slot.state = kUnreadable;
        slot.fault = Fault::ReadFailed;
        return false;
    }
    if (e.compression == 0) {
        m_unpacked.assign(m_stored.begin(), m_stored.end());
        return true;
    }
    if (!m_unpacker) m_unpacker = std::make_unique<GumpUnpacker>();
    std::string fault = m_unpacker->Unpack(e.compression, m_stored,
                                           static_cast<uint32_t>(e.decompressedLength), 8, m_unpacked);
    if (fault.empty() && m_unpacked.size() < 8) slot.fault = Fault::ShortData;
    if (!fault.empty()) {
        slot.fault = Fault::Unpacking;
        m_unpackFaults[id] = std::move(fault);
    }
    if (slot.fault == Fault::None) return true;
    slot.state = kUnreadable;
    return false;
}

bool GumpIndex::RecordOf(uint32_t id, MulRecord& r) {
    const Slot* slot = SlotOf(id);
    if (slot && (slot->flags & kPatched)) {
        r = m_patchRecords[id];
        return true;
    }
    unsigned char record[kMulRecordSize];
    if (m_uop || !m_data ||
        !m_recordWindow.Read(*m_data, uint64_t{id} * kMulRecordSize, record, sizeof record))
        return false;
    r = LoadMulRecord(record);
    return true;
}

bool GumpIndex::ReadMulSize(uint32_t id, Slot& slot) {
    MulRecord r{};
    const bool read = RecordOf(id, r);
    ByteSource* from = slot.flags & kPatched ? m_files.patches : m_files.art;
    slot.state = kUnreadable;
    if (!read) {
        slot.fault = Fault::RecordUnread;
    } else if (r.length < 8) {
        slot.fault = Fault::ShortData;
    } else if (m_unpacked.resize(8);
               !from || !m_dataWindow.Read(*from, static_cast<uint64_t>(r.offset), m_unpacked.data(), 8)) {
        slot.fault = Fault::ReadFailed;
    } else {
        slot.state = kPresent;
        return true;
    }
    return false;
}

bool GumpIndex::Window::Read(ByteSource& from, uint64_t offset, unsigned char* out, size_t n) {
    // A few records of art a window: enough to save most reads of a walk,
    // little to read for an item asked alone.
    constexpr uint64_t kWindow = 16 * 1024;
    const bool inWindow =
        of == &from && offset >= at && offset - at <= bytes.size() && n <= bytes.size() - (offset - at);
    if (!inWindow) {
        // Where the window cannot be had, the bytes asked for are read
        // alone, as without one.
        of = nullptr;
        const uint64_t size = from.Size();
        if (offset > size || n > size - offset || n > kWindow) return from.ReadAt(offset, out, n);
        bytes.resize(static_cast<size_t>(std::min(kWindow, size - offset)));
        if (!from.ReadAt(offset, bytes.data(), bytes.size())) return from.ReadAt(offset, out, n);
        of = &from;
        at = offset;
    }
    std::memcpy(out, bytes.data() + (offset - at), n);
    return true;
}

std::string GumpIndex::ReadArt(uint32_t id, const ArtFiles& files, StoredArt& out) {
    out = {};
    const GumpInfo info = Info(id);
    if (info.state != GumpState::Present) return "it has no art to draw";
    out.width = info.width;
    out.height = info.height;
    const auto tooLong = [](uint64_t length) {
        return length <= kMaxGumpDataLength ? std::string()
                                            : "its data of " + Grouped(length) + " bytes is past the " +
                                                  Grouped(kMaxGumpDataLength) + " that any gump needs";
    };
    Slot& slot = *SlotOf(id);
    // The size before the rows, which Info read, and an item's flag before it.
    const auto cutSize = [&] {
        if (m_kind == Pictures::Art) out.flag = LoadU32(out.data.data());
        out.data.erase(out.data.begin(), out.data.begin() + 8);
    };
    if (!m_uop || (slot.flags & kPatched)) {
        MulRecord r{};
        ByteSource* from = slot.flags & kPatched ? files.patches : files.art;
        if (!RecordOf(id, r)) return "its record could not be read again";
        if (!from) return "its data's file is not there";
        // Classify saw a record with data, inside the file when its size was known.
        if (std::string fault = tooLong(static_cast<uint64_t>(r.length)); !fault.empty()) return fault;
        out.data.resize(static_cast<size_t>(r.length));
        // An item's art is most often inside the window its size was read from.
        const bool read =
            m_kind == Pictures::Art
                ? m_dataWindow.Read(*from, static_cast<uint64_t>(r.offset), out.data.data(), out.data.size())
                : from->ReadAt(static_cast<uint64_t>(r.offset), out.data.data(), out.data.size());
        if (!read) {
            out.data.clear();
            return "its data could not be read";
        }
        if (SizeInData(id, slot)) cutSize();
        return {};
    }
    // Resolve saw the entry's lengths inside the file, a stored one of 8
    // bytes at least; its size header is known already.
    const UopEntry& e = m_entries[slot.entry - 1];
    const uint64_t at = static_cast<uint64_t>(e.dataOffset) + static_cast<uint64_t>(e.headerLength);
    if (std::string fault = tooLong(static_cast<uint64_t>(e.storedLength)); !fault.empty()) return fault;
    if (e.compression == 0) {
        out.data.resize(static_cast<size_t>(e.storedLength));
        if (!m_data->ReadAt(at, out.data.data(), out.data.size())) {
            out.data.clear();
            return "its data could not be read";
        }
        if (SizeInData(id, slot)) cutSize();
        return {};
    }
    m_stored.resize(static_cast<size_t>(e.storedLength));
    if (!m_data->ReadAt(at, m_stored.data(), m_stored.size())) return "its data could not be read";
    if (!m_unpacker) m_unpacker = std::make_unique<GumpUnpacker>();
    std::string fault =
        m_unpacker->Unpack(e.compression, m_stored, static_cast<uint32_t>(e.decompressedLength),
                           static_cast<size_t>(kMaxGumpDataLength), out.data);
    if (fault.empty() && SizeInData(id, slot) && out.data.size() < 8) {
        fault = "its data is shorter than the 8-byte size header";
    }
    if (!fault.empty()) {
        out.data.clear();
        return fault;
    }
    if (SizeInData(id, slot)) cutSize();
    return {};
}

std::vector<uint32_t> GumpIndex::PatchesPast(uint32_t last) const {
    std::vector<uint32_t> ids;
    for (const auto& [id, record] : m_patchRecords) {
        if (id > last) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

const std::string& GumpIndex::ArtFileName(uint32_t id) {
    const Slot* slot = SlotOf(id);
    if (slot && (slot->flags & kPatched)) return m_patchFile;
    return m_uop ? m_fileName : m_artName;
}

std::string GumpIndex::FaultText(uint32_t id, const Slot& slot) const {
    switch (slot.fault) {
        case Fault::None:
            break;
        case Fault::PastEnd:
            return "its data lies past the end of the file";
        case Fault::BadLengths:
            return "its entry has a negative offset or length";
        case Fault::Unpacking: {
            const auto it = m_unpackFaults.find(id);
            return it == m_unpackFaults.end() ? std::string() : it->second;
        }
        case Fault::UnknownCompression:
            return "its data uses the unknown compression " +
                   std::to_string(m_entries[slot.entry - 1].compression);
        case Fault::ShortData:
            return "its data is shorter than the 8-byte size header";
        case Fault::BadSize:
            return m_kind == Pictures::Art ? "its size header gives no width and height from 1 to 32767"
                                           : "its size header gives no width and height from 1 to 65535";
        case Fault::ReadFailed:
            return "its data could not be read";
        case Fault::NoSize:
            return "its record points at data but gives no size (" + std::to_string(slot.width) + " x " +
                   std::to_string(slot.height) + "), so clients draw nothing for it";
        case Fault::RecordUnread:
            return "its record could not be read";
    }
    return "";
}

// A record's data lies in gumpart.mul, or in verdata.mul for a patch; only a
// fault of the data itself is that file's, not one of the record.
const std::string& GumpIndex::DataFile(const Slot& slot) const {
    if (slot.fault == Fault::PastEnd && (slot.flags & kPatched)) return m_patchFile;
    if (slot.fault == Fault::PastEnd && !m_uop) return m_artName;
    if (slot.flags & kPatched) return m_patchFile;
    // An item's size is read from the data, so the faults past the record are the data's.
    if (m_kind == Pictures::Art && !m_uop && slot.fault != Fault::RecordUnread) return m_artName;
    return m_fileName;
}

void GumpIndex::AddProblem(std::string what, Level level) {
    m_problems.push_back({m_fileName, std::move(what), level});
}

GumpIndex ReadMulGumpIndex(ByteSource& index, std::string fileName, std::optional<uint64_t> artSize,
                           std::string artName, bool artThere, MulRecords records, Pictures kind) {
    GumpIndex result;
    result.m_kind = kind;
    result.m_fileName = std::move(fileName);
    result.m_artName = artName;
    result.m_artSize = artSize;
    result.m_data = &index;
    const uint64_t size = index.Size();
    if (size == 0) {
        result.AddProblem("0 bytes: the file holds no records");
        return result;
    }
    if (size % kMulRecordSize != 0) {
        result.AddProblem(Grouped(size) + " bytes is not a whole number of 12-byte records");
    }
    result.m_records = static_cast<uint32_t>(std::min<uint64_t>(size / kMulRecordSize, result.SlotCount()));
    if (!result.AllocateSlots()) return result;
    if (records == MulRecords::AsAsked) {
        result.m_asAsked = true;
    } else if (const std::optional<uint64_t> failed = result.ReadRecords()) {
        result.AddProblem("cannot read the records from byte " + Grouped(*failed));
    }
    // Every answer stands without it; only the check against its end is lost.
    if (!artSize && artThere) {
        result.m_problems.push_back({artName, "is not a regular file: the images' data is not checked"});
    } else if (!artSize) {
        result.AddProblem(artName + " not found: the images' data is not checked", Level::Note);
    }
    result.m_usable = true;
    return result;
}

GumpIndex ReadUopGumpIndex(ByteSource& uop, std::string fileName, Pictures kind) {
    GumpIndex result;
    result.m_kind = kind;
    result.m_fileName = fileName;
    result.m_data = &uop;
    UopTable table(uop, std::move(fileName));
    if (!table.Open(result.m_problems)) return result;
    if (table.Header().firstBlock == 0 && table.Header().fileCount > 0) {
        result.AddProblem("the header announces " + Grouped(table.Header().fileCount) +
                          " entries, but the file has no table of them");
        return result;
    }
    // The header's file count is only a hint, and bounded: the table grows
    // with the entries that are really there.
    const size_t expected = std::min<size_t>(table.Header().fileCount, kMaxUopEntries);
    if (!result.AllocateSlots()) return result;
    if (!result.AllocateEntries(std::bit_ceil(std::max<size_t>(expected * 2, 4096)))) {
        result.AddProblem("not enough memory for the index");
        return result;
    }
    result.m_uop = true;
    result.m_usable = true;

    uint64_t duplicates = 0;
    bool full = false;
    for (UopRecord r; table.Next(r, result.m_problems);) {
        if (r.dataOffset == 0 || r.nameHash == 0) continue;
        if (result.FindUopEntry(r.nameHash) != nullptr) {
            ++duplicates;
            continue;
        }
        if (result.m_used == kMaxUopEntries) {
            full = true;
            continue;
        }
        if (!result.AddUopEntry({r.nameHash, r.dataOffset, r.headerLength, r.compressedLength,
                                 r.decompressedLength, r.compression})) {
            result.AddProblem("not enough memory for the index: the entries from here on are not read");
            break;
        }
    }
    if (full) result.AddProblem("more than " + Grouped(kMaxUopEntries) + " entries: the rest are not read");
    if (duplicates > 0) {
        result.AddProblem(Grouped(duplicates) + (duplicates == 1 ? " entry repeats" : " entries repeat") +
                          " the name of an earlier entry, which the client cannot load: its reader takes "
                          "each name into a dictionary that refuses a repeat; here the first counts");
    }
    return result;
}

}  // namespace wendrak::uo
