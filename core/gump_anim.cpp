#include "gump_anim.h"

namespace wendrak {

IdConversion ConvertId(std::string_view input, int32_t offset) {
    IdConversion c;
    if (input.empty()) {
        c.error = InputError::Empty;
        return c;
    }
    const ParsedNumber hex = ParseHex(input);
    if (hex.status != ParseStatus::Ok) {
        c.error = hex.status == ParseStatus::TooLarge ? InputError::TooLarge : InputError::NotHex;
        return c;
    }
    c.parsed = hex.value;
    c.decimal = FormatDec(c.parsed);
    c.value = ParseDec(c.decimal).value;
    c.result = static_cast<int32_t>(static_cast<uint32_t>(c.value) + static_cast<uint32_t>(offset));
    c.resultDec = FormatDec(c.result);
    c.resultHex = FormatHex(c.result);
    return c;
}

}  // namespace wendrak
