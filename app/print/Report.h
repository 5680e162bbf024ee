// Report: lays out the pages of a print script. It keeps the vertical position (inches from the page
// top), breaks pages when a line feed passes the bottom margin and asks its subclass for each page's
// header and for the body.
#pragma once

#include "platform/base/String.h"

class PrintEngine;

class Report {
public:
    explicit Report(PrintEngine* engine) : m_pEngine(engine) {}
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Moves down n lines of 0.15 inch; past the bottom margin a new page starts.
    virtual void LineFeed(int lines);
    virtual int Body() = 0;
    // Lays out a piece of the body (a report that can be laid out in pieces lays out a row or a few);
    // TRUE once the body is done, with its result. A body laid out at once is one piece.
    virtual BOOL BodyStep(int& result) {
        result = Body();
        return TRUE;
    }
    // Adds the report's fonts.
    virtual void Begin() {}
    virtual void AfterBody() {}
    virtual void PageHeader() {}
    virtual void PageFooter() {}

    // Writes the whole script; the body's result.
    int Generate();
    // The same script in pieces: Open writes its start, fonts and first page head; LayOutTo goes on until
    // the page is written or the script has ended, and is FALSE when the body stopped short of it (a
    // report that says it was cancelled; a later call goes on from there). The pages are those Generate
    // writes.
    void Open();
    BOOL LayOutTo(int page);
    // Hands the engine this report as its page source: pages are laid out as the preview asks for them.
    void LayOutOnDemand();
    BOOL IsLaidOut() const { return m_bEnded; }
    void SetLandscape();

    double m_dBottomMargin = 0.25;
    double m_dPageHeight = 10.0;
    double m_dY = 0;
    PrintEngine* m_pEngine;

protected:
    void StartPage();
    void EndPage();
    void PageBreak();
    // Whether a body that stops short should stop now (asked after each piece).
    virtual BOOL StoppedShort() const { return FALSE; }

private:
    BOOL m_bBodyDone = FALSE;
    BOOL m_bEnded = FALSE;
    int m_nResult = 0;
};

// Landscape for the next report when not 0; the report view sets it from its printer definition.
extern int _bLandscape;
// Face of the report fonts.
extern CString _csPrintFontFace;
