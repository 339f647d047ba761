// gumpdef: for animation IDs whose male gump the client draws and whose
// female gump it does not, nor fills from gump.def yet, the gump.def lines
// that show the male art on the female paperdoll, in the file's own decimal
// notation.
#include "commands.h"

namespace wendrak::cli {

void RunGumpDef(Context& c) {
    std::vector<Operand> operands = c.options.operands;
    if (operands.empty()) operands.push_back({Hex(kDefaultFrom) + "-" + Hex(kDefaultTo), 0});
    Output& out = c.out;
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
            const uint64_t male = GumpOf(static_cast<uint32_t>(anim), Gender::Male);
            const uint64_t female = GumpOf(static_cast<uint32_t>(anim), Gender::Female);
            if (Inspect(c, male).state != GumpState::Present) continue;
            if (Drawn(Inspect(c, female).state) || c.client->FillOf(female)) continue;
            out.Dec(female);
            out.Put(" {");
            out.Dec(male);
            out.Put("} 0");
            out.EndLine();
        }
    });
}

}  // namespace wendrak::cli
