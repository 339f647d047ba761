#include "link_label.h"

#include <cstring>

#include "controls/link_opener.h"

using namespace wendrak;

namespace {

constexpr UINT kHoverPeriod = 100;  // ms between looks at the pointer
constexpr int kBelowCaption = 10;   // pixels repainted below the label when the hover ends
constexpr int kHandCursorId = 106;  // in the system help viewer

Rect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

CLinkLabel::~CLinkLabel() {
    m_underlinedFont.DeleteObject();
    if (m_ownsCursor) DestroyCursor(m_linkCursor);
}

const MessageMap* CLinkLabel::GetMessageMap() const {
    static const MessageEntry entries[] = {
        OnReflected<&CLinkLabel::CtlColor>(WM_CTLCOLORSTATIC),
        OnMessage<&CLinkLabel::OnSetCursor>(WM_SETCURSOR),
        OnMessage<&CLinkLabel::OnMouseMove>(WM_MOUSEMOVE),
        OnMessage<&CLinkLabel::OnTimer>(WM_TIMER),
        OnReflectedCommand<&CLinkLabel::OnLinkClicked>(STN_CLICKED),
        OnMessage<&CLinkLabel::OnEraseBkgnd>(WM_ERASEBKGND),
    };
    static const MessageMap map{CStatic::GetMessageMap(), entries};
    return &map;
}

void CLinkLabel::PreSubclassWindow() {
    SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) | SS_NOTIFY);
    CString caption;
    GetWindowText(caption);
    if (m_target.IsEmpty()) m_target = caption;
    if (caption.IsEmpty()) SetWindowTextW(m_hWnd, Widen(m_target.Str()));

    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    if (!font) font = GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = GetStockObject(ANSI_VAR_FONT);
    LOGFONTW logFont{};
    if (font && GetObjectW(font, sizeof logFont, &logFont)) {
        m_plainFont.CreateFontIndirect(&logFont);
        logFont.lfUnderline = TRUE;
        m_underlinedFont.CreateFontIndirect(&logFont);
    }

    FitToText();
    LoadLinkCursor();
    SetUnderlineMode(UnderlineOnHover);

    RECT client;
    GetClientRect(&client);
    m_tip.Create(this, 0);
    m_tip.AddTool(this, m_target, &client, 1);
    CStatic::PreSubclassWindow();
}

void CLinkLabel::SetTargetUrl(CString target) {
    m_target = target;
    if (!IsWindow(m_hWnd)) return;
    FitToText();
    m_tip.UpdateTipText(m_target, this, 1);
}

void CLinkLabel::MarkVisited(BOOL visited) {
    Apply(VisitedMarked(State(), visited != FALSE, IsWindow(m_hWnd) != FALSE));
}

void CLinkLabel::SetUnderlineMode(int mode) {
    Apply(UnderlineModeSet(State(), mode, IsWindow(m_hWnd) != FALSE));
}

void CLinkLabel::FitToText() {
    if (!IsWindow(m_hWnd) || !m_fitToText) return;
    RECT window, client;
    GetWindowRect(m_hWnd, &window);
    GetClientRect(&client);
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (HWND parent = GetParent(m_hWnd)) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&client), 2);
    }

    CString text;
    GetWindowText(text);
    const CStringW caption = Widen(text.Str());
    SIZE extent{};
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, m_underlinedFont.m_hObject);
    GetTextExtentPoint32W(dc, caption, caption.GetLength(), &extent);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);

    const Rect r = ComputeFitRect(ToRect(window), ToRect(client), extent.cx, extent.cy,
                                  static_cast<uint32_t>(GetWindowLongW(m_hWnd, GWL_STYLE)));
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

// The help viewer's pointing hand where there is one (read from the file as
// data; none of its code runs), as a copy of the label's own; else the
// system's shared hand, which is nobody's to destroy.
void CLinkLabel::LoadLinkCursor() {
    if (m_linkCursor) return;
    char path[MAX_PATH + 16];
    const UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::strcat(path, "\\winhlp32.exe");
        if (HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
            if (HCURSOR hand = LoadCursorA(module, MAKEINTRESOURCEA(kHandCursorId)))
                m_linkCursor = CopyIcon(hand);
            FreeLibrary(module);
        }
    }
    m_ownsCursor = m_linkCursor != nullptr;
    if (!m_linkCursor) m_linkCursor = LoadCursorW(nullptr, IDC_HAND);
}

HBRUSH CLinkLabel::CtlColor(CDC* pDC, UINT) {
    const LinkColour colour = ColourOf(State());
    pDC->SetTextColor(colour == LinkColour::Hover     ? m_colorHover
                      : colour == LinkColour::Visited ? m_colorVisited
                                                      : m_colorNormal);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CLinkLabel::OnEraseBkgnd(CDC* pDC) {
    RECT client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

BOOL CLinkLabel::OnSetCursor(CWnd*, UINT, UINT) {
    if (!m_linkCursor) return FALSE;
    SetCursor(m_linkCursor);
    return TRUE;
}

void CLinkLabel::OnMouseMove(UINT, CPoint) {
    Apply(PointerMoved(State()));
    Default();
}

// The live pointer position: the position of the last message is stale once
// the pointer has left in one jump (Wine keeps the last position it saw in
// its own windows).
void CLinkLabel::OnTimer(UINT_PTR) {
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(m_hWnd, &pointer);
    RECT client;
    GetClientRect(&client);
    Apply(TimerTicked(State(), PtInRect(&client, pointer) != FALSE));
    Default();
}

void CLinkLabel::OnLinkClicked() {
    m_hovering = FALSE;
    const int32_t result = OpenLink(m_target, SW_SHOW);
    const LinkStep step = LinkOpened(State(), result);
    Apply(step);
    if (step.reportFailure) {
        MessageBeep(MB_ICONEXCLAMATION);
        ReportLinkError(result);
    }
}

BOOL CLinkLabel::PreTranslateMessage(MSG* msg) {
    m_tip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

BOOL CLinkLabel::DestroyWindow() {
    KillTimer(m_hWnd, m_timerId);
    return CStatic::DestroyWindow();
}

LinkState CLinkLabel::State() const {
    return {m_hovering != FALSE, m_visited != FALSE, m_underlineMode};
}

void CLinkLabel::SetLinkFont(const CFont& font) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), TRUE);
}

void CLinkLabel::Apply(const LinkStep& step) {
    m_hovering = step.next.hovering;
    m_visited = step.next.visited;
    m_underlineMode = step.next.underlineMode;
    if (step.timer == LinkTimer::Stop) KillTimer(m_hWnd, m_timerId);
    if (step.font == LinkFont::Plain) SetLinkFont(m_plainFont);
    if (step.font == LinkFont::Underlined) SetLinkFont(m_underlinedFont);
    if (step.repaint == LinkRepaint::Client) InvalidateRect(m_hWnd, nullptr, TRUE);
    if (step.repaint == LinkRepaint::ClientAndBelow) {
        RECT below;
        GetClientRect(&below);
        below.bottom += kBelowCaption;
        InvalidateRect(m_hWnd, &below, TRUE);
    }
    if (step.timer == LinkTimer::Start) SetTimer(m_hWnd, m_timerId, kHoverPeriod, nullptr);
}
