#include "text.h"

#include "core/number_text.h"

namespace wendrak::cli {

std::string Grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Hex(uint64_t value) {
    char digits[kMaxDigits];
    return "0x" + std::string(digits, WriteHexDigits(digits, value));
}

}  // namespace wendrak::cli
