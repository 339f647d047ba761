// The companion's messages on standard error, one line each, and the exit
// status they add up to: 0 when every answer was given (notes keep it), 1
// after an error, 2 after a usage error.
#pragma once

#include <cstdio>
#include <string_view>

#include "library.h"
#include "progress.h"
#include "uo/base/problem.h"

namespace wendrak::cli {

class Diagnostics {
public:
    explicit Diagnostics(std::FILE* err) : m_err(err) {}

    void Report(const Problem& problem);
    void Report(const ProblemList& problems);
    // An input refused, or an answer that could not be given.
    void Error(std::string_view what) { Report({{}, std::string(what), Level::Error}); }
    // A command line that makes no sense; it is not run.
    void Usage(std::string_view what);

    int ExitStatus() const { return m_usage ? 2 : m_error ? 1 : 0; }

    // A progress line on the same terminal, taken off before each message;
    // null for none.
    void ShowProgress(Progress* progress) { m_progress = progress; }

private:
    void Write(std::string_view prefix, std::string_view text, std::string_view suffix);

    std::FILE* m_err;
    Progress* m_progress = nullptr;
    bool m_error = false, m_usage = false;
};

}  // namespace wendrak::cli
