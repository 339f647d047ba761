// free: animation IDs whose male and female gump slots are both empty and
// that no wearable item of tiledata.mul names; or, with --items, item IDs
// whose record is empty and that have no art. The table shows them as runs.
#include <algorithm>

#include "commands.h"

namespace wendrak::cli {
namespace {

constexpr Column kFreeItemColumns[] = {{"item", "ITEM", Cell::Id}};

// The range of --items; false, with the error reported, when it is no ID or
// range, or --from or --to is given beside it.
bool ItemRange(Context& c, IdRange& range) {
    const Options& o = c.options;
    const Operand& given = *o.items;
    if (o.from || o.to) {
        c.diag.Usage("--items gives the range of item IDs itself: --from and --to are for animation IDs");
        return false;
    }
    if (TooLong(given.text)) {
        RefuseTooLong(c, given.text, Place(given));
        return false;
    }
    const IdToken t = ReadIdToken(given.text, o.notation);
    if (!t.ok) {
        c.diag.Error(Place(given).Text() + ": " + t.error);
        return false;
    }
    range = t.range;
    return true;
}

// The range free looks in; false, with the error reported, when --from or
// --to is no single ID or the range is empty.
bool FreeRange(Context& c, IdRange& range) {
    const Options& o = c.options;
    range = {kDefaultFrom, kDefaultTo};
    for (const auto& [given, end] : {std::pair{&o.from, &range.first}, std::pair{&o.to, &range.last}}) {
        if (!*given) continue;
        if (TooLong((*given)->text)) {
            RefuseTooLong(c, (*given)->text, Place(**given));
            return false;
        }
        const IdToken t = ReadIdToken((*given)->text, o.notation);
        if (!t.ok || t.range.first != t.range.last) {
            c.diag.Error(Place(**given).Text() + ": " +
                         (t.ok ? Quoted((*given)->text) + " is a range, not one ID" : t.error));
            return false;
        }
        *end = t.range.first;
    }
    if (range.first > range.last) {
        c.diag.Error("the range of free ends before it starts");
        return false;
    }
    return true;
}

// What free could not check, and why; empty when it checked the items.
std::string_view TileDataGap(const Client& client) {
    switch (client.TilesState()) {
        case Client::TileDataState::Read:
            break;
        case Client::TileDataState::Absent:
            return "no tiledata.mul: the items' animations are not checked";
        case Client::TileDataState::Unusable:
            return "tiledata.mul cannot be used: the items' animations are not checked";
    }
    return {};
}

// The table's first column, as wide as the widest run of the range can be:
// the last ID that can be free, twice, with a dash. Rows are written as they
// are found, so it is not measured from them.
size_t RunWidth(uint64_t last, HexStyle style) {
    char text[kMaxNumberText];
    return 2 * WriteHex(text, last, style) + 1;
}

// One run of free IDs as the table shows it: "0x26F-0x271  3 free".
void WriteRun(Output& out, HexStyle style, size_t width, uint64_t first, uint64_t last) {
    const size_t start = out.Position();
    out.Hex(first, style);
    if (last != first) {
        out.Put('-');
        out.Hex(last, style);
    }
    out.PadFrom(start, width);
    out.Put("  ");
    out.Dec(last - first + 1);
    out.Put(" free");
    out.EndLine();
}

// Writes the IDs of range that isFree takes as runs (the table) or as rows
// that row(w, id) writes, stopping after --count; the table's last line
// tells what it covered, and gap what it could not check. lastFree is the
// last ID that can be free, which the table's runs are sized for.
template <typename IsFree, typename Row>
void WriteFree(Context& c, std::span<const Column> columns, const IdRange& range, uint64_t lastFree,
               std::string_view gap, IsFree isFree, Row row) {
    const Options& o = c.options;
    RecordWriter w(c.out, o.format, o.style, columns);
    const bool table = o.format == Format::Table;
    // The table says so in its last line; the machine formats have no room.
    if (!gap.empty() && !table) c.diag.Report({{}, std::string(gap), Level::Note});
    const size_t width = RunWidth(std::min<uint64_t>(range.last, lastFree), o.style);
    const uint64_t limit = o.count.value_or(UINT64_MAX);
    uint64_t found = 0, runStart = 0;
    bool inRun = false;
    uint64_t id = range.first;
    for (; id <= range.last && found < limit && Writing(c); ++id) {
        if (!isFree(id)) {
            if (inRun) WriteRun(c.out, o.style, width, runStart, id - 1);
            inRun = false;
            continue;
        }
        ++found;
        if (table) {
            if (!inRun) runStart = id;
            inRun = true;
            continue;
        }
        row(w, id);
        w.EndRow();
    }
    // The last ID looked at: --count may stop before the end of the range.
    const uint64_t last = id > range.first ? id - 1 : range.first;
    if (inRun) WriteRun(c.out, o.style, width, runStart, last);
    if (table) {
        c.out.Put(Grouped(found) + " free from ");
        c.out.Hex(range.first, o.style);
        c.out.Put(" to ");
        c.out.Hex(last, o.style);
        if (!gap.empty()) {
            c.out.Put(" (");
            c.out.Put(gap);
            c.out.Put(")");
        }
        c.out.EndLine();
    }
}

// free --items: an item ID is free where its record lies in tiledata.mul
// and is all zero, no verdata.mul patch replaces its group, and the art
// index has nothing for it: no art, no placeholder, no patch.
void FreeItems(Context& c) {
    IdRange range;
    if (!ItemRange(c, range)) return;
    const TileData* tiles = ItemsOf(c);
    if (!tiles) return;
    GumpIndex* art = c.client->ArtIndex();
    if (!art && !c.client->ArtIndexPath().empty()) {
        c.diag.Error("free --items needs the client's art index, and " +
                     std::string(FileNameOf(c.client->ArtIndexPath())) + " cannot be used");
        return;
    }
    const uint64_t records = tiles->records.size();
    std::string gap;
    if (range.last >= records) {
        gap = records == 0
                  ? std::string("tiledata.mul holds no items")
                  : "tiledata.mul holds items 0 to " + Hex(records - 1) + ": none past them is offered";
    }
    auto isFree = [&](uint64_t item) {
        if (item >= records) return false;
        const auto id = static_cast<uint32_t>(item);
        if (!tiles->records[id].blank || tiles->patched.test(id / 32)) return false;
        return !art || (!art->Occupied(ArtOfItem(id)) && !art->Patched(ArtOfItem(id)));
    };
    WriteFree(c, kFreeItemColumns, range, records == 0 ? 0 : records - 1, gap, isFree,
              [](RecordWriter& w, uint64_t item) { w.Id(item); });
}

}  // namespace

void RunFree(Context& c) {
    if (c.options.items) {
        FreeItems(c);
        return;
    }
    IdRange range;
    if (!FreeRange(c, range)) return;
    const TileData* tiles = c.client->Tiles();
    GumpIndex& index = c.client->Index();
    auto isFree = [&](uint64_t anim) {
        if (anim > kLastFemaleAnim) return false;
        if (tiles && tiles->wornAnims.test(static_cast<size_t>(anim))) return false;
        const auto id = static_cast<uint32_t>(anim);
        if (index.Occupied(static_cast<uint32_t>(GumpOf(id, Gender::Male))) ||
            index.Occupied(static_cast<uint32_t>(GumpOf(id, Gender::Female)))) {
            return false;
        }
        // Frames in any anim file, or a definition that names the body: a
        // tool that reads anim.mul alone would offer it, and users would
        // overwrite what the client shows. Asked last: it looks up every
        // action's name in the UOP files.
        return !c.client->AnimationTaken(static_cast<uint32_t>(anim));
    };
    WriteFree(c, ColumnsOf(c), range, kLastFemaleAnim, TileDataGap(*c.client), isFree,
              [](RecordWriter& w, uint64_t anim) {
                  w.Id(anim);
                  w.Id(GumpOf(static_cast<uint32_t>(anim), Gender::Male));
                  w.Id(GumpOf(static_cast<uint32_t>(anim), Gender::Female));
              });
}

}  // namespace wendrak::cli
