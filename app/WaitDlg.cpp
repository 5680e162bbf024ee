#include "app/WaitDlg.h"

#include <algorithm>
#include <utility>

#include "platform/base/Sync.h"
#include "res/veltrin/resource.h"

BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
// Whether the call changed the main window's state: a wait dialog opened under a modal dialog finds it
// disabled already, and leaves it to that dialog to enable again.
bool EnableMainWindow(BOOL enable) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return false;
    return (main->EnableWindow(enable) != FALSE) == (enable != FALSE);
}
}  // namespace

CWaitDlg::CWaitDlg(BOOL* pbContinue, int nTotal, CWnd* pParent)
    : CDialog(IDD_WAIT_DIALOG, pParent), m_pbContinue(pbContinue), m_nTotal(nTotal) {
    // Taken before the main window is disabled, which takes the focus from its windows.
    m_hWndFocus = ::GetFocus();
    m_hWndActive = ::GetActiveWindow();
    m_bDisabledMain = EnableMainWindow(FALSE);
    if (!Create(IDD_WAIT_DIALOG, pParent)) {
        if (std::exchange(m_bDisabledMain, false))
            EnableMainWindow(TRUE);
        RestoreFocus();
        return;
    }
    CenterWindow();
    ShowWindow(SW_SHOW);
    // The first paint comes with the caller's first step, so the work the dialog stands for starts
    // without waiting for it.
}

CWaitDlg::~CWaitDlg() {
    Close();
    m_progress.Detach();
}

BOOL CWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.Attach(::GetDlgItem(m_hWnd, IDC_WAIT_PROGRESS));
    m_progress.SetRange(0, 100);
    return TRUE;
}

void CWaitDlg::SetMessageText(LPCTSTR text) {
    if (!m_hWnd)
        return;
    m_pendingText = text;
    m_textPending = true;
    // A text after a while goes in at once; one of a run of steps waits for the next frame's paint.
    if (!m_textShown || ::GetTickCount64() - m_lastText >= kPaintInterval)
        ShowPendingText();
}

void CWaitDlg::ShowPendingText() {
    if (!m_textPending || !m_hWnd)
        return;
    m_textPending = false;
    m_textShown = true;
    m_lastText = ::GetTickCount64();
    SetDlgItemText(IDC_WAIT_MESSAGE, m_pendingText);
}

BOOL CWaitDlg::SetProgress(int nDone) {
    if (m_nTotal >= 1)
        SetPercent((int)((double)nDone / (double)m_nTotal * 100.0));
    // A pass steps thousands of times a second, and each look at the queue asks the display: the queue
    // is looked at once a millisecond at most (a Cancel is seen as soon).
    const ULONGLONG now = ::GetTickCount64();
    if (now == m_lastPump)
        return IsCancelled() ? FALSE : TRUE;
    m_lastPump = now;
    return Pump();
}

void CWaitDlg::SetPercent(int nPercent) {
    if (nPercent == 0 || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    if (nPercent > 100)
        nPercent = 100;
    if (nPercent <= m_nLastPercent)
        return;
    m_nLastPercent = nPercent;
    m_progress.SetPos(nPercent);
    if (nPercent == 100) {
        // The full bar, and the texts of this last step, are painted and shown before the pause. The
        // windows behind the dialog (a new view, its list) are painted in the pause: after its work, which
        // may widen the list's columns, and while the bar stands instead of before it.
        ShowPendingText();
        ::UpdateWindow(m_hWnd);
        m_lastPaint = ::GetTickCount64();
        const ULONGLONG start = ::GetTickCount64();
        if (m_pauseWork)
            m_pauseWork(start + kFullBarPause);
        // The rest of the pause handles the user's input as the pass's steps do: a Cancel pressed while
        // the full bar stands stops the pass (and ends the pause), instead of reaching a closed dialog.
        // Input that came while the work ran is handled even when the work took the whole pause, and a
        // press on the dialog still held (a click on Cancel under way) is waited for a while longer.
        const ULONGLONG end = start + kFullBarPause;
        int lateMessages = 0;
        while (!IsCancelled()) {
            const ULONGLONG now = ::GetTickCount64();
            MSG msg;
            if (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_PAINT &&
                (now < end || ++lateMessages <= kMostLateMessages)) {
                if (!Pump())
                    break;
                continue;
            }
            const HWND capture = ::GetCapture();
            const bool pressed = m_hWnd && capture && (capture == m_hWnd || ::IsChild(m_hWnd, capture));
            const ULONGLONG until = pressed ? end + kHeldPressWait : end;
            if (now >= until)
                break;
            PumpPaintMessages();
            Sleep((DWORD)std::min<ULONGLONG>(until - now, kPauseSlice));
        }
    }
}

void CWaitDlg::PaintIfDue() {
    ULONGLONG now = ::GetTickCount64();
    if (m_painted && now - m_lastPaint < kPaintInterval)
        return;
    // The first paint is the dialog's own: the windows behind it (a new view, its list) are painted a
    // frame later, so the pass does not stop for the whole window's paint at its first step.
    const bool first = !m_painted;
    m_painted = true;
    m_lastPaint = now;
    PumpPaintMessages(first ? m_hWnd : nullptr);
}

BOOL CWaitDlg::Pump() {
    MSG msg;
    // Paint messages come after posted ones: a paint means nothing else is waiting.
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_PAINT) {
        PaintIfDue();
        return TRUE;
    }
    switch (msg.message) {
        case WM_QUIT:
        case WM_CLOSE:
        case WM_DESTROY:
        case WM_NCDESTROY:
            // The closing message stays queued; the main loop handles it once the pass has stopped.
            OnCancel();
            return FALSE;
        default:
            break;
    }
    CWinThread* thread = AfxGetThread();
    if (thread && !thread->PumpMessage()) {
        ::PostQuitMessage((int)thread->m_msgCur.wParam);
        return FALSE;
    }
    PaintIfDue();
    return TRUE;
}

BOOL CWaitDlg::IsCancelled() const {
    return m_pbContinue && !*m_pbContinue;
}

void CWaitDlg::Close() {
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    if (std::exchange(m_bDisabledMain, false))
        EnableMainWindow(TRUE);
    // The activation goes back to the window active before, not to the dialog's owner: a dialog opened
    // from a floating bar (the tree filled at a start) would otherwise leave its floating frame active.
    const HWND before = std::exchange(m_hWndActive, nullptr);
    if (::GetActiveWindow() == m_hWnd && before != m_hWnd && ::IsWindow(before) && ::IsWindowVisible(before) &&
        ::IsWindowEnabled(before))
        ::SetActiveWindow(before);
    DestroyWindow();
    m_progress.Detach();
    RestoreFocus();
}

void CWaitDlg::RestoreFocus() {
    HWND focus = m_hWndFocus;
    m_hWndFocus = nullptr;
    // Not to a window that went meanwhile or cannot take keys now, and not into a top-level window
    // other than the one now active (the user may have gone to another program).
    if (!focus || !::IsWindow(focus) || !::IsWindowVisible(focus) || !::IsWindowEnabled(focus))
        return;
    HWND active = ::GetActiveWindow();
    if (active && active != ::GetAncestor(focus, GA_ROOT))
        return;
    // Only into the main window: a dialog that ran a wait dialog puts its own focus back (its controls act
    // on getting the focus, as a radio button does).
    CWnd* main = AfxGetMainWnd();
    if (!main || ::GetAncestor(focus, GA_ROOT) != main->m_hWnd)
        return;
    ::SetFocus(focus);
}

void CWaitDlg::PumpPaintMessages(HWND only) {
    ShowPendingText();
    MSG msg;
    while (::PeekMessage(&msg, only, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&msg);
}

void CWaitDlg::OnCancel() {
    SetMessageText("CANCELLED");
    PumpPaintMessages();
    if (m_pbContinue)
        *m_pbContinue = FALSE;
    Close();
}

LRESULT CWaitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCLBUTTONDOWN:
            if (wParam != HTCAPTION)
                break;
            {
                RECT r;
                ::GetWindowRect(m_hWnd, &r);
                m_ptGrab = POINT{GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top};
            }
            m_bMoving = TRUE;
            ::SetCapture(m_hWnd);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONUP: {
            MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
            DWORD pos = ::GetMessagePos();
            msg.pt = POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
            if (TrackMove(msg))
                return 0;
            break;
        }
        case WM_CAPTURECHANGED:
            if ((HWND)lParam != m_hWnd)
                m_bMoving = FALSE;
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CWaitDlg::PreTranslateMessage(MSG* msg) {
    // Input queued before the move took the capture may be addressed to the controls under the pointer.
    if (m_bMoving && msg->hwnd != m_hWnd && ::IsChild(m_hWnd, msg->hwnd) && TrackMove(*msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

BOOL CWaitDlg::TrackMove(const MSG& msg) {
    if (!m_bMoving)
        return FALSE;
    switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONUP:
            break;
        default:
            return FALSE;
    }
    // A move that says the button is no longer held is a release that went elsewhere: the move ends there.
    if (msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON)) {
        EndMove();
        return TRUE;
    }
    // A release ends the move where the last move left the dialog: the display gives a release's point
    // relative to the window, which lags behind the moves just made, so it may lie off by a step or two.
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
        EndMove();
        return TRUE;
    }
    // Where the pointer was on the screen (a client point of queued input is where the dialog was then).
    MoveTo(msg.pt);
    return TRUE;
}

void CWaitDlg::MoveTo(POINT screen) {
    ::SetWindowPos(m_hWnd, nullptr, screen.x - m_ptGrab.x, screen.y - m_ptGrab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWaitDlg::EndMove() {
    m_bMoving = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CWaitDlg::OnKillFocus(CWnd* pNewWnd) {
    CDialog::OnKillFocus(pNewWnd);
    if (m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd))
        ::SetFocus(m_hWnd);
}

namespace {
class DialogWait : public IAnalysisWait {
public:
    DialogWait(BOOL* flag, int32_t total, CWnd* parent, std::function<void(ULONGLONG)> pauseWork)
        : m_dlg(flag, total, parent) {
        m_dlg.SetPauseWork(std::move(pauseWork));
    }
    void SetMessageText(LPCTSTR text) override { m_dlg.SetMessageText(text); }
    BOOL SetProgress(int32_t done) override { return m_dlg.SetProgress(done); }
    void SetTotal(int32_t total) override { m_dlg.SetTotal(total); }
    void Close() override { m_dlg.Close(); }

private:
    CWaitDlg m_dlg;
};
}  // namespace

std::unique_ptr<IAnalysisWait> OpenAnalysisWait(BOOL* pbContinue, int32_t nTotal, CWnd* pParent,
                                               std::function<void(ULONGLONG until)> pauseWork) {
    return std::make_unique<DialogWait>(pbContinue, nTotal, pParent, std::move(pauseWork));
}
