// The ID rule: an item's male gump ID is its animation ID + 50000 and its
// female gump ID the animation ID + 60000. The gump/animation page applies
// it in 32 bits as the window's arithmetic does (ConvertId); the companion
// and the client library apply it without a wrap (GumpOf, ReadingsOf), and
// the slots of the client's gump index bound it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number_text.h"

namespace wendrak {

inline constexpr int32_t kMaleGumpOffset = 50000;
inline constexpr int32_t kFemaleGumpOffset = 60000;

// The client's gump index has the slots 0 to 0xFFFE, the 65,535 that
// editors keep; a gump ID above the last has none.
inline constexpr uint32_t kGumpSlotCount = 0xFFFF;
inline constexpr uint32_t kLastGumpSlot = kGumpSlotCount - 1;

enum class Gender { Male, Female };

// The gump of an animation for a gender; IDs go up to 0xFFFFFFFF, so the
// sum may be past any slot.
constexpr uint64_t GumpOf(uint32_t anim, Gender g) {
    return uint64_t{anim} + static_cast<uint32_t>(g == Gender::Male ? kMaleGumpOffset : kFemaleGumpOffset);
}

// An item's animation field is 16 bits wide, so no client looks up a gump
// past the female gump of its last animation, 0x1EA5F: a UOP file, which
// names each gump it holds, has room for more, but none past it is seen.
inline constexpr uint32_t kLastAnimField = 0xFFFF;
inline constexpr uint32_t kLastLookedUpGump = static_cast<uint32_t>(GumpOf(kLastAnimField, Gender::Female));

// The last animation IDs whose gumps have a slot: 0x3CAE for the male gump,
// 0x159E for the female one.
inline constexpr uint32_t kLastMaleAnim = kLastGumpSlot - kMaleGumpOffset;
inline constexpr uint32_t kLastFemaleAnim = kLastGumpSlot - kFemaleGumpOffset;

// One reading of a gump ID: the animation it belongs to for a gender.
struct GumpReading {
    Gender gender;
    uint32_t anim;
};

// The readings of a gump ID, female first: one from 50000 on, and from
// 60000 on two, the female gump of ID - 60000 and the male gump of
// ID - 50000; none below 50000, which is no paperdoll gump.
struct GumpReadings {
    GumpReading readings[2];
    size_t count = 0;
    const GumpReading* begin() const { return readings; }
    const GumpReading* end() const { return readings + count; }
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    const GumpReading& operator[](size_t i) const { return readings[i]; }
};

constexpr GumpReadings ReadingsOf(uint32_t gump) {
    GumpReadings r{};
    for (Gender g : {Gender::Female, Gender::Male}) {
        const uint32_t offset =
            static_cast<uint32_t>(g == Gender::Male ? kMaleGumpOffset : kFemaleGumpOffset);
        if (gump >= offset) r.readings[r.count++] = {g, gump - offset};
    }
    return r;
}

struct IdConversion {
    InputError error = InputError::None;  // when set, nothing below is meaningful
    int32_t parsed = 0;                   // the number read from the input
    NumberText decimal;                   // parsed as signed decimal text
    int32_t value = 0;                    // decimal read back (equals parsed)
    int32_t result = 0;                   // value + offset, wrapping modulo 2^32
    NumberText resultDec;
    NumberText resultHex;
};

// Reads the input as hexadecimal and adds the offset. An empty input, one
// that holds no hexadecimal number and one with more than eight significant
// digits are refused.
IdConversion ConvertId(std::string_view input, int32_t offset);

}  // namespace wendrak
