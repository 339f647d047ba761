// The client's gump index, read from gumpidx.mul (with gumpart.mul's size) or
// from gumpartLegacyMUL.uop: which gump slots hold an image, and its size.
//
//   GumpIndex index = ReadUopGumpIndex(source, "gumpartLegacyMUL.uop");
//   for (const std::string& p : index.Problems()) ...   // file-level problems
//   GumpInfo info = index.Info(50618);                   // may read 8 bytes
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"

namespace wendrak::cli {

// Gump indices 0 to 0xFFFE: the 65,535 slots that editors keep.
inline constexpr uint32_t kGumpSlotCount = 0xFFFF;
inline constexpr uint32_t kLastGumpSlot = kGumpSlotCount - 1;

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
    std::string problem;  // for Unreadable: what is wrong, without the file name
};

class GumpIndex {
public:
    GumpIndex() = default;

    const std::string& FileName() const { return m_fileName; }
    // Problems of the file as a whole, each "file: what is wrong".
    const std::vector<std::string>& Problems() const { return m_problems; }
    // False when the file could not be read as an index at all.
    bool Usable() const { return m_usable; }

    // Whether the slot is taken, without reading image data.
    bool Occupied(uint32_t id);
    // The slot's gump; a UOP entry's size is read from its data once.
    GumpInfo Info(uint32_t id);

private:
    friend GumpIndex ReadMulGumpIndex(ByteSource&, std::string, std::optional<uint64_t>, std::string);
    friend GumpIndex ReadUopGumpIndex(ByteSource&, std::string);

    enum class Problem : uint8_t {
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
        uint32_t entry;  // UOP: index + 1 into m_uopEntries, 0 for none
        uint8_t state;   // kEmpty, kPresent or kUnreadable
        Problem problem;
        uint8_t flags;  // kResolved, kSizeKnown (UOP only)
    };
    static constexpr uint8_t kEmpty = 0, kPresent = 1, kUnreadable = 2;
    static constexpr uint8_t kResolved = 1, kSizeKnown = 2;
    struct FreeSlots {
        void operator()(Slot* slots) const { std::free(slots); }
    };
    struct UopEntry {
        uint64_t hash;
        int64_t dataOffset;
        int32_t headerLength, storedLength;
        uint16_t compression;
    };

    size_t FindUopEntry(uint64_t hash) const;  // index + 1 into m_uopEntries, or 0
    void AddUopEntry(const UopEntry& entry);
    void Place(size_t entry);  // into m_uopTable
    void Resolve(uint32_t id);

    std::string ProblemText(const Slot& slot) const;
    bool AllocateSlots(size_t count);
    void AddProblem(std::string text);

    std::string m_fileName;
    std::vector<std::string> m_problems;
    bool m_usable = false;
    std::unique_ptr<Slot[], FreeSlots> m_slots;
    size_t m_slotCount = 0;
    bool m_uop = false;
    ByteSource* m_data = nullptr;  // the UOP file, for the sizes
    std::vector<UopEntry> m_uopEntries;
    std::vector<uint32_t> m_uopTable;  // open-addressed by name hash
};

// gumpidx.mul: 12-byte records (offset, length, width << 16 | height). With
// artSize, entries that reach past the end of gumpart.mul are unreadable.
GumpIndex ReadMulGumpIndex(ByteSource& index, std::string fileName, std::optional<uint64_t> artSize,
                           std::string artName);

// gumpartLegacyMUL.uop: the table blocks are read now, the images' sizes
// later; the source must outlive the index.
GumpIndex ReadUopGumpIndex(ByteSource& uop, std::string fileName);

// The name whose hash stands for gump id in the UOP file.
std::string UopGumpName(uint32_t id);

}  // namespace wendrak::cli
