// What the commands that change a client share: a change made through the
// journal, or listed for a dry run, and told as it went.
#pragma once

#include "commands.h"
#include "uo/writers/change.h"

namespace wendrak::cli {

// The change's lines under a heading, for a dry run.
void ListChange(Context& c, const std::string& heading, const Change& change);

// Whether the lock taken at the start is still the one at its name; else
// an error that says nothing is `changed` ("changed", "undone"): another
// writer may have taken a new one, and be changing what was read.
bool LockStillHeld(Context& c, const char* changed = "changed");

// Lists the change (--dry-run) or makes it; the messages say what became of
// the client. `done` is the note of a change made, told of `file`. What
// became of it: Unchanged for a change listed, or refused before it was
// begun, too.
ApplyResult MakeChange(Context& c, const Change& change, const std::string& file, const std::string& done);

}  // namespace wendrak::cli
