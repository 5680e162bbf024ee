// Printer DCs: the paper and orientation of the device mode, ResetDC between pages, and documents that
// are kept, aborted or refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/Printing.h"
#include "tests/support/PdfReading.h"

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SIZE Resolution(HDC dc) {
    return SIZE{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
}

TEST(PrinterTest, TheDeviceModeGivesPaperAndOrientationAndResetDCChangesThem) {
    DEVMODE mode{};
    InitDevMode(mode, "Office");
    mode.dmPaperSize = DMPAPER_A4;
    HDC dc = CreateDC("lp", "Office", nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(IsPrinterDC(dc));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), PRINTER_DPI);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), PRINTER_DPI);
    // The paper: 210 x 297 mm at 300 dpi; the printable area inside a quarter inch on each side.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3507);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 75);
    EXPECT_EQ(Resolution(dc).cx, 2480 - 150);
    EXPECT_EQ(Resolution(dc).cy, 3507 - 150);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 197);

    DEVMODE landscape{};
    InitDevMode(landscape, "Office");
    landscape.dmFields = DM_ORIENTATION;  // only the orientation changes; the paper stays A4
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_EQ(ResetDC(dc, &landscape), dc);
    EXPECT_EQ(Resolution(dc).cx, 3507 - 150);
    EXPECT_EQ(Resolution(dc).cy, 2480 - 150);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3507);
    DeleteDC(dc);
    // Any other DC has no paper.
    HDC screen = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, PHYSICALWIDTH), 0);
    EXPECT_EQ(GetDeviceCaps(screen, PHYSICALOFFSETX), 0);
    DeleteDC(screen);
}

TEST(PrinterTest, UnknownDriversAndShortDeviceModesAreRefusedOrIgnored) {
    EXPECT_EQ(CreateDC("winspool", "Office", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC("lp", "", nullptr, nullptr), nullptr);  // lp needs a destination
    DEVMODE mode{};
    InitDevMode(mode, "Office");
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmSize = offsetof(DEVMODE, dmFormName);  // an older, shorter block: the defaults instead
    HDC dc = CreateDC("lp", "Office", nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Resolution(dc).cx, 2550 - 150);  // Letter portrait
    EXPECT_EQ(ResetDC(dc, &mode), nullptr);
    EXPECT_EQ(Resolution(dc).cx, 2550 - 150);
    DeleteDC(dc);
    EXPECT_FALSE(IsPrinterDC(nullptr));
}

TEST(PrinterTest, APdfDocumentIsKeptWhereAskedAndAnAbortedOneIsNot) {
    std::string folder = (std::filesystem::temp_directory_path() / "printer-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    auto tmp = [&](const char* name) { return folder + "/" + name; };
    std::string kept = tmp("kept.pdf");
    HDC dc = CreateDC("PDF", "PDF file", kept.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
    DOCINFO doc{sizeof(DOCINFO), "Report", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(ReadAll(tmp("kept.pdf")).substr(0, 5), "%PDF-");

    std::string aborted = tmp("aborted.pdf"), missing = tmp("missing/x.pdf");
    DOCINFO other{sizeof(DOCINFO), "Report", aborted.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dc, &other), 0);
    StartPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(ReadAll(tmp("aborted.pdf")), "");
    // A file that cannot be written fails the start.
    DOCINFO nowhere{sizeof(DOCINFO), "Report", missing.c_str(), nullptr, 0};
    EXPECT_EQ(StartDoc(dc, &nowhere), SP_ERROR);
    DeleteDC(dc);
    std::filesystem::remove_all(folder);
}

// A page of lines, fills and text goes into the PDF as vectors and text; a page that a blit drew on goes
// in as its picture, holding what was drawn before the blit, with its text still readable beneath it.
TEST(PrinterTest, PlainPagesAreVectorsAndABlitMakesThePageAPicture) {
    std::string folder = (std::filesystem::temp_directory_path() / "printer-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::string out = folder + "/pages.pdf";
    HDC dc = CreateDC("PDF", "PDF file", out.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Pages", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
    HGDIOBJ old = SelectObject(source, bitmap);
    for (const char* text : {"Vector page", "Picture page"}) {
        ASSERT_GT(StartPage(dc), 0);
        // A rule 1 inch down (the printer's 300 dots an inch), a grey box and a text.
        MoveToEx(dc, 300, 300, nullptr);
        LineTo(dc, 2100, 300);
        RECT box{300, 600, 900, 900};
        HBRUSH grey = CreateSolidBrush(RGB(0xD7, 0xD7, 0xD7));
        FillRect(dc, &box, grey);
        DeleteObject(grey);
        TextOut(dc, 300, 1200, text, (int)std::strlen(text));
        if (std::string(text) == "Picture page")
            BitBlt(dc, 1500, 1500, 40, 40, source, 0, 0, BLACKNESS);
        ASSERT_GT(EndPage(dc), 0);
    }
    SelectObject(source, old);
    DeleteObject(bitmap);
    DeleteDC(source);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    // pdfimages: two heading lines, then one line per picture, its page first.
    std::string images = print_test::RunForText("pdfimages -list '" + out + "' 2>/dev/null");
    std::vector<int> pages;
    for (size_t at = 0, line = 0; at < images.size(); at = images.find('\n', at) + 1, ++line) {
        if (line >= 2 && at < images.size())
            pages.push_back(std::atoi(images.c_str() + at));
        if (images.find('\n', at) == std::string::npos)
            break;
    }
    EXPECT_EQ(pages, std::vector<int>{2}) << images;
    std::string text = print_test::RunForText("pdftotext '" + out + "' - 2>/dev/null");
    EXPECT_NE(text.find("Vector page"), std::string::npos) << text;
    EXPECT_NE(text.find("Picture page"), std::string::npos) << text;
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        print_test::PdfPage seen = print_test::RenderPdfPage(out, page, folder);
        ASSERT_EQ(seen.width, 850);
        constexpr int b = 25;  // the printer's border at 100 dots an inch
        EXPECT_LT(seen.Darkest(b + 150, b + 99, b + 150, b + 101), 200);    // the rule
        EXPECT_NEAR(seen.Grey(b + 200, b + 250), 0xD7, 2);                // the box
        EXPECT_LT(seen.Darkest(b + 100, b + 400, b + 200, b + 430), 128);  // the text
        EXPECT_GE(seen.Darkest(b + 100, b + 700, b + 700, b + 900), print_test::PdfPage::kPaper);
    }
    std::filesystem::remove_all(folder);
}
}  // namespace
