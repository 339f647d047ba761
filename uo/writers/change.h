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
// old bytes are never overwritten but in those regions. What was appended
// is given back (the file cut to its old size) where the change fails
// before its switch, and where undo has dropped it from the journal. What
// is appended may be in the file already (FileChange::inFile), written by
// the plan as it was made so that it is never held whole: the change then
// checks the file has its size after and flushes it. The files are
// switched in the change's order and put back the other way round, so that
// a definition file's line that sends the client to new frames goes in
// after them and out before them.
//
//   Change change{"import 0xC5BA", {{"gumpart.mul", FileChange::How::InPlace, ...}}};
//   Journal journal;
//   if (!ReadJournal(dir, journal, error)) ...
//   ApplyResult r = ApplyChange(dir, change, journal, error);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal.h"
#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

inline constexpr const char* kLockName = "wendrak-cli.lock";

// The n bytes of source at `at`, zeros past its end: what a small file grown
// with zeros holds there. A plan takes a region's bytes before from it; a
// read that fails is not told here, since the change checks every region
// again before it is made.
std::string BytesAt(ByteSource& source, uint64_t at, size_t n);

// The regions in the order of their offsets, as a FileChange keeps them.
void SortRegions(std::vector<Region>& regions);

// What a change would do, a line for each file and region, for a dry run.
std::vector<std::string> ChangeLines(const Change& change);

enum class ApplyResult {
    Done,
    Unchanged,  // failed before anything pointed at new bytes: the client is as it was
    Partly,     // failed after some regions were switched: undo puts them back
};

// Checks that every file is as the change expects, writes it as described
// above and adds it to the journal, which keeps the latest kJournalChanges
// that fit in kJournalMost bytes with it; a change whose text alone does
// not is refused. A failure before the switch gives back what was appended
// (each file cut to its old size). Error names the file and why; the
// caller holds the folder's lock.
ApplyResult ApplyChange(const std::string& dir, const Change& change, Journal& journal, std::string& error);

// Puts back the regions of the journal's last change where each holds its
// bytes after, or a mix of its bytes before and after (a write cut off part
// way); one that holds its bytes before is left. Then drops the change from
// the journal, and then cuts each appended file that still ends with what
// the change appended to its old size; one that cannot be cut keeps those
// bytes, with a note. Only a file written is opened for writing. Unchanged
// when a region holds other bytes, or a file another size, than the change
// left. Done with error set where the journal was written but its folder
// could not be flushed: the change is undone, but a power loss may bring
// back a journal that lists it (undo then finds nothing to put back).
ApplyResult UndoLast(const std::string& dir, Journal& journal, std::string& error, ProblemList& notes);

// A note where the journal's last change was cut off part way (undo puts it
// back, and the caller says how to run it): some of its
// regions hold their bytes after while others do not yet, or hold them in
// part. Only the journal's end is read, and nothing where there is none.
std::optional<Problem> CutOffNote(const std::string& dir);

}  // namespace wendrak::uo
