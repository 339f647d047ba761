// Helpers for the in-process Windows tests: texts of windows, message boxes
// caught as they open, and the dialog templates read from the resources.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// A Windows-1252 text as the user sees it.
std::wstring W(const char* text1252);
std::wstring TextOf(HWND hWnd);
std::wstring ItemText(HWND dialog, int id);

// Catches each message box of this thread while alive: records it and
// closes it with OK, so the code that opened it goes on.
class MessageBoxCatcher {
public:
    struct Box {
        std::wstring caption, text;
        bool handIcon = false;         // the stop icon of MB_ICONHAND
        bool exclamationIcon = false;  // the icon of MB_ICONEXCLAMATION
        bool okOnly = false;           // an OK button and no other
        HWND owner = nullptr;
    };
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    std::vector<Box> boxes;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook;
};

// Sends a button's BN_CLICKED to its dialog, as a click does.
void ClickButton(HWND dialog, int id);

// A real left press and release at a point of a window's client area.
void PressAt(HWND hWnd, int x, int y);
// A press on the middle of a tab strip's item.
void PressTab(HWND tabs, int item);

// Pumps this thread's messages until none is left.
void PumpMessages();

// Sets the default value of HKEY_CLASSES_ROOT\subKey while alive (making the
// keys of its path that are missing), or removes the key with all its
// subkeys when value is null. Puts the whole key back as it was, values and
// subkeys, and removes the keys it made.
class ScopedClassesDefault {
public:
    ScopedClassesDefault(const wchar_t* subKey, const wchar_t* value);
    ~ScopedClassesDefault();
    ScopedClassesDefault(const ScopedClassesDefault&) = delete;
    ScopedClassesDefault& operator=(const ScopedClassesDefault&) = delete;

    struct SavedKey;

private:
    std::wstring m_restoreAt;           // subKey, or the outermost key of its path that was missing
    std::unique_ptr<SavedKey> m_saved;  // what m_restoreAt held; null when it was missing
};

// Routes this program's calls of an imported function to a replacement while
// alive, by its entry in the import table.
class ImportPatch {
public:
    ImportPatch(const char* dll, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool patched() const { return m_slot != nullptr; }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};

// The program of the tests that stands in for a browser, and what it wrote
// of its command line: waits for it up to timeoutMs; empty if nothing came.
std::wstring RecorderPath();
void ForgetRecorded();
std::wstring Recorded(DWORD timeoutMs = 10000);

struct TemplateItem {
    DWORD style = 0, exStyle = 0, helpId = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::wstring className;  // "#128"-style for an atom
    std::wstring text;
    WORD extraBytes = 0;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0, exStyle = 0, helpId = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu, className, title;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::wstring font;
    std::vector<TemplateItem> items;
};

// Reads dialog template id of the given module; fails the test if absent.
DialogTemplate ReadDialogTemplate(HMODULE module, UINT id);

// The control IDs of a template, and of a dialog's child windows, in their
// order; as 16 bits, which is all a template that is not extended holds.
std::vector<WORD> ControlIds(const DialogTemplate& t);
std::vector<WORD> ControlIds(HWND dialog);
