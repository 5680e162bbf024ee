/*
 * Computes tray-icon geometry and draws tooltip pixels with the platform's GDI layer onto cairo
 * image surfaces, with no window system involved. FitTrayIcon and PlaceTrayTip are plain
 * arithmetic on sizes and points. RenderTrayTip measures the text on a throwaway surface, then
 * draws the framed tip on a surface sized from that measurement.
 */
#include "platform/display/TrayIconLayout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/Gdi.h"

namespace {
// The tooltip's room around its text, as the platform's tooltip control keeps it.
constexpr RECT kTipMargin{3, 1, 3, 1};
// Shared by the measuring and the drawing DrawText calls, so the measured size matches the drawn
// text.
constexpr UINT kTipFormat = DT_EXPANDTABS | DT_NOPREFIX | DT_SINGLELINE;
}  // namespace

RECT FitTrayIcon(SIZE icon, SIZE window) {
    if (icon.cx <= 0 || icon.cy <= 0 || window.cx <= 0 || window.cy <= 0)
        return RECT{};
    LONG w = icon.cx, h = icon.cy;
    if (w > window.cx || h > window.cy) {
        // The larger of the two shrinks to fit; the other follows in proportion.
        if (w * window.cy >= h * window.cx) {
            // Example: a 32x16 icon in a 22x22 window: 32*22 >= 16*22, so h = 16*22/32 = 11 and w
            // = 22. The max keeps a very flat icon at least one pixel tall.
            h = std::max<LONG>(1, h * window.cx / w);
            w = window.cx;
        } else {
            w = std::max<LONG>(1, w * window.cy / h);
            h = window.cy;
        }
    }
    // Integer halving puts an odd leftover pixel on the right or bottom.
    LONG x = (window.cx - w) / 2, y = (window.cy - h) / 2;
    return RECT{x, y, x + w, y + h};
}

POINT PlaceTrayTip(POINT pointer, SIZE tip, SIZE screen) {
    // Below the pointer's arrow, as the platform's tooltips show.
    constexpr LONG kBelow = 20, kAbove = 4;
    LONG x = pointer.x, y = pointer.y + kBelow;
    if (y + tip.cy > screen.cy)
        y = pointer.y - kAbove - tip.cy;
    // The right edge is clamped first and the left edge second, so a tip wider than the screen
    // starts at 0.
    x = std::max<LONG>(0, std::min<LONG>(x, screen.cx - tip.cx));
    y = std::max<LONG>(0, std::min<LONG>(y, screen.cy - tip.cy));
    return POINT{x, y};
}

cairo_surface_t* RenderTrayTip(const char* text) {
    if (!text || !*text)
        return nullptr;
    int length = (int)std::strlen(text);
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    // The measuring DC needs a surface to exist; its pixels are never read.
    cairo_surface_t* probe = CreateImageSurface(1, 1, RGB(0, 0, 0));
    HDC measure = CreateSurfaceDC(probe, POINT{0, 0}, nullptr, 0);
    cairo_surface_destroy(probe);
    HGDIOBJ old = SelectObject(measure, font);
    RECT r{0, 0, 0, 0};
    DrawText(measure, text, length, &r, kTipFormat | DT_CALCRECT);
    SelectObject(measure, old);
    DeleteDC(measure);
    // Text size plus the margins plus one frame pixel on each side. Example: text 40x13 gives
    // 40+3+3+2 = 48 by 13+1+1+2 = 17.
    int w = (int)(r.right - r.left) + kTipMargin.left + kTipMargin.right + 2;
    int h = (int)(r.bottom - r.top) + kTipMargin.top + kTipMargin.bottom + 2;
    cairo_surface_t* tip = CreateImageSurface(w, h, GetSysColor(COLOR_INFOBK));
    if (!tip)
        return nullptr;
    HDC dc = CreateSurfaceDC(tip, POINT{0, 0}, nullptr, 0);
    RECT all{0, 0, w, h};
    FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
    old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    // The text box is inset by the frame's pixel and by the margin.
    RECT t{1 + kTipMargin.left, 1 + kTipMargin.top, w - 1 - kTipMargin.right, h - 1 - kTipMargin.bottom};
    DrawText(dc, text, length, &t, kTipFormat);
    SelectObject(dc, old);
    DeleteDC(dc);
    cairo_surface_flush(tip);
    return tip;
}
