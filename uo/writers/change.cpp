#include "change.h"

#include <algorithm>
#include <memory>

#include "uo/system/files.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr std::string_view kJournalFirstLine = "wendrak-cli journal 1";
constexpr size_t kMaxWhat = 4096;
constexpr size_t kMaxRegions = size_t{1} << 20;

std::string HexOf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 15];
    }
    return out;
}

bool BytesOfHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0 || hex.size() > 2 * kMaxRegionLength) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (char c : hex.substr(i, 2)) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
    }
    return true;
}

bool NumberOf(std::string_view text, uint64_t& out) {
    if (text.empty() || text.size() > 18) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// A name of the client's folder, never a path elsewhere.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < line.size();) {
        const size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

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

bool Replace(Opened& o, bool undo, std::string& error) {
    if (o.todo.empty()) return true;
    std::string why;
    if (!WriteReplacing(o.path + ".bak", o.whole, why)) {
        error = o.change->name + ".bak: " + why;
        return false;
    }
    if (!WriteReplacing(o.path, WithRegions(o.whole, *o.change, undo), why)) {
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
        if (!Replace(o, undo, error)) return switched;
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

std::string JournalText(const std::vector<Change>& changes) {
    std::string text(kJournalFirstLine);
    text += '\n';
    for (const Change& c : changes) {
        text += "change " + c.what + '\n';
        for (const FileChange& f : c.files) {
            text += "file " + f.name + (f.how == FileChange::How::InPlace ? " in-place " : " rewritten ") +
                    std::to_string(f.sizeBefore) + ' ' + std::to_string(f.sizeAfter) + '\n';
            for (const Region& r : f.regions) {
                text +=
                    "at " + std::to_string(r.offset) + ' ' + HexOf(r.before) + ' ' + HexOf(r.after) + '\n';
            }
        }
    }
    return text;
}

bool ParseJournal(std::string_view text, std::vector<Change>& changes, std::string& error) {
    changes.clear();
    size_t number = 0;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        changes.clear();
        return false;
    };
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (number == 1) {
            if (line != kJournalFirstLine) return fail("not a journal of wendrak-cli");
            continue;
        }
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) return fail("an empty line");
        if (w[0] == "change") {
            if (changes.size() == kJournalChanges) return fail("more changes than a journal keeps");
            if (line.size() < 8 || line.size() - 7 > kMaxWhat) return fail("a change without its text");
            changes.push_back({std::string(line.substr(7)), {}});
        } else if (w[0] == "file") {
            uint64_t before = 0, after = 0;
            if (changes.empty()) return fail("a file before any change");
            if (w.size() != 5 || !PlainName(w[1]) || (w[2] != "in-place" && w[2] != "rewritten") ||
                !NumberOf(w[3], before) || !NumberOf(w[4], after)) {
                return fail("a file line is not: file NAME in-place|rewritten SIZE SIZE");
            }
            const auto how = w[2] == "in-place" ? FileChange::How::InPlace : FileChange::How::Rewritten;
            if (how == FileChange::How::InPlace && after < before)
                return fail("an appended file that shrinks");
            changes.back().files.push_back({std::string(w[1]), how, before, after, {}, {}});
        } else if (w[0] == "at") {
            if (changes.empty() || changes.back().files.empty()) return fail("a region before any file");
            FileChange& f = changes.back().files.back();
            Region r;
            if (w.size() != 4 || !NumberOf(w[1], r.offset) || !BytesOfHex(w[2], r.before) ||
                !BytesOfHex(w[3], r.after) || r.before.size() != r.after.size() || r.before.empty()) {
                return fail("a region line is not: at OFFSET HEX HEX, of the same length");
            }
            const uint64_t limit = f.how == FileChange::How::InPlace ? f.sizeBefore : f.sizeAfter;
            if (r.offset > limit || r.before.size() > limit - r.offset)
                return fail("a region past the file's end");
            if (!f.regions.empty() && r.offset < f.regions.back().offset + f.regions.back().before.size()) {
                return fail("regions out of order");
            }
            if (f.regions.size() == kMaxRegions) return fail("more regions than a change has");
            f.regions.push_back(std::move(r));
        } else {
            return fail("an unknown line");
        }
    }
    if (number == 0) return fail("empty");
    return true;
}

bool ReadJournal(const std::string& dir, std::vector<Change>& changes, std::string& error) {
    changes.clear();
    const std::string path = PathIn(dir, kJournalName);
    std::string why;
    // Nothing there: nothing done yet.
    if (!RegularFileSize(path) && Replaceable(path, why)) return true;
    std::string text;
    if (!ReadWholeFile(path, uint64_t{64} << 20, "is too long to be a journal of wendrak-cli", text, why) ||
        !ParseJournal(text, changes, why)) {
        error = std::string(kJournalName) + ": " + why;
        return false;
    }
    return true;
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
