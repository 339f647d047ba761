// A rectangle in pixels, as Windows gives them: left and top inside, right
// and bottom outside.
#pragma once

namespace wendrak {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace wendrak
