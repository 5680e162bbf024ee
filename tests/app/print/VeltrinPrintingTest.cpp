// Printing a report list through Veltrin's own commands: Print Setup, Print Preview and the preview's
// Print, down to the PDF the printer gets.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "app/print/PageSetupDlg.h"
#include "app/print/PrintEngine.h"
#include "app/print/PrintEngineImpl.h"
#include "app/print/TopsReport.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "platform/base/MessageBox.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/docview/PreviewView.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/user/ComboBox.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/support/Gui.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

using namespace print_test;

namespace {
const ResourceModule* const kModules[] = {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(),
                                          &VeltrinPadResources(), &VeltrinPrintResources()};

class VeltrinPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ResourceModule* m : kModules)
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        app.AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc),
                                                 RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVeltrinView)));
        bin = InstallCupsStandIns(tmp.Path());
        path.emplace("PATH", bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        PublishTestRequest([&](ReportRequest& req) {
            req.reportName = "Top20_Print";
            req.listKey = "Top20_Print";
        });
        app.OpenDocumentFile("Top20_Print");
        Pump();
        view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(view, nullptr);
        FillList("");
    }
    // 70 rows of three columns, as a pass with that title makes them.
    void FillList(const char* title) {
        gxListModel& list = view->GetList();
        list.ResetList();
        list.m_csTitle = title;
        list.m_csNames = "Rec| Log File |Time|";
        list.m_csTypes = "N|S|N|";
        list.SetColumns(3);
        for (int r = 0; r < 70; ++r) {
            list.AddItem(r, 0, std::to_string(r + 1).c_str());
            list.AddItem(r, 1, ("/var/log/app/server" + std::to_string(r) + ".log").c_str());
            list.AddItem(r, 2, "12.5");
        }
        for (int c = 0; c < 3; ++c)
            list.SetColumnWidth(c, 100);
    }
    void TearDown() override {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Pump();
        for (const ResourceModule* m : kModules)
            RemoveResourceModule(m);
        PublishTestRequest([](ReportRequest& req) { req.reportName = req.listKey = ""; });
    }
    HWND Bar() const { return ::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR); }
    ModalSteps::Step ClickBar(int id) {
        return [this, id](HWND) { ClickDlgItem(Bar(), id); };
    }
    // Points the print dialog at a PDF file.
    static ModalSteps::Step ToFile(const std::string& out) {
        return [out](HWND dialog) {
            HWND names = GetDlgItem(dialog, IDC_PRINT_NAME);
            int last = (int)SendMessage(names, CB_GETCOUNT, 0, 0) - 1;
            SendMessage(names, CB_SETCURSEL, last, 0);
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_NAME, CBN_SELCHANGE), (LPARAM)names);
            SetDlgItemText(dialog, IDC_PRINT_FILE, out.c_str());
        };
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    TempRegistry registry;
    TempFolder tmp{"veltrin-print"};
    std::string bin;
    std::optional<ScopedEnv> path;
    CVeltrinApp app;
    MessageBoxRecorder boxes;
    CMainFrame* frame = nullptr;
    CVeltrinView* view = nullptr;
    ModalSteps modal;
};
}  // namespace

TEST_F(VeltrinPrintingTest, PreviewThenPrintSendsTheRuledPagesToThePrinter) {
    bool secondPreviewIgnored = false;
    modal.Start({ModalSteps::ClickItem(IDOK),  // the printer definition's setup dialog
                 [&](HWND active) {
                     // A second Print Preview while this one shows does nothing.
                     Command(ID_FILE_PRINT_PREVIEW);
                     secondPreviewIgnored = active == frame->m_hWnd && Bar() != nullptr;
                 },
                 ClickBar(AFX_ID_PREVIEW_PRINT), ModalSteps::ClickItem(IDOK)});
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(secondPreviewIgnored);
    EXPECT_EQ(_bPreviewOpen, 0);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWndMDIClient));
    EXPECT_TRUE(boxes.Calls().empty());

    EXPECT_EQ(ReadFileBytes(tmp / "lp-args").substr(0, 16), "-d\nLab_Printer\n/");
    std::string pdf = tmp / "printed.pdf";
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(PdfPageSize(pdf), "612 x 792 pts");
    PdfPage page = RenderPdfPage(pdf, 1, tmp.Path());
    ASSERT_EQ(page.width, 850);
    // The page is drawn inside the printer's quarter-inch border: nothing in it on any side.
    EXPECT_GE(page.Darkest(0, 0, 849, 24), PdfPage::kPaper);
    EXPECT_GE(page.Darkest(0, 0, 24, page.height - 1), PdfPage::kPaper);
    EXPECT_GE(page.Darkest(826, 0, 849, page.height - 1), PdfPage::kPaper);
    // The first row's rule runs from 0.1 to 7.9 inches of the printable area, 0.68 inch down.
    for (int x : {36, 125, 425, 813})
        EXPECT_LT(page.Darkest(x, 92, x, 94), 200) << x;
    EXPECT_GE(page.Darkest(0, 92, 33, 94), PdfPage::kPaper);
    EXPECT_GE(page.Darkest(817, 92, 849, 94), PdfPage::kPaper);
    // "Page 001" ends just left of 7.9 inches; nothing right of it.
    EXPECT_LT(page.Darkest(795, 25, 814, 39), 128);
    EXPECT_GE(page.Darkest(817, 25, 849, 39), PdfPage::kPaper);
    // The page's texts can be read from the PDF.
    std::string text = RunForText("pdftotext '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("Date Printed:"), std::string::npos) << text;
    EXPECT_NE(text.find("...p/server0.log"), std::string::npos);
    EXPECT_NE(text.find("Page 002"), std::string::npos);
    // The view got its list back as it was.
    EXPECT_EQ(view->GetList().GetColumnWidth(1), 100);
}

TEST_F(VeltrinPrintingTest, LandscapeChosenInPrintSetupTurnsThePagesAndAFileKeepsThem) {
    std::string out = tmp / "report.pdf";
    EXPECT_FALSE(view->m_PrinterDef.IsLandscape());  // no printer chosen yet
    modal.Start({ModalSteps::ClickItem(IDC_PRINT_LANDSCAPE), ModalSteps::ClickItem(IDOK)});
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(view->m_PrinterDef.IsLandscape());

    modal.Start({ModalSteps::ClickItem(IDOK), ClickBar(AFX_ID_PREVIEW_PRINT), ToFile(out), ModalSteps::ClickItem(IDOK)});
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
    EXPECT_EQ(PdfPageSize(out), "792 x 612 pts");
    EXPECT_EQ(PdfPages(out), 2);
    PdfPage page = RenderPdfPage(out, 1, tmp.Path());
    ASSERT_EQ(page.width, 1100);
    EXPECT_LT(page.Darkest(995, 25, 1014, 39), 128);  // "Page 001" ends at 9.9 inches, a quarter inch in
    EXPECT_GE(page.Darkest(1017, 25, 1099, 39), PdfPage::kPaper);
}

TEST_F(VeltrinPrintingTest, CancelInEitherDialogPrintsNothing) {
    modal.Start({ModalSteps::ClickItem(IDCANCEL)});
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(_bPreviewOpen, 0);
    modal.Start({ModalSteps::ClickItem(IDOK), ClickBar(AFX_ID_PREVIEW_PRINT), ModalSteps::ClickItem(IDCANCEL)});
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args"), "");
}

// Print and Print Direct on a report view print the list's report, not the view's empty drawing.
TEST_F(VeltrinPrintingTest, PrintCommandsPrintTheListsReport) {
    Command(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(ReadFileBytes(tmp / "lp-args").substr(0, 16), "-d\nLab_Printer\n/");
    EXPECT_EQ(PdfPages(tmp / "printed.pdf"), 2);

    std::string out = tmp / "dialog.pdf";
    modal.Start({ToFile(out), ModalSteps::ClickItem(IDOK)});
    Command(ID_FILE_PRINT);
    EXPECT_EQ(PdfPages(out), 2);
    PdfPage page = RenderPdfPage(out, 1, tmp.Path());
    EXPECT_LT(page.Darkest(425, 92, 425, 94), 200);
}

// A printout is titled by what the report is and its log, not by the request's action word that the
// list keeps as its caption; the print dialog offers the report's own pages.
TEST_F(VeltrinPrintingTest, ThePrintoutIsTitledForAReaderAndTheDialogOffersItsPages) {
    view->SetListKey("20230502QServer7003.log_TIC");
    FillList("ANALYZETIC");
    std::string out = tmp / "titled.pdf";
    UINT from = 0, to = 0;
    modal.Start({[&](HWND dialog) {
                     from = GetDlgItemInt(dialog, IDC_PRINT_FROM, nullptr, FALSE);
                     to = GetDlgItemInt(dialog, IDC_PRINT_TO, nullptr, FALSE);
                     ToFile(out)(dialog);
                 },
                 ModalSteps::ClickItem(IDOK)});
    Command(ID_FILE_PRINT);
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 2u);
    ASSERT_EQ(PdfPages(out), 2);
    std::string text = RunForText("pdftotext '" + out + "' - 2>/dev/null");
    EXPECT_NE(text.find("Transaction Integrity Check - 20230502QServer7003.log"), std::string::npos) << text;
    EXPECT_EQ(text.find("ANALYZETIC"), std::string::npos);
}

// A statistics list printed to a PDF: every caption reads back whole, and every cell in its own column:
// whole where the page holds the widest texts (landscape), else whole or wrapped into two lines
// (portrait's ten points). The pages are vector text and lines (no picture); a tab prints as blanks.
TEST_F(VeltrinPrintingTest, AStatisticsListPrintsEveryCellWholeOrWrappedAsVectorText) {
    view->SetListKey("STATS_HS1");
    gxListModel& list = view->GetList();
    list.ResetList();
    list.m_csNames = " Records  |  QServer ID  |   Transaction            |  ClientMachine  |   Date   |   Time   |"
                     "   ElapsedTime   |    QBroker Line             |    QServer Filename            | QServerLine | TID |";
    list.m_csTypes = "N|S|S|S|S|S|S|S|S|N|S|";
    list.SetColumns(11);
    const char* const rows[][11] = {
        {"1", "7003", "PAYMENT", "WS0110", "2023/05/02", "08:02:36", "00:00:00 (128 msec)",
         "20230502QBroker.log(10234)", "20230502QServer7003.log", "48211", "4711"},
        {"2", "7001", "\tTRANSACTION TIME", "WS0002", "2023/05/02", "08:00:01", "00:00:01 (996 msec)",
         "20230502QBroker.log(77)", "20230502QServer7001.log", "102", "15"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 11; ++c)
            list.AddItem(r, c, rows[r][c]);
    // The screen's widths: narrow date, time and id columns.
    const int widths[] = {60, 80, 150, 100, 62, 62, 100, 170, 190, 80, 40};
    for (int c = 0; c < 11; ++c)
        list.SetColumnWidth(c, widths[c]);

    for (bool landscape : {true, false}) {
        SCOPED_TRACE(landscape);
        std::string out = tmp / (landscape ? "stats-landscape.pdf" : "stats.pdf");
        SetPdfPrinter(view->m_PrinterDef, out, landscape);
        modal.Start({ToFile(out), ModalSteps::ClickItem(IDOK)});
        Command(ID_FILE_PRINT);
        ASSERT_EQ(PdfPages(out), 1);
        std::string text = RunForText("pdftotext -layout '" + out + "' - 2>/dev/null");
        // A word of its own: blanks (or a line's end) on both sides.
        std::string padded = " " + text + " ";
        std::replace(padded.begin(), padded.end(), '\n', ' ');
        auto word = [&](const std::string& w) { return padded.find(" " + w + " ") != std::string::npos; };
        auto wrapped = [&](const std::string& cell) {
            for (size_t at = 1; at < cell.size(); ++at) {
                std::string head = cell.substr(0, at), tail = cell.substr(at);
                if (tail[0] == ' ')
                    tail.erase(0, 1);
                if (head.back() != ' ' && word(head) && word(tail))
                    return true;
            }
            return false;
        };
        for (const auto& row : rows)
            for (const char* cell : row) {
                std::string whole = cell[0] == '\t' ? std::string(cell + 1) : std::string(cell);
                EXPECT_TRUE(word(whole) || (!landscape && wrapped(whole))) << whole << "\n" << text;
            }
        for (const char* caption : {"Records", "QServer", "Transaction", "ClientMachine", "Date", "Time",
                                    "ElapsedTime", "QBroker", "Filename", "QServerLine", "TID"})
            EXPECT_TRUE(word(caption)) << caption << "\n" << text;
        EXPECT_EQ(text.find('\t'), std::string::npos);
        // Vector pages: pdfimages lists no picture, only its two heading lines.
        std::string images = RunForText("pdfimages -list '" + out + "' 2>/dev/null");
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    }
}

// An itemized list's captions come padded with blanks for the screen. Each stands on the caption line
// under the title, with the table's first rule right below it, in the preview as on the printed page.
TEST_F(VeltrinPrintingTest, PaddedCaptionsStandOnTheCaptionLineInThePreviewAsOnThePrintedPage) {
    gxListModel& list = view->GetList();
    list.ResetList();
    list.m_csNames = " Records  | Line  |        Itemized One-Line Content               |";
    list.m_csTypes = "N|S|S|";
    list.SetColumns(3);
    // A content too long for one line: the narrow columns get the widths of their captions' words.
    for (int r = 0; r < 3; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 1, std::to_string(20 + r).c_str());
        list.AddItem(r, 2,
                     "HandleClientRequest(): On Request - 08:00:00 ID  : /pt_QClient://WS0104/10505#4 "
                     "Type: LOGIN_QUILLAN User  : jsmith Action : sent to /pt_QServer://APPSRV2/7003");
    }
    const int widths[] = {60, 40, 600};
    for (int c = 0; c < 3; ++c)
        list.SetColumnWidth(c, widths[c]);
    std::vector<double> left, width;  // the printed columns, inches
    {
        PrintEngine engine;
        CTopsReport report(&list, &engine, "", "");
        report.Generate();
        left = report.m_colLeft;
        width = report.m_colWidth;
    }
    ASSERT_EQ(left.size(), 3u);
    // A page read at `dpi` dots an inch whose script origin is `border` dots in: "" when every caption has
    // ink on the caption line (0.53 to 0.68 inch down) and the first rule runs across the table at 0.68.
    auto captionsOnTheirLine = [&](const PdfPage& page, int dpi, int border) {
        auto ink = [&](double x0, double x1, double y0, double y1) {
            return page.Darkest(border + (int)(x0 * dpi), border + (int)(y0 * dpi), border + (int)(x1 * dpi),
                                border + (int)(y1 * dpi)) < 128;
        };
        std::string wrong;
        for (int c = 0; c < 3; ++c)
            if (!ink(left[c] + 0.02, left[c] + width[c] - 0.02, 0.54, 0.665))
                wrong += "caption " + std::to_string(c) + " not on its line; ";
        for (int c = 0; c < 3; ++c)
            if (!ink(left[c] + width[c] / 2, left[c] + width[c] / 2, 0.67, 0.69))
                wrong += "no rule at 0.68 in column " + std::to_string(c) + "; ";
        return wrong;
    };

    const std::string out = tmp / "itemized.pdf";
    SetPdfPrinter(view->m_PrinterDef, out);
    Command(ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(PdfPages(out), 1);
    EXPECT_EQ(captionsOnTheirLine(RenderPdfPage(out, 1, tmp.Path()), 100, 25), "") << "printed";

    // The preview's page as it draws it on the printer's page image (300 dots an inch, the script's
    // origin at its corner): its top inch.
    PdfPage shown;
    modal.Start({ModalSteps::ClickItem(IDOK),
                 [&](HWND) {
                     auto* preview = dynamic_cast<CPreviewView*>(
                         CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
                     ASSERT_NE(preview, nullptr);
                     ASSERT_EQ(preview->GetCurrentPage(), 1u);
                     ::UpdateWindow(frame->m_hWnd);
                     cairo_surface_t* surface = GetPrinterPageSurface(preview->m_pPrintDC->m_hDC);
                     ASSERT_NE(surface, nullptr);
                     cairo_surface_flush(surface);
                     const unsigned char* data = cairo_image_surface_get_data(surface);
                     const int stride = cairo_image_surface_get_stride(surface);
                     shown.width = cairo_image_surface_get_width(surface);
                     shown.height = std::min(cairo_image_surface_get_height(surface), 300);
                     for (int y = 0; y < shown.height; ++y)
                         for (int x = 0; x < shown.width; ++x) {
                             uint32_t pixel = 0;
                             std::memcpy(&pixel, data + (size_t)y * stride + 4 * (size_t)x, sizeof pixel);
                             for (int shift : {16, 8, 0})
                                 shown.rgb.push_back((unsigned char)(pixel >> shift));
                         }
                 },
                 ClickBar(AFX_ID_PREVIEW_CLOSE)});
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(shown.width, 2400);
    EXPECT_EQ(captionsOnTheirLine(shown, 300, 0), "") << "previewed";
}

// A long list's preview shows its first page with no more than the next one laid out; End lays out the
// rest and shows the last page; the preview's Print offers and prints every page.
TEST_F(VeltrinPrintingTest, ALongListsPreviewLaysOutPagesAsTheyAreShownAndPrintsThemAll) {
    gxListModel& list = view->GetList();
    for (int r = 70; r < 640; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 1, ("/var/log/app/server" + std::to_string(r) + ".log").c_str());
        list.AddItem(r, 2, r % 5 ? "12.5" : "a slow statement that wraps in its narrow column");
    }
    int pages = 0;
    {
        PrintEngine whole;
        CTopsReport report(&list, &whole, "", "");
        report.Generate();
        pages = whole.GetPageCount();
    }
    ASSERT_GT(pages, 8);
    const std::string scripts = tmp / "scripts";
    ASSERT_TRUE(std::filesystem::create_directory(scripts));
    ScopedEnv tmpdir("TMPDIR", scripts);
    auto pagesWritten = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(scripts)) {
            const std::string script = ReadFileBytes(entry.path().string());
            for (size_t at = 0; (at = script.find("\n<Page", at)) != std::string::npos; ++at)
                ++count;
        }
        return count;
    };
    auto preview = [&] {
        return dynamic_cast<CPreviewView*>(
            CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
    };
    int pagesAtFirst = -1;
    UINT lastShown = 0, to = 0;
    const std::string out = tmp / "long.pdf";
    modal.Start({ModalSteps::ClickItem(IDOK),
                 [&](HWND) {
                     pagesAtFirst = pagesWritten();
                     if (CPreviewView* p = preview())
                         ::PostMessage(p->m_hWnd, WM_KEYDOWN, VK_END, 0);
                 },
                 [&](HWND) { lastShown = preview() ? preview()->GetCurrentPage() : 0; },
                 ClickBar(AFX_ID_PREVIEW_PRINT),
                 [&](HWND dialog) {
                     to = GetDlgItemInt(dialog, IDC_PRINT_TO, nullptr, FALSE);
                     ToFile(out)(dialog);
                 },
                 ModalSteps::ClickItem(IDOK)});
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_GE(pagesAtFirst, 1);
    EXPECT_LE(pagesAtFirst, 2);
    EXPECT_EQ(lastShown, (UINT)pages);
    EXPECT_EQ(to, (UINT)pages);
    EXPECT_EQ(PdfPages(out), pages);
    EXPECT_TRUE(std::filesystem::is_empty(scripts));  // the script went with the preview
}

TEST(ReportPrintTitleTest, NamesTheReportAndItsLog) {
    struct Case {
        const char* key;
        const char* caption;
        const char* title;
    } cases[] = {
        {"20230502QBroker.log", "ITEMIZE", "Itemized Log - 20230502QBroker.log"},
        {"20230502QServer7003_TA", "ANALYZETA", "SQL Time Analysis - 20230502QServer7003.log"},
        {"SQL_ANALYSIS_ALL_TIC", "ANALYZETICALL", "Transaction Integrity Check - All Logs"},
        {"STATS_CM1", "STATS", "Statistics by Client Machine"},
        {"", "Caption", "Caption"},  // a list of no known kind
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportPrintTitle(c.key, c.caption), CString(c.title)) << c.key;
}

TEST_F(VeltrinPrintingTest, PageSetupKeepsItsDefaultsAndWritesOnlyWhatChanged) {
    LoadPageSetupSettings();
    EXPECT_EQ(_PageSetupDlg.m_csHeader, "File: &f");
    EXPECT_EQ(_PageSetupDlg.m_csFooter, "Page: &p");
    EXPECT_EQ(_PageSetupDlg.m_nHeaderTime, 0);
    EXPECT_EQ(_PageSetupDlg.m_nFooterTime, 0);
    SavePageSetupSettings();
    EXPECT_EQ(app.GetProfileString("PageSetup", "Header", "<none>"), "<none>");

    // The dialog shows the values and takes back what the user sets.
    std::string header, footer;
    modal.Start({[&](HWND dialog) {
                     char text[64] = "";
                     GetDlgItemText(dialog, IDC_PAGE_HEADER, text, sizeof text);
                     header = text;
                     GetDlgItemText(dialog, IDC_PAGE_FOOTER, text, sizeof text);
                     footer = text;
                     EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_HEADER_FILE_TIME), (UINT)BST_CHECKED);
                     EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FOOTER_FILE_TIME), (UINT)BST_CHECKED);
                     SetDlgItemText(dialog, IDC_PAGE_FOOTER, "Seite &p");
                     CheckDlgButton(dialog, IDC_HEADER_FILE_TIME, BST_UNCHECKED);
                     CheckDlgButton(dialog, IDC_HEADER_SYSTEM_TIME, BST_CHECKED);
                 },
                 ModalSteps::ClickItem(IDOK)});
    EXPECT_EQ(_PageSetupDlg.DoModal(), IDOK);
    EXPECT_EQ(header, "File: &f");
    EXPECT_EQ(footer, "Page: &p");
    EXPECT_EQ(_PageSetupDlg.m_nHeaderTime, 1);
    SavePageSetupSettings();
    EXPECT_EQ(app.GetProfileString("PageSetup", "Footer", "<none>"), "Seite &p");
    EXPECT_EQ(app.GetProfileInt("PageSetup", "HeaderTime", -5), 1);
    EXPECT_EQ(app.GetProfileString("PageSetup", "Header", "<none>"), "<none>");
    EXPECT_EQ(app.GetProfileInt("PageSetup", "FooterTime", -5), -5);
    // Back to the defaults for the other tests of this process.
    _PageSetupDlg.m_csFooter = "Page: &p";
    _PageSetupDlg.m_nHeaderTime = 0;
}
