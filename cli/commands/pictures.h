// What the picture commands share (png, paperdoll, item -o and audit
// --html): the hue asked for, the body's gumps, one paperdoll as the
// client composes it, and a picture written to its file or to standard
// output.
#pragma once

#include <optional>
#include <string>

#include "chain.h"
#include "cli/files.h"
#include "cli/pictures/png.h"

namespace wendrak::cli {

// The paperdoll body gumps, male and female, of each body.
struct BodyGumps {
    uint32_t male, female;
};
inline BodyGumps BodyGumpsOf(Body body) {
    switch (body) {
        case Body::Elf:
            return {0x0E, 0x0F};
        case Body::Gargoyle:
            return {0x29A, 0x299};
        default:
            return {0x0C, 0x0D};
    }
}

// The hue of --hue, partial with --partial or where the item says so.
// False, with the error told, when the client has no such hue; a hue of 0
// is none.
bool ChosenHue(Context& c, bool partial, std::optional<Hue>& hue);

// The body gumps' art of the chosen body, read once a run. A body gump the
// client has no art for is told as a note, and that paperdoll has no body;
// false, with the error told, where a body gump's art is damaged.
struct BodyArt {
    GumpArt art[2];  // male, female
    bool drawn[2] = {};
};
bool ReadBodyArt(Context& c, BodyArt& body);

// One paperdoll as the client composes it: the body's gump, and over it, at
// the same origin, the gump the paperdoll shows (after equipconv.def,
// gump.def and the fallback to the other gender: Client::ShownFor), in the
// fill's hue where gump.def gives one, else in `hue`. Make takes what it
// shows, with notes; Load reads that gump's art, and only then is it drawn:
// false, with the error told, where that art is damaged (the paperdoll then
// has only its body).
class PaperdollArt {
public:
    void Make(Context& c, const BodyArt& body, const Shown& shown, Gender g, const std::optional<Hue>& hue,
              NoteList& notes);
    bool Load(Context& c);
    // Once loaded: 0 x 0 when it draws nothing at all.
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // Its layers at x in a picture; drawn from `body`, which must outlive it.
    void AddTo(Picture& picture, uint32_t x) const;
    // What it draws, told apart: the body gump and the item's gump and hue.
    std::string Key() const;

private:
    const BodyArt* m_body = nullptr;
    int m_gender = 0;
    GumpArt m_item;
    bool m_hasItem = false;  // what Make found it shows; after Load, whether it is drawn
    uint64_t m_itemGump = 0;
    std::optional<Hue> m_hue;
    uint32_t m_hueNumber = 0;
    uint32_t m_width = 0, m_height = 0;
};

// The one ID a picture command takes, from its only operand; none, with the
// usage error told, for anything else.
std::optional<uint32_t> OneId(Context& c, const char* what);

// The male and the female paperdoll of anim side by side, to -o's file, the
// notes on what each shows on standard error (paperdoll, and item of one
// item, whose Partial Hue flag makes the hue partial).
void WritePaperdolls(Context& c, uint32_t anim, bool partial);

// The picture as a PNG at path, or on standard output for "-": written
// beside the file and renamed over it, so that no half-written picture is
// ever there. False, with the error told, when it cannot be.
bool WritePicture(Context& c, const Picture& picture, const std::string& path,
                  Effort effort = Effort::Default, Flush flush = Flush::Each);

}  // namespace wendrak::cli
