// gump: the male and female gump IDs of animation IDs, and with a client
// what each gump is and what each paperdoll shows.
#include "commands.h"

namespace wendrak::cli {

void RunGump(Context& c) {
    const Options& o = c.options;
    RecordWriter w(c.out, o.format, o.style, ColumnsOf(c), LargestId(c, kFemaleGumpOffset));
    char sizeText[2 * kMaxNumberText + 1];
    NoteList notes;
    const bool uop = c.client && c.client->Index().IsUop();
    ForEachId(c, o.operands, [&](uint32_t anim) {
        notes.Clear();
        AddAnimNotes(anim, notes, uop);
        w.Id(anim);
        w.Id(GumpOf(anim, Gender::Male));
        w.Id(GumpOf(anim, Gender::Female));
        if (c.client) {
            for (Gender g : {Gender::Male, Gender::Female})
                w.Text(ImageText(Inspect(c, GumpOf(anim, g)), sizeText));
            for (Gender g : {Gender::Male, Gender::Female}) {
                const Shown shown = c.client->ShownOnPaperdoll(anim, g);
                AddShownNote(notes, shown, g);
                w.Id(IdOf(shown));
            }
            w.Text(c.client->AnimationOf(anim).file);
        }
        w.Notes(notes);
        w.EndRow();
    });
}

}  // namespace wendrak::cli
