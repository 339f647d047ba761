// Lines added to the client's gump.def, each filling a gump with another's
// art, in the file's own decimal notation and line ends. gump.def is small:
// it is written whole beside itself and renamed over.
//
//   const NewGumpDefLine lines[] = {{60618, 50618}};
//   Change change{"gumpdef 0xECCA", {}};
//   if (!PlanGumpDef(client, lines, change, problems)) ...   // nothing to write
//   ApplyChange(client.Dir(), change, journal, error);
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "change.h"
#include "uo/client.h"

namespace wendrak::uo {

// A line that fills gump with fill's art, in no hue.
struct NewGumpDefLine {
    uint32_t gump = 0, fill = 0;
};

// The client's gump.def, or where one would be made.
std::string GumpDefFile(const Client& client);

// The line as gump.def has it: "60618 {50618} 0".
std::string GumpDefText(const NewGumpDefLine& line);

// Adds to change what adding the lines to the client's gump.def takes, each
// after the file's last line, in the line ends the file has (a new file
// gets CRLF, as the client's own); where there is no gump.def, the change
// is to an empty one. False, with problems that say why, when the file
// cannot take them (read-only, not read whole, too large) or there are no
// lines (a note).
bool PlanGumpDef(Client& client, std::span<const NewGumpDefLine> lines, Change& change,
                 ProblemList& problems);

// The same for any of the client's small definition files (bodyconv.def,
// mobtypes.txt): the lines' texts added to the file at path, which is made
// where `there` is false.
bool PlanDefLines(const std::string& path, bool there, std::span<const std::string> texts, Change& change,
                  ProblemList& problems);

}  // namespace wendrak::uo
