// CFrameWnd's docking: its four dock bars, docking and floating bars, showing and hiding them, and the
// dock state.
#include <algorithm>

#include "platform/framework/bars/ControlBar.h"
#include "platform/framework/bars/DockBar.h"
#include "platform/framework/bars/DockContext.h"
#include "platform/framework/bars/DockState.h"
#include "platform/framework/bars/MiniDockFrameWnd.h"

namespace {
struct DockBarSide {
    UINT id;
    DWORD style;
};
// Made in this order, so the top and bottom dock bars span the frame and the side ones lie between.
constexpr DockBarSide kSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

bool IsSideDockBarId(UINT id) {
    return id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM;
}
}  // namespace

// Creates a dock bar for each side whose alignment bit is in dockStyle and that has no bar with
// that id yet, so a second call only adds the missing sides. A side whose window fails to create
// is deleted and skipped without stopping the others. The floating frame class is set only if none
// was chosen before.
void CFrameWnd::EnableDocking(DWORD dockStyle) {
    for (const DockBarSide& side : kSides) {
        if (!(dockStyle & side.style & CBRS_ALIGN_ANY) || GetControlBar(side.id))
            continue;
        auto* dockBar = new CDockBar(FALSE);
        dockBar->m_bAutoDelete = TRUE;
        DWORD style = WS_CHILD | WS_VISIBLE | (side.style & CBRS_ALIGN_ANY);
        if (!dockBar->Create(this, style, side.id)) {
            delete dockBar;
            continue;
        }
    }
    if (!m_pFloatingFrameClass)
        m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
}

// Walks m_listControlBars in order and returns the first bar with that child id. Entries without a
// window are skipped, so a bar whose window is gone is never returned.
CControlBar* CFrameWnd::GetControlBar(UINT id) {
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (bar && bar->m_hWnd && (UINT)bar->GetDlgCtrlID() == id)
            return bar;
    }
    return nullptr;
}

// Sides are tried in kSides order (top, bottom, left, right). The first visible, permitted dock
// bar whose screen rectangle meets rect wins, and its CBRS_ALIGN_* bit is returned. A return of 0
// means no side can take rect, and then *found is left untouched.
DWORD CFrameWnd::CanDock(const RECT& rect, DWORD dockStyle, CDockBar** found) {
    for (const DockBarSide& side : kSides) {
        if (!(dockStyle & side.style & CBRS_ALIGN_ANY))
            continue;
        auto* dockBar = dynamic_cast<CDockBar*>(GetControlBar(side.id));
        if (!dockBar || !dockBar->IsWindowVisible())
            continue;
        RECT bar;
        ::GetWindowRect(dockBar->m_hWnd, &bar);
        // An empty side is a line one pixel thick.
        if (bar.right == bar.left)
            ++bar.right;
        if (bar.bottom == bar.top)
            ++bar.bottom;
        RECT common;
        if (IntersectRect(&common, &bar, &rect)) {
            if (found)
                *found = dockBar;
            return side.style & CBRS_ALIGN_ANY;
        }
    }
    return 0;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
    CDockBar* dockBar = nullptr;
    // An explicit id is looked up as it stands. If that id is not a dock bar, dockBar stays null
    // and the overload below does nothing.
    if (dockBarId) {
        dockBar = dynamic_cast<CDockBar*>(GetControlBar(dockBarId));
    } else {
        // The side that keeps its placeholder, else the first side it may dock at.
        UINT id = bar ? (UINT)bar->GetDlgCtrlID() : 0;
        for (const DockBarSide& side : kSides) {
            auto* candidate = dynamic_cast<CDockBar*>(GetControlBar(side.id));
            // Only a positive index from FindBar counts as this side holding the bar's
            // placeholder.
            if (id && candidate && candidate->FindBar(CDockBar::Placeholder(id)) > 0) {
                dockBar = candidate;
                break;
            }
        }
        // This loop matters only when no side kept a placeholder. It takes the first side, in
        // kSides order, that the bar's own m_dwDockStyle allows; the result is still null if that
        // side has no dock bar.
        for (const DockBarSide& side : kSides) {
            if (dockBar || !bar)
                break;
            if (bar->m_dwDockStyle & side.style & CBRS_ALIGN_ANY)
                dockBar = dynamic_cast<CDockBar*>(GetControlBar(side.id));
        }
    }
    DockControlBar(bar, dockBar, rect);
}

// A null bar or dock bar makes this a silent no-op. Before the dock bar places the bar, the bar
// gets a dock context from its own dock style if it has none yet.
void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect) {
    if (!bar || !dockBar)
        return;
    // The bar's own frame is this one, floating or not.
    bar->m_pDockSite = this;
    if (!bar->m_pDockContext && bar->m_dwDockStyle)
        bar->EnableDocking(bar->m_dwDockStyle);
    dockBar->DockControlBar(bar, rect);
}

// Unlike DockControlBar, this makes no dock context; only the dock site is set before the dock bar
// takes the bar.
void CFrameWnd::ReDockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect) {
    if (!bar || !dockBar)
        return;
    bar->m_pDockSite = this;
    dockBar->ReDockControlBar(bar, rect);
}

// When EnableDocking was never called, the frame is built as a CMiniDockFrameWnd. A class that
// does not produce a CMiniDockFrameWnd is deleted and gives null, and so does a failed Create.
CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD style) {
    const CRuntimeClass* cls = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* object = cls->CreateObject();
    auto* frame = dynamic_cast<CMiniDockFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    if (!frame->Create(this, style)) {
        // A frame that failed to make its window has deleted itself with it, or never had one.
        if (!frame->m_hWnd)
            delete frame;
        return nullptr;
    }
    return frame;
}

// A bar that is already alone in a floating frame reuses that frame. Otherwise it is docked into a
// new frame, which takes the bar's CBRS_SIZE_DYNAMIC bit. The frame is then moved to point and
// laid out. It is shown only if the bar is visible. Point and style are kept in the dock context
// as the last floating place.
void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point, DWORD style) {
    if (!bar || !bar->m_hWnd)
        return;
    CMiniDockFrameWnd* frame = nullptr;
    if (bar->IsFloating() && bar->m_pDockBar && bar->m_pDockBar->GetDockedCount() == 1) {
        // Alone in a floating frame already: the frame only moves.
        frame = dynamic_cast<CMiniDockFrameWnd*>(bar->GetParentFrame());
    }
    if (!frame) {
        frame = CreateFloatingFrame(style | (bar->m_dwStyle & CBRS_SIZE_DYNAMIC));
        if (!frame)
            return;
        frame->m_wndDockBar.DockControlBar(bar, nullptr);
    }
    ::SetWindowPos(frame->m_hWnd, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
    if (bar->IsVisible())
        ::ShowWindow(frame->m_hWnd, SW_SHOWNA);
    if (bar->m_pDockContext) {
        bar->m_pDockContext->m_ptMRUFloatPos = point;
        bar->m_pDockContext->m_dwMRUFloatStyle = style;
    }
    // The main frame is laid out later as well, since the bar may have left one of its dock bars.
    DelayRecalcLayout();
}

// With delay, the change is left to the bar's DelayShow. Otherwise pending delayed show and hide
// flags are cleared first, so a later delayed pass cannot undo this call. A floating bar also
// shows or hides its floating dock bar's bars and re-lays out its mini frame.
void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    if (!bar || !bar->m_hWnd)
        return;
    if (delay) {
        bar->DelayShow(show);
        return;
    }
    bar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
    ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    if (bar->IsFloating()) {
        bar->m_pDockBar->ShowAll(show);
        if (CFrameWnd* frame = bar->GetParentFrame())
            frame->RecalcLayout();
    }
    RecalcLayout();
}

// Toggles the bar by its WS_VISIBLE bit. TRUE means the id was a bar and the command was handled.
BOOL CFrameWnd::OnBarCheck(UINT id) {
    CControlBar* bar = GetControlBar(id);
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !(bar->GetStyle() & WS_VISIBLE), FALSE);
    return TRUE;
}

// An id that is no bar is left to the next command handler.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) {
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    if (!bar) {
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

// ---- Dock state ---------------------------------------------------------------------------------

void CFrameWnd::GetDockState(CDockState& state) {
    // The state is cleared first, so it holds only this frame's bars. The screen size is kept so
    // that ScaleToScreen can scale the places on a screen of another size.
    state.Clear();
    state.m_sizeScreen = SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!bar || !bar->m_hWnd)
            continue;
        auto* info = new CControlBarInfo;
        bar->GetBarInfo(info);
        // m_pBar has meaning only while SetDockState runs, so the kept state holds no pointer into
        // this frame.
        info->m_pBar = nullptr;
        state.m_arrBarInfo.push_back(info);
    }
}

// Works in stages: it maps the infos to bars and resets places that fail the checks, then rebuilds
// each dock bar's list and prunes moved entries. Next it applies each bar's place and visibility,
// and finally it lays out the floating frames and destroys emptied old ones. The infos are changed
// through their pointers even though state is const.
void CFrameWnd::SetDockState(const CDockState& state) {
    // The bars that exist; the floating frames of now, which go when they end up empty.
    std::vector<CMiniDockFrameWnd*> oldFloating;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (auto* dockBar = dynamic_cast<CDockBar*>(bar); dockBar && dockBar->m_bFloating)
            if (auto* frame = dynamic_cast<CMiniDockFrameWnd*>(dockBar->GetParent()))
                oldFloating.push_back(frame);
    }
    // Dock bars get no m_pBar, so the per-bar step below never moves or shows them.
    for (CControlBarInfo* info : state.m_arrBarInfo)
        info->m_pBar = info->m_bDockBar ? nullptr : GetControlBar(info->m_nBarID);
    // Places from a damaged or foreign profile that no bar could have (off the screen, beyond it) are not
    // used: the bar keeps its default place, as a window keeps its place for a placement that is not sane.
    const LONG kSmallestBar = 8;
    for (CControlBarInfo* info : state.m_arrBarInfo) {
        POINT& p = info->m_pointPos;
        // onScreen tests an 8-pixel square at the point and is used for a floating frame's screen
        // place. inDockBar tests the place as an offset inside a dock bar, where -1,-1 is the
        // default place.
        bool onScreen = user::IsSaneSavedRect(p.x, p.y, (int64_t)p.x + kSmallestBar, (int64_t)p.y + kSmallestBar);
        bool inDockBar = p.x >= -1 && p.y >= -1 && user::IsSaneSavedRect(0, 0, (int64_t)p.x + 1, (int64_t)p.y + 1);
        // Only a floating dock bar's m_pointPos is a frame place on the screen; every other info
        // holds a place inside a dock bar.
        if (!(info->m_bFloating && info->m_bDockBar ? onScreen : inDockBar))
            p = POINT{-1, -1};
        POINT& f = info->m_ptMRUFloatPos;
        if (!user::IsSaneSavedRect(f.x, f.y, (int64_t)f.x + kSmallestBar, (int64_t)f.y + kSmallestBar))
            f = POINT{0, 0};
        if (!IsRectEmpty(&info->m_rectMRUDockPos) && !user::IsSaneSavedRect(info->m_rectMRUDockPos))
            SetRectEmpty(&info->m_rectMRUDockPos);
    }

    // Each dock bar takes its list; a bar that does not exist (yet) leaves its placeholder.
    for (CControlBarInfo* info : state.m_arrBarInfo) {
        if (!info->m_bDockBar)
            continue;
        CDockBar* dockBar = nullptr;
        if (info->m_bFloating) {
            bool anyBar = false;
            for (UINT id : info->m_arrBarID)
                if (id && !(id & CControlBarInfo::kPlaceholderBit) && GetControlBar(id))
                    anyBar = true;
            if (!anyBar)
                continue;  // a floating frame of bars that do not exist is not made
            // A horizontal floating dock bar gets a top-aligned frame and a vertical one gets a
            // left-aligned frame.
            DWORD style = info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
            CMiniDockFrameWnd* frame = CreateFloatingFrame(style);
            if (!frame)
                continue;
            // A place of -1,-1 leaves the new frame where CreateFloatingFrame put it.
            if (info->m_pointPos.x != -1 || info->m_pointPos.y != -1)
                ::SetWindowPos(frame->m_hWnd, nullptr, info->m_pointPos.x, info->m_pointPos.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            dockBar = &frame->m_wndDockBar;
        } else if (IsSideDockBarId(info->m_nBarID)) {
            dockBar = dynamic_cast<CDockBar*>(GetControlBar(info->m_nBarID));
        }
        if (!dockBar)
            continue;
        std::vector<void*> entries;
        for (UINT id : info->m_arrBarID) {
            if (id == 0) {
                entries.push_back(nullptr);
                continue;
            }
            // The low 16 bits are the bar id and kPlaceholderBit (0x10000) marks a placeholder.
            // For example, 0x1E805 is the placeholder of bar 0xE805.
            UINT barId = id & 0xFFFF;
            CControlBar* bar = (id & CControlBarInfo::kPlaceholderBit) ? nullptr : GetControlBar(barId);
            // A bar that is missing, or that is a dock bar, keeps its slot as a placeholder. A bar
            // created later and docked through DockControlBar with id 0 then finds that side.
            if (!bar || bar->IsDockBar()) {
                entries.push_back(CDockBar::Placeholder(barId));
                continue;
            }
            // Into this dock bar before its old one may go away with its floating frame.
            bool visible = (bar->GetStyle() & WS_VISIBLE) != 0;
            if (::GetParent(bar->m_hWnd) != dockBar->m_hWnd) {
                ::ShowWindow(bar->m_hWnd, SW_HIDE);
                ::SetParent(bar->m_hWnd, dockBar->m_hWnd);
                if (visible)
                    ::ShowWindow(bar->m_hWnd, SW_SHOWNA);
            }
            bar->m_pDockBar = dockBar;
            bar->m_pDockSite = this;
            // Alignment comes from the dock bar, and CBRS_FLOATING is set exactly when the dock
            // bar floats. The bar's other style bits are kept.
            DWORD style = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (dockBar->m_dwStyle & CBRS_ALIGN_ANY) |
                          (dockBar->m_bFloating ? CBRS_FLOATING : 0);
            bar->SetBarStyle(style);
            if (dockBar->m_bFloating)
                dockBar->TakeFloatingStyleOf(bar);
            entries.push_back(bar);
        }
        // The list is replaced whole, so old entries and placeholders that are not in the info are
        // dropped.
        dockBar->m_arrBars.RemoveAll();
        for (void* e : entries)
            dockBar->m_arrBars.Add(e);
        dockBar->RemoveEmptyRows();
    }
    // Entries of bars that moved to another dock bar go from the dock bars they left.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* dockBar = dynamic_cast<CDockBar*>(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
        if (!dockBar)
            continue;
        // Walks backwards so that RemoveAt does not shift entries still to be visited.
        for (INT_PTR i = dockBar->m_arrBars.GetSize() - 1; i > 0; --i)
            if (CControlBar* b = dockBar->GetBar(i); b && b->m_pDockBar != dockBar)
                dockBar->m_arrBars.RemoveAt(i);
        dockBar->RemoveEmptyRows();
    }

    // The bars' own places, visibility and last places.
    for (CControlBarInfo* info : state.m_arrBarInfo) {
        CControlBar* bar = info->m_pBar;
        if (!bar || !bar->m_hWnd)
            continue;
        RECT rc;
        ::GetWindowRect(bar->m_hWnd, &rc);
        ::SetWindowPos(bar->m_hWnd, nullptr, info->m_pointPos.x, info->m_pointPos.y, rc.right - rc.left,
                       rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        bar->SetBarInfo(info, this);
        // Pending delayed show and hide flags are dropped, so the visibility kept in the state is
        // final.
        bar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
        ::ShowWindow(bar->m_hWnd, info->m_bVisible ? SW_SHOWNA : SW_HIDE);
    }
    // After this, the state again holds no pointers into this frame.
    for (CControlBarInfo* info : state.m_arrBarInfo)
        info->m_pBar = nullptr;

    // Floating frames: fitted and shown with a visible bar; the old ones left empty go.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* dockBar = dynamic_cast<CDockBar*>(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
        if (!dockBar || !dockBar->m_bFloating)
            continue;
        auto* frame = dynamic_cast<CMiniDockFrameWnd*>(dockBar->GetParent());
        // Frames whose dock bar holds no bars are skipped here; the old ones among them are
        // destroyed below.
        if (!frame || dockBar->GetDockedCount() == 0)
            continue;
        frame->RecalcLayout();
        ::ShowWindow(frame->m_hWnd, dockBar->GetDockedVisibleCount() ? SW_SHOWNA : SW_HIDE);
    }
    // Only frames that floated before this call are destroyed, and only when, after every move,
    // they still exist and hold no bars.
    for (CMiniDockFrameWnd* frame : oldFloating)
        if (::IsWindow(frame->m_hWnd) && frame->m_wndDockBar.GetDockedCount() == 0)
            frame->DestroyWindow();
    RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR profileName) {
    CDockState state;
    GetDockState(state);
    state.SaveState(profileName);
}

// Nothing is applied if loading fails. The places are scaled to the current screen before they are
// applied.
BOOL CFrameWnd::LoadBarState(LPCTSTR profileName) {
    CDockState state;
    if (!state.LoadState(profileName))
        return FALSE;
    state.ScaleToScreen();
    SetDockState(state);
    return TRUE;
}
