#include "analysis/LogPass.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <sched.h>

#include "analysis/DecimalText.h"
#include "analysis/ReportLog.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"
#include "platform/base/JoinPath.h"
#include "platform/base/MessageBox.h"

CLogPass::CLogPass(CVeltrinAnalysis& view, LPCTSTR method, LPCTSTR statusText, LPCTSTR waitText,
                   BOOL traceStart)
    : m_view(view), m_method(method), m_status(statusText), m_waitText(waitText), m_reader(&m_bContinue) {
    if (traceStart)
        m_view.Trace(CString("Start ") + m_method);
    m_view.ShowRecordCount(0);
}

CLogPass::~CLogPass() {
    CloseWait();
    EndWaitCursor();
}

void CLogPass::BeginWaitCursor() {
    if (!m_waitCursor)
        m_view.Host().BeginWaitCursor();
    m_waitCursor = true;
}

void CLogPass::EndWaitCursor() {
    if (m_waitCursor)
        m_view.Host().EndWaitCursor();
    m_waitCursor = false;
}

void CLogPass::CloseWait() {
    if (m_wait)
        m_wait->Close();
}

int CLogPass::SetUpList(LPCTSTR title, ReportKind kind) {
    const ReportKindInfo& row = KindInfo(kind);
    const int columns = m_view.List().SetLayout(title, CaptionsOf(row), TypesOf(row));
    m_view.RestoreColumnWidths(m_view.m_csReportType);
    return columns;
}

CString CLogPass::LogPath(LPCTSTR name) const {
    CString path = JoinPath(m_view.m_csBaseFolder, name);
    if (!MarksMissingServer(path) && path.Find('.') < 0)
        path += ".log";
    return path;
}

BOOL CLogPass::CheckAvailable(LPCTSTR path) {
    if (!MarksMissingServer(path))
        return TRUE;
    CString text;
    text.Format("This file is not available!\r\n%s", path);
    m_view.Host().MessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    m_view.Host().PostToMainWindow(WM_LOGNOTAVAILABLE, 0, 0);
    return FALSE;
}

namespace {
// Whether a long log's lines are counted on a thread beside the pass, for the progress bar's total:
// VELTRIN_LINE_COUNT=0 or 1 when set (to measure both), else when the process may run on three cores or
// more. The count is a second reading of the whole log; on two cores it never made the pass faster and
// under load made it slower by a sixth, on six it cost nothing measurable. Without it the bar's total is
// estimated from the log's first lines and its size until the pass has read to the end.
bool CountBesidePays() {
    // Asked at each log's opening (a few calls, no cost): the cores a process may use can change.
    if (const char* env = std::getenv("VELTRIN_LINE_COUNT"); env && (*env == '0' || *env == '1'))
        return *env == '1';
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) >= 3;
}

// Whether the passes read ahead: VELTRIN_READ_AHEAD=0 or 1 when set (to measure both on a machine),
// else when the process may run on two cores or more. On one core the reading threads only take turns
// with the pass; on two and on six the passes measured as fast or faster with them.
bool ReadAheadPays() {
    static const bool pays = [] {
        if (const char* env = std::getenv("VELTRIN_READ_AHEAD"); env && (*env == '0' || *env == '1'))
            return *env == '1';
        cpu_set_t cores;
        return sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) >= 2;
    }();
    return pays;
}
}  // namespace

BOOL CLogPass::Open(LPCTSTR path) {
    // The log first: its reading thread reads and scans the first blocks while the wait dialog (and the
    // view behind it) opens and paints on this thread. A log that cannot be opened shows no dialog.
    m_path = path;
    m_bContinue = TRUE;
    if (!OpenLog())
        return FALSE;
    BeginWait(path);
    return TRUE;
}

void CLogPass::BeginWait(LPCTSTR path) {
    m_path = path;
    m_count.reset();  // a count still running for an earlier log stops
    m_count = std::make_unique<LineCountAhead>(path, CountBesidePays());
    m_total = m_count->Total();
    m_step = m_fixedStep > 0 ? m_fixedStep : (m_total < 1000 ? m_shortStep : 1000);
    m_nextStep = m_step;
    m_view.ShowStatusText(m_status);
    m_bContinue = TRUE;
    CloseWait();
    m_wait = m_view.Host().OpenWaitDialog(&m_bContinue, m_total);
    m_wait->SetMessageText(m_waitText);
}

void CLogPass::OpenWait(LPCTSTR path) {
    BeginWait(path);
    BeginWaitCursor();
}

void CLogPass::SetProgressText(LPCTSTR format, bool countInText) {
    m_progressFormat = format;
    m_countInText = countInText;
    // A format whose one conversion is "%ld" (every pass's) is kept as the texts around it, so that a step
    // makes its text without printf.
    const std::string& f = m_progressFormat.str();
    const size_t at = f.find('%');
    m_progressSplit = at != std::string::npos && f.compare(at, 3, "%ld") == 0 &&
                      f.find('%', at + 3) == std::string::npos;
    if (m_progressSplit) {
        m_progressHead = f.substr(0, at);
        m_progressTail = f.substr(at + 3);
    }
}


BOOL CLogPass::OpenLog() {
    // The pass works on one block while the next are read and scanned beside it.
    m_reader.SetReadAhead(ReadAheadPays());
    if (!m_reader.Open(m_path)) {
        CloseWait();
        m_view.TraceF("%s: cannot read %s: %s", (LPCTSTR)m_method, (LPCTSTR)m_path, m_reader.OpenFailure());
        if (!m_oneOfSeveral) {
            m_view.Host().MessageBox(FormatString("The log cannot be read:\r\n%s\r\n%s", (LPCTSTR)m_path,
                                                  m_reader.OpenFailure())
                                         .c_str(),
                                     MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
            TraceAbort();
        }
        m_view.ShowStatusText("Ready");
        return FALSE;
    }
    BeginWaitCursor();
    return TRUE;
}

BOOL CLogPass::KeepLogForRows(std::unique_ptr<gxLogRowCells> cells) {
    if (const char* env = std::getenv("VELTRIN_LOG_ROWS"); env && *env == '0')
        return FALSE;
    std::shared_ptr<CLogSource> source = CLogSource::Adopt(m_reader.DuplicateDescriptor(), m_path);
    if (!source)
        return FALSE;
    m_view.List().SetLogSource(std::move(source), std::move(cells));
    return TRUE;
}

void CLogPass::StepReached(int32_t rows) {
    // Every line whose number is a multiple of the step, without a division per line.
    long line = m_reader.GetLineNumber();
    if (line > m_nextStep)  // lines went by without a Step call
        m_nextStep = (line + m_step - 1) / m_step * m_step;
    if (line == m_nextStep) {
        m_nextStep += m_step;
        Progress(line, rows);
    }
}

void CLogPass::StepAt(long lineNumber, int32_t rows) {
    if (lineNumber < m_nextStep)
        return;
    m_nextStep = (lineNumber / m_step + 1) * m_step;
    Progress(lineNumber, rows);
}

void CLogPass::Progress(long lineNumber, int32_t rows) {
    // "<wait text>\n%ld lines processed", made in a text that keeps its buffer: a step is thousands of
    // times a second on a large log.
    std::string& text = m_progressText.str();
    if (m_progressFormat.IsEmpty())
        text.assign(m_waitText.str())
            .append(1, '\n')
            .append(CDecimalText(lineNumber).View())
            .append(" lines processed");
    else if (m_progressSplit)
        text.assign(m_progressHead)
            .append(CDecimalText(m_countInText ? (long)rows : lineNumber).View())
            .append(m_progressTail);
    else
        text = FormatString(m_progressFormat, m_countInText ? (long)rows : lineNumber);
    ShowProgress(m_progressText, lineNumber, rows);
}

void CLogPass::ShowProgress(LPCTSTR text, long lineNumber, int32_t rows) {
    if (m_count && m_count->Arrived()) {
        m_total = m_count->Total();
        m_wait->SetTotal(m_total);
    }
    m_wait->SetMessageText(text);
    m_view.ShowRecordCount(rows);
    if (m_statusEachStep)
        m_view.ShowStatusText(m_status);
    // An estimated total may be reached before the last lines: the bar then stops short of full, since
    // the full bar's pause belongs to the pass's end (Complete, FinishOwn), not to lines still to come.
    if (m_count && !m_count->Exact())
        lineNumber = std::min<long>(lineNumber, (long)m_total * 99 / 100);
    m_wait->SetProgress((int32_t)lineNumber);
    m_view.Host().RestoreWaitCursor();
}

BOOL CLogPass::FinishLog(int32_t rows, BOOL noData) {
    if (ReadFailed()) {  // a later block could not be read: the rows so far stay
        CloseWait();
        m_view.ShowStatusText("Ready");
        return FALSE;
    }
    Progress(m_reader.GetLineNumber(), rows);
    m_reader.Close();
    if (noData) {
        m_view.m_series.padText = m_noDataFormat;
        m_view.m_series.padText.Replace("%s", m_path);
        m_view.ShowPadText(m_view.m_series.padText);
    }
    EndWaitCursor();
    Complete(rows);
    return TRUE;
}

void CLogPass::Complete(int32_t rows) {
    if (m_count && !m_count->Arrived() && !m_count->Exact()) {
        // Read to the end before the count arrived: the last line number is the count.
        if (m_reader.GetStatus() == LogLineReader::EndOfFile)
            m_total = (int32_t)std::min<long>(m_reader.GetLineNumber(), INT32_MAX);
    } else if (m_count) {
        m_total = m_count->Total();
    }
    if (m_wait) {
        m_wait->SetTotal(m_total);
        m_wait->SetProgress(m_total);
    }
    CloseWait();
    m_view.ShowStatusText(Cancelled() ? kCancelledStatus : "Ready");
    m_view.ShowRecordCount(rows);
}

CString CLogPass::CancelNote(bool reportLogRemoved) const {
    CString note;
    if (CancelledAfterLastLine())
        note.Format("\r\n\r\nCancelled at the end of %s: no later log of the run was read.", (LPCTSTR)m_path);
    else
        note.Format("\r\n\r\nCancelled at line %ld of %s: the list holds only the rows before it.",
                    m_reader.GetLineNumber(), (LPCTSTR)m_path);
    if (reportLogRemoved)
        note += CString("\r\n") + kReportLogRemoved;
    note += "\r\n";
    return note;
}

CString CLogPass::SkippedText() const {
    CString text;
    text.Format("%s (%s)", (LPCTSTR)m_path, m_reader.OpenFailure());
    return text;
}

void CLogPass::TraceAbort() {
    m_view.Trace(CString("Abort ") + m_method);
}

void CLogPass::TraceEnd() {
    m_view.Trace(CString("End ") + m_method);
}

int32_t CLogPass::Finish(int32_t rows) {
    return Finish(rows, rows == 0);
}

int32_t CLogPass::Finish(int32_t rows, BOOL noData) {
    if (!FinishLog(rows, noData))
        return 0;
    TraceEnd();
    return rows;
}

void CLogPass::Abandon(LPCTSTR message, UINT type) {
    CloseWait();
    EndWaitCursor();
    if (message)
        m_view.Host().MessageBox(message, type);
    m_view.ShowStatusText("Ready");
}

int32_t CLogPass::FinishOwn(int32_t rows, int32_t records) {
    m_reader.Close();
    if (m_reader.GetStatus() == LogLineReader::ReadFailed) {
        CloseWait();
        m_view.ShowStatusText("Ready");
        return 0;
    }
    m_wait->SetProgress(m_total);
    CloseWait();
    m_view.ShowStatusText(Cancelled() ? kCancelledStatus : "Ready");
    m_view.ShowRecordCount(records);
    m_view.Trace(CString("End ") + m_method);
    return rows;
}

int32_t CLogPass::Run(const std::function<int32_t()>& body) {
    const char* caught = nullptr;  // the exception that ends the pass with the frame's message
    CString writeFailure;  // the error of a file other than the log, such as a full disk under the report log
    try {
        return body();
    } catch (CMemoryException* e) {
        e->Delete();
        caught = "CMemoryException";
    } catch (CFileException* e) {
        if (!e->m_strFileName.IsEmpty() && e->m_strFileName != m_path) {
            char text[1024];
            e->GetErrorMessage(text, sizeof text);
            writeFailure = text;
        }
        e->Delete();
        caught = "CFileException";
    } catch (const std::bad_alloc&) {
        caught = "CMemoryException";
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    CloseWait();
    if (caught) {
        m_view.TraceF("%s: hit CATCH (%s)", (LPCTSTR)m_method, caught);
        CString text;
        if (!m_memoryFailureText.IsEmpty() && std::string_view(caught) == "CMemoryException")
            text = m_memoryFailureText;
        else if (!writeFailure.IsEmpty())
            text = writeFailure;  // not the log that failed: its own message names the file and why
        else
            text.Format("Unable to read the file!\r\n%s", (LPCTSTR)m_path);
        m_view.Host().MessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    } else {
        m_view.Trace(CString("Abort ") + m_method);
    }
    m_view.ShowStatusText("Ready");
    return 0;
}

LRESULT CVeltrinAnalysis::OnListLogState(WPARAM state, LPARAM) {
    switch ((CLogSource::State)state) {
        case CLogSource::kChanged:
            ShowStatusText("The log has changed since this list was made: its lines are no longer shown");
            break;
        case CLogSource::kDeleted:
            ShowStatusText(
                "The log was deleted after this list was made: the list shows its lines as they were");
            break;
        case CLogSource::kReplaced:
            ShowStatusText(
                "The log was replaced after this list was made: the list shows its lines as they were");
            break;
        case CLogSource::kSame:
            break;
    }
    return 0;
}

void CVeltrinAnalysis::SkipUnreadableLog(CLogPass& pass) {
    const CString note = "Skipped, the log cannot be read: " + pass.SkippedText();
    m_series.skippedLogs += note + "\r\n";
    // The pad ends with the log's path, written before it was opened: the note takes its place.
    if (m_series.padText.Right(pass.Path().GetLength()) == pass.Path())
        m_series.padText = m_series.padText.Left(m_series.padText.GetLength() - pass.Path().GetLength());
    m_series.padText += note + "\r\n\r\n";
    ShowPadText(m_series.padText);
    ActivatePadTab();
    pass.TraceAbort();
}

namespace {
CString WithoutTrailingSlash(CString folder) {
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}
}  // namespace

CString CVeltrinAnalysis::RunLogPath(const CString& name, CString& shown) const {
    if (name.Find('/') >= 0) {
        shown = name;
        return name;
    }
    const CString folder = m_request.baseFolder.IsEmpty() ? m_csBaseFolder : m_request.baseFolder;
    const CString path = JoinPath(folder, name);
    shown = WithoutTrailingSlash(folder) == WithoutTrailingSlash(m_csBaseFolder) ? name : path;
    return path;
}

CString CVeltrinAnalysis::MissingLogText(const CString& name) const {
    CString bare = name;
    const int mark = bare.Find(kMissingServerMark);
    if (mark >= 0)
        bare = bare.Left(mark);
    CString shown;
    return RunLogPath(bare, shown);
}

void CVeltrinAnalysis::PassOverMissingLog(const CString& name) {
    const CString note = "Not found when its QBroker log was loaded, not read: " + MissingLogText(name);
    m_series.skippedLogs += note + "\r\n";
    m_series.padText += note + "\r\n\r\n";
    ShowPadText(m_series.padText);
    ActivatePadTab();
    TraceF("%s", (LPCTSTR)note);
}

void CVeltrinAnalysis::NoteRunCancelled(const CLogPass& pass, CReportLog& report) {
    m_series.runCancelled = true;
    g_bRunCancelled = 1;
    report.Delete();
    m_series.padText += pass.CancelNote(!report.OpenFailed());
}

int32_t CVeltrinAnalysis::FinishRunPass(CLogPass& pass, CReportLog& report, int32_t rows) {
    const int32_t result = pass.FinishOwn(rows, 0);
    if (pass.CancelledAfterLastLine()) {
        // Every line of the logs so far is in the list and the report log: both stay whole unless a
        // later log of the run goes unread.
        m_series.runCancelled = true;
        m_series.runCancelledAtEnd = true;
        m_series.runReportLog = report.OpenFailed() ? CString() : report.Path();
        g_bRunCancelled = 1;
        m_series.padText += pass.CancelNote(false);
        ShowPadText(m_series.padText);
    }
    return result;
}

void CVeltrinAnalysis::PassOverCancelledRunLog() {
    if (!m_series.runCancelledAtEnd)
        return;
    m_series.runCancelledAtEnd = false;
    if (!m_series.runReportLog.IsEmpty()) {
        CReportLog(m_series.runReportLog).Delete();
        m_series.padText += CString(CLogPass::kReportLogRemoved) + "\r\n";
        ShowPadText(m_series.padText);
    }
    ShowStatusText(CLogPass::kCancelledStatus);
}

void CVeltrinAnalysis::NoteCompileCancelled(const CLogPass& pass, LPCTSTR reportLog) {
    if (reportLog && *reportLog)
        CReportLog(reportLog).Delete();
    m_series.compileCancelled = true;
    g_bRunCancelled = 1;
    m_series.compileCancelNote = pass.CancelNote(reportLog && *reportLog);
}

void CVeltrinAnalysis::NoteCompileCancelledAtEnd(const CLogPass& pass, LPCTSTR reportLog) {
    m_series.compileCancelled = true;
    m_series.compileCancelledAtEnd = true;
    m_series.compileReportLog = reportLog;
    g_bRunCancelled = 1;
    m_series.compileCancelNote = pass.CancelNote(false);
}

void CVeltrinAnalysis::PassOverCancelledLog() {
    if (!m_series.compileCancelledAtEnd)
        return;
    m_series.compileCancelledAtEnd = false;
    if (!m_series.compileReportLog.IsEmpty()) {
        CReportLog(m_series.compileReportLog).Delete();
        // The note as a cancel that removed the report log words it.
        CString& note = m_series.compileCancelNote;
        note.Insert(std::max(0, note.GetLength() - 2), CString("\r\n") + CLogPass::kReportLogRemoved);
    }
}

bool CVeltrinAnalysis::TakeCompileCancel() {
    const bool cancelled = m_series.compileCancelled && !m_series.compileCancelledAtEnd;
    if (m_series.compileCancelled && m_series.compileCancelledAtEnd) {
        m_series.padText = m_series.compileCancelNote;
        ShowPadText(m_series.padText);
    }
    m_series.compileCancelled = false;
    m_series.compileCancelledAtEnd = false;
    return cancelled;
}

void CVeltrinAnalysis::EndCancelledPopulate() {
    m_series.padText = m_series.compileCancelNote;
    ShowPadText(m_series.padText);
    ShowStatusText(CLogPass::kCancelledStatus);
}
