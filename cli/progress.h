// A line on a terminal that tells how far a long run has come ("export:
// 12,345 of 65,000 gumps"): shown once the run has taken longer than a
// moment, written again in place (a carriage return) a few times a second
// at most, and taken off before a message and at the end, so that only the
// messages stay. Without a terminal (null) it writes nothing, so scripts
// and the tests never see it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace wendrak::cli {

class Progress {
public:
    // Milliseconds from a fixed moment.
    using Clock = uint64_t (*)();
    static uint64_t Now();

    static constexpr uint64_t kDelay = 500;     // before it is first shown
    static constexpr uint64_t kInterval = 250;  // between two writes

    // "what: N of TOTAL units"; unit is singular, an "s" is added.
    Progress(std::FILE* terminal, std::string_view what, std::string_view unit, Clock clock = Now);
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // done so far, of total (0: not known).
    void Update(uint64_t done, uint64_t total);
    // Takes the line off the terminal; a later Update shows it again.
    void Clear();

private:
    std::FILE* m_terminal;
    std::string m_what, m_unit;
    Clock m_clock;
    uint64_t m_start, m_last = 0;
    bool m_written = false;  // once at least
    size_t m_shown = 0;      // the length of the line on the terminal now
};

}  // namespace wendrak::cli
