// The resources of the built Wendrak.exe, read as the system reads them. The
// dialog templates are held to what the program needs of them: what users
// read and the size of each dialog, the styles each class of control must
// have, IDs the code can name, controls that fit, and the order of the Tab
// key.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "app/page_table.h"
#include "res/resource.h"
#include "resource_header.h"
#include "support.h"
#include "version.h"

namespace {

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

// ---------------------------------------------------------------- dialog templates

// A control's text; IDC_STATIC for one the code never names.
struct Text {
    int id;
    const char* text;
};

// What users see of each dialog: its caption, its size in dialog units, the
// texts of its controls and the image it shows. A frame without a caption is
// there with an empty text, so every control but the fields has its row. The
// help page's texts are placeholders, which the page replaces before it is
// first shown.
struct Header {
    UINT id;
    bool extended;  // a DIALOGEX template
    const char* caption;
    short cx, cy;
    UINT image;  // the bitmap or icon of its picture static, 0 for none
};

struct Look {
    Header header;
    std::vector<Text> texts;
};

const Look kLooks[] = {
    {{IDD_MAIN, true, "Wendrak", 294, 201, 0},
     {{IDOK, "Close"},
      {IDC_TABS, "Tab1"},
      {IDC_LINK_HOME, "Tolvik Hompage"},
      {IDC_LINK_MAIL, "Bremmo\264s Mail"}}},
    {{IDD_PAGE_GUMPANIM, true, "", 276, 161, 0},
     {{IDC_GUMP_MALE, "m\344nnlich"},
      {IDC_GUMP_FEMALE, "weiblich"},
      {IDC_ANIM_MALE, "m\344nnlich"},
      {IDC_ANIM_FEMALE, "weiblich"},
      {IDC_STATIC, "Gump ID"},
      {IDC_STATIC, "Anim ID"},
      {IDC_STATIC, "Dezimal :"},
      {IDC_STATIC, "Eingabe * :"},
      {IDC_STATIC, "Ergebnis"},
      {IDC_STATIC, "ID * :"},
      {IDC_STATIC, "* in Hexadezimal"}}},
    {{IDD_PAGE_BASECONV, true, "", 276, 151, 0},
     {{IDC_STATIC, "Eingabe :"},
      {IDC_STATIC, ""},
      {IDC_MODE_DEC, "Dezimal"},
      {IDC_MODE_HEX, "Hexadezimal"},
      {IDC_CONVERT, "Berechnen"},
      {IDC_STATIC, "Ausgabe :"}}},
    {{IDD_PAGE_HELP, true, "", 284, 157, 0},
     {{IDC_TOPIC_TITLE, "ZU ERLEDIGEN: Layout Formularansicht"},
      {IDC_TOPIC_TEXT, "Static"},
      {IDC_TOPIC_RULE, "Static"}}},
    {{IDD_PAGE_ABOUT, false, "", 277, 152, IDB_BANNER},
     {{IDC_STATIC, "Wendrak Version " WENDRAK_VERSION},
      {IDC_STATIC, "Copyright (C) 2026 Selvane"},
      {IDC_STATIC, "Powered by"},
      {IDC_STATIC, "Die Tolvik Online-Gemeinschaft"},
      {IDC_STATIC, ""},
      {IDC_STATIC, "Geschrieben von Bremmo"}}},
    {{IDD_INFO_BOX, false, "Info \374ber Wendrak", 235, 55, IDI_APP},
     {{IDC_STATIC, "Wendrak Version 1.0"}, {IDC_STATIC, "Copyright (C) 2026 Selvane"}, {IDOK, "OK"}}},
};

bool IsPage(UINT dialog) {
    return std::any_of(g_pageTable.begin(), g_pageTable.end(),
                       [&](const PageEntry& page) { return page.dialogId == dialog; });
}

// The class in lower case; the predefined classes by name, also where a
// template gives them as atoms.
std::wstring ClassOf(const TemplateItem& item) {
    const std::pair<const wchar_t*, const wchar_t*> atoms[] = {
        {L"#128", L"button"}, {L"#129", L"edit"}, {L"#130", L"static"}, {L"#131", L"listbox"}};
    for (const auto& [atom, name] : atoms) {
        if (item.className == atom) return name;
    }
    std::wstring name = item.className;
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return towlower(c); });
    return name;
}

bool IsPicture(const TemplateItem& item) {
    const DWORD type = item.style & SS_TYPEMASK;
    return ClassOf(item) == L"static" && (type == SS_BITMAP || type == SS_ICON);
}

bool IsGroupBox(const TemplateItem& item) {
    return ClassOf(item) == L"button" && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsRadio(const TemplateItem& item) {
    return ClassOf(item) == L"button" && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

TEST_F(WendrakExe, EachDialogHasItsCaptionSizeAndTexts) {
    std::set<UINT> templates;
    EnumResourceNamesW(
        s_module, RT_DIALOG,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            reinterpret_cast<std::set<UINT>*>(param)->insert(
                static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&templates));
    std::set<UINT> looks;
    for (const Look& look : kLooks) looks.insert(look.header.id);
    EXPECT_EQ(templates, looks) << "a look for every template";

    for (const Look& look : kLooks) {
        SCOPED_TRACE(testing::Message() << "dialog " << look.header.id);
        const DialogTemplate t = ReadDialogTemplate(s_module, look.header.id);
        EXPECT_EQ(t.extended, look.header.extended);
        EXPECT_EQ(t.title, W(look.header.caption));
        EXPECT_EQ(t.cx, look.header.cx);
        EXPECT_EQ(t.cy, look.header.cy);

        std::vector<std::pair<int, std::wstring>> texts, expected;
        std::vector<std::wstring> images;
        for (const TemplateItem& item : t.items) {
            if (IsPicture(item)) {
                images.push_back(item.text);
            } else if (!item.text.empty() || item.id == IDC_STATIC) {
                texts.emplace_back(item.id, item.text);
            }
        }
        for (const Text& text : look.texts) expected.emplace_back(text.id, W(text.text));
        std::sort(texts.begin(), texts.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(images, look.header.image
                              ? std::vector<std::wstring>{L"#" + std::to_wstring(look.header.image)}
                              : std::vector<std::wstring>{});
    }
}

// The pages are child windows that the tab strip shows; the main window and
// the info box are popups of a fixed size with a caption and a system menu.
// The main window alone shows itself when made and has a taskbar button.
TEST_F(WendrakExe, PagesAreChildDialogsAndTheOthersFixedPopups) {
    constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    for (const Look& look : kLooks) {
        SCOPED_TRACE(testing::Message() << "dialog " << look.header.id);
        const DialogTemplate t = ReadDialogTemplate(s_module, look.header.id);
        if (IsPage(look.header.id)) {
            EXPECT_EQ(t.style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
            EXPECT_EQ(t.exStyle, 0u);
        } else {
            const bool main = look.header.id == IDD_MAIN;
            EXPECT_EQ(t.style, kPopup | (main ? WS_VISIBLE : 0));
            EXPECT_EQ(t.exStyle, main ? static_cast<DWORD>(WS_EX_APPWINDOW) : 0);
        }
        EXPECT_EQ(t.x, 0);
        EXPECT_EQ(t.y, 0);
        EXPECT_EQ(t.helpId, 0u);
        EXPECT_EQ(t.menu, L"");
        EXPECT_EQ(t.className, L"");
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(t.font, L"MS Sans Serif");
        if (t.extended) {
            EXPECT_EQ(t.weight, 0);
            EXPECT_EQ(t.italic, 0);
            EXPECT_EQ(t.charset, DEFAULT_CHARSET);
        }
    }
}

struct Styles {
    DWORD style, exStyle;
    bool operator==(const Styles&) const = default;
};

void PrintTo(const Styles& s, std::ostream* os) {
    *os << std::hex << std::showbase << s.style << " ex " << s.exStyle;
}

// The styles a control must have by its class: visible children all; edits
// and the list with a border, as tab stops; numbers right-aligned; a list
// that tells of a choice and keeps its entries unsorted; push buttons as tab
// stops, the default one being a popup's OK; labels each a group of their
// own, so a radio button's group ends at one. Nothing for a class or a kind
// of control that no dialog should have.
std::optional<Styles> ClassStyles(const TemplateItem& item, bool page) {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    const std::wstring name = ClassOf(item);
    if (name == L"button") {
        switch (item.style & BS_TYPEMASK) {
            case BS_GROUPBOX:
                return Styles{kShown | BS_GROUPBOX, 0};
            // No group and no tab stop: they belong to the group that starts
            // at the label before them, and keep the arrow keys inside it.
            case BS_AUTORADIOBUTTON:
                return Styles{kShown | BS_AUTORADIOBUTTON, 0};
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON:
                return Styles{
                    kShown | WS_TABSTOP | (item.id == IDOK && !page ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
        }
        return std::nullopt;
    }
    if (name == L"edit") return Styles{kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_RIGHT};
    if (name == L"listbox")
        return Styles{kShown | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0};
    if (name == L"static") {
        switch (item.style & SS_TYPEMASK) {
            case SS_LEFT:
                return Styles{kShown | WS_GROUP | SS_LEFT, 0};
            case SS_BITMAP:
            case SS_ICON:
                return Styles{kShown | (item.style & SS_TYPEMASK), 0};
        }
        return std::nullopt;
    }
    if (name == L"systabcontrol32") return Styles{kShown, 0};
    return std::nullopt;
}

// Controls with a style beyond their class's, and why; found by their ID, or
// by their text for one that has none.
struct OwnStyle {
    UINT dialog;
    int id;
    const char* text;
    Styles extra;
};

const OwnStyle kOwnStyles[] = {
    // The topic's text is painted over the page's background, when the page
    // has one of its own.
    {IDD_PAGE_HELP, IDC_TOPIC_TEXT, nullptr, {0, WS_EX_TRANSPARENT}},
    // The info box, which nothing opens, is kept as it was made: its version
    // line shows any ampersand as written, and its OK starts a group.
    {IDD_INFO_BOX, IDC_STATIC, "Wendrak Version 1.0", {SS_NOPREFIX, 0}},
    {IDD_INFO_BOX, IDOK, nullptr, {WS_GROUP, 0}},
};

Styles ExtraStyles(UINT dialog, const TemplateItem& item) {
    for (const OwnStyle& own : kOwnStyles) {
        if (own.dialog == dialog && own.id == item.id && (!own.text || item.text == W(own.text)))
            return own.extra;
    }
    return {0, 0};
}

TEST_F(WendrakExe, ControlsHaveTheStylesOfTheirClass) {
    for (const Look& look : kLooks) {
        const DialogTemplate t = ReadDialogTemplate(s_module, look.header.id);
        const bool page = IsPage(look.header.id);
        for (size_t i = 0; i < t.items.size(); ++i) {
            const TemplateItem& item = t.items[i];
            SCOPED_TRACE(testing::Message() << "dialog " << look.header.id << ", control " << i + 1 << " ("
                                            << item.id << ", " << testing::PrintToString(item.text) << ")");
            const std::optional<Styles> styles = ClassStyles(item, page);
            ASSERT_TRUE(styles) << "a class or kind that no dialog has: "
                                << testing::PrintToString(item.className) << ' ' << item.style;
            const Styles extra = ExtraStyles(look.header.id, item);
            EXPECT_EQ((Styles{item.style, item.exStyle}),
                      (Styles{styles->style | extra.style, styles->exStyle | extra.exStyle}));
            EXPECT_EQ(item.helpId, 0u);
            EXPECT_EQ(item.extraBytes, 0);
            // A page keeps Enter and Escape to itself, so a button there
            // that they would press would never be pressed.
            if (page) {
                EXPECT_TRUE(item.id != IDOK && item.id != IDCANCEL);
            }
            if (IsPicture(item)) {
                LPCWSTR type = (item.style & SS_TYPEMASK) == SS_BITMAP ? RT_BITMAP : RT_GROUP_ICON;
                EXPECT_TRUE(Resource(type, static_cast<UINT>(std::stoul(item.text.substr(1)))))
                    << "an image the exe holds";
            }
        }
    }
}

// The names res/resource.h defines, with their values.
std::map<std::string, int> Declared() {
    std::map<std::string, int> names;
    std::istringstream lines(kResourceHeader);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string define, name;
        int value;
        if (words >> define >> name >> value && define == "#define") names[name] = value;
    }
    return names;
}

std::set<int> DeclaredAs(const std::map<std::string, int>& names, const std::string& prefix) {
    std::set<int> values;
    for (const auto& [name, value] : names) {
        if (name.rfind(prefix, 0) == 0) values.insert(value);
    }
    return values;
}

// Each control the code names has an ID of its own in its dialog, declared
// in res/resource.h (or the system's IDOK) under a value no other control
// name has; a control with none (IDC_STATIC) is a text or a frame, which the
// code never needs. Every dialog ID of the header names a template.
TEST_F(WendrakExe, ControlIdsAreDeclaredAndUniqueWithinTheirDialog) {
    const std::map<std::string, int> names = Declared();
    size_t controlNames = 0;
    for (const auto& [name, value] : names) controlNames += name.rfind("IDC_", 0) == 0 && value != IDC_STATIC;
    std::set<int> controls = DeclaredAs(names, "IDC_");
    controls.erase(IDC_STATIC);
    EXPECT_EQ(controls.size(), controlNames) << "two control names with one value";

    std::set<int> used;
    for (const Look& look : kLooks) {
        const DialogTemplate t = ReadDialogTemplate(s_module, look.header.id);
        std::set<int> seen;
        for (const TemplateItem& item : t.items) {
            SCOPED_TRACE(testing::Message() << "dialog " << look.header.id << ", control " << item.id << " "
                                            << testing::PrintToString(item.text));
            if (item.id == IDC_STATIC) {
                EXPECT_TRUE(ClassOf(item) == L"static" || IsGroupBox(item));
                continue;
            }
            EXPECT_TRUE(seen.insert(item.id).second) << "twice in its dialog";
            EXPECT_TRUE(item.id == IDOK || controls.count(item.id)) << "not declared";
            used.insert(item.id);
        }
    }
    for (int id : controls) EXPECT_EQ(used.count(id), 1u) << "declared, but no control has it: " << id;

    std::set<int> dialogs;
    for (const Look& look : kLooks) dialogs.insert(static_cast<int>(look.header.id));
    EXPECT_EQ(DeclaredAs(names, "IDD_"), dialogs);
}

struct Box {
    int left, top, right, bottom;
};

Box BoxOf(const TemplateItem& item) {
    return {item.x, item.y, item.x + item.cx, item.y + item.cy};
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// No control reaches out of its dialog, and none covers another but a frame
// round what it frames, wholly.
TEST_F(WendrakExe, ControlsLieInsideTheirDialogAndOverlapOnlyTheirFrames) {
    for (const Look& look : kLooks) {
        const DialogTemplate t = ReadDialogTemplate(s_module, look.header.id);
        const Box dialog{0, 0, t.cx, t.cy};
        for (size_t i = 0; i < t.items.size(); ++i) {
            const TemplateItem& a = t.items[i];
            SCOPED_TRACE(testing::Message() << "dialog " << look.header.id << ", control " << i + 1 << " "
                                            << testing::PrintToString(a.text));
            EXPECT_GT(a.cx, 0);
            EXPECT_GT(a.cy, 0);
            EXPECT_TRUE(Inside(BoxOf(a), dialog));
            for (size_t j = i + 1; j < t.items.size(); ++j) {
                const TemplateItem& b = t.items[j];
                if (!Overlap(BoxOf(a), BoxOf(b))) continue;
                const bool framed = (IsGroupBox(a) && !IsGroupBox(b) && Inside(BoxOf(b), BoxOf(a))) ||
                                    (IsGroupBox(b) && !IsGroupBox(a) && Inside(BoxOf(a), BoxOf(b)));
                EXPECT_TRUE(framed) << "covers control " << j + 1 << " " << testing::PrintToString(b.text);
            }
        }
    }
}

// The controls the Tab key visits, in their order: on a page its fields
// first, then its buttons; the radio buttons are reached with the arrow keys.
TEST_F(WendrakExe, TabStopsInTheOrderThePagesNeed) {
    const std::pair<UINT, std::vector<int>> tabStops[] = {
        {IDD_MAIN, {IDOK}},
        {IDD_PAGE_GUMPANIM,
         {IDC_INPUT, IDC_OUTPUT, IDC_GUMP_MALE, IDC_GUMP_FEMALE, IDC_ANIM_MALE, IDC_ANIM_FEMALE,
          IDC_OUTPUT_HEX}},
        {IDD_PAGE_BASECONV, {IDC_INPUT, IDC_OUTPUT, IDC_CONVERT}},
        {IDD_PAGE_HELP, {IDC_TOPICS}},
        {IDD_PAGE_ABOUT, {}},
        {IDD_INFO_BOX, {IDOK}},
    };
    ASSERT_EQ(std::size(tabStops), std::size(kLooks));
    for (const auto& [dialog, expected] : tabStops) {
        SCOPED_TRACE(testing::Message() << "dialog " << dialog);
        const DialogTemplate t = ReadDialogTemplate(s_module, dialog);
        std::vector<int> stops;
        for (const TemplateItem& item : t.items) {
            if (item.style & WS_TABSTOP) stops.push_back(item.id);
        }
        EXPECT_EQ(stops, expected);

        // The radio buttons of a dialog are one group, so choosing one
        // clears the others: none from the first to the last starts a group.
        auto first = std::find_if(t.items.begin(), t.items.end(), IsRadio);
        auto last = std::find_if(t.items.rbegin(), t.items.rend(), IsRadio);
        if (first == t.items.end()) continue;
        EXPECT_TRUE(std::none_of(first, last.base(), [](const TemplateItem& item) {
            return (item.style & WS_GROUP) != 0;
        })) << "a group starts among the radio buttons";
    }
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
    const DWORD version = WENDRAK_VERSION_MAJOR << 16 | WENDRAK_VERSION_MINOR;
    EXPECT_EQ(fixed->dwFileVersionMS, version);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, version);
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
        {L"FileVersion", L"" WENDRAK_VERSION_NUMBERS_TEXT},
        {L"InternalName", L"Wendrak"},
        {L"LegalCopyright", nullptr},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Wendrak.EXE"},
        {L"PrivateBuild", L""},
        {L"ProductName", L"Anwendung Wendrak"},
        {L"ProductVersion", L"" WENDRAK_VERSION_NUMBERS_TEXT},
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
