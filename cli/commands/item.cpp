// item: an item's record of tiledata.mul (its name, the flags that matter
// to a wearable, its layer and its animation ID), its art's size, and for a
// wearable the rest of its chain: both gumps, what each paperdoll shows,
// and a note for every link that is broken.
#include "cli/workers.h"
#include "pictures.h"

namespace wendrak::cli {
namespace {

// A range's IDs are answered this many at a time, the frames of each
// stretch's wearables checked ahead on every processor where they take
// more routes than one item can (each body's drawn animation and its own):
// a single item is answered without waking a thread.
constexpr uint64_t kStretch = 4096;
constexpr size_t kFewRoutes = 4;

}  // namespace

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
    ChainRoutes ahead(*c.client, c.options.body);
    ForEachIdRange(c, c.options.operands, [&](uint64_t first, uint64_t last) {
        for (uint64_t from = first; from <= last && Writing(c); from += kStretch) {
            const uint64_t to = std::min(last, from + kStretch - 1);
            for (uint64_t id = from; id <= to && id < tiles->records.size(); ++id) {
                if (tiles->records[id].Wearable()) ahead.Add(tiles->records[id].anim);
            }
            const std::vector<AnimationRoute> routes = ahead.Take();
            if (routes.size() > kFewRoutes) c.client->CheckFramesAhead(routes, Workers::Processors());
            for (uint64_t id = from; id <= to && Writing(c); ++id) {
                notes.Clear();
                problems.clear();
                const ItemRow row = EvaluateItem(*c.client, c.options.body, *tiles, static_cast<uint32_t>(id),
                                                 Detail::Full, notes, problems);
                NameTheMends(row, notes);
                c.diag.Report(problems);
                WriteItemRow(w, row, notes);
            }
            if (to == last) break;
        }
    });
}

}  // namespace wendrak::cli
