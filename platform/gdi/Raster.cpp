// Fills, frames, lines, pixels and block transfers, computed on the pixels so that every
// raster operation and every Windows pixel rule holds exactly.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

// Only an image surface is opened for direct access: pending Cairo drawing is flushed first so the
// bytes read here are current, and the clip is cut to the surface's bounds so every span handed
// out stays inside its rows. Any other surface leaves the data pointer as it was initialised.
PixelTarget::PixelTarget(cairo_surface_t* surface, const Region& clip) : m_surface(surface), m_clip(clip) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(surface);
    m_data = cairo_image_surface_get_data(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    m_clip.Intersect(RECT{0, 0, m_width, m_height});
}

// Cairo is told the pixels changed behind its back, but only when the constructor actually took
// the data pointer. A PixelTarget's lifetime therefore brackets a run of direct pixel writes.
PixelTarget::~PixelTarget() {
    if (m_data)
        cairo_surface_mark_dirty(m_surface);
}

// Hatches repeat on an 8 by 8 cell. The `& 7` keeps negative coordinates in range as well: x = -1
// becomes 7. Example: HS_BDIAGONAL at (2, 5) gives 2 + 5 = 7, so the bit is on. An unknown hatch
// style never sets a bit.
static bool HatchBit(int hatch, int x, int y) {
    x &= 7;
    y &= 7;
    switch (hatch) {
        case HS_HORIZONTAL:
            return y == 3;
        case HS_VERTICAL:
            return x == 3;
        case HS_FDIAGONAL:
            return x == y;
        case HS_BDIAGONAL:
            return x + y == 7;
        case HS_CROSS:
            return x == 3 || y == 3;
        case HS_DIAGCROSS:
            return x == y || x + y == 7;
        default:
            return false;
    }
}

// Returns false when the brush leaves the pixel untouched: a hatch's background in transparent
// mode, an empty pattern, or an unknown style. Coordinates are taken relative to the brush origin,
// which callers have already moved into surface pixels.
bool BrushPixel(const BrushObject& brush, const DCState& state, int x, int y, uint32_t& out) {
    switch (brush.m_style) {
        case BS_SOLID:
            out = PixelFromColor(brush.m_color);
            return true;
        case BS_HATCHED:
            if (HatchBit(brush.m_hatch, x - state.brushOrg.x, y - state.brushOrg.y)) {
                out = PixelFromColor(brush.m_color);
                return true;
            }
            if (state.bkMode == OPAQUE) {
                out = PixelFromColor(state.bkColor);
                return true;
            }
            return false;
        case BS_PATTERN: {
            if (brush.m_patternWidth <= 0 || brush.m_patternHeight <= 0)
                return false;
            // The double modulo keeps the index non-negative. With x - org = -3 and a width of 8,
            // -3 % 8 is -3; adding 8 gives 5, and 5 % 8 = 5.
            int px =
                ((x - state.brushOrg.x) % brush.m_patternWidth + brush.m_patternWidth) % brush.m_patternWidth;
            int py = ((y - state.brushOrg.y) % brush.m_patternHeight + brush.m_patternHeight) %
                     brush.m_patternHeight;
            // Pattern pixels are forced opaque whatever their stored alpha.
            out = brush.m_pattern[(size_t)py * brush.m_patternWidth + px] | 0xFF000000u;
            return true;
        }
        default:
            return false;
    }
}

// Bits 16 to 23 of the raster operation are an 8-entry truth table. Bit i gives the result for P =
// (i & 4), S = (i & 2) and D = (i & 1), and the result is built bitwise by OR-ing each selected
// minterm. Example: code 0xCC sets bits 2, 3, 6 and 7, each of which has S true, so the result is
// the source. Alpha is always made opaque.
uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
    unsigned code = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (code & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// Binary raster codes run from 1 to 16. Subtracting one gives a 4-entry truth table: bit i is the
// result for P = (i & 2) and D = (i & 1). Example: rop2 = 1 gives code 0, so no minterm is set and
// the result is opaque black.
static uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
    unsigned code = (unsigned)(rop2 - 1) & 15;
    uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (code & (1u << i))
            r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// Shifting right by 2 lines each S-true table entry up with its S-false partner, and 0x33 selects
// bits 0, 1, 4 and 5. When the two halves match, the result never depends on the source.
static bool RopUsesSource(DWORD rop) {
    unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}
// The high nibble holds the P-true entries and the low nibble the P-false ones. When they are
// equal, the brush cannot change the result.
static bool RopUsesPattern(DWORD rop) {
    unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// Whether a DC draws into a one-bit bitmap.
static bool IsMonoDC(const DeviceContext& dc) {
    // Only a memory DC with a selected bitmap of one bit per pixel counts as mono.
    if (!dc.m_memory || !dc.m_bitmap)
        return false;
    auto b = Find<BitmapObject>(dc.m_bitmap);
    return b && b->m_bitsPixel == 1;
}

// The nearer of black and white.
static uint32_t MonoPixel(uint32_t v) {
    // Luminance is weighted 30/59/11 percent and thresholded at 128. Example: pure red gives 255 *
    // 30 / 100 = 76, so it becomes black.
    unsigned lum = (((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11) / 100;
    return lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

}  // namespace gdi

using namespace gdi;

namespace {

// Handles from 1 to 31 are never looked up as objects. For example, (HBRUSH)6 becomes the brush of
// system colour 5. Every other value passes through unchanged.
HBRUSH ResolveBrush(HBRUSH brush) {
    // A system colour index plus one stands for that colour's brush.
    if ((uintptr_t)brush > 0 && (uintptr_t)brush <= 31)
        return GetSysColorBrush((int)(uintptr_t)brush - 1);
    return brush;
}

// Logical coordinates are converted to surface pixels through the DC's own mapping.
RECT DevRect(const DeviceContext& dc, const RECT& rc) {
    return dc.DevRect(rc.left, rc.top, rc.right, rc.bottom);
}

// The hook receives the whole device rectangle that was asked for, not the part the clip left of
// it.
void Filled(DeviceContext& dc, const RECT& dev) {
    if (dc.m_onFilled)
        dc.m_onFilled(dev);
}

// Fills a surface rectangle with a brush under a ternary raster operation (source unused).
void FillDev(DeviceContext& dc, const RECT& dev, const BrushObject* brush, DWORD rop) {
    // A plain fill is kept as a vector by a printer; a hollow brush's pattern fill draws nothing.
    const bool nothing = RopUsesPattern(rop) && (!brush || brush->m_style == BS_NULL);
    // This is the same test as the fast path below. These fills become vector ops on a printer, so
    // the page need not become a picture.
    const bool plain = rop == PATCOPY && brush && brush->m_style == BS_SOLID;
    // While `recording` lives, the printer job's recording count is raised, so NotePrinterDrawing
    // does not turn the page into a picture for this fill. The count drops again when the scope
    // ends.
    PrinterRecording recording(dc, plain || nothing);
    PixelTarget t(dc.m_surface, dc.EffectiveClip());
    if (!t.Valid())
        return;
    // The brush origin is kept in DC coordinates; adding the DC's offset within the surface lines
    // hatches and patterns up with surface pixels.
    DCState state = dc.m_state;
    state.brushOrg.x += dc.m_origin.x;
    state.brushOrg.y += dc.m_origin.y;
    bool pattern = RopUsesPattern(rop);
    // A pattern operation with no brush, or a hollow brush, draws nothing, and the fill hook is
    // not called. This also guarantees `brush` is non-null below, because PATCOPY uses the
    // pattern.
    if (pattern && (!brush || brush->m_style == BS_NULL))
        return;
    if (rop == PATCOPY && brush->m_style == BS_SOLID) {
        // The common case, a plain fill, a span at a time.
        if (dc.m_printer)
            RecordPrinterFill(dc, dev, brush->m_color, t.Clip());
        // While the printer page is still pure vectors, the surface is left untouched; its picture
        // is made later from the recorded ops. A DC without a printer always writes the pixels.
        if (!PrinterDrawsVectors(dc)) {
            uint32_t p = PixelFromColor(brush->m_color);
            t.ForSpans(dev, [&](int x0, int x1, int y) { std::fill(t.Row(y) + x0, t.Row(y) + x1, p); });
        }
        Filled(dc, dev);
        return;
    }
    // In the general path each pixel is computed one by one. The source operand is 0 because it is
    // unused, and when the operation ignores the pattern, p stays 0 without affecting the result.
    t.ForSpans(dev, [&](int x0, int x1, int y) {
        uint32_t* row = t.Row(y);
        for (int x = x0; x < x1; ++x) {
            uint32_t p = 0;
            if (pattern && !BrushPixel(*brush, state, x, y, p))
                continue;
            row[x] = rop == PATCOPY ? p : Rop3(rop, p, 0, row[x]);
        }
    });
    Filled(dc, dev);
}

// Pixels of a pen stroke, without its last point (Bresenham).
template <class F>
void WalkLine(int x0, int y0, int x1, int y1, F plot) {
    // This is Bresenham in its error-term form. `step` counts the pixels plotted so far so dash
    // patterns can follow the line. Example (0,0)-(3,1): the pixels are (0,0), (1,0) and (2,1),
    // and (3,1) is left out. A zero-length line plots nothing.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int step = 0;
    while (!(x0 == x1 && y0 == y1)) {
        plot(x0, y0, step++);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Patterns are measured in pixels along the line. A dash is 18 on and 6 off. Dash-dot is 18 on, 6
// off, 3 on, 3 off. In dash-dot-dot, step 18 is also a multiple of 6, so the dash runs 19 pixels,
// followed by single dots at 24 and 30. Solid and other styles are always on.
bool PenDotOn(int style, int step) {
    switch (style) {
        case PS_DOT:
            return (step % 2) == 0;
        case PS_DASH:
            return (step % 24) < 18;
        case PS_DASHDOT:
            return (step % 30) < 18 || ((step % 30) >= 24 && (step % 30) < 27);
        case PS_DASHDOTDOT:
            return (step % 36) < 18 || ((step % 36) % 6 == 0);
        default:
            return true;
    }
}

// Both ends are in surface pixels. As with WalkLine, the end point is not drawn by thin pens.
void StrokeDev(DeviceContext& dc, int x0, int y0, int x1, int y1) {
    PenObject* pen = dc.Pen();
    if (pen->m_style == PS_NULL)
        return;
    int rop2 = dc.m_state.rop2;
    // Only copy-pen solid lines become printer vector ops. Any other style or mix keeps the line
    // as pixels only.
    const bool plain = rop2 == R2_COPYPEN && (pen->m_style == PS_SOLID || pen->m_style == PS_INSIDEFRAME);
    PrinterRecording recording(dc, plain);
    PixelTarget t(dc.m_surface, dc.EffectiveClip());
    if (!t.Valid())
        return;
    uint32_t color = PixelFromColor(pen->m_color);
    int w = pen->m_width;
    // The stroke is recorded whatever its width. Pixels are skipped while the printer page is
    // still vectors.
    if (plain && dc.m_printer) {
        RecordPrinterStroke(dc, x0, y0, x1, y1, pen->m_color, w, t.Clip());
        if (PrinterDrawsVectors(dc))
            return;
    }
    // Each pixel is checked against the clip separately, because wide pens stamp pixels outside
    // the line's own span.
    auto put = [&](int x, int y) {
        if (t.Clip().Contains(x, y)) {
            uint32_t& d = t.Row(y)[x];
            d = rop2 == R2_COPYPEN ? color : Rop2(rop2, color, d);
        }
    };
    // Thin pens follow the dash pattern; wide pens are always drawn solid.
    if (w <= 1) {
        WalkLine(x0, y0, x1, y1, [&](int x, int y, int step) {
            if (PenDotOn(pen->m_style, step))
                put(x, y);
        });
        return;
    }
    // A wide pen is a round brush moved along the line, end points included: round joins and round
    // caps centred on the points. The brush holds the pixels whose centres lie within the pen's
    // radius less a quarter pixel, so a 3-pixel pen is a plus sign.
    int lo = -(w - 1) / 2, hi = w / 2, mid = lo + hi;
    std::vector<POINT> brush;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) {
            int ex = 2 * dx - mid, ey = 2 * dy - mid;
            if (ex * ex + ey * ey < w * w - 1)
                brush.push_back(POINT{dx, dy});
        }
    // Each pixel once, so raster operations that invert do not undo themselves.
    std::vector<std::pair<int, int>> covered;
    auto stamp = [&](int x, int y) {
        for (const POINT& b : brush)
            covered.emplace_back(y + b.y, x + b.x);
    };
    WalkLine(x0, y0, x1, y1, [&](int x, int y, int) { stamp(x, y); });
    // WalkLine leaves the last point out, so it is stamped here explicitly to get the round cap at
    // the end.
    stamp(x1, y1);
    std::sort(covered.begin(), covered.end());
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    for (const auto& [y, x] : covered)
        put(x, y);
}

}  // namespace

// The brush argument may be a system colour index plus one. Zero is returned for an unknown DC, a
// null rectangle or an unresolvable brush.
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    auto dc = FindDC(hdc);
    auto b = Find<BrushObject>(ResolveBrush(brush));
    if (!dc || !rc || !b)
        return 0;
    FillDev(*dc, DevRect(*dc, *rc), b.get(), PATCOPY);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    auto dc = FindDC(hdc);
    auto b = Find<BrushObject>(ResolveBrush(brush));
    if (!dc || !rc || !b)
        return 0;
    // An empty rectangle succeeds without drawing anything.
    if (IsRectEmpty(rc))
        return 1;
    RECT d = DevRect(*dc, *rc);
    // The frame is made of four one-pixel fills. The corners are filled twice, which makes no
    // difference under PATCOPY.
    FillDev(*dc, RECT{d.left, d.top, d.right, d.top + 1}, b.get(), PATCOPY);
    FillDev(*dc, RECT{d.left, d.bottom - 1, d.right, d.bottom}, b.get(), PATCOPY);
    FillDev(*dc, RECT{d.left, d.top, d.left + 1, d.bottom}, b.get(), PATCOPY);
    FillDev(*dc, RECT{d.right - 1, d.top, d.right, d.bottom}, b.get(), PATCOPY);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
    auto dc = FindDC(hdc);
    if (!dc || !rc)
        return FALSE;
    // The null brush is fine here: FillDev only treats a missing brush as drawing nothing when the
    // operation uses the pattern.
    FillDev(*dc, DevRect(*dc, *rc), nullptr, DSTINVERT);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // Negative sizes extend to the left or up. For example, x = 10 with width -4 covers 6 to 10.
    RECT r{x, y, x + width, y + height};
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    FillDev(*dc, DevRect(*dc, r), dc->Brush(), rop);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    PenObject* pen = dc->Pen();
    RECT dev = DevRect(*dc, RECT{left, top, right, bottom});
    if (pen->m_style == PS_NULL) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        FillDev(*dc, RECT{dev.left, dev.top, dev.right - 1, dev.bottom - 1}, dc->Brush(), PATCOPY);
        return TRUE;
    }
    int w = pen->m_width;
    // The fill is inset so it meets the pen's inner edge. Example: device 0 to 10 with w = 3 fills
    // 2 to 8 exclusive, while the outline centred on columns 0 and 9 covers 0 to 1 and 8 to 9.
    FillDev(
        *dc,
        RECT{dev.left + (w + 1) / 2, dev.top + (w + 1) / 2, dev.right - 1 - w / 2, dev.bottom - 1 - w / 2},
        dc->Brush(), PATCOPY);
    // Degenerate rectangles get only the fill attempt above.
    if (right - left < 1 || bottom - top < 1)
        return TRUE;
    int l = dev.left, t = dev.top, r = dev.right - 1, b = dev.bottom - 1;
    // A rectangle one pixel wide or high is drawn as a single stroke along its top row, ending one
    // pixel past r so that r itself is drawn.
    if (r == l || b == t) {
        StrokeDev(*dc, l, t, r + 1, t);
        return TRUE;
    }
    // Each stroke leaves out its end, and the next stroke starts there, so every corner pixel is
    // drawn exactly once. Inverting mixes depend on this.
    StrokeDev(*dc, l, t, r, t);
    StrokeDev(*dc, r, t, r, b);
    StrokeDev(*dc, r, b, l, b);
    StrokeDev(*dc, l, b, l, t);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->m_state.position;
    // The position is kept in logical units and only mapped to the device when a line is drawn.
    dc->m_state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    POINT from = dc->m_state.position;
    // The end pixel is not drawn, so a following LineTo starts exactly where this one stopped.
    StrokeDev(*dc, dc->DevX(from.x), dc->DevY(from.y), dc->DevX(x), dc->DevY(y));
    dc->m_state.position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
    auto dc = FindDC(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->m_state.position;
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    auto dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    // Shared vertices are drawn once, and the final point is not drawn at all.
    for (int i = 1; i < count; ++i)
        StrokeDev(*dc, dc->DevX(points[i - 1].x), dc->DevY(points[i - 1].y), dc->DevX(points[i].x),
                  dc->DevY(points[i].y));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    auto dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    // Interior by the even-odd rule on pixel centres, then the outline.
    BrushObject* brush = dc->Brush();
    if (brush->m_style != BS_NULL) {
        // Rows are taken from the lowest y up to, but not including, the highest; each row is
        // sampled at its centre y + 0.5.
        int minY = INT32_MAX, maxY = INT32_MIN;
        for (int i = 0; i < count; ++i) {
            minY = std::min(minY, (int)points[i].y);
            maxY = std::max(maxY, (int)points[i].y);
        }
        for (int y = minY; y < maxY; ++y) {
            double cy = y + 0.5;
            std::vector<double> xs;
            for (int i = 0; i < count; ++i) {
                POINT a = points[i], b = points[(i + 1) % count];
                // Half-open crossing tests count a vertex on the sample line once, not twice.
                if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
                    xs.push_back(a.x + (cy - a.y) * (double)(b.x - a.x) / (double)(b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // The span covers the pixels whose centres lie between the two crossings. Example:
                // crossings 2.3 and 5.5 give ceil(1.8) = 2 and ceil(5.0) = 5, so pixels 2 to 4 are
                // filled.
                int x0 = (int)std::ceil(xs[k] - 0.5), x1 = (int)std::ceil(xs[k + 1] - 0.5);
                FillDev(*dc, RECT{dc->DevX(x0), dc->DevY(y), dc->DevX(x1), dc->DevY(y + 1)}, brush, PATCOPY);
            }
        }
    }
    // The last edge joins the final point back to the first to close the outline.
    for (int i = 0; i < count; ++i) {
        POINT a = points[i], b = points[(i + 1) % count];
        StrokeDev(*dc, dc->DevX(a.x), dc->DevY(a.y), dc->DevX(b.x), dc->DevY(b.y));
    }
    return TRUE;
}

namespace {

// The outline of the ellipse inside left..right-1 x top..bottom-1, from angle `from` counter-clockwise
// (as seen on the screen) through `sweep` radians, as logical pixel points in order.
std::vector<POINT> EllipseOutline(int left, int top, int right, int bottom, double from, double sweep) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The centre and radii are measured between pixel centres. Example: left 0 and right 11 give
    // cx = 5 and rx = 5.
    const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
    // Points are spaced about one pixel apart along the perimeter, with at least 16. Example: rx =
    // ry = 5 over a full turn gives ceil(40) = 40 steps.
    const int steps = std::max(16, (int)std::ceil(4 * (rx + ry) * sweep / (2 * std::numbers::pi)));
    std::vector<POINT> points;
    for (int i = 0; i <= steps; ++i) {
        double a = from + sweep * i / steps;
        // The sine is subtracted because surface y grows downward, which makes counter-clockwise
        // on screen a positive angle.
        POINT p{(LONG)std::lround(cx + rx * std::cos(a)), (LONG)std::lround(cy - ry * std::sin(a))};
        // Consecutive points that round to the same pixel are kept once.
        if (points.empty() || points.back().x != p.x || points.back().y != p.y)
            points.push_back(p);
    }
    return points;
}

// The screen angle of the radial from the ellipse's centre through (x, y).
double RadialAngle(int left, int top, int right, int bottom, int x, int y) {
    double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    // y is flipped so the angle matches the screen-oriented angles used by EllipseOutline.
    return std::atan2(cy - y, x - cx);
}

void StrokeOutline(DeviceContext& dc, const std::vector<POINT>& points) {
    for (size_t i = 1; i < points.size(); ++i)
        StrokeDev(dc, dc.DevX(points[i - 1].x), dc.DevY(points[i - 1].y), dc.DevX(points[i].x),
                  dc.DevY(points[i].y));
    // A one-point outline is drawn as a one-pixel stroke to x + 1, because a zero-length stroke
    // plots nothing.
    if (points.size() == 1)
        StrokeDev(dc, dc.DevX(points[0].x), dc.DevY(points[0].y), dc.DevX(points[0].x) + 1, dc.DevY(points[0].y));
}

}  // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return TRUE;
    // The inside: each row's span of pixel centres within the ellipse, then the outline over it.
    BrushObject* brush = dc->Brush();
    if (brush->m_style != BS_NULL) {
        const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
        const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
        for (int y = top; y < bottom; ++y) {
            // When ry is 0 the single row is treated as the centre row.
            double v = ry > 0 ? (y - cy) / ry : 0;
            if (v * v > 1)
                continue;
            double half = rx * std::sqrt(1 - v * v);
            // The row's span covers the pixels whose centres fall within the ellipse. Example: rx
            // = 5, cx = 5 on the centre row gives half = 5, so pixels 0 to 10 are filled.
            int x0 = (int)std::ceil(cx - half), x1 = (int)std::floor(cx + half) + 1;
            if (x0 < x1)
                FillDev(*dc, RECT{dc->DevX(x0), dc->DevY(y), dc->DevX(x1), dc->DevY(y + 1)}, brush, PATCOPY);
        }
    }
    if (dc->Pen()->m_style != PS_NULL)
        StrokeOutline(*dc, EllipseOutline(left, top, right, bottom, 0, 2 * std::numbers::pi));
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // Only an exactly zero width or height is skipped. No other normalisation is done here.
    if (right - left == 0 || bottom - top == 0)
        return TRUE;
    double from = RadialAngle(left, top, right, bottom, xStart, yStart);
    double to = RadialAngle(left, top, right, bottom, xEnd, yEnd);
    // The sweep is brought into the range (0, 2π].
    double sweep = to - from;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;  // counter-clockwise; equal radials draw the whole ellipse
    StrokeOutline(*dc, EllipseOutline(left, top, right, bottom, from, sweep));
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = FindDC(hdc);
    if (!dc)
        return CLR_INVALID;
    PixelTarget t(dc->m_surface, dc->EffectiveClip());
    // This writes the surface directly, outside the printer recording done by FillDev and
    // StrokeDev.
    int dx = dc->DevX(x), dy = dc->DevY(y);
    if (!t.Valid() || !t.Clip().Contains(dx, dy))
        return CLR_INVALID;
    t.Row(dy)[dx] = PixelFromColor(color);
    // The return value is the colour asked for with its top byte cleared, not the pixel as stored.
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = FindDC(hdc);
    if (!dc)
        return CLR_INVALID;
    int dx = dc->DevX(x), dy = dc->DevY(y);
    // Points outside the DC's clip read as CLR_INVALID.
    if (!dc->Clip().Contains(dx, dy))
        return CLR_INVALID;
    return GetSurfacePixel(dc->m_surface, dx, dy);
}

COLORREF GetSurfacePixel(cairo_surface_t* surface, int x, int y) {
    if (!surface)
        return CLR_INVALID;
    // Pending drawing is flushed before the bytes are read. The rest of this function assumes an
    // image surface.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return CLR_INVALID;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    return ColorFromPixel(reinterpret_cast<const uint32_t*>(data + (size_t)y * stride)[x]);
}

BOOL WriteSurfacePng(cairo_surface_t* surface, LPCTSTR path) {
    if (!surface || !path)
        return FALSE;
    return cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
}

BOOL StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int swidth,
                int sheight, DWORD rop) {
    auto dst = FindDC(hdst);
    if (!dst)
        return FALSE;
    // A source DC is needed only when the operation depends on S. Other operations accept a null
    // or unknown source handle.
    bool useSource = RopUsesSource(rop);
    auto src = useSource ? FindDC(hsrc) : nullptr;
    if (useSource && (!src || !src->m_surface))
        return FALSE;
    // Zero sizes succeed without drawing anything.
    if (width == 0 || height == 0 || (useSource && (swidth == 0 || sheight == 0)))
        return TRUE;

    // This direct path takes a plain copy between different surfaces with neither side mono, so
    // nothing has to be buffered.
    if (useSource && rop == SRCCOPY && src->m_surface != dst->m_surface && !IsMonoDC(*src) && !IsMonoDC(*dst)) {
        // A copy at scale 1 between two surfaces: straight from row to row, no picture in between.
        RECT sr = src->DevRect(sx, sy, sx + swidth, sy + sheight);
        RECT dr = dst->DevRect(x, y, x + width, y + height);
        // A flip is when either axis runs opposite ways on the source and destination devices.
        // This path is taken only when neither axis flips and the device sizes match.
        bool flips = (dst->DevX(x + width) < dst->DevX(x)) != (src->DevX(sx + swidth) < src->DevX(sx)) ||
                     (dst->DevY(y + height) < dst->DevY(y)) != (src->DevY(sy + sheight) < src->DevY(sy));
        if (!flips && sr.right - sr.left == dr.right - dr.left && sr.bottom - sr.top == dr.bottom - dr.top) {
            if (sr.right == sr.left || sr.bottom == sr.top)
                return TRUE;
            PixelTarget t(dst->m_surface, dst->EffectiveClip());
            if (!t.Valid())
                return FALSE;
            cairo_surface_flush(src->m_surface);
            const unsigned char* data = cairo_image_surface_get_data(src->m_surface);
            int stride = cairo_image_surface_get_stride(src->m_surface);
            int w = cairo_image_surface_get_width(src->m_surface), h = cairo_image_surface_get_height(src->m_surface);
            int dx = sr.left - dr.left, dy = sr.top - dr.top;  // source pixel = destination pixel + (dx, dy)
            t.ForSpans(dr, [&](int x0, int x1, int yy) {
                uint32_t* row = t.Row(yy);
                int py = yy + dy;
                // Pixels outside the source read as black.
                int from = std::clamp(-dx, x0, x1), to = std::clamp(w - dx, from, x1);
                // A whole row that falls outside the source turns black.
                if (py < 0 || py >= h)
                    from = to = x1;
                std::fill(row + x0, row + from, 0xFF000000u);
                if (from < to) {
                    const uint32_t* in = reinterpret_cast<const uint32_t*>(data + (size_t)py * stride);
                    for (int xx = from; xx < to; ++xx)
                        row[xx] = in[xx + dx] | 0xFF000000u;
                }
                std::fill(row + to, row + x1, 0xFF000000u);
            });
            return TRUE;
        }
    }
    // Source pixels are read first, so a blit within one surface sees the pixels as they were.
    std::vector<uint32_t> source;
    // Without a source, these values stay as the absolute argument sizes and only serve in the
    // plain-copy test.
    int sw = std::abs(swidth), sh = std::abs(sheight);
    if (useSource) {
        cairo_surface_flush(src->m_surface);
        const unsigned char* data = cairo_image_surface_get_data(src->m_surface);
        int stride = cairo_image_surface_get_stride(src->m_surface);
        int w = cairo_image_surface_get_width(src->m_surface),
            h = cairo_image_surface_get_height(src->m_surface);
        // The source rectangle in its device pixels (its mapping may scale it).
        RECT sr = src->DevRect(sx, sy, sx + swidth, sy + sheight);
        sw = sr.right - sr.left;
        sh = sr.bottom - sr.top;
        if (sw == 0 || sh == 0)
            return TRUE;
        source.assign((size_t)sw * sh, 0);
        int ox = sr.left, oy = sr.top;
        for (int j = 0; j < sh; ++j) {
            int py = oy + j;
            uint32_t* out = &source[(size_t)j * sw];
            // Pixels outside the source read as black; the rest is copied a row at a time.
            int from = std::clamp(-ox, 0, sw), to = std::clamp(w - ox, from, sw);
            if (py < 0 || py >= h)
                from = to = sw;
            std::fill(out, out + from, 0xFF000000u);
            if (to > from)
                std::memcpy(out + from,
                            reinterpret_cast<const uint32_t*>(data + (size_t)py * stride) + ox + from,
                            (size_t)(to - from) * sizeof(uint32_t));
            std::fill(out + to, out + sw, 0xFF000000u);
        }
    }
    RECT dr = dst->DevRect(x, y, x + width, y + height);
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    if (dw == 0 || dh == 0)
        return TRUE;
    int ox = dr.left, oy = dr.top;
    PixelTarget t(dst->m_surface, dst->EffectiveClip());
    if (!t.Valid())
        return FALSE;
    BrushObject* brush = dst->Brush();
    bool pattern = RopUsesPattern(rop);
    DCState state = dst->m_state;
    state.brushOrg.x += dst->m_origin.x;
    state.brushOrg.y += dst->m_origin.y;
    // Mirrored where the source and destination run opposite ways on their devices.
    bool dstFlipX = dst->DevX(x + width) < dst->DevX(x), dstFlipY = dst->DevY(y + height) < dst->DevY(y);
    bool srcFlipX = src ? src->DevX(sx + swidth) < src->DevX(sx) : false;
    bool srcFlipY = src ? src->DevY(sy + sheight) < src->DevY(sy) : false;
    bool mirrorX = dstFlipX != srcFlipX, mirrorY = dstFlipY != srcFlipY;
    // One-bit bitmaps: a colour source reaches a mono destination as white where it has the source DC's
    // background colour and black elsewhere; a mono source reaches a colour destination as the
    // destination DC's background colour for white and its text colour for black. A mono destination
    // keeps black and white only.
    bool srcMono = src && IsMonoDC(*src), dstMono = IsMonoDC(*dst);
    // Conversion happens only when exactly one side is mono.
    bool convert = useSource && srcMono != dstMono;
    uint32_t srcBk = src ? PixelFromColor(src->m_state.bkColor) : 0;
    uint32_t dstBk = PixelFromColor(dst->m_state.bkColor), dstText = PixelFromColor(dst->m_state.textColor);
    auto convertSource = [&](uint32_t v) -> uint32_t {
        if (!convert)
            return v;
        if (dstMono)
            return ((v | 0xFF000000u) == srcBk) ? 0xFFFFFFFFu : 0xFF000000u;
        return (v & 0x00FFFFFFu) == 0x00FFFFFFu ? dstBk : dstText;
    };
    // A plain copy at the same size, with no mirroring and no mono side, copies rows straight from
    // the buffer.
    bool plainCopy = rop == SRCCOPY && useSource && !convert && !dstMono && sw == dw && sh == dh && !mirrorX && !mirrorY;
    t.ForSpans(RECT{ox, oy, ox + dw, oy + dh}, [&](int x0, int x1, int yy) {
        uint32_t* row = t.Row(yy);
        int j = yy - oy;
        if (plainCopy) {
            const uint32_t* from = &source[(size_t)j * sw + (size_t)(x0 - ox)];
            for (int xx = x0; xx < x1; ++xx)
                row[xx] = from[xx - x0] | 0xFF000000u;
            return;
        }
        // Scaling picks the nearest source pixel with no filtering. Example: sh = 10 and dh = 20
        // put destination row 7 on source row 3.
        int srcJ = useSource ? (int)((long long)j * sh / dh) : 0;
        if (mirrorY)
            srcJ = sh - 1 - srcJ;
        for (int xx = x0; xx < x1; ++xx) {
            int i = xx - ox;
            uint32_t s = 0;
            if (useSource) {
                int srcI = (int)((long long)i * sw / dw);
                if (mirrorX)
                    srcI = sw - 1 - srcI;
                s = convertSource(source[(size_t)srcJ * sw + srcI]);
            }
            uint32_t p = 0;
            // A pixel where the brush leaves the destination untouched is skipped entirely.
            if (pattern && !BrushPixel(*brush, state, xx, yy, p))
                continue;
            // SRCCOPY ignores the pattern and the destination. A mono destination sees the pattern
            // and the result as black or white only.
            uint32_t out = rop == SRCCOPY ? (s | 0xFF000000u) : Rop3(rop, dstMono ? MonoPixel(p) : p, s, row[xx]);
            row[xx] = dstMono ? MonoPixel(out) : out;
        }
    });
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    // Negative sizes are refused. Otherwise the copy is a StretchBlt at the same size.
    if (width < 0 || height < 0)
        return FALSE;
    return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
    auto dc = FindDC(hdc);
    if (!dc || !rc)
        return FALSE;
    // The rings are drawn on a working copy, which shrinks by one pixel on each flagged side per
    // ring.
    RECT r = *rc;
    struct Ring {
        int topLeft, bottomRight;
    };
    std::vector<Ring> rings;
    bool mono = (flags & BF_MONO) != 0, flat = (flags & BF_FLAT) != 0;
    UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    // BF_MONO takes precedence over BF_FLAT, which takes precedence over the soft or normal 3D
    // colours.
    auto ringFor = [&](UINT bits, bool isOuter) -> Ring {
        if (mono)
            return Ring{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
        if (flat)
            return isOuter ? Ring{COLOR_3DSHADOW, COLOR_3DSHADOW} : Ring{COLOR_3DFACE, COLOR_3DFACE};
        bool soft = (flags & BF_SOFT) != 0;
        if (isOuter) {
            if (bits & BDR_RAISEDOUTER)
                return soft ? Ring{COLOR_3DHILIGHT, COLOR_3DDKSHADOW} : Ring{COLOR_3DLIGHT, COLOR_3DDKSHADOW};
            return soft ? Ring{COLOR_3DSHADOW, COLOR_3DHILIGHT} : Ring{COLOR_3DSHADOW, COLOR_3DHILIGHT};
        }
        if (bits & BDR_RAISEDINNER)
            return soft ? Ring{COLOR_3DLIGHT, COLOR_3DSHADOW} : Ring{COLOR_3DHILIGHT, COLOR_3DSHADOW};
        return soft ? Ring{COLOR_3DDKSHADOW, COLOR_3DLIGHT} : Ring{COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    };
    // The outer ring is drawn first, so the inner ring lands one pixel inside it.
    if (outer)
        rings.push_back(ringFor(outer, true));
    if (inner)
        rings.push_back(ringFor(inner, false));
    for (const Ring& ring : rings) {
        // Once the rectangle is empty, no further ring and no middle is drawn.
        if (IsRectEmpty(&r))
            break;
        HBRUSH tl = GetSysColorBrush(ring.topLeft), br = GetSysColorBrush(ring.bottomRight);
        // The bottom and right lines run the full length, so the top-right and bottom-left corners
        // take their colour.
        if (flags & BF_TOP) {
            RECT line{r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1};
            FillRect(hdc, &line, tl);
        }
        if (flags & BF_LEFT) {
            RECT line{r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
            FillRect(hdc, &line, tl);
        }
        if (flags & BF_RIGHT) {
            RECT line{r.right - 1, r.top, r.right, r.bottom};
            FillRect(hdc, &line, br);
        }
        if (flags & BF_BOTTOM) {
            RECT line{r.left, r.bottom - 1, r.right, r.bottom};
            FillRect(hdc, &line, br);
        }
        if (flags & BF_LEFT)
            r.left++;
        if (flags & BF_TOP)
            r.top++;
        if (flags & BF_RIGHT)
            r.right--;
        if (flags & BF_BOTTOM)
            r.bottom--;
    }
    if ((flags & BF_MIDDLE) && !IsRectEmpty(&r))
        FillRect(hdc, &r, GetSysColorBrush(mono ? COLOR_WINDOW : COLOR_3DFACE));
    // Only with BF_ADJUST does the caller's rectangle become the interior left inside the rings.
    if (flags & BF_ADJUST)
        *rc = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
    auto dc = FindDC(hdc);
    if (!dc || !rc)
        return FALSE;
    if (IsRectEmpty(rc))
        return TRUE;
    RECT d = DevRect(*dc, *rc);
    PixelTarget t(dc->m_surface, dc->EffectiveClip());
    if (!t.Valid())
        return FALSE;
    // Every other pixel of a one-pixel frame is inverted: those where x + y is odd in the DC's device
    // coordinates.
    auto invert = [&](int x, int y) {
        // Parity is taken relative to the DC's offset in the surface, so the dots fall at the same
        // DC pixels wherever the DC sits.
        if (!(((x - dc->m_origin.x) + (y - dc->m_origin.y)) & 1))
            return;
        if (t.Clip().Contains(x, y))
            t.Row(y)[x] ^= 0x00FFFFFFu;
    };
    // For a rectangle one pixel high, the bottom row is the top row; the check keeps it from being
    // inverted twice, which would undo it.
    for (int x = d.left; x < d.right; ++x) {
        invert(x, d.top);
        if (d.bottom - 1 > d.top)
            invert(x, d.bottom - 1);
    }
    // The side columns skip the corner rows, which the loop above has already inverted.
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        invert(d.left, y);
        if (d.right - 1 > d.left)
            invert(d.right - 1, y);
    }
    return TRUE;
}
