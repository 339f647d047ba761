// wendrak-cli: the ID rules of Wendrak on the command line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace wendrak::cli {

struct Environment {
    std::vector<std::string> args;      // UTF-8 on Windows; args[0] is the program
    std::optional<std::string> client;  // WENDRAK_CLIENT
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errTerminal = false;  // standard error is a terminal: a long run may show its progress there
};

// 0 every answer given, 1 some input refused, some answer not given or a
// client file unusable, 2 usage error.
int Run(const Environment& env);

}  // namespace wendrak::cli
