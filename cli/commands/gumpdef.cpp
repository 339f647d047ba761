// gumpdef: for animation IDs whose male gump the client draws and whose
// female gump it does not, nor fills from gump.def yet, the gump.def lines
// that show the male art on the female paperdoll, in the file's own decimal
// notation; with --write, added to the client's gump.def through the
// journal.
#include <algorithm>

#include "changes.h"
#include "uo/writers/gump_def_writer.h"

namespace wendrak::cli {
namespace {

// Adds the lines to the client's gump.def through the journal, so that undo
// takes them back, or makes one: where there is none, an empty one first,
// which the client reads as none.
void Write(Context& c, const std::vector<NewGumpDefLine>& lines) {
    std::string what = lines.empty() ? "gumpdef" : "gumpdef " + Hex(lines.front().gump);
    if (lines.size() > 1) what += " and " + Grouped(lines.size() - 1) + " more";
    Change change{what, {}};
    ProblemList problems;
    const bool planned = PlanGumpDef(*c.client, lines, change, problems);
    c.diag.Report(problems);
    if (!planned) return;
    const bool there = !c.client->GumpDefPath().empty();
    const std::string path = GumpDefFile(*c.client);
    const std::string& name = change.files[0].name;
    c.client->CloseFiles();
    std::string error;
    if (!there && !c.options.dryRun && !WriteReplacing(path, "", error)) {
        c.diag.Error(name + ": " + error + ", so nothing is added");
        return;
    }
    const std::string done = Grouped(lines.size()) + (lines.size() == 1 ? " line" : " lines") + " added" +
                             (there ? "; the file as it was is " + name + ".bak" : "");
    if (MakeChange(c, change, name, done) != ApplyResult::Done) return;
    for (const NewGumpDefLine& line : lines) {
        c.out.Put(GumpDefText(line));
        c.out.EndLine();
    }
}

}  // namespace

void RunGumpDef(Context& c) {
    if (c.options.dryRun && !c.options.write) {
        c.diag.Usage("gumpdef takes --dry-run with --write only");
        return;
    }
    std::vector<Operand> operands = c.options.operands;
    if (operands.empty()) operands.push_back({Hex(kDefaultFrom) + "-" + Hex(kDefaultTo), 0});
    std::vector<NewGumpDefLine> lines;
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
            const NewGumpDefLine line{static_cast<uint32_t>(female), static_cast<uint32_t>(male)};
            if (c.options.write) {
                lines.push_back(line);
            } else {
                c.out.Put(GumpDefText(line));
                c.out.EndLine();
            }
        }
    });
    if (c.options.write) Write(c, lines);
}

}  // namespace wendrak::cli
