/*
 * COXTabViewContainer is a child window that shows one of several page windows at a time. Along
 * its bottom edge it draws a row of sheet tabs with scroll buttons, a draggable splitter and its
 * own scroll bars. RecalcLayout divides the client area into these rectangles, CalcTabWidths
 * measures each title into a tab rectangle in strip coordinates, and m_nTabBtnAreaOrigin scrolls
 * the tabs; EnsureTabVisible, ScrollTabs and KeepTabsInStrip move that origin. The active page's
 * own scroll bars are hidden, and the container's bars take over its ranges and pass their
 * messages on to it; leaving the page shows its bars again. Every change to the page list measures
 * the tabs again and repaints the strip, so m_arrPages, m_arrTabBtnRects and m_nActivePageIndex
 * stay in step.
 */
#include "guilib/frame/OXTabViewContainer.h"

#include "guilib/frame/OXTabViewPage.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Exceptions.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/bars/RectTracker.h"
#include "platform/framework/docview/View.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(COXTabViewContainer, CWnd)

namespace {
// Syncing and re-detecting the page's scroll bars each guard against re-entry, shared by all containers.
bool g_bUpdatingScrollInfo = false;
bool g_bUpdatingScrollState = false;

int Width(const RECT& r) { return r.right - r.left; }
// A rectangle with no width or no height counts as empty, inverted ones included; layout and
// painting skip such areas.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Moves and repaints a child only if it has a window, so layout can run before the scroll bars
// exist.
void MoveTo(CWnd* wnd, const RECT& r) {
    if (wnd && wnd->m_hWnd)
        ::MoveWindow(wnd->m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Makes an 8-point font at the screen's resolution; the negative height asks for the character
// height rather than the cell. At 96 dots per inch MulDiv(8, 96, 72) rounds 10.67 to 11, giving a
// height of -11. The caller owns the returned font.
HFONT MakeTabFont(int weight) {
    HDC dc = ::GetDC(nullptr);
    int height = -::MulDiv(8, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, dc);
    return ::CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
}

// The strip scrolled by itself leaves no tab cut at its left edge: the first tab cut there scrolls in
// whole when the `keep` tab (the active one) still fits, else out, up to the next tab's edge, when that
// keeps the `keep` tab whole.
template <typename Rects>
void NoTabCutAtTheLeft(int& origin, int stripWidth, const Rects& tabs, int keep) {
    const int n = (int)tabs.GetSize();
    // Nothing to fix when the strip is not scrolled, has no tabs or has no width yet.
    if (origin >= 0 || n == 0 || stripWidth <= 0)
        return;
    // k becomes the first tab not wholly left of the strip's edge; adding origin to a strip
    // coordinate gives its drawn position.
    int k = 0;
    while (k < n && tabs[k].right + origin <= 0)
        ++k;
    // Stops when every tab is scrolled off, or when tab k already starts at or right of the edge
    // and so is not cut.
    if (k == n || tabs[k].left + origin >= 0)
        return;
    const bool keepOne = keep >= 0 && keep < n;
    // in is the origin that puts tab k's left edge on the strip's left edge. Example: tabs [0,50],
    // [40,90] and [80,130], origin -60, keep 2: k is 1, cut by 20 pixels, in is -40, and the kept
    // tab would then end at 90.
    const int in = -(int)tabs[k].left;
    // With a strip 100 wide that 90 fits, so the origin becomes -40. With a strip 80 wide it does
    // not fit, and the next step applies.
    if (!keepOne || tabs[keep].right + in <= stripWidth) {
        origin = std::min(0, in);
        return;
    }
    // Scrolling out to tab k+1 happens only when the kept tab lies right of tab k. In the example
    // the origin becomes -80, tab 2 is drawn from 0 to 50 and fits in 80. In any other case the
    // cut stays.
    if (k + 1 < n && keep > k)
        origin = -(int)tabs[k + 1].left;
}

// Tabs scrolled while the strip was narrower (before the first layout, say) come back as far as the
// strip now leaves room after the last tab.
template <typename Rects>
void KeepTabsInStrip(int& origin, int stripWidth, const Rects& tabs, int keep) {
    int n = (int)tabs.GetSize();
    if (n > 0 && origin < 0 && stripWidth > 0)
        origin = std::min(0, std::max(origin, stripWidth - (int)tabs[n - 1].right));
    // The corrected origin can still cut a tab at the left, so that is fixed afterwards.
    NoTabCutAtTheLeft(origin, stripWidth, tabs, keep);
}

// A usable range: something to scroll and a page.
bool Usable(const SCROLLINFO& si) { return si.nMax - si.nMin != 0 && si.nPage != 0; }

// Hides a page's own bars; the page's size handling keeps out of the resize this makes.
void HidePageBars(HWND page) {
    // The old value is saved and put back, so a nested call leaves the outer caller's setting in
    // force.
    BOOL old = g_bOXTabViewPageNoSize;
    g_bOXTabViewPageNoSize = TRUE;
    ::ShowScrollBar(page, SB_BOTH, FALSE);
    g_bOXTabViewPageNoSize = old;
}
}  // namespace

COXTabViewContainer::COXTabViewContainer() {
    // The ID pool starts as [1]: element 0 is the next never-used control ID, and later elements
    // are freed IDs.
    m_arrUniqueIDs.Add(1);
    m_fontTabBtnText = MakeTabFont(FW_NORMAL);
    m_fontActiveTabBtnText = MakeTabFont(FW_BOLD);
}

COXTabViewContainer::~COXTabViewContainer() {
    // The window is destroyed before the fonts it paints with are deleted.
    if (m_hWnd)
        DestroyWindow();
    if (m_fontTabBtnText)
        ::DeleteObject(m_fontTabBtnText);
    if (m_fontActiveTabBtnText)
        ::DeleteObject(m_fontActiveTabBtnText);
}

// The class name, window name and context are ignored; creation always goes through
// CreateContainer and the container's own class.
BOOL COXTabViewContainer::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, LPVOID) {
    return CreateContainer(parent, rect, style, id);
}

BOOL COXTabViewContainer::CreateContainer(CWnd* parent, const RECT& rect, DWORD style, UINT id) {
    static const char* const kClass = "TabViewContainer";
    // The window class is registered once per process, by whichever container is made first;
    // call_once keeps two first creations from registering it twice.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // COLOR_BTNFACE + 1 is the Windows way of naming a system colour as a class brush; OnPaint
        // decodes the same form from the page's class brush.
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        ::RegisterClass(&wc);
    });
    // The container makes its own scroll bars and has its own client edge, so standard scroll bars
    // and a border are stripped from the requested style.
    style &= ~(DWORD)(WS_HSCROLL | WS_VSCROLL | WS_BORDER);
    if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, kClass, nullptr, style | WS_CHILD, rect, parent, id))
        return FALSE;
    // A parent with a client edge of its own has that edge removed, so only the container's sunken
    // edge shows; SWP_FRAMECHANGED makes the parent recompute its non-client area for the new
    // style.
    if (parent && parent->m_hWnd) {
        LONG_PTR ex = ::GetWindowLongPtr(parent->m_hWnd, GWL_EXSTYLE);
        if (ex & WS_EX_CLIENTEDGE) {
            ::SetWindowLongPtr(parent->m_hWnd, GWL_EXSTYLE, ex & ~(LONG_PTR)WS_EX_CLIENTEDGE);
            ::SetWindowPos(parent->m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    ::SetWindowLongPtr(m_hWnd, GWLP_USERDATA, ID_TABVIEWCONTAINER_SIGN);
    // The call is forced because m_dwScrollStyle can already be 0, and both bars must exist,
    // disabled, before a page hands over its ranges. The GWLP_USERDATA mark written just above is
    // what GetParentTabViewContainer looks for.
    SetScrollStyle(0, TRUE);
    RecalcLayout();
    return TRUE;
}

// ---- Pages ----------------------------------------------------------------------------------------

CWnd* COXTabViewContainer::GetPage(int index) const {
    // Indices out of range, including -1 from the Find methods, give null, so FindPageByTitle
    // needs no check of its own.
    return index >= 0 && index < GetPageCount() ? m_arrPages[index].pWnd : nullptr;
}

CString COXTabViewContainer::GetPageTitle(int index) const {
    return index >= 0 && index < GetPageCount() ? m_arrPages[index].sTitle : CString();
}

BOOL COXTabViewContainer::SetPageTitle(int index, LPCTSTR title) {
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // A new title changes the tab's width and moves every tab after it, so all tabs are measured
    // again.
    m_arrPages[index].sTitle = title;
    CalcTabWidths();
    RedrawTabArea();
    return TRUE;
}

int COXTabViewContainer::FindPageIndex(const CWnd* page) const {
    if (!page)
        return -1;
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arrPages[i].pWnd == page)
            return i;
    // When no page holds this object, a different CWnd wrapping the same window is still found by
    // its handle.
    return FindPageIndex(page->m_hWnd);
}

int COXTabViewContainer::FindPageIndex(HWND page) const {
    if (!page)
        return -1;
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arrPages[i].pWnd && m_arrPages[i].pWnd->m_hWnd == page)
            return i;
    return -1;
}

int COXTabViewContainer::FindPageIndexByTitle(LPCTSTR title) const {
    // The first page whose title equals title exactly is returned; a later page with the same
    // title is never found here.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arrPages[i].sTitle == title)
            return i;
    return -1;
}

CWnd* COXTabViewContainer::FindPageByTitle(LPCTSTR title) const {
    return GetPage(FindPageIndexByTitle(title));
}

BOOL COXTabViewContainer::InsertPage(int index, CWnd* page, LPCTSTR title) {
    // index may equal the page count, which appends. The page must already be a window, and it is
    // reparented into the container.
    if (index < 0 || index > GetPageCount() || !page || !::IsWindow(page->m_hWnd))
        return FALSE;
    ::SetParent(page->m_hWnd, m_hWnd);
    PAGEINFO info;
    info.pWnd = page;
    // The title is the given non-empty one, else the page's window text, else the insert index as
    // a number, so an untitled window inserted at 2 gets the tab "2".
    if (title && *title) {
        info.sTitle = title;
    } else {
        page->GetWindowText(info.sTitle);
        if (info.sTitle.IsEmpty())
            info.sTitle.Format("%d", index);
    }
    m_arrPages.InsertAt(index, info);
    // Pages at or after index move up by one, so the active index follows its page and
    // SetActivePage hides the right one. Example: active 2, insert at 1: active becomes 3, then
    // page 1 is activated.
    if (m_nActivePageIndex >= index)
        ++m_nActivePageIndex;
    // Tabs are measured before activation so EnsureTabVisible finds the new tab's rectangle.
    CalcTabWidths();
    SetActivePage(index);
    RedrawTabArea();
    return TRUE;
}

BOOL COXTabViewContainer::InsertViewPage(int index, const CRuntimeClass* viewClass, CCreateContext* context,
                                         LPCTSTR title) {
    if (index < 0 || index > GetPageCount() || !viewClass)
        return FALSE;
    CCreateContext made;
    // Without a context, a new view is given the active view's document and frame; when the active
    // page is not a view the context stays empty.
    if (!context) {
        if (CWnd* active = GetActivePage(); active && active->IsKindOf(RUNTIME_CLASS(CView))) {
            made.m_pCurrentDoc = static_cast<CView*>(active)->GetDocument();
            made.m_pCurrentFrame = active->GetParentFrame();
        }
        context = &made;
    }
    CObject* object = viewClass->CreateObject();
    // A null object from CreateObject is treated as out of memory and throws instead of returning
    // FALSE.
    if (!object)
        AfxThrowMemoryException();
    // An object that is not a window cannot be a page; it is deleted and nothing is inserted.
    CWnd* page = dynamic_cast<CWnd*>(object);
    if (!page) {
        delete object;
        return FALSE;
    }
    // The view is made directly in the page rectangle with a control ID taken from the pool.
    if (!page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_rectPage, this, GetUniqueId(), context)) {
        // A view deletes itself when its window goes; one never made is deleted here.
        if (!page->m_hWnd)
            delete page;
        return FALSE;
    }
    if (!InsertPage(index, page, title)) {
        page->DestroyWindow();
        return FALSE;
    }
    // The view's initial update is sent only after the view is in the list and activated, so it
    // runs with the view already placed and shown.
    if (page->IsKindOf(RUNTIME_CLASS(CView)))
        page->SendMessage(WM_INITIALUPDATE, 0, 0);
    return TRUE;
}

BOOL COXTabViewContainer::DeletePage(int index, BOOL destroy) {
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // The active page is moved off the page being deleted first, while the indices still hold.
    if (index == m_nActivePageIndex) {
        if (GetPageCount() == 1) {
            // The only page goes: the container is left with no active page.
            GiveBackScrollBars(index);
            m_nActivePageIndex = -1;
        } else {
            // The next page is activated, or the first when the last one goes. Example with three
            // pages: deleting active page 1 activates 2, which becomes 1 after the removal;
            // deleting active page 2 activates 0.
            SetActivePage(index == GetPageCount() - 1 ? 0 : index + 1);
        }
    }
    CWnd* page = m_arrPages[index].pWnd;
    if (page && ::IsWindow(page->m_hWnd)) {
        // The page's control ID goes back to the pool for GetUniqueId; ID 0 is not pooled. With
        // destroy FALSE the window lives on, still a child of the container.
        UINT id = (UINT)::GetDlgCtrlID(page->m_hWnd);
        if (id != 0)
            m_arrUniqueIDs.Add(id);
        if (destroy)
            page->DestroyWindow();
    }
    m_arrPages.RemoveAt(index);
    if (m_nActivePageIndex > index)
        --m_nActivePageIndex;
    CalcTabWidths();
    RedrawTabArea();
    return TRUE;
}

UINT COXTabViewContainer::GetUniqueId() {
    // Freed IDs are reused last freed first; only when none are left is element 0, the counter,
    // handed out and raised. Example: pool [5, 3] gives 3, then 5, and is left as [6].
    if (m_arrUniqueIDs.GetSize() > 1) {
        UINT id = m_arrUniqueIDs[m_arrUniqueIDs.GetSize() - 1];
        m_arrUniqueIDs.RemoveAt(m_arrUniqueIDs.GetSize() - 1);
        return id;
    }
    UINT id = m_arrUniqueIDs[0];
    m_arrUniqueIDs[0] = id + 1;
    return id;
}

BOOL COXTabViewContainer::SetActivePage(int index) {
    int old = m_nActivePageIndex;
    CWnd* oldPage = GetPage(old);
    // The page being left syncs its scroll state, is hidden, and gets its own bars back as
    // TakeOverScrollBars recorded them.
    if (oldPage && old != index) {
        GiveBackScrollBars(old);
        oldPage->ShowWindow(SW_HIDE);
        ::ShowScrollBar(oldPage->m_hWnd, SB_HORZ, m_arrPages[old].bHasScrollHorz);
        ::ShowScrollBar(oldPage->m_hWnd, SB_VERT, m_arrPages[old].bHasScrollVert);
    }
    // An index out of range leaves no active page and returns FALSE, after the old page is already
    // hidden.
    if (index < 0 || index >= GetPageCount()) {
        m_nActivePageIndex = -1;
        return FALSE;
    }
    m_nActivePageIndex = index;
    // The strip scrolls to the new tab before the page is shown.
    EnsureTabVisible(index);
    CWnd* page = m_arrPages[index].pWnd;
    // Only a real switch takes over the bars; activating the current page again keeps the state
    // already taken.
    if (old != index)
        TakeOverScrollBars(index);
    page->ShowWindow(SW_SHOW);
    FitActivePage();

    CWnd* parent = GetParent();
    CFrameWnd* frame = parent && parent->IsFrameWnd() ? static_cast<CFrameWnd*>(parent) : nullptr;
    // A view becomes the frame's active view. For any other page, a frame whose old page was a
    // view is left with no active view, and the new page takes the focus only while the container
    // is visible.
    if (frame && page->IsKindOf(RUNTIME_CLASS(CView))) {
        frame->SetActiveView(static_cast<CView*>(page));
    } else {
        if (frame && oldPage && oldPage != page && oldPage->IsKindOf(RUNTIME_CLASS(CView)))
            frame->SetActiveView(nullptr);
        if (::IsWindowVisible(m_hWnd))
            page->SetFocus();
    }
    RedrawTabArea();
    return TRUE;
}

void COXTabViewContainer::FitActivePage() {
    CWnd* page = GetActivePage();
    // Before the first layout the page rectangle is empty and there is nothing to fit.
    if (!page || Empty(m_rectPage))
        return;
    RECT r;
    ::GetWindowRect(page->m_hWnd, &r);
    // The sizes are compared in screen coordinates; the rectangle is then mapped into container
    // coordinates to compare the position.
    if (Width(r) == Width(m_rectPage) && r.bottom - r.top == m_rectPage.bottom - m_rectPage.top) {
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // A page already in the right place still gets a WM_SIZE with the page size, so it lays
        // itself out again just as after a real resize.
        if (r.left != m_rectPage.left || r.top != m_rectPage.top)
            MoveTo(page, m_rectPage);
        else
            page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(m_rectPage), m_rectPage.bottom - m_rectPage.top));
    } else {
        MoveTo(page, m_rectPage);
    }
}

// ---- Scroll bars of the pages ---------------------------------------------------------------------

void COXTabViewContainer::GetPageScrollInfo(PAGEINFO& info, BOOL horz, BOOL vert) {
    HWND h = info.pWnd->m_hWnd;
    // Both infos are zeroed first, so a direction the page lacks ends up with a range that Usable
    // rejects.
    info.scrlInfoHorz = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    info.scrlInfoVert = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (horz)
        ::GetScrollInfo(h, SB_HORZ, &info.scrlInfoHorz);
    if (vert)
        ::GetScrollInfo(h, SB_VERT, &info.scrlInfoVert);
    if (horz && vert) {
        // Each bar's range is shortened by the other bar's thickness.
        auto shorten = [](SCROLLINFO& si, int by) {
            // Example: horizontal range 0 to 500, page 600, position 490, shortened by 17: nMax is
            // 483, the page min(600, 484) = 484, and the position is clamped to 483. nMax never
            // drops below nMin.
            si.nMax = std::max(si.nMin, si.nMax - by);
            si.nPage = std::min<UINT>(si.nPage, (UINT)(si.nMax - si.nMin + 1));
            si.nPos = std::clamp(si.nPos, si.nMin, si.nMax);
        };
        shorten(info.scrlInfoHorz, ::GetSystemMetrics(SM_CXVSCROLL));
        shorten(info.scrlInfoVert, 1);
    }
}

void COXTabViewContainer::TakeOverScrollBars(int index) {
    PAGEINFO& info = m_arrPages[index];
    HWND h = info.pWnd->m_hWnd;
    // The page's own scroll styles are recorded before HidePageBars removes them, so SetActivePage
    // can show them again when the page is left.
    DWORD style = (DWORD)::GetWindowLongPtr(h, GWL_STYLE);
    info.bHasScrollHorz = (style & WS_HSCROLL) != 0;
    info.bHasScrollVert = (style & WS_VSCROLL) != 0;
    GetPageScrollInfo(info, info.bHasScrollHorz, info.bHasScrollVert);
    bool horz = info.bHasScrollHorz && Usable(info.scrlInfoHorz);
    bool vert = info.bHasScrollVert && Usable(info.scrlInfoVert);
    // A container bar is enabled only for a direction that the page has and can scroll in; any
    // other bar is disabled.
    SetScrollStyle((horz ? WS_HSCROLL : 0) | (vert ? WS_VSCROLL : 0));
    HidePageBars(h);
    // The page's range goes into the container's bar when the page had that bar or holds a usable
    // range, so the thumb matches the page's position.
    if (m_scrlBarHorz.m_hWnd && (info.bHasScrollHorz || Usable(info.scrlInfoHorz)))
        m_scrlBarHorz.SetScrollInfo(&info.scrlInfoHorz);
    if (m_scrlBarVert.m_hWnd && (info.bHasScrollVert || Usable(info.scrlInfoVert)))
        m_scrlBarVert.SetScrollInfo(&info.scrlInfoVert);
}

void COXTabViewContainer::GiveBackScrollBars(int index) {
    if (index < 0 || index >= GetPageCount())
        return;
    // Only the bounds check uses index; UpdateScrollInfo works on the active page, which is the
    // page at index for both callers, SetActivePage and DeletePage.
    UpdateScrollInfo();
}

void COXTabViewContainer::UpdateScrollInfo() {
    // Returns while either update is running, in this container or another, so a message sent
    // during one update cannot start a second.
    if (g_bUpdatingScrollInfo || g_bUpdatingScrollState)
        return;
    CWnd* page = GetActivePage();
    // A hidden page is skipped, and the ranges it last handed over stay as they were.
    if (!page || !::IsWindowVisible(page->m_hWnd))
        return;
    g_bUpdatingScrollInfo = true;
    PAGEINFO& info = m_arrPages[m_nActivePageIndex];
    GetPageScrollInfo(info, info.bHasScrollHorz, info.bHasScrollVert);
    if (info.bHasScrollHorz && m_scrlBarHorz.m_hWnd)
        m_scrlBarHorz.SetScrollInfo(&info.scrlInfoHorz);
    if (info.bHasScrollVert && m_scrlBarVert.m_hWnd)
        m_scrlBarVert.SetScrollInfo(&info.scrlInfoVert);
    g_bUpdatingScrollInfo = false;
}

void COXTabViewContainer::UpdateScrollState() {
    if (g_bUpdatingScrollInfo || g_bUpdatingScrollState)
        return;
    CWnd* page = GetActivePage();
    if (!page)
        return;
    g_bUpdatingScrollState = true;
    SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, v = h;
    ::GetScrollInfo(page->m_hWnd, SB_HORZ, &h);
    ::GetScrollInfo(page->m_hWnd, SB_VERT, &v);
    // A bar is needed only when the range spans more than one page. Example: range 0 to 99 with
    // page 50 needs a bar; the same range with page 100 does not.
    auto needed = [](const SCROLLINFO& si) {
        return si.nMax - si.nMin != 0 && si.nPage != 0 && (UINT)(si.nMax - si.nMin + 1) > si.nPage;
    };
    // The page's own bars are hidden on every call, and the container's bars are then enabled to
    // match.
    HidePageBars(page->m_hWnd);
    SetScrollStyle((needed(h) ? WS_HSCROLL : 0) | (needed(v) ? WS_VSCROLL : 0));
    g_bUpdatingScrollState = false;
}

void COXTabViewContainer::SetScrollStyle(DWORD style, BOOL force) {
    // Only the two scroll bits are kept, so other style bits in the argument never count as a
    // change.
    style &= WS_HSCROLL | WS_VSCROLL;
    if (style == m_dwScrollStyle && !force)
        return;
    m_dwScrollStyle = style;
    // Without a window only the style is recorded; CreateContainer later forces the bars to be
    // made.
    if (!m_hWnd)
        return;
    // Both bars are destroyed and made again on every change, even one whose direction did not
    // change; a disabled bar still fills its rectangle, so the layout does not shift.
    if (m_scrlBarHorz.m_hWnd)
        m_scrlBarHorz.DestroyWindow();
    if (m_scrlBarVert.m_hWnd)
        m_scrlBarVert.DestroyWindow();
    m_scrlBarHorz.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | ((style & WS_HSCROLL) ? 0 : WS_DISABLED),
                         m_rectScrollBarHorz, this, IDC_TABVIEWCONTAINER_HSCROLL);
    m_scrlBarVert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | ((style & WS_VSCROLL) ? 0 : WS_DISABLED),
                         m_rectScrollBarVert, this, IDC_TABVIEWCONTAINER_VSCROLL);
}

// ---- State ----------------------------------------------------------------------------------------

BOOL COXTabViewContainer::SaveState(LPCTSTR section) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    // Only the strip width is stored, under the key TabButtonsAreaWidth in the given section.
    return app->WriteProfileInt(section, "TabButtonsAreaWidth", m_nLastTabBtnAreaWidth);
}

BOOL COXTabViewContainer::LoadState(LPCTSTR section) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    // The current width is the default when the profile has no entry.
    m_nLastTabBtnAreaWidth = (int)app->GetProfileInt(section, "TabButtonsAreaWidth", m_nLastTabBtnAreaWidth);
    RecalcLayout();
    // A wider or narrower strip can leave the tabs scrolled too far, so the origin is pulled back
    // in.
    KeepTabsInStrip(m_nTabBtnAreaOrigin, Width(m_rectTabBtnArea), m_arrTabBtnRects, m_nActivePageIndex);
    if (m_hWnd) {
        // The horizontal bar starts at the splitter and so moves with the new strip width.
        MoveTo(&m_scrlBarHorz, m_rectScrollBarHorz);
        RedrawTabArea();
    }
    return TRUE;
}

// ---- Layout ---------------------------------------------------------------------------------------

RECT COXTabViewContainer::GetScrollButtonRect(int hitCode) const {
    // Any code that is not a scroll button gives an empty rectangle, which PtInRect never matches.
    switch (hitCode) {
        case SCRLSTARTBTN:
            return m_rectScrollToStartBtn;
        case SCRLBACKWARDBTN:
            return m_rectScrollBackwardBtn;
        case SCRLFORWARDBTN:
            return m_rectScrollForwardBtn;
        case SCRLENDBTN:
            return m_rectScrollToEndBtn;
        default:
            return RECT{};
    }
}

void COXTabViewContainer::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    if (Empty(client))
        return;
    // The bottom row holds, from left to right: four scroll buttons each one arrow wide, the tab
    // strip, the splitter, the horizontal bar up to the page's right edge, and the size box under
    // the vertical bar. The page fills the rest, above the row and left of the vertical bar.
    int h = ::GetSystemMetrics(SM_CYHSCROLL), w = ::GetSystemMetrics(SM_CXHSCROLL);
    int top = client.bottom - h;
    RECT* buttons[] = {&m_rectScrollToStartBtn, &m_rectScrollBackwardBtn, &m_rectScrollForwardBtn,
                       &m_rectScrollToEndBtn};
    for (int i = 0; i < 4; ++i)
        *buttons[i] = RECT{client.left + i * w, top, client.left + (i + 1) * w, client.bottom};
    // Example with a 400 by 300 client and both metrics 17: top is 283, the buttons cover x 0 to
    // 68, and the page runs from 0,0 to 383,283. The max calls keep the page from turning inside
    // out when the client is smaller than a bar.
    m_rectPage = RECT{client.left, client.top, std::max(client.left, client.right - w), std::max(client.top, top)};
    int areaLeft = m_rectScrollToEndBtn.right;
    // The strip keeps its saved width unless that leaves less than kMinScrollBarWidth for the
    // horizontal bar; it can shrink to nothing but never below zero width.
    int areaRight = std::min(areaLeft + m_nLastTabBtnAreaWidth, m_rectPage.right - kMinScrollBarWidth);
    areaRight = std::max(areaLeft, areaRight);
    m_rectTabBtnArea = RECT{areaLeft, top, areaRight, client.bottom};
    m_rectSplitter = RECT{areaRight, top, areaRight + kSplitterWidth, client.bottom};
    m_rectScrollBarHorz = RECT{m_rectSplitter.right, top, std::max(m_rectSplitter.right, m_rectPage.right), client.bottom};
    m_rectScrollBarVert = RECT{m_rectPage.right, m_rectPage.top, client.right, m_rectPage.bottom};
    m_rectSizeBar = RECT{m_rectPage.right, top, client.right, client.bottom};
    // Tabs measured before the container was laid out (no strip height, no usable device context yet)
    // are measured again.
    if (m_arrTabBtnRects.GetSize() > 0)
        CalcTabWidths();
}

void COXTabViewContainer::CalcTabWidths() {
    // The rectangles are rebuilt from scratch; without a window none are made, so HitTest and
    // DrawTab find no tabs.
    m_arrTabBtnRects.RemoveAll();
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    // Every title is measured in the bold active font, so a tab does not grow when it becomes
    // active.
    HGDIOBJ old = ::SelectObject(dc, m_fontActiveTabBtnText);
    int height = m_rectTabBtnArea.bottom - m_rectTabBtnArea.top;
    int left = 0;
    for (int i = 0; i < GetPageCount(); ++i) {
        RECT text{0, 0, 0, height};
        const CString& title = m_arrPages[i].sTitle;
        ::DrawText(dc, title, title.GetLength(), &text, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        int width = Width(text) + kTabTextGap;
        RECT tab{left, 0, left + width, height};
        m_arrTabBtnRects.Add(tab);
        // Each tab is its text plus kTabTextGap wide, and the next one starts kTabOverlap before
        // this one ends, so their slanted sides overlap. Rectangles start at 0 in strip
        // coordinates; drawing adds the strip's left edge and m_nTabBtnAreaOrigin.
        left = tab.right - kTabOverlap;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Tabs that went or got shorter leave no scroll behind them: the first tab is not left cut.
    if (m_arrTabBtnRects.GetSize() == 0)
        m_nTabBtnAreaOrigin = 0;
    // The active tab is the one kept whole if the origin has to move.
    KeepTabsInStrip(m_nTabBtnAreaOrigin, Width(m_rectTabBtnArea), m_arrTabBtnRects, m_nActivePageIndex);
}

void COXTabViewContainer::EnsureTabVisible(int index) {
    if (index < 0 || index >= m_arrTabBtnRects.GetSize())
        return;
    int areaWidth = Width(m_rectTabBtnArea);
    // Before the first layout the strip has no width: there is nothing to scroll into yet.
    if (areaWidth <= 0)
        return;
    RECT tab = m_arrTabBtnRects[index];
    // A tab scrolled into view leaves up to 20 pixels of its neighbour showing, or half the strip
    // when that is less; the first and last tabs get no margin, as nothing lies beyond them.
    int extra = std::min(areaWidth / 2, 20);
    if (tab.right + m_nTabBtnAreaOrigin > areaWidth) {
        // Example: strip 200, tab from 150 to 260, origin 0, not the last tab: the origin becomes
        // 200 - 260 = -60, then -80 with the 20-pixel margin.
        m_nTabBtnAreaOrigin = areaWidth - tab.right;
        if (index != GetPageCount() - 1)
            m_nTabBtnAreaOrigin -= extra;
    } else if (tab.left + m_nTabBtnAreaOrigin < 0) {
        m_nTabBtnAreaOrigin = -tab.left;
        if (index != 0)
            m_nTabBtnAreaOrigin += extra;
    }
    // The origin is never positive, so the first tab never moves right of the strip's left edge.
    m_nTabBtnAreaOrigin = std::min(0, m_nTabBtnAreaOrigin);
    NoTabCutAtTheLeft(m_nTabBtnAreaOrigin, areaWidth, m_arrTabBtnRects, index);
}

int COXTabViewContainer::HitTest(POINT p) const {
    // Parts of the bottom row are tested before the page. A hit on a tab returns the tab's index,
    // and any other hit returns a named code.
    if (::PtInRect(&m_rectSplitter, p))
        return SPLITTER;
    if (::PtInRect(&m_rectScrollBarHorz, p))
        return HSCROLL;
    if (::PtInRect(&m_rectScrollBarVert, p))
        return VSCROLL;
    if (::PtInRect(&m_rectScrollToStartBtn, p))
        return SCRLSTARTBTN;
    if (::PtInRect(&m_rectScrollBackwardBtn, p))
        return SCRLBACKWARDBTN;
    if (::PtInRect(&m_rectScrollForwardBtn, p))
        return SCRLFORWARDBTN;
    if (::PtInRect(&m_rectScrollToEndBtn, p))
        return SCRLENDBTN;
    if (::PtInRect(&m_rectTabBtnArea, p)) {
        // q is the point in strip coordinates, the space CalcTabWidths measures tabs in.
        POINT q{p.x - m_rectTabBtnArea.left - m_nTabBtnAreaOrigin, p.y - m_rectTabBtnArea.top};
        // The active tab lies on top of its neighbours.
        if (m_nActivePageIndex >= 0 && m_nActivePageIndex < m_arrTabBtnRects.GetSize() &&
            ::PtInRect(&m_arrTabBtnRects[m_nActivePageIndex], q))
            return m_nActivePageIndex;
        // Where two inactive tabs overlap, the lower index wins, which matches DrawTabArea
        // painting lower indices over higher ones.
        for (int i = 0; i < m_arrTabBtnRects.GetSize(); ++i)
            if (::PtInRect(&m_arrTabBtnRects[i], q))
                return i;
        // A point in the strip past the last tab hits no tab.
        return TABBTNAREA;
    }
    if (::PtInRect(&m_rectSizeBar, p))
        return SIZEBAR;
    if (::PtInRect(&m_rectPage, p))
        return PAGE;
    return NONE;
}

// ---- Scrolling the tabs ---------------------------------------------------------------------------

void COXTabViewContainer::ScrollTabs(int hitCode) {
    int n = (int)m_arrTabBtnRects.GetSize();
    int areaWidth = Width(m_rectTabBtnArea);
    if (n == 0 || areaWidth <= 0)
        return;
    int lastRight = m_arrTabBtnRects[n - 1].right + m_nTabBtnAreaOrigin;
    // clipped holds while the last tab still ends past the strip's right edge; only then do
    // Forward and End scroll.
    bool clipped = lastRight > areaWidth;
    int origin = m_nTabBtnAreaOrigin;
    switch (hitCode) {
        case SCRLSTARTBTN:
            if (origin < 0)
                origin = 0;
            break;
        case SCRLBACKWARDBTN:
            if (origin < 0)
                origin = std::min(0, origin + kScrollStep);
            break;
        case SCRLFORWARDBTN:
            if (clipped)
                origin = std::max(origin - kScrollStep, areaWidth - m_arrTabBtnRects[n - 1].right);
            break;
        case SCRLENDBTN:
            if (clipped)
                origin = areaWidth - m_arrTabBtnRects[n - 1].right;
            break;
        default:
            break;
    }
    // A press at the end of the travel changes nothing and repaints nothing.
    if (origin != m_nTabBtnAreaOrigin) {
        m_nTabBtnAreaOrigin = origin;
        RedrawTabArea();
    }
}

// ---- Painting -------------------------------------------------------------------------------------

void COXTabViewContainer::RedrawTabArea() {
    if (!m_hWnd)
        return;
    // The area runs from the first scroll button to the splitter, so pressed buttons repaint too;
    // FALSE skips erasing, since OnPaint fills each part itself.
    RECT r{m_rectScrollToStartBtn.left, m_rectTabBtnArea.top, m_rectSplitter.right, m_rectTabBtnArea.bottom};
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

void COXTabViewContainer::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CWnd* page = GetActivePage();
    bool covered = false;
    // The page rectangle is filled only where the active page does not fully cover it, as when
    // there is no page or it is not yet in place.
    if (page && ::IsWindowVisible(page->m_hWnd)) {
        RECT r;
        ::GetWindowRect(page->m_hWnd, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        covered = r.left <= m_rectPage.left && r.top <= m_rectPage.top && r.right >= m_rectPage.right &&
                  r.bottom >= m_rectPage.bottom;
    }
    if (!covered && !Empty(m_rectPage)) {
        HBRUSH brush = page ? (HBRUSH)::GetClassLongPtr(page->m_hWnd, GCLP_HBRBACKGROUND) : nullptr;
        // Small class-brush values follow the colour-index-plus-one form used when registering the
        // container's class, and are turned into that system colour's brush.
        if ((UINT_PTR)brush > 0 && (UINT_PTR)brush <= 31)
            brush = ::GetSysColorBrush((int)(UINT_PTR)brush - 1);
        ::FillRect(dc, &m_rectPage, brush ? brush : ::GetSysColorBrush(COLOR_WINDOW));
    }
    DrawScrollButtons(dc);
    DrawSplitter(dc);
    DrawSizeBox(dc);
    DrawTabArea(dc);
    ::EndPaint(m_hWnd, &ps);
}

void COXTabViewContainer::DrawScrollButtons(HDC dc) {
    DrawScrollButton(dc, m_rectScrollToStartBtn, SCRLSTARTBTN);
    DrawScrollButton(dc, m_rectScrollBackwardBtn, SCRLBACKWARDBTN);
    DrawScrollButton(dc, m_rectScrollForwardBtn, SCRLFORWARDBTN);
    DrawScrollButton(dc, m_rectScrollToEndBtn, SCRLENDBTN);
}

namespace {
void Frame3D(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left edges take the first colour and the bottom and right edges the second; the
    // bottom and right strips are drawn last, so they own the two shared corners.
    HBRUSH tl = ::CreateSolidBrush(topLeft), br = ::CreateSolidBrush(bottomRight);
    RECT e;
    e = RECT{r.left, r.top, r.right - 1, r.top + 1};
    ::FillRect(dc, &e, tl);
    e = RECT{r.left, r.top, r.left + 1, r.bottom - 1};
    ::FillRect(dc, &e, tl);
    e = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    ::FillRect(dc, &e, br);
    e = RECT{r.right - 1, r.top, r.right, r.bottom};
    ::FillRect(dc, &e, br);
    ::DeleteObject(tl);
    ::DeleteObject(br);
}
}  // namespace

void COXTabViewContainer::DrawScrollButton(HDC dc, const RECT& rect, int hitCode) {
    if (Empty(rect))
        return;
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    // A button looks pressed only while the mouse is still over it; OnMouseMove clears
    // m_bIsScrlBtnPressed when the mouse leaves.
    bool pressed = m_nPressedScrlBtn == hitCode && m_bIsScrlBtnPressed;
    // A pressed button gets a flat frame in the face colour, and its glyph shifts one pixel down
    // and right.
    if (pressed)
        Frame3D(dc, rect, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
    else
        Frame3D(dc, rect, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    RECT g{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    // The glyph box is inset 2 pixels, then by a quarter of the width and a sixth of the height on
    // each side. Example: a 17 by 17 button at 0,0 starts with g at 2,2,15,15; qx is 4 and sy is
    // 2, giving 6,4,11,13.
    int qx = Width(rect) / 4, sy = (rect.bottom - rect.top) / 6;
    g.left += qx;
    g.right -= qx;
    g.top += sy;
    g.bottom -= sy;
    if (pressed)
        ::OffsetRect(&g, 1, 1);
    // A button too small for a glyph gets only its face and frame.
    if (Empty(g))
        return;
    bool left = hitCode == SCRLSTARTBTN || hitCode == SCRLBACKWARDBTN;
    bool bar = hitCode == SCRLSTARTBTN || hitCode == SCRLENDBTN;
    COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    HBRUSH brush = ::CreateSolidBrush(ink);
    HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
    RECT tri = g;
    // Start and End draw a 2-pixel bar on the outer edge and a triangle beside it, while Backward
    // and Forward draw only the triangle; the tip points left for Start and Backward.
    if (bar) {
        RECT b = left ? RECT{g.left, g.top, g.left + 2, g.bottom} : RECT{g.right - 2, g.top, g.right, g.bottom};
        ::FillRect(dc, &b, brush);
        if (left)
            tri.left += 2;
        else
            tri.right -= 2;
    }
    int midY = (tri.top + tri.bottom - 1) / 2;
    POINT pts[3];
    if (left) {
        pts[0] = POINT{tri.left, midY};
        pts[1] = POINT{tri.right - 1, tri.top};
        pts[2] = POINT{tri.right - 1, tri.bottom - 1};
    } else {
        pts[0] = POINT{tri.right - 1, midY};
        pts[1] = POINT{tri.left, tri.top};
        pts[2] = POINT{tri.left, tri.bottom - 1};
    }
    ::Polygon(dc, pts, 3);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

void COXTabViewContainer::DrawSplitter(HDC dc) {
    if (Empty(m_rectSplitter))
        return;
    ::FillRect(dc, &m_rectSplitter, ::GetSysColorBrush(COLOR_BTNFACE));
    // The splitter gets an outer frame in the face and frame colours, and a raised inner frame
    // when there is room inside it.
    Frame3D(dc, m_rectSplitter, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWFRAME));
    RECT inner{m_rectSplitter.left + 1, m_rectSplitter.top + 1, m_rectSplitter.right - 1, m_rectSplitter.bottom - 1};
    if (!Empty(inner))
        Frame3D(dc, inner, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void COXTabViewContainer::DrawSizeBox(HDC dc) {
    if (!Empty(m_rectSizeBar))
        ::FillRect(dc, &m_rectSizeBar, ::GetSysColorBrush(COLOR_BTNFACE));
}

void COXTabViewContainer::DrawTabArea(HDC dc) {
    if (Empty(m_rectTabBtnArea))
        return;
    ::FillRect(dc, &m_rectTabBtnArea, ::GetSysColorBrush(COLOR_BTNFACE));
    // A one-pixel text-coloured line runs along the top of the strip where it meets the page;
    // inactive tabs draw the same line over their tops, and the active tab leaves it open.
    RECT line{m_rectTabBtnArea.left, m_rectTabBtnArea.top, m_rectTabBtnArea.right, m_rectTabBtnArea.top + 1};
    ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_WINDOWTEXT));
    // Tabs scrolled partly out of the strip are clipped to it; SaveDC and RestoreDC remove the
    // clip afterwards.
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, m_rectTabBtnArea.left, m_rectTabBtnArea.top, m_rectTabBtnArea.right,
                        m_rectTabBtnArea.bottom);
    // Inactive tabs are drawn from last to first, so each lower-index tab paints over the overlap
    // of its right neighbour; the active tab is drawn last, on top of both neighbours.
    for (int i = (int)m_arrTabBtnRects.GetSize() - 1; i >= 0; --i)
        if (i != m_nActivePageIndex)
            DrawTab(dc, i);
    if (m_nActivePageIndex >= 0 && m_nActivePageIndex < m_arrTabBtnRects.GetSize())
        DrawTab(dc, m_nActivePageIndex);
    ::RestoreDC(dc, saved);
}

void COXTabViewContainer::DrawTab(HDC dc, int index) {
    if (index < 0 || index >= m_arrTabBtnRects.GetSize())
        return;
    RECT tab = m_arrTabBtnRects[index];
    ::OffsetRect(&tab, m_rectTabBtnArea.left + m_nTabBtnAreaOrigin, m_rectTabBtnArea.top);
    // Tabs wholly outside the strip are skipped; tabs partly inside are clipped by DrawTabArea.
    if (tab.right <= m_rectTabBtnArea.left || tab.left >= m_rectTabBtnArea.right)
        return;
    bool active = index == m_nActivePageIndex;
    HBRUSH brush = ::GetSysColorBrush(active ? COLOR_WINDOW : COLOR_BTNFACE);
    HPEN none = ::CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, none);
    // A trapezoid, full width at the top and kTabOverlap narrower on each side at the bottom, so
    // neighbours placed kTabOverlap apart by CalcTabWidths cross along their slants.
    POINT pts[4] = {{tab.left, tab.top},
                    {tab.right, tab.top},
                    {tab.right - kTabOverlap, tab.bottom - 1},
                    {tab.left + kTabOverlap, tab.bottom - 1}};
    ::Polygon(dc, pts, 4);
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DHILIGHT));
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // The left slant catches the light; the bottom and the right slant are in shadow. The active tab is
    // open at the top, where it joins its page.
    ::SelectObject(dc, light);
    ::MoveToEx(dc, tab.left, tab.top, nullptr);
    ::LineTo(dc, tab.left + kTabOverlap, tab.bottom - 1);
    ::SelectObject(dc, shadow);
    ::LineTo(dc, tab.right - kTabOverlap, tab.bottom - 1);
    ::LineTo(dc, tab.right, tab.top);
    if (!active) {
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::MoveToEx(dc, tab.left, tab.top, nullptr);
        ::LineTo(dc, tab.right, tab.top);
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(none);
    ::DeleteObject(light);
    ::DeleteObject(shadow);
    const CString& title = m_arrPages[index].sTitle;
    if (!title.IsEmpty()) {
        // The title is drawn centred over the fill, in the bold font for the active tab.
        HGDIOBJ oldFont = ::SelectObject(dc, active ? m_fontActiveTabBtnText : m_fontTabBtnText);
        int oldMode = ::SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawText(dc, title, title.GetLength(), &tab, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
        ::SelectObject(dc, oldFont);
    }
}

// ---- Mouse --------------------------------------------------------------------------------------

void COXTabViewContainer::OnLButtonDown(POINT p) {
    int hit = HitTest(p);
    // This range test needs the four scroll-button codes to run from SCRLENDBTN to SCRLSTARTBTN
    // with nothing between. A press scrolls once right away, captures the mouse and starts the
    // repeat timer that OnTimer serves.
    if (hit >= SCRLENDBTN && hit <= SCRLSTARTBTN) {
        ::SetCapture(m_hWnd);
        m_nPressedScrlBtn = hit;
        m_bIsScrlBtnPressed = TRUE;
        ScrollTabs(hit);
        m_nScrollPageTimer = (INT_PTR)::SetTimer(m_hWnd, IDT_SCROLLPAGE_TIMER, ID_SCROLLPAGE_DELAY, nullptr);
        RedrawTabArea();
    } else if (hit == SPLITTER) {
        ::SetCapture(m_hWnd);
        // Only the flag is set here; OnMouseMove does the dragging while it stays set.
        m_bIsSplitterPressed = TRUE;
    } else if (hit >= 0 && hit != m_nActivePageIndex) {
        // Any other hit of 0 or more is a tab index; pressing on the active tab does nothing more.
        SetActivePage(hit);
    }
}

void COXTabViewContainer::OnMouseMove(POINT p) {
    // While a scroll button is held, only its pressed look follows the mouse, and the splitter is
    // not tracked.
    if (m_nPressedScrlBtn != NONE) {
        RECT r = GetScrollButtonRect(m_nPressedScrlBtn);
        BOOL over = ::PtInRect(&r, p);
        if (over != m_bIsScrlBtnPressed) {
            m_bIsScrlBtnPressed = over;
            RedrawTabArea();
        }
        return;
    }
    if (!m_bIsSplitterPressed)
        return;
    // The new right edge of the strip follows the mouse, kept between a little right of the scroll
    // buttons and a margin before the page's right edge.
    int left = std::clamp<int>(p.x - 3, m_rectScrollToEndBtn.right + 3, m_rectPage.right - 57);
    // When the container is too narrow for both margins, the edge is pinned to the left bound.
    if (m_rectPage.right - 57 < m_rectScrollToEndBtn.right + 3)
        left = m_rectScrollToEndBtn.right + 3;
    int oldWidth = Width(m_rectTabBtnArea);
    // newWidth is only a request; RecalcLayout can still shrink the strip to leave room for the
    // horizontal bar.
    int newWidth = std::max(0, left - m_rectTabBtnArea.left);
    if (newWidth == oldWidth)
        return;
    m_nLastTabBtnAreaWidth = newWidth;
    RecalcLayout();
    int grown = Width(m_rectTabBtnArea) - oldWidth;
    int n = (int)m_arrTabBtnRects.GetSize();
    // When the strip grows and the last tab already fits, tabs scrolled off at the left come back
    // into the new room, up to an origin of 0. Example: origin -50 and 30 pixels of growth give
    // -20.
    if (grown > 0 && m_nTabBtnAreaOrigin < 0 && n > 0 &&
        m_arrTabBtnRects[n - 1].right + m_nTabBtnAreaOrigin <= Width(m_rectTabBtnArea))
        m_nTabBtnAreaOrigin = std::min(0, m_nTabBtnAreaOrigin + grown);
    MoveTo(&m_scrlBarHorz, m_rectScrollBarHorz);
    // Only the strip, the splitter and the horizontal bar change; the page keeps its size.
    RECT r{m_rectTabBtnArea.left, m_rectTabBtnArea.top, m_rectScrollBarHorz.right, m_rectTabBtnArea.bottom};
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

void COXTabViewContainer::StopTracking() {
    // m_nScrollPageTimer is -1 while no repeat timer runs.
    if (m_nScrollPageTimer != -1) {
        ::KillTimer(m_hWnd, IDT_SCROLLPAGE_TIMER);
        m_nScrollPageTimer = -1;
    }
    bool was = m_nPressedScrlBtn != NONE || m_bIsSplitterPressed;
    m_nPressedScrlBtn = NONE;
    m_bIsScrlBtnPressed = FALSE;
    m_bIsSplitterPressed = FALSE;
    // Capture is released only if this container holds it, and the strip repaints only if
    // something was tracked, so calls with nothing pressed, such as from WM_CANCELMODE, do
    // nothing.
    if (was) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RedrawTabArea();
    }
}

void COXTabViewContainer::OnLButtonUp() {
    StopTracking();
}

void COXTabViewContainer::OnTimer(UINT_PTR id) {
    // The repeat timer scrolls only while the mouse is over the held button; moving off pauses
    // scrolling without killing the timer.
    if (id == IDT_SCROLLPAGE_TIMER && m_nPressedScrlBtn != NONE && m_bIsScrlBtnPressed)
        ScrollTabs(m_nPressedScrlBtn);
}

BOOL COXTabViewContainer::OnSetCursor(UINT hitTest) {
    // Only the client area is handled; the cursor elsewhere is left to the default.
    if (hitTest != HTCLIENT)
        return FALSE;
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    // The sizing cursor shows over the splitter and stays for the whole drag, even when the mouse
    // leaves the splitter.
    if (!m_bIsSplitterPressed && HitTest(p) != SPLITTER)
        return FALSE;
    HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_TABVIEWCONTAINER_SPLITTER_CURSOR));
    // If the splitter cursor cannot be loaded, the standard east-west sizing arrow is used.
    if (!cursor)
        cursor = ::LoadCursor(nullptr, IDC_SIZEWE);
    ::SetCursor(cursor);
    return TRUE;
}

void COXTabViewContainer::OnSize(UINT type, int cx, int cy) {
    // Minimizing or a size below 1 leaves the last layout untouched.
    if (type == SIZE_MINIMIZED || cx < 1 || cy < 1)
        return;
    RecalcLayout();
    KeepTabsInStrip(m_nTabBtnAreaOrigin, Width(m_rectTabBtnArea), m_arrTabBtnRects, m_nActivePageIndex);
    if (m_scrlBarHorz.m_hWnd)
        MoveTo(&m_scrlBarHorz, m_rectScrollBarHorz);
    if (m_scrlBarVert.m_hWnd)
        MoveTo(&m_scrlBarVert, m_rectScrollBarVert);
    FitActivePage();
    RedrawTabArea();
    ::InvalidateRect(m_hWnd, &m_rectSizeBar, FALSE);
}

// ---- Messages -------------------------------------------------------------------------------------

BOOL COXTabViewContainer::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Commands the container does not handle go to the parent frame, or to the parent window when
    // there is no frame, and that window's reply decides the result.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* target = GetParentFrame();
    if (!target)
        target = GetParent();
    return target ? (BOOL)target->SendMessage(WM_COMMAND, wParam, lParam) : FALSE;
}

BOOL COXTabViewContainer::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    CWnd* target = GetParentFrame();
    if (!target)
        target = GetParent();
    if (!target)
        return FALSE;
    // Once forwarded, the notification counts as handled and the target's reply becomes the
    // result.
    LRESULT r = target->SendMessage(WM_NOTIFY, wParam, lParam);
    if (result)
        *result = r;
    return TRUE;
}

LRESULT COXTabViewContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // With pages, nothing is erased, and OnPaint fills whatever the page leaves bare and
            // draws the bottom row. Without pages the whole client area is filled with the face
            // colour.
            if (GetPageCount() > 0)
                return TRUE;
            {
                RECT r;
                GetClientRect(&r);
                ::FillRect((HDC)wParam, &r, ::GetSysColorBrush(COLOR_BTNFACE));
            }
            return TRUE;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_SIZE:
            // The sizes are read as signed shorts; OnSize ignores values below 1.
            OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
            return CWnd::WindowProc(message, wParam, lParam);
        case WM_SETTINGCHANGE: {
            RECT r;
            GetClientRect(&r);
            // A settings change can alter the scroll-bar metrics that RecalcLayout uses, so the
            // layout is redone at the current size.
            OnSize(SIZE_RESTORED, Width(r), r.bottom - r.top);
            return CWnd::WindowProc(message, wParam, lParam);
        }
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second click of a double click arrives as
        // WM_LBUTTONDBLCLK and is handled as one more press.
        case WM_LBUTTONDBLCLK:
            OnLButtonDown(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp();
            return 0;
        case WM_CANCELMODE:
            // Losing the mouse to another window ends any scroll-button or splitter tracking.
            StopTracking();
            return CWnd::WindowProc(message, wParam, lParam);
        case WM_TIMER:
            if (wParam == IDT_SCROLLPAGE_TIMER) {
                OnTimer(wParam);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        case WM_SETCURSOR:
            // Only WM_SETCURSOR for the container itself is handled here; a child's goes to the
            // default handling.
            if ((HWND)wParam == m_hWnd && OnSetCursor(LOWORD(lParam)))
                return TRUE;
            return CWnd::WindowProc(message, wParam, lParam);
        case WM_HSCROLL:
        case WM_VSCROLL: {
            HWND bar = (HWND)lParam;
            // Scroll messages from the container's own bars go to the active page unchanged, with
            // lParam still holding the container's bar handle.
            if (bar && (bar == m_scrlBarHorz.m_hWnd || bar == m_scrlBarVert.m_hWnd)) {
                if (CWnd* page = GetActivePage())
                    page->SendMessage(message, wParam, lParam);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
        case WM_DESTROY:
            // The repeat timer is also killed here, since a window destroyed while a button is
            // held gets no button-up.
            if (m_nScrollPageTimer != -1) {
                ::KillTimer(m_hWnd, IDT_SCROLLPAGE_TIMER);
                m_nScrollPageTimer = -1;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

COXTabViewContainer* COXTabViewContainer::GetParentTabViewContainer(const CWnd* window, BOOL check) {
    if (!window || !window->m_hWnd)
        return nullptr;
    HWND parent = ::GetParent(window->m_hWnd);
    // Only a parent carrying the mark that CreateContainer writes to GWLP_USERDATA is examined;
    // dynamic_cast gives null when the parent's permanent object is not a container.
    if (!parent || ::GetWindowLongPtr(parent, GWLP_USERDATA) != ID_TABVIEWCONTAINER_SIGN)
        return nullptr;
    auto* container = dynamic_cast<COXTabViewContainer*>(CWnd::FromHandlePermanent(parent));
    // With check set, the window must also be one of the container's pages, not just any other
    // child such as a scroll bar.
    if (check && container && container->FindPageIndex(window->m_hWnd) == -1)
        return nullptr;
    return container;
}
