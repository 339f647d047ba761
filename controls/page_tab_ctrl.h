// The main window's tab strip: makes and owns the pages of the table it is
// given, one per tab in table order, and shows the one whose tab was pressed
// or chosen with the keyboard.
#pragma once

#include <memory>
#include <span>

#include "layer/controls.h"
#include "layer/dialog.h"

// One tab's page: the tab's label, the page's dialog template and what makes
// the page's object.
struct PageEntry {
    const char* label;
    UINT dialogId;
    std::unique_ptr<CDialog> (*create)();
};

class CPageTabCtrl : public CTabCtrl {
public:
    // Makes the page objects in table order; their windows come with
    // CreatePages. The table outlives the strip.
    explicit CPageTabCtrl(std::span<const PageEntry> pages);
    ~CPageTabCtrl() override;

    // Creates the page windows as children of the tab control, after its
    // tab items exist, and places them below the row of tabs.
    void CreatePages();
    // Places every page below the row of tabs; only the current one shows.
    void LayoutPages();

    std::unique_ptr<std::unique_ptr<CDialog>[]> m_pages;
    int m_nCurrentPage = 0;
    int m_nPageCount;

protected:
    const MessageMap* GetMessageMap() const override;
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSelchange();

private:
    // Hides the page shown so far and shows page index, unless it is shown.
    void ShowPage(int index);

    std::span<const PageEntry> m_table;
};
