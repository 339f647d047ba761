// bodyconv.def and equipconv.def: any text gives lines and problems that
// agree and name the file and a line of it, and the same answers a line
// further down when a comment line is put in front; lines the test writer
// makes from the input read back as written.
//
// The first byte picks the mode: even reads the rest as a file, odd builds
// the lines from the rest. The next byte picks the file: even bodyconv.def,
// odd equipconv.def.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/gump_anim.h"
#include "uo/formats/def_text.h"
#include "uo/formats/body_conv.h"
#include "uo/formats/equip_conv.h"
#include "fuzz_support.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;

// The readers are given these names and the problems must carry them back, so CheckProblems
// compares against the same constant that ReadBody or ReadEquip passed in.
constexpr char kBodyName[] = "bodyconv.def";
constexpr char kEquipName[] = "equipconv.def";

// LF, CR and CRLF each end one line.
uint64_t LinesIn(std::string_view text) {
    // Counts line ends plus one, so an empty text has one line and "a\r\nb" has two: the CR is
    // skipped because an LF follows it, and the LF counts. A text that ends in a line end gets an
    // empty last line, which does no harm as the result serves as an upper bound for line numbers.
    uint64_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    }
    return lines;
}

// A problem's lines and what it says of them: "line 4: what" names 4;
// "lines 4, 9 and 2 more: what" names 4 and 9 and counts 2 more; the count
// of the errors left out and a failed read name none.
struct Named {
    std::vector<uint64_t> lines;
    // Lines the problem counts without naming. CheckNotes adds this to the number of named lines
    // to get how many lines a note tells of.
    uint64_t more = 0;
    std::string what;
};

// Splits a problem's text into its line list and its message, so that messages can be compared
// apart from line numbers. A text without a line list comes back whole in what, with lines empty,
// and CheckProblems takes that emptiness as the sign of a count or a failed read.
Named NamedLines(const Problem& p) {
    Named n;
    const std::string_view text = p.what;
    const bool one = StartsWith(text, "line "), many = StartsWith(text, "lines ");
    // The first ": " ends the list; a later one belongs to the message.
    const size_t colon = text.find(": ");
    if ((!one && !many) || colon == std::string_view::npos) {
        n.what = p.what;
        return n;
    }
    n.what = std::string(text.substr(colon + 2));
    std::string_view list = text.substr(many ? 6 : 5, colon - (many ? 6 : 5));
    // Each round takes one number and the separator after it. "4, 9 and 2 more" gives 4, then 9,
    // then 2, which goes to more instead of lines because " more" follows it.
    while (!list.empty()) {
        uint64_t value = 0;
        size_t digits = 0;
        // Eighteen digits fit in 64 bits, so value cannot overflow. The digits of a longer number
        // stay in the list and fail the separator check below.
        while (digits < list.size() && list[digits] >= '0' && list[digits] <= '9' && digits < 18)
            value = value * 10 + static_cast<uint64_t>(list[digits++] - '0');
        Require(digits > 0, "a problem's lines are numbers");
        list.remove_prefix(digits);
        if (StartsWith(list, " more")) {
            n.more = value;
            list.remove_prefix(5);
        } else {
            n.lines.push_back(value);
        }
        if (StartsWith(list, ", ")) {
            list.remove_prefix(2);
        } else if (StartsWith(list, " and ")) {
            list.remove_prefix(5);
        } else {
            Require(list.empty(), "a problem's lines are a list");
        }
    }
    return n;
}

// Problems name the file; the errors come first: the first kMaxDefProblems
// each naming its line, which gives no definition, then the count of the
// rest and a failed read; then one note for each kind, naming its first
// lines.
template <typename Line>
void CheckProblems(const ProblemList& problems, const std::vector<Line>& lines, const char* name,
                   uint64_t lineCount) {
    // Counts errors of all sorts, and is raised before the checks below, so the error at hand is
    // included when it is compared with kMaxDefProblems.
    size_t errors = 0;
    bool notes = false;
    // Note messages met so far, without their line numbers. Two notes that differ only in the
    // lines they name are the same kind, and the second fails.
    std::set<std::string> kinds;
    for (const Problem& p : problems) {
        Require(p.file == name && !p.what.empty(), "a problem names the file and says what is wrong");
        const Named n = NamedLines(p);
        for (uint64_t line : n.lines)
            Require(line >= 1 && line <= lineCount, "a problem names a line of the file");
        if (p.level == Level::Error) {
            Require(!notes, "errors come before notes");
            ++errors;
            // These two sorts name no line, so they skip the one-line check and the limit that
            // comes with it.
            if (n.lines.empty()) {
                Require(p.what.ends_with(" more lines with errors") ||
                            StartsWith(p.what, "cannot read past byte"),
                        "an error names its line, counts the rest, or says where the reading stopped");
                continue;
            }
            Require(n.lines.size() == 1 && n.more == 0 && errors <= kMaxDefProblems,
                    "the first kMaxDefProblems errors name their lines");
            for (const Line& l : lines)
                Require(l.line != n.lines[0], "a line with an error gives no definition");
        } else {
            notes = true;
            Require(!n.lines.empty() && n.lines.size() <= kMaxNoteLines, "a note names its first lines");
            Require(kinds.insert(n.what).second, "one note for each kind");
        }
    }
    // The two over the limit are the errors that name no line: one for the count of the rest, one
    // for a failed read.
    Require(errors <= kMaxDefProblems + 2,
            "at most kMaxDefProblems errors, the count of the rest and a read");
    // Starting from 0 makes the first line at least 1. The strict comparison also means that one
    // line of the file gives at most one definition, and the file order is what lets the callers
    // find the last line of a key by overwriting.
    uint64_t previous = 0;
    for (const Line& l : lines) {
        Require(l.line > previous && l.line <= lineCount, "lines are in file order and in the file");
        previous = l.line;
    }
}

// Checks each line by itself, then its route, then the lookup by body. The route is worked out
// here a second time from the columns, apart from RouteOf, for whichever set of anim files
// presentBits gives.
void CheckBody(const BodyConv& conv, uint64_t lineCount, uint8_t presentBits) {
    CheckProblems(conv.Problems(), conv.Lines(), kBodyName, lineCount);
    AnimFiles present;
    for (int file = kFirstConvAnimFile; file <= kLastConvAnimFile; ++file) {
        // Bit n stands for anim file n; bits outside the first to last file have no effect.
        if (presentBits >> file & 1) present.With(file);
    }
    // Holds addresses of conv's own lines, later ones replacing earlier ones. LineOf must return
    // that very line, so an earlier line with equal columns does not pass.
    std::map<uint32_t, const BodyConvLine*> last;
    for (const BodyConvLine& l : conv.Lines()) {
        last[l.body] = &l;
        Require(l.columns >= 1 && l.columns <= 5, "a line gives one to five files");
        for (size_t i = 0; i < l.anims.size(); ++i) {
            Require(l.anims[i] >= -1 && l.anims[i] <= 0xFFFF, "a column is -1 or a body number");
            Require(i < l.columns || l.anims[i] == -1, "a column not given is -1");
        }
        const std::optional<BodyRoute> route = RouteOf(l, present);
        // 0 means no usable file, and the loop stops at the first one found. With -1 for the first
        // file and 300 for the next, both present, the route must be the next file with body 300;
        // with neither present there must be no route.
        int firstUsable = 0;
        for (int file = kFirstConvAnimFile; file <= kLastConvAnimFile && firstUsable == 0; ++file) {
            if (l.In(file) >= 0 && present.Has(file)) firstUsable = file;
        }
        Require(route ? route->file == firstUsable && static_cast<int32_t>(route->body) == l.In(route->file)
                      : firstUsable == 0,
                "the route is the first named file that is present");
    }
    for (const auto& [body, line] : last)
        Require(conv.LineOf(body) == line, "the last line of a body counts");
}

// As CheckBody, but a line's key is the pair of body and equipment, and what is worked out again
// is the gump and its animation number.
void CheckEquip(const EquipConv& conv, uint64_t lineCount) {
    CheckProblems(conv.Problems(), conv.Lines(), kEquipName, lineCount);
    std::map<std::pair<uint32_t, uint32_t>, const EquipConvLine*> last;
    for (const EquipConvLine& l : conv.Lines()) {
        last[{l.body, l.equipment}] = &l;
        // 0 takes the gump of the equipment worn, -1 that of the item it converts to, and another
        // value is the gump itself. A value under -1 would wrap in the cast, but the check below
        // refuses it by its sign first.
        const uint64_t expected = l.gump == 0    ? GumpOf(l.equipment, Gender::Male)
                                  : l.gump == -1 ? GumpOf(l.convertTo, Gender::Male)
                                                 : static_cast<uint32_t>(l.gump);
        Require(l.gump >= -1 && l.maleGump == expected && l.maleGump <= kLastGumpSlot,
                "the gump resolves as the file's header says, to a gump ID");
        // A gump without readings keeps its own number as the animation; otherwise the first
        // reading decides, so the order ReadingsOf gives matters here.
        const GumpReadings readings = ReadingsOf(l.maleGump);
        Require(l.anim == (readings.empty() ? l.maleGump : readings[0].anim),
                "the paperdolls take the animation number of the line's gump");
        Require(l.body <= 0xFFFF && l.equipment <= 0xFFFF && l.convertTo <= 0xFFFF && l.hue <= 0xFFFF,
                "every column is in its range");
    }
    for (const auto& [key, line] : last) {
        Require(conv.Lookup(key.first, key.second) == line, "the last line of a pair counts");
    }
}

// Works on a copy, so the original lines stay as read. The callers compare whole lines with the
// result, so a change in another field fails too.
template <typename Line>
std::vector<Line> Shifted(std::vector<Line> lines) {
    for (Line& l : lines) ++l.line;
    return lines;
}

// The same problems, each naming its lines one further down.
void CheckShiftedProblems(const ProblemList& shifted, const ProblemList& original) {
    // The sizes must match before the loop, which indexes both lists by the same i.
    Require(shifted.size() == original.size(), "a comment in front adds no problem");
    for (size_t i = 0; i < original.size(); ++i) {
        const Named before = NamedLines(original[i]), after = NamedLines(shifted[i]);
        // Equal counts are settled first, as the loop below indexes both line lists. A problem
        // that names no line has nothing to move, and must have exactly the same text.
        bool moved = before.lines.size() == after.lines.size() && before.more == after.more;
        for (size_t k = 0; moved && k < before.lines.size(); ++k)
            moved = after.lines[k] == before.lines[k] + 1;
        Require(moved && before.what == after.what && original[i].level == shifted[i].level,
                "the same problem a line further down");
    }
}

// The source ends with this call while the callers go on using the result, so a BodyConv must not
// refer back to it. The same holds for ReadEquip.
BodyConv ReadBody(const std::string& text) {
    MemorySource source(text);
    return ReadBodyConv(source, kBodyName);
}

EquipConv ReadEquip(const std::string& text) {
    MemorySource source(text);
    return ReadEquipConv(source, kEquipName);
}

// The file kind, a byte of which anim files are present, then the text.
void Raw(Input& in) {
    const bool equip = in.U8() & 1;
    // Read for both kinds, though only bodyconv.def uses it, so the text starts at the same byte
    // of the input either way.
    const uint8_t present = in.U8();
    const std::string text(in.Rest());
    // The comment ends in LF, not CR: a CR would join with an LF at the start of the text into one
    // line end, and the lines would not move down.
    const std::string inFront = "# in front\n" + text;
    if (equip) {
        const EquipConv conv = ReadEquip(text);
        CheckEquip(conv, LinesIn(text));
        const EquipConv shifted = ReadEquip(inFront);
        Require(shifted.Lines() == Shifted(conv.Lines()),
                "a comment in front changes no line but its number");
        CheckShiftedProblems(shifted.Problems(), conv.Problems());
    } else {
        const BodyConv conv = ReadBody(text);
        CheckBody(conv, LinesIn(text), present);
        const BodyConv shifted = ReadBody(inFront);
        Require(shifted.Lines() == Shifted(conv.Lines()),
                "a comment in front changes no line but its number");
        CheckShiftedProblems(shifted.Problems(), conv.Problems());
    }
}

// A line's layout from a byte, in the forms shipped files have.
testing::DefLineForm Form(uint8_t b) {
    // The comments and the texts for before hold numbers on purpose. If the reader took them for
    // columns or for a line, the counts and columns compared in Written would no longer match.
    static const char* const kIndents[] = {"", " ", "\t", " \t"};
    static const char* const kGaps[] = {" ", "\t", "  ", " \t", "\t\t", "\t "};
    static const char* const kComments[] = {"", " # 1 2 3", "\t#", "#x"};
    static const char* const kBefore[] = {"", "# 1 2 3 4 5", "\"quoted 1 2 3\"", "  \"x\""};
    testing::DefLineForm form;
    // One byte makes all six choices and they share bits, so not every combination comes up. For
    // 0x5A the indent is entry 2, the gaps are entries 4 and 5 (22 % 6 and 11 % 6), comment and
    // before are entry 1, and the line end is 0 (45 % 3).
    form.indent = kIndents[b & 3];
    form.gaps = {kGaps[(b >> 2) % 6], kGaps[(b >> 3) % 6]};
    form.comment = kComments[b >> 4 & 3];
    form.before = kBefore[b >> 6 & 3];
    form.end = static_cast<testing::LineEnd>((b >> 1) % 3);
    return form;
}

// The expected problems: notes only, which name or count each repeat and
// each short line.
void CheckNotes(const ProblemList& problems, size_t notes) {
    size_t told = 0;
    for (const Problem& p : problems) {
        Require(p.level == Level::Note, "written lines give notes only");
        const Named n = NamedLines(p);
        told += n.lines.size() + n.more;
    }
    Require(told == notes, "a note tells of each repeat and each short line");
}

// Makes rows and counts the notes they should cause, writes them as text, then reads that back and
// compares row by row. A count of 0 is allowed and gives a file without rows.
void Written(Input& in) {
    const bool equip = in.U8() & 1;
    const size_t count = in.U8() % 40;
    if (equip) {
        std::vector<testing::TestEquipConv> rows;
        std::map<std::pair<uint32_t, uint32_t>, int> seen;
        size_t notes = 0;
        for (size_t i = 0; i < count; ++i) {
            testing::TestEquipConv r;
            r.body = in.U8() % 4 + 400;  // few bodies and items, so pairs repeat
            r.equipment = in.U8() % 8;
            const uint8_t g = in.U8();
            // A third each for 0, -1 and a gump of its own from 1 to kLastGumpSlot; the + 1 keeps
            // the last case from giving 0, which has its own meaning.
            r.gump = g % 3 == 0 ? 0 : g % 3 == 1 ? -1 : static_cast<int32_t>(in.U16() % kLastGumpSlot + 1);
            r.convertTo = in.U8() % 8 == 0 ? -1 : in.U16() % 15535;
            r.hue = in.U16();
            r.form = Form(in.U8());
            // The first row of a pair causes no note, each later one does: three rows of one pair
            // add two.
            if (seen[{r.body, r.equipment}]++ > 0) ++notes;
            rows.push_back(r);
        }
        const testing::WrittenDef written = testing::WriteEquipConv(rows);
        const EquipConv conv = ReadEquip(written.text);
        CheckEquip(conv, LinesIn(written.text));
        Require(conv.Lines().size() == rows.size(), "every written line is read");
        for (size_t i = 0; i < rows.size(); ++i) {
            const EquipConvLine& l = conv.Lines()[i];
            const testing::TestEquipConv& r = rows[i];
            // A written -1 reads back as the equipment itself, so a row with equipment 5 and
            // convertTo -1 must give convertTo 5.
            const uint32_t drawn = r.convertTo == -1 ? r.equipment : static_cast<uint32_t>(r.convertTo);
            Require(l.body == r.body && l.equipment == r.equipment && l.convertTo == drawn &&
                        l.gump == r.gump && l.hue == r.hue && l.line == written.lines[i],
                    "a line reads back as written, on its line");
        }
        CheckNotes(conv.Problems(), notes);
    } else {
        std::vector<testing::TestBodyConv> rows;
        std::map<uint32_t, int> seen;
        size_t notes = 0;
        for (size_t i = 0; i < count; ++i) {
            testing::TestBodyConv r;
            r.body = in.U8() % 16 + 400;
            const uint8_t shape = in.U8();
            r.columns = static_cast<uint8_t>(shape % 5 + 1);
            for (size_t c = 0; c < r.columns; ++c) {
                // Bits 3 to 7 choose which columns are -1, while the whole byte chose their
                // number. Shape 11 gives two columns (11 % 5 + 1): bit 3 is set, so the first is
                // -1, and bit 4 is clear, so the second comes from the input. Columns past the
                // count keep the row's default, which has to be -1 for the comparison below to
                // hold.
                r.anims[c] = shape >> (c + 3) & 1 ? -1 : static_cast<int32_t>(in.U16());
            }
            r.form = Form(in.U8());
            if (seen[r.body]++ > 0) ++notes;
            // Four columns are not short, although the fifth is then missing too. A row that is
            // short and a repeat adds two notes.
            if (r.columns < 4) ++notes;
            rows.push_back(r);
        }
        const testing::WrittenDef written = testing::WriteBodyConv(rows);
        const BodyConv conv = ReadBody(written.text);
        CheckBody(conv, LinesIn(written.text), in.U8());
        Require(conv.Lines().size() == rows.size(), "every written line is read");
        for (size_t i = 0; i < rows.size(); ++i) {
            const BodyConvLine& l = conv.Lines()[i];
            Require(l.body == rows[i].body && l.anims == rows[i].anims && l.columns == rows[i].columns &&
                        l.line == written.lines[i],
                    "a line reads back as written, on its line");
        }
        CheckNotes(conv.Problems(), notes);
    }
}

}  // namespace

// libFuzzer finds this by its C name and calls it once for each input, many times in one process.
// Raw and Written keep nothing that changes between calls, so an input that fails does so when run
// alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
