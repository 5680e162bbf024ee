// Veltrin under Xvfb, driven by the keyboard: menu commands chosen with Alt held leave the pad's text as
// it was, and Tab after the arrow keys in the statistics dialog's radio group goes on to the next control.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

TEST_F(VeltrinXvfb, AltKeysChooseMenuCommandsWithoutTypingAndTabGoesOnFromARadioGroup) {
    SeedSettings({{"EnableETCalculationsInStats", 0}});
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    // Where the window manager has put the frame at last.
    frame = PlaceMain(660);
    root = WaitForText(Glyphs(BoldOf(treeFont), kBroker), frame);
    ASSERT_TRUE(Found(root)) << "no tree root at " << frame.left << "," << frame.top;
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners")) << "no context menu";
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the itemize does not end";
    ASSERT_TRUE(Found(WaitForText(Glyphs(activeTabFont, kBroker), PadTabs(frame), 10))) << "no pad page";

    // A marker typed into the pad's page and selected, then Edit > Copy (the pad's view has the focus)
    // by Alt+E and C, twice: the pad holds what was typed and no letter of the Alt keys, which would
    // have replaced the selection.
    const RECT tabs = PadTabs(frame);
    Click(POINT{(frame.left + frame.right) / 2, tabs.top - 20});
    const Glyphs editMenuItem(guiFont, "Save Column &Layout");
    const RECT popupArea{frame.left, frame.top, frame.left + 500, frame.top + 400};
    auto copyByAlt = [&] {
        x.Run({"xdotool", "keydown", "alt", "key", "e", "keyup", "alt"});
        if (!Found(WaitForText(editMenuItem, popupArea, 10)))
            return false;
        Keys({"c"});
        return true;
    };
    x.Run({"xdotool", "type", "--delay", "40", "kx"});
    Keys({"shift+Home"});
    ASSERT_TRUE(copyByAlt()) << "Alt+E opens no Edit menu";
    EXPECT_EQ(WaitForClipboard("kx"), "kx") << "Alt+E typed its letter";
    Keys({"End"});
    x.Run({"xdotool", "type", "--delay", "40", "q"});
    Keys({"shift+Home"});
    ASSERT_TRUE(copyByAlt()) << "Alt+E opens no Edit menu the second time";
    EXPECT_EQ(WaitForClipboard("kxq"), "kxq") << "the pad's text changed";
    screen.Save("veltrin_keyboard_pad.png");

    // Stats: a click on the first radio button, Down to the second, then Tab reaches the check box after
    // the group, which Space ticks.
    Activate(mainId);
    const std::string stats = ChooseFromMenuFor("&Tools", "&Stats...", "^Stats$");
    ASSERT_FALSE(stats.empty()) << "no statistics dialog";
    const RECT dialog = WindowRect(stats);
    const RECT radio = WaitForText(Glyphs(guiFont, "Filter on list of ClientMachine IDs"), dialog);
    ASSERT_TRUE(Found(radio)) << "no radio group";
    // Each choice of filter refills the lists behind a wait dialog: keys go on once it has gone and the
    // client machines' list shows (or no longer shows) its first machine.
    const Glyphs machine(guiFont, "BATCH01");
    auto settled = [&](bool machinesShown) {
        for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
            if (!VisibleWindow("^Please Wait").empty() || !screen.Grab(x, tmp / "screen.xwd"))
                continue;
            if (Found(machine.FindIn(screen, dialog)) == machinesShown && VisibleWindow("^Please Wait").empty())
                return true;
        }
        return false;
    };
    Click(Centre(radio));
    ASSERT_TRUE(settled(true)) << "the client machines are not listed";
    Keys({"Down"});
    ASSERT_TRUE(settled(false)) << "Down did not choose the QServer filter";
    Keys({"Tab", "space"});
    const RECT elapsed = WaitForText(Glyphs(guiFont, "Enable Elapsed Time Calculations"), dialog);
    ASSERT_TRUE(Found(elapsed));
    // The box left of its text shows the tick: dark pixels in its middle.
    bool ticked = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !ticked && Clock::now() < until;) {
        if (!screen.Grab(x, tmp / "screen.xwd"))
            continue;
        const int cy = (elapsed.top + elapsed.bottom) / 2;
        for (int dx = 6; dx <= 12 && !ticked; ++dx)
            for (int dy = -2; dy <= 2 && !ticked; ++dy)
                ticked = screen.At(elapsed.left - dx, cy + dy) == RGB(0, 0, 0);
    }
    screen.Save("veltrin_keyboard_stats.png");
    EXPECT_TRUE(ticked) << "Tab after Down did not reach the check box after the radio group";
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Stats$")) << "the dialog stays";

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(RegistryValue("EnableETCalculationsInStats"), CString("dword:00000001"));
}
