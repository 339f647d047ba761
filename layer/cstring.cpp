/*
 * Implements an owning string for two character types and the conversions between them. A null
 * m_text goes with length 0, and a block that exists has a NUL at m_length. Operations that need
 * another size fill a new block before they free the old one, while Truncate shortens in place.
 * Widen and Narrow measure first, then convert straight into the string's buffer.
 */
#include "cstring.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "memory.h"

namespace {
constexpr UINT kCodePage = 1252;
}

template <class Char>
CStringT<Char>::CStringT(View text) {
    Assign(text.data(), text.size());
}

template <class Char>
CStringT<Char>::CStringT(CStringT&& other) noexcept : m_text(other.m_text), m_length(other.m_length) {
    // Leaves the source empty, so that its destructor does not free the block taken over.
    other.m_text = nullptr;
    other.m_length = 0;
}

template <class Char>
CStringT<Char>& CStringT<Char>::operator=(const CStringT& other) {
    if (this != &other) Assign(other.m_text, other.m_length);
    return *this;
}

template <class Char>
CStringT<Char>& CStringT<Char>::operator=(CStringT&& other) noexcept {
    // Moving a string onto itself would otherwise free the text and then keep the dangling
    // pointer.
    if (this != &other) {
        layer::Free(m_text);
        m_text = other.m_text;
        m_length = other.m_length;
        other.m_text = nullptr;
        other.m_length = 0;
    }
    return *this;
}

template <class Char>
CStringT<Char>::~CStringT() {
    layer::Free(m_text);
}

template <class Char>
void CStringT<Char>::Empty() {
    layer::Free(m_text);
    m_text = nullptr;
    m_length = 0;
}

template <class Char>
void CStringT<Char>::Assign(const Char* text, size_t length) {
    Char* old = m_text;
    m_text = nullptr;
    m_length = 0;
    if (length > 0) {
        m_text = static_cast<Char*>(layer::Allocate((length + 1) * sizeof(Char)));
        std::memcpy(m_text, text, length * sizeof(Char));
        m_text[length] = 0;
        m_length = length;
    }
    layer::Free(old);  // after the copy: text may lie inside it
}

template <class Char>
CStringT<Char>& CStringT<Char>::operator+=(View text) {
    if (text.empty()) return *this;
    const size_t length = m_length + text.size();
    // The old block lives until both parts are copied, so text may be a view of this very string,
    // as when a string is appended to itself.
    auto* joined = static_cast<Char*>(layer::Allocate((length + 1) * sizeof(Char)));
    if (m_length > 0) std::memcpy(joined, m_text, m_length * sizeof(Char));
    std::memcpy(joined + m_length, text.data(), text.size() * sizeof(Char));
    joined[length] = 0;
    layer::Free(m_text);
    m_text = joined;
    m_length = length;
    return *this;
}

template <class Char>
Char* CStringT<Char>::GetBuffer() {
    // Even an empty string must give a writable NUL, so one character is allocated here; m_length
    // stays 0.
    if (!m_text) {
        m_text = static_cast<Char*>(layer::Allocate(sizeof(Char)));
        m_text[0] = 0;
    }
    return m_text;
}

template <class Char>
Char* CStringT<Char>::GetBufferSetLength(int length) {
    const size_t wanted = length > 0 ? static_cast<size_t>(length) : 0;
    if (wanted != m_length) {
        auto* resized = static_cast<Char*>(layer::Allocate((wanted + 1) * sizeof(Char)));
        // Going from "abc" to length 5 keeps 3 characters and zeroes 3, the two new ones and the
        // NUL; going to length 2 keeps 2 and zeroes 1. An unchanged length skips all this and
        // keeps the block.
        const size_t kept = wanted < m_length ? wanted : m_length;
        if (kept > 0) std::memcpy(resized, m_text, kept * sizeof(Char));
        std::memset(resized + kept, 0, (wanted + 1 - kept) * sizeof(Char));
        layer::Free(m_text);
        m_text = resized;
        m_length = wanted;
    }
    return GetBuffer();
}

template <class Char>
void CStringT<Char>::Truncate(int length) {
    if (length < 0) length = 0;
    // Never lengthens the text. It also covers a null m_text, whose length is 0, so the write
    // below has a block to go to.
    if (static_cast<size_t>(length) >= m_length) return;
    m_length = static_cast<size_t>(length);
    m_text[m_length] = 0;
}

// msvcrt's own functions: the length first, then the text.
template <class Char>
void CStringT<Char>::Format(const char* format, ...) requires std::is_same_v<Char, char> {
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and leaves args for the
    // formatting.
    va_list count;
    va_copy(count, args);
    const int length = _vscprintf(format, count);
    va_end(count);
    // Formatting goes into a separate string because an argument may point into this one, as in
    // s.Format("%s!", s.GetString()). A length of 0 or a negative error result leaves it empty.
    CStringT text;
    if (length > 0)
        _vsnprintf(text.GetBufferSetLength(length), static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    *this = std::move(text);
}

// The member bodies are in this file and the header declares both instantiations extern, so
// another character type would need its own line here. Format is left out for wchar_t by its
// requires clause.
template class CStringT<char>;
template class CStringT<wchar_t>;

CStringW Widen(std::string_view text) {
    CStringW wide;
    if (text.empty()) return wide;
    const int size = static_cast<int>(text.size());
    // With an explicit size the count has no NUL in it; GetBufferSetLength adds that one.
    const int length = MultiByteToWideChar(kCodePage, 0, text.data(), size, nullptr, 0);
    MultiByteToWideChar(kCodePage, 0, text.data(), size, wide.GetBufferSetLength(length), length);
    return wide;
}

CString Narrow(std::wstring_view text) {
    CString narrow;
    if (text.empty()) return narrow;
    const int size = static_cast<int>(text.size());
    // Characters that Windows-1252 lacks are replaced by a similar one or the default character,
    // so a round trip through Narrow and Widen can change a text.
    const int length = WideCharToMultiByte(kCodePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    WideCharToMultiByte(kCodePage, 0, text.data(), size, narrow.GetBufferSetLength(length), length, nullptr,
                        nullptr);
    return narrow;
}
