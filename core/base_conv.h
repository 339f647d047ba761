// The conversion of the number base page: decimal to hexadecimal or back.
#pragma once

#include <cstdint>
#include <string_view>

#include "number_text.h"

namespace wendrak {

// The direction of conversion, named by the base of the output.
enum ConvMode : int32_t {
    ConvModeNone = 0,   // no direction chosen yet
    ConvModeToHex = 1,  // reads decimal, writes "%X"
    ConvModeToDec = 2,  // reads hexadecimal, writes "%d"
};

struct BaseConversion {
    InputError error = InputError::None;  // when set, nothing below is meaningful
    int32_t value = 0;                    // the number read from the input
    size_t end = 0;                       // characters of the input that the number took
    NumberText output;
};

// Refuses a missing direction first, then an empty input, one that holds no
// number of the base being read, and one that does not fit in 32 bits.
BaseConversion ConvertBase(ConvMode mode, std::string_view input);

}  // namespace wendrak
