/*
 * Converts the typed number in the direction the radio buttons last set. Their handlers only store
 * m_nMode; OnConvert reads the field, calls ConvertBase and, on success, fills the members that
 * UpdateData(FALSE) pushes to the controls. A failure shows a message and leaves the members as
 * they were.
 */
#include "base_conv_page.h"

#include "res/resource.h"

using namespace wendrak;

CBaseConvPage::CBaseConvPage(CWnd* pParent) : CPage(IDD_PAGE_BASECONV, pParent) {}

CBaseConvPage::~CBaseConvPage() = default;

const MessageMap* CBaseConvPage::GetMessageMap() const {
    static const MessageEntry entries[] = {
        OnCommand<&CBaseConvPage::OnModeHex>(BN_CLICKED, IDC_MODE_HEX),
        OnCommand<&CBaseConvPage::OnModeDec>(BN_CLICKED, IDC_MODE_DEC),
        OnCommand<&CBaseConvPage::OnConvert>(BN_CLICKED, IDC_CONVERT),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

void CBaseConvPage::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_CONVERT, m_btnConvert);
    DDX_Text(pDX, IDC_INPUT, m_strInput);
    DDX_Text(pDX, IDC_OUTPUT, m_strOutput);
}

BOOL CBaseConvPage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_INPUT, "");
    m_nMode = ConvModeNone;
    return TRUE;
}

void CBaseConvPage::OnModeHex() {
    m_nMode = ConvModeToHex;
}

void CBaseConvPage::OnModeDec() {
    m_nMode = ConvModeToDec;
}

void CBaseConvPage::OnConvert() {
    CString input;
    // Without a direction the field is not read, so ConvertBase gets an empty text.
    if (m_nMode != ConvModeNone) GetDlgItemText(IDC_INPUT, input);
    const BaseConversion c = ConvertBase(m_nMode, input.Str());
    if (c.error != InputError::None) {
        MessageBox(InputErrorText(c.error), "Fehler", MB_ICONHAND);
        return;
    }
    // Set before the push, which also writes IDC_INPUT and would otherwise put the previous text
    // back. Input for ConvModeToHex is decimal, hence m_nDecValue.
    m_strInput = input;
    (m_nMode == ConvModeToHex ? m_nDecValue : m_nHexValue) = c.value;
    m_strOutput = CString(c.output);
    UpdateData(FALSE);
}
