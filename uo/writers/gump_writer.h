// Gumps written into a client's gump files in the files' own shape: for a
// MUL index, the art appended to gumpart.mul and the 12-byte records of
// gumpidx.mul changed; for gumpartLegacyMUL.uop, each gump's entry appended
// in the compression and with the data hash the file's entries have, and
// pointed at by its table row: the row it has, else a free row of a table
// block, else a row of new blocks appended and linked from the last. Items'
// art goes into artidx.mul and art.mul, or artLegacyMUL.uop, the same way:
// a plan of Pictures::Art takes item IDs, and writes each item's whole
// record (ItemArtData) where a gump's rows go.
//
// The gumps are planned one at a time, so that none is held past its Add:
// each one's bytes are appended to the big file (gumpart.mul, the UOP file)
// as it is added, and the plan keeps only where they went. Nothing points at
// them until the change is made (change.h), which takes the file with them.
//
//   GumpPlan plan(client, GumpPlan::Appends::ToFile);  // Counted: a dry run
//   if (!plan.Start(ids, problems)) ...                // nothing is written
//   for each gump, in ID order: if (!plan.Add(id, art, problems)) ...  // given back
//   Change change{"import 0xC5BA", {}};
//   if (!plan.Finish(change, problems)) ...            // given back
//   if (ApplyChange(client.Dir(), change, journal, error) == ApplyResult::Unchanged)
//       plan.GiveBack(problems);
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "appended_bytes.h"
#include "change.h"
#include "uop_entries.h"
#include "uo/client.h"
#include "uo/formats/uop.h"
#include "uo/system/files.h"

namespace wendrak::uo {

class GumpPlan {
public:
    // ToFile: each gump's bytes appended as it is added; Counted: only
    // counted, for a change that is listed and not made.
    using Appends = AppendedBytes::Mode;
    // Gumps into the client's gump index, or (Pictures::Art) items' art into
    // its art index.
    GumpPlan(Client& client, Appends appends, Pictures kind = Pictures::Gumps);
    ~GumpPlan();
    GumpPlan(const GumpPlan&) = delete;
    GumpPlan& operator=(const GumpPlan&) = delete;

    // Checks that every gump (or item) of ids can be written, naming each
    // that cannot (one verdata.mul patches, a gump ID past a MUL index's
    // slots or, in a UOP file, past the gumps a client looks up, an item ID
    // past 0xFFFF), and reads what the plan needs of the index; ToFile,
    // opens the big file. False, with problems that say why, when nothing
    // can be written. The client is opened for the index alone, and stays
    // open until Finish.
    bool Start(const std::vector<uint32_t>& ids, ProblemList& problems);
    // Appends the gump's bytes; each gump of Start's ids once, in ID order.
    // False, with problems, when it cannot be written (the file cannot hold
    // more, the entry cannot be packed, a write fails); what was appended is
    // then given back, and the plan is over.
    bool Add(uint32_t id, const StoredArt& art, ProblemList& problems);
    // Adds to change the files the gumps take: the big file with its
    // regions, the bytes from its old size to its new one already in it, and
    // for a MUL index the index rewritten. False, with problems, when what
    // follows the entries cannot be appended; what was appended is then
    // given back.
    bool Finish(Change& change, ProblemList& problems);
    // For a change that was not made: cuts the big file back to its old
    // size and flushes it, where it still has the size the plan left (a
    // failed change may have done so already). One that cannot be cut keeps
    // those bytes, pointed at by nothing, with a note.
    void GiveBack(ProblemList& problems);

private:
    bool Art() const { return m_kind == Pictures::Art; }
    // The index written, its file and path, and the big file of a MUL index.
    GumpIndex& Index();
    ByteSource* IndexFile();
    const std::string& IndexPath() const;
    // The index's ID of gump or item id, and its name in messages.
    uint32_t Slot(uint32_t id) const { return Art() ? ArtOfItem(id) : id; }
    std::string NameOf(uint32_t id) { return Index().NameOf(Slot(id)); }
    // Why id cannot be written, or empty.
    std::string Refusal(uint32_t id);
    // The bytes a UOP entry holds for the picture.
    std::vector<unsigned char> UopDataOf(const StoredArt& art);
    bool StartMul(ProblemList& problems);
    bool StartUop(ProblemList& problems);
    bool AddMul(uint32_t id, const StoredArt& art, ProblemList& problems);
    bool AddUop(uint32_t id, const StoredArt& art, ProblemList& problems);
    void FinishMul(Change& change);
    bool FinishUop(Change& change, ProblemList& problems);
    Client& m_client;
    Pictures m_kind;
    std::string m_name;  // the big file's, as problems name it
    std::string m_path;  // the big file's
    uint64_t m_sizeBefore = 0;
    AppendedBytes m_appends;  // to the big file

    FileChange m_big;  // the big file: for a UOP file, with its rows

    // MUL: the index's records.
    FileChange m_records;

    // UOP: the entries and their rows.
    UopEntries m_entries{m_appends};
};

// The flag new art of the client's items takes: the one most of the first
// few items whose art can be read have (on a tie, the lowest item's), as the
// file's own art carries it; 0 when none can be read.
uint32_t ItemArtFlagOf(Client& client);

}  // namespace wendrak::uo
