#include "main_dlg.h"

#include "app/page_table.h"
#include "layer/app.h"
#include "res/resource.h"

using namespace wendrak;

CMainDlg::CMainDlg(CWnd* pParent) : CDialog(IDD_MAIN, pParent), m_tabs(g_pageTable) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_APP) : nullptr;
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDOK, m_btnClose);
    DDX_Control(pDX, IDC_TABS, m_tabs);
    DDX_Control(pDX, IDC_LINK_MAIL, m_linkMail);
    DDX_Control(pDX, IDC_LINK_HOME, m_linkHome);
}

const MessageMap* CMainDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(), {}};
    return &map;
}

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    for (size_t i = 0; i < g_pageTable.size(); ++i)
        m_tabs.InsertItem(static_cast<int>(i), g_pageTable[i].label);

    m_tabs.CreatePages();

    m_linkMail.SetTargetUrl(kMailTarget);
    m_linkMail.SetUnderlineMode(UnderlineAlways);
    m_linkHome.SetTargetUrl(kHomeTarget);
    m_linkHome.SetUnderlineMode(UnderlineAlways);
    return TRUE;
}
