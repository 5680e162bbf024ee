// Veltrin under Xvfb: the dialogs a user opens first appear centred on the main window wherever it lies,
// and Print Setup's drop-downs list their printers and paper sizes under their fields and choose by mouse
// and by keys.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_placement_xvfb_test {

using namespace veltrin_xvfb;

namespace {
// The dialog font and the wait for a text to go are the customize stories'.
class VeltrinPlacementXvfb : public VeltrinCustomizeXvfb {
protected:
    // The broker's log loaded in a main window off the screen's middle, so that centred on the screen and
    // centred on the window differ; the window's rectangle, or an empty one when a step fails.
    RECT StartOffCentre() {
        StartVeltrin({logs + "/" + kBroker});
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty())
            return ADD_FAILURE() << "no main window", RECT{};
        EXPECT_TRUE(WaitGone("^Veltrin$", 10)) << "the splash stays";
        Activate(mainId);
        x.Run({"xdotool", "windowsize", "--sync", mainId, "700", "500"});
        x.Run({"xdotool", "windowmove", "--sync", mainId, "20", "40"});
        RECT frame{};
        if (!Found(WaitForTextInMain(Glyphs(BoldOf(treeFont), kBroker), frame)))
            return ADD_FAILURE() << "the log is not loaded", RECT{};
        EXPECT_TRUE(WaitForIdle(frame)) << "the frame is not idle after the log loaded";
        return frame;
    }
    // Whether the dialog lies centred on the main window, as the window system says and as the screen
    // shows: one of its buttons is drawn inside it. The screen is kept under `shot`.
    void ExpectCentred(const std::string& id, const POINT& mainCentre, const char* button, const std::string& shot) {
        const RECT dialog = WindowRect(id);
        const POINT centre = Centre(dialog);
        EXPECT_LE(std::abs(centre.x - mainCentre.x), 25) << centre.x << " against " << mainCentre.x;
        EXPECT_LE(std::abs(centre.y - mainCentre.y), 25) << centre.y << " against " << mainCentre.y;
        EXPECT_TRUE(Found(WaitForText(Glyphs(dialogFont, button), dialog, 10)))
            << "the screen shows no \"" << button << "\" inside the dialog's place";
        screen.Save(shot);
    }
    // File, then the menu's expand item (Print Setup is not among the recently used commands until
    // chosen), then "Print Setup..."; the dialog, or "".
    std::string OpenPrintSetup() {
        const Glyphs file(guiFont, "&File"), exitItem(guiFont, "E&xit"), item(guiFont, "P&rint Setup...");
        for (int attempt = 0; attempt < 3; ++attempt) {
            WaitGone("^Please Wait");
            Activate(mainId);
            const RECT bar = WaitForMenuText(file);
            if (!Found(bar))
                return {};
            const RECT below{bar.left - 4, bar.bottom, bar.left + 500, bar.bottom + 400};
            Click(Centre(bar));
            const RECT exit = WaitForText(exitItem, below, 10);
            if (!Found(exit))
                continue;
            if (RECT entry = item.FindIn(screen, below); Found(entry)) {
                Click(Centre(entry));
            } else {
                // The expand item is the row under Exit; the whole menu shows when Exit moves down. The
                // items it brings back are drawn on a dithered face: Print Setup is chosen by its mnemonic.
                Click(POINT{Centre(exit).x, Centre(exit).y + 17});
                RECT moved{};
                for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
                    moved = WaitForText(exitItem, below, 2);
                    if (Found(moved) && moved.top > exit.top)
                        break;
                }
                if (!Found(moved) || moved.top <= exit.top) {
                    Keys({"Escape", "Escape"});
                    continue;
                }
                Keys({"r"});
            }
            if (std::string id = WaitForWindow("^Print Setup$", 10); !id.empty())
                return id;
        }
        return {};
    }
    // A label in the dialog, its mnemonic underlined or, while keyboard cues are hidden, not.
    RECT Label(const char* text, const RECT& dialog) {
        std::string plain(text);
        plain.erase(plain.find('&'), 1);
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd"))
                for (const std::string& t : {std::string(text), plain})
                    if (RECT r = Glyphs(dialogFont, t.c_str()).FindIn(screen, dialog); Found(r))
                        return r;
        return RECT{};
    }
    // Clicks the drop-down field right of `label` and waits for every one of `items` to be listed under
    // it, a whole row each and in their order; the screen is kept under `shot`. Escape closes the list.
    void ExpectListed(const RECT& label, const std::vector<const char*>& items, const std::string& shot) {
        const POINT field{label.right + 60, Centre(label).y};
        Click(field);
        const RECT below{label.right, label.bottom + 2, label.right + 400, label.bottom + 200};
        std::vector<RECT> rows;
        for (const char* text : items) {
            rows.push_back(WaitForText(Glyphs(dialogFont, text), below, 10));
            EXPECT_TRUE(Found(rows.back())) << text << " is not listed";
        }
        if (screen.Grab(x, tmp / "screen.xwd"))
            screen.Save(shot);
        for (size_t i = 1; i < rows.size(); ++i)
            if (Found(rows[i - 1]) && Found(rows[i])) {
                EXPECT_GE(rows[i].top - rows[i - 1].top, rows[i - 1].bottom - rows[i - 1].top) << "rows overlap";
                EXPECT_LE(rows[i].top - rows[i - 1].top, 24) << "rows apart";
            }
        Keys({"Escape"});
        EXPECT_TRUE(WaitTextGone(Glyphs(dialogFont, items.back()), below, 10)) << "Escape leaves the list open";
    }
    // The paper sizes' list chooses as a user expects: a click on a row chooses it and closes the list,
    // Alt+Down opens it and Down with Return chooses the next size, and a click beside the open list
    // closes it leaving the size. The field shows each choice.
    void ExpectChosenByMouseAndKeys(const RECT& label, const RECT& dialog) {
        const POINT field{label.right + 60, Centre(label).y};
        const RECT list{label.right, label.bottom + 2, label.right + 400, label.bottom + 200};
        const RECT shown{label.right, label.top - 8, label.right + 400, label.bottom + 2};
        const Glyphs legal(dialogFont, "Legal"), a4(dialogFont, "A4");
        Click(field);
        const RECT row = WaitForText(legal, list, 10);
        ASSERT_TRUE(Found(row)) << "the list does not open on a click";
        Click(Centre(row));
        EXPECT_TRUE(WaitTextGone(a4, list)) << "a click on a row leaves the list open";
        EXPECT_TRUE(Found(WaitForText(legal, shown, 10))) << "the clicked size is not chosen";

        Keys({"alt+Down"});
        ASSERT_TRUE(Found(WaitForText(a4, list, 10))) << "Alt+Down does not open the list";
        Keys({"Down", "Return"});
        EXPECT_TRUE(WaitTextGone(legal, list)) << "Return leaves the list open";
        EXPECT_TRUE(Found(WaitForText(a4, shown, 10))) << "the size chosen by the keys is not shown";

        Click(field);
        ASSERT_TRUE(Found(WaitForText(legal, list, 10))) << "the list does not open again";
        if (screen.Grab(x, tmp / "screen.xwd"))
            screen.Save("veltrin_print_setup_paper_open.png");
        Click(POINT{dialog.left + 8, Centre(dialog).y});
        EXPECT_TRUE(WaitTextGone(legal, list)) << "a click beside the list leaves it open";
        EXPECT_TRUE(Found(WaitForText(a4, shown, 10))) << "a click beside the list changed the size";
    }
};
}  // namespace

TEST_F(VeltrinPlacementXvfb, DialogsOpenCentredOnTheMainWindow) {
    // A report log of the whole-tree TA already there makes the next TA ask whether to use it.
    { std::ofstream(logs + "/" + kTaReportLog) << "existing\n"; }
    const RECT frame = StartOffCentre();
    ASSERT_TRUE(Found(frame));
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
        ExpectCentred(id, mainCentre, d.button, std::string("veltrin_placed_") + std::string(d.caption + 1, std::strlen(d.caption) - 2) + ".png");
        Activate(id);
        Keys({"Escape"});
        EXPECT_TRUE(WaitGone(d.caption)) << "Escape leaves the dialog open";
    }

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinPlacementXvfb, PrintSetupOpensCentredAndItsDropDownsListPrintersAndPaperSizes) {
    const RECT frame = StartOffCentre();
    ASSERT_TRUE(Found(frame));

    const std::string setup = OpenPrintSetup();
    ASSERT_FALSE(setup.empty()) << "Print Setup does not open from the File menu";
    ExpectCentred(setup, Centre(frame), "Cancel", "veltrin_placed_Print_Setup.png");
    const RECT dialog = WindowRect(setup);
    const RECT size = Label("Si&ze:", dialog);
    ASSERT_TRUE(Found(size)) << "no paper size field";
    ExpectListed(size, {"Letter", "Legal", "A4"}, "veltrin_print_setup_paper.png");
    ExpectChosenByMouseAndKeys(size, dialog);
    const RECT name = Label("&Name:", dialog);
    ASSERT_TRUE(Found(name)) << "no printer field";
    // Without a print server the PDF file is the only printer; it is always the list's last entry.
    ExpectListed(name, {"PDF file"}, "veltrin_print_setup_printer.png");
    Activate(setup);
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Print Setup$")) << "Escape leaves Print Setup open";

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace veltrin_placement_xvfb_test
