// Page 3: the banner, the version and the credits, all from its template.
#pragma once

#include "pages/page.h"

class CAboutPage : public CPage {
public:
    explicit CAboutPage(CWnd* pParent = nullptr);
    ~CAboutPage() override;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
};
