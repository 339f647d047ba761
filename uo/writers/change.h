// A change to a client's files, made so that nothing is lost at any moment,
// and the journal that lets it be undone.
//
// A file changes in one of two ways. A big one (gumpart.mul, a UOP file) has
// what is new appended and flushed first; then the few bytes that point at
// it (a record, a table row) are written in place, each in one write, and
// flushed. A small one (gumpidx.mul, tiledata.mul) is written whole beside
// itself and renamed over, its old content kept as NAME.bak. Before
// anything points at new bytes, the journal beside the client's files lists
// every region's bytes before and after, so that undo can put them back;
// old bytes are never overwritten but in those regions.
//
//   Change change{"import 0xC5BA", {{"gumpart.mul", FileChange::How::InPlace, ...}}};
//   std::vector<Change> journal;
//   if (!ReadJournal(dir, journal, error)) ...
//   ApplyResult r = ApplyChange(dir, change, journal, error);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uo/base/byte_source.h"

namespace wendrak::uo {

inline constexpr const char* kJournalName = "wendrak-cli.journal";
inline constexpr const char* kLockName = "wendrak-cli.lock";
// The journal keeps the latest changes only: older ones cannot be undone.
inline constexpr size_t kJournalChanges = 16;
// No region that a change writes in place is longer: a UOP table row is 34
// bytes, a tiledata item record 41.
inline constexpr size_t kMaxRegionLength = 64;

// Bytes of a file at offset, as they were and as they become.
struct Region {
    uint64_t offset = 0;
    std::string before, after;  // of the same length
    std::string what;           // what they are, for a dry run; not journaled
};

struct FileChange {
    enum class How : uint8_t { InPlace, Rewritten };
    std::string name;  // as the client's folder has it
    How how = How::InPlace;
    uint64_t sizeBefore = 0, sizeAfter = 0;
    std::string appended;         // InPlace: at sizeBefore, before any region; not journaled
    std::vector<Region> regions;  // sorted by offset, not overlapping, within sizeAfter
};

struct Change {
    std::string what;  // one line: the command and what it changed
    std::vector<FileChange> files;
};

// The n bytes of source at `at`, zeros past its end: what a small file grown
// with zeros holds there. A plan takes a region's bytes before from it; a
// read that fails is not told here, since the change checks every region
// again before it is made.
std::string BytesAt(ByteSource& source, uint64_t at, size_t n);

// What a change would do, a line for each file and region, for a dry run.
std::vector<std::string> ChangeLines(const Change& change);

// The journal's text, and its reading: false, with error set to why
// ("line 3: ..."), when the text is no journal of ours.
std::string JournalText(const std::vector<Change>& changes);
bool ParseJournal(std::string_view text, std::vector<Change>& changes, std::string& error);

// The folder's journal; none there is an empty one.
bool ReadJournal(const std::string& dir, std::vector<Change>& changes, std::string& error);

enum class ApplyResult {
    Done,
    Unchanged,  // failed before anything pointed at new bytes: the client is as it was
    Partly,     // failed after some regions were switched: undo puts them back
};

// Checks that every file is as the change expects, writes it as described
// above and adds it to the journal (keeping the latest kJournalChanges).
// Error names the file and why; the caller holds the folder's lock.
ApplyResult ApplyChange(const std::string& dir, const Change& change, std::vector<Change>& journal,
                        std::string& error);

// Puts back the regions of the journal's last change, where each still
// holds its bytes after (one that holds its bytes before is left), then
// drops the change from the journal. Unchanged when a region holds other
// bytes, or a file another size, than the change left.
ApplyResult UndoLast(const std::string& dir, std::vector<Change>& journal, std::string& error);

}  // namespace wendrak::uo
