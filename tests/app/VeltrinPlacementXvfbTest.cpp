// Veltrin under Xvfb: the dialogs a user opens first appear centred on the main window wherever it lies.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
// The dialog font and the wait for a text to go are the customize stories'.
class VeltrinPlacementXvfb : public VeltrinCustomizeXvfb {
protected:
    // The dialog's frame on the screen, once it shows.
    RECT DialogRect(const std::string& id) {
        Geometry g = WindowGeometry(x, id);
        return RECT{g.x, g.y, g.x + g.width, g.y + g.height};
    }
    // Whether the dialog lies centred on the main window, as the window system says and as the screen
    // shows: one of its buttons is drawn inside it. The screen is kept under `shot`.
    void ExpectCentred(const std::string& id, const POINT& mainCentre, const char* button, const std::string& shot) {
        const RECT dialog = DialogRect(id);
        const POINT centre = Centre(dialog);
        EXPECT_LE(std::abs(centre.x - mainCentre.x), 25) << centre.x << " against " << mainCentre.x;
        EXPECT_LE(std::abs(centre.y - mainCentre.y), 25) << centre.y << " against " << mainCentre.y;
        EXPECT_TRUE(Found(WaitForText(Glyphs(dialogFont, button), dialog, 10)))
            << "the screen shows no \"" << button << "\" inside the dialog's place";
        screen.Save(shot);
    }
};
}  // namespace

TEST_F(VeltrinPlacementXvfb, DialogsOpenCentredOnTheMainWindow) {
    // A report log of the whole-tree TA already there makes the next TA ask whether to use it.
    { std::ofstream(logs + "/" + kTaReportLog) << "existing\n"; }
    StartVeltrin({logs + "/" + kBroker});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 10)) << "the splash stays";
    Activate(mainId);
    // Off the screen's middle, so that centred on the screen and centred on the window differ.
    x.Run({"xdotool", "windowsize", "--sync", mainId, "700", "500"});
    x.Run({"xdotool", "windowmove", "--sync", mainId, "20", "40"});
    RECT frame = MainRect();
    ASSERT_TRUE(Found(WaitForText(Glyphs(BoldOf(treeFont), kBroker), frame))) << "the log is not loaded";
    EXPECT_TRUE(WaitForIdle(frame)) << "the frame is not idle after the log loaded";
    const POINT mainCentre = Centre(frame);

    struct Opened {
        const char* menu;
        const char* item;
        const char* caption;
        const char* button;
    } dialogs[] = {{"&Tools", "&Stats...", "^Stats$", "OK"},
                   {"&View", "&Options...", "^Options$", "Cancel"},
                   {"&Help", "&About Veltrin...", "^About Veltrin$", "OK"},
                   {"&Edit", "Find in &Tree...", "^Find$", "Cancel"},
                   {"&Tools", "Run (TA) SQL time analysis on entire Tree", "^Question$", "Use Existing"}};
    for (const Opened& d : dialogs) {
        SCOPED_TRACE(d.caption);
        Activate(mainId);
        std::string id = ChooseFromMenuFor(d.menu, d.item, d.caption);
        ASSERT_FALSE(id.empty()) << "the dialog does not open";
        const std::string name(d.caption + 1, std::strlen(d.caption) - 2);
        ExpectCentred(id, mainCentre, d.button, "veltrin_placed_" + name + ".png");
        Activate(id);
        Keys({"Escape"});
        EXPECT_TRUE(WaitGone(d.caption)) << "Escape leaves the dialog open";
    }

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

