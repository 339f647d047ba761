// The client's gump index, read from gumpidx.mul (with gumpart.mul's size) or
// from gumpartLegacyMUL.uop: which gump slots hold an image, and its size.
//
//   GumpIndex index = ReadUopGumpIndex(source, "gumpartLegacyMUL.uop");
//   for (const Problem& p : index.Problems()) ...   // file-level problems
//   GumpInfo info = index.Info(50618);              // may read 8 bytes
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "byte_source.h"
#include "core/gump_anim.h"
#include "problem.h"

namespace wendrak::cli {

enum class GumpState : uint8_t {
    NoSlot,      // beyond the last slot
    Missing,     // the slot is empty
    Present,     // an image, with its size
    Unreadable,  // the slot names data that cannot be used; see the problem
};

struct GumpInfo {
    GumpState state = GumpState::Missing;
    uint16_t width = 0;
    uint16_t height = 0;
    Problem problem;  // for Unreadable: "file: gump 0xC5BA: what is wrong"
};

class GumpIndex {
public:
    GumpIndex() = default;

    const std::string& FileName() const { return m_fileName; }
    // Problems of the file as a whole.
    const ProblemList& Problems() const { return m_problems; }
    // False when the file could not be read as an index at all.
    bool Usable() const { return m_usable; }

    // Whether the slot is taken, without reading image data.
    bool Occupied(uint32_t id);
    // The slot's gump; a UOP entry's size is read from its data once.
    GumpInfo Info(uint32_t id);

private:
    friend GumpIndex ReadMulGumpIndex(ByteSource&, std::string, std::optional<uint64_t>, std::string);
    friend GumpIndex ReadUopGumpIndex(ByteSource&, std::string);

    enum class Fault : uint8_t {
        None,
        PastEnd,
        BadLengths,
        Compressed,
        UnknownCompression,
        ShortData,
        BadSize,
        ReadFailed
    };
    // All zero is an empty MUL slot, or a UOP slot not looked up yet, so the
    // slots come from zeroed memory that only the slots used ever touch.
    struct Slot {
        uint16_t width, height;
        uint32_t entry;  // UOP: index + 1 into m_entries, 0 for none
        uint8_t state;   // kEmpty, kPresent or kUnreadable
        Fault fault;
        uint8_t flags;  // kResolved, kSizeKnown (UOP only)
    };
    static constexpr uint8_t kEmpty = 0, kPresent = 1, kUnreadable = 2;
    static constexpr uint8_t kResolved = 1, kSizeKnown = 2;
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // A UOP entry where its name's hash leads: a lookup reads one cache line.
    struct alignas(32) UopEntry {
        uint64_t hash;  // 0: an empty place
        int64_t dataOffset;
        int32_t headerLength, storedLength;
        uint16_t compression;
    };

    bool AllocateSlots(size_t count);
    // The table of UOP entries, open-addressed by name hash.
    bool AllocateEntries(size_t places);
    const UopEntry* FindUopEntry(uint64_t hash) const;
    bool AddUopEntry(const UopEntry& entry);  // false when there is no memory for more
    void Resolve(uint32_t id);
    std::string FaultText(const Slot& slot) const;
    void AddProblem(std::string what, Level level = Level::Error);

    std::string m_fileName;
    ProblemList m_problems;
    bool m_usable = false;
    std::unique_ptr<Slot[], Free> m_slots;
    size_t m_slotCount = 0;
    bool m_uop = false;
    ByteSource* m_data = nullptr;  // the UOP file, for the sizes
    std::unique_ptr<void, Free> m_entryMemory;
    UopEntry* m_entries = nullptr;
    size_t m_places = 0, m_used = 0;
};

// gumpidx.mul: 12-byte records (offset, length, width << 16 | height). With
// artSize, entries that reach past the end of gumpart.mul are unreadable;
// without it, a note says that this is not checked.
GumpIndex ReadMulGumpIndex(ByteSource& index, std::string fileName, std::optional<uint64_t> artSize,
                           std::string artName);

// gumpartLegacyMUL.uop: the table blocks are read now, the images' sizes
// later; the source must outlive the index.
GumpIndex ReadUopGumpIndex(ByteSource& uop, std::string fileName);

// The name whose hash stands for gump id in the UOP file, and that hash.
std::string UopGumpName(uint32_t id);
uint64_t UopGumpNameHash(uint32_t id);

}  // namespace wendrak::cli
