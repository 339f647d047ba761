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
};

// 0 all good, 1 some input refused or some file problem, 2 usage error.
int Run(const Environment& env);

}  // namespace wendrak::cli
