// The modeless "Please Wait..." dialog of the long passes: a message line, a progress bar that
// only moves forward, and a continue flag of the caller's that Cancel (or a closing message) clears.
#pragma once

#include <functional>
#include <memory>

#include "analysis/AnalysisHost.h"
#include "platform/framework/window/Dialog.h"
#include "platform/framework/controls/ProgressCtrl.h"

class CWaitDlg : public CDialog {
public:
    CWaitDlg(BOOL* pbContinue, int nTotal, CWnd* pParent);
    ~CWaitDlg() override;

    void SetMessageText(LPCTSTR text);
    BOOL SetProgress(int nDone);
    // A total known only after the dialog opened (the bar never moves back).
    void SetTotal(int nTotal) { m_nTotal = nTotal; }
    // At 100 % the full bar stands for kFullBarPause before the pass goes on (once per dialog), handling
    // input meanwhile: a Cancel then ends the pause and clears the caller's flag.
    void SetPercent(int nPercent);
    static constexpr ULONGLONG kFullBarPause = 500;  // milliseconds
    // Work done while the full bar stands instead of sleeping through all of it: given when the pause
    // ends, it should return by then; the pause sleeps only what is left of it.
    void SetPauseWork(std::function<void(ULONGLONG until)> work) { m_pauseWork = std::move(work); }
    // Handles at most one waiting message; what the pass changed on screen (texts, bar, rows) is painted
    // at most once a frame, however often the pass pumps.
    BOOL Pump();
    BOOL IsCancelled() const;
    void Close();
    // The waiting paint messages of every window, or of `only` and its children.
    void PumpPaintMessages(HWND only = nullptr);

protected:
    BOOL OnInitDialog() override;
    // The caption drag moves the dialog without a modal loop of its own: the pass that pumps the
    // dialog's messages goes on while the user moves it, and the move ends on release.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Moves the dialog with a mouse message of the move (its point on the screen in `pt`); FALSE when no
    // move is on or the message is not one of it.
    BOOL TrackMove(const MSG& msg);
    void MoveTo(POINT screen);
    void EndMove();
    void OnCancel() override;
    void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr ULONGLONG kPaintInterval = 16;  // milliseconds: one frame
    static constexpr ULONGLONG kPauseSlice = 10;     // milliseconds the pause sleeps between looks at input
    // A press on the dialog held as the pause ends is waited for this long more (milliseconds), and at most
    // this many messages that wait when it ends are handled then.
    static constexpr ULONGLONG kHeldPressWait = 1000;
    static constexpr int kMostLateMessages = 64;
    void PaintIfDue();
    // Puts a message text that waited for the next frame into its control.
    void ShowPendingText();
    // Gives the focus back to the window that had it when the dialog opened (once).
    void RestoreFocus();

    BOOL* m_pbContinue;
    int m_nTotal;
    HWND m_hWndFocus = nullptr;  // the focus before the dialog opened, given back when it closes
    HWND m_hWndActive = nullptr;  // the window active before the dialog opened, active again when it closes
    bool m_bDisabledMain = false;  // this dialog disabled the main window, and enables it again
    int m_nLastPercent = 0;
    ULONGLONG m_lastPaint = 0;  // when the waiting paint messages were last handled
    bool m_painted = false;     // they were, by a step: the first step paints at once
    ULONGLONG m_lastPump = ~0ull;  // when a progress step last looked at the queue
    // A pass sets its message at every progress step, thousands of times a second: the text goes into
    // the control at most once a frame (the latest one waits here), as only one a frame is ever painted.
    CString m_pendingText;
    bool m_textPending = false;
    ULONGLONG m_lastText = 0;  // when a text last went into the control
    bool m_textShown = false;  // one has
    CProgressCtrl m_progress;
    std::function<void(ULONGLONG until)> m_pauseWork;
    BOOL m_bMoving = FALSE;
    POINT m_ptGrab{};  // the pointer's offset from the window's top-left corner while it is moved
};

// The wait dialog as the engine's wait of one pass (and of the statistics dialog's log reads), with the
// work its full-bar pause may do.
std::unique_ptr<IAnalysisWait> OpenAnalysisWait(BOOL* pbContinue, int32_t nTotal, CWnd* pParent,
                                               std::function<void(ULONGLONG until)> pauseWork = {});
