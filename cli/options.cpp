#include "options.h"

#include <algorithm>
#include <tuple>

#include "core/number_text.h"

namespace wendrak::cli {
namespace {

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
    const DigitRun c = ReadDigits(value.text, 10);
    const bool ok = !value.text.empty() && value.text.size() <= 10 && c.length == value.text.size();
    if (!ok || c.value == 0) return "--count is a whole number from 1, not " + Quoted(value.text);
    o.count = c.value;
    return {};
}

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

// A paperdoll body's name, male or female for the human body's own, or
// any body's number for preview (decimal, or 0x hexadecimal).
std::string ApplyBody(Options& o, const Operand& value) {
    static constexpr std::pair<std::string_view, std::pair<Body, uint32_t>> kNames[] = {
        {"human", {Body::Human, 400}},
        {"male", {Body::Human, 400}},
        {"female", {Body::Human, 401}},
        {"elf", {Body::Elf, 605}},
        {"gargoyle", {Body::Gargoyle, 666}}};
    if (const auto named = Choice(value.text, kNames)) {
        std::tie(o.body, o.figure) = *named;
        o.figureAlone = false;
        return {};
    }
    const IdToken t = ReadIdToken(value.text, Notation::Dec);
    if (!t.ok || t.range.first != t.range.last || t.range.first > uo::kMaxAnimBody)
        return "--body is human, male, female, elf, gargoyle or a body number from 0 to 65535, not " +
               Quoted(value.text);
    o.figure = t.range.first;
    o.figureAlone = true;
    for (Body body : kBodies) {
        const BodyIds ids = IdsOf(body);
        if (o.figure == ids.male || o.figure == ids.female) {
            o.body = body;
            o.figureAlone = false;
        }
    }
    return {};
}

std::string ApplyAction(Options& o, const Operand& value) {
    const IdToken t = ReadIdToken(value.text, Notation::Dec);
    if (!t.ok || t.range.first != t.range.last || t.range.first >= uo::kMaxUopActions)
        return "--action is an action number from 0 to " + std::to_string(uo::kMaxUopActions - 1) + ", not " +
               Quoted(value.text);
    o.action = t.range.first;
    return {};
}

std::string ApplyDirection(Options& o, const Operand& value) {
    if (value.text == "all") {
        o.direction.reset();
        return {};
    }
    if (value.text.size() != 1 || value.text[0] < '0' || value.text[0] > '7')
        return "--dir is a drawn direction from 0 (facing down) to 7, or all, not " + Quoted(value.text);
    o.direction = static_cast<uint32_t>(value.text[0] - '0');
    return {};
}

template <auto Member>
std::string SetText(Options& o, const Operand& value) {
    o.*Member = value.text;
    return {};
}

// A file or a folder to write: an empty name names none.
std::string ApplyOutput(Options& o, const Operand& value) {
    if (value.text.empty()) return "--output needs a file name (- for standard output)";
    o.output = value.text;
    return {};
}

std::string ApplyHtml(Options& o, const Operand& value) {
    if (value.text.empty()) return "--html needs a folder name";
    o.html = value.text;
    return {};
}

template <auto Member>
std::string SetOperand(Options& o, const Operand& value) {
    o.*Member = value;
    return {};
}

template <auto Member>
std::string SetFlag(Options& o, const Operand&) {
    o.*Member = true;
    return {};
}

template <auto Member, bool On>
std::string SetEither(Options& o, const Operand&) {
    o.*Member = On;
    return {};
}

std::string ApplyName(Options& o, const Operand& value) {
    if (value.text.empty()) return "--name needs the item's name";
    o.name = value.text;
    return {};
}

constexpr std::string_view kWritesNoRows =
    "gumpdef writes gump.def lines, png, paperdoll and export pictures";

// Help texts may name numbers as help.cpp writes them: {first-anim},
// {last-female-anim}, {bodies}. Two rows may share a name where no command
// takes both (--to: where free stops, the folder export writes to; --anim:
// set-item's field, the animation export writes, the one import fills):
// they take their value alike, so it is read the same before the command
// is known, and each command's help shows its own.
constexpr OptionRow kOptionRows[] = {
    {"decimal", 'd', "", "read IDs as decimal", false, Option::Decimal, "hex reads decimal, dec hexadecimal",
     [](Options& o, const Operand&) {
         o.notation = Notation::Dec;
         return std::string();
     }},
    {"format", 'f', "FORMAT", "table (default), csv, tsv or json (one object a line)", false, Option::Format,
     kWritesNoRows, ApplyFormat},
    {"hex-style", 0, "STYLE", "0x (default, 0xC5BA), plain (C5BA) or sphere (0C5BA)", false, Option::HexStyle,
     kWritesNoRows, ApplyHexStyle},
    {"client", 'c', "DIR", "an installed client's folder (default: the folder in $WENDRAK_CLIENT)", false,
     Option::Client, "", SetText<&Options::client>},
    {"from", 0, "ID", "where to start looking (default {first-anim})", false, Option::From, "",
     SetOperand<&Options::from>},
    {"to", 0, "ID", "where to stop looking (default {last-female-anim})", false, Option::To, "",
     SetOperand<&Options::to>},
    {"count", 0, "N", "stop after N IDs", false, Option::Count, "", ApplyCount},
    {"body", 0, "BODY",
     "follow the paperdolls of this body: {bodies}, with equipconv.def's conversions for it; preview "
     "draws male (400), female (401), elf (605), gargoyle (666) or any body number",
     false, Option::Body, "", ApplyBody},
    {"output", 'o', "FILE", "write the picture to FILE (- for standard output)", false, Option::Output, "",
     ApplyOutput},
    {"hue", 0, "N", "paint the pictures in hue N of hues.mul (0: none)", false, Option::Hue, "", ApplyHue},
    {"partial", 0, "", "paint the hue on grey pixels only, as a partial hue", false, Option::Partial, "",
     SetFlag<&Options::partial>},
    {"html", 0, "DIR", "also write a report to this folder: index.html and a PNG of each paperdoll", false,
     Option::Html, "", ApplyHtml},
    {"write", 0, "", "add the lines to the client's gump.def, keeping the file as it was as gump.def.bak",
     false, Option::Write, "", SetFlag<&Options::write>},
    {"dry-run", 'n', "", "list what would change, and change nothing", false, Option::DryRun, "",
     SetFlag<&Options::dryRun>},
    {"name", 0, "TEXT", "the item's name, at most 20 bytes in Windows-1252", false, Option::Name, "",
     ApplyName},
    {"anim", 0, "ID", "the item's animation ID, 0 to 0xFFFF", false, Option::Anim, "",
     SetOperand<&Options::anim>},
    {"layer", 0, "N", "the layer the item is worn on, 0 to 255 (decimal, or 0x hexadecimal)", false,
     Option::Layer, "", SetOperand<&Options::layer>},
    {"wearable", 0, "", "mark the item wearable", false, Option::Wearable, "",
     SetEither<&Options::wearable, true>},
    {"not-wearable", 0, "", "mark the item not wearable", false, Option::NotWearable, "",
     SetEither<&Options::wearable, false>},
    {"partial-hue", 0, "", "mark the item partial hue: a hue paints its grey pixels only", false,
     Option::PartialHue, "", SetEither<&Options::partialHue, true>},
    {"no-partial-hue", 0, "", "mark the item not partial hue", false, Option::NoPartialHue, "",
     SetEither<&Options::partialHue, false>},
    {"to", 0, "FOLDER", "write the pictures into this folder, made if there is none", false, Option::ToFolder,
     "", SetOperand<&Options::to>},
    {"from", 0, "FOLDER",
     "the folder of the images, each named by its gump ID (item ID with --art); with --anim, as export "
     "--anim writes it",
     false, Option::FromFolder, "", SetOperand<&Options::from>},
    {"art", 0, "",
     "the items' art (artidx.mul and art.mul, or artLegacyMUL.uop), not gumps: IDs are item IDs", false,
     Option::Art, "", SetFlag<&Options::art>},
    {"land", 0, "", "with --art, the ID is a land tile's (0 to 0x3FFF), drawn as its 44 x 44 diamond", false,
     Option::Land, "", SetFlag<&Options::land>},
    {"anim", 0, "ANIM",
     "every frame of this body's or animation's actions instead, from where the client takes them", false,
     Option::Frames, "", SetOperand<&Options::anim>},
    {"anim", 0, "ANIMATION",
     "the frames of this body's or animation's actions instead, from --from FOLDER as export --anim writes "
     "them, into where the client takes them from",
     false, Option::FramesIn, "", SetOperand<&Options::anim>},
    {"vd", 0, "FILE",
     "with --anim, the frames as a .vd file of UOFiddler's (its Export to VD and Import from VD) in place of "
     "the folder",
     false, Option::Vd, "", SetOperand<&Options::vd>},
    {"file", 0, "FILE",
     "with --anim, for an animation nothing gives frames yet: the file its frames go into, anim.mul (the "
     "default) to anim5.mul or an AnimationFrame file, with the bodyconv.def or mobtypes.txt line that "
     "sends the client there",
     false, Option::AnimFile, "", SetOperand<&Options::animFile>},
    {"items", 0, "FROM-TO",
     "look for free item IDs in this range instead: empty records of tiledata.mul without art", false,
     Option::Items, "", SetOperand<&Options::items>},
    {"action", 0, "N", "the action drawn (default 0, the walk)", false, Option::Action, "", ApplyAction},
    {"dir", 0, "D", "the direction drawn, 0 (default, facing down) to 7, or all eight side by side", false,
     Option::Direction, "", ApplyDirection},
    {"help", 'h', "", "show this help", true, {}, "", SetFlag<&Options::help>},
    {"version", 'V', "", "show the version", true, {}, "", SetFlag<&Options::version>},
};

const OptionRow* Named(std::string_view name) {
    for (const OptionRow& d : kOptionRows) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

const OptionRow* Lettered(char letter) {
    for (const OptionRow& d : kOptionRows) {
        if (d.letter != 0 && d.letter == letter) return &d;
    }
    return nullptr;
}

// "-5" is a number for every command, and for one that reads negative
// hexadecimal numbers so is "-FF", where F is no option's letter.
bool IsNegativeNumber(std::string_view a, const CommandRow* command) {
    if (a.size() < 2 || a[0] != '-') return false;
    if (DecDigit(a[1]) >= 0) return true;
    return command && command->negativeHex && HexDigit(a[1]) >= 0 && !Lettered(a[1]);
}

// Whether the command takes an option of that name, by any of its rows.
bool TakesNamed(const CommandRow& command, std::string_view name) {
    for (const OptionRow& d : kOptionRows) {
        if (d.name == name && Takes(command, d)) return true;
    }
    return false;
}

// The refusal of the first option given that the command does not take, or
// of operands that it does not take.
std::string CheckCommand(const Options& o, const std::vector<const OptionRow*>& given) {
    const CommandRow& command = *o.command;
    for (const OptionRow* d : given) {
        if (!TakesNamed(command, d->name)) return Refusal(*d);
    }
    if (o.figureAlone && !command.anyBody) {
        return "--body " + std::to_string(o.figure) + " is a body only preview draws; " +
               std::string(command.name) + " follows the paperdolls of human, elf or gargoyle";
    }
    if (command.operands.empty() && !o.operands.empty()) {
        std::string refusal(command.name);
        refusal += " takes no IDs: ";
        refusal += command.noOperands;
        return refusal;
    }
    return {};
}

}  // namespace

const std::span<const OptionRow> kOptions(kOptionRows);

bool Takes(const CommandRow& command, const OptionRow& option) {
    return option.everywhere || (command.options & With(option.option)) != 0;
}

std::string Refusal(const OptionRow& option) {
    std::vector<std::string_view> takers;
    for (const CommandRow& c : Commands()) {
        if (TakesNamed(c, option.name)) takers.push_back(c.name);
    }
    std::string refusal = "--";
    refusal += option.name;
    refusal += " is for ";
    for (size_t i = 0; i < takers.size(); ++i) {
        if (i > 0) refusal += i + 1 == takers.size() ? " and " : ", ";
        refusal += takers[i];
    }
    if (takers.size() == 1) refusal += " only";
    if (!option.why.empty()) {
        refusal += ": ";
        refusal += option.why;
    }
    return refusal;
}

NamedIds IdsNamed(const Options& o) {
    NamedIds named{!o.operands.empty()};
    for (const Operand& op : o.operands) {
        if (op.text == "-") return {};
        const IdToken t = ReadIdToken(op.text, o.notation);
        if (!t.ok) continue;
        named.count += uint64_t{t.range.last} - t.range.first + 1;
        named.largest = std::max(named.largest, t.range.last);
    }
    return named;
}

uo::ClientReads ClientReadsOf(const Options& o) {
    // An ID asks for two gumps or so. Without operands a command walks
    // (standard input, its default range or every item), and so it does
    // when they name many IDs.
    const NamedIds named = IdsNamed(o);
    const bool few = named.known && named.count * 2 <= uo::kFewGumpRecords;
    uo::ClientReads reads = o.command->reads | (few ? uo::ClientReads{uo::kFewGumps} : 0);
    // The items' art, and for an item's hue its Partial Hue flag; land
    // tiles have no item record. free --items looks at every item's record
    // and art.
    if (o.art || o.items) reads |= uo::kReadItemArt;
    if ((o.art && !o.land && o.hue != 0) || o.items) reads |= uo::kKeepAllItems;
    // export and import --anim follow the animation's route.
    if (o.anim && (o.command->options & (With(Option::Frames) | With(Option::FramesIn))))
        reads |= uo::kReadAnimations;
    return reads;
}

// GNU-style options anywhere on the line ("--name=value", "--name value",
// "-f value", "-fvalue", grouped flags); "--" ends them, and a negative
// number in the command's notation ("-5", dec's "-FF") is no option.
std::string ParseCommandLine(const std::vector<std::string>& args, Options& o) {
    std::vector<const OptionRow*> given;
    bool optionsEnd = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool negative = IsNegativeNumber(a, o.command);
        if (optionsEnd || a.size() < 2 || a[0] != '-' || negative) {
            if (o.command) {
                o.operands.push_back({a, i});
                continue;
            }
            o.command = CommandNamed(a);
            if (!o.command) return "unknown command " + Quoted(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        // The option's value: attached, or the next argument.
        auto take = [&](const OptionRow& d, std::optional<std::string> attached) -> std::string {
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
            const OptionRow* d = Named(name);
            if (d == nullptr) return "unknown option " + Quoted("--" + name);
            if (d->argument.empty() && eq != std::string::npos) return "--" + name + " takes no value";
            std::string e =
                take(*d, eq == std::string::npos ? std::nullopt : std::optional(a.substr(eq + 1)));
            if (!e.empty()) return e;
            continue;
        }
        for (size_t k = 1; k < a.size(); ++k) {
            const OptionRow* d = Lettered(a[k]);
            if (d == nullptr) return "unknown option \"-" + std::string(1, a[k]) + "\"";
            // One that takes a value takes the rest of the group, or the next argument.
            const bool rest = !d->argument.empty() && k + 1 < a.size();
            std::string e = take(*d, rest ? std::optional(a.substr(k + 1)) : std::nullopt);
            if (!e.empty()) return e;
            if (!d->argument.empty()) break;
        }
    }
    if (o.help || o.version) return {};
    if (!o.command) return "no command given";
    return CheckCommand(o, given);
}

}  // namespace wendrak::cli
