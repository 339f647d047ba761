// set-item: an item's record of tiledata.mul changed, through the journal.
#include "changes.h"
#include "uo/writers/item_writer.h"

namespace wendrak::cli {
namespace {

// A number of the record in the line's notation (0x always hexadecimal),
// within its field; else the usage error.
template <typename T>
bool FieldNumber(Context& c, const char* option, const char* what, uint32_t most, Notation notation,
                 const Operand& value, std::optional<T>& to) {
    const IdToken t = ReadIdToken(value.text, notation);
    if (!t.ok || t.range.first != t.range.last || t.range.first > most) {
        c.diag.Usage(std::string(option) + " is " + what + ", not " + Quoted(value.text));
        return false;
    }
    to = static_cast<T>(t.range.first);
    return true;
}

}  // namespace

void RunSetItem(Context& c) {
    const Options& o = c.options;
    if (o.operands.size() != 1) {
        c.diag.Usage("set-item takes one item ID");
        return;
    }
    const IdToken item = ReadIdToken(o.operands[0].text, o.notation);
    if (!item.ok || item.range.first != item.range.last || item.range.first > 0xFFFF) {
        c.diag.Usage("set-item takes one item ID from 0 to 0xFFFF, not " + Quoted(o.operands[0].text));
        return;
    }
    ItemEdit edit{o.name, {}, {}, o.wearable, o.partialHue};
    if (o.anim &&
        !FieldNumber(c, "--anim", "an animation ID from 0 to 0xFFFF", 0xFFFF, o.notation, *o.anim, edit.anim))
        return;
    // Layers are given in decimal, as the client's scripts give them.
    if (o.layer &&
        !FieldNumber(c, "--layer", "a layer from 0 to 255", 0xFF, Notation::Dec, *o.layer, edit.layer))
        return;
    if (!edit.name && !edit.anim && !edit.layer && !edit.wearable && !edit.partialHue) {
        c.diag.Usage(
            "set-item needs what to change: --name, --anim, --layer, --wearable, --not-wearable, "
            "--partial-hue or --no-partial-hue");
        return;
    }
    const uint32_t id = item.range.first;
    Change change{"set-item " + Hex(id), {}};
    ProblemList problems;
    const bool planned = PlanItem(*c.client, id, edit, change, problems);
    c.diag.Report(problems);
    if (!planned) return;
    c.client->CloseFiles();
    MakeChange(c, change, change.files[0].name, change.files[0].regions[0].what);
}

}  // namespace wendrak::cli
