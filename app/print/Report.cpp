/*
 * Lays out a print script's pages through the engine, either all at once or page by page as asked.
 * Open starts the script and its first page. LayOutTo runs body pieces until the page asked for is
 * passed, then closes the script once. Line feeds past the margin break pages.
 */
#include "app/print/Report.h"

#include <climits>

#include "app/print/PrintEngine.h"

int _bLandscape = 0;
CString _csPrintFontFace = "Arial";

void Report::LineFeed(int lines) {
    // For example, at 9.7 inches on a 10-inch page, 9.85 passes 9.75 and the page breaks.
    m_dY += lines * 0.15;
    if (m_dY > m_dPageHeight - m_dBottomMargin)
        PageBreak();
}

int Report::Generate() {
    Open();
    // A body that stops short is marked done with result 0, so the next pass only closes the
    // script.
    while (!LayOutTo(INT_MAX)) {
        // Stopped short: the body ends where it stopped, and the script with it.
        m_bBodyDone = TRUE;
        m_nResult = 0;
    }
    return m_nResult;
}

void Report::Open() {
    m_bBodyDone = m_bEnded = FALSE;
    m_nResult = 0;
    m_pEngine->Start();
    Begin();
    StartPage();
}

BOOL Report::LayOutTo(int page) {
    while (!m_bEnded && m_pEngine->GetPage() <= page) {
        if (!m_bBodyDone) {
            m_bBodyDone = BodyStep(m_nResult);
            if (!m_bBodyDone && StoppedShort())
                return FALSE;
            continue;
        }
        EndPage();
        AfterBody();
        m_pEngine->End();
        m_bEnded = TRUE;
    }
    return TRUE;
}

void Report::LayOutOnDemand() {
    m_pEngine->SetPageSource([this](int page) { return LayOutTo(page); });
}

void Report::SetLandscape() {
    m_dPageHeight = 8.0;
    m_pEngine->m_bLandscape = TRUE;
}

void Report::StartPage() {
    m_dY = 0;
    PageHeader();
    LineFeed(1);
}

void Report::EndPage() {
    m_dY = m_dPageHeight - m_dBottomMargin;
    PageFooter();
}

void Report::PageBreak() {
    EndPage();
    m_pEngine->NewPage();
    StartPage();
}
