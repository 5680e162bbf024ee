// Real-program story of filling tool bars from the Customize dialog with real drags (pressed, moved in
// steps with pauses, released): a command dropped past a bar's last button is added at its end, and a new,
// empty user tool bar takes the commands dropped onto it.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_toolbar_drops_xvfb_test {

using namespace veltrin_xvfb;

namespace {
class ToolbarDropsXvfb : public VeltrinCustomizeXvfb {
protected:
    // The right end of what a tool bar's row shows from `from` on: the last column, leftwards from the
    // frame's right edge, whose pixels across the row are not all the bars' face colour.
    int RowEnd(const RECT& frame, int row, int from) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        if (!screen.Grab(x, tmp / "screen.xwd"))
            return -1;
        for (int x0 = frame.right - 12; x0 > from; --x0)
            for (int y = row - 8; y <= row + 8; ++y)
                if (screen.At(x0, y) != face)
                    return x0;
        return -1;
    }
};
}  // namespace

TEST_F(ToolbarDropsXvfb, CommandsDroppedPastTheLastButtonAndOntoANewEmptyToolbarAreAdded) {
    StartVeltrin({});
    RECT frame = PlaceFrame();  // FindRows follows the window if it moves
    ASSERT_TRUE(Found(frame)) << "no main window";
    const Rows rows = FindRows(frame);
    ASSERT_TRUE(Found(rows.file)) << "no menu bar";
    const std::string dialog = OpenCustomize();
    ASSERT_FALSE(dialog.empty()) << "Customize... opens no dialog";

    // "Import..." dropped a little past the last button of Toolbar: it is added there, at the end.
    const int end = RowEnd(frame, rows.toolbar, frame.left + 40);
    ASSERT_GT(end, frame.left + 100) << "no buttons on Toolbar";
    RECT item = TreeCommand("Tools", "Import...");
    ASSERT_TRUE(Found(item)) << "no Import... in the tree";
    DragWithMouse(POINT{item.left + 4, Centre(item).y}, POINT{end + 6, rows.toolbar}, {}, 10, 100);
    RECT added = InRow("Import", guiFont, frame, rows.toolbar);
    screen.Save("veltrin_toolbar_drop_past_end.png");
    ASSERT_TRUE(Found(added)) << "the command dropped past the last button is not on Toolbar";
    EXPECT_GT(added.left, end - 4) << "the command is not at the end of Toolbar";

    // A new user tool bar from the Toolbars page, floating and empty; "Stats..." dropped onto it.
    const RECT d = WindowRect(dialog);
    const Glyphs toolbars(dialogFont, "Toolbars");
    const RECT list{d.left, d.top, d.left + 160, d.bottom};
    RECT page{};
    for (int k = 0; k < 10 && !Found(page = WaitForText(toolbars, list, 2)); ++k)
        Click(POINT{d.left + 136, d.top + 376});
    ASSERT_TRUE(Found(page)) << "no Toolbars page in the list";
    Click(Centre(page));
    // (The dialog runs off the screen's right edge: its button's text shows in part.)
    RECT newButton = WaitForText(Glyphs(dialogFont, "New"), RECT{d.left + 420, d.top + 60, d.right, d.top + 160}, 10);
    ASSERT_TRUE(Found(newButton)) << "no New Toolbar button";
    Click(Centre(newButton));
    const std::string bar = WaitForWindow("^Custom Toolbar", 10);
    ASSERT_FALSE(bar.empty()) << "New Toolbar makes no floating tool bar";
    const RECT empty = WindowRect(bar);
    screen.Grab(x, tmp / "screen.xwd");
    screen.Save("veltrin_toolbar_new_empty.png");
    // The page list scrolled back up by its arrow until "Commands" shows.
    for (int k = 0; k < 10 && !Found(WaitForText(Glyphs(guiFont, "Commands"), list, 2)); ++k)
        Click(POINT{d.left + 136, d.top + 62});
    ASSERT_TRUE(ShowCustomizePage(dialog, "Commands", "Icons in menu")) << "no Commands page again";
    item = TreeCommand("Tools", "Stats...");
    ASSERT_TRUE(Found(item)) << "no Stats... in the tree";
    // Onto the empty bar's client area, below its caption.
    const POINT onBar{(empty.left + empty.right) / 2, empty.bottom - 8};
    DragWithMouse(POINT{item.left + 4, Centre(item).y}, onBar, {}, 10, 100);
    const RECT shown = WindowRect(bar);
    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "Stats"), shown, 10))) << "the new tool bar took no command";
    screen.Save("veltrin_toolbar_new_filled.png");
    ASSERT_TRUE(OkAndExit()) << "OK and Exit do not end the program";
}

}  // namespace veltrin_toolbar_drops_xvfb_test
