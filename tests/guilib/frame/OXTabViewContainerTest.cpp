/*
 * Tests a tab view container that shows one page at a time above a bottom strip holding four
 * scroll buttons, the tabs, a splitter and a horizontal scroll bar. A fixture builds an owner
 * popup and a container of the same size; each test adds pages, drives the container with direct
 * calls or mouse and scroll messages, and checks page order, the active page, layout rectangles,
 * tab scrolling, profile storage, scroll-bar handoff and painted pixels. Pages are plain child
 * windows owned by the fixture, views created from a runtime class, or a list control on the
 * stack. The profile test creates a temporary registry and an application before any fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "guilib/frame/OXTabViewContainer.h"
#include "guilib/frame/OXTabViewPage.h"
#include "platform/framework/app/WinThread.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

namespace {
// Owns the owner window, the container and the plain windows handed to it as pages.
struct ContainerFixture {
    CWnd owner;
    COXTabViewContainer container;
    std::vector<std::unique_ptr<CWnd>> windows;

    explicit ContainerFixture(int width = 400, int height = 200) {
        // The owner is a visible popup at the origin; the container fills it exactly and gets
        // control id 7.
        EXPECT_TRUE(owner.CreateEx(0, AfxWndClassName(), "owner", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                   nullptr, nullptr));
        EXPECT_TRUE(container.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &owner, 7));
    }
    // Destroying the owner takes its child windows with it, the container and its pages included,
    // before the members themselves are destroyed.
    ~ContainerFixture() { owner.DestroyWindow(); }

    // Makes a hidden 10 by 10 child of the owner; inserting it as a page moves it under the
    // container.
    CWnd* Window(const char* text = "") {
        windows.push_back(std::make_unique<CWnd>());
        windows.back()->CreateEx(0, AfxWndClassName(), text, WS_CHILD, RECT{0, 0, 10, 10}, &owner, 0);
        return windows.back().get();
    }
    // Page titles in page order, as the container reports them.
    std::vector<std::string> Titles() const {
        std::vector<std::string> out;
        for (int i = 0; i < container.GetPageCount(); ++i)
            out.push_back(container.GetPageTitle(i).GetString());
        return out;
    }
};

// An edit view made a page.
class EditPage : public COXTabViewPage<CEditView> {
    // Dynamic creation lets AddViewPage build the page from its runtime class.
    DECLARE_DYNCREATE(EditPage)
};
IMPLEMENT_DYNCREATE(EditPage, CEditView)
}  // namespace

TEST(TabViewContainer, PagesKeepTheActiveOneAsTheyComeAndGo) {
    ContainerFixture f;
    CWnd* a = f.Window("A");
    CWnd* b = f.Window("B");
    CWnd* c = f.Window("C");
    // With no pages, index 1 is past the end, so the insert fails and nothing is added.
    EXPECT_FALSE(f.container.InsertPage(1, a, "a"));  // no page 0 yet
    EXPECT_FALSE(f.container.InsertPage(0, nullptr, "a"));
    // An empty title falls back to the window's own text, "A".
    ASSERT_TRUE(f.container.InsertPage(0, a, ""));  // the window's text
    ASSERT_TRUE(f.container.InsertPage(0, b, "b"));  // every new page becomes active
    EXPECT_EQ(f.container.GetActivePage(), b);
    // b at 0 pushed A to index 1, and c at 2 goes after both: b, A, c.
    ASSERT_TRUE(f.container.InsertPage(2, c, "c"));
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"b", "A", "c"}));
    // c, inserted last, is the active page, so it alone is shown.
    EXPECT_TRUE(::IsWindowVisible(c->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(b->m_hWnd));
    EXPECT_EQ(::GetParent(c->m_hWnd), f.container.m_hWnd);

    // The active last page goes: page 0 takes over; the active page among others: the next one.
    EXPECT_TRUE(f.container.DeletePage(2, FALSE));
    // c was the active last page, so page 0, b, takes over.
    EXPECT_EQ(f.container.GetActivePage(), b);
    EXPECT_TRUE(f.container.DeletePage(0, FALSE));
    // b was active at 0 with A after it, so the next page, A, becomes active.
    EXPECT_EQ(f.container.GetActivePage(), a);
    // Only one page is left, so index 1 no longer exists.
    EXPECT_FALSE(f.container.DeletePage(1, FALSE));
    // The only page goes: no page is active.
    EXPECT_TRUE(f.container.DeletePage(0, FALSE));
    EXPECT_EQ(f.container.GetActivePageIndex(), -1);
    EXPECT_EQ(f.container.GetActivePage(), nullptr);
    // With no pages there is nothing to activate.
    EXPECT_FALSE(f.container.SetActivePage(0));

    // A window with neither title nor text is named after its index.
    ASSERT_TRUE(f.container.InsertPage(0, f.Window(), nullptr));
    // The new window has empty text and a null title, so its tab shows its index, 0.
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"0"}));
}

TEST(TabViewContainer, ViewPagesGetIdsFromThePoolAndTheirInitialUpdate) {
    ContainerFixture f;
    for (const char* title : {"one", "two", "three"})
        ASSERT_TRUE(f.container.AddViewPage(RUNTIME_CLASS(EditPage), nullptr, title));
    // The first three view pages take ids 1, 2 and 3 in order.
    EXPECT_EQ(::GetDlgCtrlID(f.container.GetPage(0)->m_hWnd), 1);
    EXPECT_EQ(::GetDlgCtrlID(f.container.GetPage(2)->m_hWnd), 3);
    EXPECT_TRUE(f.container.GetPage(1)->IsKindOf(RUNTIME_CLASS(EditPage)));
    // TRUE destroys the view, freeing its id 2.
    ASSERT_TRUE(f.container.DeletePage(1, TRUE));
    ASSERT_TRUE(f.container.AddViewPage(RUNTIME_CLASS(EditPage), nullptr, "four"));
    // "four" is appended at index 2 and reuses the freed id 2 rather than taking 4.
    EXPECT_EQ(::GetDlgCtrlID(f.container.GetPage(2)->m_hWnd), 2);
    ASSERT_TRUE(f.container.AddViewPage(RUNTIME_CLASS(EditPage), nullptr, "five"));
    // Ids 1, 2 and 3 are all in use again, so "five" takes 4.
    EXPECT_EQ(::GetDlgCtrlID(f.container.GetPage(3)->m_hWnd), 4);
    // Index 9 lies past the four pages and a null runtime class cannot make a view; both fail.
    EXPECT_FALSE(f.container.InsertViewPage(9, RUNTIME_CLASS(EditPage), nullptr, "bad"));
    EXPECT_FALSE(f.container.InsertViewPage(0, nullptr, nullptr, "bad"));
}

TEST(TabViewContainer, LayoutKeepsItsMarginsAndTabsOverlap) {
    // h is the height of the bottom strip and w the width of one scroll button.
    int h = ::GetSystemMetrics(SM_CYHSCROLL), w = ::GetSystemMetrics(SM_CXHSCROLL);
    // The widths run from roomy, through one built from w near where the 200 cap starts to bind,
    // down to ones too narrow for any tab area.
    for (int width : {600, 4 * w + 200 + 60 + w + 4, 200, 100, 30}) {
        SCOPED_TRACE(width);
        ContainerFixture f(width, 150);
        RECT client;
        f.container.GetClientRect(&client);
        RECT area = f.container.GetTabAreaRect(), page = f.container.GetPageRect();
        // The tab area starts past the four scroll buttons, each w wide, and sits in the bottom
        // strip h high.
        EXPECT_EQ(area.left, 4 * w);
        EXPECT_EQ(area.top, client.bottom - h);
        EXPECT_EQ(page.right, client.right - w);
        EXPECT_EQ(page.bottom, client.bottom - h);
        // The stored width is 200, cut so that 60 pixels stay between the area and the page's
        // right edge; on narrow widths the difference goes negative and clamps to 0.
        int expected = std::max(0, std::min<int>(200, page.right - 60 - area.left));
        EXPECT_EQ(area.right - area.left, expected);
        RECT splitter = f.container.GetSplitterRect();
        EXPECT_EQ(splitter.left, area.right);
        // The 6-pixel splitter follows the tab area and the scroll bar follows the splitter.
        EXPECT_EQ(splitter.right - splitter.left, 6);
        EXPECT_EQ(f.container.GetHorzScrollBarRect().left, splitter.right);
        // On narrow widths the splitter can pass the page's right edge, so the bar then ends at
        // the splitter and has zero width.
        EXPECT_EQ(f.container.GetHorzScrollBarRect().right, std::max(page.right, splitter.right));
    }

    ContainerFixture f;
    f.container.AddPage(f.Window(), "A");
    f.container.AddPage(f.Window(), "Longer title");
    RECT first = f.container.GetTabRect(0), second = f.container.GetTabRect(1);
    EXPECT_EQ(first.left, 0);
    // Neighbouring tabs overlap by 5 pixels: the second starts 5 before the first ends.
    EXPECT_EQ(second.left, first.right - 5);
    EXPECT_GT(second.right - second.left, first.right - first.left);
    EXPECT_GT(first.right - first.left, 16);
}

TEST(TabViewContainer, ScrollButtonsStopAtTheEnds) {
    ContainerFixture f(300, 150);
    // Twelve pages in a 300-wide container make tabs wider than the strip, as asserted below.
    for (int i = 0; i < 12; ++i)
        f.container.AddPage(f.Window(), ("Page " + std::to_string(i)).c_str());
    f.container.SetActivePage(0);
    EXPECT_EQ(f.container.GetTabOffset(), 0);
    RECT area = f.container.GetTabAreaRect();
    int areaWidth = area.right - area.left;
    int lastRight = f.container.GetTabRect(11).right;
    ASSERT_GT(lastRight, areaWidth);
    // A press is a button-down and button-up at the centre of the given scroll button.
    auto press = [&](int code) {
        RECT b = f.container.GetScrollButtonRect(code);
        LPARAM at = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        f.container.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        f.container.SendMessage(WM_LBUTTONUP, 0, at);
    };
    press(COXTabViewContainer::SCRLFORWARDBTN);
    // Each forward step moves the tabs 15 pixels left.
    EXPECT_EQ(f.container.GetTabOffset(), -15);
    for (int i = 0; i < 100; ++i)
        press(COXTabViewContainer::SCRLFORWARDBTN);
    // Scrolling stops where the last tab's right edge meets the area's right edge.
    EXPECT_EQ(f.container.GetTabOffset(), areaWidth - lastRight);
    press(COXTabViewContainer::SCRLBACKWARDBTN);
    EXPECT_EQ(f.container.GetTabOffset(), areaWidth - lastRight + 15);
    // Start returns to 0, backward at 0 stays at 0, and end jumps straight to the limit.
    press(COXTabViewContainer::SCRLSTARTBTN);
    EXPECT_EQ(f.container.GetTabOffset(), 0);
    press(COXTabViewContainer::SCRLBACKWARDBTN);
    EXPECT_EQ(f.container.GetTabOffset(), 0);
    press(COXTabViewContainer::SCRLENDBTN);
    EXPECT_EQ(f.container.GetTabOffset(), areaWidth - lastRight);

    // Held down, the button repeats on the timer; released, it stops.
    DrivenClock clock;
    // The clock is advanced only by the test, so each timer tick comes exactly when the test asks.
    press(COXTabViewContainer::SCRLSTARTBTN);
    RECT b = f.container.GetScrollButtonRect(COXTabViewContainer::SCRLFORWARDBTN);
    LPARAM at = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    // The button goes down and is held, with no button-up yet.
    f.container.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // Two advances of 200, each followed by a pump so the repeat timer can fire.
    for (int tick = 0; tick < 2; ++tick) {
        clock.Advance(200);
        Pump();
    }
    // Three steps of 15: one from the press itself and one per tick, giving -45.
    EXPECT_EQ(f.container.GetTabOffset(), -45);
    f.container.SendMessage(WM_LBUTTONUP, 0, at);
    clock.Advance(1000);
    Pump();
    // After the release a further 1000 brings no more steps.
    EXPECT_EQ(f.container.GetTabOffset(), -45);

    // Activating a tab off the strip scrolls it into view, whole, and leaves no tab cut at the left.
    f.container.SetActivePage(11);
    // Reaching page 11 whole needs at least the full scroll to the end.
    EXPECT_LE(f.container.GetTabOffset(), areaWidth - lastRight);
    EXPECT_GE(f.container.GetTabRect(11).left + f.container.GetTabOffset(), 0);
    bool atATabsEdge = false;
    for (int i = 0; i < 12; ++i)
        atATabsEdge = atATabsEdge || f.container.GetTabRect(i).left == -f.container.GetTabOffset();
    EXPECT_TRUE(atATabsEdge) << "a tab is cut at the strip's left";
}

// Tabs scrolled to show a page at the far end come back whole once that page goes or is renamed shorter:
// the strip never stays scrolled past what its tabs need.
TEST(TabViewContainer, TheStripComesBackWhenTheTabsItWasScrolledForGo) {
    // Each case builds a fresh 400-wide container with three pages whose long titles force the
    // strip to scroll, then acts on it.
    struct Case {
        const char* what;
        std::function<void(COXTabViewContainer&)> act;
    } const cases[] = {
        {"the far pages closed",
         [](COXTabViewContainer& c) {
             while (c.GetPageCount() > 1)
                 c.DeletePage(c.GetPageCount() - 1, FALSE);
         }},
        {"the active far page closed, the others short",
         [](COXTabViewContainer& c) {
             // Page 2 is active, being added last; it goes first, then page 1, leaving only
             // "Output".
             c.DeletePage(2, FALSE);
             c.DeletePage(1, FALSE);
         }},
        {"the far pages renamed short",
         [](COXTabViewContainer& c) {
             // Short titles shrink the far tabs until all three fit without scrolling.
             c.SetPageTitle(1, "B");
             c.SetPageTitle(2, "C");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContainerFixture f(400, 150);
        f.container.AddPage(f.Window(), "Output");
        f.container.AddPage(f.Window(), "20230502QBroker.log_TA.log report");
        f.container.AddPage(f.Window(), "20230502QServer7001.log_TIC.log report");
        ASSERT_LT(f.container.GetTabOffset(), 0) << "the strip is wide enough for every tab";
        c.act(f.container);
        EXPECT_EQ(f.container.GetTabOffset(), 0) << "the first tab is cut at the left";
    }
}

// A strip too narrow for the first tab and the active one beside it: the active tab shows whole and the
// first is not left cut at the strip's left edge ("utput" for "Output"), however the strip got its width.
TEST(TabViewContainer, NoTabIsLeftCutAtTheStripsLeftEdge) {
    // Width 200 builds the container at 400 directly; width 0 builds it at 150, then moves it to
    // 400.
    for (const int width : {0, 200}) {
        SCOPED_TRACE(width ? "laid out at its width" : "laid out narrow first, then widened");
        ContainerFixture f(width ? 400 : 150, 150);
        f.container.AddPage(f.Window(), "Output");
        f.container.AddPage(f.Window(), "20230502QServer7001.log_TIC");
        if (!width)
            f.container.MoveWindow(0, 0, 400, 150);
        const RECT area = f.container.GetTabAreaRect();
        const int offset = f.container.GetTabOffset(), areaWidth = area.right - area.left;
        const RECT first = f.container.GetTabRect(0), active = f.container.GetTabRect(1);
        ASSERT_GT(active.right, areaWidth) << "the case needs a strip too narrow for both tabs";
        // The first tab either starts inside the strip or shows no more than the 5 pixels that the
        // next tab overlaps.
        EXPECT_TRUE(first.left + offset >= 0 || first.right + offset <= 5) << "the first tab is cut: " << offset;
        EXPECT_GE(active.left + offset, 0);
        EXPECT_LE(active.right + offset, areaWidth);
    }
}

TEST(TabViewContainer, TabAreaWidthRoundTripsThroughTheProfile) {
    TempRegistry registry;
    CWinApp app("TabViewTest");
    app.SetRegistryKey("VeltrinTests");
    ContainerFixture f;
    // The splitter dragged to the right.
    RECT s = f.container.GetSplitterRect();
    int y = (s.top + s.bottom) / 2;
    // Pressing 3 pixels into the splitter, dragging 40 to the right and releasing widens the tab
    // area from 200 to 240.
    f.container.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s.left + 3, y));
    f.container.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(s.left + 3 + 40, y));
    f.container.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(s.left + 3 + 40, y));
    EXPECT_EQ(f.container.GetTabAreaWidth(), 240);
    EXPECT_TRUE(f.container.SaveState("OutputWindow"));
    // The width is stored under the section name given, with the key TabButtonsAreaWidth.
    EXPECT_EQ(app.GetProfileInt("OutputWindow", "TabButtonsAreaWidth", 0), 240u);

    // A new container starts at the default 200 until it loads the stored width.
    ContainerFixture g;
    EXPECT_EQ(g.container.GetTabAreaWidth(), 200);
    EXPECT_TRUE(g.container.LoadState("OutputWindow"));
    EXPECT_EQ(g.container.GetTabAreaWidth(), 240);
    RECT area = g.container.GetTabAreaRect();
    EXPECT_EQ(area.right - area.left, 240);
}

TEST(TabViewContainer, ItsScrollBarDrivesTheActiveEditPage) {
    ContainerFixture f;
    ASSERT_TRUE(f.container.AddViewPage(RUNTIME_CLASS(EditPage), nullptr, "text"));
    auto* page = static_cast<EditPage*>(f.container.GetActivePage());
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    page->SetWindowText(text.c_str());
    // The page's own bar hides behind the container's.
    f.container.UpdateScrollState();
    f.container.UpdateScrollInfo();
    EXPECT_FALSE(::GetWindowLongPtr(page->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(f.container.GetScrollStyle() & WS_VSCROLL);
    // The page's scroll calls are answered by the container's bar, so the edit view scrolls
    // through it.
    EXPECT_EQ(page->GetScrollBarCtrl(SB_VERT), f.container.GetVertScrollBar());
    HWND bar = f.container.GetVertScrollBar()->m_hWnd;
    EXPECT_TRUE(::IsWindowEnabled(bar));
    for (int i = 0; i < 3; ++i)
        f.container.SendMessage(WM_VSCROLL, SB_LINEDOWN, (LPARAM)bar);
    EXPECT_EQ(page->GetEditCtrl().GetFirstVisibleLine(), 3);
    EXPECT_EQ(f.container.GetVertScrollBar()->GetScrollPos(), 3);
}

TEST(TabViewContainer, TabsArePaintedWithTheActiveOneInTheWindowColour) {
    ContainerFixture f;
    // Saves an image of the owner window if a check fails.
    ScreenshotOnFailure shot(f.owner.m_hWnd);
    f.container.AddPage(f.Window(), "First");
    f.container.AddPage(f.Window(), "Second");
    f.container.SetActivePage(0);
    ::UpdateWindow(f.owner.m_hWnd);
    PixelProbe probe(f.owner.m_hWnd);
    RECT area = f.container.GetTabAreaRect();
    // The container's client origin in owner coordinates, since the probe works in the owner's.
    POINT origin{0, 0};
    ::MapWindowPoints(f.container.m_hWnd, f.owner.m_hWnd, &origin, 1);
    auto tabPixel = [&](int index) {
        RECT t = f.container.GetTabRect(index);
        // Just inside the tab's slanted left edge, below the top line, clear of the text.
        return probe.At(origin.x + area.left + t.left + 6, origin.y + area.top + 3);
    };
    // The active tab, page 0, is filled in the window colour; the inactive one in the button face
    // colour.
    EXPECT_EQ(tabPixel(0), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(tabPixel(1), ::GetSysColor(COLOR_BTNFACE));
    // The strip's top line, past the last tab.
    EXPECT_EQ(probe.At(origin.x + area.right - 2, origin.y + area.top), ::GetSysColor(COLOR_WINDOWTEXT));
    // The first scroll button's glyph: ink in its middle.
    RECT b = f.container.GetScrollButtonRect(COXTabViewContainer::SCRLSTARTBTN);
    // Any window-text pixel within the button, 2 pixels in from each edge, counts as the glyph.
    EXPECT_TRUE(probe.Any(RECT{origin.x + b.left + 2, origin.y + b.top + 2, origin.x + b.right - 2, origin.y + b.bottom - 2},
                          [](COLORREF c) { return c == ::GetSysColor(COLOR_WINDOWTEXT); }));
}

namespace {
// No dynamic creation: the list is created directly and inserted as a page.
class ListPage : public COXTabViewPage<CListCtrl> {};
}  // namespace

TEST(TabViewContainer, DraggingTheThumbOfAListPageScrollsItByWholeRows) {
    ContainerFixture f;
    ListPage page;
    ASSERT_TRUE(page.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 100, 100}, &f.owner, 41));
    page.InsertColumn(0, "Row", LVCFMT_LEFT, 80);
    for (int i = 0; i < 100; ++i)
        page.InsertItem(i, ("row " + std::to_string(i)).c_str());
    ASSERT_TRUE(f.container.InsertPage(0, &page, "list"));
    f.container.UpdateScrollState();
    f.container.UpdateScrollInfo();
    // The top row before dragging, as the base for the checks below.
    const int top = page.GetTopIndex();
    // The thumb dragged down by 7, then back by 3: the list follows row by row.
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0);
    EXPECT_EQ(page.GetTopIndex(), top + 7);
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 4), 0);
    EXPECT_EQ(page.GetTopIndex(), top + 4);
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    // The page is removed without being destroyed before the stack object goes out of scope.
    f.container.DeletePage(&page, FALSE);
}

namespace {
// A view that notes, at its own WM_SIZE, whether it and the container's bars were shown.
class SizeNotingView : public CView {
    DECLARE_DYNCREATE(SizeNotingView)
public:
    void OnDraw(HDC) override {}
    // Counts WM_SIZE only while inside a container, and notes whether the view or either container
    // bar was visible then.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE && m_hWnd) {
            if (auto* c = COXTabViewContainer::GetParentTabViewContainer(this, FALSE)) {
                ++sizes;
                // The flag only ever turns on, so a single visible moment during any resize is
                // kept; each bar is checked only if its window exists.
                shownDuringSize = shownDuringSize || (GetStyle() & WS_VISIBLE) ||
                                  (c->GetVertScrollBar()->m_hWnd && (c->GetVertScrollBar()->GetStyle() & WS_VISIBLE)) ||
                                  (c->GetHorzScrollBar()->m_hWnd && (c->GetHorzScrollBar()->GetStyle() & WS_VISIBLE));
            }
        }
        return CView::WindowProc(message, wParam, lParam);
    }
    int sizes = 0;
    bool shownDuringSize = false;
};
IMPLEMENT_DYNCREATE(SizeNotingView, CView)
class SizeNotingPage : public COXTabViewPage<SizeNotingView> {
    DECLARE_DYNCREATE(SizeNotingPage)
};
IMPLEMENT_DYNCREATE(SizeNotingPage, SizeNotingView)
}  // namespace

TEST(TabViewContainer, AViewPageIsSizedWithItselfAndTheContainersBarsUnseenAndShowsAgainAfter) {
    ContainerFixture f;
    ASSERT_TRUE(f.container.AddViewPage(RUNTIME_CLASS(SizeNotingPage), nullptr, "view"));
    auto* page = static_cast<SizeNotingPage*>(f.container.GetActivePage());
    f.container.UpdateScrollState();
    f.container.UpdateScrollInfo();
    // The vertical bar's visibility before the resize, to compare with afterwards.
    const bool vertShown = f.container.GetVertScrollBar()->m_hWnd && f.container.GetVertScrollBar()->IsWindowVisible();
    // Clears what was noted while the page was being created, so only the resize below counts.
    page->sizes = 0;
    page->shownDuringSize = false;
    // Resizing the container resizes the page, which runs the noting code above.
    f.container.SetWindowPos(nullptr, 0, 0, 380, 190, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_GT(page->sizes, 0);
    EXPECT_FALSE(page->shownDuringSize);
    EXPECT_TRUE(page->IsWindowVisible());
    // The bar is back in the state it had before the resize.
    EXPECT_EQ(f.container.GetVertScrollBar()->m_hWnd && f.container.GetVertScrollBar()->IsWindowVisible(), vertShown);
}
