/*
 * Drives PrintEngineImpl end to end. A script recorded in a PrintEngine is either replayed onto a
 * PDF printer and rendered back as pixels, or shown in the framework's print preview while
 * ModalSteps clicks the preview bar's buttons and probes the screen. Each fixture gets a temporary
 * folder whose bin directory goes first on PATH, so commands found on PATH come from there first.
 * An empty lp-args file in that folder is read as "nothing was sent to print". SetUp registers the
 * print resources, makes the app current and creates a visible main frame before any preview, and
 * TearDown undoes these.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/print/PrintEngine.h"
#include "app/print/PrintEngineImpl.h"
#include "platform/base/MessageBox.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/window/AfxRes.h"
#include "res/veltrin/VeltrinResources.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/support/Gui.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

using namespace print_test;

namespace {
class PrintEngineImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&VeltrinPrintResources());
        AfxSetCurrentThread(&app);
        bin = InstallCupsStandIns(tmp.Path());
        // The bin folder goes ahead of the inherited PATH, or ahead of /usr/bin:/bin when PATH is
        // unset; the optional lets the variable be set only once bin is known, and it lives as
        // long as the fixture.
        path.emplace("PATH", bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
        frame = new CFrameWnd;
        // The frame becomes the app's main window, and the preview tests read pixels from it.
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 720}));
        app.m_pMainWnd = frame;
        Pump();
    }
    void TearDown() override {
        // A test may already have destroyed the frame's window, so it is checked before
        // DestroyWindow.
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Pump();
        RemoveResourceModule(&VeltrinPrintResources());
    }
    // A script of `pages` pages, each with a rule 1 inch down and its number as text.
    void ThreePages(PrintEngine& engine, int pages = 3) {
        engine.Start();
        engine.AddFont("big", "Arial", 24, 0);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                engine.NewPage();
            engine.Line(0.5, 1.0, 7.5, 1.0);
            engine.Text(0.5, 2.0, ("Page " + std::to_string(page)).c_str(), "big");
        }
        engine.End();
    }
    // The preview's toolbar is a child of the frame found by its id; the tests expect it to be
    // null once the preview has closed.
    HWND Bar() const { return ::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR); }
    // dynamic_cast yields null when the frame's active view is not a preview view.
    CPreviewView* Preview() const { return dynamic_cast<CPreviewView*>(frame->GetActiveView()); }
    // The bar is looked up when the step runs, not when it is made, so the step stays valid while
    // the preview opens and closes.
    ModalSteps::Step Click(int id) {
        return [this, id](HWND) { ClickDlgItem(Bar(), id); };
    }

    TempFolder tmp{"print-engine"};
    std::string bin;
    std::optional<ScopedEnv> path;
    CWinApp app{"PrintTest"};
    CFrameWnd* frame = nullptr;
    ModalSteps modal;
};

// Every object gets the font "big", the one the tests add; the caller hands the new object to the
// script list.
PrintObject* Object(int type, double x1, double y1, double x2, double y2, const char* text = "", int value = 0) {
    auto* o = new PrintObject;
    o->m_nType = type;
    o->m_dX1 = x1;
    o->m_dY1 = y1;
    o->m_dX2 = x2;
    o->m_dY2 = y2;
    o->m_csText = text;
    o->m_csFont = "big";
    o->m_nValue = value;
    return o;
}
}  // namespace

// Every kind of object replayed on a PDF printer, read back at 100 dots per inch.
TEST_F(PrintEngineImplTest, AScriptReplaysOnThePdfPage) {
    PrintEngine engine;
    engine.Start();
    engine.AddFont("big", "Arial", 24, 0);
    // In inches, a fill from (1,1) to (3,2) and an outline from (4,1) to (6,2); at 100 dpi past
    // the border these cover dots b+100..b+300 and b+400..b+600 across, b+100..b+200 down.
    engine.m_Script.AddTail(Object(PrintObject::kFillRect, 1, 1, 3, 2));
    engine.m_Script.AddTail(Object(PrintObject::kRect, 4, 1, 6, 2));
    // Each alignment value 1 to 3 gets its own row, so the three texts can be told apart by
    // height.
    for (int align = 1; align <= 3; ++align)
        engine.m_Script.AddTail(Object(PrintObject::kText, 4, 2 + align, 0, 0, "MMMM", align));
    engine.m_Script.AddTail(Object(PrintObject::kBitmap, 1, 6.5, 0, 0, "", 140));
    engine.End();

    CPrinterDef printer;
    std::string out = tmp / "replay.pdf";
    SetPdfPrinter(printer, out);
    PrintEngineImpl::Print(&engine, &printer, TRUE);
    ASSERT_EQ(PdfPages(out), 1);
    // 612 x 792 points is 8.5 by 11 inches, and 8.5 inches at 100 dpi gives the 850-pixel width
    // checked next.
    EXPECT_EQ(PdfPageSize(out), "612 x 792 pts");
    PdfPage page = RenderPdfPage(out, 1, tmp.Path());
    ASSERT_EQ(page.width, 850);
    // The printer draws inside its quarter-inch border: the script's origin is 25 dots in on the paper.
    constexpr int b = 25;
    EXPECT_GE(page.Darkest(0, 0, 849, b - 1), PdfPage::kPaper);
    // The fill's inside in light grey, the outline dark, inside it the paper.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR((int)(page.Colour(b + 200, b + 150) >> shift & 0xFF), 215, 1);
    // Probes the outline's left edge at dot b+400 and its top edge at dot b+100, each two dots
    // wide and away from the corners.
    EXPECT_LT(page.Darkest(b + 399, b + 120, b + 401, b + 180), 200);
    EXPECT_LT(page.Darkest(b + 430, b + 99, b + 570, b + 101), 200);
    EXPECT_GE(page.Darkest(b + 410, b + 110, b + 590, b + 190), PdfPage::kPaper);
    // Texts start at, centre on and end at x = 4 inches, their top 3, 4, 5 inches down.
    auto inkSpan = [&](int top) {
        // Leftmost and rightmost columns with ink darker than 128 in a 31-row band from top; (-1,
        // -1) when the band is blank.
        std::pair<int, int> span{-1, -1};
        for (int x = 0; x < page.width; ++x)
            if (page.Darkest(x, top, x, top + 30) < 128) {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
            }
        return span;
    };
    auto left = inkSpan(b + 300), centre = inkSpan(b + 400), right = inkSpan(b + 500);
    // Align 1 puts the first inked column at dot b+400, align 2 the span's midpoint, align 3 the
    // last column; four dots of slack allow for rendering.
    EXPECT_NEAR(left.first, b + 400, 4);
    EXPECT_NEAR((centre.first + centre.second) / 2, b + 400, 4);
    EXPECT_NEAR(right.second, b + 400, 4);
    // A span over 60 dots shows the four M glyphs were actually drawn.
    EXPECT_GT(left.second - left.first, 60);
    EXPECT_GE(page.Darkest(0, b + 290, 850, b + 297), PdfPage::kPaper);  // nothing above the first text's top
    // No bitmap.
    EXPECT_GE(page.Darkest(b + 50, b + 600, b + 400, b + 800), PdfPage::kPaper);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
    // Drawn as vectors and text: pdfimages lists its two heading lines and no picture.
    std::string images = RunForText("pdfimages -list '" + out + "' 2>/dev/null");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

TEST_F(PrintEngineImplTest, ThePreviewPagesThroughTheScriptAndCloseEndsItWithoutPrinting) {
    PrintEngine engine;
    ThreePages(engine);
    std::vector<UINT> pages;
    bool nextEnabledAtEnd = true;
    COLORREF rule = 0, paperBeside = 0;
    // Records the page the preview view shows, or 0 if no preview view is active at that step.
    auto record = [&](HWND) { pages.push_back(Preview() ? Preview()->GetCurrentPage() : 0); };
    // Three Next clicks from page 1 record 1, 2, 3 and then 3 again, because Next is disabled on
    // the last page; Prev then goes back to 2, giving {1, 2, 3, 3, 2}.
    modal.Start({record, Click(AFX_ID_PREVIEW_NEXT), record, Click(AFX_ID_PREVIEW_NEXT), record,
                 Click(AFX_ID_PREVIEW_NEXT), record,
                 [&](HWND) {
                     nextEnabledAtEnd = ::IsWindowEnabled(::GetDlgItem(Bar(), AFX_ID_PREVIEW_NEXT));
                     Click(AFX_ID_PREVIEW_PREV)(nullptr);
                 },
                 record,
                 [&](HWND) {
                     // The page's printable area (10.5 inches of the 11) fills the preview's height:
                     // the rule 1 inch down shows dark across its middle, the paper white beside it.
                     CPreviewView* preview = Preview();
                     ASSERT_NE(preview, nullptr);
                     ::UpdateWindow(frame->m_hWnd);
                     RECT rc{};
                     ::GetWindowRect(preview->m_hWnd, &rc);
                     RECT frameRc{};
                     ::GetWindowRect(frame->m_hWnd, &frameRc);
                     // 8 pixels of margin above and below the page image; with 10.5 printable
                     // inches over height, the rule 1 inch down lies height * 2 / 21 below the
                     // top, e.g. 42 pixels for a height of 441.
                     int height = rc.bottom - rc.top - 16;  // less the margins
                     int x = (rc.left + rc.right) / 2 - frameRc.left;
                     int y = rc.top - frameRc.top + 8 + height * 2 / 21;
                     PixelProbe probe(frame->m_hWnd);
                     rule = RGB(255, 255, 255);
                     // The darkest of five rows around the computed line is kept, so a rule drawn
                     // a row or two off still counts.
                     for (int dy = -2; dy <= 2; ++dy)
                         if (GetRValue(probe.At(x, y + dy)) < GetRValue(rule))
                             rule = probe.At(x, y + dy);
                     // height / 22 is about half an inch of page below the rule, where only paper
                     // should be.
                     paperBeside = probe.At(x, y + height / 22);
                 },
                 Click(AFX_ID_PREVIEW_CLOSE)});
    // The steps are queued first because CreateAndPreview does not return until the Close step has
    // run.
    EXPECT_TRUE(PrintEngineImpl::CreateAndPreview(&engine));
    EXPECT_EQ(pages, (std::vector<UINT>{1, 2, 3, 3, 2}));
    EXPECT_FALSE(nextEnabledAtEnd);
    EXPECT_LT(GetRValue(rule), 235);  // a thin rule, scaled down
    EXPECT_EQ(paperBeside, RGB(255, 255, 255));
    EXPECT_EQ(_bPreviewOpen, 0);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
    // The print view and its document are gone.
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, 59649), nullptr);
}

TEST_F(PrintEngineImplTest, PrintClosesThePreviewThenAsksForThePrinter) {
    // Each case clicks Print on the bar, then answers the dialog that follows with Cancel or OK.
    const struct {
        int answer;
        bool printed;
    } cases[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The previous case's lp-args file is removed, so an empty read means this case printed
        // nothing.
        std::remove((tmp / "lp-args").c_str());
        PrintEngine engine;
        ThreePages(engine);
        bool previewGone = false;
        modal.Start({Click(AFX_ID_PREVIEW_PRINT),
                     [&](HWND dialog) {
                         // Checked as the dialog arrives: the bar is gone, the preview flag is
                         // clear and the dialog is not the frame, so the preview closed before the
                         // printer was asked for.
                         previewGone = Bar() == nullptr && _bPreviewOpen == 0 && dialog != frame->m_hWnd;
                         ClickDlgItem(dialog, c.answer);
                     }});
        EXPECT_TRUE(PrintEngineImpl::CreateAndPreview(&engine));
        EXPECT_TRUE(previewGone);
        if (c.printed) {
            // lp got -d, the printer's name, then a path, and the printed PDF holds all three
            // pages.
            EXPECT_EQ(ReadFileBytes(tmp / "lp-args").substr(0, 16), "-d\nLab_Printer\n/");
            EXPECT_EQ(PdfPages(tmp / "printed.pdf"), 3);
        } else {
            EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
        }
    }
}

TEST_F(PrintEngineImplTest, AQuitWhileThePreviewShowsClosesItAndReachesTheProgramsLoop) {
    PrintEngine engine;
    ThreePages(engine);
    // Posts a quit with exit code 3 from inside the preview.
    modal.Start({[](HWND) { ::PostQuitMessage(3); }});
    EXPECT_TRUE(PrintEngineImpl::CreateAndPreview(&engine));
    EXPECT_EQ(_bPreviewOpen, 0);
    EXPECT_EQ(Bar(), nullptr);
    MSG msg{};
    // After the preview returns, the WM_QUIT must still be waiting with code 3, so the program's
    // own loop can end on it.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(PrintEngineImplTest, APreviewThatCannotStartBeepsAndSaysSo) {
    PrintEngine engine;
    ThreePages(engine);
    CPrinterDef printer;
    printer.m_devNames = {1, 2, 3};  // names no printer
    MessageBoxRecorder boxes;
    // Beeps are counted relative to before the call; exactly one more is expected, along with one
    // message box.
    int beeps = GetMessageBeepCount();
    EXPECT_FALSE(PrintEngineImpl::CreateAndPreview(&engine, &printer));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, "Command failed.");
    EXPECT_EQ(_bPreviewOpen, 0);
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, 59649), nullptr);
}
