// The command line: its options, one row each (kOptions, options.cpp), which
// the parser, the checks of what each command takes and the helps read
// beside the command table (command_table.h). A new option is one row of
// kOptions and its bit in the rows of the commands that take it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "ids.h"
#include "output.h"
#include "uo/chain.h"

namespace wendrak::cli {

// An argument that is no option, and its place on the command line.
struct Operand {
    std::string text;
    size_t argument = 0;
};

// What the command line says.
struct Options {
    const CommandRow* command = nullptr;  // null until one is given
    std::vector<Operand> operands;
    Notation notation = Notation::Hex;
    Format format = Format::Table;
    HexStyle style = HexStyle::Prefixed;
    std::optional<std::string> client;
    std::optional<Operand> from, to;
    std::optional<uint64_t> count;
    std::optional<Operand> items;  // free: the range of item IDs it looks in
    bool write = false;            // gumpdef: into the client's gump.def
    bool dryRun = false;
    // set-item's edits of the record.
    std::optional<std::string> name;
    std::optional<Operand> anim, layer;  // read by set-item in the notation the line gives
    std::optional<Operand> vd;           // import and export --anim: a .vd file
    std::optional<Operand> animFile;     // import --anim: the file a new animation goes into
    std::optional<bool> wearable, partialHue;
    Body body = Body::Human;
    // preview: the body drawn, and whether --body named one outside the
    // paperdolls' bodies, which only preview draws.
    uint32_t figure = 400;
    bool figureAlone = false;
    uint32_t action = 0;
    std::optional<uint32_t> direction = 0;  // preview --dir: 0 to 7; none for all
    std::optional<std::string> output;      // the picture's file, "-" for standard output
    std::optional<std::string> html;        // audit: the report's folder
    uint32_t hue = 0;                       // 0: none
    bool partial = false;
    bool art = false;   // png, export, import: the items' art, not gumps
    bool land = false;  // png --art: the ID is a land tile's
    bool help = false, version = false;
};

struct OptionRow {
    std::string_view name;      // --name
    char letter;                // -l, or 0 for none
    std::string_view argument;  // the value's name in --help; empty for a flag
    std::string_view help;      // wrapped to the help's width
    // Every command takes it (--help, --version); else the commands whose
    // rows name `option`.
    bool everywhere;
    Option option;
    // Why the other commands do not take it, where that is not plain; its
    // refusal names the commands that do.
    std::string_view why;
    // Takes the option's value (empty for a flag); the usage error when the
    // value is not one the option takes, else empty.
    std::string (*apply)(Options& options, const Operand& value);
};

extern const std::span<const OptionRow> kOptions;

// Whether the command takes the option.
bool Takes(const CommandRow& command, const OptionRow& option);

// The usage error of an option that the command does not take: "--hue is
// for item, audit, png and paperdoll".
std::string Refusal(const OptionRow& option);

// What the operands name before the command runs: how many IDs and the
// largest of them. Not known where standard input gives the IDs (no
// operands, or "-"); an operand that is no ID names none.
struct NamedIds {
    bool known = false;
    uint64_t count = 0;
    uint32_t largest = 0;
};
NamedIds IdsNamed(const Options& options);

// What the command opens of a client: what its row reads, and gumpidx.mul
// a record at a time where the operands name few IDs.
uo::ClientReads ClientReadsOf(const Options& options);

// Reads args (args[0] is the program) into options; the usage error, or
// empty when the line is sound.
std::string ParseCommandLine(const std::vector<std::string>& args, Options& options);

}  // namespace wendrak::cli
