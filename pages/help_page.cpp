/*
 * Fills a list from g_helpTopics and shows the chosen topic's heading, rule and body. OnInitDialog
 * and OnSelchangeTopics set the text members, then UpdateData(FALSE) pushes them to the controls.
 * Colour requests get CDialog's answer unless m_brBackground holds a brush.
 */
#include "help_page.h"

#include "core/help_topics.h"
#include "res/resource.h"

using namespace wendrak;

CHelpPage::CHelpPage(CWnd* pParent) : CPage(IDD_PAGE_HELP, pParent) {}

CHelpPage::~CHelpPage() {
    m_brBackground.DeleteObject();
}

const MessageMap* CHelpPage::GetMessageMap() const {
    static const MessageEntry entries[] = {
        OnCommand<&CHelpPage::OnSelchangeTopics>(LBN_SELCHANGE, IDC_TOPICS),
        OnMessage<&CHelpPage::OnCtlColor>(WM_CTLCOLOR),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

void CHelpPage::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_TOPICS, m_listTopics);
    DDX_Text(pDX, IDC_TOPIC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_TOPIC_TEXT, m_strText);
    DDX_LBString(pDX, IDC_TOPICS, m_strTopic);
    DDX_Text(pDX, IDC_TOPIC_RULE, m_strRule);
}

BOOL CHelpPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // Needs m_listTopics attached to its control, so it follows the base call.
    for (const HelpTopic& topic : g_helpTopics) m_listTopics.AddString(topic.listText);
    m_strTitle = kHelpInitialHeading;
    m_strRule = kHelpInitialRule;
    UpdateData(FALSE);
    return TRUE;
}

void CHelpPage::OnSelchangeTopics() {
    const int index = m_listTopics.GetCurSel();
    if (index == LB_ERR) return;
    // m_strTopic must be current before the push, where DDX_LBString selects by it. Finding the
    // topic by text, not by index, means the list's order need not match g_helpTopics.
    m_listTopics.GetText(index, m_strTopic);
    const HelpTopic* topic = FindHelpTopic(m_strTopic.Str());
    if (!topic) return;
    m_strTitle = topic->heading;
    m_strRule = topic->rule;
    m_strText = topic->body;
    UpdateData(FALSE);
}

HBRUSH CHelpPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // nCtlColor is the message less WM_CTLCOLORMSGBOX: for WM_CTLCOLORSTATIC, 0x0138 - 0x0132
    // gives 6, CTLCOLOR_STATIC.
    if ((nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC) && m_brBackground.m_hObject)
        return m_brBackground;
    return brush;
}
