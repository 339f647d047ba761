// The cells that gump and anim add with a client.
#include "commands.h"

namespace wendrak::cli {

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

GumpInfo Inspect(Context& c, uint64_t gump) {
    GumpInfo info = c.client->Info(gump);
    if (!info.problem.what.empty() && c.client->FirstAskedAbout(gump)) c.diag.Report(info.problem);
    return info;
}

std::optional<uint64_t> IdOf(const Shown& s) {
    return s.source == Shown::Nothing ? std::nullopt : std::optional<uint64_t>(s.id);
}

}  // namespace wendrak::cli
