// The command line's tables as the parser, the checks and --help read them.
#include <gtest/gtest.h>

#include <map>

#include "cli/options.h"

namespace wendrak::cli {
namespace {

// A value each option that takes one accepts.
const std::map<std::string_view, std::string> kGoodValues = {
    {"format", "csv"}, {"hex-style", "plain"}, {"body", "elf"},       {"client", "x"}, {"from", "1"},
    {"to", "1"},       {"count", "1"},         {"output", "out.png"}, {"hue", "0x21"}, {"html", "report"}};

std::vector<std::string> Line(std::string_view command, const OptionDefinition& d, bool longForm) {
    std::vector<std::string> args = {"wendrak-cli", std::string(command)};
    const std::string value = d.argument.empty() ? "" : kGoodValues.at(d.name);
    if (longForm || d.letter == 0) {
        args.push_back("--" + std::string(d.name) + (value.empty() ? "" : "=" + value));
    } else {
        args.push_back(std::string("-") + d.letter + value);
    }
    return args;
}

// Every option is taken by the commands its row names, in both spellings,
// and refused by the others with its row's message.
TEST(Options, EachCommandTakesOrRefusesEachOptionAsItsRowSays) {
    for (const OptionDefinition& d : kOptions) {
        for (const CommandDefinition& c : kCommands) {
            for (bool longForm : {true, false}) {
                Options o;
                const std::string usage = ParseCommandLine(Line(c.name, d, longForm), o);
                const bool takes = d.commands & Only(c.command);
                EXPECT_EQ(usage, takes ? "" : std::string(d.refusal)) << c.name << " --" << d.name;
                EXPECT_EQ(o.command, c.command);
            }
        }
    }
}

TEST(Options, HelpListsEveryCommandAndOption) {
    const std::string help = HelpText();
    for (const CommandDefinition& c : kCommands) {
        EXPECT_NE(help.find("\n  " + std::string(c.name) + " "), std::string::npos) << c.name;
        EXPECT_NE(help.find(std::string(c.help.substr(0, c.help.find('\n')))), std::string::npos) << c.name;
    }
    for (const OptionDefinition& d : kOptions) {
        const std::string names = (d.letter ? std::string("-") + d.letter + ", " : "    ") + "--" +
                                  std::string(d.name) +
                                  (d.argument.empty() ? "" : "=" + std::string(d.argument));
        EXPECT_NE(help.find("\n  " + names + " "), std::string::npos) << names;
        EXPECT_NE(help.find(std::string(d.help.substr(0, d.help.find('\n')))), std::string::npos) << d.name;
    }
    // No line wider than a terminal.
    for (size_t at = 0, end; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        EXPECT_LE(end - at, 80u) << help.substr(at, end - at);
    }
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
        {{"dec", "-d"}, "--decimal is for the ID commands: hex reads decimal, dec hexadecimal", {}},
        {{"dec", "-c", "x"}, "--client is for gump, anim, free, gumpdef, item, audit, png and paperdoll", {}},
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
    const std::string help = HelpText();
    EXPECT_NE(help.find("\"--\" ends them"), std::string::npos);
    EXPECT_NE(help.find("\"wendrak-cli dec -- -f\""), std::string::npos);
    const std::string intro = "starts with an option's\nletter (";
    const size_t at = help.find(intro);
    ASSERT_NE(at, std::string::npos);
    const std::string letters = help.substr(at + intro.size(), help.find(')', at) - at - intro.size());
    for (const OptionDefinition& d : kOptions) {
        const bool hex =
            d.letter != 0 && std::string_view("abcdefABCDEF").find(d.letter) != std::string_view::npos;
        EXPECT_EQ(letters.find(std::string("-") + d.letter) != std::string::npos, hex) << letters << d.name;
    }
}

}  // namespace
}  // namespace wendrak::cli
