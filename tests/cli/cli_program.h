// The program the end-to-end tests run, and paths as it takes them.
#pragma once

#include <filesystem>
#include <string>

#include "cli/library.h"

namespace wendrak::uo::testing {}

namespace wendrak::cli::testing {

// The end-to-end tests write their clients with the library's test writer.
using namespace wendrak::uo::testing;

inline std::filesystem::path Program() {
    std::string path = WENDRAK_CLI_PROGRAM;
#ifdef _WIN32
    // Built on Linux, run through Wine: the build tree is on drive Z.
    if (!path.empty() && path[0] == '/') {
        for (char& c : path) c = c == '/' ? '\\' : c;
        path = "Z:" + path;
    }
#endif
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline std::string Utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace wendrak::cli::testing
