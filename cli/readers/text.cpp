#include "text.h"

#include "core/number_text.h"

namespace wendrak::cli {

size_t WriteHex(char* out, uint64_t value, HexStyle style) {
    size_t length = 0;
    if (style == HexStyle::Prefixed) out[length++] = '0', out[length++] = 'x';
    if (style == HexStyle::Sphere) out[length++] = '0';
    return length + WriteHexDigits(out + length, value);
}

size_t WriteDec(char* out, uint64_t value) {
    return WriteDecDigits(out, value);
}

void AppendHex(std::string& out, uint64_t value, HexStyle style) {
    char text[kMaxNumberText];
    out.append(text, WriteHex(text, value, style));
}

void AppendDec(std::string& out, uint64_t value) {
    char text[kMaxNumberText];
    out.append(text, WriteDec(text, value));
}

std::string Hex(uint64_t value) {
    std::string s;
    AppendHex(s, value, HexStyle::Prefixed);
    return s;
}

std::string Grouped(uint64_t value) {
    char digits[kMaxNumberText];
    const size_t n = WriteDec(digits, value);
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace wendrak::cli
