// audit: every wearable item of tiledata.mul whose chain has a broken link,
// one row each as item writes it, and at the end how many items were
// checked and how many show each kind of broken link.
#include <unordered_map>
#include <unordered_set>

#include "cli/workers.h"
#include "report.h"

namespace wendrak::cli {
namespace {

// The routes the walk will ask for the frames of, in the order it first
// asks: the animation each body draws a wearable as after equipconv.def,
// once each, and the body's own where it compares one with it.
std::vector<AnimationRoute> RoutesOfTheWalk(const Client& client, Body body, const TileData& tiles) {
    const BodyIds ids = IdsOf(body);
    std::vector<AnimationRoute> routes;
    std::unordered_set<uint32_t> anims;        // of the items, each once
    std::unordered_map<uint32_t, bool> drawn;  // whether the animation has frames
    bool own[2] = {};                          // the male body's, the female's
    NoteList notes;
    for (const ItemRecord& item : tiles.wearables) {
        if (!item.Wearable() || !anims.insert(item.anim).second) continue;
        notes.Clear();
        const Paperdoll male = PaperdollOf(client, body, item.anim, Gender::Male, notes);
        const Paperdoll female = PaperdollOf(client, body, item.anim, Gender::Female, notes);
        for (const Paperdoll* p : {&male, &female}) {
            if (p == &female && female.drawn == male.drawn) break;
            const auto [it, added] = drawn.try_emplace(p->drawn, false);
            if (added) {
                AnimationRoute route = client.AnimationOf(p->drawn);
                it->second = !route.file.empty();
                if (it->second) routes.push_back(std::move(route));
            }
            const bool g = p == &female;
            if (!it->second || own[g]) continue;
            own[g] = true;
            AnimationRoute route = client.AnimationOf(g ? ids.female : ids.male);
            if (!route.file.empty()) routes.push_back(std::move(route));
        }
    }
    return routes;
}

}  // namespace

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
    const std::vector<AnimationRoute> routes = RoutesOfTheWalk(*c.client, c.options.body, *tiles);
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
