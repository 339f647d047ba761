// Looks at a running Wendrak from outside, for the end-to-end test: where its
// controls are on the screen and what they show. Run under Wine:
//
//   probe wait            waits until Wendrak's window is up
//   probe at ID           screen centre of control ID on the shown page, or
//                         of the main window's own control ID
//   probe rect ID         screen rectangle of control ID: x y width height
//   probe tip             text of Wendrak's tooltip that is shown, if any
//   probe tab N           screen centre of tab N
//   probe item ID N       screen centre of entry N of list box ID
//   probe checked ID      1 if button ID is checked, else 0
//   probe box             text of the message box that is open, if any
//   probe boxok           screen centre of that box's OK button
//   probe closebox        a screen point on the title bar's close box
//   probe text ID         text of control ID, as probe at finds it (UTF-8)
//   probe texts           texts of all controls of the shown page, in
//                         their order, one line each ("[image]" for an
//                         image static)
//   probe page            index of the page that is shown
//   probe selected        index of the tab that is selected
//   probe window          the main window's rectangle: x y width height
//   probe gone            waits until the window has closed
//   probe hold            stays alive, doing nothing, until killed
//   probe loaded DLL      1 if Wendrak's process has DLL loaded, else 0
//   probe starttime RUNS EXE...
//                         starts each EXE in turn, RUNS rounds, and prints
//                         "INDEX MS" for each start (INDEX counts the EXEs
//                         from 1): the milliseconds from the start until its
//                         window shows and it has gone idle; then closes it
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND MainWindow() {
    return FindWindowW(L"#32770", L"Wendrak");
}

HWND Tabs() {
    return GetDlgItem(MainWindow(), 1000);
}

// The pages are the tab control's children; the layout leaves page 0 at
// the bottom of their order and page 3 on top.
HWND Page(int index) {
    HWND child = GetWindow(Tabs(), GW_CHILD);
    for (HWND last = child ? GetWindow(child, GW_HWNDLAST) : nullptr; last;
         last = GetWindow(last, GW_HWNDPREV)) {
        if (index-- == 0) return last;
    }
    return nullptr;
}

int ShownPage() {
    for (int i = 0; i < 4; ++i) {
        if (IsWindowVisible(Page(i))) return i;
    }
    return -1;
}

HWND Control(int id) {
    HWND page = Page(ShownPage());
    HWND control = page ? GetDlgItem(page, id) : nullptr;
    return control ? control : GetDlgItem(MainWindow(), id);
}

// TCM_GETITEMRECT writes into the tab control's own process, so the
// rectangle goes through a buffer there. (The system carries LB_GETITEMRECT
// across processes itself.)
bool TabRect(int index, RECT& rect) {
    DWORD pid = 0;
    GetWindowThreadProcessId(Tabs(), &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    bool ok =
        remote &&
        SendMessageW(Tabs(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)) &&
        ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return ok;
}

// A tooltip of Wendrak's that is on the screen.
HWND ShownTip() {
    struct Search {
        DWORD pid;
        HWND found;
    } search{0, nullptr};
    GetWindowThreadProcessId(MainWindow(), &search.pid);
    EnumWindows(
        [](HWND hWnd, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t className[32] = {};
            GetClassNameW(hWnd, className, 32);
            DWORD pid = 0;
            GetWindowThreadProcessId(hWnd, &pid);
            if (pid != s->pid || lstrcmpiW(className, TOOLTIPS_CLASSW) != 0 || !IsWindowVisible(hWnd))
                return TRUE;
            s->found = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The message box Wendrak has open: a dialog of its thread titled "Fehler".
HWND MessageBoxWindow() {
    HWND box = FindWindowW(L"#32770", L"Fehler");
    return box && IsWindowVisible(box) ? box : nullptr;
}

// The text of a window of another process, as UTF-8 on its own line.
void PrintText(HWND hWnd) {
    wchar_t text[1024] = {};
    SendMessageW(hWnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));  // across processes
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::fwrite(utf8, 1, std::strlen(utf8), stdout);
    std::printf("\n");
}

void PrintCentre(const RECT& r) {
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool WaitFor(bool wantWindow) {
    for (int i = 0; i < 200; ++i) {
        HWND w = MainWindow();
        if (wantWindow ? (w && IsWindowVisible(w)) : !w) return true;
        Sleep(50);
    }
    return false;
}

int Fail(const char* what) {
    std::fprintf(stderr, "probe: %s\n", what);
    return 1;
}

// The milliseconds from the start of exe until its window is visible and
// it waits for input with nothing left to do; negative when it fails.
double StartTime(const char* exe) {
    if (MainWindow()) {
        Fail("Wendrak is running already");
        return -1;
    }
    std::string commandLine = std::string("\"") + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Fail("cannot start the program");
        return -1;
    }
    // Idle first: a process is idle once it first waits for input, and
    // Wendrak shows its window before its first wait.
    WaitForInputIdle(process.hProcess, 20000);
    HWND window = nullptr;
    for (int i = 0; i < 20000 && !(window && IsWindowVisible(window)); ++i) {
        window = MainWindow();
        if (!(window && IsWindowVisible(window))) Sleep(1);
    }
    QueryPerformanceCounter(&shown);
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!window) {
        Fail("no window appeared");
        return -1;
    }
    return 1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

int StartTimes(int rounds, char** exes, int count) {
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < count; ++i) {
            const double ms = StartTime(exes[i]);
            if (ms < 0) return 1;
            std::printf("%d %.1f\n", i + 1, ms);
            std::fflush(stdout);
        }
    }
    return 0;
}

// Whether the process of Wendrak's window has a module of that file name.
bool Loaded(const char* dll) {
    DWORD pid = 0;
    GetWindowThreadProcessId(MainWindow(), &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return false;
    HMODULE modules[512];
    DWORD bytes = 0;
    bool found = false;
    if (EnumProcessModules(process, modules, sizeof modules, &bytes)) {
        const DWORD count = std::min<DWORD>(bytes / sizeof modules[0], 512);
        for (DWORD i = 0; i < count && !found; ++i) {
            char name[MAX_PATH] = {};
            found = GetModuleBaseNameA(process, modules[i], name, MAX_PATH) && lstrcmpiA(name, dll) == 0;
        }
    }
    CloseHandle(process);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Fail(
            "usage: probe "
            "wait|at|rect|tip|tab|item|checked|box|boxok|closebox|text|page|selected|window|gone|"
            "hold|loaded|starttime");
    const std::string verb = argv[1];
    const int arg = argc > 2 ? std::atoi(argv[2]) : 0;

    if (verb == "hold") {
        GetDesktopWindow();
        Sleep(INFINITE);
    }
    if (verb == "starttime" && argc > 3) return StartTimes(arg, argv + 3, argc - 3);
    if (verb == "wait") return WaitFor(true) ? 0 : Fail("no Wendrak window");
    if (verb == "gone") return WaitFor(false) ? 0 : Fail("Wendrak's window is still open");
    if (!MainWindow()) return Fail("no Wendrak window");

    if (verb == "at" || verb == "text") {
        HWND control = Control(arg);
        if (!control) return Fail("no such control");
        if (verb == "at") {
            RECT r;
            GetWindowRect(control, &r);
            PrintCentre(r);
            return 0;
        }
        PrintText(control);
        return 0;
    }
    if (verb == "rect") {
        HWND control = Control(arg);
        if (!control) return Fail("no such control");
        RECT r;
        GetWindowRect(control, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (verb == "tip") {
        HWND tip = ShownTip();
        if (!tip) return Fail("no tooltip shown");
        PrintText(tip);
        return 0;
    }
    if (verb == "tab") {
        RECT r{};
        if (!TabRect(arg, r)) return Fail("no such tab");
        MapWindowPoints(Tabs(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        PrintCentre(r);
        return 0;
    }
    if (verb == "item" && argc > 3) {
        RECT r{};
        HWND list = Control(arg);
        if (SendMessageW(list, LB_GETITEMRECT, std::atoi(argv[3]), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return Fail("no such entry");
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
        PrintCentre(r);
        return 0;
    }
    if (verb == "checked") {
        std::printf("%d\n", SendMessageW(Control(arg), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
        return 0;
    }
    if (verb == "boxok") {
        HWND ok = GetDlgItem(MessageBoxWindow(), IDOK);
        if (!ok) return Fail("no message box");
        RECT r;
        GetWindowRect(ok, &r);
        PrintCentre(r);
        return 0;
    }
    if (verb == "box") {
        HWND box = MessageBoxWindow();
        if (!box) return Fail("no message box");
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[16] = {};
            GetClassNameW(child, className, 16);
            if (lstrcmpiW(className, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
                PrintText(child);
                return 0;
            }
        }
        return Fail("a message box without text");
    }
    if (verb == "closebox") {
        RECT r, box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
        GetWindowRect(MainWindow(), &r);
        for (LONG y = r.top; y < r.top + 40; ++y) {
            for (LONG x = r.right - 80; x < r.right; ++x) {
                if (SendMessageW(MainWindow(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTCLOSE) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
        if (box.left > box.right) return Fail("no close box");
        PrintCentre(box);
        return 0;
    }
    if (verb == "texts") {
        for (HWND child = GetWindow(Page(ShownPage()), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[16] = {};
            GetClassNameW(child, className, 16);
            const LONG type = GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK;
            if (lstrcmpiW(className, L"Static") == 0 && (type == SS_BITMAP || type == SS_ICON))
                std::printf("[image]\n");
            else
                PrintText(child);
        }
        return 0;
    }
    if (verb == "loaded" && argc > 2) {
        std::printf("%d\n", Loaded(argv[2]) ? 1 : 0);
        return 0;
    }
    if (verb == "page") {
        std::printf("%d\n", ShownPage());
        return 0;
    }
    if (verb == "selected") {
        std::printf("%d\n", static_cast<int>(SendMessageW(Tabs(), TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    if (verb == "window") {
        RECT r;
        GetWindowRect(MainWindow(), &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    return Fail("unknown verb");
}
