// The commands of wendrak-cli, one row each: what a command reads of the
// client, its columns, the options it takes, its summary, its usage, its
// example and the function that runs it. The opening of the client
// (cli.cpp), the checks of which option goes with which command and their
// refusals (options.cpp), and both helps (help.cpp) read the rows; a new
// command is one row in command_table.cpp, one file in commands/ and its run
// in commands/runs.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "output.h"
#include "uo/client.h"

namespace wendrak::cli {

// The options, each one row of kOptions (options.cpp).
enum class Option {
    Decimal,
    Format,
    HexStyle,
    Client,
    From,
    To,
    Count,
    Body,
    Output,
    Hue,
    Partial,
    Html,
    Write,
    DryRun,
    Name,
    Anim,
    Layer,
    Wearable,
    NotWearable,
    PartialHue,
    NoPartialHue,
    ToFolder,
    FromFolder,
    Art,
    Land,
    Items,
    Frames,
    FramesIn,
    Vd,
    AnimFile,
    Action,
    Direction
};
using OptionSet = uint32_t;
constexpr OptionSet With(Option o) {
    return OptionSet{1} << static_cast<unsigned>(o);
}
constexpr OptionSet operator|(Option a, Option b) {
    return With(a) | With(b);
}
constexpr OptionSet operator|(OptionSet a, Option b) {
    return a | With(b);
}

// Whether a command reads a client's files: never, with --client or
// WENDRAK_CLIENT, or always; or only needs its folder (undo, which must run
// where the files cannot be read).
enum class ClientUse { None, Optional, Required, FolderOnly };

// The animation IDs that free and gumpdef look at by default: from the first
// of the people and their equipment to the last whose female gump has a slot.
inline constexpr uint32_t kDefaultFrom = 0x190;
inline constexpr uint32_t kDefaultTo = kLastFemaleAnim;

// The gump IDs that export walks in a UOP file, which names its gumps by
// hashes, so that only a walk of IDs finds them: up to the last gump a
// client looks up, past the gumps of current clients (they end below
// 0x12000).
inline constexpr uint32_t kLastWalkedUopGump = kLastLookedUpGump;

struct Context;

struct CommandRow {
    std::string_view name = {};
    std::string_view operands = {};    // the usage line's, as "[ID...]"; empty for none
    std::string_view noOperands = {};  // for one that takes none: why, in its refusal
    std::string_view summary = {};     // one line of the global help
    std::string_view about = {};       // the rest of its own help's paragraph; may be empty
    std::string_view example = {}, exampleGives = {};
    ClientUse client = ClientUse::None;
    uo::ClientReads reads = 0;                   // what of the client it opens
    std::span<const Column> columns = {};        // its rows' columns, without a client
    std::span<const Column> clientColumns = {};  // and with one; empty: the same
    OptionSet options = 0;                       // besides --help and --version
    void (*run)(Context&) = nullptr;
    // Reads hexadecimal numbers that may be negative: "-FF" is one of them,
    // not options, unless its first letter is an option's.
    bool negativeHex = false;
    // Changes the client's files: runs under the folder's lock, taken before
    // the client is opened.
    bool changes = false;
    // Takes --body for any body's number, not only the paperdolls' bodies.
    bool anyBody = false;
};

// Whether the command cannot run without a client's folder.
constexpr bool NeedsClient(const CommandRow& row) {
    return row.client == ClientUse::Required || row.client == ClientUse::FolderOnly;
}

std::span<const CommandRow> Commands();
// The row of the command of that name; null for none.
const CommandRow* CommandNamed(std::string_view name);

}  // namespace wendrak::cli
