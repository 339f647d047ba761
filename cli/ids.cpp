#include "ids.h"

#include "core/number_text.h"

namespace wendrak::cli {
namespace {

bool HasHexPrefix(std::string_view s) {
    return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
}

enum class Read { Ok, NotANumber, TooLarge };

// The whole of s as one ID.
Read ReadOne(std::string_view s, bool hex, uint32_t& value) {
    if (hex && HasHexPrefix(s)) s.remove_prefix(2);
    // Digits past 32 bits tell more than what follows them.
    const DigitRun run = ReadDigits(s, hex ? 16 : 10, UINT32_MAX);
    if (run.tooLarge) return Read::TooLarge;
    if (s.empty() || run.length != s.size()) return Read::NotANumber;
    value = static_cast<uint32_t>(run.value);
    return Read::Ok;
}

const char* NotationName(bool hex) {
    return hex ? "hexadecimal" : "decimal";
}

}  // namespace

std::string Quoted(std::string_view token) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "\"";
    size_t shown = 0;
    for (unsigned char c : token) {
        if (shown == 40) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
        ++shown;
    }
    return out + "\"";
}

// Reads one end of the token's range into value; false, with error set,
// when it is no ID.
bool ReadEnd(std::string_view token, std::string_view text, bool hex, bool range, uint32_t& value,
             std::string& error) {
    switch (ReadOne(text, hex, value)) {
        case Read::Ok:
            return true;
        case Read::NotANumber:
            error = Quoted(token) + " is not a " + NotationName(hex) + (range ? " ID range" : " ID");
            return false;
        case Read::TooLarge:
            error = Quoted(token) + " is too large: IDs go up to 0xFFFFFFFF (4294967295)";
            return false;
    }
    return false;
}

IdToken ReadIdToken(std::string_view token, Notation notation) {
    IdToken t;
    const size_t dash = token.find('-', 1);
    const bool range = dash != std::string_view::npos;
    const std::string_view firstText = token.substr(0, dash);
    const std::string_view lastText = range ? token.substr(dash + 1) : firstText;
    const bool hex = notation == Notation::Hex || HasHexPrefix(firstText);
    if (range && hex != (notation == Notation::Hex || HasHexPrefix(lastText))) {
        t.error = Quoted(token) + ": both ends of a range must be in the same notation";
        return t;
    }
    if (!ReadEnd(token, firstText, hex, range, t.range.first, t.error)) return t;
    if (!range) {
        t.range.last = t.range.first;
    } else if (!ReadEnd(token, lastText, hex, range, t.range.last, t.error)) {
        return t;
    }
    if (t.range.first > t.range.last) {
        t.error = Quoted(token) + ": the range ends before it starts";
        return t;
    }
    t.ok = true;
    return t;
}

}  // namespace wendrak::cli
