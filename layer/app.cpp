/*
 * Keeps a pointer to the application object from its construction to its destruction and runs it
 * through that pointer: AfxWinMain calls InitInstance, then ExitInstance, whose value it returns.
 * AfxMessageBox uses the same pointer for an owner window and a caption, and falls back to the
 * active window and the executable's base name.
 */
#include "app.h"

namespace {
CWinApp* g_app = nullptr;
}

CStringW AfxModuleBaseName() {
    CStringW path;
    for (int size = MAX_PATH;; size *= 2) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.GetBufferSetLength(size), static_cast<DWORD>(size));
        if (length == 0) return {};
        // A path that does not fit makes the call return the full buffer size, so a smaller length
        // means a complete path; otherwise the buffer doubles, from 260 to 520 and on.
        if (length < static_cast<DWORD>(size)) {
            path.Truncate(static_cast<int>(length));
            break;
        }
    }
    std::wstring_view name = path.Str();
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    // A leading dot is no extension: ".tool" stays whole, while "a.b.exe" becomes "a.b".
    if (dot != std::wstring_view::npos && dot > 0) name.remove_suffix(name.size() - dot);
    return CStringW(name);
}

CWinApp::CWinApp(const char* appName) : m_appName(appName ? Widen(appName) : AfxModuleBaseName()) {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return FALSE;
}
int CWinApp::ExitInstance() {
    return 0;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
}

CWinApp* AfxGetApp() {
    return g_app;
}

int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->InitInstance();
    return app->ExitInstance();
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    CWinApp* app = AfxGetApp();
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    if (!owner) owner = GetActiveWindow();
    const CStringW caption = app ? app->AppName() : AfxModuleBaseName();
    return MessageBoxW(owner, Widen(text ? text : ""), caption, type);
}
