// The release archives' guides, read from the source tree: each names every
// command of the command table in each of its languages, as a command line
// that runs it, and is kept as dist.sh takes it (UTF-8 without a byte
// order mark, LF line ends).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/command_table.h"

namespace wendrak::cli {
namespace {

std::string SourceFile(std::string_view relative) {
    std::string path = WENDRAK_SOURCE_DIR "/" + std::string(relative);
#ifdef _WIN32
    // Built on Linux, run through Wine: the source tree is on drive Z.
    if (!path.empty() && path[0] == '/') {
        for (char& c : path) c = c == '/' ? '\\' : c;
        path = "Z:" + path;
    }
#endif
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr std::string_view kLanguages[] = {"English", "Deutsch"};

// The text under a language's heading (its name over a line of "="), up to
// the other language's heading or the end.
std::string_view Section(std::string_view text, std::string_view language) {
    const auto heading = [](std::string_view name) {
        return std::string(name) + "\n" + std::string(name.size(), '=') + "\n";
    };
    const size_t at = text.find(heading(language));
    if (at == std::string_view::npos) return {};
    const size_t start = at + heading(language).size();
    size_t end = text.size();
    for (std::string_view other : kLanguages) {
        const size_t next = text.find(heading(other), start);
        if (other != language && next != std::string_view::npos) end = std::min(end, next);
    }
    return text.substr(start, end - start);
}

// Whether an indented line of the section starts with "wendrak-cli NAME".
bool ShowsCommandLine(std::string_view section, std::string_view name) {
    const std::string start = "wendrak-cli " + std::string(name);
    for (size_t at = 0; at < section.size();) {
        const size_t end = std::min(section.find('\n', at), section.size());
        const std::string_view line = section.substr(at, end - at);
        at = end + 1;
        const size_t first = line.find_first_not_of(' ');
        if (first == 0 || first == std::string_view::npos) continue;
        const std::string_view rest = line.substr(first);
        if (rest.starts_with(start) && (rest.size() == start.size() || rest[start.size()] == ' '))
            return true;
    }
    return false;
}

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : c >> 3 == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

TEST(Guides, NameEveryCommandInEachLanguage) {
    for (std::string_view guide : {"dist/README-linux.txt", "dist/README-win64.txt"}) {
        const std::string text = SourceFile(guide);
        ASSERT_FALSE(text.empty()) << guide;
        EXPECT_TRUE(IsUtf8(text)) << guide;
        EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF")) << guide << ": dist.sh adds the byte order mark";
        EXPECT_EQ(text.find('\r'), std::string::npos) << guide;
        for (std::string_view language : kLanguages) {
            const std::string_view section = Section(text, language);
            ASSERT_FALSE(section.empty()) << guide << " " << language;
            for (const CommandRow& command : Commands())
                EXPECT_TRUE(ShowsCommandLine(section, command.name))
                    << guide << " " << language << " " << command.name;
        }
    }
}

}  // namespace
}  // namespace wendrak::cli
