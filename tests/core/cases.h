// Cases of the cores' rules that the core tests walk through the cores and
// the page tests through the pages, so both hold the cores to the same
// answers. Texts are Windows-1252, as the cores keep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "core/base_conv.h"
#include "core/gump_anim.h"
#include "core/number_text.h"

namespace wendrak::cases {

// The text of each error box.
struct ErrorBox {
    InputError error;
    const char* text;
};

inline constexpr ErrorBox kErrorBoxes[] = {
    {InputError::NoChoice, "Keine Auswahl getroffen!"},
    {InputError::Empty, "Das Eingabefeld ist leer!"},
    {InputError::NotHex, "Die Eingabe ist keine Hexadezimalzahl!"},
    {InputError::NotDec, "Die Eingabe ist keine Dezimalzahl!"},
    {InputError::TooLarge, "Die Zahl ist zu gro\xDF!"},
};

inline const char* ErrorBoxText(InputError error) {
    for (const ErrorBox& box : kErrorBoxes) {
        if (box.error == error) return box.text;
    }
    return nullptr;
}

// ---------------------------------------------------------------- IDs
// The offsets of the gump page's four buttons.
inline constexpr int32_t kGumpMale = kMaleGumpOffset;
inline constexpr int32_t kGumpFemale = kFemaleGumpOffset;
inline constexpr int32_t kAnimMale = -kMaleGumpOffset;
inline constexpr int32_t kAnimFemale = -kFemaleGumpOffset;
inline constexpr int32_t kIdOffsets[] = {kGumpMale, kGumpFemale, kAnimMale, kAnimFemale};

// A hexadecimal input with a button's offset, and the result in decimal and
// in hexadecimal.
struct IdCase {
    const char* input;
    int32_t offset;
    const char* dec;
    const char* hex;
    int32_t parsed;         // the number read from the input
    const char* parsedDec;  // and as the window shows it
};

inline void PrintTo(const IdCase& c, std::ostream* os) {
    *os << '"' << c.input << "\" " << c.offset;
}

inline constexpr IdCase kIdCases[] = {
    {"26A", kGumpMale, "50618", "C5BA", 618, "618"},
    {"26A", kGumpFemale, "60618", "ECCA", 618, "618"},
    {"C5BA", kAnimMale, "618", "26A", 50618, "50618"},
    {"c5ba", kAnimMale, "618", "26A", 50618, "50618"},
    {"ECCA", kAnimFemale, "618", "26A", 60618, "60618"},
    {"0x26a", kGumpMale, "50618", "C5BA", 618, "618"},
    {"  26a", kGumpMale, "50618", "C5BA", 618, "618"},
    {"26A xyz", kGumpMale, "50618", "C5BA", 618, "618"},
    {"26G", kGumpMale, "50038", "C376", 38, "38"},
    {"10", kAnimMale, "-49984", "FFFF3CC0", 16, "16"},
    {"10", kAnimFemale, "-59984", "FFFF15B0", 16, "16"},
    {"0", kGumpMale, "50000", "C350", 0, "0"},
    {"0", kAnimFemale, "-60000", "FFFF15A0", 0, "0"},
    {"C350", kAnimMale, "0", "0", 50000, "50000"},
    {"FFFFFFFF", kGumpMale, "49999", "C34F", -1, "-1"},
    {"-1", kGumpMale, "49999", "C34F", -1, "-1"},
    {"7FFFFFFF", kGumpMale, "-2147433649", "8000C34F", 2147483647, "2147483647"},
    {"80000000", kAnimMale, "2147433648", "7FFF3CB0", INT32_MIN, "-2147483648"},
};

// Inputs refused whatever the offset.
struct RefusedId {
    const char* input;
    InputError error;
};

inline constexpr RefusedId kRefusedIds[] = {
    {"", InputError::Empty},
    {" ", InputError::NotHex},
    {"xyz", InputError::NotHex},
    {"123456789", InputError::TooLarge},
};

// ---------------------------------------------------------------- number bases
// An input read in the direction's base, the number read and the output.
struct BaseCase {
    ConvMode mode;
    const char* input;
    int32_t value;
    const char* output;
};

inline void PrintTo(const BaseCase& c, std::ostream* os) {
    *os << c.mode << " \"" << c.input << '"';
}

inline constexpr BaseCase kBaseCases[] = {
    // Decimal to hexadecimal.
    {ConvModeToHex, "255", 255, "FF"},
    {ConvModeToHex, "50618", 50618, "C5BA"},
    {ConvModeToHex, "0", 0, "0"},
    {ConvModeToHex, "-1", -1, "FFFFFFFF"},
    {ConvModeToHex, "-2147483648", INT32_MIN, "80000000"},
    {ConvModeToHex, "2147483647", INT32_MAX, "7FFFFFFF"},
    {ConvModeToHex, "12abc", 12, "C"},
    {ConvModeToHex, "  42", 42, "2A"},
    {ConvModeToHex, "+42", 42, "2A"},
    {ConvModeToHex, "0x1A", 0, "0"},
    {ConvModeToHex, "00000000042", 42, "2A"},
    // Hexadecimal to decimal.
    {ConvModeToDec, "FF", 255, "255"},
    {ConvModeToDec, "ff", 255, "255"},
    {ConvModeToDec, "0x1A", 26, "26"},
    {ConvModeToDec, "12", 18, "18"},
    {ConvModeToDec, "C5BA", 50618, "50618"},
    {ConvModeToDec, "FFFFFFFF", -1, "-1"},
    {ConvModeToDec, "80000000", INT32_MIN, "-2147483648"},
    {ConvModeToDec, "7FFFFFFF", INT32_MAX, "2147483647"},
    {ConvModeToDec, "-1", -1, "-1"},
    {ConvModeToDec, "00000000FF", 255, "255"},
    {ConvModeToDec, "1Agh", 26, "26"},
};

struct RefusedBase {
    ConvMode mode;
    const char* input;
    InputError error;
};

inline void PrintTo(const RefusedBase& c, std::ostream* os) {
    *os << c.mode << " \"" << c.input << '"';
}

inline constexpr RefusedBase kRefusedBases[] = {
    {ConvModeNone, "", InputError::NoChoice},
    {ConvModeNone, "FF", InputError::NoChoice},
    {static_cast<ConvMode>(3), "FF", InputError::NoChoice},
    {ConvModeToHex, "", InputError::Empty},
    {ConvModeToDec, "", InputError::Empty},
    {ConvModeToHex, "abc", InputError::NotDec},
    {ConvModeToHex, "xyz", InputError::NotDec},
    {ConvModeToHex, "  ", InputError::NotDec},
    {ConvModeToHex, "-", InputError::NotDec},
    {ConvModeToDec, "xyz", InputError::NotHex},
    {ConvModeToDec, " ", InputError::NotHex},
    {ConvModeToHex, "2147483648", InputError::TooLarge},
    {ConvModeToHex, "-2147483649", InputError::TooLarge},
    {ConvModeToHex, "99999999999999999999", InputError::TooLarge},
    {ConvModeToDec, "100000000", InputError::TooLarge},
    {ConvModeToDec, "-1FFFFFFFF", InputError::TooLarge},
};

// ---------------------------------------------------------------- help topics
// The help list's entries in list order, with the heading each one shows.
struct HelpEntry {
    const char* listText;
    const char* heading;
};

inline constexpr HelpEntry kHelpEntries[] = {
    {"Anim ID", "Animations ID Hilfe"},
    {"Gump ID", "Gumpbild ID Hilfe"},
    {"Gump m\xE4nnlich", "Gumpbild m\xE4nnlich"},
    {"Gump weiblich", "Gumpbild weiblich"},
    {"", ""},
    {"Animation Linken", "Animation Linken"},
    {"Gumpbild Patchen", "Gumpbild Patchen"},
};

// The entry whose texts are all empty.
inline constexpr size_t kBlankHelpEntry = 4;
// The rule under each heading but the blank entry's: this many underscores.
inline constexpr size_t kHelpRuleLength = 22;

// Pieces of the bodies that pin their line feeds, tabs, blanks and the
// bytes above 127.
struct HelpBodyPiece {
    enum Where { Start, Within, End };
    size_t entry;
    Where where;
    const char* text;
};

// Whether body holds piece where the row says; for the cores' texts and for
// the wide texts on the screen.
template <class String>
bool Holds(const String& body, const String& piece, HelpBodyPiece::Where where) {
    if (body.size() < piece.size()) return false;
    switch (where) {
        case HelpBodyPiece::Start:
            return body.compare(0, piece.size(), piece) == 0;
        case HelpBodyPiece::End:
            return body.compare(body.size() - piece.size(), piece.size(), piece) == 0;
        case HelpBodyPiece::Within:
            return body.find(piece) != String::npos;
    }
    return false;
}

inline constexpr HelpBodyPiece kHelpBodyPieces[] = {
    {0, HelpBodyPiece::Start, "Die Animation hat als eindeutige Zuordnung einen \n\nhexadezimalen"},
    {0, HelpBodyPiece::Within, "f\xFCr das m\xE4nnliche und\n\nweibliche"},
    {1, HelpBodyPiece::Within, "die ID.\n\n\nAls Beispiel"},
    {2, HelpBodyPiece::Within, "ben\xF6tigt man ein "},
    {2, HelpBodyPiece::End, "\n\nGumpbild.\n\n"},
    {3, HelpBodyPiece::Within, "ben\xF6tigt man ein "},
    {3, HelpBodyPiece::End, "\n\nGumpbild.\n\n"},
    {5, HelpBodyPiece::Within, "Gegenst\xE4nde in\n\"Ultima Online\" einzuf\xFCgen."},
    {5, HelpBodyPiece::End, "\n\n\t\"Drevik\""},
    {6, HelpBodyPiece::End,
     ":\n   \"Pellarin\"\n   \"Ostrove\"\n   \"Grimbal\"\n"
     "   \"Sallo\"\t alle Tool\xB4s sind auf Tolvik zu finden."},
};

}  // namespace wendrak::cases
