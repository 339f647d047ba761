// Number texts as the pages read and write them.
//
// Reading and writing follow the C runtime's rules (hexadecimal as sscanf
// "%x", decimal as atoi; "%d" and "%X") but are done here, so every runtime
// gives the same answers, and reading reports what the runtimes leave vague:
// no number at all, or a number that does not fit in 32 bits.
#pragma once

#include <cstdint>
#include <string_view>

#include "fixed_text.h"

namespace wendrak {

enum class ParseStatus {
    Ok,        // a number was read; value holds it
    NoNumber,  // no digit where the number should start
    TooLarge,  // more than 8 significant hex digits, or beyond int32 in decimal
};

struct ParsedNumber {
    ParseStatus status = ParseStatus::NoNumber;
    int32_t value = 0;
    size_t end = 0;  // characters read up to the first that is not part of the number
};

// White space, an optional sign, an optional "0x"/"0X", then hex digits up to
// the first other character. A "-" negates in 32-bit two's complement, so
// "ffffffff" and "-1" both read -1. "0x" with no digit after it reads the 0.
ParsedNumber ParseHex(std::string_view text);

// White space, an optional sign, then decimal digits up to the first other
// character, within the range of a signed 32-bit integer.
ParsedNumber ParseDec(std::string_view text);

// The digits of value, most significant first, written to out, which has
// room for kMaxDigits; returns how many. Decimal, or upper-case hexadecimal.
inline constexpr size_t kMaxDigits = 20;
size_t WriteDecDigits(char* out, uint64_t value);
size_t WriteHexDigits(char* out, uint64_t value);

// A 32-bit number's text: "-2147483648" is the longest.
using NumberText = FixedText<12>;

// "%d": signed decimal.
NumberText FormatDec(int32_t value);

// "%X": upper-case hexadecimal of the 32-bit pattern, no prefix, no padding.
NumberText FormatHex(int32_t value);

// The reasons a page refuses to compute, and the texts of its error box.
enum class InputError { None, NoChoice, Empty, NotHex, NotDec, TooLarge };

const char* InputErrorText(InputError error);

}  // namespace wendrak
