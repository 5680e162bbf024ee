// Transaction integrity check (TIC) of QServer logs: pairs transaction and SQL start tags with their end
// tags and lists every start that another start of its kind followed before its end came. The single
// pass checks one log; the batch pass checks each log of a batch into one list and one report log.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ReportFormat.h"
#include "analysis/ReportLayouts.h"
#include "analysis/LogPass.h"
#include "analysis/ReportLog.h"
#include "analysis/TransactionLines.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "controls/model/gxListModel.h"
#include "platform/base/JoinPath.h"

namespace {
const char kXactTag[] = "| START";
const char kXactError[] = "No '| End' Transaction tag found";
const char kSqlTag[] = "-- START";
const char kSqlError[] = "No '-- End' SQL tag found";

inline bool Holds(std::string_view line, std::string_view marker) {
    return line.find(marker) != std::string_view::npos;
}

// The tags are matched on the line with its tabs expanded, where any control byte becomes blanks and
// every other byte stays: a tag's longest blank-free word is then in the raw line too, so lines without
// any of these words are passed over unexpanded.
std::vector<std::string> RawWords(std::initializer_list<std::string_view> tags) {
    std::vector<std::string> words;
    for (std::string_view tag : tags) {
        std::string_view longest;
        for (size_t at = 0; at < tag.size();) {
            size_t blank = std::min(tag.find(' ', at), tag.size());
            if (blank - at > longest.size())
                longest = tag.substr(at, blank - at);
            at = blank + 1;
        }
        words.emplace_back(longest);
    }
    return words;
}

// The pairing of start and end tags over one log. The end tags differ between the passes.
struct TagChecker {
    const char* sqlEnd;
    const char* xactEnd;
    bool xactClosed = true;
    long xactStartLine = 0;
    bool sqlClosed = true;
    long sqlStartLine = 0;
    long sqlStarts = 0;

    // An error found at this line: the tag, its type and the line of the start left open.
    struct Error {
        const char* tag;
        const char* type;
        long line;
    };

    // True with the error when the line reports one.
    bool Check(std::string_view line, long number, Error& error) {
        bool found = false;
        if (OpensTransaction(line)) {
            if (!xactClosed) {
                error = {kXactTag, kXactError, xactStartLine};
                found = true;
            }
            xactStartLine = number;
            xactClosed = false;
        } else if (Holds(line, "-- START:")) {
            ++sqlStarts;
            if (!sqlClosed) {
                error = {kSqlTag, kSqlError, sqlStartLine};
                found = true;
            }
            sqlStartLine = number;
            sqlClosed = false;
        } else if (Holds(line, sqlEnd)) {
            sqlClosed = true;
        } else if (Holds(line, xactEnd)) {
            xactClosed = true;
        }
        return found;
    }
};

// The pad text after a log: errors are named whenever the list holds any, and the note on the logging
// level follows whenever the log held no SQL start.
CString PadSummary(int listRows, long sqlStarts) {
    CString pad = listRows > 0 ? "Integrity Check:  There were errors found.\r\n\r\n" : "No Errors found.";
    if (sqlStarts == 0)
        pad += "\r\nNo SQL data found, suspect QServer logging level < 4.\r\n\r\n";
    return pad;
}
}  // namespace

int32_t CVeltrinAnalysis::PerformTICAnalysis(LPCTSTR name, LPCTSTR, LPCTSTR exe) {
    CLogPass pass(*this, "CVeltrinView::PerformTICAnalysis", "Processing TIC Analysis Report...",
                  "Analyzing QServer Content...");
    pass.SetUpList(exe, ReportKind::ServerIntegrityCheck);
    CString path = JoinPath(m_csBaseFolder, name);
    if (!pass.CheckAvailable(path))
        return 0;
    pass.SetProgressText("Analyzing TIC...\n%ld lines processed");
    pass.SetMarkers(RawWords({"| Start", "-- START:", "**** SQL ", "TRANSACTION TIME"}));

    return pass.Run([&]() -> int32_t {
        CReportLog report(JoinPath(m_csBaseFolder, ReportLogNameOf(ReportKind::ServerIntegrityCheck, name)));
        // A report log that cannot be written is said once; the rows are listed all the same.
        StartReportLog(report, true);
        report.Append(kServerTicLayout.HeaderLine());
        if (!pass.Open(path))
            return 0;  // the report log keeps its header line

        gxListModel& list = List();
        TagChecker checker{"**** SQL ", "TRANSACTION TIME"};
        int32_t errors = 0;
        CString buffer;
        std::string_view line;
        while (pass.NextLine(line)) {
            TagChecker::Error error;
            if (!line.empty() && checker.Check(ExpandedTabs(line, buffer.str()), pass.LineNumber(), error)) {
                const CDecimalText recordsText((long)errors + 1), lineText(error.line);
                std::string_view cells[(int)ServerTicColumn::Count];
                TicCells({recordsText.View(), lineText.View(), {}, error.tag, error.type}, kServerTicLayout,
                         cells);
                int item = AddTextRow(list, errors, kServerTicLayout, cells);
                list.SetItemBkColor(item, gxListModel::kEvenRowColor, true);
                AppendReportRow(report, kServerTicLayout, cells);
                ++errors;
            }
            // The records pane follows the lines read while the check runs.
            pass.Step(pass.LineNumber());
        }

        EndReportLog(report);
        if (pass.ReadFailed())
            return pass.FinishOwn(errors, errors);
        // A cancelled report is no report: its log goes, so that "Use Existing" never offers it.
        const bool cancelled = pass.Cancelled();
        if (errors == 0 || cancelled)
            report.Delete();
        m_series.padText = PadSummary(list.GetItemCount(), checker.sqlStarts);
        if (cancelled)
            m_series.padText += pass.CancelNote(!report.OpenFailed());
        ShowPadText(m_series.padText);
        Host().PostToMainWindow(WM_HIGHLIGHTROW, 0, 0);
        return pass.FinishOwn(errors, errors);
    });
}

int32_t CVeltrinAnalysis::PerformTICAnalysisAll(LPCTSTR name, LPCTSTR, LPCTSTR exe) {
    if (m_request.startsSeries)
        m_series.StartRun();
    else if (m_series.runCancelled) {
        PassOverCancelledRunLog();
        return 0;  // the user cancelled this run at an earlier log
    }
    CLogPass pass(*this, "CVeltrinView::PerformTICAnalysisAll", "Processing Time Analysis Report...",
                  "Itemizing QServer Content...");
    const bool fresh = m_request.startsSeries;
    if (fresh)
        pass.SetUpList(exe, ReportKind::BrokerIntegrityCheck);
    else
        RestoreColumnWidths(m_csReportType);

    if (MarksMissingServer(name)) {
        PassOverMissingLog(name);
        return 0;
    }
    // Each log lies beside its own QBroker log; the rows name one outside the view's folder by its path.
    CString shownName;
    const CString path = RunLogPath(name, shownName);
    m_series.padText += path;
    pass.SetOneOfSeveral(true);
    pass.SetFixedStep(1000);
    pass.SetProgressText("TIC Analysis...\n%ld lines processed");
    pass.SetMarkers(RawWords({"| Start", "-- START:", "-- END:", "| End"}));

    return pass.Run([&]() -> int32_t {
        const CString header = kBatchTicLayout.HeaderLine();
        CReportLog report(JoinPath(m_csBaseFolder, BatchReportLogNameOf(ReportKind::BrokerIntegrityCheck, m_request.docToOpen, m_request.listKey)));
        StartReportLog(report, fresh, header);
        if (!pass.Open(path)) {  // the run goes on with its other logs; the pad says which it skipped
            report.CloseDeletingHeaderOnly(header);
            SkipUnreadableLog(pass);
            return 0;
        }

        gxListModel& list = List();
        TagChecker checker{"-- END:", "| End"};
        int32_t errors = 0;
        CString buffer;
        std::string_view line;
        while (pass.NextLine(line)) {
            TagChecker::Error error;
            if (!line.empty() && checker.Check(ExpandedTabs(line, buffer.str()), pass.LineNumber(), error)) {
                const CDecimalText recordsText((long)errors + 1), lineText(error.line);
                // A later log's rows stand above those of the logs before it.
                std::string_view cells[(int)BatchTicColumn::Count];
                TicCells({recordsText.View(), lineText.View(), shownName.str(), error.tag, error.type},
                         kBatchTicLayout, cells);
                AddTextRow(list, std::min(errors, (int32_t)list.GetItemCount()), kBatchTicLayout, cells);
                AppendReportRow(report, kBatchTicLayout, cells);
                ++errors;
            }
            pass.Step(errors);
        }

        EndReportLog(report, header);
        if (pass.ReadFailed())
            return pass.FinishOwn(0, 0);
        m_series.padText = PadSummary(list.GetItemCount(), checker.sqlStarts) + m_series.skippedLogs;
        if (pass.Cancelled())
            NoteRunCancelled(pass, report);
        ShowPadText(m_series.padText);
        ActivatePadTab();
        AddSeriesRecords(errors);
        ShowLogNamePane("");
        return FinishRunPass(pass, report, errors);
    });
}
