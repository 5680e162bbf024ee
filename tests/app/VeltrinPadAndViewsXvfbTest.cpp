// Real-program story of the Edit Pad: only the user hides it. A report taken with "Use Existing" and a
// cancelled import leave it showing, and the next start shows it too.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
class VeltrinPadXvfb : public VeltrinXvfb {
protected:
    // Whether the pad shows: its "Output" tab, active or not, in the pad's tab strip at the bottom left of
    // the frame (where the frame is now: the window manager may place it late).
    bool PadShows(int seconds = 10) {
        const Glyphs active(activeTabFont, "Output"), inactive(tabFont, "Output");
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            const RECT frame = MainRect();
            const RECT strip{frame.left, frame.bottom - 100, frame.left + 500, frame.bottom - 10};
            if (screen.Grab(x, tmp / "screen.xwd") &&
                (Found(active.FindIn(screen, strip)) || Found(inactive.FindIn(screen, strip))))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return false;
    }
};
}  // namespace

TEST_F(VeltrinPadXvfb, UseExistingAndACancelledImportLeaveThePadShowingAlsoAfterARestart) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    ASSERT_TRUE(PadShows()) << "no pad at the start";

    // A QServer log's time analysis, closed, then asked for again: "Use Existing" loads its report log.
    const char* server = kServers[2];
    for (int run = 0; run < 2; ++run) {
        RECT item = TreeItem(frame, root, server);
        ASSERT_TRUE(Found(item)) << server;
        ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
        if (run == 1) {
            std::string question = WaitForWindow("^Question$");
            ASSERT_FALSE(question.empty()) << "no Use Existing question";
            Activate(question);
            Keys({"Return"});
            ASSERT_TRUE(WaitGone("^Question$"));
        }
        ASSERT_TRUE(WaitForTitle(run == 0 ? "[20230502QServer7001.log_TA]" : "[20230502QServer7001_TA]"))
            << WindowName(mainId);
        ASSERT_TRUE(WaitForIdle(frame));
        if (run == 0)
            CloseReports();
    }
    EXPECT_TRUE(PadShows()) << "Use Existing hid the pad";
    screen.Save("veltrin_pad_use_existing.png");
    CloseReports();

    // Tools > Import..., its file dialog cancelled: the import's view goes, the pad stays.
    Activate(mainId);
    std::string dialog = ChooseFromMenuFor("&Tools", "&Import...", "^Open$");
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    Activate(dialog);
    Keys({"Escape"});
    ASSERT_TRUE(WaitGone("^Open$"));
    CloseReports();  // waits until no report names itself in the title
    EXPECT_TRUE(PadShows()) << "the cancelled import hid the pad";
    screen.Save("veltrin_pad_cancelled_import.png");

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    ASSERT_EQ(WaitForExit(), 0);

    // The next start shows the pad as it was left.
    StartVeltrin({logs + "/" + kBroker});
    ASSERT_TRUE(ShowTree(frame, root)) << "the restart's tree does not show the log";
    EXPECT_TRUE(PadShows()) << "the pad is hidden after the restart";
    screen.Save("veltrin_pad_restart.png");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
