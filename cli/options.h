// The command line: the commands and the options, one table row each, which
// the parser, the checks of what each command takes and --help all read. A
// new option is one row of kOptions (options.cpp); a new command is one row
// of kCommands and one file in commands/.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ids.h"
#include "output.h"

namespace wendrak::cli {

// The bodies whose paperdolls item and audit follow, male and female.
enum class Body { Human, Elf, Gargoyle };
struct BodyIds {
    uint32_t male, female;
    const char* name;
};
inline BodyIds IdsOf(Body body) {
    switch (body) {
        case Body::Elf:
            return {605, 606, "elf"};
        case Body::Gargoyle:
            return {666, 667, "gargoyle"};
        default:
            return {400, 401, "human"};
    }
}

enum class Command { Gump, Anim, Hex, Dec, Free, GumpDef, Item, Audit, Png, Paperdoll };

// An argument that is no option, and its place on the command line.
struct Operand {
    std::string text;
    size_t argument = 0;
};

// What the command line says.
struct Options {
    Command command = Command::Gump;
    std::vector<Operand> operands;
    Notation notation = Notation::Hex;
    Format format = Format::Table;
    HexStyle style = HexStyle::Prefixed;
    std::optional<std::string> client;
    std::optional<Operand> from, to;
    std::optional<uint64_t> count;
    bool write = false;  // gumpdef: into the client's gump.def
    Body body = Body::Human;
    std::optional<std::string> output;  // the picture's file, "-" for standard output
    std::optional<std::string> html;    // audit: the report's folder
    uint32_t hue = 0;                   // 0: none
    bool partial = false;
    bool help = false, version = false;
};

// A set of commands, one bit each.
using CommandSet = unsigned;
constexpr CommandSet Only(Command c) {
    return 1u << static_cast<unsigned>(c);
}

struct Context;

struct CommandDefinition {
    std::string_view name;
    Command command;
    std::string_view operands;  // as --help shows them
    std::string_view help;      // "\n" goes on in the next line
    bool takesOperands;
    bool readsClient;  // with --client or WENDRAK_CLIENT
    bool needsClient;
    void (*run)(Context&);
    // Reads hexadecimal numbers that may be negative: "-FF" is one of them,
    // not options, unless its first letter is an option's.
    bool negativeHex = false;
};

struct OptionDefinition {
    std::string_view name;      // --name
    char letter;                // -l, or 0 for none
    std::string_view argument;  // the value's name in --help; empty for a flag
    std::string_view help;      // "\n" goes on in the next line
    CommandSet commands;        // the commands that take it
    std::string_view refusal;   // the usage error of the others
    // Takes the option's value (empty for a flag); the usage error when the
    // value is not one the option takes, else empty.
    std::string (*apply)(Options& options, const Operand& value);
};

extern const std::span<const CommandDefinition> kCommands;
extern const std::span<const OptionDefinition> kOptions;

const CommandDefinition& DefinitionOf(Command command);

// Reads args (args[0] is the program) into options; the usage error, or
// empty when the line is sound.
std::string ParseCommandLine(const std::vector<std::string>& args, Options& options);

// The text of --help.
std::string HelpText();

}  // namespace wendrak::cli
