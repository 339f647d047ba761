// CString: an 8-bit Windows-1252 string, as the program's texts are written.
//
// Texts cross into Windows through the wide functions; Widen and Narrow do the
// explicit 1252 conversion, so umlauts show right whatever the system's ANSI
// code page is.
#pragma once

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(std::string_view text) : m_text(text) {}

    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& Str() const { return m_text; }

    // printf rules, as the C runtime formats them.
    void Format(const char* format, ...);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }

private:
    std::string m_text;
};

std::wstring Widen(std::string_view text);
CString Narrow(std::wstring_view text);
