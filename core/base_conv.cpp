#include "base_conv.h"

namespace wendrak {

BaseConversion ConvertBase(ConvMode mode, std::string_view input) {
    BaseConversion c;
    if (mode != ConvModeToHex && mode != ConvModeToDec) {
        c.error = InputError::NoChoice;
        return c;
    }
    if (input.empty()) {
        c.error = InputError::Empty;
        return c;
    }
    const bool toHex = mode == ConvModeToHex;
    const ParsedNumber read = toHex ? ParseDec(input) : ParseHex(input);
    if (read.status != ParseStatus::Ok) {
        c.error = read.status == ParseStatus::TooLarge ? InputError::TooLarge
                  : toHex                              ? InputError::NotDec
                                                       : InputError::NotHex;
        return c;
    }
    c.value = read.value;
    c.end = read.end;
    c.output = toHex ? FormatHex(read.value) : FormatDec(read.value);
    return c;
}

}  // namespace wendrak
