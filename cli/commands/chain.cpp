#include "chain.h"

namespace wendrak::cli {

namespace {

std::string_view FlagsText(const ItemRecord& item) {
    if (item.Wearable()) return item.PartialHue() ? "wearable,partial-hue" : "wearable";
    return item.PartialHue() ? "partial-hue" : "";
}

}  // namespace

const TileData* ItemsOf(Context& c) {
    const TileData* tiles = c.client->Tiles();
    if (!tiles) {
        c.diag.Error(
            std::string(DefinitionOf(c.options.command).name) +
            " needs the client's tiledata.mul, which it " +
            (c.client->TilesState() == Client::TileDataState::Absent ? "does not have" : "cannot use"));
    }
    return tiles;
}

ItemRow EvaluateItem(Context& c, const TileData& tiles, uint32_t id, NoteList& notes) {
    ItemRow row;
    row.id = id;
    if (id >= tiles.records.size()) {
        notes.Add(tiles.records.empty()
                      ? std::string("no such item: tiledata.mul holds none")
                      : "no such item: tiledata.mul holds items 0 to " + Hex(tiles.records.size() - 1));
        return row;
    }
    return EvaluateItem(c, id, tiles.records[id], notes);
}

ItemRow EvaluateItem(Context& c, uint32_t id, const ItemRecord& item, NoteList& notes) {
    ItemRow row;
    row.id = id;
    row.item = &item;
    if (!item.Wearable()) {
        notes.Add("not wearable: without the Wearable flag no paperdoll or body shows it");
        return row;
    }
    row.chain = FollowChain(c, item.anim, notes);
    return row;
}

void WriteItemRow(RecordWriter& w, const ItemRow& row, const NoteList& notes) {
    char sizeText[2][2 * kMaxNumberText + 1];
    const bool wearable = row.item && row.item->Wearable();
    w.Id(row.id);
    w.Text(row.item ? TextFromFile(row.item->Name()) : std::string());
    w.Text(row.item ? FlagsText(*row.item) : "");
    w.Number(row.item ? std::optional<int64_t>(row.item->quality) : std::nullopt);
    w.Id(row.item ? std::optional<uint64_t>(row.item->anim) : std::nullopt);
    w.Text(wearable ? ImageText(row.chain.male, sizeText[0]) : "");
    w.Text(wearable ? ImageText(row.chain.female, sizeText[1]) : "");
    w.Id(wearable ? IdOf(row.chain.maleShown) : std::nullopt);
    w.Id(wearable ? IdOf(row.chain.femaleShown) : std::nullopt);
    w.Text(wearable ? row.chain.animation : std::string_view());
    w.Notes(notes);
    w.EndRow();
}

Paperdoll PaperdollOf(Context& c, uint32_t anim, Gender g, NoteList& notes) {
    const BodyIds body = IdsOf(c.options.body);
    const bool male = g == Gender::Male;
    const EquipConvLine* conv = c.client->Conversions().Lookup(male ? body.male : body.female, anim);
    if (!conv) return {GumpOf(anim, g), GumpOf(anim, male ? Gender::Female : Gender::Male), anim};
    // The male paperdoll takes the line's gump; the female one the same on
    // the female base; each falls back to the other, as without a line.
    const uint64_t own = male ? conv->maleGump : FemaleGump(*conv);
    notes.Add({"on the ", male ? "male " : "female ", body.name, " body (",
               std::to_string(male ? body.male : body.female), ") line ", std::to_string(conv->line),
               " of equipconv.def draws it as animation ", Hex(conv->convertTo), ", with gump ", Hex(own)});
    return {own, male ? FemaleGump(*conv) : conv->maleGump, conv->convertTo};
}

Chain FollowChain(Context& c, uint32_t anim, NoteList& notes) {
    Chain chain;
    const Paperdoll male = PaperdollOf(c, anim, Gender::Male, notes);
    const Paperdoll female = PaperdollOf(c, anim, Gender::Female, notes);
    chain.male = Inspect(c, male.own);
    chain.female = Inspect(c, female.own);
    auto mark = [&](Broken kind) { chain.broken |= static_cast<uint32_t>(kind); };
    AddAnimNotes(anim, notes, IsUop(c));
    // Each body wears the animation its conversion gives; the column shows
    // the male body's, and a note tells of either that has no frames.
    for (const Paperdoll* p : {&male, &female}) {
        if (p == &female && female.drawn == male.drawn) break;
        const AnimationRoute route = c.client->AnimationOf(p->drawn, c.options.command == Command::Item);
        if (p == &male) chain.animation = route.file;
        if (!route.note.empty()) notes.Add(route.note);
        // item answers for one item in full: where its frames are, and how many.
        if (!route.file.empty() && c.options.command == Command::Item) {
            notes.Add({"its frames: ", Grouped(route.actions), route.actions == 1 ? " action" : " actions",
                       " of body ", Hex(route.body), " in ", route.file});
        }
        if (route.file.empty()) {
            notes.Add({"no animation: no anim file has frames for ", Hex(p->drawn), ", so it is invisible ",
                       male.drawn == female.drawn ? "when worn"
                       : p == &male               ? "on the male body"
                                                  : "on the female body"});
            mark(Broken::NoAnimation);
        }
    }
    if (!c.client->Index().HasSlot(female.own) || !c.client->Index().HasSlot(male.own)) mark(Broken::NoSlot);
    // A gump that gump.def fills is a link mended: the note stays, the
    // count does not.
    if (!Drawn(chain.male.state)) {
        notes.Add("no male gump");
        if (!c.client->FillOf(male.own)) mark(Broken::NoMaleGump);
    }
    if (!Drawn(chain.female.state)) {
        notes.Add("no female gump");
        if (!c.client->FillOf(female.own)) mark(Broken::NoFemaleGump);
    }
    if (chain.male.state == GumpState::Present && !Drawn(chain.female.state) && female.own <= kLastGumpSlot &&
        !c.client->FillOf(female.own)) {
        notes.Add("a gump.def line would show the male art on the female paperdoll (see gumpdef)");
    }
    chain.maleShown = c.client->ShownFor(male.own, male.fallback);
    chain.femaleShown = c.client->ShownFor(female.own, female.fallback);
    for (const auto& [shown, g] :
         {std::pair{&chain.maleShown, Gender::Male}, {&chain.femaleShown, Gender::Female}}) {
        AddShownNote(notes, *shown, g);
        if (shown->damaged) mark(Broken::DamagedArt);
        if (shown->source == Shown::Nothing) mark(Broken::ShowsNothing);
        if (shown->source == Shown::OtherGender) {
            mark(g == Gender::Female ? Broken::FemaleShowsMale : Broken::MaleShowsFemale);
        }
    }
    return chain;
}

}  // namespace wendrak::cli
