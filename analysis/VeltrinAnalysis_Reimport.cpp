/*
 * Reads a report log the program wrote back into the list view, one layout per report. Each Import
 * handler fills a ReimportLayout saying how the caption line is found, how caption words join into
 * column titles, how many columns are allowed and how each data line is cut into cells, then calls
 * ReimportLog. ReimportLog takes the request, publishes the action so the frame's commands act on
 * the file read, and opens a CImportFrame. Inside the frame's Run it skips lines up to the
 * caption, adds the captions, then cuts each later line with WordCursor into the cells the
 * layout's readBack entries name. A list of exactly 20 rows gets a marker row before Finish.
 */
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ImportFrame.h"
#include "analysis/ReportLayouts.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"

namespace {
using Cell = ReadBack;

// Words are runs of characters other than the blank.
class WordCursor {
public:
    // Records the [start, end) of each run of non-blank characters; only ' ' separates words, so
    // tabs stay inside a word. Example: "a  bc" gives (0,1) and (3,5). The cursor keeps a view, so
    // the line's text must outlive it.
    explicit WordCursor(std::string_view line) : m_line(line) {
        size_t pos = 0;
        while (pos < line.size()) {
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
            if (pos == line.size())
                break;
            // find gives npos when no blank follows; min clamps that to the line's size, so the
            // last word ends at the line's end.
            size_t end = std::min(line.find(' ', pos), line.size());
            m_words.emplace_back(pos, end);
            pos = end;
        }
    }
    bool Empty() const { return m_words.empty(); }
    size_t Count() const { return m_words.size(); }
    std::string_view Word(size_t i) const {
        return m_line.substr(m_words[i].first, m_words[i].second - m_words[i].first);
    }
    bool AtEnd() const { return m_next >= m_words.size(); }
    // Peek and Take do not test the index: callers check AtEnd first.
    std::string_view Peek() const { return Word(m_next); }
    std::string_view Take() {
        // The end of the last word taken is kept so RestOfLine can start just after it.
        m_lastEnd = m_words[m_next].second;
        return Word(m_next++);
    }
    // Up to n words joined by single blanks.
    std::string Join(size_t n) {
        std::string text;
        // Stops early when the words run out, so fewer than n words may be joined, and none gives
        // an empty string.
        for (size_t i = 0; i < n && !AtEnd(); ++i) {
            if (i)
                text += ' ';
            text.append(Take());
        }
        return text;
    }
    std::string RestOfLine() {
        // The raw text after the last word taken, with its own spacing kept and only leading
        // whitespace dropped. With nothing taken yet, m_lastEnd is 0 and the whole line is
        // returned. All words then count as taken.
        std::string_view rest = m_line.substr(std::min(m_lastEnd, m_line.size()));
        while (!rest.empty() && IsSpace(rest.front()))
            rest.remove_prefix(1);
        m_next = m_words.size();
        return std::string(rest);
    }
    // Wider than the word split, which uses only ' ': Trimmed and RestOfLine also strip tabs and
    // line ends.
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }
    static std::string Trimmed(std::string_view s) {
        while (!s.empty() && IsSpace(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back()))
            s.remove_suffix(1);
        return std::string(s);
    }

private:
    std::string_view m_line;
    std::vector<std::pair<size_t, size_t>> m_words;
    size_t m_next = 0;
    size_t m_lastEnd = 0;
};

// A substring test, so a caption word such as "ElapsedTime" also counts as "Elapsed".
bool Contains(std::string_view word, const char* text) {
    return word.find(text) != std::string_view::npos;
}

// An empty word is not digits, so a missing third word never joins a date stamp.
bool IsDigits(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}
}  // namespace

// One reader of the family: how it finds its caption line, joins caption words, limits its columns and
// cuts a data line into cells.
struct CVeltrinAnalysis::ReimportLayout {
    // Where the caption is: RecordsLine is a line holding "Records", AfterTitle is the line after
    // a title line, and FirstLine is the file's first line.
    enum Mark { RecordsLine, AfterTitle, FirstLine };
    enum Join { NoJoin, StartEndElapsed, AnalyzedElapsed, SqlStatement };
    enum StatusArg { NoArg, PathArg, ListKeyArg };

    const char* method;
    const char* status;
    StatusArg statusArg;
    bool perLog;  // named by the list key rather than by the path
    Mark mark;
    const char* title;  // AfterTitle: the section title
    bool numbers;       // column 0 numbers the rows
    Join join;
    int limit;  // columns, "Records" included
    // At the column limit: true fails the whole import with limitMessage, false drops the
    // remaining caption words.
    bool refuse;
    const char* limitMessage;
    const RowLayout* columns;  // the report log's layout: its columns read back, in order
    ReportKind marker;  // the kind whose marker row ends a complete top-20 list (Unknown: none)
};

// Returns the frame's row count, or 0 when the file cannot be opened, is not text or breaks the
// column limit.
int32_t CVeltrinAnalysis::ReimportLog(const ReimportLayout& layout) {
    using L = ReimportLayout;
    // As the CSV import: the pad makes way for the list read back until a row is clicked.
    HideOutputBarForList();
    ReceiveRequest();
    const CString path = m_request.reportName;
    const CString listKey = m_request.listKey;
    const CString key = layout.perLog ? listKey : m_request.docToOpen;
    // With no slash, ReverseFind gives -1, so the file name is the whole path and the folder is
    // empty. Example: "logs/run/x.log" gives folder "logs/run" and file "x.log".
    const int slash = path.ReverseFind('/');
    const CString fileName = path.Mid(slash + 1);
    const CString folder = slash >= 0 ? path.Left(slash) : CString();
    // The frame's commands on this list (export, its layout) act on the file read.
    if (layout.perLog) {
        m_csCurAction.Format("ImportCsvToListView_%s", (LPCTSTR)listKey);
        ChangePublishedRequest([&](ReportRequest& request) { request.action = m_csCurAction; });
        _csLogNameText = listKey;
    } else if (slash >= 0) {
        m_csImportFolder = folder;
        m_csCurAction.Format("ImportCsvToListView_%s", (LPCTSTR)fileName);
        ChangePublishedRequest([&](ReportRequest& request) {
            request.baseFolder = folder;
            request.action = m_csCurAction;
            request.reportName = fileName;
        });
        _csLogNameText = fileName;
    }

    // The status is formatted only when the layout asks for an argument; ListKeyArg shows the list
    // key with ".log" appended.
    CString status = layout.status;
    if (layout.statusArg == L::PathArg)
        status.Format(layout.status, (LPCTSTR)path);
    else if (layout.statusArg == L::ListKeyArg)
        status.Format(layout.status, (LPCTSTR)(listKey + ".log"));

    CImportFrame frame(*this, layout.method, status);
    if (!frame.Open(path))
        return 0;
    return frame.Run([&]() -> int32_t {
        gxListModel& list = List();
        // Only FirstLine starts out expecting the caption; the other modes wait for "Records" or
        // the title.
        bool captionNext = layout.mark == L::FirstLine;
        bool haveColumns = false;
        int32_t rows = 0;
        CString line;
        while (frame.NextLine(line)) {
            frame.Step(rows, status);
            std::string_view text = line.str();
            // A title line is never a row. A later title re-arms captionNext, but once columns
            // exist that caption is skipped further down.
            if (layout.mark == L::AfterTitle && Contains(text, layout.title)) {
                captionNext = true;  // a further section: its caption line is not a row either
                continue;
            }
            // Decided afresh for each line only until the columns exist; after that, a line
            // holding "Records" is read as data.
            if (!haveColumns && layout.mark == L::RecordsLine)
                captionNext = Contains(text, "Records");
            if (captionNext) {
                captionNext = false;
                if (haveColumns)
                    continue;
                haveColumns = true;
                WordCursor words(text);
                // The numbering column comes first and counts toward the limit.
                if (layout.numbers)
                    frame.AddRecordsCaption();
                for (size_t i = 0; i < words.Count();) {
                    std::string_view word = words.Word(i);
                    std::string caption(word);
                    size_t take = 1;
                    // StartEndElapsed joins a Start, End or Elapsed word (not the first) with the
                    // next one, as in "Start Time". AnalyzedElapsed joins four words from
                    // "Analyzed" and two from "Elapsed". SqlStatement renames "Statement" and
                    // takes one word.
                    if (layout.join == L::StartEndElapsed && i > 0 &&
                        (Contains(word, "Start") || Contains(word, "End") || Contains(word, "Elapsed"))) {
                        take = 2;
                    } else if (layout.join == L::AnalyzedElapsed && Contains(word, "Analyzed")) {
                        take = 4;
                    } else if (layout.join == L::AnalyzedElapsed && Contains(word, "Elapsed")) {
                        take = 2;
                    } else if (layout.join == L::SqlStatement && word == "Statement") {
                        caption = "SQL Statement";
                    }
                    // A join that runs past the caption line's last word keeps only the words
                    // there are.
                    for (size_t j = 1; j < take && i + j < words.Count(); ++j)
                        caption.append(" ").append(words.Word(i + j));
                    i += take;
                    // Tested before each add: with limit 11, the caption that would be the twelfth
                    // either stops the captions or fails the import.
                    if (frame.CaptionCount() >= layout.limit) {
                        if (!layout.refuse)
                            break;
                        frame.Fail(layout.limitMessage);
                        return 0;
                    }
                    frame.AddCaption(caption.c_str());
                }
                frame.SetUpColumns();
                continue;
            }
            // Lines before the caption line are dropped.
            if (!haveColumns)
                continue;

            WordCursor words(text);
            // Blank lines are skipped only in unnumbered layouts; a numbered layout gives a blank
            // line a number and empty cells.
            if (!layout.numbers && words.Empty())
                continue;
            int col = 0;
            if (layout.numbers) {
                CString number;
                // Row numbers start at 1 (rows + 1), as the rows are counted from 0.
                number.Format("%ld", (long)rows + 1);
                list.AddItem(rows, col++, number);
            }
            bool dashes = false;  // the third word was "--": it leads the next group
            // Columns whose readBack is None take no word and add no cell, so col advances only
            // for columns read back.
            for (int c = 0; c < layout.columns->count; ++c) {
                const Cell cell = (*layout.columns)[c].readBack;
                if (cell == Cell::None)
                    continue;
                std::string value;
                switch (cell) {
                    case Cell::None:
                        break;
                    case Cell::Word:
                        value = words.AtEnd() ? std::string() : WordCursor::Trimmed(words.Take());
                        break;
                    case Cell::TwoWords:
                        value = words.Join(2);
                        break;
                    case Cell::DateCell:
                        // "2023/05/02 08:00:00 764": the third word belongs to the stamp only when it is
                        // a millisecond count; the next date, an elapsed time or any other text is the
                        // next cell's.
                        value = words.Join(2);
                        if (!words.AtEnd() && IsDigits(words.Peek()))
                            value.append(" ").append(words.Take());
                        break;
                    case Cell::ThreeWords:
                        value = words.Join(3);
                        break;
                    // The first word, plus the next one unless it holds ':'. So "1.5 sec" stays
                    // one cell, while in "0.5 08:00:01" the time belongs to the next cell.
                    case Cell::TimeRule:
                        value = words.Join(1);
                        if (!words.AtEnd() && !Contains(words.Peek(), ":"))
                            value.append(" ").append(words.Take());
                        break;
                    // A "--" is consumed and leaves this cell empty; the flag makes the next
                    // CaretGroup start with "-- ".
                    case Cell::AnalyzedThird:
                        if (!words.AtEnd() && words.Peek() == "--") {
                            words.Take();
                            dashes = true;
                        } else {
                            value = words.AtEnd() ? std::string() : WordCursor::Trimmed(words.Take());
                        }
                        break;
                    // Takes words up to a "^", which is consumed but not kept. Each word is
                    // followed by a blank, so the value ends in one.
                    case Cell::CaretGroup:
                        if (dashes)
                            value = "-- ";
                        dashes = false;
                        while (!words.AtEnd()) {
                            std::string_view word = words.Take();
                            if (word == "^")
                                break;
                            value.append(word).append(" ");
                        }
                        break;
                    // Unlike RestOfLine, this rebuilds the text with single blanks and a trailing
                    // blank.
                    case Cell::RestOfWords:
                        while (!words.AtEnd())
                            value.append(words.Take()).append(" ");
                        break;
                    case Cell::RestOfLine:
                        value = words.RestOfLine();
                        break;
                }
                // Every read column gets a cell, even an empty one, so the columns of all rows
                // stay aligned.
                list.AddItem(rows, col++, value.c_str());
            }
            ++rows;
        }
        if (frame.NotText())
            return 0;
        // Only exactly 20 rows add the marker, and it is added after counting, so it is not one of
        // the 20.
        if (rows == 20)  // a complete top-20 list names the file behind it
            AddMarkerRow(layout.marker, list, rows, listKey, fileName);
        return frame.Finish(rows, key, fileName, folder);
    });
}

namespace {
const char kEleven[] = "This File Exceeds Eleven(11) Columns of Data!";
}  // namespace

// The batch TA report: a fixed status, the "Records" caption, Start, End and Elapsed words joined,
// and at most 11 columns, with the import refused beyond that.
LRESULT CVeltrinAnalysis::ImportTaAllLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTaAllLog", "Processing Import TAAnalysisAllTreeview_TA.log...",
                        ReimportLayout::NoArg, false, ReimportLayout::RecordsLine, nullptr, false,
                        ReimportLayout::StartEndElapsed, 11, true, kEleven, &kBatchTaLayout, ReportKind::Unknown});
}

// Like ImportTaAllLog, but the status names the path read.
LRESULT CVeltrinAnalysis::ImportTaLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTaLog", "Processing Import %s...", ReimportLayout::PathArg,
                        false, ReimportLayout::RecordsLine, nullptr, false, ReimportLayout::StartEndElapsed,
                        11, true, kEleven, &kBatchTaLayout, ReportKind::Unknown});
}

// Per log: the key and the status come from the list key. There are 6 columns with Analyzed and
// Elapsed captions joined, and the import is refused beyond that with this message text.
LRESULT CVeltrinAnalysis::ImportAnalyzedLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportAnalyzedLog", "Processing Import %s...",
                        ReimportLayout::ListKeyArg, true, ReimportLayout::RecordsLine, nullptr, false,
                        ReimportLayout::AnalyzedElapsed, 6, true,
                        "This File Exceeds Eleven(6) Columns of Data!", &kServerTaLayout, ReportKind::Unknown});
}

// The batch TIC report: captions are taken word by word, with at most 11 columns.
LRESULT CVeltrinAnalysis::ImportTicAllLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTicAllLog",
                        "Processing Import TICAnalysisAllTreeview_TIC.log...", ReimportLayout::NoArg, false,
                        ReimportLayout::RecordsLine, nullptr, false, ReimportLayout::NoJoin, 11, true,
                        kEleven, &kBatchTicLayout, ReportKind::Unknown});
}

LRESULT CVeltrinAnalysis::ImportTicLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTicLog", "Processing Import %s...", ReimportLayout::PathArg,
                        false, ReimportLayout::RecordsLine, nullptr, false, ReimportLayout::NoJoin, 11, true,
                        kEleven, &kBatchTicLayout, ReportKind::Unknown});
}

// The per-log server TIC report, keyed and named by the list key.
LRESULT CVeltrinAnalysis::ImportTicReportLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTicReportLog", "Processing Import %s...",
                        ReimportLayout::ListKeyArg, true, ReimportLayout::RecordsLine, nullptr, false,
                        ReimportLayout::NoJoin, 11, true, kEleven, &kServerTicLayout, ReportKind::Unknown});
}

// The caption follows the title line and the rows are numbered; 20 rows add a Top20Transactions
// marker.
LRESULT CVeltrinAnalysis::ImportTop20TransactionsLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTop20TransactionsLog",
                        "Processing Import Top20Transactions.log...", ReimportLayout::NoArg, false,
                        ReimportLayout::AfterTitle, "Top 20 Transactions:", true, ReimportLayout::NoJoin, 11,
                        true, kEleven, &kTop20XactLayout, ReportKind::Top20Transactions});
}

// Limit 10 without refusal: caption words beyond ten columns are dropped, not failed.
LRESULT CVeltrinAnalysis::ImportTop20SqlLog(WPARAM, LPARAM) {
    return ReimportLog({"CVeltrinView::ImportTop20SqlLog", "Processing Import Top20SqlStatements.log...",
                        ReimportLayout::NoArg, false, ReimportLayout::AfterTitle, "Top 20 SQL Statements:",
                        true, ReimportLayout::SqlStatement, 10, false, nullptr, &kTop20SqlLayout, ReportKind::Top20Sql});
}

LRESULT CVeltrinAnalysis::ImportSqlSummaryLog(WPARAM, LPARAM) {
    // A later histogram request of this view reads the top-20 SQL report log this summary was made
    // from: the file read without its "_SQLSUMMARY.log".
    ReceiveRequest();
    // The file name after the last '/'; when it ends in the summary suffix and is longer than it,
    // that suffix is cut off. Example: a 3-character stem before the suffix leaves just those 3
    // characters. A name that is only the suffix falls back to the tree top-20 SQL log name.
    CString name = m_request.reportName.Mid(m_request.reportName.ReverseFind('/') + 1);
    const CString suffix = KindInfo(ReportKind::SqlSummary).reportLog;
    const int cut = name.GetLength() - suffix.GetLength();
    m_csSqlSummaryLogName =
        cut > 0 && name.Mid(cut) == suffix ? name.Left(cut) : ReportLogNameOf(ReportKind::TreeTop20Sql);
    // The caption is the first line, the rows are numbered and there are at most 7 columns, with
    // extra captions dropped.
    return ReimportLog({"CVeltrinView::ImportSqlSummaryLog", "Processing Import SqlSummary...",
                        ReimportLayout::NoArg, false, ReimportLayout::FirstLine, nullptr, true,
                        ReimportLayout::SqlStatement, 7, false, nullptr, &kSqlSummaryLayout, ReportKind::Unknown});
}
