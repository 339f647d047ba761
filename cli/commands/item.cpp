// item: an item's record of tiledata.mul (its name, the flags that matter
// to a wearable, its layer and its animation ID), its art's size, and for a
// wearable the rest of its chain: both gumps, what each paperdoll shows,
// and a note for every link that is broken.
#include "pictures.h"

namespace wendrak::cli {

void RunItem(Context& c) {
    const TileData* tiles = ItemsOf(c);
    if (!tiles) return;
    if (c.options.output) {
        // One item's paperdolls as a picture, in place of its row.
        const std::optional<uint32_t> id = OneId(c, "item ID with -o");
        if (!id) return;
        if (*id >= tiles->records.size() || !tiles->records[*id].Wearable()) {
            c.diag.Error("item " + Hex(*id) +
                         " is no wearable item of tiledata.mul: it has no paperdoll to draw");
            return;
        }
        const ItemRecord& item = tiles->records[*id];
        WritePaperdolls(c, item.anim, item.PartialHue());
        return;
    }
    RecordWriter w(c.out, c.options.format, c.options.style, ColumnsOf(c), LargestId(c, 0));
    NoteList notes;
    ProblemList problems;
    ForEachId(c, c.options.operands, [&](uint32_t id) {
        notes.Clear();
        problems.clear();
        const ItemRow row =
            EvaluateItem(*c.client, c.options.body, *tiles, id, Detail::Full, notes, problems);
        NameTheMends(row, notes);
        c.diag.Report(problems);
        WriteItemRow(w, row, notes);
    });
}

}  // namespace wendrak::cli
