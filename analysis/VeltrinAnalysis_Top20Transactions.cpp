// The top-20 transaction report: one compile request per QServer log of a series, then one populate
// request that closes the report log and fills the list.
#include <cstdio>
#include <memory>

#include "analysis/ExpandedLine.h"
#include "analysis/FileWriterThread.h"
#include "analysis/LineTokens.h"
#include "analysis/LogPass.h"
#include "analysis/ReportFormat.h"
#include "analysis/ReportLog.h"
#include "analysis/ReportLayouts.h"
#include "analysis/TransactionLines.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"
#include "platform/base/File.h"
#include "platform/base/JoinPath.h"
#include "platform/base/MessageBox.h"

namespace {
enum class XactLine { Other, Start, End };

// A Start line holds "| Start " and is no procedure trace; an End line holds "| End " and no "| Start ".
// One walk over the '|'s.
XactLine Classify(std::string_view line) {
    bool end = false;
    for (size_t p = FindText(line, "|"); p != std::string_view::npos; p = FindText(line, "|", p + 1)) {
        std::string_view rest = line.substr(p);
        if (rest.substr(0, 8) == "| Start ")
            return HoldsProcedureTrace(line) ? XactLine::Other : XactLine::Start;
        if (rest.substr(0, 6) == "| End ")
            end = true;
    }
    return end ? XactLine::End : XactLine::Other;
}

const char kWrappedTimeMarker[] = "TRANSACTION TIME";

// Splits a client field at ':' and '/' (empty parts dropped); with exactly three parts the first is the
// client type and the second the machine, otherwise the whole field is the type and the machine stays.
void SplitClientField(std::string_view field, CString& clientType, CString& machine) {
    CLineTokens parts;
    parts.Split(field, ":/", 4);
    if (parts.Count() == 3) {
        clientType = parts.Text(0);
        machine = parts.Text(1);
    } else {
        clientType = CString(field);
    }
}
}  // namespace

LRESULT CVeltrinAnalysis::OnCompileTop20Transx(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnCompileTop20Transx: _csCommand=%s", (LPCTSTR)m_request.command);
    if (m_request.WaitsForUpdate())
        return 0;
    const CString name = m_request.name;
    const CString type = m_request.type;
    const CString exe = m_request.exe;
    m_csCurListKey = m_csListKey;
    m_csCurItemKind = type;
    m_csCurAction = exe;
    // Each log lies beside its own QBroker log; the rows name one outside the view's folder by its path.
    CString shownName;
    const CString path = RunLogPath(name, shownName);

    if (m_request.startsSeries) {
        m_series.xactReportFile = m_request.docToOpen + ".log";
        m_series.xactReportLog = JoinPath(m_csBaseFolder, m_series.xactReportFile);
        CReportLog(m_series.xactReportLog).Delete();
        m_aXact.DeleteAll();
        m_aClient.DeleteAll();
        m_aCltXact.DeleteAll();
        m_aTop20Xact.DeleteAll();
        m_series.StartCompile();
    } else if (m_series.compileCancelled) {
        TraceF("CVeltrinView::OnCompileTop20Transx: %s not read, the run was cancelled", (LPCTSTR)name);
        PassOverCancelledLog();
        return 0;  // the user cancelled this run at an earlier log
    }
    CStdioFile report;
    // A report log that cannot be written is said once; the transactions are still counted and listed.
    bool writing = OpenReportLog(report, m_series.xactReportLog);
    if (m_request.startsSeries)
        m_series.xactCount = 0;
    if (m_request.startsSeries && writing) {
        try {
            report.WriteString(kTop20XactLogLayout.HeaderLine());
        } catch (CFileException* e) {
            ReportFileError(*e);
            e->Delete();
            report.Abort();
            return 0;
        }
    }
    // The detail lines go through a thread of their own (declared after the file, so it ends first): the
    // pass does not wait for the disk, and written stretches leave the page cache.
    std::unique_ptr<CFileWriterThread> writer;
    // Everything written, then the file closed; a write that failed gets the file-error message.
    auto closeReport = [&]() {
        if (!writing)
            return;
        writing = false;
        if (!writer) {
            CloseReportLog(report);
            return;
        }
        const bool written = writer->Drain();
        const CFileException failure = writer->Failure();
        writer.reset();
        if (written) {
            CloseReportLog(report);
            return;
        }
        ReportFileError(failure);
        report.Abort();
    };
    if (MarksMissingServer(name)) {  // the tree found no such log: nothing to read, the list step names it
        closeReport();
        m_series.missingCompiled += "\r\n" + MissingLogText(name);
        TraceF("CVeltrinView::OnCompileTop20Transx: %s not found, passed over", (LPCTSTR)name);
        return 0;
    }

    CLogPass pass(*this, "CVeltrinView::OnCompileTop20Transx", "Compiling Top20 Transaction Report...",
                  name + "...", FALSE);
    pass.SetStatusEachStep(TRUE);
    pass.SetOneOfSeveral(true);  // a log that cannot be read is skipped; the list step names it
    // Only a line with "| Start" or "| End" counts, and its bar stands in the raw line as it is: one byte
    // to look for, far rarer than the words' first letters. (A transaction time wrapped under its End line
    // stands without a bar: that line is asked for by its number.)
    pass.SetMarkers({"|"});
    return pass.Run([&]() -> int32_t {
        if (!pass.Open(path)) {
            closeReport();
            m_series.skippedCompiled += "\r\n" + pass.SkippedText();
            pass.TraceAbort();
            return 0;
        }
        if (writing)
            writer = std::make_unique<CFileWriterThread>(report);
        CExpandedLine expander;
        CLineTokens tokens;
        CString date, startTime, transaction, clientType, machine, endTime, lastDate;
        long startRow = 0;
        int32_t found = 0;  // transactions of this log
        CString startText, endText, msText, elapsed;
        std::string detail;
        Top20XactCells cells;  // the report log's line of a transaction
        // Closes the transaction held, ended at endTime on the End line numbered endRow.
        auto closeTransaction = [&](long endRow) {
            ++m_series.xactCount;
            // Built in place: the texts keep their buffers from one transaction to the next.
            startText.str().assign(date.str()).append(1, ' ').append(startTime.str());
            endText.str().assign(date.str()).append(1, ' ').append(endTime.str());
            if (IsLogTime(startText.str())) {
                msText = FormatMsText(ElapsedMs(startText, endText));
                elapsed = FormatElapsedMs(MsFromText(msText));
                AddTransaction(transaction, elapsed);
                AddClientTransaction(machine, clientType, elapsed);
                AddClientXact(machine, clientType, transaction, elapsed);
                AddTop20Transaction(shownName, (int32_t)startRow, (int32_t)endRow, date, startTime, endTime,
                                    elapsed, msText, transaction, clientType, machine);
            } else {
                // A start without a readable time has no measurable time: it is counted and written, but
                // neither ranked nor timed in the summaries.
                elapsed = kMissingStartText;
            }
            detail.clear();
            cells.Make(Top20XactRecord{0, shownName.str(), startRow, endRow, date.str(), startTime.str(),
                                       endTime.str(), elapsed.str(), transaction.str(), clientType.str(),
                                       machine.str()});
            kTop20XactLogLayout.AppendLine(detail, cells.Views(), "\r\n");
            // The line ends in CR LF already. A write that failed ends the pass as a failing write of the
            // file itself does.
            if (writer && !writer->AddRaw(detail))
                throw new CFileException(writer->Failure());
            date.Empty();
            startTime.Empty();
            transaction.Empty();
            clientType.Empty();
            machine.Empty();
            ++found;
        };
        // An End line too short to hold its transaction time, with a start held: the time may stand wrapped
        // on the next line, without a stamp, and then the End line closes the transaction.
        long shortEndRow = -1;
        CString lineEndTime;  // of the last End line
        std::string_view raw;
        while (pass.NextLine(raw, shortEndRow + 1)) {
            const long lineNumber = pass.LineNumber();
            XactLine kind = XactLine::Other;
            std::string_view line;
            if (CExpandedLine::MayHoldBarWord(raw, "Start", "End")) {
                line = expander.Expand(raw);
                kind = Classify(line);
            } else if (lineNumber == shortEndRow + 1 && !startTime.IsEmpty() &&
                       FindText(raw, "|") == std::string_view::npos &&
                       FindText(raw, kWrappedTimeMarker) != std::string_view::npos) {
                endTime = lineEndTime;
                closeTransaction(shortEndRow);
            }
            if (kind == XactLine::Start) {
                startRow = lineNumber;
                tokens.Split(line, " |", 6);
                date = tokens.Text(0);
                startTime = tokens.Text(1);
                std::string_view clientField;
                if (tokens[2] == "Start") {
                    transaction = tokens.Text(3);
                    clientField = tokens[4];
                } else {  // a day-half word after the time, such as "PM"
                    if (!tokens[2].empty())
                        startTime += ' ' + tokens.Text(2);
                    transaction = tokens.Text(4);
                    clientField = tokens[5];
                }
                SplitClientField(clientField, clientType, machine);
                if (date.GetLength() == 10)
                    lastDate = date;
                else if (!lastDate.IsEmpty())
                    date = lastDate;
            } else if (kind == XactLine::End && !startTime.IsEmpty()) {
                const int count = tokens.Split(line, " |", 8);
                if (count > 2) {
                    lineEndTime = tokens.Text(1);
                    if (tokens[2] != "End")
                        lineEndTime += ' ' + tokens.Text(2);
                }
                if (count > 6) {
                    endTime = lineEndTime;
                    closeTransaction(lineNumber);
                } else if (count > 2) {  // closes the transaction only with its time wrapped on the next line
                    shortEndRow = lineNumber;
                }
            }
            pass.Step(m_series.xactCount);
        }
        closeReport();
        const long lines = pass.LineNumber();
        // A cancelled report is no report: its log goes, so that "Use Existing" never offers it.
        if (pass.Cancelled())
            NoteCompileCancelled(pass, m_series.xactReportLog);
        if (pass.Finish(m_series.xactCount, found == 0) == 0 && pass.ReadFailed())
            return 0;
        if (pass.CancelledAfterLastLine()) {  // while the full bar stood: no later log, no SQL half
            NoteCompileCancelledAtEnd(pass, m_series.xactReportLog);
            ShowStatusText(CLogPass::kCancelledStatus);
        }
        return (int32_t)lines;
    });
}

LRESULT CVeltrinAnalysis::OnPopulateTop20TransxSummary(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnPopulateTop20TransxSummary: _csCommand=%s", (LPCTSTR)m_request.command);
    const CString exe = TakeCurrentRequest();
    const bool cancelled = TakeCompileCancel();  // then the rows so far are listed, and no log written

    if (CStdioFile report; !cancelled && OpenReportLog(report, m_series.xactReportLog)) {
        try {
            report.WriteString(FormatString("There were %d transactions.\n\n", m_series.xactCount).c_str());
            report.Close();
        } catch (CFileException* e) {
            e->Delete();
            report.Abort();
            Host().MessageBox(
                FormatString("Unable to write to the file: \n %s", (LPCTSTR)m_series.xactReportLog).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
        }
    }
    SaySkippedLogs();
    ReorderTop20TransactionList();
    if (!cancelled) {
        WriteTransactionCountSummary();
        WriteMachineCountSummary();
        WriteTransactionSummary();
        WriteTop20TransactionList();
    }

    SetUpReportList(exe, ReportKind::Top20Transactions, -1);
    gxListModel& list = List();
    const int32_t n = m_aTop20Xact.GetCount();
    int row = 0;
    Top20XactCells cells;
    for (int32_t rank = 1; rank <= n; ++rank) {
        CXactDetail r;
        if (!m_aTop20Xact.Get(NumberString(rank), r))
            continue;
        cells.Make((long)row + 1, r);
        AddTextRow(list, row, kTop20XactLayout, cells.Views());
        ++row;
    }
    if (row > 0 && !cancelled) {
        AddMarkerRow(ReportKind::Top20Transactions, list, row, m_csListKey, m_series.xactReportFile);
    }
    ShowRecordCount(row);  // the records: the marker row names the report log, it is none
    if (cancelled)
        EndCancelledPopulate();
    else
        ShowStatusText("Ready");
    Trace("End CVeltrinView::OnPopulateTop20TransxSummary");
    return row;
}
