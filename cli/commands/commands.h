// The commands of wendrak-cli, one file each, and what they share: the run's
// context and the walk over its inputs (the operands, or the tokens of
// standard input where there are none or an operand is "-").
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_table.h"
#include "cli/diagnostics.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "runs.h"
#include "uo/chain.h"
#include "uo/client.h"
#include "uo/system/files.h"

namespace wendrak::cli {

struct Context {
    const Options& options;
    const CommandRow& command;
    std::FILE* in;
    Client* client;  // null without a client
    Output& out;
    Diagnostics& diag;
    std::FILE* terminal = nullptr;  // standard error where it is a terminal, for a progress line
    // The client's lock where the command changes it, to be asked right
    // before the change is written whether it is still held.
    const FolderLock* lock = nullptr;
};

// Each command runs as `void RunName(Context&)` (runs.h), named in its row.

// Where an input came from, for messages: an argument or a line of
// standard input.
struct Where {
    const char* kind;
    uint64_t number;
    std::string Text() const { return kind + std::string(" ") + std::to_string(number); }
};

inline Where Place(const Operand& o) {
    return {"argument", o.argument};
}

// Whether the walks go on: once a write has failed nobody reads the rest,
// so they stop there (the run reports it).
inline bool Writing(const Context& c) {
    return !c.out.Failed();
}

// Arguments are held to the bound of the tokens of standard input, and
// refused alike.
inline bool TooLong(std::string_view argument) {
    return argument.size() > TokenReader::kMaxToken;
}
inline void RefuseTooLong(Context& c, std::string_view token, const Where& where) {
    c.diag.Error(where.Text() + ": " + Quoted(token) + " is longer than " +
                 std::to_string(TokenReader::kMaxToken) + " characters");
}

// Calls each(token, where) for every operand, and for every token of
// standard input where there are none or an operand is "-".
template <typename Each>
void ForEachInput(Context& c, std::span<const Operand> operands, Each each) {
    auto fromStdin = [&] {
        TokenReader reader(c.in);
        std::string_view token;
        uint64_t line = 0;
        bool tooLong = false;
        while (Writing(c) && reader.Next(token, line, tooLong)) {
            const Where where{"line", line};
            if (tooLong) {
                RefuseTooLong(c, token, where);
                continue;
            }
            each(token, where);
        }
        if (reader.Failed()) c.diag.Error("standard input: read error");
    };
    if (operands.empty()) fromStdin();
    for (const Operand& op : operands) {
        if (!Writing(c)) return;
        if (op.text == "-") {
            fromStdin();
        } else if (TooLong(op.text)) {
            RefuseTooLong(c, op.text, Place(op));
        } else {
            each(op.text, Place(op));
        }
    }
}

// The same for IDs and ranges of IDs: each(first, last) for every ID or
// range, as it is read.
template <typename Each>
void ForEachIdRange(Context& c, std::span<const Operand> operands, Each each) {
    ForEachInput(c, operands, [&](std::string_view token, const Where& where) {
        const IdToken t = ReadIdToken(token, c.options.notation);
        if (!t.ok) {
            c.diag.Error(where.Text() + ": " + t.error);
            return;
        }
        each(t.range.first, t.range.last);
    });
}

// The same: each(id) for every ID.
template <typename Each>
void ForEachId(Context& c, std::span<const Operand> operands, Each each) {
    ForEachIdRange(c, operands, [&](uint64_t first, uint64_t last) {
        for (uint64_t id = first; id <= last && Writing(c); ++id) each(static_cast<uint32_t>(id));
    });
}

// The body or animation ID that --anim names for export and import; none,
// with the usage error told, for anything else.
inline std::optional<uint32_t> AnimOption(Context& c) {
    const IdToken t = ReadIdToken(c.options.anim->text, c.options.notation);
    if (t.ok && t.range.first == t.range.last && t.range.first <= kMaxAnimBody) return t.range.first;
    c.diag.Usage("--anim is a body or animation ID from 0 to 0xFFFF, not " + Quoted(c.options.anim->text));
    return std::nullopt;
}

inline bool IsUop(Context& c) {
    return c.client && c.client->Index().IsUop();
}

// The columns of the command's rows: with a client, its client columns.
inline std::span<const Column> ColumnsOf(const Context& c) {
    return c.client && !c.command.clientColumns.empty() ? c.command.clientColumns : c.command.columns;
}

// The largest ID the rows of a table may hold, which its ID cells are sized
// for: any gump that the client's definition files make a paperdoll show,
// and the largest ID the operands name, `reach` past it; where standard
// input gives the IDs, the largest any can be.
uint64_t LargestNamedGump(const Context& c);
uint64_t LargestId(const Context& c, uint64_t reach);

// What the client columns share: an image as "44x71", "missing", "no slot"
// or "unreadable" (the buffer holds the size); a gump looked up, with an
// unreadable one reported once; and the ID a paperdoll shows, if any.
std::string_view ImageText(const GumpInfo& info, char (&buffer)[2 * kMaxNumberText + 1]);
GumpInfo Inspect(Context& c, uint64_t gump);
std::optional<uint64_t> IdOf(const Shown& s);

// The client's items, or null, with an error, when it has none to read.
const TileData* ItemsOf(Context& c);
// The notes of an item's row with the command named that mends a link:
// gumpdef for a gump.def line.
void NameTheMends(const ItemRow& row, NoteList& notes);
// An item's row as item and audit write it.
void WriteItemRow(RecordWriter& w, const ItemRow& row, const NoteList& notes);

}  // namespace wendrak::cli
