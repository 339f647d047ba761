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

// A file of a change, opened and checked against what it expects there:
// `before` for a change to make, `after` for one to undo.
struct Opened {
    const FileChange* change = nullptr;
    std::string path;
    std::unique_ptr<FileToChange> file;  // InPlace
    std::string whole;                   // Rewritten: its bytes now
    std::vector<const Region*> todo;     // the regions to write
};

bool Open(const std::string& dir, const FileChange& f, bool undo, Opened& o, std::string& error) {
    o.change = &f;
    o.path = PathIn(dir, f.name);
    std::string why;
    const uint64_t expected = undo ? f.sizeAfter : f.sizeBefore;
    uint64_t size = 0;
    if (f.how == FileChange::How::InPlace) {
        if (!(o.file = FileToChange::Open(o.path, why))) {
            error = f.name + ": " + why;
            return false;
        }
        size = o.file->Size();
    } else {
        if (!CanReplaceNow(o.path, why) || !ReadWholeFile(o.path, UINT64_MAX, "", o.whole, why)) {
            error = f.name + ": " + why;
            return false;
        }
        size = o.whole.size();
    }
    // Undone, an appended file may have grown since: what later changes
    // appended stays.
    const bool sizeFits = undo && f.how == FileChange::How::InPlace ? size >= expected : size == expected;
    bool allBefore = true;
    for (const Region& r : f.regions) {
        std::string now(r.before.size(), '\0');
        if (o.file) {
            if (r.offset + now.size() > size || !o.file->ReadAt(r.offset, now.data(), now.size())) {
                error = f.name + ": cannot be read at offset " + Grouped(r.offset);
                return false;
            }
        } else {
            MemorySource whole(o.whole);
            now = BytesAt(whole, r.offset, now.size());
        }
        const std::string& want = undo ? r.after : r.before;
        if (now == want && now != r.before) {
            o.todo.push_back(&r);
            allBefore = false;
        } else if (now != r.before) {
            error = Changed(f, r);
            return false;
        }
    }
    // Undoing a change never made finds its regions as they were; the size
    // of a rewritten file then is the old one.
    if (undo && allBefore && f.how == FileChange::How::Rewritten && size == f.sizeBefore) return true;
    if (!sizeFits) {
        error = f.name + ": is " + Grouped(size) + " bytes, not the " + Grouped(expected) +
                (undo ? " the change left: something else changed it since" : " it was read as");
        return false;
    }
    if (!undo) {
        o.todo.clear();
        for (const Region& r : f.regions) o.todo.push_back(&r);
    }
    return true;
}

// Writes the regions to do, each run of adjacent ones in one write.
bool WriteRegions(Opened& o, bool undo, bool& wrote, std::string& error) {
    std::string why;
    for (size_t i = 0; i < o.todo.size();) {
        const uint64_t at = o.todo[i]->offset;
        std::string run;
        size_t j = i;
        for (; j < o.todo.size() && o.todo[j]->offset == at + run.size(); ++j) {
            run += undo ? o.todo[j]->before : o.todo[j]->after;
        }
        if (!o.file->WriteAt(at, run, why)) {
            error = o.change->name + ": " + why;
            return false;
        }
        wrote = true;
        i = j;
    }
    if (!o.todo.empty() && !o.file->Flush(why)) {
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

// The switch, either way: the small files replaced, then the big ones'
// regions written. Whether any region was written, with error set where
// one could not be.
bool Switch(std::vector<Opened>& files, bool undo, std::string& error) {
    bool switched = false;
    for (Opened& o : files) {
        if (o.file) continue;
        bool placed = false;
        if (!Replace(o, undo, placed, error)) return switched || placed;
        switched = switched || !o.todo.empty();
    }
    for (Opened& o : files) {
        if (o.file && !WriteRegions(o, undo, switched, error)) break;
    }
    return switched;
}

bool WriteJournal(const std::string& dir, const std::vector<Change>& changes, std::string& error) {
    std::string why;
    if (WriteReplacing(PathIn(dir, kJournalName), JournalText(changes), why)) return true;
    error = std::string(kJournalName) + ": " + why;
    return false;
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

std::string LittleEndian(uint64_t value, size_t bytes) {
    std::string out(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<char>(value >> (8 * i));
    return out;
}

std::vector<std::string> ChangeLines(const Change& change) {
    std::vector<std::string> lines;
    for (const FileChange& f : change.files) {
        if (!f.appended.empty()) {
            lines.push_back(f.name + ": " + Grouped(f.appended.size()) + " bytes appended at offset " +
                            Grouped(f.sizeBefore));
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

ApplyResult ApplyChange(const std::string& dir, const Change& change, std::vector<Change>& journal,
                        std::string& error) {
    error.clear();
    std::vector<Opened> files(change.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Open(dir, change.files[i], false, files[i], error)) return ApplyResult::Unchanged;
    }
    std::string why;
    for (Opened& o : files) {
        if (o.change->appended.empty()) continue;
        if (!o.file->WriteAt(o.change->sizeBefore, o.change->appended, why) || !o.file->Flush(why)) {
            error = o.change->name + ": " + why;
            return ApplyResult::Unchanged;
        }
    }
    std::vector<Change> kept = journal;
    // The journal keeps the regions, not the appended bytes (they stay in
    // the file): copied without them.
    Change entry{change.what, {}};
    for (const FileChange& f : change.files) {
        entry.files.push_back({f.name, f.how, f.sizeBefore, f.sizeAfter, {}, f.regions});
    }
    kept.push_back(std::move(entry));
    if (kept.size() > kJournalChanges) kept.erase(kept.begin(), kept.end() - kJournalChanges);
    if (!WriteJournal(dir, kept, error)) return ApplyResult::Unchanged;

    const bool switched = Switch(files, false, error);
    if (!error.empty()) {
        if (switched) {
            journal = std::move(kept);
            return ApplyResult::Partly;
        }
        // Nothing points at the new bytes: the journal need not list it.
        std::string ignored;
        WriteJournal(dir, journal, ignored);
        return ApplyResult::Unchanged;
    }
    journal = std::move(kept);
    return ApplyResult::Done;
}

ApplyResult UndoLast(const std::string& dir, std::vector<Change>& journal, std::string& error) {
    error.clear();
    if (journal.empty()) {
        error = "nothing to undo: the journal lists no change";
        return ApplyResult::Unchanged;
    }
    const Change& change = journal.back();
    std::vector<Opened> files(change.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Open(dir, change.files[i], true, files[i], error)) return ApplyResult::Unchanged;
    }
    const bool switched = Switch(files, true, error);
    if (!error.empty()) return switched ? ApplyResult::Partly : ApplyResult::Unchanged;
    std::vector<Change> kept(journal.begin(), journal.end() - 1);
    if (!WriteJournal(dir, kept, error)) return ApplyResult::Partly;
    journal = std::move(kept);
    return ApplyResult::Done;
}

}  // namespace wendrak::uo
