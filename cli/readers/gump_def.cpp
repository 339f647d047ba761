#include "gump_def.h"

#include <string_view>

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

// Empty when the line holds a definition; else what is wrong.
std::string ParseLine(std::string_view line, uint32_t& orig, uint32_t& replacement) {
    if (!ReadId(line, orig)) return "no gump ID from 0 to 65534 at the start";
    SkipBlanks(line);
    const bool braced = !line.empty() && line.front() == '{';
    if (braced) line.remove_prefix(1);
    if (!ReadId(line, replacement)) return "no replacement gump ID from 0 to 65534";
    if (braced) {
        while (true) {
            SkipBlanks(line);
            if (!line.empty() && line.front() == '}') break;
            if (line.empty() || line.front() != ',') return "the replacement list has no closing \"}\"";
            line.remove_prefix(1);
            uint32_t ignored = 0;
            if (!ReadId(line, ignored)) return "the replacement list holds something other than gump IDs";
        }
        line.remove_prefix(1);
    }
    // The hue, which nothing here needs; a line without one is still read.
    SkipBlanks(line);
    while (!line.empty() && line.front() >= '0' && line.front() <= '9') line.remove_prefix(1);
    SkipBlanks(line);
    if (!line.empty()) return "something other than a hue after the replacement";
    return {};
}

}  // namespace

std::optional<uint32_t> GumpDef::Replacement(uint32_t id) const {
    const auto it = m_replacements.find(id);
    if (it == m_replacements.end()) return std::nullopt;
    return it->second;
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
            report(lineNumber, "longer than " + std::to_string(kMaxLine) + " characters");
        } else if (!text.empty()) {
            uint32_t orig = 0, replacement = 0;
            const std::string what = ParseLine(text, orig, replacement);
            if (!what.empty()) {
                report(lineNumber, what);
            } else {
                def.m_replacements.emplace(orig, replacement);
            }
        }
        line.clear();
        tooLong = false;
        ++lineNumber;
    };

    const uint64_t size = source.Size();
    char chunk[65536];
    for (uint64_t at = 0; at < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at));
        if (!source.ReadAt(at, chunk, n)) {
            def.m_problems.push_back({fileName, "cannot read past byte " + std::to_string(at)});
            return def;
        }
        at += n;
        for (size_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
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
            {fileName, std::to_string(problems - kMaxProblems) + " more lines that are no definitions"});
    }
    return def;
}

}  // namespace wendrak::cli
