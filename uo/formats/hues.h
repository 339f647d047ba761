// hues.mul: blocks of a uint32 header and 8 hues; each hue is 32 uint16
// colours, a uint16 table start and end, and a 20-byte name. Hue h (from 1)
// is entry (h - 1) mod 8 of block (h - 1) / 8; 0 is no hue.
//
//   Hues hues = ReadHues(source, "hues.mul");   // problems: hues.Problems()
//   std::optional<Hue> hue = hues.Of(0x21);    // none past the file
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "gump_art.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

inline constexpr size_t kHueRecordSize = 32 * 2 + 2 + 2 + 20;
inline constexpr size_t kHueBlockSize = 4 + 8 * kHueRecordSize;

class Hues {
public:
    const ProblemList& Problems() const { return m_problems; }
    // How many hues the file holds: whole blocks, and the whole hues of a
    // block cut short.
    uint32_t Count() const { return static_cast<uint32_t>(m_colours.size() / 32); }
    // Hue number h, from 1 to Count(); none for any other.
    std::optional<Hue> Of(uint32_t h) const;

private:
    friend Hues ReadHues(ByteSource&, const std::string&);
    std::vector<uint16_t> m_colours;  // 32 a hue
    ProblemList m_problems;
};

Hues ReadHues(ByteSource& source, const std::string& fileName);

}  // namespace wendrak::uo
