/*
 * Writes the rows of a list model to a CSV file the user picks. ExportToCsv starts the file dialog
 * in the remembered export folder and saves the chosen folder for next time. It then builds a
 * header line of column names and one line per row, and hands each to a CFileWriterThread as raw
 * bytes; AppendField quotes cells that need it. A failed read of a row, a failed write or a failed
 * allocation aborts the file and is shown in the host's message box.
 */
#include "analysis/Export.h"

#include "platform/base/Exceptions.h"

#include <new>

#include <string>

#include "analysis/AnalysisHost.h"
#include "analysis/FileWriterThread.h"
#include "controls/model/gxListModel.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"

namespace {
// Ends the wait cursor on every way out.
class WaitCursor {
public:
    explicit WaitCursor(IAnalysisHost* host) : m_host(host) { m_host->BeginWaitCursor(); }
    ~WaitCursor() { m_host->EndWaitCursor(); }

private:
    IAnalysisHost* m_host;
};
}  // namespace

CExport::CExport(gxListModel* list, IAnalysisHost* host, CString* fileName)
    : m_pList(list), m_pHost(host), m_pFileName(fileName), m_nColumnCount(list->GetColumnCount()) {}

// A cell holding a comma, quote, CR or LF is wrapped in quotes with each quote doubled, so a"b,c
// becomes "a""b,c"; any other cell goes in as it is.
void CExport::AppendField(std::string& line, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(cell);
        return;
    }
    line += '"';
    for (char c : cell) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void CExport::ReportFileError(const CException& error) {
    char text[1024];
    error.GetErrorMessage(text, sizeof text);
    m_pHost->MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CExport::ExportToCsv() {
    CString folder = m_pHost->GetProfileString("ExportDirectory", "Directory", "");
    if (folder.IsEmpty())
        folder = "../data";
    CString path = *m_pFileName;
    if (!m_pHost->ChooseCsvFile(folder, path))
        return FALSE;

    WaitCursor cursor(m_pHost);
    // Only a name with no dot anywhere in the path gets the extension.
    if (path.Find('.') < 0)
        path += ".csv";
    *m_pFileName = path;
    // The folder is remembered only when the path has a '/'.
    int slash = path.ReverseFind('/');
    if (slash >= 0)
        m_pHost->WriteProfileString("ExportDirectory", "Directory", path.Left(slash));

    // Binary, with the line ends written out: a line break inside a quoted cell stays as it is.
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
        ReportFileError(error);
        return FALSE;
    }
    // The rows go through the report writer, so a huge export leaves the page cache as report logs do.
    bool written = true;
    CFileException failure;
    try {
        CFileWriterThread writer(file);
        std::string line;
        // A column of width 1 or less writes an empty field but keeps its comma, so every line has
        // one field per column plus a trailing comma.
        for (int col = 0; col < m_nColumnCount; ++col) {
            if (m_pList->GetColumnWidth(col) > 1)
                AppendField(line, m_pList->GetColumnName(col).str());
            line += ',';
        }
        line += "\r\n";
        written = writer.AddRaw(line);
        const int rows = m_pList->GetItemCount();
        // The loop stops at the first failed AddRaw, since the writer drops everything after its
        // first failure.
        for (int row = 0; row < rows && written; ++row) {
            line.clear();
            for (int col = 0; col < m_nColumnCount; ++col) {
                if (m_pList->GetColumnWidth(col) > 1)
                    AppendField(line, m_pList->GetItemTextView(row, col));
                line += ',';
            }
            line += "\r\n";
            written = writer.AddRaw(line);
        }
        // Drain runs even after a failure so that the thread is idle. The && keeps an earlier
        // failure, and the error is read while the writer still exists.
        written = writer.Drain() && written;
        if (!written)
            failure = writer.Failure();
    } catch (CException* e) {  // a row that could not be read
        file.Abort();
        ReportFileError(*e);
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        file.Abort();
        ReportFileError(CMemoryException());
        return FALSE;
    }
    if (!written) {
        file.Abort();
        ReportFileError(failure);
        return FALSE;
    }
    // Close flushes, so a late write error can still throw here.
    try {
        file.Close();
    } catch (CException* e) {
        file.Abort();
        ReportFileError(*e);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
