#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/DecimalText.h"
#include "analysis/Export.h"
#include "analysis/ImportFrame.h"
#include "analysis/ReportLayouts.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "controls/model/gxListModel.h"

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimmedEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Reads the fields of CSV lines into rows of the list. A field is cut at the delimiter and its trailing
// blanks dropped; its leading blanks stay (the export writes an indented cell, such as a line of a
// statement, without quotes, and it comes back indented). A field that begins with a double quote runs
// to the closing quote, across delimiters and line ends, with doubled quotes read as one, and is taken
// exactly. The n-th field of a row goes to the column of the header's n-th field; a field under an empty
// header field has no column and is dropped (an exported list writes its hidden columns that way, empty
// in the header and in every row). A row takes the fields of as many lines as it needs to reach the
// header's last caption; fields beyond it are dropped.
class CsvRows {
public:
    // columnOfField: the list column of each header field, -1 for an empty one.
    CsvRows(gxListModel& list, char delimiter, std::vector<int> columnOfField)
        : m_list(list), m_delim(delimiter), m_columnOfField(std::move(columnOfField)) {
        while (!m_columnOfField.empty() && m_columnOfField.back() < 0)
            m_columnOfField.pop_back();
    }

    // One line without its end; crlf: it ended in CR LF (kept inside a quoted value).
    void AddLine(std::string_view line, bool crlf) {
        if (!m_inQuote && line.empty())
            return;  // a blank line holds no field
        if (!m_rowOpen) {
            CString number;
            number.Format("%ld", (long)m_row + 1);
            m_list.AddItem(m_row, 0, number);
            m_rowOpen = true;
            m_nextField = 0;
        }
        size_t pos = 0;
        for (;;) {
            if (m_inQuote) {
                if (!ReadQuoted(line, pos, crlf))
                    return;  // the value goes on with the next line
            } else {
                size_t start = pos;
                while (start < line.size() && line[start] != m_delim && IsBlank(line[start]))
                    ++start;
                if (start < line.size() && line[start] == '"') {
                    m_inQuote = true;
                    m_value.clear();
                    pos = start + 1;
                    continue;
                }
                size_t end = std::min(line.find(m_delim, pos), line.size());
                AddCell(TrimmedEnd(line.substr(pos, end - pos)));
                pos = end;
            }
            if (pos >= line.size())
                break;
            ++pos;  // past the delimiter: another field follows, empty when the line ends here
        }
        if (m_nextField >= m_columnOfField.size()) {
            ++m_row;
            m_rowOpen = false;
        }
    }

    // The end of the file: a quoted value that never closed keeps what it collected.
    void Flush() {
        if (m_inQuote) {
            m_inQuote = false;
            AddCell(m_value);
        }
    }

    bool InQuote() const { return m_inQuote; }
    // Rows completed or begun.
    int32_t Rows() const { return m_row + (m_rowOpen ? 1 : 0); }
    int32_t CompletedRows() const { return m_row; }

private:
    // Continues the quoted value from pos. FALSE when the line ended inside it; TRUE with pos at the
    // delimiter after it (or the line's end) when it closed.
    bool ReadQuoted(std::string_view line, size_t& pos, bool crlf) {
        size_t i = pos;
        while (i < line.size()) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    m_value += '"';
                    i += 2;
                    continue;
                }
                // Closed: what stands between the closing quote and the delimiter stays, trimmed.
                size_t end = std::min(line.find(m_delim, i + 1), line.size());
                m_value.append(Trimmed(line.substr(i + 1, end - i - 1)));
                m_inQuote = false;
                AddCell(m_value);
                pos = end;
                return true;
            }
            m_value += line[i++];
        }
        m_value += crlf ? "\r\n" : "\n";
        pos = line.size();
        return false;
    }

    void AddCell(std::string_view text) {
        const size_t field = m_nextField++;
        if (field < m_columnOfField.size() && m_columnOfField[field] >= 0)
            m_list.AddItem(m_row, m_columnOfField[field], std::string(text).c_str());
    }

    gxListModel& m_list;
    char m_delim;
    int32_t m_row = 0;
    bool m_rowOpen = false;
    std::vector<int> m_columnOfField;
    size_t m_nextField = 0;
    bool m_inQuote = false;
    std::string m_value;
};

// The fields of a CSV header line, quoted ones unquoted, empty ones included.
std::vector<std::string> HeaderFields(std::string_view line, char delim) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos <= line.size()) {
        size_t start = pos;
        while (start < line.size() && line[start] != delim && IsBlank(line[start]))
            ++start;
        std::string field;
        size_t end;
        if (start < line.size() && line[start] == '"') {
            size_t i = start + 1;
            for (; i < line.size(); ++i) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                field += line[i];
            }
            end = std::min(line.find(delim, std::min(i, line.size())), line.size());
        } else {
            end = std::min(line.find(delim, pos), line.size());
            field = std::string(Trimmed(line.substr(pos, end - pos)));
        }
        fields.push_back(std::move(field));
        pos = end + 1;
    }
    return fields;
}
}  // namespace

LRESULT CVeltrinAnalysis::ExportListViewToCsv(WPARAM wParam, LPARAM) {
    const char* proposed = reinterpret_cast<const char*>(wParam);
    m_csExportFileName.Format("%s.csv", proposed ? proposed : "");
    // A list whose log changed after the list was made holds a placeholder in every cell cut from the
    // log: the user hears it before such a file is written.
    gxListModel& list = List();
    if (list.HasLogSource() && list.CheckLog() == CLogSource::kChanged) {
        CString text;
        text.Format(
            "The log has changed since this list was made:\r\n%s\r\n\r\nIts lines are no longer in the "
            "list: the export holds \"%s\" in their place.\r\n\r\nExport the list anyway?",
            (LPCTSTR)list.LogSourcePath(), gxListModel::kLogChangedText);
        if (m_pHost->MessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_SETFOREGROUND) != IDYES)
            return 0;
    }
    CExport exporter(&list, m_pHost, &m_csExportFileName);
    if (exporter.ExportToCsv() && m_pHost->GetProfileInt("Settings", "LaunchExcelOnExport", 0) == 1)
        m_pHost->OpenWithAssociatedApp(m_csExportFileName, FALSE);
    return 0;
}

LRESULT CVeltrinAnalysis::ImportCsvToListView(WPARAM, LPARAM) {
    ReceiveRequest();
    const CString key = m_request.reportName;  // the document the main frame opened for this import
    CString setting = m_pHost->GetProfileString("Settings", "ImportDelimiter", ",");
    const char delim = setting == "T" ? '\t' : setting.IsEmpty() ? ',' : setting[0];
    _csImportDelimiter = CString(delim);

    CString folder = m_pHost->GetProfileString("Settings", "ImportDirectory", "");
    if (folder.IsEmpty())
        folder = "../data";
    // The imported list shows no log lines: the pad makes way for it until a row is clicked.
    HideOutputBarForList();
    CString path;
    if (!m_pHost->ChooseCsvFile(folder, path)) {
        m_pHost->PostToMainWindow(WM_LOGNOTAVAILABLE, 0, 0);
        return 0;
    }

    int slash = path.ReverseFind('/');
    const CString fileName = path.Mid(slash + 1);
    if (slash >= 0) {
        CString fileFolder = path.Left(slash);
        m_csImportFolder = fileFolder;
        m_pHost->WriteProfileString("Settings", "ImportDirectory", fileFolder);
        m_csCurAction.Format("ImportCsvToListView_%s", (LPCTSTR)fileName);
        // The frame's commands on this list (export, its layout) act on the file read.
        ChangePublishedRequest([&](ReportRequest& request) {
            request.baseFolder = fileFolder;
            request.action = m_csCurAction;
            request.reportName = fileName;
        });
        _csLogNameText = fileName;
    }

    CImportFrame frame(*this, "CVeltrinView::ImportCsvToListView", "Processing Import...");
    if (!frame.Open(path))
        return 0;
    CString upper = fileName;
    upper.MakeUpper();
    const bool csv = upper.Find(".CSV") >= 0;

    return frame.Run([&]() -> int32_t {
        gxListModel& list = List();
        CString line;
        bool crlf = false;
        int32_t rows = 0;
        if (csv) {
            // Empty header fields give no column: the "Records" column and one per caption.
            std::vector<int> columnOfField;
            if (frame.NextLine(line)) {
                frame.AddRecordsCaption();
                for (const std::string& field : HeaderFields(line.str(), delim)) {
                    const std::string_view caption = Trimmed(field);
                    if (caption.empty()) {
                        columnOfField.push_back(-1);
                        continue;
                    }
                    if (frame.CaptionCount() >= 10) {
                        frame.Fail("This File Exceeds Ten(10) Columns of Data!");
                        return 0;
                    }
                    columnOfField.push_back(frame.CaptionCount());
                    frame.AddCaption(CString(caption));
                }
                frame.SetUpColumns();
            }
            CsvRows reader(list, delim, std::move(columnOfField));
            while (frame.NextLine(line, &crlf)) {
                reader.AddLine(line.str(), crlf);
                if (!reader.InQuote())
                    frame.Step(reader.CompletedRows());
            }
            if (frame.NotText())
                return 0;
            reader.Flush();
            rows = reader.Rows();
        } else {
            const ReportKindInfo& text = KindInfo(ReportKind::Import);
            list.SetLayout(m_csCurAction, CaptionsOf(text), TypesOf(text));
            RestoreColumnWidths(m_csReportType);
            while (frame.NextLine(line)) {
                if (!line.IsEmpty()) {
                    const CDecimalText number(rows + 1);
                    std::string_view cells[(int)TextImportColumn::Count];
                    cells[(int)TextImportColumn::Record] = number.View();
                    cells[(int)TextImportColumn::Content] = line.GetString();  // up to a NUL, as a C text
                    AddTextRow(list, rows, *text.columns, cells);
                    ++rows;
                }
                frame.Step(rows);
            }
            if (frame.NotText())
                return 0;
        }
        return frame.Finish(rows, key, fileName, m_csImportFolder);
    });
}
