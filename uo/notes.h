// The notes of one answer: what the ID rule alone does not show of an
// animation ID or a gump ID, and what the chain adds. The library adds
// them; the command line writes them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gump_anim.h"

namespace wendrak::uo {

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
    // More text at the end of note i.
    void Extend(size_t i, std::string_view more) {
        const auto at = static_cast<std::ptrdiff_t>(m_ends[i]);
        m_text += more;
        std::rotate(m_text.begin() + at, m_text.end() - static_cast<std::ptrdiff_t>(more.size()),
                    m_text.end());
        for (size_t j = i; j < m_ends.size(); ++j) m_ends[j] += more.size();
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
// IDs past the last slot are looked up like any other; a MUL index has no
// slot for them.
void AddAnimNotes(uint32_t anim, NoteList& notes, bool uop = false);
void AddGumpNotes(uint32_t gump, std::optional<uint32_t> anim, NoteList& notes, bool uop = false);

}  // namespace wendrak::uo
