// gump.def: replacements a client shows in place of missing gumps.
//
// Each line is "ORIG {NEW[,NEW...]} HUE" in decimal; "#" and "//" start a
// comment. The first NEW counts, and the first line for an ORIG counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "byte_source.h"
#include "problem.h"

namespace wendrak::cli {

class GumpDef {
public:
    std::optional<uint32_t> Replacement(uint32_t id) const;
    size_t Size() const { return m_replacements.size(); }
    // Each "line N: what is wrong"; such a line is left out.
    const ProblemList& Problems() const { return m_problems; }

private:
    friend GumpDef ReadGumpDef(ByteSource&, const std::string&);
    std::unordered_map<uint32_t, uint32_t> m_replacements;
    ProblemList m_problems;
};

GumpDef ReadGumpDef(ByteSource& source, const std::string& fileName);

}  // namespace wendrak::cli
