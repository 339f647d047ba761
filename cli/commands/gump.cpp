// gump: the male and female gump IDs of animation IDs, and with a client
// what each gump is and what each paperdoll shows.
#include "commands.h"

namespace wendrak::cli {
namespace {

constexpr Column kColumns[] = {{"anim", "ANIM", Cell::Id},
                               {"male", "MALE", Cell::Id},
                               {"female", "FEMALE", Cell::Id},
                               {"notes", "NOTES", Cell::Notes}};
constexpr Column kClientColumns[] = {{"anim", "ANIM", Cell::Id},
                                     {"male", "MALE", Cell::Id},
                                     {"female", "FEMALE", Cell::Id},
                                     {"male_image", "MALE IMAGE", Cell::Text, kImageWidth},
                                     {"female_image", "FEM. IMAGE", Cell::Text, kImageWidth},
                                     {"male_shown", "MALE SHOWN", Cell::Id},
                                     {"female_shown", "FEMALE SHOWN", Cell::Id},
                                     {"animation", "ANIMATION", Cell::Text, kAnimationFileWidth},
                                     {"notes", "NOTES", Cell::Notes}};

}  // namespace

void RunGump(Context& c) {
    const Options& o = c.options;
    RecordWriter w(c.out, o.format, o.style, ColumnsFor(c, kColumns, kClientColumns));
    char sizeText[2 * kMaxNumberText + 1];
    NoteList notes;
    ForEachId(c, o.operands, [&](uint32_t anim) {
        notes.Clear();
        AddAnimNotes(anim, notes, IsUop(c));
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
