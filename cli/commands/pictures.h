// What the picture commands share (png, paperdoll, item -o and audit
// --html): the paint that --hue and --partial ask for, the chosen body's
// art, the one ID a picture command takes, and a picture written to its file
// or to standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "uo/system/files.h"
#include "uo/pictures/paperdoll.h"
#include "uo/pictures/preview.h"
#include "uo/pictures/png.h"

namespace wendrak::cli {

// The hue of --hue, and a gump.def fill's own hue, both partial with
// --partial or where the item says so. False, with the error told, when
// the client has no such hue; a hue of 0 is none.
bool ChosenPaint(Context& c, bool partial, Paint& paint);

// The chosen body's art, its problems told; false where a body gump's art
// is damaged.
bool ReadBodyArt(Context& c, BodyArt& body);

// The one ID a picture command takes, from its only operand; none, with the
// usage error told, for anything else.
std::optional<uint32_t> OneId(Context& c, const char* what);

// An item's art drawn whole into pixels, which it sizes: the picture of
// its own size that png --art and export --art write.
Picture ArtPicture(const ItemArt& art, const Hue* hue, std::vector<uint8_t>& pixels);

// The male and the female paperdoll of anim side by side, to -o's file, the
// notes on what each shows on standard error (paperdoll, and item of one
// item, whose Partial Hue flag makes the hue partial).
void WritePaperdolls(Context& c, uint32_t anim, bool partial);

// The picture as a PNG at path, or on standard output for "-": written
// beside the file and renamed over it, so that no half-written picture is
// ever there. A FIFO or a device that -o names is written into as standard
// output is (the report's pictures refuse them). False, with the error
// told, when it cannot be.
bool WritePicture(Context& c, const Picture& picture, const std::string& path,
                  Effort effort = Effort::Default, Flush flush = Flush::Each,
                  Specials specials = Specials::Streamed);
// The same for an animation, as an animated PNG.
bool WriteAnimation(Context& c, const Animation& animation, const std::string& path,
                    Effort effort = Effort::Default, Flush flush = Flush::Each,
                    Specials specials = Specials::Streamed);

}  // namespace wendrak::cli
