/*
 * Paints the non-client area of a floating mini-frame in two looks. The Classic skin leaves
 * painting to the frame's default handling and only decides how WM_NCACTIVATE is answered when the
 * frame holds a docked MDI child's view bar. The XP skin paints a dark border with an inset fill,
 * then a flat caption with the window text, then a close-button square at the caption's right end.
 * OnNcPaint calls DrawCaption, which calls DrawCloseButton, so one non-client paint redraws all
 * three. GetCaptionRect and GetCloseButtonRect give window-coordinate rectangles that both
 * painting and HitTest use, so the clickable close area is the same square that is drawn.
 */
#include "guilib/looks/OXMiniFrameSkin.h"

#include "guilib/looks/OXSkin.h"

// Without a view-bar child the frame answers as it normally would. With one, a deactivation goes
// to default processing, and so does an activation while that child is the main frame's active MDI
// child; any other activation returns FALSE without default processing.
BOOL COXMiniFrameSkinClassic::OnNcActivate(BOOL active, COXMiniFrameView* frame) {
    HWND child = frame->GetViewBarChild();
    if (!child)
        return frame->DefaultNcActivate(active);
    if (!active || frame->GetActiveMDIChild() == child)
        return (BOOL)frame->Default();
    return FALSE;
}

COXMiniFrameSkinXP::COXMiniFrameSkinXP(COXSkinXP* skin) : m_pSkin(skin) {
    // CreatePointFont takes tenths of a point, so the caption font is 8.5 points.
    m_fontCaption.CreatePointFont(85, "Tahoma BOLD");
}

RECT COXMiniFrameSkinXP::GetCaptionRect(HWND frame) {
    RECT window{};
    ::GetWindowRect(frame, &window);
    POINT origin{0, 0};
    ::ClientToScreen(frame, &origin);
    // The caption spans the window width less 3 pixels on each side and runs from 3 pixels below
    // the window top to 2 pixels above where the client area starts. Example: a 200-wide window
    // whose client origin is 22 pixels below its top gives {3, 3, 197, 20}.
    return RECT{3, 3, (window.right - window.left) - 3, (origin.y - window.top) - 2};
}

RECT COXMiniFrameSkinXP::GetCloseButtonRect(HWND frame) {
    HMENU menu = ::GetSystemMenu(frame, FALSE);
    // Without a window menu, or with one that has no items, the button is empty; an empty
    // rectangle fails every PtInRect test in HitTest and makes DrawCloseButton return at once.
    if (!menu || ::GetMenuItemCount(menu) <= 0)
        return RECT{};
    RECT caption = GetCaptionRect(frame);
    int side = caption.bottom - caption.top;
    if (side <= 0)
        return RECT{};
    // With the caption {3, 3, 197, 20} the side is 17 and the button is {180, 3, 197, 20}.
    return RECT{caption.right - side, caption.top, caption.right, caption.bottom};
}

LRESULT COXMiniFrameSkinXP::HitTest(COXMiniFrameView* frame, POINT screen, LRESULT frameHit) {
    HWND h = frame->GetFrameHwnd();
    RECT window{};
    ::GetWindowRect(h, &window);
    // Moves the screen point into window coordinates, the space GetCloseButtonRect works in.
    POINT p{screen.x - window.left, screen.y - window.top};
    RECT button = GetCloseButtonRect(h);
    if (PtInRect(&button, p))
        return HTCLOSE;
    // The frame's own close button lies elsewhere in this caption.
    return frameHit == HTCLOSE ? HTCAPTION : frameHit;
}

void COXMiniFrameSkinXP::OnNcPaint(COXMiniFrameView* frame) {
    HWND h = frame->GetFrameHwnd();
    CWindowDC dc(CWnd::FromHandle(h));
    RECT window{}, client{};
    OXGetWindowRects(h, window, client);
    // With the client area excluded, the border fills below cannot paint over the frame's
    // contents.
    dc.ExcludeClipRect(&client);
    COLORREF dark = m_pSkin->GetDarkShadowColor();
    dc.FillSolidRect(&window, dark);
    RECT inner = window;
    InflateRect(&inner, -2, -2);
    dc.FillSolidRect(&inner, m_pSkin->GetAltBarBackgroundColor());
    // This leaves a 2-pixel dark ring around the inset fill; the four single dark pixels trim one
    // pixel from each inner corner.
    dc.SetPixel(inner.left, inner.top, dark);
    dc.SetPixel(inner.right - 1, inner.top, dark);
    dc.SetPixel(inner.left, inner.bottom - 1, dark);
    dc.SetPixel(inner.right - 1, inner.bottom - 1, dark);
    DrawCaption(frame);
}

void COXMiniFrameSkinXP::DrawCaption(COXMiniFrameView* frame) {
    HWND h = frame->GetFrameHwnd();
    CWindowDC dc(CWnd::FromHandle(h));
    RECT caption = GetCaptionRect(h);
    dc.FillSolidRect(&caption, m_pSkin->GetEdgeColor());
    char text[256] = {};
    ::GetWindowText(h, text, sizeof text);
    RECT t = caption;
    t.left += 3;
    t.right -= 3;
    // Each setting changed on the window DC is put back after the text is drawn, in reverse order.
    CFont* old = dc.SelectObject(&m_fontCaption);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc.SetTextColor(m_pSkin->GetCaptionTextColor());
    dc.DrawText(text, -1, &t, DT_SINGLELINE | DT_VCENTER);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(old);
    // The button is drawn last so that it sits on top of the caption fill painted just before.
    DrawCloseButton(frame);
}

void COXMiniFrameSkinXP::DrawCloseButton(COXMiniFrameView* frame) {
    HWND h = frame->GetFrameHwnd();
    RECT button = GetCloseButtonRect(h);
    if (IsRectEmpty(&button))
        return;
    int side = button.right - button.left;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT window{};
    ::GetWindowRect(h, &window);
    cursor.x -= window.left;
    cursor.y -= window.top;
    // Hot and pressed come from the live cursor position and mouse-button state, so each repaint
    // shows the state at that moment.
    BOOL hot = PtInRect(&button, cursor);
    BOOL pressed = hot && GetKeyState(VK_LBUTTON) < 0;
    CWindowDC dc(CWnd::FromHandle(h));
    CDC mem;
    // The button is composed in a side-by-side memory bitmap and copied in one BitBlt, so the
    // window never shows a half-drawn button.
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, side, side);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    RECT all{0, 0, side, side};
    COLORREF glyph;
    if (!hot) {
        mem.FillSolidRect(&all, m_pSkin->GetEdgeColor());
        glyph = m_pSkin->GetCaptionTextColor();
    } else {
        CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
        CBrush brush(pressed ? m_pSkin->GetPressedItemColor() : m_pSkin->GetHotItemColor());
        CPen* oldPen = mem.SelectObject(&pen);
        CBrush* oldBrush = mem.SelectObject(&brush);
        mem.Rectangle(&all);
        mem.SelectObject(oldBrush);
        mem.SelectObject(oldPen);
        glyph = GetSysColor(pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    CPen pen(PS_SOLID, 1, glyph);
    CPen* oldPen = mem.SelectObject(&pen);
    // The cross is drawn twice, the second time shifted one pixel right, so its strokes are two
    // pixels wide; for a 17-pixel button the lines stay within {4, 4, 12, 12}.
    RECT x{4, 4, side - 5, side - 5};
    for (int shift = 0; shift < 2; ++shift) {
        mem.MoveTo(x.left + shift, x.top);
        mem.LineTo(x.right + shift, x.bottom);
        mem.MoveTo(x.left + shift, x.bottom - 1);
        mem.LineTo(x.right + shift, x.top - 1);
    }
    mem.SelectObject(oldPen);
    dc.BitBlt(button.left, button.top, side, side, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldBitmap);
}
