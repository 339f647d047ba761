// The entry of wendrak-cli on POSIX (cli/CMakeLists.txt builds this one or
// main_win32.cpp). Whether standard error is a terminal is known here, with
// the system: only there does a long run show its progress.
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli.h"

int main(int argc, char** argv) {
    // A reader that has gone (head, a closed pipe) is a write error that the
    // run reports and stops at, not a signal that ends it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    wendrak::cli::Environment env;
    env.args.assign(argv, argv + argc);
    if (const char* client = std::getenv("WENDRAK_CLIENT")) env.client = client;
    env.errTerminal = isatty(STDERR_FILENO) == 1;
    return wendrak::cli::Run(env);
}
