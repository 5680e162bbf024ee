#include "app/print/TopsReport.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <string_view>

#include "app/print/PrintEngine.h"
#include "controls/model/gxListModel.h"
#include "platform/gdi/CharWidth.h"
#include "platform/gdi/Gdi.h"

namespace {
constexpr double kRowHeight = 0.15;
constexpr int kMaxCellText = 256;
constexpr int kWrapWidth = 98;
constexpr double kCellInset = 0.01;  // inches on each side of a cell's text
constexpr int kTabStop = 8;
constexpr int kProgressRows = 256;

// What the measure leaves to the printer: its glyphs are placed on its own dots, a little wider.
double PrintedWidth(double measured) {
    return measured * 1.03 + 2 * kCellInset + 0.02;
}
// The measured width a text may have to fit a column of `inches`.
double UsableWidth(double inches) {
    return std::max(0.0, (inches - 2 * kCellInset - 0.02) / 1.03);
}

// Tabs to blanks up to the next stop of 8; line breaks to blanks.
std::string ExpandTabs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t') {
            do
                out += ' ';
            while (out.size() % kTabStop != 0);
        } else {
            out += c == '\r' || c == '\n' ? ' ' : c;
        }
    }
    return out;
}

// A caption as the page prints it: tabs expanded, without the blanks the list pads it with for the screen.
// A padded caption is wider than the column made to hold its words: the word break would put its leading
// blank on a line of its own and drop the caption a line below the others.
std::string PrintedCaption(const CString& name) {
    std::string caption = ExpandTabs(std::string_view(name.GetString()));
    const size_t first = caption.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

// The lines a caption takes when the page breaks it at blanks to fit `inches`, measured with the
// report's face at `points` in thousandths of an inch, as the page draws it.
int CaptionLines(const CString& text, double inches, int points) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT font = ::CreateFont(-(points * 1000 / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              _csPrintFontFace);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT r{0, 0, std::max(1, (int)(inches * 1000)), 0};
    int height = ::DrawText(dc, text, text.GetLength(), &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    return tm.tmHeight > 0 ? std::max(1, (height + tm.tmHeight / 2) / tm.tmHeight) : 1;
}
}  // namespace

CTopsReport::CTopsReport(const gxListModel* list, PrintEngine* engine, LPCTSTR title, LPCTSTR fileText)
    : Report(engine), m_pList(list), m_csTitle(title), m_csFileText(fileText) {
    m_nColumns = list ? list->GetColumnCount() : 0;
    for (int c = 0; c < m_nColumns; ++c)
        m_nTotalWidth += std::max(0, list->GetColumnWidth(c));
    if (_bLandscape) {
        m_dPageWidth = 10.0;
        SetLandscape();
    }
    // Without any width the table is left out (no scale to divide by).
    m_dScale = m_nTotalWidth > 0 ? (m_dPageWidth - 2 * m_dLeftMargin) / m_nTotalWidth : 0;
}

CString CTopsReport::TableFont() const {
    return m_pEngine->m_bLandscape ? "normal" : "normal10";
}

BOOL CTopsReport::Progress(int done) {
    if (m_bCancelled)
        return FALSE;
    if (m_fnProgress && !m_fnProgress(done, m_nProgressTotal))
        m_bCancelled = TRUE;
    return !m_bCancelled;
}

std::vector<int> CTopsReport::PrintedRows() const {
    std::vector<int> rows;
    if (!m_pList)
        return rows;
    if (m_pList->GetNextSelected(-1) != -1) {
        for (int row = m_pList->GetNextSelected(-1); row != -1; row = m_pList->GetNextSelected(row))
            rows.push_back(row);
    } else {
        rows.resize(m_pList->GetItemCount());
        for (int row = 0; row < (int)rows.size(); ++row)
            rows[row] = row;
    }
    return rows;
}

std::string CTopsReport::CellText(int row, int column) const {
    std::string_view cell = m_pList->GetItemTextView(row, column);
    std::string text = ExpandTabs(cell.substr(0, kMaxCellText));
    // A path is cut from the left so that its file name shows.
    int w = std::max(0, m_pList->GetColumnWidth(column));
    size_t fits = (size_t)(w / 6);
    if (m_pList->GetColumnName(column).Find(" File ") != -1 && text.size() > fits)
        text = "..." + (fits > 3 ? text.substr(text.size() - (fits - 3)) : std::string());
    return text;
}

double CTopsReport::TextWidth(const std::string& text) const {
    long sum = 0;
    for (unsigned char c : text)
        sum += m_charWidth.empty() ? 100 : m_charWidth[c];
    return sum / 1000.0;
}

std::vector<std::string> CTopsReport::WrapLines(const std::string& text, double inches) const {
    std::vector<std::string> lines;
    const long limit = std::max(1L, (long)(inches * 1000));
    size_t from = 0;
    while (from < text.size()) {
        long width = 0;
        size_t end = from, blank = std::string::npos;
        while (end < text.size()) {
            long next = width + (m_charWidth.empty() ? 100 : m_charWidth[(unsigned char)text[end]]);
            if (next > limit + 1 && end > from)
                break;
            width = next;
            if (text[end] == ' ')
                blank = end;
            ++end;
        }
        // At a blank where the line has one; inside the word where it has none.
        if (end < text.size() && blank != std::string::npos && blank > from && text[end] != ' ')
            end = blank + 1;
        std::string line = text.substr(from, end - from);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
        from = end;
        while (from < text.size() && text[from] == ' ')
            ++from;
    }
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

BOOL CTopsReport::LayOutColumns() {
    m_colLeft.assign(m_nColumns, m_dLeftMargin);
    m_colWidth.assign(m_nColumns, 0);
    if (!m_pList || m_nTotalWidth <= 0)
        return TRUE;
    // The widths of the table font as the page draws it (its height in thousandths of an inch).
    PrintFont font;
    font.m_nSize = m_pEngine->m_bLandscape ? 8 : 10;
    m_charWidth.assign(256, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT hfont = ::CreateFont(font.Height(), 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, _csPrintFontFace);
    HGDIOBJ old = ::SelectObject(dc, hfont);
    ::GetCharWidth(dc, 0, 255, m_charWidth.data());
    ::SelectObject(dc, old);
    ::DeleteObject(hfont);
    ::DeleteDC(dc);
    // A byte of a character beyond ASCII counts as wide as an 'M': never narrower than it prints.
    for (int c = 128; c < 256; ++c)
        m_charWidth[c] = std::max(m_charWidth[c], m_charWidth['M']);

    // What each shown column needs: its widest text, and its caption's longest word.
    std::vector<double> need(m_nColumns, 0);
    std::vector<int> shown;
    for (int c = 0; c < m_nColumns; ++c) {
        if (m_pList->GetColumnWidth(c) <= 1)
            continue;
        shown.push_back(c);
        std::string caption = PrintedCaption(m_pList->GetColumnName(c));
        size_t from = 0;
        while (from < caption.size()) {
            size_t blank = caption.find(' ', from);
            size_t end = blank == std::string::npos ? caption.size() : blank;
            need[c] = std::max(need[c], TextWidth(caption.substr(from, end - from)));
            from = end + 1;
        }
    }
    m_rows = PrintedRows();
    m_nNextRow = 0;
    const std::vector<int>& rows = m_rows;
    m_nProgressTotal = (int)std::min<size_t>(INT_MAX, rows.size() * 2);
    // Each cell measured as CellText prints it, without making that text: a tab counts the blanks it
    // expands to, and a number the list knows without its text counts its digits when all digits are
    // equally wide. A column that cuts paths makes the text.
    std::vector<char> cutsPaths(m_nColumns, 0);
    for (int c : shown)
        cutsPaths[c] = m_pList->GetColumnName(c).Find(" File ") != -1;
    auto width = [this](unsigned char c) { return m_charWidth.empty() ? 100L : (long)m_charWidth[c]; };
    bool digitsEven = true;
    for (char d = '1'; d <= '9'; ++d)
        digitsEven = digitsEven && width((unsigned char)d) == width('0');
    std::vector<long> widest(m_nColumns, 0);  // thousandths of an inch
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % kProgressRows == 0 && !Progress((int)i))
            return FALSE;
        for (int c : shown) {
            long sum = 0;
            size_t length = 0;
            bool number = false;
            if (cutsPaths[c]) {
                for (unsigned char ch : CellText(rows[i], c))
                    sum += width(ch);
            } else if (digitsEven && m_pList->GetItemTextShape(rows[i], c, length, number) && number) {
                sum = (long)std::min<size_t>(length, kMaxCellText) * width('0');
            } else {
                std::string_view cell = m_pList->GetItemTextView(rows[i], c).substr(0, kMaxCellText);
                size_t column = 0;
                for (unsigned char ch : cell) {
                    if (ch == '\t') {
                        const size_t blanks = kTabStop - column % kTabStop;
                        sum += (long)blanks * width(' ');
                        column += blanks;
                        continue;
                    }
                    sum += width(ch == '\r' || ch == '\n' ? ' ' : ch);
                    ++column;
                }
            }
            widest[c] = std::max(widest[c], sum);
        }
    }
    for (int c : shown)
        need[c] = std::max(need[c], widest[c] / 1000.0);
    for (int c : shown)
        need[c] = PrintedWidth(need[c]);

    // The list's proportions where every column gets what it needs; else the columns that need little
    // get it, and the others share the rest equally and wrap.
    double available = m_dPageWidth - 2 * m_dLeftMargin;
    for (int c = 0; c < m_nColumns; ++c)
        if (m_pList->GetColumnWidth(c) <= 1) {
            m_colWidth[c] = std::max(0, m_pList->GetColumnWidth(c)) * m_dScale;
            available -= m_colWidth[c];
        }
    double needed = 0;
    for (int c : shown)
        needed += need[c];
    if (needed <= available) {
        double total = 0, slack = 0;
        for (int c : shown) {
            m_colWidth[c] = std::max(need[c], m_pList->GetColumnWidth(c) * m_dScale);
            total += m_colWidth[c];
            slack += m_colWidth[c] - need[c];
        }
        if (total > available && slack > 0)
            for (int c : shown)
                m_colWidth[c] -= (total - available) * (m_colWidth[c] - need[c]) / slack;
    } else {
        std::vector<int> sharing = shown;
        double rest = available;
        for (bool moved = true; moved && !sharing.empty();) {
            moved = false;
            double share = rest / sharing.size();
            for (size_t k = 0; k < sharing.size();) {
                int c = sharing[k];
                if (need[c] <= share) {
                    m_colWidth[c] = need[c];
                    rest -= need[c];
                    sharing.erase(sharing.begin() + k);
                    moved = true;
                } else {
                    ++k;
                }
            }
        }
        for (int c : sharing)
            m_colWidth[c] = std::max(0.0, rest / sharing.size());
    }
    double x = m_dLeftMargin;
    for (int c = 0; c < m_nColumns; ++c) {
        m_colLeft[c] = x;
        x += m_colWidth[c];
    }
    return TRUE;
}

void CTopsReport::Begin() {
    m_pEngine->AddFont("normal", _csPrintFontFace, 8, 0);
    m_pEngine->AddFont("normal10", _csPrintFontFace, 10, 0);
    m_pEngine->AddFont("header", _csPrintFontFace, 14, 0);
    m_pEngine->SetCurrentFont("normal");
    m_rows.clear();
    m_nNextRow = 0;
    m_bBodyStarted = false;
    LayOutColumns();
}

void CTopsReport::PageHeader() {
    ++m_nPage;
    m_pEngine->SetCurrentFont("normal");
    m_pEngine->SetTextAlignment(1);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CString text;
    text.Format("Date Printed: %02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    m_pEngine->Text(m_dLeftMargin, m_dY, text, "DEFAULT");
    m_pEngine->SetTextAlignment(3);
    text.Format("Page %03d", m_nPage);
    m_pEngine->Text(m_dPageWidth - m_dLeftMargin, m_dY, text, "DEFAULT");
    LineFeed(1);
    m_dY += 0.03;
    m_pEngine->SetCurrentFont("header");
    m_pEngine->SetTextAlignment(2);
    if (!m_csTitle.IsEmpty()) {
        m_dY += 0.05;
        m_pEngine->Text(m_dPageWidth * 0.5, m_dY, m_csTitle, "DEFAULT");
    }
    LineFeed(2);

    CString font = TableFont();
    m_pEngine->SetCurrentFont(font);
    m_pEngine->SetTextAlignment(1);
    if (m_nTotalWidth <= 0 || (int)m_colWidth.size() != m_nColumns)
        return;
    // A caption that wraps takes as many lines as it needs; the first row comes below the longest.
    const int points = m_pEngine->m_bLandscape ? 8 : 10;
    std::vector<CString> captions(m_nColumns);
    for (int c = 0; c < m_nColumns; ++c)
        captions[c] = PrintedCaption(m_pList->GetColumnName(c)).c_str();
    if (m_nCaptionLines == 0) {  // the same on every page: measured once
        m_nCaptionLines = 1;
        for (int c = 0; c < m_nColumns; ++c)
            if (m_pList->GetColumnWidth(c) > 1)
                m_nCaptionLines = std::max(m_nCaptionLines, CaptionLines(captions[c], m_colWidth[c], points));
    }
    const int lines = m_nCaptionLines;
    for (int c = 0; c < m_nColumns; ++c)
        if (m_pList->GetColumnWidth(c) > 1)
            m_pEngine->TextRect(m_colLeft[c], m_dY, m_colLeft[c] + m_colWidth[c], m_dY + lines * kRowHeight,
                                captions[c], font);
    m_dY += (lines - 1) * kRowHeight;
}

void CTopsReport::PageFooter() {
    if (m_dTableTop < 0 || m_colWidth.empty())
        return;
    double right = m_colLeft.back() + m_colWidth.back();
    m_pEngine->Line(m_dLeftMargin, m_dTableBottom, right, m_dTableBottom);
    for (int c = 0; c < m_nColumns; ++c)
        for (double x : {m_colLeft[c], m_colLeft[c] + m_colWidth[c]})
            m_pEngine->Line(x, m_dTableTop, x, m_dTableBottom);
    m_dTableTop = m_dTableBottom = -1;
}

void CTopsReport::PrintRow(int row) {
    CString font = TableFont();
    // The lines of each cell: one, or as many as its text wraps to.
    std::vector<std::vector<std::string>> cells(m_nColumns);
    size_t lines = 1;
    for (int c = 0; c < m_nColumns; ++c) {
        if (m_pList->GetColumnWidth(c) <= 1)
            continue;
        std::string text = CellText(row, c);
        if (text.empty())
            continue;
        double usable = UsableWidth(m_colWidth[c]);
        if (TextWidth(text) <= usable + 1e-6) {  // a column as wide as its widest text holds it
            cells[c].push_back(std::move(text));
        } else {
            cells[c] = WrapLines(text, usable);
            // A row never outgrows a page: a cell of more lines ends its last one with "...".
            const size_t most = (size_t)std::max(1.0, (m_dPageHeight - m_dBottomMargin - 1.5) / kRowHeight);
            if (cells[c].size() > most) {
                cells[c].resize(most);
                cells[c].back() += "...";
            }
        }
        lines = std::max(lines, cells[c].size());
    }
    // A row that wraps goes whole onto the next page when it would pass the bottom.
    const double height = lines * kRowHeight;
    if (m_dTableTop >= 0 && m_dY + height > m_dPageHeight - m_dBottomMargin + kRowHeight + 1e-9)
        PageBreak();
    double right = m_colLeft.back() + m_colWidth.back();
    m_pEngine->Line(m_dLeftMargin, m_dY, right, m_dY);
    if (m_dTableTop < 0)
        m_dTableTop = m_dY;
    m_dTableBottom = m_dY + height;
    for (int c = 0; c < m_nColumns; ++c) {
        double left = m_colLeft[c] + kCellInset, cellRight = m_colLeft[c] + m_colWidth[c] - kCellInset;
        for (size_t i = 0; i < cells[c].size(); ++i)
            if (!cells[c][i].empty())
                m_pEngine->TextRect(left, m_dY + i * kRowHeight, cellRight, m_dY + (i + 1) * kRowHeight,
                                    cells[c][i].c_str(), font);
    }
    m_dY += height - kRowHeight;
    LineFeed(1);
}

int CTopsReport::Body() {
    int result = 0;
    while (!BodyStep(result))
        if (m_bCancelled)
            return 0;
    return result;
}

BOOL CTopsReport::BodyStep(int& result) {
    result = 0;
    if (!m_bBodyStarted) {
        m_pEngine->SetCurrentFont(TableFont());
        m_pEngine->SetTextAlignment(1);
        if (m_bCancelled)
            return TRUE;
        m_bBodyStarted = true;
        if (!m_pList || m_nTotalWidth <= 0 || (int)m_colWidth.size() != m_nColumns)
            m_nNextRow = m_rows.size();  // no table
    }
    if (m_nNextRow < m_rows.size()) {
        const size_t i = m_nNextRow;
        if (i % kProgressRows == 0 && !Progress((int)std::min<size_t>(INT_MAX, m_rows.size() + i)))
            return FALSE;  // the row is laid out when the report goes on
        PrintRow(m_rows[i]);
        ++m_nNextRow;
        return FALSE;
    }
    LineFeed(2);
    CString records;
    records.Format("Records: %d", m_pList ? m_pList->GetItemCount() : 0);
    PrintWrapped(records);
    LineFeed(2);
    PrintWrapped(m_csFileText);
    result = 1;
    return TRUE;
}

void CTopsReport::PrintWrapped(const CString& text) {
    double x = m_dLeftMargin * m_dScale + 0.05;
    CString line;
    auto flush = [&]() {
        m_pEngine->Text(x, m_dY, line, "DEFAULT");
        LineFeed(1);
        line.Empty();
    };
    int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\r') {
            flush();
            continue;
        }
        line += c;
        if (c == ' ') {
            int word = 0;
            while (i + 1 + word < length && text[i + 1 + word] != ' ' && text[i + 1 + word] != '\r')
                ++word;
            if (line.GetLength() + word >= kWrapWidth)
                flush();
        } else if (line.GetLength() >= kWrapWidth) {
            flush();
        }
    }
    if (!line.IsEmpty())
        m_pEngine->Text(x, m_dY, line, "DEFAULT");
}
