// undo: the journal's last change put back.
#include "changes.h"

namespace wendrak::cli {

void RunUndo(Context& c) {
    const std::string& dir = *c.options.client;
    std::vector<Change> journal;
    std::string error;
    if (!ReadJournal(dir, journal, error)) {
        c.diag.Error(error + "; nothing is undone");
        return;
    }
    if (journal.empty()) {
        c.diag.Report({std::string(kJournalName), "lists no change: nothing to undo", Level::Note});
        return;
    }
    const std::string what = journal.back().what;
    if (c.options.dryRun) {
        ListChange(c, "undo of " + what + " would put back:", journal.back());
        return;
    }
    if (c.lock && !c.lock->Holds(error)) {
        c.diag.Error(dir + ": " + error + "; nothing is undone");
        return;
    }
    switch (UndoLast(dir, journal, error)) {
        case ApplyResult::Done:
            c.diag.Report({std::string(kJournalName), what + " undone", Level::Note});
            break;
        case ApplyResult::Unchanged:
            c.diag.Error(error + "; nothing is undone");
            break;
        case ApplyResult::Partly:
            c.diag.Error(error + "; undone in part: run undo again to finish it");
            break;
    }
}

}  // namespace wendrak::cli
