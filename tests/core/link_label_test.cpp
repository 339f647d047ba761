#include "core/link_label.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

LinkState S(bool hovering, bool visited, int32_t mode) {
    return {hovering, visited, mode};
}

TEST(LinkColour, HoverBeatsVisitedBeatsNormal) {
    EXPECT_EQ(ColourOf(S(false, false, UnderlineAlways)), LinkColour::Normal);
    EXPECT_EQ(ColourOf(S(false, true, UnderlineAlways)), LinkColour::Visited);
    EXPECT_EQ(ColourOf(S(true, false, UnderlineAlways)), LinkColour::Hover);
    EXPECT_EQ(ColourOf(S(true, true, UnderlineAlways)), LinkColour::Hover);
}

struct StepCase {
    const char* what;
    LinkStep step;
    LinkState next;
    LinkTimer timer;
    LinkFont font;
    LinkRepaint repaint;
    bool reportFailure;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.what;
}

class LinkTransitions : public testing::TestWithParam<StepCase> {};

TEST_P(LinkTransitions, FollowTheTable) {
    const StepCase& c = GetParam();
    EXPECT_EQ(c.step.next, c.next);
    EXPECT_EQ(c.step.timer, c.timer);
    EXPECT_EQ(c.step.font, c.font);
    EXPECT_EQ(c.step.repaint, c.repaint);
    EXPECT_EQ(c.step.reportFailure, c.reportFailure);
}

using T = LinkTimer;
using F = LinkFont;
using R = LinkRepaint;

INSTANTIATE_TEST_SUITE_P(
    All, LinkTransitions,
    testing::Values(
        StepCase{"move starts the hover, underlined on hover",
                 PointerMoved(S(false, false, UnderlineOnHover)), S(true, false, UnderlineOnHover), T::Start,
                 F::Underlined, R::Client, false},
        StepCase{"move with always: only the colour", PointerMoved(S(false, true, UnderlineAlways)),
                 S(true, true, UnderlineAlways), T::Start, F::Keep, R::Client, false},
        StepCase{"move with never", PointerMoved(S(false, false, UnderlineNever)),
                 S(true, false, UnderlineNever), T::Start, F::Keep, R::Client, false},
        StepCase{"move while hovering", PointerMoved(S(true, false, UnderlineOnHover)),
                 S(true, false, UnderlineOnHover), T::Keep, F::Keep, R::None, false},
        StepCase{"tick inside", TimerTicked(S(true, false, UnderlineOnHover), true),
                 S(true, false, UnderlineOnHover), T::Keep, F::Keep, R::None, false},
        StepCase{"tick outside ends the hover", TimerTicked(S(true, true, UnderlineOnHover), false),
                 S(false, true, UnderlineOnHover), T::Stop, F::Plain, R::ClientAndBelow, false},
        StepCase{"tick outside, always: the font stays", TimerTicked(S(true, false, UnderlineAlways), false),
                 S(false, false, UnderlineAlways), T::Stop, F::Keep, R::ClientAndBelow, false},
        StepCase{"tick outside, never: plain again", TimerTicked(S(true, false, UnderlineNever), false),
                 S(false, false, UnderlineNever), T::Stop, F::Plain, R::ClientAndBelow, false},
        StepCase{"tick outside, unknown mode acts as never", TimerTicked(S(true, false, 7), false),
                 S(false, false, 7), T::Stop, F::Plain, R::ClientAndBelow, false},
        StepCase{"opened", LinkOpened(S(true, false, UnderlineAlways), 33), S(false, true, UnderlineAlways),
                 T::Keep, F::Keep, R::Client, false},
        StepCase{"failed", LinkOpened(S(true, true, UnderlineAlways), 32), S(false, false, UnderlineAlways),
                 T::Keep, F::Keep, R::None, true},
        StepCase{"top bit set is a failure", LinkOpened(S(false, false, UnderlineAlways), INT32_MIN + 33),
                 S(false, false, UnderlineAlways), T::Keep, F::Keep, R::None, true},
        StepCase{"same mode", UnderlineModeSet(S(false, false, UnderlineAlways), UnderlineAlways, true),
                 S(false, false, UnderlineAlways), T::Keep, F::Keep, R::None, false},
        StepCase{"always", UnderlineModeSet(S(false, false, UnderlineOnHover), UnderlineAlways, true),
                 S(false, false, UnderlineAlways), T::Keep, F::Underlined, R::Client, false},
        StepCase{"on hover while hovering: plain at once",
                 UnderlineModeSet(S(true, false, UnderlineAlways), UnderlineOnHover, true),
                 S(true, false, UnderlineOnHover), T::Keep, F::Plain, R::Client, false},
        StepCase{"no window: only stored",
                 UnderlineModeSet(S(false, false, UnderlineOnHover), UnderlineNever, false),
                 S(false, false, UnderlineNever), T::Keep, F::Keep, R::None, false},
        StepCase{"mark visited", VisitedMarked(S(false, false, UnderlineAlways), true, true),
                 S(false, true, UnderlineAlways), T::Keep, F::Keep, R::Client, false},
        StepCase{"mark unvisited, no window", VisitedMarked(S(false, true, UnderlineAlways), false, false),
                 S(false, false, UnderlineAlways), T::Keep, F::Keep, R::None, false}));

TEST(ComputeFitRect, ByAlignment) {
    // Types under SS_TYPEMASK, and the one flag that counts.
    constexpr uint32_t kLeft = 0x0, kCenter = 0x1, kRight = 0x2, kIcon = 0x3, kSimple = 0xB,
                       kLeftNoWordWrap = 0xC, kNotify = 0x100, kCenterImage = 0x200;
    const Rect w{100, 50, 300, 63};    // 200 wide, 13 high, no border
    const Rect tall{10, 10, 110, 30};  // 20 high
    struct Case {
        const char* what;
        Rect window;
        int cx, cy;
        uint32_t style;
        Rect fitted;
    };
    const Case cases[] = {
        {"left", w, 80, 13, kLeft, {100, 50, 180, 63}},
        {"right", w, 80, 13, kRight, {220, 50, 300, 63}},
        {"centre", w, 80, 13, kCenter, {160, 50, 240, 63}},
        {"odd, shrinking: one more", w, 81, 13, kCenter, {159, 50, 241, 63}},
        {"odd, growing: one less", w, 203, 13, kCenter, {99, 50, 301, 63}},
        {"grows both ways", w, 240, 13, kCenter, {80, 50, 320, 63}},
        {"grows", w, 250, 20, kLeft, {100, 50, 350, 70}},
        {"centre, notifying", w, 80, 13, kCenter | kNotify, {160, 50, 240, 63}},
        {"simple is left", w, 80, 13, kSimple, {100, 50, 180, 63}},
        {"left without word wrap", w, 80, 13, kLeftNoWordWrap, {100, 50, 180, 63}},
        {"an icon (centre and right bits) is left", w, 80, 13, kIcon, {100, 50, 180, 63}},
        {"centred vertically", tall, 50, 13, kCenterImage, {10, 13, 60, 27}},
        {"centred both ways", tall, 50, 13, kCenterImage | kCenter, {35, 13, 85, 27}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeFitRect(c.window, c.window, c.cx, c.cy, c.style), c.fitted) << c.what;
    }
}

TEST(ComputeFitRect, KeepsTheBorders) {
    const Rect w{0, 0, 104, 24};  // 2-pixel borders all round
    const Rect c{2, 2, 102, 22};
    EXPECT_EQ(ComputeFitRect(w, c, 60, 16, 0), (Rect{0, 0, 64, 20}));
}

}  // namespace
}  // namespace wendrak
