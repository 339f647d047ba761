// Gumps written into a client's gump files in the files' own shape: for a
// MUL index, the art appended to gumpart.mul and the 12-byte records of
// gumpidx.mul changed; for gumpartLegacyMUL.uop, each gump's entry appended
// in the compression and with the data hash the file's entries have, and
// pointed at by its table row: the row it has, else a free row of a table
// block, else a row of new blocks appended and linked from the last.
//
//   std::vector<NewGump> gumps = ...;  // sorted by ID, each ID once
//   Change change{"import 0xC5BA", {}};
//   if (!PlanGumps(client, gumps, change, problems)) ...   // nothing to write
//   ApplyChange(client.Dir(), change, journal, error);
#pragma once

#include <cstdint>
#include <vector>

#include "change.h"
#include "uo/client.h"

namespace wendrak::uo {

struct NewGump {
    uint32_t id = 0;
    StoredArt art;  // as EncodeGumpArt makes it
};

// Adds to change what writing the gumps takes. False, with problems that
// say why, when one of them cannot be written (a gump verdata.mul patches,
// an ID past a MUL index's slots or, in a UOP file, past the gumps a client
// looks up, a file that cannot hold more); change is
// then as it was. The client is opened for the gump index alone.
bool PlanGumps(Client& client, const std::vector<NewGump>& gumps, Change& change, ProblemList& problems);

}  // namespace wendrak::uo
