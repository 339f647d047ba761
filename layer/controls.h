// Thin wrappers of the standard controls that the program attaches to.
#pragma once

#include "wnd.h"

#include <commctrl.h>

class CButton : public CWnd {};

class CStatic : public CWnd {};

class CTabCtrl : public CWnd {
public:
    // Inserts a text-only item.
    LONG InsertItem(int item, const char* text) {
        std::wstring wide = Widen(text ? text : "");
        TCITEMW tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = wide.data();
        return static_cast<LONG>(
            SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&tab)));
    }
};
