// Number texts as the pages read and write them, and the digits that every
// reader of numbers reads: the pages, the command line, and the library's
// readers of the client's text files and of its journal.
//
// The pages' reading and writing follow the C runtime's rules (hexadecimal
// as sscanf "%x", decimal as atoi; "%d" and "%X") but are done here, so every
// runtime gives the same answers, and reading reports what the runtimes
// leave vague: no number at all, or a number that does not fit in 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fixed_text.h"

namespace wendrak {

// The value of a digit of base 10 or 16 (its letters in either case), or
// base or more for a character that is no such digit.
inline unsigned DigitValue(char c, unsigned base) {
    const auto byte = static_cast<unsigned char>(c);
    const unsigned dec = byte - unsigned{'0'};
    if (dec < 10 || base == 10) return dec;
    const unsigned letter = (byte | 0x20u) - unsigned{'a'};
    return letter < 6 ? 10 + letter : base;
}

// The value of a hexadecimal digit, or -1 for another character.
inline int HexDigit(char c) {
    const unsigned d = DigitValue(c, 16);
    return d < 16 ? static_cast<int>(d) : -1;
}

// The value of a decimal digit, or -1 for another character.
inline int DecDigit(char c) {
    const unsigned d = DigitValue(c, 10);
    return d < 10 ? static_cast<int>(d) : -1;
}

// The digits at the start of a text.
struct DigitRun {
    size_t length = 0;      // all of them, up to the first other character; 0 for none
    uint64_t value = 0;     // their value; the bound when it is past the bound
    bool tooLarge = false;  // whether their value is past the bound
};

// Reads the digits of base 10 or 16 at the start of text, without a sign
// or a prefix. Leading zeros add nothing, and a value past the bound is told
// as such, however many digits it has: its digits are still all counted.
inline DigitRun ReadDigits(std::string_view text, unsigned base, uint64_t bound = UINT64_MAX) {
    // The value is kept within the bound. Up to kNoWrap, value * base +
    // digit does not wrap; past it (a bound near 64 bits) the sum passes the
    // bound just when value passes (bound - digit) / base.
    constexpr uint64_t kNoWrap = (UINT64_MAX - 15) / 16;
    const bool noWrap = bound <= kNoWrap;
    DigitRun run;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = DigitValue(text[i], base);
        if (digit >= base) break;
        if (noWrap || run.value <= kNoWrap ? run.value * base + digit > bound
                                           : run.value > (bound - digit) / base) {
            run.tooLarge = true;
            run.value = bound;
            while (++i < text.size() && DigitValue(text[i], base) < base) {
            }
            break;
        }
        run.value = run.value * base + digit;
    }
    run.length = i;
    return run;
}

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
