// Veltrin under Xvfb: the dialogs a user opens first appear centred on the main window wherever it lies.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
class VeltrinPlacementXvfb : public VeltrinXvfb {
protected:
    // The dialog's frame on the screen, once it shows.
    RECT DialogRect(const std::string& id) {
        Geometry g = WindowGeometry(x, id);
        return RECT{g.x, g.y, g.x + g.width, g.y + g.height};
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
    const POINT mainCentre = Centre(frame);

    struct Opened {
        const char* menu;
        const char* item;
        const char* caption;
    } dialogs[] = {{"&Tools", "&Stats...", "^Stats$"},
                   {"&View", "&Options...", "^Options$"},
                   {"&Help", "&About Veltrin...", "^About Veltrin$"},
                   {"&Edit", "Find in &Tree...", "^Find$"},
                   {"&Tools", "Run (TA) SQL time analysis on entire Tree", "^Question$"}};
    for (const Opened& d : dialogs) {
        SCOPED_TRACE(d.caption);
        Activate(mainId);
        ASSERT_TRUE(ChooseFromMenu(d.menu, d.item));
        std::string id = WaitForWindow(d.caption);
        ASSERT_FALSE(id.empty()) << "the dialog does not open";
        POINT centre = Centre(DialogRect(id));
        if (screen.Grab(x, tmp / "screen.xwd"))
            screen.Save(std::string("veltrin_placed_") + (d.caption + 1) + ".png");
        EXPECT_LE(std::abs(centre.x - mainCentre.x), 25) << centre.x << " against " << mainCentre.x;
        EXPECT_LE(std::abs(centre.y - mainCentre.y), 25) << centre.y << " against " << mainCentre.y;
        Activate(id);
        Keys({"Escape"});
        EXPECT_TRUE(WaitGone(d.caption)) << "Escape leaves the dialog open";
    }

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
