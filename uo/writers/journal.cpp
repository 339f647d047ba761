/*
 * Reads and writes the journal of changes as lines of text: a first line, then for each change its
 * "change" line, its "file" lines and, under each file, "at" lines with the bytes before and after
 * in hex. One Parser checks the lines, whether they come from a text in memory or from a file read
 * in pieces, and its End must follow the last line to close the last change. Reading a journal
 * keeps only the place of each change and the last change itself; another is read again by its
 * place. Writing copies the changes kept as raw bytes into a new file that then takes the
 * journal's place.
 */
#include "journal.h"

#include <algorithm>
#include <memory>

#include "core/number_text.h"
#include "uo/system/files.h"

namespace wendrak::uo {
namespace {

constexpr std::string_view kJournalFirstLine = "wendrak-cli journal 1";
constexpr size_t kMaxWhat = 4096;
// Counted for each file of a change, not over the whole change.
constexpr size_t kMaxRegions = size_t{1} << 20;

std::string HexOf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are taken unsigned, since a negative char would index before the digits: 0xC5
    // gives "c5".
    for (unsigned char b : bytes) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 15];
    }
    return out;
}

// An empty text passes and gives no bytes, so the caller refuses an empty region itself. On
// failure out may hold the bytes read so far.
bool BytesOfHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0 || hex.size() > 2 * kMaxRegionLength) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        // Written in lower case: upper case is no journal of ours.
        const std::string_view pair = hex.substr(i, 2);
        if (std::any_of(pair.begin(), pair.end(), [](char c) { return c >= 'A' && c <= 'F'; })) return false;
        const DigitRun run = ReadDigits(pair, 16);
        if (run.length != 2) return false;
        out += static_cast<char>(run.value);
    }
    return true;
}

// A decimal number of at most 18 digits, as the journal writes sizes and
// offsets.
bool NumberOf(std::string_view text, uint64_t& out) {
    const DigitRun run = ReadDigits(text, 10);
    out = run.value;
    // Eighteen digits stay below 10 to the 18th, so an offset plus a region's length cannot
    // overflow 64 bits. The run must cover the whole text, which refuses signs and trailing
    // characters.
    return run.length == text.size() && !text.empty() && text.size() <= 18;
}

// A name of the client's folder, never a path elsewhere.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // A space is not refused here, but it splits the name into two words and the file line then
    // fails its count of five.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

// Two spaces in a row give an empty word, which upsets the counts and so refuses the line; a
// single space at the end gives none. The words are views into the line and must be copied to
// outlive it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < line.size();) {
        const size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// A line that no journal has: longer than a change's text and its word.
constexpr size_t kMaxLine = kMaxWhat + 64;
// The pieces a journal is read and copied in.
constexpr size_t kPiece = size_t{64} << 10;

// The journal's lines taken in turn, each change checked as it comes; a
// change whole is kept in `all` where it is given, else let go but the
// last and its place in the text.
class Parser {
public:
    // header: the text starts with the journal's first line.
    Parser(bool header, std::vector<Change>* all) : m_header(header), m_all(all) {}

    // The next line, which starts at offset; false, with error set, when it
    // is no line of a journal.
    bool Line(std::string_view line, uint64_t offset, std::string& error);
    // The text's end, at size.
    bool End(uint64_t size, std::string& error);

    // Each span runs from the start of its "change" line to the start of the next one, or to the
    // text's end. It is opened empty, and its end is set only when the next change or End comes.
    std::vector<Journal::Span> spans;
    Change last;  // the change being read, then the last one

private:
    bool Fail(const std::string& why, std::string& error) const {
        error = "line " + std::to_string(m_number) + ": " + why;
        return false;
    }
    bool m_header;
    std::vector<Change>* m_all;
    size_t m_number = 0;
};

// The order of lines carries the structure: a file belongs to the change last begun, and a region
// to the file last named.
bool Parser::Line(std::string_view line, uint64_t offset, std::string& error) {
    ++m_number;
    if (m_header && m_number == 1) {
        if (line != kJournalFirstLine)
            return Fail("not a journal: its first line is not \"" + std::string(kJournalFirstLine) + '"',
                        error);
        return true;
    }
    if (line.size() > kMaxLine) return Fail("longer than any line of a journal", error);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) return Fail("an empty line", error);
    if (w[0] == "change") {
        if (spans.size() == kJournalChanges) return Fail("more changes than a journal keeps", error);
        // "change " is 7 characters, so a line of 8 has the shortest text allowed, one character.
        // The lower bound is tested first, which keeps the subtraction from wrapping.
        if (line.size() < 8 || line.size() - 7 > kMaxWhat) return Fail("a change without its text", error);
        // Only the start of another change shows that the one before is whole, so it is closed and
        // handed over here, before last is overwritten.
        if (!spans.empty()) {
            spans.back().to = offset;
            if (m_all) m_all->push_back(std::move(last));
        }
        spans.push_back({offset, offset});
        last = {std::string(line.substr(7)), {}};
    } else if (w[0] == "file") {
        uint64_t before = 0, after = 0;
        if (spans.empty()) return Fail("a file before any change", error);
        if (w.size() != 5 || !PlainName(w[1]) || (w[2] != "in-place" && w[2] != "rewritten") ||
            !NumberOf(w[3], before) || !NumberOf(w[4], after)) {
            return Fail("a file line is not: file NAME in-place|rewritten SIZE SIZE", error);
        }
        const auto how = w[2] == "in-place" ? FileChange::How::InPlace : FileChange::How::Rewritten;
        if (how == FileChange::How::InPlace && after < before)
            return Fail("an appended file that shrinks", error);
        last.files.push_back({std::string(w[1]), how, before, after, {}, {}});
    } else if (w[0] == "at") {
        if (spans.empty() || last.files.empty()) return Fail("a region before any file", error);
        FileChange& f = last.files.back();
        Region r;
        r.last = w.size() == 5 && w[4] == "last";
        if ((w.size() != 4 && !r.last) || !NumberOf(w[1], r.offset) || !BytesOfHex(w[2], r.before) ||
            !BytesOfHex(w[3], r.after) || r.before.size() != r.after.size() || r.before.empty()) {
            return Fail("a region line is not: at OFFSET HEX HEX [last], of the same length", error);
        }
        // In a file changed in place, regions may touch only what was there before the change; the
        // bytes appended past it have none. A rewritten file is measured by its new size.
        const uint64_t limit = f.how == FileChange::How::InPlace ? f.sizeBefore : f.sizeAfter;
        // The offset is tested first so that the subtraction cannot wrap. With a limit of 100,
        // four bytes at 96 pass and four at 97 do not.
        if (r.offset > limit || r.before.size() > limit - r.offset)
            return Fail("a region past the file's end", error);
        // Regions rise and never overlap, but may touch: after 4 bytes at offset 10 the next may
        // start at 14.
        if (!f.regions.empty() && r.offset < f.regions.back().offset + f.regions.back().before.size()) {
            return Fail("regions out of order", error);
        }
        if (f.regions.size() == kMaxRegions) return Fail("more regions than a change has", error);
        f.regions.push_back(std::move(r));
    } else {
        return Fail("an unknown line", error);
    }
    return true;
}

// A journal with its first line alone is valid and has no changes. Without a header even no lines
// at all pass, so a caller that needs a change must look at spans.
bool Parser::End(uint64_t size, std::string& error) {
    if (m_header && m_number == 0) return Fail("empty", error);
    if (!spans.empty()) {
        spans.back().to = size;
        if (m_all) m_all->push_back(std::move(last));
    }
    return true;
}

// The lines of the file from `from` to `to`, a piece at a time, to the
// parser. Error is the parser's, or why the file cannot be read.
bool ReadLines(File& file, uint64_t from, uint64_t to, Parser& parser, std::string& error) {
    // Holds a line's beginning from one piece to the next, as a line may cross the boundary;
    // lineAt stays at its true start in the file.
    std::string line;
    uint64_t lineAt = from;
    std::string piece;
    for (uint64_t at = from; at < to;) {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(kPiece, to - at)));
        if (!file.ReadAt(at, piece.data(), piece.size())) {
            error = "cannot be read";
            return false;
        }
        for (size_t i = 0; i < piece.size();) {
            const size_t end = std::min(piece.find('\n', i), piece.size());
            // A line past any journal's is held only so far as to be refused.
            const size_t room = line.size() <= kMaxLine ? kMaxLine + 1 - line.size() : 0;
            line.append(piece, i, std::min(end - i, room));
            // No newline in the rest of this piece: the line goes on in the next one, or ends with
            // the range.
            if (end == piece.size()) break;
            if (!parser.Line(line, lineAt, error)) return false;
            lineAt = at + end + 1;
            line.clear();
            i = end + 1;
        }
        at += piece.size();
    }
    // A last line without its newline is still parsed. After a final newline lineAt equals to, so
    // no empty line is made up and refused.
    if (lineAt < to && !parser.Line(line, lineAt, error)) return false;
    return parser.End(to, error);
}

std::string JournalPath(const std::string& dir) {
    return PathIn(dir, kJournalName);
}

// The journal opened to be read: null without error where there is none,
// with error where it is no regular file or cannot be opened.
std::unique_ptr<File> OpenJournal(const std::string& dir, std::string& error) {
    const std::string path = JournalPath(dir);
    std::string why;
    // Callers tell a missing journal from a failure by the error alone, so each path that returns
    // null for another reason must set it.
    if (!Replaceable(path, why)) {
        error = why;
        return nullptr;
    }
    if (!RegularFileSize(path)) return nullptr;
    std::unique_ptr<File> file = File::Open(path, why);
    if (!file) error = why;
    return file;
}

}  // namespace

// The inverse of what the parser reads, such as "at 96 00ff 01ff last". Nothing is escaped, so a
// change's text must be one line and a file's name must have no space.
std::string ChangeText(const Change& c) {
    std::string text = "change " + c.what + '\n';
    for (const FileChange& f : c.files) {
        text += "file " + f.name + (f.how == FileChange::How::InPlace ? " in-place " : " rewritten ") +
                std::to_string(f.sizeBefore) + ' ' + std::to_string(f.sizeAfter) + '\n';
        for (const Region& r : f.regions) {
            text += "at " + std::to_string(r.offset) + ' ' + HexOf(r.before) + ' ' + HexOf(r.after) +
                    (r.last ? " last\n" : "\n");
        }
    }
    return text;
}

std::string JournalText(const std::vector<Change>& changes) {
    std::string text(kJournalFirstLine);
    text += '\n';
    for (const Change& c : changes) text += ChangeText(c);
    return text;
}

// All or nothing: on failure changes is emptied, so no caller sees the part that parsed before the
// bad line.
bool ParseJournal(std::string_view text, std::vector<Change>& changes, std::string& error) {
    changes.clear();
    Parser parser(true, &changes);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (!parser.Line(text.substr(at, end - at), at, error)) {
            changes.clear();
            return false;
        }
        at = end + 1;
    }
    if (parser.End(text.size(), error)) return true;
    changes.clear();
    return false;
}

uint64_t Journal::Length(size_t i) const {
    // A last line without its newline gets one where it is copied.
    return spans[i].to - spans[i].from + (spans[i].to == size && !newlineAtEnd ? 1 : 0);
}

bool ReadJournal(const std::string& dir, Journal& journal, std::string& error) {
    // Cleared first, so a missing journal counts as an empty one and returns true, and a failure
    // leaves nothing of an earlier read.
    journal = {};
    std::string why;
    std::unique_ptr<File> file = OpenJournal(dir, why);
    if (!file && why.empty()) return true;  // nothing done yet
    Parser parser(true, nullptr);
    // The size is tested before any line is read; setting why makes the condition below skip the
    // reading.
    if (file && file->Size() > kJournalMost) why = "is longer than the 64 MiB any journal has";
    if (!file || !why.empty() || !ReadLines(*file, 0, file->Size(), parser, why)) {
        error = std::string(kJournalName) + ": " + why;
        return false;
    }
    journal.spans = std::move(parser.spans);
    journal.last = std::move(parser.last);
    journal.size = file->Size();
    char end = '\n';
    // The file has at least one byte here, since the parser refuses an empty journal, so the
    // subtraction cannot wrap.
    journal.newlineAtEnd = file->ReadAt(journal.size - 1, &end, 1) && end == '\n';
    return true;
}

// The index must be one of journal.spans. Those places hold only for the file they were read from,
// so a file of another size is refused.
bool ReadJournalChange(const std::string& dir, const Journal& journal, size_t i, Change& change,
                       std::string& error) {
    std::string why;
    std::unique_ptr<File> file = OpenJournal(dir, why);
    // The span starts at a "change" line, so the parser must not expect the journal's first line.
    Parser parser(false, nullptr);
    if (file && file->Size() != journal.size) why = "changed since it was read";
    if (!file || !why.empty() || !ReadLines(*file, journal.spans[i].from, journal.spans[i].to, parser, why)) {
        error = std::string(kJournalName) + ": " + (why.empty() ? "is no longer there" : why);
        return false;
    }
    change = std::move(parser.last);
    return true;
}

// Reads only the tail of the file and checks neither its first line nor the earlier changes. False
// means either that there is no change or that one could not be read.
bool LastJournalChange(const std::string& dir, Change& change) {
    std::string why;
    std::unique_ptr<File> file = OpenJournal(dir, why);
    if (!file || file->Size() > kJournalMost) return false;
    // The last line that starts a change, found from the end a piece at a
    // time; a change's text is one line, so no other line starts so.
    constexpr std::string_view kStart = "\nchange ";
    const uint64_t size = file->Size();
    std::string piece;
    for (uint64_t end = size; end > 0;) {
        const uint64_t from = end > kPiece ? end - kPiece : 0;
        // Each piece reaches 7 bytes into the one after it, so a start that straddles the boundary
        // is still found whole. For a file of 100000 bytes the pieces are 34464 to 100000, then 0
        // to 34471.
        piece.resize(static_cast<size_t>(std::min<uint64_t>(end + kStart.size() - 1, size) - from));
        if (!file->ReadAt(from, piece.data(), piece.size())) return false;
        const size_t found = piece.rfind(kStart);
        if (found != std::string::npos) {
            Parser parser(false, nullptr);
            // Skipping the newline that was matched puts the parser on the "change" line itself.
            if (!ReadLines(*file, from + found + 1, size, parser, why) || parser.spans.size() != 1)
                return false;
            change = std::move(parser.last);
            return true;
        }
        end = from;
    }
    return false;
}

// Keeps the changes from first up to but not including end, then adds the new one if given: a
// higher first drops the oldest, a lower end the newest. The journal object is updated only once
// the new file is in place. A false result with placed true means that the new journal is there
// although Commit failed.
bool WriteJournal(const std::string& dir, Journal& journal, size_t first, size_t end, const Change* added,
                  bool& placed, std::string& error) {
    placed = false;
    const auto fail = [&](const std::string& why) {
        error = std::string(kJournalName) + ": " + why;
        return false;
    };
    std::string why;
    std::unique_ptr<File> old;
    // The old file is needed only where changes are copied from it, so a journal can be begun
    // where none exists.
    if (first < end) {
        old = OpenJournal(dir, why);
        if (!old) return fail(why.empty() ? "is no longer there" : why);
        if (old->Size() != journal.size) return fail("changed since it was read");
    }
    std::vector<Journal::Span> spans;
    FileBeside file;
    std::string text(kJournalFirstLine);
    text += '\n';
    if (!file.Open(JournalPath(dir), why) || !file.Append(text, why)) return fail(why);
    uint64_t at = text.size();
    std::string piece;
    for (size_t i = first; i < end; ++i) {
        const Journal::Span& span = journal.spans[i];
        // Copied byte for byte and not parsed again, so the changes kept stay exactly as they were
        // written.
        for (uint64_t from = span.from; from < span.to;) {
            piece.resize(static_cast<size_t>(std::min<uint64_t>(kPiece, span.to - from)));
            if (!old->ReadAt(from, piece.data(), piece.size())) return fail("cannot be read");
            if (!file.Append(piece, why)) return fail(why);
            from += piece.size();
        }
        // Only the old file's last change can lack its newline, and without one the next "change"
        // line would run into it. Length counts this added byte, which keeps the new spans in step
        // with the file.
        if (piece.empty() || piece.back() != '\n') {
            if (!file.Append("\n", why)) return fail(why);
        }
        spans.push_back({at, at + journal.Length(i)});
        at = spans.back().to;
    }
    if (added) {
        text = ChangeText(*added);
        if (!file.Append(text, why)) return fail(why);
        spans.push_back({at, at + text.size()});
        at += text.size();
    }
    // Windows renames nothing over a file open.
    old.reset();
    const bool committed = file.Commit(why);
    placed = file.Placed();
    // Tested by placed and not by committed, so that the spans match the file on disk even when
    // Commit reports a failure after the rename.
    if (placed) {
        journal.spans = std::move(spans);
        journal.size = at;
        journal.newlineAtEnd = true;
        if (added) journal.last = *added;
    }
    return committed || fail(why);
}

// The 21 characters of the first line and its newline make 22, the offset where the first change
// of a written journal starts.
uint64_t JournalFirstLineLength() {
    return kJournalFirstLine.size() + 1;
}

}  // namespace wendrak::uo
