// The cells that gump, anim, item and audit add with a client, and the item
// rows of item and audit.
#include <algorithm>

#include "commands.h"

namespace wendrak::cli {
namespace {

std::string_view FlagsText(const ItemRecord& item) {
    if (item.Wearable()) return item.PartialHue() ? "wearable,partial-hue" : "wearable";
    return item.PartialHue() ? "partial-hue" : "";
}

}  // namespace

uint64_t LargestNamedGump(const Context& c) {
    // gump.def names gumps up to the last slot only, and so does an
    // equipconv.def line; but the paperdolls take the gumps of the line's
    // animation number, whose female gump lies past the slots where the
    // line's gump is no paperdoll gump.
    uint64_t largest = 0;
    if (!c.client) return largest;
    for (const EquipConvLine& line : c.client->Conversions().Lines())
        largest = std::max(largest, GumpOf(line.anim, Gender::Female));
    return largest;
}

uint64_t LargestId(const Context& c, uint64_t reach) {
    const NamedIds named = IdsNamed(c.options);
    return std::max(LargestNamedGump(c), (named.known ? named.largest : uint64_t{UINT32_MAX}) + reach);
}

std::string_view ImageText(const GumpInfo& info, char (&buffer)[2 * kMaxNumberText + 1]) {
    switch (info.state) {
        case GumpState::NoSlot:
            return "no slot";
        case GumpState::Missing:
            return "missing";
        case GumpState::Unreadable:
            return "unreadable";
        case GumpState::Placeholder:
            return "placeholder";
        case GumpState::NoSize:
            return "no size";
        case GumpState::Present: {
            size_t n = WriteDec(buffer, info.width);
            buffer[n++] = 'x';
            n += WriteDec(buffer + n, info.height);
            return std::string_view(buffer, n);
        }
    }
    return "";
}

GumpInfo Inspect(Context& c, uint64_t gump) {
    ProblemList problems;
    GumpInfo info = c.client->Inspect(gump, problems);
    c.diag.Report(problems);
    return info;
}

std::optional<uint64_t> IdOf(const Shown& s) {
    return s.source == Shown::Nothing ? std::nullopt : std::optional<uint64_t>(s.id);
}

const TileData* ItemsOf(Context& c) {
    const TileData* tiles = c.client->Tiles();
    if (!tiles) {
        std::string error(c.command.name);
        error += " needs the client's tiledata.mul, which it ";
        error += c.client->TilesState() == Client::TileDataState::Absent ? "does not have" : "cannot use";
        c.diag.Error(error);
    }
    return tiles;
}

void NameTheMends(const ItemRow& row, NoteList& notes) {
    if (row.chain.gumpDefNote < notes.Size()) notes.Extend(row.chain.gumpDefNote, " (see gumpdef)");
}

void WriteItemRow(RecordWriter& w, const ItemRow& row, const NoteList& notes) {
    char sizeText[3][2 * kMaxNumberText + 1];
    const bool wearable = row.item && row.item->Wearable();
    w.Id(row.id);
    w.Text(row.item ? TextFromFile(row.item->Name()) : std::string());
    w.Text(row.item ? FlagsText(*row.item) : "");
    w.Number(row.item ? std::optional<int64_t>(row.item->quality) : std::nullopt);
    w.Text(row.item ? ImageText(row.art, sizeText[2]) : "");
    w.Id(row.item ? std::optional<uint64_t>(row.item->anim) : std::nullopt);
    w.Text(wearable ? ImageText(row.chain.male, sizeText[0]) : "");
    w.Text(wearable ? ImageText(row.chain.female, sizeText[1]) : "");
    w.Id(wearable ? IdOf(row.chain.maleShown) : std::nullopt);
    w.Id(wearable ? IdOf(row.chain.femaleShown) : std::nullopt);
    w.Text(wearable ? row.chain.animation : std::string_view());
    w.Notes(notes);
    w.EndRow();
}

}  // namespace wendrak::cli
