// hex and dec: numbers read as the window's number base page reads them,
// written in the other base.
#include "commands.h"
#include "core/base_conv.h"

namespace wendrak::cli {
namespace {

constexpr Column kHexColumns[] = {
    {"dec", "DEC", Cell::Number}, {"hex", "HEX", Cell::Text}, {"notes", "NOTES", Cell::Notes}};
constexpr Column kDecColumns[] = {
    {"hex", "HEX", Cell::Text}, {"dec", "DEC", Cell::Number}, {"notes", "NOTES", Cell::Notes}};

// Why the token is refused, or empty.
std::string Refusal(InputError error, std::string_view token, bool toHex) {
    switch (error) {
        case InputError::None:
        case InputError::NoChoice:
            return {};
        case InputError::Empty:
            return "the input is empty";
        case InputError::NotDec:
            return Quoted(token) + " is not a decimal number";
        case InputError::NotHex:
            return Quoted(token) + " is not a hexadecimal number";
        case InputError::TooLarge:
            return Quoted(token) + (toHex ? " is outside -2147483648 to 2147483647"
                                          : " has more than eight significant hexadecimal digits");
    }
    return {};
}

}  // namespace

void RunBase(Context& c) {
    const Options& o = c.options;
    const bool toHex = o.command == Command::Hex;
    RecordWriter w(c.out, o.format, o.style,
                   toHex ? std::span<const Column>(kHexColumns) : std::span<const Column>(kDecColumns));
    std::string hex;
    NoteList notes;
    ForEachInput(c, o.operands, [&](std::string_view token, const Where& where) {
        const BaseConversion conversion = ConvertBase(toHex ? ConvModeToHex : ConvModeToDec, token);
        if (const std::string refusal = Refusal(conversion.error, token, toHex); !refusal.empty()) {
            c.diag.Error(where.Text() + ": " + refusal);
            return;
        }
        // The 32-bit pattern, as the window writes it: -1 is FFFFFFFF.
        hex.clear();
        AppendHex(hex, static_cast<uint32_t>(conversion.value), o.style);
        notes.Clear();
        if (conversion.end < token.size())
            notes.Add(Quoted(token.substr(conversion.end)) + " after the number is ignored");
        if (toHex) {
            w.Number(conversion.value);
            w.Text(hex);
        } else {
            w.Text(hex);
            w.Number(conversion.value);
        }
        w.Notes(notes);
        w.EndRow();
    });
}

}  // namespace wendrak::cli
