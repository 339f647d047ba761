// A wearable's chain as the client follows it, for item and audit: its two
// gumps, what each paperdoll shows, and every link that is broken, both as
// notes and as kinds that audit counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands.h"

namespace wendrak::cli {

enum class Broken : uint32_t {
    NoAnimation = 1 << 7,  // invisible when worn
    NoMaleGump = 1 << 0,
    NoFemaleGump = 1 << 1,
    FemaleShowsMale = 1 << 2,  // the female paperdoll falls back to the male art
    MaleShowsFemale = 1 << 3,
    ShowsNothing = 1 << 4,  // a paperdoll shows nothing of it
    DamagedArt = 1 << 5,    // a paperdoll takes a gump whose art cannot be read
    NoSlot = 1 << 6,        // a gump ID past what the index can hold
};
// Each kind in the order audit counts them: how its summary names the kind,
// and the key its report's filters use.
struct BrokenKind {
    Broken kind;
    std::string_view name, key;
};
inline constexpr BrokenKind kBrokenKinds[] = {
    {Broken::NoAnimation, "no animation", "no-animation"},
    {Broken::NoMaleGump, "no male gump", "no-male-gump"},
    {Broken::NoFemaleGump, "no female gump", "no-female-gump"},
    {Broken::FemaleShowsMale, "the female paperdoll shows the male gump", "female-shows-male"},
    {Broken::MaleShowsFemale, "the male paperdoll shows the female gump", "male-shows-female"},
    {Broken::ShowsNothing, "a paperdoll shows nothing", "shows-nothing"},
    {Broken::DamagedArt, "a paperdoll takes a gump whose art is damaged", "damaged-art"},
    {Broken::NoSlot, "a gump ID past the index's slots", "no-slot"},
};

struct Chain {
    std::string_view animation;  // the file the male body's frames are in; empty for none
    GumpInfo male, female;
    Shown maleShown, femaleShown;
    uint32_t broken = 0;  // Broken bits
};

// The gumps of a paperdoll on the chosen body: its own and the one it falls
// back to, after equipconv.def's conversion for that body, with a note.
struct Paperdoll {
    uint64_t own, fallback;
    uint32_t drawn;  // the animation the body wears
};
Paperdoll PaperdollOf(Context& c, uint32_t anim, Gender g, NoteList& notes);

// Follows the chain of a wearable's animation and adds its notes.
Chain FollowChain(Context& c, uint32_t anim, NoteList& notes);

// The client's items, or null, with an error, when it has none to read.
const TileData* ItemsOf(Context& c);

// An item as item and audit write it: its record, if tiledata.mul has one,
// and for a wearable its chain.
struct ItemRow {
    uint32_t id = 0;
    const ItemRecord* item = nullptr;
    Chain chain;
};
ItemRow EvaluateItem(Context& c, const TileData& tiles, uint32_t id, NoteList& notes);
// The same for a record at hand (audit's wearables).
ItemRow EvaluateItem(Context& c, uint32_t id, const ItemRecord& item, NoteList& notes);

inline constexpr Column kItemColumns[] = {{"item", "ITEM", Cell::Id},
                                          {"name", "NAME", Cell::Text, kItemNameWidth},
                                          {"flags", "FLAGS", Cell::Text, kFlagsWidth},
                                          {"layer", "LAYER", Cell::Number},
                                          {"anim", "ANIM", Cell::Id},
                                          {"male_image", "MALE IMAGE", Cell::Text, kImageWidth},
                                          {"female_image", "FEM. IMAGE", Cell::Text, kImageWidth},
                                          {"male_shown", "MALE SHOWN", Cell::Id},
                                          {"female_shown", "FEMALE SHOWN", Cell::Id},
                                          {"animation", "ANIMATION", Cell::Text, kAnimationFileWidth},
                                          {"notes", "NOTES", Cell::Notes}};
void WriteItemRow(RecordWriter& w, const ItemRow& row, const NoteList& notes);

}  // namespace wendrak::cli
