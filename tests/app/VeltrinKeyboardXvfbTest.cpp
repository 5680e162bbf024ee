// Veltrin under Xvfb, driven by the keyboard: menu commands chosen with Alt held leave the pad's text as
// it was, and Tab after the arrow keys in the statistics dialog's radio group goes on to the next control;
// and a keyboard user's whole session: a log's commands from its context menu, every Customize page, a
// Print Preview closed by its keys.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_keyboard_xvfb_test {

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

// Keys alone once the tree has the focus: the tree's item menu by Shift+F10 runs a time analysis on a
// QServer log, Ctrl+PageDown steps the Customize pages round to the first (and Ctrl+Tab from a page's
// control), Escape leaves the dialog,
// Print Preview closes by Escape and by Alt+C.
TEST_F(VeltrinXvfb, AKeyboardUserRunsALogsCommandsStepsTheCustomizePagesAndLeavesPrintPreview) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    // The tree takes the focus with a click on its root, which Right opens; from there on only keys.
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";

    // Down selects the root's first QServer log and Shift+F10 opens that log's menu below it; its last
    // items are the reports, TA third from the end.
    Keys({"Down", "shift+F10"});
    const Glyphs taItem(guiFont, "Run (TA) SQL time analysis on this QServer.log");
    ASSERT_TRUE(Found(WaitForText(taItem, frame, 10))) << "Shift+F10 opens no menu on the log";
    Keys({"Up", "Up", "Up", "Return"});
    ASSERT_TRUE(WaitForTitle(".log_TA")) << WindowName(mainId);
    EXPECT_NE(WindowName(mainId).find("QServer"), std::string::npos) << "not the selected log's: " << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the time analysis does not end";

    // Customize by Alt+V, U; Ctrl+PageDown steps each page in turn and comes back to the first. A page is
    // told by its title's pixels.
    x.Run({"xdotool", "keydown", "alt", "key", "v", "keyup", "alt"});
    Keys({"u"});
    const std::string dialog = WaitForWindow("^Customize$");
    ASSERT_FALSE(dialog.empty()) << "Alt+V, U opens no Customize dialog";
    const RECT d = WindowRect(dialog);
    const RECT titleStrip{d.left + 160, d.top + 22, d.right - 15, d.top + 50};
    auto titlePixels = [&] {
        std::vector<COLORREF> pixels;
        for (int y = titleStrip.top; y < titleStrip.bottom; y += 2)
            for (int x0 = titleStrip.left; x0 < titleStrip.right; x0 += 2)
                pixels.push_back(screen.At(x0, y));
        return pixels;
    };
    // The title once it shows text and differs from `other` (and has settled); empty after the deadline.
    auto nextTitle = [&](const std::vector<COLORREF>& other) {
        std::vector<COLORREF> last;
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            std::vector<COLORREF> now = titlePixels();
            bool text = std::count(now.begin(), now.end(), now.front()) < (long)now.size();
            if (text && now != other && now == last)
                return now;
            last = now;
        }
        return std::vector<COLORREF>{};
    };
    const std::vector<COLORREF> first = nextTitle({});
    ASSERT_FALSE(first.empty()) << "no page title shows";
    std::vector<std::vector<COLORREF>> seen{first};
    for (int step = 0; step < 12; ++step) {
        Keys({"ctrl+Next"});
        std::vector<COLORREF> now = nextTitle(seen.back());
        ASSERT_FALSE(now.empty()) << "Ctrl+PageDown does not change the page after " << seen.size() << " steps";
        if (now == first)
            break;
        seen.push_back(now);
    }
    screen.Save("veltrin_keyboard_customize.png");
    EXPECT_GE(seen.size(), 5u) << "too few pages stepped through";
    Keys({"ctrl+Prior"});
    EXPECT_TRUE(nextTitle(first) == seen.back()) << "Ctrl+PageUp does not step back to the last page";
    // From a control of the page (Tab puts the focus in it), Ctrl+Tab and Ctrl+Shift+Tab step the pages too.
    Keys({"Tab", "ctrl+Tab"});
    EXPECT_TRUE(nextTitle(seen.back()) == first) << "Ctrl+Tab in a page's control does not step the pages";
    Keys({"ctrl+shift+Tab"});
    EXPECT_TRUE(nextTitle(first) == seen.back()) << "Ctrl+Shift+Tab does not step back";
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Customize$", 10)) << "Escape leaves the dialog open";

    // Print Preview by Alt+F, V; closed by Escape, then again by Alt+C ("&Close").
    const Glyphs closeText(guiFont, "&Close");
    const RECT barArea{0, 0, 1024, 200};  // the preview's bar, wherever the frame is
    const Glyphs previewEntry(guiFont, "Print Pre&view");
    auto preview = [&] {
        // V is pressed once the File menu shows its entry. Alt+F is given again while the menu does not
        // show: just after a preview closed, the frame may still be laying its bars out again, and under a
        // heavy load the keys could reach it before it takes them.
        bool menu = false;
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            Activate(mainId);
            x.Run({"xdotool", "keydown", "alt", "key", "f", "keyup", "alt"});
            menu = Found(WaitForText(previewEntry, RECT{0, 0, 1024, 768}, 10));
            if (!menu)
                Keys({"Escape"});  // leaves the menu bar's keyboard mode, if only the Alt arrived
        }
        if (!menu)
            return false;
        Keys({"v"});
        for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
            // The print set-up that may come first is answered with Return.
            if (std::string setup = VisibleWindow("^Print"); !setup.empty()) {
                Activate(setup);
                Keys({"Return"});
                WaitGone("^Print", 20);
            }
            if (screen.Grab(x, tmp / "screen.xwd") && Found(closeText.FindIn(screen, barArea)))
                return true;
        }
        return false;
    };
    auto previewGone = [&] {
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd") && !Found(closeText.FindIn(screen, barArea)))
                return true;
        return false;
    };
    ASSERT_TRUE(preview()) << "no Print Preview";
    Keys({"Escape"});
    EXPECT_TRUE(previewGone()) << "Escape does not close the preview";
    ASSERT_TRUE(preview()) << "no second Print Preview";
    x.Run({"xdotool", "keydown", "alt", "key", "c", "keyup", "alt"});
    EXPECT_TRUE(previewGone()) << "Alt+C does not close the preview";

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace veltrin_keyboard_xvfb_test
