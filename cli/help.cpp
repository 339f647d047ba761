// The helps, with the numbers of the ID rule written from their constants.
#include "help.h"

#include <algorithm>

#include "options.h"

namespace wendrak::cli {
namespace {

constexpr size_t kWidth = 79;

// The text with its numbers: {male}, {female}, {last-slot}, {first-anim},
// {last-male-anim}, {last-female-anim}, {last-uop-gump} and {bodies}.
std::string Expanded(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find('{', at), close = text.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (name == "male") {
            AppendDec(out, GumpOf(0, Gender::Male));
        } else if (name == "female") {
            AppendDec(out, GumpOf(0, Gender::Female));
        } else if (name == "last-slot") {
            out += Hex(kLastGumpSlot);
        } else if (name == "first-anim") {
            out += Hex(kDefaultFrom);
        } else if (name == "last-male-anim") {
            out += Hex(kLastMaleAnim);
        } else if (name == "last-female-anim") {
            out += Hex(kLastFemaleAnim);
        } else if (name == "last-uop-gump") {
            out += Hex(kLastWalkedUopGump);
        } else if (name == "bodies") {
            for (size_t i = 0; i < std::size(kBodies); ++i) {
                const BodyIds ids = IdsOf(kBodies[i]);
                if (i > 0) out += i + 1 == std::size(kBodies) ? " or " : ", ";
                out += ids.name;
                out += i == 0 ? " (default, " : " (";
                AppendDec(out, ids.male);
                out += '/';
                AppendDec(out, ids.female);
                out += ')';
            }
        } else {
            out += text.substr(open, close + 1 - open);
        }
        at = close + 1;
    }
    return out;
}

// Text after what the line holds up to `column`, its words wrapped to the
// width and each line after the first at `indent`; a "\n" in it breaks the
// line there.
void AddWrapped(std::string& out, std::string_view text, size_t column, size_t indent) {
    const std::string words = Expanded(text);
    bool lineStart = true;
    for (size_t at = 0; at <= words.size();) {
        const size_t end = std::min(words.find_first_of(" \n", at), words.size());
        const size_t length = end - at;
        if (!lineStart && column + 1 + length > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out.append(words, at, length);
        column += length;
        lineStart = false;
        if (end < words.size() && words[end] == '\n') {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        at = end + 1;
    }
    out += '\n';
}

// A paragraph, each line after `indent`.
void AddParagraph(std::string& out, std::string_view text, size_t indent = 0) {
    out.append(indent, ' ');
    AddWrapped(out, text, indent, indent);
}

// A row of names and its text in a column from `width` on.
void AddColumns(std::string& out, std::string_view names, std::string_view help, size_t width) {
    out += "  ";
    out += names;
    if (names.size() + 2 < width) {
        out.append(width - 2 - names.size(), ' ');
    } else {
        out += '\n';
        out.append(width, ' ');
    }
    AddWrapped(out, help, width, width);
}

void AddOption(std::string& out, const OptionRow& d) {
    std::string names;
    if (d.letter != 0) {
        names += '-';
        names += d.letter;
        names += ", ";
    } else {
        names += "    ";
    }
    names += "--";
    names += d.name;
    if (!d.argument.empty()) {
        names += '=';
        names += d.argument;
    }
    AddColumns(out, names, d.help, 26);
}

// What the keys of a command's columns hold, where a key's name does not
// say it all: each for the key itself and for KEY or male_KEY, female_KEY.
struct KeyNote {
    std::string_view key, text;
};
constexpr KeyNote kKeyNotes[] = {
    {"gender", "A gender is male, female or none."},
    {"image",
     "An image is WIDTHxHEIGHT, \"missing\", \"placeholder\" (art of 0 x 0), \"no size\" (a MUL record with "
     "data but no size), \"unreadable\" or \"no slot\" (past {last-slot} in a MUL index)."},
    {"shown",
     "Shown is the gump the paperdoll shows: the gump if the client draws it (an unreadable one too: the "
     "client takes what its index lists), else what gump.def fills it with, else the other gender's gump. "
     "verdata.mul's patches are applied first, then gump.def, as the client does."},
    {"animation",
     "An animation is the file the client takes its frames from (anim.mul ... anim5.mul, "
     "AnimationFrameN.uop), none where no file has them."},
    {"notes", "Notes are a list in JSON, joined with \"; \" elsewhere."},
};

bool HasKey(std::span<const Column> columns, std::string_view key) {
    return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.key == key; });
}

bool HasNoteKey(std::span<const Column> columns, std::string_view key) {
    return std::any_of(columns.begin(), columns.end(), [&](const Column& c) {
        return c.key == key || (c.key.ends_with(key) && c.key.size() > key.size() &&
                                c.key[c.key.size() - key.size() - 1] == '_');
    });
}

void AddKeys(std::string& out, const CommandRow& c) {
    const std::span<const Column> all = c.clientColumns.empty() ? c.columns : c.clientColumns;
    if (all.empty()) return;
    const bool clientOnly = !c.clientColumns.empty() && c.clientColumns.size() != c.columns.size();
    out += clientOnly ? "\nKeys (CSV/TSV header, JSON; those in [] only with a client):\n"
                      : "\nKeys (CSV/TSV header, JSON):\n";
    std::string keys;
    bool inBracket = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool bracket = clientOnly && !HasKey(c.columns, all[i].key);
        if (i > 0) keys += inBracket && !bracket ? "] " : " ";
        if (bracket && !inBracket) keys += '[';
        inBracket = bracket;
        keys += all[i].key;
        if (i + 1 < all.size()) keys += ',';
    }
    if (inBracket) keys += ']';
    AddParagraph(out, keys, 2);
    std::string notes;
    if (std::any_of(all.begin(), all.end(), [](const Column& col) { return col.cell == Cell::Id; })) {
        notes += "An ID is KEY_hex and KEY_dec (empty or null if none).";
    }
    for (const KeyNote& k : kKeyNotes) {
        if (!HasNoteKey(all, k.key)) continue;
        if (!notes.empty()) notes += ' ';
        notes += k.text;
    }
    if (!notes.empty()) AddParagraph(out, notes);
}

void AddExample(std::string& out, const CommandRow& c) {
    out += "\nExample:\n";
    std::string line = "  ";
    line += c.example;
    const std::string gives = Expanded(c.exampleGives);
    if (!gives.empty()) {
        if (line.size() + 4 + gives.size() <= kWidth) {
            line.append(std::max<size_t>(line.size() + 4, 34) - line.size(), ' ');
        } else {
            line += "\n      ";
        }
        line += gives;
    }
    out += line;
    out += '\n';
}

}  // namespace

std::string HelpText() {
    std::string out = "Usage: wendrak-cli COMMAND [OPTION...] [ID...]\n";
    AddParagraph(
        out, "The ID rules of Wendrak: male gump = animation + {male}, female gump = animation + {female}.");
    out += "\nCommands:\n";
    for (const CommandRow& c : Commands()) AddColumns(out, c.name, c.summary, 13);
    out += '\n';
    AddParagraph(
        out, "\"wendrak-cli COMMAND --help\" shows a command's usage, its options, its keys and an example.");
    out += '\n';
    AddParagraph(
        out,
        "IDs are hexadecimal (\"26A\", \"0x26A\", Sphere's \"0C350\"), or decimal with -d, where \"0x\" "
        "still means hexadecimal; \"190-1A0\" is every ID from 190 to 1A0. hex and dec read numbers as "
        "Wendrak's window does. Without IDs, or for \"-\", IDs are read from standard input, separated "
        "by white space or line ends (LF, CRLF or a lone CR); \"#\" starts a comment.");
    out += '\n';
    std::string letters;
    for (const OptionRow& d : kOptions) {
        if (d.letter == 0 || HexDigit(d.letter) < 0) continue;
        if (!letters.empty()) letters += ", ";
        letters += '-';
        letters += d.letter;
    }
    std::string options =
        "Options may go anywhere; \"--\" ends them, and everything after it is an operand (\"wendrak-cli dec "
        "-- "
        "-f\" reads -0xF). A negative number needs no \"--\" (\"hex -5\", \"dec -FF\") unless, for dec, it "
        "starts with an option's letter (";
    options += letters;
    options += ").";
    AddParagraph(out, options);
    out += "\nOptions of every command:\n";
    for (const OptionRow& d : kOptions) {
        if (d.everywhere) AddOption(out, d);
    }
    out += '\n';
    AddParagraph(
        out,
        "Messages go to standard error, one line each. An error is an input refused, an answer that "
        "could not be given or a client file that cannot be used; a note (\"wendrak-cli: note: ...\") "
        "tells of something that changes no answer, such as an optional file that is absent.");
    out += '\n';
    AddParagraph(out,
                 "Exit status: 0 all answered (notes keep 0), 1 some error (the other inputs are still "
                 "answered), 2 usage error.");
    return out;
}

std::string CommandHelp(const CommandRow& c) {
    std::string out = "Usage: wendrak-cli ";
    out += c.name;
    out += " [OPTION...]";
    if (!c.operands.empty()) {
        out += ' ';
        out += c.operands;
    }
    out += '\n';
    std::string about(c.name);
    about += ": ";
    about += c.summary;
    about += '.';
    if (!c.about.empty()) {
        about += ' ';
        about += c.about;
    }
    if (NeedsClient(c)) {
        about += " It needs a client: --client DIR or WENDRAK_CLIENT.";
    }
    AddParagraph(out, about);
    out += "\nOptions:\n";
    for (const OptionRow& d : kOptions) {
        if (Takes(c, d)) AddOption(out, d);
    }
    AddKeys(out, c);
    AddExample(out, c);
    return out;
}

}  // namespace wendrak::cli
