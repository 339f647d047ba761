#include "options.h"

#include <iterator>

#include "commands/commands.h"

namespace wendrak::cli {
namespace {

constexpr CommandSet kAll = ~CommandSet{0};
constexpr CommandSet kPictures = Only(Command::Png) | Only(Command::Paperdoll);
constexpr CommandSet kIdCommands = Only(Command::Gump) | Only(Command::Anim) | Only(Command::Free) |
                                   Only(Command::GumpDef) | Only(Command::Item) | Only(Command::Audit) |
                                   kPictures;

const CommandDefinition kCommandRows[] = {
    {"gump", Command::Gump, "ID...", "the male and female gump IDs of animation IDs", true, true, false,
     RunGump},
    {"anim", Command::Anim, "ID...",
     "the animation ID and gender of gump IDs; a gump ID of 60000\n"
     "or more reads both ways, female first, one row each",
     true, true, false, RunAnim},
    {"hex", Command::Hex, "N...", "decimal numbers in hexadecimal", true, false, false, RunBase},
    {"dec", Command::Dec, "N...", "hexadecimal numbers in decimal", true, false, false, RunBase, true},
    {"free", Command::Free, "",
     "animation IDs whose male and female gump slots are both empty\n"
     "and that no wearable item of tiledata.mul names (needs a\n"
     "client)",
     false, true, true, RunFree},
    {"gumpdef", Command::GumpDef, "[ID...]",
     "gump.def lines that show the male art on the female paperdoll\n"
     "where only the male gump exists (needs a client); without IDs,\n"
     "0x190-0x159E",
     true, true, true, RunGumpDef},
    {"item", Command::Item, "ID...",
     "items of tiledata.mul: their name, flags, layer and animation,\n"
     "and for a wearable its gumps and what each paperdoll shows\n"
     "(needs a client)",
     true, true, true, RunItem},
    {"audit", Command::Audit, "",
     "every wearable item of tiledata.mul whose chain has a broken\n"
     "link, as item shows it, and how many items show each kind\n"
     "(needs a client)",
     false, true, true, RunAudit},
    {"png", Command::Png, "GUMP-ID",
     "one gump as an RGBA PNG of its own size, transparent where it\n"
     "draws nothing (needs a client and -o)",
     true, true, true, RunPng},
    {"paperdoll", Command::Paperdoll, "ANIM-ID",
     "the male and the female paperdoll of an animation ID side by\n"
     "side as a PNG: the body's gump and over it what each\n"
     "paperdoll shows (needs a client and -o)",
     true, true, true, RunPaperdoll},
};

template <typename T, size_t N>
std::optional<T> Choice(std::string_view value, const std::pair<std::string_view, T> (&choices)[N]) {
    for (const auto& [name, choice] : choices) {
        if (value == name) return choice;
    }
    return std::nullopt;
}

std::string ApplyFormat(Options& o, const Operand& value) {
    static constexpr std::pair<std::string_view, Format> kFormats[] = {
        {"table", Format::Table}, {"csv", Format::Csv}, {"tsv", Format::Tsv}, {"json", Format::Json}};
    const auto f = Choice(value.text, kFormats);
    if (!f) return "--format is table, csv, tsv or json, not " + Quoted(value.text);
    o.format = *f;
    return {};
}

std::string ApplyHexStyle(Options& o, const Operand& value) {
    static constexpr std::pair<std::string_view, HexStyle> kStyles[] = {
        {"0x", HexStyle::Prefixed}, {"plain", HexStyle::Plain}, {"sphere", HexStyle::Sphere}};
    const auto style = Choice(value.text, kStyles);
    if (!style) return "--hex-style is 0x, plain or sphere, not " + Quoted(value.text);
    o.style = *style;
    return {};
}

std::string ApplyCount(Options& o, const Operand& value) {
    uint64_t c = 0;
    bool ok = !value.text.empty() && value.text.size() <= 10;
    for (char ch : value.text) {
        ok = ok && ch >= '0' && ch <= '9';
        if (ok) c = c * 10 + static_cast<uint64_t>(ch - '0');
    }
    if (!ok || c == 0) return "--count is a whole number from 1, not " + Quoted(value.text);
    o.count = c;
    return {};
}

constexpr std::string_view kNotForRows =
    "--format and --hex-style are for the commands that write rows: gumpdef writes gump.def lines, png and "
    "paperdoll pictures";

std::string ApplyHue(Options& o, const Operand& value) {
    // Decimal, as hues are mostly given, or hexadecimal with 0x: an ID's
    // own notations.
    const IdToken t = ReadIdToken(value.text, Notation::Dec);
    if (!t.ok || t.range.first != t.range.last || t.range.first > 0xFFFF)
        return "--hue is a hue number from 0 to 65535 (decimal, or 0x hexadecimal), not " +
               Quoted(value.text);
    o.hue = t.range.first;
    return {};
}

const OptionDefinition kOptionRows[] = {
    {"decimal", 'd', "", "read IDs as decimal", kIdCommands,
     "--decimal is for the ID commands: hex reads decimal, dec hexadecimal",
     [](Options& o, const Operand&) {
         o.notation = Notation::Dec;
         return std::string();
     }},
    {"format", 'f', "FORMAT", "table (default), csv, tsv or json (one object a line)",
     kAll & ~Only(Command::GumpDef) & ~kPictures, kNotForRows, ApplyFormat},
    {"hex-style", 0, "STYLE", "0x (default, 0xC5BA), plain (C5BA) or sphere (0C5BA)",
     kAll & ~Only(Command::GumpDef) & ~kPictures, kNotForRows, ApplyHexStyle},
    {"client", 'c', "DIR",
     "an installed client's folder (default: the folder\n"
     "in $WENDRAK_CLIENT); gump and anim then tell whether\n"
     "each gump exists, its size, and what each paperdoll\n"
     "shows",
     kIdCommands, "--client is for gump, anim, free, gumpdef, item, audit, png and paperdoll",
     [](Options& o, const Operand& value) {
         o.client = value.text;
         return std::string();
     }},
    {"from", 0, "ID", "where free starts looking (default 0x190)", Only(Command::Free),
     "--from is for free only",
     [](Options& o, const Operand& value) {
         o.from = value;
         return std::string();
     }},
    {"to", 0, "ID", "where free stops looking (default 0x159E)", Only(Command::Free), "--to is for free only",
     [](Options& o, const Operand& value) {
         o.to = value;
         return std::string();
     }},
    {"count", 0, "N", "free stops after N IDs", Only(Command::Free), "--count is for free only", ApplyCount},
    {"body", 0, "BODY",
     "item, audit and paperdoll follow the paperdolls of\n"
     "this body: human (default, 400/401), elf (605/606)\n"
     "or gargoyle (666/667), with equipconv.def's\n"
     "conversions for it",
     Only(Command::Item) | Only(Command::Audit) | Only(Command::Paperdoll),
     "--body is for item, audit and paperdoll",
     [](Options& o, const Operand& value) {
         static constexpr std::pair<std::string_view, Body> kBodies[] = {
             {"human", Body::Human}, {"elf", Body::Elf}, {"gargoyle", Body::Gargoyle}};
         const auto body = Choice(value.text, kBodies);
         if (!body) return "--body is human, elf or gargoyle, not " + Quoted(value.text);
         o.body = *body;
         return std::string();
     }},
    {"output", 'o', "FILE",
     "png and paperdoll write their picture here (- for\n"
     "standard output); so does item, of its one item",
     kPictures | Only(Command::Item), "--output is for png, paperdoll and item",
     [](Options& o, const Operand& value) {
         o.output = value.text;
         return std::string();
     }},
    {"hue", 0, "N", "paint the pictures in hue N of hues.mul (0: none)",
     kPictures | Only(Command::Item) | Only(Command::Audit), "--hue is for png, paperdoll, item and audit",
     ApplyHue},
    {"partial", 0, "", "paint the hue on grey pixels only, as a partial hue",
     kPictures | Only(Command::Item) | Only(Command::Audit),
     "--partial is for png, paperdoll, item and audit",
     [](Options& o, const Operand&) {
         o.partial = true;
         return std::string();
     }},
    {"html", 0, "DIR",
     "audit also writes a report to this folder: index.html\n"
     "and a PNG of each paperdoll",
     Only(Command::Audit), "--html is for audit only",
     [](Options& o, const Operand& value) {
         o.html = value.text;
         return std::string();
     }},
    {"write", 0, "",
     "gumpdef adds its lines to the client's gump.def,\nkeeping the file as it was as gump.def.bak",
     Only(Command::GumpDef), "--write is for gumpdef only",
     [](Options& o, const Operand&) {
         o.write = true;
         return std::string();
     }},
    {"help", 'h', "", "show this help", kAll, "",
     [](Options& o, const Operand&) {
         o.help = true;
         return std::string();
     }},
    {"version", 'V', "", "show the version", kAll, "",
     [](Options& o, const Operand&) {
         o.version = true;
         return std::string();
     }},
};

const OptionDefinition* Named(std::string_view name) {
    for (const OptionDefinition& d : kOptionRows) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

const OptionDefinition* Lettered(char letter) {
    for (const OptionDefinition& d : kOptionRows) {
        if (d.letter != 0 && d.letter == letter) return &d;
    }
    return nullptr;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "-5" is a number for every command, and for one that reads negative
// hexadecimal numbers so is "-FF", where F is no option's letter.
bool IsNegativeNumber(std::string_view a, const CommandDefinition* command) {
    if (a.size() < 2 || a[0] != '-') return false;
    if (a[1] >= '0' && a[1] <= '9') return true;
    return command && command->negativeHex && IsHexDigit(a[1]) && !Lettered(a[1]);
}

// The refusal of the first option given that the command does not take.
std::string CheckCommand(const Options& o, const std::vector<const OptionDefinition*>& given) {
    for (const OptionDefinition* d : given) {
        if (!(d->commands & Only(o.command))) return std::string(d->refusal);
    }
    if (!DefinitionOf(o.command).takesOperands && !o.operands.empty()) {
        return o.command == Command::Free ? "free takes no IDs; give its range with --from and --to"
                                          : std::string(DefinitionOf(o.command).name) +
                                                " takes no IDs: it looks at every wearable item";
    }
    return {};
}

// The help's column of names and its column of texts, from rows of both.
void AddColumns(std::string& out, std::string_view names, std::string_view help, size_t width) {
    out += "  ";
    out += names;
    if (names.size() + 2 < width) {
        out.append(width - 2 - names.size(), ' ');
    } else {
        out += '\n';
        out.append(width, ' ');
    }
    for (size_t at = 0; at <= help.size();) {
        const size_t end = std::min(help.find('\n', at), help.size());
        if (at > 0) out.append(width, ' ');
        out.append(help.substr(at, end - at));
        out += '\n';
        at = end + 1;
    }
}

}  // namespace

const std::span<const CommandDefinition> kCommands(kCommandRows);
const std::span<const OptionDefinition> kOptions(kOptionRows);

const CommandDefinition& DefinitionOf(Command command) {
    for (const CommandDefinition& d : kCommandRows) {
        if (d.command == command) return d;
    }
    return kCommandRows[0];
}

// GNU-style options anywhere on the line ("--name=value", "--name value",
// "-f value", "-fvalue", grouped flags); "--" ends them, and a negative
// number in the command's notation ("-5", dec's "-FF") is no option.
std::string ParseCommandLine(const std::vector<std::string>& args, Options& o) {
    std::vector<const OptionDefinition*> given;
    bool commandSeen = false, optionsEnd = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool negative = IsNegativeNumber(a, commandSeen ? &DefinitionOf(o.command) : nullptr);
        if (optionsEnd || a.size() < 2 || a[0] != '-' || negative) {
            if (commandSeen) {
                o.operands.push_back({a, i});
                continue;
            }
            const CommandDefinition* c = nullptr;
            for (const CommandDefinition& d : kCommandRows) {
                if (d.name == a) c = &d;
            }
            if (c == nullptr) return "unknown command " + Quoted(a);
            o.command = c->command;
            commandSeen = true;
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        // The option's value: attached, or the next argument.
        auto take = [&](const OptionDefinition& d, std::optional<std::string> attached) -> std::string {
            if (!d.argument.empty() && !attached) {
                if (i + 1 == args.size()) return "--" + std::string(d.name) + " needs a value";
                attached = args[++i];
            }
            given.push_back(&d);
            return d.apply(o, {attached.value_or(""), i});
        };
        if (a[1] == '-') {
            const size_t eq = a.find('=');
            const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const OptionDefinition* d = Named(name);
            if (d == nullptr) return "unknown option " + Quoted("--" + name);
            if (d->argument.empty() && eq != std::string::npos) return "--" + name + " takes no value";
            std::string e =
                take(*d, eq == std::string::npos ? std::nullopt : std::optional(a.substr(eq + 1)));
            if (!e.empty()) return e;
            continue;
        }
        for (size_t k = 1; k < a.size(); ++k) {
            const OptionDefinition* d = Lettered(a[k]);
            if (d == nullptr) return "unknown option \"-" + std::string(1, a[k]) + "\"";
            // One that takes a value takes the rest of the group, or the next argument.
            const bool rest = !d->argument.empty() && k + 1 < a.size();
            std::string e = take(*d, rest ? std::optional(a.substr(k + 1)) : std::nullopt);
            if (!e.empty()) return e;
            if (!d->argument.empty()) break;
        }
    }
    if (o.help || o.version) return {};
    if (!commandSeen) return "no command given";
    return CheckCommand(o, given);
}

std::string HelpText() {
    std::string out = R"(Usage: wendrak-cli COMMAND [OPTION...] [ID...]
The ID rules of Wendrak: male gump = animation + 50000, female gump =
animation + 60000.

Commands:
)";
    for (const CommandDefinition& c : kCommandRows) {
        std::string names(c.name);
        if (!c.operands.empty()) names += " " + std::string(c.operands);
        AddColumns(out, names, c.help, 17);
    }
    out += R"(
IDs are hexadecimal ("26A", "0x26A", Sphere's "0C350"), or decimal with -d,
where "0x" still means hexadecimal; "190-1A0" is every ID from 190 to 1A0.
hex and dec read numbers as Wendrak's window does. Without IDs, or for "-",
IDs are read from standard input, separated by white space; "#" starts a
comment.

Options may go anywhere; "--" ends them, and everything after it is an
operand ("wendrak-cli dec -- -f" reads -0xF). A negative number needs no
"--" ("hex -5", "dec -FF") unless, for dec, it starts with an option's
letter ()";
    // The letters that are hexadecimal digits too.
    const char* separator = "";
    for (const OptionDefinition& d : kOptionRows) {
        if (d.letter == 0 || !IsHexDigit(d.letter)) continue;
        out += separator;
        out += '-';
        out += d.letter;
        separator = ", ";
    }
    out += R"().

Options:
)";
    for (const OptionDefinition& d : kOptionRows) {
        std::string names = d.letter != 0 ? std::string("-") + d.letter + ", " : "    ";
        names += "--" + std::string(d.name);
        if (!d.argument.empty()) names += "=" + std::string(d.argument);
        AddColumns(out, names, d.help, 26);
    }
    out += R"(
Keys (CSV/TSV header, JSON; those in [] only with a client): an ID is
KEY_hex and KEY_dec (empty or null if none).
  gump:  anim, male, female, [male_image, female_image, male_shown,
         female_shown, animation,] notes
  anim:  gump, gender, anim, [image, shown, animation,] notes
  hex:   dec, hex, notes        dec: hex, dec, notes
  free:  anim, male, female (the table shows runs: 0x2A0-0x2A7  8 free)
  item, audit: item, name, flags, layer, anim, male_image, female_image,
         male_shown, female_shown, animation, notes
An animation is the file the client takes its frames from (anim.mul ...
anim5.mul, AnimationFrameN.uop), none where no file has them.
An image is WIDTHxHEIGHT, "missing", "placeholder" (art of 0 x 0), "no size"
(a MUL record with data but no size), "unreadable" or "no slot" (past 0xFFFE
in a MUL index). Shown is the gump the paperdoll shows: the gump if the client
draws it (an unreadable one too: the client takes what its index lists), else
what gump.def fills it with, else the other gender's gump. verdata.mul's
patches are applied first, then gump.def, as the client does. Notes are a
list in JSON, joined with "; " elsewhere.

Examples:
  wendrak-cli gump 26A            0x26A 618  0xC5BA 50618  0xECCA 60618
  wendrak-cli anim -d 60618       female 0x26A, male 0x297A (ambiguous)
  wendrak-cli hex 255             0xFF
  seq 400 500 | wendrak-cli gump -d -f csv
  wendrak-cli free -c ~/uo --count 8
  wendrak-cli gumpdef -c ~/uo --write

Messages go to standard error, one line each. An error is an input refused,
an answer that could not be given or a client file that cannot be used; a
note ("wendrak-cli: note: ...") tells of something that changes no answer,
such as an optional file that is absent.

Exit status: 0 all answered (notes keep 0), 1 some error (the other inputs
are still answered), 2 usage error.
)";
    return out;
}

}  // namespace wendrak::cli
