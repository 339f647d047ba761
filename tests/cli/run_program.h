// Runs a program with arguments, standard input from a string, and its
// output and exit status caught, on Linux and on Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wendrak::cli::testing {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// client: WENDRAK_CLIENT for the run (unset when empty).
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::string& input, const std::optional<std::string>& client);

}  // namespace wendrak::cli::testing
