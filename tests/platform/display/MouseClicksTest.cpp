/*
 * Each case sends a run of presses and releases through its own MouseClicks and compares the
 * window message returned for every input. Buttons 1, 2 and 3 come back as left, middle and right,
 * and 4 and 5 give 0. A second press of the same button counts as a double click only when it is
 * near enough in time and place, and a third press starts over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/MouseClicks.h"

namespace {
struct Input {
    bool press;
    unsigned button;
    uint32_t time;
    POINT at;
};

TEST(MouseClicksTest, PressesAndReleasesBecomeMouseMessagesAsWindowsCountsClicks) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::vector<UINT> messages;
    };
    // The double click at 1400 comes 400 ms after the first press and 2 pixels off on each axis,
    // so it counts. The press at 1501 is 501 ms late, and the one at 10,5 is 5 pixels off, so
    // neither counts. Across the wrap, 0x40 - 0xFFFFFF00 in unsigned 32 bits is 0x140, which is
    // 320 ms.
    const Case cases[] = {
        {"a right click",
         {{true, 3, 1000, {5, 5}}, {false, 3, 1090, {5, 5}}},
         {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {"a left double click",
         {{true, 1, 1000, {5, 5}},
          {false, 1, 1050, {5, 5}},
          {true, 1, 1400, {7, 3}},
          {false, 1, 1450, {7, 3}}},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"a third press starts over",
         {{true, 2, 10, {0, 0}}, {true, 2, 20, {0, 0}}, {true, 2, 30, {0, 0}}},
         {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONDOWN}},
        {"too late for a double click",
         {{true, 1, 1000, {5, 5}}, {true, 1, 1501, {5, 5}}},
         {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"too far for a double click",
         {{true, 1, 1000, {5, 5}}, {true, 1, 1100, {10, 5}}},
         {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"another button between",
         {{true, 1, 1000, {5, 5}}, {true, 3, 1100, {5, 5}}, {true, 1, 1200, {5, 5}}},
         {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDOWN}},
        {"across the clock's wrap",
         {{true, 1, 0xFFFFFF00u, {5, 5}}, {true, 1, 0x40, {5, 5}}},
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"the wheel makes nothing",
         {{true, 4, 10, {0, 0}}, {false, 4, 10, {0, 0}}, {true, 5, 20, {0, 0}}},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh object per case, so no click count carries over from the case before.
        MouseClicks clicks;
        std::vector<UINT> got;
        for (const Input& i : c.inputs)
            got.push_back(i.press ? clicks.Press(i.button, i.time, i.at) : clicks.Release(i.button));
        EXPECT_EQ(got, c.messages) << c.name;
    }
}
}  // namespace
