// gump.def: what a client shows in place of missing gumps.
//
// Each line is "ORIG {ALT[,ALT...]} HUE" in decimal ("ORIG ALT HUE" too);
// commas and blanks alike part the list's IDs ("{1581 1582}"), and "#" and
// "//" start a comment. The client applies the lines in file order,
// each only while its ORIG is still missing: the first alternative that
// exists at that moment fills it, with the line's hue. So a later line for
// the same ORIG applies where the earlier ones found nothing, and a fill
// made by an earlier line counts as a gump for the later ones.
//
//   GumpDef def = ReadGumpDef(source, "gump.def");
//   GumpFills fills = GumpFills::Apply(def, [&](uint32_t id) { return drawn(id); });
//   if (const GumpFill* f = fills.Of(60618)) ...   // f->source, f->hue
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

struct GumpDefLine {
    uint32_t orig;
    uint32_t hue;
    uint64_t line;                            // its number in the file, from 1
    uint32_t firstAlternative, alternatives;  // into GumpDef::Alternatives()
};

class GumpDef {
public:
    const std::vector<GumpDefLine>& Lines() const { return m_lines; }
    std::span<const uint32_t> AlternativesOf(const GumpDefLine& line) const {
        return std::span<const uint32_t>(m_alternatives).subspan(line.firstAlternative, line.alternatives);
    }
    // Whether any line is for orig.
    bool Names(uint32_t orig) const;
    // Each "line N: what is wrong"; such a line is left out.
    const ProblemList& Problems() const { return m_problems; }
    // Whether the file was read to its end; else its lines stop where a
    // read failed.
    bool Whole() const { return m_whole; }

private:
    friend GumpDef ReadGumpDef(ByteSource&, const std::string&);
    std::vector<GumpDefLine> m_lines;
    std::vector<uint32_t> m_alternatives;
    ProblemList m_problems;
    bool m_whole = false;
};

GumpDef ReadGumpDef(ByteSource& source, const std::string& fileName);

struct GumpFill {
    uint32_t source;  // the gump whose art is shown
    uint32_t hue;
    uint64_t line;  // of gump.def
};

// The fills the client makes from gump.def, given which gumps it draws from
// its own files (placeholders never count).
class GumpFills {
public:
    template <typename Drawn>
    static GumpFills Apply(const GumpDef& def, Drawn drawn) {
        GumpFills fills;
        auto exists = [&](uint32_t id) { return fills.m_fills.count(id) != 0 || drawn(id); };
        for (const GumpDefLine& line : def.Lines()) {
            if (exists(line.orig)) continue;
            for (uint32_t alternative : def.AlternativesOf(line)) {
                if (!exists(alternative)) continue;
                fills.m_fills.emplace(line.orig, GumpFill{alternative, line.hue, line.line});
                break;
            }
        }
        return fills;
    }

    const GumpFill* Of(uint32_t orig) const {
        const auto it = m_fills.find(orig);
        return it == m_fills.end() ? nullptr : &it->second;
    }
    size_t Size() const { return m_fills.size(); }

private:
    std::unordered_map<uint32_t, GumpFill> m_fills;
};

}  // namespace wendrak::uo
