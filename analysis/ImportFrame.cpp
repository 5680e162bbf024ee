/*
 * Reads a text file line by line into the analysis view's list for an import pass. Open clears the
 * list and opens the file. The caller builds the column names and types with AddRecordsCaption and
 * AddCaption and applies them with SetUpColumns. It pulls lines with NextLine, calls Step for
 * progress, and ends with Finish or Fail. Run runs the caller's body through the pass and aborts
 * the file afterwards, whichever way the body ended.
 */
#include "analysis/ImportFrame.h"

#include "analysis/AppMaps.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"

CImportFrame::CImportFrame(CVeltrinAnalysis& view, LPCTSTR method, LPCTSTR statusText)
    : m_view(view), m_pass(view, method, statusText, "Importing Content...") {}

BOOL CImportFrame::Open(LPCTSTR path) {
    m_pass.OpenWait(path);  // the pass frame has shown the record count of 0 already
    m_view.List().ResetList();
    CFileException error;
    if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        char text[1024];
        error.GetErrorMessage(text, sizeof text);
        m_pass.Abandon(text);
        m_pass.TraceAbort();
        return FALSE;
    }
    _csFileOpenName = path;
    return TRUE;
}

BOOL CImportFrame::NextLine(CString& line, bool* crlf) {
    // Reading stops when the pass's continue flag is cleared, the file is not open, or there are
    // no more lines.
    if (!*m_pass.ContinueFlag() || !m_file.IsOpen() || !m_file.ReadString(line))
        return FALSE;
    ++m_lines;
    // A line starting with a NUL marks the file as not text: the pass fails and the file is
    // aborted.
    if (line.GetLength() > 0 && line[0] == '\0') {
        m_notText = true;
        CString text;
        text.Format("Unable to read the file (not ANSI text format)!\r\n%s", (LPCTSTR)m_pass.Path());
        Fail(text);
        return FALSE;
    }
    // The CR is removed so callers see the bare line, and crlf tells them whether it was there.
    bool cr = line.GetLength() > 0 && line[line.GetLength() - 1] == '\r';
    if (cr)
        line.str().pop_back();
    if (crlf)
        *crlf = cr;
    return TRUE;
}

void CImportFrame::AddRecordsCaption() {
    m_names += " Records  |";
    m_types += "MCL_ALPHA|";
    ++m_columns;
}

void CImportFrame::AddCaption(LPCTSTR caption) {
    // The list keeps at most kMaxField characters of a caption, the blanks around it included; a '|'
    // would split the column in two.
    std::string text(caption ? caption : "");
    for (char& c : text)
        if (c == '|')
            c = ' ';
    // Four characters are kept free for the two blanks added on each side of the caption.
    const size_t room = (size_t)gxListModel::kMaxField - 4;
    if (text.size() > room)
        text.resize(room);
    m_names += "  ";
    m_names += text.c_str();
    m_names += "  |";
    m_types += "MCL_ALPHA|";
    ++m_columns;
}

void CImportFrame::SetUpColumns() {
    m_view.List().SetLayout(m_view.m_csCurAction, m_names, m_types);
    m_view.RestoreColumnWidths(m_view.m_csReportType);
}

void CImportFrame::Step(int32_t rows, LPCTSTR statusText) {
    // Progress is shown only on the lines the pass picks as steps.
    if (!m_pass.IsStep(m_lines))
        return;
    if (statusText)
        m_view.ShowStatusText(statusText);
    m_pass.ShowProgress("Importing Content...", m_lines, rows);
}

void CImportFrame::Fail(LPCTSTR message) {
    m_file.Abort();
    m_pass.Abandon(message);
}

int32_t CImportFrame::Finish(int32_t rows, LPCTSTR key, LPCTSTR file, LPCTSTR folder) {
    m_file.Abort();  // read only: nothing to flush
    m_pass.Complete(rows);
    IMPObj record;
    record.m_csFile = file;
    record.m_csFolder = folder;
    // The imported list is registered under key with its file and folder.
    g_mapImportedLists.Add(key, record);
    m_pass.TraceEnd();
    return rows;
}

int32_t CImportFrame::Run(const std::function<int32_t()>& body) {
    int32_t rows = m_pass.Run(body);
    m_file.Abort();
    return rows;
}
