#include "gump_index.h"

#include <cstdio>
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "lookup3.h"
#include "text.h"

namespace wendrak::cli {
namespace {

constexpr size_t kMulRecord = 12;
constexpr size_t kUopHeader = 28;
constexpr size_t kUopBlockHeader = 12;
constexpr size_t kUopEntry = 34;
constexpr uint32_t kUopMagic = 0x0050594D;
// A real file has a few dozen blocks; a chain longer than this does not end.
constexpr size_t kMaxUopBlocks = 65536;

// A UOP file holds one entry per gump and few others; past this many the
// rest are not read, so no file can make the index large.
constexpr size_t kMaxUopEntries = size_t{1} << 17;

// The hash of gump id's name, without building a string.
uint64_t GumpNameHash(uint32_t id) {
    static constexpr char kPrefix[] = "build/gumpartlegacymul/";
    char name[sizeof kPrefix - 1 + 8 + 4];
    std::memcpy(name, kPrefix, sizeof kPrefix - 1);
    for (int i = 7; i >= 0; --i, id /= 10)
        name[sizeof kPrefix - 1 + static_cast<size_t>(i)] = static_cast<char>('0' + id % 10);
    std::memcpy(name + sizeof kPrefix - 1 + 8, ".tga", 4);
    return UopNameHash(std::string_view(name, sizeof name));
}

}  // namespace

std::string UopGumpName(uint32_t id) {
    char name[48];
    std::snprintf(name, sizeof name, "build/gumpartlegacymul/%08u.tga", static_cast<unsigned>(id));
    return name;
}

size_t GumpIndex::FindUopEntry(uint64_t hash) const {
    const size_t mask = m_uopTable.size() - 1;
    for (size_t i = hash & mask; m_uopTable[i] != 0; i = (i + 1) & mask) {
        if (m_uopEntries[m_uopTable[i] - 1].hash == hash) return m_uopTable[i];
    }
    return 0;
}

// Keeps the table at most half full, so a probe ends soon.
void GumpIndex::AddUopEntry(const UopEntry& entry) {
    m_uopEntries.push_back(entry);
    if (m_uopEntries.size() * 2 > m_uopTable.size()) {
        m_uopTable.assign(m_uopTable.size() * 2, 0);
        for (size_t i = 0; i + 1 < m_uopEntries.size(); ++i) Place(i + 1);
    }
    Place(m_uopEntries.size());
}

void GumpIndex::Place(size_t entry) {
    const size_t mask = m_uopTable.size() - 1;
    size_t i = m_uopEntries[entry - 1].hash & mask;
    while (m_uopTable[i] != 0) i = (i + 1) & mask;
    m_uopTable[i] = static_cast<uint32_t>(entry);
}

bool GumpIndex::AllocateSlots(size_t count) {
    m_slots.reset(static_cast<Slot*>(std::calloc(count, sizeof(Slot))));
    m_slotCount = m_slots ? count : 0;
    if (!m_slots) AddProblem("not enough memory for the index");
    return m_slots != nullptr;
}

// A UOP slot is looked up by its name's hash when it is first asked for.
void GumpIndex::Resolve(uint32_t id) {
    Slot& slot = m_slots[id];
    if (!m_uop || (slot.flags & kResolved)) return;
    slot.flags = kResolved | kSizeKnown;
    const size_t found = FindUopEntry(GumpNameHash(id));
    if (found == 0) return;
    const UopEntry& e = m_uopEntries[found - 1];
    slot.entry = static_cast<uint32_t>(found);
    slot.state = kUnreadable;
    if (e.dataOffset < 0 || e.headerLength < 0 || e.storedLength < 0) {
        slot.problem = Problem::BadLengths;
        return;
    }
    const uint64_t size = m_data->Size();
    const uint64_t start = static_cast<uint64_t>(e.dataOffset) + static_cast<uint64_t>(e.headerLength);
    if (start > size || static_cast<uint64_t>(e.storedLength) > size - start) {
        slot.problem = Problem::PastEnd;
    } else if (e.compression == 1) {
        slot.problem = Problem::Compressed;
    } else if (e.compression != 0) {
        slot.problem = Problem::UnknownCompression;
    } else if (e.storedLength < 8) {
        slot.problem = Problem::ShortData;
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
        const UopEntry& e = m_uopEntries[slot.entry - 1];
        unsigned char header[8];
        if (!m_data->ReadAt(static_cast<uint64_t>(e.dataOffset) + static_cast<uint64_t>(e.headerLength),
                            header, sizeof header)) {
            slot.state = kUnreadable;
            slot.problem = Problem::ReadFailed;
        } else {
            const int32_t width = LoadI32(header), height = LoadI32(header + 4);
            if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
                slot.state = kUnreadable;
                slot.problem = Problem::BadSize;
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
            return {GumpState::Unreadable, 0, 0, ProblemText(slot)};
        default:
            return {};
    }
}

std::string GumpIndex::ProblemText(const Slot& slot) const {
    switch (slot.problem) {
        case Problem::None:
            break;
        case Problem::PastEnd:
            return "its data lies past the end of the file";
        case Problem::BadLengths:
            return "its entry has a negative offset or length";
        case Problem::Compressed:
            return "its data is zlib-compressed, which this reader does not unpack";
        case Problem::UnknownCompression:
            return "its data uses the unknown compression " +
                   std::to_string(m_uopEntries[slot.entry - 1].compression);
        case Problem::ShortData:
            return "its data is shorter than the 8-byte size header";
        case Problem::BadSize:
            return "its size header gives no width and height from 1 to 65535";
        case Problem::ReadFailed:
            return "its data could not be read";
    }
    return "";
}

void GumpIndex::AddProblem(std::string text) {
    m_problems.push_back(m_fileName + ": " + std::move(text));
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
                slot.problem = GumpIndex::Problem::PastEnd;
                continue;
            }
            slot.state = GumpIndex::kPresent;
            slot.width = width;
            slot.height = height;
        }
    }
    if (!artSize) result.AddProblem(artName + " not found: the images' data is not checked");
    result.m_usable = true;
    return result;
}

GumpIndex ReadUopGumpIndex(ByteSource& uop, std::string fileName) {
    GumpIndex result;
    result.m_fileName = std::move(fileName);
    result.m_data = &uop;
    const uint64_t size = uop.Size();
    unsigned char header[kUopHeader];
    if (size < kUopHeader || !uop.ReadAt(0, header, kUopHeader)) {
        result.AddProblem(Grouped(size) + " bytes is too short for the 28-byte UOP header");
        return result;
    }
    if (LoadU32(header) != kUopMagic) {
        result.AddProblem("not a UOP file (it starts with " + Hex(LoadU32(header)) + ", not 0x50594D)");
        return result;
    }
    result.m_usable = true;
    result.m_uop = true;
    if (!result.AllocateSlots(kGumpSlotCount)) {
        result.m_usable = false;
        return result;
    }
    // The header's file count is only a hint, and bounded: room reserved is
    // not memory used until an entry fills it.
    const size_t expected = std::min<size_t>(LoadU32(header + 24), kMaxUopEntries);
    result.m_uopEntries.reserve(expected);
    result.m_uopTable.assign(std::bit_ceil(std::max<size_t>(expected * 2, 4096)), 0);

    std::map<uint64_t, uint64_t> blocks;  // start -> end of each block read
    uint64_t duplicates = 0;
    bool full = false;
    int64_t next = LoadI64(header + 12);
    while (next != 0) {
        const uint64_t at = static_cast<uint64_t>(next);
        const std::string where = "the table block at offset " + Grouped(at);
        if (next < 0 || at > size || size - at < kUopBlockHeader) {
            result.AddProblem(where + " lies outside the file of " + Grouped(size) + " bytes");
            break;
        }
        if (blocks.size() == kMaxUopBlocks) {
            result.AddProblem("more than " + Grouped(kMaxUopBlocks) +
                              " table blocks: the chain does not end");
            break;
        }
        // A block that starts inside one already read: the chain has come round.
        auto after = blocks.upper_bound(at);
        if (after != blocks.begin() && std::prev(after)->second > at) {
            result.AddProblem(std::prev(after)->first == at
                                  ? "the table block chain loops back to offset " + Grouped(at)
                                  : where + " overlaps another table block");
            break;
        }
        unsigned char blockHeader[kUopBlockHeader];
        if (!uop.ReadAt(at, blockHeader, kUopBlockHeader)) {
            result.AddProblem("cannot read " + where);
            break;
        }
        const int32_t count = LoadI32(blockHeader);
        if (count < 0 || static_cast<uint64_t>(count) > (size - at - kUopBlockHeader) / kUopEntry) {
            result.AddProblem(where + " claims " + std::to_string(count) +
                              " entries, which the file does not hold");
            break;
        }
        const uint64_t end = at + kUopBlockHeader + static_cast<uint64_t>(count) * kUopEntry;
        if (after != blocks.end() && after->first < end) {
            result.AddProblem(where + " overlaps another table block");
            break;
        }
        blocks.emplace(at, end);

        unsigned char entries[256 * kUopEntry];
        bool readFailed = false;
        for (int32_t first = 0; first < count && !readFailed; first += 256) {
            const size_t n = static_cast<size_t>(std::min(256, count - first));
            if (!uop.ReadAt(at + kUopBlockHeader + static_cast<uint64_t>(first) * kUopEntry, entries,
                            n * kUopEntry)) {
                result.AddProblem("cannot read the entries of " + where);
                readFailed = true;
                break;
            }
            for (size_t i = 0; i < n; ++i) {
                const unsigned char* e = entries + i * kUopEntry;
                const GumpIndex::UopEntry entry{LoadU64(e + 20), LoadI64(e), LoadI32(e + 8), LoadI32(e + 12),
                                                LoadU16(e + 32)};
                if (entry.dataOffset == 0 || entry.hash == 0) continue;
                if (result.FindUopEntry(entry.hash) != 0) {
                    ++duplicates;
                    continue;
                }
                if (result.m_uopEntries.size() == kMaxUopEntries) {
                    full = true;
                    continue;
                }
                result.AddUopEntry(entry);
            }
        }
        if (readFailed) break;
        next = LoadI64(blockHeader + 4);
    }
    if (full) result.AddProblem("more than " + Grouped(kMaxUopEntries) + " entries: the rest are not read");
    if (duplicates > 0) {
        result.AddProblem(Grouped(duplicates) +
                          " entries repeat the name of an earlier entry; the first counts");
    }
    return result;
}

}  // namespace wendrak::cli
