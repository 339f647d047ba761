#include "link_label.h"

namespace wendrak {
namespace {

// The static's type is a value under SS_TYPEMASK, not a set of flags.
constexpr uint32_t kTypeMask = 0x1F;      // SS_TYPEMASK
constexpr uint32_t kCenter = 0x1;         // SS_CENTER
constexpr uint32_t kRight = 0x2;          // SS_RIGHT
constexpr uint32_t kCenterImage = 0x200;  // SS_CENTERIMAGE

}  // namespace

LinkColour ColourOf(const LinkState& s) {
    if (s.hovering) return LinkColour::Hover;
    return s.visited ? LinkColour::Visited : LinkColour::Normal;
}

LinkStep PointerMoved(const LinkState& s) {
    LinkStep step{s};
    if (s.hovering) return step;
    step.next.hovering = true;
    if (s.underlineMode == UnderlineOnHover) step.font = LinkFont::Underlined;
    step.repaint = LinkRepaint::Client;
    step.timer = LinkTimer::Start;
    return step;
}

LinkStep TimerTicked(const LinkState& s, bool pointerInside) {
    LinkStep step{s};
    if (pointerInside) return step;
    step.next.hovering = false;
    step.timer = LinkTimer::Stop;
    if (s.underlineMode != UnderlineAlways) step.font = LinkFont::Plain;
    step.repaint = LinkRepaint::ClientAndBelow;
    return step;
}

LinkStep LinkOpened(const LinkState& s, int32_t result) {
    LinkStep step{s};
    step.next.hovering = false;
    step.next.visited = result > 32;
    if (step.next.visited)
        step.repaint = LinkRepaint::Client;
    else
        step.reportFailure = true;
    return step;
}

LinkStep UnderlineModeSet(const LinkState& s, int32_t mode, bool windowExists) {
    LinkStep step{s};
    if (mode == s.underlineMode) return step;
    if (windowExists) {
        step.font = mode == UnderlineAlways ? LinkFont::Underlined : LinkFont::Plain;
        step.repaint = LinkRepaint::Client;
    }
    step.next.underlineMode = mode;
    return step;
}

LinkStep VisitedMarked(const LinkState& s, bool visited, bool windowExists) {
    LinkStep step{s};
    step.next.visited = visited;
    if (windowExists) step.repaint = LinkRepaint::Client;
    return step;
}

Rect ComputeFitRect(const Rect& w, const Rect& c, int cx, int cy, uint32_t style) {
    const int width = w.right - w.left, height = w.bottom - w.top;
    const int newWidth = cx + width - (c.right - c.left);
    const int newHeight = cy + height - (c.bottom - c.top);
    Rect r;
    if (style & kCenterImage) {
        const int d = (height - newHeight) / 2;
        r.top = w.top + d;
        r.bottom = w.bottom - d;
    } else {
        r.top = w.top;
        r.bottom = w.top + newHeight;
    }
    const uint32_t type = style & kTypeMask;
    if (type == kCenter) {
        const int d = (width - newWidth) / 2;
        r.left = w.left + d;
        r.right = w.right - d;
    } else if (type == kRight) {
        r.right = w.right;
        r.left = w.right - newWidth;
    } else {
        r.left = w.left;
        r.right = w.left + newWidth;
    }
    return r;
}

}  // namespace wendrak
