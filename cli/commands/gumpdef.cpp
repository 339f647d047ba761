// gumpdef: for animation IDs whose male gump the client draws and whose
// female gump it does not, nor fills from gump.def yet, the gump.def lines
// that show the male art on the female paperdoll, in the file's own decimal
// notation; with --write, added to the client's gump.def.
#include <algorithm>

#include "commands.h"

namespace wendrak::cli {
namespace {

// No real gump.def comes near this; a larger one is not rewritten.
constexpr uint64_t kMaxGumpDef = uint64_t{16} << 20;

// The line end the file uses already: CRLF, LF or a CR alone; a new file
// gets the client's own, CRLF.
std::string_view LineEndOf(std::string_view text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string LineOf(uint64_t female, uint64_t male) {
    std::string line;
    AppendDec(line, female);
    line += " {";
    AppendDec(line, male);
    line += "} 0";
    return line;
}

// Adds the lines to the client's gump.def, or makes one: the old file is
// kept as gump.def.bak, and the new one is written beside and renamed over,
// so that no moment loses a line.
void Write(Context& c, const std::vector<std::string>& lines) {
    const std::string path =
        c.client->GumpDefPath().empty() ? PathIn(c.client->Dir(), "gump.def") : c.client->GumpDefPath();
    const std::string name(FileNameOf(path));
    if (lines.empty()) {
        c.diag.Report({name, "nothing to add", Level::Note});
        return;
    }
    std::string old;
    const bool there = !c.client->GumpDefPath().empty();
    if (there) {
        if (IsReadOnly(path)) {
            c.diag.Error(name + ": is read-only, so nothing is added");
            return;
        }
        // Lines worked out without all of it might be there already.
        if (!c.client->GumpDefWhole()) {
            c.diag.Error(name + ": could not be read whole, so nothing is added");
            return;
        }
        std::string error;
        if (!ReadWholeFile(path, kMaxGumpDef, "is larger than 16 MiB, which no gump.def is", old, error)) {
            c.diag.Error(name + ": " + error + ", so nothing is added");
            return;
        }
    }
    const std::string_view end = LineEndOf(old);
    std::string text = old;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += end;
    for (const std::string& line : lines) {
        text += line;
        text += end;
    }
    std::string error;
    // Refused before the old file is kept, so that no older gump.def.bak
    // is replaced for nothing.
    if (!Replaceable(path, error)) {
        c.diag.Error(name + ": " + error + ", so nothing is added");
        return;
    }
    if (there && !WriteReplacing(path + ".bak", old, error)) {
        c.diag.Error(name + ".bak: " + error + ", so nothing is added");
        return;
    }
    if (!WriteReplacing(path, text, error)) {
        c.diag.Error(name + ": " + error + ", so nothing is added");
        return;
    }
    for (const std::string& line : lines) {
        c.out.Put(line);
        c.out.EndLine();
    }
    c.diag.Report({name,
                   Grouped(lines.size()) + (lines.size() == 1 ? " line" : " lines") + " added" +
                       (there ? "; the file as it was is " + name + ".bak" : ""),
                   Level::Note});
}

}  // namespace

void RunGumpDef(Context& c) {
    std::vector<Operand> operands = c.options.operands;
    if (operands.empty()) operands.push_back({Hex(kDefaultFrom) + "-" + Hex(kDefaultTo), 0});
    std::vector<std::string> lines;
    std::vector<bool> done(kDefaultTo + 1);  // an ID given twice gets one line
    ForEachInput(c, operands, [&](std::string_view token, const Where& where) {
        const IdToken t = ReadIdToken(token, c.options.notation);
        if (!t.ok) {
            c.diag.Error(where.Text() + ": " + t.error);
            return;
        }
        // gump.def names gumps up to the last slot only.
        const uint32_t last = std::min<uint32_t>(t.range.last, kDefaultTo);
        if (t.range.last > kDefaultTo) {
            c.diag.Error(where.Text() + ": " + Quoted(token) + " goes past " + Hex(kDefaultTo) +
                         ", the last animation ID whose female gump gump.def can name; the rest is left out");
        }
        for (uint64_t anim = t.range.first; anim <= last; ++anim) {
            if (done[anim]) continue;
            done[anim] = true;
            const uint64_t male = GumpOf(static_cast<uint32_t>(anim), Gender::Male);
            const uint64_t female = GumpOf(static_cast<uint32_t>(anim), Gender::Female);
            if (Inspect(c, male).state != GumpState::Present) continue;
            if (Drawn(Inspect(c, female).state) || c.client->FillOf(female)) continue;
            if (c.options.write) {
                lines.push_back(LineOf(female, male));
            } else {
                c.out.Put(LineOf(female, male));
                c.out.EndLine();
            }
        }
    });
    if (c.options.write) Write(c, lines);
}

}  // namespace wendrak::cli
