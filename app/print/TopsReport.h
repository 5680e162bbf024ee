// CTopsReport: the rows of a report list as a ruled table whose columns keep the list's width
// proportions as far as the page allows: every column is at least as wide as its widest text (and its
// caption's longest word); where the page cannot hold them all, the widest columns share what is left
// and their texts wrap, the row growing to hold them. Under a header with the print date, the page
// number, the title and the captions, followed by the record count and a wrapped text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/print/Report.h"

class gxListModel;

class CTopsReport : public Report {
public:
    CTopsReport(const gxListModel* list, PrintEngine* engine, LPCTSTR title, LPCTSTR fileText);

    int Body() override;
    // One row of the table a piece, then the record count and the file text.
    BOOL BodyStep(int& result) override;
    void Begin() override;
    void PageHeader() override;
    // The table's column rules of the page, from its first row to its last.
    void PageFooter() override;

    // Prints a text in lines of at most 98 characters, each followed by a line feed.
    void PrintWrapped(const CString& text);

    const gxListModel* m_pList;
    CString m_csTitle;
    CString m_csFileText;
    int m_nColumns = 0;
    int m_nPage = 0;
    double m_dPageWidth = 8.0;
    int m_nTotalWidth = 0;  // pixels
    double m_dScale = 0;    // inches per pixel
    double m_dLeftMargin = 0.1;
    // Told of the rows laid out (done of total, two steps a row); FALSE stops the report, which then
    // says it was cancelled. Called every few hundred rows.
    std::function<BOOL(int done, int total)> m_fnProgress;
    BOOL m_bCancelled = FALSE;
    // The printed columns (inches): left edges and widths; a column the list hides has no text.
    std::vector<double> m_colLeft, m_colWidth;

private:
    // The table font: "normal" in landscape, "normal10" in portrait.
    CString TableFont() const;
    void PrintRow(int row);
    // A cell's printed text: at most 256 characters, tabs expanded, a path in a " File " column cut
    // from the left.
    std::string CellText(int row, int column) const;
    // The width of a text in the table font, in inches.
    double TextWidth(const std::string& text) const;
    // A text broken into lines no wider than `inches`: at blanks where it can, else inside a word.
    std::vector<std::string> WrapLines(const std::string& text, double inches) const;
    // Measures the printed rows and sets the printed columns; FALSE when cancelled.
    BOOL LayOutColumns();
    // The rows printed: the selected ones, or all.
    std::vector<int> PrintedRows() const;
    BOOL Progress(int done);
    BOOL StoppedShort() const override { return m_bCancelled; }

    std::vector<int> m_charWidth;  // thousandths of an inch, by byte, in the table font
    int m_nProgressTotal = 0;
    std::vector<int> m_rows;  // the rows printed, taken when the columns are laid out
    size_t m_nNextRow = 0;    // the next of them the body lays out
    bool m_bBodyStarted = false;
    int m_nCaptionLines = 0;  // lines of the tallest caption; 0 before the first page
    double m_dTableTop = -1;     // the current page's first row top; -1 before a row
    double m_dTableBottom = -1;  // and its last row's bottom
};
