// The view's report data sets: counting, the top-20 rule, the rankings and the fixed-width sections that
// the report logs are made of.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analysis/ReportFormat.h"
#include "analysis/ReportLog.h"
#include "analysis/ReportLayouts.h"
#include "analysis/VeltrinAnalysis.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"

namespace {
// Turns parsed log observations into the view's report data sets and writes them to the report
// logs as fixed-width sections. Elapsed texts are counted per transaction, per machine and type,
// and per machine, type and transaction, and milliseconds are summed per SQL statement. Top-20
// sets keep only the slowest runs, using a cached floor that is rebuilt when the set's generation
// changes. Rank re-keys a set "1".."N", largest first. The top-20 writers look records up by those
// rank keys, so a Reorder call must come before them. Report-log helpers open, append and close
// the logs, and they tell the user about a folder whose logs cannot be written only once until
// ForgetReportLogNotices clears the notices.
constexpr int32_t kTop20Limit = 20;

// Adds without leaving the 32-bit range (a sum past it stays at the largest value).
int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Two 32-bit values always fit in 64 bits, so the sum is exact before it is clamped; for
    // example, INT32_MAX + 1 gives 2147483648, which returns INT32_MAX.
    int64_t sum = (int64_t)a + (int64_t)b;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return (int32_t)sum;
}

// The milliseconds in parentheses of an elapsed text, when there is a number there.
bool ParenthesisedMs(const char* text, int64_t& ms) {
    // Only the first '(' counts, and a digit must follow it directly. "1.5s (1500)" gives 1500,
    // while "x ( 5)" fails and sends the caller to plain text comparison.
    const char* open = text ? std::strchr(text, '(') : nullptr;
    if (!open || open[1] < '0' || open[1] > '9')
        return false;
    ms = CVeltrinAnalysis::LeadingNumber(open + 1);
    return true;
}

// The counting rule on elapsed texts, shared by the three count sets.
template <class RECORD, class MAP, class INIT>
void CountElapsed(MAP& map, LPCTSTR key, LPCTSTR elapsed, INIT init) {
    // Update returns whether the key was present. A present record gets one more count and may
    // widen its range. Min never exceeds max, so a value below the min is not also checked against
    // the max.
    const bool found = map.Update(key, [&](RECORD& rec) {
        rec.m_nCount = SaturatingAdd(rec.m_nCount, 1);
        if (CVeltrinAnalysis::CompareElapsedTexts(rec.m_csMinElapsed, elapsed) > 0)
            rec.m_csMinElapsed = elapsed;
        else if (CVeltrinAnalysis::CompareElapsedTexts(rec.m_csMaxElapsed, elapsed) < 0)
            rec.m_csMaxElapsed = elapsed;
    });
    // The first observation of a key sets both min and max to its elapsed text. init fills the
    // record's identifying fields.
    if (!found) {
        RECORD rec;
        init(rec);
        rec.m_csMinElapsed = elapsed;
        rec.m_csMaxElapsed = elapsed;
        rec.m_nCount = 1;
        map.Add(key, rec);
    }
}

// The numeric counting rule of the two statement sets: one more observation of a record's statement.
template <class RECORD>
void CountMsInto(RECORD& rec, int32_t ms) {
    // Total and count stop at INT32_MAX instead of wrapping negative.
    rec.m_nTotalMs = SaturatingAdd(rec.m_nTotalMs, ms);
    rec.m_nCount = SaturatingAdd(rec.m_nCount, 1);
    // As with elapsed texts, a new minimum cannot also be a new maximum, so the else is enough.
    if (ms < rec.m_nMinMs)
        rec.m_nMinMs = ms;
    else if (ms > rec.m_nMaxMs)
        rec.m_nMaxMs = ms;
}

// The statement text is both the key and a field of the record. A first 40 ms gives total, min and
// max of 40 with count 1; a second 10 ms then gives total 50, count 2 and min 10.
template <class RECORD, class MAP>
void CountMs(MAP& map, LPCTSTR statement, int32_t ms) {
    const bool found = map.Update(statement, [&](RECORD& rec) { CountMsInto(rec, ms); });
    if (!found) {
        RECORD rec;
        rec.m_csStatement = statement;
        rec.m_nTotalMs = rec.m_nMinMs = rec.m_nMaxMs = ms;
        rec.m_nCount = 1;
        map.Add(statement, rec);
    }
}

// The key "file:row" of a top-20 record. It is made for every observation, so it is built in a text of
// the thread's own that keeps its buffer; valid until the next call.
const CString& RowKey(LPCTSTR file, long row) {
    // The thread_local text keeps its capacity between calls, so no allocation happens per
    // observation. The returned reference is overwritten by the next call on the thread. File
    // "a.log" and row 120 give "a.log:120"; a null file gives ":120".
    thread_local CString key;
    key.str().assign(file ? file : "").append(1, ':').append(CDecimalText(row).View());
    return key;
}

// The top-20 rule: keeps the 20 records with the most elapsed milliseconds. A key already present is
// replaced where it stands, so a full set stays full. A new record replaces the first record of the
// smallest value when it is larger; the record is built (by make) only when it is stored, since most
// observations of a long log are dropped. The key is "file:row"; rowOf gives a record's row.
template <class RECORD, class MAP, class FLOOR, class ROW, class MAKE>
void AddTop20(MAP& map, FLOOR& floor, LPCTSTR file, int32_t row, ROW rowOf, LPCTSTR elapsedMs, MAKE make) {
    // Below 20 records, every observation is stored without any comparison.
    if (map.GetCount() < kTop20Limit) {
        map.Add(RowKey(file, row), make());
        return;
    }
    // What the full set holds, worked out again only when it has changed.
    if (floor.generation != map.GetGeneration()) {
        bool first = true;
        // rowsKeyed stays true only while the set fits in the fixed rows array and every key
        // equals the "file:row" made from its own record.
        floor.rowsKeyed = map.GetCount() <= (int32_t)std::size(floor.rows);
        floor.count = 0;
        map.ForEach([&](const CString& k, const RECORD& r) {
            int64_t v = CVeltrinAnalysis::LeadingNumber(r.m_csElapsedMs);
            // Strict < keeps the first of equal smallest values in ForEach order.
            if (first || v < floor.value) {  // the first of equal smallest values
                floor.value = v;
                floor.smallestKey = k;
                first = false;
            }
            if (!floor.rowsKeyed)
                return;
            // One key that does not match, such as the rank key "3" left by Rank, turns rowsKeyed
            // false. From then on no more rows are collected, and every lookup goes through
            // Contains.
            floor.rowsKeyed = k == RowKey(r.m_csFile, rowOf(r));
            floor.rows[floor.count++] = rowOf(r);
        });
        floor.generation = map.GetGeneration();
    }
    // When the keys are known to be "file:row", a row that no record holds cannot match any key,
    // so the key build and Contains lookup are skipped. A matching row alone does not prove a
    // match, because the file is part of the key.
    const bool mayHold =
        !floor.rowsKeyed || std::find(floor.rows, floor.rows + floor.count, row) != floor.rows + floor.count;
    if (mayHold) {
        const CString& key = RowKey(file, row);
        // An existing key is replaced by the new record whatever its value, so the set stays at
        // 20.
        if (map.Contains(key)) {
            map.Add(key, make());
            return;
        }
    }
    // Ties lose. With a floor of 500, a new 500 is dropped and a new 501 replaces the smallest
    // record.
    if (floor.value >= CVeltrinAnalysis::LeadingNumber(elapsedMs))
        return;  // nothing in the set is smaller
    const CString smallestKey = floor.smallestKey;
    // The new record is added only if the smallest key was really removed and the set has room
    // again.
    if (map.Remove(smallestKey) && map.GetCount() < kTop20Limit)
        map.Add(RowKey(file, row), make());
}

// A ranking: re-keys the set "1".."N" by value, largest first; equal values keep their order.
template <class RECORD, class MAP, class VALUE>
void Rank(MAP& map, VALUE valueOf, const std::function<void(int32_t)>& moved) {
    // Each entry pairs a copy of the record with its value. stable_sort on descending value keeps
    // ForEach order among equal values: values 30, 50, 30 become "1"=50, "2"=the first 30, "3"=the
    // second 30.
    struct Entry {
        int64_t value;
        RECORD rec;
    };
    std::vector<Entry> entries;
    entries.reserve((size_t)map.GetCount());
    map.ForEach([&](const CString&, const RECORD& r) { entries.push_back({valueOf(r), r}); });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.value > b.value; });
    // The old keys are dropped. From here on the set is keyed by rank only, which the top-20 floor
    // detects as not row-keyed.
    map.DeleteAll();
    CString key;
    for (size_t i = 0; i < entries.size(); ++i) {
        // moved gets the 1-based position before each record is stored; the callers use it for
        // progress.
        if (moved)
            moved((int32_t)i + 1);
        key.Format("%d", (int)(i + 1));
        map.Add(key, entries[i].rec);
    }
}

}  // namespace

// ---- Value helpers ----

int64_t CVeltrinAnalysis::LeadingNumber(LPCTSTR text) {
    // A null text counts as 0.
    if (!text)
        return 0;
    int64_t value = 0;
    // Reading stops at the first non-digit, so "1500ms" gives 1500, while "abc" or " 15" gives 0.
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // The cap at 1e15 keeps value * 10 far below the int64 limit on the next digit.
        if (value > (int64_t)1e15)  // far beyond any duration; keeps the arithmetic in range
            return (int64_t)1e15;
    }
    return value;
}

// Leading spaces or tabs and one sign are skipped, then the result is clamped to int32: " -42x"
// gives -42 and "3000000000" gives INT32_MAX.
int32_t CVeltrinAnalysis::MsFromText(LPCTSTR text) {
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t value = LeadingNumber(p);
    if (negative)
        value = -value;
    return (int32_t)std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

CString CVeltrinAnalysis::FormatMsText(double ms) {
    // Whole numbers of milliseconds print as integers (what "%.0f" gives them); anything else takes
    // the printf path.
    if (ms >= 0 && ms < 1e15 && ms == (double)(int64_t)ms) {
        char buf[24];
        // 24 bytes hold any value below 1e15, which has at most 15 digits.
        auto end = std::to_chars(buf, buf + sizeof buf, (int64_t)ms).ptr;
        return CString(buf, (int)(end - buf));
    }
    CString text;
    text.Format("%.0f", ms);
    return text;
}

// When both texts have a parenthesised number, the numbers decide: "a (900)" against "b (1200)"
// gives -1. Otherwise strcmp decides, with null treated as empty, and any sign value may come
// back.
int CVeltrinAnalysis::CompareElapsedTexts(LPCTSTR a, LPCTSTR b) {
    int64_t ma = 0, mb = 0;
    if (ParenthesisedMs(a, ma) && ParenthesisedMs(b, mb))
        return ma < mb ? -1 : (ma > mb ? 1 : 0);
    return std::strcmp(a ? a : "", b ? b : "");
}

// ---- Adding observations ----

namespace {
// One statement run as the SQL data sets keep it.
CSqlDetail MakeSqlDetail(LPCTSTR file, int32_t startRow, int32_t endRow, int32_t bindRow, LPCTSTR date,
                         LPCTSTR startTime, LPCTSTR endTime, LPCTSTR timeText, LPCTSTR elapsedMs,
                         LPCTSTR statement) {
    // timeText carries the gap for detail records and is empty for top-20 and histogram records.
    CSqlDetail rec;
    rec.m_csFile = file;
    rec.m_nStartRow = startRow;
    rec.m_nEndRow = endRow;
    rec.m_nStartBindRow = bindRow;
    rec.m_csDate = date;
    rec.m_csStartTime = startTime;
    rec.m_csEndTime = endTime;
    rec.m_csTimeText = timeText;
    rec.m_csElapsedMs = elapsedMs;
    rec.m_csStatement = statement;
    return rec;
}
}  // namespace

void CVeltrinAnalysis::AddTransaction(LPCTSTR transaction, LPCTSTR elapsed) {
    // The transaction name is both the key and the record's field.
    CountElapsed<CTransaction>(m_aXact, transaction, elapsed,
                               [&](CTransaction& r) { r.m_csTransaction = transaction; });
}

namespace {
// The key "a|b" or "a|b|c" of a client set. It is made for every transaction, so it is built in a text of
// the thread's own that keeps its buffer; valid until the next call.
const CString& JoinedKey(LPCTSTR a, LPCTSTR b, LPCTSTR c = nullptr) {
    // Null parts are written as empty. "HOST1","web" gives "HOST1|web", and with "Tx" added it
    // gives "HOST1|web|Tx". The returned reference is reused by the next call on the thread.
    thread_local CString key;
    std::string& k = key.str();
    k.assign(a ? a : "").append(1, '|').append(b ? b : "");
    if (c)
        k.append(1, '|').append(c);
    return key;
}
}  // namespace

void CVeltrinAnalysis::AddClientTransaction(LPCTSTR machine, LPCTSTR clientType, LPCTSTR elapsed) {
    // The key is a reference to JoinedKey's thread-local text. It is used by CountElapsed before
    // any other JoinedKey call can overwrite it.
    const CString& key = JoinedKey(machine, clientType);
    CountElapsed<CClient>(m_aClient, key, elapsed, [&](CClient& r) {
        r.m_csMachine = machine;
        r.m_csType = clientType;
    });
}

void CVeltrinAnalysis::AddClientXact(LPCTSTR machine, LPCTSTR clientType, LPCTSTR transaction,
                                     LPCTSTR elapsed) {
    const CString& key = JoinedKey(machine, clientType, transaction);
    CountElapsed<CCltXact>(m_aCltXact, key, elapsed, [&](CCltXact& r) {
        r.m_csMachine = machine;
        r.m_csType = clientType;
        r.m_csTransaction = transaction;
    });
}

void CVeltrinAnalysis::AddSqlXact(LPCTSTR statement, int32_t ms) {
    CountMs<CSqlXact>(m_aSqlXact, statement, ms);
}

// The text is bounded by length rather than by a terminator. The run is joined as an aggregate of
// one observation: count 1, with total, min and max all ms.
void CVeltrinAnalysis::AddSqlXact(LPCTSTR statement, size_t length, int32_t ms, CTextIndex<CSqlXact>& index) {
    const std::string_view text(statement, length);
    JoinSqlXact(text, TextHash(text), 1, ms, ms, ms, index);
}

// The first parameter is not used, here or in AddSqlSum.
void CVeltrinAnalysis::AccumulateSqlSum(LPCTSTR, LPCTSTR statement, int32_t ms) {
    CountMs<CSqlSum>(m_aSqlSum, statement, ms);
}

void CVeltrinAnalysis::AddSqlSum(LPCTSTR, LPCTSTR statement, int32_t count, int32_t total, int32_t minMs,
                                 int32_t maxMs) {
    // The aggregate is stored as given; nothing is counted or merged here.
    CSqlSum rec;
    rec.m_csStatement = statement;
    rec.m_nCount = count;
    rec.m_nTotalMs = total;
    rec.m_nMinMs = minMs;
    rec.m_nMaxMs = maxMs;
    m_aSqlSum.Add(statement, rec);
}

void CVeltrinAnalysis::AddTop20Transaction(LPCTSTR file, int32_t startRow, int32_t endRow, LPCTSTR date,
                                           LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsed,
                                           LPCTSTR elapsedMs, LPCTSTR transaction, LPCTSTR clientType,
                                           LPCTSTR clientMachine) {
    // Transaction top-20 keys use the start row.
    AddTop20<CXactDetail>(m_aTop20Xact, m_top20XactFloor, file, startRow,
                          [](const CXactDetail& r) { return r.m_nStartRow; }, elapsedMs, [&] {
        CXactDetail rec;
        rec.m_csFile = file;
        rec.m_nStartRow = startRow;
        rec.m_nEndRow = endRow;
        rec.m_csDate = date;
        rec.m_csStartTime = startTime;
        rec.m_csEndTime = endTime;
        rec.m_csElapsed = elapsed;
        rec.m_csElapsedMs = elapsedMs;
        rec.m_csTransaction = transaction;
        rec.m_csClientType = clientType;
        rec.m_csClientMachine = clientMachine;
        return rec;
    });
}

void CVeltrinAnalysis::AddTop20Sql(LPCTSTR file, int32_t startRow, int32_t endRow, int32_t bindRow,
                                   LPCTSTR date, LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs,
                                   LPCTSTR statement) {
    // Passing no vector means no copies of stored records are collected.
    AddTop20SqlTo(m_aTop20Sql, m_top20SqlFloor, nullptr, file, startRow, endRow, bindRow, date, startTime,
                  endTime, elapsedMs, statement);
}

void CVeltrinAnalysis::AddTop20SqlTo(CMapStrToObjSqlDetail& set, Top20Floor& floor,
                                     std::vector<CSqlDetail>* stored, LPCTSTR file, int32_t startRow,
                                     int32_t endRow, int32_t bindRow, LPCTSTR date, LPCTSTR startTime,
                                     LPCTSTR endTime, LPCTSTR elapsedMs, LPCTSTR statement) {
    // SQL top-20 keys use the bind row, not the start row. stored receives a copy only when make
    // runs, which happens only when the record is actually placed in the set.
    AddTop20<CSqlDetail>(set, floor, file, bindRow, [](const CSqlDetail& r) { return r.m_nStartBindRow; },
                         elapsedMs, [&] {
        CSqlDetail rec = MakeSqlDetail(file, startRow, endRow, bindRow, date, startTime, endTime, "",
                                       elapsedMs, statement);
        if (stored)
            stored->push_back(rec);
        return rec;
    });
}

void CVeltrinAnalysis::OfferTop20Sql(const CSqlDetail& record) {
    // A record built elsewhere is offered as it stands; make just returns it.
    AddTop20<CSqlDetail>(m_aTop20Sql, m_top20SqlFloor, record.m_csFile, record.m_nStartBindRow,
                         [](const CSqlDetail& r) { return r.m_nStartBindRow; }, record.m_csElapsedMs,
                         [&] { return record; });
}

void CVeltrinAnalysis::JoinSqlXact(std::string_view text, uint64_t hash, int32_t count, int32_t totalMs,
                                   int32_t minMs, int32_t maxMs, CTextIndex<CSqlXact>& index) {
    // join folds a whole aggregate into a record, so one call can merge many observations. The
    // record is changed in place, so the set is told it changed.
    auto join = [&](CSqlXact& rec) {
        rec.m_nTotalMs = SaturatingAdd(rec.m_nTotalMs, totalMs);
        rec.m_nCount = SaturatingAdd(rec.m_nCount, count);
        rec.m_nMinMs = std::min(rec.m_nMinMs, minMs);
        rec.m_nMaxMs = std::max(rec.m_nMaxMs, maxMs);
        m_aSqlXact.NoteChanged();
    };
    // The fast path looks the text up by its precomputed hash without building a CString.
    if (CSqlXact* rec = index.Find(text, hash)) {
        join(*rec);
        return;
    }
    // While the index holds every record of the set, what it does not find is not in the set either.
    const CString key(text);
    // When the index is as large as the set, a miss in the index is final and the set lookup is
    // skipped. Otherwise the record may exist without being indexed.
    CSqlXact* rec = index.Count() == (size_t)m_aSqlXact.GetCount() ? nullptr : m_aSqlXact.Find(key);
    if (rec) {  // met in an earlier log of the run
        join(*rec);
    } else {  // a new record, without a copy of it
        // The new record is moved into the set, and Insert returns a pointer to the stored record.
        CSqlXact fresh;
        fresh.m_csStatement = key;
        fresh.m_nTotalMs = totalMs;
        fresh.m_nMinMs = minMs;
        fresh.m_nMaxMs = maxMs;
        fresh.m_nCount = count;
        rec = m_aSqlXact.Insert(key, std::move(fresh));
    }
    // Indexed under the record's own copy of the text, which lives as long as the record.
    if (rec->m_csStatement.str() == text)
        index.Add(rec->m_csStatement.str(), hash, rec);
}

void CVeltrinAnalysis::AddSqlDetail(LPCTSTR key, int32_t startRow, int32_t endRow, int32_t bindRow,
                                    LPCTSTR date, LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs,
                                    LPCTSTR gap, LPCTSTR statement) {
    // The caller's key is stored both as the map key and as the record's file. The gap goes into
    // the time text.
    m_aSqlDetail.Add(key, MakeSqlDetail(key, startRow, endRow, bindRow, date, startTime, endTime, gap,
                                        elapsedMs, statement));
}

void CVeltrinAnalysis::AddHistogramSql(LPCTSTR key, int32_t startRow, int32_t endRow, int32_t bindRow,
                                       LPCTSTR date, LPCTSTR startTime, LPCTSTR endTime, LPCTSTR elapsedMs,
                                       LPCTSTR file, LPCTSTR statement) {
    // Histogram records share the detail set with AddSqlDetail records but keep a separate file
    // field.
    m_aSqlDetail.Add(key, MakeSqlDetail(file, startRow, endRow, bindRow, date, startTime, endTime, "",
                                        elapsedMs, statement));
}

// ---- Rankings ----

void CVeltrinAnalysis::ReorderTop20TransactionList() {
    ShowStatusText("Reorder Top20 Transaction List...");
    // Ranking replaces the file:row keys with "1".."N" ordered by elapsed milliseconds, which
    // WriteTop20TransactionList needs.
    Rank<CXactDetail>(
        m_aTop20Xact, [](const CXactDetail& r) { return LeadingNumber(r.m_csElapsedMs); },
        [this](int32_t n) { ShowRecordCount(n); });
}

void CVeltrinAnalysis::ReorderTop20SqlList() {
    ShowStatusText("Reorder Top20 SQL List...");
    Rank<CSqlDetail>(
        m_aTop20Sql, [](const CSqlDetail& r) { return LeadingNumber(r.m_csElapsedMs); },
        [this](int32_t n) { ShowRecordCount(n); });
}

void CVeltrinAnalysis::ReorderHistogramDataset() {
    ShowStatusText("Reorder Histogram Dataset...");
    // The whole detail set is ranked, so it ends up keyed "1".."N" by elapsed milliseconds.
    Rank<CSqlDetail>(
        m_aSqlDetail, [](const CSqlDetail& r) { return LeadingNumber(r.m_csElapsedMs); },
        [this](int32_t n) { ShowRecordCount(n); });
    ShowStatusText("Ready");
}

void CVeltrinAnalysis::ReorderSqlSummary() {
    ShowStatusText("Reordering SQL Summary Report...");
    // The total is read before ranking. Rank re-adds every record under a new key, so the count is
    // unchanged.
    const int32_t total = m_aSqlSum.GetCount();
    BOOL keepGoing = TRUE;  // the ranking cannot be cancelled: the flag is not tested
    std::unique_ptr<IAnalysisWait> wait = Host().OpenWaitDialog(&keepGoing, total);
    wait->SetMessageText("Reordering SqlSummary Report");
    Host().BeginWaitCursor();
    // progress updates the wait dialog, record count and cursor. The final call (last) drops the
    // "Reordering" prefix and leaves the status text and cursor to the caller.
    auto progress = [&](int32_t moved, bool last) {
        CString text;
        if (last)
            text.Format("%s...\n%ld items processed", "SqlSummary Report", (long)moved);
        else
            text.Format("Reordering %s...\n%ld items processed", "SqlSummary Report", (long)moved);
        wait->SetMessageText(text);
        ShowRecordCount(moved);
        if (!last)
            ShowStatusText("Reordering SQL Summary Report...");
        wait->SetProgress(moved);
        if (!last)
            Host().RestoreWaitCursor();
    };
    Rank<CSqlSum>(
        m_aSqlSum, [](const CSqlSum& r) { return (int64_t)r.m_nTotalMs; },
        [&](int32_t n) {
            // Progress is shown every 100 records. With 250 records it appears at 100 and 200, and
            // the final call at 441 shows 250.
            if (n % 100 == 0)
                progress(n, false);
        });
    progress(total, true);
    ShowStatusText("Ready");
    Host().EndWaitCursor();
    wait->Close();
}

// ---- Report-log sections ----

void CVeltrinAnalysis::ReportFileError(const CFileException& error) {
    // The message is cut to fit the 1024-byte buffer.
    char text[1024];
    error.GetErrorMessage(text, sizeof text);
    Host().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

namespace {
// The folders whose report logs the user was told cannot be written, since the last command.
std::set<std::string>& ToldFolders() {
    // These function-local statics are shared by every view and emptied only by
    // ForgetReportLogNotices.
    static std::set<std::string> folders;
    return folders;
}

// The skipped logs a message has named since the last command ended.
std::set<std::string>& ToldSkippedLogs() {
    static std::set<std::string> logs;
    return logs;
}

CString FileErrorText(const CFileException& error) {
    char text[1024] = "";
    error.GetErrorMessage(text, sizeof text);
    return text;
}
}  // namespace

void CVeltrinAnalysis::NoteReportLogNotWritten(LPCTSTR path, LPCTSTR reason) {
    const std::string full(path ? path : "");
    // The folder is the text before the last '/': "/a/b/x.log" gives "/a/b". Paths without a slash
    // all share the empty folder. The trace is written every time, but the message box appears
    // only for a folder not yet told.
    const size_t slash = full.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash);
    TraceF("Report log not written: %s: %s", full.c_str(), reason ? reason : "");
    if (!ToldFolders().insert(folder).second)
        return;
    Host().MessageBox(FormatString("The report log cannot be written:\r\n%s\r\n%s\r\n\r\nThe rows are listed, "
                                   "but no report log is kept.",
                                   full.c_str(), reason ? reason : "")
                          .c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
}

void CVeltrinAnalysis::ForgetReportLogNotices() {
    ToldFolders().clear();
    ToldSkippedLogs().clear();
}

void CVeltrinAnalysis::SaySkippedLogs() {
    // Each list's lines that no message has named yet ("\r\n<line>" each).
    auto untold = [](CString& list, const char* kind) {
        CString text;
        const std::string& all = list.str();
        for (size_t from = 0; from < all.size();) {
            const size_t next = std::min(all.find("\r\n", from + 2), all.size());
            const std::string line = all.substr(from, next - from);
            if (ToldSkippedLogs().insert(kind + line).second)
                text += line.c_str();
            from = next;
        }
        list.Empty();
        return text;
    };
    const CString missing = untold(m_series.missingCompiled, "missing");
    const CString skipped = untold(m_series.skippedCompiled, "skipped");
    CString text;
    if (!missing.IsEmpty())
        text = "These logs were not found when their QBroker log was loaded and were passed over:" + missing;
    // The skipped block is set off by a blank line only when the missing block came first.
    if (!skipped.IsEmpty())
        text += (text.IsEmpty() ? "" : "\r\n\r\n") + CString("These logs cannot be read and were skipped:") + skipped;
    if (!text.IsEmpty())
        Host().MessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

BOOL CVeltrinAnalysis::StartReportLog(CReportLog& report, bool fresh, LPCTSTR header) {
    // A log lost at an earlier log of the run is refused quietly with an empty reason, since the
    // user was told when it was lost.
    if (!fresh && m_series.runReportLogLost) {  // removed at an earlier log of the run, and said so then
        report.SetNotWritable("");
        return FALSE;
    }
    // A fresh report deletes the old file first. If the delete fails, errno gives the reason and
    // the notice follows; if it succeeds, the open is tried and only a failed open reaches the
    // notice.
    if (fresh && !report.Delete())  // an earlier report that stays must not get the new rows appended
        report.SetNotWritable(std::strerror(errno));
    else if (header ? report.OpenWithHeader(header) : report.Open())
        return TRUE;
    NoteReportLogNotWritten(report.Path(), report.OpenError());
    return FALSE;
}

BOOL CVeltrinAnalysis::EndReportLog(CReportLog& report, LPCTSTR header) {
    // On a failed close, the partial log is deleted and runReportLogLost makes later non-fresh
    // starts of the run refuse it.
    if (header ? report.CloseDeletingHeaderOnly(header) : report.Close())
        return TRUE;
    const CString reason = report.WriteError();
    report.Delete();
    report.SetNotWritable(reason);
    m_series.runReportLogLost = true;
    NoteReportLogNotWritten(report.Path(), reason);
    return FALSE;
}

BOOL CVeltrinAnalysis::OpenReportLog(CStdioFile& file, LPCTSTR path) {
    CFileException error;
    // modeCreate with modeNoTruncate creates a missing file and keeps an existing one. The seek to
    // the end then makes every section an append.
    if (!file.Open(path,
                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive |
                       CFile::typeText,
                   &error)) {
        NoteReportLogNotWritten(path, FileErrorText(error));
        return FALSE;
    }
    try {
        file.SeekToEnd();
    } catch (CFileException* e) {
        NoteReportLogNotWritten(path, FileErrorText(*e));
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL CVeltrinAnalysis::CloseReportLog(CStdioFile& file) {
    try {
        file.Close();
    } catch (CFileException* e) {
        // A close failure shows the plain file-error message box, not the once-per-folder notice.
        ReportFileError(*e);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

namespace {
// Appends one section: heading, caption line and the lines that `lines` writes. A file that cannot be
// opened gets the file-error message and nothing; a write error the section's own message.
void WriteSection(CVeltrinAnalysis& view, const CString& path, LPCTSTR heading, const CString& caption,
                  const std::function<void(CStdioFile&)>& lines, const char* writeErrorFormat) {
    // Each section opens, appends and closes the log on its own. An open failure is reported by
    // OpenReportLog's notice.
    CStdioFile file;
    if (!view.OpenReportLog(file, path))
        return;
    try {
        file.WriteString(heading);
        file.WriteString(caption);
        lines(file);
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        view.Host().MessageBox(FormatString(writeErrorFormat, (LPCTSTR)path).c_str(),
                               MB_OK | MB_ICONEXCLAMATION);
    }
}

const char kWriteError[] = "Unable to write to the file: \n %s";
// A width such as %-30s is a minimum: shorter text is padded, and longer text is kept whole and
// pushes the later columns to the right.
const char kFormatXactCount[] = "%-30s  %-10s  %-30s  %-30s\n";
const char kFormatMachine[] = "%-32s  %-50s  %-10s  %-30s  %-30s\n";
const char kFormatXactSummary[] = "%-32s  %-50s  %-10s  %-30s  %-30s  %s\n";
const char kFormatSqlCount[] = "%-10s  %-10s  %-10s  %-10s  %s\n";
}  // namespace

void CVeltrinAnalysis::WriteTransactionCountSummary() {
    WriteSection(
        *this, m_series.xactReportLog, "\n\nTransaction Count Summary:\n",
        FormatString(kFormatXactCount, "Transaction", "Count", "MinElapsed", "MaxElapsed"),
        [&](CStdioFile& file) {
            // Rows come out in the map's ForEach order; the count sets are never ranked.
            m_aXact.ForEach([&](const CString&, const CTransaction& r) {
                file.WriteString(FormatString(kFormatXactCount, (LPCTSTR)r.m_csTransaction,
                                              (LPCTSTR)NumberString(r.m_nCount), (LPCTSTR)r.m_csMinElapsed,
                                              (LPCTSTR)r.m_csMaxElapsed)
                                     .c_str());
            });
        },
        kWriteError);
}

void CVeltrinAnalysis::WriteMachineCountSummary() {
    WriteSection(
        *this, m_series.xactReportLog, "\n\nTransaction Count by Machine Summary:\n",
        FormatString(kFormatMachine, "Machine", "Type", "Count", "MinElapsed", "MaxElapsed"),
        [&](CStdioFile& file) {
            m_aClient.ForEach([&](const CString&, const CClient& r) {
                file.WriteString(FormatString(kFormatMachine, (LPCTSTR)r.m_csMachine, (LPCTSTR)r.m_csType,
                                              (LPCTSTR)NumberString(r.m_nCount), (LPCTSTR)r.m_csMinElapsed,
                                              (LPCTSTR)r.m_csMaxElapsed)
                                     .c_str());
            });
        },
        kWriteError);
}

void CVeltrinAnalysis::WriteTransactionSummary() {
    WriteSection(
        *this, m_series.xactReportLog, "\n\nTransaction Summary:\n",
        FormatString(kFormatXactSummary, "Machine", "Type", "Count", "MinElapsed", "MaxElapsed",
                     "Transaction"),
        [&](CStdioFile& file) {
            m_aCltXact.ForEach([&](const CString&, const CCltXact& r) {
                file.WriteString(FormatString(kFormatXactSummary, (LPCTSTR)r.m_csMachine, (LPCTSTR)r.m_csType,
                                              (LPCTSTR)NumberString(r.m_nCount), (LPCTSTR)r.m_csMinElapsed,
                                              (LPCTSTR)r.m_csMaxElapsed, (LPCTSTR)r.m_csTransaction)
                                     .c_str());
            });
        },
        kWriteError);
}

void CVeltrinAnalysis::WriteTop20TransactionList() {
    WriteSection(
        *this, m_series.xactReportLog, "\n\nTop 20 Transactions:\n", kTop20XactLayout.HeaderLine(),
        [&](CStdioFile& file) {
            // Records are read by rank key. Before ReorderTop20TransactionList runs, the keys are
            // "file:row", every Get fails, and the section holds only its heading and caption.
            const int32_t n = m_aTop20Xact.GetCount();
            Top20XactCells cells;
            for (int32_t rank = 1; rank <= n; ++rank) {
                CXactDetail r;
                if (!m_aTop20Xact.Get(NumberString(rank), r))
                    continue;
                cells.Make(rank, r);
                file.WriteString(kTop20XactLayout.LogLine(cells.Views()));
            }
        },
        "Unable to write to the file:\n %s");
}

void CVeltrinAnalysis::WriteSqlCountSummary() {
    WriteSection(
        *this, m_series.sqlReportLog, "SQL Statement Count Summary:\n",
        FormatString(kFormatSqlCount, "Count", "TotalMillis", "MinMillis", "MaxMillis", "Statement"),
        [&](CStdioFile& file) {
            m_aSqlXact.ForEach([&](const CString&, const CSqlXact& r) {
                file.WriteString(FormatString(kFormatSqlCount, (LPCTSTR)NumberString(r.m_nCount),
                                              (LPCTSTR)NumberString(r.m_nTotalMs),
                                              (LPCTSTR)NumberString(r.m_nMinMs),
                                              (LPCTSTR)NumberString(r.m_nMaxMs), (LPCTSTR)r.m_csStatement)
                                     .c_str());
            });
        },
        kWriteError);
}

void CVeltrinAnalysis::WriteTop20SqlList() {
    WriteSection(
        *this, m_series.sqlReportLog, "\n\nTop 20 SQL Statements:\n", kTop20SqlLayout.HeaderLine(),
        [&](CStdioFile& file) {
            // As with the transaction list, ReorderTop20SqlList must run first, or no rows are
            // written.
            const int32_t n = m_aTop20Sql.GetCount();
            SqlDetailCells cells;
            for (int32_t rank = 1; rank <= n; ++rank) {
                CSqlDetail r;
                if (!m_aTop20Sql.Get(NumberString(rank), r))
                    continue;
                cells.Make(rank, r);
                file.WriteString(kTop20SqlLayout.LogLine(cells.Views(kTop20SqlLayout)));
            }
        },
        "Unable to write to file: \n%s");
}
