/*
 * Works out the page's place from two rectangles by plain arithmetic, and lets a tab index through
 * only when it names another existing page.
 */
#include "page_layout.h"

namespace wendrak {

PagePlacement ComputePageRect(const Rect& client, const Rect& firstItem) {
    return {firstItem.left, firstItem.bottom + 1, client.right - firstItem.left - 1,
            client.bottom - firstItem.bottom - 2};
}

std::optional<int> NextPage(int current, int focusedTab, int pageCount) {
    if (focusedTab < 0 || focusedTab >= pageCount || focusedTab == current) return std::nullopt;
    return focusedTab;
}

}  // namespace wendrak
