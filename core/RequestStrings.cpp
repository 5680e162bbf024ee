/*
 * Defines the request strings and flags, and the only code here that writes or reads them as one
 * ReportRequest. A sender builds a request, often with Itemize; PublishRequest fills its defaults
 * and writes every field. The receiver reads PublishedRequest, and ReceivedRequest::Of parses the
 * command's fields once. ChangePublishedRequest and PublishSelectedLog rewrite some fields and
 * keep the rest. The series record count is reset only when a request that starts a series is
 * written.
 */
#include "core/RequestStrings.h"

#include <cstring>

CString _csCommand;
CString _csAction;
CString _csReportName;
CString _csDocToOpen;
CString _csListKey;
CString _csItemKind;
CString _csLogType;
CString _csReportType;
CString _csBaseFolder;
CString _csFileOpenName;
CString _csLastFindText;
CString _csLastGotoLine;
CString _csGotoLogLine = "0";
CString _csStatusText;
CString _csRecordsText;
CString _csLogNameText;
CString _csImportDelimiter = ",";
CString _csLastQServerLine;
CString _csAction2;

int g_bWaitForUpdate = 0;
int g_nImportCount = 0;
int g_nBatchRecordCount = 0;
int g_bRunCancelled = 0;
int g_bPostOpenCommand = 0;
int g_nFilterQTrace = 1;

std::optional<CString> ExtractAfter(LPCTSTR text, LPCTSTR key, char stop) {
    if (!text || !key)
        return std::nullopt;
    // Only the first occurrence counts: in "NAME=a|EXE=NAME=b" the name is "a".
    const char* at = std::strstr(text, key);
    if (!at)
        return std::nullopt;
    const char* start = at + std::strlen(key);
    // A zero stop means the value runs to the end of the text, as it also does when no stop
    // follows: "TYPE=" in "NAME=x|TYPE=y" gives "y".
    const char* end = stop ? std::strchr(start, stop) : nullptr;
    return end ? CString(start, (int)(end - start)) : CString(start);
}

CString RequestField(LPCTSTR line, LPCTSTR key) {
    // The searched text is the last field and may itself hold '|'.
    char stop = key && std::strcmp(key, REQ_SEARCH) == 0 ? 0 : '|';
    return ExtractAfter(line, key, stop).value_or(CString());
}

ReceivedRequest ReceivedRequest::Of(const ReportRequest& request) {
    ReceivedRequest received;
    // The base fields are copied first, then the four request-line fields are parsed from the
    // copied command; an absent key leaves its field empty.
    static_cast<ReportRequest&>(received) = request;
    received.name = RequestField(request.command, REQ_NAME);
    received.type = RequestField(request.command, REQ_TYPE);
    received.exe = RequestField(request.command, REQ_EXE);
    received.search = RequestField(request.command, REQ_SEARCH);
    return received;
}

CString MakeRequestLine(LPCTSTR name, LPCTSTR type, LPCTSTR exe) {
    CString line;
    // Null arguments print as empty values: ("log", null, "ITEMIZE") gives
    // "NAME=log|TYPE=|EXE=ITEMIZE".
    line.Format("NAME=%s|TYPE=%s|EXE=%s", name ? name : "", type ? type : "", exe ? exe : "");
    return line;
}

ReportRequest ReportRequest::Itemize(LPCTSTR logName, LPCTSTR logType, LPCTSTR itemKind, LPCTSTR baseFolder) {
    ReportRequest r;
    // Any type other than exactly "QBROKER", case included, is itemized as a QServer log.
    const bool broker = CString(logType) == "QBROKER";
    r.reportName = logName;
    r.listKey = logName;
    r.logType = broker ? "QBROKER" : "QSERVER";
    r.itemKind = itemKind;
    r.action = broker ? "ITEMIZE" : "QSVRITEMIZE";
    r.reportType = broker ? "QBROKERITEMIZE" : "QSVRITEMIZE";
    r.baseFolder = baseFolder;
    return r;
}

CString ReportRequest::RequestLine() const {
    return MakeRequestLine(reportName, itemKind, action);
}

namespace {
// The one writer of the request strings: every field as it stands.
void WriteRequestStrings(const ReportRequest& request) {
    _csReportName = request.reportName;
    _csListKey = request.listKey;
    _csDocToOpen = request.docToOpen;
    _csReportType = request.reportType;
    _csAction = request.action;
    _csItemKind = request.itemKind;
    _csLogType = request.logType;
    _csBaseFolder = request.baseFolder;
    _csCommand = request.command;
    g_bWaitForUpdate = request.startsSeries ? 1 : 0;
    // The count is reset only when a series starts; the series' later requests leave it to add up.
    if (request.startsSeries)
        g_nBatchRecordCount = 0;
}
}  // namespace

void PublishRequest(const ReportRequest& request) {
    // Defaults go into a copy, so the caller's request is unchanged: an empty list key takes the
    // report name, an empty command the request line.
    ReportRequest whole = request;
    if (whole.listKey.IsEmpty())
        whole.listKey = request.reportName;
    if (whole.command.IsEmpty())
        whole.command = request.RequestLine();
    WriteRequestStrings(whole);
}

ReportRequest PublishedRequest() {
    ReportRequest request;
    request.reportName = _csReportName;
    request.listKey = _csListKey;
    request.docToOpen = _csDocToOpen;
    request.reportType = _csReportType;
    request.action = _csAction;
    request.itemKind = _csItemKind;
    request.logType = _csLogType;
    request.baseFolder = _csBaseFolder;
    request.command = _csCommand;
    request.startsSeries = g_bWaitForUpdate != 0;
    return request;
}

void ChangePublishedRequest(const std::function<void(ReportRequest&)>& change) {
    ReportRequest request = PublishedRequest();
    change(request);
    // Writing the read-back request also rewrites g_bWaitForUpdate from it, and while that flag is
    // still set the series count is reset to 0 again.
    WriteRequestStrings(request);
}

void PublishSelectedLog(const ReportRequest& selected) {
    ChangePublishedRequest([&](ReportRequest& request) {
        request.reportName = selected.reportName;
        request.baseFolder = selected.baseFolder;
        request.logType = selected.logType;
        request.itemKind = selected.itemKind;
        // An empty list key in the selection keeps the one already published instead of clearing
        // it.
        if (!selected.listKey.IsEmpty())
            request.listKey = selected.listKey;
    });
}

int SeriesRecordCount() {
    return g_nBatchRecordCount;
}

void AddSeriesRecords(int rows) {
    g_nBatchRecordCount += rows;
}
