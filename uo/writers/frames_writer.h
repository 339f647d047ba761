// An animation's frames written into the client's anim files where the
// chain follows its route, in the files' own shape. In a MUL file (anim.mul
// ... anim5.mul), each direction's block appended and its 12-byte record of
// the file's index switched to it, the index written anew beside itself
// and renamed over, as gumpidx.mul is. In the AnimationFrame UOP files, each
// action one entry of the five directions, in the file the body's first
// action is in, as UopEntries puts entries into a UOP file. An animation
// without frames anywhere goes where the client looks for it: the file and
// body its bodyconv.def line names, else anim.mul at the body of its own
// number.
//
// The blocks and entries are appended as they are added, so that none is
// held past its Add; nothing points at them until the change is made
// (change.h).
//
//   FramesPlan plan(client, FramesPlan::Appends::ToFile);  // Counted: a dry run
//   if (!plan.Start(0x26A, problems)) ...                 // nothing is written
//   for each action (and direction, in MUL), in order:
//       plan.Uop() ? plan.AddAction(a, data, problems) : plan.AddBlock(a, d, block, problems)
//   Change change{"import --anim 0x26A", {}};
//   plan.Finish(change);
//   if (ApplyChange(client.Dir(), change, journal, error) == ApplyResult::Unchanged)
//       plan.GiveBack(problems);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "appended_bytes.h"
#include "change.h"
#include "uo/client.h"
#include "uop_entries.h"

namespace wendrak::uo {

class FramesPlan {
public:
    using Appends = AppendedBytes::Mode;
    FramesPlan(Client& client, Appends appends) : m_client(client), m_appends(appends) {}

    // Finds where the animation's frames go and checks that they can be
    // written there: the files are there and can be changed, and
    // verdata.mul patches none of the body's records (the client would show
    // the patch). False, with problems that say why, when nothing can be.
    //
    // With `file` (animN.mul or AnimationFrameN.uop), an animation that
    // nothing gives frames yet goes into that file, with the line that sends
    // the client there, written last: for anim2.mul ... anim5.mul a
    // bodyconv.def line to the first body of that file whose slot is of the
    // same kind and that has no frames and no line sending another body to
    // it; for an AnimationFrame file a mobtypes.txt line of an EQUIPMENT
    // body with frames in the UOP files, as the client's own wearables have.
    bool Start(uint32_t anim, const std::string& file, ProblemList& problems);
    // Whether the frames go into an AnimationFrame file, an action an entry;
    // the actions the body's slot has (13, 22 or 35 in a MUL file, the 100
    // names in the UOP files), the client's count of a UOP direction's
    // frames (AnimationRoute::framesPerDirection), the file and the body the
    // frames go to.
    bool Uop() const { return m_uop; }
    uint32_t Actions() const { return m_actions; }
    uint32_t FramesPerDirection() const { return m_framesPerDirection; }
    const std::string& FileName() const { return m_appends.Name(); }
    uint32_t Body() const { return m_body; }
    // The block of an action's direction, appended, its record to be
    // switched; each at most once. False, with problems, when it cannot be
    // written (the file would pass the 2 GiB its records point into, a
    // write fails); what was appended is then given back.
    bool AddBlock(uint32_t action, uint32_t direction, std::span<const unsigned char> block,
                  ProblemList& problems);
    // UOP: an action's entry, its data unpacked (EncodeUopAction), appended
    // in the file's compression; each at most once. False, with problems,
    // as AddBlock, and where another file has the action's entry first.
    bool AddAction(uint32_t action, std::span<const unsigned char> data, ProblemList& problems);
    // Adds to change the file appended to, the blocks or entries from its
    // old size to its new one already in it: MUL with the index rewritten
    // with the blocks' records, UOP with the entries' rows. False, with
    // problems, where a UOP file's new table blocks cannot be written; what
    // was appended is then given back.
    bool Finish(Change& change, ProblemList& problems);
    // The definition file the line goes into where the client has none: the
    // caller makes it empty (which the client reads as none) before the
    // change; empty where there is no line or the file is there.
    const std::string& NewDefinitionFile() const { return m_newDefinitionFile; }
    // For a change that was not made: what was appended given back.
    void GiveBack(ProblemList& problems) { m_appends.GiveBack(problems); }

private:
    bool StartMul(uint32_t anim, ProblemList& problems);
    bool StartMulIn(AnimFile file, uint32_t body, const std::string& name, ProblemList& problems);
    bool StartUop(const AnimationRoute& route, ProblemList& problems);
    bool StartUopIn(const AnimationRoute& route, size_t frameFile, ProblemList& problems);
    bool StartNew(uint32_t anim, const std::string& file, ProblemList& problems);
    // The first body of the file whose slot has `actions` and is free.
    std::optional<uint32_t> FreeBody(AnimFile file, uint32_t actions);

    Client& m_client;
    AppendedBytes m_appends;
    bool m_uop = false;
    uint32_t m_body = 0, m_actions = 0, m_framesPerDirection = 0;
    // MUL: the file, the body's first record, the index and its records.
    AnimFile m_file = AnimFile::Anim;
    uint64_t m_firstRecord = 0;
    ByteSource* m_index = nullptr;
    FileChange m_records;
    // UOP: the file (as the frames' table numbers them) and its entries.
    size_t m_frameFile = 0;
    UopEntries m_entries{m_appends};
    FileChange m_big;
    // The definition file's line that sends the client to the new frames.
    Change m_line;
    std::string m_newDefinitionFile;
};

}  // namespace wendrak::uo
