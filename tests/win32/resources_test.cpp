// The resources of the built Wendrak.exe, read as the system reads them.
#include <gtest/gtest.h>

#include <map>

#include "res/resource.h"
#include "support.h"

namespace {

constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

class WendrakExe : public testing::Test {
protected:
    static void SetUpTestSuite() {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring exe(path);
        exe.resize(exe.find_last_of(L"\\/") + 1);
        exe += L"Wendrak.exe";
        s_module =
            LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    static void TearDownTestSuite() { FreeLibrary(s_module); }
    void SetUp() override { ASSERT_TRUE(s_module) << "Wendrak.exe beside the tests"; }

    static const BYTE* Resource(LPCWSTR type, UINT id, DWORD* size = nullptr) {
        HRSRC found = FindResourceW(s_module, MAKEINTRESOURCEW(id), type);
        if (!found) return nullptr;
        if (size) *size = SizeofResource(s_module, found);
        return static_cast<const BYTE*>(LockResource(LoadResource(s_module, found)));
    }

    static HMODULE s_module;
};
HMODULE WendrakExe::s_module = nullptr;

struct Item {
    int id;
    const wchar_t* className;
    const char* text;
    short x, y, cx, cy;
    DWORD style, exStyle;
};

void ExpectItems(const DialogTemplate& t, const std::vector<Item>& expected) {
    ASSERT_EQ(t.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TemplateItem& got = t.items[i];
        const Item& want = expected[i];
        SCOPED_TRACE(testing::Message() << "control " << i + 1);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(_wcsicmp(got.className.c_str(), want.className), 0) << "class";
        EXPECT_EQ(got.text, W(want.text));
        EXPECT_EQ((std::vector<short>{got.x, got.y, got.cx, got.cy}),
                  (std::vector<short>{want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.exStyle, want.exStyle);
        EXPECT_EQ(got.helpId, 0u);
        EXPECT_EQ(got.extraBytes, 0);
    }
}

void ExpectPageHeader(const DialogTemplate& t, bool extended, short cx, short cy) {
    EXPECT_EQ(t.extended, extended);
    EXPECT_EQ(t.style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}), (std::vector<short>{0, 0, cx, cy}));
    EXPECT_EQ(t.menu, L"");
    EXPECT_EQ(t.className, L"");
    EXPECT_EQ(t.title, L"");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.font, L"MS Sans Serif");
    if (extended) {
        EXPECT_EQ(t.weight, 0);
        EXPECT_EQ(t.italic, 0);
        EXPECT_EQ(t.charset, DEFAULT_CHARSET);
    }
}

TEST_F(WendrakExe, MainDialogTemplate) {
    const DialogTemplate t = ReadDialogTemplate(s_module, IDD_MAIN);
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.helpId, 0u);
    EXPECT_EQ(t.style, 0x90C800C0u);
    EXPECT_EQ(t.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}), (std::vector<short>{0, 0, 294, 201}));
    EXPECT_EQ(t.menu, L"");
    EXPECT_EQ(t.className, L"");
    EXPECT_EQ(t.title, L"Wendrak");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.weight, 0);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, DEFAULT_CHARSET);
    EXPECT_EQ(t.font, L"MS Sans Serif");
    ExpectItems(t, {
                       {IDOK, L"Button", "Close", 237, 180, 50, 14, 0x50010001, 0},
                       {IDC_TABS, L"SysTabControl32", "Tab1", 7, 7, 280, 165, 0x50000000, 0},
                       {IDC_LINK_HOME, L"Static", "Tolvik Hompage", 15, 175, 112, 8, 0x50020000, 0},
                       {IDC_LINK_MAIL, L"Static", "Bremmo\264s Mail", 16, 186, 116, 8, 0x50020000, 0},
                   });
}

TEST_F(WendrakExe, GumpAnimPageTemplate) {
    const DialogTemplate t = ReadDialogTemplate(s_module, IDD_PAGE_GUMPANIM);
    ExpectPageHeader(t, true, 276, 161);
    ExpectItems(t, {
                       {IDC_INPUT, L"Edit", "", 65, 30, 55, 12, kEdit, WS_EX_RIGHT},
                       {IDC_OUTPUT, L"Edit", "", 60, 95, 55, 12, kEdit, WS_EX_RIGHT},
                       {IDC_GUMP_MALE, L"Button", "m\344nnlich", 185, 20, 55, 15, kPush, 0},
                       {IDC_GUMP_FEMALE, L"Button", "weiblich", 185, 45, 55, 15, kPush, 0},
                       {IDC_ANIM_MALE, L"Button", "m\344nnlich", 185, 95, 55, 15, kPush, 0},
                       {IDC_ANIM_FEMALE, L"Button", "weiblich", 185, 120, 55, 15, kPush, 0},
                       {-1, L"Button", "Gump ID", 165, 5, 95, 65, kGroup, 0},
                       {-1, L"Button", "Anim ID", 165, 80, 95, 65, kGroup, 0},
                       {-1, L"Static", "Dezimal :", 25, 97, 35, 10, kLabel, 0},
                       {-1, L"Static", "Eingabe * :", 10, 32, 55, 10, kLabel, 0},
                       {IDC_OUTPUT_HEX, L"Edit", "", 60, 120, 55, 12, kEdit, WS_EX_RIGHT},
                       {-1, L"Button", "Ergebnis", 15, 75, 115, 70, kGroup, 0},
                       {-1, L"Static", "ID * :", 25, 122, 30, 10, kLabel, 0},
                       {-1, L"Static", "* in Hexadezimal", 25, 50, 75, 10, kLabel, 0},
                   });
}

TEST_F(WendrakExe, BaseConvPageTemplate) {
    const DialogTemplate t = ReadDialogTemplate(s_module, IDD_PAGE_BASECONV);
    ExpectPageHeader(t, true, 276, 151);
    // No group and no tab stop on the radio buttons: they are in the group
    // that starts at the first label.
    constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    ExpectItems(t, {
                       {-1, L"Static", "Eingabe :", 120, 32, 40, 8, kLabel, 0},
                       {-1, L"Button", "", 15, 25, 90, 75, kGroup, 0},
                       {IDC_MODE_DEC, L"Button", "Dezimal", 30, 45, 70, 10, kRadio, 0},
                       {IDC_MODE_HEX, L"Button", "Hexadezimal", 30, 70, 65, 10, kRadio, 0},
                       {IDC_INPUT, L"Edit", "", 170, 30, 75, 12, kEdit, WS_EX_RIGHT},
                       {IDC_OUTPUT, L"Edit", "", 170, 70, 75, 12, kEdit, WS_EX_RIGHT},
                       {IDC_CONVERT, L"Button", "Berechnen", 170, 105, 75, 15, kPush, 0},
                       {-1, L"Static", "Ausgabe :", 120, 72, 45, 10, kLabel, 0},
                   });
}

TEST_F(WendrakExe, HelpPageTemplate) {
    const DialogTemplate t = ReadDialogTemplate(s_module, IDD_PAGE_HELP);
    ExpectPageHeader(t, true, 284, 157);
    EXPECT_EQ(t.helpId, 0u);
    constexpr DWORD kList =
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    ExpectItems(t, {
                       {IDC_TOPIC_TITLE, L"Static", "ZU ERLEDIGEN: Layout Formularansicht", 87, 12, 132, 8,
                        kLabel, 0},
                       {IDC_TOPICS, L"ListBox", "", 12, 25, 65, 100, kList, 0},
                       {IDC_TOPIC_TEXT, L"Static", "Static", 87, 36, 191, 111, kLabel, WS_EX_TRANSPARENT},
                       {IDC_TOPIC_RULE, L"Static", "Static", 87, 23, 138, 8, kLabel, 0},
                   });
}

TEST_F(WendrakExe, AboutPageTemplate) {
    const DialogTemplate t = ReadDialogTemplate(s_module, IDD_PAGE_ABOUT);
    ExpectPageHeader(t, false, 277, 152);
    ExpectItems(t, {
                       {-1, L"Static", "Wendrak Version 2.0", 30, 65, 132, 8, kLabel, 0},
                       {-1, L"Static", "Copyright (C) 2026 Selvane", 30, 80, 121, 10, kLabel, 0},
                       {-1, L"Static", "Powered by", 75, 110, 43, 11, kLabel, 0},
                       {-1, L"Static", "Die Tolvik Online-Gemeinschaft", 75, 125, 130, 10, kLabel, 0},
                       {-1, L"Button", "", 5, 5, 265, 140, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0},
                       {-1, L"Static", "Geschrieben von Bremmo", 30, 95, 120, 10, kLabel, 0},
                       {-1, L"Static", "#133", 40, 20, 200, 34, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0},
                   });
}

TEST_F(WendrakExe, InfoBoxTemplate) {
    const DialogTemplate t = ReadDialogTemplate(s_module, IDD_INFO_BOX);
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}), (std::vector<short>{0, 0, 235, 55}));
    EXPECT_EQ(t.menu, L"");
    EXPECT_EQ(t.className, L"");
    EXPECT_EQ(t.title, W("Info \374ber Wendrak"));
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.font, L"MS Sans Serif");
    ExpectItems(t, {
                       {-1, L"Static", "#128", 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0},
                       {-1, L"Static", "Wendrak Version 1.0", 40, 10, 119, 8, kLabel | SS_NOPREFIX, 0},
                       {-1, L"Static", "Copyright (C) 2026 Selvane", 40, 25, 119, 8, kLabel, 0},
                       {IDOK, L"Button", "OK", 178, 7, 50, 14,
                        WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                   });
}

TEST_F(WendrakExe, BannerIsAn8BitDibOf300By55) {
    DWORD size = 0;
    const BYTE* data = Resource(RT_BITMAP, IDB_BANNER, &size);
    ASSERT_TRUE(data);
    BITMAPINFOHEADER header;
    ASSERT_GE(size, sizeof header);
    memcpy(&header, data, sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, 300);
    EXPECT_EQ(header.biHeight, 55) << "positive: rows bottom-up";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 256u);
    EXPECT_EQ(size, sizeof header + 256 * sizeof(RGBQUAD) + 300 * 55);
}

struct IconImage {
    int width, height, bitCount;
};

// The images of an icon group, as its directory lists them.
std::vector<IconImage> IconGroup(const BYTE* group) {
    std::vector<IconImage> images;
    WORD count;
    memcpy(&count, group + 4, 2);
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = group + 6 + 14 * i;
        WORD bitCount;
        memcpy(&bitCount, entry + 6, 2);
        images.push_back({entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256, bitCount});
    }
    return images;
}

TEST_F(WendrakExe, Icons) {
    const BYTE* app = Resource(RT_GROUP_ICON, IDI_APP);
    const BYTE* mark = Resource(RT_GROUP_ICON, IDI_ERROR_MARK);
    ASSERT_TRUE(app && mark);
    const std::vector<IconImage> appImages = IconGroup(app), markImages = IconGroup(mark);
    ASSERT_EQ(appImages.size(), 1u);
    EXPECT_EQ(appImages[0].width, 48);
    EXPECT_EQ(appImages[0].height, 48);
    EXPECT_EQ(appImages[0].bitCount, 24);
    ASSERT_EQ(markImages.size(), 1u);
    EXPECT_EQ(markImages[0].width, 32);
    EXPECT_EQ(markImages[0].height, 32);
    EXPECT_EQ(markImages[0].bitCount, 8);

    // The group with the lowest ID is the icon the shell shows.
    UINT lowest = 0;
    EnumResourceNamesW(
        s_module, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            *reinterpret_cast<UINT*>(param) = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&lowest));
    EXPECT_EQ(lowest, static_cast<UINT>(IDI_APP));
}

TEST_F(WendrakExe, StringTableHoldsTheInfoMenuText) {
    wchar_t text[64] = {};
    ASSERT_GT(LoadStringW(s_module, IDS_INFO_MENU, text, 64), 0);
    EXPECT_EQ(std::wstring(text), W("Inf&o \374ber Wendrak..."));
    // One block of 16 strings, holding that one string.
    DWORD size = 0;
    const BYTE* block = Resource(RT_STRING, IDS_INFO_MENU / 16 + 1, &size);
    ASSERT_TRUE(block);
    int strings = 0;
    for (DWORD at = 0; at + 2 <= size;) {
        WORD length;
        memcpy(&length, block + at, 2);
        strings += length > 0;
        at += 2 + 2 * length;
    }
    EXPECT_EQ(strings, 1);
}

TEST_F(WendrakExe, VersionBlock) {
    DWORD size = 0;
    const BYTE* block = Resource(RT_VERSION, 1, &size);
    ASSERT_TRUE(block);
    std::vector<BYTE> copy(block, block + size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS | fixed->dwFileDateLS, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0407);
    EXPECT_EQ(translation[1], 1200);

    // The keys of the one string table, in order, read from the raw block.
    const std::pair<const wchar_t*, const wchar_t*> keys[] = {
        {L"Comments", nullptr},
        {L"CompanyName", L"Selvane"},
        {L"FileDescription", L"Wendrak"},
        {L"FileVersion", L"2, 0, 0, 0"},
        {L"InternalName", L"Wendrak"},
        {L"LegalCopyright", nullptr},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Wendrak.EXE"},
        {L"PrivateBuild", L""},
        {L"ProductName", L"Anwendung Wendrak"},
        {L"ProductVersion", L"2, 0, 0, 0"},
        {L"SpecialBuild", L""},
    };
    std::wstring raw(reinterpret_cast<const wchar_t*>(copy.data()), size / 2);
    size_t at = raw.find(L"040704b0");
    ASSERT_NE(at, std::wstring::npos);
    for (const auto& [key, value] : keys) {
        const size_t found = raw.find(key, at);
        ASSERT_NE(found, std::wstring::npos) << "key in order: " << testing::PrintToString(std::wstring(key));
        at = found + wcslen(key);
        wchar_t* text = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040704b0\\") + key;
        ASSERT_TRUE(VerQueryValueW(copy.data(), path.c_str(), reinterpret_cast<void**>(&text), &length));
        if (value) {
            EXPECT_EQ(std::wstring(text), value);
        } else {
            EXPECT_GT(wcslen(text), 0u) << "a line of its own";
        }
    }
}

TEST_F(WendrakExe, EveryResourceIsGermanAndNoneIsAMenuAcceleratorOrManifest) {
    std::map<std::wstring, int> count;
    struct Walk {
        std::map<std::wstring, int>* count;
        std::vector<std::wstring> wrong;
    } walk{&count, {}};
    EnumResourceTypesW(
        s_module,
        [](HMODULE module, LPWSTR type, LONG_PTR param) -> BOOL {
            return EnumResourceNamesW(
                module, type,
                [](HMODULE m, LPCWSTR t, LPWSTR name, LONG_PTR p) -> BOOL {
                    return EnumResourceLanguagesW(
                        m, t, name,
                        [](HMODULE, LPCWSTR t2, LPCWSTR n2, WORD language, LONG_PTR p2) -> BOOL {
                            auto* w = reinterpret_cast<Walk*>(p2);
                            const std::wstring key =
                                IS_INTRESOURCE(t2) ? std::to_wstring(reinterpret_cast<ULONG_PTR>(t2)) : t2;
                            ++(*w->count)[key];
                            if (language != kGerman) {
                                w->wrong.push_back(key + L"/" +
                                                   (IS_INTRESOURCE(n2)
                                                        ? std::to_wstring(reinterpret_cast<ULONG_PTR>(n2))
                                                        : std::wstring(n2)));
                            }
                            return TRUE;
                        },
                        p);
                },
                param);
        },
        reinterpret_cast<LONG_PTR>(&walk));
    EXPECT_TRUE(walk.wrong.empty()) << testing::PrintToString(walk.wrong.size()) << " not 0x0407";
    EXPECT_EQ(count.count(L"4"), 0u) << "menu";
    EXPECT_EQ(count.count(L"9"), 0u) << "accelerators";
    EXPECT_EQ(count.count(L"24"), 0u) << "manifest";
    EXPECT_EQ(count[L"5"], 6) << "dialog templates";
    EXPECT_EQ(count[L"2"], 1) << "bitmaps";
    EXPECT_EQ(count[L"14"], 2) << "icon groups";
}

}  // namespace
