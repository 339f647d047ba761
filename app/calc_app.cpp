#include "calc_app.h"

#include "main_dlg.h"

CCalcApp::CCalcApp() : CWinApp(nullptr) {}

CCalcApp::~CCalcApp() = default;

BOOL CCalcApp::InitInstance() {
    CMainDlg dlg(nullptr);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
