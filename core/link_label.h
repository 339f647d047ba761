// The link label's decisions: its hover, visited and underline state, the
// colour it shows, and the window rectangle that fits its caption.
#pragma once

#include <cstdint>

#include "rect.h"

namespace wendrak {

enum UnderlineMode : int32_t {
    UnderlineOnHover = -1,
    UnderlineNever = 0,
    UnderlineAlways = 1,
};

struct LinkState {
    bool hovering = false;
    bool visited = false;
    int32_t underlineMode = UnderlineOnHover;  // any other value acts as UnderlineNever
    bool operator==(const LinkState&) const = default;
};

enum class LinkColour { Normal, Visited, Hover };
enum class LinkFont { Keep, Plain, Underlined };
enum class LinkRepaint { None, Client, ClientAndBelow };  // ClientAndBelow: 10 more pixels at the bottom
enum class LinkTimer { Keep, Start, Stop };

// What one event does: the new state, then in this order the timer stopped,
// the font set, the repaint, the timer started.
struct LinkStep {
    LinkState next;
    LinkTimer timer = LinkTimer::Keep;
    LinkFont font = LinkFont::Keep;
    LinkRepaint repaint = LinkRepaint::None;
    bool reportFailure = false;  // beep and show the error box
};

// Hover beats visited, visited beats normal.
LinkColour ColourOf(const LinkState& s);

LinkStep PointerMoved(const LinkState& s);
LinkStep TimerTicked(const LinkState& s, bool pointerInside);
// A click's opener result: above 32, read as signed, is success.
LinkStep LinkOpened(const LinkState& s, int32_t result);
LinkStep UnderlineModeSet(const LinkState& s, int32_t mode, bool windowExists);
LinkStep VisitedMarked(const LinkState& s, bool visited, bool windowExists);

// The window rectangle that fits a caption of cx by cy pixels, from the
// window rectangle w and the client rectangle c (both in the parent's
// coordinates), by the static's alignment: horizontally by its type
// (SS_CENTER, SS_RIGHT, any other type as SS_LEFT), vertically by
// SS_CENTERIMAGE.
Rect ComputeFitRect(const Rect& w, const Rect& c, int cx, int cy, uint32_t style);

}  // namespace wendrak
