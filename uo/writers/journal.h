// The journal of a client's changes, wendrak-cli.journal beside its files:
// each change's text, the files it touches and every region's bytes before
// and after, in lines, for undo to put them back.
//
//   wendrak-cli journal 1
//   change import 0xC5BA
//   file gumpidx.mul rewritten 786432 786432
//   at 607416 ffffffffffffffffffffffff f01d00008c0d00002c001400
//
// Numbers are decimal, bytes hexadecimal. What is appended to a file is not
// journaled: it stays in the file.
#pragma once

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

// The journal's text, and its reading: false, with error set to why
// ("line 3: ..."), when the text is no journal of ours.
std::string JournalText(const std::vector<Change>& changes);
bool ParseJournal(std::string_view text, std::vector<Change>& changes, std::string& error);

// The folder's journal; none there is an empty one.
bool ReadJournal(const std::string& dir, std::vector<Change>& changes, std::string& error);

}  // namespace wendrak::uo
