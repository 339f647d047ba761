#include "page_tab_ctrl.h"

#include "core/page_layout.h"
#include "pages/about_page.h"
#include "pages/base_conv_page.h"
#include "pages/gump_anim_page.h"
#include "pages/help_page.h"
#include "res/resource.h"

CPageTabCtrl::CPageTabCtrl() {
    m_pages[0] = new CGumpAnimPage(nullptr);
    m_pages[1] = new CBaseConvPage(nullptr);
    m_pages[2] = new CHelpPage(nullptr);
    m_pages[3] = new CAboutPage(nullptr);
    m_nPageCount = 4;
}

CPageTabCtrl::~CPageTabCtrl() {
    for (int i = 0; i < m_nPageCount; ++i) delete m_pages[i];
}

const MessageMap* CPageTabCtrl::GetMessageMap() const {
    static const MessageEntry entries[] = {
        OnMessage<&CPageTabCtrl::OnLButtonDown>(WM_LBUTTONDOWN),
        OnReflectedNotify<&CPageTabCtrl::OnSelchange>(TCN_SELCHANGE),
    };
    static const MessageMap map{CTabCtrl::GetMessageMap(), entries};
    return &map;
}

void CPageTabCtrl::CreatePages() {
    m_nCurrentPage = 0;
    m_pages[0]->Create(IDD_PAGE_GUMPANIM, this);
    m_pages[1]->Create(IDD_PAGE_BASECONV, this);
    m_pages[2]->Create(IDD_PAGE_HELP, this);
    m_pages[3]->Create(IDD_PAGE_ABOUT, this);

    m_pages[0]->ShowWindow(SW_SHOW);
    m_pages[1]->ShowWindow(SW_HIDE);
    m_pages[2]->ShowWindow(SW_HIDE);
    m_pages[3]->ShowWindow(SW_HIDE);

    LayoutPages();
}

void CPageTabCtrl::LayoutPages() {
    RECT client, item{};
    GetClientRect(&client);
    SendMessage(TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const wendrak::PagePlacement page =
        wendrak::ComputePageRect({client.left, client.top, client.right, client.bottom},
                                 {item.left, item.top, item.right, item.bottom});

    m_pages[0]->SetWindowPos(&wndTop, page.x, page.y, page.width, page.height, SWP_SHOWWINDOW);
    for (int i = 1; i < m_nPageCount; ++i) {
        m_pages[i]->SetWindowPos(&wndTop, page.x, page.y, page.width, page.height, SWP_HIDEWINDOW);
    }
}

// A press on a tab shows its page and gives it the focus. A tab whose index
// differs from the shown page's is switched to even when it is selected
// already (a selection made from code, which tells nobody).
void CPageTabCtrl::OnLButtonDown(UINT, CPoint) {
    const int shown = m_nCurrentPage;
    Default();  // selects the pressed tab, and OnSelchange shows its page
    const int focused = static_cast<int>(SendMessage(TCM_GETCURFOCUS));
    if (!wendrak::NextPage(shown, focused, m_nPageCount)) return;
    ShowPage(focused);
    m_pages[focused]->SetFocus();
}

// The selection has moved, by a press or by the keyboard while the strip has
// the focus: the page follows, and the focus stays where it is, so the arrow
// keys go on along the tabs.
void CPageTabCtrl::OnSelchange() {
    const int selected = GetCurSel();
    if (wendrak::NextPage(m_nCurrentPage, selected, m_nPageCount)) ShowPage(selected);
}

void CPageTabCtrl::ShowPage(int index) {
    if (index == m_nCurrentPage) return;
    m_pages[m_nCurrentPage]->ShowWindow(SW_HIDE);
    m_nCurrentPage = index;
    m_pages[m_nCurrentPage]->ShowWindow(SW_SHOW);
}
