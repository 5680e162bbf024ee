/*
 * Builds bitmap files byte by byte and checks COXDIB against them. It covers reading core, info
 * and 124-byte headers, bottom-up and top-down rows, painting into a memory canvas, refusing
 * damaged input, writing back, copying and converting a device bitmap. Bytes appends little-endian
 * integers, File prefixes the 14-byte file header and Info builds the 40-byte info header, so each
 * test states only the fields it varies. ReadBytes and WriteBytes route the object through
 * in-memory files, and DibCanvas paints onto a white 20 by 20 bitmap and reads pixels back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/controls/OXDIB.h"
#include "platform/base/MemFile.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes the low byte first at every width: u32(0x01234567) appends 67 45 23 01.
struct Bytes {
    std::string b;
    Bytes& u8(int v) {
        b += (char)(v & 0xFF);
        return *this;
    }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16((int)(v & 0xFFFF)).u16((int)(v >> 16)); }
    Bytes& raw(const std::string& s) {
        b += s;
        return *this;
    }
};

// A .bmp file: file header, then `rest` (header, table, pixels); the pixel offset as given.
std::string File(const std::string& rest, uint32_t offBits) {
    Bytes f;
    // The size field counts the file header and rest, while the pixel offset is passed separately
    // so a test can give a wrong one.
    f.raw("BM").u32((uint32_t)(14 + rest.size())).u16(0).u16(0).u32(offBits);
    return f.b + rest;
}

// A 40-byte info header.
Bytes Info(int32_t width, int32_t height, int bits, uint32_t compression = 0, uint32_t clrUsed = 0,
           int planes = 1, uint32_t sizeImage = 0) {
    Bytes h;
    // Field order is size, width, height, planes, bit count, compression and image size, then two
    // resolution fields, colours used and colours important.
    h.u32(40).u32((uint32_t)width).u32((uint32_t)height).u16(planes).u16(bits).u32(compression).u32(sizeImage);
    h.u32(0).u32(0).u32(clrUsed).u32(0);
    return h;
}

// Two rows of three 24-bit pixels (bottom row first, each padded to 12 bytes).
std::string Rgb24Rows() {
    Bytes p;
    // Bottom row: blue, green, red.
    p.u8(255).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0);
    // Top row: white, black, grey.
    p.u8(255).u8(255).u8(255).u8(0).u8(0).u8(0).u8(128).u8(128).u8(128).u8(0).u8(0).u8(0);
    return p.b;
}

bool ReadBytes(COXDIB& dib, const std::string& bytes) {
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    CMemFile file(buffer.data(), (UINT)buffer.size());
    return dib.Read(&file);
}

std::string WriteBytes(COXDIB& dib) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(dib.Write(ar));
        // Closing the archive flushes its buffer into the file before the length is read.
        ar.Close();
    }
    ULONGLONG n = file.GetLength();
    BYTE* data = file.Detach();
    std::string out(reinterpret_cast<char*>(data), (size_t)n);
    free(data);
    return out;
}

uint32_t Le32(const std::string& s, size_t at) {
    // Each char goes through BYTE first, so bytes of 0x80 and above do not sign-extend into the
    // upper bits.
    return (uint32_t)(BYTE)s[at] | ((uint32_t)(BYTE)s[at + 1] << 8) | ((uint32_t)(BYTE)s[at + 2] << 16) |
           ((uint32_t)(BYTE)s[at + 3] << 24);
}

class DibCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        HDC mem = CreateCompatibleDC(nullptr);
        dc.Attach(mem);
        bmp = CreateCompatibleBitmap(mem, 20, 20);
        old = SelectObject(mem, bmp);
        RECT all{0, 0, 20, 20};
        FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    void TearDown() override {
        // The bitmap is deselected before deletion, since GDI does not delete a bitmap still
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc.Detach());
    }
    CDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

TEST(Dib, Os2BitmapIsKeptWithAnInfoHeaderAndWritesBackWhole) {
    Bytes rest;
    // A 12-byte core header: width 4, height 2, planes 1, 4 bits. Then come 16 three-byte entries
    // (48 bytes) and two rows of 2 bytes padded to 4, so the pixels start at 14 + 12 + 48 = 74.
    rest.u32(12).u16(4).u16(2).u16(1).u16(4);
    for (int i = 0; i < 16; ++i)
        rest.u8(i).u8(i * 2).u8(i * 3);  // blue, green, red
    rest.u32(0x01234567).u32(0x89ABCDEF);
    COXDIB dib;
    ASSERT_TRUE(ReadBytes(dib, File(rest.b, 14 + 12 + 48)));
    EXPECT_EQ(dib.GetSize().cx, 4);
    EXPECT_EQ(dib.GetSize().cy, 2);
    // 4 bits give 16 colours, and the table size is 16 × 4 = 64 because the entries count in their
    // four-byte form.
    EXPECT_EQ(dib.NumColors(), 16u);
    EXPECT_EQ(dib.PaletteSize(), 64u);
    ASSERT_NE(dib.GetPalette(), nullptr);
    PALETTEENTRY e{};
    dib.GetPalette()->GetPaletteEntries(5, 1, &e);
    EXPECT_EQ(e.peRed, 15);
    EXPECT_EQ(e.peGreen, 10);
    EXPECT_EQ(e.peBlue, 5);

    std::string out = WriteBytes(dib);
    // It is written with a 40-byte header: 14 + 40 + 64 + 8 = 126 bytes, with the pixels at 14 +
    // 40 + 64 = 118 and entry 5 at 54 + 5 × 4.
    ASSERT_EQ(out.size(), 126u);
    EXPECT_EQ(out.substr(0, 2), "BM");
    EXPECT_EQ(Le32(out, 2), 126u);
    EXPECT_EQ(Le32(out, 10), 118u);
    EXPECT_EQ(Le32(out, 14), 40u);
    EXPECT_EQ(Le32(out, 14 + 40 + 5 * 4), 0x000F0A05u);  // entries widened to four bytes
    EXPECT_EQ(Le32(out, 118), 0x01234567u);
}

TEST_F(DibCanvas, TwentyFourBitImagePaintsPixelForPixelOrStretched) {
    COXDIB dib;
    ASSERT_TRUE(ReadBytes(dib, File(Info(3, 2, 24).b + Rgb24Rows(), 54)));
    EXPECT_EQ(dib.GetPalette(), nullptr);
    EXPECT_EQ(dib.PaletteSize(), 0u);

    RECT src{0, 0, 3, 2}, dest{4, 5, 7, 7};
    EXPECT_GT(dib.Paint(&dc, dest, src), 0);
    // Rows are stored bottom first, so the image's top row (white, black, grey) lands on y = 5 and
    // the first stored row (blue, green, red) on y = 6. x = 7 lies past the 3-wide destination and
    // stays the canvas's white.
    EXPECT_EQ(dc.GetPixel(4, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(6, 5), RGB(128, 128, 128));
    EXPECT_EQ(dc.GetPixel(4, 6), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(7, 5), RGB(255, 255, 255));

    // Twice the size: each pixel covers two by two.
    RECT big{10, 10, 16, 14};
    EXPECT_GT(dib.Paint(&dc, big, src), 0);
    EXPECT_EQ(dc.GetPixel(11, 11), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(15, 13), RGB(255, 0, 0));

    // A part of the image: its bottom-right pixel alone.
    RECT one{2, 1, 3, 2}, at{0, 0, 1, 1};
    // The source rectangle counts from the image's top: row 1 of 2 is the bottom row, and column 2
    // is its red pixel.
    EXPECT_GT(dib.Paint(&dc, at, one), 0);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));

    // Another map mode stretches even at equal size, to the same pixels at scale one.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);
    RECT dest2{14, 1, 17, 3};
    EXPECT_GT(dib.Paint(&dc, dest2, src), 0);
    EXPECT_EQ(dc.GetPixel(14, 1), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(16, 2), RGB(255, 0, 0));
}

TEST_F(DibCanvas, BitfieldsWithALongHeaderAndATopDownImage) {
    // 124-byte header, 32 bits, masks red 0xFF, green 0xFF00, blue 0xFF0000; two rows, top first.
    Bytes h;
    // Size 124, width 2, height -2 for top-down rows, 1 plane, 32 bits and compression 3 for
    // bitfields, then five zero fields before the masks.
    h.u32(124).u32(2).u32((uint32_t)-2).u16(1).u16(32).u32(3).u32(0).u32(0).u32(0).u32(0).u32(0);
    h.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000).u32(0);
    while (h.b.size() < 124)
        h.u8(0);
    Bytes px;
    px.u32(0x00332211).u32(0x00000000);  // top row
    px.u32(0x00FFFFFF).u32(0x000000FF);  // bottom row
    COXDIB dib;
    ASSERT_TRUE(ReadBytes(dib, File(h.b + px.b, 14 + 124)));
    EXPECT_EQ(dib.GetSize().cy, 2);
    EXPECT_EQ(dib.NumColors(), 0u);
    // There is no colour table at 32 bits; the 12 bytes are the three four-byte masks.
    EXPECT_EQ(dib.PaletteSize(), 12u);
    EXPECT_EQ(dib.GetPalette(), nullptr);
    RECT src{0, 0, 2, 2}, dest{0, 0, 2, 2};
    EXPECT_GT(dib.Paint(&dc, dest, src), 0);
    // 0x00332211 under a red mask of 0xFF gives red 0x11, green 0x22 and blue 0x33, and with a
    // negative height the first stored row is y = 0.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 1), RGB(255, 255, 255));
}

TEST(Dib, DamagedOrOutsizedFilesAreRefusedAndLeaveTheObjectEmpty) {
    const std::string pixels = Rgb24Rows();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated pixels", File(Info(3, 2, 24).b + pixels.substr(0, 20), 54)},
        {"not BM", "XY" + File(Info(3, 2, 24).b + pixels, 54).substr(2)},
        {"width 0", File(Info(0, 2, 24).b + pixels, 54)},
        {"planes 0", File(Info(3, 2, 24, 0, 0, 0).b + pixels, 54)},
        {"257 colours", File(Info(3, 2, 8, 0, 257).b + pixels, 54)},
        {"colour count 0x7FFFFFFF", File(Info(3, 2, 8, 0, 0x7FFFFFFF).b + pixels, 54)},
        {"image over 256 MiB", File(Info(100000, 100000, 24).b + pixels, 54)},
        // 201 MB of pixels claimed by a file of 134 bytes.
        {"height 50,331,648", File(Info(5, 50331648, 4).b + std::string(64, '\x11') + pixels.substr(0, 16), 118)},
        {"pixel offset inside the header", File(Info(3, 2, 24).b + pixels, 20)},
        {"header of 20 bytes", File(Bytes().u32(20).u32(3).u32(2).u32(0x00180001).u32(0).b + pixels, 34)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COXDIB dib;
        // Each case first loads a good image, so a refused read must also clear what was there.
        ASSERT_TRUE(ReadBytes(dib, File(Info(3, 2, 24).b + pixels, 54)));
        EXPECT_FALSE(ReadBytes(dib, c.bytes));
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.GetPalette(), nullptr);
    }
}

TEST_F(DibCanvas, PixelOffsetIsHonouredAndEmptyObjectsPaintNothing) {
    // Eight bytes of padding between the header and the pixels.
    COXDIB dib;
    // The offset 62 is 54 plus the 8 padding bytes; reading straight after the header would take
    // the 0x7F bytes as pixels instead of giving blue at (0,1).
    ASSERT_TRUE(ReadBytes(dib, File(Info(3, 2, 24).b + std::string(8, '\x7F') + Rgb24Rows(), 62)));
    RECT src{0, 0, 3, 2}, dest{0, 0, 3, 2};
    dib.Paint(&dc, dest, src);
    EXPECT_EQ(dc.GetPixel(0, 1), RGB(0, 0, 255));

    COXDIB empty;
    // An empty object paints nothing, returning 0, and refuses to write.
    EXPECT_EQ(empty.Paint(&dc, dest, src), 0);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_FALSE(empty.Write(ar));
}

TEST(Dib, CopiesAndFilesAndBitmaps) {
    TempFolder folder;
    std::string path = folder / "image.bmp";
    {
        FILE* f = fopen(path.c_str(), "wb");
        std::string bytes = File(Info(3, 2, 24).b + Rgb24Rows(), 54);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    COXDIB dib;
    ASSERT_TRUE(dib.Read(path.c_str()));
    EXPECT_FALSE(COXDIB().Read((folder / "missing.bmp").c_str()));

    COXDIB copy(dib);
    // The copy owns a different memory block but has the same size.
    EXPECT_NE(copy.GetHandle(), dib.GetHandle());
    EXPECT_EQ(copy.GetSize().cx, 3);
    copy = copy;
    EXPECT_EQ(copy.GetSize().cx, 3);

    // A bitmap taken apart: 24 bits, the same pixels.
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    SetPixel(mem, 0, 0, RGB(10, 20, 30));
    SetPixel(mem, 1, 0, RGB(40, 50, 60));
    // The bitmap is deselected and its DC deleted before it is converted.
    SelectObject(mem, old);
    DeleteDC(mem);
    COXDIB fromBitmap;
    HGLOBAL block = fromBitmap.BitmapToDIB(bitmap);
    ASSERT_NE(block, nullptr);
    fromBitmap = block;
    GlobalFree(block);
    DeleteObject(bitmap);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(GlobalLock(fromBitmap.GetHandle()));
    EXPECT_EQ(header->biBitCount, 24);
    GlobalUnlock(fromBitmap.GetHandle());
    // 24-bit pixels are stored blue, green, red: bytes 0 and 2 of the first pixel hold 30 and 10,
    // and byte 5 holds the red 40 of the second.
    const BYTE* bits = reinterpret_cast<const BYTE*>(fromBitmap.FindDIBBits());
    EXPECT_EQ(bits[0], 30);
    EXPECT_EQ(bits[2], 10);
    EXPECT_EQ(bits[5], 40);
}

}  // namespace
