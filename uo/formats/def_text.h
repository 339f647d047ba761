// What the client's .def text files share: lines ended by LF, CRLF or a CR
// alone, each at most 4,096 characters, "#" comments, and a short report of
// a file's problems: its errors first, the first 20 of them and a count of
// the rest, then its notes, one line for each kind with the first line
// numbers, so that neither a file of junk nor a sound file with many lines
// the client takes its own way fills the screen, and no error hides behind
// notes. ReadDefinitions is the one read loop of bodyconv.def,
// equipconv.def, gump.def and mobtypes.txt.
//
//   DefProblems problems(fileName, def.m_problems);
//   ReadDefinitions(source, problems, kQuotedProse, [&](std::string_view text, uint64_t line) {
//       if (const std::string what = ParseLine(text, ...); !what.empty()) problems.Add(line, what);
//       if (repeated) problems.Note(line, "a body given again: the later line counts");
//   });
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "uo/base/byte_source.h"
#include "uo/base/problem.h"

namespace wendrak::uo {

// A line longer than this is no definition line.
inline constexpr size_t kMaxDefLine = 4096;
// Errors kept; the rest are counted.
inline constexpr size_t kMaxDefProblems = 20;
// Line numbers a note of one kind names; the rest are counted.
inline constexpr size_t kMaxNoteLines = 5;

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

// Problems of one file: errors as "line N: what", the first
// kMaxDefProblems kept; notes kept by kind until Finish.
class DefProblems {
public:
    DefProblems(const std::string& fileName, ProblemList& out) : m_file(fileName), m_out(out) {}

    // An error of a line.
    void Add(uint64_t line, const std::string& what);
    // A note of a kind that many lines of a sound file may have; `kind` says
    // what it is without naming the line.
    void Note(uint64_t line, std::string_view kind);
    // A line longer than kMaxDefLine.
    void TooLong(uint64_t line);
    // A read failure is always kept: it says why the lines stop.
    void ReadFailed(uint64_t at);
    // The count of the errors left out, as "N more lines with errors",
    // then each kind of note: "lines 4, 9 and 12: <kind>", "lines 4, ...,
    // 40 and 7 more: <kind>".
    void Finish();

private:
    struct NoteKind {
        std::string kind;
        std::vector<uint64_t> lines;  // the first kMaxNoteLines
        uint64_t count = 0;
    };
    const std::string& m_file;
    ProblemList& m_out;
    size_t m_errors = 0;
    std::vector<NoteKind> m_notes;  // in the order their first lines came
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
// counts: the later one, as the client reads them. A repeat is a note of
// its own kind. Line is a struct with its line number in `line`.
template <typename Line>
class LaterLineCounts {
public:
    const std::vector<Line>& Lines() const { return m_lines; }
    const Line* Find(uint64_t key) const {
        const auto it = m_last.find(key);
        return it == m_last.end() ? nullptr : &m_lines[it->second];
    }
    // `repeat` is the kind of note a repeat is: "a body given again: the
    // later line counts".
    void Add(uint64_t key, const Line& line, DefProblems& problems, std::string_view repeat) {
        const auto [it, first] = m_last.try_emplace(key, m_lines.size());
        if (!first) {
            problems.Note(line.line, repeat);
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
// every line that holds a definition (DefinitionIn). A line too long is an
// error and passed over; a read that fails is an error, and the lines stop
// there; at the end the problems are finished (DefProblems::Finish). True
// when the file was read to its end.
template <typename Each>
bool ReadDefinitions(ByteSource& source, DefProblems& problems, unsigned form, Each each) {
    DefLines lines(source);
    while (lines.Next()) {
        if (lines.TooLong()) {
            problems.TooLong(lines.Number());
            continue;
        }
        const std::string_view text = DefinitionIn(lines.Text(), form);
        if (!text.empty()) each(text, lines.Number());
    }
    if (lines.Failed()) problems.ReadFailed(lines.FailedAt());
    problems.Finish();
    return !lines.Failed();
}

}  // namespace wendrak::uo
