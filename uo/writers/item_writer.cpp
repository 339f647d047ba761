#include "item_writer.h"

#include "uo/base/text.h"

namespace wendrak::uo {

bool PlanItem(Client& client, uint32_t item, const ItemEdit& edit, Change& change, ProblemList& problems) {
    const TileData* tiles = client.Tiles();
    if (tiles == nullptr) {
        problems.push_back({"tiledata.mul", client.TilesPath().empty()
                                                ? "is not there: no item can be changed"
                                                : "cannot be read: no item is changed"});
        return false;
    }
    const std::string name(FileNameOf(client.TilesPath()));
    std::string why;
    auto file = File::Open(client.TilesPath(), why);
    const std::optional<ItemPlace> place =
        file ? ItemPlaceOf(tiles->layout, file->Size(), item) : std::nullopt;
    if (!place) {
        problems.push_back({name, file ? "has no item " + Hex(item) : why});
        return false;
    }
    if (tiles->patched.test(item / 32)) {
        problems.push_back({"verdata.mul", "patches the group of item " + Hex(item) +
                                               ", and the client shows the patch, not what " + name +
                                               " holds: nothing is written"});
        return false;
    }
    std::string record(place->length, '\0');
    if (!file->ReadAt(place->offset, record.data(), record.size())) {
        problems.push_back({name, "cannot be read at item " + Hex(item)});
        return false;
    }
    std::string after = record;
    std::string what;  // "item 0x1F03: name "robe", anim 0x26A"
    if (edit.name) {
        const std::optional<std::string> text = TextForFile(*edit.name);
        if (!text || text->size() > kItemNameBytes) {
            problems.push_back(
                {name, text ? "the name \"" + *edit.name + "\" is " + std::to_string(text->size()) +
                                  " bytes, more than the 20 of an item's name: nothing is written"
                            : "the name \"" + *edit.name +
                                  "\" has a character that Windows-1252, the client's code page, "
                                  "lacks: nothing is written"});
            return false;
        }
        std::string field = *text;
        field.resize(kItemNameBytes, '\0');
        after.replace(place->name, kItemNameBytes, field);
        what += ", name \"" + *edit.name + "\"";
    }
    if (edit.anim) {
        StoreU16(reinterpret_cast<unsigned char*>(after.data()) + place->anim, *edit.anim);
        what += ", anim " + Hex(*edit.anim);
    }
    if (edit.layer) {
        after[place->quality] = static_cast<char>(*edit.layer);
        what += ", layer " + std::to_string(*edit.layer);
    }
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(after.data());
    uint64_t flags = place->flagsSize == 8 ? LoadU64(bytes) : LoadU32(bytes);
    const auto flag = [&](const std::optional<bool>& on, uint64_t bit, const char* yes, const char* no) {
        if (!on) return;
        flags = *on ? flags | bit : flags & ~bit;
        what += std::string(", ") + (*on ? yes : no);
    };
    flag(edit.wearable, kWearableFlag, "wearable", "not wearable");
    flag(edit.partialHue, kPartialHueFlag, "partial hue", "no partial hue");
    if (place->flagsSize == 8) {
        StoreU64(bytes, flags);
    } else {
        StoreU32(bytes, static_cast<uint32_t>(flags));
    }
    if (after == record) {
        problems.push_back({name, "item " + Hex(item) + " is so already: nothing is written", Level::Note});
        return false;
    }
    FileChange fc{name, FileChange::How::Rewritten, file->Size(), file->Size(), {}, {}};
    fc.regions.push_back({place->offset, record, after, "item " + Hex(item) + ":" + what.substr(1)});
    change.files.push_back(std::move(fc));
    return true;
}

}  // namespace wendrak::uo
