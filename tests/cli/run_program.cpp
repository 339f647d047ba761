#include "run_program.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "client_writer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace wendrak::cli::testing {
namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Scratch {
    std::filesystem::path in, out, err;
    Scratch() {
        static int n = 0;
        const auto dir = std::filesystem::temp_directory_path();
        const std::string stem = "wendrak-run-" + std::to_string(n++) + "-";
        in = dir / (stem + "in"), out = dir / (stem + "out"), err = dir / (stem + "err");
    }
    ~Scratch() {
        std::error_code ec;
        for (const auto& p : {in, out, err}) std::filesystem::remove(p, ec);
    }
};

}  // namespace

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as the C runtime splits the command line again.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE Inheritable(const std::filesystem::path& path, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &sa, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::string& input, const std::optional<std::string>& client) {
    Scratch scratch;
    WriteFile(scratch.in, input);
    std::wstring line;
    AppendQuoted(line, program.wstring());
    for (const std::string& a : args) {
        line += L' ';
        AppendQuoted(line, Wide(a));
    }
    SetEnvironmentVariableW(L"WENDRAK_CLIENT", client ? Wide(*client).c_str() : nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = Inheritable(scratch.in, false);
    si.hStdOutput = Inheritable(scratch.out, true);
    si.hStdError = Inheritable(scratch.err, true);
    PROCESS_INFORMATION pi{};
    RunResult r;
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(pi.hProcess, &status);
        r.status = static_cast<int>(status);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError}) CloseHandle(h);
    SetEnvironmentVariableW(L"WENDRAK_CLIENT", nullptr);
    r.out = Slurp(scratch.out);
    r.err = Slurp(scratch.err);
    return r;
}

#else

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::string& input, const std::optional<std::string>& client) {
    Scratch scratch;
    WriteFile(scratch.in, input);
    std::vector<char*> argv;
    std::string programText = program.string();
    argv.push_back(programText.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(scratch.in.c_str(), O_RDONLY);
        const int out = open(scratch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(scratch.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        if (client) {
            setenv("WENDRAK_CLIENT", client->c_str(), 1);
        } else {
            unsetenv("WENDRAK_CLIENT");
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = Slurp(scratch.out);
    r.err = Slurp(scratch.err);
    return r;
}

#endif

}  // namespace wendrak::cli::testing
