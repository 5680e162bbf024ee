/*
 * OnViewData turns the published request into one report run. It records the current list key,
 * item kind and action, maps the request to a report kind, and hands it to that kind's itemize,
 * time-analysis or integrity-check pass. OnRunSubitemItemize works from a clicked row of the
 * current list. It reads that row's cells, by the list's kind, to build the name, type and request
 * line of a follow-up report. It then takes that report's layout, action word and message from the
 * kind table, publishes a request and posts the message to the main window. Both take in the
 * request before reading m_request.
 */
#include "analysis/ReportKind.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"

LRESULT CVeltrinAnalysis::OnViewData(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnViewData: _csCommand=%s", (LPCTSTR)m_request.command);
    // A request that waits for an update returns at once with no pass run.
    if (m_request.WaitsForUpdate())
        return 0;

    const CString& name = m_request.name;
    const CString& type = m_request.type;
    const CString& exe = m_request.exe;
    const CString& search = m_request.search;
    m_csCurListKey = m_csListKey;
    m_csCurItemKind = type;
    m_csCurAction = exe;

    // The request names a kind by its action word; the kind's pass runs it, with the kind's own word.
    const ReportKind kind = KindOfRequest(type, exe, m_csLogType);
    const CString action = KindInfo(kind).action;
    switch (kind) {
        case ReportKind::BrokerItemize:
            return PopulateGridQBrokerItemizeEx(name, type, action, search);
        case ReportKind::ServerItemize:
            return PopulateGridQServerItemizeEx(name, type, action, search);
        case ReportKind::ServerTimeAnalysis:
            return PerformTimeAnalysis(name, type, action);
        case ReportKind::BrokerTimeAnalysis:
            return PerformTimeAnalysisAll(name, type, action);
        case ReportKind::ServerIntegrityCheck:
            return PerformTICAnalysis(name, type, action);
        case ReportKind::BrokerIntegrityCheck:
            return PerformTICAnalysisAll(name, type, action);
        // Any kind without a pass here falls through and returns 0 with nothing run.
        default:
            break;
    }
    return 0;
}

int32_t CVeltrinAnalysis::OnRunSubitemItemize(int row) {
    Trace("Start CVeltrinView::OnRunSubitemItemize");
    ReceiveRequest();
    gxListModel& list = List();
    const CString& key = m_csListKey;
    const ReportKind kind = m_listKind;
    // cell reads a row's cell by its role, so column positions follow the list's kind rather than
    // fixed indexes.
    auto cell = [&](ColumnRole role) { return RowCell(kind, list, row, role); };
    CString name, type, exe, reportName, reportType, action;
    // message stays 0 unless a branch calls opens; a zero message means no request is published
    // and nothing is posted.
    UINT message = 0;
    // The report a row opens: its kind's row gives its key's prefix, action word and pass.
    auto opens = [&](ReportKind report) {
        const ReportKindInfo& info = KindInfo(report);
        reportType = info.layout;
        action = info.action;
        message = info.pass;
    };
    if (IsSqlSummary(kind)) {
        name = m_csSqlSummaryLogName;
        // The record and count cells join with a colon, e.g. record "7" and count "12" give
        // "7:12", which also goes into the histogram's list key.
        type.Format("%s:%s", (LPCTSTR)cell(ColumnRole::Record), (LPCTSTR)cell(ColumnRole::Count));
        exe = cell(ColumnRole::Statement);
        opens(ReportKind::SqlHistogram);
        reportName = ListKeyOf(ReportKind::SqlHistogram, type);
    } else if (IsTop20Sql(kind)) {
        // Only the marker row of a Top 20 SQL list opens a report; clicks on other rows leave
        // message at 0.
        if (IsMarkerRow(kind, list, row)) {
            // The marker row names the report log the summary is compiled from.
            name = cell(ColumnRole::File);
            type = m_request.itemKind;
            exe = m_csListKey;
            opens(ReportKind::SqlSummary);
            if (kind == ReportKind::TreeTop20Sql)
                reportName = ListKeyOf(ReportKind::TreeSqlSummary);
            else
                reportName = ListKeyOf(ReportKind::SqlSummary, name);
        }
    } else if (IsTop20Transactions(kind)) {
        // Here the marker row opens nothing; every other row opens the transaction itemize for its
        // record.
        if (!IsMarkerRow(kind, list, row)) {
            name = cell(ColumnRole::File);
            type = m_request.itemKind;
            exe = cell(ColumnRole::Line);
            opens(ReportKind::XactItemize);
            reportName = ListKeyOf(ReportKind::XactItemize, "TR" + cell(ColumnRole::Record));
            // The suffix is appended after opens set reportType from the layout, so this report's
            // type differs from the plain itemize layout.
            reportType += "_TR";
        }
    } else if (IsStats(kind) || kind == ReportKind::BrokerTimeAnalysis || kind == ReportKind::TreeTimeAnalysis) {
        name = cell(ColumnRole::File);
        exe = cell(ColumnRole::Line);
        if (IsStats(kind) && exe.IsEmpty()) {
            // Found once, and kept in the row.
            int32_t line = GetLineNumber(name, cell(ColumnRole::Transaction), cell(ColumnRole::ClientId),
                                         cell(ColumnRole::Time));
            // A line number of 0 means the start line was not found; the cell stays empty and the
            // next click searches again.
            if (line != 0) {
                exe.Format("%ld", (long)line);
                list.AddItem(row, ColumnOfRole(kind, ColumnRole::Line), exe);
            }
        }
        type = m_request.itemKind;
        // The key's text after its first underscore joins the record cell, e.g. key "ST_abc" and
        // record "5" give the suffix "abc_5"; a key with no underscore gives "_5".
        int underscore = key.Find('_');
        CString afterKey = underscore >= 0 ? key.Mid(underscore + 1) : CString();
        opens(ReportKind::XactItemize);
        reportName = ListKeyOf(ReportKind::XactItemize, afterKey + "_" + cell(ColumnRole::Record));
    }

    if (message) {
        // The row request is the base; the command line and names are overridden, and docToOpen
        // and listKey both take the new report's key.
        ReportRequest request = RowRequest();
        request.command = MakeRequestLine(name, type, exe);
        request.reportName = reportName;
        request.reportType = reportType;
        request.action = action;
        request.docToOpen = reportName;
        request.listKey = reportName;
        PublishRequest(request);
        // For the SQL summary pass m_csReportType keeps the current list's type; every other pass
        // records the new report's type.
        if (message != WM_RUNT20SQLSUMREPORT)
            m_csReportType = reportType;
        m_pHost->PostToMainWindow(message, 0, 0);
    }
    Trace("End CVeltrinView::OnRunSubitemItemize");
    return 0;
}
