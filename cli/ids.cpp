#include "ids.h"

namespace wendrak::cli {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HasHexPrefix(std::string_view s) {
    return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
}

enum class Read { Ok, NotANumber, TooLarge };

// The whole of s as one ID.
Read ReadOne(std::string_view s, bool hex, uint32_t& value) {
    if (hex && HasHexPrefix(s)) s.remove_prefix(2);
    if (s.empty()) return Read::NotANumber;
    uint64_t v = 0;
    for (char c : s) {
        const int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return Read::NotANumber;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (v > UINT32_MAX) return Read::TooLarge;
    }
    value = static_cast<uint32_t>(v);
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

std::vector<GumpReading> ReadingsOf(uint32_t gump) {
    std::vector<GumpReading> readings;
    if (gump >= kFemaleOffset) readings.push_back({Gender::Female, gump - kFemaleOffset});
    if (gump >= kMaleOffset) readings.push_back({Gender::Male, gump - kMaleOffset});
    return readings;
}

namespace {

// A UOP file names its gumps, so it can hold IDs past a MUL index's slots.
const char kNewerOnly[] = "only newer clients have such gumps, and one open client does not read them";

const char kNoAnimField[] =
    "the animation ID does not fit the item data's 16-bit animation field (above 0xFFFF)";

}  // namespace

void AddAnimNotes(uint32_t anim, NoteList& notes, bool uop) {
    const bool maleSlot = GumpOf(anim, Gender::Male) <= kLastGumpSlot;
    const bool femaleSlot = GumpOf(anim, Gender::Female) <= kLastGumpSlot;
    if (uop && !maleSlot) {
        notes.Add({"the male and the female gump IDs are past 0xFFFE: ", kNewerOnly});
    } else if (uop && !femaleSlot) {
        notes.Add({"the female gump ID is past 0xFFFE: ", kNewerOnly});
    } else if (!maleSlot) {
        notes.Add("no slot for the male or the female gump in the gump index (0 to 0xFFFE)");
    } else if (!femaleSlot) {
        notes.Add("no slot for the female gump in the gump index (0 to 0xFFFE)");
    }
    if (anim > kLastAnimField) notes.Add(kNoAnimField);
}

void AddGumpNotes(uint32_t gump, std::optional<uint32_t> anim, NoteList& notes, bool uop) {
    if (gump < kMaleOffset) {
        notes.Add("no paperdoll gump: they start at 50000 (0xC350)");
    } else if (gump >= kFemaleOffset) {
        notes.Add("ambiguous: the female gump of " + Hex(gump - kFemaleOffset) + " or the male gump of " +
                  Hex(gump - kMaleOffset));
    }
    if (gump > kLastGumpSlot) {
        notes.Add(uop ? std::string("the gump ID is past 0xFFFE: ") + kNewerOnly
                      : std::string("no slot in the gump index (0 to 0xFFFE)"));
    }
    if (anim && *anim > kLastAnimField) notes.Add(kNoAnimField);
}

}  // namespace wendrak::cli
