#include "cli.h"

#include <span>
#include <string_view>

#include "client.h"
#include "core/base_conv.h"
#include "input.h"
#include "output.h"
#include "readers/text.h"
#include "version.h"


namespace wendrak::cli {
namespace {

constexpr char kHelp[] = R"(Usage: wendrak-cli COMMAND [OPTION...] [ID...]
The ID rules of Wendrak: male gump = animation + 50000, female gump =
animation + 60000.

Commands:
  gump ID...     the male and female gump IDs of animation IDs
  anim ID...     the animation ID and gender of gump IDs; a gump ID of 60000
                 or more reads both ways, female first, one row each
  hex N...       decimal numbers in hexadecimal
  dec N...       hexadecimal numbers in decimal
  free           animation IDs whose male and female gump slots are both empty
                 and that no wearable item of tiledata.mul names (needs a client)
  gumpdef [ID...]
                 gump.def lines that show the male art on the female paperdoll
                 where only the male gump exists (needs a client); without IDs,
                 0x190-0x159E

IDs are hexadecimal ("26A", "0x26A", Sphere's "0C350"), or decimal with -d,
where "0x" still means hexadecimal; "190-1A0" is every ID from 190 to 1A0.
hex and dec read numbers as Wendrak's window does. Without IDs, or for "-",
IDs are read from standard input, separated by white space; "#" starts a
comment.

Options:
  -d, --decimal           read IDs as decimal
  -f, --format=FORMAT     table (default), csv, tsv or json (one object a line)
      --hex-style=STYLE   0x (default, 0xC5BA), plain (C5BA) or sphere (0C5BA)
  -c, --client=DIR        an installed client's folder (default: $WENDRAK_CLIENT);
                          gump and anim then tell whether each gump exists, its
                          size, and what each paperdoll shows
      --from=ID, --to=ID  the range free looks in (default 0x190 to 0x159E)
      --count=N           free stops after N IDs
  -h, --help              show this help
  -V, --version           show the version

Keys (CSV/TSV header, JSON; those in [] only with a client): an ID is
KEY_hex and KEY_dec (empty or null if none).
  gump:  anim, male, female, [male_image, female_image, male_shown,
         female_shown,] notes
  anim:  gump, gender, anim, [image, shown,] notes
  hex:   dec, hex, notes        dec: hex, dec, notes
  free:  anim, male, female (the table shows runs: 0x2A0-0x2A7  8 free)
An image is WIDTHxHEIGHT, "missing", "no slot" or "unreadable"; shown is the
gump the paperdoll shows: the gump, else gump.def's replacement, else the other
gender's gump. Notes are a list in JSON, joined with "; " elsewhere.

Examples:
  wendrak-cli gump 26A            0x26A 618  0xC5BA 50618  0xECCA 60618
  wendrak-cli anim -d 60618       female 0x26A, male 0x297A (ambiguous)
  wendrak-cli hex 255             0xFF
  seq 400 500 | wendrak-cli gump -d -f csv
  wendrak-cli free -c ~/uo --count 8
  wendrak-cli gumpdef -c ~/uo >> ~/uo/gump.def

Exit status: 0 all good, 1 some input refused or a file problem (the other
inputs are still answered), 2 usage error.
)";

constexpr uint32_t kDefaultFrom = 0x190;
constexpr uint32_t kDefaultTo = 0x159E;

enum class Command { Gump, Anim, Hex, Dec, Free, GumpDef };

struct Operand {
    std::string text;
    size_t argument;  // its place on the command line
};

struct Options {
    Command command = Command::Gump;
    std::vector<Operand> operands;
    Notation notation = Notation::Hex;
    Format format = Format::Table;
    HexStyle style = HexStyle::Prefixed;
    std::optional<std::string> client;
    std::optional<Operand> from, to;
    std::optional<uint64_t> count;
};

// Messages on standard error, and whether any input was refused.
class Diagnostics {
public:
    explicit Diagnostics(std::FILE* err) : m_err(err) {}

    void Error(std::string_view message) {
        std::string line = "wendrak-cli: ";
        for (char c : message) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), m_err);
        m_failed = true;
    }
    void Errors(const std::vector<std::string>& messages) {
        for (const std::string& m : messages) Error(m);
    }
    bool Failed() const { return m_failed; }

private:
    std::FILE* m_err;
    bool m_failed = false;
};

struct UsageError {
    std::string message;
};

std::optional<Command> CommandNamed(std::string_view name) {
    if (name == "gump") return Command::Gump;
    if (name == "anim") return Command::Anim;
    if (name == "hex") return Command::Hex;
    if (name == "dec") return Command::Dec;
    if (name == "free") return Command::Free;
    if (name == "gumpdef") return Command::GumpDef;
    return std::nullopt;
}

struct OptionSpec {
    std::string_view name;
    char shortName;  // 0: none
    bool takesValue;
};

constexpr OptionSpec kOptions[] = {
    {"decimal", 'd', false}, {"format", 'f', true}, {"hex-style", 0, true},
    {"client", 'c', true},   {"from", 0, true},     {"to", 0, true},
    {"count", 0, true},      {"help", 'h', false},  {"version", 'V', false},
};

// What the options said beyond Options itself.
struct Given {
    bool help = false, version = false, decimal = false, format = false, style = false;
    std::optional<std::string> freeOnly;  // the first option that only free takes
};

template <typename T, size_t N>
std::optional<T> Choice(const std::string& value, const std::pair<std::string_view, T> (&choices)[N]) {
    for (const auto& [name, choice] : choices) {
        if (value == name) return choice;
    }
    return std::nullopt;
}

std::optional<UsageError> Apply(const OptionSpec& option, const std::string& value, size_t argument,
                                Options& o, Given& given) {
    static constexpr std::pair<std::string_view, Format> kFormats[] = {
        {"table", Format::Table}, {"csv", Format::Csv}, {"tsv", Format::Tsv}, {"json", Format::Json}};
    static constexpr std::pair<std::string_view, HexStyle> kStyles[] = {
        {"0x", HexStyle::Prefixed}, {"plain", HexStyle::Plain}, {"sphere", HexStyle::Sphere}};
    const std::string_view n = option.name;
    if (n == "help") given.help = true;
    if (n == "version") given.version = true;
    if (n == "decimal") {
        given.decimal = true;
        o.notation = Notation::Dec;
    }
    if (n == "format") {
        given.format = true;
        const auto f = Choice(value, kFormats);
        if (!f) return UsageError{"--format is table, csv, tsv or json, not " + Quoted(value)};
        o.format = *f;
    }
    if (n == "hex-style") {
        given.style = true;
        const auto style = Choice(value, kStyles);
        if (!style) return UsageError{"--hex-style is 0x, plain or sphere, not " + Quoted(value)};
        o.style = *style;
    }
    if (n == "client") o.client = value;
    if (n == "from") o.from = Operand{value, argument};
    if (n == "to") o.to = Operand{value, argument};
    if (n == "count") {
        uint64_t c = 0;
        bool ok = !value.empty() && value.size() <= 10;
        for (char ch : value) {
            ok = ok && ch >= '0' && ch <= '9';
            if (ok) c = c * 10 + static_cast<uint64_t>(ch - '0');
        }
        if (!ok || c == 0) return UsageError{"--count is a whole number from 1, not " + Quoted(value)};
        o.count = c;
    }
    if ((n == "from" || n == "to" || n == "count") && !given.freeOnly) given.freeOnly = std::string(n);
    return std::nullopt;
}

// The options each command does not take.
std::optional<UsageError> CheckCommand(const Options& o, const Given& given) {
    const bool ids = o.command != Command::Hex && o.command != Command::Dec;
    if (!ids && given.decimal) {
        return UsageError{"--decimal is for the ID commands: hex reads decimal, dec hexadecimal"};
    }
    if (!ids && o.client) return UsageError{"--client is for gump, anim, free and gumpdef"};
    if (given.freeOnly && o.command != Command::Free)
        return UsageError{"--" + *given.freeOnly + " is for free only"};
    if (o.command == Command::Free && !o.operands.empty()) {
        return UsageError{"free takes no IDs; give its range with --from and --to"};
    }
    if (o.command == Command::GumpDef && (given.format || given.style)) {
        return UsageError{"gumpdef writes gump.def lines; --format and --hex-style do not apply"};
    }
    return std::nullopt;
}

// Parses GNU-style options anywhere on the line ("--name=value", "--name
// value", "-f value", "-fvalue", grouped flags); "--" ends them, and "-5"
// is a negative number, not an option.
std::optional<UsageError> ParseOptions(const std::vector<std::string>& args, Options& o, Given& given) {
    bool commandSeen = false, optionsEnd = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool negative = a.size() > 1 && a[0] == '-' && a[1] >= '0' && a[1] <= '9';
        if (optionsEnd || a.size() < 2 || a[0] != '-' || negative) {
            if (commandSeen) {
                o.operands.push_back({a, i});
                continue;
            }
            const auto c = CommandNamed(a);
            if (!c) return UsageError{"unknown command " + Quoted(a)};
            o.command = *c;
            commandSeen = true;
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        auto valueOf = [&](const OptionSpec& option,
                           std::optional<std::string> attached) -> std::optional<std::string> {
            if (attached || !option.takesValue) return attached;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        if (a[1] == '-') {
            const size_t eq = a.find('=');
            const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const OptionSpec* option = nullptr;
            for (const OptionSpec& s : kOptions) {
                if (s.name == name) option = &s;
            }
            if (option == nullptr) return UsageError{"unknown option " + Quoted("--" + name)};
            if (!option->takesValue && eq != std::string::npos)
                return UsageError{"--" + name + " takes no value"};
            const auto value =
                valueOf(*option, eq == std::string::npos ? std::nullopt
                                                         : std::optional<std::string>(a.substr(eq + 1)));
            if (option->takesValue && !value) return UsageError{"--" + name + " needs a value"};
            if (auto e = Apply(*option, value.value_or(""), i, o, given)) return e;
            continue;
        }
        for (size_t k = 1; k < a.size(); ++k) {
            const OptionSpec* option = nullptr;
            for (const OptionSpec& s : kOptions) {
                if (s.shortName != 0 && s.shortName == a[k]) option = &s;
            }
            if (option == nullptr) return UsageError{"unknown option \"-" + std::string(1, a[k]) + "\""};
            // One that takes a value takes the rest of the group, or the next argument.
            const auto value = valueOf(*option, option->takesValue && k + 1 < a.size()
                                                    ? std::optional<std::string>(a.substr(k + 1))
                                                    : std::nullopt);
            if (option->takesValue && !value)
                return UsageError{"--" + std::string(option->name) + " needs a value"};
            if (auto e = Apply(*option, value.value_or(""), i, o, given)) return e;
            if (option->takesValue) break;
        }
    }
    if (given.help || given.version) return std::nullopt;
    if (!commandSeen) return UsageError{"no command given"};
    return CheckCommand(o, given);
}

// Where an input came from, for messages: an argument or a line of
// standard input.
struct Where {
    const char* kind;
    uint64_t number;
    std::string Text() const { return kind + std::string(" ") + std::to_string(number); }
};

Where Place(const Operand& o) {
    return {"argument", o.argument};
}

// Calls each(token, where) for every operand, and for every token of
// standard input where there are none or an operand is "-".
template <typename Each>
void ForEachInput(const Options& o, const Environment& env, Diagnostics& diag, Each each) {
    auto fromStdin = [&] {
        TokenReader reader(env.in);
        std::string_view token;
        uint64_t line = 0;
        bool tooLong = false;
        while (reader.Next(token, line, tooLong)) {
            const Where where{"line", line};
            if (tooLong) {
                diag.Error(where.Text() + ": " + Quoted(token) + " is longer than " +
                           std::to_string(TokenReader::kMaxToken) + " characters");
                continue;
            }
            each(token, where);
        }
        if (reader.Failed()) diag.Error("standard input: read error");
    };
    if (o.operands.empty()) fromStdin();
    for (const Operand& op : o.operands) {
        if (op.text == "-") {
            fromStdin();
        } else {
            each(op.text, Place(op));
        }
    }
}

template <typename Each>
void ForEachId(const Options& o, const Environment& env, Diagnostics& diag, Each each) {
    ForEachInput(o, env, diag, [&](std::string_view token, const Where& where) {
        const IdToken t = ReadIdToken(token, o.notation);
        if (!t.ok) {
            diag.Error(where.Text() + ": " + t.error);
            return;
        }
        for (uint64_t id = t.range.first; id <= t.range.last; ++id) each(static_cast<uint32_t>(id));
    });
}

// "44x71", "missing", "no slot" or "unreadable"; buffer holds the size.
std::string_view ImageText(const GumpInfo& info, char (&buffer)[2 * kMaxNumberText + 1]) {
    switch (info.state) {
        case GumpState::NoSlot:
            return "no slot";
        case GumpState::Missing:
            return "missing";
        case GumpState::Unreadable:
            return "unreadable";
        case GumpState::Present: {
            size_t n = WriteDecDigits(buffer, info.width);
            buffer[n++] = 'x';
            n += WriteDecDigits(buffer + n, info.height);
            return std::string_view(buffer, n);
        }
    }
    return "";
}

const char* GenderName(Gender g) {
    return g == Gender::Male ? "male" : "female";
}

// The note on what a paperdoll shows, when it is not the gump itself.
void AddShownNote(NoteList& notes, const Shown& shown, Gender g) {
    const bool male = g == Gender::Male;
    switch (shown.source) {
        case Shown::Own:
            break;
        case Shown::Replacement:
            notes.Add(male ? "the male paperdoll shows gump.def's replacement"
                           : "the female paperdoll shows gump.def's replacement");
            break;
        case Shown::OtherGender:
            notes.Add(male ? "the male paperdoll shows the female gump"
                           : "the female paperdoll shows the male gump");
            break;
        case Shown::Nothing:
            notes.Add(male ? "the male paperdoll shows nothing" : "the female paperdoll shows nothing");
            break;
    }
}

// Looks a gump up and reports an unreadable one.
GumpInfo Inspect(Client& client, uint64_t gump, Diagnostics& diag) {
    GumpInfo info = client.Info(gump);
    if (info.state == GumpState::Unreadable) {
        std::string id;
        AppendHex(id, gump, HexStyle::Prefixed);
        diag.Error(client.Index().FileName() + ": gump " + id + ": " + info.problem);
    }
    return info;
}

std::optional<uint64_t> IdOf(const Shown& s) {
    return s.source == Shown::Nothing ? std::nullopt : std::optional<uint64_t>(s.id);
}

constexpr Column kGumpColumns[] = {{"anim", "ANIM", Cell::Id},
                                   {"male", "MALE", Cell::Id},
                                   {"female", "FEMALE", Cell::Id},
                                   {"notes", "NOTES", Cell::Notes}};
constexpr Column kGumpClientColumns[] = {{"anim", "ANIM", Cell::Id},
                                         {"male", "MALE", Cell::Id},
                                         {"female", "FEMALE", Cell::Id},
                                         {"male_image", "MALE IMAGE", Cell::Text},
                                         {"female_image", "FEM. IMAGE", Cell::Text},
                                         {"male_shown", "MALE SHOWN", Cell::Id},
                                         {"female_shown", "FEMALE SHOWN", Cell::Id},
                                         {"notes", "NOTES", Cell::Notes}};

// The columns without client files, or with them.
template <size_t A, size_t B>
std::span<const Column> ColumnsFor(const std::optional<Client>& client, const Column (&plain)[A],
                                   const Column (&withClient)[B]) {
    return client ? std::span<const Column>(withClient) : std::span<const Column>(plain);
}

void GumpCommand(const Options& o, const Environment& env, std::optional<Client>& client, Output& out,
                 Diagnostics& diag) {
    RecordWriter w(out, o.format, o.style, ColumnsFor(client, kGumpColumns, kGumpClientColumns));
    char sizeText[2 * kMaxNumberText + 1];
    NoteList notes;
    ForEachId(o, env, diag, [&](uint32_t anim) {
        notes.Clear();
        AddAnimNotes(anim, notes);
        w.Id(anim);
        w.Id(GumpOf(anim, Gender::Male));
        w.Id(GumpOf(anim, Gender::Female));
        if (client) {
            for (Gender g : {Gender::Male, Gender::Female}) {
                w.Text(ImageText(Inspect(*client, GumpOf(anim, g), diag), sizeText));
            }
            for (Gender g : {Gender::Male, Gender::Female}) {
                const Shown shown = client->ShownOnPaperdoll(anim, g);
                AddShownNote(notes, shown, g);
                w.Id(IdOf(shown));
            }
        }
        w.Notes(notes);
        w.EndRow();
    });
}

constexpr Column kAnimColumns[] = {{"gump", "GUMP", Cell::Id},
                                   {"gender", "GENDER", Cell::Text},
                                   {"anim", "ANIM", Cell::Id},
                                   {"notes", "NOTES", Cell::Notes}};
constexpr Column kAnimClientColumns[] = {{"gump", "GUMP", Cell::Id},   {"gender", "GENDER", Cell::Text},
                                         {"anim", "ANIM", Cell::Id},   {"image", "IMAGE", Cell::Text},
                                         {"shown", "SHOWN", Cell::Id}, {"notes", "NOTES", Cell::Notes}};

void AnimCommand(const Options& o, const Environment& env, std::optional<Client>& client, Output& out,
                 Diagnostics& diag) {
    RecordWriter w(out, o.format, o.style, ColumnsFor(client, kAnimColumns, kAnimClientColumns));
    char sizeText[2 * kMaxNumberText + 1];
    NoteList notes;
    ForEachId(o, env, diag, [&](uint32_t gump) {
        const std::optional<GumpInfo> info =
            client ? std::optional<GumpInfo>(Inspect(*client, gump, diag)) : std::nullopt;
        auto row = [&](const GumpReading* r) {
            notes.Clear();
            AddGumpNotes(gump, r ? std::optional<uint32_t>(r->anim) : std::nullopt, notes);
            w.Id(gump);
            w.Text(r ? GenderName(r->gender) : "");
            w.Id(r ? std::optional<uint64_t>(r->anim) : std::nullopt);
            if (info) {
                w.Text(ImageText(*info, sizeText));
                if (r) {
                    const Shown shown = client->ShownOnPaperdoll(r->anim, r->gender);
                    AddShownNote(notes, shown, r->gender);
                    w.Id(IdOf(shown));
                } else {
                    w.Id(std::nullopt);
                }
            }
            w.Notes(notes);
            w.EndRow();
        };
        const std::vector<GumpReading> readings = ReadingsOf(gump);
        if (readings.empty()) row(nullptr);
        for (const GumpReading& r : readings) row(&r);
    });
}

constexpr Column kHexColumns[] = {
    {"dec", "DEC", Cell::Number}, {"hex", "HEX", Cell::Text}, {"notes", "NOTES", Cell::Notes}};
constexpr Column kDecColumns[] = {
    {"hex", "HEX", Cell::Text}, {"dec", "DEC", Cell::Number}, {"notes", "NOTES", Cell::Notes}};

void BaseCommand(const Options& o, const Environment& env, Output& out, Diagnostics& diag) {
    const bool toHex = o.command == Command::Hex;
    RecordWriter w(out, o.format, o.style,
                   toHex ? std::span<const Column>(kHexColumns) : std::span<const Column>(kDecColumns));
    std::string hex;
    NoteList notes;
    ForEachInput(o, env, diag, [&](std::string_view token, const Where& where) {
        const BaseConversion c = ConvertBase(toHex ? ConvModeToHex : ConvModeToDec, token);
        switch (c.error) {
            case InputError::None:
            case InputError::NoChoice:
                break;
            case InputError::Empty:
                diag.Error(where.Text() + ": the input is empty");
                return;
            case InputError::NotDec:
                diag.Error(where.Text() + ": " + Quoted(token) + " is not a decimal number");
                return;
            case InputError::NotHex:
                diag.Error(where.Text() + ": " + Quoted(token) + " is not a hexadecimal number");
                return;
            case InputError::TooLarge:
                diag.Error(where.Text() + ": " + Quoted(token) +
                           (toHex ? " is outside -2147483648 to 2147483647"
                                  : " has more than eight significant hexadecimal digits"));
                return;
        }
        hex.clear();
        if (o.style == HexStyle::Prefixed) hex += "0x";
        if (o.style == HexStyle::Sphere) hex += '0';
        hex += FormatHex(c.value);
        notes.Clear();
        if (c.end < token.size()) notes.Add(Quoted(token.substr(c.end)) + " after the number is ignored");
        if (toHex) {
            w.Number(c.value);
            w.Text(hex);
        } else {
            w.Text(hex);
            w.Number(c.value);
        }
        w.Notes(notes);
        w.EndRow();
    });
}

// The range free looks in.
bool FreeRange(const Options& o, Diagnostics& diag, IdRange& range) {
    range = {kDefaultFrom, kDefaultTo};
    for (const auto& [given, end] : {std::pair{&o.from, &range.first}, std::pair{&o.to, &range.last}}) {
        if (!*given) continue;
        const IdToken t = ReadIdToken((*given)->text, o.notation);
        if (!t.ok || t.range.first != t.range.last) {
            diag.Error(Place(**given).Text() + ": " +
                       (t.ok ? Quoted((*given)->text) + " is a range, not one ID" : t.error));
            return false;
        }
        *end = t.range.first;
    }
    if (range.first > range.last) {
        diag.Error("the range of free ends before it starts");
        return false;
    }
    return true;
}

constexpr Column kFreeColumns[] = {
    {"anim", "ANIM", Cell::Id}, {"male", "MALE", Cell::Id}, {"female", "FEMALE", Cell::Id}};

void FreeCommand(const Options& o, Client& client, Output& out, Diagnostics& diag) {
    IdRange range;
    if (!FreeRange(o, diag, range)) return;
    const TileData* tiles = client.Tiles();
    GumpIndex& index = client.Index();
    auto isFree = [&](uint64_t anim) {
        const uint64_t male = anim + kMaleOffset, female = anim + kFemaleOffset;
        if (female > kLastSlot) return false;
        if (tiles && tiles->wornAnims.test(static_cast<size_t>(anim))) return false;
        return !index.Occupied(static_cast<uint32_t>(male)) && !index.Occupied(static_cast<uint32_t>(female));
    };
    RecordWriter w(out, o.format, o.style, kFreeColumns);
    uint64_t found = 0;
    const uint64_t limit = o.count.value_or(UINT64_MAX);
    auto run = [&](uint64_t first, uint64_t last) {
        const size_t start = out.Position();
        out.Hex(first, o.style);
        if (last != first) {
            out.Put('-');
            out.Hex(last, o.style);
        }
        out.PadFrom(start, 11);
        out.Put("  ");
        out.Dec(last - first + 1);
        out.Put(" free");
        out.EndLine();
    };
    uint64_t runStart = 0;
    bool inRun = false;
    uint64_t anim = range.first;
    for (; anim <= range.last && found < limit; ++anim) {
        if (isFree(anim)) {
            ++found;
            if (o.format == Format::Table) {
                if (!inRun) runStart = anim;
                inRun = true;
                continue;
            }
            w.Id(anim);
            w.Id(anim + kMaleOffset);
            w.Id(anim + kFemaleOffset);
            w.EndRow();
        } else if (inRun) {
            run(runStart, anim - 1);
            inRun = false;
        }
    }
    if (inRun) run(runStart, anim - 1);
    if (o.format == Format::Table) {
        out.Put(Grouped(found) + " free from ");
        out.Hex(range.first, o.style);
        out.Put(" to ");
        out.Hex(range.last, o.style);
        out.Put(tiles ? "" : " (no tiledata.mul: the items' animations are not checked)");
        out.EndLine();
    }
}

void GumpDefCommand(Options o, const Environment& env, Client& client, Output& out, Diagnostics& diag) {
    if (o.operands.empty()) {
        std::string range;
        AppendHex(range, kDefaultFrom, HexStyle::Prefixed);
        range += '-';
        AppendHex(range, kDefaultTo, HexStyle::Prefixed);
        o.operands.push_back({range, 0});
    }
    ForEachId(o, env, diag, [&](uint32_t anim) {
        const uint64_t male = GumpOf(anim, Gender::Male), female = GumpOf(anim, Gender::Female);
        if (female > kLastSlot) return;
        if (Inspect(client, male, diag).state != GumpState::Present) return;
        if (Inspect(client, female, diag).state != GumpState::Missing) return;
        if (client.Def().Replacement(static_cast<uint32_t>(female))) return;
        out.Dec(female);
        out.Put(" {");
        out.Dec(male);
        out.Put("} 0");
        out.EndLine();
    });
}

}  // namespace

int Run(const Environment& env) {
    Options o;
    Given given;
    Diagnostics diag(env.err);
    if (auto e = ParseOptions(env.args, o, given)) {
        diag.Error(e->message + " (see wendrak-cli --help)");
        return 2;
    }
    Output out(env.out);
    if (given.help || given.version) {
        out.Put(given.help ? kHelp : "wendrak-cli " WENDRAK_VERSION "\n");
        out.Flush();
        return 0;
    }
    if (!o.client && o.command != Command::Hex && o.command != Command::Dec) o.client = env.client;
    const bool needsClient = o.command == Command::Free || o.command == Command::GumpDef;
    if (needsClient && (!o.client || o.client->empty())) {
        diag.Error(std::string(o.command == Command::Free ? "free" : "gumpdef") +
                   " needs a client: give --client DIR or set WENDRAK_CLIENT (see wendrak-cli --help)");
        return 2;
    }
    std::optional<Client> client;
    if (o.client && !o.client->empty()) {
        client.emplace();
        std::vector<std::string> problems;
        const bool usable = client->Open(PathFromArgument(*o.client), o.command == Command::Free, problems);
        diag.Errors(problems);
        if (!usable) return 1;
    }
    switch (o.command) {
        case Command::Gump:
            GumpCommand(o, env, client, out, diag);
            break;
        case Command::Anim:
            AnimCommand(o, env, client, out, diag);
            break;
        case Command::Hex:
        case Command::Dec:
            BaseCommand(o, env, out, diag);
            break;
        case Command::Free:
            FreeCommand(o, *client, out, diag);
            break;
        case Command::GumpDef:
            GumpDefCommand(o, env, *client, out, diag);
            break;
    }
    out.Flush();
    if (out.Failed()) diag.Error("standard output: write error");
    return diag.Failed() ? 1 : 0;
}

}  // namespace wendrak::cli
