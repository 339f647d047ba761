// The help page inside the real main window: the list filled from the topic
// table, entries chosen by real clicks on the list.
#include <gtest/gtest.h>

#include <string>

#include "app/main_dlg.h"
#include "core/help_topics.h"
#include "pages/help_page.h"
#include "res/resource.h"
#include "page_fixture.h"
#include "support.h"
#include "tests/core/cases.h"

using namespace wendrak;
using namespace wendrak::cases;

namespace {

class HelpPage : public PageFixture<CHelpPage, 2> {
protected:
    HWND List() const { return GetDlgItem(m_page->m_hWnd, IDC_TOPICS); }
    // A real click on entry i; the list itself tells the page.
    void Choose(int i) {
        RECT r{};
        ASSERT_NE(SendMessageW(List(), LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)), LB_ERR);
        PressAt(List(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::wstring ListText(int i) const {
        wchar_t text[64] = {};
        if (SendMessageW(List(), LB_GETTEXTLEN, i, 0) >= 64) return L"(too long)";
        SendMessageW(List(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        return text;
    }
    int Selected() const { return static_cast<int>(SendMessageW(List(), LB_GETCURSEL, 0, 0)); }
    struct Shown {
        std::wstring heading, rule, body;
        bool operator==(const Shown&) const = default;
    };
    Shown Texts() const {
        return {ItemText(m_page->m_hWnd, IDC_TOPIC_TITLE), ItemText(m_page->m_hWnd, IDC_TOPIC_RULE),
                ItemText(m_page->m_hWnd, IDC_TOPIC_TEXT)};
    }
};

const std::wstring kRule(kHelpRuleLength, L'_');

TEST_F(HelpPage, StartsWithTheHelpHeadingAndNoSelection) {
    EXPECT_EQ(Texts(), (Shown{L"Hilfe", kRule, L""}));
    EXPECT_EQ(Selected(), LB_ERR);
    EXPECT_EQ(m_page->m_strTopic, "");
}

TEST_F(HelpPage, ListsTheSevenEntriesUnsorted) {
    ASSERT_EQ(SendMessageW(List(), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(std::size(kHelpEntries)));
    for (int i = 0; i < static_cast<int>(std::size(kHelpEntries)); ++i)
        EXPECT_EQ(ListText(i), W(kHelpEntries[i].listText)) << i;
    EXPECT_EQ(ListText(2), L"Gump m\u00e4nnlich");
}

TEST_F(HelpPage, EachEntryShowsItsTextsAndKeepsTheHighlight) {
    for (int i : {0, 1, 2, 3, 5, 6, 6, 0}) {
        SCOPED_TRACE(i);
        const HelpTopic& topic = g_helpTopics[i];
        Choose(i);
        EXPECT_EQ(Texts(), (Shown{W(topic.heading), kRule, W(topic.body)}));
        EXPECT_EQ(Texts().heading, W(kHelpEntries[i].heading));
        EXPECT_EQ(Selected(), i);
        EXPECT_EQ(m_page->m_strTopic, topic.listText);
        EXPECT_EQ(m_page->m_strTitle, topic.heading);
        EXPECT_EQ(m_page->m_strText, topic.body);
    }
    Choose(2);
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_TOPIC_TITLE), L"Gumpbild m\u00e4nnlich");
}

// The statics hold the bodies' bytes exactly: bare line feeds, tabs and
// trailing blanks, and the acute accent of body 7.
TEST_F(HelpPage, BodiesReachTheScreenByteForByte) {
    for (const HelpBodyPiece& piece : kHelpBodyPieces) {
        SCOPED_TRACE(testing::Message()
                     << piece.entry << ": " << testing::PrintToString(std::string(piece.text)));
        Choose(static_cast<int>(piece.entry));
        EXPECT_TRUE(Holds(Texts().body, W(piece.text), piece.where));
    }
    for (int i = 0; i < static_cast<int>(std::size(kHelpEntries)); ++i) {
        Choose(i);
        EXPECT_EQ(Texts().body.find(L'\r'), std::wstring::npos) << i;
    }
    Choose(6);
    EXPECT_NE(Texts().body.find(L"alle Tool\u00b4s sind"), std::wstring::npos);
}

TEST_F(HelpPage, BlankEntryClearsAllThreeTexts) {
    const int blank = static_cast<int>(kBlankHelpEntry);
    Choose(1);
    Choose(blank);
    EXPECT_EQ(Texts(), (Shown{L"", L"", L""}));
    EXPECT_EQ(Selected(), blank) << "the highlight stays on the blank entry";
    Choose(3);
    EXPECT_EQ(Texts(), (Shown{L"Gumpbild weiblich", kRule, W(g_helpTopics[3].body)}));
}

TEST_F(HelpPage, SelectionChangeWithoutASelectionChangesNothing) {
    Choose(0);
    SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TOPICS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(List()));
    EXPECT_EQ(Texts().heading, L"Animations ID Hilfe");
    EXPECT_EQ(m_page->m_strTopic, "Anim ID");
}

// Without a brush of its own the page answers colour requests with the
// dialog's colours; with one, its background and texts get that brush.
TEST_F(HelpPage, ColourRequests) {
    HWND title = GetDlgItem(m_page->m_hWnd, IDC_TOPIC_TITLE);
    HDC dc = GetDC(title);
    auto request = [&](UINT message, HWND control) {
        return reinterpret_cast<HBRUSH>(SendMessageW(m_page->m_hWnd, message, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(control)));
    };
    EXPECT_EQ(request(WM_CTLCOLORSTATIC, title), GetSysColorBrush(COLOR_3DFACE));
    EXPECT_EQ(request(WM_CTLCOLORDLG, m_page->m_hWnd), GetSysColorBrush(COLOR_3DFACE));
    EXPECT_EQ(request(WM_CTLCOLORLISTBOX, List()), GetSysColorBrush(COLOR_WINDOW));

    m_page->m_brBackground.m_hObject = CreateSolidBrush(RGB(1, 2, 3));
    const HBRUSH own = m_page->m_brBackground;
    EXPECT_EQ(request(WM_CTLCOLORSTATIC, title), own);
    EXPECT_EQ(request(WM_CTLCOLORDLG, m_page->m_hWnd), own);
    EXPECT_EQ(request(WM_CTLCOLORLISTBOX, List()), GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(title, dc);
}

}  // namespace
