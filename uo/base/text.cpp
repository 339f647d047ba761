/*
 * Turns numbers and names into message text and converts text between Windows-1252 bytes and
 * UTF-8. Both conversions share the table kHigh, one indexing it by byte and the other searching
 * it by character, so they agree on 0x80 to 0x9F. The functions keep no state between calls.
 */
#include "uo/base/text.h"

#include <algorithm>

#include "core/number_text.h"

namespace wendrak::uo {

size_t WriteDec(char* out, uint64_t value) {
    return WriteDecDigits(out, value);
}

void AppendDec(std::string& out, uint64_t value) {
    // The largest 64-bit value has 20 digits, which is the room given; the text is taken by its
    // length.
    char text[kMaxNumberText];
    out.append(text, WriteDec(text, value));
}

std::string Hex(uint64_t value) {
    char text[2 + kMaxNumberText] = {'0', 'x'};
    return std::string(text, 2 + WriteHexDigits(text + 2, value));
}

namespace {

// Windows-1252's letters and signs in 0x80 to 0x9F; 0 where it has none.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::optional<std::string> TextForFile(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Four-byte sequences count as bad along with stray continuation bytes, since Windows-1252
        // has no character above U+FFFF.
        const size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
        if (n == 0 || utf8.size() - i < n) return std::nullopt;
        uint32_t c = n == 1 ? b : n == 2 ? b & 0x1F : b & 0x0F;
        for (size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, the
            // euro sign.
            c = c << 6 | (next & 0x3F);
        }
        i += n;
        // Refusing 0 here also keeps the search below from matching the zeros that mark kHigh's
        // gaps.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return std::nullopt;
        if (c < 0x100) {
            out += static_cast<char>(c);
            continue;
        }
        const uint16_t* at = std::find(kHigh, kHigh + 32, c);
        if (at == kHigh + 32) return std::nullopt;
        out += static_cast<char>(0x80 + (at - kHigh));
    }
    return out;
}

std::string TextFromFile(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        // Outside 0x80 to 0x9F a byte is its own code point; an undefined one such as 0x81 becomes
        // 0 and is written as \x81.
        const uint32_t c = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
        if (c < 0x20 || c == 0x7F || (b >= 0x80 && c == 0)) {
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Grouped(uint64_t value) {
    char digits[kMaxNumberText];
    const size_t n = WriteDec(digits, value);
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // The comma goes where a multiple of three digits remains: with 786420, at i = 3.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string RunsText(std::span<const uint32_t> numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size();) {
        // A repeated number does not extend the run but starts another.
        size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (last > i) text += " to " + std::to_string(numbers[last]);
        i = last + 1;
    }
    return text;
}

}  // namespace wendrak::uo
