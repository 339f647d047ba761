// item: an item's record of tiledata.mul (its name, the flags that matter
// to a wearable, its layer and its animation ID), and for a wearable the
// rest of its chain: both gumps, what each paperdoll shows, and a note for
// every link that is broken.
#include "commands.h"

namespace wendrak::cli {
namespace {

constexpr Column kColumns[] = {{"item", "ITEM", Cell::Id},
                               {"name", "NAME", Cell::Text},
                               {"flags", "FLAGS", Cell::Text},
                               {"layer", "LAYER", Cell::Number},
                               {"anim", "ANIM", Cell::Id},
                               {"male_image", "MALE IMAGE", Cell::Text},
                               {"female_image", "FEM. IMAGE", Cell::Text},
                               {"male_shown", "MALE SHOWN", Cell::Id},
                               {"female_shown", "FEMALE SHOWN", Cell::Id},
                               {"notes", "NOTES", Cell::Notes}};

std::string_view FlagsText(const ItemRecord& item) {
    if (item.Wearable()) return item.PartialHue() ? "wearable,partial-hue" : "wearable";
    return item.PartialHue() ? "partial-hue" : "";
}

// The notes on a wearable's gumps beyond what each paperdoll shows.
void AddGumpNotes(Context& c, uint32_t anim, const GumpInfo& male, const GumpInfo& female, NoteList& notes) {
    if (!Drawn(male.state)) notes.Add("no male gump");
    if (!Drawn(female.state)) notes.Add("no female gump");
    const uint64_t femaleId = GumpOf(anim, Gender::Female);
    if (male.state == GumpState::Present && !Drawn(female.state) && femaleId <= kLastGumpSlot &&
        !c.client->FillOf(femaleId)) {
        notes.Add("a gump.def line would show the male art on the female paperdoll (see gumpdef)");
    }
}

}  // namespace

void RunItem(Context& c) {
    const TileData* tiles = c.client->Tiles();
    if (!tiles) {
        c.diag.Error("item needs the client's tiledata.mul, which it " +
                     std::string(c.client->TilesState() == Client::TileDataState::Absent ? "does not have"
                                                                                         : "cannot use"));
        return;
    }
    const Options& o = c.options;
    RecordWriter w(c.out, o.format, o.style, kColumns);
    char sizeText[2][2 * kMaxNumberText + 1];
    NoteList notes;
    ForEachId(c, o.operands, [&](uint32_t id) {
        notes.Clear();
        w.Id(id);
        if (id >= tiles->records.size()) {
            notes.Add(tiles->records.empty()
                          ? std::string("no such item: tiledata.mul holds none")
                          : "no such item: tiledata.mul holds items 0 to " + Hex(tiles->records.size() - 1));
            w.Text("");
            w.Text("");
            w.Number(std::nullopt);
            w.Id(std::nullopt);
            for (int i = 0; i < 2; ++i) w.Text("");
            for (int i = 0; i < 2; ++i) w.Id(std::nullopt);
            w.Notes(notes);
            w.EndRow();
            return;
        }
        const ItemRecord& item = tiles->records[id];
        w.Text(TextFromFile(item.Name()));
        w.Text(FlagsText(item));
        w.Number(item.quality);
        w.Id(item.anim);
        if (!item.Wearable()) {
            notes.Add("not wearable: without the Wearable flag no paperdoll or body shows it");
            for (int i = 0; i < 2; ++i) w.Text("");
            for (int i = 0; i < 2; ++i) w.Id(std::nullopt);
        } else {
            const GumpInfo male = Inspect(c, GumpOf(item.anim, Gender::Male));
            const GumpInfo female = Inspect(c, GumpOf(item.anim, Gender::Female));
            AddAnimNotes(item.anim, notes, IsUop(c));
            AddGumpNotes(c, item.anim, male, female, notes);
            w.Text(ImageText(male, sizeText[0]));
            w.Text(ImageText(female, sizeText[1]));
            for (Gender g : {Gender::Male, Gender::Female}) {
                const Shown shown = c.client->ShownOnPaperdoll(item.anim, g);
                AddShownNote(notes, shown, g);
                w.Id(IdOf(shown));
            }
        }
        w.Notes(notes);
        w.EndRow();
    });
}

}  // namespace wendrak::cli
