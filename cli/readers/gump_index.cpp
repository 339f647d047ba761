#include "gump_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lookup3.h"
#include "text.h"
#include "uop.h"

namespace wendrak::cli {
namespace {

constexpr size_t kMulRecord = 12;

// A UOP file holds one entry per gump and few others; past this many the
// rest are not read, so no file can make the index large.
constexpr size_t kMaxUopEntries = size_t{1} << 17;

constexpr char kGumpNamePrefix[] = "build/gumpartlegacymul/";
constexpr size_t kGumpNameLength = sizeof kGumpNamePrefix - 1 + 8 + 4;  // 8 digits, ".tga"

// The name of gump id, in the room of kGumpNameLength characters at name.
void WriteGumpName(char* name, uint32_t id) {
    std::memcpy(name, kGumpNamePrefix, sizeof kGumpNamePrefix - 1);
    char* digits = name + sizeof kGumpNamePrefix - 1;
    for (int i = 7; i >= 0; --i, id /= 10) digits[i] = static_cast<char>('0' + id % 10);
    std::memcpy(digits + 8, ".tga", 4);
}

// Below 10,000,000 every name starts with the prefix and a "0": the two
// 12-byte blocks that covers are the same for all of them.
const UopNameHasher kGumpNames("build/gumpartlegacymul/0", kGumpNameLength);

}  // namespace

std::string UopGumpName(uint32_t id) {
    std::string name(kGumpNameLength, '\0');
    WriteGumpName(name.data(), id);
    return name;
}

uint64_t UopGumpNameHash(uint32_t id) {
    char name[kGumpNameLength];
    WriteGumpName(name, id);
    const std::string_view text(name, sizeof name);
    return id < 10'000'000 ? kGumpNames.Hash(text) : UopNameHash(text);
}

bool GumpIndex::AllocateSlots(size_t count) {
    m_slots.reset(static_cast<Slot*>(std::calloc(count, sizeof(Slot))));
    m_slotCount = m_slots ? count : 0;
    if (!m_slots) AddProblem("not enough memory for the index");
    return m_slots != nullptr;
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

// A UOP slot is looked up by its name's hash when it is first asked for.
void GumpIndex::Resolve(uint32_t id) {
    Slot& slot = m_slots[id];
    if (!m_uop || (slot.flags & kResolved)) return;
    slot.flags = kResolved | kSizeKnown;
    const UopEntry* e = FindUopEntry(UopGumpNameHash(id));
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
    } else if (e->compression == 1) {
        slot.fault = Fault::Compressed;
    } else if (e->compression != 0) {
        slot.fault = Fault::UnknownCompression;
    } else if (e->storedLength < 8) {
        slot.fault = Fault::ShortData;
    } else {
        slot.state = kPresent;
        slot.flags = kResolved;  // its size is read when it is asked for
    }
}

bool GumpIndex::Occupied(uint32_t id) {
    if (id >= m_slotCount) return false;
    Resolve(id);
    return m_slots[id].state != kEmpty;
}

GumpInfo GumpIndex::Info(uint32_t id) {
    if (id > kLastGumpSlot) return {GumpState::NoSlot, 0, 0, {}};
    if (id >= m_slotCount) return {};
    Resolve(id);
    Slot& slot = m_slots[id];
    if (m_uop && slot.state == kPresent && !(slot.flags & kSizeKnown)) {
        slot.flags |= kSizeKnown;
        const UopEntry& e = m_entries[slot.entry - 1];
        unsigned char header[8];
        if (!m_data->ReadAt(static_cast<uint64_t>(e.dataOffset) + static_cast<uint64_t>(e.headerLength),
                            header, sizeof header)) {
            slot.state = kUnreadable;
            slot.fault = Fault::ReadFailed;
        } else {
            const int32_t width = LoadI32(header), height = LoadI32(header + 4);
            if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
                slot.state = kUnreadable;
                slot.fault = Fault::BadSize;
            } else {
                slot.width = static_cast<uint16_t>(width);
                slot.height = static_cast<uint16_t>(height);
            }
        }
    }
    switch (slot.state) {
        case kPresent:
            return {GumpState::Present, slot.width, slot.height, {}};
        case kUnreadable:
            return {GumpState::Unreadable, 0, 0, {m_fileName, "gump " + Hex(id) + ": " + FaultText(slot)}};
        default:
            return {};
    }
}

std::string GumpIndex::FaultText(const Slot& slot) const {
    switch (slot.fault) {
        case Fault::None:
            break;
        case Fault::PastEnd:
            return "its data lies past the end of the file";
        case Fault::BadLengths:
            return "its entry has a negative offset or length";
        case Fault::Compressed:
            return "its data is zlib-compressed, which this reader does not unpack";
        case Fault::UnknownCompression:
            return "its data uses the unknown compression " +
                   std::to_string(m_entries[slot.entry - 1].compression);
        case Fault::ShortData:
            return "its data is shorter than the 8-byte size header";
        case Fault::BadSize:
            return "its size header gives no width and height from 1 to 65535";
        case Fault::ReadFailed:
            return "its data could not be read";
    }
    return "";
}

void GumpIndex::AddProblem(std::string what, Level level) {
    m_problems.push_back({m_fileName, std::move(what), level});
}

GumpIndex ReadMulGumpIndex(ByteSource& index, std::string fileName, std::optional<uint64_t> artSize,
                           std::string artName) {
    GumpIndex result;
    result.m_fileName = std::move(fileName);
    const uint64_t size = index.Size();
    if (size % kMulRecord != 0) {
        result.AddProblem(Grouped(size) + " bytes is not a whole number of 12-byte records");
    }
    const uint64_t records = std::min<uint64_t>(size / kMulRecord, kGumpSlotCount);
    if (!result.AllocateSlots(static_cast<size_t>(records))) return result;

    unsigned char chunk[4096 * kMulRecord];
    for (uint64_t first = 0; first < records; first += 4096) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(4096, records - first));
        if (!index.ReadAt(first * kMulRecord, chunk, count * kMulRecord)) {
            result.AddProblem("cannot read the records from byte " + Grouped(first * kMulRecord));
            result.m_slotCount = static_cast<size_t>(first);
            break;
        }
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* r = chunk + i * kMulRecord;
            const int32_t offset = LoadI32(r), length = LoadI32(r + 4), extra = LoadI32(r + 8);
            GumpIndex::Slot& slot = result.m_slots[static_cast<size_t>(first + i)];
            const auto width = static_cast<uint16_t>(static_cast<uint32_t>(extra) >> 16);
            const auto height = static_cast<uint16_t>(extra & 0xFFFF);
            if (offset < 0 || length <= 0 || extra == -1 || width == 0 || height == 0) continue;
            if (artSize && static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > *artSize) {
                slot.state = GumpIndex::kUnreadable;
                slot.fault = GumpIndex::Fault::PastEnd;
                continue;
            }
            slot.state = GumpIndex::kPresent;
            slot.width = width;
            slot.height = height;
        }
    }
    // Every answer stands without it; only the check against its end is lost.
    if (!artSize) result.AddProblem(artName + " not found: the images' data is not checked", Level::Note);
    result.m_usable = true;
    return result;
}

GumpIndex ReadUopGumpIndex(ByteSource& uop, std::string fileName) {
    GumpIndex result;
    result.m_fileName = fileName;
    result.m_data = &uop;
    UopTable table(uop, std::move(fileName));
    if (!table.Open(result.m_problems)) return result;
    result.m_uop = true;
    // The header's file count is only a hint, and bounded: the table grows
    // with the entries that are really there.
    const size_t expected = std::min<size_t>(table.Header().fileCount, kMaxUopEntries);
    if (!result.AllocateSlots(kGumpSlotCount)) return result;
    if (!result.AllocateEntries(std::bit_ceil(std::max<size_t>(expected * 2, 4096)))) {
        result.AddProblem("not enough memory for the index");
        return result;
    }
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
        if (!result.AddUopEntry(
                {r.nameHash, r.dataOffset, r.headerLength, r.compressedLength, r.compression})) {
            result.AddProblem("not enough memory for the index: the entries from here on are not read");
            break;
        }
    }
    if (full) result.AddProblem("more than " + Grouped(kMaxUopEntries) + " entries: the rest are not read");
    if (duplicates > 0) {
        result.AddProblem(Grouped(duplicates) +
                          " entries repeat the name of an earlier entry; the first counts");
    }
    return result;
}

}  // namespace wendrak::cli
