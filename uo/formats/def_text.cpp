/*
 * Cuts a source into numbered lines, gathers the problems found in them, and picks definitions and
 * numbers out of a line's text. DefLines reads chunks of up to 65,536 bytes and carries its place
 * in them from one Next to the next. DefProblems lists errors at once but holds the surplus count
 * and the notes until Finish, which therefore has to run once, after the last line.
 */
#include "def_text.h"

#include <algorithm>

#include "uo/base/text.h"

#include "core/number_text.h"

namespace wendrak::uo {

bool DefLines::Next() {
    if (m_done) return false;
    m_line.clear();
    m_tooLong = false;
    ++m_number;
    while (true) {
        if (m_pos == m_chunk.size()) {
            if (m_at == m_size) {
                m_done = true;
                // Text without a line end still counts as a last line; after a final line end
                // there is none.
                return !m_line.empty() || m_tooLong;
            }
            m_chunk.resize(static_cast<size_t>(std::min<uint64_t>(65536, m_size - m_at)));
            m_pos = 0;
            if (!m_source.ReadAt(m_at, m_chunk.data(), m_chunk.size())) {
                // m_at has not moved, so FailedAt gives the start of the chunk that failed; a line
                // begun before it is dropped.
                m_failed = m_done = true;
                return false;
            }
            m_at += m_chunk.size();
        }
        const char c = m_chunk[m_pos++];
        // LF, CRLF and a CR alone each end a line.
        const bool lfAfterCr = c == '\n' && m_afterCr;
        // A member, because the CR already ends the line: its LF is met only in the next call,
        // perhaps in another chunk.
        m_afterCr = c == '\r';
        if (lfAfterCr) continue;
        if (c == '\n' || c == '\r') return true;
        if (m_line.size() < kMaxDefLine) {
            m_line += c;
        } else {
            // The rest of the line is still consumed, so that the next call starts at a true line
            // start and the numbers stay right.
            m_tooLong = true;
        }
    }
}

void DefProblems::Add(uint64_t line, const std::string& what) {
    if (++m_errors <= kMaxDefProblems)
        m_out.push_back({m_file, "line " + std::to_string(line) + ": " + what});
}

void DefProblems::Note(uint64_t line, std::string_view kind) {
    auto it = std::find_if(m_notes.begin(), m_notes.end(), [&](const NoteKind& k) { return k.kind == kind; });
    if (it == m_notes.end()) it = m_notes.insert(m_notes.end(), {std::string(kind), {}, 0});
    if (it->lines.size() < kMaxNoteLines) it->lines.push_back(line);
    ++it->count;
}

void DefProblems::TooLong(uint64_t line) {
    Add(line, "longer than " + Grouped(kMaxDefLine) + " characters");
}

void DefProblems::ReadFailed(uint64_t at) {
    m_out.push_back({m_file, "cannot read past byte " + Grouped(at)});
}

void DefProblems::Finish() {
    if (m_errors > kMaxDefProblems) {
        std::string what = Grouped(m_errors - kMaxDefProblems);
        what += " more lines with errors";
        m_out.push_back({m_file, std::move(what)});
    }
    for (const NoteKind& k : m_notes) {
        std::string what = k.count == 1 ? "line " : "lines ";
        for (size_t i = 0; i < k.lines.size(); ++i) {
            // Of 3 lines the last is joined by " and "; of 12, the five named take commas and "
            // and " goes before "7 more".
            if (i > 0) what += i + 1 == k.lines.size() && k.count == k.lines.size() ? " and " : ", ";
            what += std::to_string(k.lines[i]);
        }
        if (k.count > k.lines.size()) {
            what += " and ";
            what += Grouped(k.count - k.lines.size());
            what += " more";
        }
        what += ": ";
        what += k.kind;
        m_out.push_back({m_file, std::move(what), Level::Note});
    }
}

// Past any column's range, and far from overflowing.
constexpr int64_t kDefNumberCap = int64_t{1} << 40;

bool ReadDefNumber(std::string_view& s, int64_t& value) {
    SkipDefBlanks(s);
    const bool negative = !s.empty() && s.front() == '-';
    const DigitRun run = ReadDigits(s.substr(negative ? 1 : 0), 10, kDefNumberCap);
    if (run.length == 0) return false;
    s.remove_prefix((negative ? 1 : 0) + run.length);
    const auto v = static_cast<int64_t>(run.value);
    value = negative ? -v : v;
    return true;
}

std::string_view DefinitionIn(std::string_view line, unsigned form) {
    size_t end = line.find('#');
    // find gives npos, the largest size_t, for a missing mark, so min takes whichever comment
    // starts first, and with neither the whole line stays.
    if (form & kSlashComments) end = std::min(end, line.find("//"));
    std::string_view text = line.substr(0, end);
    SkipDefBlanks(text);
    while (!text.empty() && IsDefBlank(text.back())) text.remove_suffix(1);
    if ((form & kQuotedProse) && !text.empty() && text.front() == '"') return {};
    return text;
}

}  // namespace wendrak::uo
