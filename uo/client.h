// An installed client's files, found in its folder without regard to the
// case of their names: the gump index (UOP where there is one, else MUL),
// verdata.mul's patches over it and over tiledata.mul, gump.def and
// tiledata.mul. The client applies them in that order: the patches make the
// gumps and item groups it has, and gump.def fills what is still missing.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "uo/system/files.h"
#include "core/gump_anim.h"
#include "uo/formats/anim_frame.h"
#include "uo/formats/anim_frames.h"
#include "uo/formats/anim_index.h"
#include "uo/formats/body_conv.h"
#include "uo/formats/equip_conv.h"
#include "uo/formats/mob_types.h"
#include "uo/formats/gump_def.h"
#include "uo/formats/gump_data.h"
#include "uo/formats/gump_index.h"
#include "uo/base/problem.h"
#include "uo/formats/tiledata.h"
#include "uo/formats/gump_art.h"
#include "uo/formats/item_art.h"
#include "uo/formats/hues.h"
#include "uo/formats/verdata.h"

namespace wendrak::uo {

// Where the client takes an animation's frames from: the file, the body
// number there and how many actions have frames; no file when none has any.
// The notes tell of the definition files that decide the route.
struct AnimationRoute {
    std::string_view file;  // a name the client keeps: it outlives the route
    uint32_t body = 0;
    uint32_t actions = 0;  // counted only when asked for; else 0
    std::vector<std::string> notes;
    // The UOP files (each action in the file its entry is in), else this
    // MUL file.
    bool uop = false;
    AnimFile mul = AnimFile::Anim;
    // UOP: a direction's frames as the client counts them for the body's
    // type (0: the entry's count over five).
    uint32_t framesPerDirection = 0;
};

// One action's frames as the client takes them. A direction without a
// block has no frames; a block that cannot be read leaves its direction
// (in the UOP files, the action's five) without frames, and a problem that
// names the file, the body, the action and the direction.
struct ActionFrames {
    uint8_t blocks = 0;  // bit d: direction d has a block; in the UOP files all five or none
    DirectionFrames directions;
    ProblemList problems;
    bool Damaged() const { return !problems.empty(); }
};

// What every action of a route comes to, each block checked: which
// directions of each action have a block, how many frames with something to
// draw decode, and the first block that does not, whose problem counts the
// others.
struct RouteFrames {
    std::vector<uint8_t> blocks;  // ActionFrames::blocks, an action each
    uint64_t frames = 0;
    uint32_t damaged = 0;  // problems, one a MUL block or a UOP entry
    Problem firstDamage;
    bool Has(uint32_t action) const { return action < blocks.size() && blocks[action] != 0; }
};

// Where a run of a file's bytes was read to: bytes [at, at + length) of
// source.
struct ReadRun {
    const ByteSource* source = nullptr;
    uint64_t at = 0, length = 0;
    // Whether it holds bytes [offset, offset + n) of s.
    bool Holds(const ByteSource* s, uint64_t offset, uint64_t n) const {
        return s == source && s && offset >= at && offset - at <= length && n <= length - (offset - at);
    }
};

// Actions' frames as they are stored: where each part lies found first (in
// the client's records and rows, on the thread that has the client), then
// its bytes read, on any thread, and decoded apart, which needs no file:
// each part a MUL direction's block or a UOP action's entry, or why it
// cannot be read.
struct StoredFrames {
    static constexpr size_t kNoWindow = SIZE_MAX;
    struct Part {
        std::string_view file;     // the file the part is of, which its problem names
        uint32_t direction = 0;    // MUL; a UOP entry holds the action's five
        uint16_t compression = 0;  // UOP
        uint32_t unpacked = 0;     // UOP: its length unpacked
        std::string fault;         // why it cannot be read; else its bytes are read
        // Where it lies in its file, what reading it fails with, and where
        // in bytes it is read to: in the window it lies in, or on its own.
        ByteSource* source = nullptr;
        uint64_t offset = 0, length = 0;
        const char* unreadable = "";
        uint64_t at = 0;
        size_t window = kNoWindow;
    };
    struct Action {
        const AnimationRoute* route = nullptr;
        uint32_t action = 0;
        uint8_t blocks = 0;  // as ActionFrames::blocks
        size_t firstPart = 0, parts = 0;
    };
    // A span of a file that holds a body's blocks or entries close together,
    // read at once into bytes at `at`.
    struct Window {
        enum class State : uint8_t { Unread, Read, Unreadable };
        ByteSource* source = nullptr;
        uint64_t offset = 0, length = 0;
        uint64_t at = 0;
        State state = State::Unread;
        bool Holds(const ByteSource* s, uint64_t from, uint64_t n) const {
            return ReadRun{source, offset, length}.Holds(s, from, n);
        }
    };
    std::vector<Action> actions;
    std::vector<Part> parts;
    std::vector<Window> windows;
    size_t window = kNoWindow;  // of the body whose parts are being found, if it has one
    size_t unread = 0;          // the first part still to be read
    // What the windows and the parts read on their own are read into.
    std::unique_ptr<unsigned char[]> bytes;
    // Of its capacity, used bytes are taken, the first `filled` of them read;
    // it grows to `least` at once.
    uint64_t capacity = 0, used = 0, filled = 0, least = 0;
    // Told before bytes grows by `more`, by a reader that bounds what it holds.
    void (*growing)(void* context, uint64_t more) = nullptr;
    void* context = nullptr;

    // n bytes past used taken, bytes grown as far as needed: where they are.
    uint64_t Take(uint64_t n);
    // Bytes [offset, offset + length) of source, the window of the body
    // whose parts are found next.
    void AddWindow(ByteSource* source, uint64_t offset, uint64_t length);
    // Where a part found lies in bytes: in the body's window where it holds
    // it, else on its own.
    void Place(Part& part);
    // No actions; the body's window kept (and what was taken after it let
    // go), or not.
    void Restart(bool keepWindow);
    // The windows and the parts found since the last Read read: a part whose
    // window could not be read is read on its own, and one that cannot be
    // read gets its `unreadable` as its fault. It reads from the parts'
    // sources alone, on any thread.
    void Read();
};

// What one thread needs to decode stored frames, kept for the next.
struct FrameDecoder {
    std::unique_ptr<GumpUnpacker> unpacker;
    std::vector<unsigned char> unpacked;
};

// What a paperdoll shows for a gump, and why.
struct Shown {
    enum Source { Own, Replacement, OtherGender, Nothing } source = Nothing;
    uint64_t id = 0;
    bool damaged = false;  // the gump shown is listed, but its art cannot be read
    uint32_t hue = 0;      // a gump.def fill's hue, which the client paints it with
};

// What a client is opened for, beyond the gump index and verdata.mul's
// patches, which are always read: a set of these bits.
enum ClientRead : unsigned {
    kReadGumpDef = 1 << 0,
    kReadEquipConv = 1 << 1,
    kReadAnimations = 1 << 2,  // the anim files, bodyconv.def, mobtypes.txt, AnimationFrameN.uop
    kReadTileData = 1 << 3,    // which animations wearable items name
    kKeepWearables = 1 << 4,   // tiledata.mul, and its wearable items kept
    kKeepAllItems = 1 << 5,    // tiledata.mul, and every item kept
    // For a command that asks for few gumps (kFewGumpRecords): gumpidx.mul's
    // records read as they are asked for, not whole. gump.def's fills read
    // the rest when they are made, where its lines ask for more.
    kFewGumps = 1 << 6,
    // The items' art: artLegacyMUL.uop where there is one, else artidx.mul
    // and art.mul, with verdata.mul's patches over it.
    kReadItemArt = 1 << 7,
};
using ClientReads = unsigned;

class Client {
public:
    enum class TileDataState { Absent, Unusable, Read };

    // The problems of the files go to problems; false when there is no
    // usable gump index.
    bool Open(const std::string& dir, ClientReads reads, ProblemList& problems);

    GumpIndex& Index() { return m_index; }
    // The gump index's file (the UOP file or gumpidx.mul), and gumpart.mul
    // beside a MUL index (empty when there is none).
    const std::string& IndexPath() const { return m_indexPath; }
    ByteSource* IndexFile() { return m_indexFile.get(); }
    const std::string& ArtPath() const { return m_artPath; }
    // Lets go of every file it holds open, for a command about to replace
    // them (Windows renames nothing over an open file); nothing may be
    // asked of the client after.
    void CloseFiles();
    const GumpDef& Def() const { return m_def; }
    const EquipConv& Conversions() const { return m_conv; }

    // Where the client takes the frames of body from: UOP frames where
    // mobtypes.txt says so and they are there, else the file bodyconv.def
    // names (the first of its files that the client has; where that file
    // has no frames for the body, it has none), else anim.mul.
    // Counting the actions costs a lookup of each action's name in the UOP
    // files, so only item asks for it.
    AnimationRoute AnimationOf(uint32_t body, bool countActions = false) const;
    // Where in the anim files the client looks for body's frames, whether
    // or not they are there: the file and body its bodyconv.def line names
    // (the first of the line's files that the client has), else anim.mul's
    // body of that number.
    struct MulPlace {
        AnimFile file;
        uint32_t body;
        const BodyConvLine* line;  // the line that sends it there, if one does
    };
    MulPlace MulPlaceOf(uint32_t body) const;
    // Whether anything of the client's names body: frames in any anim file
    // or AnimationFrame file, a bodyconv.def line or a mobtypes.txt line.
    // Such an ID is taken, whatever a tool that reads anim.mul alone says.
    bool AnimationTaken(uint32_t body) const;
    // The frames of an action of the body where the route takes them from
    // (the route's own actions count from 0), into `frames`, whose buffers
    // are kept for the next.
    void FramesOf(const AnimationRoute& route, uint32_t action, ActionFrames& frames,
                  FramePixels pixels = FramePixels::Keep);
    // The actions a body of the route has: 13, 22 or 35 in a MUL file, as
    // its range gives; 100 names in the UOP files.
    uint32_t ActionsOf(const AnimationRoute& route) const;
    // Every action of the route checked, once a run: items share few
    // routes, and a route's answer is the same for each.
    const RouteFrames& FramesChecked(const AnimationRoute& route);
    // The same, with its damage's problem added to problems the first time
    // it is asked for, as Inspect does for a gump.
    const RouteFrames& InspectFrames(const AnimationRoute& route, ProblemList& problems);
    // Every action of each route checked before it is asked for, with the
    // same answers as one by one: where the blocks and entries lie found
    // here, in order, and they are read and decoded on `threads` - 1 other
    // threads (with 1, here as they are found). The routes must outlive the
    // call; one already checked is left as it is.
    void CheckFramesAhead(std::span<const AnimationRoute> routes, unsigned threads);

    // For a writer of frames: an anim file's index and data (empty paths
    // where the client has none), the index read as the readers read it,
    // and whether verdata.mul patches a record of anim.idx (the client
    // shows the patch, not the record).
    const std::string& AnimIndexPath(AnimFile file) const {
        return m_animIndexPath[static_cast<size_t>(file)];
    }
    const std::string& AnimMulPath(AnimFile file) const { return m_animMulPath[static_cast<size_t>(file)]; }
    const AnimIndex* AnimIndexOf(AnimFile file) const;
    ByteSource* AnimIndexFile(AnimFile file) {
        return AnimIndexOf(file) ? m_animIndexFile[static_cast<size_t>(file)].get() : nullptr;
    }
    bool AnimRecordPatched(uint64_t record) const { return m_animPatches.contains(record); }
    const MobTypes& Types() const { return m_mobTypes; }
    const BodyConv& BodyConversions() const { return m_bodyConv; }
    // The definition and AnimationFrame files the folder has that could not
    // be opened: where the client takes frames from is then not known.
    const std::vector<std::string>& AnimationFilesUnread() const { return m_animUnread; }
    // Where the two files are; empty where the client has none.
    const std::string& BodyConvPath() const { return m_bodyConvPath; }
    const std::string& MobTypesPath() const { return m_mobTypesPath; }
    size_t AnimFrameFiles() const { return m_framePaths.size(); }
    // The AnimationFrame files as the frames' table numbers them, and where
    // each action of a body has its entry.
    const std::string& AnimFramePath(size_t i) const { return m_framePaths[i]; }
    ByteSource* AnimFrameFileAt(size_t i) {
        return i < m_frameFiles.size() ? m_frameFiles[i].get() : nullptr;
    }
    const AnimFrames& AnimFrameTable() const { return m_frames; }

    // The problems of the files read only once a command needed them (the
    // anim indexes): told after the command's answers.
    ProblemList TakeLaterProblems() { return std::move(m_later); }
    const TileData* Tiles() const { return m_tiles ? &*m_tiles : nullptr; }
    const std::string& TilesPath() const { return m_tilesPath; }  // empty when there is none
    TileDataState TilesState() const { return m_tilesState; }
    const std::string& GumpDefPath() const { return m_defPath; }  // empty when there is none
    // Whether gump.def, where there is one, was read to its end: what is
    // added to it must be worked out from all of it.
    bool GumpDefWhole() const { return m_defPath.empty() || m_def.Whole(); }
    const std::string& Dir() const { return m_dir; }

    GumpInfo Info(uint64_t gump);
    // The same, with the gump's problem added to problems the first time it
    // is asked for: told once, however many answers show it.
    GumpInfo Inspect(uint64_t gump, ProblemList& problems);
    // True the first time it is asked for a gump.
    bool FirstAskedAbout(uint64_t gump) { return m_told.insert(gump).second; }
    // What gump.def fills gump with, if anything.
    const GumpFill* FillOf(uint64_t gump);
    // The gump itself if the client draws it (a damaged one too: the client
    // takes what its index lists); else gump.def's fill; else the other
    // gender's gump, found the same way; else nothing.
    Shown ShownOnPaperdoll(uint32_t anim, Gender gender);
    // The same for a paperdoll whose own gump and fallback are given.
    Shown ShownFor(uint64_t own, uint64_t fallback);

    // The art of a gump the client draws, checked and ready to draw; else a
    // problem that names the file and the gump: a note where the client has
    // no art for it, an error where its art is damaged.
    std::optional<Problem> ArtOf(uint64_t gump, GumpArt& art);
    // The art index (kReadItemArt); null when the client has none that can
    // be read, and then the problems said why.
    GumpIndex* ArtIndex() { return m_artIndex.Usable() ? &m_artIndex : nullptr; }
    // Its file (the UOP file or artidx.mul), and art.mul beside a MUL index
    // (empty when there is none).
    const std::string& ArtIndexPath() const { return m_artIndexPath; }
    ByteSource* ArtIndexFile() { return m_artIndexFile.get(); }
    const std::string& ArtDataPath() const { return m_artDataPath; }
    // Where the art index's MUL data and patches lie, for GumpIndex::ReadArt.
    ArtFiles ArtDataFiles() const { return {m_artDataFile.get(), m_verdataFile.get()}; }
    // What the art index has for art index id (ArtOfItem(item), or a land
    // tile); Missing when there is no art index.
    GumpInfo ArtInfo(uint32_t id);
    // The same, with its problem added to problems the first time it is
    // asked for, as Inspect does for a gump.
    GumpInfo InspectArt(uint32_t id, ProblemList& problems);
    // The art of art index id, checked and ready to draw; else a problem
    // that names the file and the item: a note where the client has no art
    // for it, an error where its art is damaged.
    std::optional<Problem> ItemArtOf(uint32_t id, ItemArt& art);
    // Hue h of hues.mul, or a problem: no such hue, or no usable hues.mul.
    std::optional<Problem> HueOf(uint32_t h, Hue& hue);

private:
    std::optional<Shown> Resolve(uint64_t gump);
    bool ReadIndex(const Folder& folder, ClientReads reads, ProblemList& problems);
    void ReadArtIndex(const Folder& folder, ClientReads reads, ProblemList& problems);

    std::string m_dir;
    std::unique_ptr<File> m_indexFile, m_verdataFile;
    std::string m_indexPath, m_artPath, m_huesPath,
        m_tilesPath;  // found, not opened until art or a hue is asked for
    std::unique_ptr<File> m_artFile;
    std::unique_ptr<File> m_artIndexFile, m_artDataFile;
    std::string m_artIndexPath, m_artDataPath;
    GumpIndex m_artIndex;
    bool m_artOpened = false;
    std::optional<Hues> m_hues;
    GumpIndex m_index;
    GumpDef m_def;
    EquipConv m_conv;
    // The anim indexes are read when a route first needs them: most clients
    // route few bodies through anim2 to anim5, and anim5.idx alone is 12 MB.
    std::string m_animIndexPath[std::size(kAnimFiles)];
    std::string m_animMulPath[std::size(kAnimFiles)];
    mutable std::optional<AnimIndex> m_animIndex[std::size(kAnimFiles)];
    mutable bool m_animRead[std::size(kAnimFiles)] = {};
    // Kept open once read, for the blocks; the .mul opened when first read.
    mutable std::unique_ptr<File> m_animIndexFile[std::size(kAnimFiles)];
    std::unique_ptr<File> m_animMulFile[std::size(kAnimFiles)];
    bool m_animMulOpened[std::size(kAnimFiles)] = {};
    std::string m_verdataName;
    std::unordered_map<uint64_t, VerdataPatch> m_animPatches;  // of anim.idx's records
    std::vector<std::unique_ptr<File>> m_frameFiles;  // the AnimationFrame files, as m_frames has them
    std::vector<std::string> m_framePaths;
    FrameDecoder m_decoder;
    StoredFrames m_stored;  // of FramesOf, and of a route checked one by one
    struct CheckedRoute {
        RouteFrames frames;
        bool told = false;
    };
    std::unordered_map<uint64_t, CheckedRoute> m_checked;  // by file and body
    ActionFrames m_checking;
    CheckedRoute& Checked(const AnimationRoute& route);
    // The entry of the route's answer; added is whether it is new, and
    // then its answer is still to be worked out.
    CheckedRoute& CheckedEntry(const AnimationRoute& route, bool& added);
    // A body's records (of an anim index, or its UOP entries' rows), read
    // at once while its route is checked; no source otherwise. Of a UOP
    // body, where its actions' entries are too.
    ReadRun m_recordsRun;
    std::vector<unsigned char> m_records;
    std::optional<uint32_t> m_placesBody;
    std::vector<std::optional<AnimFrames::Place>> m_places;  // an action each
    // The records read, and the span of the file the blocks or entries lie
    // in made the window of stored, where they lie close.
    void FindBody(const AnimationRoute& route, StoredFrames& stored);
    void FindUopBody(const AnimationRoute& route, StoredFrames& stored);
    void ForgetBody();
    // n bytes at `at` of source, from the body's records where they hold
    // them, else read into `read`; null where they cannot be read.
    const unsigned char* RecordAt(ByteSource* source, uint64_t at, size_t n, unsigned char* read);
    void OpenAnimMul(size_t k);
    // An action's parts added to stored, each placed in its bytes: where it
    // lies found, to be read by StoredFrames::Read.
    void FindAction(const AnimationRoute& route, uint32_t action, StoredFrames& stored);
    void FindMulParts(const AnimationRoute& route, uint32_t action, StoredFrames& stored);
    void FindUopParts(const AnimationRoute& route, uint32_t action, StoredFrames& stored);
    mutable ProblemList m_later;
    BodyConv m_bodyConv;
    std::string m_bodyConvPath, m_mobTypesPath;
    std::vector<std::string> m_animUnread;
    MobTypes m_mobTypes;
    AnimFrames m_frames;
    void ReadAnimations(const Folder& folder, ProblemList& problems);
    std::string m_defName = "gump.def", m_defPath;
    std::optional<GumpFills> m_fills;  // made when first asked for
    std::optional<TileData> m_tiles;
    std::unordered_set<uint64_t> m_told;
    std::unordered_set<uint32_t> m_artTold;
    TileDataState m_tilesState = TileDataState::Absent;
};

}  // namespace wendrak::uo
