// Where the tab control puts its pages, and which page a press shows.
#pragma once

#include <optional>

#include "rect.h"

namespace wendrak {

// A page as x, y, width, height, in the tab control's client coordinates.
struct PagePlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PagePlacement&) const = default;
};

// The page starts level with the first tab's left edge, one pixel below it,
// and ends one pixel inside the client area's right and bottom edges.
PagePlacement ComputePageRect(const Rect& client, const Rect& firstItem);

// After a left press the control reports its focused tab, after a change of
// selection its selected tab. Returns the page to show instead of the current
// one, or nothing when that changes nothing: the same tab, or an index that
// names no page (-1 when no tab has focus).
std::optional<int> NextPage(int current, int focusedTab, int pageCount);

}  // namespace wendrak
