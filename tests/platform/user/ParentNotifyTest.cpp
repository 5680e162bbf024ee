// A press in a child tells each ancestor (WM_PARENTNOTIFY, at the point in its own client area) before
// the press asks for the activation, up to a child with WS_EX_NOPARENTNOTIFY; a child's creation and end
// tell its parent; a window activated by a click hears WA_CLICKACTIVE. A double click outside the client
// area arrives as one whatever the class; inside, only for a class with CS_DBLCLKS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Gui.h"

namespace {
HWND g_notifyTop, g_notifyA, g_notifyB;
std::vector<std::string> g_notices;

std::string NoticeName(HWND h) {
    return h == g_notifyTop ? "top" : h == g_notifyA ? "A" : h == g_notifyB ? "B" : "?";
}

LRESULT NoticeRecorder(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    char line[96] = "";
    if (msg == WM_PARENTNOTIFY && (LOWORD(wp) == WM_CREATE || LOWORD(wp) == WM_DESTROY))
        std::snprintf(line, sizeof line, "%s %s %d", NoticeName(h).c_str(),
                      LOWORD(wp) == WM_CREATE ? "created" : "destroyed", (int)HIWORD(wp));
    else if (msg == WM_PARENTNOTIFY)
        std::snprintf(line, sizeof line, "%s notice %#x at %d,%d", NoticeName(h).c_str(), (unsigned)LOWORD(wp),
                      (int)(short)LOWORD(lp), (int)(short)HIWORD(lp));
    else if (msg == WM_MOUSEACTIVATE)
        std::snprintf(line, sizeof line, "%s mouseactivate", NoticeName(h).c_str());
    else if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE)
        std::snprintf(line, sizeof line, "%s activate %d", NoticeName(h).c_str(), (int)LOWORD(wp));
    else if (msg == WM_NCLBUTTONDBLCLK || msg == WM_LBUTTONDBLCLK)
        std::snprintf(line, sizeof line, "%s double %#x", NoticeName(h).c_str(), msg);
    else if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)
        std::snprintf(line, sizeof line, "%s press %#x", NoticeName(h).c_str(), msg);
    if (*line)
        g_notices.push_back(line);
    return DefWindowProc(h, msg, wp, lp);
}

class ParentNotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = NoticeRecorder;
        wc.lpszClassName = "NoticeRecorder";
        RegisterClass(&wc);
        g_notices.clear();
        g_notifyTop = CreateWindowEx(0, "NoticeRecorder", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                                     300, nullptr, nullptr, nullptr, nullptr);
        g_notifyA = CreateWindowEx(0, "NoticeRecorder", "A", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 200, 150,
                                   g_notifyTop, (HMENU)7, nullptr, nullptr);
        g_notifyB = CreateWindowEx(0, "NoticeRecorder", "B", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, g_notifyA,
                                   (HMENU)8, nullptr, nullptr);
        other = CreateWindowEx(0, "NoticeRecorder", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 50, 200, 200,
                               nullptr, nullptr, nullptr, nullptr);
        Pump();
    }
    void TearDown() override {
        DestroyWindow(other);
        DestroyWindow(g_notifyTop);
        Pump();
    }
    std::vector<std::string> Press(UINT down, int x, int y) {
        g_notices.clear();
        POINT p{x, y};
        ClientToScreen(g_notifyB, &p);
        PostMouseInput(down, p, down == WM_LBUTTONDOWN ? MK_LBUTTON : down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON);
        PostMouseInput(down + 1, p, 0);
        Pump();
        return g_notices;
    }
    HWND other = nullptr;
};

TEST_F(ParentNotifyTest, APressTellsEachAncestorBeforeTheActivationWhichIsByClick) {
    SetActiveWindow(other);
    using V = std::vector<std::string>;
    EXPECT_EQ(Press(WM_LBUTTONDOWN, 5, 6),
              (V{"A notice 0x201 at 15,26", "top notice 0x201 at 36,57", "B mouseactivate", "A mouseactivate",
                 "top mouseactivate", "top activate 2", "B press 0x201"}));
    EXPECT_EQ(Press(WM_RBUTTONDOWN, 7, 8), (V{"A notice 0x204 at 17,28", "top notice 0x204 at 38,59",
                                              "B mouseactivate", "A mouseactivate", "top mouseactivate",
                                              "B press 0x204"}));
    EXPECT_EQ(Press(WM_MBUTTONDOWN, 9, 10), (V{"A notice 0x207 at 19,30", "top notice 0x207 at 40,61",
                                               "B mouseactivate", "A mouseactivate", "top mouseactivate",
                                               "B press 0x207"}));
    // The notices go up to the first child that wants none sent for it.
    SetWindowLongPtr(g_notifyA, GWL_EXSTYLE, GetWindowLongPtr(g_notifyA, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(Press(WM_LBUTTONDOWN, 5, 6)[0], "A notice 0x201 at 15,26");
    EXPECT_EQ(Press(WM_LBUTTONDOWN, 5, 6)[1], "B mouseactivate");
    SetWindowLongPtr(g_notifyB, GWL_EXSTYLE, WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(Press(WM_LBUTTONDOWN, 5, 6)[0], "B mouseactivate");
}

TEST_F(ParentNotifyTest, CreationAndDestructionTellTheParentOnly) {
    g_notices.clear();
    HWND c = CreateWindowEx(0, "NoticeRecorder", "C", WS_CHILD, 0, 0, 5, 5, g_notifyB, (HMENU)9, nullptr, nullptr);
    HWND quiet = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "NoticeRecorder", "Q", WS_CHILD, 0, 0, 5, 5, g_notifyA,
                                (HMENU)10, nullptr, nullptr);
    DestroyWindow(quiet);
    DestroyWindow(c);
    DestroyWindow(g_notifyB);
    EXPECT_EQ(g_notices, (std::vector<std::string>{"B created 9", "B destroyed 9", "A destroyed 8"}));
}
TEST_F(ParentNotifyTest, DoubleClicksOutsideTheClientAreaCameWithoutTheClassStyle) {
    SetActiveWindow(g_notifyTop);
    Pump();
    RECT w, c;
    GetWindowRect(g_notifyTop, &w);
    GetClientRect(g_notifyTop, &c);
    POINT caption{(w.left + w.right) / 2, w.top + GetSystemMetrics(SM_CYFRAME) + 5};
    POINT client{c.right - 20, c.bottom - 20};
    ClientToScreen(g_notifyTop, &client);
    for (POINT at : {client, caption}) {
        g_notices.clear();
        PostMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, at, 0);
        PostMouseInput(WM_LBUTTONDBLCLK, at, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, at, 0);
        Pump();
        std::vector<std::string> got;
        for (const std::string& n : g_notices)
            if (n.find("press") != std::string::npos || n.find("double") != std::string::npos)
                got.push_back(n);
        // In the client area the second press is a press; on the caption it is a double click.
        std::vector<std::string> expected =
            at.y == caption.y ? std::vector<std::string>{"top double 0xa3"}
                              : std::vector<std::string>{"top press 0x201", "top press 0x201"};
        EXPECT_EQ(got, expected);
    }
    EXPECT_TRUE(IsZoomed(g_notifyTop));  // the caption's double click maximises
}
}  // namespace
