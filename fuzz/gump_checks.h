// Properties of a gump index that hold whatever file it was read from.
#pragma once

#include "uo/formats/gump_index.h"
#include "fuzz_support.h"

namespace wendrak::fuzz {

// Every file-level problem names the file and says something.
inline void CheckProblems(const uo::GumpIndex& index) {
    for (const uo::Problem& p : index.Problems()) {
        Require(p.file == index.FileName(), "a problem names the file");
        Require(!p.what.empty(), "a problem says what is wrong");
    }
}

// The slot's answer is consistent, stays the same when asked again and
// agrees with Occupied; returns it.
inline uo::GumpInfo CheckSlot(uo::GumpIndex& index, uint32_t id) {
    using uo::GumpState;
    const bool occupiedBefore = index.Occupied(id);
    const uo::GumpInfo info = index.Info(id);
    const uo::GumpInfo again = index.Info(id);
    Require(again.state == info.state && again.width == info.width && again.height == info.height &&
                again.problem == info.problem,
            "Info gives the same answer twice");
    const bool occupied = index.Occupied(id);
    Require(occupied == occupiedBefore, "reading a slot's size does not change whether it is taken");
    Require(occupied == (info.state != GumpState::Missing && info.state != GumpState::NoSlot),
            "Occupied agrees with the slot's state");
    // A UOP file names its gumps, so no ID is past its slots.
    Require(info.state != GumpState::NoSlot || (!index.IsUop() && id > kLastGumpSlot),
            "NoSlot only past a MUL index's last slot");
    Require(index.IsUop() || (id > kLastGumpSlot) == (info.state == GumpState::NoSlot),
            "a MUL index has no slot past its last");
    switch (info.state) {
        case GumpState::Present: {
            Require(info.width > 0 && info.height > 0, "a present gump has a width and a height");
            Require(info.problem.what.empty(), "a present gump has no problem");
            // Its art is read within the file (a UOP entry's; a MUL index
            // here has no art file), or refused with a reason and nothing.
            uo::StoredArt art;
            const std::string fault = index.ReadArt(id, {}, art);
            Require(fault.empty() ? art.width == info.width && art.height == info.height && index.IsUop()
                                  : art.data.empty(),
                    "art is read with its slot's size, or refused and empty");
            break;
        }
        case GumpState::Unreadable:
            Require(!info.problem.file.empty() && !info.problem.what.empty() &&
                        info.problem.level == uo::Level::Error,
                    "an unreadable gump is an error that names the file and says why");
            break;
        case GumpState::NoSize:
            Require(!info.problem.what.empty() && info.problem.level == uo::Level::Note,
                    "a record without a size is a note that says so");
            break;
        case GumpState::Placeholder:
        case GumpState::Missing:
        case GumpState::NoSlot:
            Require(info.width == 0 && info.height == 0 && info.problem.what.empty(),
                    "an empty slot and a placeholder have no size");
            break;
    }
    return info;
}

}  // namespace wendrak::fuzz
