// The tab strip on a table of the test's own: which pages it makes, when, and
// from which templates.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/page_tab_ctrl.h"
#include "res/resource.h"
#include "support.h"

namespace {

// The slot of each page made so far and the object made for it.
std::vector<std::pair<int, CDialog*>> s_made;

// A page with no template of its own, so its window can only come from the
// template the table names.
template <int Slot>
std::unique_ptr<CDialog> MakeRecorded() {
    auto page = std::make_unique<CDialog>(0u);
    s_made.emplace_back(Slot, page.get());
    return page;
}

const PageEntry kTable[] = {
    {" First ", IDD_PAGE_ABOUT, &MakeRecorded<0>},
    {" Second ", IDD_PAGE_HELP, &MakeRecorded<1>},
    {" Third ", IDD_PAGE_BASECONV, &MakeRecorded<2>},
};

TEST(PageTabCtrl, MakesThePagesOfItsTableInTableOrderBeforeAnyWindow) {
    s_made.clear();
    CPageTabCtrl tabs(kTable);
    ASSERT_EQ(tabs.m_nPageCount, 3);
    ASSERT_EQ(s_made.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s_made[i].first, i) << "made in table order";
        EXPECT_EQ(tabs.m_pages[i].get(), s_made[i].second) << "slot " << i << " holds its own page";
        EXPECT_EQ(tabs.m_pages[i]->m_hWnd, nullptr);
    }
    EXPECT_EQ(tabs.m_hWnd, nullptr);
}

TEST(PageTabCtrl, CreatesEachPageFromTheTemplateItsRowNames) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    HWND window = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 500,
                                  400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    {
        CPageTabCtrl tabs(kTable);
        ASSERT_TRUE(tabs.SubclassWindow(window));
        for (int i = 0; i < 3; ++i) tabs.InsertItem(i, kTable[i].label);
        tabs.CreatePages();

        HMODULE module = GetModuleHandleW(nullptr);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            HWND page = tabs.m_pages[i]->m_hWnd;
            ASSERT_TRUE(page);
            EXPECT_EQ(GetParent(page), window);
            EXPECT_EQ(ControlIds(page), ControlIds(ReadDialogTemplate(module, kTable[i].dialogId)));
            EXPECT_EQ(IsWindowVisible(page) != FALSE, i == 0) << "the first page shows";
        }
        EXPECT_EQ(tabs.m_nCurrentPage, 0);
        DestroyWindow(window);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.m_pages[i]->m_hWnd, nullptr) << i;
    }
}

}  // namespace
