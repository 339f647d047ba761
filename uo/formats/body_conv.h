// bodyconv.def: which later animation file holds a body's frames.
//
// Each line is "BODY ANIM2 ANIM3 ANIM4 ANIM5 [ANIM6]" in decimal: the body's
// number in anim2.mul .. anim5.mul (and anim6.mul where a sixth column is
// given), -1 where that file does not hold it. "#" starts a comment, and a
// line that starts with '"' is a comment too: shipped files carry such
// quoted lines among the definitions. Columns are split by any mix of
// spaces and tabs. A line with fewer than five columns reads the missing
// ones as -1, as the open clients do, with a note.
//
// A body listed twice: the later line counts, as clients that apply the
// file line by line leave it; the repeat is noted with the earlier line.
//
// Where a line names several files, RouteOf takes the first column, from
// ANIM2 on, whose file the client has (ClassicUO and OrionUO do so; the
// Ultima SDK takes the first column that is not -1 whether its file is
// there or not, and other tools the last present one). The line keeps all
// its columns, so the caller can show what the others would have given.
//
//   BodyConv conv = ReadBodyConv(source, "bodyconv.def");
//   if (const BodyConvLine* l = conv.LineOf(400))
//       if (auto r = RouteOf(*l, AnimFiles().With(2).With(3))) ...  // r->file, r->body
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uo/base/byte_source.h"
#include "def_text.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

// anim2.mul .. anim6.mul, the files a line can name.
inline constexpr int kFirstConvAnimFile = 2;
inline constexpr int kLastConvAnimFile = 6;

struct BodyConvLine {
    uint32_t body;
    // The body's number in anim2.mul .. anim6.mul, -1 for none; ANIM6 is -1
    // on a line without a sixth column.
    std::array<int32_t, 5> anims;
    uint8_t columns;  // of ANIM2 .. ANIM6 that the line gives: 1 to 5
    uint64_t line;    // its number in the file, from 1

    // The body's number in animN.mul, or -1.
    int32_t In(int file) const {
        return file < kFirstConvAnimFile || file > kLastConvAnimFile ? -1 : anims[file - kFirstConvAnimFile];
    }
    bool operator==(const BodyConvLine&) const = default;
};

// Which of anim2.mul .. anim6.mul the client has.
class AnimFiles {
public:
    AnimFiles& With(int file) {
        if (file >= kFirstConvAnimFile && file <= kLastConvAnimFile) m_bits |= 1u << file;
        return *this;
    }
    bool Has(int file) const {
        return file >= kFirstConvAnimFile && file <= kLastConvAnimFile && (m_bits >> file & 1) != 0;
    }

private:
    uint32_t m_bits = 0;
};

struct BodyRoute {
    int file;       // 2 to 6: animN.mul
    uint32_t body;  // the body's number there
    bool operator==(const BodyRoute&) const = default;
};

class BodyConv {
public:
    // Every definition line in file order, repeats included.
    const std::vector<BodyConvLine>& Lines() const { return m_lines.Lines(); }
    // The line that counts for body: the last one for it; null for none.
    const BodyConvLine* LineOf(uint32_t body) const { return m_lines.Find(body); }
    // Each "line N: what"; a line with an error is left out, a note keeps it.
    const ProblemList& Problems() const { return m_problems; }

private:
    friend BodyConv ReadBodyConv(ByteSource&, const std::string&);
    LaterLineCounts<BodyConvLine> m_lines;  // by body
    ProblemList m_problems;
};

BodyConv ReadBodyConv(ByteSource& source, const std::string& fileName);

// Where the client takes the body's frames from: the first of ANIM2 ..
// ANIM6 that is not -1 and whose file is present; none when no column is.
std::optional<BodyRoute> RouteOf(const BodyConvLine& line, AnimFiles present);

}  // namespace wendrak::uo
