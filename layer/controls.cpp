#include "controls.h"

bool ListBoxText(HWND list, LRESULT index, CString& text) {
    const LRESULT length = index < 0 ? LB_ERR : SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) {
        text.Empty();
        return false;
    }
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    text = Narrow(wide);
    return true;
}
