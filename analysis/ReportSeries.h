// What a report view keeps from one request of a series to the next: a run over several logs (a time
// analysis or integrity check of a QBroker log's servers or of the whole tree), or a top-20 or SQL compile
// and the populate step that lists it. The view holds one; the request that starts a series starts it.
#pragma once

#include <cstdint>

#include "platform/base/String.h"

struct ReportSeries {
    // The text of the view's pad page, built by the passes.
    CString padText;

    // Set when the user cancels a pass of a run over several logs: the run's later logs are not read.
    bool runCancelled = false;
    // The logs a run over several could not read, one line each.
    CString skippedLogs;
    // Set when a run's report log could not be written and was removed: the run's later logs write none.
    bool runReportLogLost = false;
    // The cancel came while a log's full bar stood, after its last line, and no log of the run has gone
    // unread since: the report is whole and stays until a later log is passed over (runReportLog goes).
    bool runCancelledAtEnd = false;
    CString runReportLog;
    // A run's first log starts it.
    void StartRun() {
        runCancelled = false;
        runCancelledAtEnd = false;
        runReportLog.Empty();
        runReportLogLost = false;
        skippedLogs.Empty();
    }

    // Set when the user cancels a top-20 or SQL compile: its report log is gone, and the populate step
    // that follows lists the rows read so far, writes no report log, and says so. A top-20 run's later
    // logs are not read.
    bool compileCancelled = false;
    CString compileCancelNote;  // the pad's note, from the cancelled pass
    // The cancel came while a log's full bar stood, after its last line, and no log of the run has gone
    // unread since: the report is whole and stays, though the run's later logs and its next half are not
    // read. Its log (compileReportLog) goes once a later log of the run is passed over.
    bool compileCancelledAtEnd = false;
    CString compileReportLog;
    // The logs a top-20 run could not read ("\r\n<path> (<why>)" each), said by its list step once for
    // both halves of the run, in one message.
    CString skippedCompiled;
    // The logs marked not found that a top-20 run passed over ("\r\n<path>" each); said with the
    // skipped ones.
    CString missingCompiled;
    // A compile's first log (every log of a one-transaction compile) starts it.
    void StartCompile() {
        compileCancelled = false;
        compileCancelledAtEnd = false;
        compileReportLog.Empty();
        skippedCompiled.Empty();
        missingCompiled.Empty();
    }

    // A compile's report logs: full paths, and the file names as the marker rows show them.
    CString xactReportLog;
    CString sqlReportLog;
    CString xactReportFile;
    CString sqlReportFile;
    int32_t xactCount = 0;  // complete transactions of the series
    int32_t sqlCount = 0;   // SQL statements recorded
};
