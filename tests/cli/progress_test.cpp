// The progress line of a long run, on a terminal of the test's own: a file
// read back, and a clock the test sets.
#include <gtest/gtest.h>

#include "cli/progress.h"

namespace wendrak::cli {
namespace {

uint64_t g_now = 0;
uint64_t TestClock() {
    return g_now;
}

std::string WrittenTo(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

// Shown once the run has taken half a second, written again at most every
// quarter of a second, taken off for a message and shown again after it.
TEST(Progress, ShownLateAndSeldomAndTakenOff) {
    const struct Step {
        uint64_t now;  // 0: take the line off instead
        uint64_t done, total;
        std::string written;
    } steps[] = {
        {100, 1, 100, ""},
        {499, 2, 100, ""},
        {500, 3, 100, "\rexport: 3 of 100 gumps"},
        {749, 4, 100, ""},
        {750, 5, 100, "\rexport: 5 of 100 gumps"},
        {0, 0, 0, "\r" + std::string(22, ' ') + "\r"},
        {800, 6, 100, ""},
        {1000, 12345, 65000, "\rexport: 12,345 of 65,000 gumps"},
        {0, 0, 0, "\r" + std::string(30, ' ') + "\r"},
        {0, 0, 0, ""},
    };
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    g_now = 0;
    {
        Progress progress(terminal, "export", "gump", TestClock);
        std::string expected;
        for (const Step& s : steps) {
            if (s.now == 0) {
                progress.Clear();
            } else {
                g_now = s.now;
                progress.Update(s.done, s.total);
            }
            expected += s.written;
            EXPECT_EQ(WrittenTo(terminal), expected) << s.now << " " << s.done;
            std::fseek(terminal, 0, SEEK_END);
        }
    }
    std::fclose(terminal);
}

// Without a total, the count alone, in the singular for one; the line is
// taken off at the end.
TEST(Progress, CountsAloneWithoutATotal) {
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    g_now = 0;
    {
        Progress progress(terminal, "export", "gump", TestClock);
        g_now = 600;
        progress.Update(1, 0);
        g_now = 900;
        progress.Update(2, 0);
    }
    EXPECT_EQ(WrittenTo(terminal), "\rexport: 1 gump\rexport: 2 gumps\r" + std::string(15, ' ') + "\r");
    std::fclose(terminal);
}

}  // namespace
}  // namespace wendrak::cli
