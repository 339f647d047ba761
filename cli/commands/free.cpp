// free: animation IDs whose male and female gump slots are both empty and
// that no wearable item of tiledata.mul names; or, with --items, item IDs
// whose record is empty and that have no art. The table shows them as runs.
#include <algorithm>

#include "commands.h"

namespace wendrak::cli {
namespace {

constexpr Column kFreeItemColumns[] = {{"item", "ITEM", Cell::Id}};

// The range free looks in: --items, or --from and --to, each one ID;
// false, with the error reported, when an option's value is not what it
// takes or the range is empty.
bool FreeRange(Context& c, IdRange& range) {
    const Options& o = c.options;
    if (o.items && (o.from || o.to)) {
        c.diag.Usage("--items gives the range of item IDs itself: --from and --to are for animation IDs");
        return false;
    }
    range = {kDefaultFrom, kDefaultTo};
    // Each option's value: --items a range, the others one ID.
    const struct {
        const std::optional<Operand>& given;
        uint32_t* first;
        uint32_t* last;
    } values[] = {
        {o.items, &range.first, &range.last}, {o.from, &range.first, nullptr}, {o.to, nullptr, &range.last}};
    for (const auto& v : values) {
        if (!v.given) continue;
        const Operand& given = *v.given;
        if (TooLong(given.text)) {
            RefuseTooLong(c, given.text, Place(given));
            return false;
        }
        const IdToken t = ReadIdToken(given.text, o.notation);
        const bool one = v.first == nullptr || v.last == nullptr;
        if (!t.ok || (one && t.range.first != t.range.last)) {
            c.diag.Error(Place(given).Text() + ": " +
                         (t.ok ? Quoted(given.text) + " is a range, not one ID" : t.error));
            return false;
        }
        if (v.first) *v.first = t.range.first;
        if (v.last) *v.last = t.range.last;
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

// What free looks for: whether an ID is free, and its row in the machine
// formats.
class FreeIds {
public:
    virtual bool IsFree(uint64_t id) = 0;
    virtual void Row(RecordWriter& w, uint64_t id) = 0;

protected:
    ~FreeIds() = default;
};

// Writes the free IDs of range as runs (the table) or as rows, stopping
// after --count; the table's last line tells what it covered, and gap what
// it could not check. lastFree is the last ID that can be free, which the
// table's runs are sized for.
void WriteFree(Context& c, std::span<const Column> columns, const IdRange& range, uint64_t lastFree,
               std::string_view gap, FreeIds& ids) {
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
        if (!ids.IsFree(id)) {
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
        ids.Row(w, id);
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
void FreeItems(Context& c, const IdRange& range) {
    const TileData* tiles = ItemsOf(c);
    if (!tiles) return;
    GumpIndex* art = c.client->ArtIndex();
    if (!art && !c.client->ArtIndexPath().empty()) {
        c.diag.Error("free --items needs the client's art index, and " +
                     std::string(FileNameOf(c.client->ArtIndexPath())) + " cannot be used");
        return;
    }
    const uint64_t records = tiles->records.size();
    // Items past the file's records are none the client has, and none it
    // would read.
    const std::string gap = range.last >= records ? ItemsHeld(*tiles) + ": none past them is offered" : "";
    // The records of the range as the file holds them, every byte of each
    // looked at: read at once, from the first record to the last.
    std::string error;
    const std::unique_ptr<File> file = File::Open(c.client->TilesPath(), error);
    const uint64_t size = file ? file->Size() : 0;
    const uint64_t last = std::min<uint64_t>(range.last, records == 0 ? 0 : records - 1);
    const auto first = ItemPlaceOf(tiles->layout, size, static_cast<uint32_t>(range.first)),
               end = ItemPlaceOf(tiles->layout, size, static_cast<uint32_t>(last));
    std::string bytes(
        first && end && end->offset >= first->offset ? end->offset + end->length - first->offset : 0, '\0');
    if (range.first < records &&
        (bytes.empty() || !file->ReadAt(first->offset, bytes.data(), bytes.size()))) {
        c.diag.Error(std::string(FileNameOf(c.client->TilesPath())) + ": " +
                     (file ? "its records could not be read" : error));
        return;
    }
    struct Items final : FreeIds {
        const TileData& tiles;
        GumpIndex* art;
        const std::string& bytes;
        uint64_t base, size;
        Items(const TileData& t, GumpIndex* a, const std::string& b, uint64_t at, uint64_t s)
            : tiles(t), art(a), bytes(b), base(at), size(s) {}
        bool IsFree(uint64_t item) override {
            if (item >= tiles.records.size()) return false;
            const auto id = static_cast<uint32_t>(item);
            const ItemRecord& r = tiles.records[id];
            // The fields read already rule out most records at once.
            if (r.flags != 0 || r.anim != 0 || r.quality != 0 || r.name[0] != 0 ||
                tiles.patched.test(id / 32)) {
                return false;
            }
            const std::optional<ItemPlace> place = ItemPlaceOf(tiles.layout, size, id);
            if (!place || !BlankRecord(std::string_view(bytes).substr(place->offset - base, place->length)))
                return false;
            return !art || (!art->Occupied(ArtOfItem(id)) && !art->Patched(ArtOfItem(id)));
        }
        void Row(RecordWriter& w, uint64_t item) override { w.Id(item); }
    } items(*tiles, art, bytes, first ? first->offset : 0, size);
    WriteFree(c, kFreeItemColumns, range, records == 0 ? 0 : records - 1, gap, items);
}

}  // namespace

void RunFree(Context& c) {
    IdRange range;
    if (!FreeRange(c, range)) return;
    if (c.options.items) {
        FreeItems(c, range);
        return;
    }
    struct Animations final : FreeIds {
        Client& client;
        const TileData* tiles;
        explicit Animations(Client& cl) : client(cl), tiles(cl.Tiles()) {}
        bool IsFree(uint64_t anim) override {
            if (anim > kLastFemaleAnim) return false;
            if (tiles && tiles->wornAnims.test(static_cast<size_t>(anim))) return false;
            const auto id = static_cast<uint32_t>(anim);
            if (client.Index().Occupied(static_cast<uint32_t>(GumpOf(id, Gender::Male))) ||
                client.Index().Occupied(static_cast<uint32_t>(GumpOf(id, Gender::Female)))) {
                return false;
            }
            // Frames in any anim file, or a definition that names the body: a
            // tool that reads anim.mul alone would offer it, and users would
            // overwrite what the client shows. Asked last: it looks up every
            // action's name in the UOP files.
            return !client.AnimationTaken(id);
        }
        void Row(RecordWriter& w, uint64_t anim) override {
            w.Id(anim);
            w.Id(GumpOf(static_cast<uint32_t>(anim), Gender::Male));
            w.Id(GumpOf(static_cast<uint32_t>(anim), Gender::Female));
        }
    } animations(*c.client);
    WriteFree(c, ColumnsOf(c), range, kLastFemaleAnim, TileDataGap(*c.client), animations);
}

}  // namespace wendrak::cli
