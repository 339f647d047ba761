// The application: runs the main window and ends when it closes.
#pragma once

#include "layer/app.h"

class CCalcApp : public CWinApp {
public:
    CCalcApp();
    ~CCalcApp() override;

    BOOL InitInstance() override;
};
