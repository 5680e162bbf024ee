// The tip's windows watched for it, following the pointer, showing, painting, and its window messages.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolTipControl.h"

namespace user::tooltip {
namespace {
// Windows whose mouse messages go to tips (TTF_SUBCLASS): their own procedure and the tips watching them.
struct Watched {
    // The window's procedure from before the subclass, which every message still reaches.
    WNDPROC original = nullptr;
    std::set<HWND> tips;
};
// Guards g_watched, which all tips share.
std::mutex g_watchMutex;
std::map<HWND, Watched> g_watched;

LRESULT WatchedProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace

// Each window is subclassed only once: the first tip saves its procedure, and later tips only join
// the set.
void Watch(HWND window, HWND tip) {
    std::lock_guard<std::mutex> g(g_watchMutex);
    Watched& w = g_watched[window];
    if (!w.original) {
        w.original = (WNDPROC)GetWindowLongPtr(window, GWLP_WNDPROC);
        SetWindowLongPtr(window, GWLP_WNDPROC, (LONG_PTR)&WatchedProc);
    }
    w.tips.insert(tip);
}

void Unwatch(HWND window, HWND tip) {
    std::lock_guard<std::mutex> g(g_watchMutex);
    auto it = g_watched.find(window);
    if (it == g_watched.end())
        return;
    // When another subclass was put on the window after this one, the entry and the forwarding
    // stay in place.
    it->second.tips.erase(tip);
    // The procedure goes back only when nobody subclassed the window after us.
    if (it->second.tips.empty() && (WNDPROC)GetWindowLongPtr(window, GWLP_WNDPROC) == &WatchedProc) {
        SetWindowLongPtr(window, GWLP_WNDPROC, (LONG_PTR)it->second.original);
        g_watched.erase(it);
    }
}

namespace {
// The entry is copied under the lock and the lock is released before any message is sent, so a tip
// handling the relay can call Watch or Unwatch without blocking on it. On WM_NCDESTROY the entry
// is dropped, but the saved procedure still gets the message. A window with no entry goes to
// DefWindowProc.
LRESULT WatchedProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = nullptr;
    std::vector<HWND> tips;
    {
        std::lock_guard<std::mutex> g(g_watchMutex);
        auto it = g_watched.find(h);
        if (it == g_watched.end())
            return DefWindowProc(h, msg, wParam, lParam);
        original = it->second.original;
        tips.assign(it->second.tips.begin(), it->second.tips.end());
        if (msg == WM_NCDESTROY)
            g_watched.erase(it);
    }
    // Client mouse messages up to WM_MBUTTONDBLCLK, and non-client moves, are passed on as a MSG
    // with the clock's time and the cursor's screen position. Tips that no longer exist are
    // skipped.
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) || msg == WM_NCMOUSEMOVE) {
        MSG m{h, msg, wParam, lParam, (DWORD)PlatformClockNow(), {}};
        GetCursorPos(&m.pt);
        for (HWND tip : tips)
            if (IsWindow(tip))
                SendMessage(tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
    }
    return CallWindowProc(original, h, msg, wParam, lParam);
}
}  // namespace

// A tool's text is one of three kinds: a callback marker, a resource id (an integer resource with
// no callback), or a literal string copied in. A null pointer gives empty text.
void SetText(Tool& t, LPSTR text) {
    t.callback = text == LPSTR_TEXTCALLBACK;
    t.resource = !t.callback && text && IS_INTRESOURCE(text);
    t.resourceId = t.resource ? (UINT)(uintptr_t)text : 0;
    t.text = (t.callback || t.resource || !text) ? std::string() : std::string(text);
}

// Finds a tool by window and id; -1 for a null structure or no match.
int ToolTip::IndexOf(const TOOLINFO* ti) const {
    if (!ti)
        return -1;
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].Is(ti->hwnd, ti->uId))
            return (int)i;
    return -1;
}

// Tracking tools are never found by pointer. A TTF_IDISHWND tool matches its own window; any other
// tool matches when the point, in its window's client coordinates, lies in its rectangle. The
// first match in list order wins.
int ToolTip::ToolAt(HWND window, POINT client) const {
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& t = m_tools[i];
        if (t.flags & TTF_TRACK)
            continue;
        if ((t.flags & TTF_IDISHWND) ? (HWND)t.id == window : (t.hwnd == window && PtInRect(&t.rect, client)))
            return (int)i;
    }
    return -1;
}

// The screen rectangle is the whole tool window for TTF_IDISHWND, or else the tool rectangle
// mapped from its window's client.
RECT ToolTip::ToolScreenRect(const Tool& t) const {
    RECT r{};
    if (t.flags & TTF_IDISHWND) {
        GetWindowRect((HWND)t.id, &r);
    } else {
        r = t.rect;
        MapWindowPoints(t.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

std::string ToolTip::TextOf(int index) {
    // A copy, because the notification below can change the tool list.
    Tool t = m_tools[(size_t)index];
    if (t.resource) {
        char buf[1024];
        // Resource text is loaded into a 1024-character buffer; a failed load gives empty text.
        int n = LoadString(t.hinst, t.resourceId, buf, sizeof buf);
        return n > 0 ? std::string(buf, (size_t)n) : std::string();
    }
    if (!t.callback)
        return t.text;
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = m_h;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFO;
    info.uFlags = t.flags;
    info.lParam = t.lParam;
    // The tool's window answers TTN_GETDISPINFO with a resource id plus instance, a string
    // pointer, or text in szText. szText is terminated in case the answer filled it to the end.
    SendMessage(t.hwnd, WM_NOTIFY, (WPARAM)t.id, (LPARAM)&info);
    info.szText[sizeof info.szText - 1] = 0;
    std::string text;
    if (info.lpszText && IS_INTRESOURCE(info.lpszText) && info.hinst) {
        char buf[1024];
        int n = LoadString(info.hinst, (UINT)(uintptr_t)info.lpszText, buf, sizeof buf);
        text.assign(buf, (size_t)std::max(0, n));
    } else if (info.lpszText && !IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACK) {
        text = info.lpszText;
    } else {
        text = info.szText;
    }
    // The tool may still be there and ask to keep the answer.
    if ((info.uFlags & TTF_DI_SETITEM) && index < (int)m_tools.size() && m_tools[(size_t)index].Is(t.hwnd, t.id)) {
        m_tools[(size_t)index].callback = false;
        m_tools[(size_t)index].text = text;
    }
    return text;
}

// Callback and resource tools get their marker or id back in lpszText; literal text goes only into
// a real buffer supplied by the caller.
void ToolTip::Fill(const Tool& t, TOOLINFO* ti) const {
    ti->uFlags = t.flags;
    ti->hwnd = t.hwnd;
    ti->uId = t.id;
    ti->rect = t.rect;
    ti->hinst = t.hinst;
    ti->lParam = t.lParam;
    if (t.callback)
        ti->lpszText = LPSTR_TEXTCALLBACK;
    else if (t.resource)
        ti->lpszText = MAKEINTRESOURCE(t.resourceId);
    else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText) && ti->lpszText != LPSTR_TEXTCALLBACK) {
        // The caller's buffer, as the control writes it: at most 80 characters.
        size_t n = std::min<size_t>(t.text.size(), 79);
        t.text.copy(ti->lpszText, n);
        ti->lpszText[n] = 0;
    }
}

void ToolTip::Relay(const MSG* m) {
    // Relayed mouse input is ignored while the tip is inactive or tracking.
    if (!m || !m_active || m_tracking)
        return;
    switch (m->message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: {
            POINT p{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
            if (m->message == WM_NCMOUSEMOVE)
                ScreenToClient(m->hwnd, &p);
            int tool = ToolAt(m->hwnd, p);
            if (tool == m_current)
                return;
            // A tip showing now, or one that popped within reshow + initial, makes the next tip
            // wait the reshow delay instead of the initial one. For example, with initial 500 and
            // reshow 100, a pop 300 ago gives 300 < 600, so the wait is 100.
            bool recent = m_shown || (m_lastPop && PlatformClockNow() - m_lastPop < m_reshow + m_initial);
            Pop();
            m_current = tool;
            // Moving to another tool lifts any suppression.
            m_suppressed = false;
            KillTimer(m_h, kShowTimer);
            if (tool >= 0) {
                SetTimer(m_h, kShowTimer, recent ? m_reshow : m_initial, nullptr);
                Watching(true);
            } else {
                Watching(false);
            }
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            Pop();
            KillTimer(m_h, kShowTimer);
            // A click hides the tip and keeps it hidden for the current tool until the pointer
            // reaches another one. The pop time is cleared, so the next tip waits the full initial
            // delay.
            m_suppressed = m_current >= 0;
            m_lastPop = 0;
            return;
        default:
            return;
    }
}

SIZE ToolTip::Measure(const std::string& text) {
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, FontOr(DEFAULT_GUI_FONT));
    // With a maximum width the text wraps to it; otherwise it is measured on one line.
    RECT r{0, 0, m_maxWidth > 0 ? m_maxWidth : 0, 0};
    UINT format = DT_CALCRECT | DT_EXPANDTABS | ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0) |
                  (m_maxWidth > 0 ? DT_WORDBREAK : 0);
    DrawText(dc, text.c_str(), (int)text.size(), &r, format);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    // The margins and one frame pixel on each side are added to the text's size.
    return SIZE{r.right - r.left + m_margin.left + m_margin.right + 2,
                r.bottom - r.top + m_margin.top + m_margin.bottom + 2};
}

void ToolTip::Show() {
    if (m_current < 0 || m_current >= (int)m_tools.size() || !m_active)
        return;
    const Tool& tool = m_tools[(size_t)m_current];
    HWND self = m_h;
    // Unless tracking or TTS_ALWAYSTIP, a tip shows only while the tool's top-level window is the
    // active window.
    if (!m_tracking && !(Style() & TTS_ALWAYSTIP) && GetActiveWindow() != GetAncestor(tool.hwnd, GA_ROOT))
        return;
    int index = m_current;
    // Getting the text can send a notification, after which the tip may be gone or point at
    // another tool; in either case it does not show. Empty text shows nothing.
    std::string text = TextOf(index);
    if (!IsWindow(self) || m_current != index)
        return;
    if (text.empty())
        return;
    m_shownText = text;
    SIZE size = Measure(text);
    POINT at;
    const Tool& t = m_tools[(size_t)index];
    // A tracking tip goes to its set position, a centred tip goes under the tool's middle, and any
    // other tip goes one cursor height below the pointer.
    if (m_tracking) {
        at = m_trackPos;
    } else if (t.flags & TTF_CENTERTIP) {
        RECT r = ToolScreenRect(t);
        at = POINT{(r.left + r.right - size.cx) / 2, r.bottom};
    } else {
        GetCursorPos(&at);
        at.y += kCursorHeight;
    }
    // Kept on the primary screen; a tip larger than the screen is put at 0.
    at.x = std::clamp<LONG>(at.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - size.cx));
    at.y = std::clamp<LONG>(at.y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - size.cy));
    SetWindowPos(m_h, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    // The tool's window may place the tip itself (a non-zero answer).
    NMHDR hdr{m_h, t.id, TTN_SHOW};
    SendMessage(t.hwnd, WM_NOTIFY, (WPARAM)t.id, (LPARAM)&hdr);
    // The TTN_SHOW handler may have destroyed the tip.
    if (!IsWindow(self))
        return;
    m_shown = true;
    ShowWindow(m_h, SW_SHOWNA);
    InvalidateRect(m_h, nullptr, TRUE);
    // Only an untracked tip hides itself after the auto-pop delay.
    if (!m_tracking)
        SetTimer(m_h, kPopTimer, m_autoPop, nullptr);
}

void ToolTip::Pop() {
    // The pop timer is killed even when nothing is shown. A real pop records its time for the
    // reshow delay and tells the tool's window.
    KillTimer(m_h, kPopTimer);
    if (!m_shown)
        return;
    m_shown = false;
    m_lastPop = PlatformClockNow();
    ShowWindow(m_h, SW_HIDE);
    if (m_current >= 0 && m_current < (int)m_tools.size()) {
        const Tool& t = m_tools[(size_t)m_current];
        NMHDR hdr{m_h, t.id, TTN_POP};
        SendMessage(t.hwnd, WM_NOTIFY, (WPARAM)t.id, (LPARAM)&hdr);
    }
}

// Drops the current tool completely: hides the tip, stops both the show timer and the watching,
// and lifts any suppression.
void ToolTip::Forget() {
    Pop();
    KillTimer(m_h, kShowTimer);
    Watching(false);
    m_current = -1;
    m_suppressed = false;
}

void ToolTip::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    // A brush is made for the chosen colour and deleted after the fill; CLR_DEFAULT means the
    // system tip colours.
    HBRUSH bg = CreateSolidBrush(m_bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : m_bk);
    FillRect(dc, &rc, bg);
    DeleteObject(bg);
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectObject(dc, FontOr(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : m_fg);
    // Text is drawn inside the frame and the margins with the same format flags as Measure, so it
    // fits the measured size.
    RECT t{rc.left + 1 + m_margin.left, rc.top + 1 + m_margin.top, rc.right - 1 - m_margin.right,
           rc.bottom - 1 - m_margin.bottom};
    DrawText(dc, m_shownText.c_str(), (int)m_shownText.size(), &t,
             DT_EXPANDTABS | ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0) | (m_maxWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, old);
}

LRESULT ToolTip::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (ToolTip::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kWindow[] = {&ToolTip::WindowMessage};
    static constexpr Handler kToolTip[] = {&ToolTip::ToolMessage, &ToolTip::DisplayMessage};
    // Requests from WM_USER onwards go to the tool handlers and then the display handlers; other
    // messages go to the window handler. The first handler that answers wins.
    bool request = msg >= WM_USER && msg < WM_USER + 0x100;
    for (Handler h : request ? std::span<const Handler>(kToolTip) : std::span<const Handler>(kWindow))
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}

std::optional<LRESULT> ToolTip::WindowMessage(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_CREATE:
            // Marks the tip as a topmost tool window that is never activated.
            SetWindowLongPtr(m_h, GWL_EXSTYLE,
                             GetWindowLongPtr(m_h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
            return 0;
        case WM_DESTROY:
            // Ends the watching of each TTF_SUBCLASS tool's window by this tip.
            for (const Tool& t : m_tools)
                if (t.flags & TTF_SUBCLASS)
                    Unwatch((t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd, m_h);
            return 0;
        case WM_NCHITTEST:
            // Clicks and moves over the tip reach the window beneath it.
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A click that does reach the tip drops its tool.
            Forget();
            return 0;
        case WM_TIMER:
            switch (wParam) {
                case kShowTimer:
                    // The show timer fires once, and it shows nothing while the tool is
                    // suppressed.
                    KillTimer(m_h, kShowTimer);
                    if (!m_suppressed)
                        Show();
                    return 0;
                case kPopTimer:
                    Pop();
                    m_suppressed = true;  // it shows again once the pointer comes back
                    return 0;
                case kWatchTimer: {
                    // The tip is dropped when its tool is gone, its window has gone or been
                    // hidden, or the pointer has left the tool's screen rectangle.
                    if (m_current < 0 || m_current >= (int)m_tools.size()) {
                        Forget();
                        return 0;
                    }
                    const Tool& t = m_tools[(size_t)m_current];
                    HWND window = (t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd;
                    POINT p;
                    GetCursorPos(&p);
                    RECT r = ToolScreenRect(t);
                    if (!IsWindow(window) || !IsWindowVisible(window) || !PtInRect(&r, p))
                        Forget();
                    return 0;
                }
                default:
                    return 0;
            }
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::tooltip

void user::RegisterToolTipClass() {
    // With CS_SAVEBITS, the screen under the tip is saved and put back when the tip hides.
    RegisterControlClass(TOOLTIPS_CLASS, user::ControlWindowProc<user::tooltip::ToolTip>, CS_SAVEBITS);
}
