// The command line's tables as the parser, the checks and --help read them.
#include <gtest/gtest.h>

#include <map>

#include "cli/options.h"

namespace wendrak::cli {
namespace {

// A value each option that takes one accepts.
const std::map<std::string_view, std::string> kGoodValues = {
    {"format", "csv"}, {"hex-style", "plain"}, {"client", "x"}, {"from", "1"}, {"to", "1"}, {"count", "1"}};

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

}  // namespace
}  // namespace wendrak::cli
