// A view printed through the framework's print command: the print dialog over stand-in CUPS tools first on
// PATH, the PDF handed to `lp -d <printer>`, pages and orientation of the printer DC.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/docview/PreviewView.h"
#include "platform/framework/docview/PrintInfo.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/docview/View.h"
#include "platform/framework/gdi/DC.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/user/ComboBox.h"
#include "tests/support/Gui.h"
#include "tests/support/PdfReading.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

using print_test::PdfPages;
using print_test::RunForText;
using print_test::WriteScript;

namespace {
// Each printing hook of the view appends one entry here in call order, so a test checks the whole
// sequence at once; SetUp clears it because the globals outlive each test.
std::vector<std::string> g_calls;
// When true, OnPreparePrinting still records "prepare" but returns FALSE, so the framework must
// stop before "begin".
bool g_refusePreparing = false;
UINT g_stopAtPage = 0;  // the page whose print the user stops; 0 for none
// The printable width and height, in device units, of the DC the last page was printed on, read
// through HORZRES and VERTRES.
SIZE g_pageSize{};

// A view of three pages that logs every printing hook into g_calls and draws the same black square
// on each page.
class CPagesView : public CView {
public:
    void OnDraw(HDC) override {}
    // The maximum page is set before DoPreparePrinting so that the dialog and the page loop both
    // see three pages. The && short-circuits: when refusing, DoPreparePrinting is never called, so
    // no dialog appears.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        g_calls.push_back("prepare");
        info->SetMaxPage(3);
        return !g_refusePreparing && DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { g_calls.push_back("begin"); }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        // The " printing" suffix is added only when the DC reports IsPrinting, so each entry shows
        // whether the page went to a printer DC.
        g_calls.push_back("page " + std::to_string(info->m_nCurPage) + (dc->IsPrinting() ? " printing" : ""));
        g_pageSize = SIZE{dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
        // The dark pixels the preview test looks for come from this square, 300 units on a side.
        RECT box{100, 100, 400, 400};
        ::FillRect(dc->m_hDC, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
        // Stopping sets both the abort flag and the continue flag, on the page itself; the stop
        // test expects no later page and still an "end".
        if (info->m_nCurPage == g_stopAtPage) {
            info->m_bUserAbort = TRUE;
            info->m_bContinuePrinting = FALSE;
        }
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { g_calls.push_back("end"); }

protected:
    // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT both land here. The direct-print tests queue no
    // dialog steps and still expect the whole printout, so OnFilePrint must tell the two commands
    // apart.
    void OnPrintCommand() { OnFilePrint(); }
    void OnPreviewCommand() { OnFilePrintPreview(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPagesView, CView)
ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnPrintCommand)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPreviewCommand)
END_MESSAGE_MAP()

class PrintingTest : public ::testing::Test {
protected:
    // The globals are reset first because an earlier test may have left a refusal or a stop page
    // set.
    void SetUp() override {
        g_calls.clear();
        g_refusePreparing = false;
        g_stopAtPage = 0;
        bin = tmp.Path() + "/bin";
        mkdir(bin.c_str(), 0755);
        // Stand-ins of the CUPS tools: two destinations, the second the default; lp records its arguments
        // and keeps a copy of the document it was given.
        WriteScript(bin + "/lpstat",
                    "case \"$1\" in -e) printf 'Office\\nLab_Printer\\n';; -d) echo 'system default destination: "
                    "Lab_Printer';; esac\n");
        // lp writes each of its arguments on a line of lp-args, then copies its last argument, the
        // document, to printed.pdf, so a test can check both the destination and the pages.
        WriteScript(bin + "/lp", "printf '%s\\n' \"$@\" > \"" + tmp.Path() +
                                     "/lp-args\"\nfor a; do last=\"$a\"; done\ncp \"$last\" \"" + tmp.Path() +
                                     "/printed.pdf\"\n");
        path.emplace("PATH", bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
        // The view is created with WS_CHILD, so it needs a top-level window as its parent.
        owner = CreateWindowEx(0, "Static", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
        view = new CPagesView;
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, CWnd::FromHandle(owner),
                                 AFX_IDW_PANE_FIRST));
    }
    // Pump lets the messages queued by the two destroys run before the next test starts.
    void TearDown() override {
        view->DestroyWindow();
        DestroyWindow(owner);
        Pump();
    }
    // Sends a print command; the steps run inside the print dialog.
    void Print(UINT command, std::vector<ModalSteps::Step> steps) {
        // The steps must be queued before SendMessage, because SendMessage does not return until
        // the print command and its modal dialog are done.
        modal.Start(std::move(steps));
        view->SendMessage(WM_COMMAND, command);
    }

    TempFolder tmp{"printing"};
    std::string bin;
    std::optional<ScopedEnv> path;
    ModalSteps modal;
    HWND owner = nullptr;
    CPagesView* view = nullptr;
};

TEST_F(PrintingTest, ThePrintDialogListsTheDestinationsAndTheChosenOneGetsAThreePagePdf) {
    std::vector<std::string> listed;
    Print(ID_FILE_PRINT, {[&](HWND dialog) {
                              // The combo box of destinations; its entries are read in list order.
                              HWND names = GetDlgItem(dialog, IDC_PRINT_NAME);
                              int count = (int)SendMessage(names, CB_GETCOUNT, 0, 0);
                              for (int i = 0; i < count; ++i) {
                                  char text[128] = "";
                                  SendMessage(names, CB_GETLBTEXT, i, (LPARAM)text);
                                  listed.push_back(text);
                              }
                              // The current selection is stored as an index, "selected 0" being
                              // the first entry.
                              listed.push_back("selected " + std::to_string(SendMessage(names, CB_GETCURSEL, 0, 0)));
                          },
                          ModalSteps::ClickItem(IDOK)});
    // The default destination comes first and is chosen; the PDF file is the last entry.
    EXPECT_EQ(listed, (std::vector<std::string>{"Lab_Printer", "Office", PDF_FILE_DESTINATION, "selected 0"}));
    // Dialog printing runs every hook once, in order, and every page is on a DC that reports
    // printing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"prepare", "begin", "page 1 printing", "page 2 printing",
                                                 "page 3 printing", "end"}));
    // The 16 bytes are "-d", newline, the 11 characters of Lab_Printer, newline, and "/". The
    // slash shows that the document follows as an absolute path.
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args").substr(0, 16), "-d\nLab_Printer\n/");
    EXPECT_EQ(PdfPages(tmp / "printed.pdf"), 3);
    // Letter portrait at the printer's resolution, less the printer's quarter-inch border.
    EXPECT_EQ(g_pageSize.cx, 2550 - 150);
    EXPECT_EQ(g_pageSize.cy, 3300 - 150);
}

TEST_F(PrintingTest, CancellingTheDialogPrintsNothing) {
    Print(ID_FILE_PRINT, {ModalSteps::ClickItem(IDCANCEL)});
    // Cancelling makes preparation fail, so no other hook runs.
    EXPECT_EQ(g_calls, std::vector<std::string>{"prepare"});
    // lp never ran, so no arguments were recorded.
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
}

TEST_F(PrintingTest, LandscapeSwapsTheResolutionsAndAFileDestinationKeepsThePdfThere) {
    std::string out = tmp / "report.pdf";
    Print(ID_FILE_PRINT, {[&](HWND dialog) {
                              HWND names = GetDlgItem(dialog, IDC_PRINT_NAME);
                              // Index 2 is the third entry, after the two printers, as the first
                              // test lists them.
                              SendMessage(names, CB_SETCURSEL, 2, 0);  // the PDF file
                              // CB_SETCURSEL sends no CBN_SELCHANGE, so the test sends it itself
                              // and the dialog reacts to the new choice.
                              SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_NAME, CBN_SELCHANGE), (LPARAM)names);
                              SetDlgItemText(dialog, IDC_PRINT_FILE, out.c_str());
                          },
                          ModalSteps::ClickItem(IDC_PRINT_LANDSCAPE), ModalSteps::ClickItem(IDOK)});
    // In landscape the width and height swap: 3300 − 150 across and 2550 − 150 down.
    EXPECT_EQ(g_pageSize.cx, 3300 - 150);
    EXPECT_EQ(g_pageSize.cy, 2550 - 150);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");  // not handed to lp
    EXPECT_EQ(PdfPages(out), 3);
    // 792 x 612 points is 11 by 8.5 inches at 72 points per inch, so the PDF pages themselves are
    // landscape.
    EXPECT_NE(RunForText("pdfinfo '" + out + "'").find("792 x 612 pts"), std::string::npos);
}

TEST_F(PrintingTest, ADirectPrintUsesTheDefaultPrinterWithoutADialog) {
    Print(ID_FILE_PRINT_DIRECT, {});
    // The same six hooks as printing through the dialog: prepare, begin, three pages, end.
    EXPECT_EQ(g_calls.size(), 6u);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args").substr(0, 16), "-d\nLab_Printer\n/");
}

// A printout the user stops is dropped: nothing reaches the printer or stays as a file, nothing is said.
TEST_F(PrintingTest, APrintoutTheUserStopsIsDroppedWithoutAWord) {
    // Page 2 stops the printout, so page 3 is never printed, yet "end" still runs.
    g_stopAtPage = 2;
    MessageBoxRecorder boxes;
    Print(ID_FILE_PRINT_DIRECT, {});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"prepare", "begin", "page 1 printing", "page 2 printing", "end"}));
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
    EXPECT_TRUE(boxes.Calls().empty());

    // The same stop now with a file as the destination: the stopped PDF must not be left at the
    // chosen path.
    std::string out = tmp / "stopped.pdf";
    Print(ID_FILE_PRINT, {[&](HWND dialog) {
                              HWND names = GetDlgItem(dialog, IDC_PRINT_NAME);
                              SendMessage(names, CB_SETCURSEL, 2, 0);  // the PDF file
                              SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_NAME, CBN_SELCHANGE), (LPARAM)names);
                              SetDlgItemText(dialog, IDC_PRINT_FILE, out.c_str());
                          },
                          ModalSteps::ClickItem(IDOK)});
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(PrintingTest, AFailingLpKeepsTheDocumentAndSaysWhere) {
    // This lp fails on every call, so the framework must report where it kept the document.
    WriteScript(bin + "/lp", "exit 1\n");
    MessageBoxRecorder boxes;
    Print(ID_FILE_PRINT_DIRECT, {});
    ASSERT_EQ(boxes.Calls().size(), 1u);
    std::string text = boxes.Calls()[0].text.GetString();
    size_t at = text.find("saved as ");
    ASSERT_NE(at, std::string::npos) << text;
    // 9 is the length of "saved as "; the length given also leaves out the last character of the
    // message, so only the path remains.
    std::string kept = text.substr(at + 9, text.size() - at - 10);
    EXPECT_EQ(PdfPages(kept), 3);
    // The kept document is removed so it does not outlive the test.
    std::remove(kept.c_str());
}

class PreviewTest : public PrintingTest {
protected:
    // Preview needs a frame to swap views in and to hold its bar, so the base's child view is
    // replaced by one inside a CFrameWnd.
    void SetUp() override {
        PrintingTest::SetUp();
        view->DestroyWindow();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 520}));
        view = new CPagesView;
        // The pane id AFX_IDW_PANE_FIRST is what the close test checks the view gets back once the
        // preview ends.
        ASSERT_TRUE(view->Create(nullptr, "", AFX_WS_DEFAULT_VIEW, RECT{0, 0, 10, 10}, frame, AFX_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        frame->RecalcLayout();
        Pump();
    }
    // The base TearDown is not called, because the view was destroyed along with the frame; owner
    // is destroyed here instead.
    void TearDown() override {
        frame->DestroyWindow();
        Pump();
        view = nullptr;
        DestroyWindow(owner);
    }
    // The preview bar is a child of the frame, so this returns null whenever no preview is
    // showing.
    HWND Bar() const { return ::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR); }
    void Click(int id) {
        ClickDlgItem(Bar(), id);
        Pump();
    }
    // dynamic_cast yields null while the active view is not a preview.
    CPreviewView* Preview() const { return dynamic_cast<CPreviewView*>(frame->GetActiveView()); }
    // As a program's loop: the target window and its parents see each message first (dialog keys).
    static void PumpWithPreTranslation() {
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            bool taken = false;
            for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h)) {
                if (CWnd* w = CWnd::FromHandlePermanent(h))
                    taken = w->PreTranslateMessage(&m);
                if (taken || !(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
                    break;
            }
            if (!taken) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
        }
    }

    CFrameWnd* frame = nullptr;
};

TEST_F(PreviewTest, NextPageStopsAtTheLastPageAndCloseRestoresTheFrameWithoutPrinting) {
    // Preview hides the view and makes a CPreviewView the frame's active view.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_FALSE(view->IsWindowVisible());
    ScreenshotOnFailure shot(frame->m_hWnd, "preview");
    // The preview starts on page 1, so Previous is disabled.
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Bar(), AFX_ID_PREVIEW_PREV)));
    // The page is drawn: the black square the view prints shows inside the page's frame.
    PixelProbe pixels(frame->m_hWnd);
    RECT area{};
    preview->GetWindowRect(&area);
    RECT frameRect{};
    frame->GetWindowRect(&frameRect);
    // The preview's screen rectangle is shifted to the frame window's origin, matching the probe
    // taken of the frame.
    OffsetRect(&area, -frameRect.left, -frameRect.top);
    EXPECT_TRUE(pixels.Any(area, [](COLORREF c) { return PixelProbe::Dark(c, 40); }));

    Click(AFX_ID_PREVIEW_NEXT);
    Click(AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Bar(), AFX_ID_PREVIEW_NEXT)));
    // Sending the command directly bypasses the disabled button, and the preview still refuses to
    // go past page 3.
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);  // even when asked, there is no fourth page
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    Click(AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    // The pages button toggles to two pages at a time, and its text now offers the other choice.
    Click(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    EXPECT_EQ(GetWindowTextString(::GetDlgItem(Bar(), AFX_ID_PREVIEW_NUMPAGE)), CString("&One Page"));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Bar(), AFX_ID_PREVIEW_NEXT)));  // pages 2 and 3 shown

    Click(AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
    // Only the first two entries and the last are checked, because the page entries between them
    // depend on what the preview drew.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls.front(), "prepare");
    EXPECT_EQ(g_calls[1], "begin");
    EXPECT_EQ(g_calls.back(), "end");
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");  // nothing printed
}

// Escape ends the preview wherever the focus is: on the page, after a button of the bar was clicked with
// the mouse, and after Next Page was clicked to the last page (which disables the button holding the keys).
TEST_F(PreviewTest, EscapeClosesThePreviewAfterAButtonWasClicked) {
    // 0, 1 and 2 clicks leave the preview on pages 1, 2 and 3; only after two clicks is Next
    // disabled.
    for (int clicks : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(clicks) + " clicks on Next Page");
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        Pump();
        ASSERT_NE(Preview(), nullptr);
        HWND next = ::GetDlgItem(Bar(), AFX_ID_PREVIEW_NEXT);
        for (int i = 0; i < clicks; ++i) {
            RECT rc{};
            ::GetClientRect(next, &rc);
            // A real mouse click at the button's centre, so that the button may take the focus, as
            // it would for a user.
            SimulateClick(next, rc.right / 2, rc.bottom / 2);
            Pump();
        }
        ASSERT_EQ(Preview()->GetCurrentPage(), (UINT)clicks + 1);
        EXPECT_EQ(::IsWindowEnabled(next) != FALSE, clicks < 2);
        SimulateKey(VK_ESCAPE);
        // Escape goes to whichever window has the focus, so the messages are pumped as a program's
        // loop would, giving that window and its parents PreTranslateMessage first.
        PumpWithPreTranslation();
        EXPECT_EQ(Bar(), nullptr);
        EXPECT_EQ(frame->GetActiveView(), view);
    }
}

// A zoomed page larger than the window scrolls: the arrow keys, the wheel and the scroll bars move it,
// within the page, while the page keys still step the pages. The whole page shows no scroll bar.
TEST_F(PreviewTest, AZoomedPageScrollsWithTheKeysTheWheelAndItsBars) {
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    // At the size that shows the whole page there is nothing to scroll: the range is 0 and there
    // is no vertical bar.
    EXPECT_EQ(preview->GetScrollRange().cy, 0);
    EXPECT_FALSE(preview->GetStyle() & WS_VSCROLL);
    Click(AFX_ID_PREVIEW_ZOOMIN);
    Click(AFX_ID_PREVIEW_ZOOMIN);
    ::SetFocus(preview->m_hWnd);
    const SIZE range = preview->GetScrollRange();
    ASSERT_GT(range.cy, 0);
    ASSERT_GT(range.cx, 0);
    EXPECT_TRUE(preview->GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(preview->GetStyle() & WS_HSCROLL);

    SimulateKey(VK_DOWN);
    PumpWithPreTranslation();
    const LONG down = preview->GetScrollOffset().y;
    EXPECT_GT(down, 0);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    // The scroll bar's position follows the offset.
    EXPECT_EQ(::GetScrollPos(preview->m_hWnd, SB_VERT), (int)down);
    SimulateKey(VK_RIGHT);
    PumpWithPreTranslation();
    EXPECT_GT(preview->GetScrollOffset().x, 0);
    // The high word carries a wheel delta of −120, one notch toward the user, which scrolls
    // further down.
    preview->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    EXPECT_GT(preview->GetScrollOffset().y, down);
    preview->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(preview->GetScrollOffset().y, range.cy);  // not past the page
    preview->SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(preview->GetScrollOffset().y, 0);

    // Page Down steps to the next page instead of scrolling within the zoomed page.
    SimulateKey(VK_NEXT);
    PumpWithPreTranslation();
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    Click(AFX_ID_PREVIEW_ZOOMOUT);
    Click(AFX_ID_PREVIEW_ZOOMOUT);
    // Zooming back out to the whole page resets both offsets to 0 and removes the bar.
    EXPECT_EQ(preview->GetScrollRange().cy, 0);
    EXPECT_EQ(preview->GetScrollOffset().y, 0);
    EXPECT_EQ(preview->GetScrollOffset().x, 0);
    EXPECT_FALSE(preview->GetStyle() & WS_VSCROLL);
    Click(AFX_ID_PREVIEW_CLOSE);
}

TEST_F(PreviewTest, PrintClosesThePreviewFirstAndCancellingTheDialogPrintsNothing) {
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    ASSERT_NE(Preview(), nullptr);
    // Cleared so that only the hooks run once Print is clicked are compared.
    g_calls.clear();
    bool previewGone = false;
    // The first step runs while the print dialog is up, so it records whether the preview had
    // already closed by then.
    modal.Start({[&](HWND) { previewGone = Bar() == nullptr && frame->GetActiveView() == view; },
                 ModalSteps::ClickItem(IDCANCEL)});
    ClickDlgItem(Bar(), AFX_ID_PREVIEW_PRINT);
    Pump();
    EXPECT_TRUE(previewGone);
    // The preview's printout ends before the print command prepares its own.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"end", "prepare"}));
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
}

TEST_F(PreviewTest, WithoutCupsThePreviewStillShowsThePages) {
    // emplace replaces the base's ScopedEnv with a PATH pointing only at a folder that was never
    // created, so neither lpstat nor lp can be found.
    path.emplace("PATH", bin + "/none");
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    ASSERT_NE(Preview(), nullptr);
    // A non-empty result means a screenshot of the preview was written.
    EXPECT_NE(WriteScreenshot(frame->m_hWnd, "print-preview"), "");
    Click(AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(frame->GetActiveView(), view);
}

TEST_F(PreviewTest, AViewThatCannotPrepareGetsTheFailureMessageAndTheFrameStaysAsItWas) {
    // Preparation fails, so the preview must not start.
    g_refusePreparing = true;
    MessageBoxRecorder boxes;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    // The one message shown is the framework's generic failure text.
    EXPECT_EQ(boxes.Calls()[0].text, CString("Command failed."));
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
}
}  // namespace
