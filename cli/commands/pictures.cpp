#include "pictures.h"

#include <algorithm>

#include "cli/files.h"

namespace wendrak::cli {

bool ChosenHue(Context& c, bool partial, std::optional<Hue>& hue) {
    hue.reset();
    if (c.options.hue == 0) return true;
    Hue found;
    if (const std::optional<Problem> problem = c.client->HueOf(c.options.hue, found)) {
        c.diag.Report(*problem);
        return false;
    }
    found.partial = partial || c.options.partial;
    hue = found;
    return true;
}

bool ReadBodyArt(Context& c, BodyArt& body) {
    const BodyGumps gumps = BodyGumpsOf(c.options.body);
    const uint32_t ids[2] = {gumps.male, gumps.female};
    bool sound = true;
    for (int g = 0; g < 2; ++g) {
        const std::optional<Problem> problem = c.client->ArtOf(ids[g], body.art[g]);
        body.drawn[g] = !problem;
        if (problem && problem->level == Level::Error) {
            c.diag.Report(*problem);
            sound = false;
        } else if (problem) {
            c.diag.Report({problem->file,
                           problem->what + "; the " + (g == 0 ? "male" : "female") +
                               " paperdoll is drawn without its body",
                           Level::Note});
        }
    }
    return sound;
}

void PaperdollArt::Make(Context& c, const BodyArt& body, const Shown& shown, Gender g,
                        const std::optional<Hue>& hue, NoteList& notes) {
    m_body = &body;
    m_gender = g == Gender::Male ? 0 : 1;
    m_hasItem = false;
    m_hue.reset();
    m_hueNumber = 0;
    m_width = m_height = 0;
    const char* const gender = g == Gender::Male ? "male" : "female";
    if (shown.source == Shown::Nothing) {
        notes.Add({"the ", gender, " paperdoll shows nothing: it is drawn as the bare body"});
    } else {
        AddShownNote(notes, shown, g);
        m_hasItem = true;
        m_itemGump = shown.id;
        m_hue = hue;
        m_hueNumber = c.options.hue;
        if (shown.source != Shown::Own && shown.hue != 0) {
            // The client paints a fill in its line's hue.
            Hue fill;
            if (std::optional<Problem> problem = c.client->HueOf(shown.hue, fill)) {
                notes.Add({"gump.def's hue ", std::to_string(shown.hue),
                           " is not in hues.mul: the fill is drawn unhued"});
                m_hue.reset();
                m_hueNumber = 0;
            } else {
                fill.partial = c.options.partial;
                m_hue = fill;
                m_hueNumber = shown.hue;
            }
        }
    }
}

bool PaperdollArt::Load(Context& c) {
    bool sound = true;
    if (m_hasItem) {
        if (std::optional<Problem> problem = c.client->ArtOf(m_itemGump, m_item)) {
            // Told once a run, however many paperdolls take it.
            if (c.client->FirstAskedAbout(m_itemGump))
                c.diag.Report({problem->file, problem->what, Level::Error});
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

std::optional<uint32_t> OneId(Context& c, const char* what) {
    const std::string name(DefinitionOf(c.options.command).name);
    if (c.options.operands.size() != 1) {
        c.diag.Usage(name + " takes one " + what);
        return std::nullopt;
    }
    const IdToken t = ReadIdToken(c.options.operands[0].text, c.options.notation);
    if (!t.ok || t.range.first != t.range.last) {
        c.diag.Usage(name + " takes one " + what + ", not " + Quoted(c.options.operands[0].text));
        return std::nullopt;
    }
    if (!c.options.output) {
        c.diag.Usage(name + " writes a picture: give its file with -o FILE (- for standard output)");
        return std::nullopt;
    }
    return t.range.first;
}

bool WritePicture(Context& c, const Picture& picture, const std::string& path, Effort effort, Flush flush) {
    std::string png;
    if (!EncodePng(picture, png, effort)) {
        c.diag.Error(path + ": the picture could not be compressed");
        return false;
    }
    if (path == "-") {
        c.out.Put(png);
        return true;
    }
    std::string error;
    if (!WriteReplacing(path, png, error, flush)) {
        c.diag.Error(path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace wendrak::cli
