// A paperdoll as the client composes it: the body's gump, and over it, at
// the same origin, the gump the paperdoll shows (after equipconv.def,
// gump.def and the fallback to the other gender: Client::ShownFor), in the
// fill's hue where gump.def gives one, else in the hue asked for; partial or
// full as the Paint says, either way.
//
//   BodyArt body;
//   if (!ReadBodyArt(client, Body::Human, body, problems)) ...
//   PaperdollArt doll;
//   doll.Make(client, body, client.ShownFor(own, fallback), Gender::Male, paint, notes);
//   if (doll.Load(client, problems)) doll.AddTo(picture, 0);
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "png.h"
#include "uo/chain.h"
#include "uo/client.h"

namespace wendrak::uo {

// The paperdoll body gumps, male and female, of each body.
struct BodyGumps {
    uint32_t male, female;
};
BodyGumps BodyGumpsOf(Body body);

// Hue `number` of hues.mul, partial or not; none for 0. A problem where the
// client has no such hue.
std::optional<Problem> HueFor(Client& client, uint32_t number, bool partial, std::optional<Hue>& hue);

// The body gumps' art of a body. A body gump the client has no art for is
// a note, and that paperdoll has no body; false, with an error, where a body
// gump's art is damaged.
struct BodyArt {
    GumpArt art[2];  // male, female
    bool drawn[2] = {};
};
bool ReadBodyArt(Client& client, Body body, BodyArt& art, ProblemList& problems);

// What a paperdoll is painted in: the hue asked for (its number names the
// picture), and whether hues are painted partial (--partial, or the item's
// Partial Hue flag). A gump.def fill's own hue is painted the way the hue
// asked for would be: partial or full alike.
struct Paint {
    std::optional<Hue> hue;
    uint32_t number = 0;
    bool partial = false;
};

class PaperdollArt {
public:
    // Takes what it shows, with notes.
    void Make(Client& client, const BodyArt& body, const Shown& shown, Gender g, const Paint& paint,
              NoteList& notes);
    // Reads the art of the gump it shows: false, with an error told once a
    // client, where that art is damaged (the paperdoll then has only its
    // body).
    bool Load(Client& client, ProblemList& problems);
    // Once loaded: 0 x 0 when it draws nothing at all.
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // Its layers at x in a picture; drawn from the body art, which must
    // outlive it.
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

}  // namespace wendrak::uo
