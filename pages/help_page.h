// Page 2: a list of help topics; choosing one shows its heading, a rule and
// its text.
#pragma once

#include "layer/controls.h"
#include "pages/page.h"
#include "layer/gdi.h"

class CHelpPage : public CPage {
public:
    explicit CHelpPage(CWnd* pParent = nullptr);
    ~CHelpPage() override;

    CListBox m_listTopics;
    CString m_strTitle;
    CString m_strText;
    CString m_strTopic;  // the list entry chosen last
    CString m_strRule;
    // Answers the colour requests of the page and its texts while it holds a
    // brush; until then they get the dialog's own colours. Nothing gives it
    // one yet; it is kept as the page's place for a background of its own.
    CBrush m_brBackground;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSelchangeTopics();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
};
