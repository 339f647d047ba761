#include "gump_def.h"

#include <string_view>

#include "text.h"

#include "core/gump_anim.h"

namespace wendrak::cli {
namespace {

// A line longer than this is no definition line.
constexpr size_t kMaxLine = 4096;
// Messages kept; the rest are counted.
constexpr size_t kMaxProblems = 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

// A decimal gump ID, 0 to 0xFFFE.
bool ReadId(std::string_view& s, uint32_t& id) {
    SkipBlanks(s);
    size_t n = 0;
    uint32_t value = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
        value = value * 10 + static_cast<uint32_t>(s[n] - '0');
        if (value > kLastGumpSlot) return false;
        ++n;
    }
    if (n == 0) return false;
    s.remove_prefix(n);
    id = value;
    return true;
}

// Empty when the line holds a definition; else what is wrong. The
// alternatives are appended to alternatives.
std::string ParseLine(std::string_view line, uint32_t& orig, uint32_t& hue,
                      std::vector<uint32_t>& alternatives) {
    if (!ReadId(line, orig)) return "no gump ID from 0 to 65534 at the start";
    SkipBlanks(line);
    const bool braced = !line.empty() && line.front() == '{';
    if (braced) line.remove_prefix(1);
    uint32_t alternative = 0;
    if (!ReadId(line, alternative)) return "no replacement gump ID from 0 to 65534";
    alternatives.push_back(alternative);
    if (braced) {
        while (true) {
            SkipBlanks(line);
            if (!line.empty() && line.front() == '}') break;
            if (line.empty() || line.front() != ',') return "the replacement list has no closing \"}\"";
            line.remove_prefix(1);
            if (!ReadId(line, alternative)) return "the replacement list holds something other than gump IDs";
            alternatives.push_back(alternative);
        }
        line.remove_prefix(1);
    }
    // The hue; a line without one has none.
    SkipBlanks(line);
    hue = 0;
    size_t digits = 0;
    while (!line.empty() && line.front() >= '0' && line.front() <= '9') {
        if (++digits <= 9) hue = hue * 10 + static_cast<uint32_t>(line.front() - '0');
        line.remove_prefix(1);
    }
    if (digits > 9) return "the hue has more than nine digits";
    SkipBlanks(line);
    if (!line.empty()) return "something other than a hue after the replacement";
    return {};
}

}  // namespace

bool GumpDef::Names(uint32_t orig) const {
    for (const GumpDefLine& line : m_lines) {
        if (line.orig == orig) return true;
    }
    return false;
}

GumpDef ReadGumpDef(ByteSource& source, const std::string& fileName) {
    GumpDef def;
    size_t problems = 0;
    auto report = [&](uint64_t lineNumber, const std::string& what) {
        if (++problems <= kMaxProblems) {
            def.m_problems.push_back({fileName, "line " + std::to_string(lineNumber) + ": " + what});
        }
    };

    std::string line;
    bool tooLong = false;
    uint64_t lineNumber = 1;
    auto finishLine = [&] {
        std::string_view text = line;
        const size_t hash = text.find('#'), slashes = text.find("//");
        text = text.substr(0, std::min(hash, slashes));
        SkipBlanks(text);
        if (tooLong) {
            report(lineNumber, "longer than " + Grouped(kMaxLine) + " characters");
        } else if (!text.empty()) {
            uint32_t orig = 0, hue = 0;
            const size_t first = def.m_alternatives.size();
            const std::string what = ParseLine(text, orig, hue, def.m_alternatives);
            if (!what.empty()) {
                def.m_alternatives.resize(first);
                report(lineNumber, what);
            } else {
                def.m_lines.push_back({orig, hue, lineNumber, static_cast<uint32_t>(first),
                                       static_cast<uint32_t>(def.m_alternatives.size() - first)});
            }
        }
        line.clear();
        tooLong = false;
        ++lineNumber;
    };

    const uint64_t size = source.Size();
    bool afterCr = false;
    char chunk[65536];
    for (uint64_t at = 0; at < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at));
        if (!source.ReadAt(at, chunk, n)) {
            def.m_problems.push_back({fileName, "cannot read past byte " + Grouped(at)});
            return def;
        }
        at += n;
        for (size_t i = 0; i < n; ++i) {
            // LF, CRLF and a CR alone each end a line.
            const bool lfAfterCr = chunk[i] == '\n' && afterCr;
            afterCr = chunk[i] == '\r';
            if (lfAfterCr) continue;
            if (chunk[i] == '\n' || chunk[i] == '\r') {
                finishLine();
            } else if (line.size() < kMaxLine) {
                line += chunk[i];
            } else {
                tooLong = true;
            }
        }
    }
    if (!line.empty() || tooLong) finishLine();
    if (problems > kMaxProblems) {
        def.m_problems.push_back(
            {fileName, Grouped(problems - kMaxProblems) + " more lines that are no definitions"});
    }
    return def;
}

}  // namespace wendrak::cli
