// hex and dec: numbers read as the window's number base page reads them,
// written in the other base.
#include "commands.h"
#include "core/base_conv.h"

namespace wendrak::cli {
namespace {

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

void Convert(Context& c, bool toHex) {
    const Options& o = c.options;
    RecordWriter w(c.out, o.format, o.style, ColumnsOf(c));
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

}  // namespace

void RunHex(Context& c) {
    Convert(c, true);
}

void RunDec(Context& c) {
    Convert(c, false);
}

}  // namespace wendrak::cli
