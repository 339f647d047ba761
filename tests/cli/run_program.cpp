#include "run_program.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "cli_program.h"
#include "tests/uo/client_writer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include <csignal>
#endif

namespace wendrak::cli::testing {
namespace {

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

// Starts the program with the scratch input, standard output to `out` and
// the scratch's error file; the process handle, or null.
HANDLE Start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const Scratch& scratch, HANDLE out, const std::optional<std::string>& client) {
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
    si.hStdOutput = out;
    si.hStdError = Inheritable(scratch.err, true);
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    for (HANDLE h : {si.hStdInput, si.hStdError}) CloseHandle(h);
    SetEnvironmentVariableW(L"WENDRAK_CLIENT", nullptr);
    if (!started) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Waits for the process up to `wait` milliseconds; its exit status, or -1
// when it is killed for running longer.
int Finish(HANDLE process, DWORD wait) {
    if (process == nullptr) return -1;
    int status = -1;
    if (WaitForSingleObject(process, wait) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        status = static_cast<int>(code);
    } else {
        TerminateProcess(process, 255);
        WaitForSingleObject(process, INFINITE);
    }
    CloseHandle(process);
    return status;
}

RunResult RunWithOutput(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::string& input, const std::optional<std::string>& client,
                        const std::filesystem::path* output) {
    // Under Wine on a loaded machine a process now and then cannot be
    // started, or ends with -1 before it runs a line of its own: the program
    // never exits so, and says something whenever it fails. Such a run is
    // made again, twice at most.
    RunResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) Sleep(250);
        Scratch scratch;
        WriteFile(scratch.in, input);
        HANDLE out = Inheritable(output ? *output : scratch.out, true);
        HANDLE process = Start(program, args, scratch, out, client);
        CloseHandle(out);
        r.status = Finish(process, INFINITE);
        r.out = output ? std::string() : ReadFile(scratch.out);
        r.err = ReadFile(scratch.err);
        if (r.status != -1 || !r.err.empty() || !r.out.empty()) break;
    }
    return r;
}

}  // namespace

RunResult RunProgramPaced(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& parts, std::chrono::milliseconds pause) {
    Scratch scratch;
    RunResult r;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return r;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring line;
    AppendQuoted(line, program.wstring());
    for (const std::string& a : args) {
        line += L' ';
        AppendQuoted(line, Wide(a));
    }
    SetEnvironmentVariableW(L"WENDRAK_CLIENT", nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = readEnd;
    si.hStdOutput = Inheritable(scratch.out, true);
    si.hStdError = Inheritable(scratch.err, true);
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError}) CloseHandle(h);
    if (started) {
        CloseHandle(pi.hThread);
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) Sleep(static_cast<DWORD>(pause.count()));
            DWORD wrote = 0;
            ::WriteFile(writeEnd, parts[i].data(), static_cast<DWORD>(parts[i].size()), &wrote, nullptr);
        }
    }
    CloseHandle(writeEnd);
    r.status = Finish(started ? pi.hProcess : nullptr, INFINITE);
    r.out = ReadFile(scratch.out);
    r.err = ReadFile(scratch.err);
    return r;
}

RunResult RunProgramClosingOutput(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const std::string& input, std::chrono::milliseconds limit) {
    Scratch scratch;
    WriteFile(scratch.in, input);
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    RunResult r;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return r;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    HANDLE process = Start(program, args, scratch, writeEnd, std::nullopt);
    CloseHandle(writeEnd);
    // Polled, so that a program that writes nothing cannot hold the test.
    std::string got;
    while (got.find('\n') == std::string::npos && GetTickCount64() < deadline) {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;
        if (available == 0) {
            Sleep(10);
            continue;
        }
        char buffer[4096];
        DWORD n = 0;
        if (!::ReadFile(readEnd, buffer, available < sizeof buffer ? available : DWORD{sizeof buffer}, &n,
                        nullptr) ||
            n == 0)
            break;
        got.append(buffer, n);
    }
    CloseHandle(readEnd);
    r.out = got.substr(0, got.find('\n') == std::string::npos ? got.size() : got.find('\n') + 1);
    const ULONGLONG now = GetTickCount64();
    r.status = Finish(process, now < deadline ? static_cast<DWORD>(deadline - now) : 0);
    r.err = ReadFile(scratch.err);
    return r;
}

#else

namespace {

// Starts the program with the scratch input, standard output to the
// descriptor `out` and the scratch's error file.
pid_t Start(const std::filesystem::path& program, const std::vector<std::string>& args,
            const Scratch& scratch, int out, const std::optional<std::string>& client) {
    std::vector<std::string> strings = {program.string()};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(scratch.in.c_str(), O_RDONLY);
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
    return pid;
}

int StatusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

RunResult RunWithOutput(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::string& input, const std::optional<std::string>& client,
                        const std::filesystem::path* output) {
    Scratch scratch;
    WriteFile(scratch.in, input);
    const int out =
        open((output ? *output : scratch.out).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = Start(program, args, scratch, out, client);
    if (out >= 0) close(out);
    RunResult r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) r.status = StatusOf(status);
    if (!output) r.out = ReadFile(scratch.out);
    r.err = ReadFile(scratch.err);
    return r;
}

}  // namespace

namespace {

// Standard input from a pipe fed the parts `pause` apart, standard error
// read from errRead (whose other end, errWrite, the program gets).
RunResult RunPaced(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& parts, std::chrono::milliseconds pause, int errRead,
                   int errWrite) {
    Scratch scratch;
    RunResult r;
    // A program that ends before it has read all is told by the write's error.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return r;
    std::vector<std::string> strings = {program.string()};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int out = open(scratch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        if (out < 0) _exit(126);
        dup2(in[0], 0), dup2(out, 1), dup2(errWrite, 2);
        unsetenv("WENDRAK_CLIENT");
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(errWrite);
    if (out >= 0) close(out);
    // Standard error is read all along, so that the program never waits on it.
    const auto readFor = [&](int ms) {
        for (;;) {
            pollfd p{errRead, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return;
            char buffer[4096];
            const ssize_t n = read(errRead, buffer, sizeof buffer);
            if (n <= 0) return;
            r.err.append(buffer, static_cast<size_t>(n));
        }
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) readFor(static_cast<int>(pause.count()));
        if (write(in[1], parts[i].data(), parts[i].size()) < 0) break;
    }
    close(in[1]);
    readFor(30000);
    close(errRead);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) r.status = StatusOf(status);
    r.out = ReadFile(scratch.out);
    return r;
}

}  // namespace

RunResult RunProgramPaced(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& parts, std::chrono::milliseconds pause) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return {};
    return RunPaced(program, args, parts, pause, err[0], err[1]);
}

RunResult RunProgramOnTerminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& parts, std::chrono::milliseconds pause) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (terminal < 0 || tcgetattr(terminal, &raw) != 0) return {};
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    return RunPaced(program, args, parts, pause, master, terminal);
}

RunResult RunProgramClosingOutput(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const std::string& input, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    Scratch scratch;
    WriteFile(scratch.in, input);
    RunResult r;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return r;
    const Clock::time_point deadline = Clock::now() + limit;
    const auto left = [&] {
        return static_cast<int>(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    const pid_t pid = Start(program, args, scratch, pipeEnds[1], std::nullopt);
    close(pipeEnds[1]);
    std::string got;
    while (got.find('\n') == std::string::npos && left() > 0) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, left()) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    r.out = got.substr(0, got.find('\n') == std::string::npos ? got.size() : got.find('\n') + 1);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.status = StatusOf(status);
            break;
        }
        if (left() == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        poll(nullptr, 0, 10);
    }
    r.err = ReadFile(scratch.err);
    return r;
}

#endif

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::string& input, const std::optional<std::string>& client) {
    return RunWithOutput(program, args, input, client, nullptr);
}

RunResult RunProgramInto(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::string& input, const std::filesystem::path& output) {
    return RunWithOutput(program, args, input, std::nullopt, &output);
}

}  // namespace wendrak::cli::testing
