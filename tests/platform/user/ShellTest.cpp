/*
 * Checks the shell layer: ShellExecute hands a file to an xdg-open found on PATH, and
 * Shell_NotifyIcon keeps notification icons, passes clicks to the owner's callback message and
 * reports what it keeps to an installed NotifyIconArea. The open test swaps in a probe program
 * through environment variables and reads back the arguments it recorded. The tray tests share
 * g_trayCalls: TrayOwnerProc appends each callback message's wParam and lParam while it points at
 * a test's vector, and each test clears it before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/NotifyIconArea.h"
#include "platform/user/Shell.h"
#include "tests/platform/base/ProcessTestSupport.h"

using namespace process_test;

TEST(ShellTest, OpenHandsTheRawPathToXdgOpen) {
    TempDir temp;
    // The probe is copied in under the opener's name, and the temp directory is put first on PATH
    // so that it is found before any real one.
    CopyProbe(temp / "xdg-open");
    // getenv gives null when PATH is unset, so an empty string stands in for it.
    ScopedEnv path("PATH", temp.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    ScopedEnv out("VELTRIN_PROBE_OUT", temp / "probe.out");
    ProbeGate gate(temp / "gate");
    ScopedEnv hold("VELTRIN_PROBE_FIFO", gate.Path());

    // Spaces, quotes, a dollar sign and a semicolon together: any shell-style interpretation would
    // split or change this name, so it must arrive as one unchanged argument.
    const char* file = "/My Logs/a \"b\" $HOME;x.csv";
    EXPECT_GT((intptr_t)ShellExecute(nullptr, "open", file, nullptr, nullptr, SW_SHOW), 32);
    // The probe waits on the gate after writing its record, so the record is read while it is
    // complete, and Release then lets the probe finish.
    ASSERT_TRUE(gate.Open());  // the opener has written its record
    auto record = ReadProbe(temp / "probe.out");
    gate.Release();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->args, (std::vector<std::string>{"xdg-open", file}));

    // Only opening is associated, so the print verb fails with SE_ERR_NOASSOC without running
    // anything.
    EXPECT_EQ((intptr_t)ShellExecute(nullptr, "print", file, nullptr, nullptr, SW_SHOW), SE_ERR_NOASSOC);
    ScopedEnv noPath("PATH", temp.Path() + "/none");
    // With PATH pointing at a directory that does not exist, no opener is found and the result is
    // SE_ERR_FNF.
    EXPECT_EQ((intptr_t)ShellExecute(nullptr, nullptr, file, nullptr, nullptr, SW_SHOW), SE_ERR_FNF);
}

namespace {
// Null outside a test, so callback messages that arrive then are not recorded.
std::vector<std::pair<WPARAM, LPARAM>>* g_trayCalls = nullptr;
LRESULT TrayOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_APP + 7 is the uCallbackMessage the tests register, so only the icon callbacks are
    // recorded.
    if (msg == WM_APP + 7 && g_trayCalls)
        g_trayCalls->push_back({wp, lp});
    return DefWindowProc(h, msg, wp, lp);
}

// An icon is keyed by owner window and uID: a second add of the same pair fails, and after a
// delete the pair is unknown to delete, modify and simulated clicks alike. A modify changes only
// the fields its uFlags name.
TEST(NotifyIconTest, IconsAreKeptAndAClickReachesTheCallback) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TrayOwnerProc;
    wc.lpszClassName = "TrayOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "TrayOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::pair<WPARAM, LPARAM>> calls;
    g_trayCalls = &calls;
    NOTIFYICONDATA nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner;
    nid.uID = 5;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_APP + 7;
    nid.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    std::strcpy(nid.szTip, "Veltrin");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid)) << "already there";
    NOTIFYICONDATA kept{};
    ASSERT_TRUE(FindNotifyIcon(owner, 5, &kept));
    EXPECT_STREQ(kept.szTip, "Veltrin");
    NOTIFYICONDATA tip{};
    tip.hWnd = owner;
    tip.uID = 5;
    tip.uFlags = NIF_TIP;
    std::strcpy(tip.szTip, "Veltrin - 3 logs");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tip));
    FindNotifyIcon(owner, 5, &kept);
    EXPECT_STREQ(kept.szTip, "Veltrin - 3 logs");
    EXPECT_EQ(kept.hIcon, nid.hIcon) << "what a change leaves out stays";

    // The callback is posted, not sent, so it arrives only when the queue is pumped; wParam
    // carries uID 5 and lParam the mouse message.
    ASSERT_TRUE(SimulateNotifyIconMouse(owner, 5, WM_RBUTTONUP));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<WPARAM, LPARAM>{5, WM_RBUTTONUP}));

    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &tip));
    EXPECT_FALSE(SimulateNotifyIconMouse(owner, 5, WM_LBUTTONUP));
    g_trayCalls = nullptr;
    DestroyWindow(owner);
}

// Records what a notification area is told, one line per call.
struct RecordingArea : NotifyIconArea {
    std::vector<std::string> calls;
    // One line per change, built from the kept icon; for example an icon with uID 9, tip "before"
    // and an icon handle gives "changed 9 tip=before icon=yes".
    void IconChanged(const NOTIFYICONDATA& icon) override {
        calls.push_back("changed " + std::to_string(icon.uID) + " tip=" + icon.szTip + " icon=" +
                        (icon.hIcon ? "yes" : "no") + ((icon.dwState & NIS_HIDDEN) ? " hidden" : ""));
    }
    void IconDeleted(HWND, UINT id) override { calls.push_back("deleted " + std::to_string(id)); }
};

// Refused calls, a duplicate add and a modify of uID 10, which was never added, leave no line. The
// NIF_TIP call is reported with icon=yes because the area is given the whole kept icon. Hiding
// needs NIS_HIDDEN in both dwState and dwStateMask.
TEST(NotifyIconTest, TheAreaIsToldOfEveryChangeTheShellTakesAndOfNoRefusedOne) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TrayOwnerProc;
    wc.lpszClassName = "TrayOwner";
    RegisterClass(&wc);
    HWND owner =
        CreateWindowEx(0, "TrayOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATA kept{};
    kept.hWnd = owner;
    kept.uID = 9;
    kept.uFlags = NIF_ICON | NIF_TIP;
    kept.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    std::strcpy(kept.szTip, "before");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &kept));
    // An area installed later is told of the icons already kept.
    auto area = std::make_shared<RecordingArea>();
    // Installing the area replays the icon that was added before it, as a single change line.
    SetNotifyIconArea(area);
    EXPECT_EQ(area->calls, (std::vector<std::string>{"changed 9 tip=before icon=yes"}));
    area->calls.clear();

    NOTIFYICONDATA tip{};
    tip.hWnd = owner;
    tip.uID = 9;
    tip.uFlags = NIF_TIP;
    std::strcpy(tip.szTip, "after");
    NOTIFYICONDATA hide{};
    hide.hWnd = owner;
    hide.uID = 9;
    hide.uFlags = NIF_STATE;
    hide.dwState = hide.dwStateMask = NIS_HIDDEN;
    NOTIFYICONDATA other = tip;
    other.uID = 10;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &kept)) << "already there";
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &other)) << "never added";
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tip));
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &hide));
    EXPECT_FALSE(NotifyIconMouse(owner, 9, WM_LBUTTONUP, POINT{1, 1})) << "hidden, and no callback either";
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &kept));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &kept));
    // The changes carry the icon as kept, not only the fields of the call.
    EXPECT_EQ(area->calls, (std::vector<std::string>{"changed 9 tip=after icon=yes",
                                                     "changed 9 tip=after icon=yes hidden", "deleted 9"}));
    // Once the area is removed, the shared pointer still keeps the recorder alive, and its count
    // staying at 3 shows that the later add and delete reached it no more.
    SetNotifyIconArea(nullptr);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &kept)) << "without an area the calls answer the same";
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &kept));
    EXPECT_EQ(area->calls.size(), 3u);
    DestroyWindow(owner);
}

TEST(NotifyIconTest, AMouseMessageFromTheAreaReachesTheCallbackWithThePointerWhereItWas) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TrayOwnerProc;
    wc.lpszClassName = "TrayOwner";
    RegisterClass(&wc);
    HWND owner =
        CreateWindowEx(0, "TrayOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::pair<WPARAM, LPARAM>> calls;
    g_trayCalls = &calls;
    NOTIFYICONDATA nid{};
    nid.hWnd = owner;
    nid.uID = 3;
    nid.uFlags = NIF_MESSAGE;
    nid.uCallbackMessage = WM_APP + 7;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    // An unknown uID is refused and posts nothing.
    EXPECT_FALSE(NotifyIconMouse(owner, 4, WM_RBUTTONUP, POINT{5, 5})) << "no such icon";
    // The pointer is moved to the given point before the callback is posted, so an owner that
    // reads the cursor position in its handler finds where the click was.
    ASSERT_TRUE(NotifyIconMouse(owner, 3, WM_RBUTTONUP, POINT{700, 590}));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 700);
    EXPECT_EQ(cursor.y, 590);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(calls, (std::vector<std::pair<WPARAM, LPARAM>>{{3, WM_RBUTTONUP}}));
    DestroyWindow(owner);
    // After the owner window is destroyed its icon no longer takes mouse messages.
    EXPECT_FALSE(NotifyIconMouse(owner, 3, WM_RBUTTONUP, POINT{5, 5})) << "its window is gone";
    g_trayCalls = nullptr;
}
}  // namespace
