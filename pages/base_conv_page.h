// Page 1: converts a number from decimal to hexadecimal or back.
#pragma once

#include <cstdint>

#include "core/base_conv.h"
#include "layer/controls.h"
#include "pages/page.h"

class CBaseConvPage : public CPage {
public:
    explicit CBaseConvPage(CWnd* pParent = nullptr);
    ~CBaseConvPage() override;

    CButton m_btnConvert;
    CString m_strInput;
    CString m_strOutput;
    int32_t m_nHexValue = 0;  // the number last read as hexadecimal
    int32_t m_nDecValue = 0;  // the number last read as decimal
    wendrak::ConvMode m_nMode = wendrak::ConvModeNone;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The radio buttons only choose the direction; the platform checks them.
    void OnModeHex();
    void OnModeDec();
    void OnConvert();
};
