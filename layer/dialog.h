// CDialog: a dialog from a template in the program's resources.
//
// DoModal runs the dialog in its own loop, which offers each message to
// PreTranslateMessage from the target window up to the dialog; a dialog takes
// the keys meant for itself or its controls there (IsDialogMessage), so a
// child dialog that holds the focus handles its own keys. Create makes a
// modeless dialog, for instance a page inside another window. OnInitDialog
// runs inside either; a popup dialog that it leaves where the template put it
// is then centred on the screen.
#pragma once

#include "wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
    ~CDialog() override;

    INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Enter pulls the controls into the members first; both end the dialog.
    virtual void OnOK();
    virtual void OnCancel();

    // The platform's own answer to a colour request: the dialog's colours.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

private:
    HWND CreateFromTemplate(UINT templateId, HWND parent);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool m_modal = false;
    bool m_ended = false;
    INT_PTR m_result = -1;
};
