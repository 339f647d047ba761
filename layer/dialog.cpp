/*
 * Creates dialogs from template resources, ties each window to its object and, for DoModal, runs a
 * message loop until the dialog ends. Create and DoModal both go through CreateFromTemplate, which
 * passes the object along as the creation parameter; DialogProc takes it from WM_INITDIALOG,
 * attaches the window and calls OnInitDialog. After that, messages reach the object through the
 * CWnd window procedure. For a modal dialog EndDialog just records the result, and DoModal
 * destroys the window.
 */
#include "dialog.h"

#include <commctrl.h>

namespace {

// The tab strip and tooltips are common controls; their classes are
// registered before the first dialog is made.
void RegisterCommonControls() {
    // A static initialiser runs once, so later dialogs skip the registration.
    static const bool registered = [] {
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)registered;
}

void CentreOnScreen(HWND hWnd) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT window;
    if (!GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
        !GetWindowRect(hWnd, &window)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // Half the spare room goes on each side: a window 400 wide in a work area from 0 to 1920
    // starts at 760.
    SetWindowPos(hWnd, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CDialog::~CDialog() {
    // The derived part of the object is already gone here, so messages sent during the destruction
    // no longer reach a subclass's overrides.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

HWND CDialog::CreateFromTemplate(UINT templateId, HWND parent) {
    RegisterCommonControls();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    auto* dialogTemplate = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
    if (!dialogTemplate) return nullptr;
    return CreateDialogIndirectParamW(instance, dialogTemplate, parent, &layer::DialogProc,
                                      reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    // An object holds one window at a time; a second Create fails until the first window is gone.
    if (m_hWnd) return FALSE;
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    return CreateFromTemplate(templateId, parent ? parent->m_hWnd : nullptr) != nullptr;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd) return -1;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // An owner that was already disabled, for instance by another modal dialog, must stay so
    // afterwards; this remembers whether to enable it again.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);

    // Set before the window exists, because OnInitDialog runs during creation and may call
    // EndDialog; m_ended is then true and the loop is never entered. The result stays -1 if the
    // window is destroyed without EndDialog.
    m_modal = true;
    m_ended = false;
    m_result = -1;
    const bool created = CreateFromTemplate(m_nIDTemplate, owner) != nullptr;
    MSG msg;
    while (created && !m_ended && m_hWnd) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // This loop has taken the WM_QUIT, so it is posted again for the loop outside, with
            // the same exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        if (!WalkPreTranslateMessage(m_hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Comes before the dialog is hidden and destroyed: with the owner still disabled, Windows
    // would activate some other window.
    if (disableOwner) EnableWindow(owner, TRUE);
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::DestroyWindow(m_hWnd);
    }
    m_modal = false;
    return created ? m_result : -1;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    // The modal window stays alive until the loop sees m_ended, so the handler that called this
    // can still use it.
    if (m_modal) {
        m_ended = true;
        PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
    } else {
        ::EndDialog(m_hWnd, result);  // a modeless dialog is hidden
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}

const MessageMap* CDialog::GetMessageMap() const {
    static const MessageEntry entries[] = {
        OnCommand<&CDialog::OnOK>(BN_CLICKED, IDOK),
        OnCommand<&CDialog::OnCancel>(BN_CLICKED, IDCANCEL),
    };
    // The qualified call is not virtual and yields the base map, so a search that fails in these
    // entries goes on in CWnd's.
    static const MessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Limits IsDialogMessageW to keys. TRUE means that it has already processed the key, so the
    // loop must not dispatch it as well.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return IsDialogMessageW(m_hWnd, msg);
}

INT_PTR CALLBACK layer::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    // FALSE leaves a message to the dialog manager's own handling.
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog->SubclassWindow(hWnd)) return TRUE;

    RECT before{}, after{};
    GetWindowRect(hWnd, &before);
    const BOOL focusDefault = layer::Contained<BOOL>(TRUE, [&] { return dialog->OnInitDialog(); });
    GetWindowRect(hWnd, &after);
    // Any move or resize by OnInitDialog counts as placing the dialog. A child dialog is not
    // centred either, as its position belongs to its parent.
    const bool placed = !EqualRect(&before, &after);
    if (!(GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) && !placed) CentreOnScreen(hWnd);
    return focusDefault;
}
