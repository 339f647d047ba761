// paperdoll: the male and the female paperdoll of an animation ID side by
// side, as the client composes them on the chosen body.
#include "pictures.h"

namespace wendrak::cli {

// Between the two paperdolls, in pixels.
constexpr uint32_t kPaperdollGap = 4;

void RunPaperdoll(Context& c) {
    const std::optional<uint32_t> anim = OneId(c, "animation ID");
    if (anim) WritePaperdolls(c, *anim, false);
}

void WritePaperdolls(Context& c, uint32_t anim, bool partial) {
    Paint paint;
    if (!ChosenPaint(c, partial, paint)) return;
    BodyArt body;
    if (!ReadBodyArt(c, body)) return;
    NoteList notes;
    PaperdollArt dolls[2];
    for (Gender g : {Gender::Male, Gender::Female}) {
        const Paperdoll doll = PaperdollOf(*c.client, c.options.body, anim, g, notes);
        dolls[g == Gender::Male ? 0 : 1].Make(*c.client, body, c.client->ShownFor(doll.own, doll.fallback), g,
                                              paint, notes);
    }
    for (size_t i = 0; i < notes.Size(); ++i) c.diag.Report({{}, std::string(notes[i]), Level::Note});
    // Damaged art is refused, and then nothing is written.
    ProblemList problems;
    const bool male = dolls[0].Load(*c.client, problems), female = dolls[1].Load(*c.client, problems);
    c.diag.Report(problems);
    if (!male || !female) return;
    if (dolls[0].Width() == 0 && dolls[1].Width() == 0) {
        c.diag.Error("animation " + Hex(anim) + ": neither paperdoll has anything to draw");
        return;
    }
    Picture picture;
    picture.width = dolls[0].Width() + kPaperdollGap + dolls[1].Width();
    picture.height = std::max(dolls[0].Height(), dolls[1].Height());
    dolls[0].AddTo(picture, 0);
    dolls[1].AddTo(picture, dolls[0].Width() + kPaperdollGap);
    WritePicture(c, picture, *c.options.output);
}

}  // namespace wendrak::cli
