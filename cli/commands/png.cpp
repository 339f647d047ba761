// png: one gump as an RGBA PNG of its own size, transparent where the gump
// draws nothing, in a hue if asked for; with --art an item's art the same
// way, or with --land too a land tile's.
#include "pictures.h"

namespace wendrak::cli {
namespace {

// Whether the item's hue is partial: its Partial Hue flag, read only for a
// hue. Without tiledata.mul it is full, with a note; an item past the file's
// records has no flags.
bool PartialHueOf(Context& c, uint32_t item) {
    if (c.options.hue == 0) return false;
    if (const TileData* tiles = c.client->Tiles())
        return item < tiles->records.size() && tiles->records[item].PartialHue();
    const bool absent = c.client->TilesState() == Client::TileDataState::Absent;
    c.diag.Report({c.client->Dir(),
                   std::string(absent ? "has no tiledata.mul" : "has no usable tiledata.mul") +
                       ", so whether item " + Hex(item) +
                       " takes a hue partially is not known: it is painted full",
                   Level::Note});
    return false;
}

// An item's art (ArtOfItem), or a land tile's with --land.
void PngOfArt(Context& c, uint32_t id) {
    const bool land = c.options.land;
    const uint32_t last = land ? kLandTiles - 1 : kLastItem;
    if (id > last) {
        c.diag.Usage(std::string(land ? "a land tile ID" : "an item ID") + " is 0 to " + Hex(last) +
                     ", not " + Hex(id));
        return;
    }
    Paint paint;
    if (!ChosenPaint(c, !land && PartialHueOf(c, id), paint)) return;
    ItemArt art;
    if (const std::optional<Problem> problem = c.client->ItemArtOf(land ? id : ArtOfItem(id), art)) {
        c.diag.Report({problem->file, problem->what, Level::Error});
        return;
    }
    std::vector<uint8_t> pixels;
    WritePicture(c, ArtPicture(art, paint.hue ? &*paint.hue : nullptr, pixels), *c.options.output);
}

}  // namespace

void RunPng(Context& c) {
    const Options& o = c.options;
    if (o.land && !o.art) {
        c.diag.Usage("--land goes with --art: a land tile's art");
        return;
    }
    const std::optional<uint32_t> id = OneId(c, o.land ? "land tile ID" : o.art ? "item ID" : "gump ID");
    if (!id) return;
    if (o.art) {
        PngOfArt(c, *id);
        return;
    }
    Paint paint;
    if (!ChosenPaint(c, false, paint)) return;
    GumpArt art;
    if (const std::optional<Problem> problem = c.client->ArtOf(*id, art)) {
        c.diag.Report({problem->file, problem->what, Level::Error});
        return;
    }
    Picture picture{art.Width(), art.Height(), {{&art, 0, 0, paint.hue ? &*paint.hue : nullptr}}};
    WritePicture(c, picture, *c.options.output);
}

}  // namespace wendrak::cli
