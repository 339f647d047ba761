#include "support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "layer/cstring.h"
#include "layer/wnd.h"

std::wstring W(const char* text1252) {
    return std::wstring(Widen(text1252).Str());
}

std::wstring TextOf(HWND hWnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ItemText(HWND dialog, int id) {
    return TextOf(GetDlgItem(dialog, id));
}

namespace {
thread_local MessageBoxCatcher* t_catcher = nullptr;

// The box itself is not visible yet when it is activated.
bool Shown(HWND child) {
    return (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool IconIs(HWND box, LPCWSTR systemIcon) {
    HICON wanted = LoadIconW(nullptr, systemIcon);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == wanted && Shown(child)) {
            return true;
        }
    }
    return false;
}

// The message text is the box's static control that holds no icon.
std::wstring BoxText(HWND box) {
    wchar_t className[16];
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, L"Static") == 0 && !SendMessageW(child, STM_GETICON, 0, 0) &&
            GetWindowTextLengthW(child) > 0) {
            return TextOf(child);
        }
    }
    return {};
}

bool OkOnly(HWND box) {
    const int others[] = {IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN, IDCONTINUE};
    HWND ok = GetDlgItem(box, IDOK);
    if (!ok || !Shown(ok)) return false;
    for (int id : others) {
        HWND other = GetDlgItem(box, id);
        if (other && Shown(other)) return false;
    }
    return true;
}
}  // namespace

MessageBoxCatcher::MessageBoxCatcher() {
    t_catcher = this;
    m_hook = SetWindowsHookExW(WH_CBT, &MessageBoxCatcher::Hook, nullptr, GetCurrentThreadId());
}

MessageBoxCatcher::~MessageBoxCatcher() {
    UnhookWindowsHookEx(m_hook);
    t_catcher = nullptr;
}

LRESULT CALLBACK MessageBoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && t_catcher) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16];
        GetClassNameW(box, className, 16);
        if (lstrcmpW(className, L"#32770") == 0 && GetDlgItem(box, IDOK) && !CWnd::FromHandlePermanent(box)) {
            Box b;
            b.caption = TextOf(box);
            b.text = BoxText(box);
            b.handIcon = IconIs(box, IDI_HAND);
            b.exclamationIcon = IconIs(box, IDI_EXCLAMATION);
            b.okOnly = OkOnly(box);
            b.owner = GetWindow(box, GW_OWNER);
            t_catcher->boxes.push_back(b);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ClickButton(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct ScopedClassesDefault::SavedKey {
    struct Value {
        std::wstring name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    std::wstring name;  // below the parent it is put back into
    std::vector<Value> values;
    std::vector<SavedKey> subKeys;
};

namespace {

using SavedKey = ScopedClassesDefault::SavedKey;

SavedKey SaveKey(HKEY key, const std::wstring& name) {
    SavedKey saved{name, {}, {}};
    DWORD subKeys = 0, longestSubKey = 0, values = 0, longestName = 0, largestData = 0;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values,
                               &longestName, &largestData, nullptr, nullptr),
              ERROR_SUCCESS);
    for (DWORD i = 0; i < values; ++i) {
        SavedKey::Value value{std::wstring(longestName + 1, L'\0'), 0, std::vector<BYTE>(largestData)};
        DWORD length = longestName + 1, size = largestData;
        EXPECT_EQ(
            RegEnumValueW(key, i, value.name.data(), &length, nullptr, &value.type, value.data.data(), &size),
            ERROR_SUCCESS);
        value.name.resize(length);
        value.data.resize(size);
        saved.values.push_back(value);
    }
    for (DWORD i = 0; i < subKeys; ++i) {
        std::wstring subName(longestSubKey + 1, L'\0');
        DWORD length = longestSubKey + 1;
        HKEY sub = nullptr;
        EXPECT_EQ(RegEnumKeyExW(key, i, subName.data(), &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        subName.resize(length);
        if (RegOpenKeyExW(key, subName.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        saved.subKeys.push_back(SaveKey(sub, subName));
        RegCloseKey(sub);
    }
    return saved;
}

void RestoreKey(HKEY parent, const SavedKey& saved) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, saved.name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (const SavedKey::Value& v : saved.values)
        RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    for (const SavedKey& sub : saved.subKeys) RestoreKey(key, sub);
    RegCloseKey(key);
}

}  // namespace

ScopedClassesDefault::ScopedClassesDefault(const wchar_t* subKey, const wchar_t* value) {
    const std::wstring path(subKey);
    for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
        m_restoreAt = path.substr(0, end);
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, m_restoreAt.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) break;
        if (end == std::wstring::npos) m_saved = std::make_unique<SavedKey>(SaveKey(key, path));
        RegCloseKey(key);
        if (end == std::wstring::npos) break;
    }
    if (value) {
        EXPECT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, subKey, REG_SZ, value, 0), ERROR_SUCCESS);
    } else if (m_saved) {
        EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, subKey), ERROR_SUCCESS);
    }
}

ScopedClassesDefault::~ScopedClassesDefault() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, m_restoreAt.c_str());
    if (m_saved) RestoreKey(HKEY_CLASSES_ROOT, *m_saved);
}

ImportPatch::ImportPatch(const char* dll, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* nt =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + d->Name), dll) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<char*>(byName->Name), function) != 0) continue;
            m_slot = reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    if (!m_slot) return;
    DWORD old;
    VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &old);
    m_original = *m_slot;
    *m_slot = replacement;
    VirtualProtect(m_slot, sizeof *m_slot, old, &old);
}

ImportPatch::~ImportPatch() {
    if (!m_slot) return;
    DWORD old;
    VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &old);
    *m_slot = m_original;
    VirtualProtect(m_slot, sizeof *m_slot, old, &old);
}

namespace {

std::wstring BesideTests(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result(path);
    result.resize(result.find_last_of(L"\\/") + 1);
    return result + name;
}

}  // namespace

std::wstring RecorderPath() {
    return BesideTests(L"wendrak_link_recorder.exe");
}

void ForgetRecorded() {
    DeleteFileW(BesideTests(L"wendrak_link_recorder.txt").c_str());
}

std::wstring Recorded(DWORD timeoutMs) {
    const std::wstring file = BesideTests(L"wendrak_link_recorder.txt");
    for (DWORD waited = 0; waited <= timeoutMs; waited += 50) {
        HANDLE h =
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            char text[4096] = {};
            DWORD read = 0;
            ReadFile(h, text, sizeof text - 1, &read, nullptr);
            CloseHandle(h);
            wchar_t wide[4096] = {};
            MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(read), wide, 4095);
            return wide;
        }
        Sleep(50);
    }
    return L"";
}

void PressAt(HWND hWnd, int x, int y) {
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void PressTab(HWND tabs, int item) {
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    PressAt(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

namespace {

// Reads the parts of a dialog template in order.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* p) : m_p(p), m_start(p) {}
    WORD Word() {
        WORD v;
        memcpy(&v, m_p, 2);
        m_p += 2;
        return v;
    }
    DWORD Dword() {
        DWORD v;
        memcpy(&v, m_p, 4);
        m_p += 4;
        return v;
    }
    short Short() { return static_cast<short>(Word()); }
    void Rectangle(short& x, short& y, short& cx, short& cy) {
        x = Short();
        y = Short();
        cx = Short();
        cy = Short();
    }
    BYTE Byte() { return *m_p++; }
    std::wstring String() {
        std::wstring s;
        for (WORD c = Word(); c; c = Word()) s += static_cast<wchar_t>(c);
        return s;
    }
    // A name or an ordinal (0xFFFF then a word).
    std::wstring NameOrOrdinal() {
        WORD first;
        memcpy(&first, m_p, 2);
        if (first == 0xFFFF) {
            m_p += 2;
            return L"#" + std::to_wstring(Word());
        }
        return String();
    }
    void AlignDword() {
        while ((m_p - m_start) % 4) ++m_p;
    }
    void Skip(size_t n) { m_p += n; }

private:
    const BYTE* m_p;
    const BYTE* m_start;
};

}  // namespace

DialogTemplate ReadDialogTemplate(HMODULE module, UINT id) {
    DialogTemplate t;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
    EXPECT_TRUE(found) << "dialog template " << id;
    if (!found) return t;
    TemplateReader r(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));

    WORD count = 0;
    const WORD version = r.Word(), signature = r.Word();
    t.extended = version == 1 && signature == 0xFFFF;
    if (t.extended) {
        t.helpId = r.Dword();
        t.exStyle = r.Dword();
        t.style = r.Dword();
    } else {
        t.style = MAKELONG(version, signature);
        t.exStyle = r.Dword();
    }
    count = r.Word();
    r.Rectangle(t.x, t.y, t.cx, t.cy);
    t.menu = r.NameOrOrdinal();
    t.className = r.NameOrOrdinal();
    t.title = r.String();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Word();
        if (t.extended) {
            t.weight = r.Word();
            t.italic = r.Byte();
            t.charset = r.Byte();
        }
        t.font = r.String();
    }
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword();
        TemplateItem item;
        if (t.extended) {
            item.helpId = r.Dword();
            item.exStyle = r.Dword();
            item.style = r.Dword();
        } else {
            item.style = r.Dword();
            item.exStyle = r.Dword();
        }
        r.Rectangle(item.x, item.y, item.cx, item.cy);
        item.id = t.extended ? static_cast<int>(r.Dword()) : static_cast<short>(r.Word());
        item.className = r.NameOrOrdinal();
        item.text = r.NameOrOrdinal();
        item.extraBytes = r.Word();
        r.Skip(item.extraBytes);
        t.items.push_back(item);
    }
    return t;
}

std::vector<WORD> ControlIds(const DialogTemplate& t) {
    std::vector<WORD> ids;
    for (const TemplateItem& item : t.items) ids.push_back(static_cast<WORD>(item.id));
    return ids;
}

std::vector<WORD> ControlIds(HWND dialog) {
    std::vector<WORD> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ids.push_back(static_cast<WORD>(GetDlgCtrlID(child)));
    return ids;
}
