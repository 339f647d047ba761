#include "paperdoll.h"

#include <algorithm>

namespace wendrak::uo {

BodyGumps BodyGumpsOf(Body body) {
    switch (body) {
        case Body::Elf:
            return {0x0E, 0x0F};
        case Body::Gargoyle:
            return {0x29A, 0x299};
        default:
            return {0x0C, 0x0D};
    }
}

std::optional<Problem> HueFor(Client& client, uint32_t number, bool partial, std::optional<Hue>& hue) {
    hue.reset();
    if (number == 0) return std::nullopt;
    Hue found;
    if (std::optional<Problem> problem = client.HueOf(number, found)) return problem;
    found.partial = partial;
    hue = found;
    return std::nullopt;
}

bool ReadBodyArt(Client& client, Body body, BodyArt& art, ProblemList& problems) {
    const BodyGumps gumps = BodyGumpsOf(body);
    const uint32_t ids[2] = {gumps.male, gumps.female};
    bool sound = true;
    for (int g = 0; g < 2; ++g) {
        std::optional<Problem> problem = client.ArtOf(ids[g], art.art[g]);
        art.drawn[g] = !problem;
        if (problem && problem->level == Level::Error) {
            problems.push_back(std::move(*problem));
            sound = false;
        } else if (problem) {
            problem->what += g == 0 ? "; the male paperdoll is drawn without its body"
                                    : "; the female paperdoll is drawn without its body";
            problems.push_back(std::move(*problem));
        }
    }
    return sound;
}

void PaperdollArt::Make(Client& client, const BodyArt& body, const Shown& shown, Gender g, const Paint& paint,
                        NoteList& notes) {
    m_body = &body;
    m_gender = g == Gender::Male ? 0 : 1;
    m_hasItem = false;
    m_hue.reset();
    m_hueNumber = 0;
    m_width = m_height = 0;
    const char* const gender = g == Gender::Male ? "male" : "female";
    if (shown.source == Shown::Nothing) {
        notes.Add({"the ", gender, " paperdoll shows nothing: it is drawn as the bare body"});
        return;
    }
    AddShownNote(notes, shown, g);
    m_hasItem = true;
    m_itemGump = shown.id;
    m_hue = paint.hue;
    m_hueNumber = paint.number;
    if (shown.source != Shown::Own && shown.hue != 0) {
        // The client paints a fill in its line's hue.
        if (HueFor(client, shown.hue, paint.partial, m_hue)) {
            notes.Add({"gump.def's hue ", std::to_string(shown.hue),
                       " is not in hues.mul: the fill is drawn unhued"});
            m_hueNumber = 0;
        } else {
            m_hueNumber = shown.hue;
        }
    }
}

bool PaperdollArt::Load(Client& client, ProblemList& problems) {
    bool sound = true;
    if (m_hasItem) {
        if (std::optional<Problem> problem = client.ArtOf(m_itemGump, m_item)) {
            // Told once a client, however many paperdolls take it.
            if (client.FirstAskedAbout(m_itemGump))
                problems.push_back({problem->file, problem->what, Level::Error});
            m_hasItem = false;
            sound = false;
        }
    }
    const bool hasBody = m_body->drawn[m_gender];
    m_width = std::max(hasBody ? m_body->art[m_gender].Width() : 0, m_hasItem ? m_item.Width() : 0);
    m_height = std::max(hasBody ? m_body->art[m_gender].Height() : 0, m_hasItem ? m_item.Height() : 0);
    return sound;
}

void PaperdollArt::AddTo(Picture& picture, uint32_t x) const {
    if (m_body->drawn[m_gender]) picture.layers.push_back({&m_body->art[m_gender], x, 0, nullptr});
    if (m_hasItem) picture.layers.push_back({&m_item, x, 0, m_hue ? &*m_hue : nullptr});
}

std::string PaperdollArt::Key() const {
    std::string key = m_gender == 0 ? "male" : "female";
    if (!m_hasItem) return key;
    key += '-' + std::to_string(m_itemGump);
    if (m_hue) key += (m_hue->partial ? "-partial-" : "-hue-") + std::to_string(m_hueNumber);
    return key;
}

}  // namespace wendrak::uo
