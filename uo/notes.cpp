#include "notes.h"

#include <initializer_list>

#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// A UOP file names its gumps, so it can hold IDs past a MUL index's slots.
constexpr std::string_view kNewerOnly =
    "only newer clients have such gumps, and one open client does not read them";

constexpr std::string_view kNoAnimField =
    "the animation ID does not fit the item data's 16-bit animation field (above 0xFFFF)";

// A constant's text, "0xFFFE" or "50000", made at compile time, so that the
// notes name the rule's numbers at no cost.
struct ConstantText {
    char text[2 + 20] = {};
    size_t size = 0;
    constexpr ConstantText(uint64_t value, unsigned base) {
        if (base == 16) text[size++] = '0', text[size++] = 'x';
        char digits[20] = {};
        size_t n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value % base];
            value /= base;
        } while (value > 0);
        while (n > 0) text[size++] = digits[--n];
    }
    constexpr std::string_view View() const { return {text, size}; }
};

// A note's text, joined at compile time from its parts.
struct ConstantNote {
    char text[160] = {};
    size_t size = 0;
    constexpr ConstantNote(std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) {
            for (char c : part) text[size++] = c;
        }
    }
    constexpr std::string_view View() const { return {text, size}; }
};

constexpr ConstantText kLastSlot(kLastGumpSlot, 16);
constexpr ConstantText kFirstGump(GumpOf(0, Gender::Male), 10), kFirstGumpHex(GumpOf(0, Gender::Male), 16);

constexpr ConstantNote kBothPast = {"the male and the female gump IDs are past ", kLastSlot.View(), ": ",
                                    kNewerOnly};
constexpr ConstantNote kFemalePast = {"the female gump ID is past ", kLastSlot.View(), ": ", kNewerOnly};
constexpr ConstantNote kNoSlots = {"no slot for the male or the female gump in the gump index (0 to ",
                                   kLastSlot.View(), ")"};
constexpr ConstantNote kNoFemaleSlot = {"no slot for the female gump in the gump index (0 to ",
                                        kLastSlot.View(), ")"};
constexpr ConstantNote kGumpPast = {"the gump ID is past ", kLastSlot.View(), ": ", kNewerOnly};
constexpr ConstantNote kNoGumpSlot = {"no slot in the gump index (0 to ", kLastSlot.View(), ")"};
constexpr ConstantNote kNoPaperdollGump = {"no paperdoll gump: they start at ", kFirstGump.View(), " (",
                                           kFirstGumpHex.View(), ")"};

}  // namespace

void AddAnimNotes(uint32_t anim, NoteList& notes, bool uop) {
    const bool maleSlot = anim <= kLastMaleAnim;
    const bool femaleSlot = anim <= kLastFemaleAnim;
    if (uop && !maleSlot) {
        notes.Add(kBothPast.View());
    } else if (uop && !femaleSlot) {
        notes.Add(kFemalePast.View());
    } else if (!maleSlot) {
        notes.Add(kNoSlots.View());
    } else if (!femaleSlot) {
        notes.Add(kNoFemaleSlot.View());
    }
    if (anim > kLastAnimField) notes.Add(kNoAnimField);
}

void AddGumpNotes(uint32_t gump, std::optional<uint32_t> anim, NoteList& notes, bool uop) {
    const GumpReadings readings = ReadingsOf(gump);
    if (readings.empty()) {
        notes.Add(kNoPaperdollGump.View());
    } else if (readings.size() == 2) {
        notes.Add({"ambiguous: the female gump of ", Hex(readings[0].anim), " or the male gump of ",
                   Hex(readings[1].anim)});
    }
    if (gump > kLastGumpSlot) {
        notes.Add(uop ? kGumpPast.View() : kNoGumpSlot.View());
    }
    if (anim && *anim > kLastAnimField) notes.Add(kNoAnimField);
}

}  // namespace wendrak::uo
