// SQL time analysis (TA) of QServer logs: the single-log pass lists every transaction start, SQL start,
// SQL time line and transaction end; the batch pass lists one row per completed transaction over the
// logs of a batch. Both write a fixed-width report log and a summary of the long times on the pad.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/DecimalText.h"
#include "analysis/LogPass.h"
#include "analysis/ReportFormat.h"
#include "analysis/ReportLayouts.h"
#include "analysis/ReportLog.h"
#include "analysis/TransactionLines.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"
#include "platform/base/JoinPath.h"

namespace {
const char* const kMissingStart = kMissingStartText;
const char kNoSqlNote[] = "\r\nNo SQL data found, suspect QServer logging level < 4.\r\n\r\n";

const char kSqlMarker[] = "**** SQL ";
const char kSqlSecondsMarker[] = "**** SQL Seconds: ";
const char kXactMarker[] = "TRANSACTION TIME";
const char kXactSecForm[] = "TRANSACTION TIME (sec): ";
const char kXactMsecForm[] = "TRANSACTION TIME (msec): ";
const char kXactPlainForm[] = "TRANSACTION TIME: ";
// Where the time stands behind the start of its marker.
constexpr size_t kSqlMsOffset = 23;    // "**** SQL Milliseconds: "
constexpr size_t kSqlSecOffset = 18;   // "**** SQL Seconds: "
constexpr size_t kXactSecOffset = 24;  // "TRANSACTION TIME (sec): "
constexpr size_t kXactMsOffset = 25;   // "TRANSACTION TIME (msec): "
constexpr size_t kXactOffset = 18;     // "TRANSACTION TIME: "

inline bool Holds(std::string_view line, std::string_view marker) {
    return line.find(marker) != std::string_view::npos;
}

// The text from offset on; a short line reads as empty there.
inline std::string_view From(std::string_view text, size_t offset) {
    return offset < text.size() ? text.substr(offset) : std::string_view();
}

inline std::string_view TrimRightBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

inline std::string_view TrimLeftBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// The leading whole number of a text as atoi reads it (white space, a sign, digits), kept within 32 bits.
int32_t LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return (int32_t)(negative ? -value : value);
}

// The leading decimal number of a text (white space and a sign first), in the C locale; 0 when there is
// none.
double LeadingDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

// The time stamp of a line: the text before its first '|', trailing blanks removed.
inline std::string_view StampBefore(std::string_view line, size_t bar) {
    return TrimRightBlanks(line.substr(0, bar));
}

// What both passes track over one log.
struct TimeState {
    int minDigits = 4;
    bool seconds = false;
    long sqlStarts = 0;
    std::string startStamp;   // of the last transaction start; empty until the first
    std::string endStamp;     // of the last transaction end; empty until the first
    std::string timeText;     // of the last SQL or transaction time line
    std::string elapsedText;  // "%.0f" of the last elapsed milliseconds
    bool missingStart = false;  // the last transaction end had no start (or no stamp) to measure from
    bool startReadable = false;  // the last start's stamp holds a time (garbage bytes hold none)
    bool started = false;       // a transaction start came: the gap is known
    int32_t gapMs = 0;          // the gap before the last transaction start
    int32_t xactMs = 0;         // the last transaction's time, unless missingStart
    std::string longestSql = "0";
    std::string longestXact = "0";
    std::string longestElapsed;  // read as 0 while empty
    // LeadingInt of the three texts above, so that a line compares with a number only.
    int32_t longestSqlValue = 0, longestXactValue = 0, longestElapsedValue = 0;

    // Whether the line shows times in seconds. Its forms are looked for from sqlFrom and xactFrom on (npos:
    // not at all, the line holds no "**** SQL " or no "TRANSACTION TIME"): from where the shorter marker
    // starts first, when that is known, since every place of a longer form is one of its marker's.
    void TestSeconds(std::string_view line, size_t sqlFrom = 0, size_t xactFrom = 0) {
        constexpr size_t npos = std::string_view::npos;
        if (!seconds && ((sqlFrom != npos && line.find(kSqlSecondsMarker, sqlFrom) != npos) ||
                         (xactFrom != npos && line.find(kXactSecForm, xactFrom) != npos)))
            seconds = true;
    }

    // Milliseconds of a time text, for the "%02d:%02d:%02d" texts: in seconds mode the text counts
    // seconds (fractions too).
    int32_t TimeMs(const std::string& text) const {
        if (!seconds)
            return LeadingInt(text);
        double ms = std::round(LeadingDouble(text) * 1000.0);
        return (int32_t)std::clamp(ms, (double)INT32_MIN, (double)INT32_MAX);
    }

    // A transaction start at the stamp: the gap since the last end.
    void Start(std::string_view stamp) {
        startStamp.assign(stamp);
        startStampMs = CVeltrinAnalysis::ParseLogTimeMs(startStamp.c_str());
        startReadable = CVeltrinAnalysis::IsLogTime(startStamp);
        started = true;
        gapMs = endStamp.empty() ? 0 : Elapsed(endStampMs, startStampMs);
    }

    // A transaction end; hasStamp is false for a time line without a stamp (its own or its End line's),
    // which has no time to measure.
    void End(bool hasStamp, std::string_view stamp) {
        if (hasStamp) {
            endStamp.assign(stamp);
            endStampMs = CVeltrinAnalysis::ParseLogTimeMs(endStamp.c_str());
        }
        missingStart = !hasStamp || startStamp.empty() || !startReadable;
        if (missingStart) {
            elapsedText.clear();
            return;
        }
        int32_t ms = Elapsed(startStampMs, endStampMs);
        xactMs = ms;
        if (ms > longestElapsedValue) {
            longestElapsed = std::to_string(ms);
            longestElapsedValue = ms;
        }
    }

    // "%02d:%02d:%02d" of the gap before the last start ("00:00:00" before the first end; empty before the
    // first start).
    std::string GapText() const { return started ? CVeltrinAnalysis::FormatHms(gapMs).str() : std::string(); }
    // "%02d:%02d:%02d (%d msec)" of the last transaction, or kMissingStart.
    std::string XactElapsedText() const {
        return missingStart ? std::string(kMissingStart) : CVeltrinAnalysis::FormatElapsedMs(xactMs).str();
    }

    // A SQL time line whose first "**** SQL " starts at p: the time text, the longest SQL time. True when
    // the time text is long. mayHoldXact: false when the line is known to hold no "TRANSACTION TIME".
    bool SqlTime(std::string_view line, size_t p, bool mayHoldXact = true) {
        // The seconds form at p, else after the "**** SQL " there: none can start inside it.
        if (!seconds && line.compare(p, sizeof kSqlSecondsMarker - 1, kSqlSecondsMarker) == 0)
            seconds = true;
        TestSeconds(line, p + sizeof kSqlMarker - 1, mayHoldXact ? 0 : std::string_view::npos);
        timeText.assign(TrimRightBlanks(From(line, p + (seconds ? kSqlSecOffset : kSqlMsOffset))));
        if (int32_t value = LeadingInt(timeText); value > longestSqlValue) {
            longestSql = timeText;
            longestSqlValue = value;
        }
        return (int)timeText.size() > minDigits;
    }

    // The time text of a transaction time line; empty when the line gives none of the three forms.
    // mayHoldSql: false when the line is known to hold no "**** SQL ".
    void XactTime(std::string_view line, bool mayHoldSql = true) {
        const size_t p = line.find(kXactMarker);
        TestSeconds(line, mayHoldSql ? 0 : std::string_view::npos, p);
        timeText.clear();
        if (p == std::string_view::npos)
            return;
        size_t offset;
        if (seconds)
            offset = kXactSecOffset;
        else if (line.find(kXactMsecForm, p) != std::string_view::npos)
            offset = kXactMsOffset;
        else if (line.find(kXactPlainForm, p) != std::string_view::npos)
            offset = kXactOffset;
        else
            return;
        timeText.assign(TrimRightBlanks(From(line, p + offset)));
    }

    void UpdateLongestXact() {
        if (int32_t value = LeadingInt(timeText); value > longestXactValue) {
            longestXact = timeText;
            longestXactValue = value;
        }
    }

    bool ElapsedIsLong() const { return (int)elapsedText.size() > minDigits; }

private:
    // The stamps parsed once each, as ElapsedMs parses them.
    double startStampMs = 0, endStampMs = 0;

    // Whole milliseconds from one parsed stamp to another (as ElapsedMs gives them: 0 when the end comes
    // first); their "%.0f" text is kept as the elapsed text. The stamps hold whole milliseconds, so that
    // text is the integer's.
    int32_t Elapsed(double from, double to) {
        double ms = std::nearbyint(from <= to ? to - from : 0.0);
        char buf[64];
        if (ms >= 0.0 && ms < 1e15) {
            elapsedText.assign(buf, PutDecimal(buf, (long)ms));
        } else {
            std::snprintf(buf, sizeof buf, "%.0f", ms);
            elapsedText = buf;
        }
        return LeadingInt(elapsedText);
    }
};

// ---- Single pass ----

// ---- Batch pass ----

const char kBrokerMarker[] = "/pt_QBroker://";
const char kClientMarker[] = "/pt_QClient://";
constexpr size_t kClientMarkerLength = 14;

void AppendSummary(CString& pad, const TimeState& st, bool batch) {
    pad += "\r\nLog Summary:";
    const char* sqlFormat;
    if (batch)
        sqlFormat = st.seconds ? "\r\nLongest                  **** SQL Seconds:  %-10s %s"
                               : "\r\nLongest             **** SQL Milliseconds:  %-10s %s";
    else
        sqlFormat = st.seconds ? "\r\nLongest                **** SQL Seconds:  %-10s %s"
                               : "\r\nLongest                **** SQL Milliseconds:  %-10s %s";
    pad += FormatString(sqlFormat, st.longestSql.c_str(),
                        (LPCTSTR)CVeltrinAnalysis::FormatHms(st.TimeMs(st.longestSql)));
    pad +=
        FormatString(batch ? "\r\nLongest                  TRANSACTION TIME:  %-10s %s"
                           : "\r\nLongest                     TRANSACTION TIME:  %-10s %s",
                     st.longestXact.c_str(), (LPCTSTR)CVeltrinAnalysis::FormatHms(st.TimeMs(st.longestXact)));
    pad += FormatString(batch ? "\r\nLongest                                CT:  %-10s %s\r\n"
                              : "\r\nLongest                                   CT:  %-10s %s\r\n",
                        st.longestElapsed.c_str(),
                        (LPCTSTR)CVeltrinAnalysis::FormatHms(LeadingInt(st.longestElapsed)));
    if (st.sqlStarts == 0)
        pad += kNoSqlNote;
}
}  // namespace

int32_t CVeltrinAnalysis::PerformTimeAnalysis(LPCTSTR name, LPCTSTR, LPCTSTR exe) {
    CLogPass pass(*this, "CVeltrinView::PerformTimeAnalysis (TA)", "Processing (TA) Time Analysis Report...",
                  "Itemizing QServer Content...");
    const int minDigits = Host().GetProfileInt("Settings", "MinMilliseconds", 4);
    pass.SetUpList(exe, ReportKind::ServerTimeAnalysis);
    CString path = JoinPath(m_csBaseFolder, name);
    if (!pass.CheckAvailable(path))
        return 0;
    pass.SetProgressText("Analyzing Time Latency (TA)...\n%ld rows listed", true);
    // Which of them a line holds is found beside the pass, as the lines are read ahead.
    enum : uint32_t { kStart = 1, kSqlStart = 2, kSql = 4, kXact = 8, kEnd = 16 };
    pass.SetMarkers({"| Start", "-- START:", kSqlMarker, kXactMarker, "| End"}, true);

    return pass.Run([&]() -> int32_t {
        CReportLog report(JoinPath(m_csBaseFolder, ReportLogNameOf(ReportKind::ServerTimeAnalysis, name)));
        // A report log that cannot be written is said once; the rows are listed all the same.
        StartReportLog(report, true);
        report.Append(kServerTaLayout.HeaderLine());

        m_series.padText = name;
        TimeState st;
        st.minDigits = minDigits;
        if (!pass.Open(path))
            return 0;  // the report log keeps its header line

        gxListModel& list = List();
        // Each row is the line it lists: it points into the log.
        const bool fromLog = pass.KeepLogForRows(PointingCells(kServerTaMaker));
        int32_t rows = 0;
        CDecimalText lineText;  // of a line the pad names
        RowCells cells;
        // One row of the line and its report line, both of the layout's maker's cells (which cut the line
        // at a NUL byte, as the list shows it).
        auto addRow = [&](std::string_view line, TaRowKind kind, int32_t ms) {
            LogLineRecord record;
            record.record = (int64_t)rows + 1;
            record.line = pass.LineNumber();
            record.value = ms;
            record.kind = kind;
            record.text = line;
            int item;
            if (fromLog && pass.LineNumber() <= (long)UINT32_MAX && pass.LastLine().size() <= UINT32_MAX) {
                gxLogRow row;
                row.nOffset = pass.LineOffset();
                row.nLength = (uint32_t)pass.LastLine().size();
                row.nLine = (uint32_t)pass.LineNumber();
                row.nValue = ms;
                row.nKind = kind;
                item = list.AddLogRow(rows, row, pass.LastLine());
            } else {
                cells.Make(kServerTaMaker, record);
                item = AddTextRow(list, rows, kServerTaLayout, cells.Views());
            }
            list.SetItemBkColor(item, gxListModel::kEvenRowColor, true);
            // The cells are the line's (which ends at its line feed), numbers and times.
            AppendServerTaReportRow(report, record);
            ++rows;
        };

        // The last End line without a transaction time: a time line without a stamp right after it is
        // that End's, wrapped onto a line of its own.
        long bareEndLine = -1;
        std::string bareEndStamp;
        std::string_view line;
        while (pass.NextLine(line)) {
            if (!line.empty()) {
                size_t p;
                const uint32_t holds = pass.LineMarkers();
                if ((holds & kStart) && !HoldsProcedureTrace(line)) {
                    st.Start(StampBefore(line, line.find('|')));
                    addRow(line, kTaStart, st.gapMs);
                } else if (holds & kSqlStart) {
                    ++st.sqlStarts;
                    addRow(line, kTaPlain, 0);
                } else if ((holds & kSql) && (p = line.find(kSqlMarker)) != std::string_view::npos) {
                    if (st.SqlTime(line, p, holds & kXact)) {
                        int32_t ms = st.TimeMs(st.timeText);
                        lineText.Set(pass.LineNumber());
                        m_series.padText.AppendFormat(
                            st.seconds ? "\r\nLine  %-12s  **** SQL Seconds:  %-10s %s"
                                       : "\r\nLine  %-12s  **** SQL Milliseconds:  %-10s %s",
                            lineText.c_str(), st.timeText.c_str(), (LPCTSTR)FormatElapsedMs(ms));
                    }
                    addRow(line, kTaPlain, 0);
                } else if (holds & kXact) {
                    size_t bar = line.find('|');
                    if (bar != std::string_view::npos)
                        st.End(true, StampBefore(line, bar));
                    else if (pass.LineNumber() == bareEndLine + 1)
                        st.End(true, bareEndStamp);
                    else
                        st.End(false, std::string_view());
                    st.XactTime(line, holds & kSql);
                    if (st.ElapsedIsLong()) {
                        lineText.Set(pass.LineNumber());
                        m_series.padText.AppendFormat("\r\nLine  %-12s          TRANSACTION TIME:  %-10s %s",
                                                      lineText.c_str(), st.timeText.c_str(),
                                                      st.XactElapsedText().c_str());
                    }
                    st.UpdateLongestXact();
                    addRow(line, st.missingStart ? kTaEndMissingStart : kTaEnd, st.xactMs);
                } else if (holds & kEnd) {  // no row of its own
                    bareEndLine = pass.LineNumber();
                    bareEndStamp.assign(StampBefore(line, line.find('|')));
                }
            }
            pass.Step(rows);
        }

        EndReportLog(report);
        if (pass.ReadFailed())
            return pass.FinishOwn(rows, rows);
        // A cancelled report is no report: its log goes, so that "Use Existing" never offers it.
        const bool cancelled = pass.Cancelled();
        if (rows == 0 || cancelled)
            report.Delete();
        AppendSummary(m_series.padText, st, false);
        if (cancelled)
            m_series.padText += pass.CancelNote(!report.OpenFailed());
        ShowPadText(m_series.padText);
        Host().PostToMainWindow(WM_HIGHLIGHTROW, 0, 0);
        return pass.FinishOwn(rows, rows);
    });
}

int32_t CVeltrinAnalysis::PerformTimeAnalysisAll(LPCTSTR name, LPCTSTR, LPCTSTR exe) {
    if (m_request.startsSeries)
        m_series.StartRun();
    else if (m_series.runCancelled) {
        PassOverCancelledRunLog();
        return 0;  // the user cancelled this run at an earlier log
    }
    CLogPass pass(*this, "CVeltrinView::PerformTimeAnalysisAll", "Processing Time Analysis Report...",
                  "Itemizing QServer Content...");
    const int minDigits = Host().GetProfileInt("Settings", "MinMilliseconds", 4);
    const bool fresh = m_request.startsSeries;
    if (fresh) {
        pass.SetUpList(exe, ReportKind::BrokerTimeAnalysis);
        List().SetColumnWidth(0, 0);
    }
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
    pass.SetProgressText("Time Analysis...\n%ld lines processed");
    pass.SetMarkers({"| Start", "-- START:", kSqlMarker, "| End"});

    return pass.Run([&]() -> int32_t {
        pass.BeginWait(path);
        const CString header = kBatchTaLayout.HeaderLine();
        CReportLog report(JoinPath(m_csBaseFolder, BatchReportLogNameOf(ReportKind::BrokerTimeAnalysis, m_request.docToOpen, m_request.listKey)));
        StartReportLog(report, fresh, header);

        TimeState st;
        st.minDigits = minDigits;
        int32_t counter = 0;  // transactions ended, with or without a time
        int32_t rows = 0;     // rows added: what the records pane counts
        if (!pass.OpenLog()) {  // the run goes on with its other logs; the pad says which it skipped
            report.CloseDeletingHeaderOnly(header);
            SkipUnreadableLog(pass);
            return 0;
        }

        gxListModel& list = List();
        std::string startLine, transaction, client, port;
        CDecimalText recordsText, lineText, endLineText;
        // The transaction ended at the End line of endLineText, its time taken from timeLine.
        auto endTransaction = [&](std::string_view timeLine) {
            st.XactTime(timeLine);
            if (st.ElapsedIsLong())
                m_series.padText.AppendFormat("\r\nLine  %-12s            TRANSACTION TIME:  %-10s CT: %s",
                                              endLineText.c_str(), st.timeText.c_str(),
                                              st.XactElapsedText().c_str());
            if (!st.timeText.empty()) {
                st.UpdateLongestXact();
                recordsText.Set((long)counter + 1);
                const std::string elapsed = st.XactElapsedText(), gap = st.GapText();
                BatchTaRecord record{recordsText.View(), startLine,         shownName.GetString(),
                                     transaction,          client,            port,
                                     st.startStamp,        st.endStamp,       elapsed,
                                     gap};
                std::string_view cells[(int)BatchTaColumn::Count];
                BatchTaCells(record, cells);
                AddTextRow(list, std::min(counter, (int32_t)list.GetItemCount()), kBatchTaLayout, cells);
                AppendReportRow(report, kBatchTaLayout, cells);
                ++rows;
            }
            ++counter;
        };
        // An End line without a transaction time: its time may stand wrapped on the next line, without a
        // stamp (and without a marker: that line is asked for by its number); it is ended once that line
        // is known.
        long openEndLine = -1;
        std::string_view line;
        while (pass.NextLine(line, openEndLine + 1)) {
            if (openEndLine >= 0) {
                const bool wrapped = pass.LineNumber() == openEndLine + 1 &&
                                     line.find('|') == std::string_view::npos && Holds(line, kXactMarker);
                endTransaction(wrapped ? line : std::string_view());
                openEndLine = -1;
                if (wrapped) {
                    pass.Step(counter);
                    continue;
                }
            }
            if (!line.empty()) {
                lineText.Set(pass.LineNumber());
                size_t s;
                if ((s = line.find("| Start")) != std::string_view::npos && !HoldsProcedureTrace(line)) {
                    startLine = lineText.View();
                    st.Start(TrimRightBlanks(line.substr(0, s)));
                    transaction.clear();
                    client.clear();
                    port.clear();
                    std::string_view rest = TrimLeftBlanks(From(line, s + 8));
                    size_t p = rest.find(kBrokerMarker);
                    if (p == std::string_view::npos)
                        p = rest.find(kClientMarker);
                    if (p != std::string_view::npos) {
                        transaction.assign(TrimRightBlanks(rest.substr(0, p)));
                        for (char& c : transaction)
                            c = AsciiUpper(c);
                        std::string_view clientPart = rest.substr(p + kClientMarkerLength);
                        size_t slash = clientPart.find('/');
                        if (slash != std::string_view::npos) {
                            port.assign(clientPart.substr(slash + 1));
                            client.assign(clientPart.substr(0, slash));
                        } else {
                            client.assign(clientPart);
                        }
                    }
                } else if (Holds(line, "-- START:")) {
                    ++st.sqlStarts;
                } else if ((s = line.find(kSqlMarker)) != std::string_view::npos) {
                    if (st.SqlTime(line, s)) {
                        int32_t ms = st.TimeMs(st.timeText);
                        if (st.seconds)
                            m_series.padText.AppendFormat("\r\nLine  %-12s  **** SQL Seconds:  %s",
                                                          lineText.c_str(), (LPCTSTR)FormatElapsedMs(ms));
                        else
                            m_series.padText.AppendFormat("\r\nLine  %-12s  **** SQL Milliseconds:  %-10s %s",
                                                          lineText.c_str(), st.timeText.c_str(),
                                                          (LPCTSTR)FormatElapsedMs(ms));
                    }
                } else if (Holds(line, "| End")) {
                    st.End(true, StampBefore(line, line.find('|')));
                    endLineText.Set(pass.LineNumber());
                    if (Holds(line, kXactMarker))
                        endTransaction(line);
                    else
                        openEndLine = pass.LineNumber();
                }
            }
            pass.Step(counter);
        }
        if (openEndLine >= 0)
            endTransaction(std::string_view());

        EndReportLog(report, header);
        if (pass.ReadFailed())
            return pass.FinishOwn(0, 0);
        AppendSummary(m_series.padText, st, true);
        if (pass.Cancelled())
            NoteRunCancelled(pass, report);
        ShowPadText(m_series.padText);
        ActivatePadTab();
        // The records pane shows the list's rows: a transaction without a time has none.
        AddSeriesRecords(rows);
        ShowLogNamePane("");
        return FinishRunPass(pass, report, counter);
    });
}
