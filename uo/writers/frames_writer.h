// An animation's frames written into the client's anim files where the
// chain follows its route, in the files' own shape: each direction's block
// appended to the route's anim file (anim.mul ... anim5.mul) and its 12-byte
// record of the file's index switched to it, the index written anew beside
// itself and renamed over, as gumpidx.mul is. An animation without frames
// anywhere goes into anim.mul, at the body of its own number, where the
// client looks for it when no definition file sends it elsewhere.
//
// The blocks are appended as they are added, so that none is held past its
// Add; nothing points at them until the change is made (change.h).
//
//   FramesPlan plan(client, FramesPlan::Appends::ToFile);  // Counted: a dry run
//   if (!plan.Start(0x26A, problems)) ...                 // nothing is written
//   for each action and direction, in order: plan.AddBlock(a, d, block, problems)
//   Change change{"import --anim 0x26A", {}};
//   plan.Finish(change);
//   if (ApplyChange(client.Dir(), change, journal, error) == ApplyResult::Unchanged)
//       plan.GiveBack(problems);
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "appended_bytes.h"
#include "change.h"
#include "uo/client.h"

namespace wendrak::uo {

class FramesPlan {
public:
    using Appends = AppendedBytes::Mode;
    FramesPlan(Client& client, Appends appends) : m_client(client), m_appends(appends) {}

    // Finds where the animation's frames go and checks that they can be
    // written there: the files are there and can be changed, and
    // verdata.mul patches none of the body's records (the client would show
    // the patch). False, with problems that say why, when nothing can be.
    bool Start(uint32_t anim, ProblemList& problems);
    // The actions the body's slot has (13, 22 or 35), the file and the
    // body the frames go to.
    uint32_t Actions() const { return m_actions; }
    const std::string& FileName() const { return m_appends.Name(); }
    uint32_t Body() const { return m_body; }
    // The block of an action's direction, appended, its record to be
    // switched; each at most once. False, with problems, when it cannot be
    // written (the file would pass the 2 GiB its records point into, a
    // write fails); what was appended is then given back.
    bool AddBlock(uint32_t action, uint32_t direction, std::span<const unsigned char> block,
                  ProblemList& problems);
    // Adds to change the anim file, the blocks from its old size to its new
    // one already in it, and the index rewritten with the blocks' records.
    void Finish(Change& change);
    // For a change that was not made: what was appended given back.
    void GiveBack(ProblemList& problems) { m_appends.GiveBack(problems); }

private:
    Client& m_client;
    AppendedBytes m_appends;
    AnimFile m_file = AnimFile::Anim;
    uint32_t m_body = 0, m_actions = 0;
    uint64_t m_firstRecord = 0;
    ByteSource* m_index = nullptr;
    FileChange m_records;
};

}  // namespace wendrak::uo
