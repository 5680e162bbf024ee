// The SQL report compilers: four read the SQL statements of a QServer log (a whole log, or one
// transaction from its start line), the fifth reads a statement count summary back from a report log.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "analysis/ExpandedLine.h"
#include "analysis/FileWriterThread.h"
#include "analysis/LineTokens.h"
#include "analysis/LogPass.h"
#include "analysis/ReportFormat.h"
#include "analysis/ReportLayouts.h"
#include "analysis/ReportLog.h"
#include "analysis/SqlLogParts.h"
#include "analysis/SqlState.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "platform/base/File.h"
#include "platform/base/JoinPath.h"

namespace {
const char kNoData[] = "\r\n No Data Available in %s for Itemize Criteria.";
const char kNoSqlData[] =
    "\r\n No Data Available in %s for Itemize Criteria.\r\n\r\n No SQL data found, suspect QServer logging "
    "level < 4.";

std::string_view TrimBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}
// The milliseconds of an END line's time in seconds ("0.002"), as a whole-number text; a text that
// is no number reads 0.
CString SecondsAsMsText(const CString& seconds) {
    double value = 0;
    std::from_chars(seconds.GetString(), seconds.GetString() + seconds.GetLength(), value);
    return CVeltrinAnalysis::FormatMsText(std::isfinite(value) && value > 0 ? std::round(value * 1000) : 0);
}

// A stamp of the "DB" form as the stamp the time arithmetic reads. The word after its time is "AM" or "PM"
// in the twelve-hour form, which becomes the 24-hour time ("12:mm AM" is 00:mm, "01:mm PM" is 13:mm); any
// other word is the time's milliseconds, written after a blank, which stay with it. Empty when it holds no
// readable time.
std::string DayStamp(std::string_view date, std::string_view time, std::string_view extra) {
    std::string stamp;
    stamp.append(date).append(1, ' ').append(time.substr(0, time.find(' ')));
    if (!CVeltrinAnalysis::IsLogTime(stamp))
        return {};
    if (extra == "AM" || extra == "PM") {
        const int hour = ((stamp[11] - '0') * 10 + (stamp[12] - '0')) % 12 + (extra == "PM" ? 12 : 0);
        stamp[11] = (char)('0' + hour / 10);
        stamp[12] = (char)('0' + hour % 10);
    } else if (!extra.empty()) {
        stamp.append(1, ' ').append(extra);
    }
    return stamp;
}

// Copies a field into the text it is kept in, whose buffer stays from one statement to the next: emptied
// and appended to, which costs less than a general assign.
void CopyField(CString& to, std::string_view text) {
    std::string& s = to.str();
    s.clear();
    s.append(text.data(), text.size());
}

// A statement's record, its texts the state's (the file's name alone may hold a NUL).
SqlStatementRecord StatementRecord(const SqlState& st, const CString& file) {
    SqlStatementRecord record;
    record.nulFree = true;
    record.file = UpToNul(file.str());
    record.startRow = st.startRow;
    record.endRow = st.endRow;
    record.bindRow = st.bindRow;
    record.date = st.startDate.str();
    record.startTime = st.startTime.str();
    record.endTime = st.endTime.str();
    record.ms = st.ms;
    record.msText = st.msText.str();
    record.gap = st.gap.str();
    record.statement = st.statement;
    return record;
}

// A statement one part of a log recorded: its rows counted from the part's first line, its texts in the
// part's own text.
struct PartStatement {
    struct Span {
        uint32_t at = 0, size = 0;
    };
    long startRow = 0, endRow = 0, bindRow = 0;
    int32_t ms = 0;
    Span date, startTime, endTime, msText, statement;
};

// A statement's counts in one part of a log, as the statement set counts them.
struct PartXact {
    std::string text;
    uint64_t hash = 0;
    int32_t count = 0, totalMs = 0, minMs = 0, maxMs = 0;
};

int32_t SaturatedSum(int32_t a, int32_t b) {
    return (int32_t)std::clamp<int64_t>((int64_t)a + b, INT32_MIN, INT32_MAX);
}

// The bytes of the parts a log is read in apart (VELTRIN_SQL_PARTS=0: read from the top on one thread;
// a number: parts of that many bytes), and whether it pays here: on two cores or more, with two parts
// at least.
uint64_t SqlPartBytes(LPCTSTR path, uint64_t& size) {
    uint64_t bytes = 8ull << 20;
    if (const char* env = std::getenv("VELTRIN_SQL_PARTS"); env && *env) {
        bytes = std::strtoull(env, nullptr, 10);
        if (bytes == 0)
            return 0;
    }
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) < 2)
        return 0;
    struct stat st {};
    if (::stat(path, &st) != 0 || (uint64_t)st.st_size < 2 * bytes)
        return 0;
    size = (uint64_t)st.st_size;
    return bytes;
}
}  // namespace

SqlDashes FindSqlDashTags(std::string_view line) {
    uint8_t bits = SqlDashes::kAny;
    for (size_t at = FindText(line, "-- "); at != std::string_view::npos;
         at = FindText(line, "-- ", at + 1)) {
        const std::string_view tail = line.substr(at + 3);
        bits |= (tail.starts_with("Bind") ? SqlDashes::kBind : 0) |
                (tail.starts_with("START:") ? SqlDashes::kStart : 0) |
                (tail.starts_with("END:") ? SqlDashes::kEnd : 0);
    }
    return {bits};
}

// The texts a statement's record is built in, kept from one statement to the next.
struct CVeltrinAnalysis::SqlRecordTexts {
    explicit SqlRecordTexts(const RowLayout& layout) : logLayout(layout) {}
    const RowLayout& logLayout;  // of the report log's lines
    SqlDetailCells cells;
    CTextIndex<CSqlXact> statements;  // the statement set's records met in this compile
    CString number, upper, endRow;
    int32_t statementNumber = 0;
};

// A part of the log as one thread reads it: what it recorded, kept until it is joined in log order.
struct CVeltrinAnalysis::SqlPart {
    void Reset() {
        statements.clear();
        texts.clear();
        xacts.clear();
        index.Clear();
        top.DeleteAll();
        floor = Top20Floor{};
        stored.clear();
        skipped.clear();
        lines = 0;
        endsMet = 0;
        status = LogLineReader::NotOpen;
    }
    PartStatement::Span Keep(std::string_view text) {
        const PartStatement::Span span{(uint32_t)texts.size(), (uint32_t)text.size()};
        texts.append(text);
        return span;
    }
    std::string_view Text(PartStatement::Span span) const {
        return std::string_view(texts).substr(span.at, span.size);
    }
    // Its statements in order, for the report log's lines, which are laid out once the lines before the
    // part are known.
    std::vector<PartStatement> statements;
    std::string texts;
    // The statement set's counts, first met first (a deque: their texts stay put for the index).
    std::deque<PartXact> xacts;
    CTextIndex<PartXact> index;
    // The top-20 rule over the part alone, and every record it stored.
    CMapStrToObjSqlDetail top;
    Top20Floor floor;
    std::vector<CSqlDetail> stored;
    std::vector<std::pair<SqlStep, long>> skipped;  // START and END lines with too few fields
    long lines = 0;
    int32_t endsMet = 0;
    LogLineReader::Status status = LogLineReader::NotOpen;  // EndOfFile once read to its end
    bool ready = false;  // read, and not yet joined (under the compile's mutex)
};

struct CVeltrinAnalysis::SqlPartsRead {
    std::vector<SqlLogPart> parts;
    CString path;      // the log
    const char* term;  // its line end's form
    CString file;      // the name its rows give
    const char* method;
    // Lays out a statement's line in the report log.
    std::function<void(const SqlStatementRecord&)> writeLine;
    SqlRecordTexts& texts;  // the compile's own (its index of the statement set)
    long lines = 0;         // of the parts joined
    int32_t recorded = 0, endsMet = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};  // a part could not be read to its end
};

SqlStep SqlState::ReadTagged(std::string_view raw, long lineNumber, const SqlDashes& tags) {
    // A statement at its longest takes nothing more, so it needs no expanded line either.
    const bool dashes = tags.any();
    const bool appending = collecting && statement.size() < kMaxStatement;
    if (!appending && !dashes && !(m_oneTransaction && CExpandedLine::MayHoldBarWord(raw, "End")))
        return SqlStep::Pass;
    // Most "--" lines are neither a tag nor part of a statement: over a whole log they only end the
    // statement being collected.
    if (dashes && !m_oneTransaction && !tags.Tagged()) {
        collecting = false;
        return SqlStep::Pass;
    }
    m_raw = raw;
    m_expandedMade = false;
    if (collecting) {
        if (!dashes)
            AppendExpanded(raw);
        else if (m_oneTransaction && statement.empty())
            Append(Line());  // a leading comment line belongs to the statement
        else
            collecting = false;
    }
    if (m_oneTransaction && HasText(Line(), "| End "))
        return SqlStep::TransactionEnd;
    const bool inMs = tags.end() && HasText(Line(), "**** SQL Milliseconds:");
    // A server that does not put the gap on its START line gives it on a line of its own before.
    if (m_withGap && dashes && !tags.start()) {
        static constexpr std::string_view kSince = "-- SINCE LAST SQL: ";
        if (size_t at = FindText(Line(), kSince); at != std::string_view::npos)
            gap = CVeltrinAnalysis::FormatElapsedMs(
                CVeltrinAnalysis::MsFromText(CString(Line().substr(at + kSince.size()))));
    }
    if (tags.bind()) {
        Bind(lineNumber);
        return SqlStep::Pass;
    }
    if (tags.start())
        return Start(lineNumber) ? SqlStep::Pass : SqlStep::ShortStart;
    // A server that logs its SQL times in seconds ends its statements the same way.
    if (tags.end() && (inMs || HasText(Line(), "**** SQL Seconds:")))
        return End(lineNumber, !inMs);
    return SqlStep::Pass;
}

bool SqlState::Start(long lineNumber) {
    // A START line begins a new statement: what an earlier START gathered without an END (its text, and a
    // bind row at or before it) is dropped, so the next END cannot record it. A START line too short to
    // read drops it all the same.
    if (startRow != 0) {
        if (bindRow <= startRow)
            bindRow = 0;
        startRow = 0;
    }
    statement.clear();
    collecting = false;
    if (m_tokens.Split(Line(), " ", 7) < 5)
        return false;
    startRow = lineNumber;
    collecting = true;
    if (bindRow == 0)
        bindRow = startRow;
    // Copied in place: the texts keep their buffers from one statement to the next.
    CopyField(startDate, m_tokens[3]);
    CopyField(startTime, m_tokens[4]);
    extraTime.Empty();
    if (m_tokens[6] == "DB") {
        startTime.str().append(1, ' ').append(m_tokens[5]);
        CopyField(extraTime, m_tokens[5]);
    }
    if (m_withGap) {
        size_t at = FindText(Line(), "SQL: ");
        if (at != std::string_view::npos)
            gap = CVeltrinAnalysis::FormatElapsedMs(
                CVeltrinAnalysis::MsFromText(CString(Line().substr(at + 5))));
    }
    return true;
}

SqlStep SqlState::End(long lineNumber, bool seconds) {
    m_ended = true;  // whatever it gave, the statement's fields are cleared at the next line
    if (startRow == 0)
        return SqlStep::Pass;
    ++endsMet;
    const int count = m_tokens.Split(Line(), " ", 10);
    const bool msWord = m_tokens[8] == (seconds ? "Seconds:" : "Milliseconds:");
    if (count < (msWord ? 10 : 9))
        return SqlStep::ShortEnd;
    endRow = lineNumber;
    CopyField(endDate, m_tokens[3]);
    CopyField(endTime, m_tokens[4]);
    CopyField(msText, m_tokens[msWord ? 9 : 8]);
    if (msWord)
        endTime.str().append(1, ' ').append(m_tokens[5]);
    if (seconds)
        msText = SecondsAsMsText(msText);
    // The "DB" form's time is measured from the two stamps; when either holds no readable time, the END
    // line's own milliseconds stand.
    if (!extraTime.IsEmpty()) {
        const std::string start = DayStamp(startDate.str(), startTime.str(), extraTime.str());
        const std::string end =
            DayStamp(endDate.str(), m_tokens[4], msWord ? m_tokens[5] : std::string_view());
        if (!start.empty() && !end.empty())
            msText = CVeltrinAnalysis::FormatMsText(CVeltrinAnalysis::ElapsedMs(start.c_str(), end.c_str()));
    }
    ms = CVeltrinAnalysis::MsFromText(msText);
    return SqlStep::Statement;
}

void SqlState::AppendExpanded(std::string_view raw) {
    const size_t at = statement.size();
    // A line that may not fit is cut as Append cuts it.
    if (raw.size() > kMaxStatement - std::min(kMaxStatement, at)) {
        Append(Line());
        return;
    }
    // Expanded straight onto the statement; a first line then loses its leading blanks.
    AppendExpandedTabs(raw, statement);
    if (at == 0)
        statement.erase(0, std::min(statement.size(), statement.find_first_not_of(' ')));
    if (statement.size() > kMaxStatement)
        statement.resize(kMaxStatement);
}

void SqlState::Append(std::string_view text) {
    if (statement.empty())
        text = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    statement.append(text.substr(0, kMaxStatement - std::min(kMaxStatement, statement.size())));
}

void SqlState::Clear() {
    m_ended = false;
    collecting = false;
    statement.clear();
    startDate.Empty();
    startTime.Empty();
    extraTime.Empty();
    endDate.Empty();
    endTime.Empty();
    msText.Empty();
    gap.Empty();
    ms = 0;
    startRow = 0;
    bindRow = 0;
    endRow = 0;
}

LRESULT CVeltrinAnalysis::OnCompileTop20SQL(WPARAM, LPARAM) {
    return CompileQServerSql(SqlCompile::Top20);
}
LRESULT CVeltrinAnalysis::OnRunXactReport(WPARAM, LPARAM) {
    return CompileQServerSql(SqlCompile::XactReport);
}
LRESULT CVeltrinAnalysis::OnRunXactImzSqlReport(WPARAM, LPARAM) {
    return CompileQServerSql(SqlCompile::XactImz);
}
LRESULT CVeltrinAnalysis::OnRunXactSqlSumReport(WPARAM, LPARAM) {
    return CompileQServerSql(SqlCompile::XactSqlSum);
}

LRESULT CVeltrinAnalysis::CompileQServerSql(SqlCompile kind) {
    static const struct {
        const char* method;
        const char* status;
    } kSpecs[] = {
        {"CVeltrinView::OnCompileTop20SQL", "Compiling Top20 SQL Report..."},
        {"CVeltrinView::OnRunXactReport", "Processing Transaction Report..."},
        {"CVeltrinView::OnRunXactImzSqlReport", "Compiling Transaction Itemize SQL Report..."},
        {"CVeltrinView::OnRunXactSqlSumReport", "Compiling Transaction SQL Summary Report..."},
    };
    const auto& spec = kSpecs[(int)kind];
    ReceiveRequest();
    TraceF("%s: _csCommand=%s", spec.method, (LPCTSTR)m_request.command);
    if (m_request.WaitsForUpdate())
        return 0;
    const CString name = m_request.name;
    const CString type = m_request.type;
    const CString exe = m_request.exe;
    m_csCurListKey = m_csListKey;
    m_csCurItemKind = type;
    m_csCurAction = exe;
    // A top-20 run's logs lie beside their own QBroker logs, and its rows name one outside the view's
    // folder by its path; a row's report reads the log its row names (a path stands alone).
    CString shownName = name;
    const CString path = kind == SqlCompile::Top20 ? RunLogPath(name, shownName)
                         : name.Find('/') >= 0     ? name
                                                   : JoinPath(m_csBaseFolder, name);
    // One transaction is read from its start line on; the top-20 compile reads the whole log.
    const long startLine = kind == SqlCompile::Top20 ? 1 : std::atol(exe);
    const bool oneTransaction = kind != SqlCompile::Top20;
    const bool writesLog = kind != SqlCompile::XactSqlSum;
    // The report log's layout: one line per statement as it is read.
    const RowLayout& logLayout = kind == SqlCompile::XactImz      ? kXactItemizeLogLayout
                                 : kind == SqlCompile::XactReport ? kXactSqlLogLayout
                                                                  : kTop20SqlLogLayout;

    CStdioFile report;
    // Writes the open report log on its own thread; declared after the file, so it ends first.
    std::unique_ptr<CFileWriterThread> writer;
    // A write that failed ends the pass as a failing write of the file itself does.
    auto write = [&](std::string_view text, bool textMode) {
        if (!writer)
            return;  // the report log cannot be written: the rows are still compiled
        if (!(textMode ? writer->Add(text) : writer->AddRaw(text)))
            throw new CFileException(writer->Failure());
    };
    // A statement's line, laid out in the writer's buffer (it ends in CR LF already).
    auto writeLine = [&](const std::string_view* cells) {
        if (!writer)
            return;
        const size_t size = logLayout.LineSize(cells, 2);
        char* at = writer->Claim(size, false);
        if (!writer->Commit(logLayout.LayOutLine(at, size, cells, "\r\n")))
            throw new CFileException(writer->Failure());
    };
    // Everything written, then the file closed; a failed write gets the file-error message.
    auto closeReport = [&]() {
        if (!writer)
            return FALSE;
        const bool written = writer->Drain();
        const CFileException failure = writer->Failure();
        writer.reset();
        if (written)
            return CloseReportLog(report);
        ReportFileError(failure);
        report.Abort();
        return FALSE;
    };
    // A top-20 run over several logs that the user cancelled reads none of its later logs.
    if (oneTransaction || m_request.startsSeries) {
        m_series.StartCompile();
    } else if (m_series.compileCancelled) {
        TraceF("%s: %s not read, the run was cancelled", spec.method, (LPCTSTR)name);
        PassOverCancelledLog();
        return 0;
    }
    if (kind == SqlCompile::XactSqlSum) {
        m_aSqlSum.DeleteAll();
        // The summary's report log is named now; its populate request writes it.
        m_series.sqlReportFile = m_request.docToOpen + ".log";
        m_series.sqlReportLog = JoinPath(m_csBaseFolder, m_series.sqlReportFile);
    } else {
        if (m_request.startsSeries) {
            m_series.sqlReportFile = m_request.docToOpen + ".log";
            m_series.sqlReportLog = JoinPath(m_csBaseFolder, m_series.sqlReportFile);
            CReportLog(m_series.sqlReportLog).Delete();
            if (kind == SqlCompile::XactImz) {
                m_aSqlDetail.DeleteAll();
            } else {
                m_aSqlXact.DeleteAll();
                m_aTop20Sql.DeleteAll();
            }
        }
        // A report log that cannot be written is said once; the statements are still compiled.
        if (OpenReportLog(report, m_series.sqlReportLog))
            writer = std::make_unique<CFileWriterThread>(report);
        if (m_request.startsSeries)
            m_series.sqlCount = 0;
        if (m_request.startsSeries && writer) {
            const CString header = logLayout.HeaderLine();
            if (!writer->Add(header.str())) {
                closeReport();
                return 0;
            }
        }
    }
    m_series.xactCount = 0;
    if (!oneTransaction && MarksMissingServer(name)) {  // the tree found no such log: the list step names it
        if (writesLog)
            closeReport();
        m_series.missingCompiled += "\r\n" + MissingLogText(name);
        TraceF("%s: %s not found, passed over", spec.method, (LPCTSTR)name);
        return 0;
    }

    CLogPass pass(*this, spec.method, spec.status, name + "...", FALSE);
    pass.SetStatusEachStep(TRUE);
    // A log of a top-20 run that cannot be read is skipped, and the list step names it.
    pass.SetOneOfSeveral(!oneTransaction);
    return pass.Run([&]() -> int32_t {
        if (!pass.Open(path)) {
            if (writesLog)
                closeReport();
            if (!oneTransaction) {
                m_series.skippedCompiled += "\r\n" + pass.SkippedText();
                pass.TraceAbort();
            }
            return 0;
        }
        SqlState st(oneTransaction, startLine, kind == SqlCompile::XactImz);
        SqlRecordTexts texts(logLayout);
        int32_t recorded = 0;
        // A long log of the top-20 compile is read in parts on two threads. The top-20 rule keys its
        // records by file and row: a log whose name the set holds already is read from the top.
        std::vector<SqlLogPart> parts;
        uint64_t size = 0;
        if (kind == SqlCompile::Top20) {
            bool named = false;
            m_aTop20Sql.ForEach(
                [&](const CString&, const CSqlDetail& r) { named = named || r.m_csFile == shownName; });
            if (const uint64_t partBytes = named ? 0 : SqlPartBytes(path, size))
                parts = PlanSqlLogParts(path, pass.Terminator(), size, partBytes);
        }
        const bool inParts = parts.size() >= 2;
        if (inParts) {
            SqlPartsRead read{std::move(parts),
                              path,
                              pass.Terminator(),
                              shownName,
                              spec.method,
                              [&](const SqlStatementRecord& record) {
                                  texts.cells.Make(record);
                                  writeLine(texts.cells.Views(logLayout));
                              },
                              texts};
            pass.ReadApart();
            recorded = CompileSqlParts(pass, read);
            st.endsMet = read.endsMet;
        }
        std::string_view next;
        while (!inParts && pass.NextLine(next)) {
            // Taken apart as the reader stored it: one wide load of the two just-stored halves waits.
            const std::string_view raw(next.data(), next.size());
            const long lineNumber = pass.LineNumber();
            const SqlStep step = st.Read(raw, lineNumber);
            if (step == SqlStep::TransactionEnd)
                break;
            if (step == SqlStep::Statement) {
                ++m_series.sqlCount;
                if (RecordSqlStatement(kind, st, shownName, texts))
                    writeLine(texts.cells.Views(logLayout));
                ++recorded;
            } else if (step != SqlStep::Pass) {
                TraceF("%s: %s line %ld skipped: too few fields", spec.method,
                       step == SqlStep::ShortStart ? "START" : "END", lineNumber);
            }
            pass.Step((int32_t)lineNumber);
        }
        if (pass.ReadFailed()) {  // a later block could not be read: nothing more is written or posted
            if (writesLog)
                closeReport();
            return pass.Finish(0, FALSE);
        }
        const bool cancelled = pass.Cancelled();
        if (kind == SqlCompile::XactImz && !cancelled) {
            write(FormatString("\nThere were %d SQL statements.\n\n", m_series.sqlCount), true);
            write(" \n", true);
        }
        if (writesLog)
            closeReport();
        // A cancelled report is no report: its log goes (the summary's is written by its populate
        // step, which then writes none), so that "Use Existing" never offers it.
        if (cancelled)
            NoteCompileCancelled(pass, m_series.sqlReportLog);
        pass.SetNoDataText(st.endsMet == 0 ? kNoSqlData : kNoData);
        const int32_t lines = (int32_t)pass.LineNumber();
        pass.Finish(lines, recorded == 0);
        if (!oneTransaction && pass.CancelledAfterLastLine()) {  // while the full bar stood: no later log
            NoteCompileCancelledAtEnd(pass, m_series.sqlReportLog);
            ShowStatusText(CLogPass::kCancelledStatus);
        }
        static const UINT kPopulate[] = {0, WM_POPULATEXACTREPORT, WM_POPULATEXACTIMZSQLREPORT,
                                         WM_POPULATEXACTSQLSUMREPORT};
        if (kind == SqlCompile::XactSqlSum)
            ReorderSqlSummary();
        if (kPopulate[(int)kind])
            Host().PostToView(kPopulate[(int)kind], 0, 0);
        return lines;
    });
}

bool CVeltrinAnalysis::RecordSqlStatement(SqlCompile kind, const SqlState& st, const CString& file,
                                          SqlRecordTexts& texts) {
    // The statement holds no NUL: its lines' control bytes became blanks as they were expanded onto it.
    LPCTSTR text = st.statement.c_str();
    // The statement's row record: the compile's report-log line is made from it by the layout's maker.
    // Its texts are all cut from expanded lines, or made here; the file's name alone may hold a NUL.
    SqlStatementRecord record = StatementRecord(st, file);
    switch (kind) {
        case SqlCompile::Top20:
        case SqlCompile::XactReport:
            AddSqlXact(text, st.statement.size(), st.ms, texts.statements);
            AddTop20Sql(file, (int32_t)st.startRow, (int32_t)st.endRow, (int32_t)st.bindRow, st.startDate,
                        st.startTime, st.endTime, st.msText, text);
            texts.cells.Make(record);
            return true;
        case SqlCompile::XactImz:
            ++texts.statementNumber;
            texts.number.Format("%d", texts.statementNumber);
            AddSqlDetail(texts.number, (int32_t)st.startRow, (int32_t)st.endRow, (int32_t)st.bindRow,
                         st.startDate, st.startTime, st.endTime, st.msText, st.gap, text);
            record.record = texts.statementNumber;
            texts.cells.Make(record);
            return true;
        case SqlCompile::XactSqlSum:
            texts.upper = text;
            texts.upper.MakeUpper();
            texts.endRow = CDecimalText(st.endRow).c_str();
            AccumulateSqlSum(texts.endRow, texts.upper, st.ms);
            break;
    }
    return false;
}

void CVeltrinAnalysis::ReadSqlPart(SqlPart& part, const SqlPartsRead& read, size_t index,
                                   LogLineReader& reader, const std::function<void(long)>& progress) {
    const SqlLogPart& range = read.parts[index];
    if (!reader.OpenAt(read.path, range.begin, 0, read.term, range.end)) {
        part.status = LogLineReader::ReadFailed;
        return;
    }
    // From the top of a part the state is what it is after the END line before it: empty. Rows are
    // counted from the part's first line until the lines before it are known.
    SqlState st(false, 1, false);
    std::string_view next;
    while (reader.NextLine(next)) {
        const std::string_view raw(next.data(), next.size());
        const long lineNumber = reader.GetLineNumber();
        const SqlStep step = st.Read(raw, lineNumber);
        if (step == SqlStep::Statement) {
            const std::string_view text = st.statement;
            const uint64_t hash = TextHash(text);
            if (PartXact* x = part.index.Find(text, hash)) {
                x->totalMs = SaturatedSum(x->totalMs, st.ms);
                x->count = SaturatedSum(x->count, 1);
                x->minMs = std::min(x->minMs, st.ms);
                x->maxMs = std::max(x->maxMs, st.ms);
            } else {
                PartXact& fresh = part.xacts.emplace_back();
                fresh.text.assign(text);
                fresh.hash = hash;
                fresh.count = 1;
                fresh.totalMs = fresh.minMs = fresh.maxMs = st.ms;
                part.index.Add(fresh.text, hash, &fresh);
            }
            AddTop20SqlTo(part.top, part.floor, &part.stored, read.file, (int32_t)st.startRow,
                          (int32_t)st.endRow, (int32_t)st.bindRow, st.startDate, st.startTime, st.endTime,
                          st.msText, st.statement.c_str());
            // The START line's gap is not read over a whole log.
            PartStatement& s = part.statements.emplace_back();
            s.startRow = st.startRow;
            s.endRow = st.endRow;
            s.bindRow = st.bindRow;
            s.ms = st.ms;
            s.date = part.Keep(st.startDate.str());
            s.startTime = part.Keep(st.startTime.str());
            s.endTime = part.Keep(st.endTime.str());
            s.msText = part.Keep(st.msText.str());
            s.statement = part.Keep(text);
        } else if (step != SqlStep::Pass) {
            part.skipped.emplace_back(step, lineNumber);
        }
        if ((lineNumber & 1023) == 0)
            progress(lineNumber);
    }
    part.lines = reader.GetLineNumber();
    part.endsMet = st.endsMet;
    part.status = reader.GetStatus();
    reader.Close();
}

void CVeltrinAnalysis::JoinSqlPart(SqlPart& part, SqlPartsRead& read) {
    const long base = read.lines;
    for (const auto& [step, lineNumber] : part.skipped)
        TraceF("%s: %s line %ld skipped: too few fields", read.method,
               step == SqlStep::ShortStart ? "START" : "END", base + lineNumber);
    SqlStatementRecord record;
    record.nulFree = true;
    record.file = UpToNul(read.file.str());
    for (const PartStatement& s : part.statements) {
        record.startRow = base + s.startRow;
        record.endRow = base + s.endRow;
        record.bindRow = base + s.bindRow;
        record.ms = s.ms;
        record.date = part.Text(s.date);
        record.startTime = part.Text(s.startTime);
        record.endTime = part.Text(s.endTime);
        record.msText = part.Text(s.msText);
        record.statement = part.Text(s.statement);
        read.writeLine(record);
    }
    for (const PartXact& x : part.xacts)
        JoinSqlXact(x.text, x.hash, x.count, x.totalMs, x.minMs, x.maxMs, read.texts.statements);
    for (CSqlDetail& record : part.stored) {
        record.m_nStartRow += (int32_t)base;
        record.m_nEndRow += (int32_t)base;
        record.m_nStartBindRow += (int32_t)base;
        OfferTop20Sql(record);
    }
    m_series.sqlCount += (int32_t)part.statements.size();
    read.recorded += (int32_t)part.statements.size();
    read.endsMet += part.endsMet;
    read.lines += part.lines;
}

int32_t CVeltrinAnalysis::CompileSqlParts(CLogPass& pass, SqlPartsRead& read) {
    const size_t count = read.parts.size();
    // A part is read only while it is among the next few to join: the lines waiting stay a few parts'.
    constexpr size_t kWindow = 4;
    std::vector<std::unique_ptr<SqlPart>> slots;
    for (size_t i = 0; i < kWindow; ++i)
        slots.push_back(std::make_unique<SqlPart>());
    std::mutex mutex;
    std::condition_variable changed;
    size_t taken = 0, joined = 0;  // under the mutex
    std::atomic<long> linesDone{0}, otherLines{0};
    std::exception_ptr otherError;
    auto stop = [&] {
        {
            std::lock_guard lock(mutex);
            read.stop.store(true);
        }
        changed.notify_all();
    };
    // The next part to read; `count` when none is left (or the reading stops), or none yet when `wait`
    // is not set (count + 1).
    auto take = [&](bool wait) {
        std::unique_lock lock(mutex);
        for (;;) {
            if (read.stop.load() || taken >= count)
                return count;
            if (taken < joined + kWindow)
                return taken++;
            if (!wait)
                return count + 1;
            changed.wait(lock);
        }
    };
    // Each thread reads its parts with a reader of its own, whose buffers serve every part.
    auto readPart = [&](size_t index, LogLineReader& reader, const std::function<void(long)>& step) {
        SqlPart& part = *slots[index % kWindow];
        part.Reset();
        ReadSqlPart(part, read, index, reader, step);
        // Once it is ready the part is the joining thread's: it may be joined, and its slot taken by a
        // later part and reset, before this thread looks at it again.
        const LogLineReader::Status status = part.status;
        if (status == LogLineReader::EndOfFile)
            linesDone.fetch_add(part.lines);
        else if (status == LogLineReader::ReadFailed)
            read.failed.store(true);
        {
            std::lock_guard lock(mutex);
            part.ready = true;
        }
        changed.notify_all();
        if (status != LogLineReader::EndOfFile)
            stop();
    };
    std::thread other([&] {
        try {
            LogLineReader reader;
            reader.SetStop(&read.stop);
            for (size_t index; (index = take(true)) < count;) {
                readPart(index, reader,
                         [&](long lines) { otherLines.store(lines, std::memory_order_relaxed); });
                otherLines.store(0, std::memory_order_relaxed);
            }
        } catch (...) {
            otherError = std::current_exception();
            stop();
        }
    });
    // The other thread ends before anything here leaves, an exception included.
    struct Ending {
        std::function<void()> stop;
        std::thread& thread;
        ~Ending() {
            stop();
            if (thread.joinable())
                thread.join();
        }
    } ending{stop, other};

    const BOOL* continueFlag = pass.ContinueFlag();
    LogLineReader reader(continueFlag);
    reader.SetStop(&read.stop);
    auto progress = [&](long ownLines) {
        const long lines =
            linesDone.load(std::memory_order_relaxed) + ownLines + otherLines.load(std::memory_order_relaxed);
        pass.StepAt(lines, (int32_t)std::min<long>(lines, INT32_MAX));
        if (!*continueFlag)
            stop();
    };
    bool halted = false;  // a part stopped or failed before its end
    while (!halted) {
        // Every part read in order is joined.
        for (;;) {
            SqlPart* part = nullptr;
            {
                std::lock_guard lock(mutex);
                if (joined < count && slots[joined % kWindow]->ready)
                    part = slots[joined % kWindow].get();
            }
            if (!part)
                break;
            if (part->status != LogLineReader::EndOfFile) {
                halted = true;
                break;
            }
            JoinSqlPart(*part, read);
            {
                std::lock_guard lock(mutex);
                part->ready = false;
                ++joined;
            }
            changed.notify_all();
        }
        if (halted || joined == count || read.stop.load())
            break;
        if (const size_t index = take(false); index < count) {
            readPart(index, reader, progress);
            continue;
        }
        // Nothing to take until the part being read on the other thread is joined.
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(50),
                             [&] { return read.stop.load() || slots[joined % kWindow]->ready; });
        }
        progress(0);
    }
    ending.stop();
    other.join();
    if (otherError)
        std::rethrow_exception(otherError);
    // Only a Cancel stops the reading otherwise.
    const LogLineReader::Status status = read.failed.load() ? LogLineReader::ReadFailed
                                         : joined < count   ? LogLineReader::Stopped
                                                            : LogLineReader::EndOfFile;
    // A reading that stopped stands after the last part joined.
    pass.ReadBy(read.lines, status);
    return read.recorded;
}

LRESULT CVeltrinAnalysis::OnRunT20SqlSumReport(WPARAM, LPARAM) {
    const char* const method = "CVeltrinView::OnRunT20SqlSumReport";
    ReceiveRequest();
    TraceF("%s: _csCommand=%s", method, (LPCTSTR)m_request.command);
    if (m_request.WaitsForUpdate())
        return 0;
    const CString name = m_request.name;
    TakeCurrentRequest();
    const CString path = JoinPath(m_csBaseFolder, name);
    m_csSqlSummaryLogName = path;  // the histogram reads the same report log
    m_aSqlSum.DeleteAll();
    // The summary's report log is named now; its populate request writes it.
    m_series.sqlReportFile = m_request.docToOpen + ".log";
    m_series.sqlReportLog = JoinPath(m_csBaseFolder, m_series.sqlReportFile);

    TraceF("%s: Popup Wait modaless", method);
    CLogPass pass(*this, method, "Compiling SQL Summary Report...", name + "...", FALSE);
    pass.SetStatusEachStep(TRUE);
    return pass.Run([&]() -> int32_t {
        if (!pass.Open(path)) {
            TraceF("%s: %s", method,
                   GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES ? "GetFileAttributes failed"
                                                                      : "ReadFile failed");
            return 0;
        }
        CExpandedLine expander;
        CLineTokens tokens;
        bool inSummary = false;
        bool captionsNext = false;
        int32_t added = 0;
        CString key;
        std::string_view raw;
        while (pass.NextLine(raw)) {
            std::string_view line = expander.Expand(raw);
            if (!line.empty()) {
                if (HasText(line, "Top 20 SQL Statements:"))
                    break;
                if (HasText(line, "SQL Statement Count Summary:")) {
                    TraceF("%s: Found Title - SQL Statement Count Summary", method);
                    inSummary = true;
                    captionsNext = true;
                } else if (captionsNext) {
                    captionsNext = false;
                } else if (inSummary && tokens.Split(line, " ", 5) == 5) {
                    // count, total, minimum, maximum, then the statement; shorter lines are not summary lines
                    key.Format("%ld", pass.LineNumber());
                    const CString statement(TrimBlanks(line.substr(tokens.EndOf(3))));
                    AddSqlSum(key, statement, MsFromText(tokens.Text(0)), MsFromText(tokens.Text(1)),
                              MsFromText(tokens.Text(2)), MsFromText(tokens.Text(3)));
                    ++added;
                }
            }
            pass.Step((int32_t)pass.LineNumber());
        }
        if (pass.ReadFailed()) {
            TraceF("%s: ReadFile failed in While loop", method);
            return pass.Finish(0, FALSE);
        }
        const int32_t lines = (int32_t)pass.LineNumber();
        if (pass.Cancelled())  // its populate step then writes no summary log
            NoteCompileCancelled(pass, m_series.sqlReportLog);
        pass.Finish(lines, added == 0);
        ReorderSqlSummary();
        Host().PostToView(WM_POPULATET20SQLSUMREPORT, 0, 0);
        return lines;
    });
}
