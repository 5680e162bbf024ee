/*
 * Decodes device-independent bitmaps into 32-bit bitmaps and draws them, and writes bitmaps back
 * out as DIB rows. Parse turns a core or info header into a DibFormat holding the size, row order,
 * depth, channel masks, a 0xFFRRGGBB colour table and the row stride. DecodeRect then uses
 * RowFromBottom and Pixel to fill a new 32-bit bitmap top row first, and BlitDecoded stretches
 * that bitmap onto the target DC through a memory DC. SetDIBitsToDevice, StretchDIBits and
 * CreateDIBitmap all take this path. GetDIBits goes the other way, from a bitmap's cairo surface
 * into 1-, 24- or 32-bit rows, and CreateHalftonePalette builds a fixed 256-colour palette.
 */
#include "platform/gdi/Dib.h"

#include <cstring>

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {

// The layout Parse reads from a DIB header. The masks are in red, green, blue order. After a
// successful Parse, table has 2^min(bpp, 8) entries, so any 1-, 4- or 8-bit pixel value indexes it
// in range. stride is the row size rounded up to a whole number of 4-byte words.
struct DibFormat {
    int width = 0;
    // The sign of the header height goes into topDown. This field keeps only its magnitude.
    int height = 0;  // rows, positive
    bool topDown = false;
    int bpp = 0;
    bool bitfields = false;
    uint32_t masks[3] = {0, 0, 0};
    std::vector<uint32_t> table;  // 0xFFRRGGBB
    size_t stride = 0;
};

// Counts trailing zero bits, giving the shift of the mask's lowest set bit. For example, 0x03E0
// gives 5, and a zero mask gives 0.
int MaskShift(uint32_t m) {
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}

// Counts the run of ones that starts at the mask's lowest set bit. For example, 0x03E0 gives 5 and
// 0xFF0000 gives 8. Only the first contiguous run is counted.
int MaskBits(uint32_t m) {
    m >>= MaskShift(m);
    int n = 0;
    while (m & 1) {
        m >>= 1;
        ++n;
    }
    return n;
}

// A masked component scaled to 8 bits.
uint32_t Component(uint32_t v, uint32_t mask) {
    // A zero mask yields 0. Fields narrower than 8 bits are scaled so that full scale maps to 255.
    // For example, a 5-bit value of 16 gives 16*255/31 = 131. Wider fields keep their top 8 bits,
    // so a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (!mask)
        return 0;
    int bits = MaskBits(mask);
    uint32_t c = (v & mask) >> MaskShift(mask);
    if (bits >= 8)
        return c >> (bits - 8);
    uint32_t max = (1u << bits) - 1;
    return max ? c * 255 / max : 0;
}

// Parse rejects the following: a null info, compression other than BI_RGB or BI_BITFIELDS,
// bitfields at depths other than 16 or 32, a non-positive size, more than 2^28 pixels, and
// unsupported depths. The colour table starts right after the header. Its entries are 3 bytes for
// a core header and 4 bytes otherwise. With DIB_PAL_COLORS, the entries are 2-byte indices into
// the DC's selected palette, or into the stock default palette when the DC is null or has none.
bool Parse(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibFormat& f) {
    if (!info)
        return false;
    const BYTE* raw = reinterpret_cast<const BYTE*>(info);
    DWORD size = info->bmiHeader.biSize;
    size_t colors = 0;
    const BYTE* table = nullptr;
    int entry = 4;
    if (size == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info);
        f.width = core->bcWidth;
        f.height = core->bcHeight;
        f.bpp = core->bcBitCount;
        // Core headers carry no used-colour count, so an indexed core DIB always has a full table
        // of 2^bpp entries.
        colors = f.bpp <= 8 ? (size_t)1 << f.bpp : 0;
        table = raw + size;
        entry = 3;
    } else if (size >= sizeof(BITMAPINFOHEADER)) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
            return false;
        f.width = h.biWidth;
        // A negative height marks a top-down DIB. A magnitude beyond INT32_MAX becomes 0, so the
        // size check below rejects it rather than negating INT_MIN.
        f.height = h.biHeight < 0 ? -(long long)h.biHeight > INT32_MAX ? 0 : -h.biHeight : h.biHeight;
        f.topDown = h.biHeight < 0;
        f.bpp = h.biBitCount;
        f.bitfields = h.biCompression == BI_BITFIELDS;
        if (f.bitfields && f.bpp != 16 && f.bpp != 32)
            return false;
        // The three masks are read from the bytes just past the header, as red, green, blue.
        if (f.bitfields)
            std::memcpy(f.masks, raw + size, sizeof(f.masks));
        else if (f.bpp <= 8)
            colors = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << f.bpp) : 1u << f.bpp;
        table = raw + size;
    } else {
        return false;
    }
    // The 2^28-pixel cap bounds the size of the decoded 32-bit bitmap.
    if (f.width <= 0 || f.height <= 0 || (long long)f.width * f.height > (1LL << 28))
        return false;
    if (f.bpp != 1 && f.bpp != 4 && f.bpp != 8 && f.bpp != 16 && f.bpp != 24 && f.bpp != 32)
        return false;
    // A 16-bit BI_RGB DIB is treated as 5-5-5 with these masks. This way Pixel's 16-bit case
    // always has masks to work with.
    if (!f.bitfields && f.bpp == 16) {
        f.masks[0] = 0x7C00;
        f.masks[1] = 0x03E0;
        f.masks[2] = 0x001F;
        f.bitfields = true;
    }
    // For example, width 10 at 24 bpp gives (240 + 31) / 32 = 8 words, which is 32 bytes.
    f.stride = (((size_t)f.width * f.bpp + 31) / 32) * 4;
    std::vector<PALETTEENTRY> palette;
    if (usage == DIB_PAL_COLORS) {
        HGDIOBJ pal = dc && dc->m_state.palette ? dc->m_state.palette : GetStockObject(DEFAULT_PALETTE);
        if (auto p = Find<PaletteObject>(pal))
            palette = p->m_entries;
    }
    // Every entry starts as opaque black. Entries beyond the colour count, or those whose palette
    // index is out of range, therefore decode as black.
    f.table.assign((size_t)1 << std::min(f.bpp, 8), 0xFF000000u);
    for (size_t i = 0; i < colors && i < f.table.size(); ++i) {
        if (usage == DIB_PAL_COLORS) {
            WORD index;
            std::memcpy(&index, table + i * 2, 2);
            if (index < palette.size())
                f.table[i] = PixelFromColor(RGB(palette[index].peRed, palette[index].peGreen, palette[index].peBlue));
        } else {
            const BYTE* e = table + i * entry;
            // Table entries are stored blue, green, red, and this line reorders them into
            // 0xFFRRGGBB.
            f.table[i] = 0xFF000000u | ((uint32_t)e[2] << 16) | ((uint32_t)e[1] << 8) | e[0];
        }
    }
    return true;
}

// The pixel at column x of a row's bytes.
uint32_t Pixel(const DibFormat& f, const BYTE* row, int x) {
    // Indexed pixels pack the most significant bits first. At 1 bpp, x = 5 reads byte 0 shifted
    // right by 2. At 4 bpp, even columns take the high nibble. The default branch handles 32 bpp,
    // the only depth left after Parse. Without bitfields it ignores the top byte and forces full
    // alpha.
    switch (f.bpp) {
        case 1:
            return f.table[(row[x / 8] >> (7 - x % 8)) & 1];
        case 4:
            return f.table[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
        case 8:
            return f.table[row[x]];
        case 16: {
            // 16-bit pixels are little-endian: low byte first.
            uint32_t v = (uint32_t)row[x * 2] | ((uint32_t)row[x * 2 + 1] << 8);
            return 0xFF000000u | (Component(v, f.masks[0]) << 16) | (Component(v, f.masks[1]) << 8) |
                   Component(v, f.masks[2]);
        }
        case 24:
            return 0xFF000000u | ((uint32_t)row[x * 3 + 2] << 16) | ((uint32_t)row[x * 3 + 1] << 8) | row[x * 3];
        default: {
            uint32_t v;
            std::memcpy(&v, row + (size_t)x * 4, 4);
            if (!f.bitfields)
                return 0xFF000000u | (v & 0x00FFFFFFu);
            return 0xFF000000u | (Component(v, f.masks[0]) << 16) | (Component(v, f.masks[1]) << 8) |
                   Component(v, f.masks[2]);
        }
    }
}

// The bytes of the row `bottomIndex` rows up from the DIB's bottom, when `bits` holds it.
const BYTE* RowFromBottom(const DibFormat& f, const void* bits, int bottomIndex, UINT startScan, UINT lines) {
    // Rows outside the DIB give null. A top-down buffer holds the whole image with its top row
    // first, so startScan and lines are ignored; for example, height 10 and bottomIndex 0 gives
    // memory row 9. A bottom-up buffer holds only rows startScan through startScan + lines - 1,
    // with startScan at offset 0. Any other row gives null.
    if (bottomIndex < 0 || bottomIndex >= f.height)
        return nullptr;
    size_t memRow;
    if (f.topDown) {
        memRow = (size_t)(f.height - 1 - bottomIndex);
    } else {
        if ((UINT)bottomIndex < startScan || (UINT)bottomIndex >= startScan + lines)
            return nullptr;
        memRow = (size_t)(bottomIndex - (int)startScan);
    }
    return static_cast<const BYTE*>(bits) + memRow * f.stride;
}

// A 32-bit bitmap holding the source rectangle (y counted from the DIB's bottom row), top row first.
HBITMAP DecodeRect(const DibFormat& f, const void* bits, int xSrc, int ySrc, int w, int h, UINT startScan,
                   UINT lines) {
    // If the bitmap has no surface, it is returned unfilled.
    HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
    cairo_surface_t* s = GetBitmapSurface(bmp);
    if (!s)
        return bmp;
    // The surface is flushed before its memory is written directly, and marked dirty afterwards,
    // so cairo sees the new pixels.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int j = 0; j < h; ++j) {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + (size_t)j * stride);
        // Output row j is the source row ySrc + h - 1 - j, counted from the bottom. For example,
        // with ySrc 0 and h 4, output row 0 reads bottom row 3.
        const BYTE* row = RowFromBottom(f, bits, ySrc + h - 1 - j, startScan, lines);
        for (int i = 0; i < w; ++i) {
            int x = xSrc + i;
            // Columns outside the DIB, and rows the buffer does not hold, become opaque black.
            out[i] = row && x >= 0 && x < f.width ? Pixel(f, row, x) : 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(s);
    return bmp;
}

// The decoded bitmap is selected into a temporary memory DC compatible with dc, and the source
// area (0, 0, sw, sh) is stretched to the destination. The old object is selected back before the
// DC is deleted, so the caller's DeleteObject does not find bmp still selected.
BOOL BlitDecoded(HDC dc, HBITMAP bmp, int x, int y, int w, int h, int sw, int sh, DWORD rop) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    BOOL ok = StretchBlt(dc, x, y, w, h, mem, 0, 0, sw, sh, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}

}  // namespace

// This returns the number of scan lines. For a top-down DIB that is height; otherwise it is lines
// capped at the DIB's height. A destination wholly clipped away still returns that count. Failure
// to decode or blit returns 0.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT colorUse) {
    auto dc = FindDC(hdc);
    DibFormat f;
    if (!dc || !bits || !Parse(info, colorUse, dc.get(), f) || width == 0 || height == 0 ||
        (long long)width * height > (1LL << 28))
        return 0;
    const int result = (int)(f.topDown ? height : std::min<UINT>(lines, (UINT)f.height));
    int w = (int)width, h = (int)height;
    // Only the part the clip lets through is decoded: a background picture painted under windows that
    // cover most of it (or all of it) costs what shows. Pixels map one to one without a scaling mapping.
    const DCState& st = dc->m_state;
    // Trimming works in device pixels but shifts logical x and y by the same amounts. That only
    // holds when window and viewport extents match, so a scaled or printer DC draws the full
    // rectangle.
    if (!dc->m_printer && st.viewportExt.cx == st.windowExt.cx && st.viewportExt.cy == st.windowExt.cy) {
        const RECT dest = dc->DevRect(x, y, x + w, y + h);
        const RECT bounds = dc->Clip().Bounds();
        RECT shown;
        if (!::IntersectRect(&shown, &dest, &bounds)) {
            dc->EffectiveClip();  // what a draw clipped away whole still counts as touched
            return result;
        }
        // For example, a destination spanning rows 10 to 110 shown from 30 to 90 gives cutTop 20
        // and cutBottom 20. y moves down 20, and ySrc moves up 20 because the drawn part's bottom
        // edge is now 20 rows higher.
        const int cutLeft = shown.left - dest.left, cutTop = shown.top - dest.top;
        const int cutBottom = dest.bottom - shown.bottom;
        x += cutLeft;
        y += cutTop;
        xSrc += cutLeft;
        ySrc += cutBottom;  // source rows count from the bottom
        w = shown.right - shown.left;
        h = shown.bottom - shown.top;
    }
    HBITMAP bmp = DecodeRect(f, bits, xSrc, ySrc, w, h, startScan, lines);
    BOOL ok = bmp && BlitDecoded(hdc, bmp, x, y, w, h, w, h, SRCCOPY);
    DeleteObject(bmp);
    return ok ? result : 0;
}

// The whole srcWidth by srcHeight source is decoded and stretched with the given raster op.
// Passing startScan 0 and the full height tells RowFromBottom that a bottom-up buffer holds every
// row. On success this returns srcHeight.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    auto dc = FindDC(hdc);
    DibFormat f;
    if (!dc || !bits || !Parse(info, usage, dc.get(), f) || srcWidth <= 0 || srcHeight <= 0 ||
        (long long)srcWidth * srcHeight > (1LL << 28))
        return 0;
    HBITMAP bmp = DecodeRect(f, bits, xSrc, ySrc, srcWidth, srcHeight, 0, (UINT)f.height);
    BOOL ok = bmp && BlitDecoded(hdc, bmp, x, y, width, height, srcWidth, srcHeight, rop);
    DeleteObject(bmp);
    return ok ? srcHeight : 0;
}

// With bits null and biBitCount 0, the header is only filled in with the surface's size as a
// 32-bit BI_RGB image, and the height is returned. Otherwise the caller's depth must be 1, 24 or
// 32, and its size must match the surface, with the height of either sign. With bits null this
// then returns after completing the header and, for 1 bpp, the table.
int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    cairo_surface_t* s = GetBitmapSurface(bitmap);
    if (!s || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    int w = cairo_image_surface_get_width(s), ht = cairo_image_surface_get_height(s);
    if (!bits && h.biBitCount == 0) {
        h.biWidth = w;
        h.biHeight = ht;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = (DWORD)((size_t)w * ht * 4);
        h.biClrUsed = 0;
        return ht;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biWidth != w || (h.biHeight != ht && h.biHeight != -ht))
        return 0;
    size_t stride = (((size_t)w * bpp + 31) / 32) * 4;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(stride * ht);
    if (bpp == 1) {
        // A 1-bpp colour table of black then white matches the bits set below for light pixels.
        info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        reinterpret_cast<RGBQUAD*>(info->bmiColors)[1] = RGBQUAD{255, 255, 255, 0};
    }
    if (!bits)
        return ht;
    if (startScan >= (UINT)ht)
        return 0;
    // The requested lines are cut to the rows from startScan to the bottom of the image.
    lines = std::min(lines, (UINT)ht - startScan);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int sstride = cairo_image_surface_get_stride(s);
    BYTE* out = static_cast<BYTE*>(bits);
    bool topDown = h.biHeight < 0;
    for (UINT r = 0; r < lines; ++r) {
        int scan = (int)(startScan + r);
        // In bottom-up order, scan 0 is the surface's last row.
        int srcRow = topDown ? scan : ht - 1 - scan;
        const uint32_t* in = reinterpret_cast<const uint32_t*>(data + (size_t)srcRow * sstride);
        BYTE* row = out + (size_t)r * stride;
        // Zeroing clears the padding bytes, and clears the 1-bpp bits before they are ORed in.
        std::memset(row, 0, stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = in[x];
            BYTE red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            if (bpp == 1) {
                // The luminance uses weights 30/59/11. For example, pure green gives 255*59/100 =
                // 150 and sets the bit (white), while pure red gives 76 and stays black.
                if ((red * 30 + green * 59 + blue * 11) / 100 >= 128)
                    row[x / 8] |= (BYTE)(0x80 >> (x % 8));
            } else if (bpp == 24) {
                row[x * 3] = blue;
                row[x * 3 + 1] = green;
                row[x * 3 + 2] = red;
            } else {
                row[x * 4] = blue;
                row[x * 4 + 1] = green;
                row[x * 4 + 2] = red;
                row[x * 4 + 3] = 0;
            }
        }
    }
    return (int)lines;
}

// The size is read from the header, which may be a core or info header; a negative height counts
// by magnitude. Without CBM_INIT, bits or info, a blank 32-bit bitmap of that size is returned.
// Otherwise the pixels are decoded from info.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header)
        return nullptr;
    int w, h;
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
        w = core->bcWidth;
        h = core->bcHeight;
    } else {
        w = header->biWidth;
        h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    }
    if (w <= 0 || h <= 0 || (long long)w * h > (1LL << 28))
        return nullptr;
    if (!(init & CBM_INIT) || !bits || !info)
        return CreateBitmap(w, h, 1, 32, nullptr);
    auto dc = FindDC(hdc);
    DibFormat f;
    // A null dc is passed through, which makes Parse use the stock default palette for
    // DIB_PAL_COLORS.
    if (!Parse(info, usage, dc.get(), f))
        return nullptr;
    // The result is sized to the smaller of the header's and info's dimensions, not always to the
    // header's.
    return DecodeRect(f, bits, 0, 0, std::min(w, f.width), std::min(h, f.height), 0, (UINT)f.height);
}

// The palette is the 216-entry 6x6x6 cube with steps of 51 (0 to 255), followed by 40 greys. 216 +
// 40 fills all 256 entries.
HPALETTE CreateHalftonePalette(HDC) {
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    PALETTEENTRY* e = lp->palPalEntry;
    int n = 0;
    // The 6 x 6 x 6 cube, then a ramp of 40 greys between its steps.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                e[n++] = PALETTEENTRY{(BYTE)(r * 51), (BYTE)(g * 51), (BYTE)(b * 51), 0};
    for (int i = 0; n < 256; ++i) {
        // Here i runs from 0 to 39, so the greys go from 255/41 = 6 up to 40*255/41 = 248, leaving
        // out the cube's own black and white.
        BYTE v = (BYTE)((i + 1) * 255 / 41);
        e[n++] = PALETTEENTRY{v, v, v, 0};
    }
    return CreatePalette(lp);
}
