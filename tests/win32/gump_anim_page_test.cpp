// The gump/animation page inside the real main window, driven as a user's
// clicks drive it.
#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "pages/gump_anim_page.h"
#include "res/resource.h"
#include "page_fixture.h"
#include "support.h"

namespace {

class GumpAnimPage : public PageFixture<CGumpAnimPage, 0> {
protected:
    // Types the input and presses a button; returns the two results shown.
    std::pair<std::wstring, std::wstring> Convert(const char* input, int button) {
        SetDlgItemTextW(m_page->m_hWnd, IDC_INPUT, W(input).c_str());
        ClickButton(m_page->m_hWnd, button);
        return {ItemText(m_page->m_hWnd, IDC_OUTPUT), ItemText(m_page->m_hWnd, IDC_OUTPUT_HEX)};
    }
};

using Shown = std::pair<std::wstring, std::wstring>;

TEST_F(GumpAnimPage, StartsEmpty) {
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), L"");
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_OUTPUT), L"");
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_OUTPUT_HEX), L"");
}

TEST_F(GumpAnimPage, EachButtonAddsItsOffset) {
    MessageBoxCatcher boxes;
    EXPECT_EQ(Convert("26A", IDC_GUMP_MALE), (Shown{L"50618", L"C5BA"}));
    EXPECT_EQ(Convert("26A", IDC_GUMP_FEMALE), (Shown{L"60618", L"ECCA"}));
    EXPECT_EQ(Convert("c5ba", IDC_ANIM_MALE), (Shown{L"618", L"26A"}));
    EXPECT_EQ(Convert("ECCA", IDC_ANIM_FEMALE), (Shown{L"618", L"26A"}));
    EXPECT_EQ(Convert("10", IDC_ANIM_MALE), (Shown{L"-49984", L"FFFF3CC0"}));
    EXPECT_EQ(Convert("7FFFFFFF", IDC_GUMP_MALE), (Shown{L"-2147433649", L"8000C34F"}));
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_EQ(m_page->m_nParsed, 0x7FFFFFFF);
    EXPECT_EQ(m_page->m_nValue, 0x7FFFFFFF);
    EXPECT_EQ(m_page->m_nResult, -2147433649);
    EXPECT_EQ(m_page->m_strDecimal, "2147483647");
}

TEST_F(GumpAnimPage, InputStaysAsTyped) {
    Convert("  0x26a xyz", IDC_GUMP_MALE);
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), L"  0x26a xyz");
    EXPECT_EQ(m_page->m_strInput, "  0x26a xyz");
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_OUTPUT), L"50618");
}

// Each refused input shows the page's error box and changes nothing.
TEST_F(GumpAnimPage, RefusedInputShowsTheErrorBoxAndChangesNothing) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"", "Das Eingabefeld ist leer!"},
        {" ", "Die Eingabe ist keine Hexadezimalzahl!"},
        {"xyz", "Die Eingabe ist keine Hexadezimalzahl!"},
        {"123456789", "Die Zahl ist zu gro\337!"},
    };
    Convert("26A", IDC_GUMP_MALE);
    for (const Case& c : cases) {
        for (int button : {IDC_GUMP_MALE, IDC_GUMP_FEMALE, IDC_ANIM_MALE, IDC_ANIM_FEMALE}) {
            MessageBoxCatcher boxes;
            EXPECT_EQ(Convert(c.input, button), (Shown{L"50618", L"C5BA"})) << c.input;
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.input;
            const MessageBoxCatcher::Box& box = boxes.boxes[0];
            EXPECT_EQ(box.text, W(c.message));
            EXPECT_EQ(box.caption, L"Fehler");
            EXPECT_TRUE(box.handIcon);
            EXPECT_TRUE(box.okOnly);
            EXPECT_EQ(box.owner, m_dlg.m_hWnd);  // a box is owned by the top-level window
            EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), W(c.input));
            EXPECT_EQ(m_page->m_nParsed, 0x26A);
            EXPECT_EQ(m_page->m_nResult, 50618);
            EXPECT_EQ(m_page->m_strResultDec, "50618");
        }
    }
}

TEST_F(GumpAnimPage, ButtonsShowUmlautsWhateverTheCodePage) {
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_GUMP_MALE), L"m\u00e4nnlich");
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_ANIM_MALE), L"m\u00e4nnlich");
    MessageBoxCatcher boxes;
    Convert("FFFFFFFFF", IDC_GUMP_MALE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Die Zahl ist zu gro\u00df!");
}

// Enter would end the page as a dialog and hide it; the page ignores it, and
// Escape too.
TEST_F(GumpAnimPage, IgnoresEnterAndEscape) {
    for (int command : {IDOK, IDCANCEL}) {
        SendMessageW(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindowVisible(m_page->m_hWnd)) << command;
    }
}

}  // namespace
