// gump.def: any text gives well-formed problems and the same answers when a
// line is put in front or a definition behind; lines made from the input
// read back as the definitions and problems they stand for.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds the lines from the rest.
#include <algorithm>
#include <map>
#include <set>

#include "cli/readers/gump_def.h"
#include "cli/readers/gump_index.h"
#include "fuzz_support.h"

namespace {

using namespace wendrak;
using namespace wendrak::cli;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;

constexpr char kName[] = "gump.def";
constexpr size_t kMaxProblems = 20;  // kept by the reader; one more counts the rest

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
    Require(def.Problems().size() <= kMaxProblems + 1, "at most 20 problems and a count of the rest");
    for (const Problem& p : def.Problems()) {
        Require(p.file == kName && !p.what.empty() && p.level == Level::Error,
                "a problem is an error that names the file and says what is wrong");
        std::string what;
        const uint64_t line = LineOf(p, what);
        Require(line <= lines, "a problem names a line of the file");
    }
}

// Two bytes for a definition to add, then the text.
void Raw(Input& in) {
    const uint32_t added = in.U16() % kGumpSlotCount, addedTo = in.U16() % kGumpSlotCount;
    const std::string text(in.Rest());
    const uint64_t lines = 1 + std::count(text.begin(), text.end(), '\n');
    const GumpDef def = Read(text);
    CheckProblems(def, lines);
    const std::set<uint32_t> ids = IdsIn(text);
    size_t found = 0;
    for (uint32_t id : ids) {
        if (const auto r = def.Replacement(id)) {
            ++found;
            Require(ids.count(*r) != 0, "a replacement is a number of the text");
        }
    }
    Require(found == def.Size(), "only numbers of the text are defined");

    // A comment line in front moves every problem down a line and changes
    // nothing else.
    const GumpDef shifted = Read("# in front\n" + text);
    Require(shifted.Size() == def.Size(), "a comment in front defines nothing");
    for (uint32_t id : ids)
        Require(shifted.Replacement(id) == def.Replacement(id), "nor changes a definition");
    Require(shifted.Problems().size() == def.Problems().size(), "nor adds a problem");
    for (size_t i = 0; i < def.Problems().size(); ++i) {
        std::string what, shiftedWhat;
        const uint64_t line = LineOf(def.Problems()[i], what);
        const uint64_t shiftedLine = LineOf(shifted.Problems()[i], shiftedWhat);
        Require(what == shiftedWhat && (line == 0 ? shiftedLine == 0 : shiftedLine == line + 1),
                "the same problem a line further down");
    }

    // A definition behind counts unless the gump has one already.
    const GumpDef more = Read(text + "\n" + std::to_string(added) + " {" + std::to_string(addedTo) + "} 0\n");
    Require(more.Problems() == def.Problems(), "a good line behind adds no problem");
    if (def.Replacement(added)) {
        Require(more.Size() == def.Size() && more.Replacement(added) == def.Replacement(added),
                "the first line for a gump counts");
    } else {
        Require(more.Size() == def.Size() + 1 && more.Replacement(added) == addedTo,
                "a line for a new gump defines it");
    }
}

// Lines of three kinds, written as the clients' files have them.
void Written(Input& in) {
    std::string text;
    std::map<uint32_t, uint32_t> defined;  // the first line for a gump counts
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
                if (kind & 0x10) {
                    text += std::to_string(orig) + " {" + std::to_string(first);
                    for (int n = kind >> 2 & 3; n > 0; --n)
                        text += ", " + std::to_string(in.U16() % kGumpSlotCount);
                    text += "}";
                } else {
                    text += std::to_string(orig) + "\t" + std::to_string(first);
                }
                if (kind & 0x20) text += " " + std::to_string(in.U8());
                if (kind & 0x80) text += kind & 8 ? " # 60000 {1} 0" : " // 1 2";
                defined.emplace(orig, first);
                break;
            }
            case 2:
                text += kind & 8 ? "# 1 {2} 3" : "";
                break;
            case 3: {
                static const char* const kBad[] = {"abc {1} 0", "65535 {1} 0", "1 {65535} 0", "1 {2 0",
                                                   "1 {2} hue", "1 {2, x} 0",  "1 2 3 4"};
                const uint8_t which = in.U8() % 8;
                text += which < 7 ? kBad[which] : std::string(5000, '7');
                badLines.push_back(line);
                break;
            }
        }
        text += kind & 0x20 ? "\r\n" : "\n";
    }

    const GumpDef def = Read(text);
    CheckProblems(def, count + 1);
    Require(def.Size() == defined.size(), "every gump with a line is defined");
    for (const auto& [orig, replacement] : defined) {
        Require(def.Replacement(orig) == replacement, "a gump has the first replacement of its first line");
    }
    const size_t kept = std::min(badLines.size(), kMaxProblems);
    Require(def.Problems().size() == kept + (badLines.size() > kMaxProblems ? 1 : 0),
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
