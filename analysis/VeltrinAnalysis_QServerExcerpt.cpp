// The part of a QServer log that belongs to a list row: from the row's line to the end of its
// transaction, shown on the view's pad page.
#include <cstdlib>
#include <new>
#include <string_view>

#include "analysis/LogLineReader.h"
#include "analysis/VeltrinAnalysis.h"
#include "controls/model/gxListModel.h"
#include "core/TextHelpers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/JoinPath.h"

namespace {
const char kNotAvailable[] = "<N/A> - QServer Log information not available.";
constexpr int kMaxExcerptLines = 2000;
}  // namespace

void CVeltrinAnalysis::LoadQServerExcerpt(LPCTSTR logName, LPCTSTR lineNumber) {
    CString path = JoinPath(m_csBaseFolder, logName);
    ClearPadText();
    Host().Pause(100);
    if (!logName || !*logName) {
        m_csPadText = kNotAvailable;
        ShowPadText(m_csPadText);
        return;
    }
    const long start = std::atol(lineNumber ? lineNumber : "");
    // The list's rows point into this log: once it was rewritten or replaced, what the path holds now is
    // not what the row was made from.
    gxListModel& list = List();
    if (list.HasLogSource() && list.LogSourcePath() == path) {
        const CLogSource::State state = list.CheckLog();
        if (state == CLogSource::kChanged || state == CLogSource::kReplaced) {
            m_csPadText.Format("%s:\r\n%s",
                               state == CLogSource::kChanged ? "The log has changed since this list was made"
                                                             : "The log was replaced after this list was made",
                               (LPCTSTR)path);
            ShowPadText(m_csPadText);
            return;
        }
    }

    LogLineReader reader;
    if (!reader.Open(path)) {  // gone or unreadable since it was loaded: the pad says so
        m_csPadText.Format("The log cannot be read:\r\n%s\r\n%s", (LPCTSTR)path, reader.OpenFailure());
        ShowPadText(m_csPadText);
        return;
    }
    CString excerpt;
    try {
        int appended = 0;
        std::string matched, shown;
        std::string_view line;
        while (reader.NextLine(line)) {
            if (reader.GetLineNumber() < start)
                continue;
            // The pad shows the log's own letters; the end is found as the expanded line has it.
            excerpt += CString(ShownTabs(line, shown));
            excerpt += "\r\n";
            if (ExpandedTabs(line, matched).find("| End ") != std::string_view::npos)
                break;
            if (++appended == kMaxExcerptLines) {
                excerpt += "\r\n    :\r\n    :\r\n    :\r\n";
                break;
            }
        }
    } catch (CException* e) {  // an excerpt too large for memory: show none
        e->Delete();
        excerpt.Empty();
    } catch (const std::bad_alloc&) {
        excerpt.Empty();
    }
    m_csPadText = excerpt.IsEmpty() ? CString(kNotAvailable) : excerpt;
    ShowOutputBarOnce();
    ShowPadText(m_csPadText);
    reader.Close();
}
