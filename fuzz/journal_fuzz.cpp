// The journal of a client's changes: any bytes are a journal or refused
// with the line at fault, never more changes than it keeps, never a name
// that leads out of the client's folder, never a region past its file; one
// that reads is written back to the very text it would be read from again.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "uo/writers/journal.h"

namespace {

using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const std::string text(in.Rest());
    std::vector<Change> changes;
    std::string error;
    if (!ParseJournal(text, changes, error)) {
        Require(changes.empty(), "a journal refused gives no changes");
        Require(error.starts_with("line "), "a refusal names its line");
        return 0;
    }
    Require(changes.size() <= kJournalChanges, "no more changes than a journal keeps");
    for (const Change& c : changes) {
        Require(c.what.find('\n') == std::string::npos, "a change's text is one line");
        for (const FileChange& f : c.files) {
            Require(!f.name.empty() && f.name.find_first_of("/\\:") == std::string::npos && f.name != "..",
                    "a file of the journal is a name in the client's folder");
            uint64_t end = 0;
            for (const Region& r : f.regions) {
                Require(r.before.size() == r.after.size() && !r.before.empty(), "a region's two sides match");
                Require(r.before.size() <= kMaxRegionLength, "a region is short");
                Require(r.offset >= end, "regions are in order, apart");
                end = r.offset + r.before.size();
                const uint64_t limit = f.how == FileChange::How::InPlace ? f.sizeBefore : f.sizeAfter;
                Require(end <= limit, "a region lies inside its file");
            }
        }
    }
    const std::string again = JournalText(changes);
    std::vector<Change> reread;
    Require(ParseJournal(again, reread, error), "a journal written reads");
    Require(JournalText(reread) == again, "a journal reads back as it was written");
    return 0;
}
