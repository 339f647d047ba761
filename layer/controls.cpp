/*
 * Reads list box entries and manages a tooltip window through wide control messages, converting
 * between the program's 8-bit texts and UTF-16 on the way. CToolTipCtrl::Create must succeed
 * before tools are added, because AddTool and UpdateTipText send to its window; a tool is known by
 * its window and ID together.
 */
#include "controls.h"

bool ListBoxText(HWND list, LRESULT index, CString& text) {
    const LRESULT length = index < 0 ? LB_ERR : SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) {
        text.Empty();
        return false;
    }
    CStringW wide;
    wchar_t* buffer = wide.GetBufferSetLength(static_cast<int>(length));
    // The announced length may exceed the text, so the count really copied decides; an LB_ERR here
    // is negative and leaves an empty text.
    wide.Truncate(static_cast<int>(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer))));
    text = Narrow(wide.Str());
    return true;
}

namespace {

// The size every version of the tooltip control accepts.
TOOLINFOW ToolInfo(CWnd* wnd, UINT_PTR id, CStringW& text) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = wnd->m_hWnd;
    tool.uId = id;
    // Points into the caller's string, which must therefore outlive the message that carries this
    // structure.
    tool.lpszText = text.GetBuffer();
    return tool;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    if (m_hWnd) return FALSE;
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tip) return FALSE;
    if (SubclassWindow(tip)) return TRUE;
    ::DestroyWindow(tip);
    return FALSE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR id) {
    CStringW wide = Widen(text ? text : "");
    TOOLINFOW tool = ToolInfo(wnd, id, wide);
    if (rect) tool.rect = *rect;
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id) {
    CStringW wide = Widen(text ? text : "");
    TOOLINFOW tool = ToolInfo(wnd, id, wide);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}
