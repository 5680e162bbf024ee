// Real-program story of the Edit Pad: a report taken with "Use Existing" leaves it as it was, an import
// (cancelled too) hides it for the list it fills, and a click on a row brings it back with the row's lines.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_pad_and_views_xvfb_test {

using namespace veltrin_xvfb;

namespace {
class VeltrinPadXvfb : public VeltrinXvfb {
protected:
    // Whether the pad comes to show (or, with shows = false, to be hidden): its "Output" tab, active or
    // not, in the pad's tab strip at the bottom left of the frame (where the frame is now: the window
    // manager may place it late).
    bool PadShows(bool shows = true, int seconds = 10) {
        const Glyphs active(activeTabFont, "Output"), inactive(tabFont, "Output");
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            const RECT frame = MainRect();
            const RECT strip{frame.left, frame.bottom - 100, frame.left + 500, frame.bottom - 10};
            if (screen.Grab(x, tmp / "screen.xwd") &&
                (Found(active.FindIn(screen, strip)) || Found(inactive.FindIn(screen, strip))) == shows)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return false;
    }
    bool PadHidden() { return PadShows(false); }
};
}  // namespace

TEST_F(VeltrinPadXvfb, UseExistingKeepsThePadAndACancelledImportHidesIt) {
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
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&View", "&Hide Edit Pad"));
    ASSERT_TRUE(PadHidden()) << "Hide Edit Pad left the pad showing";
    // A click on the list's first row, past its record number, shows its lines in the pad.
    const RECT list = ReportList(frame);
    ASSERT_TRUE(HasRows(list)) << "the report log gave no rows";
    const RECT row = SelectedRow(list);
    ASSERT_TRUE(Found(row));
    Click(POINT{row.left + (row.right - row.left) * 2 / 3, (row.top + row.bottom) / 2});
    EXPECT_TRUE(PadShows()) << "a row click did not bring the pad back";
    screen.Save("veltrin_pad_row_click.png");
    CloseReports();

    // Tools > Import..., its file dialog cancelled: the import's view goes, the pad is hidden.
    Activate(mainId);
    std::string dialog = ChooseFromMenuFor("&Tools", "&Import...", "^Open$");
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    Activate(dialog);
    Keys({"Escape"});
    ASSERT_TRUE(WaitGone("^Open$"));
    CloseReports();  // waits until no report names itself in the title
    EXPECT_TRUE(PadHidden()) << "the cancelled import left the pad showing";
    screen.Save("veltrin_pad_cancelled_import.png");

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// The QBroker log of another folder, opened beside the same-named one the tree shows, is refused with a
// message that names it; the tree's log stays, and its itemize shows its own folder's rows.
TEST_F(VeltrinPadXvfb, ASameNamedLogFromAnotherFolderIsRefusedWithAMessage) {
    const std::string other = tmp / "other";
    std::filesystem::create_directories(other);
    for (const auto& e : std::filesystem::directory_iterator(VELTRIN_SAMPLES))
        std::filesystem::copy_file(e.path(), other + "/" + e.path().filename().string());
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";

    Activate(mainId);
    Keys({"ctrl+o"});
    std::string open = WaitForWindow("^Select QBroker Files", 15);
    ASSERT_FALSE(open.empty()) << "File Open does not run";
    Activate(open);
    Keys({"alt+n", "End", "shift+Home"});
    x.Run({"xdotool", "type", "--delay", "20", other + "/" + kBroker});
    Keys({"Return"});
    ASSERT_TRUE(WaitGone("^Select QBroker Files", 10)) << "the file dialog stays";
    std::string box = WaitForWindow("^[Vv]eltrin$", 30);
    ASSERT_FALSE(box.empty()) << "the same-named log was taken without a word";
    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "A log of the same name from another folder is already open:"),
                                  WindowRect(box), 10)))
        << "not the message of a same-named log";
    screen.Save("veltrin_same_named_log.png");
    Activate(box);
    Keys({"Return"});
    ASSERT_TRUE(WaitGone("^[Vv]eltrin$", 10));
    const std::string trace = ReadBytes(tmp / "Veltrin.log");
    EXPECT_NE(trace.find("PopulateTreeEx: csFile=" + other + "/" + kBroker), std::string::npos);

    // The tree's QServer log is still its own folder's: its itemize names that folder's file.
    RECT item = TreeItem(frame, root, kServers[2]);
    ASSERT_TRUE(Found(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Itemize to One-Liners"));
    ASSERT_TRUE(WaitForTitle("[20230502QServer7001.log]")) << WindowName(mainId);
    EXPECT_TRUE(WaitGone("^Please Wait", 60)) << "the itemize does not end";
    EXPECT_TRUE(VisibleWindow("^[Vv]eltrin$").empty()) << "a message about the tree's own log";

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace veltrin_pad_and_views_xvfb_test
