// CWnd and its message maps: the window layer's base.
//
// A CWnd is little more than its HWND. It attaches to an existing window by
// subclassing it (SubclassWindow; DDX_Control does it for dialog controls),
// keeps itself in the window's user slot (a dialog in the dialog's own,
// DWLP_USER) until it lets go, and from then on routes the window's messages
// through its message map:
//
//   const MessageMap* CMyPage::GetMessageMap() const {
//       static const MessageEntry entries[] = {
//           OnCommand<&CMyPage::OnGo>(BN_CLICKED, IDC_GO),
//           OnMessage<&CMyPage::OnLButtonDown>(WM_LBUTTONDOWN),
//       };
//       static const MessageMap map{CDialog::GetMessageMap(), entries};
//       return &map;
//   }
//
// A message no entry takes goes to the window's own procedure (Default).
// A parent's WM_COMMAND, WM_NOTIFY and WM_CTLCOLORSTATIC for a direct child go
// first to that child's object, if its map takes them as reflected messages
// (OnReflected, OnReflectedCommand, OnReflectedNotify). An entry for WM_CTLCOLOR takes the
// colour requests of every kind (WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, ...).
// No exception leaves a window procedure (layer::Contained).
//
// The layer serves the windows of one thread, as the program has one thread:
// it keeps no per-thread state, and the program's build makes its statics
// without locks.
#pragma once

#include <windows.h>

#include <span>

#include "cstring.h"

class CWnd;
class CDataExchange;

// The colour requests of all kinds, as one message-map entry takes them.
inline constexpr UINT WM_CTLCOLOR = 0x0019;

struct CPoint : POINT {
    CPoint(int px = 0, int py = 0) : POINT{px, py} {}
};

// A device context handed to a handler; it owns nothing.
class CDC {
public:
    explicit CDC(HDC dc) : m_hDC(dc) {}
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    void FillSolidRect(const RECT* rect, COLORREF color) {
        const COLORREF old = ::SetBkColor(m_hDC, color);
        ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
        ::SetBkColor(m_hDC, old);
    }
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HDC m_hDC;
};

using MessageThunk = LRESULT (*)(CWnd& target, UINT message, WPARAM wParam, LPARAM lParam);

struct MessageEntry {
    UINT message;    // WM_COMMAND or WM_NOTIFY for control notifications
    UINT code;       // notification code, for WM_COMMAND and WM_NOTIFY
    UINT id;         // control ID, for WM_COMMAND sent to the parent
    bool reflected;  // taken by the child when its parent receives it
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* base;
    std::span<const MessageEntry> entries;
};

namespace layer {

template <class T>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};

// The layer decodes wParam and lParam once, by the handler's signature.
template <class C>
LRESULT Invoke(C& c, void (C::*h)(), UINT, WPARAM, LPARAM) {
    (c.*h)();
    return 0;
}
template <class C>
LRESULT Invoke(C& c, void (C::*h)(UINT, CPoint), UINT, WPARAM wParam, LPARAM lParam) {
    (c.*h)(static_cast<UINT>(wParam),
           CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return 0;
}
template <class C>
LRESULT Invoke(C& c, void (C::*h)(UINT_PTR), UINT, WPARAM wParam, LPARAM) {
    (c.*h)(wParam);
    return 0;
}
template <class C>
LRESULT Invoke(C& c, BOOL (C::*h)(CDC*), UINT, WPARAM wParam, LPARAM) {
    CDC dc(reinterpret_cast<HDC>(wParam));
    return (c.*h)(&dc);
}
// WM_SETCURSOR: the window under the pointer, the hit-test code, the mouse message.
CWnd* ObjectOf(HWND hWnd);
template <class C>
LRESULT Invoke(C& c, BOOL (C::*h)(CWnd*, UINT, UINT), UINT, WPARAM wParam, LPARAM lParam) {
    return (c.*h)(ObjectOf(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
}
// A colour request reflected to the control it concerns.
template <class C>
LRESULT Invoke(C& c, HBRUSH (C::*h)(CDC*, UINT), UINT message, WPARAM wParam, LPARAM) {
    CDC dc(reinterpret_cast<HDC>(wParam));
    return reinterpret_cast<LRESULT>((c.*h)(&dc, message - WM_CTLCOLORMSGBOX));
}
// A colour request to the parent; the control's object is null when none is
// attached to it.
template <class C>
LRESULT Invoke(C& c, HBRUSH (C::*h)(CDC*, CWnd*, UINT), UINT message, WPARAM wParam, LPARAM lParam) {
    CDC dc(reinterpret_cast<HDC>(wParam));
    return reinterpret_cast<LRESULT>(
        (c.*h)(&dc, ObjectOf(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
}

// The dialog procedure of every dialog the layer makes (dialog.cpp).
INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

template <auto Handler>
LRESULT Thunk(CWnd& target, UINT message, WPARAM wParam, LPARAM lParam) {
    using C = typename MemberOf<decltype(Handler)>::type;
    return Invoke(static_cast<C&>(target), Handler, message, wParam, lParam);
}

// Calls f and gives its result, or fallback when f lets an exception out: so
// no exception leaves a window procedure. The program is built without
// exceptions, and nothing in it can throw (memory.h); its tests are built
// with them, and a handler of theirs throws to prove the catch.
template <class R, class F>
R Contained(R fallback, F&& f) noexcept {
#if __cpp_exceptions
    try {
        return f();
    } catch (...) {
        return fallback;
    }
#else
    (void)fallback;
    return f();
#endif
}

}  // namespace layer

template <auto Handler>
constexpr MessageEntry OnMessage(UINT message) {
    return {message, 0, 0, false, &layer::Thunk<Handler>};
}
template <auto Handler>
constexpr MessageEntry OnCommand(UINT code, UINT id) {
    return {WM_COMMAND, code, id, false, &layer::Thunk<Handler>};
}
template <auto Handler>
constexpr MessageEntry OnReflected(UINT message) {
    return {message, 0, 0, true, &layer::Thunk<Handler>};
}
template <auto Handler>
constexpr MessageEntry OnReflectedCommand(UINT code) {
    return {WM_COMMAND, code, 0, true, &layer::Thunk<Handler>};
}
template <auto Handler>
constexpr MessageEntry OnReflectedNotify(UINT code) {
    return {WM_NOTIFY, code, 0, true, &layer::Thunk<Handler>};
}

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    // The object attached to a window, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // FALSE for a window that has an object already, and for a dialog that
    // the layer did not make.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void SetFocus() { ::SetFocus(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    void GetWindowText(CString& text) const;
    void GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, const char* text);
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
    virtual BOOL DestroyWindow();

    // Binds the controls and members of DoDataExchange: pulls the controls
    // into the members when save is TRUE, pushes the members otherwise.
    BOOL UpdateData(BOOL save = TRUE);

    // Offers msg to each object from its target window up to stop, innermost
    // first; TRUE when one of them has dealt with it.
    static BOOL WalkPreTranslateMessage(HWND stop, MSG* msg);

    HWND m_hWnd = nullptr;
    static const CWnd wndTop;

protected:
    // The current message, handed on to the window's own procedure.
    LRESULT Default();

    virtual const MessageMap* GetMessageMap() const;
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void PreSubclassWindow();
    virtual BOOL PreTranslateMessage(MSG* msg);

private:
    static LRESULT CALLBACK LayerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool DispatchToMap(bool reflected, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Unsubclass();

    WNDPROC m_superProc = nullptr;
};

// The direction and the dialog of one data exchange.
class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// The data exchange functions (data_exchange.cpp).
// Attaches the control object to the dialog's control on the first exchange.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// The control's text and the member, in the exchange's direction.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// A list box: pushing selects the first entry that begins with the value
// (case ignored), and leaves the selection as it is for an empty value;
// pulling reads the selected entry, or empties the value.
void DDX_LBString(CDataExchange* pDX, int id, CString& value);
