// An item's record of tiledata.mul changed in either layout: its name, its
// animation, its layer and its flags. tiledata.mul is small: it is written
// whole beside itself and renamed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "change.h"
#include "uo/client.h"

namespace wendrak::uo {

struct ItemEdit {
    std::optional<std::string> name;  // UTF-8; written in Windows-1252
    std::optional<uint16_t> anim;
    std::optional<uint8_t> layer;  // the quality byte
    std::optional<bool> wearable, partialHue;
};

// The most bytes a name has in an item's record.
inline constexpr size_t kItemNameBytes = 20;

// Adds to change what the edit of item takes. False, with problems that say
// why, when it cannot be made (no such item, an item group verdata.mul
// patches, a name that is too long or has a character Windows-1252 lacks)
// or changes nothing (a note). The client is opened with tiledata.mul.
bool PlanItem(Client& client, uint32_t item, const ItemEdit& edit, Change& change, ProblemList& problems);

}  // namespace wendrak::uo
