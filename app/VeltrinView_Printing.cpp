// The report view's printing: its printer definition, the list's report as a print script, the preview
// and the print commands.
#include <climits>
#include <memory>

#include "app/VeltrinView.h"
#include "app/WaitDlg.h"
#include "app/print/PrintEngine.h"
#include "app/print/PrintEngineImpl.h"
#include "app/print/TopsReport.h"
#include "platform/base/Sync.h"
#include "analysis/ReportKind.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/window/AfxRes.h"

namespace {
// A report made faster than this is made without the wait dialog (milliseconds).
constexpr ULONGLONG kPrintWaitAfter = 250;

// What a report of a kind is, in a reader's words ("" for a kind without its own).
const char* KindWords(ReportKind kind) {
    using K = ReportKind;
    switch (kind) {
        case K::BrokerItemize:
        case K::ServerItemize:
            return "Itemized Log";
        case K::ServerTimeAnalysis:
        case K::BrokerTimeAnalysis:
        case K::TreeTimeAnalysis:
            return "SQL Time Analysis";
        case K::ServerIntegrityCheck:
        case K::BrokerIntegrityCheck:
        case K::TreeIntegrityCheck:
            return "Transaction Integrity Check";
        case K::Top20Transactions:
        case K::TreeTop20Transactions:
            return "Top 20 Transactions";
        case K::Top20Sql:
        case K::TreeTop20Sql:
            return "Top 20 SQL Statements";
        case K::SqlSummary:
        case K::TreeSqlSummary:
            return "SQL Statement Count Summary";
        case K::SqlHistogram:
            return "SQL Histogram";
        case K::XactSql:
        case K::TaXactSql:
            return "SQL Statements of a Transaction";
        case K::XactSqlSum:
        case K::TaXactSqlSum:
            return "SQL Summary of a Transaction";
        case K::XactItemize:
            return "Itemized Transaction";
        case K::StatsClientMachines:
            return "Statistics by Client Machine";
        case K::StatsHostServers:
            return "Statistics by Host Server";
        case K::Import:
            return "Imported File";
        default:
            return "";
    }
}
}  // namespace

// A printout's title: what the report is and which log it was made from. The list's caption is the
// request's action word ("ANALYZETIC"), which says nothing to a reader; it is the title only for a list
// of no known kind.
CString ReportPrintTitle(const CString& listKey, const CString& caption) {
    const ReportKind kind = KindOfList(listKey);
    CString title = KindWords(kind);
    if (title.IsEmpty())
        return caption.IsEmpty() ? listKey : caption;
    const CString log = LogOfList(listKey);
    if (!log.IsEmpty())
        title += " - " + log;
    else if (KindInfo(kind).form == KeyForm::Exact)  // a report over every loaded log
        title += " - All Logs";
    return title;
}

// The list's report while it is laid out for one print request, and the wait dialog of its long steps.
class CReportPrintLayout {
public:
    CReportPrintLayout(CVeltrinView* view, PrintEngine& engine, const CString& title, const CString& fileText)
        : m_report(&view->GetList(), &engine, title, fileText), m_pView(view), m_hView(view->m_hWnd) {
        m_report.m_fnProgress = [this](int done, int total) { return Progress(done, total); };
    }

    // Runs a step of the layout; one that takes long shows the wait dialog, whose Cancel stops it. FALSE
    // when it was cancelled.
    template <class Step>
    BOOL Run(Step&& step) {
        m_bGo = TRUE;
        m_report.m_bCancelled = FALSE;
        m_start = ::GetTickCount64();
        step();
        if (m_pWait) {
            m_pWait->Close();
            m_pWait.reset();
        }
        return !m_report.m_bCancelled;
    }

    // The preview's pages as it asks for them. After a Cancel, pages far ahead (the End key's search for
    // the last page) wait until the user asks again; the next page and a whole printout never do.
    void LayOutOnDemand(PrintEngine& engine) {
        engine.SetPageSource([this, &engine](int page) -> BOOL {
            if (!::IsWindow(m_hView))
                return FALSE;  // the view and its list are gone
            if (m_bHeldBack && page != INT_MAX && page > engine.GetPageCount() + 1)
                return FALSE;
            BOOL laidOut = Run([&] { m_report.LayOutTo(page); });
            m_bHeldBack = !laidOut;
            if (!laidOut && page == INT_MAX && ::IsWindow(m_hView))
                m_pView->SetStatusPane("Printing cancelled");  // a printout of every page: nothing printed
            return laidOut;
        });
    }

    CTopsReport m_report;

private:
    BOOL Progress(int done, int total) {
        if (!m_pWait && ::GetTickCount64() - m_start >= kPrintWaitAfter && ::IsWindow(m_hView)) {
            // Over the preview, which hides the view, the dialog belongs to the main window.
            CWnd* owner = _bPreviewOpen && AfxGetMainWnd() ? AfxGetMainWnd() : m_pView;
            m_pWait = std::make_unique<CWaitDlg>(&m_bGo, total, owner);
            m_pWait->SetMessageText("Preparing the report for printing...");
        }
        if (m_pWait)
            m_pWait->SetProgress(done);
        return m_bGo && !(m_pWait && m_pWait->IsCancelled());
    }

    CVeltrinView* m_pView;
    HWND m_hView;
    std::unique_ptr<CWaitDlg> m_pWait;
    BOOL m_bGo = TRUE;
    BOOL m_bHeldBack = FALSE;
    ULONGLONG m_start = 0;
};

std::unique_ptr<CReportPrintLayout> CVeltrinView::LayOutReport(PrintEngine& engine, BOOL whole) {
    if (!engine.IsOpen())
        return nullptr;  // the file error has been shown
    _bLandscape = m_PrinterDef.IsLandscape();
    CString title = ReportPrintTitle(m_csListKey, m_List.GetCaption());
    auto layout = std::make_unique<CReportPrintLayout>(this, engine, title, m_csListKey);
    CTopsReport& report = layout->m_report;
    // The columns are sized by every printed row, so even the first page waits for them; a Cancel then
    // previews and prints nothing.
    const auto everything = [&] { report.Generate(); };
    const auto firstPage = [&] {
        report.Open();
        if (!report.m_bCancelled)
            report.LayOutTo(1);
    };
    const BOOL laidOut = whole ? layout->Run(everything) : layout->Run(firstPage);
    if (!laidOut) {
        SetStatusPane("Printing cancelled");
        return nullptr;
    }
    if (!whole)
        layout->LayOutOnDemand(engine);
    return layout;
}

void CVeltrinView::OnFilePrintSetup() {
    if (m_PrinterDef.DoPrintDialog())
        _bLandscape = m_PrinterDef.IsLandscape();
}

LRESULT CVeltrinView::OnPrintList(WPARAM, LPARAM) {
    if (_bPreviewOpen)
        return 0;  // one preview at a time
    int remembered = m_List.GetNextSelected(-1);
    if (!m_PrinterDef.DoPrintDialog())
        return 0;
    PrintEngine engine;
    std::unique_ptr<CReportPrintLayout> layout = LayOutReport(engine, FALSE);
    if (!layout)
        return 0;
    // Shown with the main window maximised, restored when the preview ends.
    const HWND self = m_hWnd;
    PrintEngineImpl::CreateAndPreview(&engine, &m_PrinterDef, TRUE);
    if (!::IsWindow(self))
        return 0;  // the program closed during the preview: this view is gone
    RestoreColumnWidths(m_csLayout);
    if (remembered != -1)
        m_List.SelectItem(remembered);
    return 0;
}

BOOL CVeltrinView::OnPrintReport(UINT id) {
    PrintEngine engine;
    if (LayOutReport(engine, TRUE))
        PrintEngineImpl::Print(&engine, &m_PrinterDef, id == ID_FILE_PRINT_DIRECT);
    return TRUE;
}
