// The number base page inside the real main window: the direction chosen by
// real clicks on the radio buttons, conversions through "Berechnen".
#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "pages/base_conv_page.h"
#include "res/resource.h"
#include "page_fixture.h"
#include "support.h"
#include "tests/core/cases.h"

using namespace wendrak;
using namespace wendrak::cases;

namespace {

// The radio button that chooses each direction.
int RadioOf(ConvMode mode) {
    return mode == ConvModeToHex ? IDC_MODE_HEX : IDC_MODE_DEC;
}

class BaseConvPage : public PageFixture<CBaseConvPage, 1> {
protected:
    HWND Item(int id) const { return GetDlgItem(m_page->m_hWnd, id); }
    // A real click on a radio button; the button checks itself.
    void Choose(int radio) { SendMessageW(Item(radio), BM_CLICK, 0, 0); }
    bool Checked(int radio) const { return SendMessageW(Item(radio), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    std::wstring Convert(const char* input) {
        SetDlgItemTextW(m_page->m_hWnd, IDC_INPUT, W(input).c_str());
        ClickButton(m_page->m_hWnd, IDC_CONVERT);
        return ItemText(m_page->m_hWnd, IDC_OUTPUT);
    }
};

TEST_F(BaseConvPage, StartsWithNoDirectionAndEmptyFields) {
    EXPECT_EQ(m_page->m_nMode, ConvModeNone);
    EXPECT_FALSE(Checked(IDC_MODE_DEC));
    EXPECT_FALSE(Checked(IDC_MODE_HEX));
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), L"");
    EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_OUTPUT), L"");
}

TEST_F(BaseConvPage, RadioButtonsOnlyChooseTheDirection) {
    SetDlgItemTextW(m_page->m_hWnd, IDC_INPUT, L"FF");
    SetDlgItemTextW(m_page->m_hWnd, IDC_OUTPUT, L"earlier");
    struct Step {
        int radio;
        ConvMode mode;
    };
    for (const Step& s : {Step{IDC_MODE_HEX, ConvModeToHex}, Step{IDC_MODE_DEC, ConvModeToDec},
                          Step{IDC_MODE_DEC, ConvModeToDec}, Step{IDC_MODE_HEX, ConvModeToHex}}) {
        Choose(s.radio);
        EXPECT_EQ(m_page->m_nMode, s.mode);
        EXPECT_TRUE(Checked(s.radio));
        EXPECT_FALSE(Checked(s.radio == IDC_MODE_HEX ? IDC_MODE_DEC : IDC_MODE_HEX));
        EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), L"FF");
        EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_OUTPUT), L"earlier");
    }
}

TEST_F(BaseConvPage, ConvertsInTheChosenDirection) {
    MessageBoxCatcher boxes;
    for (const BaseCase& c : kBaseCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        const bool toHex = c.mode == ConvModeToHex;
        // The number last read in the other base stays.
        const int32_t other = toHex ? m_page->m_nHexValue : m_page->m_nDecValue;
        Choose(RadioOf(c.mode));
        EXPECT_EQ(Convert(c.input), W(c.output));
        EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), W(c.input)) << "kept as typed";
        EXPECT_EQ(m_page->m_strInput, c.input);
        EXPECT_EQ(m_page->m_strOutput, c.output);
        EXPECT_EQ(toHex ? m_page->m_nDecValue : m_page->m_nHexValue, c.value) << "read in its base";
        EXPECT_EQ(toHex ? m_page->m_nHexValue : m_page->m_nDecValue, other);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BaseConvPage, DirectionHoldsAcrossPageSwitches) {
    Choose(IDC_MODE_DEC);
    HWND tabs = m_dlg.GetDlgItem(IDC_TABS);
    PressTab(tabs, 3);
    PressTab(tabs, 1);
    EXPECT_EQ(Convert("FF"), L"255");
    EXPECT_EQ(Convert("10"), L"16");
}

// Each refused conversion shows the page's error box and changes nothing:
// neither a text nor a member. The cases with no direction come first, as
// none is chosen yet; a direction no button chooses is not the page's.
TEST_F(BaseConvPage, RefusedConversionShowsTheErrorBoxAndChangesNothing) {
    auto refuses = [&](const RefusedBase& c) {
        SCOPED_TRACE(testing::PrintToString(c));
        if (c.mode != ConvModeNone) {
            // An earlier conversion in each direction leaves something to keep.
            Choose(IDC_MODE_HEX);
            Convert("42");
            Choose(IDC_MODE_DEC);
            Convert("FF");
            Choose(RadioOf(c.mode));
        }
        const CString input = m_page->m_strInput, outputMember = m_page->m_strOutput;
        const std::wstring output = ItemText(m_page->m_hWnd, IDC_OUTPUT);
        const int32_t dec = m_page->m_nDecValue, hex = m_page->m_nHexValue;

        MessageBoxCatcher boxes;
        EXPECT_EQ(Convert(c.input), output);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const MessageBoxCatcher::Box& box = boxes.boxes[0];
        EXPECT_EQ(box.text, W(ErrorBoxText(c.error)));
        EXPECT_EQ(box.caption, L"Fehler");
        EXPECT_TRUE(box.handIcon);
        EXPECT_TRUE(box.okOnly);
        EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), W(c.input));
        EXPECT_EQ(m_page->m_strInput, input);
        EXPECT_EQ(m_page->m_strOutput, outputMember);
        EXPECT_EQ(m_page->m_nDecValue, dec);
        EXPECT_EQ(m_page->m_nHexValue, hex);
    };
    for (const RefusedBase& c : kRefusedBases) {
        if (c.mode == ConvModeNone) refuses(c);
    }
    for (const RefusedBase& c : kRefusedBases) {
        if (c.mode == ConvModeToHex || c.mode == ConvModeToDec) refuses(c);
    }
}

}  // namespace
