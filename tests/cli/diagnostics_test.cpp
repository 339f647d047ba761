// The companion's messages: their text as a terminal gets it, and the exit
// status that their levels add up to.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/diagnostics.h"

namespace wendrak::cli {
namespace {

std::string Messages(void (*report)(Diagnostics&, std::string_view), std::string_view text) {
    std::FILE* f = std::tmpfile();
    {
        Diagnostics diag(f);
        report(diag, text);
    }
    std::rewind(f);
    std::string s;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
    std::fclose(f);
    return s;
}

// Printable UTF-8 passes as it is; control characters, and every byte
// outside well-formed UTF-8, are written \xNN.
TEST(Diagnostics, WritesNamesAsUtf8AndEscapesTheRest) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"ASCII with a Windows path", "Z:\\uo\\gumpidx.mul: 30 bytes", "Z:\\uo\\gumpidx.mul: 30 bytes"},
        {"two- and three-byte characters", "Client \xC3\x84 \xE6\x97\xA5\xE6\x9C\xAC",
         "Client \xC3\x84 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"four bytes, the last character", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        {"a terminal's escape", "a\x1b[2J", "a\\x1B[2J"},
        {"line ends, tab and DEL", "a\r\nb\tc\x7F", "a\\x0D\\x0Ab\\x09c\\x7F"},
        {"a C1 control",
         "\xC2\x9B"
         "31m and \xC2\xA0",
         "\\xC2\\x9B31m and \xC2\xA0"},
        {"Latin-1", "caf\xE9", "caf\\xE9"},
        {"a lone continuation byte", "\x80x", "\\x80x"},
        {"cut short", "ab\xE6\x97", "ab\\xE6\\x97"},
        {"a lead byte then ASCII", "\xC3(", "\\xC3("},
        {"overlong", "\xC0\xAF \xE0\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80 \xF8\x88\x80\x80\x80",
         "\\xF4\\x90\\x80\\x80 \\xF8\\x88\\x80\\x80\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Messages([](Diagnostics& d, std::string_view t) { d.Error(t); }, c.text),
                  "wendrak-cli: " + c.shown + "\n")
            << c.name;
    }
    EXPECT_EQ(Messages([](Diagnostics& d, std::string_view t) { d.Usage(t); }, "unknown command \"\xFF\""),
              "wendrak-cli: unknown command \"\\xFF\" (see wendrak-cli --help)\n");
    EXPECT_EQ(Messages(
                  [](Diagnostics& d, std::string_view t) {
                      d.Report({"f\x01", std::string(t), Level::Note});
                  },
                  "\xE9"),
              "wendrak-cli: note: f\\x01: \\xE9\n");
}

TEST(Diagnostics, TheWorstLevelGivesTheExitStatus) {
    std::FILE* f = std::tmpfile();
    Diagnostics diag(f);
    EXPECT_EQ(diag.ExitStatus(), 0);
    diag.Report({"x", "absent", Level::Note});
    EXPECT_EQ(diag.ExitStatus(), 0);
    diag.Error("refused");
    EXPECT_EQ(diag.ExitStatus(), 1);
    diag.Usage("no command given");
    EXPECT_EQ(diag.ExitStatus(), 2);
    std::fclose(f);
}

}  // namespace
}  // namespace wendrak::cli
