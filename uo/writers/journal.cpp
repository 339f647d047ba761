#include "journal.h"

#include <algorithm>

#include "uo/system/files.h"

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

}  // namespace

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

}  // namespace wendrak::uo
