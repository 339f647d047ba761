// The command line's tables as the parser, the checks and --help read them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli/help.h"
#include "cli/options.h"

namespace wendrak::cli {
namespace {

// A value each option that takes one accepts.
const std::map<std::string_view, std::string> kGoodValues = {
    {"format", "csv"},  {"hex-style", "plain"}, {"body", "elf"},
    {"client", "x"},    {"from", "1"},          {"to", "1"},
    {"count", "1"},     {"output", "out.png"},  {"hue", "0x21"},
    {"html", "report"}, {"name", "robe"},       {"anim", "26A"},
    {"layer", "20"},    {"items", "1F00-1FFF"}, {"action", "2"},
    {"dir", "all"},     {"vd", "body.vd"},      {"file", "anim2.mul"}};

std::vector<std::string> Line(std::string_view command, const OptionRow& d, bool longForm) {
    std::vector<std::string> args = {"wendrak-cli", std::string(command)};
    const std::string value = d.argument.empty() ? "" : kGoodValues.at(d.name);
    if (longForm || d.letter == 0) {
        args.push_back("--" + std::string(d.name) + (value.empty() ? "" : "=" + value));
    } else {
        args.push_back(std::string("-") + d.letter + value);
    }
    return args;
}

// The commands that take each option, by its name (two rows share "from",
// two "to" and three "anim").
const std::set<std::string_view> kEvery = {"gump",    "anim",   "hex",    "dec",      "free",
                                           "gumpdef", "item",   "audit",  "png",      "paperdoll",
                                           "preview", "export", "import", "set-item", "undo"};
const std::set<std::string_view> kSetItem = {"set-item"};
const std::map<std::string_view, std::set<std::string_view>> kTakers = {
    {"decimal",
     {"gump", "anim", "free", "gumpdef", "item", "audit", "png", "paperdoll", "preview", "export", "import",
      "set-item"}},
    {"format", {"gump", "anim", "hex", "dec", "free", "item", "audit"}},
    {"hex-style", {"gump", "anim", "hex", "dec", "free", "item", "audit"}},
    {"client",
     {"gump", "anim", "free", "gumpdef", "item", "audit", "png", "paperdoll", "preview", "export", "import",
      "set-item", "undo"}},
    {"from", {"free", "import"}},
    {"to", {"free", "export"}},
    {"count", {"free"}},
    {"items", {"free"}},
    {"body", {"item", "audit", "paperdoll", "preview"}},
    {"action", {"preview"}},
    {"dir", {"preview"}},
    {"output", {"item", "png", "paperdoll", "preview"}},
    {"hue", {"item", "audit", "png", "paperdoll", "preview", "export"}},
    {"partial", {"item", "audit", "png", "paperdoll", "preview", "export"}},
    {"html", {"audit"}},
    {"write", {"gumpdef"}},
    {"dry-run", {"gumpdef", "import", "set-item", "undo"}},
    {"name", kSetItem},
    {"anim", {"set-item", "export", "import"}},
    {"vd", {"export", "import"}},
    {"file", {"import"}},
    {"layer", kSetItem},
    {"wearable", kSetItem},
    {"not-wearable", kSetItem},
    {"partial-hue", kSetItem},
    {"no-partial-hue", kSetItem},
    {"art", {"png", "export", "import"}},
    {"land", {"png"}},
    {"help", kEvery},
    {"version", kEvery}};

// Every option is taken by the commands listed for it, in both spellings,
// and refused by the others with a message that names the commands that
// take it.
TEST(Options, EachCommandTakesOrRefusesEachOption) {
    EXPECT_EQ(Commands().size(), kEvery.size());
    for (const OptionRow& d : kOptions) {
        ASSERT_TRUE(kTakers.count(d.name)) << d.name;
        for (const CommandRow& c : Commands()) {
            ASSERT_TRUE(kEvery.count(c.name)) << c.name;
            for (bool longForm : {true, false}) {
                Options o;
                const std::string usage = ParseCommandLine(Line(c.name, d, longForm), o);
                EXPECT_EQ(usage, kTakers.at(d.name).count(c.name) ? "" : Refusal(d))
                    << c.name << " --" << d.name;
                EXPECT_EQ(o.command, &c);
            }
        }
    }
    EXPECT_EQ(Refusal(kOptions[static_cast<size_t>(Option::Hue)]),
              "--hue is for item, audit, png, paperdoll, preview and export");
    EXPECT_EQ(Refusal(kOptions[static_cast<size_t>(Option::Html)]), "--html is for audit only");
    EXPECT_EQ(
        Refusal(kOptions[static_cast<size_t>(Option::Format)]),
        "--format is for gump, anim, hex, dec, free, item and audit: gumpdef writes gump.def lines, png, "
        "paperdoll and export pictures");
    // Two rows of one name: each command takes one of them at most, and
    // the refusal names the takers of both.
    for (const CommandRow& c : Commands()) {
        std::set<std::string_view> names;
        for (const OptionRow& d : kOptions) {
            if (Takes(c, d)) {
                EXPECT_TRUE(names.insert(d.name).second) << c.name << " --" << d.name;
            }
        }
    }
    EXPECT_EQ(Refusal(kOptions[static_cast<size_t>(Option::To)]), "--to is for free and export");
    EXPECT_EQ(Refusal(kOptions[static_cast<size_t>(Option::ToFolder)]), "--to is for free and export");
}

// The text with its lines joined by a space each, as its words read.
std::string Joined(const std::string& text) {
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            joined += text[i];
            continue;
        }
        joined += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return joined;
}

// Each command's row says whether it needs a client and what it reads of
// one; the helps and the opening of the client take both from there.
TEST(Commands, EachRowSaysWhetherItNeedsAClientAndWhatItReads) {
    using namespace uo;
    constexpr ClientReads kChain = kReadGumpDef | kReadEquipConv | kReadAnimations | kReadItemArt;
    const struct {
        std::string_view name;
        ClientUse client;
        bool needs;
        ClientReads reads;
    } cases[] = {
        {"gump", ClientUse::Optional, false, kReadGumpDef | kReadAnimations},
        {"anim", ClientUse::Optional, false, kReadGumpDef | kReadAnimations},
        {"hex", ClientUse::None, false, 0},
        {"dec", ClientUse::None, false, 0},
        {"free", ClientUse::Required, true, kReadAnimations | kReadTileData},
        {"gumpdef", ClientUse::Required, true, kReadGumpDef},
        {"item", ClientUse::Required, true, kChain | kKeepAllItems},
        {"audit", ClientUse::Required, true, kChain | kKeepWearables},
        {"png", ClientUse::Required, true, 0},
        {"paperdoll", ClientUse::Required, true, kReadGumpDef | kReadEquipConv},
        {"preview", ClientUse::Required, true, kReadEquipConv | kReadAnimations | kKeepAllItems},
        {"export", ClientUse::Required, true, 0},
        {"import", ClientUse::Required, true, 0},
        {"set-item", ClientUse::Required, true, kReadTileData},
        {"undo", ClientUse::FolderOnly, true, 0},
    };
    EXPECT_EQ(Commands().size(), std::size(cases));
    for (const auto& c : cases) {
        const CommandRow* row = CommandNamed(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->client, c.client) << c.name;
        EXPECT_EQ(NeedsClient(*row), c.needs) << c.name;
        EXPECT_EQ(row->reads, c.reads) << c.name;
        EXPECT_EQ(Joined(CommandHelp(*row)).find("It needs a client: --client DIR or WENDRAK_CLIENT.") !=
                      std::string::npos,
                  c.needs)
            << c.name;
    }
}

// Each line of a help, and that no line is wider than a terminal.
std::vector<std::string> LinesOf(const std::string& help) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        lines.push_back(help.substr(at, end - at));
        EXPECT_LE(lines.back().size(), 79u) << lines.back();
    }
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines) {
        if (line.starts_with(start)) return true;
    }
    return false;
}

std::string OptionNames(const OptionRow& d) {
    std::string names = d.letter ? std::string("-") + d.letter + ", " : "    ";
    names += "--";
    names += d.name;
    if (!d.argument.empty()) {
        names += "=";
        names += d.argument;
    }
    return names;
}

// The first line of an option's row in a command's help: its names and,
// where they leave room, the first word of its text in the column from 26
// on, which tells apart rows of one name (export's and import's --anim).
std::string OptionLine(const OptionRow& d) {
    std::string line = "  " + OptionNames(d);
    if (line.size() >= 26) return line;
    line.append(26 - line.size(), ' ');
    return line + std::string(d.help.substr(0, d.help.find(' ')));
}

// The global help lists every command with its summary, and the options of
// every command; each command's own help has its usage, its options and no
// other, its keys and its example.
TEST(Options, HelpListsTheCommandsAndEachCommandItsOptions) {
    const std::vector<std::string> global = LinesOf(HelpText());
    for (const CommandRow& c : Commands()) {
        std::string line = "  " + std::string(c.name);
        line.append(13 - line.size(), ' ');
        EXPECT_TRUE(HasLineStarting(global, line + std::string(c.summary))) << c.name;

        const std::string text = CommandHelp(c);
        const std::vector<std::string> own = LinesOf(text);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own[0].substr(0, own[0].find(" [")), "Usage: wendrak-cli " + std::string(c.name));
        for (const OptionRow& d : kOptions) {
            EXPECT_EQ(HasLineStarting(own, OptionLine(d)), Takes(c, d)) << c.name << " --" << d.name;
            if (d.everywhere) {
                EXPECT_TRUE(HasLineStarting(global, "  " + OptionNames(d) + " ")) << d.name;
            }
        }
        const std::span<const Column> keys = c.clientColumns.empty() ? c.columns : c.clientColumns;
        EXPECT_EQ(text.find("\nKeys (") != std::string::npos, !keys.empty()) << c.name;
        const std::string keyList = Joined(text.substr(text.find("\nKeys (") + 1));
        for (const Column& k : keys) {
            const std::string key(k.key);
            EXPECT_TRUE(keyList.find(" " + key + ",") != std::string::npos ||
                        keyList.find("[" + key + ",") != std::string::npos ||
                        keyList.find(" " + key + " ") != std::string::npos)
                << c.name << " " << k.key;
        }
        EXPECT_TRUE(HasLineStarting(own, "  " + std::string(c.example))) << c.name;
    }
}

// Where the helps name the ID rule's numbers, they are the rule's.
TEST(Options, HelpsWriteTheRulesNumbers) {
    EXPECT_NE(Joined(HelpText()).find("male gump = animation + 50000, female gump = animation + 60000"),
              std::string::npos);
    const std::string gumpdef = Joined(CommandHelp(*CommandNamed("gumpdef")));
    EXPECT_NE(gumpdef.find("0x190-0x159E"), std::string::npos) << gumpdef;
    const std::string free = Joined(CommandHelp(*CommandNamed("free")));
    EXPECT_NE(free.find("(default 0x159E)"), std::string::npos) << free;
    EXPECT_NE(Joined(CommandHelp(*CommandNamed("gump"))).find("past 0xFFFE in a MUL index"),
              std::string::npos);
    EXPECT_NE(Joined(CommandHelp(*CommandNamed("item")))
                  .find("human (default, 400/401), elf (605/606) or gargoyle"),
              std::string::npos);
    EXPECT_EQ(HelpText().find('{'), std::string::npos);
    for (const CommandRow& c : Commands()) EXPECT_EQ(CommandHelp(c).find('{'), std::string::npos) << c.name;
}

TEST(Options, ValuesAttachedOrNextAndOperandsInPlace) {
    Options o;
    ASSERT_EQ(ParseCommandLine({"wendrak-cli", "26A", "-dfcsv", "gump", "--", "-5", "--client", "x"}, o),
              "unknown command \"26A\"");
    o = {};
    ASSERT_EQ(
        ParseCommandLine({"wendrak-cli", "gump", "26A", "-dfcsv", "-c", "dir", "-5", "--", "--client"}, o),
        "");
    EXPECT_EQ(o.notation, Notation::Dec);
    EXPECT_EQ(o.format, Format::Csv);
    EXPECT_EQ(o.client, "dir");
    ASSERT_EQ(o.operands.size(), 3u);
    EXPECT_EQ(o.operands[0].text, "26A");
    EXPECT_EQ(o.operands[0].argument, 2u);
    EXPECT_EQ(o.operands[1].text, "-5");
    EXPECT_EQ(o.operands[2].text, "--client");
    EXPECT_EQ(o.operands[2].argument, 8u);
}

// A negative number in the command's notation is an operand; whatever else
// starts with "-" is options, until "--".
TEST(Options, NegativeNumbersAreOperands) {
    const struct Case {
        std::vector<std::string> args;
        std::string usage;
        std::vector<std::string> operands;
        Format format = Format::Table;
    } cases[] = {
        {{"dec", "-FF"}, "", {"-FF"}},
        {{"dec", "-a", "-e0", "-0x1F", "-7b", "-FFz"}, "", {"-a", "-e0", "-0x1F", "-7b", "-FFz"}},
        {{"dec", "-f", "csv", "-FF"}, "", {"-FF"}, Format::Csv},
        {{"dec", "-FF", "-fcsv"}, "", {"-FF"}, Format::Csv},
        {{"dec", "-d"},
         "--decimal is for gump, anim, free, gumpdef, item, audit, png, paperdoll, preview, export, import "
         "and "
         "set-item: "
         "hex reads decimal, dec hexadecimal",
         {}},
        {{"dec", "-c", "x"},
         "--client is for gump, anim, free, gumpdef, item, audit, png, paperdoll, preview, export, import, "
         "set-item "
         "and "
         "undo",
         {}},
        {{"dec", "-x"}, "unknown option \"-x\"", {}},
        {{"dec", "--", "-f", "-d"}, "", {"-f", "-d"}},
        {{"hex", "-5", "-2147483648"}, "", {"-5", "-2147483648"}},
        {{"hex", "-FF"}, "unknown option \"-F\"", {}},
        {{"gump", "-FF"}, "unknown option \"-F\"", {}},
        {{"gump", "-5"}, "", {"-5"}},
        {{"-FF", "dec"}, "unknown option \"-F\"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"wendrak-cli"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        Options o;
        EXPECT_EQ(ParseCommandLine(args, o), c.usage) << line;
        if (!c.usage.empty()) continue;
        std::vector<std::string> operands;
        for (const Operand& op : o.operands) operands.push_back(op.text);
        EXPECT_EQ(operands, c.operands) << line;
        EXPECT_EQ(o.format, c.format) << line;
    }
}

// --help says how to give an operand that starts with "-", and names every
// letter that keeps dec's "-F..." an option.
TEST(Options, HelpTellsOfTheEndOfOptions) {
    const std::string help = Joined(HelpText());
    EXPECT_NE(help.find("\"--\" ends them"), std::string::npos);
    EXPECT_NE(help.find("\"wendrak-cli dec -- -f\""), std::string::npos);
    const std::string intro = "starts with an option's letter (";
    const size_t at = help.find(intro);
    ASSERT_NE(at, std::string::npos);
    const std::string letters = help.substr(at + intro.size(), help.find(')', at) - at - intro.size());
    for (const OptionRow& d : kOptions) {
        const bool hex =
            d.letter != 0 && std::string_view("abcdefABCDEF").find(d.letter) != std::string_view::npos;
        EXPECT_EQ(letters.find(std::string("-") + d.letter) != std::string::npos, hex) << letters << d.name;
    }
}

// What the operands name before a command runs, and so what it opens of a
// client: a command that names few IDs reads gumpidx.mul a record at a
// time; one that walks (standard input, its default range, every item) or
// names many reads it whole.
TEST(Options, FewIdsNamedReadTheGumpIndexAsAsked) {
    const struct {
        std::vector<std::string> args;
        bool known;
        uint64_t count;
        uint32_t largest;
        bool few;
    } cases[] = {
        {{"png", "-c", "x", "C5BA", "-o", "a.png"}, true, 1, 0xC5BA, true},
        {{"paperdoll", "-c", "x", "-d", "618", "-o", "a.png"}, true, 1, 0x26A, true},
        {{"item", "-c", "x", "1F03", "-o", "-"}, true, 1, 0x1F03, true},
        {{"gump", "-c", "x", "26A", "100-1FF", "xyz"}, true, 257, 0x26A, false},
        {{"gump", "-c", "x", "100-1FF"}, true, 256, 0x1FF, true},
        {{"anim", "-c", "x", "FFFFFFFF", "0"}, true, 2, 0xFFFFFFFF, true},
        {{"gumpdef", "-c", "x", "26F"}, true, 1, 0x26F, true},
        {{"gump", "-c", "x", "0-FFFFFFFF"}, true, uint64_t{1} << 32, 0xFFFFFFFF, false},
        {{"gump", "-c", "x", "26A", "-"}, false, 0, 0, false},
        {{"gump", "-c", "x"}, false, 0, 0, false},
        {{"gumpdef", "-c", "x"}, false, 0, 0, false},
        {{"free", "-c", "x", "--from", "26A", "--to", "26A"}, false, 0, 0, false},
        {{"audit", "-c", "x"}, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"wendrak-cli"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Options o;
        ASSERT_EQ(ParseCommandLine(args, o), "") << c.args[0];
        const NamedIds named = IdsNamed(o);
        EXPECT_EQ(named.known, c.known) << c.args.back();
        EXPECT_EQ(named.count, c.count) << c.args.back();
        EXPECT_EQ(named.largest, c.largest) << c.args.back();
        EXPECT_EQ(ClientReadsOf(o), o.command->reads | (c.few ? uo::ClientReads{uo::kFewGumps} : 0))
            << c.args.back();
    }
}

// --art opens the art index, and tiledata.mul's items only where an item's
// Partial Hue flag decides how a hue is painted: never for a land tile.
TEST(Options, ArtReadsTiledataOnlyForAnItemsHue) {
    const struct {
        std::vector<std::string> args;
        uo::ClientReads reads;
    } cases[] = {
        {{"png", "-c", "x", "C5BA", "--hue", "2", "-o", "a.png"}, uo::kFewGumps},
        {{"png", "-c", "x", "--art", "1F03", "-o", "a.png"}, uo::kFewGumps | uo::kReadItemArt},
        {{"png", "-c", "x", "--art", "1F03", "--hue", "2", "-o", "a.png"},
         uo::kFewGumps | uo::kReadItemArt | uo::kKeepAllItems},
        {{"png", "-c", "x", "--art", "--land", "3", "--hue", "2", "-o", "a.png"},
         uo::kFewGumps | uo::kReadItemArt},
        {{"export", "-c", "x", "--art", "--to", "out"}, uo::kReadItemArt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"wendrak-cli"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Options o;
        ASSERT_EQ(ParseCommandLine(args, o), "") << c.args[0];
        EXPECT_EQ(ClientReadsOf(o), o.command->reads | c.reads) << c.args[3] << " " << c.args[4];
    }
}

}  // namespace
}  // namespace wendrak::cli
