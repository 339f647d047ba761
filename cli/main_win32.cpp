// The entry of wendrak-cli on Windows (cli/CMakeLists.txt builds this one or
// main_posix.cpp): the arguments and the environment are taken as UTF-16 and
// passed on as UTF-8, so folder names in any script work. Whether standard
// error is a console is known here, with the system: only there does a long
// run show its progress.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "cli.h"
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
