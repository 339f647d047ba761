// GDI objects owned by the program: the handle is deleted with the object.
#pragma once

#include <windows.h>

// Owns one GDI handle per object and deletes it with the object; the derived types add typed
// conversions and font creation. Copying is disabled, since two owners would delete the same
// handle.
class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() { DeleteObject(); }

    BOOL DeleteObject() {
        if (!m_hObject) return FALSE;
        const BOOL deleted = ::DeleteObject(m_hObject);
        // Cleared even when the deletion fails, so a later call, such as the destructor's, finds
        // nothing to do.
        m_hObject = nullptr;
        return deleted;
    }

    HGDIOBJ m_hObject = nullptr;
};

class CBrush : public CGdiObject {
public:
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* font) {
        // Releases the previous font first; if creation then fails, the object is left empty.
        DeleteObject();
        m_hObject = ::CreateFontIndirectW(font);
        return m_hObject != nullptr;
    }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};
