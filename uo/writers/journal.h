// The journal of a client's changes, wendrak-cli.journal beside its files:
// each change's text, the files it touches and every region's bytes before
// and after, in lines, for undo to put them back.
//
//   wendrak-cli journal 1
//   change import 0xC5BA
//   file gumpidx.mul rewritten 786432 786432
//   at 607416 ffffffffffffffffffffffff f01d00008c0d00002c001400
//   at 992 0000000000000000 5c48000000000000 last
//
// Numbers are decimal, bytes hexadecimal. What is appended to a file is not
// journaled: it stays in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendrak::uo {

inline constexpr const char* kJournalName = "wendrak-cli.journal";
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
    // What makes the file's other regions seen (a new row's data offset):
    // written once they are on the disk, and put back before them, so that
    // a power loss between the two leaves them unseen rather than half made.
    bool last = false;
};

struct FileChange {
    enum class How : uint8_t { InPlace, Rewritten };
    std::string name;  // as the client's folder has it
    How how = How::InPlace;
    uint64_t sizeBefore = 0, sizeAfter = 0;
    std::string appended;         // InPlace: at sizeBefore, before any region; not journaled
    std::vector<Region> regions;  // sorted by offset, not overlapping, within sizeAfter
    // InPlace: the bytes from sizeBefore to sizeAfter are in the file
    // already, appended as they were made (appended is then empty); the
    // change flushes them, and gives them back where it fails before its
    // switch. Not journaled.
    bool inFile = false;
};

struct Change {
    std::string what;  // one line: the command and what it changed
    std::vector<FileChange> files;
};

// The most bytes a journal has: its reader takes no more. Older changes
// are dropped to make room for a new one, and a change whose text alone is
// longer is not made.
inline constexpr uint64_t kJournalMost = uint64_t{64} << 20;

// The journal's text, and its reading: false, with error set to why
// ("line 3: ..."), when the text is no journal of ours.
std::string JournalText(const std::vector<Change>& changes);
bool ParseJournal(std::string_view text, std::vector<Change>& changes, std::string& error);
// The text of one change in the journal, and of the line before them all.
std::string ChangeText(const Change& change);
uint64_t JournalFirstLineLength();

// The folder's journal as read: its latest change whole, for undo, and
// where each change's text lies in the file, from which a journal written
// anew copies the ones it keeps. It holds one change, however long the
// file.
struct Journal {
    struct Span {
        uint64_t from = 0, to = 0;
    };
    std::vector<Span> spans;  // oldest first
    Change last;              // the latest change, where spans has one
    uint64_t size = 0;        // the file's, as read
    bool newlineAtEnd = true;

    bool Empty() const { return spans.empty(); }
    // The bytes change i takes in a journal written anew.
    uint64_t Length(size_t i) const;
};

// The folder's journal, read a piece at a time; none there is an empty one.
// One that is no regular file (a link, a folder) is refused: it could not
// be replaced.
bool ReadJournal(const std::string& dir, Journal& journal, std::string& error);
// Change i of the journal, read again from its file.
bool ReadJournalChange(const std::string& dir, const Journal& journal, size_t i, Change& change,
                       std::string& error);
// The journal's last change, read from the end of the file alone; false
// when there is none or it cannot be read.
bool LastJournalChange(const std::string& dir, Change& change);

// The journal written anew beside the old one and renamed over it (as
// WriteReplacing does): the old one's changes from first to end copied from
// its file a piece at a time, then added, where there is one. Journal then
// tells the new file; its last is added, or else the caller's to set. False,
// with error set to why; placed tells whether the new journal is in place
// all the same (its folder could not be flushed after the rename).
bool WriteJournal(const std::string& dir, Journal& journal, size_t first, size_t end, const Change* added,
                  bool& placed, std::string& error);

}  // namespace wendrak::uo
