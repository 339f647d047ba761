#include "mob_types.h"

#include <algorithm>
#include <string_view>

#include "anim_index.h"
#include "def_text.h"
#include "uo/base/text.h"

#include "core/number_text.h"

namespace wendrak::uo {
namespace {

constexpr const char* kTypeNames[] = {"MONSTER", "SEA_MONSTER", "ANIMAL", "HUMAN", "EQUIPMENT"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The next run of characters that are not blanks; empty at the line's end.
std::string_view Field(std::string_view& s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    size_t n = 0;
    while (n < s.size() && !IsBlank(s[n])) ++n;
    const std::string_view field = s.substr(0, n);
    s.remove_prefix(n);
    return field;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// The lines that the client passes over without a word, as notes of their
// kind; the line is not read.
constexpr std::string_view kNoFlags = "a line without flags: passed over, as the client passes over it";
constexpr std::string_view kOtherType =
    "a type that is not MONSTER, SEA_MONSTER, ANIMAL, HUMAN or EQUIPMENT: passed over, as the client passes "
    "over it";

// Empty when the line holds a body; else what is wrong. skip is set to the
// kind of a line that the client passes over, and then nothing is wrong.
// What follows the flags (a further column, a comment) is not the
// client's business, nor ours.
std::string ParseLine(std::string_view text, MobTypeLine& m, std::string_view& skip) {
    const std::string_view id = Field(text);
    const DigitRun body = ReadDigits(id, 10, kMaxAnimBody);
    if (body.length != id.size() || body.tooLarge) return "no body ID from 0 to 65535 at the start";
    m.id = static_cast<uint32_t>(body.value);

    const std::string_view type = Field(text);
    if (type.empty()) {
        skip = kNoFlags;
        return {};
    }
    size_t t = 0;
    while (t < std::size(kTypeNames) && !SameLetters(type, kTypeNames[t])) ++t;
    if (t == std::size(kTypeNames)) {
        skip = kOtherType;
        return {};
    }
    m.type = static_cast<MobType>(t);

    std::string_view flags = Field(text);
    if (flags.empty()) {
        skip = kNoFlags;
        return {};
    }
    // As the C library reads hexadecimal, a "0x" in front is allowed.
    if (flags.size() > 2 && flags[0] == '0' && (flags[1] == 'x' || flags[1] == 'X')) flags.remove_prefix(2);
    // Digits past 32 bits tell more than what follows them.
    const DigitRun bits = ReadDigits(flags, 16, UINT32_MAX);
    if (bits.tooLarge) return "the flags have more than eight hexadecimal digits";
    if (bits.length != flags.size())
        return "the flags \"" + std::string(flags.substr(0, 40)) + "\" are not hexadecimal";
    m.flags = static_cast<uint32_t>(bits.value);
    return {};
}

}  // namespace

const char* MobTypeName(MobType type) {
    return kTypeNames[static_cast<size_t>(type)];
}

const MobTypeLine* MobTypes::Lookup(uint32_t id) const {
    const auto it = std::lower_bound(m_bodies.begin(), m_bodies.end(), id,
                                     [](const MobTypeLine& m, uint32_t v) { return m.id < v; });
    return it != m_bodies.end() && it->id == id ? &*it : nullptr;
}

MobTypes ReadMobTypes(ByteSource& source, const std::string& fileName) {
    MobTypes types;
    std::vector<MobTypeLine> lines;
    DefProblems problems(fileName, types.m_problems);
    // A line cut off by a failed read is not known whole: the reader gives
    // none of it.
    ReadDefinitions(source, problems, 0, [&](std::string_view text, uint64_t number) {
        MobTypeLine m;
        std::string_view skip;
        const std::string what = ParseLine(text, m, skip);
        if (!what.empty()) {
            problems.Add(number, what);
        } else if (!skip.empty()) {
            problems.Note(number, skip);
        } else {
            m.line = number;
            lines.push_back(m);
        }
    });

    // The later line of a body counts: sorted by ID and line, then the last
    // of each. (The line numbers keep the order a stable sort would, without
    // the temporary buffer one asks for.)
    std::sort(lines.begin(), lines.end(), [](const MobTypeLine& a, const MobTypeLine& b) {
        return a.id != b.id ? a.id < b.id : a.line < b.line;
    });
    uint64_t repeats = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && lines[i + 1].id == lines[i].id) {
            ++repeats;
            continue;
        }
        types.m_bodies.push_back(lines[i]);
    }
    if (repeats > 0) {
        types.m_problems.push_back({fileName,
                                    Grouped(repeats) + (repeats == 1 ? " line is" : " lines are") +
                                        " for a body that a later line is for too; the later line counts",
                                    Level::Note});
    }
    return types;
}

}  // namespace wendrak::uo
