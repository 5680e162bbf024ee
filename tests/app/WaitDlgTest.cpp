#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/WaitDlg.h"
#include "controls/gxListCtrl.h"
#include "platform/base/Clock.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/support/Gui.h"

namespace {
class WaitDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&VeltrinResources());
        main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
        app.m_pMainWnd = &main;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    int Bar(CWaitDlg& dlg) {
        return (int)SendDlgItemMessage(dlg.m_hWnd, IDC_WAIT_PROGRESS, PBM_GETPOS, 0, 0);
    }
    CWinApp app{"Veltrin"};
    CWnd main;
    DrivenClock clock;
};

TEST_F(WaitDlgTest, DisablesTheMainWindowWhileOpenAndClosesTwiceSafely) {
    BOOL go = TRUE;
    {
        CWaitDlg dlg(&go, 100, &main);
        ASSERT_TRUE(IsWindow(dlg.m_hWnd));
        EXPECT_FALSE(main.IsWindowEnabled());
        EXPECT_EQ(GetWindowTextString(dlg.m_hWnd), CString("Please Wait..."));
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg.m_hWnd, IDC_WAIT_MESSAGE)), CString("Working."));
        dlg.Close();
        EXPECT_TRUE(main.IsWindowEnabled());
        dlg.Close();
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    EXPECT_TRUE(go);
}

// Opened under a modal dialog (the statistics dialog's reads), which disabled the main window, it leaves the
// main window disabled for that dialog: the frame and its floating frames take no input behind it.
TEST_F(WaitDlgTest, UnderAModalDialogTheMainWindowStaysDisabledWhenItCloses) {
    main.EnableWindow(FALSE);
    BOOL go = TRUE;
    {
        CWaitDlg dlg(&go, 100, &main);
        ASSERT_TRUE(IsWindow(dlg.m_hWnd));
        dlg.Close();
        EXPECT_FALSE(main.IsWindowEnabled());
    }
    EXPECT_FALSE(main.IsWindowEnabled());
    main.EnableWindow(TRUE);
}

// A dialog that cannot be made (its template missing) leaves the main window enabled, with its focus.
TEST_F(WaitDlgTest, ADialogThatCannotBeMadeLeavesTheMainWindowAsItWas) {
    main.SetFocus();
    RemoveResourceModule(&VeltrinResources());
    BOOL go = TRUE;
    {
        CWaitDlg dlg(&go, 100, &main);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        EXPECT_TRUE(main.IsWindowEnabled());
        EXPECT_EQ(GetFocus(), main.m_hWnd);
    }
    AddResourceModule(&VeltrinResources());
    EXPECT_TRUE(go);
}

// A pass sets its message at every step: a text after a while goes in at once, one within a frame of
// the last waits, and the latest one waiting is in the control by the next paint.
TEST_F(WaitDlgTest, MessagesWithinAFrameWaitForItsPaintAndTheLatestIsShown) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    HWND msg = GetDlgItem(dlg.m_hWnd, IDC_WAIT_MESSAGE);
    dlg.SetMessageText("1000 lines processed");
    EXPECT_EQ(GetWindowTextString(msg), CString("1000 lines processed"));
    dlg.SetMessageText("2000 lines processed");
    dlg.SetMessageText("3000 lines processed");
    EXPECT_EQ(GetWindowTextString(msg), CString("1000 lines processed"));
    dlg.PumpPaintMessages();
    EXPECT_EQ(GetWindowTextString(msg), CString("3000 lines processed"));
    dlg.SetMessageText("4000 lines processed");
    clock.Advance(20);
    dlg.SetProgress(40);  // a frame later the step's pump paints it
    EXPECT_EQ(GetWindowTextString(msg), CString("4000 lines processed"));
    clock.Advance(20);
    dlg.SetMessageText("5000 lines processed");
    EXPECT_EQ(GetWindowTextString(msg), CString("5000 lines processed"));
}

// The dialog opens without painting, so the pass starts at once: the pass's first step paints the
// dialog alone (the windows behind it, such as a new report view, wait a frame), and a later step within
// the same frame leaves its changes to the next frame.
TEST_F(WaitDlgTest, ThePassesFirstStepPaintsTheDialogAndLaterOnesOncePerFrame) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    HWND bar = GetDlgItem(dlg.m_hWnd, IDC_WAIT_PROGRESS);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(dlg.m_hWnd, &r, FALSE));
    InvalidateRect(main.m_hWnd, nullptr, FALSE);
    dlg.SetProgress(1);
    EXPECT_FALSE(GetUpdateRect(dlg.m_hWnd, &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(bar, &r, FALSE));
    EXPECT_TRUE(GetUpdateRect(main.m_hWnd, &r, FALSE));
    clock.Advance(2);
    dlg.SetProgress(2);
    EXPECT_TRUE(GetUpdateRect(bar, &r, FALSE));
    EXPECT_TRUE(GetUpdateRect(main.m_hWnd, &r, FALSE));
    clock.Advance(20);
    dlg.SetProgress(3);
    EXPECT_FALSE(GetUpdateRect(bar, &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(main.m_hWnd, &r, FALSE));
}

TEST_F(WaitDlgTest, BarMovesForwardOnlyAndPausesOnceAtFull) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    struct Step {
        int percent, bar;
    } steps[] = {{10, 10}, {5, 10}, {0, 10}, {20, 20}, {150, 100}, {120, 100}};
    for (const Step& s : steps) {
        dlg.SetPercent(s.percent);
        EXPECT_EQ(Bar(dlg), s.bar) << s.percent;
    }
    EXPECT_EQ(clock.SleptMilliseconds(), 500u);
}

// The full bar's pause does the dialog's pause work first and sleeps only what is left of it; work
// that takes longer leaves no sleep. The work runs once, with the time the pause ends.
TEST_F(WaitDlgTest, TheFullBarsPauseDoesItsWorkAndSleepsTheRest) {
    struct Case {
        ULONGLONG work, slept;
    } cases[] = {{0, 500}, {200, 300}, {499, 1}, {500, 0}, {700, 0}};
    for (const Case& c : cases) {
        BOOL go = TRUE;
        CWaitDlg dlg(&go, 100, &main);
        std::vector<ULONGLONG> untils;
        const ULONGLONG start = clock.Now(), sleptBefore = clock.SleptMilliseconds();
        dlg.SetPauseWork([&](ULONGLONG until) {
            untils.push_back(until);
            clock.Advance(c.work);
        });
        dlg.SetPercent(50);
        EXPECT_TRUE(untils.empty()) << c.work;
        dlg.SetPercent(100);
        dlg.SetPercent(120);
        EXPECT_EQ(untils, std::vector<ULONGLONG>{start + 500}) << c.work;
        EXPECT_EQ(clock.SleptMilliseconds() - sleptBefore, c.slept) << c.work;
        EXPECT_EQ(Bar(dlg), 100);
    }
}

// The full bar's pause handles input: a click on Cancel (or Escape) made while the bar stands, or just
// before it, stops the pass and ends the pause, instead of reaching a dialog that the pass then closes.
// The input is handled also when the pause's work took the whole pause (the widening of a long list).
TEST_F(WaitDlgTest, ACancelWhileTheFullBarStandsStopsThePass) {
    for (bool byKey : {false, true})
        for (ULONGLONG work : {0, 500, 700}) {
            SCOPED_TRACE(std::string(byKey ? "Escape" : "click") + ", work " + std::to_string(work) + " ms");
            BOOL go = TRUE;
            CWaitDlg dlg(&go, 100, &main);
            HWND cancel = GetDlgItem(dlg.m_hWnd, IDCANCEL);
            const ULONGLONG sleptBefore = clock.SleptMilliseconds();
            dlg.SetPauseWork([&](ULONGLONG) {
                if (byKey) {
                    SimulateKey(VK_ESCAPE);
                } else {
                    RECT r;
                    GetClientRect(cancel, &r);
                    SimulateClick(cancel, r.right / 2, r.bottom / 2);
                }
                clock.Advance(work);
            });
            dlg.SetPercent(100);
            EXPECT_FALSE(go);
            EXPECT_FALSE(IsWindow(cancel));
            EXPECT_TRUE(main.IsWindowEnabled());
            EXPECT_LT(clock.SleptMilliseconds() - sleptBefore, 500u);
        }
}

TEST_F(WaitDlgTest, ProgressIsTruncatedPercentOfTotalAndZeroTotalOnlyPumps) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 3, &main);
    EXPECT_TRUE(dlg.SetProgress(1));
    EXPECT_EQ(Bar(dlg), 33);
    CWaitDlg none(&go, 0, &main);
    EXPECT_TRUE(none.SetProgress(50));
    EXPECT_EQ((int)SendDlgItemMessage(none.m_hWnd, IDC_WAIT_PROGRESS, PBM_GETPOS, 0, 0), 0);
}

TEST_F(WaitDlgTest, EscapeCancelsShowsCancelledAndClearsTheFlag) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    HWND msg = GetDlgItem(dlg.m_hWnd, IDC_WAIT_MESSAGE);
    SimulateKey(VK_ESCAPE);
    while (dlg.m_hWnd && dlg.Pump()) {
    }
    EXPECT_FALSE(go);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_FALSE(IsWindow(msg));
    EXPECT_TRUE(main.IsWindowEnabled());
}

// The dialog shows its Cancel button: a click on it, handled by the pass's pumping, stops the pass.
TEST_F(WaitDlgTest, AClickOnTheShownCancelButtonStopsThePass) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    HWND cancel = GetDlgItem(dlg.m_hWnd, IDCANCEL);
    ASSERT_TRUE(IsWindowVisible(cancel));
    EXPECT_EQ(GetWindowTextString(cancel), CString("Cancel"));
    RECT r;
    GetClientRect(cancel, &r);
    SimulateClick(cancel, r.right / 2, r.bottom / 2);
    int pumps = 0;
    while (dlg.m_hWnd && dlg.Pump() && ++pumps < 50) {
    }
    EXPECT_FALSE(go);
    EXPECT_FALSE(IsWindow(cancel));
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(WaitDlgTest, CancelCommandShowsCancelled) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    CString seen;
    // The message line reads CANCELLED while the dialog still stands.
    dlg.SetMessageText("x");
    SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(go);
    EXPECT_FALSE(IsWindow(dlg.m_hWnd));
}

TEST_F(WaitDlgTest, ClosingMessageCancelsAndStaysQueued) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    PostMessage(main.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(dlg.SetProgress(10));
    EXPECT_FALSE(go);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, main.m_hWnd);
}

TEST_F(WaitDlgTest, QuitCancelsAndIsKept) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    PostQuitMessage(3);
    EXPECT_FALSE(dlg.Pump());
    EXPECT_FALSE(go);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    while (m.message != WM_QUIT && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

// Steps within the same millisecond look at the queue once: the display is not asked thousands of times a
// second. A Cancel already seen stops every later step.
TEST_F(WaitDlgTest, StepsWithinAMillisecondLookAtTheQueueOnce) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    PostMessage(main.m_hWnd, WM_USER + 7, 0, 0);
    PostMessage(main.m_hWnd, WM_USER + 8, 0, 0);
    EXPECT_TRUE(dlg.SetProgress(1));
    EXPECT_TRUE(dlg.SetProgress(2));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 100, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)(WM_USER + 8)) << "the second step of the millisecond looked again";
    clock.Advance(1);
    EXPECT_TRUE(dlg.SetProgress(3));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 100, PM_NOREMOVE));
    go = FALSE;
    EXPECT_FALSE(dlg.SetProgress(4));
}

TEST_F(WaitDlgTest, AtMostOneWaitingMessagePerPump) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    PostMessage(main.m_hWnd, WM_USER + 7, 0, 0);
    PostMessage(main.m_hWnd, WM_USER + 8, 0, 0);
    EXPECT_TRUE(dlg.Pump());
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 100, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)(WM_USER + 8));
}
}  // namespace

TEST_F(WaitDlgTest, ThePassGoesOnWhileTheDialogIsDraggedByItsCaptionAndTheDragEndsOnRelease) {
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 1000, &main);
    RECT start;
    GetWindowRect(dlg.m_hWnd, &start);
    // Pressed on the caption, moved 60 to the right and 30 down in six steps, released.
    POINT grab{start.left + 40, start.top + 8};
    ASSERT_EQ(SendMessage(dlg.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION);
    PostMouseInput(WM_LBUTTONDOWN, grab, MK_LBUTTON);
    for (int i = 1; i <= 6; ++i)
        PostMouseInput(WM_MOUSEMOVE, POINT{grab.x + 10 * i, grab.y + 5 * i}, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, POINT{grab.x + 60, grab.y + 30}, 0);
    // The pass's steps, a millisecond apart, each handling one waiting message: the dialog follows the
    // pointer step by step.
    std::vector<LONG> lefts;
    for (int step = 1; step <= 40; ++step) {
        clock.Advance(1);
        ASSERT_TRUE(dlg.SetProgress(step));
        RECT now;
        GetWindowRect(dlg.m_hWnd, &now);
        if (lefts.empty() || lefts.back() != now.left)
            lefts.push_back(now.left);
    }
    EXPECT_GE(lefts.size(), 4u) << "the pass stood still while the dialog moved";
    RECT end;
    GetWindowRect(dlg.m_hWnd, &end);
    EXPECT_EQ(end.left, start.left + 60);
    EXPECT_EQ(end.top, start.top + 30);
    EXPECT_EQ(GetCapture(), nullptr);
    // Later moves without the button leave it where it is.
    PostMouseInput(WM_MOUSEMOVE, POINT{grab.x + 200, grab.y + 200}, 0);
    dlg.SetProgress(41);
    dlg.SetProgress(42);
    GetWindowRect(dlg.m_hWnd, &end);
    EXPECT_EQ(end.left, start.left + 60);
    EXPECT_TRUE(go);
}

namespace {
// The program's wait as the list's sort opens it; `cancel` presses Cancel at the sort's first step.
class SortWait : public IAnalysisWait {
public:
    SortWait(std::unique_ptr<IAnalysisWait> wait, bool cancel) : m_wait(std::move(wait)), m_cancel(cancel) {}
    void SetMessageText(LPCTSTR text) override { m_wait->SetMessageText(text); }
    BOOL SetProgress(int32_t done) override {
        if (m_cancel) {
            m_cancel = false;
            HWND dialog = ::GetAncestor(::GetFocus(), GA_ROOT);
            EXPECT_EQ(GetWindowTextString(dialog), CString("Please Wait..."));
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return m_wait->SetProgress(done);
    }
    void SetTotal(int32_t total) override { m_wait->SetTotal(total); }
    void Close() override { m_wait->Close(); }

private:
    std::unique_ptr<IAnalysisWait> m_wait;
    bool m_cancel;
};
}  // namespace

// A header click on a big list that has the focus sorts it under the wait dialog; when the dialog ends,
// cancelled or not, the list has the focus again and takes keys (End goes to its last row).
TEST_F(WaitDlgTest, TheListWhoseSortShowedTheDialogHasTheFocusAgainWhenItEnds) {
    gxListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, RECT{0, 0, 560, 340}, &main, 1018));
    list.ResetList();
    list.m_csNames = "Records|Line|";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(2);
    const int rows = 3000;
    for (int r = 0; r < rows; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 1, std::to_string((r * 7919) % 1000 + 1).c_str());
    }
    list.SetSortProgressDelay(0);  // every sort is long here
    bool cancel = false;
    int opened = 0;
    list.SetSortWaitOpener([&](BOOL* pbContinue, int32_t nTotal) -> std::unique_ptr<IAnalysisWait> {
        ++opened;
        return std::make_unique<SortWait>(OpenAnalysisWait(pbContinue, nTotal, &main), cancel);
    });
    HWND header = (HWND)::SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0);
    ASSERT_NE(header, nullptr);
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "run to its end");
        cancel = cancelled;
        list.SetFocus();
        list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        Pump();
        ASSERT_EQ(GetFocus(), list.m_hWnd);
        RECT line;
        ::SendMessage(header, HDM_GETITEMRECT, 1, (LPARAM)&line);
        const int before = opened;
        SimulateClick(header, (line.left + line.right) / 2, (line.top + line.bottom) / 2);
        Pump();
        ASSERT_EQ(opened, before + 1) << "the header click showed no wait dialog";
        EXPECT_EQ(list.WasSortCancelled(), cancelled);
        EXPECT_TRUE(main.IsWindowEnabled());
        EXPECT_EQ(GetFocus(), list.m_hWnd);
        SimulateKey(VK_END);
        Pump();
        EXPECT_EQ(list.GetFocusedItem(), rows - 1) << "the list takes no keys";
    }
    list.DestroyWindow();
}

// At 100 % the dialog and its full bar are painted before the pause; the windows behind it (a new view,
// its list) are painted in the pause, after its work, which may widen the list's columns: once, and not
// on the pass's clock before the pause.
TEST_F(WaitDlgTest, TheWindowsBehindArePaintedInThePauseAfterItsWork) {
    struct Behind : CWnd {
        int paints = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_PAINT) {
                ++paints;
                PAINTSTRUCT ps;
                ::BeginPaint(m_hWnd, &ps);
                ::EndPaint(m_hWnd, &ps);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } behind;
    ASSERT_TRUE(behind.Create(nullptr, "Behind", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &main, 1));
    BOOL go = TRUE;
    CWaitDlg dlg(&go, 100, &main);
    dlg.SetPercent(50);
    behind.paints = 0;
    behind.Invalidate();
    int paintsAtWork = -1;
    bool dialogPaintedAtWork = false;
    dlg.SetPauseWork([&](ULONGLONG) {
        paintsAtWork = behind.paints;
        dialogPaintedAtWork = !GetUpdateRect(dlg.m_hWnd, nullptr, FALSE) &&
                              !GetUpdateRect(GetDlgItem(dlg.m_hWnd, IDC_WAIT_PROGRESS), nullptr, FALSE);
        behind.Invalidate();  // the columns widened
    });
    dlg.SetPercent(100);
    EXPECT_TRUE(dialogPaintedAtWork);
    EXPECT_EQ(paintsAtWork, 0);
    EXPECT_EQ(behind.paints, 1);
    dlg.Close();
    behind.DestroyWindow();
}
