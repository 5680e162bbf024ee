/*
 * An MDI main frame that docks sizing bars in its own sizing dock bars and keeps room for the
 * documents. After each layout of a visible frame it trims the thickest rows of sizing bars until
 * the MDI client gets the room GetClientRoomNeeded asks for. It saves and restores the dock state
 * together with a 28-byte size record per sizing bar. A restored layout that would starve the
 * documents is replaced by the one in place before loading. It also floats bars inside MDI float
 * windows and treats a docked MDI child as the active child for titles, commands, views and
 * activation drawing.
 */
#include "guilib/frame/OXFrameWndDock.h"

#include <algorithm>
#include <vector>

#include "guilib/controls/MFCToolBar.h"
#include "guilib/frame/OXMDIChildWndSizeDock.h"
#include "guilib/frame/OXMDIFloatWnd.h"
#include "guilib/frame/OXShortkeysOrganizer.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "guilib/frame/OXSzMiniDockFrmWnd.h"
#include "guilib/frame/OXTabClientWnd.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/framework/bars/DockContext.h"
#include "platform/framework/bars/DockState.h"
#include "platform/framework/bars/MiniDockFrameWnd.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/docview/Document.h"
#include "platform/framework/window/AfxRes.h"

IMPLEMENT_DYNCREATE(COXMDIFrameWndSizeDock, CMDIFrameWnd)

namespace {
// One dock bar to create: its control id and the alignment bits it gets.
struct DockSide {
    UINT id;
    DWORD style;
};
// Made in this order, so the top and bottom dock bars span the frame and the side ones lie between.
constexpr DockSide kSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

// Little-endian, so size records read back the same whatever the host byte order.
void PutInt32(BYTE* at, int32_t v) {
    auto u = (uint32_t)v;
    at[0] = (BYTE)u, at[1] = (BYTE)(u >> 8), at[2] = (BYTE)(u >> 16), at[3] = (BYTE)(u >> 24);
}
int32_t GetInt32(const BYTE* at) {
    return (int32_t)((uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24);
}

const char kMaximizedMDIFloatEntry[] = "MaximizedMDIFloat";
const char kActiveMDIFloatEntry[] = "ActiveMDIFloat";

// For example, id 100 gives the profile entry "BarSize_100".
CString BarSizeEntry(UINT id) {
    CString s;
    s.Format("BarSize_%u", id);
    return s;
}

// The frame's sizing bars in the order of its control bar list; entries of other bar types are
// skipped.
std::vector<COXSizeControlBar*> SizeBarsOf(CFrameWnd* frame) {
    std::vector<COXSizeControlBar*> bars;
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;)
        if (auto* bar = dynamic_cast<COXSizeControlBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos))))
            bars.push_back(bar);
    return bars;
}
}  // namespace

COXMDIFrameWndSizeDock::COXMDIFrameWndSizeDock() = default;
COXMDIFrameWndSizeDock::~COXMDIFrameWndSizeDock() = default;

// Sides not requested, and sides that already have a dock bar, are skipped, so a second call adds
// only the missing sides. A dock bar whose creation fails is deleted here.
void COXMDIFrameWndSizeDock::EnableDocking(DWORD dockStyle) {
    for (const DockSide& side : kSides) {
        if (!(dockStyle & side.style & CBRS_ALIGN_ANY) || GetControlBar(side.id))
            continue;
        auto* dockBar = new COXSizeDockBar;
        dockBar->m_bAutoDelete = TRUE;
        if (!dockBar->Create(this, WS_CHILD | WS_VISIBLE | (side.style & CBRS_ALIGN_ANY), side.id))
            delete dockBar;
    }
    // Bars floated out of this frame go into sizable mini frames.
    m_pFloatingFrameClass = RUNTIME_CLASS(COXSizableMiniDockFrameWnd);
}

void COXMDIFrameWndSizeDock::RecalcLayout(BOOL notify) {
    CMDIFrameWnd::RecalcLayout(notify);
    // Only a frame the user sees: a hidden one (still being set up) may come up larger.
    if (m_bMakingRoom || !m_bKeepRoom || !m_hWnd || !::IsWindowVisible(m_hWnd) || ::IsIconic(m_hWnd))
        return;
    // While set, a nested RecalcLayout, for example one caused by the resizes below, only runs the
    // base layout and cannot start a second round of cuts.
    m_bMakingRoom = TRUE;
    // The documents' room is measured after the layout: rows that overflow the frame leave them none, and
    // what more they need shows only after a cut. Cuts go on, layout by layout, until the room is made or
    // nothing gives; a hidden MDI client (nothing to measure) has one.
    for (int pass = 0; pass < kMaxRoomPasses && MakeClientRoom(); ++pass) {
        CMDIFrameWnd::RecalcLayout(notify);
        if (!::IsWindowVisible(m_hWndMDIClient))
            break;
    }
    m_bMakingRoom = FALSE;
}

// Works per axis. The deficit is the room needed less the MDI client's current extent, counted as
// 0 when the client is hidden. The deficit is taken from rows of the two dock bars whose thickness
// lies across that axis. Returns whether any bar was shrunk.
BOOL COXMDIFrameWndSizeDock::MakeClientRoom() {
    if (!m_hWndMDIClient || !::IsWindow(m_hWndMDIClient))
        return FALSE;
    RECT frameClient, client;
    ::GetClientRect(m_hWnd, &frameClient);
    ::GetWindowRect(m_hWndMDIClient, &client);
    BOOL shrunk = FALSE;
    for (bool acrossX : {true, false}) {
        int extent = acrossX ? frameClient.right - frameClient.left : frameClient.bottom - frameClient.top;
        int have = ::IsWindowVisible(m_hWndMDIClient)
                       ? (acrossX ? client.right - client.left : client.bottom - client.top)
                       : 0;
        int deficit = GetClientRoomNeeded(extent) - have;
        // The dock bars whose thickness lies across this axis.
        const UINT ids[2] = {acrossX ? (UINT)AFX_IDW_DOCKBAR_LEFT : (UINT)AFX_IDW_DOCKBAR_TOP,
                             acrossX ? (UINT)AFX_IDW_DOCKBAR_RIGHT : (UINT)AFX_IDW_DOCKBAR_BOTTOM};
        // Each pass shrinks one row, the thickest, and only down to kMinBarThickness. Rows already
        // at the minimum are never chosen, so the loop ends when nothing can give.
        while (deficit > 0) {
            // The thickest row of sizing bars that can still give.
            COXSizeDockBar* best = nullptr;
            int bestStart = 0, bestThickness = kMinBarThickness;
            for (UINT id : ids) {
                auto* dockBar = dynamic_cast<COXSizeDockBar*>(GetControlBar(id));
                if (!dockBar || !dockBar->m_hWnd || !dockBar->IsWindowVisible())
                    continue;
                // Index 0 of m_arrBars holds no bar. A row runs from `start` up to RowEnd(start),
                // and the next row begins one past that.
                for (int start = 1; start < dockBar->m_arrBars.GetSize(); start = dockBar->RowEnd(start) + 1) {
                    int thickness = 0;
                    for (int k = start; k < dockBar->RowEnd(start); ++k)
                        if (auto* b = dynamic_cast<COXSizeControlBar*>(dockBar->GetBar(k));
                            b && b->m_hWnd && b->IsVisible()) {
                            RECT r;
                            ::GetWindowRect(b->m_hWnd, &r);
                            thickness = std::max<int>(thickness, acrossX ? r.right - r.left : r.bottom - r.top);
                        }
                    // Strictly thicker than the minimum; on equal thickness the first row found
                    // keeps priority.
                    if (thickness > bestThickness) {
                        best = dockBar, bestStart = start, bestThickness = thickness;
                    }
                }
            }
            if (!best)
                break;
            // Example: a deficit of 50 and a 200-pixel row cut 50, leaving 150. If the minimum
            // were 180, only 20 would be cut and the remaining 30 would go to the next row.
            int cut = std::min(deficit, bestThickness - kMinBarThickness);
            int thickness = bestThickness - cut;
            for (int k = bestStart; k < best->RowEnd(bestStart); ++k)
                if (auto* b = dynamic_cast<COXSizeControlBar*>(best->GetBar(k)); b && b->m_hWnd && b->IsVisible()) {
                    // The docked size is capped as well as the window. Otherwise the next layout
                    // would size the bar from its old record and undo the cut.
                    SIZE& docked = acrossX ? b->m_VertDockSize : b->m_HorzDockSize;
                    (acrossX ? docked.cx : docked.cy) = std::min<LONG>(acrossX ? docked.cx : docked.cy, thickness);
                    RECT r;
                    ::GetWindowRect(b->m_hWnd, &r);
                    ::SetWindowPos(b->m_hWnd, nullptr, 0, 0,
                                   acrossX ? std::min<LONG>(r.right - r.left, thickness) : r.right - r.left,
                                   acrossX ? r.bottom - r.top : std::min<LONG>(r.bottom - r.top, thickness),
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            best->ResetRowSignature();
            deficit -= cut;
            shrunk = TRUE;
        }
    }
    return shrunk;
}

// Lays the frame out with room-keeping off and checks both axes against GetClientRoomNeeded. A
// hidden frame is measured at the work area's size and then put back to its own size. m_bKeepRoom
// is restored before returning. With no frame or no MDI client it reports TRUE.
BOOL COXMDIFrameWndSizeDock::LayoutLeavesClientRoom() {
    if (!m_hWnd || !m_hWndMDIClient)
        return TRUE;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const bool hidden = !::IsWindowVisible(m_hWnd);
    if (hidden) {
        RECT work;
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, work.right - work.left, work.bottom - work.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    BOOL keep = m_bKeepRoom;
    m_bKeepRoom = FALSE;
    CMDIFrameWnd::RecalcLayout();
    RECT frameClient, client;
    ::GetClientRect(m_hWnd, &frameClient);
    ::GetWindowRect(m_hWndMDIClient, &client);
    BOOL room = client.right - client.left >= GetClientRoomNeeded(frameClient.right - frameClient.left) &&
                client.bottom - client.top >= GetClientRoomNeeded(frameClient.bottom - frameClient.top);
    m_bKeepRoom = keep;
    if (hidden)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return room;
}

// Captures the current dock state, without view bars, together with a size record of each live
// sizing bar, so ApplyBarLayout can put everything back.
std::unique_ptr<COXMDIFrameWndSizeDock::BarLayout> COXMDIFrameWndSizeDock::TakeBarLayout() {
    auto layout = std::make_unique<BarLayout>();
    GetDockState(layout->state);
    LeaveOutViewBars(layout->state);
    for (COXSizeControlBar* bar : SizeBarsOf(this)) {
        if (!bar->m_hWnd)
            continue;
        std::array<BYTE, 28> record{};
        PackBarSizes(bar, FALSE, record.data());
        layout->sizes.emplace_back((UINT)bar->GetDlgCtrlID(), record);
    }
    return layout;
}

// Clears the tab strips, applies the dock state, then restores each bar's sizes and resizes its
// window to the docked or floating layout those sizes give. Records that fail to unpack leave that
// bar as it is.
void COXMDIFrameWndSizeDock::ApplyBarLayout(const BarLayout& layout) {
    // No stack of the layout left behind survives it.
    for (const DockSide& side : kSides)
        if (auto* dockBar = dynamic_cast<COXSizeDockBar*>(GetControlBar(side.id)); dockBar && dockBar->m_wndDockTabCtrl.m_hWnd)
            dockBar->m_wndDockTabCtrl.DeleteAllItems();
    SetDockState(layout.state);
    for (const auto& [id, record] : layout.sizes) {
        auto* bar = dynamic_cast<COXSizeControlBar*>(GetControlBar(id));
        if (!bar || !bar->m_hWnd || !UnpackBarSizes(record.data(), (UINT)record.size(), bar, nullptr))
            continue;
        SIZE size = bar->CalcFixedLayout(FALSE, (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0);
        ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    for (const DockSide& side : kSides)
        if (auto* dockBar = dynamic_cast<COXSizeDockBar*>(GetControlBar(side.id))) {
            // Done after all bars are placed, so the tab strip and the row signature reflect the
            // final arrangement.
            dockBar->PlaceTabStrip();
            dockBar->m_arrHiddenBars.RemoveAll();
            dockBar->m_CountBars = dockBar->CalcRowSignature();
            dockBar->m_LastWidth = dockBar->m_LastHeight = 65535;
        }
    RecalcLayout();
}

BOOL COXMDIFrameWndSizeDock::IsInMDIFloat(CControlBar* bar) const {
    return bar && bar->m_pDockBar && ::IsWindow(bar->m_pDockBar->m_hWnd) &&
           dynamic_cast<COXMDIFloatWnd*>(bar->m_pDockBar->GetParent()) != nullptr;
}

// `screen` is clamped into the MDI client so the bar's client area fits. For example, with an
// 800-wide client, a 300-wide bar and x = 600, x becomes 500; negative positions become 0. A bar
// already alone in an MDI float window reuses it; otherwise a new window is created and the bar
// docked into it.
void COXMDIFrameWndSizeDock::FloatControlBarInMDIChild(CControlBar* bar, POINT screen, DWORD style, BOOL show) {
    if (!bar || !bar->m_hWnd || !m_hWndMDIClient)
        return;
    // Inside the MDI client: a window of the bar's client size stays within it.
    POINT at = screen;
    ::ScreenToClient(m_hWndMDIClient, &at);
    RECT mdi, barClient;
    ::GetClientRect(m_hWndMDIClient, &mdi);
    ::GetClientRect(bar->m_hWnd, &barClient);
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, mdi.right - barClient.right));
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, mdi.bottom - barClient.bottom));
    COXMDIFloatWnd* floatWnd = nullptr;
    if (IsInMDIFloat(bar) && bar->m_pDockBar->GetDockedCount() == 1)
        floatWnd = static_cast<COXMDIFloatWnd*>(bar->m_pDockBar->GetParent());
    if (!floatWnd) {
        floatWnd = new COXMDIFloatWnd;
        if (!floatWnd->Create(this, style | (bar->m_dwDockStyle & CBRS_FLOAT_MULTI)))
            return;  // the window's object went with it
        // A bar with no owner gets this frame as owner before it moves into the float window.
        if (!::GetWindow(bar->m_hWnd, GW_OWNER))
            ::SetWindowLongPtr(bar->m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)m_hWnd);
        floatWnd->m_wndDockBar.DockControlBar(bar, nullptr);
    }
    // The window's size holds the bar's floating size.
    SIZE size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    // Grows the bar's most recent floating size by the float window's frame and caption, so the
    // client area holds the bar exactly.
    RECT rc{0, 0, size.cx, size.cy};
    ::AdjustWindowRectEx(&rc, floatWnd->GetStyle(), FALSE, floatWnd->GetExStyle());
    ::SetWindowPos(floatWnd->m_hWnd, nullptr, at.x, at.y, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    floatWnd->RecalcLayout();
    // A visible bar is shown only when `show` asks for it; a hidden bar's window is always hidden.
    if (show && bar->IsVisible()) {
        ::ShowWindow(floatWnd->m_hWnd, SW_SHOWNA);
        ::UpdateWindow(floatWnd->m_hWnd);
    } else if (!bar->IsVisible()) {
        ::ShowWindow(floatWnd->m_hWnd, SW_HIDE);
    }
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    DelayRecalcLayout();
}

// Seven little-endian int32 values: the floating, horizontal-dock and vertical-dock sizes (cx, cy
// each), then 1 or 0 for floating in an MDI float window.
void COXMDIFrameWndSizeDock::PackBarSizes(const COXSizeControlBar* bar, BOOL mdiFloat, BYTE out[28]) {
    const int32_t values[7] = {bar->m_FloatSize.cx,    bar->m_FloatSize.cy,    bar->m_HorzDockSize.cx,
                               bar->m_HorzDockSize.cy, bar->m_VertDockSize.cx, bar->m_VertDockSize.cy,
                               mdiFloat ? 1 : 0};
    for (int i = 0; i < 7; ++i)
        PutInt32(out + 4 * i, values[i]);
}

// Anything but exactly 28 bytes, or any negative size among the first six values, is rejected
// before the bar is touched. The flag counts as set only for the value 1.
BOOL COXMDIFrameWndSizeDock::UnpackBarSizes(const BYTE* data, UINT bytes, COXSizeControlBar* bar, BOOL* mdiFloat) {
    if (!data || bytes != 28)
        return FALSE;
    int32_t v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = GetInt32(data + 4 * i);
    for (int i = 0; i < 6; ++i)
        if (v[i] < 0)
            return FALSE;
    bar->m_FloatSize = SIZE{v[0], v[1]};
    bar->m_HorzDockSize = SIZE{v[2], v[3]};
    bar->m_VertDockSize = SIZE{v[4], v[5]};
    if (mdiFloat)
        *mdiFloat = v[6] == 1;
    return TRUE;
}

void COXMDIFrameWndSizeDock::LeaveOutViewBars(CDockState& state) {
    // The bars of docked MDI children come and go with their documents: the layout keeps no trace of them.
    auto isViewBar = [](UINT id) { return id != 0 && (id & 0xFFFF) == COXSizeViewBar::kBarId; };
    auto& infos = state.m_arrBarInfo;
    for (auto it = infos.begin(); it != infos.end();) {
        CControlBarInfo* info = *it;
        auto& ids = info->m_arrBarID;
        ids.erase(std::remove_if(ids.begin(), ids.end(), isViewBar), ids.end());
        // A floating dock bar left with no nonzero bar ids would restore as an empty floating
        // frame, so it is dropped too. Each removed record is deleted here as it leaves the array.
        bool emptyFloating = info->m_bDockBar && info->m_bFloating &&
                             std::none_of(ids.begin(), ids.end(), [](UINT id) { return id != 0; });
        if (isViewBar(info->m_nBarID) || emptyFloating) {
            delete info;
            it = infos.erase(it);
        } else {
            ++it;
        }
    }
}

// Order matters. Dynamic bars are destroyed before the state is taken, so they never enter it. MDI
// float positions are refreshed next. Then come the dock state, one size record per live sizing
// bar, the active and maximised MDI float ids, and the version that LoadSizeBarState requires.
void COXMDIFrameWndSizeDock::SaveSizeBarState(LPCTSTR section) {
    RegistryBatch settings;  // the bars' many values, one write of the settings file
    // Dynamic bars are not kept: they go first, last first.
    std::vector<COXSizeControlBar*> bars = SizeBarsOf(this);
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        if (((*it)->GetSizeBarFlags() & SZBAR_DYNAMIC) && (*it)->m_hWnd)
            (*it)->DestroyWindow();
    // An MDI float window moves on the screen with the MDI client, unnoticed: its position is taken now.
    for (COXSizeControlBar* bar : SizeBarsOf(this))
        if (bar->m_hWnd && IsInMDIFloat(bar))
            static_cast<COXMDIFloatWnd*>(bar->m_pDockBar->GetParent())->RememberFloatPos();
    CDockState state;
    GetDockState(state);
    LeaveOutViewBars(state);
    state.SaveState(section);
    const CProfile& profile = AfxGetProfile();
    for (COXSizeControlBar* bar : SizeBarsOf(this)) {
        if (!bar->m_hWnd)
            continue;
        BYTE record[28];
        PackBarSizes(bar, IsInMDIFloat(bar), record);
        profile.WriteProfileBinary(section, BarSizeEntry((UINT)bar->GetDlgCtrlID()), record, sizeof record);
    }
    // The active MDI window when it floats a bar, and whether it is maximised (then the only maximised one).
    UINT active = 0;
    BOOL zoomed = FALSE;
    // The base class's lookup is used, so a docked child does not hide an MDI float window that is
    // the real active MDI child.
    if (auto* floatWnd = dynamic_cast<COXMDIFloatWnd*>(CMDIFrameWnd::MDIGetActive(&zoomed)))
        if (CControlBar* bar = floatWnd->GetSingleBar())
            active = (UINT)bar->GetDlgCtrlID();
    profile.WriteProfileInt(section, kMaximizedMDIFloatEntry, zoomed ? (int)active : 0);
    profile.WriteProfileInt(section, kActiveMDIFloatEntry, (int)active);
    profile.WriteProfileInt(section, "Version", 2);
}

// Anything but version 2 deletes the section and its dock state and returns with the bars as they
// are. Otherwise it takes the current layout as the fallback, applies the saved state and size
// records with room-keeping off, and keeps the result only if LayoutLeavesClientRoom accepts it.
// Bars saved in MDI float windows are floated only after that decision.
void COXMDIFrameWndSizeDock::LoadSizeBarState(LPCTSTR section) {
    const CProfile& profile = AfxGetProfile();
    if (profile.GetProfileInt(section, "Version", 0) != 2) {
        // Another version: the section and the dock state written with it go.
        CDockState::DeleteState(section);
        profile.WriteProfileString(section, nullptr, nullptr);
        return;
    }
    // The current layout is settled first, so the fallback captured next matches what is on
    // screen.
    RecalcLayout();
    // The layout made so far: the bars go back to it when the saved one leaves the documents no room.
    std::unique_ptr<BarLayout> defaults = TakeBarLayout();
    // The layouts on the way (bars placed before their sizes come back) make no room: the saved layout is
    // judged whole below.
    const BOOL keep = m_bKeepRoom;
    m_bKeepRoom = FALSE;
    CDockState state;
    if (state.LoadState(section)) {
        state.ScaleToScreen();
        // The library's flat tool bars are placed without their flat style, which changes their size
        // while the state is applied, and get it back afterwards.
        std::vector<HWND> flat;
        for (const CControlBarInfo* info : state.m_arrBarInfo)
            if (auto* bar = dynamic_cast<CMFCToolBar*>(GetControlBar(info->m_nBarID));
                bar && bar->m_hWnd && (bar->GetStyle() & TBSTYLE_FLAT)) {
                bar->ModifyStyle(TBSTYLE_FLAT, 0);
                flat.push_back(bar->m_hWnd);
            }
        SetDockState(state);
        for (HWND bar : flat)
            if (CWnd* wnd = CWnd::FromHandlePermanent(bar))
                wnd->ModifyStyle(0, TBSTYLE_FLAT);
    }
    std::vector<COXSizeControlBar*> mdiFloating;
    for (COXSizeControlBar* bar : SizeBarsOf(this)) {
        if (!bar->m_hWnd)
            continue;
        BYTE* data = nullptr;
        UINT bytes = 0;
        if (!profile.GetProfileBinary(section, BarSizeEntry((UINT)bar->GetDlgCtrlID()), &data, &bytes))
            continue;
        BOOL mdiFloat = FALSE;
        BOOL ok = UnpackBarSizes(data, bytes, bar, &mdiFloat);
        delete[] data;
        if (!ok)
            continue;  // a damaged record: the bar keeps its sizes
        SIZE size = bar->CalcFixedLayout(FALSE, (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0);
        ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        if (bar->IsFloating()) {
            if (mdiFloat) {
                // Floated into MDI windows only after the layout is judged, so a rejected layout
                // leaves no MDI float windows behind.
                mdiFloating.push_back(bar);
            } else if (CFrameWnd* frame = bar->GetParentFrame(); frame && frame != this) {
                frame->RecalcLayout();
            }
        }
    }
    // The dock bars share their rows anew over the restored sizes.
    for (const DockSide& side : kSides)
        if (auto* dockBar = dynamic_cast<COXSizeDockBar*>(GetControlBar(side.id))) {
            dockBar->m_arrHiddenBars.RemoveAll();
            dockBar->m_CountBars = dockBar->CalcRowSignature();
            dockBar->m_LastWidth = dockBar->m_LastHeight = 65535;
        }
    RecalcLayout();
    // Measured with room-keeping still off, so the saved sizes are judged as they are, not after
    // cuts.
    const BOOL room = LayoutLeavesClientRoom();
    m_bKeepRoom = keep;
    if (!room) {
        ApplyBarLayout(*defaults);
        // The fallback layout takes precedence over the saved MDI float flags, so those bars stay
        // where the fallback puts them.
        mdiFloating.clear();
    } else {
        RecalcLayout();
    }
    for (COXSizeControlBar* bar : mdiFloating) {
        // Uses the dock context's last floating position, or the MDI client's corner when the bar
        // has no dock context.
        POINT at = bar->m_pDockContext ? bar->m_pDockContext->m_ptMRUFloatPos : POINT{0, 0};
        FloatControlBarInMDIChild(bar, at, CBRS_ALIGN_TOP, bar->IsVisible());
    }
    if (IsWindowVisible())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void COXMDIFrameWndSizeDock::RestoreActiveMDIFloat(LPCTSTR section) {
    const CProfile& profile = AfxGetProfile();
    const UINT maximized = (UINT)profile.GetProfileInt(section, kMaximizedMDIFloatEntry, 0);
    // A state saved before the active window was kept names only a maximised one.
    const UINT id = (UINT)profile.GetProfileInt(section, kActiveMDIFloatEntry, (int)maximized);
    // Nothing happens unless the named bar still exists, is visible and floats in an MDI float
    // window.
    CControlBar* bar = id ? GetControlBar(id) : nullptr;
    if (!bar || !bar->m_hWnd || !IsInMDIFloat(bar) || !bar->IsVisible())
        return;
    auto* floatWnd = static_cast<COXMDIFloatWnd*>(bar->m_pDockBar->GetParent());
    MDIActivate(floatWnd);
    if (id == maximized)
        MDIMaximize(floatWnd);
}

// A docked active child takes precedence, but it is returned only while its handle still maps to
// that same object. A pseudo-inactive dockable child counts as no active child. A docked child is
// never reported as maximised.
CMDIChildWnd* COXMDIFrameWndSizeDock::MDIGetActive(BOOL* maximized) const {
    if (m_pActiveDockChild) {
        if (maximized)
            *maximized = FALSE;
        bool live = ::IsWindow(m_hActiveDockChild) && CWnd::FromHandlePermanent(m_hActiveDockChild) == m_pActiveDockChild;
        return live ? m_pActiveDockChild : nullptr;
    }
    CMDIChildWnd* child = CMDIFrameWnd::MDIGetActive(maximized);
    auto* dockable = dynamic_cast<COXMDIChildWndSizeDock*>(child);
    if (!child || !::IsWindow(child->m_hWnd) || (dockable && dockable->m_bPseudoInactive)) {
        if (maximized)
            *maximized = FALSE;
        return nullptr;
    }
    return child;
}

void COXMDIFrameWndSizeDock::SetActiveDockedChild(COXMDIChildWndSizeDock* child) {
    // Only a live window is kept; the handle is stored too, so MDIGetActive can detect a destroyed
    // or replaced child.
    m_pActiveDockChild = child && child->m_hWnd && ::IsWindow(child->m_hWnd) ? child : nullptr;
    m_hActiveDockChild = m_pActiveDockChild ? child->m_hWnd : nullptr;
}

// A docked dockable child becomes the active docked child without involving the MDI client. Any
// other child clears that and is activated through the client. Captions, view and title are
// refreshed either way.
void COXMDIFrameWndSizeDock::ActivateChild(CMDIChildWnd* child) {
    auto* dockable = dynamic_cast<COXMDIChildWndSizeDock*>(child);
    if (dockable && dockable->IsDocked()) {
        SetActiveDockedChild(dockable);
    } else {
        SetActiveDockedChild(nullptr);
        if (child && m_hWndMDIClient)
            ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)child->m_hWnd, 0);
    }
    RefreshActivation();
}

void COXMDIFrameWndSizeDock::RefreshActivation() {
    CMDIChildWnd* active = MDIGetActive();
    if (m_hWndMDIClient)
        for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (auto* child = dynamic_cast<COXMDIChildWndSizeDock*>(CWnd::FromHandlePermanent(h)))
                ::SendMessage(h, WM_NCACTIVATE, child == active, 0);
    // Only a dockable child lets go of its view when the view goes: other children's views stay theirs.
    auto* dockable = dynamic_cast<COXMDIChildWndSizeDock*>(active);
    // Non-dockable active children, and no active child, clear the frame's active view.
    SetActiveView(dockable ? dockable->GetActiveView() : nullptr, FALSE);
    OnUpdateFrameTitle(TRUE);
}

// A handler that declines the command may still have changed the active view; that change is
// undone.
BOOL COXMDIFrameWndSizeDock::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    CView* before = GetActiveView();
    if (CMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (GetActiveView() != before)
        SetActiveView(before, FALSE);
    return FALSE;
}

LRESULT COXMDIFrameWndSizeDock::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A docked active child adds no title of its own to the frame's.
    if (message == WM_SETTEXT && m_pActiveDockChild && MDIGetActive() == m_pActiveDockChild)
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

BOOL COXMDIFrameWndSizeDock::DestroyWindow() {
    SetActiveView(nullptr, FALSE);
    SetActiveDockedChild(nullptr);
    return CMDIFrameWnd::DestroyWindow();
}

void COXMDIFrameWndSizeDock::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CMDIChildWnd* child = MDIGetActive();
    // A docked child shows as a bar, whatever its maximised style says.
    auto* dockable = dynamic_cast<COXMDIChildWndSizeDock*>(child);
    UpdateFrameTitleForChild(addToTitle, child,
                             child && !(dockable && dockable->IsDocked()) && (child->GetStyle() & WS_MAXIMIZE));
}

CFrameWnd* COXMDIFrameWndSizeDock::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

// Commands reach the docked active child first; a nonzero result means it took the command.
BOOL COXMDIFrameWndSizeDock::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The docked child's window is hidden and outside the client's routing: it sees the command first.
    if (m_pActiveDockChild && ::IsWindow(m_hActiveDockChild) && MDIGetActive() == m_pActiveDockChild &&
        ::SendMessage(m_hActiveDockChild, WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    switch (LOWORD(wParam)) {
        case ID_WINDOW_NEW:
            // Handled here when sent from a menu or accelerator (lParam 0) or with notification
            // code 0; other control notifications go to the base class.
            if (!lParam || HIWORD(wParam) == 0) {
                OnWindowNew();
                return TRUE;
            }
            break;
        case ID_VIEW_STATUS_BAR:
            if (!lParam) {
                OnStatusBarCheck();
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// Opens another frame on the active child's document through that document's template, and reports
// failure when there is no active child or template.
void COXMDIFrameWndSizeDock::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    if (!active) {
        CString text = AfxLoadString(AFX_IDP_COMMAND_FAILURE);
        // The fixed text stands in only when the resource string is missing.
        AfxMessageBox(text.IsEmpty() ? CString("Command failed.") : text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDocument* doc = active->GetActiveDocument();
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) {
        CString text = AfxLoadString(AFX_IDP_COMMAND_FAILURE);
        AfxMessageBox(text.IsEmpty() ? CString("Command failed.") : text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CFrameWnd* frame = tmpl->CreateNewFrame(doc, active))
        tmpl->InitialUpdateFrame(frame, doc);
    RefreshActivation();
}

// If the toggled bar is the active dockable child's view bar and is now hidden, activation moves
// to the next MDI child. The Window menu is refreshed in every case.
void COXMDIFrameWndSizeDock::OnStatusBarCheck() {
    CControlBar* bar = GetControlBar(ID_VIEW_STATUS_BAR);
    OnBarCheck(ID_VIEW_STATUS_BAR);
    auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar);
    auto* child = dynamic_cast<COXMDIChildWndSizeDock*>(MDIGetActive());
    if (sizeBar && child && &child->m_wndViewBar == sizeBar && !sizeBar->IsWindowVisible())
        ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

namespace {
// Whether a popup holds the MDI client's list of windows.
bool MenuListsWindows(HMENU menu) {
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        // Recognised by one of the ten ids the MDI client numbers its window entries with; popups
        // (id -1) are excluded first.
        if (id != (UINT)-1 && id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_FIRST_MDICHILD + 9)
            return true;
    }
    return false;
}
}  // namespace

// Checks the top-level popups of both the menu the frame object holds and the window's menu;
// nested popups are not matched.
BOOL COXMDIFrameWndSizeDock::IsFrameMenuPopup(HMENU popup) {
    CMenu* shown = GetMenu();
    for (HMENU menu : {shown ? shown->m_hMenu : nullptr, ::GetMenu(m_hWnd)})
        for (int i = 0; menu && ::IsMenu(menu) && i < ::GetMenuItemCount(menu); ++i)
            if (::GetSubMenu(menu, i) == popup)
                return TRUE;
    return FALSE;
}

LRESULT COXMDIFrameWndSizeDock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Reports m_nLiveDragging to whoever asks.
        case WM_OX_QUERYLIVEDRAG:
            return m_nLiveDragging;
        case WM_HELPHITTEST:
            // Offered to the active child first.
            if (CMDIChildWnd* child = MDIGetActive(); child && child->m_hWnd)
                if (LRESULT id = ::SendMessage(child->m_hWnd, WM_HELPHITTEST, wParam, lParam))
                    return id;
            break;
        case WM_DESTROY:
            // Only a top-level frame tidies up the sizing bars on destroy.
            if (!GetParent())
                COXSizeControlBar::TidyUp(this);
            break;
        // Guards against a second WM_CLOSE while the first is still being handled. The flag is
        // cleared only if this window and object survive the close.
        case WM_CLOSE: {
            if (m_bBeingClosed)
                return 0;
            m_bBeingClosed = TRUE;
            HWND self = m_hWnd;
            LRESULT r = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this)
                m_bBeingClosed = FALSE;
            return r;
        }
        case WM_INITMENUPOPUP:
            // The Window menu lists the windows in the tab strip's order as it opens.
            if (!HIWORD(lParam) && m_hWndMDIClient && MenuListsWindows((HMENU)wParam))
                if (auto* tabs = dynamic_cast<COXTabClientWnd*>(CWnd::FromHandlePermanent(m_hWndMDIClient)))
                    tabs->OrderWindowMenu();
            // A menu of the frame shows each command's keys as the shortcut keys now are.
            if (COXShortkeysOrganizer* keys = COXShortkeysOrganizer::FindAttached(m_hWnd);
                keys && !HIWORD(lParam) && IsFrameMenuPopup((HMENU)wParam)) {
                CMDIChildWnd* child = MDIGetActive();
                CDocument* doc = child ? child->GetActiveDocument() : nullptr;
                keys->UpdateMenuShortcuts((HMENU)wParam,
                                          doc ? dynamic_cast<CMultiDocTemplate*>(doc->GetDocTemplate()) : nullptr);
            }
            break;
        case WM_ACTIVATE:
            // Only WA_ACTIVE reactivates the size bar; a click activation leaves its state as it
            // is.
            if (m_pActiveSizeBar && ::IsWindow(m_pActiveSizeBar->m_hWnd)) {
                if (LOWORD(wParam) == WA_INACTIVE)
                    m_pActiveSizeBar->SetActive(FALSE, FALSE);
                else if (LOWORD(wParam) == WA_ACTIVE)
                    m_pActiveSizeBar->SetActive(TRUE, TRUE);
            }
            break;
        default:
            break;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// The floating frame opens at the top-left corner of the bar's parent, or of the bar itself when
// it has no parent. The bar is then docked into it and the frame is shown without taking
// activation.
void COXMDIFrameWndSizeDock::FloatControlBar(CControlBar* bar, DWORD style) {
    if (!bar || !bar->m_hWnd)
        return;
    RECT holder{};
    HWND parent = ::GetParent(bar->m_hWnd);
    ::GetWindowRect(parent ? parent : bar->m_hWnd, &holder);
    // The floating frame is made owned by this frame, so it always has an owner.
    CMiniDockFrameWnd* floating = CreateFloatingFrame(style);
    if (!floating)
        return;
    ::SetWindowPos(floating->m_hWnd, nullptr, holder.left, holder.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    floating->m_wndDockBar.DockControlBar(bar, nullptr);
    floating->RecalcLayout();
    ::ShowWindow(floating->m_hWnd, SW_SHOWNA);
    if (m_hWndMDIClient)
        ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}
