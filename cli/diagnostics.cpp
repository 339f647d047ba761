#include "diagnostics.h"

#include <string>

namespace wendrak::cli {

// Control bytes from a file or an argument are shown as "?", so that no
// message can drive the terminal.
void Diagnostics::Write(std::string_view prefix, std::string_view text, std::string_view suffix) {
    std::string line = "wendrak-cli: ";
    line += prefix;
    for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    line += suffix;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_err);
}

void Diagnostics::Report(const Problem& problem) {
    const bool note = problem.level == Level::Note;
    Write(note ? "note: " : "", problem.Text(), "");
    if (!note) m_error = true;
}

void Diagnostics::Report(const ProblemList& problems) {
    for (const Problem& p : problems) Report(p);
}

void Diagnostics::Usage(std::string_view what) {
    Write("", what, " (see wendrak-cli --help)");
    m_usage = true;
}

}  // namespace wendrak::cli
