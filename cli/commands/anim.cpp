// anim: the animation ID and gender of gump IDs, one row for each reading of
// a gump ID (ReadingsOf: from the female offset on, female and male), and with a client what the
// gump is and what the paperdoll of that reading shows.
#include "commands.h"

namespace wendrak::cli {
namespace {

const char* GenderName(Gender g) {
    return g == Gender::Male ? "male" : "female";
}

}  // namespace

void RunAnim(Context& c) {
    const Options& o = c.options;
    // With a client, a male reading's paperdoll may show its female gump.
    RecordWriter w(c.out, o.format, o.style, ColumnsOf(c),
                   LargestId(c, c.client ? kFemaleGumpOffset - kMaleGumpOffset : 0));
    char sizeText[2 * kMaxNumberText + 1];
    NoteList notes;
    const bool uop = c.client && c.client->Index().IsUop();
    ForEachId(c, o.operands, [&](uint32_t gump) {
        const std::optional<GumpInfo> info =
            c.client ? std::optional<GumpInfo>(Inspect(c, gump)) : std::nullopt;
        auto row = [&](const GumpReading* r) {
            notes.Clear();
            AddGumpNotes(gump, r ? std::optional<uint32_t>(r->anim) : std::nullopt, notes, uop);
            w.Id(gump);
            w.Text(r ? GenderName(r->gender) : "");
            w.Id(r ? std::optional<uint64_t>(r->anim) : std::nullopt);
            if (info) {
                w.Text(ImageText(*info, sizeText));
                std::optional<uint64_t> shownId;
                if (r) {
                    const Shown shown = c.client->ShownOnPaperdoll(r->anim, r->gender);
                    AddShownNote(notes, shown, r->gender);
                    shownId = IdOf(shown);
                }
                w.Id(shownId);
                w.Text(r ? c.client->AnimationOf(r->anim).file : std::string_view());
            }
            w.Notes(notes);
            w.EndRow();
        };
        const GumpReadings readings = ReadingsOf(gump);
        if (readings.empty()) row(nullptr);
        for (const GumpReading& r : readings) row(&r);
    });
}

}  // namespace wendrak::cli
