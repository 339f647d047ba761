// Page 3: the banner, the version and the credits, all from its template.
#pragma once

#include "layer/dialog.h"

class CAboutPage : public CDialog {
public:
    explicit CAboutPage(CWnd* pParent = nullptr);
    ~CAboutPage() override;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and Escape would end the page as a dialog and hide it.
    void OnOK() override {}
    void OnCancel() override {}
};
