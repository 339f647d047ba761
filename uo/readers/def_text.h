// What the client's .def text files share: lines ended by LF, CRLF or a CR
// alone, each at most 4,096 characters, "#" comments, and problems kept to
// the first 20 plus a count of the rest, so a file of junk gives a short
// report. ReadDefinitions is the one read loop of bodyconv.def,
// equipconv.def, gump.def and mobtypes.txt.
//
//   DefProblems problems(fileName, def.m_problems);
//   ReadDefinitions(source, problems, kQuotedProse, "problems", [&](std::string_view text, uint64_t line) {
//       if (const std::string what = ParseLine(text, ...); !what.empty()) problems.Add(line, what);
//   });
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "byte_source.h"
#include "problem.h"

namespace wendrak::uo {

// A line longer than this is no definition line.
inline constexpr size_t kMaxDefLine = 4096;
// Messages kept; the rest are counted.
inline constexpr size_t kMaxDefProblems = 20;

class DefLines {
public:
    explicit DefLines(ByteSource& source) : m_source(source), m_size(source.Size()) {}

    // Moves to the next line; false at the end of the file or when a read
    // fails. Empty lines are lines too, except an unended one at the end.
    bool Next();
    // The line without its end, cut at kMaxDefLine characters.
    std::string_view Text() const { return m_line; }
    bool TooLong() const { return m_tooLong; }
    // Its number in the file, from 1.
    uint64_t Number() const { return m_number; }
    // Whether Next stopped on a read that failed, and where.
    bool Failed() const { return m_failed; }
    uint64_t FailedAt() const { return m_at; }

private:
    ByteSource& m_source;
    uint64_t m_size;
    uint64_t m_at = 0;  // of the source, read up to here
    std::string m_chunk;
    size_t m_pos = 0;  // in m_chunk
    std::string m_line;
    uint64_t m_number = 0;
    bool m_tooLong = false;
    bool m_afterCr = false;
    bool m_done = false;
    bool m_failed = false;
};

// Problems of one file, "line N: what", the first kMaxDefProblems kept.
class DefProblems {
public:
    DefProblems(const std::string& fileName, ProblemList& out) : m_file(fileName), m_out(out) {}

    void Add(uint64_t line, const std::string& what, Level level = Level::Error);
    // A line longer than kMaxDefLine.
    void TooLong(uint64_t line);
    // A read failure is always kept: it says why the lines stop.
    void ReadFailed(uint64_t at);
    // One problem that counts the ones left out, as "N more <rest>".
    void Finish(std::string_view rest);

private:
    const std::string& m_file;
    ProblemList& m_out;
    size_t m_count = 0;
    bool m_leftOutError = false;
};

inline bool IsDefBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline void SkipDefBlanks(std::string_view& s) {
    while (!s.empty() && IsDefBlank(s.front())) s.remove_prefix(1);
}

// A decimal number with an optional "-", after any blanks; a huge one
// stops at 2^40, past any column's range. False when there are no digits.
bool ReadDefNumber(std::string_view& s, int64_t& value);

// The definition lines of a file in file order, and by key the line that
// counts: the later one, as the client reads them. A repeat is a note that
// names the line it overrides ("body 400 again, after line 7; this line
// counts"). Line is a struct with its line number in `line`.
template <typename Line>
class LaterLineCounts {
public:
    const std::vector<Line>& Lines() const { return m_lines; }
    const Line* Find(uint64_t key) const {
        const auto it = m_last.find(key);
        return it == m_last.end() ? nullptr : &m_lines[it->second];
    }
    // `what` names the key in the note: "body 400".
    void Add(uint64_t key, const Line& line, DefProblems& problems, const std::string& what) {
        const auto [it, first] = m_last.try_emplace(key, m_lines.size());
        if (!first) {
            problems.Add(line.line,
                         what + " again, after line " + std::to_string(m_lines[it->second].line) +
                             "; this line counts",
                         Level::Note);
            it->second = m_lines.size();
        }
        m_lines.push_back(line);
    }

private:
    std::vector<Line> m_lines;
    std::unordered_map<uint64_t, size_t> m_last;  // key -> index into m_lines
};

// What a file's lines may carry besides definitions and "#" comments: "//"
// comments (gump.def), and lines of prose in double quotes that shipped
// files carry and the client passes over (bodyconv.def, equipconv.def).
enum DefForm : unsigned { kSlashComments = 1, kQuotedProse = 2 };

// The text of a line once its comments and outer blanks are off; empty
// where it holds no definition.
std::string_view DefinitionIn(std::string_view line, unsigned form);

// Reads the file's lines in file order and calls each(text, number) for
// every line that holds a definition (DefinitionIn). A line too long is a
// problem and passed over; a read that fails is a problem, and the lines
// stop there; else the problems left out are counted at the end, as
// "N more <rest>". True when the file was read to its end.
template <typename Each>
bool ReadDefinitions(ByteSource& source, DefProblems& problems, unsigned form, std::string_view rest,
                     Each each) {
    DefLines lines(source);
    while (lines.Next()) {
        if (lines.TooLong()) {
            problems.TooLong(lines.Number());
            continue;
        }
        const std::string_view text = DefinitionIn(lines.Text(), form);
        if (!text.empty()) each(text, lines.Number());
    }
    if (lines.Failed()) {
        problems.ReadFailed(lines.FailedAt());
        return false;
    }
    problems.Finish(rest);
    return true;
}

}  // namespace wendrak::uo
