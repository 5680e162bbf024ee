// Handle tables, drawing objects, device contexts and their state.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/gdi/GdiInternal.h"

namespace gdi {
namespace {
// From 0x10000: a brush below that is a system colour index plus one.
LockedHandleTable<std::shared_ptr<GdiObject>, HGDIOBJ> g_objects{0x10000};

// Indexed by the stock-object constants 0 to DEFAULT_GUI_FONT. Slot 9 is never filled, and
// GetStockObject refuses that index.
HGDIOBJ g_stock[DEFAULT_GUI_FONT + 1];
// Ensures MakeStock runs exactly once, on the first Stock call from any thread.
std::once_flag g_stockOnce;

// Stock objects carry m_stock, so DeleteObject answers TRUE for them and leaves them in the table.
HGDIOBJ MakeStockBrush(int style, COLORREF color) {
    auto b = std::make_shared<BrushObject>();
    b->m_style = style;
    b->m_color = color;
    b->m_stock = true;
    return AddObject(b);
}
HGDIOBJ MakeStockPen(int style, COLORREF color) {
    auto p = std::make_shared<PenObject>();
    p->m_style = style;
    p->m_color = color;
    p->m_stock = true;
    return AddObject(p);
}
// m_logfont is value-initialised, so copying at most LF_FACESIZE - 1 bytes leaves the face name
// zero-terminated.
HGDIOBJ MakeStockFont(int height, const char* face, int pitch) {
    auto f = std::make_shared<FontObject>();
    f->m_logfont.lfHeight = height;
    f->m_logfont.lfWeight = FW_NORMAL;
    f->m_logfont.lfPitchAndFamily = (BYTE)pitch;
    std::strncpy(f->m_logfont.lfFaceName, face, LF_FACESIZE - 1);
    f->m_stock = true;
    return AddObject(f);
}
// Builds every stock object in one pass. Each gets a handle from the shared table, so stock
// handles start at the table's first value.
void MakeStock() {
    g_stock[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    g_stock[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    g_stock[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    g_stock[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    g_stock[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    g_stock[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    g_stock[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    g_stock[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    g_stock[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    g_stock[OEM_FIXED_FONT] = MakeStockFont(-12, "Courier New", FIXED_PITCH | FF_MODERN);
    g_stock[ANSI_FIXED_FONT] = MakeStockFont(-12, "Courier New", FIXED_PITCH | FF_MODERN);
    g_stock[ANSI_VAR_FONT] = MakeStockFont(-11, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
    g_stock[SYSTEM_FONT] = MakeStockFont(-13, "System", VARIABLE_PITCH | FF_SWISS);
    // DEVICE_DEFAULT_FONT is the same handle as SYSTEM_FONT, not a second font.
    g_stock[DEVICE_DEFAULT_FONT] = g_stock[SYSTEM_FONT];
    g_stock[SYSTEM_FIXED_FONT] = MakeStockFont(-13, "Fixedsys", FIXED_PITCH | FF_MODERN);
    g_stock[DEFAULT_GUI_FONT] = MakeStockFont(-11, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
    // The default palette: the sixteen colours every display has.
    auto pal = std::make_shared<PaletteObject>();
    // Each colour is split into a PALETTEENTRY with zero flags, giving sixteen entries in this
    // order.
    for (COLORREF c : {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),
                       RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),
                       RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255),
                       RGB(255, 255, 255)})
        pal->m_entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
    // Marked stock so that SetPaletteEntries refuses to change the default palette.
    pal->m_stock = true;
    g_stock[DEFAULT_PALETTE] = AddObject(pal);
}
// Does no range check. Callers pass an index that GetStockObject has already checked, or a
// constant.
HGDIOBJ Stock(int index) {
    std::call_once(g_stockOnce, MakeStock);
    return g_stock[index];
}
}  // namespace

// The table hands out handles counting from 0x10000. Smaller values are therefore never object
// handles.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
    return g_objects.Add(std::move(object));
}

// A handle that is unknown or already removed gives an empty pointer, not an error.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
    return g_objects.Get(handle).value_or(nullptr);
}

bool RemoveObject(HGDIOBJ handle) {
    // The object goes after the table's lock is released: a DC's destructor looks up its bitmap.
    return g_objects.Take(handle).has_value();
}

// The dynamic cast makes any handle that names a pen, brush or other non-DC object look like no
// DC.
std::shared_ptr<DeviceContext> FindDC(HDC dc) {
    return Find<DeviceContext>((HGDIOBJ)dc);
}
HDC AddDC(std::shared_ptr<DeviceContext> dc) {
    return (HDC)AddObject(std::move(dc));
}

// Releases the reference SetSurface took. It also clears m_selected on the DC's bitmap, so that
// bitmap can again be deleted or selected into another memory DC.
DeviceContext::~DeviceContext() {
    if (m_surface)
        cairo_surface_destroy(m_surface);
    if (auto bmp = Find<BitmapObject>(m_bitmap))
        bmp->m_selected = false;
}

// The new surface is referenced before the old one is released. Setting the surface the DC already
// holds therefore never drops it to zero references in between.
void DeviceContext::SetSurface(cairo_surface_t* surface) {
    if (surface)
        cairo_surface_reference(surface);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = surface;
}

// The base clip is in surface pixels, while the user clip is kept relative to the DC origin.
// Example: with origin (10,20), a user clip of (0,0,5,5) becomes (10,20,15,25) before the
// intersection.
Region DeviceContext::Clip() const {
    Region clip = m_baseClip;
    if (m_state.hasUserClip) {
        Region user = m_state.userClip;
        user.Offset(m_origin.x, m_origin.y);
        clip.Intersect(user);
    }
    return clip;
}

// Drawing calls use this rather than Clip. m_touched is mutable, so it grows even through this
// const method. An empty clip leaves the drawn bounds as they were.
Region DeviceContext::EffectiveClip() const {
    if (m_printer)
        NotePrinterDrawing(*this);
    Region clip = Clip();
    if (!clip.IsEmpty()) {
        RECT b = clip.Bounds();
        UnionRect(&m_touched, &m_touched, &b);
    }
    return clip;
}

// Falls back to the stock black pen when the selected handle no longer names a pen, for example
// after DeleteObject.
PenObject* DeviceContext::Pen() const {
    auto p = Find<PenObject>(m_state.pen);
    return p ? p.get() : Find<PenObject>(Stock(BLACK_PEN)).get();
}
// Falls back to the stock white brush in the same way.
BrushObject* DeviceContext::Brush() const {
    auto b = Find<BrushObject>(m_state.brush);
    return b ? b.get() : Find<BrushObject>(Stock(WHITE_BRUSH)).get();
}
// Fonts are realised lazily, so every caller gets a font whose face and metrics are loaded. The
// fallback is the stock system font.
FontObject* DeviceContext::Font() const {
    auto f = Find<FontObject>(m_state.font);
    FontObject* font = f ? f.get() : Find<FontObject>(Stock(SYSTEM_FONT)).get();
    font->Realize();
    return font;
}

}  // namespace gdi

using namespace gdi;

// ---- Rectangles -------------------------------------------------------------------------------

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
    // A null pointer fails without writing anything.
    if (!rc)
        return FALSE;
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT rc) {
    return SetRect(rc, 0, 0, 0, 0);
}
BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}
// A null rectangle counts as empty, as does one whose right or bottom is not past its left or top.
BOOL IsRectEmpty(const RECT* rc) {
    return !rc || rc->right <= rc->left || rc->bottom <= rc->top;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
// Right and bottom are exclusive: (10,10) is outside {0,0,10,10}.
BOOL PtInRect(const RECT* rc, POINT pt) {
    return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
BOOL OffsetRect(LPRECT rc, int dx, int dy) {
    if (!rc)
        return FALSE;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT rc, int dx, int dy) {
    if (!rc)
        return FALSE;
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}
// The overlap is the inner edges of both rectangles. When there is no overlap, dst is zeroed and
// the result is FALSE rather than keeping an inverted rectangle.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// An empty operand is ignored instead of stretching the union. For example, a = {5,5,5,5} and b =
// {0,0,2,2} gives b. The result is FALSE only when both are empty.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    if (IsRectEmpty(a)) {
        *dst = *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(dst);
}
// The difference must be one rectangle to be returned. Example: a = {0,0,10,10} minus b =
// {0,0,10,4} gives {0,4,10,10}. A hole such as b = {2,2,4,4} leaves a non-simple region, so dst
// stays a. When b covers a entirely, dst is zeroed and the result is FALSE.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    Region r(*a);
    r.Subtract(*b);
    if (r.Complexity() != SIMPLEREGION) {
        *dst = r.IsEmpty() ? RECT{0, 0, 0, 0} : *a;
        return !r.IsEmpty();
    }
    *dst = r.Bounds();
    return TRUE;
}
// The product is taken in 64 bits, so number * numerator cannot overflow. A zero denominator gives
// -1, as does a quotient outside int.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    // Half the denominator is added toward the quotient's sign before truncating. MulDiv(5,1,2) is
    // (5+1)/2 = 3, and MulDiv(-5,1,2) is (-5-1)/2 = -3.
    long long v = (long long)number * numerator;
    // Rounds half away from zero.
    long long q = (v + (((v < 0) != (denominator < 0)) ? -(long long)std::abs(denominator) / 2
                                                       : (long long)std::abs(denominator) / 2)) /
                  denominator;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return (int)q;
}

// ---- Objects ----------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // A palette with no entries is refused. Otherwise palNumEntries entries are read from the
    // trailing array, which the caller sizes beyond its declared single element.
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    auto p = std::make_shared<PaletteObject>();
    p->m_entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return (HPALETTE)AddObject(p);
}

// A null buffer asks for the total count. Otherwise the copy is clamped to the entries that exist:
// with 16 entries, start 14 and count 5 copy 2, and a start past the end copies none.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto p = Find<PaletteObject>(palette);
    if (!p)
        return 0;
    if (!entries)
        return (UINT)p->m_entries.size();
    UINT n = start < p->m_entries.size() ? std::min<UINT>(count, (UINT)p->m_entries.size() - start) : 0;
    std::copy(p->m_entries.begin() + start, p->m_entries.begin() + start + n, entries);
    return n;
}

// Uses the same clamping as GetPaletteEntries. Stock palettes and a null source change nothing and
// return 0.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto p = Find<PaletteObject>(palette);
    if (!p || !entries || p->m_stock)
        return 0;
    UINT n = start < p->m_entries.size() ? std::min<UINT>(count, (UINT)p->m_entries.size() - start) : 0;
    std::copy(entries, entries + n, p->m_entries.begin() + start);
    return n;
}

// Picks the entry with the least squared RGB distance. The strict comparison keeps the lowest
// index on a tie. A missing or empty palette gives CLR_INVALID.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto p = Find<PaletteObject>(palette);
    if (!p || p->m_entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < p->m_entries.size(); ++i) {
        const PALETTEENTRY& e = p->m_entries[i];
        long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = (UINT)i;
        }
    }
    return best;
}

// The third argument is ignored. An unknown DC or palette changes nothing and returns null. A DC
// that never had a palette selected reports the stock default as its previous one.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    auto dc = FindDC(hdc);
    if (!dc || !Find<PaletteObject>(palette))
        return nullptr;
    HGDIOBJ old = dc->m_state.palette ? dc->m_state.palette : GetStockObject(DEFAULT_PALETTE);
    dc->m_state.palette = palette;
    return (HPALETTE)old;
}

// Nothing is ever mapped on a true-colour device, so a valid DC always reports 0 entries.
UINT RealizePalette(HDC hdc) {
    return FindDC(hdc) ? 0 : GDI_ERROR;
}

// Valid indices are 0 to DEFAULT_GUI_FONT except 9, which MakeStock leaves unfilled.
HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT || index == 9)
        return nullptr;
    return Stock(index);
}

// Only the low four style bits are kept. A width of 0 or less becomes 1.
HPEN CreatePen(int style, int width, COLORREF color) {
    auto p = std::make_shared<PenObject>();
    p->m_style = style & PS_STYLE_MASK;
    p->m_width = std::max(1, width);
    p->m_color = color;
    return (HPEN)AddObject(p);
}
// Only lopnWidth.x is used as the width.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    return pen ? CreatePen((int)pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}
HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<BrushObject>();
    b->m_color = color;
    return (HBRUSH)AddObject(b);
}
// Hatch indices outside HS_HORIZONTAL..HS_DIAGCROSS give no brush.
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto b = std::make_shared<BrushObject>();
    b->m_style = BS_HATCHED;
    b->m_hatch = hatch;
    b->m_color = color;
    return (HBRUSH)AddObject(b);
}
// The pixels are copied now, so later drawing into the bitmap leaves the brush as it was. The
// flush makes Cairo's pending drawing visible in the raw data first. The pattern has the bitmap's
// full size.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bmp = Find<BitmapObject>(bitmap);
    if (!bmp)
        return nullptr;
    auto b = std::make_shared<BrushObject>();
    b->m_style = BS_PATTERN;
    cairo_surface_flush(bmp->m_surface);
    int w = cairo_image_surface_get_width(bmp->m_surface), h = cairo_image_surface_get_height(bmp->m_surface);
    int stride = cairo_image_surface_get_stride(bmp->m_surface);
    unsigned char* data = cairo_image_surface_get_data(bmp->m_surface);
    b->m_patternWidth = w;
    b->m_patternHeight = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->m_pattern.push_back(reinterpret_cast<uint32_t*>(data + y * stride)[x]);
    return (HBRUSH)AddObject(b);
}
// BS_NULL returns the stock null brush rather than a new object. For BS_PATTERN, lbHatch carries
// the bitmap handle. Any other style is made a solid brush.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return nullptr;
    if (brush->lbStyle == BS_NULL)
        return (HBRUSH)GetStockObject(NULL_BRUSH);
    if (brush->lbStyle == BS_HATCHED)
        return CreateHatchBrush((int)brush->lbHatch, brush->lbColor);
    if (brush->lbStyle == BS_PATTERN)
        return CreatePatternBrush((HBITMAP)brush->lbHatch);
    return CreateSolidBrush(brush->lbColor);
}
// The face name is forced to end within LF_FACESIZE, whatever the caller's buffer held.
HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font)
        return nullptr;
    auto f = std::make_shared<FontObject>();
    f->m_logfont = *font;
    f->m_logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return (HFONT)AddObject(f);
}
// A null face leaves the name empty.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCTSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = (BYTE)italic;
    lf.lfUnderline = (BYTE)underline;
    lf.lfStrikeOut = (BYTE)strikeOut;
    lf.lfCharSet = (BYTE)charSet;
    lf.lfOutPrecision = (BYTE)outPrecision;
    lf.lfClipPrecision = (BYTE)clipPrecision;
    lf.lfQuality = (BYTE)quality;
    lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

namespace {
// The pixels of large image surfaces just destroyed, kept for the next surface that fits in them. A
// window's paint makes its back buffer anew each time, and fresh pages cost a fault each (on a virtual
// machine, microseconds a page): a list painted each frame while a pass adds rows spent most of its paint
// on them. A few buffers are kept, the oldest given back first; small surfaces take the heap as before.
class PixelPool {
public:
    // Surfaces below 64 KiB or above 16 MiB bypass the pool. Buffers are sized in 256 KiB steps,
    // and at most four are kept.
    static constexpr size_t kLeastBytes = 64u << 10;
    static constexpr size_t kGrain = 256u << 10;
    static constexpr size_t kMostBytes = 16u << 20;  // a page to print is not kept
    static constexpr size_t kMostKept = 4;

    // A kept buffer of at least `bytes` (the smallest), or a new one; `capacity` gets its size.
    unsigned char* Take(size_t bytes, size_t& capacity) {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            size_t best = m_kept.size();
            for (size_t i = 0; i < m_kept.size(); ++i)
                if (m_kept[i].bytes >= bytes &&
                    (best == m_kept.size() || m_kept[i].bytes < m_kept[best].bytes))
                    best = i;
            if (best < m_kept.size()) {
                unsigned char* data = m_kept[best].data;
                capacity = m_kept[best].bytes;
                m_kept.erase(m_kept.begin() + (long)best);
                return data;
            }
        }
        // Rounded up, so that a paint of a few more rows takes the buffer of the last one.
        capacity = (bytes + kGrain - 1) / kGrain * kGrain;
        // capacity is a multiple of 256 KiB and so of 64, meeting aligned_alloc's rule that the
        // size be a multiple of the alignment. A 300 KiB request allocates 512 KiB.
        return static_cast<unsigned char*>(std::aligned_alloc(64, capacity));
    }
    // When four buffers are already kept, the oldest is dropped to make room. It is freed after
    // the lock is released; free on null does nothing.
    void Give(unsigned char* data, size_t bytes) {
        unsigned char* drop = nullptr;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_kept.size() == kMostKept) {
                drop = m_kept.front().data;
                m_kept.erase(m_kept.begin());
            }
            m_kept.push_back(Kept{data, bytes});
        }
        std::free(drop);
    }

private:
    struct Kept {
        unsigned char* data;
        size_t bytes;
    };
    std::mutex m_mutex;
    std::vector<Kept> m_kept;
};

// Never destroyed: a surface may go after static destruction has begun.
PixelPool& Pixels() {
    static PixelPool* pool = new PixelPool;
    return *pool;
}

// Records the buffer's full capacity, not the surface's size, so the pool can later hand it to a
// larger surface.
struct PooledPixels {
    unsigned char* data;
    size_t bytes;
};
// Only the key's address matters to Cairo; its contents are never read.
const cairo_user_data_key_t kPooledPixels{};

// Runs when Cairo frees the surface's user data, putting the buffer back in the pool and freeing
// the record.
void GivePixelsBack(void* p) {
    auto* pooled = static_cast<PooledPixels*>(p);
    Pixels().Give(pooled->data, pooled->bytes);
    delete pooled;
}

// An ARGB32 surface, its pixels from the pool when large; its contents undefined.
cairo_surface_t* NewImageSurface(int width, int height) {
    // A width Cairo cannot stride gives a negative stride. That counts as 0 bytes, so it takes the
    // plain heap path.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const size_t bytes = stride > 0 ? (size_t)stride * (size_t)height : 0;
    // 100x100 is 40,000 bytes, below 64 KiB, so it uses the heap. 800x600 is 1,920,000 bytes, so
    // it uses the pool. 2480x3508 is about 34.8 MB, above 16 MiB, so it uses the heap.
    if (bytes < PixelPool::kLeastBytes || bytes > PixelPool::kMostBytes)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    size_t capacity = 0;
    unsigned char* data = Pixels().Take(bytes, capacity);
    if (!data)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
    // If the surface cannot be made over the buffer or cannot carry the record, nothing would
    // return the buffer on destruction. It is given back here by hand, and a heap surface is made
    // instead.
    auto* pooled = new PooledPixels{data, capacity};
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kPooledPixels, pooled, GivePixelsBack) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        GivePixelsBack(pooled);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return s;
}
}  // namespace

// Sizes below 1 become 1. Every pixel is written opaque with `fill`, because pooled pixels hold
// whatever the last surface left. The flush and mark_dirty bracket the direct writes as Cairo
// requires.
cairo_surface_t* CreateImageSurface(int width, int height, COLORREF fill) {
    width = std::max(1, width);
    height = std::max(1, height);
    cairo_surface_t* s = NewImageSurface(width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    uint32_t px = PixelFromColor(fill);
    for (int y = 0; y < height; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(data + y * stride), width, px);
    cairo_surface_mark_dirty(s);
    return s;
}

// Refuses non-positive sizes and more than 2^28 pixels. The planes argument is ignored. Only 1 and
// 32 bits per pixel have their bits read; any other depth starts black and is recorded as 32.
HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || (long long)width * height > (1LL << 28))
        return nullptr;
    auto b = std::make_shared<BitmapObject>();
    b->m_surface = CreateImageSurface(width, height, RGB(0, 0, 0));
    if (!b->m_surface)
        return nullptr;
    b->m_bitsPixel = bitsPerPixel == 1 ? 1 : 32;
    if (bits) {
        cairo_surface_flush(b->m_surface);
        unsigned char* data = cairo_image_surface_get_data(b->m_surface);
        int stride = cairo_image_surface_get_stride(b->m_surface);
        const unsigned char* src = static_cast<const unsigned char*>(bits);
        if (bitsPerPixel == 1) {
            // 1-bit rows are padded to 16-bit words: width 20 gives (35/16)*2 = 4 bytes a row.
            // Bits are read most significant first. A set bit becomes opaque white and a clear bit
            // opaque black.
            int srcStride = ((width + 15) / 16) * 2;  // word-aligned rows
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    bool set = (src[y * srcStride + x / 8] >> (7 - x % 8)) & 1;
                    reinterpret_cast<uint32_t*>(data + y * stride)[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
                }
        } else if (bitsPerPixel == 32) {
            // 32-bit source rows are tightly packed at width*4 bytes and copied as they are.
            for (int y = 0; y < height; ++y)
                std::memcpy(data + y * stride, src + (size_t)y * width * 4, (size_t)width * 4);
        }
        cairo_surface_mark_dirty(b->m_surface);
    }
    return (HBITMAP)AddObject(b);
}

// The DC argument is unused; the bitmap is always 32-bit.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    return CreateBitmap(width, height, 1, 32, nullptr);
}

cairo_surface_t* GetBitmapSurface(HBITMAP bitmap) {
    auto b = Find<BitmapObject>(bitmap);
    return b ? b->m_surface : nullptr;
}

// Corners are put in order, so CreateRectRgn(10,10,0,0) covers {0,0,10,10}.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_shared<RegionObject>();
    r->m_region.Union(
        RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return (HRGN)AddObject(r);
}
HRGN CreateRectRgnIndirect(const RECT* rc) {
    return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}
// RGN_COPY needs no second region. The result is built in a local copy before assigning it to dst,
// so dst may be the same handle as a or b. The return value is the new region's complexity.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto d = Find<RegionObject>(dst), ra = Find<RegionObject>(a), rb = Find<RegionObject>(b);
    if (!d || !ra || (mode != RGN_COPY && !rb))
        return ERROR;
    Region result = ra->m_region;
    switch (mode) {
        case RGN_AND:
            result.Intersect(rb->m_region);
            break;
        case RGN_OR:
            result.Union(rb->m_region);
            break;
        case RGN_DIFF:
            result.Subtract(rb->m_region);
            break;
        // XOR is computed as (a ∪ b) minus (a ∩ b).
        case RGN_XOR: {
            Region both = ra->m_region;
            both.Intersect(rb->m_region);
            result.Union(rb->m_region);
            result.Subtract(both);
            break;
        }
        case RGN_COPY:
            break;
        default:
            return ERROR;
    }
    d->m_region = result;
    return d->m_region.Complexity();
}
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto r = Find<RegionObject>(rgn);
    if (!r)
        return FALSE;
    r->m_region = Region(RECT{left, top, right, bottom});
    return TRUE;
}
// Returns the region's complexity alongside its bounds.
int GetRgnBox(HRGN rgn, LPRECT rc) {
    auto r = Find<RegionObject>(rgn);
    if (!r || !rc)
        return ERROR;
    *rc = r->m_region.Bounds();
    return r->m_region.Complexity();
}
BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = Find<RegionObject>(rgn);
    return r && r->m_region.Contains(x, y);
}
int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = Find<RegionObject>(rgn);
    if (!r)
        return ERROR;
    r->m_region.Offset(dx, dy);
    return r->m_region.Complexity();
}

// DCs must go through DeleteDC. Stock objects report success but stay. A bitmap still selected
// into a memory DC is refused until it is deselected or that DC is gone.
BOOL DeleteObject(HGDIOBJ object) {
    auto obj = FindObject(object);
    if (!obj || dynamic_cast<DeviceContext*>(obj.get()))
        return FALSE;
    if (obj->m_stock)
        return TRUE;
    if (auto bmp = std::dynamic_pointer_cast<BitmapObject>(obj); bmp && bmp->m_selected)
        return FALSE;
    return RemoveObject(object);
}

DWORD GetObjectType(HGDIOBJ object) {
    auto obj = FindObject(object);
    return obj ? obj->Type() : 0;
}

// A null buffer asks for the size needed, and a buffer too small gives 0. For bitmaps,
// bmWidthBytes is width*4 and bmBits stays null. Palettes and regions give 0.
int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    auto obj = FindObject(object);
    if (!obj)
        return 0;
    if (auto f = std::dynamic_pointer_cast<FontObject>(obj)) {
        if (!buffer)
            return sizeof(LOGFONT);
        if (size < (int)sizeof(LOGFONT))
            return 0;
        std::memcpy(buffer, &f->m_logfont, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    if (auto b = std::dynamic_pointer_cast<BitmapObject>(obj)) {
        if (!buffer)
            return sizeof(BITMAP);
        if (size < (int)sizeof(BITMAP))
            return 0;
        BITMAP bm{};
        bm.bmWidth = cairo_image_surface_get_width(b->m_surface);
        bm.bmHeight = cairo_image_surface_get_height(b->m_surface);
        bm.bmBitsPixel = (WORD)b->m_bitsPixel;
        bm.bmPlanes = 1;
        bm.bmWidthBytes = bm.bmWidth * 4;
        std::memcpy(buffer, &bm, sizeof(BITMAP));
        return sizeof(BITMAP);
    }
    if (auto p = std::dynamic_pointer_cast<PenObject>(obj)) {
        if (!buffer)
            return sizeof(LOGPEN);
        if (size < (int)sizeof(LOGPEN))
            return 0;
        // The pen width goes in lopnWidth.x, with y left at 0.
        LOGPEN lp{(UINT)p->m_style, POINT{p->m_width, 0}, p->m_color};
        std::memcpy(buffer, &lp, sizeof(LOGPEN));
        return sizeof(LOGPEN);
    }
    if (auto b = std::dynamic_pointer_cast<BrushObject>(obj)) {
        if (!buffer)
            return sizeof(LOGBRUSH);
        if (size < (int)sizeof(LOGBRUSH))
            return 0;
        LOGBRUSH lb{(UINT)b->m_style, b->m_color, (ULONG_PTR)b->m_hatch};
        std::memcpy(buffer, &lb, sizeof(LOGBRUSH));
        return sizeof(LOGBRUSH);
    }
    return 0;
}

// ---- Device contexts ---------------------------------------------------------------------------

static void InitState(DeviceContext& dc) {
    // The same defaults that Pen, Brush and Font fall back to.
    dc.m_state.pen = GetStockObject(BLACK_PEN);
    dc.m_state.brush = GetStockObject(WHITE_BRUSH);
    dc.m_state.font = GetStockObject(SYSTEM_FONT);
}

// Replaces any earlier hook. An empty function stops the notifications.
void SetDCFillHook(HDC hdc, std::function<void(const RECT&)> filled) {
    if (auto dc = FindDC(hdc))
        dc->m_onFilled = std::move(filled);
}

void SetDCSurfaceScreenPos(HDC hdc, POINT screen) {
    if (auto dc = FindDC(hdc))
        dc->m_surfaceOnScreen = screen;
}

// Example: a surface at screen (100,50) with DC origin (8,30) gives (108,80).
BOOL GetDCOrgEx(HDC hdc, LPPOINT pt) {
    auto dc = FindDC(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = POINT{dc->m_surfaceOnScreen.x + dc->m_origin.x, dc->m_surfaceOnScreen.y + dc->m_origin.y};
    return TRUE;
}

// The DC takes its own reference on the surface, so the caller still owns its reference. The clip
// rectangles are unioned and then cut to the surface. A non-null clip with no rectangles leaves
// the DC unable to draw anything.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT* clip, int clipCount) {
    if (!surface)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>();
    InitState(*dc);
    dc->SetSurface(surface);
    dc->m_origin = origin;
    RECT whole{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    if (clip) {
        for (int i = 0; i < clipCount; ++i)
            dc->m_baseClip.Union(clip[i]);
        dc->m_baseClip.Intersect(whole);
    } else {
        dc->m_baseClip = Region(whole);
    }
    return AddDC(dc);
}

// Gives the union of the clip bounds of every drawing call so far, in surface pixels.
RECT GetDCDrawnBounds(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_touched : RECT{0, 0, 0, 0};
}

cairo_surface_t* GetDCSurface(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_surface : nullptr;
}

// The source DC is unused.
HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_shared<DeviceContext>();
    InitState(*dc);
    dc->m_memory = true;
    // A new memory DC holds a 1x1 bitmap until the caller selects one.
    HBITMAP one = CreateBitmap(1, 1, 1, 32, nullptr);
    auto bmp = Find<BitmapObject>(one);
    // Marked stock so DeleteObject never removes it. It is never marked selected, so SelectObject
    // can hand it back to the caller as the previous bitmap.
    bmp->m_stock = true;
    dc->m_bitmap = one;
    dc->SetSurface(bmp->m_surface);
    dc->m_baseClip = Region(RECT{0, 0, 1, 1});
    return AddDC(dc);
}

// Only removes the handle; the destructor runs once the last shared reference is dropped.
BOOL DeleteDC(HDC hdc) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    return RemoveObject((HGDIOBJ)hdc);
}

// Bitmaps can only go into memory DCs, and one selected elsewhere is refused. Selecting the DC's
// own bitmap again is allowed. The base clip resets to the new bitmap's size, while any user clip
// stays. A region returns a clip complexity cast to a handle. Palettes are not handled here; they
// go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    auto dc = FindDC(hdc);
    auto obj = FindObject(object);
    if (!dc || !obj)
        return nullptr;
    HGDIOBJ old = nullptr;
    switch (obj->Type()) {
        case OBJ_PEN:
            old = dc->m_state.pen;
            dc->m_state.pen = object;
            break;
        case OBJ_BRUSH:
            old = dc->m_state.brush;
            dc->m_state.brush = object;
            break;
        case OBJ_FONT:
            old = dc->m_state.font;
            dc->m_state.font = object;
            break;
        case OBJ_BITMAP: {
            if (!dc->m_memory)
                return nullptr;
            auto bmp = std::static_pointer_cast<BitmapObject>(obj);
            if (bmp->m_selected && dc->m_bitmap != object)
                return nullptr;
            old = dc->m_bitmap;
            if (auto prev = Find<BitmapObject>(old))
                prev->m_selected = false;
            bmp->m_selected = true;
            dc->m_bitmap = object;
            dc->SetSurface(bmp->m_surface);
            dc->m_baseClip = Region(RECT{0, 0, cairo_image_surface_get_width(bmp->m_surface),
                                         cairo_image_surface_get_height(bmp->m_surface)});
            break;
        }
        case OBJ_REGION:
            return (HGDIOBJ)(LONG_PTR)SelectClipRgn(hdc, (HRGN)object);
        default:
            return nullptr;
    }
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->m_state.pen;
        case OBJ_BRUSH:
            return dc->m_state.brush;
        case OBJ_FONT:
            return dc->m_state.font;
        case OBJ_BITMAP:
            return dc->m_bitmap;
        case OBJ_PAL:
            // With no palette selected, reports the stock default.
            return dc->m_state.palette ? dc->m_state.palette : GetStockObject(DEFAULT_PALETTE);
        default:
            return nullptr;
    }
}

// Pushes a copy of the whole state, user clip included, and returns the new 1-based depth. The
// surface, bitmap and base clip are not saved.
int SaveDC(HDC hdc) {
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    dc->m_saved.push_back(dc->m_state);
    return (int)dc->m_saved.size();
}

// A positive `saved` names a level; a negative one counts back from the top. With 3 saved, -1
// gives index 2, restores level 3 and leaves 2 saved. RestoreDC(dc, 1) empties the stack. Levels
// above the restored one are discarded.
BOOL RestoreDC(HDC hdc, int saved) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    int n = (int)dc->m_saved.size();
    int index = saved < 0 ? n + saved : saved - 1;
    if (index < 0 || index >= n)
        return FALSE;
    dc->m_state = dc->m_saved[(size_t)index];
    dc->m_saved.resize((size_t)index);
    return TRUE;
}

// Each generated setter stores the value as given and returns the previous one, or 0 for an
// unknown DC.
#define DC_FIELD(name, type, field)         \
    type Set##name(HDC hdc, type value) {   \
        auto dc = FindDC(hdc);              \
        if (!dc)                            \
            return (type)0;                 \
        type old = (type)dc->m_state.field; \
        dc->m_state.field = value;          \
        return old;                         \
    }
DC_FIELD(TextColor, COLORREF, textColor)
DC_FIELD(BkColor, COLORREF, bkColor)
DC_FIELD(BkMode, int, bkMode)
DC_FIELD(ROP2, int, rop2)
DC_FIELD(TextAlign, UINT, textAlign)
#undef DC_FIELD

COLORREF GetTextColor(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_state.textColor : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_state.bkColor : CLR_INVALID;
}
int GetBkMode(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_state.bkMode : 0;
}
// MM_TEXT resets both extents to 1:1. Example for MM_LOMETRIC at 96 dpi: window (254,254) and
// viewport (96,-96), so 254 logical units make 96 pixels and y grows upwards. Switching to a free
// mode keeps whatever extents were set.
int SetMapMode(HDC hdc, int mode) {
    auto dc = FindDC(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DCState& st = dc->m_state;
    int old = st.mapMode;
    st.mapMode = mode;
    // The fixed modes are so many units to the inch, y growing upwards; the free ones keep the extents
    // they had.
    int perInch = 0;
    switch (mode) {
        case MM_TEXT:
            st.windowExt = SIZE{1, 1};
            st.viewportExt = SIZE{1, 1};
            return old;
        case MM_LOMETRIC:
            perInch = 254;
            break;
        case MM_HIMETRIC:
            perInch = 2540;
            break;
        case MM_LOENGLISH:
            perInch = 100;
            break;
        case MM_HIENGLISH:
            perInch = 1000;
            break;
        case MM_TWIPS:
            perInch = 1440;
            break;
        default:
            return old;
    }
    st.windowExt = SIZE{perInch, perInch};
    // Uses the DC's own dots per inch, so printer DCs get their resolution.
    st.viewportExt = SIZE{GetDeviceCaps(hdc, LOGPIXELSX), -GetDeviceCaps(hdc, LOGPIXELSY)};
    return old;
}
int GetMapMode(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_state.mapMode : 0;
}

namespace {
// In MM_ISOTROPIC one logical unit is as long on both axes: the viewport extent giving more units per
// pixel than the other is shortened to match, keeping its sign.
void MakeIsotropic(DCState& st) {
    // Example: window (100,100) and viewport (400,-200) give sx = 4 and sy = 2. cx is shortened to
    // copysign(2*100, 400) = 200, making the viewport (200,-200).
    if (st.mapMode != MM_ISOTROPIC || !st.windowExt.cx || !st.windowExt.cy)
        return;
    double sx = std::abs((double)st.viewportExt.cx / st.windowExt.cx);
    double sy = std::abs((double)st.viewportExt.cy / st.windowExt.cy);
    if (sx > sy)
        st.viewportExt.cx = (LONG)std::lround(std::copysign(sy * std::abs(st.windowExt.cx), (double)st.viewportExt.cx));
    else if (sy > sx)
        st.viewportExt.cy = (LONG)std::lround(std::copysign(sx * std::abs(st.windowExt.cy), (double)st.viewportExt.cy));
}

// The member pointer picks the window or viewport extent. The old value is reported even where the
// new one is ignored. In fixed and text modes nothing changes, yet the result is TRUE; a zero
// component fails with no change.
BOOL SetExtent(HDC hdc, SIZE DCState::*field, int x, int y, LPSIZE old) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    DCState& st = dc->m_state;
    if (old)
        *old = st.*field;
    // Only the free modes take extents; zero is no extent.
    if (st.mapMode != MM_ISOTROPIC && st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    st.*field = SIZE{x, y};
    MakeIsotropic(st);
    return TRUE;
}
}  // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old) {
    return SetExtent(dc, &DCState::windowExt, x, y, old);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old) {
    return SetExtent(dc, &DCState::viewportExt, x, y, old);
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE size) {
    auto dc = FindDC(hdc);
    if (!dc || !size)
        return FALSE;
    *size = dc->m_state.windowExt;
    return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE size) {
    auto dc = FindDC(hdc);
    if (!dc || !size)
        return FALSE;
    *size = dc->m_state.viewportExt;
    return TRUE;
}
// The new extents come from MulDiv's rounding. A component that rounds to 0, such as 1 scaled by
// 1/3, makes SetExtent fail.
BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old) {
    auto dc = FindDC(hdc);
    if (!dc || !xDenom || !yDenom)
        return FALSE;
    SIZE e = dc->m_state.viewportExt;
    return SetViewportExtEx(hdc, MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom), old);
}
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old) {
    auto dc = FindDC(hdc);
    if (!dc || !xDenom || !yDenom)
        return FALSE;
    SIZE e = dc->m_state.windowExt;
    return SetWindowExtEx(hdc, MulDiv(e.cx, xNum, xDenom), MulDiv(e.cy, yNum, yDenom), old);
}

// Device points here are relative to the DC origin, so m_origin is taken off after mapping. Zero
// points with a null array succeed.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    auto dc = FindDC(hdc);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = POINT{dc->DevX(points[i].x) - dc->m_origin.x, dc->DevY(points[i].y) - dc->m_origin.y};
    return TRUE;
}
// The inverse of LPtoDP. Scale rounds both ways, so a round trip in a scaled mode can land a unit
// away.
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    auto dc = FindDC(hdc);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = POINT{dc->LogX(points[i].x + dc->m_origin.x), dc->LogY(points[i].y + dc->m_origin.y)};
    return TRUE;
}
// Accepts only BLACKONWHITE through HALFTONE; anything else fails with 0 and keeps the old mode.
int SetStretchBltMode(HDC hdc, int mode) {
    auto dc = FindDC(hdc);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    int old = dc->m_state.stretchMode;
    dc->m_state.stretchMode = mode;
    return old;
}
int GetStretchBltMode(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc ? dc->m_state.stretchMode : 0;
}

// Reports the old origin before changing it. Offsetting adds to the current origin; otherwise it
// is replaced.
static BOOL SetOrigin(HDC hdc, POINT DCState::*field, int x, int y, LPPOINT old, bool offset) {
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    POINT& p = dc->m_state.*field;
    if (old)
        *old = p;
    if (offset) {
        p.x += x;
        p.y += y;
    } else {
        p = POINT{x, y};
    }
    return TRUE;
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return SetOrigin(dc, &DCState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
    return SetOrigin(dc, &DCState::viewportOrg, dx, dy, old, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return SetOrigin(dc, &DCState::windowOrg, x, y, old, false);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
    return SetOrigin(dc, &DCState::windowOrg, dx, dy, old, true);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
    return SetOrigin(dc, &DCState::brushOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
    auto dc = FindDC(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->m_state.viewportOrg;
    return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
    auto dc = FindDC(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->m_state.windowOrg;
    return TRUE;
}

// Answers without a DC where the value is fixed; dots per inch default to 96. HORZSIZE and
// VERTSIZE are millimetres: 1920 pixels at 96 dpi give 1920*254/960 = 508.
int GetDeviceCaps(HDC hdc, int index) {
    auto dc = FindDC(hdc);
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dc ? dc->m_logPixels : 96;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case SIZEPALETTE:  // true colour: no palette
            return 0;
        case COLORRES:
            return 24;
        case RASTERCAPS:
            return RC_BITBLT | RC_STRETCHBLT;
        case HORZRES:
            return dc && dc->m_surface ? cairo_image_surface_get_width(dc->m_surface) : 0;
        case VERTRES:
            return dc && dc->m_surface ? cairo_image_surface_get_height(dc->m_surface) : 0;
        case PHYSICALWIDTH:
        case PHYSICALHEIGHT:
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY:
            return PrinterCaps(hdc, index);
        case HORZSIZE:
            return dc && dc->m_surface ? cairo_image_surface_get_width(dc->m_surface) * 254 / (dc->m_logPixels * 10) : 0;
        case VERTSIZE:
            return dc && dc->m_surface ? cairo_image_surface_get_height(dc->m_surface) * 254 / (dc->m_logPixels * 10) : 0;
        default:
            return 0;
    }
}

// Clip rectangles given in logical units are kept relative to the DC origin, like Windows' device units.
static RECT LogicalToOriginRelative(const DeviceContext& dc, int left, int top, int right, int bottom) {
    // Mapped corners may swap on flipped axes. DevRect orders them, and the surface origin is
    // removed.
    RECT r = dc.DevRect(left, top, right, bottom);
    OffsetRect(&r, -dc.m_origin.x, -dc.m_origin.y);
    return r;
}

// The bounds are mapped back with LogX/LogY and reordered, because a mapping with y upwards turns
// top and bottom round.
int GetClipBox(HDC hdc, LPRECT rc) {
    auto dc = FindDC(hdc);
    if (!dc || !rc)
        return ERROR;
    Region clip = dc->Clip();
    RECT b = clip.Bounds();
    // Back to logical units, corners in order.
    int l = dc->LogX(b.left), r = dc->LogX(b.right), t = dc->LogY(b.top), bt = dc->LogY(b.bottom);
    *rc = RECT{std::min(l, r), std::min(t, bt), std::max(l, r), std::max(t, bt)};
    return clip.Complexity();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDC(hdc);
    if (!dc)
        return ERROR;
    RECT r = LogicalToOriginRelative(*dc, left, top, right, bottom);
    // Without a user clip the whole base clip is visible, so the first user clip starts as the
    // base clip made origin-relative. Intersecting an empty region would leave nothing.
    if (!dc->m_state.hasUserClip) {
        Region base = dc->m_baseClip;
        base.Offset(-dc->m_origin.x, -dc->m_origin.y);
        dc->m_state.userClip = base;
        dc->m_state.hasUserClip = true;
    }
    dc->m_state.userClip.Intersect(r);
    return dc->Clip().Complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDC(hdc);
    if (!dc)
        return ERROR;
    RECT r = LogicalToOriginRelative(*dc, left, top, right, bottom);
    // The same seeding as in IntersectClipRect, so the excluded rectangle is cut from everything
    // currently visible.
    if (!dc->m_state.hasUserClip) {
        Region base = dc->m_baseClip;
        base.Offset(-dc->m_origin.x, -dc->m_origin.y);
        dc->m_state.userClip = base;
        dc->m_state.hasUserClip = true;
    }
    dc->m_state.userClip.Subtract(r);
    return dc->Clip().Complexity();
}

// A null region removes the user clip. Otherwise the region is copied, so later changes to the
// region object leave the DC alone. It is taken as device units relative to the DC origin, without
// the logical mapping.
int SelectClipRgn(HDC hdc, HRGN rgn) {
    auto dc = FindDC(hdc);
    if (!dc)
        return ERROR;
    if (!rgn) {
        dc->m_state.hasUserClip = false;
        dc->m_state.userClip.Clear();
    } else {
        auto r = Find<RegionObject>(rgn);
        if (!r)
            return ERROR;
        dc->m_state.userClip = r->m_region;  // device units, relative to the DC origin
        dc->m_state.hasUserClip = true;
    }
    return dc->Clip().Complexity();
}

// The logical rectangle is mapped to surface pixels and tested against the current clip.
BOOL RectVisible(HDC hdc, const RECT* rc) {
    auto dc = FindDC(hdc);
    if (!dc || !rc)
        return FALSE;
    return dc->Clip().Intersects(
        dc->DevRect(rc->left, rc->top, rc->right, rc->bottom));
}

BOOL PtVisible(HDC hdc, int x, int y) {
    auto dc = FindDC(hdc);
    return dc && dc->Clip().Contains(dc->DevX(x), dc->DevY(y));
}

// ---- System colours ---------------------------------------------------------------------------

namespace {
// Indexed by the COLOR_ constants 0 to 30; GetSysColor and the other functions bound their index
// checks at 31.
const COLORREF kClassic[31] = {RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
                               RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
                               RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
                               RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
                               RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
                               RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
                               RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
                               RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200)};
// Guards g_colors, g_colorBrushes and g_colorsInit together.
std::mutex g_colorMutex;
COLORREF g_colors[31];
HBRUSH g_colorBrushes[31];
bool g_colorsInit = false;

// Callers must hold g_colorMutex. The first call copies the Classic table; later calls do nothing.
void InitColors() {
    if (g_colorsInit)
        return;
    std::copy(std::begin(kClassic), std::end(kClassic), g_colors);
    g_colorsInit = true;
}
}  // namespace

// An index out of range gives 0, which is black.
DWORD GetSysColor(int index) {
    std::lock_guard<std::mutex> g(g_colorMutex);
    InitColors();
    return index >= 0 && index < 31 ? g_colors[index] : 0;
}

// One brush per index is made on first use and then returned every time. It is stock, so
// DeleteObject never removes it.
HBRUSH GetSysColorBrush(int index) {
    std::lock_guard<std::mutex> g(g_colorMutex);
    InitColors();
    if (index < 0 || index >= 31)
        return nullptr;
    if (!g_colorBrushes[index]) {
        auto b = std::make_shared<BrushObject>();
        b->m_color = g_colors[index];
        b->m_stock = true;
        g_colorBrushes[index] = (HBRUSH)AddObject(b);
    }
    return g_colorBrushes[index];
}

void SetSysColorForTest(int index, COLORREF color) {
    std::lock_guard<std::mutex> g(g_colorMutex);
    InitColors();
    if (index < 0 || index >= 31)
        return;
    g_colors[index] = color;
    // Updating the existing brush in place lets handles already handed out draw with the new
    // colour.
    if (auto b = Find<BrushObject>(g_colorBrushes[index]))
        b->m_color = color;
}

// Takes the lock once per index through SetSysColorForTest, so brushes already created also return
// to the Classic colours.
void ResetSysColors() {
    for (int i = 0; i < 31; ++i)
        SetSysColorForTest(i, kClassic[i]);
}
