// A wearable's chain as the client follows it: its two gumps after
// equipconv.def's conversion for the body, what each paperdoll shows, where
// its frames come from, and every link that is broken, both as notes and as
// kinds that a count of broken links adds up.
//
//   NoteList notes;
//   ProblemList problems;
//   const Chain chain = FollowChain(client, Body::Elf, 0x26A, Detail::Brief, notes, problems);
//   if (chain.broken & static_cast<uint32_t>(Broken::ShowsNothing)) ...
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client.h"
#include "core/gump_anim.h"
#include "notes.h"

namespace wendrak::uo {

// The bodies whose paperdolls a chain follows, each male and female.
enum class Body { Human, Elf, Gargoyle };
inline constexpr Body kBodies[] = {Body::Human, Body::Elf, Body::Gargoyle};
struct BodyIds {
    uint32_t male, female;
    const char* name;
};
BodyIds IdsOf(Body body);

enum class Broken : uint32_t {
    NoAnimation = 1 << 7,  // invisible when worn
    NoMaleGump = 1 << 0,
    NoFemaleGump = 1 << 1,
    FemaleShowsMale = 1 << 2,  // the female paperdoll falls back to the male art
    MaleShowsFemale = 1 << 3,
    ShowsNothing = 1 << 4,  // a paperdoll shows nothing of it
    DamagedArt = 1 << 5,    // a paperdoll takes a gump whose art cannot be read
    NoSlot = 1 << 6,        // a gump ID past what the index can hold
    NoItemArt = 1 << 8,     // invisible in containers and on the ground
    DamagedItemArt = 1 << 9,
    DamagedFrames = 1 << 10,  // a block of its frames cannot be read
};
// Each kind in the order a count of them is told: its name in a summary,
// and its key where a report filters by it.
struct BrokenKind {
    Broken kind;
    std::string_view name, key;
};
inline constexpr BrokenKind kBrokenKinds[] = {
    {Broken::NoAnimation, "no animation", "no-animation"},
    {Broken::DamagedFrames, "the frames are damaged", "damaged-frames"},
    {Broken::NoItemArt, "no item art", "no-item-art"},
    {Broken::DamagedItemArt, "the item art is damaged", "damaged-item-art"},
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
    // The note, among those added, that a gump.def line would show the male
    // art on the female paperdoll, for the caller to say how; SIZE_MAX for
    // none.
    size_t gumpDefNote = SIZE_MAX;
};

// How much a chain tells: Brief for a row among many; Full for one item
// answered in full, with where its frames are and how many actions and
// frames they have. Both check every block of the frames.
enum class Detail { Brief, Full };

// The gumps of a paperdoll on the body: its own and the one it falls back
// to, after equipconv.def's conversion for that body, with a note.
struct Paperdoll {
    uint64_t own, fallback;
    uint32_t drawn;  // the animation the body wears
};
Paperdoll PaperdollOf(const Client& client, Body body, uint32_t anim, Gender g, NoteList& notes);

// The paperdolls whose bodies a chain looks at the frames of: the male's,
// and the female's where she wears another animation; each with its body's
// own animation, which the chain compares the item's actions with.
struct WornBy {
    const Paperdoll* paperdoll;
    uint32_t body;
};
struct Wearers {
    WornBy worn[2];
    size_t count;
};
Wearers WearersOf(Body body, const Paperdoll& male, const Paperdoll& female);

// The routes that following the chains of many animations on the body
// checks the frames of, found before the chains are followed so that
// Client::CheckFramesAhead can check them all at once: each once over the
// calls, in the order the chains first ask for them.
class ChainRoutes {
public:
    ChainRoutes(const Client& client, Body body) : m_client(client), m_body(body) {}
    void Add(uint32_t anim);
    // Those added since the last Take.
    std::vector<AnimationRoute> Take() { return std::move(m_routes); }

private:
    const Client& m_client;
    Body m_body;
    std::vector<AnimationRoute> m_routes;
    std::unordered_set<uint32_t> m_anims;        // of the items
    std::unordered_map<uint32_t, bool> m_drawn;  // whether the animation drawn has frames
    std::unordered_set<uint32_t> m_bodies;       // the bodies' own, once added
    NoteList m_notes;
};

// Follows the chain of a wearable's animation on the body and adds its
// notes; the problems of the gumps and frames it looks at, each told once a
// client, go to problems.
Chain FollowChain(Client& client, Body body, uint32_t anim, Detail detail, NoteList& notes,
                  ProblemList& problems);

// The note on what a paperdoll shows when it is not the gump itself.
void AddShownNote(NoteList& notes, const Shown& shown, Gender g);

// An item, its art and, for a wearable, its chain, whose broken links
// include the art's: without it the item is invisible in containers and on
// the ground.
struct ItemRow {
    uint32_t id = 0;
    const ItemRecord* item = nullptr;  // null where tiledata.mul has no such item
    GumpInfo art;                      // its art index entry, once it has a record
    Chain chain;
};
// What items tiledata.mul holds: "tiledata.mul holds items 0 to 0x3FFF",
// or "tiledata.mul holds none".
std::string ItemsHeld(const TileData& tiles);
ItemRow EvaluateItem(Client& client, Body body, const TileData& tiles, uint32_t id, Detail detail,
                     NoteList& notes, ProblemList& problems);
// The same for a record at hand (the wearables of TileData).
ItemRow EvaluateItem(Client& client, Body body, uint32_t id, const ItemRecord& item, Detail detail,
                     NoteList& notes, ProblemList& problems);

}  // namespace wendrak::uo
