#include "change.h"

#include <algorithm>
#include <memory>

#include "uo/system/files.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

std::string WithRegions(std::string bytes, const FileChange& f, bool back) {
    bytes.resize(back ? f.sizeAfter : std::max(bytes.size(), f.sizeAfter), '\0');
    for (const Region& r : f.regions) {
        const std::string& put = back ? r.before : r.after;
        bytes.replace(r.offset, put.size(), put);
    }
    bytes.resize(back ? f.sizeBefore : f.sizeAfter);
    return bytes;
}

std::string Changed(const FileChange& f, const Region& r) {
    return f.name + ": the bytes at offset " + Grouped(r.offset) +
           " are not what the change left there: something else changed it since";
}

// Whether each byte is the region's before or its after byte: what a write
// of it cut off part way leaves (a torn row), or either whole.
bool BeforeOrAfter(std::string_view now, const Region& r) {
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != r.before[i] && now[i] != r.after[i]) return false;
    }
    return true;
}

// The region's bytes now: false where they cannot be read.
bool Now(ByteSource& file, bool zerosPastEnd, const Region& r, std::string& now) {
    if (zerosPastEnd) {
        now = BytesAt(file, r.offset, r.before.size());
        return true;
    }
    now.assign(r.before.size(), '\0');
    return r.offset + now.size() <= file.Size() && file.ReadAt(r.offset, now.data(), now.size());
}

// A file of a change, opened and checked against what it expects there:
// `before` for a change to make, `after` (or a mix of both, or before) for
// one to undo. Opened for writing only where it is written.
struct Opened {
    const FileChange* change = nullptr;
    std::string path;
    std::unique_ptr<File> reader;        // InPlace, undone: to check it
    std::unique_ptr<FileToChange> file;  // InPlace, where it is written
    std::string whole;                   // Rewritten: its bytes now
    std::vector<const Region*> todo;     // the regions to write
    bool appending = false;              // made: bytes appended to it, which a failure gives back
    bool giveBack = false;               // undone: it ends with the change's appended bytes
};

bool Open(const std::string& dir, const FileChange& f, bool undo, Opened& o, std::string& error) {
    o.change = &f;
    o.path = PathIn(dir, f.name);
    std::string why;
    const bool inPlace = f.how == FileChange::How::InPlace;
    const uint64_t expected = undo || f.inFile ? f.sizeAfter : f.sizeBefore;
    if (inPlace && !undo) {
        if (!(o.file = FileToChange::Open(o.path, why))) {
            error = f.name + ": " + why;
            return false;
        }
    } else if (inPlace) {
        if (!(o.reader = File::Open(o.path, why))) {
            error = f.name + ": " + why;
            return false;
        }
    } else if ((!undo && !CanReplaceNow(o.path, why)) ||
               !ReadWholeFile(o.path, UINT64_MAX, "", o.whole, why)) {
        error = f.name + ": " + why;
        return false;
    }
    MemorySource whole(o.whole);
    ByteSource& source = o.file ? *o.file : o.reader ? *o.reader : static_cast<ByteSource&>(whole);
    const uint64_t size = source.Size();
    std::string now;
    for (const Region& r : f.regions) {
        if (!Now(source, !inPlace, r, now)) {
            error = f.name + ": cannot be read at offset " + Grouped(r.offset);
            return false;
        }
        if (now == r.before) continue;
        if (!undo || !BeforeOrAfter(now, r)) {
            error = Changed(f, r);
            return false;
        }
        o.todo.push_back(&r);
    }
    // Undoing a change never made, or put back already, finds its regions
    // as they were: the file then is as before, whatever an appended file
    // holds past its old end.
    const bool asBefore = undo && o.todo.empty() && (inPlace ? size >= f.sizeBefore : size == f.sizeBefore);
    // Undone, an appended file may have grown since: what later changes
    // appended stays.
    const bool sizeFits = undo && inPlace ? size >= expected : size == expected;
    if (!asBefore && !sizeFits) {
        error = f.name + ": is " + Grouped(size) + " bytes, not the " + Grouped(expected) +
                (undo ? " the change left: something else changed it since" : " it was read as");
        return false;
    }
    if (!undo) {
        for (const Region& r : f.regions) o.todo.push_back(&r);
        return true;
    }
    o.giveBack = inPlace && size == f.sizeAfter && f.sizeAfter > f.sizeBefore;
    if (o.todo.empty()) return true;
    if (inPlace && !(o.file = FileToChange::Open(o.path, why))) {
        error = f.name + ": " + why;
        return false;
    }
    if (!inPlace && !CanReplaceNow(o.path, why)) {
        error = f.name + ": " + why;
        return false;
    }
    return true;
}

// Writes the regions to do that are (or are not) last, each run of
// adjacent ones in one write, then flushes them. A write that fails may
// have written part of its run: it counts as written.
bool WriteRegions(Opened& o, bool undo, bool last, bool& wrote, std::string& error) {
    std::string why;
    bool any = false;
    for (size_t i = 0; i < o.todo.size();) {
        if (o.todo[i]->last != last) {
            ++i;
            continue;
        }
        const uint64_t at = o.todo[i]->offset;
        std::string run;
        size_t j = i;
        for (; j < o.todo.size() && o.todo[j]->last == last && o.todo[j]->offset == at + run.size(); ++j) {
            run += undo ? o.todo[j]->before : o.todo[j]->after;
        }
        wrote = any = true;
        if (!o.file->WriteAt(at, run, why)) {
            error = o.change->name + ": " + why;
            return false;
        }
        i = j;
    }
    if (any && !o.file->Flush(why)) {
        error = o.change->name + ": " + why;
        return false;
    }
    return true;
}

// placed: the new file is in place, even where error is then set.
bool Replace(Opened& o, bool undo, bool& placed, std::string& error) {
    if (o.todo.empty()) return true;
    std::string why;
    if (!WriteReplacing(o.path + ".bak", o.whole, why)) {
        error = o.change->name + ".bak: " + why;
        return false;
    }
    if (!WriteReplacing(o.path, WithRegions(o.whole, *o.change, undo), why, Flush::Each, Specials::Refused,
                        &placed)) {
        error = o.change->name + ": " + why;
        return false;
    }
    return true;
}

// The switch, either way: file by file in the change's order, the other
// way round when it is undone, so that a file that sends the client to
// what another holds (a definition file's line) goes after it and is put
// back before it; a small file replaced, a big one's regions written, those
// that make the others seen last (first when undone). Whether any region
// was written, with error set where one could not be.
bool Switch(std::vector<Opened>& files, bool undo, std::string& error) {
    bool switched = false;
    for (size_t k = 0; k < files.size(); ++k) {
        Opened& o = files[undo ? files.size() - 1 - k : k];
        if (o.change->how == FileChange::How::Rewritten) {
            bool placed = false;
            if (!Replace(o, undo, placed, error)) return switched || placed;
            switched = switched || !o.todo.empty();
        } else if (o.file && (!WriteRegions(o, undo, undo, switched, error) ||
                              !WriteRegions(o, undo, !undo, switched, error))) {
            return switched;
        }
    }
    return switched;
}

// A change that failed before its switch gives back what it appended: each
// file cut to its old size and flushed. A file that cannot be is told in
// error, after why the change failed.
void GiveBack(std::vector<Opened>& files, std::string& error) {
    std::string why;
    for (Opened& o : files) {
        if (!o.appending) continue;
        if (!o.file->Truncate(o.change->sizeBefore, why) || !o.file->Flush(why))
            error += "; " + o.change->name + ": the bytes appended to it stay: " + why;
    }
}

}  // namespace

std::string BytesAt(ByteSource& source, uint64_t at, size_t n) {
    std::string out(n, '\0');
    if (at < source.Size()) {
        const size_t have = static_cast<size_t>(std::min<uint64_t>(n, source.Size() - at));
        source.ReadAt(at, out.data(), have);
    }
    return out;
}

void SortRegions(std::vector<Region>& regions) {
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.offset < b.offset; });
}

std::vector<std::string> ChangeLines(const Change& change) {
    std::vector<std::string> lines;
    for (const FileChange& f : change.files) {
        if (f.how == FileChange::How::InPlace && f.sizeAfter > f.sizeBefore) {
            lines.push_back(f.name + ": " + Grouped(f.sizeAfter - f.sizeBefore) +
                            " bytes appended at offset " + Grouped(f.sizeBefore));
        }
        if (f.how == FileChange::How::Rewritten && !f.regions.empty()) {
            lines.push_back(f.name + ": written anew, " + Grouped(f.sizeAfter) + " bytes (was " +
                            Grouped(f.sizeBefore) + "), the old one kept as " + f.name + ".bak");
        }
        for (const Region& r : f.regions) {
            lines.push_back(f.name + ": " + Grouped(r.before.size()) + " bytes at offset " +
                            Grouped(r.offset) + (r.what.empty() ? "" : ": " + r.what));
        }
    }
    return lines;
}

ApplyResult ApplyChange(const std::string& dir, const Change& change, Journal& journal, std::string& error) {
    error.clear();
    // The journal keeps the regions, not the appended bytes (they stay in
    // the file): copied without them.
    Change entry{change.what, {}};
    for (const FileChange& f : change.files) {
        entry.files.push_back({f.name, f.how, f.sizeBefore, f.sizeAfter, {}, f.regions});
    }
    const uint64_t length = ChangeText(entry).size();
    if (JournalFirstLineLength() + length > kJournalMost) {
        error = std::string(kJournalName) + ": the change would take " + Grouped(length) +
                " bytes of it, more than the " + Grouped(kJournalMost) +
                " a journal holds: make it in smaller parts";
        return ApplyResult::Unchanged;
    }
    // The older changes kept: the latest that leave room for it.
    const size_t count = journal.spans.size();
    size_t first = count >= kJournalChanges ? count - (kJournalChanges - 1) : 0;
    uint64_t total = JournalFirstLineLength() + length;
    for (size_t i = first; i < count; ++i) total += journal.Length(i);
    while (total > kJournalMost) total -= journal.Length(first++);

    std::vector<Opened> files(change.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Open(dir, change.files[i], false, files[i], error)) return ApplyResult::Unchanged;
    }
    std::string why;
    for (Opened& o : files) {
        const FileChange& f = *o.change;
        if (f.appended.empty() && !f.inFile) continue;
        o.appending = true;
        if (!(f.inFile || o.file->WriteAt(f.sizeBefore, f.appended, why)) || !o.file->Flush(why)) {
            error = o.change->name + ": " + why;
            GiveBack(files, error);
            return ApplyResult::Unchanged;
        }
    }
    // Where the journal may list the change all the same (its rename made,
    // its folder not flushed), the change lists regions that hold their
    // bytes before: undo passes over them.
    Change previous = first < count ? journal.last : Change{};
    bool placed = false;
    if (!WriteJournal(dir, journal, first, count, &entry, placed, error)) {
        GiveBack(files, error);
        return ApplyResult::Unchanged;
    }
    const bool switched = Switch(files, false, error);
    if (error.empty()) return ApplyResult::Done;
    if (switched) return ApplyResult::Partly;
    // Nothing points at the new bytes: the journal need not list it, and
    // once it no longer does, what was appended is given back.
    if (WriteJournal(dir, journal, 0, journal.spans.size() - 1, nullptr, placed, why) || placed) {
        journal.last = std::move(previous);
        GiveBack(files, error);
    }
    return ApplyResult::Unchanged;
}

ApplyResult UndoLast(const std::string& dir, Journal& journal, std::string& error, ProblemList& notes) {
    error.clear();
    if (journal.Empty()) {
        error = "nothing to undo: the journal lists no change";
        return ApplyResult::Unchanged;
    }
    const Change& change = journal.last;
    std::vector<Opened> files(change.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Open(dir, change.files[i], true, files[i], error)) return ApplyResult::Unchanged;
    }
    const size_t count = journal.spans.size();
    Change previous;
    if (count > 1 && !ReadJournalChange(dir, journal, count - 2, previous, error))
        return ApplyResult::Unchanged;
    const bool switched = Switch(files, true, error);
    if (!error.empty()) return switched ? ApplyResult::Partly : ApplyResult::Unchanged;
    // The change is dropped from the journal before its appended bytes are
    // given back: a journal that lists it never names a file shorter than
    // the change left, unless its regions hold their bytes before.
    bool placed = false;
    const bool dropped = WriteJournal(dir, journal, 0, count - 1, nullptr, placed, error);
    if (!dropped && !placed) return ApplyResult::Partly;
    std::string why;
    for (Opened& o : files) {
        if (!o.giveBack) continue;
        const FileChange& f = *o.change;
        if (!o.file) o.file = FileToChange::Open(o.path, why);
        // Cut but not flushed, it may come back whole after a power loss.
        const std::string kept = !o.file || !o.file->Truncate(f.sizeBefore, why) ? "keeps"
                                 : !o.file->Flush(why)                           ? "may keep"
                                                                                 : "";
        if (!kept.empty()) {
            notes.push_back({f.name,
                             kept + " the " + Grouped(f.sizeAfter - f.sizeBefore) +
                                 " bytes the change appended, pointed at by nothing: " + why,
                             Level::Note});
        }
    }
    journal.last = std::move(previous);
    return ApplyResult::Done;
}

std::optional<Problem> CutOffNote(const std::string& dir) {
    Change last;
    if (!LastJournalChange(dir, last)) return std::nullopt;
    size_t after = 0, before = 0, torn = 0;
    std::string why, now;
    for (const FileChange& f : last.files) {
        std::unique_ptr<File> file = File::Open(PathIn(dir, f.name), why);
        if (!file) continue;
        for (const Region& r : f.regions) {
            if (!Now(*file, f.how == FileChange::How::Rewritten, r, now) || r.before == r.after) continue;
            if (now == r.after) {
                ++after;
            } else if (now == r.before) {
                ++before;
            } else if (BeforeOrAfter(now, r)) {
                ++torn;
            }
        }
    }
    if (torn == 0 && (after == 0 || before == 0)) return std::nullopt;
    return Problem{kJournalName, "the last change (" + last.what + ") was cut off part way", Level::Note};
}

}  // namespace wendrak::uo
