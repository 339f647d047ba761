// The about page inside the real main window, and the info box that the
// program never opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/main_dlg.h"
#include "res/resource.h"
#include "page_fixture.h"
#include "pages/about_page.h"
#include "support.h"
#include "version.h"

namespace {

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

class AboutPage : public PageFixture<CAboutPage, 3> {
protected:
    HWND Page() const { return m_page->m_hWnd; }
};

TEST_F(AboutPage, ShowsItsLinesInsideTheFrame) {
    const std::vector<HWND> controls = Children(Page());
    ASSERT_EQ(controls.size(), 7u);
    const char* const texts[] = {"Wendrak Version " WENDRAK_VERSION,
                                 "Copyright (C) 2026 Selvane",
                                 "Powered by",
                                 "Die Tolvik Online-Gemeinschaft",
                                 "",
                                 "Geschrieben von Bremmo"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(TextOf(controls[i]), W(texts[i])) << i;
        EXPECT_TRUE(IsWindowVisible(controls[i])) << i;
        EXPECT_FALSE(GetWindowLongW(controls[i], GWL_STYLE) & WS_TABSTOP) << i;
    }
    // The lines read from top to bottom inside the group box.
    RECT frame;
    GetWindowRect(controls[4], &frame);
    int top = frame.top;
    for (size_t i : {6, 0, 1, 5, 2, 3}) {
        RECT r;
        GetWindowRect(controls[i], &r);
        EXPECT_GT(r.top, top) << i;
        EXPECT_GE(r.left, frame.left) << i;
        EXPECT_LE(r.bottom, frame.bottom) << i;
        top = r.top;
    }
}

TEST_F(AboutPage, BannerIsDrawnAtItsOwnSizeAtTheTemplatePosition) {
    HWND banner = Children(Page()).back();
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageW(banner, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 300);
    EXPECT_EQ(info.bmHeight, 55);

    RECT at{40, 20, 0, 0};
    MapDialogRect(Page(), &at);
    RECT window;
    GetWindowRect(banner, &window);
    MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&window), 2);
    EXPECT_EQ(window.left, at.left);
    EXPECT_EQ(window.top, at.top);
    RECT client;
    GetClientRect(banner, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 55);

    // What the static paints is the banner's own top-left pixel.
    UpdateWindow(m_dlg.m_hWnd);
    HDC screen = GetDC(banner);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(GetPixel(screen, 5, 5), GetPixel(memory, 5, 5));
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(banner, screen);
}

TEST_F(AboutPage, ClicksChangeNothing) {
    for (HWND control : Children(Page())) {
        const std::wstring text = TextOf(control);
        PressAt(control, 2, 2);
        EXPECT_EQ(TextOf(control), text);
    }
    PressAt(Page(), 10, 10);
    EXPECT_TRUE(IsWindowVisible(Page()));
    EXPECT_EQ(Children(Page()).size(), 7u);
}

// The info box's template makes a dialog, but nothing in the program opens it.
TEST(InfoBox, TemplateMakesADialogThatTheProgramNeverOpens) {
    static std::vector<std::wstring> titles;
    titles.clear();
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_CREATEWND) {
                const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
                if (!(create->style & WS_CHILD) && create->lpszName && !IS_INTRESOURCE(create->lpszName))
                    titles.push_back(create->lpszName);
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    {
        CMainDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_MAIN));
        for (int tab : {1, 2, 3, 0}) PressTab(dlg.GetDlgItem(IDC_TABS), tab);
        dlg.DestroyWindow();
    }
    UnhookWindowsHookEx(hook);
    EXPECT_NE(std::find(titles.begin(), titles.end(), L"Wendrak"), titles.end())
        << "the hook saw the main window";
    EXPECT_EQ(std::find(titles.begin(), titles.end(), L"Info \u00fcber Wendrak"), titles.end());

    CDialog box(IDD_INFO_BOX);
    ASSERT_TRUE(box.Create(IDD_INFO_BOX));
    EXPECT_EQ(TextOf(box.m_hWnd), L"Info \u00fcber Wendrak");
    EXPECT_FALSE(IsWindowVisible(box.m_hWnd));
    HWND icon = GetWindow(box.m_hWnd, GW_CHILD);
    EXPECT_TRUE(SendMessageW(icon, STM_GETICON, 0, 0));
    EXPECT_EQ(ItemText(box.m_hWnd, IDOK), L"OK");
    box.DestroyWindow();
}

}  // namespace
