// The window layer on its own: texts, message maps, reflection, the modal
// loop's PreTranslateMessage walk, data exchange and the message boxes.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "layer/app.h"
#include "layer/controls.h"
#include "layer/dialog.h"
#include "layer/memory.h"
#include "layer_test_ids.h"
#include "support.h"

namespace {

// Under Wine the tests run with another ANSI code page than the texts' own
// (LC_ALL=ru_RU.UTF-8), so only the layer's own conversion gets them right.
TEST(LayerText, TestsRunUnderCodePage1251) {
    // Wine's ntdll exports this function and Windows' own does not, so without it the test is on
    // real Windows, where the code page is the machine's choice and nothing is checked.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
        GTEST_SKIP() << "the system's own code page: " << GetACP();
    }
    EXPECT_EQ(GetACP(), 1251u);
}

TEST(LayerText, FormatFollowsPrintf) {
    CString s;
    // Both %d and %i take an int, -1 prints as the unsigned FFFFFFFF, the byte \344 passes through
    // unconverted and %% ends as one percent sign.
    s.Format("%d|%i|%X|%s|%%", -49984, 618, -1, "m\344nnlich");
    EXPECT_EQ(s, "-49984|618|FFFFFFFF|m\344nnlich|%");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(LayerText, ATextKeepsItsOwnCopy) {
    CString a = "gro\337";
    const CString b = a;
    a += " und klein";
    EXPECT_EQ(a, "gro\337 und klein");
    EXPECT_EQ(b, "gro\337");
    // Through the reference the next line assigns the text to itself, which must neither clear nor
    // damage it.
    const CString& same = a;
    a = same;
    EXPECT_EQ(a, "gro\337 und klein");
    // Offset 4 skips the four bytes of "gro\337", so the four taken are the blank and "und".
    a = a.Str().substr(4, 4);  // from its own characters
    EXPECT_EQ(a, " und");
    const CString moved = std::move(a);
    EXPECT_EQ(moved, " und");
    EXPECT_TRUE(a.IsEmpty()) << "a text moved from is empty";
    EXPECT_STREQ(a, "");
    EXPECT_EQ(CString(nullptr), "");
    EXPECT_EQ(CString("x"), CString("x"));
    // The cast picks the comparison with a char pointer. A null pointer must not be read, and it
    // differs from a text that has characters.
    EXPECT_FALSE(CString("x") == static_cast<const char*>(nullptr));
}

TEST(LayerText, ABufferGrowsWithNulsAndIsCut) {
    CStringW text;
    wchar_t* chars = text.GetBufferSetLength(2);
    // Two characters were asked for, so index 2 is the terminator, which must be there before the
    // caller writes anything.
    EXPECT_EQ(chars[2], L'\0');
    chars[0] = L'a';
    chars[1] = L'\u00df';
    EXPECT_EQ(text, L"a\u00df");
    // Growing from 2 to 4 keeps the first two characters and adds two NULs that count as text. The
    // view below therefore gives its length, since a plain literal would end at the first NUL.
    text.GetBufferSetLength(4);
    EXPECT_EQ(text.GetLength(), 4);
    EXPECT_EQ(text.Str(), std::wstring_view(L"a\u00df\0\0", 4));
    text.Truncate(1);
    EXPECT_EQ(text, L"a");
    text.Truncate(5);
    EXPECT_EQ(text, L"a") << "nothing to cut";
    // A negative length counts as zero and cuts everything, while the 5 above, beyond the single
    // character left, changed nothing.
    text.Truncate(-1);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(*CStringW().GetBuffer(), L'\0');
}

TEST(LayerText, Windows1252ToAndFromWide) {
    // In 1252 the byte \344 is U+00E4, in 1251 it is a Cyrillic letter, so a conversion through
    // the process's code page would fail here under Wine.
    EXPECT_EQ(Widen("m\344nnlich gro\337 Tool\264s \200"), L"m\u00e4nnlich gro\u00df Tool\u00b4s \u20ac");
    EXPECT_EQ(Narrow(L"\u00fcber \u00b4"), "\374ber \264");
    EXPECT_EQ(Narrow(L"\u0416"), "?");  // outside 1252
    EXPECT_EQ(Widen(""), L"");
}

// A label that takes its own colour and click notifications back from its
// parent.
class ReflectingLabel : public CStatic {
public:
    // The two counters show which notifications came back to the label, so a test can tell one
    // request from none or from two.
    int clicks = 0;
    int colourRequests = 0;
    // A system colour brush is shared and is never deleted. Its handle also differs from the
    // dialog's own answer, which lets a test tell the two apart.
    HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);

protected:
    const MessageMap* GetMessageMap() const override {
        // The caller gets the map's address, so the map and its entries must outlive the call,
        // hence static. The map names the one of CStatic as its base.
        static const MessageEntry entries[] = {
            OnReflected<&ReflectingLabel::CtlColor>(WM_CTLCOLORSTATIC),
            OnReflectedCommand<&ReflectingLabel::OnClicked>(STN_CLICKED),
        };
        static const MessageMap map{CStatic::GetMessageMap(), entries};
        return &map;
    }
    // The returned brush becomes the parent's answer to WM_CTLCOLORSTATIC, and the text colour
    // stays in the device context the parent was handed, where the test reads it back.
    HBRUSH CtlColor(CDC* dc, UINT colourType) {
        ++colourRequests;
        EXPECT_EQ(colourType, static_cast<UINT>(CTLCOLOR_STATIC));
        dc->SetTextColor(RGB(1, 2, 3));
        return brush;
    }
    void OnClicked() { ++clicks; }
};

// Records what the modal loop offers it, and eats every 'Q'.
class RecordingEdit : public CWnd {
public:
    // TestDlg::OnInitDialog points this at the dialog's log before the modal loop offers a
    // message. PreTranslateMessage writes through it, so a mouse move must not come earlier.
    std::vector<UINT>* log = nullptr;

protected:
    BOOL PreTranslateMessage(MSG* msg) override {
        // Writes 1 for the control, where TestDlg writes 2, so the order in the shared log shows
        // who was asked first. The result stays FALSE for a mouse move, and the walk goes on to
        // the dialog.
        if (msg->message == WM_MOUSEMOVE) log->push_back(1);
        return msg->message == WM_CHAR && msg->wParam == 'Q';
    }
};

// The dialog the tests of this file share. Flags set before creation choose what its
// initialisation does, and the steps let a test act from inside the running modal loop.
class TestDlg : public CDialog {
public:
    TestDlg() : CDialog(IDD_LAYER_TEST) {}
    ReflectingLabel m_label;
    RecordingEdit m_edit;
    CString m_strEdit = "typed";
    CString m_strTopic;
    std::vector<UINT> log;
    int parentLabelClicks = 0;
    bool moveInInit = false;
    bool throwInInit = false;
    // Each step runs from a WM_APP of its own. Messages that a step posts stand in the queue
    // before the next WM_APP, so they are handled before the next step looks at their effect.
    std::vector<std::function<void(TestDlg&)>> steps;

protected:
    // Serves both directions, with pDX carrying which one. It runs again for each UpdateData, so
    // DDX_Control also meets controls that are already attached and must leave them so.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_LABEL, m_label);
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Text(pDX, IDC_EDIT, m_strEdit);
        DDX_LBString(pDX, IDC_LIST, m_strTopic);
    }
    BOOL OnInitDialog() override {
        m_edit.log = &log;
        // Filled before the base class exchanges data, so the list has its entries by then. They
        // keep the indices 0 to 4 in this order, which the selection tests count on.
        for (const char* entry : {"Anim ID", "Gump ID", "Gump m\344nnlich", "", "gump weiblich"}) {
            SendDlgItemMessageW(m_hWnd, IDC_LIST, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Widen(entry).GetString()));
        }
        // The base class attaches the controls and pushes the members out, so the edit shows
        // "typed" from here on. What follows can rely on both.
        CDialog::OnInitDialog();
        if (throwInInit) throw std::runtime_error("initialisation failed");
        // Moves the dialog to 3, 4 and keeps its size, so that a later centring by the layer would
        // show.
        if (moveInInit) ::SetWindowPos(m_hWnd, nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Posted rather than sent, so the first step waits until initialisation is over and a loop
        // fetches messages.
        if (!steps.empty()) PostMessageW(m_hWnd, WM_APP, 0, 0);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_MOUSEMOVE) log.push_back(2);
        return CDialog::PreTranslateMessage(msg);
    }
    const MessageMap* GetMessageMap() const override {
        // The first entry claims the same STN_CLICKED that the label takes by reflection, so a
        // test can see which of the two handlers runs.
        static const MessageEntry entries[] = {
            OnCommand<&TestDlg::OnLabelClicked>(STN_CLICKED, IDC_LABEL),
            OnCommand<&TestDlg::OnThrow>(BN_CLICKED, IDC_PLAIN),
            OnMessage<&TestDlg::OnStep>(WM_APP),
        };
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }
    void OnLabelClicked() { ++parentLabelClicks; }
    void OnThrow() { throw std::runtime_error("handler failed"); }
    void OnStep() {
        // The index moves on before the step's body runs, so a step that handles messages itself
        // cannot start a second time.
        if (m_next < steps.size()) steps[m_next++](*this);
        // The window is checked after the step, because a step may have ended the dialog and there
        // would be nothing left to post to.
        if (m_hWnd && m_next < steps.size()) PostMessageW(m_hWnd, WM_APP, 0, 0);
    }

private:
    size_t m_next = 0;
};

// Gives each test a fresh modeless dialog. The assertion in SetUp keeps the test body from running
// without a window, and TearDown destroys the window while the object still exists.
class LayerDialog : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(IDD_LAYER_TEST)); }
    void TearDown() override { m_dlg.DestroyWindow(); }
    TestDlg m_dlg;
};

TEST_F(LayerDialog, ParentsColourAndClickNotificationsReachTheChild) {
    HWND label = m_dlg.GetDlgItem(IDC_LABEL);
    HDC dc = GetDC(label);
    // This is what a static sends its parent before it paints: its device context and its own
    // handle. The dialog has to find the object behind the handle and return that object's brush.
    const LRESULT brush =
        m_dlg.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(m_dlg.m_label.brush));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(m_dlg.m_label.colourRequests, 1);

    // A static without an object gets the dialog's own answer.
    const LRESULT plain = m_dlg.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(IDC_PLAIN)));
    EXPECT_NE(plain, brush);
    // Still 1, so the request for the other static was not handed to the label.
    EXPECT_EQ(m_dlg.m_label.colourRequests, 1);
    ReleaseDC(label, dc);

    // A real click on the SS_NOTIFY label: its STN_CLICKED goes to the label.
    SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(m_dlg.m_label.clicks, 1);
    // The dialog's map lists this notification too. Zero shows that the label's own handler took
    // it and the dialog's did not run as well.
    EXPECT_EQ(m_dlg.parentLabelClicks, 0);
}

// Taking the object as a CWnd converts a derived one to its base first, so the value is the
// address of the CWnd, which is what the slots hold.
LONG_PTR SlotValue(const CWnd& object) {
    return reinterpret_cast<LONG_PTR>(&object);
}

// From attachment on, each window leads to its object: a control through the
// window's user slot, a dialog of the layer through the dialog's own.
TEST_F(LayerDialog, EachWindowLeadsToItsObject) {
    const HWND label = m_dlg.m_label.m_hWnd, edit = m_dlg.m_edit.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(label), &m_dlg.m_label);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), &m_dlg.m_edit);
    EXPECT_EQ(GetWindowLongPtrW(label, GWLP_USERDATA), SlotValue(m_dlg.m_label));
    EXPECT_EQ(CWnd::FromHandlePermanent(m_dlg.m_hWnd), &m_dlg);
    EXPECT_EQ(GetWindowLongPtrW(m_dlg.m_hWnd, DWLP_USER), SlotValue(m_dlg));
    EXPECT_EQ(GetWindowLongPtrW(m_dlg.m_hWnd, GWLP_USERDATA), 0) << "the dialog's window slot stays free";
    EXPECT_EQ(CWnd::FromHandlePermanent(m_dlg.GetDlgItem(IDC_PLAIN)), nullptr) << "a control without one";
    EXPECT_EQ(CWnd::FromHandlePermanent(nullptr), nullptr);
}

// An object that goes before its window gives the window back as it was.
TEST_F(LayerDialog, AnObjectThatGoesFirstGivesItsWindowBack) {
    const HWND list = m_dlg.GetDlgItem(IDC_LIST);
    // The class's own procedure, noted before attaching. SubclassWindow puts another in its place,
    // and the end of the object has to bring back exactly this one.
    const LONG_PTR ownProc = GetWindowLongPtrW(list, GWLP_WNDPROC);
    {
        CListBox box;
        ASSERT_TRUE(box.SubclassWindow(list));
        EXPECT_NE(GetWindowLongPtrW(list, GWLP_WNDPROC), ownProc);
        EXPECT_EQ(CWnd::FromHandlePermanent(list), &box);
        // The refused object stays without a handle, so its destructor has no window to give back
        // and leaves the attachment of the first one alone.
        CListBox second;
        EXPECT_FALSE(second.SubclassWindow(list)) << "one object to a window";
        EXPECT_EQ(second.m_hWnd, nullptr);
        EXPECT_GE(box.AddString("through the object"), 0);
    }
    EXPECT_EQ(GetWindowLongPtrW(list, GWLP_WNDPROC), ownProc);
    EXPECT_EQ(GetWindowLongPtrW(list, GWLP_USERDATA), 0);
    EXPECT_EQ(CWnd::FromHandlePermanent(list), nullptr);
    // The list box must still work with its own procedure alone. An index of 0 or more means the
    // entry was added, as LB_ERR is negative.
    EXPECT_GE(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"without it")), 0);

    // This one goes at the end of the test body, before TearDown destroys the dialog, so the
    // window is given back once more.
    CListBox again;
    EXPECT_TRUE(again.SubclassWindow(list)) << "free to be attached anew";
}

// A window that goes before its objects lets them go, and the same objects
// take a new window.
TEST(LayerLookup, AWindowThatGoesFirstLetsItsObjectsGo) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LAYER_TEST));
    ::DestroyWindow(dlg.m_hWnd);
    // The call above is the system's, not the object's method, so the layer learns of the end from
    // the window's messages alone. The controls die with their parent and must let go as well.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_label.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr);

    // Creating again runs the whole exchange anew, so the controls must attach to the new windows
    // with nothing left over from the old ones.
    ASSERT_TRUE(dlg.Create(IDD_LAYER_TEST));
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_label.m_hWnd), &dlg.m_label);
    dlg.DestroyWindow();
}

// A dialog of other code, whose slots hold its own values: no object, and
// none can be attached.
TEST(LayerLookup, ADialogTheLayerDidNotMakeHasNoObject) {
    // The value given at the end arrives as the lParam of WM_INITDIALOG and goes into both slots
    // the layer uses. It is not null and not an object's address, so the lookup must not take it
    // for one.
    HWND other = CreateDialogParamW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LAYER_TEST), nullptr,
        [](HWND hWnd, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
            if (message != WM_INITDIALOG) return FALSE;
            SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
            SetWindowLongPtrW(hWnd, GWLP_USERDATA, lParam);
            return TRUE;
        },
        0x5150);
    ASSERT_TRUE(other);
    EXPECT_EQ(CWnd::FromHandlePermanent(other), nullptr);
    CWnd wnd;
    EXPECT_FALSE(wnd.SubclassWindow(other));
    // A refused attachment must not have written to the slots first, because they belong to the
    // other code.
    EXPECT_EQ(GetWindowLongPtrW(other, DWLP_USER), 0x5150);
    EXPECT_EQ(GetWindowLongPtrW(other, GWLP_USERDATA), 0x5150);
    DestroyWindow(other);
}

// The tests' build of the layer has exceptions, so a handler can throw; the
// program's build has none, and tests/exe proves that nothing in the exe can
// raise one.
TEST_F(LayerDialog, NoExceptionLeavesAWindowProcedure) {
    // OnThrow runs inside the window procedure that SendMessage calls, so the exception must be
    // caught before it reaches the system's frames. The message then counts as answered with 0.
    EXPECT_EQ(m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAIN, BN_CLICKED)), 0);
    EXPECT_TRUE(IsWindow(m_dlg.m_hWnd));
}

TEST(LayerExceptions, NoExceptionLeavesADialogsInitialisation) {
    TestDlg dlg;
    // The throw comes after CDialog::OnInitDialog has filled the controls, so creation still
    // succeeds and the edit has its text.
    dlg.throwInInit = true;
    ASSERT_TRUE(dlg.Create(IDD_LAYER_TEST));
    EXPECT_EQ(ItemText(dlg.m_hWnd, IDC_EDIT), L"typed") << "what ran before the throw stays done";
    dlg.DestroyWindow();
}

// What could have thrown in the program is allocation (std::bad_alloc, from
// new and from the texts). Without exceptions, memory that cannot be had ends
// the program instead (abort's exit code 3), as an uncaught std::bad_alloc
// did: for the layer's texts and for new alike, in both builds.
void* volatile g_kept = nullptr;  // so that the compiler keeps the allocations

TEST(LayerMemory, MemoryThatCannotBeHadEndsTheProgram) {
    // Volatile keeps the compiler from knowing the size and judging the allocation in advance.
    // Half the address range is more than a process can get.
    const volatile size_t huge = SIZE_MAX / 2;
    // EXPECT_EXIT runs the statement in a process of its own, so the exit it waits for does not
    // end the test run.
    EXPECT_EXIT(g_kept = layer::Allocate(huge), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(g_kept = new char[huge], testing::ExitedWithCode(3), "");
}

TEST_F(LayerDialog, TextExchangeBothWays) {
    EXPECT_EQ(ItemText(m_dlg.m_hWnd, IDC_EDIT), L"typed");
    // Written past the layer as wide text. UpdateData(TRUE) then reads the control into the
    // member, and U+00DF becomes the single byte \337.
    SetDlgItemTextW(m_dlg.m_hWnd, IDC_EDIT, L"gro\u00df");
    m_dlg.UpdateData(TRUE);
    EXPECT_EQ(m_dlg.m_strEdit, "gro\337");
}

TEST_F(LayerDialog, ListBoxStringSelectsTheFirstEntryBeginningWithIt) {
    HWND list = m_dlg.GetDlgItem(IDC_LIST);
    // The cases build on each other. "gump" finds "Gump ID" at 1 whatever the case of the letters,
    // "GUMP W" finds 4, the empty text leaves 4, and "nothing" matches no entry and leaves the 0
    // that "Anim ID" selected.
    struct Case {
        const char* value;
        LRESULT selected;
    };
    // Every entry begins with the empty text; it leaves the selection as it is.
    const Case cases[] = {{"gump", 1}, {"Gump m\344", 2}, {"GUMP W", 4},
                          {"", 4},     {"Anim ID", 0},    {"nothing", 0}};
    for (const Case& c : cases) {
        m_dlg.m_strTopic = c.value;
        m_dlg.UpdateData(FALSE);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.selected) << c.value;
    }
    // In the other direction the member gets the whole text of the selected entry, not just the
    // beginning that would have found it.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    m_dlg.UpdateData(TRUE);
    EXPECT_EQ(m_dlg.m_strTopic, "Gump m\344nnlich");
    // An index of -1 takes the selection away. The member must then become empty and not keep the
    // entry read before.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    m_dlg.UpdateData(TRUE);
    EXPECT_TRUE(m_dlg.m_strTopic.IsEmpty());
}

TEST_F(LayerDialog, ListBoxTakesANullTextAsAnEmptyEntry) {
    CListBox list;
    ASSERT_TRUE(list.SubclassWindow(m_dlg.GetDlgItem(IDC_LIST)));
    const int index = list.AddString(nullptr);
    ASSERT_GE(index, 0);
    // Filled beforehand, so an empty result proves that GetText replaced the text.
    CString text = "stale";
    list.GetText(index, text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(LayerDialog, OkOfAModelessDialogPullsAndHides) {
    // Shown first, since otherwise the dialog would be invisible at the end whatever OK did.
    ShowWindow(m_dlg.m_hWnd, SW_SHOW);
    SetDlgItemTextW(m_dlg.m_hWnd, IDC_EDIT, L"pulled");
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(m_dlg.m_strEdit, "pulled");
    EXPECT_FALSE(IsWindowVisible(m_dlg.m_hWnd));
    // Without a modal loop OK only hides the window, so it can be shown again with its controls
    // still attached.
    EXPECT_TRUE(IsWindow(m_dlg.m_hWnd));
}

TEST(LayerDialogPlacement, ADialogPlacedByItsInitialisationIsNotCentred) {
    TestDlg dlg;
    dlg.moveInInit = true;
    ASSERT_TRUE(dlg.Create(IDD_LAYER_TEST));
    RECT r;
    // These are screen coordinates. They are still 3 and 4 only if nothing moved the dialog after
    // OnInitDialog.
    GetWindowRect(dlg.m_hWnd, &r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    dlg.DestroyWindow();
}

// A tooltip whose window another object has taken at its creation gives up
// and leaves no window behind.
TEST(LayerToolTip, CreateThatCannotAttachDestroysItsWindow) {
    // Static because the hook below is a plain function pointer, so its lambda can capture
    // nothing.
    static HWND made = nullptr;
    static CWnd* squatter = nullptr;
    CWnd other;
    squatter = &other;
    made = nullptr;
    // The hook is called while the window is being created, before the creating call returns. The
    // other object is thus attached by the time the tooltip's own object tries. It watches this
    // thread only.
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            wchar_t className[32] = {};
            if (code == HCBT_CREATEWND && !made) {
                GetClassNameW(reinterpret_cast<HWND>(wParam), className, 32);
                // Other windows may be created on the way, so the class name picks the tooltip,
                // and the check of made lets only the first one count.
                if (lstrcmpiW(className, TOOLTIPS_CLASSW) == 0) {
                    made = reinterpret_cast<HWND>(wParam);
                    squatter->SubclassWindow(made);
                }
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    CToolTipCtrl tip;
    const BOOL created = tip.Create(nullptr);
    // Removed before the first assertion, because a failed one leaves the function at once and the
    // hook would stay in place for later tests.
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(made);
    EXPECT_FALSE(created);
    EXPECT_EQ(tip.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(made));
}

TEST(LayerModalLoop, OffersMessagesFromTheTargetUpToTheDialog) {
    TestDlg dlg;
    std::wstring editText;
    dlg.steps = {
        [](TestDlg& d) {
            HWND edit = d.m_edit.m_hWnd;
            // Clears the initial "typed", so that the edit ends up with nothing but the characters
            // that reach it.
            SetWindowTextW(edit, L"");
            PostMessageW(edit, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
            PostMessageW(edit, WM_CHAR, 'Q', 1);
            PostMessageW(edit, WM_CHAR, 'a', 1);
        },
        [&](TestDlg& d) {
            // Read while the dialog is still up, as the edit is gone once DoModal has returned.
            editText = TextOf(d.m_edit.m_hWnd);
            d.EndDialog(IDOK);
        },
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.log, (std::vector<UINT>{1, 2}));  // the edit first, then its dialog
    EXPECT_EQ(editText, L"a");                      // the eaten 'Q' never arrived
}

TEST(LayerModalLoop, EndsWithTheResultAndGivesNoWindowWhenTheTemplateIsMissing) {
    TestDlg dlg;
    // 42 is neither IDOK nor IDCANCEL, so it can only have come through EndDialog.
    dlg.steps = {[](TestDlg& d) { d.EndDialog(42); }};
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    // There is no template with this number. DoModal reports that as -1 and Create as FALSE, and
    // neither waits for a loop.
    CDialog missing(12345);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(12345));
}

TEST(LayerMessageBox, AppBoxHasTheExeNameAsCaptionAndTheMainWindowAsOwner) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LAYER_TEST));
    CWinApp* app = AfxGetApp();
    ASSERT_TRUE(app);
    // The application outlives this test's dialog, so the pointer is taken back below before the
    // dialog goes.
    app->m_pMainWnd = &dlg;
    // Kept apart, because the object's handle is null after DestroyWindow and the owner is
    // compared only later.
    const HWND mainWindow = dlg.m_hWnd;
    // Has to exist before the box is asked for, since it is what answers and records it.
    MessageBoxCatcher boxes;
    AfxMessageBox("Unable to open hyperlink:\n\nThe DDE transaction failed.", MB_OK | MB_ICONEXCLAMATION);
    app->m_pMainWnd = nullptr;
    dlg.DestroyWindow();

    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The caption is the name of the running program without folder and extension, the same text
    // that AfxModuleBaseName gives below.
    EXPECT_EQ(boxes.boxes[0].caption, L"wendrak_win32_tests");
    EXPECT_EQ(boxes.boxes[0].text, L"Unable to open hyperlink:\n\nThe DDE transaction failed.");
    EXPECT_TRUE(boxes.boxes[0].exclamationIcon);
    EXPECT_TRUE(boxes.boxes[0].okOnly);
    EXPECT_EQ(boxes.boxes[0].owner, mainWindow) << "as the box was up";
    EXPECT_EQ(AfxModuleBaseName(), L"wendrak_win32_tests");
}

}  // namespace
