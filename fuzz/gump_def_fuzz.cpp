// gump.def: any text gives well-formed problems and the same answers when a
// line is put in front or a definition behind; lines made from the input
// read back as the definitions and problems they stand for.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds the lines from the rest.
#include <algorithm>
#include <map>
#include <set>

#include "uo/formats/def_text.h"
#include "uo/formats/gump_def.h"
#include "uo/formats/gump_index.h"
#include "fuzz_support.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;

constexpr char kName[] = "gump.def";

GumpDef Read(const std::string& text) {
    MemorySource source(text);
    return ReadGumpDef(source, kName);
}

// Every number in the text that could be a gump ID: only those can be
// defined or be replacements.
std::set<uint32_t> IdsIn(std::string_view text) {
    std::set<uint32_t> ids;
    for (size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        uint64_t value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - '0'), 1 << 20);
        }
        if (value <= kLastGumpSlot) ids.insert(static_cast<uint32_t>(value));
    }
    return ids;
}

// "line N: what" -> N and what; 0 for the other problems.
uint64_t LineOf(const Problem& p, std::string& what) {
    const std::string& problem = p.what;
    const std::string prefix = "line ";
    what = problem;
    if (!StartsWith(problem, prefix)) return 0;
    size_t i = prefix.size();
    uint64_t line = 0;
    while (i < problem.size() && problem[i] >= '0' && problem[i] <= '9')
        line = line * 10 + (problem[i++] - '0');
    what = problem.substr(i);
    return line;
}

void CheckProblems(const GumpDef& def, uint64_t lines) {
    Require(def.Problems().size() <= kMaxDefProblems + 1,
            "at most kMaxDefProblems problems and a count of the rest");
    for (const Problem& p : def.Problems()) {
        Require(p.file == kName && !p.what.empty() && p.level == Level::Error,
                "a problem is an error that names the file and says what is wrong");
        std::string what;
        const uint64_t line = LineOf(p, what);
        Require(line <= lines, "a problem names a line of the file");
    }
}

// The lines as numbers: orig, hue, line, then the alternatives.
std::vector<std::vector<uint64_t>> Numbers(const GumpDef& def, uint64_t lineShift = 0) {
    std::vector<std::vector<uint64_t>> lines;
    for (const GumpDefLine& l : def.Lines()) {
        std::vector<uint64_t> n = {l.orig, l.hue, l.line + lineShift};
        for (uint32_t a : def.AlternativesOf(l)) n.push_back(a);
        lines.push_back(n);
    }
    return lines;
}

// LF, CR and CRLF each end one line.
uint64_t LinesIn(std::string_view text) {
    uint64_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    }
    return lines;
}

// What the client fills, for gumps drawn or not by a rule from the input:
// each fill is the first alternative of its line that existed then, and a
// line that filled nothing found none.
void CheckFills(const GumpDef& def, uint8_t seed) {
    auto drawn = [&](uint32_t id) { return (id * 2654435761u >> 24 & 3) == (seed & 3); };
    const GumpFills fills = GumpFills::Apply(def, drawn);
    auto existedBefore = [&](uint32_t id, uint64_t line) {
        const GumpFill* f = fills.Of(id);
        return drawn(id) || (f && f->line < line);
    };
    size_t filled = 0;
    for (const GumpDefLine& l : def.Lines()) {
        const GumpFill* f = fills.Of(l.orig);
        if (drawn(l.orig)) {
            Require(f == nullptr, "a gump that is drawn is never filled");
            continue;
        }
        if (f && f->line == l.line) {
            ++filled;
            Require(f->hue == l.hue, "a fill keeps its line's hue");
            const auto alternatives = def.AlternativesOf(l);
            bool seen = false;
            for (uint32_t a : alternatives) {
                if (a == f->source) {
                    seen = true;
                    break;
                }
                Require(!existedBefore(a, l.line),
                        "an earlier alternative that existed would have filled it");
            }
            Require(seen && existedBefore(f->source, l.line), "a fill is an alternative that existed then");
        } else if (!f || f->line > l.line) {
            for (uint32_t a : def.AlternativesOf(l))
                Require(!existedBefore(a, l.line), "a line fills its gump if any alternative existed");
        }
    }
    Require(filled == fills.Size(), "every fill comes from a line");
}

// Two bytes for a line to add, a byte for which gumps are drawn, then the
// text.
void Raw(Input& in) {
    const uint32_t added = in.U16() % kGumpSlotCount, addedTo = in.U16() % kGumpSlotCount;
    const uint8_t seed = in.U8();
    const std::string text(in.Rest());
    const GumpDef def = Read(text);
    CheckProblems(def, LinesIn(text));
    const std::set<uint32_t> ids = IdsIn(text);
    for (const GumpDefLine& l : def.Lines()) {
        Require(ids.count(l.orig) != 0 && l.line <= LinesIn(text), "a line's gump is a number of its text");
        for (uint32_t a : def.AlternativesOf(l)) Require(ids.count(a) != 0, "so are its alternatives");
    }
    CheckFills(def, seed);

    // A comment line in front moves every line and problem down a line and
    // changes nothing else.
    const GumpDef shifted = Read("# in front\n" + text);
    Require(Numbers(shifted) == Numbers(def, 1), "a comment in front changes no line but its number");
    Require(shifted.Problems().size() == def.Problems().size(), "nor adds a problem");
    for (size_t i = 0; i < def.Problems().size(); ++i) {
        std::string what, shiftedWhat;
        const uint64_t line = LineOf(def.Problems()[i], what);
        const uint64_t shiftedLine = LineOf(shifted.Problems()[i], shiftedWhat);
        Require(what == shiftedWhat && (line == 0 ? shiftedLine == 0 : shiftedLine == line + 1),
                "the same problem a line further down");
    }

    // A good line behind is one line more, whatever came before.
    const GumpDef more = Read(text + "\n" + std::to_string(added) + " {" + std::to_string(addedTo) + "} 0\n");
    Require(more.Problems() == def.Problems(), "a good line behind adds no problem");
    std::vector<std::vector<uint64_t>> expected = Numbers(def);
    // (A CR that ends the text and the LF before the new line are one CRLF.)
    expected.push_back({added, 0, LinesIn(text + "\n"), addedTo});
    Require(Numbers(more) == expected, "a line behind is read as written");
}

// Lines of three kinds, written as the clients' files have them.
void Written(Input& in) {
    std::string text;
    std::vector<std::vector<uint64_t>> expected;  // orig, hue, line, alternatives
    std::vector<uint64_t> badLines;
    const size_t count = in.U8() % 48;
    for (uint64_t line = 1; line <= count; ++line) {
        const uint8_t kind = in.U8();
        if (kind & 0x40) text += std::string(kind & 7, ' ');
        switch (kind % 4) {
            case 0:
            case 1: {
                const uint32_t orig = in.U16() % kGumpSlotCount;
                const uint32_t first = in.U16() % kGumpSlotCount;
                std::vector<uint64_t> numbers = {orig, 0, line, first};
                if (kind & 0x10) {
                    // Commas and blanks alike part a list's IDs, empty parts too.
                    static const char* const kSeparators[] = {", ", ",", " ", "\t", " ,, ", ","};
                    const uint8_t parts = in.U8();
                    text += std::to_string(orig) + " {" + (parts & 0x80 ? ", " : "") + std::to_string(first);
                    for (int n = kind >> 2 & 3; n > 0; --n) {
                        numbers.push_back(in.U16() % kGumpSlotCount);
                        text += kSeparators[(parts + n) % std::size(kSeparators)] +
                                std::to_string(numbers.back());
                    }
                    text += parts & 0x40 ? " ,}" : "}";
                } else {
                    text += std::to_string(orig) + "\t" + std::to_string(first);
                }
                if (kind & 0x20) {
                    numbers[1] = in.U8();
                    text += " " + std::to_string(numbers[1]);
                }
                if (kind & 0x80) text += kind & 8 ? " # 60000 {1} 0" : " // 1 2";
                expected.push_back(numbers);
                break;
            }
            case 2:
                text += kind & 8 ? "# 1 {2} 3" : "";
                break;
            case 3: {
                static const char* const kBad[] = {"abc {1} 0", "65535 {1} 0", "1 {65535} 0",
                                                   "1 {2 0",    "1 {2} hue",   "1 {2, x} 0",
                                                   "1 2 3 4",   "1 {2 3x} 0",  "1 {,} 0"};
                const uint8_t which = in.U8() % (std::size(kBad) + 1);
                text += which < std::size(kBad) ? kBad[which] : std::string(5000, '7');
                badLines.push_back(line);
                break;
            }
        }
        // The line ends real files have: LF, CRLF, and a CR alone; a CR alone
        // and an empty line after it would read as one CRLF.
        const bool emptyAfterCr = text.size() >= 1 && text.back() == '\r';
        text += emptyAfterCr || (kind & 0x04 && kind % 4 >= 2) ? "\r" : kind & 0x20 ? "\r\n" : "\n";
    }

    const GumpDef def = Read(text);
    CheckProblems(def, count + 1);
    Require(Numbers(def) == expected, "every line is read as written, in order");
    CheckFills(def, in.U8());
    const size_t kept = std::min(badLines.size(), kMaxDefProblems);
    Require(def.Problems().size() == kept + (badLines.size() > kMaxDefProblems ? 1 : 0),
            "one problem for each bad line");
    for (size_t i = 0; i < kept; ++i) {
        std::string what;
        Require(LineOf(def.Problems()[i], what) == badLines[i], "a problem names its line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
