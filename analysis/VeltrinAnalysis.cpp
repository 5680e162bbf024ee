/*
 * Connects the analysis members to the host window: each Show call keeps its text where the view
 * holds it and passes it to the host's pane or pad, and traces go to the host unchanged. Requests
 * reach the view through ReceiveRequest into m_request; CopyRequestStrings and RowRequest both
 * call it before reading any request field. SetListKey sets the list kind together with the key,
 * so the two stay in step.
 */
#include "analysis/VeltrinAnalysis.h"

#include "analysis/ReportKind.h"

#include "analysis/DecimalText.h"

#include <cstdarg>

#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"

gxListModel& CVeltrinAnalysis::List() const {
    return m_pHost->GetList();
}

void CVeltrinAnalysis::ReceiveRequest() {
    m_request = ReceivedRequest::Of(PublishedRequest());
}

void CVeltrinAnalysis::CopyRequestStrings() {
    ReceiveRequest();
    SetListKey(m_request.listKey);
    m_csReportName = m_request.reportName;
    m_csItemKind = m_request.itemKind;
    m_csLogType = m_request.logType;
    // An empty report type falls back to the list key, since the report type also names the column
    // layout.
    m_csReportType = m_request.reportType.IsEmpty() ? m_request.listKey : m_request.reportType;
    m_csBaseFolder = m_request.baseFolder;
}

void CVeltrinAnalysis::SetListKey(const CString& key) {
    m_csListKey = key;
    m_listKind = KindOfList(key);
}

ReportRequest CVeltrinAnalysis::RowRequest() {
    ReceiveRequest();
    ReportRequest request;
    request.itemKind = m_request.itemKind;
    request.logType = m_request.logType;
    // A list's rows name their logs from the folder the list was made in (or by their paths), as a click
    // on a row reads them: the folder in force may since be another log's. A statistics row's log is
    // looked for as the statistics look for it.
    request.baseFolder =
        IsStats(m_listKind) || m_csBaseFolder.IsEmpty() ? m_request.baseFolder : m_csBaseFolder;
    return request;
}

void CVeltrinAnalysis::ShowRecordCount(int32_t count) {
    // Reuses the kept text's storage each time; a count of 42 gives " Records: 42".
    _csRecordsText.str().assign(" Records: ").append(CDecimalText(count).View());
    m_pHost->SetRecordsPane(_csRecordsText);
}

void CVeltrinAnalysis::ShowStatusText(LPCTSTR text) {
    _csStatusText = text;
    m_pHost->SetStatusPane(_csStatusText);
}

void CVeltrinAnalysis::ShowLogNamePane(LPCTSTR text) {
    _csLogNameText = text;
    m_pHost->SetLogNamePane(_csLogNameText);
}

void CVeltrinAnalysis::ShowPadText(LPCTSTR text) {
    m_pHost->SetPadPageText(text);
}
void CVeltrinAnalysis::ClearPadText() {
    m_pHost->ClearPadPage();
}
void CVeltrinAnalysis::ActivatePadTab() {
    m_pHost->ActivatePadPage();
}

void CVeltrinAnalysis::ShowOutputBarOnce() {
    // Only the first call after HideOutputBarForList shows the bar; later calls do nothing until
    // it is hidden again.
    if (m_bOutputBarShown)
        return;
    m_bOutputBarShown = true;
    m_pHost->ShowOutputBar();
}

void CVeltrinAnalysis::HideOutputBarForList() {
    m_bOutputBarShown = false;
    m_pHost->HideOutputBar();
}

void CVeltrinAnalysis::RestoreColumnWidths(LPCTSTR layout) {
    // A null or empty layout reads the "BlankList" section.
    CString section = (layout && *layout) ? CString(layout) : CString("BlankList");
    int count = m_pHost->GetProfileInt(section, "ColumnCount", 0);
    if (count < 1)
        return;
    gxListModel& list = List();
    // Stops at the list's own column count: a saved ColumnCount of 5 on a 3-column list sets
    // widths 0 to 2 only, and a missing entry reads 45.
    for (int i = 0; i < count && i < list.GetColumnCount(); ++i) {
        CString entry;
        entry.Format("%i", i);
        int width = m_pHost->GetProfileInt(section, entry, 45);
        list.SetSavedColumnWidth(i, width);
    }
}

// Finds no line here; a derived view supplies the lookup.
int32_t CVeltrinAnalysis::GetLineNumber(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR) {
    return 0;
}

void CVeltrinAnalysis::Trace(LPCTSTR text) const {
    m_pHost->Trace(text);
}

void CVeltrinAnalysis::TraceF(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    std::string text = FormatStringV(fmt, args);
    va_end(args);
    m_pHost->Trace(text.c_str());
}
