/*
 * Holds a device-independent bitmap as one movable global block: a 40-byte (or 12-byte core)
 * header, then its colour table (with three masks first for bitfields), then the pixel rows.
 * Beside the block it keeps a GDI palette built from that table. Read parses a BMP stream into
 * this layout, widening core data to the 40-byte, 4-byte-entry form and flipping top-down rows to
 * bottom-up; Write emits the block behind a 14-byte file header. The anonymous helpers derive
 * every offset from the header alone, so each method locks the block, computes where the table and
 * pixels start, and unlocks. The assignment, Read and LoadResource paths release the old block
 * through Empty and then rebuild the palette with CreatePalette.
 */
#include "guilib/controls/OXDIB.h"

#include <cstring>
#include <vector>

#include "platform/user/Resources.h"

IMPLEMENT_SERIAL(COXDIB, CObject, 1)

namespace {

// Cap of 256 MiB (268,435,456 bytes) on pixel data; Read and BitmapToDIB refuse larger images
// before allocating anything.
const uint64_t kMaxImageBytes = 256ull << 20;
// Reads and writes move data in pieces of at most 16 KiB, so each CArchive call gets a UINT count
// even when the total is a 64-bit value.
const UINT kChunk = 16384;

// Decodes little-endian byte by byte, so the BMP fields read the same on any host byte order and
// from any source alignment.
uint32_t Le32(const BYTE* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint16_t Le16(const BYTE* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}
// Writes v low byte first; Write uses it for the file size and pixel offset fields.
void PutLe32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = (BYTE)(v >> (8 * i));
}

// The first DWORD of both header forms is the header's own size. Only the 12-byte core size is
// singled out; every other size is treated as the 40-byte layout. memcpy avoids an unaligned read.
bool IsCore(const void* header) {
    DWORD size;
    std::memcpy(&size, header, 4);
    return size == sizeof(BITMAPCOREHEADER);
}

// Bytes per row, padded up to a multiple of 4: 24 bits × 5 pixels = 120 bits, (120+31)/32 = 4
// DWORDs, 16 bytes. It works in 64 bits so large widths don't overflow.
uint64_t RowSize(uint64_t bits, uint64_t width) {
    return ((bits * width + 31) / 32) * 4;
}

// Core headers have 2^bits entries at 8 bits or fewer. Info headers use biClrUsed when it is
// nonzero, else the same rule. Above 8 bits with no biClrUsed there is no table, so the result is
// 0.
DWORD ColorsOf(const void* header) {
    if (IsCore(header)) {
        const auto* c = static_cast<const BITMAPCOREHEADER*>(header);
        return c->bcBitCount <= 8 ? 1u << c->bcBitCount : 0;
    }
    const auto* h = static_cast<const BITMAPINFOHEADER*>(header);
    if (h->biClrUsed)
        return h->biClrUsed;
    return h->biBitCount <= 8 ? 1u << h->biBitCount : 0;
}

// Core entries are 3-byte triples and info entries 4-byte quads; a BI_BITFIELDS header adds 12
// bytes of masks. Example: an 8-bit info header with biClrUsed 0 gives 256 × 4 = 1024 bytes.
DWORD TableBytesOf(const void* header) {
    if (IsCore(header))
        return ColorsOf(header) * 3;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(header);
    return ColorsOf(header) * 4 + (h->biCompression == BI_BITFIELDS ? 12 : 0);
}

// RLE data has no fixed row size, so its length is taken from biSizeImage. Otherwise it is row
// size times height, with a negative width clamped to 0 and a negative (top-down) height counted
// by its magnitude.
uint64_t ImageBytesOf(const void* header) {
    if (IsCore(header)) {
        const auto* c = static_cast<const BITMAPCOREHEADER*>(header);
        return RowSize(c->bcBitCount, c->bcWidth) * c->bcHeight;
    }
    const auto* h = static_cast<const BITMAPINFOHEADER*>(header);
    if (h->biCompression == BI_RLE8 || h->biCompression == BI_RLE4)
        return h->biSizeImage;
    return RowSize(h->biBitCount, (uint64_t)std::max<LONG>(h->biWidth, 0)) *
           (uint64_t)(h->biHeight < 0 ? -(int64_t)h->biHeight : h->biHeight);
}

DWORD HeaderBytesOf(const void* header) {
    return IsCore(header) ? sizeof(BITMAPCOREHEADER) : sizeof(BITMAPINFOHEADER);
}

// Whether a block holds its header, table and pixels whole.
bool BlockIsWhole(HGLOBAL block) {
    // This is only a lower bound on the block size. Short-circuiting checks the header size before
    // the table and image fields are read, and the total is summed in 64 bits so large field
    // values cannot wrap.
    SIZE_T size = GlobalSize(block);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    if (!p)
        return false;
    bool whole = size >= 4 && size >= HeaderBytesOf(p) &&
                 (uint64_t)size >= HeaderBytesOf(p) + (uint64_t)TableBytesOf(p) + ImageBytesOf(p);
    GlobalUnlock(block);
    return whole;
}

// Loops until count bytes have arrived, kChunk at a time. Any short read returns false and leaves
// the buffer partly filled; a count of 0 succeeds without reading.
bool ReadExactly(CArchive& ar, void* buffer, uint64_t count) {
    BYTE* p = static_cast<BYTE*>(buffer);
    while (count > 0) {
        UINT n = (UINT)std::min<uint64_t>(count, kChunk);
        if (ar.Read(p, n) != n)
            return false;
        p += n;
        count -= n;
    }
    return true;
}

// Discards count bytes through a 1 KiB stack buffer instead of seeking, so it works on any loading
// archive. It fails on a short read.
bool Skip(CArchive& ar, uint64_t count) {
    BYTE scratch[1024];
    while (count > 0) {
        UINT n = (UINT)std::min<uint64_t>(count, sizeof(scratch));
        if (ar.Read(scratch, n) != n)
            return false;
        count -= n;
    }
    return true;
}

// Builds a GDI palette from the table that starts right after the header, stepping 3 bytes for
// core entries and 4 for info entries. Each entry is stored blue, green, red and is reordered into
// the red-first PALETTEENTRY. At most 256 entries are used, and a header with no table yields null
// rather than an empty palette.
HPALETTE PaletteOf(const void* header) {
    DWORD colors = ColorsOf(header);
    if (colors == 0)
        return nullptr;
    colors = std::min<DWORD>(colors, 256);
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + colors * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)colors;
    PALETTEENTRY* e = lp->palPalEntry;
    const BYTE* table = static_cast<const BYTE*>(header) + HeaderBytesOf(header);
    int step = IsCore(header) ? 3 : 4;
    for (DWORD i = 0; i < colors; ++i)
        e[i] = PALETTEENTRY{table[i * step + 2], table[i * step + 1], table[i * step], 0};
    return ::CreatePalette(lp);
}

// Fills a 40-byte header's colour table from a palette.
void FillTable(BYTE* block, CPalette* palette, UINT usage) {
    // Bitfields blocks are left untouched. With no palette the stock default palette is used. The
    // entry count is the smallest of the header's colour count, the palette size and 256; the
    // first GetPaletteEntries call, with a null buffer, only returns the palette size.
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    if (h->biCompression == BI_BITFIELDS)
        return;
    HPALETTE pal = palette ? (HPALETTE)*palette : (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    UINT entries = ::GetPaletteEntries(pal, 0, 0, nullptr);
    UINT n = std::min<UINT>({ColorsOf(block), entries, 256});
    std::vector<PALETTEENTRY> pe(n);
    if (n)
        ::GetPaletteEntries(pal, 0, n, pe.data());
    BYTE* table = block + sizeof(BITMAPINFOHEADER);
    for (UINT i = 0; i < n; ++i) {
        // DIB_PAL_COLORS writes 16-bit indices 0..n-1 into the realized palette instead of
        // colours, so the table then holds 2-byte entries.
        if (usage == DIB_PAL_COLORS) {
            WORD index = (WORD)i;
            std::memcpy(table + i * 2, &index, 2);
        } else {
            table[i * 4] = pe[i].peBlue;
            table[i * 4 + 1] = pe[i].peGreen;
            table[i * 4 + 2] = pe[i].peRed;
            table[i * 4 + 3] = 0;
        }
    }
}

}  // namespace

COXDIB::COXDIB() : m_hDIB(nullptr), m_pPalette(nullptr) {}

// Duplicates the other object's block byte for byte and builds its own palette from it through
// CopyFrom; a null source leaves this object empty.
COXDIB::COXDIB(const COXDIB& other) : CObject(), m_hDIB(nullptr), m_pPalette(nullptr) {
    CopyFrom(other.m_hDIB);
}

COXDIB::~COXDIB() {
    Empty();
}

// Self-assignment is skipped because Empty would free the very block CopyFrom has to copy.
COXDIB& COXDIB::operator=(const COXDIB& other) {
    if (this != &other) {
        Empty();
        CopyFrom(other.m_hDIB);
    }
    return *this;
}

// Adopts a copy of a raw block only if it begins with a 40-byte header and BlockIsWhole finds room
// for its table and pixels. Otherwise the call does nothing and the current image is kept. dib is
// only copied, so the caller still owns it.
COXDIB& COXDIB::operator=(HGLOBAL dib) {
    if (!dib || dib == m_hDIB)
        return *this;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
    bool info = p && GlobalSize(dib) >= 4 && Le32(p) == sizeof(BITMAPINFOHEADER);
    if (p)
        GlobalUnlock(dib);
    if (!info || !BlockIsWhole(dib))
        return *this;
    Empty();
    CopyFrom(dib);
    return *this;
}

// Allocates a new block of the source's full GlobalSize and copies all of it. If either lock
// fails, the copy is freed and m_hDIB is left as it was. The old handle is overwritten, so callers
// empty this object first.
void COXDIB::CopyFrom(HGLOBAL block) {
    if (!block)
        return;
    SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GHND, size);
    const void* src = GlobalLock(block);
    void* dst = GlobalLock(copy);
    if (src && dst)
        std::memcpy(dst, src, size);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    if (!src || !dst) {
        GlobalFree(copy);
        return;
    }
    m_hDIB = copy;
    CreatePalette();
}

void COXDIB::DeletePalette() {
    delete m_pPalette;
    m_pPalette = nullptr;
}

void COXDIB::Empty() {
    if (m_hDIB)
        GlobalFree(m_hDIB);
    m_hDIB = nullptr;
    DeletePalette();
}

// Height is returned as stored; blocks made by Read and BitmapToDIB always carry a positive,
// bottom-up height.
SIZE COXDIB::GetSize() const {
    if (!m_hDIB)
        return SIZE{0, 0};
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(m_hDIB));
    SIZE s{0, 0};
    if (IsCore(p)) {
        const auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(p);
        s = SIZE{c->bcWidth, c->bcHeight};
    } else {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(p);
        s = SIZE{h->biWidth, h->biHeight};
    }
    GlobalUnlock(m_hDIB);
    return s;
}

DWORD COXDIB::NumColors() const {
    if (!m_hDIB)
        return 0;
    DWORD n = ColorsOf(GlobalLock(m_hDIB));
    GlobalUnlock(m_hDIB);
    return n;
}

DWORD COXDIB::PaletteSize() const {
    if (!m_hDIB)
        return 0;
    DWORD n = TableBytesOf(GlobalLock(m_hDIB));
    GlobalUnlock(m_hDIB);
    return n;
}

LPSTR COXDIB::FindDIBBits() const {
    if (!m_hDIB)
        return nullptr;
    BYTE* p = static_cast<BYTE*>(GlobalLock(m_hDIB));
    // Pixels begin after the header and its table, and the table's size includes the bitfield
    // masks.
    LPSTR bits = reinterpret_cast<LPSTR>(p + HeaderBytesOf(p) + TableBytesOf(p));
    GlobalUnlock(m_hDIB);
    return bits;
}

// Parses a BMP from the archive in this order: the 14-byte file header, the header size, either a
// 12-byte core header or a 40-byte-or-longer info header, optional masks, the colour table, a skip
// to the pixel offset, then the pixels. Every path that fails returns FALSE with this object
// already emptied.
BOOL COXDIB::Read(CArchive& ar) {
    Empty();
    BYTE file[14];
    if (!ReadExactly(ar, file, sizeof(file)) || file[0] != 'B' || file[1] != 'M')
        return FALSE;
    // Bytes 10–13 of the file header give the pixels' offset from the file start. A value of 0 is
    // accepted and means the pixels follow the table directly.
    uint64_t offBits = Le32(file + 10);
    BYTE sizeBytes[4];
    if (!ReadExactly(ar, sizeBytes, 4))
        return FALSE;
    uint32_t headerSize = Le32(sizeBytes);
    // consumed counts bytes from the file start, so the gap up to offBits can be skipped later:
    // for example 14 + 40 + a 1024-byte table = 1078.
    uint64_t consumed = 14 + (uint64_t)headerSize;

    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    bool core = headerSize == sizeof(BITMAPCOREHEADER);
    uint32_t masks[3] = {0, 0, 0};
    bool masksInHeader = false;
    if (core) {
        BYTE c[8];
        if (!ReadExactly(ar, c, sizeof(c)))
            return FALSE;
        // Core fields are unsigned 16-bit values, so a core image is never top-down.
        h.biWidth = Le16(c);
        h.biHeight = Le16(c + 2);
        h.biPlanes = Le16(c + 4);
        h.biBitCount = Le16(c + 6);
        h.biCompression = BI_RGB;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= 4096) {
        // Longer headers (108, 124 bytes) are read whole; the first 40 bytes are kept.
        std::vector<BYTE> rest(headerSize - 4);
        if (!ReadExactly(ar, rest.data(), rest.size()))
            return FALSE;
        const BYTE* r = rest.data();
        h.biWidth = (LONG)Le32(r);
        h.biHeight = (LONG)Le32(r + 4);
        h.biPlanes = Le16(r + 8);
        h.biBitCount = Le16(r + 10);
        h.biCompression = Le32(r + 12);
        h.biSizeImage = Le32(r + 16);
        h.biXPelsPerMeter = (LONG)Le32(r + 20);
        h.biYPelsPerMeter = (LONG)Le32(r + 24);
        h.biClrUsed = Le32(r + 28);
        h.biClrImportant = Le32(r + 32);
        // A header of 52 bytes or more carries the three masks right after the 40-byte fields, at
        // offset 36 in rest, which starts past biSize.
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                masks[i] = Le32(r + 36 + 4 * i);
            masksInHeader = true;
        }
    } else {
        return FALSE;
    }

    // What the image may be.
    WORD bits = h.biBitCount;
    bool bitsOk = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    bool compressionOk = h.biCompression == BI_RGB || (h.biCompression == BI_RLE8 && bits == 8) ||
                         (h.biCompression == BI_RLE4 && bits == 4) ||
                         (h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32));
    // INT32_MIN is rejected because negating it below would overflow. A biClrUsed above 256 is
    // refused, which also bounds the table read.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes == 0 || !bitsOk ||
        !compressionOk || h.biClrUsed > 256)
        return FALSE;
    bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    bool topDown = h.biHeight < 0;
    // A negative height combined with RLE is refused, so compressed streams are always bottom-up.
    if (topDown && rle)
        return FALSE;
    if (topDown)
        h.biHeight = -h.biHeight;
    // computed is checked even for RLE, so a header cannot claim an image whose uncompressed size
    // exceeds the cap. For 1000×1000 at 24 bits: a row is 3000 bytes and the image 3,000,000.
    uint64_t computed = RowSize(bits, (uint64_t)h.biWidth) * (uint64_t)h.biHeight;
    uint64_t image = rle && h.biSizeImage ? h.biSizeImage : computed;
    if (image > kMaxImageBytes || computed > kMaxImageBytes)
        return FALSE;
    h.biSizeImage = (DWORD)image;
    // Core headers, and info headers of 8 bits or fewer with no biClrUsed, get 2^bits entries, so
    // 4 bits gives 16. A core header above 8 bits gets none. Writing the count into biClrUsed
    // makes ColorsOf on the stored block agree with what is read here.
    DWORD colors = core || (h.biClrUsed == 0 && bits <= 8) ? 1u << std::min<WORD>(bits, 8) : h.biClrUsed;
    if (core && bits > 8)
        colors = 0;
    if (bits <= 8 && h.biClrUsed == 0)
        h.biClrUsed = colors;
    bool bitfields = h.biCompression == BI_BITFIELDS;

    // Masks after a 40-byte header; then the colour table.
    if (bitfields && !masksInHeader) {
        BYTE m[12];
        if (!ReadExactly(ar, m, sizeof(m)))
            return FALSE;
        for (int i = 0; i < 3; ++i)
            masks[i] = Le32(m + 4 * i);
        consumed += 12;
    }
    // Core file entries are 3 bytes each; they are widened to 4 when copied into the block.
    int entry = core ? 3 : 4;
    std::vector<BYTE> table((size_t)colors * entry);
    if (!table.empty() && !ReadExactly(ar, table.data(), table.size()))
        return FALSE;
    consumed += table.size();
    // An offset that points before bytes already read is refused. Otherwise the gap, such as a
    // longer header's extra fields, is skipped.
    if (offBits != 0) {
        if (offBits < consumed)
            return FALSE;
        if (!Skip(ar, offBits - consumed))
            return FALSE;
    }

    // The pixels must be there before any memory is taken for them.
    if (image > ar.GetBytesLeft())
        return FALSE;
    // The block's table always uses 4-byte entries, whatever the file used, plus 12 bytes for the
    // masks.
    uint64_t tableBytes = (uint64_t)colors * 4 + (bitfields ? 12 : 0);
    uint64_t total = sizeof(BITMAPINFOHEADER) + tableBytes + image;
    // GHND zero-fills, so any byte not written below stays 0.
    HGLOBAL block = GlobalAlloc(GHND, (SIZE_T)total);
    BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return FALSE;
    }
    std::memcpy(p, &h, sizeof(h));
    BYTE* t = p + sizeof(BITMAPINFOHEADER);
    if (bitfields) {
        std::memcpy(t, masks, sizeof(masks));
        t += 12;
    }
    // Copies blue, green and red from each file entry and sets the fourth byte to 0.
    for (DWORD i = 0; i < colors; ++i) {
        t[i * 4] = table[i * entry];
        t[i * 4 + 1] = table[i * entry + 1];
        t[i * 4 + 2] = table[i * entry + 2];
        t[i * 4 + 3] = 0;
    }
    BYTE* pixels = p + sizeof(BITMAPINFOHEADER) + tableBytes;
    if (!ReadExactly(ar, pixels, image)) {
        GlobalUnlock(block);
        GlobalFree(block);
        return FALSE;
    }
    // Top-down rows are swapped in pairs about the middle, so the stored rows are bottom-up to
    // match the positive height already written. Height 5 swaps rows 0↔4 and 1↔3 and leaves row 2.
    if (topDown) {
        size_t row = (size_t)RowSize(bits, (uint64_t)h.biWidth);
        std::vector<BYTE> tmp(row);
        for (LONG y = 0; y < h.biHeight / 2; ++y) {
            BYTE* a = pixels + (size_t)y * row;
            BYTE* b = pixels + (size_t)(h.biHeight - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    GlobalUnlock(block);
    m_hDIB = block;
    CreatePalette();
    return TRUE;
}

// Archive exceptions, such as a read past the end, are caught here; the object is emptied and
// FALSE is returned.
BOOL COXDIB::Read(CFile* file) {
    if (!file)
        return FALSE;
    try {
        CArchive ar(file, CArchive::load, 4096);
        return Read(ar);
    } catch (CException* e) {
        e->Delete();
        Empty();
        return FALSE;
    }
}

// On failure the file is closed with Abort, which does not throw; on success CFile's destructor
// closes it.
BOOL COXDIB::Read(LPCTSTR path) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    BOOL ok = Read(&file);
    if (!ok)
        file.Abort();
    return ok;
}

// Only 40-byte-header blocks are written; core blocks return FALSE. For uncompressed images,
// biSizeImage is refreshed in the block itself. The file size is 14 + 40 + table + pixels, and the
// pixel offset is 14 + 40 + table. For an 8-bit 10×10 image: row 12, image 120, table 1024, size
// 1198, offset 1078.
BOOL COXDIB::Write(CArchive& ar) {
    if (!m_hDIB)
        return FALSE;
    BYTE* p = static_cast<BYTE*>(GlobalLock(m_hDIB));
    if (!p || IsCore(p)) {
        GlobalUnlock(m_hDIB);
        return FALSE;
    }
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
    uint64_t table = TableBytesOf(p);
    uint64_t image = ImageBytesOf(p);
    if (h->biCompression != BI_RLE8 && h->biCompression != BI_RLE4)
        h->biSizeImage = (DWORD)image;
    uint64_t block = sizeof(BITMAPINFOHEADER) + table + image;
    BYTE file[14] = {'B', 'M'};
    PutLe32(file + 2, (uint32_t)(14 + block));
    PutLe32(file + 10, (uint32_t)(14 + sizeof(BITMAPINFOHEADER) + table));
    // If the archive throws, the block is unlocked before the exception goes on to the caller.
    try {
        ar.Write(file, sizeof(file));
        for (uint64_t done = 0; done < block;) {
            UINT n = (UINT)std::min<uint64_t>(block - done, kChunk);
            ar.Write(p + done, n);
            done += n;
        }
    } catch (...) {
        GlobalUnlock(m_hDIB);
        throw;
    }
    GlobalUnlock(m_hDIB);
    return TRUE;
}

// The BOOL results of Write and Read are dropped; failures show only as an empty object after
// loading.
void COXDIB::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        Write(ar);
    else
        Read(ar);
}

// Converts the loaded bitmap with no palette and frees the GDI bitmap whether or not the
// conversion worked. If anything fails, the current image is kept.
BOOL COXDIB::LoadResource(LPCTSTR resourceName, HINSTANCE module) {
    HBITMAP bitmap = ::LoadBitmap(module, resourceName);
    if (!bitmap)
        return FALSE;
    HGLOBAL block = BitmapToDIB(bitmap, nullptr);
    ::DeleteObject(bitmap);
    if (!block)
        return FALSE;
    Empty();
    m_hDIB = block;
    CreatePalette();
    return TRUE;
}

// Describes the bitmap at a depth rounded to 1, 4, 8 or 24 bits and asks GDI, through the screen
// DC, to write its rows after the header and table of a new block. When a palette is given, it is
// realized on that DC during the copy and then written into the table. The caller owns the
// returned block.
HGLOBAL COXDIB::BitmapToDIB(HBITMAP bitmap, CPalette* palette) {
    BITMAP bm{};
    if (!bitmap || !::GetObject(bitmap, sizeof(bm), &bm))
        return nullptr;
    int bits = bm.bmPlanes * bm.bmBitsPixel;
    BITMAPINFOHEADER header;
    InitBitmapInfoHeader(&header, (DWORD)bm.bmWidth, (DWORD)bm.bmHeight, bits);
    uint64_t total = sizeof(header) + (uint64_t)TableBytesOf(&header) + ImageBytesOf(&header);
    if (ImageBytesOf(&header) > kMaxImageBytes)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, (SIZE_T)total);
    BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, &header, sizeof(header));
    HDC screen = ::GetDC(nullptr);
    // SelectPalette returns the palette it replaced, and that palette is selected back after the
    // copy.
    HPALETTE old = palette ? ::SelectPalette(screen, *palette, FALSE) : nullptr;
    if (palette)
        ::RealizePalette(screen);
    int lines = ::GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, p + sizeof(header) + TableBytesOf(&header),
                            reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS);
    if (old)
        ::SelectPalette(screen, old, TRUE);
    ::ReleaseDC(nullptr, screen);
    if (lines == 0) {
        GlobalUnlock(block);
        GlobalFree(block);
        return nullptr;
    }
    if (palette)
        FillTable(p, palette, DIB_RGB_COLORS);
    GlobalUnlock(block);
    return block;
}

// Overwrites the colour table of a 40-byte-header block from a GDI palette; m_pPalette is left as
// it was.
BOOL COXDIB::SetPaletteFromGdi(CPalette* palette, UINT usage) {
    if (!m_hDIB)
        return FALSE;
    BYTE* p = static_cast<BYTE*>(GlobalLock(m_hDIB));
    if (!p || IsCore(p)) {
        GlobalUnlock(m_hDIB);
        return FALSE;
    }
    FillTable(p, palette, usage);
    GlobalUnlock(m_hDIB);
    return TRUE;
}

// Returns TRUE even when the image has no table and so no palette, and FALSE only when there is no
// image.
BOOL COXDIB::CreatePalette() {
    DeletePalette();
    if (!m_hDIB)
        return FALSE;
    HPALETTE pal = PaletteOf(GlobalLock(m_hDIB));
    GlobalUnlock(m_hDIB);
    if (!pal)
        return TRUE;
    m_pPalette = new CPalette;
    m_pPalette->Attach(pal);
    return TRUE;
}

HPALETTE COXDIB::CreatePaletteFromHeader(const BITMAPINFOHEADER* header) {
    return header ? PaletteOf(header) : nullptr;
}

// A halftone palette is made and attached only on displays of 8 or more bits per pixel; otherwise
// palette is left untouched and FALSE is returned.
BOOL COXDIB::CreateHalftonePalette(CPalette& palette) {
    HDC screen = ::GetDC(nullptr);
    BOOL ok = FALSE;
    if (::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) >= 8)
        ok = palette.Attach(::CreateHalftonePalette(screen));
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// Depth is rounded up to 1, 4, 8 or 24, so 16 or 32 become 24 and 2 becomes 4. biClrUsed is set
// only for 4 and 8 bits; 1-bit images get 2 entries through ColorsOf's default.
void COXDIB::InitBitmapInfoHeader(BITMAPINFOHEADER* header, DWORD width, DWORD height, int bits) {
    std::memset(header, 0, sizeof(*header));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = (LONG)width;
    header->biHeight = (LONG)height;
    header->biPlanes = 1;
    header->biBitCount = (WORD)(bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24);
    if (header->biBitCount == 4 || header->biBitCount == 8)
        header->biClrUsed = header->biBitCount == 4 ? 16 : 256;
    header->biSizeImage = (DWORD)(RowSize(header->biBitCount, width) * height);
}

// Draws the src part of the image into dest. Unscaled drawing in MM_TEXT uses SetDIBitsToDevice;
// any scaling or other mapping mode uses StretchDIBits with COLORONCOLOR. Returns the GDI call's
// result, or 0 when there is no image or DC.
int COXDIB::Paint(CDC* dc, const RECT& dest, const RECT& src) {
    if (!m_hDIB || !dc)
        return 0;
    HDC hdc = dc->GetSafeHdc();
    HPALETTE old = nullptr;
    if (m_pPalette) {
        old = ::SelectPalette(hdc, *m_pPalette, FALSE);
        ::RealizePalette(hdc);
    }
    ::SetStretchBltMode(hdc, COLORONCOLOR);
    BYTE* p = static_cast<BYTE*>(GlobalLock(m_hDIB));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(p);
    const void* bits = p + HeaderBytesOf(p) + TableBytesOf(p);
    SIZE size = GetSize();
    int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    // Rows count from the image's bottom.
    int srcY = size.cy - src.top - sh;
    // srcY turns the top-based src into DIB row numbers: image height 100, src.top 10 and 20 rows
    // high give 100 − 10 − 20 = 70.
    int result;
    if (dw == sw && dh == sh && ::GetMapMode(hdc) == MM_TEXT)
        result = ::SetDIBitsToDevice(hdc, dest.left, dest.top, (DWORD)std::max(sw, 0), (DWORD)std::max(sh, 0),
                                     src.left, srcY, 0, (UINT)size.cy, bits, info, DIB_RGB_COLORS);
    else
        result = ::StretchDIBits(hdc, dest.left, dest.top, dw, dh, src.left, srcY, sw, sh, bits, info,
                                 DIB_RGB_COLORS, SRCCOPY);
    GlobalUnlock(m_hDIB);
    if (old)
        ::SelectPalette(hdc, old, TRUE);
    return result;
}
