// The gump/animation page inside the real main window, driven as a user's
// clicks drive it.
#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "pages/gump_anim_page.h"
#include "res/resource.h"
#include "page_fixture.h"
#include "support.h"
#include "tests/core/cases.h"

using namespace wendrak;
using namespace wendrak::cases;

namespace {

// The button that adds each offset.
int ButtonOf(int32_t offset) {
    const std::pair<int32_t, int> buttons[] = {{kGumpMale, IDC_GUMP_MALE},
                                               {kGumpFemale, IDC_GUMP_FEMALE},
                                               {kAnimMale, IDC_ANIM_MALE},
                                               {kAnimFemale, IDC_ANIM_FEMALE}};
    for (const auto& [added, button] : buttons) {
        if (added == offset) return button;
    }
    ADD_FAILURE() << "no button adds " << offset;
    return 0;
}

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
    for (const IdCase& c : kIdCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_EQ(Convert(c.input, ButtonOf(c.offset)), (Shown{W(c.dec), W(c.hex)}));
        EXPECT_EQ(m_page->m_strResultDec, c.dec);
        EXPECT_EQ(m_page->m_strResultHex, c.hex);
        // The page's record of the conversion, step by step.
        EXPECT_EQ(static_cast<uint32_t>(m_page->m_nResult) - static_cast<uint32_t>(m_page->m_nParsed),
                  static_cast<uint32_t>(c.offset));
        EXPECT_EQ(FormatDec(m_page->m_nResult), c.dec);
        EXPECT_EQ(m_page->m_strDecimal, FormatDec(m_page->m_nParsed).c_str());
        EXPECT_EQ(m_page->m_nValue, m_page->m_nParsed);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GumpAnimPage, InputStaysAsTyped) {
    Convert("  0x26a xyz", IDC_GUMP_MALE);
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), L"  0x26a xyz");
    EXPECT_EQ(m_page->m_strInput, "  0x26a xyz");
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_OUTPUT), L"50618");
}

// Each refused input shows the page's error box and changes nothing, on
// every button.
TEST_F(GumpAnimPage, RefusedInputShowsTheErrorBoxAndChangesNothing) {
    Convert("26A", IDC_GUMP_MALE);
    for (const RefusedId& c : kRefusedIds) {
        for (int32_t offset : kIdOffsets) {
            SCOPED_TRACE(testing::Message() << '"' << c.input << "\" " << offset);
            MessageBoxCatcher boxes;
            EXPECT_EQ(Convert(c.input, ButtonOf(offset)), (Shown{L"50618", L"C5BA"}));
            ASSERT_EQ(boxes.boxes.size(), 1u);
            const MessageBoxCatcher::Box& box = boxes.boxes[0];
            EXPECT_EQ(box.text, W(ErrorBoxText(c.error)));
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
