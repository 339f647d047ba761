// equipconv.def: what a worn item becomes on a given body.
//
// Each line is "BODY EQUIPMENT CONVERT-TO GUMP HUE" in decimal: on BODY, the
// item whose animation is EQUIPMENT is drawn as CONVERT-TO (a CONVERT-TO of
// -1 converts nothing: the item keeps its animation, and takes the line's
// gump), with HUE, and its paperdoll gump is, as the file's own header puts
// it, the male gump of EQUIPMENT for a GUMP of 0, the male gump of CONVERT-TO
// for -1, and GUMP itself otherwise. The paperdolls then take that gump's
// animation number (its first reading, ReadingsOf; a GUMP below the
// paperdoll gumps is one itself) by the usual rule: the gump of the
// paperdoll's gender, else the other one. "#" starts a comment, a line that starts with '"' is a comment
// (shipped files carry such quoted lines), and columns are split by any mix
// of spaces and tabs.
//
// A (BODY, EQUIPMENT) pair listed twice: the later line counts, as
// ClassicUO's reader leaves it (OrionUO's keeps the first); the repeat is
// noted with the earlier line.
//
//   EquipConv conv = ReadEquipConv(source, "equipconv.def");
//   if (const EquipConvLine* l = conv.Lookup(605, 0x1D4)) ...  // l->convertTo, l->maleGump
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "def_text.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

struct EquipConvLine {
    uint32_t body;
    uint32_t equipment;  // the item's animation
    uint32_t convertTo;  // the animation drawn in its place: EQUIPMENT itself where it is -1
    int32_t gump;        // as written: 0, -1 or a gump ID
    uint32_t maleGump;   // what it resolves to
    uint32_t anim;       // the animation number whose gumps the paperdolls take
    uint32_t hue;
    uint64_t line;  // its number in the file, from 1
    bool operator==(const EquipConvLine&) const = default;
};

class EquipConv {
public:
    // Every definition line in file order, repeats included.
    const std::vector<EquipConvLine>& Lines() const { return m_lines.Lines(); }
    // The line that counts for the item on the body: the last one for the
    // pair; null for none.
    const EquipConvLine* Lookup(uint32_t body, uint32_t equipment) const;
    // Each "line N: what"; a line with an error is left out, a note keeps it.
    const ProblemList& Problems() const { return m_problems; }

private:
    friend EquipConv ReadEquipConv(ByteSource&, const std::string&);
    LaterLineCounts<EquipConvLine> m_lines;  // by body << 32 | equipment
    ProblemList m_problems;
};

EquipConv ReadEquipConv(ByteSource& source, const std::string& fileName);

}  // namespace wendrak::uo
