// A static text that behaves as a hyperlink: link colours, an underline by
// mode, a hand cursor, a tooltip with its target, a window fitted to its
// caption, and a click that opens the target.
#pragma once

#include "core/link_label.h"
#include "layer/controls.h"
#include "layer/gdi.h"

class CLinkLabel : public CStatic {
public:
    CLinkLabel() = default;
    ~CLinkLabel() override;

    void SetTargetUrl(CString target);
    void MarkVisited(BOOL visited);
    void SetUnderlineMode(int mode);
    void FitToText();
    void LoadLinkCursor();

    COLORREF m_colorNormal = RGB(0, 0, 255);
    COLORREF m_colorVisited = RGB(123, 123, 192);
    COLORREF m_colorHover = RGB(128, 0, 128);
    BOOL m_hovering = FALSE;
    BOOL m_visited = FALSE;
    int m_underlineMode = wendrak::UnderlineOnHover;
    BOOL m_fitToText = TRUE;
    CString m_target;
    CFont m_underlinedFont;
    CFont m_plainFont;
    HCURSOR m_linkCursor = nullptr;
    bool m_ownsCursor = false;  // m_linkCursor is a copy, destroyed with the label
    CToolTipCtrl m_tip;
    UINT m_timerId = 100;

    BOOL DestroyWindow() override;

protected:
    const MessageMap* GetMessageMap() const override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLinkClicked();
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    wendrak::LinkState State() const;
    // Takes the step's state and carries out its effects in their order.
    void Apply(const wendrak::LinkStep& step);
    void SetLinkFont(const CFont& font);
};
