// The start-up benchmark's reference (scripts/bench-startup.sh): the windows
// that Wendrak.exe shows at start, made from the same resources with plain
// Win32 and no window layer. The main window from IDD_MAIN as a modal
// dialog, centred, with the application icon as its big and small icon; the
// four tab items; the four pages as child dialogs of the tab control, page 0
// shown and all placed below the tab row; a tooltip for each link label with
// its target as the one tool. It leaves out what the program itself does
// beyond making these windows: the pages' texts and list, the links' fonts,
// fitting and cursor.
#include <windows.h>
#include <commctrl.h>

#include "res/resource.h"

namespace {

HINSTANCE g_instance;

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

void AddTip(HWND label, const wchar_t* target) {
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, label, nullptr, g_instance, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = label;
    tool.uId = 1;
    GetClientRect(label, &tool.rect);
    tool.lpszText = const_cast<wchar_t*>(target);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Centre(HWND hWnd) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT window;
    GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    GetWindowRect(hWnd, &window);
    const RECT& area = monitor.rcWork;
    SetWindowPos(hWnd, nullptr, area.left + (area.right - area.left - (window.right - window.left)) / 2,
                 area.top + (area.bottom - area.top - (window.bottom - window.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InitMain(HWND dlg) {
    HICON icon = LoadIconW(g_instance, MAKEINTRESOURCEW(IDI_APP));
    SendMessageW(dlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(dlg, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

    HWND tabs = GetDlgItem(dlg, IDC_TABS);
    const wchar_t* labels[] = {L" 2Gump  2Anim ", L" Hex Dezimal Rechner ", L" Hilfe ", L" About "};
    for (int i = 0; i < 4; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(labels[i]);
        SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }

    const UINT templates[] = {IDD_PAGE_GUMPANIM, IDD_PAGE_BASECONV, IDD_PAGE_HELP, IDD_PAGE_ABOUT};
    HWND pages[4];
    for (int i = 0; i < 4; ++i)
        pages[i] = CreateDialogParamW(g_instance, MAKEINTRESOURCEW(templates[i]), tabs, &PageProc, 0);
    ShowWindow(pages[0], SW_SHOW);
    for (int i = 1; i < 4; ++i) ShowWindow(pages[i], SW_HIDE);
    RECT client, first{};
    GetClientRect(tabs, &client);
    SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    for (int i = 0; i < 4; ++i) {
        SetWindowPos(pages[i], HWND_TOP, first.left, first.bottom + 1, client.right - first.left - 1,
                     client.bottom - first.bottom - 2, i == 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    }

    AddTip(GetDlgItem(dlg, IDC_LINK_MAIL), L"mailto:bremmo@example.org");
    AddTip(GetDlgItem(dlg, IDC_LINK_HOME), L"http://tolvik.example.org/");
    Centre(dlg);
}

INT_PTR CALLBACK MainProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitMain(dlg);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_instance = instance;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, &MainProc, 0);
    return 0;
}
