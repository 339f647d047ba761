// The base of the tab strip's pages: a modeless child dialog that keeps
// Enter and Escape to itself, since ending a page as a dialog would hide it.
#pragma once

#include "layer/dialog.h"

class CPage : public CDialog {
public:
    using CDialog::CDialog;

protected:
    void OnOK() override {}
    void OnCancel() override {}
};
