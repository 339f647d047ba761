// The main window: the tab strip with its four pages and the Close button.
#pragma once

#include "controls/page_tab_ctrl.h"
#include "layer/controls.h"
#include "layer/dialog.h"

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    HICON m_hIcon;
    CButton m_btnClose;
    CPageTabCtrl m_tabs;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
