// Input a polled display announces: a thread waiting for messages takes it at once, not at its next look.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/Handles.h"
#include "platform/user/Display.h"
#include "tests/support/Gui.h"

namespace {
constexpr UINT WM_FROM_DESKTOP = WM_USER + 71;

// A display read by polling, whose input another thread announces (as a watch on the desktop's
// connection does); each look that finds the announced input posts it as a message.
class AnnouncingDisplay : public DisplayBackend {
public:
    const char* Name() const override { return "announcing"; }
    bool NeedsPolling() const override { return true; }
    bool InputWaiting() const override { return waiting.load(); }
    void Poll() override {
        ++looks;
        if (waiting.exchange(false))
            PostMessage(target, WM_FROM_DESKTOP, 0, 0);
    }

    std::atomic<bool> waiting{false};
    std::atomic<int> looks{0};
    HWND target = nullptr;
};
}  // namespace

// The clock stands still, so the wait's own looks at the display (every few milliseconds) never come: the
// message arrives only because the announcement wakes the wait. A wait that misses it is ended by moving
// the clock, and the test fails.
TEST(DisplayInput, AWaitForMessagesTakesAnnouncedInputWithoutItsNextLook) {
    DrivenClock clock;
    const ULONGLONG start = clock.Now();
    auto previous = GetDisplayBackendShared();
    auto display = std::make_shared<AnnouncingDisplay>();
    SetDisplayBackend(display);  // this thread reads it
    HWND window = CreateWindowEx(0, "STATIC", "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    display->target = window;

    for (int round = 0; round < 2; ++round) {
        std::atomic<bool> taken{false};
        const int looked = display->looks.load();
        std::thread desktop([&] {
            // Once the thread has looked (it waits from then on), the input comes.
            while (display->looks.load() == looked)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            display->waiting = true;
            NotifyHandleWaiters();
            for (int i = 0; i < 1000 && !taken; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!taken)
                clock.Advance(1000);
        });
        MSG msg{};
        bool got = GetMessage(&msg, nullptr, 0, 0) > 0;
        taken = true;
        desktop.join();
        ASSERT_TRUE(got);
        EXPECT_EQ(msg.message, WM_FROM_DESKTOP) << "round " << round;
        EXPECT_EQ(clock.Now(), start) << "round " << round << ": the input waited for the clock";
        EXPECT_FALSE(display->InputWaiting());
    }

    DestroyWindow(window);
    SetDisplayBackend(previous);
}
