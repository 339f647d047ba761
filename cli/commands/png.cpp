// png: one gump as an RGBA PNG of its own size, transparent where the gump
// draws nothing, in a hue if asked for.
#include "pictures.h"

namespace wendrak::cli {

void RunPng(Context& c) {
    const std::optional<uint32_t> id = OneId(c, "gump ID");
    if (!id) return;
    Paint paint;
    if (!ChosenPaint(c, false, paint)) return;
    GumpArt art;
    if (const std::optional<Problem> problem = c.client->ArtOf(*id, art)) {
        c.diag.Report({problem->file, problem->what, Level::Error});
        return;
    }
    Picture picture{art.Width(), art.Height(), {{&art, 0, 0, paint.hue ? &*paint.hue : nullptr}}};
    WritePicture(c, picture, *c.options.output);
}

}  // namespace wendrak::cli
