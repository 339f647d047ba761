#include "chain.h"

#include <utility>

#include "uo/base/text.h"

namespace wendrak::uo {

BodyIds IdsOf(Body body) {
    switch (body) {
        case Body::Elf:
            return {605, 606, "elf"};
        case Body::Gargoyle:
            return {666, 667, "gargoyle"};
        default:
            return {400, 401, "human"};
    }
}

void AddShownNote(NoteList& notes, const Shown& shown, Gender g) {
    const bool male = g == Gender::Male;
    if (shown.damaged) {
        notes.Add(male ? "the male paperdoll takes a gump whose art is damaged"
                       : "the female paperdoll takes a gump whose art is damaged");
    }
    switch (shown.source) {
        case Shown::Own:
            break;
        case Shown::Replacement:
            notes.Add(male ? "the male paperdoll shows gump.def's replacement"
                           : "the female paperdoll shows gump.def's replacement");
            break;
        case Shown::OtherGender:
            notes.Add(male ? "the male paperdoll shows the female gump"
                           : "the female paperdoll shows the male gump");
            break;
        case Shown::Nothing:
            notes.Add(male ? "the male paperdoll shows nothing" : "the female paperdoll shows nothing");
            break;
    }
}

std::string ItemsHeld(const TileData& tiles) {
    return tiles.records.empty() ? std::string("tiledata.mul holds none")
                                 : "tiledata.mul holds items 0 to " + Hex(tiles.records.size() - 1);
}

ItemRow EvaluateItem(Client& client, Body body, const TileData& tiles, uint32_t id, Detail detail,
                     NoteList& notes, ProblemList& problems) {
    ItemRow row;
    row.id = id;
    if (id >= tiles.records.size()) {
        notes.Add({"no such item: ", ItemsHeld(tiles)});
        return row;
    }
    return EvaluateItem(client, body, id, tiles.records[id], detail, notes, problems);
}

ItemRow EvaluateItem(Client& client, Body body, uint32_t id, const ItemRecord& item, Detail detail,
                     NoteList& notes, ProblemList& problems) {
    ItemRow row;
    row.id = id;
    row.item = &item;
    const bool wearable = item.Wearable();
    if (wearable) {
        row.chain = FollowChain(client, body, item.anim, detail, notes, problems);
    } else {
        notes.Add("not wearable: without the Wearable flag no paperdoll or body shows it");
    }
    // A placeholder, like an empty slot, draws nothing; damaged art is what
    // the client takes, and its problem says what is wrong. Missing art is a
    // broken link of a wearable's, and its note; of any other item the
    // column tells it.
    row.art = client.InspectArt(ArtOfItem(id), problems);
    if (row.art.state == GumpState::Unreadable) notes.Add("the item art is damaged");
    if (wearable && !Drawn(row.art.state)) {
        notes.Add("no item art: invisible in containers and on the ground");
        row.chain.broken |= static_cast<uint32_t>(Broken::NoItemArt);
    }
    if (wearable && row.art.state == GumpState::Unreadable)
        row.chain.broken |= static_cast<uint32_t>(Broken::DamagedItemArt);
    return row;
}

Paperdoll PaperdollOf(const Client& client, Body body, uint32_t anim, Gender g, NoteList& notes) {
    const BodyIds ids = IdsOf(body);
    const bool male = g == Gender::Male;
    const Gender other = male ? Gender::Female : Gender::Male;
    const EquipConvLine* conv = client.Conversions().Lookup(male ? ids.male : ids.female, anim);
    if (!conv) return {GumpOf(anim, g), GumpOf(anim, other), anim};
    // The paperdoll takes the gumps of the line's animation number, its own
    // gender's first, as without a line.
    const uint64_t own = GumpOf(conv->anim, g);
    const bool converts = conv->convertTo != conv->equipment;
    notes.Add({"on the ", male ? "male " : "female ", ids.name, " body (", Hex(male ? ids.male : ids.female),
               "), line ", std::to_string(conv->line), " of equipconv.def ",
               converts ? "draws it as animation " : "keeps its animation ",
               Hex(converts ? conv->convertTo : anim), ", with gump ", Hex(own)});
    return {own, GumpOf(conv->anim, other), conv->convertTo};
}

Wearers WearersOf(Body body, const Paperdoll& male, const Paperdoll& female) {
    const BodyIds ids = IdsOf(body);
    if (female.drawn == male.drawn) return {{{&male, ids.male}, {}}, 1};
    return {{{&male, ids.male}, {&female, ids.female}}, 2};
}

void ChainRoutes::Add(uint32_t anim) {
    if (!m_anims.insert(anim).second) return;
    m_notes.Clear();
    const Paperdoll male = PaperdollOf(m_client, m_body, anim, Gender::Male, m_notes);
    const Paperdoll female = PaperdollOf(m_client, m_body, anim, Gender::Female, m_notes);
    const Wearers wearers = WearersOf(m_body, male, female);
    for (size_t k = 0; k < wearers.count; ++k) {
        const WornBy& w = wearers.worn[k];
        const auto [it, added] = m_drawn.try_emplace(w.paperdoll->drawn, false);
        if (added) {
            AnimationRoute route = m_client.AnimationOf(w.paperdoll->drawn);
            it->second = !route.file.empty();
            if (it->second) m_routes.push_back(std::move(route));
        }
        if (!it->second || !m_bodies.insert(w.body).second) continue;
        AnimationRoute own = m_client.AnimationOf(w.body);
        if (!own.file.empty()) m_routes.push_back(std::move(own));
    }
}

namespace {

// "lacks 3 of the body's actions (0, 23 to 24): it vanishes while the body
// does them", with runs of actions given as ranges.
void AddLackedActions(const RouteFrames& body, const RouteFrames& item, std::string_view whose,
                      NoteList& notes) {
    std::vector<uint32_t> lacked;
    for (uint32_t a = 0; a < body.blocks.size(); ++a) {
        if (body.Has(a) && !item.Has(a)) lacked.push_back(a);
    }
    if (lacked.empty()) return;
    notes.Add({"lacks ", Grouped(lacked.size()), " of the body's actions (", RunsText(lacked), ")", whose,
               ": it vanishes while the body does ", lacked.size() == 1 ? "it" : "them"});
}

}  // namespace

Chain FollowChain(Client& client, Body body, uint32_t anim, Detail detail, NoteList& notes,
                  ProblemList& problems) {
    Chain chain;
    const Paperdoll male = PaperdollOf(client, body, anim, Gender::Male, notes);
    const Paperdoll female = PaperdollOf(client, body, anim, Gender::Female, notes);
    chain.male = client.Inspect(male.own, problems);
    chain.female = client.Inspect(female.own, problems);
    auto mark = [&](Broken kind) { chain.broken |= static_cast<uint32_t>(kind); };
    AddAnimNotes(anim, notes, client.Index().IsUop());
    // Each body wears the animation its conversion gives; the column shows
    // the male body's, and a note tells of either that has no frames.
    const bool full = detail == Detail::Full;
    const Wearers wearers = WearersOf(body, male, female);
    for (size_t k = 0; k < wearers.count; ++k) {
        const Paperdoll* p = wearers.worn[k].paperdoll;
        const AnimationRoute route = client.AnimationOf(p->drawn, full);
        if (p == &male) chain.animation = route.file;
        for (const std::string& note : route.notes) notes.Add(note);
        // Where the two bodies wear different animations, each note says whose it is.
        const std::string_view whose = male.drawn == female.drawn ? ""
                                       : p == &male               ? " on the male body"
                                                                  : " on the female body";
        if (route.file.empty()) {
            notes.Add({"no animation: no anim file has frames for ", Hex(p->drawn), ", so it is invisible ",
                       whose.empty() ? "when worn" : whose.substr(1)});
            mark(Broken::NoAnimation);
            continue;
        }
        const RouteFrames& frames = client.InspectFrames(route, problems);
        if (full) {
            notes.Add({"its frames", whose, ": ", Grouped(route.actions),
                       route.actions == 1 ? " action, " : " actions, ", Grouped(frames.frames),
                       frames.frames == 1 ? " frame," : " frames,", " of body ", Hex(route.body), " in ",
                       route.file});
        }
        if (frames.damaged > 0) {
            notes.Add({"the frames are damaged: ", frames.firstDamage.Text()});
            mark(Broken::DamagedFrames);
        }
        // The body's own actions that the item has no block for: the client
        // draws the body alone while it does them.
        const AnimationRoute own = client.AnimationOf(wearers.worn[k].body);
        if (!own.file.empty()) AddLackedActions(client.FramesChecked(own), frames, whose, notes);
    }
    if (!client.Index().HasSlot(female.own) || !client.Index().HasSlot(male.own)) mark(Broken::NoSlot);
    // A gump that gump.def fills is a link mended: the note stays, the
    // count does not.
    if (!Drawn(chain.male.state)) {
        notes.Add("no male gump");
        if (!client.FillOf(male.own)) mark(Broken::NoMaleGump);
    }
    if (!Drawn(chain.female.state)) {
        notes.Add("no female gump");
        if (!client.FillOf(female.own)) mark(Broken::NoFemaleGump);
    }
    if (chain.male.state == GumpState::Present && !Drawn(chain.female.state) && female.own <= kLastGumpSlot &&
        !client.FillOf(female.own)) {
        chain.gumpDefNote = notes.Size();
        notes.Add("a gump.def line would show the male art on the female paperdoll");
    }
    chain.maleShown = client.ShownFor(male.own, male.fallback);
    chain.femaleShown = client.ShownFor(female.own, female.fallback);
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

}  // namespace wendrak::uo
