// undo: the journal's last change put back.
#include "changes.h"

namespace wendrak::cli {

void RunUndo(Context& c) {
    const std::string& dir = *c.options.client;
    Journal journal;
    std::string error;
    if (!ReadJournal(dir, journal, error)) {
        c.diag.Error(error + "; nothing is undone");
        return;
    }
    if (journal.Empty()) {
        c.diag.Report({std::string(kJournalName), "lists no change: nothing to undo", Level::Note});
        return;
    }
    const std::string what = journal.last.what;
    if (c.options.dryRun) {
        ListChange(c, "undo of " + what + " would put back:", journal.last);
        return;
    }
    if (!LockStillHeld(c, "undone")) return;
    ProblemList notes;
    switch (UndoLast(dir, journal, error, notes)) {
        case ApplyResult::Done:
            if (!error.empty()) {
                c.diag.Error(error + "; " + what +
                             " undone, but after a power loss the journal may list it again (undo then "
                             "finds nothing to put back)");
            } else {
                c.diag.Report({std::string(kJournalName), what + " undone", Level::Note});
            }
            break;
        case ApplyResult::Unchanged:
            c.diag.Error(error + "; nothing is undone");
            break;
        case ApplyResult::Partly:
            c.diag.Error(error + "; undone in part: run undo again to finish it");
            break;
    }
    c.diag.Report(notes);
}

}  // namespace wendrak::cli
