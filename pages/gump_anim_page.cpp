/*
 * Turns animation IDs into gump IDs and back, with one button for each sex and direction. The four
 * handlers differ only in the offset they give Convert, which reads the field, calls ConvertId and
 * shows the result in decimal and hexadecimal. An input error ends in a message box, with the
 * output controls untouched.
 */
#include "gump_anim_page.h"

#include "core/gump_anim.h"
#include "res/resource.h"

using namespace wendrak;

CGumpAnimPage::CGumpAnimPage(CWnd* pParent) : CPage(IDD_PAGE_GUMPANIM, pParent) {}

CGumpAnimPage::~CGumpAnimPage() = default;

void CGumpAnimPage::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_ANIM_FEMALE, m_btnAnimFemale);
    DDX_Control(pDX, IDC_ANIM_MALE, m_btnAnimMale);
    DDX_Control(pDX, IDC_GUMP_FEMALE, m_btnGumpFemale);
    DDX_Control(pDX, IDC_GUMP_MALE, m_btnGumpMale);
    DDX_Text(pDX, IDC_INPUT, m_strInput);
    DDX_Text(pDX, IDC_OUTPUT, m_strResultDec);
    DDX_Text(pDX, IDC_OUTPUT_HEX, m_strResultHex);
}

const MessageMap* CGumpAnimPage::GetMessageMap() const {
    static const MessageEntry entries[] = {
        OnCommand<&CGumpAnimPage::OnGumpMale>(BN_CLICKED, IDC_GUMP_MALE),
        OnCommand<&CGumpAnimPage::OnGumpFemale>(BN_CLICKED, IDC_GUMP_FEMALE),
        OnCommand<&CGumpAnimPage::OnAnimMale>(BN_CLICKED, IDC_ANIM_MALE),
        OnCommand<&CGumpAnimPage::OnAnimFemale>(BN_CLICKED, IDC_ANIM_FEMALE),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

BOOL CGumpAnimPage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_INPUT, "");
    return TRUE;
}

void CGumpAnimPage::OnGumpMale() {
    Convert(kMaleGumpOffset);
}
void CGumpAnimPage::OnGumpFemale() {
    Convert(kFemaleGumpOffset);
}
// The offset that leads to a gump, negated, leads back to the animation.
void CGumpAnimPage::OnAnimMale() {
    Convert(-kMaleGumpOffset);
}
void CGumpAnimPage::OnAnimFemale() {
    Convert(-kFemaleGumpOffset);
}

void CGumpAnimPage::Convert(int32_t offset) {
    // Read straight from the control, since UpdateData(TRUE) would also pull the output fields
    // into their members. m_strInput is overwritten even when the input is then refused; the
    // result members keep the last good conversion.
    GetDlgItemText(IDC_INPUT, m_strInput);
    const IdConversion c = ConvertId(m_strInput.Str(), offset);
    if (c.error != InputError::None) {
        MessageBox(InputErrorText(c.error), "Fehler", MB_ICONHAND);
        return;
    }
    m_nParsed = c.parsed;
    m_strDecimal = CString(c.decimal);
    m_nValue = c.value;
    m_nResult = c.result;
    m_strResultDec = CString(c.resultDec);
    m_strResultHex = CString(c.resultHex);
    UpdateData(FALSE);
}
