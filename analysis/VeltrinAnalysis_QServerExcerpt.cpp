// The part of a QServer log that belongs to a list row: from the row's line to the end of its
// transaction, shown on the view's pad page.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/LogLineReader.h"
#include "analysis/ReportKind.h"
#include "analysis/TransactionLines.h"
#include "analysis/VeltrinAnalysis.h"
#include "controls/model/gxListModel.h"
#include "core/TextHelpers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/JoinPath.h"

namespace {
const char kNotAvailable[] = "<N/A> - QServer Log information not available.";
constexpr int kMaxExcerptLines = 2000;

// Whether the excerpt ends after this line: a transaction's End; or, as its first line, a transaction time
// wrapped onto a line of its own after its End line (that row's transaction has ended there).
bool EndsExcerpt(std::string_view expanded, bool first) {
    return expanded.find("| End ") != std::string_view::npos ||
           (first && expanded.find("TRANSACTION TIME") != std::string_view::npos);
}

// Text as a claim compares it: control bytes and runs of blanks as one blank, no blank at either end,
// ASCII letters in lower case, nothing from a NUL on.
std::string Folded(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if ((unsigned char)c <= ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
    }
    return out;
}

// The excerpt read through a list's kept descriptor from a row's line on: the lines as the pass read
// them, up to the pass's end (where a line without its line end is none). FALSE when the log changed.
bool ExcerptFromSource(CLogSource& source, uint64_t offset, CString& excerpt) {
    std::string pending, shown, matched;
    int appended = 0;
    // FALSE when the excerpt is complete.
    auto add = [&](std::string_view text) {
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const std::string_view expanded = ExpandedTabs(text, matched);
        if (appended > 0 && OpensTransaction(expanded))  // the next transaction: this one had no End
            return false;
        excerpt += CString(ShownTabs(text, shown));
        excerpt += "\r\n";
        if (EndsExcerpt(expanded, appended == 0))
            return false;
        if (++appended == kMaxExcerptLines) {
            excerpt += "\r\n    :\r\n    :\r\n    :\r\n";
            return false;
        }
        return true;
    };
    const uint64_t end = source.PassSize();
    for (uint64_t at = offset; at < end;) {
        std::string_view chunk;
        if (!source.Read(at, (uint32_t)std::min<uint64_t>(CLogSource::kWindow, end - at), chunk))
            return FALSE;
        at += chunk.size();
        size_t from = 0;
        for (size_t lf; (lf = chunk.find('\n', from)) != std::string_view::npos; from = lf + 1) {
            std::string_view text = chunk.substr(from, lf - from);
            if (!pending.empty())
                text = pending.append(text);
            const bool more = add(text);
            pending.clear();
            if (!more)
                return source.LastState() != CLogSource::kChanged;
        }
        pending.append(chunk.substr(from));
    }
    return source.LastState() != CLogSource::kChanged;
}

bool LineHolds(std::string_view line, const CVeltrinAnalysis::RowLineClaim& claim) {
    const std::string folded = Folded(line);
    for (const CString& text : claim.texts) {
        const std::string part = Folded(text.str());
        if (!part.empty() && folded.find(part) == std::string::npos)
            return false;
    }
    return true;
}
}  // namespace

BOOL CVeltrinAnalysis::RowLineClaimOf(int row, RowLineClaim& claim) const {
    const gxListModel& list = const_cast<CVeltrinAnalysis*>(this)->List();
    if (row < 0 || row >= list.GetItemCount() || list.IsLogRow(row))
        return FALSE;
    const ReportKind kind = m_listKind;
    if (IsMarkerRow(kind, list, row))
        return FALSE;
    // The line's number (where a statement's row names its bind line, the line it starts at), and what
    // its layout says that line holds. A row that says nothing of its line leaves nothing to check.
    const ColumnRole lineRole =
        ColumnOfRole(kind, ColumnRole::StartLine) >= 0 ? ColumnRole::StartLine : ColumnRole::Line;
    claim.line = std::atol(RowCell(kind, list, row, lineRole));
    if (claim.line <= 0)
        return FALSE;
    claim.texts.clear();
    for (const CString& text : RowLineTexts(kind, list, row))
        if (!text.IsEmpty())
            claim.texts.push_back(text);
    return !claim.texts.empty();
}

CVeltrinAnalysis::LineCheck CVeltrinAnalysis::CheckRowLine(LPCTSTR path, const RowLineClaim& claim) const {
    LogLineReader reader;
    if (!reader.Open(path))
        return LineCheck::Unreadable;
    std::string_view line;
    while (reader.NextLine(line)) {
        if (reader.GetLineNumber() == claim.line)
            return LineHolds(line, claim) ? LineCheck::Holds : LineCheck::Changed;
    }
    return reader.GetStatus() == LogLineReader::ReadFailed ? LineCheck::Unreadable : LineCheck::Changed;
}

CString CVeltrinAnalysis::LogChangedPadText(LPCTSTR path) {
    CString text;
    text.Format("The log has changed since this list was made:\r\n%s", path);
    return text;
}

void CVeltrinAnalysis::LoadQServerExcerpt(LPCTSTR logName, LPCTSTR lineNumber, const RowLineClaim* claim,
                                          int row) {
    // A row that names a log leads to its lines or to a note on that log (changed, replaced, unreadable);
    // either goes to the pad, and the pad bar is brought back when it was hidden.
    CString path = JoinPath(m_csBaseFolder, logName);
    ClearPadText();
    Host().Pause(100);
    if (!logName || !*logName) {
        m_series.padText = kNotAvailable;
        ShowPadText(m_series.padText);
        return;
    }
    const long start = std::atol(lineNumber ? lineNumber : "");
    // The list's rows point into this log: once it was rewritten or replaced, what the path holds now is
    // not what the row was made from.
    gxListModel& list = List();
    if (list.HasLogSource() && list.LogSourcePath() == path) {
        const CLogSource::State state = list.CheckLog();
        uint64_t offset = 0;
        uint32_t length = 0;
        if (state != CLogSource::kChanged && list.GetLogRowPlace(row, offset, length)) {
            // The row's line as the pass read it, through the descriptor the list keeps: the same
            // lines as the list shows, even when the log was deleted or replaced since.
            CString excerpt;
            try {
                if (!ExcerptFromSource(*list.GetLogSource(), offset, excerpt)) {
                    list.CheckLog();
                    m_series.padText = LogChangedPadText(path);
                    ShowOutputBarOnce();
                    ShowPadText(m_series.padText);
                    return;
                }
            } catch (CException* e) {  // an excerpt too large for memory: show none
                e->Delete();
                excerpt.Empty();
            } catch (const std::bad_alloc&) {
                excerpt.Empty();
            }
            m_series.padText = excerpt.IsEmpty() ? CString(kNotAvailable) : excerpt;
            ShowOutputBarOnce();
            ShowPadText(m_series.padText);
            return;
        }
        if (state == CLogSource::kChanged || state == CLogSource::kReplaced) {
            if (state == CLogSource::kChanged)
                m_series.padText = LogChangedPadText(path);
            else
                m_series.padText.Format("The log was replaced after this list was made:\r\n%s",
                                        (LPCTSTR)path);
            ShowOutputBarOnce();
            ShowPadText(m_series.padText);
            return;
        }
    }

    LogLineReader reader;
    if (!reader.Open(path)) {  // gone or unreadable since it was loaded: the pad says so
        m_series.padText.Format("The log cannot be read:\r\n%s\r\n%s", (LPCTSTR)path, reader.OpenFailure());
        ShowOutputBarOnce();
        ShowPadText(m_series.padText);
        return;
    }
    CString excerpt;
    // The rows after it in the list that name later lines of the excerpt's stretch, in the list's order
    // while their lines follow on. Lines taken out of the log or put in after the row's own line leave that
    // line as it was, but no longer what those rows say: the excerpt would otherwise run on into another
    // transaction, or stop short at the log's new end.
    std::vector<RowLineClaim> later;
    if (claim && row >= 0) {
        const long limit = std::max(start, claim->line) + kMaxExcerptLines;
        long last = claim->line;
        RowLineClaim next;
        // In a list of several logs the rows of another log end the stretch: their lines are that log's.
        const bool files = ColumnOfRole(m_listKind, ColumnRole::File) >= 0;
        const CString file = files ? RowCell(m_listKind, list, row, ColumnRole::File) : CString();
        for (int r = row + 1, n = List().GetItemCount(); r < n && r <= row + kMaxExcerptLines; ++r) {
            if (files && RowCell(m_listKind, list, r, ColumnRole::File) != file)
                break;
            if (!RowLineClaimOf(r, next))
                continue;
            if (next.line < last || next.line > limit)
                break;
            last = next.line;
            later.push_back(next);
        }
    }
    size_t nextLater = 0;
    bool laterHold = true;
    // The claimed line may come after the excerpt's first (a statement's start after its binds).
    bool claimHolds = claim == nullptr;
    auto checkClaim = [&](std::string_view line) {
        const long number = reader.GetLineNumber();
        if (claim && number == claim->line)
            claimHolds = LineHolds(line, *claim);
        for (; nextLater < later.size() && later[nextLater].line <= number; ++nextLater)
            if (later[nextLater].line == number && !LineHolds(line, later[nextLater]))
                laterHold = false;
    };
    try {
        int appended = 0;
        std::string matched, shown;
        std::string_view line;
        bool ended = true;  // the log's end came before the excerpt's
        while (reader.NextLine(line)) {
            checkClaim(line);
            if (reader.GetLineNumber() < start)
                continue;
            // The pad shows the log's own letters; the end is found as the expanded line has it. A
            // transaction without an End ends where the next one starts.
            const std::string_view expanded = ExpandedTabs(line, matched);
            if (appended > 0 && OpensTransaction(expanded)) {
                ended = false;
                break;
            }
            excerpt += CString(ShownTabs(line, shown));
            excerpt += "\r\n";
            if (EndsExcerpt(expanded, appended == 0)) {
                ended = false;
                break;
            }
            if (++appended == kMaxExcerptLines) {
                excerpt += "\r\n    :\r\n    :\r\n    :\r\n";
                ended = false;
                break;
            }
        }
        while (claim && reader.GetLineNumber() < claim->line && reader.NextLine(line))
            checkClaim(line);
        // Rows of lines past the log's end: it was cut short since the list was made.
        if (ended && nextLater < later.size() && reader.GetStatus() != LogLineReader::ReadFailed)
            laterHold = false;
    } catch (CException* e) {  // an excerpt too large for memory: show none
        e->Delete();
        excerpt.Empty();
    } catch (const std::bad_alloc&) {
        excerpt.Empty();
    }
    if (!claimHolds || !laterHold) {
        m_series.padText = LogChangedPadText(path);
        ShowOutputBarOnce();
        ShowPadText(m_series.padText);
        reader.Close();
        return;
    }
    m_series.padText = excerpt.IsEmpty() ? CString(kNotAvailable) : excerpt;
    ShowOutputBarOnce();
    ShowPadText(m_series.padText);
    reader.Close();
}
