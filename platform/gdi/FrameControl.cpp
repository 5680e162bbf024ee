/*
 * Draws classic-style frame controls for DrawFrameControl: caption buttons, scroll arrows, size
 * grips, push buttons, check boxes, radio buttons and menu marks. Faces and edges go through
 * FillRect and DrawEdge in logical coordinates. Glyphs are written pixel by pixel into the DC's
 * surface in device pixels through GlyphPainter, limited to the DC's effective clip intersected
 * with the control's rectangle. DrawGlyph lays each glyph out within a square of side s.
 * GlyphInSquare sizes and centres that square inside a face's interior, shifts it when pushed and
 * draws the embossed inactive look. SetPixelV wraps SetPixel.
 */
#include "platform/gdi/FrameControl.h"

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {

// A square glyph drawn by filling cells of an s x s grid at (x, y) in surface pixels.
class GlyphPainter {
public:
    // The clip is fixed when the painter is built: the DC's effective clip intersected with
    // clipDev. Cells outside that area are dropped.
    GlyphPainter(DeviceContext& dc, const RECT& clipDev) : m_dc(dc), m_t(dc.m_surface, Clip(dc, clipDev)) {}
    void Cell(int x, int y, COLORREF c) { Fill(x, y, x + 1, y + 1, c); }
    // Rectangles are half-open, so right and bottom are excluded, and Cell is a 1x1 fill. When the
    // target is invalid, nothing is drawn. Otherwise each span ForSpans yields for the rectangle
    // is filled with the colour's pixel value.
    void Fill(int l, int t, int r, int b, COLORREF c) {
        if (!m_t.Valid())
            return;
        uint32_t px = PixelFromColor(c);
        m_t.ForSpans(RECT{l, t, r, b}, [&](int x0, int x1, int y) { std::fill(m_t.Row(y) + x0, m_t.Row(y) + x1, px); });
    }

private:
    static Region Clip(DeviceContext& dc, const RECT& r) {
        Region c = dc.EffectiveClip();
        c.Intersect(r);
        return c;
    }
    DeviceContext& m_dc;
    PixelTarget m_t;
};

enum class Glyph { Close, Min, Max, Restore, Help, Up, Down, Left, Right, Check, Bullet, RadioDot };

// Draws glyph g into the square at (x, y) of side s in colour c.
void DrawGlyph(GlyphPainter& p, Glyph g, int x, int y, int s, COLORREF c) {
    // Sides below 3 are raised to 3.
    if (s < 3)
        s = 3;
    switch (g) {
        case Glyph::Close: {
            // An X of two strokes, two pixels thick from a side of 8 on; each row moves a pixel across.
            int t = s >= 8 ? 2 : 1;
            // A stroke t wide that moves one column per row spans exactly s columns over s - t + 1
            // rows. For example, s = 10 and t = 2 gives 9 rows starting at y. Row i fills x+i to
            // x+i+2 and x+8-i to x+10-i.
            int rows = s - t + 1;
            int top = y + (s - rows) / 2;
            for (int i = 0; i < rows; ++i) {
                p.Fill(x + i, top + i, x + i + t, top + i + 1, c);
                p.Fill(x + s - t - i, top + i, x + s - i, top + i + 1, c);
            }
            break;
        }
        case Glyph::Min: {
            // A bar along the bottom.
            int t = s >= 8 ? 2 : 1;
            // For example, s = 10 gives a bar from x+1 to x+8 over rows y+8 to y+10.
            p.Fill(x + (s >= 8 ? 1 : 0), y + s - t, x + s - (s >= 8 ? 2 : 1), y + s, c);
            break;
        }
        case Glyph::Max: {
            // A window: a box with a thick top.
            int t = s >= 7 ? 2 : 1;
            p.Fill(x, y, x + s, y + t, c);
            p.Fill(x, y, x + 1, y + s, c);
            p.Fill(x + s - 1, y, x + s, y + s, c);
            p.Fill(x, y + s - 1, x + s, y + s, c);
            break;
        }
        case Glyph::Restore: {
            // Two windows: the back one up and right, the front one over it down and left.
            int b = std::max(3, (s * 2 + 2) / 3);
            int o = s - b;
            int t = s >= 9 ? 2 : 1;
            p.Fill(x + o, y, x + s, y + t, c);
            p.Fill(x + s - 1, y, x + s, y + b, c);
            p.Fill(x + o, y, x + o + 1, y + o, c);
            p.Fill(x + b, y + b - 1, x + s, y + b, c);
            p.Fill(x, y + o, x + b, y + o + t, c);
            p.Fill(x, y + o, x + 1, y + s, c);
            p.Fill(x + b - 1, y + o, x + b, y + s, c);
            p.Fill(x, y + s - 1, x + b, y + s, c);
            break;
        }
        case Glyph::Help: {
            // A question mark: 5 x 8 cells from a side of 8 on, 3 x 5 below.
            static const char* const big[] = {".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#.."};
            static const char* const small[] = {"##.", "..#", ".#.", "...", ".#."};
            bool large = s >= 8;
            const char* const* rows = large ? big : small;
            int cols = large ? 5 : 3, count = large ? 8 : 5;
            // Each map cell is scaled to s/8 or s/5 pixels, with at least 1, and the grid is
            // centred in the square.
            int cell = std::max(1, s / (large ? 8 : 5));
            int ox = x + (s - cols * cell) / 2, oy = y + (s - count * cell) / 2;
            for (int r = 0; r < count; ++r)
                for (int k = 0; k < cols; ++k)
                    if (rows[r][k] == '#')
                        p.Fill(ox + k * cell, oy + r * cell, ox + (k + 1) * cell, oy + (r + 1) * cell, c);
            break;
        }
        case Glyph::Up:
        case Glyph::Down:
        case Glyph::Left:
        case Glyph::Right: {
            // A filled triangle: base of w (odd) pixels, height (w + 1) / 2.
            int w = std::max(1, ((s + 1) / 2) | 1);
            int h = (w + 1) / 2;
            int bx = x + (s - w) / 2, by = y + (s - h) / 2;
            for (int i = 0; i < h; ++i) {
                int len = w - 2 * i;
                if (g == Glyph::Down)
                    p.Fill(bx + i, by + i, bx + i + len, by + i + 1, c);
                else if (g == Glyph::Up)
                    p.Fill(bx + i, by + h - 1 - i, bx + i + len, by + h - i, c);
                else {
                    // Left and right arrows draw the same triangle as columns. The origin is
                    // recomputed because the shape is h wide and w tall.
                    int ax = x + (s - h) / 2, ay = y + (s - w) / 2;
                    if (g == Glyph::Right)
                        p.Fill(ax + i, ay + i, ax + i + 1, ay + i + len, c);
                    else
                        p.Fill(ax + h - 1 - i, ay + i, ax + h - i, ay + i + len, c);
                }
            }
            break;
        }
        case Glyph::Check: {
            // A tick three pixels thick: down from the left third, up to the right.
            int n = std::max(3, s - 2);
            int ox = x + (s - n) / 2, oy = y + (s - n) / 2;
            int knee = n / 3;
            for (int i = 0; i <= knee; ++i)
                p.Fill(ox + i, oy + n / 2 - 1 + i, ox + i + 1, oy + n / 2 + 2 + i, c);
            for (int i = knee + 1; i < n; ++i) {
                int yy = oy + n / 2 - 1 + knee - (i - knee);
                p.Fill(ox + i, yy, ox + i + 1, yy + 3, c);
            }
            break;
        }
        case Glyph::Bullet:
        case Glyph::RadioDot: {
            // The radio dot is one pixel wider than the bullet. A cell is drawn when its centre
            // lies within the radius, plus a quarter-pixel allowance.
            int d = g == Glyph::Bullet ? std::max(2, s / 3) : std::max(2, s / 3 + 1);
            int ox = x + (s - d) / 2, oy = y + (s - d) / 2;
            double r = d / 2.0;
            for (int j = 0; j < d; ++j)
                for (int i = 0; i < d; ++i) {
                    double dx = i + 0.5 - r, dy = j + 0.5 - r;
                    if (dx * dx + dy * dy <= r * r + 0.25)
                        p.Cell(ox + i, oy + j, c);
                }
            break;
        }
    }
}

// A push button's two-pixel edge as Windows draws it: raised, white outside and light inside along the
// top and left, the darkest outside and shadow inside along the bottom and right; pushed, the darkest and
// the shadow outside-in at the top-left, white and light at the bottom-right. Returns the interior.
RECT DrawPushButtonFace(HDC hdc, RECT rc, UINT state, bool pushed) {
    struct Ring {
        int topLeft, bottomRight;
    };
    const Ring outer = pushed ? Ring{COLOR_3DDKSHADOW, COLOR_3DHIGHLIGHT} : Ring{COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW};
    const Ring inner = pushed ? Ring{COLOR_3DSHADOW, COLOR_3DLIGHT} : Ring{COLOR_3DLIGHT, COLOR_3DSHADOW};
    RECT r = rc;
    // The rings go outer first, and each one shrinks the rectangle by a pixel. The top and left
    // lines stop a pixel short, and the bottom and right lines are full length, so the
    // bottom-right colour takes the top-right and bottom-left corners. A ring is skipped once
    // fewer than 2 pixels remain.
    for (const Ring& ring : {outer, inner}) {
        if (r.right - r.left < 2 || r.bottom - r.top < 2)
            break;
        RECT lines[4] = {{r.left, r.top, r.right - 1, r.top + 1},
                         {r.left, r.top, r.left + 1, r.bottom - 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.right - 1, r.top, r.right, r.bottom}};
        for (int i = 0; i < 4; ++i)
            FillRect(hdc, &lines[i], GetSysColorBrush(i < 2 ? ring.topLeft : ring.bottomRight));
        InflateRect(&r, -1, -1);
    }
    // The face is filled only when something is left inside both rings and DFCS_TRANSPARENT is not
    // set.
    if (!(state & DFCS_TRANSPARENT) && r.right > r.left && r.bottom > r.top)
        FillRect(hdc, &r, GetSysColorBrush(COLOR_3DFACE));
    return r;
}

// The edge of a Classic button; returns the interior.
RECT DrawButtonFace(HDC hdc, DeviceContext& dc, RECT rc, UINT state, bool sunken) {
    // DFCS_MONO takes precedence over DFCS_FLAT. BF_ADJUST makes DrawEdge shrink r to the interior
    // that is returned. DFCS_TRANSPARENT drops BF_MIDDLE so the interior is not filled.
    UINT flags = BF_RECT | BF_MIDDLE | BF_ADJUST;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    else if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    if (state & DFCS_TRANSPARENT)
        flags &= ~BF_MIDDLE;
    RECT r = rc;
    DrawEdge(hdc, &r, sunken ? EDGE_SUNKEN : EDGE_RAISED, flags);
    (void)dc;
    return r;
}

void GlyphInSquare(DeviceContext& dc, const RECT& interiorLog, Glyph g, UINT state, bool pushed, int margin) {
    RECT dev = dc.DevRect(interiorLog.left, interiorLog.top, interiorLog.right, interiorLog.bottom);
    int w = dev.right - dev.left, h = dev.bottom - dev.top;
    // The margin is taken from each side. If that leaves less than 3, the full shorter side is
    // used instead, and an empty interior draws nothing.
    int s = std::min(w, h) - 2 * margin;
    if (s < 3)
        s = std::min(w, h);
    if (s <= 0)
        return;
    int x = dev.left + (w - s) / 2, y = dev.top + (h - s) / 2;
    // A pushed button's glyph moves one pixel down and to the right.
    if (pushed) {
        ++x;
        ++y;
    }
    GlyphPainter p(dc, dev);
    // An inactive glyph is drawn first in highlight one pixel down-right, then in shadow on top,
    // which gives an etched look. The painter clips to the interior, so the offset copy is cut off
    // at its edge.
    if (state & DFCS_INACTIVE) {
        DrawGlyph(p, g, x + 1, y + 1, s, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawGlyph(p, g, x, y, s, GetSysColor(COLOR_BTNSHADOW));
    } else {
        DrawGlyph(p, g, x, y, s, GetSysColor(COLOR_BTNTEXT));
    }
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state) {
    auto dc = FindDC(hdc);
    if (!dc || !rc)
        return FALSE;
    RECT r = *rc;
    bool pushed = (state & DFCS_PUSHED) != 0;
    switch (type) {
        case DFC_CAPTION: {
            static const Glyph glyphs[] = {Glyph::Close, Glyph::Min, Glyph::Max, Glyph::Restore, Glyph::Help};
            // The low byte selects the glyph. Caption kinds from DFCS_CAPTIONCLOSE through
            // DFCS_CAPTIONHELP are 0 to 4, in the same order as glyphs, and anything larger fails.
            UINT kind = state & 0xFF;
            if (kind > DFCS_CAPTIONHELP)
                return FALSE;
            // Flat or mono buttons get a DrawEdge face, and all others get the two-ring push face.
            RECT in = (state & (DFCS_FLAT | DFCS_MONO)) ? DrawButtonFace(hdc, *dc, r, state, pushed)
                                                        : DrawPushButtonFace(hdc, r, state, pushed);
            // The glyph fills the face but for a pixel (two on larger buttons) each side.
            int side = std::min(in.right - in.left, in.bottom - in.top);
            GlyphInSquare(*dc, in, glyphs[kind], state, pushed, side > 12 ? 2 : 1);
            if (state & DFCS_ADJUSTRECT)
                *rc = in;
            return TRUE;
        }
        case DFC_SCROLL: {
            UINT kind = state & 0xFF;
            if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
                // Three pairs of diagonal lines towards the bottom-right (bottom-left) corner.
                if (!(state & DFCS_TRANSPARENT))
                    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
                RECT dev = dc->DevRect(r.left, r.top, r.right, r.bottom);
                GlyphPainter p(*dc, dev);
                int s = std::min(dev.right - dev.left, dev.bottom - dev.top);
                bool left = kind == DFCS_SCROLLSIZEGRIPRIGHT;
                // Each stripe k starts off pixels in from the corner's far edge, at 1, 5 and 9.
                // Its diagonal rises one row per column, from (right - s + off, bottom - 1) to
                // (right - 1, bottom - s + off). Each step paints the three cells above it: two
                // shadow, then highlight on top. The right-hand variant mirrors the columns about
                // the rectangle.
                for (int k = 0; k < 3; ++k) {
                    int off = 4 * k + 1;
                    for (int i = 0; i + off < s; ++i) {
                        int yy = dev.bottom - 1 - i;
                        int xs = dev.right - 1 - (s - 1 - off - i);
                        int xx = left ? dev.left + (dev.right - 1 - xs) : xs;
                        p.Cell(xx, yy - 1, GetSysColor(COLOR_BTNSHADOW));
                        p.Cell(xx, yy - 2, GetSysColor(COLOR_BTNSHADOW));
                        p.Cell(xx, yy - 3, GetSysColor(COLOR_BTNHIGHLIGHT));
                    }
                }
                return TRUE;
            }
            Glyph g;
            switch (kind) {
                case DFCS_SCROLLUP: g = Glyph::Up; break;
                case DFCS_SCROLLDOWN:
                // A combo box button uses the down arrow.
                case DFCS_SCROLLCOMBOBOX: g = Glyph::Down; break;
                case DFCS_SCROLLLEFT: g = Glyph::Left; break;
                case DFCS_SCROLLRIGHT: g = Glyph::Right; break;
                default: return FALSE;
            }
            // Scroll buttons always use the DrawEdge face, whatever their flat or mono bits.
            RECT in = DrawButtonFace(hdc, *dc, r, state, pushed);
            GlyphInSquare(*dc, in, g, state, pushed, 1);
            if (state & DFCS_ADJUSTRECT)
                *rc = in;
            return TRUE;
        }
        case DFC_BUTTON: {
            if (state & DFCS_BUTTONPUSH) {
                // A checked push button is drawn pushed in.
                bool down = pushed || (state & DFCS_CHECKED);
                RECT in = (state & (DFCS_FLAT | DFCS_MONO)) ? DrawButtonFace(hdc, *dc, r, state, down)
                                                            : DrawPushButtonFace(hdc, r, state, down);
                if (state & DFCS_ADJUSTRECT)
                    *rc = in;
                return TRUE;
            }
            // Check boxes and radio buttons: a square of min(width, height) at the rectangle's centre.
            int s = std::min(r.right - r.left, r.bottom - r.top);
            RECT box{r.left + (r.right - r.left - s) / 2, r.top + (r.bottom - r.top - s) / 2, 0, 0};
            box.right = box.left + s;
            box.bottom = box.top + s;
            // The box is filled with the button face when pushed or inactive, and with the window
            // colour otherwise. Its mark is grey text when inactive.
            COLORREF fill = GetSysColor((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
            COLORREF mark = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
            RECT dev = dc->DevRect(box.left, box.top, box.right, box.bottom);
            // The check here uses a bitwise AND, so any of the three radio bits picks the round
            // control. The mask form needs the low byte to equal DFCS_BUTTONRADIOMASK exactly.
            if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
                GlyphPainter p(*dc, dev);
                double rad = s / 2.0;
                bool mask = (state & 0xFF) == DFCS_BUTTONRADIOMASK;
                for (int j = 0; j < s; ++j)
                    for (int i = 0; i < s; ++i) {
                        double dx = i + 0.5 - rad, dy = j + 0.5 - rad, d2 = dx * dx + dy * dy;
                        if (d2 > rad * rad)
                            continue;
                        COLORREF c;
                        if (mask)
                            c = RGB(0, 0, 0);
                        else if (d2 > (rad - 1) * (rad - 1))
                            c = GetSysColor(dx + dy < 0 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
                        else if (d2 > (rad - 2) * (rad - 2))
                            c = GetSysColor(dx + dy < 0 ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
                        else
                            c = fill;
                        p.Cell(dev.left + i, dev.top + j, c);
                    }
                if (!mask && (state & DFCS_CHECKED))
                    DrawGlyph(p, Glyph::RadioDot, dev.left, dev.top, s, mark);
                return TRUE;
            }
            RECT in = box;
            // The sunken edge shrinks in to the interior that receives the fill and the tick.
            DrawEdge(hdc, &in, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0) |
                                                ((state & DFCS_MONO) ? BF_MONO : 0));
            HBRUSH b = CreateSolidBrush(fill);
            FillRect(hdc, &in, b);
            DeleteObject(b);
            if (state & DFCS_CHECKED) {
                RECT idev = dc->DevRect(in.left, in.top, in.right, in.bottom);
                GlyphPainter p(*dc, idev);
                int side = std::min(idev.right - idev.left, idev.bottom - idev.top);
                DrawGlyph(p, Glyph::Check, idev.left, idev.top, side, mark);
            }
            return TRUE;
        }
        case DFC_MENU:
        case DFC_POPUPMENU: {
            Glyph g;
            switch (state & 0xFF) {
                case DFCS_MENUARROW: g = Glyph::Right; break;
                // DFCS_MENUARROWRIGHT draws the left-pointing triangle.
                case DFCS_MENUARROWRIGHT: g = Glyph::Left; break;
                case DFCS_MENUCHECK: g = Glyph::Check; break;
                case DFCS_MENUBULLET: g = Glyph::Bullet; break;
                default: return FALSE;
            }
            RECT dev = dc->DevRect(r.left, r.top, r.right, r.bottom);
            GlyphPainter p(*dc, dev);
            // Menu marks fill their whole rectangle white and draw a black glyph in the centred
            // square of the shorter side, with no margin and no face.
            p.Fill(dev.left, dev.top, dev.right, dev.bottom, RGB(255, 255, 255));
            int s = std::min(dev.right - dev.left, dev.bottom - dev.top);
            DrawGlyph(p, g, dev.left + (dev.right - dev.left - s) / 2, dev.top + (dev.bottom - dev.top - s) / 2, s,
                      RGB(0, 0, 0));
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Returns TRUE unless SetPixel returns CLR_INVALID.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}
