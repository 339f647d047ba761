// The data exchange functions declared in wnd.h; apart from the window
// base, since the list box one reads through the controls.
#include "controls.h"
#include "wnd.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (!control.m_hWnd) control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    if (pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->GetDlgItemText(id, value);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_LBString(CDataExchange* pDX, int id, CString& value) {
    HWND list = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!pDX->m_bSaveAndValidate) {
        // Every entry begins with the empty text; the selection stays instead.
        if (value.IsEmpty()) return;
        SendMessageW(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(Widen(value.Str()).GetString()));
        return;
    }
    ListBoxText(list, SendMessageW(list, LB_GETCURSEL, 0, 0), value);
}
