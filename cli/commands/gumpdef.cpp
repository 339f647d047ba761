// gumpdef: for animation IDs whose male gump exists and whose female gump
// is missing and not replaced yet, the gump.def lines that show the male
// art on the female paperdoll, in the file's own decimal notation.
#include "commands.h"

namespace wendrak::cli {

void RunGumpDef(Context& c) {
    std::vector<Operand> operands = c.options.operands;
    if (operands.empty()) {
        std::string range = Hex(kDefaultFrom) + "-" + Hex(kDefaultTo);
        operands.push_back({range, 0});
    }
    Output& out = c.out;
    ForEachId(c, operands, [&](uint32_t anim) {
        const uint64_t male = GumpOf(anim, Gender::Male), female = GumpOf(anim, Gender::Female);
        if (female > kLastGumpSlot) return;
        if (Inspect(c, male).state != GumpState::Present) return;
        if (Inspect(c, female).state != GumpState::Missing) return;
        if (c.client->Def().Replacement(static_cast<uint32_t>(female))) return;
        out.Dec(female);
        out.Put(" {");
        out.Dec(male);
        out.Put("} 0");
        out.EndLine();
    });
}

}  // namespace wendrak::cli
