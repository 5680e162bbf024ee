// The report view's analysis side: its state and every analysis member. The view derives from this
// class, so the members keep their names (CVeltrinView::ParseLogTimeMs). The pure helpers are static.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "analysis/AnalysisHost.h"
#include "analysis/ElapsedTimeLookup.h"
#include "analysis/ReportKind.h"
#include "analysis/ReportSeries.h"
#include "analysis/TextIndex.h"
#include "core/RequestStrings.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"

// The report data sets.
#include "analysis/records/MapStrToObjClient.h"
#include "analysis/records/MapStrToObjCltXact.h"
#include "analysis/records/MapStrToObjSqlDetail.h"
#include "analysis/records/MapStrToObjSqlSum.h"
#include "analysis/records/MapStrToObjSqlXact.h"
#include "analysis/records/MapStrToObjXact.h"
#include "analysis/records/MapStrToObjXactDetail.h"

class gxListModel;
class CFileException;
class CStdioFile;
struct SqlState;

// The number of elapsed-time workers started in the current run.
extern int g_nRunningWorkers;

class CReportLog;
class CLogPass;
class LogLineReader;

class CVeltrinAnalysis {
public:
    explicit CVeltrinAnalysis(IAnalysisHost* host = nullptr) : m_pHost(host) {}
    virtual ~CVeltrinAnalysis();
    CVeltrinAnalysis(const CVeltrinAnalysis&) = delete;
    CVeltrinAnalysis& operator=(const CVeltrinAnalysis&) = delete;

    void SetHost(IAnalysisHost* host) { m_pHost = host; }
    IAnalysisHost& Host() const { return *m_pHost; }
    gxListModel& List() const;
    // The receiving end of the request strings: takes the request in force into m_request (its line parsed
    // once), and at the view's creation also the strings the view keeps for its life.
    void CopyRequestStrings();
    // Sets the list's key and, from it, its kind.
    void SetListKey(const CString& key);
    // Takes the request in force into m_request; every handler that acts on a request does so first, and
    // reads the request from m_request only.
    void ReceiveRequest();
    // The request of a report a row of this list opens, before the sender fills in the report: the folder,
    // log type and item kind in force (a re-imported report log's folder is the one in force).
    ReportRequest RowRequest();

    // ---- Dispatch ----
    // WM_VIEWDATA / WM_VIEWDATAEX: runs itemize, TA or TIC for the request received.
    LRESULT OnViewData(WPARAM wParam, LPARAM lParam);
    // Follow-up report from a row of this view's list.
    int32_t OnRunSubitemItemize(int row);

    // ---- Passes ----
    int32_t PopulateGridQBrokerItemizeEx(LPCTSTR name, LPCTSTR type, LPCTSTR exe, LPCTSTR search);
    int32_t PopulateGridQServerItemizeEx(LPCTSTR name, LPCTSTR type, LPCTSTR exe, LPCTSTR search);
    int32_t PerformTimeAnalysis(LPCTSTR name, LPCTSTR type, LPCTSTR exe);
    int32_t PerformTimeAnalysisAll(LPCTSTR name, LPCTSTR type, LPCTSTR exe);
    int32_t PerformTICAnalysis(LPCTSTR name, LPCTSTR type, LPCTSTR exe);
    int32_t PerformTICAnalysisAll(LPCTSTR name, LPCTSTR type, LPCTSTR exe);

    // ---- SQL time analysis and transaction integrity check ----
    // What a list row says of the log line it names by number: the line, and texts that line holds (its
    // stamp and its text; runs of blanks and tabs compare as one blank, letters in either case).
    struct RowLineClaim {
        long line = 0;
        std::vector<CString> texts;
    };
    // The claim of a row of this list that names its line by number alone (a row read back from a report
    // log, a top-20, SQL or histogram row, ...). FALSE for rows that name no line (markers, sums), rows
    // that point into the log (they are checked as they are read) and lists of other kinds.
    BOOL RowLineClaimOf(int row, RowLineClaim& claim) const;
    enum class LineCheck { Holds, Changed, Unreadable };
    // Reads the log at path up to the claimed line and tells whether that line still holds the texts.
    LineCheck CheckRowLine(LPCTSTR path, const RowLineClaim& claim) const;
    // What the pad says of a log that no longer holds what a list shows of it.
    static CString LogChangedPadText(LPCTSTR path);
    // Shows on the pad page the part of a QServer log from a row's line (decimal text) to the end of
    // its transaction, at most 2,000 lines. With a claim, nothing of the log is shown unless the claimed
    // line still holds what the row says; the pad says the log has changed instead. A row of the list
    // that points into that log (row) is read through the descriptor the list keeps, so its lines show
    // as the pass read them after the log was deleted or replaced by another file.
    void LoadQServerExcerpt(LPCTSTR logName, LPCTSTR lineNumber, const RowLineClaim* claim = nullptr,
                            int row = -1);

    // ---- The view's services the passes use ----
    void ShowRecordCount(int32_t count);  // " Records: %d" into _csRecordsText and the records pane
    void ShowStatusText(LPCTSTR text);    // into _csStatusText and pane 0
    void ShowLogNamePane(LPCTSTR text);   // into _csLogNameText and the log-name pane
    void ShowPadText(LPCTSTR text);
    void ClearPadText();
    void ActivatePadTab();
    void ShowOutputBarOnce();
    // Hides the pad bar to make way for a list read in; the next row shown brings the bar back.
    void HideOutputBarForList();
    // Applies the column widths saved under the layout's profile section ("BlankList" for none).
    void RestoreColumnWidths(LPCTSTR layout);
    // The log line of a statistics row's transaction (0 when not found); the report view supplies it.
    virtual int32_t GetLineNumber(LPCTSTR logName, LPCTSTR key1, LPCTSTR key2, LPCTSTR key3);
    // Trace line of the view's passes; the text is written unchanged.
    void Trace(LPCTSTR text) const;
    void TraceF(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

    // ---- Time arithmetic ----
    // Milliseconds since the start of the stamp's year of "YYYY-MM-DD HH:MM:SS.fff"; fields that are
    // missing or not digits read as 0; the year itself does not enter the value.
    static double ParseLogTimeMs(LPCTSTR stamp);
    // Whether ParseLogTimeMs reads a time from the stamp: two digits (the month's 01 to 12) in each field
    // it reads, the year's four included. Anything else (garbage bytes, a time without its date) has no
    // time to measure from.
    static bool IsLogTime(std::string_view stamp);
    // end - start when start is not after end, else 0.
    static double ElapsedMs(LPCTSTR startStamp, LPCTSTR endStamp);
    static CString FormatHms(int32_t ms);        // "%02d:%02d:%02d"; hours are not limited
    static CString FormatElapsedMs(int32_t ms);  // "%02d:%02d:%02d (%d msec)"
    static BOOL IsWholeNumber(float value);
    static BOOL IsLeapYear(LPCTSTR year);

    // ---- Text extraction ----
    static void ExtractMarkerWord(LPCTSTR marker, LPCTSTR text, CString& word);
    static void ExtractMarkerWordAndName(LPCTSTR marker, LPCTSTR text, CString& word, CString& name);
    static void ExtractMarkerValues(LPCTSTR marker, LPCTSTR text, CString& value, CString& path);
    // Appends the tokens of text between runs of delimiters; returns how many were appended.
    static int SplitToArray(LPCTSTR text, CStringArray& tokens, LPCTSTR delimiters);
    // The entry of the loaded log's setting list that equals the search text (or it followed by
    // " - N/A"), else the first that contains it; empty when none or when the log is not loaded.
    static CString FindInSettingList(LPCTSTR key, LPCTSTR search);
    static void StripIdSuffix(CString& text);
    // A statistics row's transaction as its server log writes it: a login's " : user" cut off.
    static CString ServerTransaction(LPCTSTR transaction);
    static int32_t SplitIdNumber(CString& text);
    static void SplitColonFields(LPCTSTR text, CString& first, CString& second, CString& third);
    static BOOL IsOneChar(LPCTSTR text, char ch);

    // ---- State the view keeps ----
    // The request the handler at work received.
    ReceivedRequest m_request;
    // Copies of the request strings taken when the view was created.
    CString m_csListKey;
    // The kind of the list the view shows, taken from its key once, when the key is set.
    ReportKind m_listKind = ReportKind::Unknown;
    CString m_csReportName;
    CString m_csItemKind;
    CString m_csLogType;
    CString m_csReportType;  // also the column-layout name
    CString m_csBaseFolder;
    // The current request.
    CString m_csCurListKey;
    CString m_csCurItemKind;  // TYPE of the last request
    CString m_csCurAction;    // EXE of the last request
    // What the series at work keeps from one request to the next: its pad text, cancel flags, skipped logs
    // and a compile's report logs.
    ReportSeries m_series;
    bool m_bOutputBarShown = false;
    // The log name the SQL summary pass remembers for the histogram follow-up.
    CString m_csSqlSummaryLogName;

    // ---- CSV export and import ----
    // WM_EXPORTLIST: wParam the proposed file name without extension (a text). Returns 0.
    LRESULT ExportListViewToCsv(WPARAM wParam, LPARAM lParam);
    // WM_IMPORTCSV: loads a chosen CSV file, or any other text file, into the list; returns the rows.
    LRESULT ImportCsvToListView(WPARAM wParam, LPARAM lParam);
    // The export path: the proposed name before the dialog, the chosen path after it.
    CString m_csExportFileName;
    // The folder an import read its file from.
    CString m_csImportFolder;

    // ---- Statistics by client machine and server ----
    // WM_RUNSTATSREPORT: fills the statistics list that the request's report name names; returns its rows.
    LRESULT OnRunStatsReport(WPARAM wParam, LPARAM lParam);
    int32_t OnRunCMStatsReport();
    int32_t OnRunHSStatsReport();
    // "STATS_CM%d" or "STATS_HS%d": the list the statistics request asked for (also its title).
    CString m_csListKind;

    // ---- Elapsed-time workers ----
    // One QServer log's lookups: every statistics row that names the log, answered by one worker in one
    // read. The run that starts the worker owns it and waits for the worker before it goes.
    struct ElapsedTimeRequest {
        ElapsedTimeRequest(IAnalysisHost* w, const CString& path, uint64_t bytes)
            : window(w), lookup(path), size(bytes) {}
        IAnalysisHost* window;  // the view: the worker traces there
        CElapsedTimeLookup lookup;
        std::vector<CString> records;  // each row's Records text, in the lookup's order
        uint64_t size;                 // the log's bytes, for the wait dialog's bar
        const std::atomic<bool>* stop = nullptr;    // set when the view goes
        const std::atomic<bool>* cancel = nullptr;  // set when the user cancels the run
        std::atomic<uint64_t> bytesRead{0};
        std::atomic<bool> ended{false};
        // For a read on the view's own thread (no worker could be started): called as the read goes on.
        std::function<void()> beside;
    };
    static constexpr int kMaxWorkers = 10;
    static constexpr UINT kPumpTimerId = 1;
    static constexpr int kResultBufferSize = 8192;
    // The status a cancelled elapsed-time run ends with.
    static constexpr const char* kElapsedCancelledStatus = "Cancelled - elapsed times are incomplete";

    // WM_RUNETTHREADS: the elapsed times of every statistics row that names a QServer log, one worker per
    // log (10 at most at once), under the wait dialog; Cancel keeps the times found and says which are
    // missing.
    LRESULT OnRunETCalculationThreads(WPARAM wParam, LPARAM lParam);
    // The worker: reads one QServer log for all of its rows (param: the ElapsedTimeRequest).
    static UINT ElapsedTimeThreadProc(LPVOID param);
    // The lookup of one row alone, as the worker's read answers each of its rows; sends a progress
    // message every 50,000 lines. Returns the elapsed text or "N/A"; qserverLine receives the start line's number.
    static CString ThreadGetElapsedTime(IAnalysisHost* window, const std::atomic<bool>* stop, LPCTSTR records,
                                        LPCTSTR folder, LPCTSTR qserverLog, LPCTSTR transaction,
                                        LPCTSTR clientId, LPCTSTR date, LPCTSTR time, CString& qserverLine);
    // WM_ELAPSEDTIMERESULT: wParam the records text, lParam the result text; frees both buffers and
    // answers TRUE (taken), so that a sender whose message no view took frees them itself.
    LRESULT OnThreadElapsedResult(WPARAM wParam, LPARAM lParam);
    // The folder of the QServer log a statistics row names: that of the QBroker log the row was read from
    // (a broker's server logs stand beside it), else the view's own folder.
    CString StatsServerFolder(int row) const;
    // The same lookup for one row on the view's thread; sets _csLastQServerLine.
    CString GetElapsedTime(LPCTSTR qserverLog, LPCTSTR transaction, LPCTSTR clientId, LPCTSTR date,
                           LPCTSTR time);
    // WM_STOPWORKERTHREADS: waits for every worker in the slots (handling their sends), empties them.
    LRESULT OnStopWorkerThreads(WPARAM wParam, LPARAM lParam);
    // The view's window is going: the workers stop at their next line, and the view waits for them
    // while it still takes their messages. Nothing is sent to the view after this returns.
    void StopWorkerThreads();
    // The one-second timer that keeps messages flowing during a run (WM_TIMER kPumpTimerId).
    void StartPumpTimer();
    void OnPumpTimer();
    // "hh:mm:ss" one second later, with two-digit fields, carried into the minutes and hours. The time
    // is "h:m:s" of one or two digits each (minutes and seconds below 60), the seconds optionally
    // followed by '.' and a fraction, which is dropped; any other text is not a time and gives an
    // empty text: no retry.
    static CString RetryTime(LPCTSTR time);
    // The 8,192-byte text buffers of the result messages, and how many are alive (not yet freed).
    static char* NewResultBuffer(LPCTSTR text);
    static void FreeResultBuffer(char* buffer);
    static int LiveResultBuffers();

    // Each slot is empty or holds a started worker until the view has waited for it.
    std::unique_ptr<IAnalysisWorker> m_workerSlots[kMaxWorkers];
    int m_nRunningCount = 0;  // shown only; results lower it
    BOOL m_bRunFinished = TRUE;
    std::atomic<bool> m_bStopWorkers{false};

    // ---- Report-log re-import ----
    // Each reads the report log at the request's report name back into the list; returns the rows set up.
    LRESULT ImportTaAllLog(WPARAM wParam, LPARAM lParam);              // WM_IMPORTTAALLLOG
    LRESULT ImportTaLog(WPARAM wParam, LPARAM lParam);                 // WM_IMPORTTALOG
    LRESULT ImportAnalyzedLog(WPARAM wParam, LPARAM lParam);           // WM_IMPORTANALYZEDLOG
    LRESULT ImportTicAllLog(WPARAM wParam, LPARAM lParam);             // WM_IMPORTTICALLLOG
    LRESULT ImportTicLog(WPARAM wParam, LPARAM lParam);                // WM_IMPORTTICLOG
    LRESULT ImportTicReportLog(WPARAM wParam, LPARAM lParam);          // WM_IMPORTTICREPORTLOG
    LRESULT ImportTop20TransactionsLog(WPARAM wParam, LPARAM lParam);  // WM_IMPORTTOP20XACTLOG
    LRESULT ImportTop20SqlLog(WPARAM wParam, LPARAM lParam);           // WM_IMPORTTOP20SQLLOG
    LRESULT ImportSqlSummaryLog(WPARAM wParam, LPARAM lParam);         // WM_IMPORTSQLSUMMARYLOG
    // The list's log changed, was deleted or replaced after the pass: the status bar says what the
    // rows show now.
    LRESULT OnListLogState(WPARAM state, LPARAM);  // WM_LISTLOGSTATE
    // ---- Report data sets and summary sections ----
    // Counting rules: one record per key with its count and smallest and largest elapsed time.
    void AddTransaction(LPCTSTR transaction, LPCTSTR elapsed);
    void AddClientTransaction(LPCTSTR machine, LPCTSTR clientType, LPCTSTR elapsed);
    void AddClientXact(LPCTSTR machine, LPCTSTR clientType, LPCTSTR transaction, LPCTSTR elapsed);
    void AddSqlXact(LPCTSTR statement, int32_t ms);
    // The same for a compile that counts millions of statements: a statement met before in this compile
    // is found through `index` by a cheap hash of its `length` bytes. The index is valid while only this
    // adds to the set.
    void AddSqlXact(LPCTSTR statement, size_t length, int32_t ms, CTextIndex<CSqlXact>& index);
    void AccumulateSqlSum(LPCTSTR key, LPCTSTR statement, int32_t ms);
    void AddSqlSum(LPCTSTR key, LPCTSTR statement, int32_t count, int32_t total, int32_t minMs,
                   int32_t maxMs);
    // The top-20 rule: the 20 records with the most elapsed milliseconds.
    void AddTop20Transaction(LPCTSTR file, int32_t startRow, int32_t endRow, LPCTSTR date, LPCTSTR startTime,
                             LPCTSTR endTime, LPCTSTR elapsed, LPCTSTR elapsedMs, LPCTSTR transaction,
                             LPCTSTR clientType, LPCTSTR clientMachine);
    void AddTop20Sql(LPCTSTR file, int32_t startRow, int32_t endRow, int32_t bindRow, LPCTSTR date,
                     LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs, LPCTSTR statement);
    void AddSqlDetail(LPCTSTR key, int32_t startRow, int32_t endRow, int32_t bindRow, LPCTSTR date,
                      LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs, LPCTSTR gap, LPCTSTR statement);
    void AddHistogramSql(LPCTSTR key, int32_t startRow, int32_t endRow, int32_t bindRow, LPCTSTR date,
                         LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs, LPCTSTR file,
                         LPCTSTR statement);
    // Rankings: re-key the set "1".."N", largest first; ties keep their order.
    void ReorderTop20TransactionList();
    void ReorderTop20SqlList();
    void ReorderHistogramDataset();
    void ReorderSqlSummary();
    // Sections 1-4 into the series' transaction report log, 5-6 into its SQL report log.
    void WriteTransactionCountSummary();
    void WriteMachineCountSummary();
    void WriteTransactionSummary();
    void WriteTop20TransactionList();
    void WriteSqlCountSummary();
    void WriteTop20SqlList();
    // Orders two elapsed texts "HH:MM:SS (N msec)" by their milliseconds (by text when either lacks
    // the number): <0, 0, >0.
    static int CompareElapsedTexts(LPCTSTR a, LPCTSTR b);
    // Value of the leading decimal digits (0 when the text does not start with one), saturated.
    static int64_t LeadingNumber(LPCTSTR text);
    // A millisecond count read back from text, limited to the 32-bit range the formatters take.
    static int32_t MsFromText(LPCTSTR text);
    // The "%.0f" text of a millisecond count from ElapsedMs.
    static CString FormatMsText(double ms);
    // Opens a report log to append (created when missing, never truncated, text mode) at its end;
    // FALSE when it cannot be opened, after NoteReportLogNotWritten.
    BOOL OpenReportLog(CStdioFile& file, LPCTSTR path);
    // Tells the user that a report log cannot be written, where, and why; the pass goes on listing its
    // rows without it. Said once per folder until ForgetReportLogNotices (the application calls it when
    // a command is done), so a run over many logs or with several report logs says it once.
    void NoteReportLogNotWritten(LPCTSTR path, LPCTSTR reason);
    static void ForgetReportLogNotices();
    // Starts writing a report log: removed first when `fresh` (a report that starts now), then opened,
    // with the header line when the file is empty and a header is given. FALSE, after
    // NoteReportLogNotWritten, when it cannot be: its appends then do nothing.
    BOOL StartReportLog(CReportLog& report, bool fresh, LPCTSTR header = nullptr);
    // Ends a pass's report log (as CloseDeletingHeaderOnly when a header is given). Lines that could not be
    // written (a full disk) leave no report log, as a log cut short would later be read back as the whole
    // report: it is removed and the user told why, and a run's later logs write none. FALSE then.
    BOOL EndReportLog(CReportLog& report, LPCTSTR header = nullptr);
    // A run over several logs cancelled in this log (while reading it or after its last line): the later
    // logs are not read, the report log goes, and the pad gets the note.
    void NoteRunCancelled(const CLogPass& pass, CReportLog& report);
    // Ends one log's pass of a run over several logs; a Cancel while its full bar stood stops the run here,
    // its report whole so far.
    int32_t FinishRunPass(CLogPass& pass, CReportLog& report, int32_t rows);
    // A later log of a cancelled run is not read: a report kept whole so far goes, and the pad and the
    // status say the list is incomplete.
    void PassOverCancelledRunLog();
    // Records a cancelled compile: the report log (when given) removed, the note kept.
    void NoteCompileCancelled(const CLogPass& pass, LPCTSTR reportLog);
    // Records a compile cancelled while its full bar stood, after the log's last line: the run reads no
    // later log, but the report of the logs read stays until one is passed over (PassOverCancelledLog).
    void NoteCompileCancelledAtEnd(const CLogPass& pass, LPCTSTR reportLog);
    // A later log of a cancelled compile is not read: a report kept whole so far is no longer whole.
    void PassOverCancelledLog();
    // TRUE, once, when the compile before this populate step was cancelled with its report incomplete.
    // A report left whole by a cancel after its last log's last line is listed as any whole report, and
    // the pad says the run stopped there.
    bool TakeCompileCancel();
    // The end of such a populate step: the note on the pad, the cancelled status.
    void EndCancelledPopulate();
    // The skipped and missing logs of a top-20 run (m_series), once for both halves, in one message.
    void SaySkippedLogs();
    // A log of such a run cannot be read: the run goes on; the pad names it and the pass's trace ends.
    void SkipUnreadableLog(CLogPass& pass);
    // The path of a log that a run over several logs reads: in the folder its request names (a tree
    // log's own QBroker log's folder), else in the view's; a name holding a path stands alone. `shown`
    // receives how the rows and the report log name it: the bare name in the view's folder, else its path.
    CString RunLogPath(const CString& name, CString& shown) const;
    // A log the tree marks as not found: the run passes it over, and its pad and skipped list name it once
    // (by its folder and bare name), without reading anything.
    CString MissingLogText(const CString& name) const;
    void PassOverMissingLog(const CString& name);
    // Closes it; FALSE after the file-error message when what was buffered cannot be written.
    BOOL CloseReportLog(CStdioFile& file);
    // The framework's standard message for a file exception.
    void ReportFileError(const CFileException& error);

    CMapStrToObjXact m_aXact;
    CMapStrToObjClient m_aClient;
    CMapStrToObjCltXact m_aCltXact;
    CMapStrToObjSqlXact m_aSqlXact;
    CMapStrToObjXactDetail m_aTop20Xact;
    CMapStrToObjSqlDetail m_aTop20Sql;
    CMapStrToObjSqlDetail m_aSqlDetail;
    CMapStrToObjSqlSum m_aSqlSum;

    // ---- Top-20 transaction report ----
    LRESULT OnCompileTop20Transx(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopulateTop20TransxSummary(WPARAM wParam, LPARAM lParam);

    // ---- SQL report compilers ----
    LRESULT OnCompileTop20SQL(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunXactReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunXactImzSqlReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunXactSqlSumReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunT20SqlSumReport(WPARAM wParam, LPARAM lParam);

    // ---- Report population ----
    LRESULT OnPopulateXactImzSqlReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopulateXactSqlSumReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopulateT20SqlSumReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopulateXactReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopulateTop20SqlSummary(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopulateSqlHistogramReport(WPARAM wParam, LPARAM lParam);

    // ---- SQL histogram ----
    LRESULT OnRunSqlHistogramReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnReorderHistogram(WPARAM wParam, LPARAM lParam);
    // The histogram's rows are those read before a Cancel: its list says so, after a reorder too.
    bool m_bHistogramCancelled = false;
    // Asks for a lower number of lines to take; 0 when the user abandons the histogram.
    uint32_t AskHistogramLimit(LPCTSTR recordNumber, LPCTSTR countText);

    // ---- Message dispatch ----
    // Calls the handler of one of the view's private messages; handled is false for any other message.
    LRESULT HandleViewMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

protected:
    IAnalysisHost* m_pHost;

private:
    struct ReimportLayout;
    int32_t ReimportLog(const ReimportLayout& layout);
    void WaitForAllWorkerSlots();
    // Writes the answers a request's read found into the rows of its Records texts (the first such row
    // of a client-machine list, every one of a server-id list); a row whose answer is not known gets an
    // empty elapsed cell. Returns the rows left without an answer.
    int ApplyElapsedAnswers(const ElapsedTimeRequest& request);
    int32_t RunStatsReport(bool serverMode);
    // ---- SQL report compilers ----
    enum class SqlCompile { Top20, XactReport, XactImz, XactSqlSum };
    LRESULT CompileQServerSql(SqlCompile kind);
    struct SqlRecordTexts;
    // Records the statement the state has just ended in the compile's record sets and, when the compile
    // writes a report line for it, makes the line's cells in texts.cells (then true).
    bool RecordSqlStatement(SqlCompile kind, const SqlState& st, const CString& file, SqlRecordTexts& texts);
    // The top-20 SQL compile of a whole log in parts (SqlLogParts.h) read on this thread and one more, joined
    // in log order: the sets, the counts, the traces and the report log's lines come out as a reading from
    // the top gives them. Tells the pass the outcome; returns the statements recorded.
    struct SqlPart;
    struct SqlPartsRead;
    int32_t CompileSqlParts(CLogPass& pass, SqlPartsRead& read);
    static void ReadSqlPart(SqlPart& part, const SqlPartsRead& read, size_t index, LogLineReader& reader,
                            const std::function<void(long)>& step);
    void JoinSqlPart(SqlPart& part, SqlPartsRead& read);
    // ---- Report data sets ----
    // The smallest elapsed milliseconds of a full top-20 set as last found, valid while the set's
    // generation is the one noted: most observations of a long log are dropped without a walk.
    struct Top20Floor {
        uint64_t generation = ~0ull;
        int64_t value = 0;
        CString smallestKey;  // the first record of that value
        // The rows of the set's records when each record's key is its file and row: a row not among them
        // is then the key of none, and needs no lookup.
        bool rowsKeyed = false;
        int32_t rows[20] = {};
        int count = 0;
    };
    Top20Floor m_top20XactFloor;
    Top20Floor m_top20SqlFloor;
    // The SQL sets of a compile that reads its log in parts: a part's top-20 rule on a set of its own (every
    // record the rule stores is also added to `stored`, in order), then the records it stored offered to
    // the compile's own set in log order: what the whole log's rule would have kept, since a record it
    // keeps is one a part's own rule stored. A part's statement counts join the set's as AddSqlXact's do.
    static void AddTop20SqlTo(CMapStrToObjSqlDetail& set, Top20Floor& floor, std::vector<CSqlDetail>* stored,
                              LPCTSTR file, int32_t startRow, int32_t endRow, int32_t bindRow, LPCTSTR date,
                              LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs, LPCTSTR statement);
    void OfferTop20Sql(const CSqlDetail& record);
    void JoinSqlXact(std::string_view statement, uint64_t hash, int32_t count, int32_t totalMs, int32_t minMs,
                     int32_t maxMs, CTextIndex<CSqlXact>& index);
    // ---- Report population ----
    // Notes the received request as the current one (list key, TYPE and EXE); returns EXE.
    CString TakeCurrentRequest();
    // The rows of the top-20 SQL set in rank order (the gap column only in the transaction report's list);
    // returns how many.
    int AddTop20SqlRows(gxListModel& list, bool withGap);
    enum class Top20SqlList;
    // The list of a top-20 SQL set, with the report log's row after its rows.
    LRESULT PopulateTop20SqlList(Top20SqlList which);
    void SetUpReportList(LPCTSTR title, ReportKind kind, int hiddenColumn);
    BOOL FinishSqlReportLog();
};
