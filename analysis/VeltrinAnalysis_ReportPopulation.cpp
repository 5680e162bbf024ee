// The populate handlers: each turns a compiled data set into the view's report list, finishes or writes
// the report log where the report has one, and ends the list with its marker row.
#include <memory>
#include <string>

#include "analysis/ReportFormat.h"
#include "analysis/ReportLog.h"
#include "analysis/ReportLayouts.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"

namespace {
// The wait dialog of a populate walk: it shows how many rows were added every `step` rows. The walk
// runs to its end; the continue flag is not read.
class PopulateWait {
public:
    PopulateWait(CVeltrinAnalysis& view, int32_t total, LPCTSTR firstText, LPCTSTR stepLine, int32_t step,
                 LPCTSTR statusEachStep)
        : m_view(view), m_stepLine(stepLine), m_step(step), m_status(statusEachStep ? statusEachStep : "") {
        m_wait = view.Host().OpenWaitDialog(&m_continue, total);
        m_wait->SetMessageText(firstText);
        view.Host().BeginWaitCursor();
    }
    ~PopulateWait() {
        Close();
        m_view.Host().EndWaitCursor();
    }
    void Row(int32_t rows) {
        if (rows % m_step == 0)
            Update(m_stepLine, rows);
    }
    void Update(const CString& firstLine, int32_t rows) {
        CString text = firstLine;
        text.AppendFormat("%ld lines processed", (long)rows);
        m_wait->SetMessageText(text);
        m_view.ShowRecordCount(rows);
        if (!m_status.IsEmpty())
            m_view.ShowStatusText(m_status);
        m_wait->SetProgress(rows);
        m_view.Host().RestoreWaitCursor();
    }
    void Close() { m_wait->Close(); }

private:
    CVeltrinAnalysis& m_view;
    CString m_stepLine;
    int32_t m_step;
    CString m_status;
    BOOL m_continue = TRUE;
    std::unique_ptr<IAnalysisWait> m_wait;
};

// The report log a summary list writes beside its rows: a new file with a header line. After a write
// error it says so once and writes nothing more; the list is still filled.
class SummaryLog {
public:
    // Without `write` (a cancelled compile) the log is only removed, and the rows are listed all the same.
    SummaryLog(CVeltrinAnalysis& view, const CString& path, bool write = true)
        : m_view(view), m_path(path), m_write(write) {}
    BOOL Open() {
        CReportLog(m_path).Delete();
        if (!m_write)
            return TRUE;
        m_open = m_view.OpenReportLog(m_file, m_path);
        return m_open;
    }
    void Write(const std::string& line) {
        if (!m_open)
            return;
        try {
            m_file.WriteString(line.c_str());
        } catch (CFileException* e) {
            e->Delete();
            Fail();
        }
    }
    void Close() {
        if (!m_open)
            return;
        try {
            m_file.Close();
        } catch (CFileException* e) {
            e->Delete();
            Fail();
        }
        m_open = false;
    }

private:
    void Fail() {
        m_file.Abort();
        m_open = false;
        m_view.Host().MessageBox(FormatString("Unable to write to the file: \n %s", (LPCTSTR)m_path).c_str(),
                                 MB_OK | MB_ICONEXCLAMATION);
    }
    CVeltrinAnalysis& m_view;
    CString m_path;
    CStdioFile m_file;
    bool m_write = true;
    bool m_open = false;
};

// The average of a summary row: integer division where it means something, else "n/c".

CString Average(int32_t total, int32_t count) {
    if (total > 0 && count > 0)
        return NumberString(total / count);
    if (total > 0 && count == 0)
        return NumberString(total);
    if (total == 0 && count > 0)
        return NumberString(0);
    return "n/c";
}

// The statement count summary in rank order, into the list and the report log (with its header line);
// the average column only in the top-20 summary. Returns the rows.
int FillSqlSumRows(CMapStrToObjSqlSum& set, gxListModel& list, SummaryLog& log, PopulateWait& wait,
                   bool withAverage) {
    const RowLayout& layout = withAverage ? kSqlSummaryLayout : kXactSqlSumLayout;
    log.Write(layout.HeaderLine().str());
    const int32_t count = set.GetCount();
    int row = 0;
    CString key;
    std::string_view cells[RowCells::kMax];
    for (int32_t k = 1; k <= count; ++k) {
        CSqlSum r;
        key.Format("%d", k);
        if (!set.Get(key, r))
            continue;
        const CString total = CVeltrinAnalysis::FormatElapsedMs(r.m_nTotalMs);
        const CString cnt = NumberString(r.m_nCount), mn = NumberString(r.m_nMinMs),
                      mx = NumberString(r.m_nMaxMs);
        const CString avg = withAverage ? Average(r.m_nTotalMs, r.m_nCount) : CString();
        SqlSumCells({key.GetString(), cnt.GetString(), total.GetString(), mn.GetString(), mx.GetString(),
                     avg.GetString(), r.m_csStatement.GetString()},
                    layout, cells);
        AddTextRow(list, row, layout, cells);
        log.Write(layout.LogLine(cells).str());
        ++row;
        wait.Row(row);
    }
    return row;
}
}  // namespace

CString CVeltrinAnalysis::TakeCurrentRequest() {
    m_csCurListKey = m_csListKey;
    m_csCurItemKind = m_request.type;
    m_csCurAction = m_request.exe;
    return m_csCurAction;
}

void CVeltrinAnalysis::SetUpReportList(LPCTSTR title, ReportKind kind, int hiddenColumn) {
    gxListModel& list = List();
    const ReportKindInfo& row = KindInfo(kind);
    list.SetLayout(title, CaptionsOf(row), TypesOf(row));
    if (hiddenColumn >= 0)
        list.SetColumnWidth(hiddenColumn, 0);  // a saved layout may show it again
    RestoreColumnWidths(m_csReportType);
}

// Closes the SQL report log of a top-20 or transaction report: the count line, the ranking, and the
// count summary and top-20 sections.
BOOL CVeltrinAnalysis::FinishSqlReportLog() {
    // A report log that cannot be written was said to be so: the list is filled all the same.
    if (CStdioFile report; OpenReportLog(report, m_series.sqlReportLog)) {
        try {
            report.WriteString(FormatString("There were %d SQL statements.\n\n", m_series.sqlCount).c_str());
            report.WriteString(" \n");
            report.Close();
        } catch (CFileException* e) {
            e->Delete();
            report.Abort();
            Host().MessageBox(
                FormatString("Unable to write to the file: \n %s", (LPCTSTR)m_series.sqlReportLog).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
        }
    }
    ReorderTop20SqlList();
    WriteSqlCountSummary();
    WriteTop20SqlList();
    return TRUE;
}

LRESULT CVeltrinAnalysis::OnPopulateXactImzSqlReport(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnPopulateXactImzSqlReport: _csCommand=%s", (LPCTSTR)m_request.command);
    const CString name = m_request.name;
    const CString exe = TakeCurrentRequest();
    const bool cancelled = TakeCompileCancel();  // then the rows so far, and no report log to name
    ShowStatusText("Final Processing Transaction Itemize SQL Report...");
    SetUpReportList(exe, ReportKind::XactItemize, 10);

    gxListModel& list = List();
    const int32_t count = m_aSqlDetail.GetCount();
    PopulateWait wait(*this, count, name + "...", name + "...\n", count < 1000 ? 100 : 1000, nullptr);
    int row = 0;
    CString key;
    SqlDetailCells cells;
    for (int32_t k = 1; k <= count; ++k) {
        CSqlDetail r;
        key.Format("%d", k);
        if (!m_aSqlDetail.Get(key, r))
            continue;
        cells.Make(k, r, name.GetString());
        AddTextRow(list, row, kXactItemizeLayout, cells.Views(kXactItemizeLayout));
        ++row;
        wait.Row(row);
    }
    wait.Update(name + "...\n", row);
    if (row > 0 && !cancelled) {
        AddMarkerRow(ReportKind::XactItemize, list, row, m_csListKey, m_series.sqlReportFile);
    }
    wait.Close();
    if (cancelled)
        EndCancelledPopulate();
    else
        ShowStatusText("Ready");
    Trace("End CVeltrinView::OnPopulateXactImzSqlReport");
    return row;
}

LRESULT CVeltrinAnalysis::OnPopulateXactSqlSumReport(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnPopulateXactSqlSumReport: _csCommand=%s", (LPCTSTR)m_request.command);
    const CString name = m_request.name;
    const CString exe = TakeCurrentRequest();
    SetUpReportList(exe, ReportKind::XactSqlSum, -1);
    const bool cancelled = TakeCompileCancel();  // then the rows so far, and no report log

    SummaryLog log(*this, m_series.sqlReportLog, !cancelled);
    if (!log.Open())
        return 0;
    gxListModel& list = List();
    PopulateWait wait(*this, m_aSqlSum.GetCount(), name + "...", name + "...\n", 10, nullptr);
    const int row = FillSqlSumRows(m_aSqlSum, list, log, wait, false);
    wait.Update(name + "...\n", row);
    if (row > 0 && !cancelled) {
        AddMarkerRow(ReportKind::XactSqlSum, list, row, m_csListKey, m_series.sqlReportFile);
    }
    log.Close();
    wait.Close();
    if (cancelled)
        EndCancelledPopulate();
    else
        ShowStatusText("Ready");
    Trace("End CVeltrinView::OnPopulateXactSqlSumReport");
    return row;
}

LRESULT CVeltrinAnalysis::OnPopulateT20SqlSumReport(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnPopulateT20SqlSumReport: _csCommand=%s", (LPCTSTR)m_request.command);
    const CString name = m_request.name;
    const CString exe = TakeCurrentRequest();
    SetUpReportList(exe, ReportKind::SqlSummary, 0);
    const bool cancelled = TakeCompileCancel();  // then the rows so far, and no report log

    SummaryLog log(*this, m_series.sqlReportLog, !cancelled);
    if (!log.Open())
        return 0;
    gxListModel& list = List();
    PopulateWait wait(*this, m_aSqlSum.GetCount(), name + "...", name + "...\n", 10, nullptr);
    const int row = FillSqlSumRows(m_aSqlSum, list, log, wait, true);
    wait.Update(name + "...\n", row);
    log.Close();
    wait.Close();
    if (cancelled)
        EndCancelledPopulate();
    else
        ShowStatusText("Ready");
    Trace("End CVeltrinView::OnPopulateT20SqlSumReport");
    return row;
}

int CVeltrinAnalysis::AddTop20SqlRows(gxListModel& list, bool withGap) {
    const RowLayout& layout = withGap ? kXactSqlLayout : kTop20SqlLayout;
    const int32_t count = m_aTop20Sql.GetCount();
    int row = 0;
    SqlDetailCells cells;
    for (int32_t k = 1; k <= count; ++k) {
        CSqlDetail r;
        if (!m_aTop20Sql.Get(NumberString(k), r))
            continue;
        cells.Make((long)row + 1, r);
        AddTextRow(list, row, layout, cells.Views(layout));
        ++row;
    }
    return row;
}

// The two lists of a top-20 SQL set: a transaction's SQL report (with the gap column) and the whole log's
// top-20 SQL summary.
enum class CVeltrinAnalysis::Top20SqlList { XactReport, Top20Summary };

LRESULT CVeltrinAnalysis::PopulateTop20SqlList(Top20SqlList which) {
    static const struct {
        const char* method;  // as the trace log has always shown it for this list
        ReportKind kind;  // the kind whose layout the list takes
        bool withGap;
        const char* noSqlPad;  // the pad text when no row is found; null: the pad is left alone
    } kLists[] = {
        {"CVeltrinView::OnPopulateXactReport", ReportKind::XactSql, true, "\r\n No SQL Transactions Found in this Transaction."},
        {"CVeltrinView::OnPopulateTop20TransxSummary", ReportKind::Top20Sql, false, nullptr},
    };
    const auto& spec = kLists[(int)which];
    ReceiveRequest();
    TraceF("%s: _csCommand=%s", spec.method, (LPCTSTR)m_request.command);
    const CString exe = TakeCurrentRequest();
    const bool cancelled = TakeCompileCancel();  // then the rows so far, and no report log written
    SaySkippedLogs();
    if (cancelled)
        ReorderTop20SqlList();
    else if (!FinishSqlReportLog())
        return 0;
    SetUpReportList(exe, spec.kind, -1);
    gxListModel& list = List();
    const int row = AddTop20SqlRows(list, spec.withGap);
    if (cancelled) {
        EndCancelledPopulate();
    } else if (row > 0) {
        AddMarkerRow(spec.kind, list, row, m_csListKey, m_series.sqlReportFile);
        // The SQL statement count summary of the whole log's report can follow by itself.
        if (which == Top20SqlList::Top20Summary &&
            Host().GetProfileInt("Settings", "StartSqlSumRptOnT20", 0) == 1)
            OnRunSubitemItemize(row);
    } else if (spec.noSqlPad) {
        m_series.padText = spec.noSqlPad;
        ShowPadText(m_series.padText);
    }
    ShowRecordCount(row);  // the records: the marker row names the report log, it is none
    if (!cancelled)
        ShowStatusText("Ready");
    TraceF("End %s", spec.method);
    return row;
}

LRESULT CVeltrinAnalysis::OnPopulateXactReport(WPARAM, LPARAM) {
    return PopulateTop20SqlList(Top20SqlList::XactReport);
}

LRESULT CVeltrinAnalysis::OnPopulateTop20SqlSummary(WPARAM, LPARAM) {
    return PopulateTop20SqlList(Top20SqlList::Top20Summary);
}

LRESULT CVeltrinAnalysis::OnPopulateSqlHistogramReport(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnPopulateSqlHistogramReport: _csCommand=%s", (LPCTSTR)m_request.command);
    CString name = m_request.name;
    int slash = name.ReverseFind('/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const CString exe = TakeCurrentRequest();
    TakeCompileCancel();
    const bool cancelled = m_bHistogramCancelled;
    static const char kStatus[] = "Loading SQL Histogram Report...";
    ShowStatusText(kStatus);
    SetUpReportList(exe, ReportKind::SqlHistogram, 2);
    Host().SetListRedraw(FALSE);

    gxListModel& list = List();
    const int32_t count = m_aSqlDetail.GetCount();
    PopulateWait wait(*this, count, "Loading SQL Histogram...", CString(kStatus) + "\n",
                      count < 1000 ? 100 : 1000, kStatus);
    int row = 0;
    CString key;
    SqlDetailCells cells;
    for (int32_t k = 1; k <= count; ++k) {
        CSqlDetail r;
        key.Format("%d", k);
        if (!m_aSqlDetail.Get(key, r))
            continue;
        cells.Make(k, r);
        AddTextRow(list, row, kHistogramLayout, cells.Views(kHistogramLayout));
        ++row;
        wait.Row(row);
    }
    wait.Update(name + "...\n", row);
    wait.Close();
    Host().SetListRedraw(TRUE);
    if (cancelled)
        EndCancelledPopulate();
    else
        ShowStatusText("Ready");
    Trace("End CVeltrinView::OnPopulateSqlHistogramReport");
    return row;
}
