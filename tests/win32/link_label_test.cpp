// The link labels: attached to real statics, in the main window and in a
// dialog of the tests, driven with real mouse messages, timers and clicks,
// with Wine's real shell and registry behind them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_dlg.h"
#include "controls/link_label.h"
#include "layer/app.h"
#include "layer_test_ids.h"
#include "res/resource.h"
#include "support.h"

using namespace wendrak;

namespace {

// Program paths can contain blanks, so a command line needs them in quotes.
std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// Describes the font the window says it uses. A window without a font of its own answers null,
// GetObjectW then fills nothing, and the zeroed structure reads as not underlined.
LOGFONTW FontOf(HWND hWnd) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(hWnd, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// Asks the label's tooltip for the text of its tool. Window and id 1 together name the tool, and
// if the tooltip knows no such tool the result stays empty.
std::wstring TipText(const CLinkLabel& label) {
    wchar_t text[512] = {};
    TOOLINFOW tool{};
    // The V2 size leaves out the last member, which older common controls do not know and would
    // refuse the structure for.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = label.m_hWnd;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(label.m_tip.m_hWnd, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// Only the size, the window and the id go in. The tooltip looks the tool up by them and fills in
// the rest, including the rectangle.
RECT ToolRect(const CLinkLabel& label) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = label.m_hWnd;
    tool.uId = 1;
    SendMessageW(label.m_tip.m_hWnd, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    return tool.rect;
}

// Measures the window's present caption in the given font, in pixels. The former font goes back
// into the device context before it is released, so the measuring font is not left selected.
SIZE CaptionExtent(HWND label, HFONT font) {
    const std::wstring caption = TextOf(label);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return extent;
}

// The label's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND hWnd) {
    RECT r;
    GetWindowRect(hWnd, &r);
    // A null source window means screen coordinates. The rectangle is converted as two points, its
    // upper left and its lower right corner.
    MapWindowPoints(nullptr, GetParent(hWnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Counts the fonts set on one window while alive.
class FontWatch {
public:
    // Target and count are shared by all watches, so only one may be alive at a time. Each new one
    // starts again from zero.
    explicit FontWatch(HWND target) {
        s_target = target;
        s_count = 0;
        // This kind of hook sees messages that are sent, before the window procedure gets them.
        // WM_SETFONT is sent, so each one is counted even if the font is the same as before.
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    }
    ~FontWatch() { UnhookWindowsHookEx(m_hook); }
    int count() const { return s_count; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->hwnd == s_target && call->message == WM_SETFONT) ++s_count;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Static because the system calls the hook as a plain function, without an object.
    static inline HWND s_target = nullptr;
    static inline int s_count = 0;
    HHOOK m_hook;
};

bool NeedsRepaint(HWND hWnd) {
    // Without a rectangle and with FALSE for erasing the call only asks, so the pending repaint is
    // the same afterwards.
    return GetUpdateRect(hWnd, nullptr, FALSE) != FALSE;
}

class MainWindowLinks : public testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test's clicks have recorded, and TearDown does it again, so no
        // test reads another's command line.
        ForgetRecorded();
        ASSERT_TRUE(m_dlg.Create(IDD_MAIN));
    }
    void TearDown() override {
        m_dlg.DestroyWindow();
        ForgetRecorded();
    }
    // The text colour and brush the label gets for painting.
    COLORREF PaintColour(CLinkLabel& label, HBRUSH* brush = nullptr, int* mode = nullptr) {
        // Sends the dialog the request a static sends when it paints. The label's answer is the
        // returned brush plus the settings left in the device context, so these are read before it
        // is released.
        HDC dc = GetDC(label.m_hWnd);
        const auto answer = reinterpret_cast<HBRUSH>(m_dlg.SendMessage(
            WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.m_hWnd)));
        const COLORREF colour = GetTextColor(dc);
        if (brush) *brush = answer;
        if (mode) *mode = GetBkMode(dc);
        ReleaseDC(label.m_hWnd, dc);
        return colour;
    }
    void Click(CLinkLabel& label) { PressAt(label.m_hWnd, 2, 2); }

    CMainDlg m_dlg;
};

TEST_F(MainWindowLinks, TargetsTipsAndUnderline) {
    struct Case {
        CLinkLabel& label;
        int id;
        const char* caption;
        const char* target;
    };
    const Case cases[] = {
        {m_dlg.m_linkMail, IDC_LINK_MAIL, "Bremmo\264s Mail", CMainDlg::kMailTarget},
        {m_dlg.m_linkHome, IDC_LINK_HOME, "Tolvik Hompage", CMainDlg::kHomeTarget},
    };
    EXPECT_STREQ(CMainDlg::kMailTarget, "mailto:bremmo@example.org");
    EXPECT_STREQ(CMainDlg::kHomeTarget, "http://tolvik.example.org/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The object must be attached to the control with this number, or what follows would
        // describe the wrong label.
        ASSERT_EQ(c.label.m_hWnd, m_dlg.GetDlgItem(c.id));
        EXPECT_TRUE(GetWindowLongW(c.label.m_hWnd, GWL_STYLE) & SS_NOTIFY);
        EXPECT_EQ(TextOf(c.label.m_hWnd), W(c.caption));
        EXPECT_EQ(c.label.m_target, c.target);
        EXPECT_EQ(TipText(c.label), W(c.target));
        EXPECT_EQ(c.label.m_underlineMode, UnderlineAlways);
        // Compares the handles themselves: the label must use the font object it keeps, not merely
        // one that looks alike.
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(c.label.m_hWnd, WM_GETFONT, 0, 0)),
                  c.label.m_underlinedFont.m_hObject);
        EXPECT_TRUE(FontOf(c.label.m_hWnd).lfUnderline);
        // The plain font is kept beside the underlined one. It has the same face and differs in
        // the underline, so switching between them changes nothing else in the look.
        LOGFONTW plain{};
        GetObjectW(c.label.m_plainFont.m_hObject, sizeof plain, &plain);
        EXPECT_FALSE(plain.lfUnderline);
        EXPECT_STREQ(plain.lfFaceName, FontOf(c.label.m_hWnd).lfFaceName);
    }
}

// Each label keeps its top-left corner from the template and takes the size
// of its caption in the underlined font; the tooltip's tool is the client
// area it had then.
TEST_F(MainWindowLinks, FittedToTheirCaptions) {
    struct Case {
        // Positions in the template's dialog units, not in pixels.
        CLinkLabel& label;
        int x, y;
    };
    for (const Case& c : {Case{m_dlg.m_linkHome, 15, 175}, Case{m_dlg.m_linkMail, 16, 186}}) {
        // Dialog units depend on the dialog's font, so the dialog itself converts them. Only the
        // corner is used, and the size is left at zero.
        RECT at{c.x, c.y, 0, 0};
        MapDialogRect(m_dlg.m_hWnd, &at);
        const RECT place = PlaceOf(c.label.m_hWnd);
        const SIZE extent = CaptionExtent(c.label.m_hWnd, c.label.m_underlinedFont);
        EXPECT_EQ(place.left, at.left);
        EXPECT_EQ(place.top, at.top);
        EXPECT_EQ(place.right - place.left, extent.cx);
        EXPECT_EQ(place.bottom - place.top, extent.cy);
        // Without this a caption that is empty or could not be measured would pass, since a width
        // of zero would match a width of zero.
        EXPECT_GT(extent.cx, 40);

        const RECT tool = ToolRect(c.label);
        // A RECT has no comparison of its own. As vectors the four values compare at once and are
        // printed when they differ.
        EXPECT_EQ((std::vector<LONG>{tool.left, tool.top, tool.right, tool.bottom}),
                  (std::vector<LONG>{0, 0, extent.cx, extent.cy}));
    }
}

TEST_F(MainWindowLinks, SetTargetUrlChangesTheTipAndKeepsTheToolRectangle) {
    CLinkLabel& home = m_dlg.m_linkHome;
    const RECT before = PlaceOf(home.m_hWnd), tool = ToolRect(home);
    // A new target fits the label again. The caption is not the target and stays, so the size must
    // come out as before and only the tooltip's text may change.
    home.SetTargetUrl("http://other.example.org/");
    EXPECT_EQ(TipText(home), L"http://other.example.org/");
    const RECT after = PlaceOf(home.m_hWnd), toolAfter = ToolRect(home);
    EXPECT_TRUE(EqualRect(&before, &after)) << "refitted to the same caption";
    EXPECT_TRUE(EqualRect(&tool, &toolAfter));
}

TEST_F(MainWindowLinks, ColoursByState) {
    CLinkLabel& mail = m_dlg.m_linkMail;
    HBRUSH brush = nullptr;
    int mode = 0;
    // Neither hovered nor visited is blue. The empty brush and the transparent mode leave the
    // background to the label's own erasing.
    EXPECT_EQ(PaintColour(mail, &brush, &mode), RGB(0, 0, 255));
    EXPECT_EQ(brush, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(mode, TRANSPARENT);
    mail.MarkVisited(TRUE);
    EXPECT_EQ(PaintColour(mail), RGB(123, 123, 192));
    // Set by hand, without a mouse message, so no timer runs that could clear it between the
    // checks.
    mail.m_hovering = TRUE;
    EXPECT_EQ(PaintColour(mail), RGB(128, 0, 128)) << "hover beats visited";
    // Visited is cleared while the hover colour covers it. The change shows only when hovering
    // ends, and the colour then is blue again.
    mail.MarkVisited(FALSE);
    EXPECT_EQ(PaintColour(mail), RGB(128, 0, 128));
    mail.m_hovering = FALSE;
    EXPECT_EQ(PaintColour(mail), RGB(0, 0, 255));
    EXPECT_EQ(PaintColour(m_dlg.m_linkHome), RGB(0, 0, 255)) << "the other label is its own";
}

TEST_F(MainWindowLinks, ErasesWithTheButtonFaceAndShowsTheHand) {
    CLinkLabel& home = m_dlg.m_linkHome;
    HDC screen = GetDC(home.m_hWnd);
    // Erasing into a bitmap in memory makes the pixels readable whether or not the window is on
    // the screen.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(SendMessageW(home.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0));
    EXPECT_EQ(GetPixel(memory, 3, 3), GetSysColor(COLOR_BTNFACE));
    // A bitmap cannot be deleted while it is selected, so the former one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(home.m_hWnd, screen);

    ASSERT_TRUE(home.m_linkCursor) << "the system's hand where the help viewer has none";
    // Starts from the arrow, so that the hand found afterwards must have been set by the message.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_TRUE(SendMessageW(home.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(home.m_hWnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), home.m_linkCursor);
    for (const CLinkLabel* label : {&home, &m_dlg.m_linkMail}) {
        // The system hands out the same handle for its shared hand each time, so a different
        // handle must be the label's own, and the flag has to say so.
        EXPECT_EQ(label->m_ownsCursor, label->m_linkCursor != LoadCursorW(nullptr, IDC_HAND))
            << "a copy of the help viewer's hand, or the system's shared one";
    }
}

// A copy of a module that has a cursor 106 (Wine's comctl32 has one) stands
// in for the help viewer in the Windows folder.
char g_viewerFolder[MAX_PATH];
// Answers as GetWindowsDirectoryA does, with the path in the buffer and its length without the
// terminator. The folder is global because the signature leaves no room to pass it.
UINT WINAPI ViewerFolder(LPSTR buffer, UINT size) {
    lstrcpynA(buffer, g_viewerFolder, static_cast<int>(size));
    return static_cast<UINT>(lstrlenA(g_viewerFolder));
}

// Where the help viewer has its hand, each label shows a copy of its own and
// destroys it with itself.
TEST(LinkLabelCursor, TheHelpViewersHandIsEachLabelsOwnCopy) {
    char system[MAX_PATH], temp[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    GetTempPathA(MAX_PATH, temp);
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    wsprintfA(g_viewerFolder, "%swendrak-viewer-%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(g_viewerFolder, nullptr);
    const std::string viewer = std::string(g_viewerFolder) + "\\winhlp32.exe";
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\comctl32.dll").c_str(), viewer.c_str(), FALSE));
    // Loaded as data the copy serves only for its resources and none of its code runs. It is freed
    // again below, since a file that is still loaded could not be deleted.
    HMODULE module = LoadLibraryExA(viewer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const bool hasHand = module && LoadCursorA(module, MAKEINTRESOURCEA(106));
    if (module) FreeLibrary(module);

    std::vector<HCURSOR> copies;
    if (hasHand) {
        // The replacement must be in place before the dialog is created, because the labels get
        // their cursors as they are attached.
        ImportPatch folder("kernel32.dll", "GetWindowsDirectoryA", reinterpret_cast<void*>(&ViewerFolder));
        ASSERT_TRUE(folder.patched());
        CMainDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_MAIN));
        for (CLinkLabel* label : {&dlg.m_linkMail, &dlg.m_linkHome}) {
            EXPECT_TRUE(label->m_ownsCursor);
            EXPECT_NE(label->m_linkCursor, LoadCursorW(nullptr, IDC_HAND));
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            label->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label->m_hWnd),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(GetCursor(), label->m_linkCursor);
            // The handles are kept beyond the dialog, so that the end of the test can ask whether
            // they still name a cursor.
            copies.push_back(label->m_linkCursor);
        }
        EXPECT_NE(copies[0], copies[1]) << "each label has its own copy";
        dlg.DestroyWindow();
    }
    // The files go before the skip, which leaves the function at once.
    DeleteFileA(viewer.c_str());
    RemoveDirectoryA(g_viewerFolder);
    if (!hasHand) GTEST_SKIP() << "no module with a cursor 106 to stand in for the help viewer";
    for (HCURSOR copy : copies) {
        ICONINFO info{};
        EXPECT_FALSE(GetIconInfo(copy, &info)) << "destroyed with its label";
    }
}

// The hover timer runs from the first mouse move while the pointer is over
// the label, and stops at the first tick that finds it outside.
TEST_F(MainWindowLinks, HoverTimerRunsOnlyWhileThePointerIsOver) {
    CLinkLabel& home = m_dlg.m_linkHome;
    ShowWindow(m_dlg.m_hWnd, SW_SHOW);
    RECT r;
    GetWindowRect(home.m_hWnd, &r);
    // Runs a message loop for the given time and counts the label's timer messages. Each message
    // is also dispatched, or the label would not see the tick that makes it stop the timer.
    auto ticks = [&](DWORD ms) {
        int count = 0;
        const DWORD start = GetTickCount();
        // The unsigned difference stays right even when the tick count wraps to zero during the
        // wait.
        while (GetTickCount() - start < ms) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_TIMER && msg.hwnd == home.m_hWnd) ++count;
                DispatchMessageW(&msg);
            }
            Sleep(10);
        }
        return count;
    };
    SetCursorPos(r.right + 40, r.bottom + 40);
    EXPECT_EQ(ticks(250), 0) << "no timer while the pointer is away";
    EXPECT_FALSE(home.m_hovering);

    SetCursorPos(r.left + 3, r.top + 3);  // the system moves the pointer over it
    // At least two ticks show that the timer goes on while the pointer rests, and does not fire
    // just once.
    EXPECT_GE(ticks(450), 2);
    EXPECT_TRUE(home.m_hovering) << "the pointer rests on it";
    EXPECT_EQ(PaintColour(home), RGB(128, 0, 128));

    SetCursorPos(r.right + 40, r.bottom + 40);
    // Exactly one tick: it finds the pointer outside, ends the hover and stops the timer. A second
    // one would mean that it was left running.
    EXPECT_EQ(ticks(450), 1) << "the first tick outside is the last";
    EXPECT_FALSE(home.m_hovering);
    EXPECT_EQ(PaintColour(home), RGB(0, 0, 255));
    EXPECT_EQ(ticks(250), 0);
    EXPECT_TRUE(FontOf(home.m_hWnd).lfUnderline) << "always underlined";
    SetCursorPos(0, 0);  // out of the way of the windows of later tests
}

TEST_F(MainWindowLinks, ClickOpensTheTargetThroughTheShell) {
    // The shell puts the target in place of %1, so the recorder is started with the target in
    // quotes.
    const std::wstring command = Quoted(RecorderPath()) + L" \"%1\"";
    ScopedClassesDefault mailto(L"mailto\\shell\\open\\command", command.c_str());
    ScopedClassesDefault http(L"http\\shell\\open\\command", command.c_str());
    for (CLinkLabel* label : {&m_dlg.m_linkMail, &m_dlg.m_linkHome}) {
        ForgetRecorded();
        MessageBoxCatcher boxes;
        // Set beforehand, so the check below shows that the click ends the hover and the label
        // takes the visited colour instead of the hover colour.
        label->m_hovering = TRUE;
        Click(*label);
        EXPECT_EQ(Recorded(), Quoted(RecorderPath()) + L" \"" + W(label->m_target) + L"\"");
        EXPECT_TRUE(label->m_visited);
        EXPECT_FALSE(label->m_hovering);
        EXPECT_TRUE(NeedsRepaint(label->m_hWnd));
        EXPECT_EQ(PaintColour(*label), RGB(123, 123, 192));
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(MainWindowLinks, ClickFallsBackToTheBrowserOfHtmlFiles) {
    // With no command for http the shell has nothing to start, which sends the label on to the
    // command registered for HTML files.
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    ScopedClassesDefault command(L"htmlfile\\shell\\open\\command",
                                 (Quoted(RecorderPath()) + L" \"%1\" -ignored").c_str());
    Click(m_dlg.m_linkHome);
    // The line holds neither the placeholder nor -ignored: the command is cut at the quoted %1,
    // and the target follows without quotes after two blanks.
    EXPECT_EQ(Recorded(), Quoted(RecorderPath()) + L"  http://tolvik.example.org/");
    EXPECT_TRUE(m_dlg.m_linkHome.m_visited);
}

int g_beeps = 0;
UINT g_beepType = 0;
// Takes the place of MessageBeep and keeps the last type. It returns TRUE, so the caller sees a
// beep that worked.
BOOL WINAPI CountBeep(UINT type) {
    ++g_beeps;
    g_beepType = type;
    return TRUE;
}

TEST_F(MainWindowLinks, FailedClickBeepsShowsTheErrorBoxAndClearsVisited) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    ScopedClassesDefault command(L"htmlfile\\shell\\open\\command", nullptr);
    ImportPatch beep("user32.dll", "MessageBeep", reinterpret_cast<void*>(&CountBeep));
    ASSERT_TRUE(beep.patched());
    g_beeps = 0;

    CLinkLabel& home = m_dlg.m_linkHome;
    // Visited from the start, so the check at the end shows that the failed click cleared it.
    home.MarkVisited(TRUE);
    // Empties the update region after the change above, so a pending repaint found later could
    // only come from the click.
    ValidateRect(home.m_hWnd, nullptr);
    MessageBoxCatcher boxes;
    Click(home);
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(g_beepType, static_cast<UINT>(MB_ICONEXCLAMATION));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              L"Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename "
              L"extension.");
    EXPECT_EQ(boxes.boxes[0].caption, AfxModuleBaseName());
    EXPECT_TRUE(boxes.boxes[0].exclamationIcon);
    EXPECT_TRUE(boxes.boxes[0].okOnly);
    EXPECT_FALSE(home.m_visited);
    EXPECT_FALSE(NeedsRepaint(home.m_hWnd)) << "the colour changes at the next repaint";
    // The state has already changed: asked for its colour now, the label answers blue, although
    // nothing has told the window to repaint.
    EXPECT_EQ(PaintColour(home), RGB(0, 0, 255));
}

// Nothing a label makes outlives the window it is attached to and its object.
TEST(LinkLabelLifetime, LeavesNoFontCursorOrWindowBehind) {
    // Counts the thread's windows that are not children. Tooltips are among them, so one left
    // behind would raise the number.
    auto threadWindows = [] {
        int count = 0;
        EnumThreadWindows(
            GetCurrentThreadId(), [](HWND, LPARAM p) { return ++*reinterpret_cast<int*>(p), TRUE; },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    const int windowsBefore = threadWindows();
    // Repeated, so that something left behind in each round adds up and the message names the
    // round in which a handle first survived.
    for (int cycle = 0; cycle < 40; ++cycle) {
        std::vector<HGDIOBJ> fonts;
        std::vector<std::pair<HCURSOR, bool>> cursors;  // and whether it is the label's own
        std::vector<HWND> tips;
        {
            CMainDlg dlg;
            ASSERT_TRUE(dlg.Create(IDD_MAIN));
            for (CLinkLabel* label : {&dlg.m_linkMail, &dlg.m_linkHome}) {
                // The handles are copied while the labels live and judged after the block, when
                // both the window and the dialog object are gone.
                fonts.push_back(label->m_plainFont.m_hObject);
                fonts.push_back(label->m_underlinedFont.m_hObject);
                cursors.push_back({label->m_linkCursor, label->m_ownsCursor});
                tips.push_back(label->m_tip.m_hWnd);
            }
            dlg.DestroyWindow();
        }
        // For a handle that no longer names an object the type is 0.
        for (HGDIOBJ font : fonts) ASSERT_EQ(GetObjectType(font), 0u) << "cycle " << cycle;
        for (const auto& [cursor, own] : cursors) {
            ICONINFO info{};
            const bool alive = GetIconInfo(cursor, &info) != FALSE;
            if (alive) {
                // GetIconInfo makes new bitmaps for the caller, so they are deleted here, or the
                // test would itself leave two behind for each cursor.
                DeleteObject(info.hbmMask);
                DeleteObject(info.hbmColor);
            }
            ASSERT_EQ(alive, !own) << "cycle " << cycle << ": a copy goes, the system's shared hand stays";
        }
        for (HWND tip : tips) ASSERT_FALSE(IsWindow(tip)) << "cycle " << cycle;
    }
    EXPECT_EQ(threadWindows(), windowsBefore);
}

// A dialog of the tests with three labels: left and right aligned, and one
// without a caption whose target is set before it is attached.
class LinkDialog : public CDialog {
public:
    // The target is set while the label has no window yet. It has to be kept until the label is
    // attached and then serve as caption and tooltip text.
    LinkDialog() : CDialog(IDD_LINK_TEST) { m_empty.SetTargetUrl("http://empty.example.org/"); }
    CLinkLabel m_left, m_empty, m_right;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_LINK_LEFT, m_left);
        DDX_Control(pDX, IDC_LINK_EMPTY, m_empty);
        DDX_Control(pDX, IDC_LINK_RIGHT, m_right);
    }
};

// Opens the same template twice: once with a bare dialog procedure, where the statics keep their
// original size, and once with link labels. Comparing the two shows what fitting changed.
class LinkLabel : public testing::Test {
protected:
    void SetUp() override {
        // The template's rectangles before any label fits itself.
        m_plain = CreateDialogParamW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LINK_TEST), nullptr,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_TRUE(m_plain);
        ASSERT_TRUE(m_dlg.Create(IDD_LINK_TEST));
    }
    void TearDown() override {
        m_dlg.DestroyWindow();
        DestroyWindow(m_plain);
    }
    // Gives the untouched rectangle of a control, relative to its dialog, so it compares directly
    // with PlaceOf for the fitted label.
    RECT Template(int id) const { return PlaceOf(GetDlgItem(m_plain, id)); }

    HWND m_plain = nullptr;
    LinkDialog m_dlg;
};

TEST_F(LinkLabel, EmptyTargetTakesTheCaptionAndAnEmptyCaptionTheTarget) {
    EXPECT_EQ(m_dlg.m_left.m_target, "Caption");
    EXPECT_EQ(TipText(m_dlg.m_left), L"Caption");
    EXPECT_EQ(TextOf(m_dlg.m_empty.m_hWnd), L"http://empty.example.org/");
    EXPECT_EQ(TipText(m_dlg.m_empty), L"http://empty.example.org/");
}

TEST_F(LinkLabel, FitsByAlignment) {
    // One width serves for both checks, as the left and the right label carry the same caption in
    // the same font.
    const LONG width = CaptionExtent(m_dlg.m_left.m_hWnd, m_dlg.m_left.m_underlinedFont).cx;
    const RECT left = PlaceOf(m_dlg.m_left.m_hWnd), right = PlaceOf(m_dlg.m_right.m_hWnd);
    EXPECT_EQ(left.left, Template(IDC_LINK_LEFT).left);
    EXPECT_EQ(left.right - left.left, width);
    // A right-aligned label keeps its right edge and gives up room on the left, so the text stays
    // where the template put it.
    EXPECT_EQ(right.right, Template(IDC_LINK_RIGHT).right);
    EXPECT_EQ(right.right - right.left, width);
    // The caption is narrower than the template's rectangle, so the labels really had to shrink
    // and the checks above say something.
    EXPECT_LT(width, Template(IDC_LINK_LEFT).right - Template(IDC_LINK_LEFT).left);
}

// Until its owner sets a mode a label underlines only while hovered.
TEST_F(LinkLabel, UnderlineByMode) {
    CLinkLabel& label = m_dlg.m_left;
    EXPECT_EQ(label.m_underlineMode, UnderlineOnHover);
    EXPECT_NE(reinterpret_cast<HGDIOBJ>(label.SendMessage(WM_GETFONT)), label.m_underlinedFont.m_hObject)
        << "the dialog's own font until the first change";
    {
        // Counts from here to the end of the block, so the fonts set while the label was attached
        // do not matter.
        FontWatch fonts(label.m_hWnd);
        ValidateRect(label.m_hWnd, nullptr);
        label.SetUnderlineMode(UnderlineOnHover);
        EXPECT_EQ(fonts.count(), 0) << "the same mode sends no font";
        EXPECT_FALSE(NeedsRepaint(label.m_hWnd));
    }
    // One sent message is enough to start the hover. The test runs no message loop, so no timer
    // tick arrives to end it and the label stays hovered through the mode changes below.
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(FontOf(label.m_hWnd).lfUnderline) << "hovered";
    label.SetUnderlineMode(UnderlineNever);
    EXPECT_FALSE(FontOf(label.m_hWnd).lfUnderline) << "plain at once, even hovered";
    label.SetUnderlineMode(UnderlineAlways);
    EXPECT_TRUE(FontOf(label.m_hWnd).lfUnderline);
    // This mode would underline a hovered label, yet setting it gives the plain font. The
    // underline waits for the next hover.
    label.SetUnderlineMode(UnderlineOnHover);
    EXPECT_FALSE(FontOf(label.m_hWnd).lfUnderline) << "plain at once, although hovering";
    // The mouse move above started the timer, and no tick has been handled that could have stopped
    // it.
    KillTimer(label.m_hWnd, label.m_timerId);
}

}  // namespace
