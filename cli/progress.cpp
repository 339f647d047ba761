#include "progress.h"

#include "uo/base/text.h"
#include "uo/system/clock.h"

namespace wendrak::cli {

uint64_t Progress::Now() {
    return uo::SteadyMilliseconds();
}

Progress::Progress(std::FILE* terminal, std::string_view what, std::string_view unit, Clock clock)
    : m_terminal(terminal), m_what(what), m_unit(unit), m_clock(clock), m_start(clock()) {}

void Progress::Update(uint64_t done, uint64_t total) {
    if (!m_terminal) return;
    const uint64_t now = m_clock();
    if (now - m_start < kDelay || (m_written && now - m_last < kInterval)) return;
    std::string line = "\r";
    line += m_what;
    line += ": ";
    line += uo::Grouped(done);
    if (total > 0) {
        line += " of ";
        line += uo::Grouped(total);
    }
    line += ' ';
    line += m_unit;
    if ((total > 0 ? total : done) != 1) line += 's';
    // Its numbers only grow, so it covers the line it writes over.
    std::fwrite(line.data(), 1, line.size(), m_terminal);
    std::fflush(m_terminal);
    m_shown = line.size() - 1;
    m_last = now;
    m_written = true;
}

void Progress::Clear() {
    if (!m_terminal || m_shown == 0) return;
    std::string blank(m_shown + 2, ' ');
    blank.front() = blank.back() = '\r';
    std::fwrite(blank.data(), 1, blank.size(), m_terminal);
    std::fflush(m_terminal);
    m_shown = 0;
}

}  // namespace wendrak::cli
