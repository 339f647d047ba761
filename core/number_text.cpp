#include "number_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace wendrak {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space and a sign; returns the position after them.
size_t SkipSpaceAndSign(std::string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The digits after an optional sign.
NumberText Signed(bool negative, const char* digits, size_t count) {
    NumberText text;
    if (negative) text.Append('-');
    text.Append(std::string_view(digits, count));
    return text;
}

}  // namespace

ParsedNumber ParseHex(std::string_view text) {
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, negative);
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    text.remove_prefix(i);
    const DigitRun run = ReadDigits(text, 16, UINT32_MAX);
    if (run.length == 0) return {ParseStatus::NoNumber, 0};
    if (run.tooLarge) return {ParseStatus::TooLarge, 0};
    uint32_t bits = static_cast<uint32_t>(run.value);
    if (negative) bits = 0u - bits;
    return {ParseStatus::Ok, static_cast<int32_t>(bits), i + run.length};
}

ParsedNumber ParseDec(std::string_view text) {
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, negative);
    text.remove_prefix(i);
    const DigitRun run = ReadDigits(text, 10, negative ? uint64_t{INT32_MAX} + 1 : INT32_MAX);
    if (run.length == 0) return {ParseStatus::NoNumber, 0};
    if (run.tooLarge) return {ParseStatus::TooLarge, 0};
    const auto magnitude = static_cast<int64_t>(run.value);
    return {ParseStatus::Ok, static_cast<int32_t>(negative ? -magnitude : magnitude), i + run.length};
}

size_t WriteDecDigits(char* out, uint64_t value) {
    // Two digits a step: the command line writes IDs by the million.
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[kMaxDigits];
    size_t n = sizeof digits;
    while (value >= 100) {
        const size_t pair = static_cast<size_t>(value % 100) * 2;
        value /= 100;
        digits[--n] = kPairs[pair + 1];
        digits[--n] = kPairs[pair];
    }
    if (value >= 10) {
        digits[--n] = kPairs[value * 2 + 1];
        digits[--n] = kPairs[value * 2];
    } else {
        digits[--n] = static_cast<char>('0' + value);
    }
    std::memcpy(out, digits + n, sizeof digits - n);
    return sizeof digits - n;
}

size_t WriteHexDigits(char* out, uint64_t value) {
    const int count = std::max(1, static_cast<int>(std::bit_width(value) + 3) / 4);
    for (int i = 0; i < count; ++i) out[i] = "0123456789ABCDEF"[(value >> (4 * (count - 1 - i))) & 15];
    return static_cast<size_t>(count);
}

NumberText FormatDec(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    char digits[kMaxDigits];
    return Signed(value < 0, digits, WriteDecDigits(digits, value < 0 ? 0u - bits : bits));
}

NumberText FormatHex(int32_t value) {
    char digits[kMaxDigits];
    return Signed(false, digits, WriteHexDigits(digits, static_cast<uint32_t>(value)));
}

const char* InputErrorText(InputError error) {
    switch (error) {
        case InputError::None:
            return "";
        case InputError::NoChoice:
            return "Keine Auswahl getroffen!";
        case InputError::Empty:
            return "Das Eingabefeld ist leer!";
        case InputError::NotHex:
            return "Die Eingabe ist keine Hexadezimalzahl!";
        case InputError::NotDec:
            return "Die Eingabe ist keine Dezimalzahl!";
        case InputError::TooLarge:
            return "Die Zahl ist zu gro\337!";
    }
    return "";
}

}  // namespace wendrak
