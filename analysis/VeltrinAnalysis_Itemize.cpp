// The itemize passes: one list row per event of a QBroker or QServer log, each row keeping its log
// line number so that the user can go from the row to the line.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "analysis/DecimalText.h"
#include "analysis/LogPass.h"
#include "analysis/ReportFormat.h"
#include "analysis/ReportLayouts.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "controls/model/gxListModel.h"
#include "platform/base/JoinPath.h"

namespace {
constexpr COLORREF kMatchColor = 0x0000C0;  // rows that hold the search text
constexpr std::string_view::size_type npos = std::string_view::npos;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != npos;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        if (text.find(part) != npos)
            return true;
    return false;
}

std::string_view TrimLeftBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    return first == npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRightBlanks(std::string_view text) {
    size_t last = text.find_last_not_of(' ');
    return last == npos ? std::string_view() : text.substr(0, last + 1);
}

std::string AsciiUpperCopy(LPCTSTR text) {
    std::string upper(text ? text : "");
    for (char& ch : upper)
        ch = AsciiUpper(ch);
    return upper;
}

// Case-blind search: the line is upper-cased into scratch (reused, so no allocation per line).
bool MatchesSearch(std::string_view line, const std::string& upperSearch, std::string& scratch) {
    scratch.assign(line);
    for (char& ch : scratch)
        ch = AsciiUpper(ch);
    return scratch.find(upperSearch) != std::string::npos;
}

// A duration in whole milliseconds, as "%.0f" of the double reads back (halves to even; "nan" and "inf"
// read as 0); beyond the 32-bit range it stays at the largest value instead of wrapping.
int32_t WholeMs(double ms) {
    if (!std::isfinite(ms))
        return 0;
    double value = std::nearbyint(ms);
    if (value > (double)INT32_MAX)
        return INT32_MAX;
    if (value < (double)INT32_MIN)
        return INT32_MIN;
    return (int32_t)value;
}

// The rows of an itemize list: row number, log line number and item text in columns 0, 1 and 2. A row
// that shows the pass's current line as it is points into the log when the list keeps the log.
class ItemRows {
public:
    ItemRows(gxListModel& list, CLogPass& pass, bool tabs)
        : m_list(list), m_pass(pass), m_tabs(tabs), m_maker(tabs ? kBrokerItemizeMaker : kServerItemizeMaker) {
        m_fromLog = pass.KeepLogForRows(PointingCells(m_maker));
    }
    int32_t Count() const { return m_count; }

    // Adds a row and returns its index.
    int Add(long line, std::string_view text) { return AddText(line, text); }
    // Adds a row of the current line as it is.
    int AddCurrent(long line, std::string_view text) {
        std::string none;
        return Emit(line, none, text);
    }
    // Where the current line is, for a preview row made later (the line kept for the list to measure the
    // row by, as it measures the rows added with the line in hand).
    struct Place {
        uint64_t offset = 0;
        uint32_t length = 0;
        bool known = false;
    };
    Place CurrentPlace() {
        Place p;
        p.known = m_fromLog && m_pass.LastLine().size() <= UINT32_MAX;
        p.offset = m_pass.LineOffset();
        p.length = (uint32_t)m_pass.LastLine().size();
        if (p.known)
            m_placeLine.assign(m_pass.LastLine());
        return p;
    }
    // Adds a statement's preview row (the text given), pointing at its first line when known.
    int AddPreview(long line, const Place& place, std::string_view text) {
        if (!place.known || line > (long)UINT32_MAX)
            return AddText(line, text);
        gxLogRow row;
        row.nOffset = place.offset;
        row.nLength = place.length;
        row.nLine = (uint32_t)line;
        row.nKind = kItemPreview;
        ++m_count;
        if (m_placeLine.size() == place.length)
            return m_list.AddLogRow(m_count - 1, row, m_placeLine);
        return m_list.AddLogRow(m_count - 1, row);
    }
    // Adds a row with the item text followed by the current line (its tabs expanded for a QBroker log);
    // the item is then emptied. An empty item (the usual case) is not copied into. kind: kItemGap or
    // kItemElapsed with the duration in ms, or kItemMissingStart.
    int Emit(long line, std::string& item, std::string_view current, uint8_t kind = 0, int32_t ms = 0) {
        if (item.empty()) {
            if (m_fromLog && line == m_pass.LineNumber() && line <= (long)UINT32_MAX &&
                m_pass.LastLine().size() <= UINT32_MAX) {
                gxLogRow row;
                row.nOffset = m_pass.LineOffset();
                row.nLength = (uint32_t)m_pass.LastLine().size();
                row.nLine = (uint32_t)line;
                row.nValue = ms;
                row.nKind = (uint8_t)(kind | (m_tabs ? kItemTabs : 0));
                ++m_count;
                return m_list.AddLogRow(m_count - 1, row, m_pass.LastLine());
            }
            return AddText(line, current, kind, ms);
        }
        item += current;
        int row = AddText(line, item, kind, ms);
        item.clear();
        return row;
    }

private:
    // A text row, its cells made by the layout's maker: the item cell ends at a NUL byte, as a C text
    // would; kind: the duration it shows, if any.
    int AddText(long line, std::string_view text, uint8_t kind = 0, int32_t ms = 0) {
        LogLineRecord record;
        record.record = (int64_t)m_count + 1;
        record.line = line;
        record.value = ms;
        record.kind = kind;
        record.text = text;
        m_cells.Make(m_maker, record);
        int row = AddTextRow(m_list, m_count, *m_maker.layout, m_cells.Views());
        ++m_count;
        return row;
    }

    gxListModel& m_list;
    CLogPass& m_pass;
    bool m_tabs;
    const LogLineMaker& m_maker;
    RowCells m_cells;
    std::string m_placeLine;  // the line of the last place taken
    bool m_fromLog = false;
    int32_t m_count = 0;
};

// ---- QBroker ----

// Server-count and trace lines that the filter leaves out of the list.
bool IsFilteredTrace(std::string_view line) {
    if (line.size() > 4 && line.starts_with("*** "))
        return true;
    if (line.size() > 12 && line.starts_with("/pt_QServer:"))
        return true;
    return ContainsAny(
        line,
        {"Free Server Count:", "Active Server Count:", "Atypical Server Count:", "Pending Request Count:"});
}

// The header of a request block: everything up to and including the first " -", then one blank when
// blanks followed it, then the rest without its leading blanks.
std::string RebuildBlockHeader(std::string_view line) {
    size_t dash = line.find(" -");
    if (dash == npos)
        return std::string(line);
    std::string header(line.substr(0, dash + 2));
    std::string_view rest = line.substr(dash + 2);
    if (!rest.empty() && rest.front() == ' ') {
        header += ' ';
        rest = TrimLeftBlanks(rest);
    }
    header += rest;
    return header;
}

// ---- QServer ----

// Whether the text holds the literal at `at` (at <= text.size()). Compared in place at a size known when
// compiled: these run for nearly every line of a log of millions.
template <size_t N>
inline bool HoldsAt(std::string_view text, size_t at, const char (&literal)[N]) {
    return text.size() - at >= N - 1 && std::memcmp(text.data() + at, literal, N - 1) == 0;
}
// Whether the text holds the literal right before `end`.
template <size_t N>
inline bool HoldsBefore(std::string_view text, size_t end, const char (&literal)[N]) {
    return end >= N - 1 && std::memcmp(text.data() + end - (N - 1), literal, N - 1) == 0;
}
// The first "-- " at or after `from`, as find("-- ", from) gives it.
inline size_t FindDashes(std::string_view line, size_t from) {
    const char* const data = line.data();
    const char* const end = data + line.size();
    for (const char* p = data + from; p + 3 <= end;) {
        p = FindByte(p, end - 2, '-');
        if (!p)
            break;
        if (p[1] == '-' && p[2] == ' ')
            return (size_t)(p - data);
        ++p;
    }
    return npos;
}

// What the words after the "-- " of a QServer line make of it, found in one pass over its "-- "s.
struct DashWords {
    bool detail = false;      // an SQL detail ("-- Bind", "-- FETCH TIME:", ...): the line is never listed
    bool end = false;         // "-- END"
    bool returnCode = false;  // "-- RETURN CODE:"
    bool start = false;       // "-- START"
};

DashWords FindDashWords(std::string_view line) {
    DashWords found;
    for (size_t at = FindDashes(line, 0); at != npos; at = FindDashes(line, at + 1)) {
        const size_t w = at + 3;  // the word
        if (w == line.size())
            break;
        // By the first letter, so that each word is compared where it can match.
        switch (line[w]) {
        case 'B':
            found.detail = HoldsAt(line, w, "Bind");
            break;
        case 'C':
            found.detail = HoldsAt(line, w, "CLIENT") || HoldsAt(line, w, "CONTAINER CONTENTS");
            break;
        case 'F':
            found.detail = HoldsAt(line, w, "FETCH TIME:");
            break;
        case 'R':
            found.detail = HoldsAt(line, w, "ROWS FETCHED:");
            found.returnCode = found.returnCode || HoldsAt(line, w, "RETURN CODE:");
            break;
        case 'S':
            found.detail = HoldsAt(line, w, "SQLFreeStmt") || HoldsAt(line, w, "SQLAlloc") ||
                           HoldsAt(line, w, "SINCE LAST SQL:") || HoldsAt(line, w, "SEND CONTAINER") ||
                           HoldsAt(line, w, "SEND TIME:") || HoldsAt(line, w, "SEND O") ||
                           HoldsAt(line, w, "SEND M");
            found.start = found.start || HoldsAt(line, w, "START");
            break;
        case 'E':
            found.end = found.end || HoldsAt(line, w, "END");
            break;
        }
        if (found.detail)
            return found;  // nothing else matters for a line that is left out
    }
    return found;
}

// The markers of a QServer line that sit next to a '|', found in one scan of its bars.
struct BarMarkers {
    bool serverTrace = false;  // "QServer |" or "PEC_TRACE |"
    bool start = false;        // "| Start "
    bool end = false;          // "| End "
};

BarMarkers FindBarMarkers(std::string_view line) {
    BarMarkers m;
    const char* const data = line.data();
    const char* const end = data + line.size();
    for (const char* p = data; p < end; ++p) {
        p = FindByte(p, end, '|');
        if (!p)
            break;
        const size_t bar = (size_t)(p - data);
        m.start = m.start || HoldsAt(line, bar, "| Start ");
        m.end = m.end || HoldsAt(line, bar, "| End ");
        m.serverTrace = m.serverTrace || HoldsBefore(line, bar + 1, "QServer |") ||
                        HoldsBefore(line, bar + 1, "PEC_TRACE |");
    }
    return m;
}

// The time stamp of a transaction line: the text before its first '|', without trailing blanks.
std::string_view StampOf(std::string_view line) {
    return TrimRightBlanks(line.substr(0, line.find('|')));
}
}  // namespace

int32_t CVeltrinAnalysis::PopulateGridQBrokerItemizeEx(LPCTSTR name, LPCTSTR, LPCTSTR exe, LPCTSTR search) {
    CLogPass pass(*this, "CVeltrinView::PopulateGridQBrokerItemizeEx", "Processing QBroker content...",
                  "Itemizing QBroker Content...");
    pass.SetUpList(exe, ReportKind::BrokerItemize);
    // The broker log is named exactly as the tree holds it: no " - N/A" test and no ".log" added.
    const CString path = JoinPath(m_csBaseFolder, name);
    const std::string upperSearch = AsciiUpperCopy(search);
    const bool filter = g_nFilterQTrace != 0;

    return pass.Run([&]() -> int32_t {
        if (!pass.Open(path))
            return 0;
        ItemRows rows(List(), pass, true);
        CString expanded;
        std::string scratch;
        std::string item;
        bool inBlock = false;
        long blockLine = 0;
        std::string_view raw;
        while (pass.NextLine(raw)) {
            pass.Step(rows.Count());
            std::string_view line = ExpandedTabs(raw, expanded.str());
            if (line.empty() || line == ".." || line == ".")
                continue;
            if (filter && IsFilteredTrace(line))
                continue;
            const long number = pass.LineNumber();
            const bool matches = !upperSearch.empty() && MatchesSearch(line, upperSearch, scratch);

            if (inBlock) {
                if (ContainsAny(line, {"ID  :", "ID : /pt_", "Type:", "From  :", "User  :"})) {
                    item += ' ';
                    item += line;
                } else if (Contains(line, "Action :")) {
                    item += "  ";
                    item += line;
                    // A server registering is no request: its block gives no row.
                    if (!Contains(item, "On Server Register"))
                        rows.Add(blockLine, item);
                    item.clear();
                    inBlock = false;
                } else if (matches) {
                    List().SetItemTextColor(rows.Emit(number, item, line), kMatchColor, true);
                }
                continue;
            }
            if (matches) {
                List().SetItemTextColor(rows.Emit(number, item, line), kMatchColor, true);
            } else if (Contains(line, ": On Request -") && !Contains(line, "ShutdownTempServers()")) {
                item = RebuildBlockHeader(line);
                blockLine = number;
                inBlock = true;
            } else {
                rows.Emit(number, item, line);
            }
        }
        return pass.Finish(rows.Count());
    });
}

int32_t CVeltrinAnalysis::PopulateGridQServerItemizeEx(LPCTSTR name, LPCTSTR, LPCTSTR exe, LPCTSTR search) {
    CLogPass pass(*this, "CVeltrinView::PopulateGridQServerItemizeEx", "Processing QServer content...",
                  "Itemizing QServer Content...");
    pass.SetUpList(exe, ReportKind::ServerItemize);
    const CString path = pass.LogPath(name);
    if (!pass.CheckAvailable(path))
        return 0;
    const std::string upperSearch = AsciiUpperCopy(search);

    return pass.Run([&]() -> int32_t {
        if (!pass.Open(path))
            return 0;
        ItemRows rows(List(), pass, false);
        std::string scratch;
        std::string item;
        CString startStamp, endStamp;
        ItemRows::Place previewPlace;  // of the line the item's preview was made from, while it is the item
        bool inStatement = false;
        int statementLines = 0;  // lines since the "-- START" line, that one included; stops at 2
        long statementLine = 0;  // line of the statement's first text line
        std::string_view line;
        while (pass.NextLine(line)) {
            if (line.empty())
                continue;
            const long number = pass.LineNumber();
            if (!upperSearch.empty() && MatchesSearch(line, upperSearch, scratch)) {
                List().SetItemBkColor(rows.Emit(number, item, line), kMatchColor, true);
                continue;
            }
            const BarMarkers bars = FindBarMarkers(line);
            // A line that would list nothing matters only to the statement count and the progress step,
            // so the "-- " words are looked for only where they can change what happens (a line
            // starting with "-- " is always such a line).
            const bool listed = bars.serverTrace || bars.start || bars.end || line.front() == '-';
            DashWords dash;
            if (listed || (inStatement && statementLines < 2) || pass.IsStep(pass.LineNumber())) {
                dash = FindDashWords(line);
                if (dash.detail)
                    continue;
            }

            bool statementText = true;  // the line may be the first line of a statement's text
            if (bars.serverTrace) {
                rows.Emit(number, item, line);
            } else if (bars.start) {
                inStatement = false;
                statementLines = 0;
                statementText = false;
                // Taken from the line itself: the item text may still hold an unfinished statement.
                startStamp = CString(StampOf(line));
                // No end before: "00:00:00".
                rows.Emit(number, item, line, kItemGap,
                          endStamp.IsEmpty() ? 0 : WholeMs(ElapsedMs(endStamp, startStamp)));
            } else if (bars.end) {
                inStatement = false;
                statementLines = 0;
                statementText = false;
                endStamp = CString(StampOf(line));
                // The start stays: a second end without a new start is measured from the same start. A
                // start whose stamp holds no readable time is no start to measure from.
                if (startStamp.IsEmpty() || !IsLogTime(startStamp.str()))
                    rows.Emit(number, item, line, kItemMissingStart);
                else
                    rows.Emit(number, item, line, kItemElapsed, WholeMs(ElapsedMs(startStamp, endStamp)));
            } else if (HoldsAt(line, 0, "-- ")) {
                if (dash.end) {
                    inStatement = false;
                    statementLines = 0;
                    statementText = false;
                    item.clear();  // a preview not shown yet is dropped
                    rows.Emit(number, item, line);
                } else if (dash.returnCode) {
                    inStatement = false;
                    statementLines = 0;
                    statementText = false;
                    // The item is the preview as made, or empty once a row took it.
                    if (previewPlace.known && !item.empty())
                        rows.AddPreview(statementLine, previewPlace, TrimRightBlanks(item));
                    else
                        rows.Add(statementLine, TrimRightBlanks(item));
                    // The item keeps the return-code line; the "-- END" line that follows replaces it.
                    item.assign(line);
                    previewPlace.known = false;
                    rows.AddCurrent(number, line);
                } else if (dash.start) {
                    // A new statement starts its own count, even when the last one never ended.
                    inStatement = true;
                    statementLines = 0;
                    rows.Emit(number, item, line);
                } else {
                    rows.Emit(number, item, line);
                }
            } else if (line.front() == '-') {
                rows.Emit(number, item, line);
            }

            if (statementText && inStatement && statementLines < 2 && ++statementLines == 2) {
                // The first line after "-- START" previews the statement until its return code.
                statementLine = number;
                std::string_view text = TrimLeftBlanks(line);
                item.assign(8, ' ');
                item += text;
                if (text.find(' ') != npos)
                    item += ". . .";
                previewPlace = rows.CurrentPlace();
            }
            pass.Step(rows.Count());
        }
        return pass.Finish(rows.Count());
    });
}
