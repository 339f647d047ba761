// CWinApp: the one application object, and the entry that runs it.
//
// A program defines one global object of a CWinApp subclass and calls
// AfxWinMain from WinMain. The application runs its windows modally from
// InitInstance; when InitInstance returns, the program ends.
#pragma once

#include "wnd.h"

class CWinApp {
public:
    // A null name makes the executable's file name, without its extension,
    // the application's name.
    explicit CWinApp(const char* appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // An icon of the program's resources, at the system's icon size.
    HICON LoadIcon(UINT id) const;

    const CStringW& AppName() const { return m_appName; }

    CWnd* m_pMainWnd = nullptr;

private:
    CStringW m_appName;
};

CWinApp* AfxGetApp();
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// A message box owned by the main window, with the application's name as
// caption.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);

// The executable's file name without its folder and extension.
CStringW AfxModuleBaseName();
