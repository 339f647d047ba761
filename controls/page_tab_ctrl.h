// The main window's tab strip: owns the four pages and shows the one whose
// tab was pressed or chosen with the keyboard.
#pragma once

#include "layer/controls.h"
#include "layer/dialog.h"

class CPageTabCtrl : public CTabCtrl {
public:
    CPageTabCtrl();
    ~CPageTabCtrl() override;

    // Creates the page windows as children of the tab control, after its
    // tab items exist, and places them below the row of tabs.
    void CreatePages();
    void LayoutPages();

    CDialog* m_pages[4] = {};
    int m_nCurrentPage = 0;
    int m_nPageCount;

protected:
    const MessageMap* GetMessageMap() const override;
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSelchange();

private:
    // Hides the page shown so far and shows page index, unless it is shown.
    void ShowPage(int index);
};
