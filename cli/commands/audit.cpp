// audit: every wearable item of tiledata.mul whose chain has a broken link,
// one row each as item writes it, and at the end how many items were
// checked and how many show each kind of broken link.
#include "cli/workers.h"
#include "report.h"

namespace wendrak::cli {

void RunAudit(Context& c) {
    const TileData* tiles = ItemsOf(c);
    if (!tiles) return;
    std::optional<Report> report;
    if (c.options.html && !report.emplace().Begin(c)) return;
    RecordWriter w(c.out, c.options.format, c.options.style, ColumnsOf(c), LargestNamedGump(c));
    NoteList notes;
    ProblemList problems;
    uint64_t checked = 0, broken = 0;
    uint64_t counts[std::size(kBrokenKinds)] = {};
    // Checking the frames is most of the walk's work: the routes it will
    // ask for are checked first, on every processor.
    ChainRoutes ahead(*c.client, c.options.body);
    for (const ItemRecord& item : tiles->wearables) {
        if (item.Wearable()) ahead.Add(item.anim);
    }
    const std::vector<AnimationRoute> routes = ahead.Take();
    c.client->CheckFramesAhead(routes, Workers::Processors());
    for (size_t i = 0; i < tiles->wearables.size() && Writing(c); ++i) {
        ++checked;
        notes.Clear();
        problems.clear();
        const ItemRow row = EvaluateItem(*c.client, c.options.body, tiles->wearableIds[i],
                                         tiles->wearables[i], Detail::Brief, notes, problems);
        NameTheMends(row, notes);
        c.diag.Report(problems);
        if (report) report->Add(c, row, notes);
        if (row.chain.broken == 0) continue;
        ++broken;
        for (size_t k = 0; k < std::size(kBrokenKinds); ++k) {
            if (row.chain.broken & static_cast<uint32_t>(kBrokenKinds[k].kind)) ++counts[k];
        }
        WriteItemRow(w, row, notes);
    }
    // The table ends with the summary; the other formats keep their rows
    // alone and give it as notes.
    std::vector<std::string> summary = {
        Grouped(checked) + (checked == 1 ? " wearable item checked, " : " wearable items checked, ") +
        Grouped(broken) + " with a broken link"};
    for (size_t k = 0; k < std::size(kBrokenKinds); ++k) {
        if (counts[k] > 0) summary.push_back(std::string(kBrokenKinds[k].name) + ": " + Grouped(counts[k]));
    }
    if (report) report->End(c, checked, counts);
    for (const std::string& line : summary) {
        if (c.options.format == Format::Table) {
            c.out.Put(line);
            c.out.EndLine();
        } else {
            c.diag.Report({{}, line, Level::Note});
        }
    }
}

}  // namespace wendrak::cli
