// The process-wide request strings that a sender fills just before it sends or posts a private
// message, and that the receiving handler reads back. User-interface thread only.
#pragma once

#include <functional>
#include <optional>

#include "platform/base/String.h"

extern CString _csCommand;  // "NAME=%s|TYPE=%s|EXE=%s" [ "|SEARCH=%s" ], or WAIT_FOR_UPDATE
extern CString _csAction;
extern CString _csReportName;
extern CString _csDocToOpen;
extern CString _csListKey;
extern CString _csItemKind;  // "ROOTITEM", "SUBITEM"
extern CString _csLogType;   // "QBROKER", "QSERVER"
extern CString _csReportType;
extern CString _csBaseFolder;
extern CString _csFileOpenName;
extern CString _csLastFindText;
extern CString _csLastGotoLine;
extern CString _csGotoLogLine;  // "0" at start
extern CString _csStatusText;
extern CString _csRecordsText;
extern CString _csLogNameText;
extern CString _csImportDelimiter;
extern CString _csLastQServerLine;
extern CString _csAction2;  // the second action word

// The request's "starts a series" field (ReportRequest::startsSeries), and the rows the series' passes
// have listed (SeriesRecordCount): written and read here only, as the request strings are.
extern int g_bWaitForUpdate;
extern int g_nImportCount;
extern int g_nBatchRecordCount;
// Set by the engine when the user cancels a run over several logs; the tree clears it before a run and
// starts no later part of the run (a top-20's SQL half) once it is set.
extern int g_bRunCancelled;
extern int g_bPostOpenCommand;
extern int g_nFilterQTrace;  // the QBroker itemize filter: on at start, set by the Options dialog's OK

#define WAIT_FOR_UPDATE "WAIT_FOR_UPDATE"

// One request to a report view as a value: filled by its sender (from a tree item or a list row) and
// written whole into the globals above by PublishRequest, as the receiving view reads them back whole
// (CVeltrinAnalysis::CopyRequestStrings). A field the sender leaves empty is published empty, never kept
// from the request before. The request strings are written and read here only: every writer goes through
// the publishing calls below, every reader through PublishedRequest.
struct ReportRequest {
    CString reportName;  // _csReportName: the log, or the report's name
    CString listKey;     // _csListKey: the new view's key (its pad page and layout); empty: the report name
    CString docToOpen;   // _csDocToOpen
    CString reportType;  // _csReportType: the new view's column layout
    CString action;      // _csAction
    CString itemKind;    // _csItemKind: "ROOTITEM", "SUBITEM"
    CString logType;     // _csLogType: "QBROKER", "QSERVER"
    CString baseFolder;  // _csBaseFolder
    CString command;     // _csCommand; empty: the request line of name, item kind and action
    // g_bWaitForUpdate: the first request of a series (a run over several logs, a compile's first log):
    // its pass starts the list, the report log and the series' state afresh, and the series' record count
    // starts at 0. The series' later requests leave it false.
    bool startsSeries = false;

    // The itemize of a log: its list is named after it.
    static ReportRequest Itemize(LPCTSTR logName, LPCTSTR logType, LPCTSTR itemKind, LPCTSTR baseFolder);
    // "NAME=...|TYPE=...|EXE=..." of this request.
    CString RequestLine() const;
};

// Writes every field of the request into the request strings.
void PublishRequest(const ReportRequest& request);
// The request in force: every field as the request strings hold it. A relay that passes a request on with
// a field changed reads it here and publishes it whole.
ReportRequest PublishedRequest();
// Changes fields of the request in force and publishes it whole as it then stands (an empty list key or
// request line stays empty): for a fact that outlives one request, such as the log being loaded or the
// file an import read.
void ChangePublishedRequest(const std::function<void(ReportRequest&)>& change);
// Writes the selected log of a request (report name, base folder, log type, item kind), and its list key
// when it names one, for the commands that act on the selected log. The rest of the last report's
// request stays: the frame's commands on the active report read its action.
void PublishSelectedLog(const ReportRequest& request);

// The rows the passes of the series in force have listed: 0 when a request that starts a series is
// published, raised by each pass of the series, shown by the tree when the series is done.
int SeriesRecordCount();
void AddSeriesRecords(int rows);

// Request line keys.
#define REQ_NAME "NAME="
#define REQ_TYPE "TYPE="
#define REQ_EXE "EXE="
#define REQ_SEARCH "SEARCH="

// The text after the first occurrence of key in text (case-sensitive), up to (not including) the first
// stop character, or all of the rest when there is none; nothing when the key is absent, so an absent
// key and an empty value stay distinct.
std::optional<CString> ExtractAfter(LPCTSTR text, LPCTSTR key, char stop);

// The value of a key of a request line ("NAME=", "TYPE=", "EXE=", "SEARCH="), empty when absent.
// "SEARCH=" comes last and takes the rest of the line, '|' included.
CString RequestField(LPCTSTR line, LPCTSTR key);

// A request as a report view receives it: every request string, and the fields of its request line
// parsed once.
struct ReceivedRequest : ReportRequest {
    CString name;    // NAME=
    CString type;    // TYPE=: the item kind, or a pass's own word (a histogram's record and count)
    CString exe;     // EXE=: the action word, or a pass's own word (a start line, a list key)
    CString search;  // SEARCH=

    static ReceivedRequest Of(const ReportRequest& request);
    // The request line says that the view is only being opened: its pass waits for the next request.
    bool WaitsForUpdate() const { return command == WAIT_FOR_UPDATE; }
};

// Builds "NAME=%s|TYPE=%s|EXE=%s".
CString MakeRequestLine(LPCTSTR name, LPCTSTR type, LPCTSTR exe);
