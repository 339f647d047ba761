// preview: a body in an action (the walk by default) with items worn, as
// the client draws it, frame by frame as an animated PNG: one direction,
// or all eight side by side.
#include "pictures.h"

namespace wendrak::cli {

void RunPreview(Context& c) {
    const Options& o = c.options;
    const TileData* tiles = c.client->Tiles();
    std::vector<ItemToWear> items;
    for (const Operand& op : o.operands) {
        const IdToken t = ReadIdToken(op.text, o.notation);
        if (!t.ok || t.range.first != t.range.last || t.range.first > kLastItem) {
            c.diag.Usage("preview takes item IDs from 0 to " + Hex(kLastItem) + ", not " + Quoted(op.text));
            return;
        }
        const uint32_t id = t.range.first;
        items.push_back({id, tiles && id < tiles->records.size() ? &tiles->records[id] : nullptr});
    }
    if (!o.output) {
        c.diag.Usage("preview writes a picture: give its file with -o FILE (- for standard output)");
        return;
    }
    Paint paint;
    if (!ChosenPaint(c, false, paint)) return;
    NoteList notes;
    ProblemList problems;
    Figure figure;
    if (!BodyFigure(*c.client, o.figure, o.action, figure, problems)) {
        c.diag.Report(problems);
        return;
    }
    Wear(*c.client, items, paint.hue, figure, notes);
    for (size_t i = 0; i < notes.Size(); ++i) c.diag.Report({{}, std::string(notes[i]), Level::Note});
    std::vector<uint32_t> facing;
    for (uint32_t d = 0; d < kDrawnDirections; ++d) {
        if (!o.direction || *o.direction == d) facing.push_back(d);
    }
    std::string why;
    FigureAnimation walk;
    if (!walk.Lay(figure, facing, why)) {
        c.diag.Error(why);
        return;
    }
    WriteAnimation(c, walk.Frames(), *o.output);
}

}  // namespace wendrak::cli
