#include "notes.h"

#include "readers/text.h"

namespace wendrak::uo {
namespace {

// A UOP file names its gumps, so it can hold IDs past a MUL index's slots.
constexpr std::string_view kNewerOnly =
    "only newer clients have such gumps, and one open client does not read them";

constexpr std::string_view kNoAnimField =
    "the animation ID does not fit the item data's 16-bit animation field (above 0xFFFF)";

// The texts that name the slots' bounds, made from them where a note needs
// them (short enough to need no memory of their own).
struct SlotTexts {
    std::string lastSlot = Hex(kLastGumpSlot);
    std::string slots = "(0 to " + lastSlot + ")";
    std::string pastLast = " past " + lastSlot + ": ";
};

}  // namespace

void AddAnimNotes(uint32_t anim, NoteList& notes, bool uop) {
    const bool maleSlot = anim <= kLastMaleAnim;
    const bool femaleSlot = anim <= kLastFemaleAnim;
    if (maleSlot && femaleSlot && anim <= kLastAnimField) return;
    const SlotTexts t;
    if (uop && !maleSlot) {
        notes.Add({"the male and the female gump IDs are", t.pastLast, kNewerOnly});
    } else if (uop && !femaleSlot) {
        notes.Add({"the female gump ID is", t.pastLast, kNewerOnly});
    } else if (!maleSlot) {
        notes.Add({"no slot for the male or the female gump in the gump index ", t.slots});
    } else if (!femaleSlot) {
        notes.Add({"no slot for the female gump in the gump index ", t.slots});
    }
    if (anim > kLastAnimField) notes.Add(kNoAnimField);
}

void AddGumpNotes(uint32_t gump, std::optional<uint32_t> anim, NoteList& notes, bool uop) {
    const GumpReadings readings = ReadingsOf(gump);
    if (readings.empty()) {
        const uint64_t first = GumpOf(0, Gender::Male);
        notes.Add({"no paperdoll gump: they start at ", std::to_string(first), " (", Hex(first), ")"});
    } else if (readings.size() == 2) {
        notes.Add({"ambiguous: the female gump of ", Hex(readings[0].anim), " or the male gump of ",
                   Hex(readings[1].anim)});
    }
    if (gump > kLastGumpSlot) {
        const SlotTexts t;
        if (uop) {
            notes.Add({"the gump ID is", t.pastLast, kNewerOnly});
        } else {
            notes.Add({"no slot in the gump index ", t.slots});
        }
    }
    if (anim && *anim > kLastAnimField) notes.Add(kNoAnimField);
}

}  // namespace wendrak::uo
