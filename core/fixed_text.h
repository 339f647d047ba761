// FixedText: a text of at most N - 1 bytes kept in the object itself, for the
// cores' results whose length has a bound (a number, an error text, a
// command line). Making one allocates nothing, so the window program needs no
// string library and nothing in it can fail for want of memory.
//
// What does not fit is cut off, and Cut() says so.
#pragma once

#include <cstddef>
#include <string_view>

namespace wendrak {

template <size_t N>
class FixedText {
    static_assert(N > 0, "room for the NUL");

public:
    FixedText() = default;
    FixedText(std::string_view text) { Append(text); }
    FixedText(const char* text) { Append(text); }

    FixedText& Append(std::string_view text) {
        const size_t room = N - 1 - m_size;
        const size_t taken = text.size() < room ? text.size() : room;
        for (size_t i = 0; i < taken; ++i) m_text[m_size++] = text[i];
        m_text[m_size] = '\0';
        m_cut = m_cut || taken < text.size();
        return *this;
    }
    FixedText& Append(char c) { return Append(std::string_view(&c, 1)); }

    bool Cut() const { return m_cut; }
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    const char* c_str() const { return m_text; }
    operator std::string_view() const { return {m_text, m_size}; }

    friend bool operator==(const FixedText& a, std::string_view b) { return std::string_view(a) == b; }

private:
    char m_text[N] = {};
    size_t m_size = 0;
    bool m_cut = false;
};

}  // namespace wendrak
