/*
 * Lays out the bars docked along one frame edge in rows, shares each row's length among its sizing
 * bars (COXSizeControlBar) and lets the user resize rows and bars by dragging splitters. Rows live
 * in m_arrBars as runs of bars separated by null entries, and every row walk here starts at index
 * 1. On each layout pass WM_SIZEPARENT runs OnSizeParentPass, which writes the docked sizes
 * through SetRowSizes. CalcFixedLayout then places the windows and rebuilds the splitter rects
 * that WM_PAINT draws and WM_LBUTTONDOWN hands to TrackSplitter. m_CountBars holds a row
 * signature: setting it to the current value keeps the next pass from re-sharing the rows. A tab
 * strip sits along the bottom, and drag-and-drop messages are passed on to the tool bar before the
 * pointer.
 */
#include "guilib/frame/OXSizeDockBar.h"

#include <algorithm>

#include "guilib/frame/OXCoolToolBar.h"
#include "guilib/frame/OXMenuBar.h"
#include "guilib/frame/OXRectTracker.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/looks/OXDockbarSkin.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/framework/bars/DockContext.h"
#include "platform/framework/bars/RectTracker.h"

IMPLEMENT_DYNAMIC(COXSizeDockBar, CDockBar)

BOOL OXIsSizeBar(const CControlBar* bar) {
    // A null bar gives FALSE; the bar's kind is found through RTTI, so any class derived from
    // COXSizeControlBar also counts.
    return bar && dynamic_cast<const COXSizeControlBar*>(bar) != nullptr;
}

namespace {
// Only bars whose window exists and is visible count in layout, row statistics and splitters.
bool Shown(CControlBar* bar) {
    return bar && bar->m_hWnd && ::IsWindow(bar->m_hWnd) && bar->IsVisible();
}
}  // namespace

COXSizeDockBar::COXSizeDockBar() : CDockBar(FALSE) {}

COXSizeDockBar::~COXSizeDockBar() {
    // m_SplitArr owns its splitter objects, so they are freed with the dock bar.
    DeleteSplitters();
}

COXDockbarSkin* COXSizeDockBar::GetDockbarSkin() {
    return OXLookupSkin<COXDockbarSkin, COXDockbarSkinClassic>(&COXSkin::GetDockbarSkin, m_pDockbarSkin);
}

void COXSizeDockBar::DeleteSplitters() {
    // Each splitter was allocated by AddSplitter; m_pSplitCapture points into this array and is
    // cleared so it never outlives its splitter.
    for (INT_PTR i = 0; i < m_SplitArr.GetSize(); ++i)
        delete m_SplitArr[i];
    m_SplitArr.RemoveAll();
    m_pSplitCapture = nullptr;
}

void COXSizeDockBar::AddSplitter(int type, const RECT& rect, int pos) {
    // Type 1 and type 2 tell the two splitter directions apart: type 1 gets the west-east cursor
    // and moves along x in TrackSplitter.
    auto* s = new COXSplitterRect(type, rect);
    // m_nPos is an index into m_arrBars; TrackSplitter uses it later to find the row or the bars
    // on either side.
    s->m_nPos = pos;
    m_SplitArr.Add(s);
}

int COXSizeDockBar::GetTabAreaHeight() const {
    // Zero when the strip has no window or no tabs, so layouts reserve room for the strip only
    // while at least one tab is shown.
    return m_wndDockTabCtrl.m_hWnd && m_wndDockTabCtrl.GetItemCount() > 0 ? COXDockTabCtrl::kTabAreaHeight : 0;
}

void COXSizeDockBar::PlaceTabStrip() {
    if (!m_hWnd || !m_wndDockTabCtrl.m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int height = GetTabAreaHeight();
    ::SetWindowPos(m_wndDockTabCtrl.m_hWnd, HWND_TOP, 0, client.bottom - height, client.right, height,
                   SWP_NOACTIVATE);
}

void COXSizeDockBar::DropStrayTabs() {
    // A bar that left this dock bar, or whose window is gone, loses its tab.
    for (int i = m_wndDockTabCtrl.m_hWnd ? m_wndDockTabCtrl.GetItemCount() - 1 : -1; i >= 0; --i) {
        // Walks from the last tab down, because removing a tab shifts the later indexes.
        CControlBar* bar = m_wndDockTabCtrl.GetTabBar(i);
        // A tab goes when it has no bar, when its bar is no longer in m_arrBars, or when the bar's
        // window is destroyed.
        if (!bar || FindBar(bar) < 0 || !bar->m_hWnd || !::IsWindow(bar->m_hWnd))
            m_wndDockTabCtrl.RemoveTab(bar);
        // A removal shrinks the count, so the index is clamped to it: with 3 tabs and index 2
        // removed, the count becomes 2, i stays 2 and the loop goes on at 1.
        i = std::min(i, m_wndDockTabCtrl.GetItemCount());
    }
}

BOOL COXSizeDockBar::HoldsSizeBar() const {
    // TRUE as soon as any entry, visible or not, is a sizing bar.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (OXIsSizeBar(GetBar(i)))
            return TRUE;
    return FALSE;
}

CFrameWnd* COXSizeDockBar::GetMainFrame() const {
    // The dock site is preferred; the parent frame is the fallback when no dock site is set.
    if (m_pDockSite)
        return m_pDockSite;
    return GetParentFrame();
}

RECT COXSizeDockBar::BarRectInClient(CControlBar* bar) const {
    // The bar's screen rect is mapped into this dock bar's client coordinates, the space in which
    // CalcFixedLayout places bars.
    RECT r;
    ::GetWindowRect(bar->m_hWnd, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int COXSizeDockBar::RowEnd(int start) const {
    // Returns the index of the null that closes the row, or the array size: for [null, A, B, null,
    // C], RowEnd(1) is 3 and RowEnd(4) is 5.
    int i = start;
    while (i < m_arrBars.GetSize() && m_arrBars[i])
        ++i;
    return i;
}

bool COXSizeDockBar::Counted(CControlBar* bar) const {
    // m_setAside holds the bars that OnSizeParentPass keeps out of a share for the moment; they
    // are left out of the statistics as well.
    return Shown(bar) && std::find(m_setAside.begin(), m_setAside.end(), bar) == m_setAside.end();
}

// Sums one row over its counted bars. Sizing bars add their window length; fixed bars add their
// docked layout length. Each pair of consecutive counted sizing bars adds one splitter width to
// fixedLength. A fixed bar between two sizing bars resets prevSizing, so no splitter is counted
// there. Example: sizing bars 100 and 150 followed by an 80-long tool bar give sizingLength 250,
// fixedLength 80 plus one splitter, and bars 3.
COXSizeDockBar::RowStats COXSizeDockBar::GetRowStats(int start) const {
    RowStats st;
    bool prevSizing = false;
    for (int i = start; i < m_arrBars.GetSize() && m_arrBars[i]; ++i) {
        CControlBar* bar = GetBar(i);
        if (!Counted(bar))
            continue;
        RECT r;
        ::GetWindowRect(bar->m_hWnd, &r);
        int length = Length(r);
        int thickness = IsHorzDockBar() ? r.bottom - r.top : r.right - r.left;
        bool sizing = OXIsSizeBar(bar);
        if (!sizing) {
            // A fixed bar takes the size of its layout for this edge, not the shape it came with (a tool
            // bar just dropped here from a horizontal row is still short along a vertical edge).
            SIZE docked = bar->CalcDynamicLayout(-1, IsHorzDockBar() ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
            length = IsHorzDockBar() ? docked.cx : docked.cy;
            thickness = IsHorzDockBar() ? docked.cy : docked.cx;
        }
        if (sizing) {
            st.sizingLength += length;
            ++st.sizingBars;
            if (prevSizing)
                st.fixedLength += OX_SPLITTER_SIZE;
        } else {
            st.fixedLength += length;
            st.maxFixedThickness = std::max(st.maxFixedThickness, thickness);
        }
        st.maxThickness = std::max(st.maxThickness, thickness);
        ++st.bars;
        // Zeroed first, so a bar that leaves the message unanswered adds nothing to the minimum
        // tracking size.
        MINMAXINFO mmi{};
        ::SendMessage(bar->m_hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
        st.minTrack.cx = std::max(st.minTrack.cx, mmi.ptMinTrackSize.x);
        st.minTrack.cy = std::max(st.minTrack.cy, mmi.ptMinTrackSize.y);
        prevSizing = sizing;
    }
    st.totalLength = st.sizingLength + st.fixedLength;
    return st;
}

// Gives the row's sizing bars new docked lengths that fill `available`, less the fixed part. Rows
// without sizing bars keep their sizes.
void COXSizeDockBar::SetRowSizes(int start, int available) {
    RowStats st = GetRowStats(start);
    if (st.sizingBars == 0)
        return;
    int border = IsHorzDockBar() ? ::GetSystemMetrics(SM_CXBORDER) : ::GetSystemMetrics(SM_CYBORDER);
    // One border per counted bar is handed back to the sizing bars.
    int free = available - st.fixedLength + border * st.bars;
    int given = 0, seen = 0;
    for (int i = start; i < m_arrBars.GetSize() && m_arrBars[i]; ++i) {
        // A fixed bar casts to null, which Counted rejects, so only the sizing bars get a share.
        auto* bar = dynamic_cast<COXSizeControlBar*>(GetBar(i));
        if (!Counted(bar))
            continue;
        ++seen;
        RECT r;
        ::GetWindowRect(bar->m_hWnd, &r);
        int length;
        if (st.sizingLength > 0) {
            // The share is proportional to each bar's current length, computed in 64 bits so the
            // product cannot overflow: with free 400 and lengths 100 and 150 (sum 250), the bars
            // get 160 and 240. Truncation can leave a pixel or two unused.
            length = (int)((long long)Length(r) * free / st.sizingLength);
        } else {
            // No length to share in proportion: equal parts, the remainder to the last.
            length = seen == st.sizingBars ? free - given : free / st.sizingBars;
            given += length;
        }
        // When the fixed bars need more than `available`, free goes negative and each bar gets 0.
        length = std::max(length, 0);
        // Every sizing bar in the row takes the row's largest thickness, so the row stays even
        // across.
        if (IsHorzDockBar())
            bar->m_HorzDockSize = SIZE{length, st.maxThickness};
        else
            bar->m_VertDockSize = SIZE{st.maxThickness, length};
        // A query pass only records the sizes; the windows are left as they are.
        if (!m_bLayoutQuery) {
            SIZE s = IsHorzDockBar() ? bar->m_HorzDockSize : bar->m_VertDockSize;
            ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, s.cx, s.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
}

// The signature changes when bars are shown, hidden or moved between rows. Each separator doubles
// the running value, each visible bar adds 1, and a sizing bar also adds its index. The low 8 bits
// hold the visible count. Example: [null, A sizing, B fixed, null] gives 2, then 3, then 6 at the
// separator, so the result is (6<<8)|2 = 1538.
unsigned COXSizeDockBar::CalcRowSignature() const {
    uint32_t value = 0, visible = 0;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        if (!m_arrBars[i]) {
            value *= 2;
            continue;
        }
        CControlBar* bar = GetBar(i);
        if (!Shown(bar))
            continue;
        ++visible;
        value += 1;
        if (OXIsSizeBar(bar))
            value += (uint32_t)i;
    }
    return (value << 8) | (visible & 0xFF);
}

SIZE COXSizeDockBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // With fewer than two entries there is no row to lay out here.
    if (m_arrBars.GetSize() < 2)
        return CDockBar::CalcFixedLayout(stretch, horz);
    // The splitters are rebuilt from scratch while the bars are placed below.
    DeleteSplitters();
    if (!m_bLayoutQuery) {
        // Delayed shows and hides of the docked bars take effect with this layout.
        for (INT_PTR k = 0; k < m_arrBars.GetSize(); ++k) {
            CControlBar* bar = GetBar(k);
            if (!bar || !bar->m_hWnd || !(bar->m_nStateFlags & (CControlBar::delayHide | CControlBar::delayShow)))
                continue;
            bool show = (bar->m_nStateFlags & CControlBar::delayShow) != 0;
            bar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
            ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
        }
    }
    const bool alongX = IsHorzDockBar();
    // On a top or left dock bar a row splitter follows each sizing row; on a bottom or right one
    // it comes before each sizing row.
    const bool before = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;  // top or left
    RECT avail = m_rectLayout;
    // An empty layout rect falls back to the parent's client area.
    if (IsRectEmpty(&avail) && GetParent())
        ::GetClientRect(GetParent()->m_hWnd, &avail);
    // A vertical dock bar loses the tab strip's height from its usable length.
    const int length = alongX ? avail.right - avail.left : avail.bottom - avail.top - GetTabAreaHeight();
    const int rowKind = alongX ? 2 : 1, inRowKind = alongX ? 1 : 2;

    int cross = 0, longest = 0;
    bool prevRowSizing = false, lastRowSizing = false;
    std::vector<int> rowSplitters;
    INT_PTR i = 1;
    while (i < m_arrBars.GetSize()) {
        int start = (int)i, end = RowEnd(start);
        RowStats st = GetRowStats(start);
        if (st.bars == 0) {
            i = end + 1;
            continue;
        }
        // On a top or left dock bar the splitter after the previous sizing row is added here, with
        // m_nPos at the separator just before this row; on the other edges it precedes this row,
        // with m_nPos at its start.
        if ((before && prevRowSizing) || (!before && st.sizingBars > 0)) {
            RECT r = alongX ? RECT{0, cross, length, cross + OX_SPLITTER_SIZE}
                            : RECT{cross, 0, cross + OX_SPLITTER_SIZE, length};
            AddSplitter(rowKind, r, before ? start - 1 : start);
            rowSplitters.push_back((int)m_SplitArr.GetSize() - 1);
            cross += OX_SPLITTER_SIZE;
        }
        int firstInRow = (int)m_SplitArr.GetSize();
        int pos = 0, thickness = 0;
        bool prevSizing = false, anySizing = st.sizingBars > 0, prevWasSizing = false, placedAny = false;
        const int border = alongX ? ::GetSystemMetrics(SM_CXBORDER) : ::GetSystemMetrics(SM_CYBORDER);
        for (int k = start; k < end; ++k) {
            CControlBar* bar = GetBar(k);
            if (!Shown(bar))
                continue;
            bool sizing = OXIsSizeBar(bar);
            // A splitter sits only between two adjacent shown sizing bars; its m_nPos is the index
            // of the bar after it.
            if (sizing && prevSizing) {
                RECT r = alongX ? RECT{pos, cross, pos + OX_SPLITTER_SIZE, cross}
                                : RECT{cross, pos, cross, pos + OX_SPLITTER_SIZE};
                AddSplitter(inRowKind, r, k);
                pos += OX_SPLITTER_SIZE;
            }
            DWORD mode = alongX ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
            // A cool tool bar docked along a vertical edge is told the room it has before its
            // layout is asked.
            if (auto* toolBar = dynamic_cast<COXCoolToolBar*>(bar); toolBar && !sizing && !alongX)
                toolBar->SetDockedRoom(length);
            SIZE size = bar->CalcDynamicLayout(-1, mode);
            int barLength = alongX ? size.cx : size.cy;
            if (!sizing) {
                const int running = pos;
                RECT now = BarRectInClient(bar);
                int wanted = alongX ? now.left : now.top;
                // A fixed bar keeps its current offset only in a row with no sizing bars, right
                // after a bar that is not sizing, and only while docked.
                if (wanted > pos && !prevWasSizing && !anySizing && !m_bFloating)
                    pos = wanted;
                // Past the row's end it moves back to end there, but never over the bar before it.
                if (pos + barLength > length)
                    pos = std::max(pos - (pos + barLength - length), running);
                // A bar that would start at the row's end opens a new row.
                if (placedAny && !m_bFloating && length > 0 && pos >= length - border) {
                    // The inserted null closes the row before this bar, so the next loop pass
                    // starts a new row with it at k + 1.
                    m_arrBars.InsertAt(k, nullptr);
                    end = k;
                    break;
                }
            }
            RECT place = alongX ? RECT{pos, cross, pos + size.cx, cross + size.cy}
                                : RECT{cross, pos, cross + size.cx, cross + size.cy + pos - cross};
            // Along a vertical edge the bar's rect runs down from pos for its own height.
            if (!alongX)
                place = RECT{cross, pos, cross + size.cx, pos + size.cy};
            // Outside a query, the window moves only when its rect changed. The placed rect and
            // this dock bar's id are stored as the bar's most recent dock position, and its
            // command UI is updated.
            if (!m_bLayoutQuery) {
                RECT old = BarRectInClient(bar);
                if (!EqualRect(&old, &place))
                    ::SetWindowPos(bar->m_hWnd, nullptr, place.left, place.top, size.cx, size.cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
                if (bar->m_pDockContext) {
                    bar->m_pDockContext->m_rectMRUDockPos = place;
                    bar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
                }
                bar->OnUpdateCmdUI(GetMainFrame(), FALSE);
            }
            pos += barLength;
            thickness = std::max(thickness, (int)(alongX ? size.cy : size.cx));
            prevSizing = sizing;
            prevWasSizing = sizing;
            placedAny = true;
        }
        // The in-row splitters span the row's thickness.
        for (INT_PTR s = firstInRow; s < m_SplitArr.GetSize(); ++s) {
            auto* sp = static_cast<COXSplitterRect*>(m_SplitArr[s]);
            if (alongX)
                sp->m_rect.bottom = cross + thickness;
            else
                sp->m_rect.right = cross + thickness;
        }
        longest = std::max(longest, pos);
        cross += thickness;
        prevRowSizing = lastRowSizing = st.sizingBars > 0;
        i = end + 1;
    }
    // On a top or left dock bar a sizing last row still gets a splitter after it, with m_nPos at
    // the last entry.
    if (lastRowSizing && before) {
        RECT r = alongX ? RECT{0, cross, length, cross + OX_SPLITTER_SIZE}
                        : RECT{cross, 0, cross + OX_SPLITTER_SIZE, length};
        AddSplitter(rowKind, r, (int)m_arrBars.GetSize() - 1);
        // The left dock bar grows by one pixel less than the top one.
        cross += alongX ? OX_SPLITTER_SIZE : OX_SPLITTER_SIZE - 1;
    }
    // A stretched layout asks for the full 32767 length; otherwise it asks for the longest row.
    SIZE size = alongX ? SIZE{stretch ? 32767 : longest, cross} : SIZE{cross, stretch ? 32767 : longest};
    RECT inside{0, 0, 0, 0};
    // CalcInsideRect on an empty rect gives negative extents equal to the borders, so subtracting
    // them adds the borders to the size.
    CalcInsideRect(inside, alongX);
    size.cx -= inside.right - inside.left;
    size.cy -= inside.bottom - inside.top;
    size.cy += GetTabAreaHeight();
    return SIZE{std::min<LONG>(size.cx, 32767), std::min<LONG>(size.cy, 32767)};
}

// Runs on each WM_SIZEPARENT before the base layout.
void COXSizeDockBar::OnSizeParentPass(AFX_SIZEPARENTPARAMS* layout) {
    int width = layout->rect.right - layout->rect.left, height = layout->rect.bottom - layout->rect.top;
    // Only the length along the dock bar matters for re-sharing, so a change across does not
    // count.
    bool lengthChanged = IsHorzDockBar() ? width != m_LastWidth : height != m_LastHeight;
    m_LastWidth = width;
    m_LastHeight = height;
    int available = IsHorzDockBar() ? width : height - GetTabAreaHeight();
    DropStrayTabs();
    // Bars shown since the last pass keep their length; the others of their row share what is left.
    for (int start = 1; start < m_arrBars.GetSize();) {
        int end = RowEnd(start);
        int newLength = 0;
        m_setAside.clear();
        for (int k = start; k < end; ++k) {
            CControlBar* bar = GetBar(k);
            if (!Shown(bar))
                continue;
            for (INT_PTR h = 0; h < m_arrHiddenBars.GetSize(); ++h)
                if (m_arrHiddenBars[h] == bar) {
                    RECT r;
                    ::GetWindowRect(bar->m_hWnd, &r);
                    newLength += Length(r);
                    m_setAside.push_back(bar);
                }
        }
        if (!m_setAside.empty()) {
            // The others give up the new bars' length, nearest to what they had.
            RowStats others = GetRowStats(start);
            if (others.sizingBars > 0)
                SetRowSizes(start, std::max(0, others.totalLength - newLength));
            m_setAside.clear();
        }
        start = end + 1;
    }
    // The list is rebuilt from the bars hidden now, ready for the next pass to see which of them
    // came back.
    m_arrHiddenBars.RemoveAll();
    for (INT_PTR k = 0; k < m_arrBars.GetSize(); ++k)
        if (CControlBar* bar = GetBar(k); bar && bar->m_hWnd && !bar->IsVisible())
            m_arrHiddenBars.Add(bar);
    unsigned signature = CalcRowSignature();
    // The rows are re-shared only when the length changed or the signature differs from the stored
    // one, so sizes set by splitter drags and MaximizeInRow survive ordinary passes.
    if (lengthChanged || signature != m_CountBars) {
        // A pass without a deferred-window-position handle is a layout query, and SetRowSizes then
        // leaves the windows where they are.
        m_bLayoutQuery = layout->hDWP == nullptr;
        for (int start = 1; start < m_arrBars.GetSize(); start = RowEnd(start) + 1)
            SetRowSizes(start, available);
        m_bLayoutQuery = FALSE;
        m_CountBars = signature;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void COXSizeDockBar::MakeRoomInRow(COXSizeControlBar* bar) {
    INT_PTR pos = FindBar(bar);
    // Zero or below means the bar is not in this dock bar, or is in the first slot that rows never
    // use.
    if (pos <= 0)
        return;
    int start = (int)pos;
    while (start > 1 && m_arrBars[start - 1])
        --start;
    RowStats st = GetRowStats(start);
    RECT r;
    ::GetWindowRect(bar->m_hWnd, &r);
    // The bar's own room includes a splitter when the row holds more than one sizing bar.
    int own = Length(r) + (st.sizingBars > 1 ? OX_SPLITTER_SIZE : 0);
    // Share the others' length less the dropped bar's: the bar itself keeps its own length.
    int othersTotal = st.totalLength - Length(r);
    BOOL wasVisible = bar->IsVisible();
    ::ShowWindow(bar->m_hWnd, SW_HIDE);
    SetRowSizes(start, std::max(0, othersTotal - own));
    if (wasVisible)
        ::ShowWindow(bar->m_hWnd, SW_SHOWNA);
    ResetRowSignature();
}

// Finds the row whose shown bars contain the rect's centre across the dock bar, and returns how
// many shown bars in that row are other than `bar`. It returns 0 when no row matches.
int COXSizeDockBar::CountBarsInRow(COXSizeControlBar* bar, const RECT& rect) {
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    for (int start = 1; start < m_arrBars.GetSize(); start = RowEnd(start) + 1) {
        int end = RowEnd(start);
        bool inRow = false;
        int others = 0;
        for (int k = start; k < end; ++k) {
            CControlBar* b = GetBar(k);
            if (!Shown(b))
                continue;
            RECT r;
            ::GetWindowRect(b->m_hWnd, &r);
            bool hit = IsHorzDockBar() ? centre.y >= r.top && centre.y < r.bottom
                                       : centre.x >= r.left && centre.x < r.right;
            if (hit)
                inRow = true;
            if (b != bar)
                ++others;
        }
        if (inRow)
            return others;
    }
    return 0;
}

// Counts `bar` itself plus the shown sizing bars lined up with it: the same top on a horizontal
// dock bar, left edges less than 5 pixels apart on a vertical one.
int COXSizeDockBar::CountStackedBars(COXSizeControlBar* bar) {
    RECT mine;
    ::GetWindowRect(bar->m_hWnd, &mine);
    int n = 1;
    for (INT_PTR k = 0; k < m_arrBars.GetSize(); ++k) {
        CControlBar* b = GetBar(k);
        if (b == bar || !OXIsSizeBar(b) || !Shown(b))
            continue;
        RECT r;
        ::GetWindowRect(b->m_hWnd, &r);
        if (IsHorzDockBar() ? r.top == mine.top : std::abs(r.left - mine.left) < 5)
            ++n;
    }
    return n;
}

int COXSizeDockBar::CountSizeBarsExcept(CControlBar* bar) {
    // Counts sizing bars whether visible or not; null and fixed entries are skipped.
    int n = 0;
    for (INT_PTR k = 0; k < m_arrBars.GetSize(); ++k)
        if (CControlBar* b = GetBar(k); b != bar && OXIsSizeBar(b))
            ++n;
    return n;
}

int COXSizeDockBar::CountVisibleSizeBarsExcept(CControlBar* bar) {
    // Like CountSizeBarsExcept, but only visible sizing bars are counted.
    int n = 0;
    for (INT_PTR k = 0; k < m_arrBars.GetSize(); ++k)
        if (CControlBar* b = GetBar(k); b != bar && OXIsSizeBar(b) && Shown(b))
            ++n;
    return n;
}

COXSizeControlBar* COXSizeDockBar::FindOtherSizeBar(CControlBar* bar) {
    // Returns the first sizing bar in array order other than `bar`, or null.
    for (INT_PTR k = 0; k < m_arrBars.GetSize(); ++k)
        if (CControlBar* b = GetBar(k); b != bar && OXIsSizeBar(b))
            return static_cast<COXSizeControlBar*>(b);
    return nullptr;
}

// Maximizing shrinks every other shown sizing bar in the row to 21 along the dock bar and gives
// their surplus to `bar`. Example: lengths 200, 300 and 100, maximizing the 300 one, gives 21, 558
// and 21. Restoring gives each shown bar its saved size back.
void COXSizeDockBar::MaximizeInRow(COXSizeControlBar* bar, BOOL maximize) {
    RECT rect;
    ::GetWindowRect(bar->m_hWnd, &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    int rowStart = -1;
    for (int start = 1; start < m_arrBars.GetSize() && rowStart < 0; start = RowEnd(start) + 1)
        for (int k = start; k < RowEnd(start); ++k)
            if (GetBar(k) == bar)
                rowStart = start;
    (void)centre;
    // A bar that is not in any row is left as it is.
    if (rowStart < 0)
        return;
    int end = RowEnd(rowStart);
    auto docked = [&](COXSizeControlBar* b) -> SIZE& {
        return IsHorzDockBar() ? b->m_HorzDockSize : b->m_VertDockSize;
    };
    auto len = [&](const SIZE& s) { return IsHorzDockBar() ? s.cx : s.cy; };
    auto setLen = [&](SIZE& s, int v) { (IsHorzDockBar() ? s.cx : s.cy) = v; };
    if (maximize) {
        // When another bar of the row is already maximized, the saved sizes are those from before
        // that first maximize and must not be overwritten.
        bool already = false;
        for (int k = rowStart; k < end; ++k)
            if (auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k)); b && b != bar && b->m_bMaximized)
                already = true;
        int gained = 0;
        for (int k = rowStart; k < end; ++k) {
            auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k));
            if (!b || !Shown(b))
                continue;
            RECT r;
            ::GetWindowRect(b->m_hWnd, &r);
            SIZE now{r.right - r.left, r.bottom - r.top};
            docked(b) = now;
            if (!already)
                b->m_SavedDockSize = now;
            if (b != bar) {
                gained += std::max(0, len(now) - 21);
                setLen(docked(b), 21);
                b->m_bMaximized = FALSE;
            }
        }
        setLen(docked(bar), len(docked(bar)) + gained);
    } else {
        // On restore every shown sizing bar takes back its saved size, and all maximize flags in
        // the row are cleared.
        for (int k = rowStart; k < end; ++k)
            if (auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k)); b && Shown(b)) {
                docked(b) = b->m_SavedDockSize;
                b->m_bMaximized = FALSE;
            }
    }
    for (int k = rowStart; k < end; ++k)
        if (auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k)); b && Shown(b))
            ::SetWindowPos(b->m_hWnd, nullptr, 0, 0, docked(b).cx, docked(b).cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_CountBars = CalcRowSignature();  // no re-share of the rows for this change
    if (CFrameWnd* frame = GetMainFrame())
        frame->RecalcLayout();
    // Set last, because the loops above cleared the flag of the bars in the row.
    bar->m_bMaximized = maximize;
}

void COXSizeDockBar::DockControlBar(CControlBar* bar, const RECT* rect) {
    // A bar without a window is not docked.
    if (!bar || !bar->m_hWnd)
        return;
    if (OXIsSizeBar(bar)) {
        // Leaving another sizing dock bar takes the bar's tab there away.
        if (auto* from = dynamic_cast<COXSizeDockBar*>(bar->m_pDockBar); from && from != this)
            from->m_wndDockTabCtrl.RemoveTab(bar);
        if (rect) {
            // Dropped on the strip's band: the bar joins the stack there or its tab moves.
            int tab = m_wndDockTabCtrl.HitTestTabs(rect->left, rect->top, bar);
            int own = m_wndDockTabCtrl.FindTab(bar);
            if (tab >= 0 && own >= 0)
                m_wndDockTabCtrl.RepositionTab(own, tab, rect->left, rect->top);
            else if (tab >= 0 && (GetTabAreaHeight() > 0 || CountVisibleSizeBarsExcept(bar) > 0))
                m_wndDockTabCtrl.InsertTab(bar, tab, TRUE);
            else if (tab < 0 && own >= 0)
                m_wndDockTabCtrl.RemoveTab(bar);
        }
    }
    // A bar dropped here at exactly its current rect is left in place.
    if (rect && bar->m_pDockBar == this) {
        RECT now;
        ::GetWindowRect(bar->m_hWnd, &now);
        if (EqualRect(&now, rect))
            return;
    }
    RECT drop{};
    if (rect) {
        drop = *rect;
        // A drop just before the dock bar's leading edge lands 2 pixels before it.
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        int& lead = IsHorzDockBar() ? drop.left : drop.top;
        int& trail = IsHorzDockBar() ? drop.right : drop.bottom;
        int edge = IsHorzDockBar() ? window.left : window.top;
        int before = edge - lead;
        // Example: leading edge at 100 and a drop starting at 95 (5 before): the trail moves 3 and
        // the lead becomes 98, so the bar keeps its length.
        if (before >= 3 && before <= 11) {
            trail += before - 2;
            lead = edge - 2;
        }
        // Only fixed bars are moved to a row by the pointer and kept off the menu bar's row.
        if (!OXIsSizeBar(bar))
            PlaceDropInRow(bar, drop);
    }
    CDockBar::DockControlBar(bar, rect ? &drop : nullptr);
}

void COXSizeDockBar::PlaceDropInRow(CControlBar* bar, RECT& drop) const {
    const bool horz = IsHorzDockBar();
    // Gives references to the two edges across the dock bar, so one code path serves both
    // orientations.
    auto across = [horz](RECT& r) -> std::pair<LONG&, LONG&> {
        return horz ? std::pair<LONG&, LONG&>{r.top, r.bottom} : std::pair<LONG&, LONG&>{r.left, r.right};
    };
    auto shiftAcross = [&](LONG to) {
        // Moves the drop across to `to` and keeps its thickness.
        auto [lead, trail] = across(drop);
        trail += to - lead;
        lead = to;
    };
    // A bar let go by the user holds the pointer: the row is the one under the pointer, whatever part of
    // the bar the pointer holds (a bar taken by its far end would reach into the row before).
    DWORD pos = ::GetMessagePos();
    POINT pointer{GET_X_LPARAM((LPARAM)pos), GET_Y_LPARAM((LPARAM)pos)};
    if (PtInRect(&drop, pointer))
        shiftAcross(horz ? pointer.y : pointer.x);
    // Never in the menu bar's row: a drop over it lands 2 pixels past the menu bar.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* menuBar = dynamic_cast<COXMenuBar*>(GetBar(i));
        if (!menuBar || menuBar == bar || !menuBar->m_hWnd || !menuBar->IsVisible())
            continue;
        RECT r;
        ::GetWindowRect(menuBar->m_hWnd, &r);
        auto [menuLead, menuTrail] = across(r);
        auto [dropLead, dropTrail] = across(drop);
        (void)dropTrail;
        // Before the menu bar only when other rows come first (the menu bar in the first row keeps it).
        bool firstRow = true;
        // The menu bar is in the first row when no separator comes between index 1 and its slot.
        for (INT_PTR k = 1; k < i; ++k)
            firstRow = firstRow && m_arrBars[k] != nullptr;
        // Example: a first-row menu bar spanning 0 to 20 and a drop leading at 5 move the drop to
        // 22.
        if (dropLead < menuTrail + 2 && (dropLead >= menuLead - 2 || firstRow))
            shiftAcross(menuTrail + 2);
    }
}

// Looks in the main frame's four dock bars, on the sides that `bar`'s dock style allows, for the
// sizing dock bar under a screen point.
COXSizeDockBar* COXSizeDockBar::FindDockBarAt(POINT screen, CControlBar* bar) {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !bar)
        return nullptr;
    static const UINT ids[] = {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP,
                               AFX_IDW_DOCKBAR_BOTTOM};
    static const DWORD sides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM};
    // The first pass tries the exact rects. The second widens them by 20 pixels on each side so a
    // near miss still finds one, less 28 at the bottom for the left and right dock bars.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 4; ++k) {
            auto* dockBar = dynamic_cast<COXSizeDockBar*>(frame->GetControlBar(ids[k]));
            if (!dockBar || !(bar->m_dwDockStyle & sides[k]))
                continue;
            RECT r;
            ::GetWindowRect(dockBar->m_hWnd, &r);
            if (pass == 1) {
                InflateRect(&r, 20, 20);
                if (k < 2)
                    r.bottom -= 28;
            }
            // A dock bar with a tab stack takes bars only on its tab band.
            if (PtInRect(&r, screen) &&
                (dockBar->GetTabAreaHeight() == 0 || dockBar->m_wndDockTabCtrl.HitTestTabs(screen.x, screen.y, bar) >= 0))
                return dockBar;
        }
    }
    return nullptr;
}

COXSplitterRect* COXSizeDockBar::HitSplitter(POINT client) const {
    // Tested from the last added down, so a later splitter wins where two overlap.
    for (INT_PTR i = m_SplitArr.GetSize() - 1; i >= 0; --i) {
        auto* s = static_cast<COXSplitterRect*>(m_SplitArr[i]);
        if (PtInRect(&s->m_rect, client))
            return s;
    }
    return nullptr;
}

// Drags a splitter in a tracker held inside the frame's client area, then resizes the sizing bars
// beside it, stores the row signature so the drag is not re-shared, and recalculates the frame
// layout.
void COXSizeDockBar::TrackSplitter(COXSplitterRect* splitter, POINT client) {
    const bool alongX = IsHorzDockBar();
    const bool before = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
    // Row splitters move across the dock bar; in-row splitters move along it.
    const bool rowSplitter = splitter->m_type == (alongX ? 2 : 1);
    const bool movesX = splitter->m_type == 1;
    COXRectTracker tracker;
    tracker.m_rect = splitter->m_rect;
    tracker.m_nStyle = movesX ? COXRectTracker::lockVertical : COXRectTracker::lockHorizontal;
    RECT limit{};
    CFrameWnd* frame = GetMainFrame();
    // The frame's client area in this dock bar's coordinates bounds every drag.
    RECT frameClient{};
    if (frame) {
        ::GetClientRect(frame->m_hWnd, &frameClient);
        ::MapWindowPoints(frame->m_hWnd, m_hWnd, reinterpret_cast<POINT*>(&frameClient), 2);
    }
    int rowStart = 1;
    if (rowSplitter) {
        // The row beside it: before it on a top or left dock bar, else after it.
        int pos = splitter->m_nPos;
        // Here m_nPos is a separator or the last entry after the row, so walking back from it
        // finds the row's start; if that lands on a null, the walk restarts one slot earlier.
        if (before) {
            rowStart = pos;
            while (rowStart > 1 && m_arrBars[rowStart - 1])
                --rowStart;
            if (!m_arrBars[rowStart] && rowStart > 1) {
                rowStart = pos - 1;
                while (rowStart > 1 && m_arrBars[rowStart - 1])
                    --rowStart;
            }
        } else {
            rowStart = pos;
        }
        RowStats st = GetRowStats(rowStart);
        // The row cannot get thinner than its thickest fixed bar or its bars' largest minimum
        // tracking size.
        int minThick = std::max<int>(st.maxFixedThickness, alongX ? st.minTrack.cy : st.minTrack.cx);
        limit = frameClient;
        // Not thinner than the thickest fixed bar or the bars' minimum tracking size.
        RECT rowRect{};
        bool first = true;
        for (int k = rowStart; k < RowEnd(rowStart); ++k)
            if (CControlBar* b = GetBar(k); Shown(b)) {
                RECT r = BarRectInClient(b);
                if (first)
                    rowRect = r, first = false;
                else
                    UnionRect(&rowRect, &rowRect, &r);
            }
        if (alongX) {
            if (before)
                limit.top = std::max<int>(limit.top, rowRect.top + minThick);
            else
                limit.bottom = std::min<int>(limit.bottom, rowRect.bottom - minThick + OX_SPLITTER_SIZE);
        } else {
            if (before)
                limit.left = std::max<int>(limit.left, rowRect.left + minThick);
            else
                limit.right = std::min<int>(limit.right, rowRect.right - minThick);
        }
        tracker.m_rectLimit = limit;
        // A splitter moves whole (the move handle): an edge handle would turn the 8-pixel strip inside
        // out once dragged past its own width.
        if (!tracker.TrackRect(HTCLIENT, this, client, this))
            return;
        int moved = movesX ? tracker.m_rect.left - splitter->m_rect.left : tracker.m_rect.top - splitter->m_rect.top;
        // On a top or left dock bar the splitter lies after its row, so a move away from the edge
        // thickens the row: a 100-thick row dragged 30 down becomes 130. On the other edges the
        // same move thins it.
        if (before)
            moved = -moved;
        // Only sizing bars are resized; the result never drops below the thickest fixed bar.
        int thickness = std::max(st.maxThickness - moved, st.maxFixedThickness);
        for (int k = rowStart; k < RowEnd(rowStart); ++k)
            if (auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k)); b && Shown(b)) {
                if (alongX)
                    b->m_HorzDockSize.cy = thickness;
                else
                    b->m_VertDockSize.cx = thickness;
                RECT r;
                ::GetWindowRect(b->m_hWnd, &r);
                ::SetWindowPos(b->m_hWnd, nullptr, 0, 0, alongX ? r.right - r.left : thickness,
                               alongX ? thickness : r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
    } else {
        // In-row: the bars before it (down to the row start) and after it (to the row end).
        int pos = splitter->m_nPos;
        // m_nPos is the index of the bar after the splitter; the bars before it are gathered
        // nearest first, and those after it in row order.
        rowStart = pos;
        while (rowStart > 1 && m_arrBars[rowStart - 1])
            --rowStart;
        int end = RowEnd(rowStart);
        std::vector<COXSizeControlBar*> beforeBars, afterBars;
        for (int k = pos - 1; k >= rowStart; --k)
            if (auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k)); b && Shown(b))
                beforeBars.push_back(b);
        for (int k = pos; k < end; ++k)
            if (auto* b = dynamic_cast<COXSizeControlBar*>(GetBar(k)); b && Shown(b))
                afterBars.push_back(b);
        // A drag needs a shown sizing bar on each side.
        if (beforeBars.size() + afterBars.size() < 2 || beforeBars.empty() || afterBars.empty())
            return;
        auto lengthOf = [&](COXSizeControlBar* b) {
            RECT r;
            ::GetWindowRect(b->m_hWnd, &r);
            return Length(r);
        };
        int giveBefore = 0, giveAfter = 0;
        for (auto* b : beforeBars)
            giveBefore += lengthOf(b);
        for (auto* b : afterBars)
            giveAfter += lengthOf(b);
        RowStats st = GetRowStats(rowStart);
        int rowLength = alongX ? m_LastWidth : m_LastHeight;
        int emptyAtEnd = std::max(0, rowLength - st.totalLength);
        // The bars after the splitter may give their length (at most 16000) plus any free room at
        // the row's end.
        giveAfter = std::min(giveAfter, 16000) + emptyAtEnd;
        int start = alongX ? splitter->m_rect.left : splitter->m_rect.top;
        limit = alongX ? RECT{start - giveBefore, -32000, start + giveAfter + 1, 32000}
                       : RECT{-32000, start - giveBefore, 32000, start + giveAfter + 10};
        tracker.m_rectLimit = limit;
        if (!tracker.TrackRect(HTCLIENT, this, client, this))
            return;
        int moved = (alongX ? tracker.m_rect.left : tracker.m_rect.top) - start;
        // A move right or down takes length from the bars after the splitter, nearest first, and
        // gives it to the nearest bar before it. A move the other way does the reverse. Example:
        // +50 against after-bars of 30 and 100 leaves them 0 and 80, and the taker gains 50.
        auto& givers = moved > 0 ? afterBars : beforeBars;
        auto* taker = moved > 0 ? beforeBars.front() : afterBars.front();
        int distance = std::abs(moved), given = 0;
        for (auto* b : givers) {
            if (given >= distance)
                break;
            int l = lengthOf(b);
            int give = std::min(l, distance - given);
            given += give;
            SIZE& s = alongX ? b->m_HorzDockSize : b->m_VertDockSize;
            RECT r;
            ::GetWindowRect(b->m_hWnd, &r);
            s = SIZE{r.right - r.left, r.bottom - r.top};
            (alongX ? s.cx : s.cy) = l - give;
            ::SetWindowPos(b->m_hWnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SIZE& s = alongX ? taker->m_HorzDockSize : taker->m_VertDockSize;
        RECT r;
        ::GetWindowRect(taker->m_hWnd, &r);
        s = SIZE{r.right - r.left, r.bottom - r.top};
        (alongX ? s.cx : s.cy) += given;
        ::SetWindowPos(taker->m_hWnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Storing the current signature keeps the next layout pass from re-sharing these hand-set
    // sizes.
    m_CountBars = CalcRowSignature();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (frame)
        frame->RecalcLayout();
}

LRESULT COXSizeDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            LRESULT r = CDockBar::WindowProc(message, wParam, lParam);
            // The tab strip and the drop target exist only for a dock bar that was created
            // successfully and is not floating.
            if (r != -1 && !m_bFloating) {
                m_wndDockTabCtrl.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_FOCUSNEVER, RECT{0, 0, 0, 0}, this,
                                        kTabCtrlId);
                m_dropTarget.Register(this);
            }
            return r;
        }
        case SHBDTM_DRAGENTER:
        case SHBDTM_DRAGOVER:
        case SHBDTM_DRAGLEAVE:
        case SHBDTM_DROP:
            return ForwardDrop(message, reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        case WM_SIZE: {
            LRESULT r = CDockBar::WindowProc(message, wParam, lParam);
            PlaceTabStrip();
            return r;
        }
        case WM_SIZEPARENT:
            // After the pass the message still goes on to the base class, which does the standard
            // layout.
            OnSizeParentPass(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
            break;
        case WM_NCPAINT:
            // The framework's ring (borders), then the skin's over it.
            CDockBar::WindowProc(message, wParam, lParam);
            GetDockbarSkin()->DrawDockBarNonClient(this);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(m_hWnd, &ps);
            CDC dc;
            dc.Attach(hdc);
            COXDockbarSkin* skin = GetDockbarSkin();
            // The splitters are painted from the last added down.
            for (INT_PTR i = m_SplitArr.GetSize() - 1; i >= 0; --i) {
                auto* s = static_cast<COXSplitterRect*>(m_SplitArr[i]);
                skin->DrawSplitter(&dc, OXSplitter{s->m_rect, s->m_type}, this);
            }
            dc.Detach();
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            CDC dc;
            // Returning 1 tells the system the background is erased.
            dc.Attach((HDC)wParam);
            GetDockbarSkin()->EraseDockBarBackground(&dc, this);
            dc.Detach();
            return 1;
        }
        case WM_SETCURSOR:
            if ((HWND)wParam == m_hWnd && LOWORD(lParam) == HTCLIENT)
                return TRUE;  // the cursor of the last mouse move stays
            break;
        case WM_MOUSEMOVE: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            COXSplitterRect* s = HitSplitter(p);
            // The library's splitter cursors, or the system's sizing cursors when they are missing.
            if (!m_hcurSizeWE && !(m_hcurSizeWE = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_OX_SPLITTER_WE))))
                m_hcurSizeWE = ::LoadCursor(nullptr, IDC_SIZEWE);
            if (!m_hcurSizeNS && !(m_hcurSizeNS = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_OX_SPLITTER_NS))))
                m_hcurSizeNS = ::LoadCursor(nullptr, IDC_SIZENS);
            ::SetCursor(!s ? ::LoadCursor(nullptr, IDC_ARROW) : s->m_type == 1 ? m_hcurSizeWE : m_hcurSizeNS);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (COXSplitterRect* s = HitSplitter(p)) {
                m_pSplitCapture = s;
                // Tracking ends in a frame layout, which can rebuild and free the splitter array,
                // so the drag works on a copy.
                COXSplitterRect copy = *s;
                TrackSplitter(&copy, p);
                m_pSplitCapture = nullptr;
                return 0;
            }
            break;
        }
        case WM_DESTROY:
            // The splitters are freed before the base class destroys the window.
            DeleteSplitters();
            break;
        default:
            break;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}

// Among the visible cool tool bars whose extent across the dock bar contains the point, picks the
// one that ends at or before the point and nearest to it. Example: tool bars in that row ending at
// 100 and 250, with the point at 300, give the one ending at 250.
CControlBar* COXSizeDockBar::ToolBarBefore(POINT client) const {
    CControlBar* best = nullptr;
    int bestEnd = -1;
    const bool horz = IsHorzDockBar() != FALSE;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* bar = GetBar(i);
        if (!bar || !bar->m_hWnd || !bar->IsWindowVisible() || !dynamic_cast<COXCoolToolBar*>(bar))
            continue;
        RECT r = BarRectInClient(bar);
        bool acrossHolds = horz ? client.y >= r.top && client.y < r.bottom : client.x >= r.left && client.x < r.right;
        int end = horz ? r.right : r.bottom;
        if (acrossHolds && end <= (horz ? client.x : client.y) && end > bestEnd) {
            best = bar;
            bestEnd = end;
        }
    }
    return best;
}

LRESULT COXSizeDockBar::ForwardDrop(UINT message, SHBDROPTARGETACTION* action) {
    // Without an action the message is ignored.
    if (!action)
        return 0;
    HWND target = nullptr;
    POINT point = action->point;
    if (message != SHBDTM_DRAGLEAVE) {
        // The point goes into the chosen tool bar's client coordinates.
        if (CControlBar* bar = ToolBarBefore(point)) {
            target = bar->m_hWnd;
            ::MapWindowPoints(m_hWnd, target, &point, 1);
        }
    } else {
        target = m_hDropToolBar;
    }
    // Leaving one tool bar's end for another's, or for no tool bar: the first one hears of it.
    if (m_hDropToolBar && m_hDropToolBar != target && ::IsWindow(m_hDropToolBar)) {
        SHBDROPTARGETACTION leave{action->pWnd, nullptr, 0, POINT{0, 0}, DROPEFFECT_NONE, DROPEFFECT_NONE, 0};
        ::SendMessage(m_hDropToolBar, SHBDTM_DRAGLEAVE, 0, (LPARAM)&leave);
    }
    if (message == SHBDTM_DRAGLEAVE) {
        m_hDropToolBar = nullptr;
        return 1;
    }
    // Unless a tool bar answers, the drop effect is none.
    action->result = DROPEFFECT_NONE;
    if (!target || !::IsWindow(target)) {
        m_hDropToolBar = nullptr;
        return 1;
    }
    // A drag-over reaching a new tool bar is sent as a drag-enter, so each tool bar hears an enter
    // before any over.
    UINT forwarded = message == SHBDTM_DRAGOVER && m_hDropToolBar != target ? (UINT)SHBDTM_DRAGENTER : message;
    // After a drop no tool bar stays current.
    m_hDropToolBar = message == SHBDTM_DROP ? nullptr : target;
    SHBDROPTARGETACTION handed = *action;
    handed.point = point;
    LRESULT r = ::SendMessage(target, forwarded, 0, (LPARAM)&handed);
    // The tool bar's answer is copied back into the caller's action.
    action->result = handed.result;
    return r;
}
