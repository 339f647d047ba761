/*
 * Runs a page that its template fills: its own message map is empty and no data is exchanged.
 */
#include "about_page.h"

#include "res/resource.h"

CAboutPage::CAboutPage(CWnd* pParent) : CPage(IDD_PAGE_ABOUT, pParent) {}

CAboutPage::~CAboutPage() = default;

const MessageMap* CAboutPage::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(), {}};
    return &map;
}

void CAboutPage::DoDataExchange(CDataExchange*) {}
