/*
 * Ties window handles to CWnd objects and routes messages to them. SubclassWindow stores the
 * object in a slot of the window and installs LayerWndProc, which finds the object again for each
 * message. It offers the message to the child concerned, then to the window's own message map, and
 * last to the previous window procedure through Default. The link ends with WM_NCDESTROY or with
 * the object, whichever comes first.
 */
#include "wnd.h"

#include <optional>

namespace {

// Where a window keeps its object: a dialog of the layer (one whose dialog
// procedure is the layer's) in the dialog's own user slot, any other window
// in the window's user slot. Nothing else in the program uses either. A
// dialog the layer did not make, a message box say, has none: its slots are
// its own code's.
std::optional<int> ObjectSlot(HWND hWnd) {
    // WC_DIALOG is a class atom in pointer form, not a text, so comparing the numbers is enough.
    // This test comes first because DWLP_DLGPROC has a meaning for dialogs alone.
    if (GetClassLongPtrW(hWnd, GCW_ATOM) != reinterpret_cast<ULONG_PTR>(WC_DIALOG)) return GWLP_USERDATA;
    if (GetWindowLongPtrW(hWnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&layer::DialogProc))
        return DWLP_USER;
    return std::nullopt;
}

// The message each window procedure call is working on, for Default; one
// thread's, as the layer serves one thread.
struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The records live on the stack of their LayerWndProc calls; this links to the message that
    // was interrupted by a nested one.
    const CurrentMessage* outer;
};
const CurrentMessage* s_current = nullptr;

// A window's text in Windows-1252; empty for no window.
CString WindowText(HWND hWnd) {
    CStringW wide;
    if (hWnd) {
        const int length = GetWindowTextLengthW(hWnd);
        // The reported length can be larger than the text, so the copied count sets the final
        // length. The limit passed includes the NUL, hence length + 1.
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
    // The window itself survives its object and goes on with its previous procedure.
    Unsubclass();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    const std::optional<int> slot = hWnd ? ObjectSlot(hWnd) : std::nullopt;
    return slot ? reinterpret_cast<CWnd*>(GetWindowLongPtrW(hWnd, *slot)) : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    const std::optional<int> slot = hWnd ? ObjectSlot(hWnd) : std::nullopt;
    // Keeps the pairing one to one: it refuses an object that has a window, a window whose slot is
    // taken, and a dialog that has no slot.
    if (!slot || m_hWnd || GetWindowLongPtrW(hWnd, *slot)) return FALSE;
    m_hWnd = hWnd;
    // The slot is filled before the procedure is installed, so LayerWndProc finds the object from
    // its first message on. PreSubclassWindow runs in between, with m_hWnd valid but messages
    // still going to the old procedure.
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
    // The old procedure returns before the slot is cleared; LayerWndProc without an object would
    // pass messages to DefWindowProcW and bypass it.
    if (m_superProc) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    if (const std::optional<int> slot = ObjectSlot(m_hWnd)) SetWindowLongPtrW(m_hWnd, *slot, 0);
    m_hWnd = nullptr;
    m_superProc = nullptr;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null handle here equals HWND_TOP, so no insertAfter means the top of the Z order unless
    // flags has SWP_NOZORDER.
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
    // The temporary strings live until the call returns, so the pointer from GetString stays
    // valid. A null caption gives the system's default title.
    return ::MessageBoxW(m_hWnd, Widen(text ? text : ""), caption ? Widen(caption).GetString() : nullptr,
                         type);
}

BOOL CWnd::DestroyWindow() {
    // For an attached window, WM_NCDESTROY clears m_hWnd during this call, so calling it again
    // returns FALSE.
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

LRESULT CWnd::Default() {
    const CurrentMessage* m = s_current;
    // Returns 0 when no message is in progress or the innermost one belongs to another window;
    // passing that one on would give this window's procedure a foreign message.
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
        // GetParent returns the owner of a popup, so the walk ends at the first window that is not
        // a child. A key for a field on a page inside a dialog is offered to field, page and
        // dialog, in that order.
        if (hWnd == stop || !(GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}

bool CWnd::DispatchToMap(bool reflected, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The colour messages form one number range, and a single WM_CTLCOLOR entry serves them all;
    // reflected entries must name the exact message.
    const bool colour = !reflected && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    // The most derived map comes first and the first match wins, so a subclass's entry for a
    // command hides the base's.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if ((e.message != message && !(colour && e.message == WM_CTLCOLOR)) || e.reflected != reflected)
                continue;
            // The high word of wParam is the notification code and the low word the control ID. A
            // reflected entry needs no ID, because the child itself is asked.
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
    // WM_COMMAND and WM_CTLCOLORSTATIC carry the child's handle in lParam, WM_NOTIFY a header that
    // names it. Menu commands have a null lParam and are not reflected.
    HWND child = message != WM_NOTIFY ? reinterpret_cast<HWND>(lParam) : header ? header->hwndFrom : nullptr;
    if (!child || GetParent(child) != m_hWnd) return false;
    CWnd* wnd = FromHandlePermanent(child);
    return wnd && wnd->DispatchToMap(true, message, wParam, lParam, result);
}

LRESULT CALLBACK CWnd::LayerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    // Reached by messages that arrive when the slot holds no object.
    if (!wnd) return DefWindowProcW(hWnd, message, wParam, lParam);

    const CurrentMessage current{hWnd, message, wParam, lParam, s_current};
    s_current = &current;
    const LRESULT result = layer::Contained<LRESULT>(0, [&] {
        LRESULT handled = 0;
        // A child that handles the reflected message ends it there, and the parent's map is not
        // asked.
        if (wnd->ReflectToChild(message, wParam, lParam, handled) ||
            wnd->DispatchToMap(false, message, wParam, lParam, handled)) {
            return handled;
        }
        return wnd->Default();
    });
    // The last message a window gets, so the object is detached after handling, while Default
    // could still use m_superProc. The m_hWnd cleared here also ends the loop of a modal dialog.
    if (message == WM_NCDESTROY) wnd->Unsubclass();
    // Makes the interrupted outer message current again for its own later call of Default.
    s_current = current.outer;
    return result;
}
