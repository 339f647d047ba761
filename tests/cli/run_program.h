// Runs a program with arguments, standard input from a string, and its
// output and exit status caught, on Linux and on Windows.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wendrak::cli::testing {

struct RunResult {
    int status = -1;  // -1: killed, by a signal or for running too long
    std::string out;
    std::string err;
};

// client: WENDRAK_CLIENT for the run (unset when empty).
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::string& input, const std::optional<std::string>& client);

// The same with standard output going to `output` (a device such as
// /dev/full), not caught; WENDRAK_CLIENT unset.
RunResult RunProgramInto(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::string& input, const std::filesystem::path& output);

// The same with standard input from a pipe that gets the parts in turn,
// `pause` apart, and is closed after the last: a run that waits for its
// input takes that long. WENDRAK_CLIENT unset.
RunResult RunProgramPaced(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& parts, std::chrono::milliseconds pause);

#ifndef _WIN32
// The same with standard error on a terminal of its own (a pseudo-terminal
// in raw mode, so r.err holds the bytes as they were written).
RunResult RunProgramOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& parts, std::chrono::milliseconds pause);
#endif

// The same with standard output into a pipe whose reader takes the first
// line (r.out) and closes it. A program that has not ended `limit` after
// the start is killed.
RunResult RunProgramClosingOutput(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const std::string& input, std::chrono::milliseconds limit);

}  // namespace wendrak::cli::testing
