// The entry of wendrak-cli on POSIX (cli/CMakeLists.txt builds this one or
// main_win32.cpp). Whether standard error is a terminal is known here, with
// the system: only there does a long run show its progress.
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli.h"

int main(int argc, char** argv) {
    // A reader that has gone (head, a closed pipe) is a write error that the
    // run reports and stops at, not a signal that ends it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    // Each picture's deflate takes a few hundred KB and gives them back: a
    // worker's heap would hand them to the system and fault them in again
    // for the next, which for small pictures (the items' art) costs a third
    // of an export. glibc keeps them with these bounds, far below what a
    // run may hold anyway.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    wendrak::cli::Environment env;
    env.args.assign(argv, argv + argc);
    if (const char* client = std::getenv("WENDRAK_CLIENT")) env.client = client;
    env.errTerminal = isatty(STDERR_FILENO) == 1;
    return wendrak::cli::Run(env);
}
