// Page 0: turns an animation ID into its male or female gump ID and back.
#pragma once

#include <cstdint>

#include "layer/controls.h"
#include "pages/page.h"

class CGumpAnimPage : public CPage {
public:
    explicit CGumpAnimPage(CWnd* pParent = nullptr);
    ~CGumpAnimPage() override;

    // Attached to their controls, though the page never calls them.
    CButton m_btnAnimFemale;
    CButton m_btnAnimMale;
    CButton m_btnGumpFemale;
    CButton m_btnGumpMale;
    CString m_strInput;
    // The last conversion step by step; nothing reads these, they are kept as
    // the page's record of it.
    int32_t m_nParsed = 0;
    int32_t m_nValue = 0;
    int32_t m_nResult = 0;
    CString m_strDecimal;
    CString m_strResultDec;
    CString m_strResultHex;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnGumpMale();
    void OnGumpFemale();
    void OnAnimMale();
    void OnAnimFemale();

private:
    void Convert(int32_t offset);
};
