/*
 * Tests for the docked pad view: each test builds a frame with the pad docked at its bottom, then
 * writes, shows, clears and removes named pages and checks the tab container and the page windows.
 * Pages are looked up by their tab title, and their edit windows are driven and inspected with raw
 * Win32 messages for selection, scrolling, font, colours and margin notes. Some tests also check
 * that writing a page never moves the keyboard focus or the active window.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/MyEditView.h"
#include "app/MyPadView.h"
#include "guilib/frame/OXTabViewContainer.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/docview/Document.h"
#include "platform/user/Resources.h"
#include "res/veltrin/VeltrinResources.h"
#include "tests/support/Gui.h"

namespace {
// A frame with the pad docked at its bottom, as the main frame has it.
struct PadFixture {
    CFrameWnd* frame = nullptr;
    CMyPadView pad;

    // Docking needs EnableDocking on both the frame and the bar before DockControlBar, so the
    // order of these calls matters.
    PadFixture() {
        frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Veltrin", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480}));
        EXPECT_TRUE(pad.Create(frame, "Edit Pad View", 59522));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        pad.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&pad, AFX_IDW_DOCKBAR_BOTTOM);
        frame->ShowWindow(SW_SHOW);
        // Lays out the docked bar now, so page sizes and pixels are settled before any test
        // measures them.
        frame->RecalcLayout();
    }
    // Destroying the frame also destroys its child windows, the pad among them.
    ~PadFixture() { frame->DestroyWindow(); }

    COXTabViewContainer* Container() { return pad.GetContainer(); }
    // Tests compare the result with nullptr before using it wherever the title might be missing.
    CWnd* Page(const char* name) { return Container()->FindPageByTitle(name); }
};
}  // namespace

TEST(MyPadView, StartsWithTheOutputPageAndAddsNamedPagesOnce) {
    PadFixture f;
    // A new pad already holds one page, "Output", which is active and empty.
    ASSERT_EQ(f.Container()->GetPageCount(), 1);
    EXPECT_EQ(f.pad.GetActivePadName(), CString("Output"));
    EXPECT_EQ(::GetDlgCtrlID(f.Container()->m_hWnd), 59648);
    EXPECT_EQ(f.pad.GetActivePadText(), CString(""));

    // Worked example: "Report_A" returns 1 and "Report_B" returns 2; a repeat of "Report_A"
    // returns 0 and adds nothing, so the count is 3 with "Output".
    EXPECT_EQ(f.pad.AddPad("Report_A"), 1);
    EXPECT_EQ(f.pad.AddPad("Report_B"), 2);
    EXPECT_EQ(f.pad.AddPad("Report_A"), 0);  // already there
    EXPECT_EQ(f.Container()->GetPageCount(), 3);
    PadViewEntry* entry = nullptr;
    ASSERT_TRUE(f.pad.FindPad("Report_B", &entry));
    EXPECT_EQ(entry->m_csName, CString("Report_B"));
    // The entry's index is 1 for the page whose AddPad call returned 2, so the two numbers are not
    // interchangeable.
    EXPECT_EQ(entry->m_nIndex, 1);
    EXPECT_FALSE(f.pad.FindPad("Report_C"));
    // Each new page becomes the active one.
    EXPECT_EQ(f.pad.GetActivePadName(), CString("Report_B"));
    CWnd* page = f.Page("Report_A");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsKindOf(RUNTIME_CLASS(CMyEditView)));
    // A pad page belongs to no document.
    EXPECT_EQ(static_cast<CMyEditView*>(page)->GetDocument(), nullptr);
}

TEST(MyPadView, NamedOperationsWorkOnTheirPageOnly) {
    PadFixture f;
    f.pad.AddPad("one");
    f.pad.AddPad("two");
    // Writing a page also makes it the active page.
    EXPECT_TRUE(f.pad.SetPadText("one", "0123456789abc"));
    EXPECT_EQ(f.pad.GetActivePadName(), CString("one"));
    EXPECT_EQ(f.pad.GetActivePadText(), CString("0123456789abc"));
    ::SendMessage(f.Page("one")->m_hWnd, EM_SETSEL, 5, 9);
    // The selection end is exclusive: characters 5 to 8 of "0123456789abc" give "5678".
    EXPECT_EQ(f.pad.GetActivePadSelection(), CString("5678"));

    EXPECT_TRUE(f.pad.ActivatePad("two"));
    EXPECT_EQ(f.pad.GetActivePadText(), CString(""));
    EXPECT_TRUE(f.pad.ClearPad("one"));
    // ClearPad also activates its page, as the check on the active name further down shows; that
    // page is now empty.
    EXPECT_EQ(f.pad.GetActivePadText(), CString(""));

    // Unknown names change nothing.
    EXPECT_FALSE(f.pad.RemovePad("three"));
    EXPECT_FALSE(f.pad.SetPadText("three", "x"));
    EXPECT_FALSE(f.pad.ActivatePad("three"));
    EXPECT_EQ(f.Container()->GetPageCount(), 3);
    // Failed calls leave the active page as it was.
    EXPECT_EQ(f.pad.GetActivePadName(), CString("one"));

    // Removing a page leaves the others alive and usable.
    f.pad.SetPadText("two", "kept");
    CWnd* two = f.Page("two");
    HWND twoWindow = two->m_hWnd;
    HWND oneWindow = f.Page("one")->m_hWnd;
    EXPECT_TRUE(f.pad.RemovePad("one"));
    EXPECT_FALSE(::IsWindow(oneWindow));
    EXPECT_FALSE(f.pad.FindPad("one"));
    EXPECT_TRUE(::IsWindow(twoWindow));
    EXPECT_TRUE(f.pad.ActivatePad("two"));
    EXPECT_EQ(f.pad.GetActivePadText(), CString("kept"));
    // After the removal the pages are "Output", "two" and now "one", so AddPad returns 2.
    EXPECT_EQ(f.pad.AddPad("one"), 2);  // the name is free again
}

// A pass writes its report's page, and a row's click shows one, while the keys are elsewhere (the wait
// dialog, the list): the page shows, docked or floating, but neither the focus nor the active window
// moves to the pad.
TEST(MyPadView, WritingAPageLeavesTheFocusWhereItWas) {
    // Every check below runs once with the pad docked and once with it floating.
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        PadFixture f;
        f.pad.AddPad("report");
        f.pad.AddPad("other");
        if (floating) {
            f.frame->FloatControlBar(&f.pad, POINT{300, 300});
            Pump();
            ASSERT_TRUE(f.pad.IsFloating());
        }
        // An edit child of the frame takes the focus, so the test can see whether pad writes take
        // it away.
        HWND list = ::CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, f.frame->m_hWnd,
                                     nullptr, nullptr, nullptr);
        ::SetActiveWindow(f.frame->m_hWnd);
        ::SetFocus(list);
        ASSERT_EQ(::GetFocus(), list);
        // Written: the shown page, another, the same again; then another shown.
        const std::pair<const char*, bool> steps[] = {{"other", true}, {"report", true}, {"report", true},
                                                      {"other", false}};
        // A write goes through SetPadText, a plain show through ActivatePad.
        for (const auto& [page, written] : steps) {
            SCOPED_TRACE(page);
            EXPECT_TRUE(written ? f.pad.SetPadText(page, "summary") : f.pad.ActivatePad(page));
            Pump();
            EXPECT_EQ(f.pad.GetActivePadName(), CString(page));
            // The final step only shows "other", whose text is still "summary" from the first
            // step.
            EXPECT_EQ(f.pad.GetActivePadText(), CString("summary"));
            EXPECT_EQ(::GetActiveWindow(), f.frame->m_hWnd);
            EXPECT_EQ(::GetFocus(), list);
        }
    }
}

TEST(MyPadView, PagesOutliveADocumentThatIsClosed) {
    PadFixture f;
    // The document is closed after the page is written; pad pages are tied to no document, so the
    // page survives.
    auto* doc = new CDocument;
    f.pad.AddPad("report");
    f.pad.SetPadText("report", "summary");
    doc->OnCloseDocument();
    ASSERT_TRUE(f.pad.FindPad("report"));
    EXPECT_TRUE(f.pad.ActivatePad("report"));
    EXPECT_EQ(f.pad.GetActivePadText(), CString("summary"));
}

TEST(MyPadView, TakesALongExcerptWhole) {
    PadFixture f;
    f.pad.AddPad("excerpt");
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "2023-05-02 10:00:00 QServer7001 request " + std::to_string(i) + " done\r\n";
    // More than 65535 bytes, so any 16-bit length limit in the pad would cut the text short.
    ASSERT_GT(text.size(), 65535u);
    EXPECT_TRUE(f.pad.SetPadText("excerpt", text.c_str()));
    CString back = f.pad.GetActivePadText();
    EXPECT_EQ(std::string(back.GetString(), (size_t)back.GetLength()), text);
    // A selection beyond 16 bits comes back whole too.
    ::SendMessage(f.Page("excerpt")->m_hWnd, EM_SETSEL, 70000, 70010);
    EXPECT_EQ(std::string(f.pad.GetActivePadSelection().GetString()), text.substr(70000, 10));
}

TEST(MyPadView, EditPagesAreBlueOnTheWindowColourInAFixedFont) {
    PadFixture f;
    ScreenshotOnFailure shot(f.frame->m_hWnd);
    f.pad.AddPad("colours");
    f.pad.SetPadText("colours", "WWWWWWWWWW");
    CWnd* page = f.Page("colours");
    ::UpdateWindow(f.frame->m_hWnd);
    PixelProbe probe(page->m_hWnd);
    RECT client;
    page->GetClientRect(&client);
    // The text, right of the caret before its first character.
    const int x0 = (short)LOWORD(page->SendMessage(EM_POSFROMCHAR, 0, 0)) + 2;
    // At least one pixel of the text is strongly blue.
    EXPECT_TRUE(probe.Any(RECT{x0, 0, 120, 16}, [](COLORREF c) { return GetRValue(c) < 100 && GetBValue(c) > 180; }));
    // No dark pixel without blue appears, so the text is not drawn black.
    EXPECT_FALSE(probe.Any(RECT{x0, 0, 120, 16}, [](COLORREF c) { return PixelProbe::Dark(c) && GetBValue(c) < 100; }));
    // Checks a corner 5 pixels inside the client area, away from the text.
    EXPECT_EQ(probe.At(client.right - 5, client.bottom - 5), ::GetSysColor(COLOR_WINDOW));
    HFONT font = (HFONT)page->SendMessage(WM_GETFONT, 0, 0);
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    ::GetObject(font, sizeof lf, &lf);
    // The low two bits of lfPitchAndFamily hold the pitch.
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);
}

TEST(MyPadView, WheelScrollsThreeLinesAPage) {
    PadFixture f;
    f.pad.AddPad("long");
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\r\n";
    f.pad.SetPadText("long", text.c_str());
    CWnd* page = f.Page("long");
    page->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0);
    Pump();
    EXPECT_EQ(page->SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    page->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    Pump();
    EXPECT_EQ(page->SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST(MyPadView, TheNotesMarginShowsItsPatternAndNoteMarks) {
    // The braces close the fixture, destroying the pad, before the module is removed.
    AddResourceModule(&VeltrinPadResources());
    {
        PadFixture f;
        ScreenshotOnFailure shot(f.frame->m_hWnd);
        f.pad.AddPad("notes");
        f.pad.SetPadText("notes", "first\r\nsecond\r\nthird");
        auto* page = static_cast<CMyEditView*>(f.Page("notes"));
        int lineHeight = page->GetLineHeight();
        // A double click in the margin on line 1 sets note image 0 there.
        int y1 = (short)HIWORD(page->SendMessage(EM_POSFROMCHAR, 7, 0));
        // x = 4 lies in the notes margin at the left of the page.
        page->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, y1 + 2));
        ASSERT_EQ(page->GetNotesCount(), 1);
        ::UpdateWindow(f.frame->m_hWnd);
        PixelProbe probe(page->m_hWnd);
        POINT origin{0, 0};
        ::MapWindowPoints(page->m_hWnd, nullptr, &origin, 1);
        RECT w;
        ::GetWindowRect(page->m_hWnd, &w);
        // Probe coordinates are window-relative, so client points are shifted by the border offset
        // dx, dy.
        int dx = origin.x - w.left, dy = origin.y - w.top;
        EXPECT_EQ(probe.At(dx + 7, dy + y1 + 7), RGB(0, 64, 200));
        // Line 0 shows the pattern: the face colour with a dot every fourth pixel.
        EXPECT_EQ(probe.At(dx + 0, dy + 0), RGB(212, 208, 200));
        EXPECT_EQ(probe.At(dx + 1, dy + 1), RGB(192, 192, 192));
        // Line 2 has no mark.
        EXPECT_NE(probe.At(dx + 7, dy + y1 + lineHeight + 7), RGB(0, 64, 200));
        // A second double click removes it again.
        page->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, y1 + 2));
        ::UpdateWindow(f.frame->m_hWnd);
        EXPECT_EQ(page->GetNotesCount(), 0);
        EXPECT_NE(probe.At(dx + 7, dy + y1 + 7), RGB(0, 64, 200));
    }
    RemoveResourceModule(&VeltrinPadResources());
}
