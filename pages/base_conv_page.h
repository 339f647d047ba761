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
    // The number last read as hexadecimal and as decimal; nothing reads them,
    // they are kept as the page's record of its last conversion.
    int32_t m_nHexValue = 0;
    int32_t m_nDecValue = 0;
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
