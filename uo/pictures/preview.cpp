/*
 * Builds a moving picture of a body and what it wears, one cell side by side for each direction
 * asked for. BodyFigure reads the body's frames for one action, Wear adds the items' frames for
 * that same body and action, and Lay puts both into cells and measures them. Lay must come after
 * the other two, since its cells point into the figure instead of copying frames. Drawing happens
 * later, frame by frame, when the encoder calls Draw through the animation that Lay filled in.
 * Items that cannot be drawn become notes, while a body without usable frames is an error.
 */
#include "preview.h"

#include <algorithm>
#include <limits>

#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// The open client's orders, by the layers' numbers: 1 one-handed, 2
// two-handed, 3 shoes, 4 pants, 5 shirt, 6 helmet, 7 gloves, 8 ring, 9
// talisman, 10 necklace, 11 hair, 12 waist, 13 torso, 14 bracelet, 15
// face, 16 beard, 17 tunic, 18 earrings, 19 arms, 20 cloak, 22 robe, 23
// skirt, 24 legs. Facing down the cloak lies under the rest, and the waist
// under the necklace; facing up (drawn direction 5) it lies over all.
constexpr uint8_t kFacingDown[] = {20, 5,  4,  3,  24, 13, 8,  9,  14, 15, 19, 7,
                                   23, 17, 22, 12, 10, 11, 16, 18, 6,  1,  2};
constexpr uint8_t kFacingUp[] = {5,  4,  3,  24, 13, 8,  9,  14, 15, 19, 7, 23,
                                 17, 22, 10, 11, 12, 16, 18, 1,  6,  2,  20};
constexpr uint8_t kFacingElse[] = {5,  4,  3,  24, 13, 8,  9,  14, 15, 19, 7, 23,
                                   17, 22, 10, 11, 12, 16, 18, 1,  20, 6,  2};

// No picture of frames is drawn past this many pixels a frame: eight
// directions of the largest frames side by side.
constexpr uint64_t kMaxCanvasPixels = kDrawnDirections * kMaxFramePixels;

// The three orders hold the same 23 layers, 1 to 24 without 21, so looking in one of them is
// enough. A layer added to one order must be added to the others too, or an item accepted here
// would vanish in some directions.
bool Drawable(uint8_t layer) {
    return std::find(std::begin(kFacingElse), std::end(kFacingElse), layer) != std::end(kFacingElse);
}

bool AnyFrames(const ActionFrames& frames) {
    return std::any_of(frames.directions.begin(), frames.directions.end(),
                       [](const std::vector<AnimFrame>& d) { return !d.empty(); });
}

// Frame n of a direction, its last where it has fewer; null where it has none.
const AnimFrame* FrameAt(const std::vector<AnimFrame>& frames, uint32_t n) {
    // Holding the last frame keeps a shorter part visible while a longer one plays on: with 5
    // frames, n = 6 gives index 4. The empty case must be tested first, as size() - 1 would wrap
    // around.
    if (frames.empty()) return nullptr;
    return &frames[std::min<size_t>(n, frames.size() - 1)];
}

std::string Named(uint32_t item) {
    return "item " + Hex(item);
}

}  // namespace

// Drawn direction 0 gives (0 + 3) % 8 = 3, facing down, and 5 gives 8 % 8 = 0, facing up. The
// spans point at constants, so they stay valid for callers.
std::span<const uint8_t> LayersDrawn(uint32_t drawn) {
    // Drawn direction 0 is the client's direction 3, and so on round.
    switch ((drawn + 3) % kDrawnDirections) {
        case 3:
            return kFacingDown;
        case 0:
            return kFacingUp;
        default:
            return kFacingElse;
    }
}

bool BodyFigure(Client& client, uint32_t body, uint32_t action, Figure& figure, ProblemList& problems) {
    figure.body = body;
    figure.action = action;
    // Anything worn was read for the previous body and action, so it is dropped even when reading
    // the new body fails.
    figure.worn.clear();
    const std::string where = "body " + Hex(body) + ", action " + std::to_string(action);
    const AnimationRoute route = client.AnimationOf(body);
    client.FramesOf(route, action, figure.frames);
    if (figure.frames.Damaged()) {
        problems.insert(problems.end(), figure.frames.problems.begin(), figure.frames.problems.end());
        return false;
    }
    // One direction with frames is enough here; Lay checks the directions that are really asked
    // for.
    if (!AnyFrames(figure.frames)) {
        problems.push_back({{},
                            route.file.empty() ? "body " + Hex(body) + " has no frames in any anim file"
                                               : where + " has no frames in " + std::string(route.file),
                            Level::Error});
        return false;
    }
    return true;
}

// Needs a figure that BodyFigure has filled, because its body selects the equipconv.def line and
// its action selects the frames. Calling it again replaces what was worn.
void Wear(Client& client, std::span<const ItemToWear> items, const std::optional<Hue>& hue, Figure& figure,
          NoteList& notes) {
    const uint32_t body = figure.body, action = figure.action;
    figure.worn.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t item = items[i].item;
        const ItemRecord* record = items[i].record;
        if (!record) {
            notes.Add({Named(item), " is not drawn: tiledata.mul has no record of it"});
            continue;
        }
        if (record->anim == 0) {
            notes.Add({Named(item), " is not drawn: it names no animation"});
            continue;
        }
        if (!Drawable(record->quality)) {
            notes.Add({Named(item), " is not drawn: the client draws nothing on a body's layer ",
                       std::to_string(record->quality)});
            continue;
        }
        // One item a layer: a later one takes it.
        const auto later = std::find_if(
            items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(),
            [&](const ItemToWear& o) { return o.record && o.record->quality == record->quality; });
        // With three items on layer 22, the first is noted as giving way to the second and the
        // second to the third, so only the last can be worn.
        if (later != items.end()) {
            notes.Add({Named(item), " is not drawn: ", Named(later->item), " takes its layer ",
                       std::to_string(record->quality)});
            continue;
        }
        // The entry is made first so that the frames are read straight into it; the failing
        // branches below take it off again.
        Worn& w = figure.worn.emplace_back();
        w.item = item;
        w.layer = record->quality;
        w.hue = hue;
        uint32_t anim = record->anim;
        const EquipConvLine* conv = client.Conversions().Lookup(body, anim);
        if (conv) {
            anim = conv->convertTo;
            notes.Add({Named(item), ": line ", std::to_string(conv->line),
                       " of equipconv.def draws it as animation ", Hex(anim), " on body ", Hex(body)});
        }
        if (w.hue) {
            // This changes the item's own copy of the hue, so one item's Partial Hue flag does not
            // carry over to the next.
            w.hue->partial = w.hue->partial || record->PartialHue();
        } else if (conv && conv->hue != 0) {
            // The line's hue, full, where the item has none.
            Hue lineHue;
            if (client.HueOf(conv->hue, lineHue)) {
                notes.Add({Named(item), ": equipconv.def's hue ", std::to_string(conv->hue),
                           " is not in hues.mul, so it is drawn unhued"});
            } else {
                w.hue = lineHue;
            }
        }
        const AnimationRoute itemRoute = client.AnimationOf(anim);
        client.FramesOf(itemRoute, action, w.frames);
        if (w.frames.Damaged()) {
            // The note takes its text from w.frames, so it has to be added before pop_back
            // destroys the entry.
            notes.Add({Named(item), " is not drawn: ", w.frames.problems.front().Text()});
            figure.worn.pop_back();
        } else if (!AnyFrames(w.frames)) {
            notes.Add(
                {Named(item), " is not drawn: animation ", Hex(anim),
                 itemRoute.file.empty() ? " has no frames in any anim file" : " has no frames for action ",
                 itemRoute.file.empty() ? "" : std::to_string(action)});
            figure.worn.pop_back();
        }
    }
}

// On failure the reason is in why and the animation stays empty, which EncodeApng refuses. On
// success the figure must outlive this object, with its frames and worn items unchanged.
bool FigureAnimation::Lay(const Figure& figure, std::span<const uint32_t> drawn, std::string& why) {
    m_cells.clear();
    m_animation = {};
    uint32_t count = 0;
    for (const uint32_t d : drawn) {
        const size_t n = figure.frames.directions[SourceOf(d).direction].size();
        if (n == 0) {
            why = "body " + Hex(figure.body) + ", action " + std::to_string(figure.action) +
                  " has no frames in drawn direction " + std::to_string(d);
            return false;
        }
        // Only the body sets the length: directions of 5 and 7 frames give 7, and an item's frames
        // beyond that are not shown.
        count = std::max(count, static_cast<uint32_t>(n));
    }
    for (const uint32_t d : drawn) {
        // The body goes in first, without a hue, so that every worn layer is drawn over it.
        Cell cell{SourceOf(d), {{&figure.frames.directions[SourceOf(d).direction], nullptr}}};
        for (const uint8_t layer : LayersDrawn(d)) {
            // The layer order decides what covers what, not the order in which items were put on.
            for (const Worn& w : figure.worn) {
                if (w.layer != layer) continue;
                cell.parts.push_back(
                    {&w.frames.directions[cell.source.direction], w.hue ? &*w.hue : nullptr});
            }
        }
        m_cells.push_back(std::move(cell));
    }
    // One box is measured over all cells and frames, so that the figure neither jumps between
    // frames nor stands differently from cell to cell.
    int64_t left = std::numeric_limits<int64_t>::max(), top = left;
    int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
    for (const Cell& cell : m_cells) {
        for (uint32_t n = 0; n < count; ++n) {
            for (const Part& part : cell.parts) {
                const AnimFrame* f = FrameAt(*part.frames, n);
                // A frame with no width has nothing to show, and its origin would only stretch the
                // box.
                if (!f || f->width == 0) continue;
                const FrameOrigin o = OriginOf(*f, cell.source.mirrored);
                left = std::min<int64_t>(left, o.x);
                top = std::min<int64_t>(top, o.y);
                right = std::max<int64_t>(right, int64_t{o.x} + f->width);
                bottom = std::max<int64_t>(bottom, int64_t{o.y} + f->height);
            }
        }
    }
    // The limits are still crossed when no frame had any width, or when no directions were asked
    // for.
    if (right <= left) {
        why = "body " + Hex(figure.body) + ", action " + std::to_string(figure.action) +
              " draws nothing in any of its frames";
        return false;
    }
    const uint64_t cellWidth = static_cast<uint64_t>(right - left),
                   height = static_cast<uint64_t>(bottom - top);
    if (cellWidth * m_cells.size() * height > kMaxCanvasPixels) {
        why = "its frames spread over " + Grouped(cellWidth * m_cells.size()) + " x " + Grouped(height) +
              " pixels, more than a picture of frames is drawn on (" + Grouped(kMaxCanvasPixels) + ")";
        return false;
    }
    m_left = left;
    m_top = top;
    m_cellWidth = static_cast<uint32_t>(cellWidth);
    m_animation.width = static_cast<uint32_t>(cellWidth * m_cells.size());
    m_animation.height = static_cast<uint32_t>(height);
    m_animation.delays.assign(count, kWalkFrameDelay);
    m_animation.draw = Draw;
    // The animation points back at this object, so it must stay where it is until the encoding is
    // done; a copy would still draw from the original.
    m_animation.from = this;
    return true;
}

void FigureAnimation::Draw(const void* self, uint32_t n, uint8_t* rgba) {
    const auto& a = *static_cast<const FigureAnimation*>(self);
    for (size_t k = 0; k < a.m_cells.size(); ++k) {
        const Cell& cell = a.m_cells[k];
        // Moves the foot point so that the box's left and top edges land on the cell's edges. With
        // left -20, top -60 and cells 50 wide, the second cell's foot is at 50 + 20 = 70 across
        // and 60 down, and a frame at x -20 starts at 50.
        const int64_t footX = static_cast<int64_t>(k * a.m_cellWidth) - a.m_left, footY = -a.m_top;
        for (const Part& part : cell.parts) {
            const AnimFrame* f = FrameAt(*part.frames, n);
            // An item may have no frames in this direction though it has some in others; it is
            // then left out of this cell alone.
            if (!f) continue;
            const FrameOrigin o = OriginOf(*f, cell.source.mirrored);
            DrawFrame(*f, part.hue, cell.source.mirrored, footX + o.x, footY + o.y, a.m_animation.width,
                      a.m_animation.height, rgba);
        }
    }
}

}  // namespace wendrak::uo
