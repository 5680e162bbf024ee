// Veltrin under Xvfb: Print Setup's printer and paper drop-downs open under their fields and list every
// item, one whole row each.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
// The dialog font and the wait for a text to go are the customize stories'.
class VeltrinPrintSetupXvfb : public VeltrinCustomizeXvfb {};
}  // namespace

TEST_F(VeltrinPrintSetupXvfb, PrintSetupDropDownsListTheirItemsUnderTheirFields) {
    StartVeltrin({logs + "/" + kBroker});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 10)) << "the splash stays";
    Activate(mainId);
    std::string id = ChooseFromMenuFor("&File", "P&rint Setup...", "^Print Setup$");
    ASSERT_FALSE(id.empty()) << "Print Setup does not open";
    const RECT dialog = WindowRect(id);

    // Paper: the field shows the chosen size; a click drops the list of all three under it.
    const char* papers[] = {"Letter", "Legal", "A4"};
    RECT field{};
    for (const char* p : papers)
        if (Found(field = WaitForText(Glyphs(dialogFont, p), dialog, 3)))
            break;
    ASSERT_TRUE(Found(field)) << "the paper field shows no size";
    Click(Centre(field));
    const RECT below{field.left - 8, field.bottom, field.left + 250, field.bottom + 120};
    std::vector<RECT> rows;
    for (const char* p : papers) {
        RECT r = WaitForText(Glyphs(dialogFont, p), below, 10);
        EXPECT_TRUE(Found(r)) << p << " is not listed";
        rows.push_back(r);
    }
    if (screen.Grab(x, tmp / "screen.xwd"))
        screen.Save("veltrin_print_setup_paper.png");
    if (Found(rows[0]) && Found(rows[1]) && Found(rows[2])) {
        // In their order, left-aligned with the field's text, each row as high as the next is below it.
        int row = rows[1].top - rows[0].top;
        EXPECT_GE(row, rows[0].bottom - rows[0].top) << "rows overlap";
        EXPECT_LE(row, 24);
        EXPECT_EQ(rows[2].top - rows[1].top, row);
        for (const RECT& r : rows)
            EXPECT_LE(std::abs(r.left - field.left), 3) << r.left << " against the field's " << field.left;
    }
    Keys({"Escape"});
    EXPECT_TRUE(WaitTextGone(Glyphs(dialogFont, "Legal"), below, 10)) << "Escape leaves the list open";

    // Printer: the list holds at least the PDF file under the field.
    RECT name = WaitForText(Glyphs(dialogFont, "PDF file"), dialog, 5);
    if (Found(name)) {
        Click(Centre(name));
        RECT listed = WaitForText(Glyphs(dialogFont, "PDF file"),
                                  RECT{name.left - 8, name.bottom, name.left + 400, name.bottom + 200}, 10);
        if (screen.Grab(x, tmp / "screen.xwd"))
            screen.Save("veltrin_print_setup_printer.png");
        EXPECT_TRUE(Found(listed)) << "the printer list shows no printer";
        EXPECT_LE(std::abs(listed.left - name.left), 3);
        Keys({"Escape"});
    }
    Activate(id);
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Print Setup$")) << "Escape leaves the dialog open";
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
