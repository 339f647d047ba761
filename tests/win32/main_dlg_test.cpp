// The main window from the real template: its look, its tab strip, the page
// switch and the ways it ends.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/calc_app.h"
#include "app/main_dlg.h"
#include "core/page_layout.h"
#include "pages/about_page.h"
#include "pages/base_conv_page.h"
#include "pages/gump_anim_page.h"
#include "pages/help_page.h"
#include "res/resource.h"
#include "support.h"

namespace {

int VisiblePage(const CMainDlg& dlg) {
    int visible = -1;
    for (int i = 0; i < 4; ++i) {
        if (IsWindowVisible(dlg.m_tabs.m_pages[i]->m_hWnd)) {
            EXPECT_EQ(visible, -1) << "two pages visible";
            visible = i;
        }
    }
    return visible;
}

class MainWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(IDD_MAIN)); }
    void TearDown() override { m_dlg.DestroyWindow(); }

    HWND Tabs() const { return m_dlg.GetDlgItem(IDC_TABS); }
    HWND Page(int i) const { return m_dlg.m_tabs.m_pages[i]->m_hWnd; }

    RECT ItemRect(int i) const {
        RECT r{};
        SendMessageW(Tabs(), TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void PressTab(int i) { ::PressTab(Tabs(), i); }
    // Where the pages belong: below the first tab, from the strip's size now.
    wendrak::PagePlacement PageRect() const {
        RECT client;
        GetClientRect(Tabs(), &client);
        const RECT item = ItemRect(0);
        return wendrak::ComputePageRect({client.left, client.top, client.right, client.bottom},
                                        {item.left, item.top, item.right, item.bottom});
    }
    void ExpectPagesAt(const wendrak::PagePlacement& expected) const {
        for (int i = 0; i < 4; ++i) {
            RECT r;
            GetWindowRect(Page(i), &r);
            MapWindowPoints(nullptr, Tabs(), reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ((wendrak::PagePlacement{r.left, r.top, r.right - r.left, r.bottom - r.top}), expected)
                << "page " << i;
        }
    }
    int VisiblePage() const { return ::VisiblePage(m_dlg); }
    bool FocusInPage(int i) const {
        HWND focus = GetFocus();
        return focus && (focus == Page(i) || IsChild(Page(i), focus));
    }

    CMainDlg m_dlg;
};

TEST_F(MainWindow, TitleIconsAndCloseButton) {
    EXPECT_EQ(TextOf(m_dlg.m_hWnd), L"Wendrak");
    ASSERT_TRUE(m_dlg.m_hIcon);
    EXPECT_EQ(m_dlg.SendMessage(WM_GETICON, ICON_BIG), reinterpret_cast<LRESULT>(m_dlg.m_hIcon));
    EXPECT_EQ(m_dlg.SendMessage(WM_GETICON, ICON_SMALL), reinterpret_cast<LRESULT>(m_dlg.m_hIcon));
    EXPECT_EQ(ItemText(m_dlg.m_hWnd, IDOK), L"Close");
    EXPECT_EQ(m_dlg.m_btnClose.m_hWnd, m_dlg.GetDlgItem(IDOK));
    EXPECT_EQ(m_dlg.m_tabs.m_hWnd, Tabs());

    const LONG style = GetWindowLongW(m_dlg.m_hWnd, GWL_STYLE);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(style & WS_SYSMENU);
}

TEST_F(MainWindow, IsCentredOnTheScreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_dlg.m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window;
    GetWindowRect(m_dlg.m_hWnd, &window);
    const RECT& area = monitor.rcWork;
    EXPECT_NEAR(window.left - area.left, area.right - window.right, 1);
    EXPECT_NEAR(window.top - area.top, area.bottom - window.bottom, 1);
    EXPECT_GT(window.left, area.left);
}

TEST_F(MainWindow, FourTabLabelsWithTheirSpaces) {
    const wchar_t* labels[] = {L" 2Gump  2Anim ", L" Hex Dezimal Rechner ", L" Hilfe ", L" About "};
    ASSERT_EQ(SendMessageW(Tabs(), TCM_GETITEMCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(Tabs(), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, labels[i]);
    }
    EXPECT_EQ(SendMessageW(Tabs(), TCM_GETCURSEL, 0, 0), 0);
}

template <class Page>
bool IsA(CDialog* page) {
    return dynamic_cast<Page*>(page) != nullptr;
}

// Tab by tab, the page of its class, made with the main window's object, and
// its window from the page's template once the main window is created.
TEST(MainWindowPages, EachTabHasItsPageMadeFromItsTemplate) {
    struct Case {
        const char* page;
        UINT dialogId;
        bool (*isOfItsClass)(CDialog*);
    };
    const Case cases[] = {
        {"gump and animation IDs", IDD_PAGE_GUMPANIM, &IsA<CGumpAnimPage>},
        {"number bases", IDD_PAGE_BASECONV, &IsA<CBaseConvPage>},
        {"help", IDD_PAGE_HELP, &IsA<CHelpPage>},
        {"about", IDD_PAGE_ABOUT, &IsA<CAboutPage>},
    };
    CMainDlg dlg;
    ASSERT_EQ(dlg.m_tabs.m_nPageCount, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].page);
        ASSERT_TRUE(dlg.m_tabs.m_pages[i]);
        EXPECT_TRUE(cases[i].isOfItsClass(dlg.m_tabs.m_pages[i].get()));
        EXPECT_EQ(dlg.m_tabs.m_pages[i]->m_hWnd, nullptr) << "no window before the main window's";
    }
    ASSERT_TRUE(dlg.Create(IDD_MAIN));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].page);
        EXPECT_EQ(ControlIds(dlg.m_tabs.m_pages[i]->m_hWnd),
                  ControlIds(ReadDialogTemplate(GetModuleHandleW(nullptr), cases[i].dialogId)));
    }
    dlg.DestroyWindow();
}

TEST_F(MainWindow, PagesAreChildrenOfTheTabsBelowTheFirstTab) {
    const wendrak::PagePlacement expected = PageRect();
    EXPECT_EQ(expected.y, ItemRect(0).bottom + 1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Page(i)) << i;
        EXPECT_EQ(GetParent(Page(i)), Tabs());
    }
    ExpectPagesAt(expected);
    EXPECT_EQ(VisiblePage(), 0);
    EXPECT_EQ(m_dlg.m_tabs.m_nCurrentPage, 0);
}

// Laid out again, after the pages were moved and all shown and the strip
// resized, the pages go below its first tab as it is now, and the current
// page is the one that shows, whichever it is.
TEST_F(MainWindow, LayoutPlacesThePagesAndShowsTheCurrentOne) {
    RECT strip;
    GetWindowRect(Tabs(), &strip);
    MapWindowPoints(nullptr, m_dlg.m_hWnd, reinterpret_cast<POINT*>(&strip), 2);
    for (int tab : {2, 0, 3, 1}) {
        SCOPED_TRACE(tab);
        PressTab(tab);
        for (int i = 0; i < 4; ++i)
            SetWindowPos(Page(i), nullptr, 3, 3, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SetWindowPos(Tabs(), nullptr, strip.left, strip.top, strip.right - strip.left - 10 * tab,
                     strip.bottom - strip.top - 5 * tab, SWP_NOZORDER | SWP_NOACTIVATE);

        m_dlg.m_tabs.LayoutPages();
        EXPECT_EQ(VisiblePage(), tab);
        EXPECT_EQ(m_dlg.m_tabs.m_nCurrentPage, tab);
        ExpectPagesAt(PageRect());
    }
}

TEST_F(MainWindow, PressOnATabShowsAndFocusesItsPage) {
    for (int tab : {3, 1, 2, 0, 3}) {
        PressTab(tab);
        EXPECT_EQ(VisiblePage(), tab);
        EXPECT_EQ(m_dlg.m_tabs.m_nCurrentPage, tab);
        EXPECT_TRUE(FocusInPage(tab)) << tab;
    }
}

TEST_F(MainWindow, PageKeepsItsContentAcrossSwitches) {
    SetDlgItemTextW(Page(0), IDC_INPUT, L"26A");
    ClickButton(Page(0), IDC_GUMP_MALE);
    PressTab(3);
    PressTab(0);
    EXPECT_EQ(ItemText(Page(0), IDC_INPUT), L"26A");
    EXPECT_EQ(ItemText(Page(0), IDC_OUTPUT), L"50618");
    EXPECT_EQ(GetFocus(), GetDlgItem(Page(0), IDC_INPUT));
}

TEST_F(MainWindow, PressOnTheCurrentTabDoesNothing) {
    SetFocus(m_dlg.m_hWnd);
    ShowWindow(Page(0), SW_HIDE);  // hidden some other way
    PressTab(0);
    EXPECT_EQ(VisiblePage(), -1);
    EXPECT_FALSE(FocusInPage(0));
    EXPECT_EQ(m_dlg.m_tabs.m_nCurrentPage, 0);
}

TEST_F(MainWindow, PressRightOfTheLastTabDoesNothing) {
    PressTab(2);
    RECT client;
    GetClientRect(Tabs(), &client);
    const RECT last = ItemRect(3);
    ASSERT_LT(last.right + 10, client.right);
    PressAt(Tabs(), last.right + 10, (last.top + last.bottom) / 2);
    EXPECT_EQ(VisiblePage(), 2);
    EXPECT_EQ(m_dlg.m_tabs.m_nCurrentPage, 2);
}

TEST_F(MainWindow, SelectionMadeOtherwiseDoesNotSwitch) {
    SendMessageW(Tabs(), TCM_SETCURSEL, 2, 0);
    EXPECT_EQ(VisiblePage(), 0);
    PressTab(1);
    EXPECT_EQ(VisiblePage(), 1);
}

// A tab with no page behind it (none of the program's own) is pressed.
TEST_F(MainWindow, IgnoresAFocusedTabThatNamesNoPage) {
    std::wstring extra = L" Extra ";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = extra.data();
    ASSERT_EQ(SendMessageW(Tabs(), TCM_INSERTITEMW, 4, reinterpret_cast<LPARAM>(&item)), 4);
    PressTab(4);
    ASSERT_EQ(SendMessageW(Tabs(), TCM_GETCURFOCUS, 0, 0), 4);
    EXPECT_EQ(m_dlg.m_tabs.m_nCurrentPage, 0);
    EXPECT_EQ(VisiblePage(), 0);
    PressTab(2);
    EXPECT_EQ(VisiblePage(), 2);
}

// Runs the main window modally. Each step runs from a timer of the window's
// own loop, whose message comes only once all that the step before posted or
// typed has been handled, so input reaches the window through the loop as a
// user's does.
class ScriptedMainDlg : public CMainDlg {
public:
    std::vector<std::function<void(ScriptedMainDlg&)>> steps;
    bool focusWasOnClose = false;

protected:
    static constexpr UINT_PTR kStepTimer = 1;
    BOOL OnInitDialog() override {
        const BOOL result = CMainDlg::OnInitDialog();
        SetTimer(m_hWnd, kStepTimer, USER_TIMER_MINIMUM, nullptr);
        return result;
    }
    const MessageMap* GetMessageMap() const override {
        static const MessageEntry entries[] = {OnMessage<&ScriptedMainDlg::OnStep>(WM_TIMER)};
        static const MessageMap map{CMainDlg::GetMessageMap(), entries};
        return &map;
    }
    void OnStep() {
        KillTimer(m_hWnd, kStepTimer);
        if (m_next == 0) focusWasOnClose = GetFocus() == m_btnClose.m_hWnd;
        if (m_next >= steps.size()) return;
        steps[m_next++](*this);
        if (m_hWnd) SetTimer(m_hWnd, kStepTimer, USER_TIMER_MINIMUM, nullptr);
    }

private:
    size_t m_next = 0;
};

void PostKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// A real key press and release, through the system's input queue to the
// window that has the focus.
void TypeKey(WORD key) {
    INPUT input[2] = {};
    for (INPUT& i : input) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
}

// A press on the tab that is shown leaves the focus on the strip; there the
// arrow keys choose a tab, its page follows and the focus stays on the strip.
// A press on another tab still focuses its page.
TEST(MainWindowModal, KeysOnTheTabStripShowTheChosenPage) {
    struct Case {
        WORD key;
        int page;
    };
    const Case cases[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 3}, {VK_RIGHT, 3},  // the last stays
                          {VK_LEFT, 2},  {VK_LEFT, 1},  {VK_LEFT, 0},  {VK_LEFT, 0}};
    ScriptedMainDlg dlg;
    HWND tabs = nullptr;
    int expected = 0;
    auto check = [&](ScriptedMainDlg& d, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(VisiblePage(d), expected);
        EXPECT_EQ(d.m_tabs.m_nCurrentPage, expected);
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), expected);
        EXPECT_EQ(GetFocus(), tabs);
    };
    dlg.steps.push_back([&](ScriptedMainDlg& d) {
        tabs = d.GetDlgItem(IDC_TABS);
        SetForegroundWindow(d.m_hWnd);
        PressTab(tabs, 0);
        check(d, "a press on the shown tab");
    });
    for (const Case& c : cases) {
        dlg.steps.push_back([&](ScriptedMainDlg&) { TypeKey(c.key); });
        dlg.steps.push_back([&](ScriptedMainDlg& d) {
            expected = c.page;
            check(d, c.key == VK_LEFT ? "Left" : "Right");
        });
    }
    dlg.steps.push_back([&](ScriptedMainDlg& d) {
        PressTab(tabs, 2);
        EXPECT_EQ(VisiblePage(d), 2);
        HWND focus = GetFocus();
        EXPECT_TRUE(focus && IsChild(d.m_tabs.m_pages[2]->m_hWnd, focus));
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(MainWindowModal, EndsWithOkOrCancelAndStartsFocusedOnClose) {
    struct Case {
        const char* how;
        std::function<void(ScriptedMainDlg&)> end;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Close button", [](ScriptedMainDlg& d) { ClickButton(d.m_hWnd, IDOK); }, IDOK},
        {"Enter on Close", [](ScriptedMainDlg& d) { PostKey(d.m_btnClose.m_hWnd, VK_RETURN); }, IDOK},
        {"Escape on Close", [](ScriptedMainDlg& d) { PostKey(d.m_btnClose.m_hWnd, VK_ESCAPE); }, IDCANCEL},
        {"close box", [](ScriptedMainDlg& d) { PostMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        ScriptedMainDlg dlg;
        dlg.steps = {c.end};
        EXPECT_EQ(dlg.DoModal(), c.result) << c.how;
        EXPECT_TRUE(dlg.focusWasOnClose) << c.how;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.how;
        EXPECT_EQ(dlg.m_tabs.m_pages[0]->m_hWnd, nullptr) << c.how;
    }
}

// Keys inside a page belong to the page: Enter and Escape there neither end
// the main window nor hide the page, and Tab moves on within the page.
TEST(MainWindowModal, KeysInsideAPageStayInThePage) {
    struct Case {
        int page;
        int focus;     // the control given the focus, 0 for the page itself
        int afterTab;  // where Tab takes it, 0 for where the focus was
    };
    const Case cases[] = {
        {0, IDC_INPUT, IDC_OUTPUT},
        {1, IDC_INPUT, IDC_OUTPUT},
        {1, IDC_CONVERT, IDC_INPUT},
        {2, IDC_TOPICS, IDC_TOPICS},  // the list is the page's only tab stop
        {3, 0, 0},                    // the about page has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " control " << c.focus);
        ScriptedMainDlg dlg;
        HWND page = nullptr, focus = nullptr;
        dlg.steps = {
            [&](ScriptedMainDlg& d) {
                PressTab(d.GetDlgItem(IDC_TABS), c.page);
                page = d.m_tabs.m_pages[c.page]->m_hWnd;
                SetFocus(c.focus ? GetDlgItem(page, c.focus) : page);
                focus = GetFocus();  // a page hands its focus to a control of its own
                EXPECT_TRUE(focus == page || IsChild(page, focus));
                PostKey(focus, VK_RETURN);
                PostKey(focus, VK_ESCAPE);
            },
            [&](ScriptedMainDlg&) {
                EXPECT_TRUE(IsWindowVisible(page));
                EXPECT_EQ(GetFocus(), focus);
                PostKey(focus, VK_TAB);
            },
            [&](ScriptedMainDlg& d) {
                EXPECT_EQ(GetFocus(), c.afterTab ? GetDlgItem(page, c.afterTab) : focus);
                EXPECT_TRUE(IsWindowVisible(page));
                d.SendMessage(WM_COMMAND, IDOK);
            },
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
}

TEST(Application, InitInstanceRunsTheMainWindowAndReturnsFalse) {
    CWinApp* app = AfxGetApp();
    ASSERT_TRUE(app);
    HWND seen = nullptr;
    CWnd* mainWnd = nullptr;
    static thread_local std::function<void(HWND)> onActivate;
    onActivate = [&](HWND hWnd) {
        if (seen || TextOf(hWnd) != L"Wendrak") return;
        seen = hWnd;
        mainWnd = app->m_pMainWnd;
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_ACTIVATE) onActivate(reinterpret_cast<HWND>(wParam));
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    EXPECT_FALSE(app->InitInstance());
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(IsWindow(seen));
    ASSERT_TRUE(mainWnd);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

}  // namespace
