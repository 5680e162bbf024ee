// The Classic non-client area: frame, caption (small for tool windows), caption buttons, the menu bar,
// hit codes, the system menu and SC_ commands, and the move and size loops.
#include <algorithm>
#include <string>

#include "platform/user/Menu.h"
#include "platform/user/UserInternal.h"

namespace user {
namespace {
// Message-filter codes of the move and size loops.
constexpr int kMsgfMove = 3;
constexpr int kMsgfSize = 4;
// Set on WM_SYSKEYDOWN only when the key is Alt, and each later system key-down overwrites it.
// WM_SYSCHAR and the key-up that uses it clear it, so Alt selects the menu bar only when released
// with no other key between. It is thread-local, so each thread tracks its own keyboard sequence.
thread_local bool t_altAlone = false;
thread_local bool t_shiftF10 = false;  // the F10 going down was Shift+F10: its release selects no menu bar

// Both fonts are created once, on the first call, and are never deleted, so callers may select
// them but must not delete them. small picks the smaller face used for tool-window captions.
HFONT CaptionFont(bool small) {
    static HFONT normal =
        CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    static HFONT tool = CreateFont(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return small ? tool : normal;
}

// Creates and frees a brush on every call; the caption gradient calls this once per pixel column.
void FillSolid(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// A copy of the window's data taken under the lock, so hit-testing and painting can call GDI and
// send messages without holding it.
struct Snapshot {
    RECT insets{};  // the default frame's
    // Each field is a distance inward from the matching window edge; subtracting from the window
    // size gives the client rectangle in window coordinates.
    RECT client{};  // the client area's insets as the window last answered WM_NCCALCSIZE
    RECT window{};  // 0,0,width,height
    DWORD style = 0;
    DWORD exStyle = 0;
    bool active = false;
    bool native = false;
    // Border thickness that places the caption and sets the resize band; 0 for a native frame or a
    // window with no border style.
    int frame = 0;
    int menuBar = 0;
    std::string text;
};

// Holds Lock() only while copying and returns false, leaving s untouched, when hwnd is unknown.
// The first matching style sets frame (thick 4, dialog 3, plain border 1); otherwise frame keeps
// its default of 0.
bool Take(HWND hwnd, Snapshot& s) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return false;
    s.insets = NonClientInsets(*w);
    s.client = w->clientInsets;
    s.window = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    s.style = w->style;
    s.exStyle = w->exStyle;
    s.active = w->activeCaption;
    s.native = w->nativeFrame;
    s.text = w->text;
    // Only top-level windows that have a menu get a menu-bar height; children always get 0.
    s.menuBar = (w->menu && !(w->style & WS_CHILD)) ? w->menuBarHeight : 0;
    if (s.native)
        s.frame = 0;
    else if (w->style & WS_THICKFRAME)
        s.frame = 4;
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        s.frame = 3;
    else if (w->style & WS_BORDER)
        s.frame = 1;
    return true;
}

// Both WS_CAPTION bits must be set, so WS_BORDER alone gives no caption; with a native frame this
// code never draws a caption.
bool HasCaption(const Snapshot& s) {
    return !s.native && (s.style & WS_CAPTION) == WS_CAPTION;
}
bool IsTool(const Snapshot& s) {
    return (s.exStyle & WS_EX_TOOLWINDOW) != 0;
}
int CaptionHeight(const Snapshot& s) {
    return IsTool(s) ? 15 : 18;
}

// All rectangles are in window coordinates, with the origin at the window's top-left; a button
// rectangle is only meaningful when its has flag is true.
struct CaptionParts {
    RECT caption{};
    RECT icon{};  // empty when none
    RECT close{}, max{}, min{};
    bool hasClose = false, hasMax = false, hasMin = false;
};

// Worked example, normal window, frame 4, width 200: caption {4,4,196,22}, bh 14, bw 16, close
// {178,6,194,20}, max {160,6,176,20}, min {144,6,160,20}, icon {6,5,22,21}. A tool window has a
// 15-pixel caption and only a close button 13 wide, with no icon.
CaptionParts Parts(const Snapshot& s) {
    CaptionParts p;
    if (!HasCaption(s))
        return p;
    int f = s.frame;
    int h = CaptionHeight(s);
    p.caption = RECT{f, f, s.window.right - f, f + h};
    // Without WS_SYSMENU only the caption strip is set: no icon and no buttons.
    if (!(s.style & WS_SYSMENU))
        return p;
    int bh = h - 4, bw = bh + 2;
    int top = f + 2;
    p.hasClose = true;
    p.close = RECT{p.caption.right - 2 - bw, top, p.caption.right - 2, top + bh};
    if (!IsTool(s)) {
        p.icon = RECT{f + 2, f + 1, f + 18, f + 17};
        // Either box style gives both buttons; DrawNonClient greys the one whose style bit is
        // missing.
        if (s.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
            p.hasMax = p.hasMin = true;
            p.max = RECT{p.close.left - 2 - bw, top, p.close.left - 2, top + bh};
            p.min = RECT{p.max.left - bw, top, p.max.left, top + bh};
        }
    }
    return p;
}

// Tests run in order: outside the window, client, scroll bars, frame band, caption, menu bar, then
// HTBOTTOM-style fallback HTBORDER. Testing the client first means client pixels never report
// frame codes, and testing scroll bars before the frame keeps them clickable.
LRESULT HitTestOf(HWND hwnd, POINT screen) {
    RECT wr;
    if (!GetWindowRect(hwnd, &wr) || !PtInRect(&wr, screen))
        return HTNOWHERE;
    Snapshot s;
    if (!Take(hwnd, s))
        return HTNOWHERE;
    POINT p{screen.x - wr.left, screen.y - wr.top};
    int width = s.window.right, height = s.window.bottom;
    RECT client{s.client.left, s.client.top, width - s.client.right, height - s.client.bottom};
    if (PtInRect(&client, p))
        return HTCLIENT;
    LRESULT bar = WindowScrollHitTest(hwnd, screen);
    if (bar != HTNOWHERE)
        return bar;
    int f = s.frame;
    // A band f pixels wide along each edge; when f is 0 this branch is never taken.
    if (p.x < f || p.y < f || p.x >= width - f || p.y >= height - f) {
        // Windows that cannot be sized, or are maximised or minimised, report a plain border so no
        // resize starts.
        if (!(s.style & WS_THICKFRAME) || (s.style & (WS_MAXIMIZE | WS_MINIMIZE)))
            return HTBORDER;
        // The corner zone reaches SM_CXSIZE + f along each edge. If SM_CXSIZE were 18 and f 4,
        // corner is 22, and a point at x 1, y 10 hits the left edge with top true, giving
        // HTTOPLEFT.
        int corner = GetSystemMetrics(SM_CXSIZE) + f;
        bool left = p.x < corner, right = p.x >= width - corner;
        bool top = p.y < corner, bottom = p.y >= height - corner;
        if (p.x < f)
            return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        if (p.x >= width - f)
            return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
        if (p.y < f)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    }
    CaptionParts parts = Parts(s);
    // The range includes one row below the caption, the separator row DrawNonClient paints, so
    // that row still counts as caption.
    if (HasCaption(s) && p.y >= parts.caption.top && p.y < parts.caption.bottom + 1) {
        if (parts.hasClose && PtInRect(&parts.close, p))
            return HTCLOSE;
        if (parts.hasMax && PtInRect(&parts.max, p))
            return HTMAXBUTTON;
        if (parts.hasMin && PtInRect(&parts.min, p))
            return HTMINBUTTON;
        // Only x is checked, so everything in the caption band left of the icon's right edge,
        // including the gap next to the frame, opens the system menu.
        if (!IsRectEmpty(&parts.icon) && p.x < parts.icon.right)
            return HTSYSMENU;
        return HTCAPTION;
    }
    if (s.menuBar && MenuBarHit(hwnd, screen))
        return HTMENU;
    // Any other non-client pixel, such as the edge round the client, is border.
    return HTBORDER;
}

// Draws a glyph of kind centred in b in one colour; an unknown kind draws nothing. The pen is
// selected only for the close glyph's lines and the previous object is restored before the pen is
// freed.
void DrawGlyph(HDC dc, const RECT& b, UINT kind, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    int w = b.right - b.left, h = b.bottom - b.top;
    int cx = b.left + w / 2, cy = b.top + h / 2;
    switch (kind) {
        case DFCS_CAPTIONCLOSE: {
            // Two passes one pixel apart make each stroke of the cross two pixels wide. For a 16
            // by 14 button r is 14/2-3 = 4; it never goes below 2.
            int r = std::max(2, std::min(w, h) / 2 - 3);
            for (int k = 0; k < 2; ++k) {
                MoveToEx(dc, cx - r + k - 1, cy - r, nullptr);
                LineTo(dc, cx + r + k, cy + r + 1);
                MoveToEx(dc, cx + r + k - 1, cy - r, nullptr);
                LineTo(dc, cx - r + k - 2, cy + r + 1);
            }
            break;
        }
        case DFCS_CAPTIONMIN: {
            RECT bar{cx - 4, b.bottom - 5, cx + 2, b.bottom - 3};
            FillSolid(dc, bar, color);
            break;
        }
        case DFCS_CAPTIONMAX: {
            // A 9 by 9 frame with a second line under its top, giving a thicker title bar.
            RECT box{cx - 5, cy - 5, cx + 4, cy + 4};
            HBRUSH brush = CreateSolidBrush(color);
            FrameRect(dc, &box, brush);
            RECT topLine{box.left, box.top + 1, box.right, box.top + 2};
            FillRect(dc, &topLine, brush);
            DeleteObject(brush);
            break;
        }
        case DFCS_CAPTIONRESTORE: {
            HBRUSH brush = CreateSolidBrush(color);
            // The back box is framed first; the front box is then filled with the face colour to
            // hide the back's lines it overlaps, and framed over them.
            RECT back{cx - 3, cy - 5, cx + 4, cy + 1};
            RECT front{cx - 5, cy - 2, cx + 2, cy + 4};
            FrameRect(dc, &back, brush);
            RECT backTop{back.left, back.top + 1, back.right, back.top + 2};
            FillRect(dc, &backTop, brush);
            FillSolid(dc, front, GetSysColor(COLOR_3DFACE));
            FrameRect(dc, &front, brush);
            RECT frontTop{front.left, front.top + 1, front.right, front.top + 2};
            FillRect(dc, &frontTop, brush);
            DeleteObject(brush);
            break;
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}
}  // namespace

// A pushed button shifts its glyph one pixel down and right. A disabled glyph is drawn twice,
// highlight offset by one and grey text on top, for an etched look. DrawEdge has no BF_ADJUST, so
// the glyph is centred in the whole rectangle.
void DrawCaptionButton(HDC dc, const RECT& r, UINT kind, bool pushed, bool enabled) {
    RECT b = r;
    FillSolid(dc, b, GetSysColor(COLOR_3DFACE));
    DrawEdge(dc, &b, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT g = r;
    if (pushed)
        OffsetRect(&g, 1, 1);
    if (!enabled) {
        RECT shadow = g;
        OffsetRect(&shadow, 1, 1);
        DrawGlyph(dc, shadow, kind, GetSysColor(COLOR_3DHILIGHT));
        DrawGlyph(dc, g, kind, GetSysColor(COLOR_GRAYTEXT));
    } else {
        DrawGlyph(dc, g, kind, GetSysColor(COLOR_BTNTEXT));
    }
}

void DrawSmallWindowIcon(HDC dc, const RECT& r) {
    // A small window: white body, caption-coloured title strip, dark outline.
    RECT outer{r.left + 1, r.top + 2, r.right - 1, r.bottom - 2};
    FillSolid(dc, outer, GetSysColor(COLOR_WINDOW));
    RECT strip{outer.left, outer.top, outer.right, outer.top + 3};
    FillSolid(dc, strip, GetSysColor(COLOR_ACTIVECAPTION));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    FrameRect(dc, &outer, frame);
    DeleteObject(frame);
}

// Paints into the window DC with the client area clipped out. It returns without drawing when the
// window is unknown, when every default inset is zero, or when no DC is available.
void DrawNonClient(HWND hwnd) {
    Snapshot s;
    if (!Take(hwnd, s))
        return;
    if (s.insets.left == 0 && s.insets.top == 0 && s.insets.right == 0 && s.insets.bottom == 0)
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    RECT wr = s.window;
    RECT client{s.client.left, s.client.top, wr.right - s.client.right, wr.bottom - s.client.bottom};
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    RECT r = wr;
    // Each branch draws as many pixels as Take's frame value: a 2-pixel raised edge plus two
    // border rings for 4, the edge plus a face ring for 3, one frame ring for 1. Parts places the
    // caption at that offset, so the two must stay in step.
    if (!s.native) {
        if (s.style & WS_THICKFRAME) {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            HBRUSH border = GetSysColorBrush(s.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
            FrameRect(dc, &r, border);
            InflateRect(&r, -1, -1);
            FrameRect(dc, &r, border);
            InflateRect(&r, -1, -1);
        } else if ((s.style & WS_DLGFRAME) || (s.exStyle & WS_EX_DLGMODALFRAME)) {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
            InflateRect(&r, -1, -1);
        } else if (s.style & WS_BORDER) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
    }
    if (HasCaption(s)) {
        CaptionParts p = Parts(s);
        RECT cap = p.caption;
        COLORREF c1 = GetSysColor(s.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        COLORREF c2 = GetSysColor(s.active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        // Each one-pixel column gets a linear blend per channel. With width 100 and red going from
        // 0 to 200, column t=50 gets 200*50/100 = 100, and the last column gets 198. The width is
        // clamped to 1 to avoid dividing by zero.
        int width = std::max<LONG>(1, cap.right - cap.left);
        for (int x = cap.left; x < cap.right; ++x) {
            int t = x - cap.left;
            COLORREF c = RGB(GetRValue(c1) + (GetRValue(c2) - GetRValue(c1)) * t / width,
                             GetGValue(c1) + (GetGValue(c2) - GetGValue(c1)) * t / width,
                             GetBValue(c1) + (GetBValue(c2) - GetBValue(c1)) * t / width);
            FillSolid(dc, RECT{x, cap.top, x + 1, cap.bottom}, c);
        }
        // The separator row under the caption, which HitTestOf counts as caption.
        FillSolid(dc, RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, GetSysColor(COLOR_3DFACE));
        // The text starts between the side margins and is narrowed past the icon and each drawn
        // button.
        RECT textRect{cap.left + 4, cap.top, cap.right - 4, cap.bottom};
        if (!IsRectEmpty(&p.icon)) {
            DrawSmallWindowIcon(dc, p.icon);
            textRect.left = p.icon.right + 2;
        }
        bool zoomed = (s.style & WS_MAXIMIZE) != 0;
        bool iconic = (s.style & WS_MINIMIZE) != 0;
        if (p.hasClose) {
            DrawCaptionButton(dc, p.close, DFCS_CAPTIONCLOSE, false, true);
            textRect.right = p.close.left - 2;
        }
        // The min button is drawn inside this branch because Parts always sets hasMax and hasMin
        // together.
        if (p.hasMax) {
            DrawCaptionButton(dc, p.max, zoomed ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX, false,
                              (s.style & WS_MAXIMIZEBOX) != 0);
            DrawCaptionButton(dc, p.min, iconic ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, false,
                              (s.style & WS_MINIMIZEBOX) != 0);
            textRect.right = p.min.left - 2;
        }
        // The caption font is shared and must not be deleted; the DC's previous font is put back
        // afterwards.
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont(IsTool(s)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(s.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // DT_NOPREFIX keeps '&' literal in titles, and DT_END_ELLIPSIS cuts long titles with an
        // ellipsis.
        DrawText(dc, s.text.c_str(), (int)s.text.size(), &textRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
    }
    if (s.menuBar) {
        // The bar sits just above the client edge. With top inset 45, a client edge of 2 and a bar
        // of 19, top is 24 and the bar spans 24 to 43, widened by the edge on both sides.
        int edge = (s.exStyle & WS_EX_CLIENTEDGE) ? 2 : (s.exStyle & WS_EX_STATICEDGE) ? 1 : 0;
        int top = s.insets.top - edge - s.menuBar;
        RECT bar{s.insets.left - edge, top, wr.right - s.insets.right + edge, top + s.menuBar};
        DrawMenuBarInto(hwnd, dc, bar);
    }
    // The edge goes round the client area and the frame's scroll bars.
    RECT outer = client;
    // The client rectangle excludes the frame's scroll bars, so it is grown to take them inside
    // the edge.
    if (s.style & WS_VSCROLL)
        outer.right += GetSystemMetrics(SM_CXVSCROLL);
    if (s.style & WS_HSCROLL)
        outer.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (s.exStyle & WS_EX_CLIENTEDGE) {
        RECT e = outer;
        InflateRect(&e, 2, 2);
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    } else if (s.exStyle & WS_EX_STATICEDGE) {
        RECT e = outer;
        InflateRect(&e, 1, 1);
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    DrawWindowScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

namespace {
// Presses a caption button: the button shows pushed while the mouse is down over it; TRUE when it is
// released over it.
bool TrackCaptionButton(HWND hwnd, LRESULT hit) {
    // Works in window coordinates from a fresh snapshot; a failed Take reports no release.
    Snapshot s;
    if (!Take(hwnd, s))
        return false;
    CaptionParts parts = Parts(s);
    // Any hit other than close or max is treated as the min button.
    RECT button = hit == HTCLOSE ? parts.close : hit == HTMAXBUTTON ? parts.max : parts.min;
    UINT kind = hit == HTCLOSE       ? DFCS_CAPTIONCLOSE
                : hit == HTMAXBUTTON ? ((s.style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX)
                                     : ((s.style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN);
    // After each repaint FlushPresents is called for this thread, so the new state shows while the
    // loop waits for input.
    auto draw = [&](bool pushed) {
        HDC dc = GetWindowDC(hwnd);
        if (!dc)
            return;
        DrawCaptionButton(dc, button, kind, pushed, true);
        ReleaseDC(hwnd, dc);
        FlushPresents(GetCurrentThreadId());
    };
    draw(true);
    // Capture routes the mouse here even outside the window; the loop ends if the window is
    // destroyed or capture is taken away.
    SetCapture(hwnd);
    bool inside = true, released = false;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        MSG msg;
        // On WM_QUIT the quit is posted again, so the outer message loop also sees it.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX))
            continue;
        // Non-client moves and button-ups queued before capture are handled as client ones.
        if (msg.message == WM_NCMOUSEMOVE)
            msg.message = WM_MOUSEMOVE;
        if (msg.message == WM_NCLBUTTONUP)
            msg.message = WM_LBUTTONUP;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            RECT wr;
            GetWindowRect(hwnd, &wr);
            POINT p{msg.pt.x - wr.left, msg.pt.y - wr.top};
            // The cursor is made window-relative to match the button rectangle; it is redrawn only
            // when inside changes.
            bool now = PtInRect(&button, p) != FALSE;
            if (now != inside) {
                inside = now;
                draw(inside);
            }
            if (msg.message == WM_LBUTTONUP) {
                // The command fires only if the button goes up over the button.
                released = inside;
                break;
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        // Other mouse messages are dropped; everything else is dispatched so the window keeps
        // painting.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Capture is released only if still held here, and the button is always redrawn unpushed while
    // the window lives.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (IsWindow(hwnd))
        draw(false);
    return released;
}

// Enables and greys the window menu's items by the window's state; the program's own changes stay.
void UpdateSystemMenu(HWND hwnd, HMENU menu) {
    // Only the five SC_ items below are touched; SC_CLOSE and any items the program added keep
    // their state.
    LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
    bool zoomed = style & WS_MAXIMIZE, iconic = style & WS_MINIMIZE;
    auto enable = [&](UINT id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(SC_RESTORE, zoomed || iconic);
    enable(SC_MOVE, !zoomed);
    // Sizing needs a thick frame and a window neither maximised nor minimised.
    enable(SC_SIZE, !zoomed && !iconic && (style & WS_THICKFRAME));
    enable(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
    enable(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
}

// Where the window menu opens: under the caption, inside the frame.
POINT SystemMenuPlace(HWND hwnd) {
    // Take's result is not checked; if it fails, s keeps its defaults (frame 0, not a tool window)
    // and the point is top + 19. For frame 4 and a normal caption it is top + 23, just under the
    // separator row.
    RECT wr;
    GetWindowRect(hwnd, &wr);
    Snapshot s;
    Take(hwnd, s);
    return POINT{wr.left + s.frame, wr.top + s.frame + CaptionHeight(s) + 1};
}

// Moves (hit HTCAPTION) or sizes (a border hit code) the window with the mouse until the button is
// released; Escape puts it back. The window follows at once.
void MoveSizeLoop(HWND hwnd, UINT command, LRESULT hit, POINT start) {
    // The low four bits of the command carry the hit code or edge, so they are masked off before
    // comparing.
    bool move = (command & 0xFFF0) == SC_MOVE;
    // A CBT hook returning nonzero vetoes the loop before any message is sent or capture taken.
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_MOVESIZE, (WPARAM)hwnd, 0) != 0)
        return;
    RECT original;
    GetWindowRect(hwnd, &original);
    // A child's position is given to SetWindowPos in its parent's client coordinates, so the
    // top-left is converted from screen coordinates.
    HWND parent = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    auto place = [&](RECT screenRect) {
        POINT tl{screenRect.left, screenRect.top};
        if (parent)
            ScreenToClient(parent, &tl);
        SetWindowPos(hwnd, nullptr, tl.x, tl.y, screenRect.right - screenRect.left,
                     screenRect.bottom - screenRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Limits are asked for once at the start and apply only to sizing; moves are not limited.
    MINMAXINFO info = DefaultMinMaxInfo(hwnd);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    bool cancelled = false;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (CallMsgFilter(&msg, move ? kMsgfMove : kMsgfSize))
            continue;
        // Input queued before the capture was taken may still carry non-client codes.
        if (msg.message == WM_NCMOUSEMOVE)
            msg.message = WM_MOUSEMOVE;
        if (msg.message == WM_NCLBUTTONUP)
            msg.message = WM_LBUTTONUP;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // Offsets are measured from the start point and applied to the original rectangle each
            // time, so errors never add up and a cancel can restore exactly.
            int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
            RECT r = original;
            if (move) {
                OffsetRect(&r, dx, dy);
                SendMessage(hwnd, WM_MOVING, 0, (LPARAM)&r);
            } else {
                // HTLEFT..HTBOTTOMRIGHT and WMSZ_LEFT..WMSZ_BOTTOMRIGHT run in the same order, so
                // HTTOPRIGHT maps to WMSZ_TOPRIGHT.
                UINT edge = (UINT)(hit - HTLEFT + WMSZ_LEFT);
                bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
                bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
                bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
                bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
                // Only the dragged edge moves, clamped so the width stays between the min and max
                // track sizes. With left 100, right 300, min 100, max 400, dragging left by +250
                // gives 350, clamped to 200.
                if (left)
                    r.left = std::clamp<LONG>(r.left + dx, r.right - info.ptMaxTrackSize.x,
                                              r.right - info.ptMinTrackSize.x);
                if (right)
                    r.right = std::clamp<LONG>(r.right + dx, r.left + info.ptMinTrackSize.x,
                                               r.left + info.ptMaxTrackSize.x);
                if (top)
                    r.top = std::clamp<LONG>(r.top + dy, r.bottom - info.ptMaxTrackSize.y,
                                             r.bottom - info.ptMinTrackSize.y);
                if (bottom)
                    r.bottom = std::clamp<LONG>(r.bottom + dy, r.top + info.ptMinTrackSize.y,
                                                r.top + info.ptMaxTrackSize.y);
                // The window may change r in WM_SIZING; whatever it leaves there is placed
                // unchanged.
                SendMessage(hwnd, WM_SIZING, edge, (LPARAM)&r);
            }
            // The window is placed on every move, so it follows the mouse at once.
            place(r);
            if (msg.message == WM_LBUTTONUP)
                break;
            continue;
        }
        // Escape cancels, Enter accepts, and other keys are ignored while the loop runs.
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE) {
                cancelled = true;
                break;
            }
            if (msg.wParam == VK_RETURN)
                break;
            continue;
        }
        // Mouse messages, characters and key-ups are swallowed so they reach neither the window
        // nor its children.
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) || msg.message == WM_CHAR ||
            msg.message == WM_KEYUP)
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // A destroyed window gets neither the restore nor WM_EXITSIZEMOVE.
    if (!IsWindow(hwnd))
        return;
    if (cancelled)
        place(original);
    SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}
}  // namespace

// The item states are refreshed before the menu shows. With TPM_RETURNCMD the choice is returned
// rather than posted, and 0 means nothing was chosen. The window may be gone by the time the menu
// closes.
void TrackSystemMenu(HWND hwnd, POINT screen) {
    HMENU m = GetSystemMenu(hwnd, FALSE);
    if (!m)
        return;
    UpdateSystemMenu(hwnd, m);
    UINT cmd = (UINT)TrackPopupMenu(m, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, hwnd, nullptr);
    if (!cmd || !IsWindow(hwnd))
        return;
    // The command carries where the pointer is, whether the item was chosen by mouse or by key.
    POINT at;
    GetCursorPos(&at);
    SendMessage(hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM(at.x, at.y));
}

// Returns true when the message was handled, with *result set; any other message returns false
// with *result 0.
bool DefNonClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (msg) {
        case WM_NCHITTEST:
            *result = HitTestOf(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        case WM_NCLBUTTONDOWN: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A click on an inactive MDI child's frame activates it first.
            if (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD)
                SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
            switch (wParam) {
                case HTHSCROLL:
                case HTVSCROLL:
                    TrackWindowScrollBar(hwnd, (LRESULT)wParam, pt);
                    break;
                case HTCAPTION:
                    // SC_MOVE carries HTCAPTION in its low bits; the WM_SYSCOMMAND handler masks
                    // them off.
                    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
                    break;
                case HTLEFT:
                case HTRIGHT:
                case HTTOP:
                case HTTOPLEFT:
                case HTTOPRIGHT:
                case HTBOTTOM:
                case HTBOTTOMLEFT:
                case HTBOTTOMRIGHT:
                    // The WMSZ code rides in the low four bits, so HTBOTTOMRIGHT becomes SC_SIZE +
                    // WMSZ_BOTTOMRIGHT; SC_SIZE below maps it back.
                    SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + WMSZ_LEFT), lParam);
                    break;
                case HTCLOSE:
                case HTMINBUTTON:
                case HTMAXBUTTON:
                    // A command is sent only if the button was released over itself; min or max
                    // becomes restore when the window is already in that state.
                    if (TrackCaptionButton(hwnd, (LRESULT)wParam)) {
                        UINT sc = wParam == HTCLOSE       ? SC_CLOSE
                                  : wParam == HTMINBUTTON ? (IsIconic(hwnd) ? SC_RESTORE : SC_MINIMIZE)
                                                          : (IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE);
                        SendMessage(hwnd, WM_SYSCOMMAND, sc, lParam);
                    }
                    break;
                case HTSYSMENU:
                    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
                    break;
                case HTMENU:
                    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
                    break;
                default:
                    break;
            }
            (void)pt;
            return true;
        }
        case WM_NCLBUTTONDBLCLK:
            // A caption double-click restores a maximised or minimised window and otherwise
            // maximises, but only with a maximise box; double-clicking the icon closes.
            if (wParam == HTCAPTION) {
                LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
                if (style & (WS_MAXIMIZE | WS_MINIMIZE))
                    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
                else if (style & WS_MAXIMIZEBOX)
                    SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
            } else if (wParam == HTSYSMENU) {
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            } else if (wParam == HTHSCROLL || wParam == HTVSCROLL) {
                // A second press on a scroll bar scrolls again.
                TrackWindowScrollBar(hwnd, (LRESULT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return true;
        case WM_SYSCOMMAND: {
            // The low four bits carry a hit code or edge and are masked off to find the command.
            UINT sc = (UINT)(wParam & 0xFFF0);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            switch (sc) {
                case SC_CLOSE:
                    SendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                case SC_MOVE:
                    // A maximised window cannot be moved.
                    if (!IsZoomed(hwnd))
                        MoveSizeLoop(hwnd, sc, HTCAPTION, pt);
                    break;
                case SC_SIZE: {
                    // An edge of 0 starts no sizing; a maximised or minimised window cannot be
                    // sized.
                    UINT edge = (UINT)(wParam & 0x000F);
                    if (edge && !IsZoomed(hwnd) && !IsIconic(hwnd))
                        MoveSizeLoop(hwnd, sc, (LRESULT)(HTLEFT + edge - WMSZ_LEFT), pt);
                    break;
                }
                case SC_MOUSEMENU:
                    // HTMENU in the low bits goes to the menu bar; any other value opens the
                    // window menu.
                    if ((wParam & 0x000F) == HTMENU) {
                        MenuBarClick(hwnd, pt);
                    } else {
                        TrackSystemMenu(hwnd, SystemMenuPlace(hwnd));
                    }
                    break;
                case SC_KEYMENU: {
                    // Alt+Space opens the system menu; another character a menu by mnemonic; none the bar.
                    // A child window's (an MDI document's) system menu answers Alt+minus; while that
                    // child is maximised its menu opens from its icon in the frame's menu bar.
                    if (lParam == ' ' || (lParam == '-' && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))) {
                        POINT place;
                        if (!MaximizedChildMenuPlace(hwnd, &place))
                            place = SystemMenuPlace(hwnd);
                        TrackSystemMenu(hwnd, place);
                        break;
                    }
                    // Other keys go to the root window's menu bar. With no menu, a character beeps
                    // and lParam 0 does nothing.
                    HWND top = GetAncestor(hwnd, GA_ROOT);
                    if (GetMenu(top))
                        MenuBarKey(top, (char)lParam);
                    else if (lParam)
                        MessageBeep(0);
                    break;
                }
                default:
                    break;
            }
            return true;
        }
        case WM_SYSKEYDOWN:
            t_altAlone = wParam == VK_MENU;
            // The high bit of GetKeyState means Shift is down while F10 goes down.
            t_shiftF10 = wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000);
            // Alt+F4 closes the root window, even from a child.
            if (wParam == VK_F4)
                SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            else if (t_shiftF10)
                SendMessage(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
            return true;
        case WM_SYSKEYUP:
        case WM_KEYUP:
            // Alt pressed and released with no other key between, or F10, selects the menu bar; Shift+F10
            // (as it goes down) and the Menu key ask the window for its context menu at the keyboard's
            // place (-1, -1).
            if (wParam == VK_F10 && t_shiftF10) {
                t_shiftF10 = false;
            } else if (wParam == VK_APPS) {
                SendMessage(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
            } else if (wParam == VK_F10 || (wParam == VK_MENU && t_altAlone)) {
                t_altAlone = false;
                SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            // Only WM_SYSKEYUP reports itself handled; a WM_KEYUP, such as the Menu key's, returns
            // false even after acting.
            return msg == WM_SYSKEYUP;
        case WM_SYSCHAR:
            t_altAlone = false;
            // Alt+Enter and Alt+Escape are consumed without opening any menu.
            if (wParam == VK_RETURN || wParam == VK_ESCAPE)
                return true;
            // The cast through unsigned char keeps characters above 127 from being sign-extended
            // into lParam.
            SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)(unsigned char)wParam);
            return true;
        default:
            return false;
    }
}

}  // namespace user
