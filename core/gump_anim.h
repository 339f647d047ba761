// The ID arithmetic of the gump/animation page.
//
// An item's male gump ID is its animation ID + 50000 and its female gump ID
// the animation ID + 60000; the reverse buttons subtract the same amounts.
#pragma once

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
