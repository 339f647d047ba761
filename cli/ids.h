// IDs as the command line reads and writes them, and the notes on them that
// the arithmetic alone does not show.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gump_anim.h"
#include "readers/text.h"

namespace wendrak::cli {

enum class Notation { Hex, Dec };

// A single ID is a range of one.
struct IdRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

struct IdToken {
    bool ok = false;
    IdRange range;
    std::string error;  // when not ok: what is wrong, naming the token
};

// "26A", "0x26A", "0C350", "190-1A0", or decimal with Notation::Dec, where a
// "0x" prefix still means hexadecimal. IDs run from 0 to 0xFFFFFFFF; both
// ends of a range are in the same notation, and the first is not above the
// last.
IdToken ReadIdToken(std::string_view token, Notation notation);

// The token as it may be quoted in a message: at most 40 characters, and
// anything that is not printable ASCII as \xNN.
std::string Quoted(std::string_view token);

// The gumps of an animation, without the window's 32-bit wrap: the
// companion's IDs go up to 0xFFFFFFFF.
inline constexpr uint32_t kMaleOffset = kMaleGumpOffset;
inline constexpr uint32_t kFemaleOffset = kFemaleGumpOffset;
// The item data's animation field is 16 bits wide.
inline constexpr uint64_t kLastAnimField = 0xFFFF;

enum class Gender { Male, Female };

inline uint64_t GumpOf(uint32_t anim, Gender g) {
    return uint64_t{anim} + (g == Gender::Male ? kMaleOffset : kFemaleOffset);
}

// One reading of a gump ID: the animation it belongs to for a gender.
struct GumpReading {
    Gender gender;
    uint32_t anim;
};

// Female first: a gump ID of 60000 or more reads both ways.
std::vector<GumpReading> ReadingsOf(uint32_t gump);

// The notes of one row, kept from row to row so that a stream of IDs
// allocates nothing for them.
class NoteList {
public:
    void Clear() {
        m_text.clear();
        m_ends.clear();
    }
    void Add(std::string_view note) {
        m_text += note;
        m_ends.push_back(m_text.size());
    }
    // One note of several parts, with no string made for it on the way.
    void Add(std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) m_text += part;
        m_ends.push_back(m_text.size());
    }
    size_t Size() const { return m_ends.size(); }
    std::string_view operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text).substr(begin, m_ends[i] - begin);
    }

private:
    std::string m_text;
    std::vector<size_t> m_ends;
};

// Adds the notes on the gumps of an animation ID, and on a gump ID read as
// a gump of anim (none when it is no paperdoll gump). With a UOP index, gump
// IDs past 0xFFFE are looked up like any other; a MUL index has no slot
// for them.
void AddAnimNotes(uint32_t anim, NoteList& notes, bool uop = false);
void AddGumpNotes(uint32_t gump, std::optional<uint32_t> anim, NoteList& notes, bool uop = false);

}  // namespace wendrak::cli
