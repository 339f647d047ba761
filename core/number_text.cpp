#include "number_text.h"

namespace wendrak {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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

// The digits of magnitude in the base, most significant first, after an
// optional sign.
NumberText Digits(bool negative, uint32_t magnitude, uint32_t base) {
    char reversed[32];
    size_t count = 0;
    do {
        reversed[count++] = "0123456789ABCDEF"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    NumberText text;
    if (negative) text.Append('-');
    while (count > 0) text.Append(reversed[--count]);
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
    if (i >= text.size() || HexDigit(text[i]) < 0) return {ParseStatus::NoNumber, 0};

    uint32_t bits = 0;
    int significant = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        if (significant > 0 || HexDigit(text[i]) != 0) ++significant;
        if (significant > 8) return {ParseStatus::TooLarge, 0};
        bits = bits << 4 | static_cast<uint32_t>(HexDigit(text[i]));
    }
    if (negative) bits = 0u - bits;
    return {ParseStatus::Ok, static_cast<int32_t>(bits), i};
}

ParsedNumber ParseDec(std::string_view text) {
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, negative);
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return {ParseStatus::NoNumber, 0};

    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return {ParseStatus::TooLarge, 0};
    }
    return {ParseStatus::Ok, static_cast<int32_t>(negative ? -magnitude : magnitude), i};
}

NumberText FormatDec(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    return Digits(value < 0, value < 0 ? 0u - bits : bits, 10);
}

NumberText FormatHex(int32_t value) {
    return Digits(false, static_cast<uint32_t>(value), 16);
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
