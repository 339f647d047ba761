#include "core/page_layout.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

TEST(PageRect, BelowTheFirstTabAndInsideTheClientArea) {
    EXPECT_EQ(ComputePageRect({0, 0, 420, 268}, {2, 2, 87, 20}), (PagePlacement{2, 21, 417, 246}));
    EXPECT_EQ(ComputePageRect({0, 0, 100, 50}, {0, 0, 30, 10}), (PagePlacement{0, 11, 99, 38}));
}

TEST(PageSwitch, ShowsTheFocusedTabsPageUnlessNothingChanged) {
    struct Case {
        int current, focused;
        std::optional<int> next;
    };
    const Case cases[] = {
        {0, 3, 3},
        {3, 0, 0},
        {1, 2, 2},  // another tab
        {0, 0, std::nullopt},
        {3, 3, std::nullopt},  // the current tab
        {0, -1, std::nullopt},
        {2, 4, std::nullopt},  // no page of that index
        {1, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextPage(c.current, c.focused, 4), c.next) << c.current << " -> " << c.focused;
    }
}

}  // namespace
}  // namespace wendrak
