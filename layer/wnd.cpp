#include "wnd.h"

#include <optional>

namespace {

// Where a window keeps its object: a dialog of the layer (one whose dialog
// procedure is the layer's) in the dialog's own user slot, any other window
// in the window's user slot. Nothing else in the program uses either. A
// dialog the layer did not make, a message box say, has none: its slots are
// its own code's.
std::optional<int> ObjectSlot(HWND hWnd) {
    if (GetClassLongPtrW(hWnd, GCW_ATOM) != reinterpret_cast<ULONG_PTR>(WC_DIALOG)) return GWLP_USERDATA;
    if (GetWindowLongPtrW(hWnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&layer::DialogProc))
        return DWLP_USER;
    return std::nullopt;
}

// The message each window procedure call is working on, for Default.
struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const CurrentMessage* outer;
};
thread_local const CurrentMessage* t_current = nullptr;

// A window's text in Windows-1252; empty for no window.
CString WindowText(HWND hWnd) {
    std::wstring wide(static_cast<size_t>(hWnd ? GetWindowTextLengthW(hWnd) : 0) + 1, L'\0');
    const int copied = hWnd ? GetWindowTextW(hWnd, wide.data(), static_cast<int>(wide.size())) : 0;
    wide.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return Narrow(wide);
}

}  // namespace

const CWnd CWnd::wndTop;

CWnd* layer::ObjectOf(HWND hWnd) {
    return CWnd::FromHandlePermanent(hWnd);
}

CWnd::~CWnd() {
    Unsubclass();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    const std::optional<int> slot = hWnd ? ObjectSlot(hWnd) : std::nullopt;
    return slot ? reinterpret_cast<CWnd*>(GetWindowLongPtrW(hWnd, *slot)) : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    const std::optional<int> slot = hWnd ? ObjectSlot(hWnd) : std::nullopt;
    if (!slot || m_hWnd || GetWindowLongPtrW(hWnd, *slot)) return FALSE;
    m_hWnd = hWnd;
    SetWindowLongPtrW(hWnd, *slot, reinterpret_cast<LONG_PTR>(this));
    PreSubclassWindow();
    m_superProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::LayerWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

void CWnd::Unsubclass() {
    if (!m_hWnd) return;
    if (m_superProc) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    if (const std::optional<int> slot = ObjectSlot(m_hWnd)) SetWindowLongPtrW(m_hWnd, *slot, 0);
    m_hWnd = nullptr;
    m_superProc = nullptr;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::GetWindowText(CString& text) const {
    text = WindowText(m_hWnd);
}

void CWnd::GetDlgItemText(int id, CString& text) const {
    text = WindowText(GetDlgItem(id));
}

void CWnd::SetDlgItemText(int id, const char* text) {
    ::SetDlgItemTextW(m_hWnd, id, Widen(text ? text : "").c_str());
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ::MessageBoxW(m_hWnd, Widen(text ? text : "").c_str(), caption ? Widen(caption).c_str() : nullptr,
                         type);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

LRESULT CWnd::Default() {
    const CurrentMessage* m = t_current;
    if (!m || m->hWnd != m_hWnd || !m_superProc) return 0;
    return CallWindowProcW(m_superProc, m->hWnd, m->message, m->wParam, m->lParam);
}

const MessageMap* CWnd::GetMessageMap() const {
    static const MessageMap map{nullptr, {}};
    return &map;
}

void CWnd::DoDataExchange(CDataExchange*) {}
void CWnd::PreSubclassWindow() {}
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateMessage(HWND stop, MSG* msg) {
    for (HWND hWnd = msg->hwnd; hWnd; hWnd = GetParent(hWnd)) {
        CWnd* wnd = FromHandlePermanent(hWnd);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        if (hWnd == stop || !(GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}

bool CWnd::DispatchToMap(bool reflected, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const bool colour = !reflected && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if ((e.message != message && !(colour && e.message == WM_CTLCOLOR)) || e.reflected != reflected)
                continue;
            if (message == WM_COMMAND &&
                (e.code != HIWORD(wParam) || (!reflected && e.id != LOWORD(wParam)))) {
                continue;
            }
            if (message == WM_NOTIFY && e.code != reinterpret_cast<const NMHDR*>(lParam)->code) continue;
            result = e.thunk(*this, message, wParam, lParam);
            return true;
        }
    }
    return false;
}

// The messages a parent hands back to the child they concern.
bool CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_COMMAND && message != WM_NOTIFY && message != WM_CTLCOLORSTATIC) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    HWND child = message != WM_NOTIFY ? reinterpret_cast<HWND>(lParam) : header ? header->hwndFrom : nullptr;
    if (!child || GetParent(child) != m_hWnd) return false;
    CWnd* wnd = FromHandlePermanent(child);
    return wnd && wnd->DispatchToMap(true, message, wParam, lParam, result);
}

LRESULT CALLBACK CWnd::LayerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (!wnd) return DefWindowProcW(hWnd, message, wParam, lParam);

    const CurrentMessage current{hWnd, message, wParam, lParam, t_current};
    t_current = &current;
    LRESULT result = 0;
    try {
        if (!wnd->ReflectToChild(message, wParam, lParam, result) &&
            !wnd->DispatchToMap(false, message, wParam, lParam, result)) {
            result = wnd->Default();
        }
    } catch (...) {
        result = 0;
    }
    if (message == WM_NCDESTROY) wnd->Unsubclass();
    t_current = current.outer;
    return result;
}
