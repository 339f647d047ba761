// The main window: the tab strip with the pages of the page table, the Close
// button and the two links.
#pragma once

#include "controls/link_label.h"
#include "controls/page_tab_ctrl.h"
#include "layer/controls.h"
#include "layer/dialog.h"

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    // The links' targets.
    static constexpr const char* kMailTarget = "mailto:bremmo@example.org";
    static constexpr const char* kHomeTarget = "http://tolvik.example.org/";

    HICON m_hIcon;
    CButton m_btnClose;
    CPageTabCtrl m_tabs;
    CLinkLabel m_linkMail;
    CLinkLabel m_linkHome;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
