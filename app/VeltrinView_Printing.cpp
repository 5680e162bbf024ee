// The report view's printing: its printer definition, the list's report as a print script, the preview
// and the print commands.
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

BOOL CVeltrinView::MakeReportScript(PrintEngine& engine) {
    if (!engine.IsOpen())
        return FALSE;  // the file error has been shown
    _bLandscape = m_PrinterDef.IsLandscape();
    CString title = ReportPrintTitle(m_csListKey, m_List.GetCaption());
    CTopsReport report(&m_List, &engine, title, m_csListKey);
    // A long report is made under the wait dialog, whose Cancel stops it: nothing is previewed or printed.
    BOOL go = TRUE;
    std::unique_ptr<CWaitDlg> wait;
    const ULONGLONG start = ::GetTickCount64();
    report.m_fnProgress = [&](int done, int total) -> BOOL {
        if (!wait && ::GetTickCount64() - start >= kPrintWaitAfter) {
            wait = std::make_unique<CWaitDlg>(&go, total, this);
            wait->SetMessageText("Preparing the report for printing...");
        }
        if (wait)
            wait->SetProgress(done);
        return go && !(wait && wait->IsCancelled());
    };
    report.Generate();
    if (wait)
        wait->Close();
    if (report.m_bCancelled) {
        SetStatusPane("Printing cancelled");
        return FALSE;
    }
    return TRUE;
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
    if (!MakeReportScript(engine))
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
    if (MakeReportScript(engine))
        PrintEngineImpl::Print(&engine, &m_PrinterDef, id == ID_FILE_PRINT_DIRECT);
    return TRUE;
}
