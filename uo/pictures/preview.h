// A body walking (or in any action) with items worn, as the client draws
// it: the body's frame, then each item's frame of the same number over it
// in the order the client draws the layers for that direction, every frame
// placed by its centre on the point the body stands on. An item whose
// direction has fewer frames shows its last one, as the client clamps the
// frame number; the body's frames make the count.
//
//   Figure figure;
//   if (!BodyFigure(client, 400, 0, figure, problems)) ...
//   Wear(client, items, chosenHue, figure, notes);
//   const uint32_t facing[] = {0};
//   FigureAnimation walk;
//   if (walk.Lay(figure, facing, why) && EncodeApng(walk.Frames(), apng)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "png.h"
#include "uo/client.h"
#include "uo/notes.h"

namespace wendrak::uo {

// How long the client shows each frame of a walk, in milliseconds.
inline constexpr uint16_t kWalkFrameDelay = 80;

// The layers the client draws over a body facing a drawn direction (0 to
// 7, SourceOf), the lowest first. Hair, beard and every worn layer are
// there; the backpack, the mount and the shop's layers are not.
std::span<const uint8_t> LayersDrawn(uint32_t drawn);

// An item worn on the body: the frames the client draws for it on that
// body (equipconv.def's conversion applied) and its paint.
struct Worn {
    uint32_t item = 0;
    uint8_t layer = 0;
    ActionFrames frames;
    std::optional<Hue> hue;
};

struct Figure {
    uint32_t body = 0, action = 0;
    ActionFrames frames;
    std::vector<Worn> worn;  // one item a layer
};

// The body's frames of the action. False, with an error, where it has none
// or they are damaged.
bool BodyFigure(Client& client, uint32_t body, uint32_t action, Figure& figure, ProblemList& problems);

// An item to wear and its tiledata record; null where it has none.
struct ItemToWear {
    uint32_t item;
    const ItemRecord* record;
};

// The items worn in place of those before, as the client dresses the body:
// each item's tiledata layer and animation, equipconv.def's animation in
// its place and the line's hue where the item has none; a hue asked for
// paints every item, partial where the hue is or the item's Partial Hue flag
// says so. An item that cannot be drawn (no record, a layer not drawn, no
// frames, a damaged block) is left out with a note that names it; a later
// item on a layer takes it, as it does in the client.
void Wear(Client& client, std::span<const ItemToWear> items, const std::optional<Hue>& hue, Figure& figure,
          NoteList& notes);

// The figure facing each direction of `drawn` side by side, frame by
// frame, on one canvas: every drawn frame's box over the whole animation
// together, so that nothing jumps. A direction with fewer frames than the
// most shows its last. The figure must outlive it.
class FigureAnimation {
public:
    // False, with why, where a direction the body has no frames for is
    // asked for, it has more frames than the client counts, nothing is drawn
    // at all, or the canvas would be larger than any picture of frames is
    // drawn on.
    bool Lay(const Figure& figure, std::span<const uint32_t> drawn, std::string& why);
    // Once laid.
    const Animation& Frames() const { return m_animation; }

private:
    // A direction's frames from the body up, in the order of its layers.
    struct Part {
        const std::vector<AnimFrame>* frames;
        const Hue* hue;
    };
    struct Cell {
        DirectionSource source;
        std::vector<Part> parts;
    };
    static void Draw(const void* self, uint32_t frame, uint8_t* rgba);
    std::vector<Cell> m_cells;
    int64_t m_left = 0, m_top = 0;
    uint32_t m_cellWidth = 0;
    Animation m_animation;
};

}  // namespace wendrak::uo
