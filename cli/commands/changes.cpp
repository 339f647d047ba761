#include "changes.h"

namespace wendrak::cli {

void ListChange(Context& c, const std::string& heading, const Change& change) {
    c.out.Put(heading + "\n");
    for (const std::string& line : ChangeLines(change)) c.out.Put("  " + line + "\n");
}

bool LockStillHeld(Context& c, const char* changed) {
    std::string error;
    if (!c.lock || c.lock->Holds(error)) return true;
    c.diag.Error(*c.options.client + ": " + error + "; nothing is " + changed);
    return false;
}

ApplyResult MakeChange(Context& c, const Change& change, const std::string& file, const std::string& done) {
    if (c.options.dryRun) {
        ListChange(c, change.what + " would change:", change);
        return ApplyResult::Unchanged;
    }
    const std::string& dir = *c.options.client;
    Journal journal;
    std::string error;
    if (!ReadJournal(dir, journal, error)) {
        c.diag.Error(error + "; nothing is changed (move it away to start a new journal)");
        return ApplyResult::Unchanged;
    }
    if (!LockStillHeld(c)) return ApplyResult::Unchanged;
    const ApplyResult result = ApplyChange(dir, change, journal, error);
    switch (result) {
        case ApplyResult::Done:
            c.diag.Report({file, done + "; wendrak-cli undo puts it back", Level::Note});
            break;
        case ApplyResult::Unchanged:
            c.diag.Error(error + "; nothing is changed");
            break;
        case ApplyResult::Partly:
            c.diag.Error(error + "; the change is made in part: wendrak-cli undo puts back what it made");
            break;
    }
    return result;
}

}  // namespace wendrak::cli
