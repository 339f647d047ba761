// Pictures made of gumps, written as PNG: layers of art, each at its place
// and with its hue, drawn a row at a time into an RGBA row and deflated
// with zlib, so that a picture never needs its pixels whole.
//
//   Picture p{width, height, {{&body, 0, 0, nullptr}, {&robe, 0, 0, &hue}}};
//   std::string png;
//   if (!EncodePng(p, png)) ...   // only when zlib fails
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uo/formats/gump_art.h"

namespace wendrak::uo {

struct Layer {
    const GumpArt* art;
    uint32_t x, y;
    const Hue* hue;  // null: the art's own colours
};

// Layers are drawn in order, each over those before; what none draws is
// transparent. A layer may reach past the picture: that part is cut off.
// Pixels drawn already (an item's art, which is drawn whole) lie under the
// layers: width x height RGBA, row after row.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<Layer> layers;
    const uint8_t* pixels = nullptr;
};

// How hard zlib tries: its default for one picture; faster for a report's
// many.
enum class Effort { Default, Fast };

// The picture as a PNG file: 8-bit RGBA, not interlaced. False when zlib
// fails or a side is 0, and then `out` is empty.
bool EncodePng(const Picture& picture, std::string& out, Effort effort = Effort::Default);

// Frames of one size, each shown for its delay, drawn one at a time as they
// are written: draw(from, frame, rgba) into a cleared width x height RGBA
// canvas, row after row.
struct Animation {
    uint32_t width = 0, height = 0;
    std::vector<uint16_t> delays;  // milliseconds, one a frame
    void (*draw)(const void* from, uint32_t frame, uint8_t* rgba) = nullptr;
    const void* from = nullptr;
};

// The animation as an animated PNG: the first frame is the image itself,
// which a viewer that knows no animation shows alone; each frame replaces
// the canvas whole, and the animation loops. False when zlib fails, a side
// is 0 or there are no frames, and then `out` is empty.
bool EncodeApng(const Animation& animation, std::string& out, Effort effort = Effort::Default);

}  // namespace wendrak::uo
