// What a reader found wrong with a file, and how much it matters. Readers
// print nothing: they hand their problems to the caller, which shows them
// and picks the exit status from the worst level.
#pragma once

#include <string>
#include <vector>

namespace wendrak::uo {

enum class Level {
    Note,   // changes no answer: an optional file is absent, say
    Error,  // an answer could not be given, or a file is unusable
};

struct Problem {
    std::string file;  // the file's name as found in the client's folder; empty for none
    std::string what;  // where in the file, and what is wrong
    Level level = Level::Error;

    // "gumpidx.mul: 30 bytes is not a whole number of 12-byte records".
    std::string Text() const { return file.empty() ? what : file + ": " + what; }
    bool operator==(const Problem&) const = default;
};

using ProblemList = std::vector<Problem>;

}  // namespace wendrak::uo
