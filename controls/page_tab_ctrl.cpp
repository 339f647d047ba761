#include "page_tab_ctrl.h"

#include "core/page_layout.h"

CPageTabCtrl::CPageTabCtrl(std::span<const PageEntry> pages)
    : m_pages(std::make_unique<std::unique_ptr<CDialog>[]>(pages.size())),
      m_nPageCount(static_cast<int>(pages.size())),
      m_table(pages) {
    for (int i = 0; i < m_nPageCount; ++i) m_pages[i] = m_table[i].create();
}

CPageTabCtrl::~CPageTabCtrl() = default;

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
    for (int i = 0; i < m_nPageCount; ++i) m_pages[i]->Create(m_table[i].dialogId, this);
    for (int i = 0; i < m_nPageCount; ++i) m_pages[i]->ShowWindow(i == m_nCurrentPage ? SW_SHOW : SW_HIDE);

    LayoutPages();
}

// Each page goes to the top in table order, which leaves the last on top.
void CPageTabCtrl::LayoutPages() {
    RECT client, item{};
    GetClientRect(&client);
    SendMessage(TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const wendrak::PagePlacement page =
        wendrak::ComputePageRect({client.left, client.top, client.right, client.bottom},
                                 {item.left, item.top, item.right, item.bottom});

    for (int i = 0; i < m_nPageCount; ++i) {
        m_pages[i]->SetWindowPos(&wndTop, page.x, page.y, page.width, page.height,
                                 i == m_nCurrentPage ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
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
