// A page inside the real main window, shown by a press on its tab.
#pragma once

#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "res/resource.h"
#include "support.h"

template <class Page, int Index>
class PageFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dlg.Create(IDD_MAIN));
        PressTab(m_dlg.GetDlgItem(IDC_TABS), Index);
        m_page = dynamic_cast<Page*>(m_dlg.m_tabs.m_pages[Index].get());
        ASSERT_TRUE(m_page) << "page " << Index << " is not of its class";
        ASSERT_TRUE(IsWindowVisible(m_page->m_hWnd));
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    CMainDlg m_dlg;
    Page* m_page = nullptr;
};
