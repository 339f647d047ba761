// A client's index of pictures: its gumps, read from gumpidx.mul (with
// gumpart.mul's size) or from gumpartLegacyMUL.uop, or its art (land tiles,
// then items), read from artidx.mul and art.mul or from artLegacyMUL.uop:
// which pictures it holds, and their sizes. A MUL index has the slots up to
// its last; a UOP file names each picture, so any ID can be looked up there.
// verdata.mul's patches go over either. A MUL index is read whole for a
// caller that walks it, or a record at a time as the pictures are asked for,
// for one that asks few.
//
//   GumpIndex index = ReadUopGumpIndex(source, "gumpartLegacyMUL.uop");
//   for (const Problem& p : index.Problems()) ...   // file-level problems
//   GumpInfo info = index.Info(50618);              // may read the entry's data
//
// The two kinds differ in where a picture's size is: a gump's MUL record
// holds it, and its UOP entry starts with it as two 32-bit numbers; an
// item's art starts with it in either file (a 4-byte flag, then the width and
// height as 16 bits), and a land tile is always 44 x 44.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "uo/base/byte_source.h"
#include "core/gump_anim.h"
#include "gump_data.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

// Which pictures an index holds.
enum class Pictures : uint8_t { Gumps, Art };

// The art index's slots: the land tiles 0 to 0x3FFF, then one for each of
// the 0x10000 item IDs tiledata.mul can have.
inline constexpr uint32_t kLandTiles = 0x4000;
inline constexpr uint32_t kArtSlotCount = kLandTiles + 0x10000;
// The last item ID: tiledata.mul's items, and the art index's slots, end there.
inline constexpr uint32_t kLastItem = kArtSlotCount - kLandTiles - 1;
constexpr uint32_t ArtOfItem(uint32_t item) {
    return kLandTiles + item;
}

// "gump 0xC5BA", or for art "item 0x1F03" or "land tile 0x0003" (by art
// index ID), as problems name them.
std::string PictureName(Pictures kind, uint32_t id);

enum class GumpState : uint8_t {
    NoSlot,       // beyond the last slot of a MUL index
    Missing,      // the slot is empty
    Present,      // an image, with its size
    Placeholder,  // a UOP entry whose art is 0 x 0: taken, but no gump
    NoSize,       // a MUL record that points at data but gives no size: taken,
                  // but clients draw nothing for it; see the problem
    Unreadable,   // the slot names data that cannot be used; see the problem
};

// Whether clients draw the gump: a placeholder, a record without a size and
// an empty slot draw nothing; an unreadable entry is still what they take.
inline bool Drawn(GumpState s) {
    return s == GumpState::Present || s == GumpState::Unreadable;
}

struct GumpInfo {
    GumpState state = GumpState::Missing;
    uint16_t width = 0;
    uint16_t height = 0;
    Problem problem;  // for Unreadable and NoSize: "file: gump 0xC5BA: what is wrong"
};

// A record of gumpidx.mul, or of a verdata.mul patch to it: three 32-bit
// fields, the offset of the gump's data in gumpart.mul, its length, and
// extra, the gump's width << 16 | height.
inline constexpr size_t kMulRecordSize = 12;
struct MulRecord {
    int32_t offset, length, extra;
};
inline MulRecord LoadMulRecord(const unsigned char* p) {
    return {LoadI32(p), LoadI32(p + 4), LoadI32(p + 8)};
}
inline void StoreMulRecord(const MulRecord& r, unsigned char* p) {
    StoreU32(p, static_cast<uint32_t>(r.offset));
    StoreU32(p + 4, static_cast<uint32_t>(r.length));
    StoreU32(p + 8, static_cast<uint32_t>(r.extra));
}

// Where a MUL index's art lies, and its patches' (either may be absent).
struct ArtFiles {
    ByteSource* art = nullptr;      // gumpart.mul
    ByteSource* patches = nullptr;  // verdata.mul
};

// A picture as stored: its size and its data (the row table and rows), and
// for an item's art the flag before them.
struct StoredArt {
    uint32_t width = 0, height = 0;
    std::vector<unsigned char> data;
    uint32_t flag = 0;
};

// How much of gumpidx.mul is read: all its records at once, or each record
// when its gump is first asked for.
enum class MulRecords { Whole, AsAsked };
// Up to this many gumps asked for, a read of 12 bytes each costs less than
// the 786 KB of a whole index (and the memory its slots then take): on
// Linux they cost the same at about 1,500; a read costs more under Wine.
inline constexpr uint32_t kFewGumpRecords = 512;

class GumpIndex {
public:
    GumpIndex() = default;

    const std::string& FileName() const { return m_fileName; }
    Pictures Kind() const { return m_kind; }
    // "gump 0xC5BA", "item 0x1F03" or "land tile 0x0003", as problems name them.
    std::string NameOf(uint32_t id) const;
    // The hash of picture id's name in a UOP file of this kind.
    uint64_t NameHash(uint32_t id) const;
    // Problems of the file as a whole.
    const ProblemList& Problems() const { return m_problems; }
    // False when the file could not be read as an index at all.
    bool Usable() const { return m_usable; }
    bool IsUop() const { return m_uop; }
    // Whether the index has an entry for id, or the ID is past its slots.
    bool HasSlot(uint64_t id) const { return m_uop ? id <= UINT32_MAX : id < SlotCount(); }
    uint32_t SlotCount() const { return m_kind == Pictures::Art ? kArtSlotCount : kGumpSlotCount; }

    // Whether the slot is taken, without reading image data.
    bool Occupied(uint32_t id);
    // The slot's gump; a UOP entry's size is read from its data once.
    GumpInfo Info(uint32_t id);

    // The art of picture id, read whole and unpacked; empty when it was read,
    // else why not ("its ..."). Only a picture whose Info is Present has art;
    // a land tile's data is its pixels.
    std::string ReadArt(uint32_t id, const ArtFiles& files, StoredArt& out);
    // An art index reads the sizes from the data: where it lies. The
    // sources must outlive the index.
    void SetDataFiles(const ArtFiles& files) { m_files = files; }
    // The file gump id's art lies in: the UOP file, gumpart.mul or verdata.mul.
    const std::string& ArtFileName(uint32_t id);

    // A verdata.mul patch: gump id's record, whose data lies in that file,
    // of `dataSize` bytes, replaces what the index has. Patches to IDs past
    // the slots are left out.
    void Patch(uint32_t id, const MulRecord& record, const std::string& patchFile, uint64_t dataSize);

    // Whether verdata.mul patches gump id: the client shows the patch, not
    // what the index has.
    bool Patched(uint32_t id) {
        const Slot* slot = SlotOf(id);
        return slot != nullptr && (slot->flags & kPatched);
    }

    // The IDs past `last` that a patch gives the index, in order: a walk of
    // the IDs up to `last` does not meet them.
    std::vector<uint32_t> PatchesPast(uint32_t last) const;

    // A MUL index read as asked reads the records it has not read yet, in
    // large blocks, for a caller about to ask for many gumps. A block that
    // cannot be read leaves its records to be read one by one when asked.
    void ReadEveryRecord();

private:
    friend GumpIndex ReadMulGumpIndex(ByteSource&, std::string, std::optional<uint64_t>, std::string, bool,
                                      MulRecords, Pictures);
    friend GumpIndex ReadUopGumpIndex(ByteSource&, std::string, Pictures);

    enum class Fault : uint8_t {
        None,
        PastEnd,
        BadLengths,
        Unpacking,  // see m_unpackFaults
        UnknownCompression,
        ShortData,
        BadSize,
        ReadFailed,
        NoSize,
        RecordUnread,  // a MUL record read as asked
    };
    // All zero is an empty MUL slot, or a slot not looked up yet, so the
    // slots come from zeroed memory that only the slots used ever touch.
    struct Slot {
        uint16_t width, height;
        uint32_t entry;  // UOP: index + 1 into m_entries, 0 for none
        uint8_t state;   // kEmpty, kPresent, kUnreadable, kPlaceholder or kNoSize
        Fault fault;
        uint8_t flags;  // kResolved (UOP, or MUL as asked), kSizeKnown (UOP only), kPatched
    };
    static constexpr uint8_t kEmpty = 0, kPresent = 1, kUnreadable = 2, kPlaceholder = 3, kNoSize = 4;
    static constexpr uint8_t kResolved = 1, kSizeKnown = 2, kPatched = 4;
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // A UOP entry where its name's hash leads: a lookup reads one cache line.
    struct alignas(32) UopEntry {
        uint64_t hash;  // 0: an empty place
        int64_t dataOffset;
        int32_t headerLength, storedLength, decompressedLength;
        uint16_t compression;
    };

    bool AllocateSlots();
    // The slot of id; null for an ID past a MUL index's slots.
    Slot* SlotOf(uint32_t id, bool make = false);
    // A MUL record as a slot, its data checked against dataSize when known.
    static void Classify(Slot& slot, const MulRecord& record, std::optional<uint64_t> dataSize, Pictures kind,
                         bool land);
    // Whether picture id's data starts with its size: an item's art always,
    // a gump's in its UOP entry (a patch is a MUL record, which holds it).
    bool SizeInData(uint32_t id, const Slot& slot) const {
        return m_kind == Pictures::Art ? id >= kLandTiles : m_uop && !(slot.flags & kPatched);
    }
    // Picture id's MUL record, or its patch's; false when it cannot be read.
    bool RecordOf(uint32_t id, MulRecord& r);
    // The table of UOP entries, open-addressed by name hash.
    bool AllocateEntries(size_t places);
    const UopEntry* FindUopEntry(uint64_t hash) const;
    bool AddUopEntry(const UopEntry& entry);  // false when there is no memory for more
    void Resolve(uint32_t id);
    // The MUL records from the first on, in blocks, into the slots not
    // resolved yet, up to a read that fails: the byte it failed at, if one did.
    std::optional<uint64_t> ReadRecords();
    // One MUL record, read as asked, into its slot.
    void ReadRecord(uint32_t id, Slot& slot);
    std::string FaultText(uint32_t id, const Slot& slot) const;
    const std::string& DataFile(const Slot& slot) const;  // the file a slot's fault is in
    void AddProblem(std::string what, Level level = Level::Error);

    std::string m_fileName;
    Pictures m_kind = Pictures::Gumps;
    ArtFiles m_files;  // an art index's MUL data, for the sizes
    ProblemList m_problems;
    bool m_usable = false;
    std::unique_ptr<Slot[], Free> m_slots;           // SlotCount() of them
    std::unordered_map<uint32_t, Slot> m_highSlots;  // UOP: IDs past them that it has
    Slot m_none{};                                   // the slot of any other
    uint32_t m_lastMissing = 0;                      // the last of those looked up (0: none; 0 has a slot)
    bool m_uop = false;
    bool m_asAsked = false;             // MUL: records read when first asked for
    uint32_t m_records = 0;             // MUL: the whole records of the file, up to the slots
    std::optional<uint64_t> m_artSize;  // MUL: gumpart.mul's, when known
    std::string m_artName;              // MUL: gumpart.mul as found
    std::string m_patchFile;            // verdata.mul as found, once it patched a slot
    std::unordered_map<uint32_t, MulRecord> m_patchRecords;
    ByteSource* m_data = nullptr;  // the UOP file, for the sizes; or gumpidx.mul, for the art's place
    // What the compressed entries need: their stored bytes, an unpacker, and
    // why an entry could not be unpacked, by gump.
    std::vector<unsigned char> m_stored, m_unpacked;
    std::unique_ptr<GumpUnpacker> m_unpacker;
    std::unordered_map<uint32_t, std::string> m_unpackFaults;
    bool ReadSize(uint32_t id, Slot& slot);
    // The first 8 bytes of a MUL record's data into m_unpacked.
    bool ReadMulSize(uint32_t id, Slot& slot);
    // The sizes of a MUL art index start each record's data in art.mul, in
    // much the order of the IDs, and the records that point at them are
    // read again for each: both are read through a window of their file,
    // so that a walk of many items costs a read a window, not two an item.
    struct Window {
        std::vector<unsigned char> bytes;
        uint64_t at = 0;
        ByteSource* of = nullptr;
        bool Read(ByteSource& from, uint64_t offset, unsigned char* out, size_t n);
    };
    Window m_recordWindow, m_dataWindow;
    std::unique_ptr<void, Free> m_entryMemory;
    UopEntry* m_entries = nullptr;
    size_t m_places = 0, m_used = 0;
};

// gumpidx.mul: 12-byte records (offset, length, width << 16 | height); for
// ReadArt, and for records read as asked, the source must outlive the index.
// With artSize, entries that reach past the end of gumpart.mul are
// unreadable. Without it the index still answers: a note says that this is
// not checked when the art file is absent, an error when something else is
// in its place (artThere). The file's size is checked at once either way; a
// read that fails is a problem of the file when it is read whole, and the
// problem of its gump's answer when its record is read as asked.
GumpIndex ReadMulGumpIndex(ByteSource& index, std::string fileName, std::optional<uint64_t> artSize,
                           std::string artName, bool artThere = false, MulRecords records = MulRecords::Whole,
                           Pictures kind = Pictures::Gumps);

// gumpartLegacyMUL.uop: the table blocks are read now, the images' sizes
// later; the source must outlive the index.
GumpIndex ReadUopGumpIndex(ByteSource& uop, std::string fileName, Pictures kind = Pictures::Gumps);

// The name whose hash stands for gump id in the UOP file, and that hash;
// and the same for art index id in artLegacyMUL.uop.
std::string UopGumpName(uint32_t id);
uint64_t UopGumpNameHash(uint32_t id);
std::string UopArtName(uint32_t id);
uint64_t UopArtNameHash(uint32_t id);

}  // namespace wendrak::uo
