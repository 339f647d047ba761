// The entry of wendrak-cli. On Windows the arguments and the environment are
// taken as UTF-16 and passed on as UTF-8, so folder names in any script work.
// Whether standard error is a terminal (a console on Windows) is known here,
// with the system: only there does a long run show its progress.
#include <cstdio>
#include <cstdlib>

#include "cli.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "uo/system/utf16.h"

int wmain(int argc, wchar_t** argv) {
    // Our own line ends, on both sides: input CRLF is read like LF, and
    // output is the same bytes on every system.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    wendrak::cli::Environment env;
    for (int i = 0; i < argc; ++i) env.args.push_back(wendrak::uo::Utf8(argv[i]));
    if (const wchar_t* client = _wgetenv(L"WENDRAK_CLIENT")) env.client = wendrak::uo::Utf8(client);
    DWORD mode = 0;
    env.errTerminal = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    return wendrak::cli::Run(env);
}

#else

#include <unistd.h>

#include <csignal>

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

#endif
