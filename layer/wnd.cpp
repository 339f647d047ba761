#include "wnd.h"

namespace {

constexpr wchar_t kObjectProperty[] = L"Wendrak.CWnd";

// The message each window procedure call is working on, for Default; one
// thread's, as the layer serves one thread.
struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const CurrentMessage* outer;
};
const CurrentMessage* s_current = nullptr;

// A window's text in Windows-1252; empty for no window.
CString WindowText(HWND hWnd) {
    CStringW wide;
    if (hWnd) {
        const int length = GetWindowTextLengthW(hWnd);
        wide.Truncate(GetWindowTextW(hWnd, wide.GetBufferSetLength(length), length + 1));
    }
    return Narrow(wide.Str());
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
    return hWnd ? static_cast<CWnd*>(GetPropW(hWnd, kObjectProperty)) : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
    m_hWnd = hWnd;
    SetPropW(hWnd, kObjectProperty, this);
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
    RemovePropW(m_hWnd, kObjectProperty);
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
    ::SetDlgItemTextW(m_hWnd, id, Widen(text ? text : ""));
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return ::MessageBoxW(m_hWnd, Widen(text ? text : ""), caption ? Widen(caption).GetString() : nullptr,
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
    const CurrentMessage* m = s_current;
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

    const CurrentMessage current{hWnd, message, wParam, lParam, s_current};
    s_current = &current;
    const LRESULT result = layer::Contained<LRESULT>(0, [&] {
        LRESULT handled = 0;
        if (wnd->ReflectToChild(message, wParam, lParam, handled) ||
            wnd->DispatchToMap(false, message, wParam, lParam, handled)) {
            return handled;
        }
        return wnd->Default();
    });
    if (message == WM_NCDESTROY) wnd->Unsubclass();
    s_current = current.outer;
    return result;
}
