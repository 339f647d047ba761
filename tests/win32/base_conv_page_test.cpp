// The number base page inside the real main window: the direction chosen by
// real clicks on the radio buttons, conversions through "Berechnen".
#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "pages/base_conv_page.h"
#include "res/resource.h"
#include "page_fixture.h"
#include "support.h"

using namespace wendrak;

namespace {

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
    struct Case {
        int radio;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {IDC_MODE_HEX, "255", "FF"},
        {IDC_MODE_HEX, "50618", "C5BA"},
        {IDC_MODE_HEX, "-1", "FFFFFFFF"},
        {IDC_MODE_HEX, "-2147483648", "80000000"},
        {IDC_MODE_HEX, "2147483647", "7FFFFFFF"},
        {IDC_MODE_HEX, "12abc", "C"},
        {IDC_MODE_HEX, "  42", "2A"},
        {IDC_MODE_HEX, "+42", "2A"},
        {IDC_MODE_DEC, "FF", "255"},
        {IDC_MODE_DEC, "ff", "255"},
        {IDC_MODE_DEC, "0x1A", "26"},
        {IDC_MODE_DEC, "12", "18"},
        {IDC_MODE_DEC, "C5BA", "50618"},
        {IDC_MODE_DEC, "FFFFFFFF", "-1"},
        {IDC_MODE_DEC, "80000000", "-2147483648"},
        {IDC_MODE_DEC, "7FFFFFFF", "2147483647"},
    };
    MessageBoxCatcher boxes;
    for (const Case& c : cases) {
        Choose(c.radio);
        EXPECT_EQ(Convert(c.input), W(c.output)) << c.input;
        EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), W(c.input)) << "kept as typed";
        EXPECT_EQ(m_page->m_strInput, c.input);
        EXPECT_EQ(m_page->m_strOutput, c.output);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(m_page->m_nDecValue, 42) << "last read as decimal";
    EXPECT_EQ(m_page->m_nHexValue, 0x7FFFFFFF) << "last read as hexadecimal";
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
// neither a text nor a member.
TEST_F(BaseConvPage, RefusedConversionShowsTheErrorBoxAndChangesNothing) {
    struct Case {
        int radio;  // 0: none chosen yet
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {0, "", "Keine Auswahl getroffen!"},
        {0, "FF", "Keine Auswahl getroffen!"},
        {IDC_MODE_HEX, "", "Das Eingabefeld ist leer!"},
        {IDC_MODE_DEC, "", "Das Eingabefeld ist leer!"},
        {IDC_MODE_HEX, "abc", "Die Eingabe ist keine Dezimalzahl!"},
        {IDC_MODE_HEX, "xyz", "Die Eingabe ist keine Dezimalzahl!"},
        {IDC_MODE_DEC, "xyz", "Die Eingabe ist keine Hexadezimalzahl!"},
        {IDC_MODE_HEX, "2147483648", "Die Zahl ist zu gro\337!"},
        {IDC_MODE_HEX, "-2147483649", "Die Zahl ist zu gro\337!"},
        {IDC_MODE_DEC, "100000000", "Die Zahl ist zu gro\337!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        if (c.radio) {
            // An earlier conversion in each direction leaves something to keep.
            Choose(IDC_MODE_HEX);
            Convert("42");
            Choose(IDC_MODE_DEC);
            Convert("FF");
            Choose(c.radio);
        }
        const CString input = m_page->m_strInput, outputMember = m_page->m_strOutput;
        const std::wstring output = ItemText(m_page->m_hWnd, IDC_OUTPUT);
        const int32_t dec = m_page->m_nDecValue, hex = m_page->m_nHexValue;

        MessageBoxCatcher boxes;
        EXPECT_EQ(Convert(c.input), output);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const MessageBoxCatcher::Box& box = boxes.boxes[0];
        EXPECT_EQ(box.text, W(c.message));
        EXPECT_EQ(box.caption, L"Fehler");
        EXPECT_TRUE(box.handIcon);
        EXPECT_TRUE(box.okOnly);
        EXPECT_EQ(ItemText(m_page->m_hWnd, IDC_INPUT), W(c.input));
        EXPECT_EQ(m_page->m_strInput, input);
        EXPECT_EQ(m_page->m_strOutput, outputMember);
        EXPECT_EQ(m_page->m_nDecValue, dec);
        EXPECT_EQ(m_page->m_nHexValue, hex);
    }
}

}  // namespace
