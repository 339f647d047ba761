// CString: an 8-bit Windows-1252 string, as the program's texts are written;
// CStringW: the UTF-16 text that Windows' wide functions take and give.
//
// Texts cross into Windows through the wide functions; Widen and Narrow do the
// explicit 1252 conversion, so umlauts show right whatever the system's ANSI
// code page is:
//
//   ::SetWindowTextW(hWnd, Widen(m_strTitle.Str()));
//
//   CStringW wide;
//   const int length = ::GetWindowTextLengthW(hWnd);
//   wide.Truncate(::GetWindowTextW(hWnd, wide.GetBufferSetLength(length), length + 1));
//   m_strTitle = Narrow(wide.Str());
//
// A text keeps its characters on the heap (layer::Allocate, which never
// fails back to its caller), always followed by a NUL; an empty text holds no
// memory. Nothing here throws.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

template <class Char>
class CStringT {
public:
    using View = std::basic_string_view<Char>;

    CStringT() = default;
    CStringT(const Char* text) : CStringT(text ? View(text) : View()) {}
    CStringT(View text);
    CStringT(const CStringT& other) : CStringT(other.Str()) {}
    CStringT(CStringT&& other) noexcept;
    CStringT& operator=(const CStringT& other);
    CStringT& operator=(CStringT&& other) noexcept;
    ~CStringT();

    bool IsEmpty() const { return m_length == 0; }
    int GetLength() const { return static_cast<int>(m_length); }
    void Empty();
    const Char* GetString() const { return m_text ? m_text : &kNul; }
    operator const Char*() const { return GetString(); }
    View Str() const { return {GetString(), m_length}; }

    CStringT& operator+=(View text);

    // The characters, writable, with the NUL after them.
    Char* GetBuffer();
    // Makes the text length characters long (characters it adds are NULs) and
    // returns them, writable, with room for the NUL after them.
    Char* GetBufferSetLength(int length);
    // Cuts the text to its first length characters.
    void Truncate(int length);

    // printf rules, as the C runtime (msvcrt) formats them.
    void Format(const char* format, ...) requires std::is_same_v<Char, char>;

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.Str() == b.Str(); }
    friend bool operator==(const CStringT& a, const Char* b) { return a.Str() == (b ? View(b) : View()); }
    friend bool operator==(const CStringT& a, View b) { return a.Str() == b; }

private:
    // Replaces the text with a copy of the length characters at text.
    void Assign(const Char* text, size_t length);

    static constexpr Char kNul = 0;
    Char* m_text = nullptr;
    size_t m_length = 0;
};

using CString = CStringT<char>;
using CStringW = CStringT<wchar_t>;

extern template class CStringT<char>;
extern template class CStringT<wchar_t>;

CStringW Widen(std::string_view text);
CString Narrow(std::wstring_view text);
