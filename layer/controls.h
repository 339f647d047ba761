// Thin wrappers of the standard controls that the program attaches to.
#pragma once

#include "wnd.h"

#include <commctrl.h>

class CButton : public CWnd {};

class CStatic : public CWnd {};

// The text of a list box entry; false, and the text emptied, when the index
// is outside the list.
bool ListBoxText(HWND list, LRESULT index, CString& text);

class CListBox : public CWnd {
public:
    int AddString(const char* text) {
        return static_cast<int>(
            SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text ? text : "").GetString())));
    }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    void GetText(int index, CString& text) const { ListBoxText(m_hWnd, index, text); }
};

// A tooltip; its tools are rectangles of other windows, identified by an ID.
class CToolTipCtrl : public CWnd {
public:
    ~CToolTipCtrl() override { DestroyWindow(); }
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR id);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id);
    // Lets the tooltip see a message meant for one of its tools.
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};

class CTabCtrl : public CWnd {
public:
    // Inserts a text-only item.
    LONG InsertItem(int item, const char* text) {
        CStringW wide = Widen(text ? text : "");
        TCITEMW tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = wide.GetBuffer();
        return static_cast<LONG>(
            SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&tab)));
    }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
};
