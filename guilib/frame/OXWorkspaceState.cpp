/*
 * Captures and restores the main window's layout: its placement, the docking state of its control
 * bars and their places in dock tab strips, the MDI child windows with their tab order, the tab
 * places of MDI windows floating a single bar, and splitter states. ComputeState reads the live
 * windows into the members and ApplyState pushes them back, each part gated by its include flag.
 * Serialize writes or reads one binary blob (magic, version, fields, then optional tagged
 * trailers). The file, byte-array and registry helpers wrap it: the Store calls compute and then
 * serialize, and the Load calls deserialize and then optionally apply.
 */
#include "guilib/frame/OXWorkspaceState.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "guilib/frame/OXFrameWndDock.h"
#include "guilib/frame/OXMDIFloatWnd.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "guilib/frame/OXTabClientWnd.h"
#include "platform/base/File.h"
#include "platform/base/MemFile.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/bars/ControlBar.h"
#include "platform/framework/bars/ToolBar.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/framework/docview/View.h"
#include "platform/framework/frames/SplitterWnd.h"
#include "platform/user/Toolbar.h"

IMPLEMENT_SERIAL(COXWorkspaceState, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
// Frees each object the array points to and then empties it. The arrays here hold objects this
// class created, so emptying without deleting would leak them.
void DeleteElements(CObArray& array) {
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        delete array.GetAt(i);
    array.RemoveAll();
}

// Yields null when there is no application or the main window has no live handle. Otherwise it
// prefers the top-level frame and falls back to the main window itself, which is null when that
// window is not a CFrameWnd.
CFrameWnd* MainFrame() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (!main || !::IsWindow(main->m_hWnd))
        return nullptr;
    return main->GetTopLevelFrame() ? main->GetTopLevelFrame() : dynamic_cast<CFrameWnd*>(main);
}

// A copy of `from` without the bars `ids` and without the floating dock bars that held only them; a dock bar
// keeps its placeholders of them.
void DockStateLeavingOut(const CDockState& from, const std::vector<UINT>& ids, CDockState& to) {
    // Cleared first so that `to` ends up holding only the copies made below.
    to.Clear();
    to.m_sizeScreen = from.m_sizeScreen;
    auto left = [&ids](UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (const CControlBarInfo* info : from.m_arrBarInfo) {
        // Null records are skipped. A bar's own record is dropped when its ID is left out, but a
        // dock bar's record is always considered, because it may also hold other bars.
        if (!info || (!info->m_bDockBar && left(info->m_nBarID)))
            continue;
        auto copy = std::make_unique<CControlBarInfo>(*info);
        // The copy keeps no pointer to the source's bar object.
        copy->m_pBar = nullptr;
        if (info->m_bDockBar) {
            auto& list = copy->m_arrBarID;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](UINT id) {
                                          // Removes only real, non-zero entries whose low 16 bits
                                          // name a left-out bar. For example, with ids {200}, the
                                          // list {0, 200, 300, 0} becomes {0, 300, 0}. Zero
                                          // entries and entries carrying the placeholder bit are
                                          // kept.
                                          return id && !(id & CControlBarInfo::kPlaceholderBit) && left(id & 0xFFFF);
                                      }),
                       list.end());
            bool anyBar = std::any_of(list.begin(), list.end(), [](UINT id) { return id != 0; });
            // A floating dock bar is dropped only when something was removed from it and no
            // non-zero entry is left. For example, {0, 200, 0} with ids {200} becomes {0, 0} and
            // is skipped. A floating dock bar that was already empty is still copied.
            if (info->m_bFloating && !anyBar && list.size() != info->m_arrBarID.size())
                continue;
        }
        // The raw pointer goes into to's array. The unique_ptr only guards the copy until this
        // point.
        to.m_arrBarInfo.push_back(copy.release());
    }
}

// True for each show command that leaves a window minimised.
bool IsMinimised(UINT show) {
    return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE || show == SW_FORCEMINIMIZE;
}
}  // namespace

// Reset sets the default flags and gives the object an empty dock state, so m_pDockState is never
// null after construction.
COXWorkspaceState::COXWorkspaceState() {
    Reset();
}

COXWorkspaceState::~COXWorkspaceState() {
    DeleteContents();
}

// Frees the dock state and every owned state object and empties the tab data. Flags, screen size
// and main placement are left alone. m_pDockState stays null until Reset, LoadContents,
// StoreContents or ComputeState creates one.
void COXWorkspaceState::DeleteContents() {
    delete m_pDockState;
    m_pDockState = nullptr;
    DeleteElements(m_childFrameStates);
    m_childTabOrder.clear();
    m_floatTabPlaces.clear();
    DeleteElements(m_splitterStates);
    m_mapTabPositions.clear();
}

void COXWorkspaceState::Reset() {
    // Records the current primary screen size. ComputeState does not refresh it.
    m_screenSize = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    m_bIncludeMainWindow = TRUE;
    m_bIncludeBars = TRUE;
    m_bIncludeChildFrames = TRUE;
    m_bIncludeSplitterPanes = TRUE;
    // Zeroed, including its length. ApplyState sets the length again before it uses the placement.
    m_mainWindowPlacement = WINDOWPLACEMENT{};
    DeleteContents();
    m_pDockState = new CDockState;
}

// Stores the magic number, the version and then the contents. On load, a wrong magic number or a
// version newer than kVersion throws badSchema before anything is read into the object. Older
// versions pass through to LoadContents.
void COXWorkspaceState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kMagic << kVersion;
        StoreContents(ar);
        return;
    }
    uint32_t magic = 0, version = 0;
    ar >> magic;
    if (magic != kMagic)
        AfxThrowArchiveException(CArchiveException::badSchema);
    ar >> version;
    if (version > kVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    LoadContents(ar);
}

// The field order here must match LoadContents exactly, because the loader reads positionally.
void COXWorkspaceState::StoreContents(CArchive& ar) {
    ar << (int32_t)m_screenSize.cx << (int32_t)m_screenSize.cy;
    ar << (int32_t)m_bIncludeMainWindow;
    StorePlacement(ar, m_mainWindowPlacement);
    ar << (int32_t)m_bIncludeBars;
    // A missing dock state is created so that WriteObject always writes an object.
    if (!m_pDockState)
        m_pDockState = new CDockState;
    ar.WriteObject(m_pDockState);
    ar << (int32_t)m_bIncludeChildFrames;
    ar << (int32_t)m_bIncludeSplitterPanes;
    ar.WriteObject(&m_childFrameStates);
    // The tab-position map is written as a count followed by, per entry, its key and the four
    // position fields.
    ar.WriteCount(m_mapTabPositions.size());
    for (const auto& [id, position] : m_mapTabPositions) {
        ar << (uint32_t)id;
        ar << position.nBarID << position.nDockBarID << position.nTabIndex << position.bCurrentTab;
    }
    // The splitter flag is written a second time here. This is the copy that LoadContents assigns
    // to m_bIncludeSplitterPanes.
    ar << (int32_t)m_bIncludeSplitterPanes;
    ar.WriteObject(&m_splitterStates);
    // The tab-order trailer is written only when it has exactly one entry per stored child state
    // and is non-empty. Otherwise it is omitted, and the loader leaves the order empty, which
    // makes ApplyChildFrameStates fall back to z-order.
    if (m_childTabOrder.size() == (size_t)m_childFrameStates.GetSize() && !m_childTabOrder.empty()) {
        ar << kTabOrderTag << (uint32_t)m_childTabOrder.size();
        for (int32_t place : m_childTabOrder)
            ar << place;
    }
    // Written only when non-empty, since LoadContents rejects a float-tab count of zero.
    if (!m_floatTabPlaces.empty()) {
        ar << kFloatTabTag << (uint32_t)m_floatTabPlaces.size();
        for (const auto& [barId, place] : m_floatTabPlaces)
            ar << barId << place;
    }
}

namespace {
// Whether `order` gives each of `count` windows its own place from 0 to count - 1.
bool IsPermutation(const std::vector<int32_t>& order, size_t count) {
    // Example: {2, 0, 1} with count 3 passes, while {0, 0, 1} fails on the repeated 0 and {0, 3,
    // 1} fails on the range check. An empty order with count 0 passes.
    if (order.size() != count)
        return false;
    std::vector<bool> seen(count, false);
    for (int32_t place : order) {
        if (place < 0 || (size_t)place >= count || seen[(size_t)place])
            return false;
        seen[(size_t)place] = true;
    }
    return true;
}
}  // namespace

void COXWorkspaceState::LoadContents(CArchive& ar) {
    // Everything goes into new objects first; a blob that ends early or is damaged changes nothing. Each
    // object kept is one this read made: a reference back to an object read before is refused.
    std::unique_ptr<CDockState> dockState;
    std::unique_ptr<CObArray> children, splitters;
    auto freeArray = [](std::unique_ptr<CObArray>& array) {
        if (array)
            DeleteElements(*array);
        array.reset();
    };
    try {
        int32_t cx, cy, includeMain, includeBars, includeChildren, includeSplitters, includeSplitters2;
        ar >> cx >> cy >> includeMain;
        WINDOWPLACEMENT wp = LoadPlacement(ar);
        ar >> includeBars;
        // May yield null, in which case an empty CDockState is created at commit time. The
        // unique_ptr frees it if a later read throws.
        dockState.reset(static_cast<CDockState*>(ar.ReadOwnedObject(RUNTIME_CLASS(CDockState))));
        ar >> includeChildren >> includeSplitters;
        // The array and its elements are freed by freeArray in the catch block if anything after
        // this point throws.
        children.reset(LoadObjectArray(ar, RUNTIME_CLASS(COXChildFrameState)));
        DWORD_PTR count = ar.ReadCount();
        std::map<DWORD, OXDOCKTABPOSITION> tabs;
        for (DWORD_PTR i = 0; i < count; ++i) {  // each entry reads its 20 bytes or the archive throws
            uint32_t id;
            OXDOCKTABPOSITION position;
            ar >> id >> position.nBarID >> position.nDockBarID >> position.nTabIndex >> position.bCurrentTab;
            // When an ID repeats in the blob, the last entry read wins.
            tabs[id] = position;
        }
        ar >> includeSplitters2;
        splitters.reset(LoadObjectArray(ar, RUNTIME_CLASS(COXSplitterColRowState)));
        // The optional trailers, each behind its tag: the windows' tab order, then the tab places of the
        // MDI windows floating bars. An older state ends before them; a reader that knows only the first
        // stops after it.
        std::vector<int32_t> order;
        std::vector<std::pair<uint32_t, int32_t>> floatPlaces;
        for (bool more = true; more;) {
            uint32_t tag = 0;
            // Zero bytes read means the blob ended cleanly with no further trailer. A partial tag
            // means the blob is truncated and is rejected.
            const UINT got = ar.Read(&tag, sizeof tag);
            if (got != 0 && got != sizeof tag)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            // The loop stops unless a known trailer was consumed. An unknown tag ends it, with its
            // four bytes already read.
            more = false;
            if (got == sizeof tag && tag == kTabOrderTag && order.empty()) {
                uint32_t count = 0;
                ar >> count;
                const size_t childCount = children ? (size_t)children->GetSize() : 0;
                // The order must have one entry per child state read. For example, three states
                // need a count of 3 and a permutation of 0, 1 and 2, or the whole load fails.
                if (count != childCount)
                    AfxThrowArchiveException(CArchiveException::badIndex);
                order.resize(count);
                for (int32_t& place : order)
                    ar >> place;
                if (!IsPermutation(order, childCount))
                    AfxThrowArchiveException(CArchiveException::badIndex);
                more = true;
            } else if (got == sizeof tag && tag == kFloatTabTag && floatPlaces.empty()) {
                uint32_t count = 0;
                ar >> count;
                // The float-tab trailer does not set `more`, so reading it ends the loop; it is
                // the last trailer StoreContents writes. Counts from 1 up to kMaxFloatTabs are
                // accepted, matching the cap in ComputeFloatTabPlaces.
                if (count == 0 || count > kMaxFloatTabs)
                    AfxThrowArchiveException(CArchiveException::badIndex);
                floatPlaces.resize(count);
                for (auto& [barId, place] : floatPlaces) {
                    ar >> barId >> place;
                    if (place < 0)
                        AfxThrowArchiveException(CArchiveException::badIndex);
                }
            }
        }

        // Reached only after every read succeeded. From here on, the old contents are freed and
        // replaced.
        DeleteContents();
        m_screenSize = {cx, cy};
        m_bIncludeMainWindow = includeMain;
        m_mainWindowPlacement = wp;
        m_bIncludeBars = includeBars;
        // A missing dock state becomes an empty one, so m_pDockState is non-null after a
        // successful load.
        m_pDockState = dockState ? dockState.release() : new CDockState;
        m_bIncludeChildFrames = includeChildren;
        m_bIncludeSplitterPanes = includeSplitters2;
        m_mapTabPositions = std::move(tabs);
        m_childTabOrder = std::move(order);
        m_floatTabPlaces = std::move(floatPlaces);
        // Only the element pointers move into the member arrays. Emptying the temporaries
        // afterwards means that destroying them leaves those elements to the members.
        if (children)
            m_childFrameStates.vec() = children->vec();
        if (splitters)
            m_splitterStates.vec() = splitters->vec();
        if (children)
            children->RemoveAll();
        if (splitters)
            splitters->RemoveAll();
    } catch (...) {
        freeArray(children);
        freeArray(splitters);
        throw;
    }
}

// Each part needs its include flag and a live target: the placement needs the main window's
// handle, and the bars and splitters need MainFrame. The result is FALSE only when some child
// frame's state could not be computed.
BOOL COXWorkspaceState::ComputeState() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    CFrameWnd* frame = MainFrame();
    if (m_bIncludeMainWindow && main && ::IsWindow(main->m_hWnd)) {
        m_mainWindowPlacement = WINDOWPLACEMENT{};
        // The length must be set before GetWindowPlacement fills in the structure.
        m_mainWindowPlacement.length = sizeof m_mainWindowPlacement;
        main->GetWindowPlacement(&m_mainWindowPlacement);
    }
    BOOL ok = TRUE;
    if (m_bIncludeBars && frame) {
        delete m_pDockState;
        m_pDockState = new CDockState;
        frame->GetDockState(*m_pDockState);
        // The tab positions are derived from the dock state just taken, so the two describe the
        // same moment.
        ComputeTabPositions(*m_pDockState);
    }
    if (m_bIncludeChildFrames && !ComputeChildFrameStates())
        ok = FALSE;
    // Cleared unconditionally, so places from an earlier call never survive when a flag is off.
    m_floatTabPlaces.clear();
    if (m_bIncludeChildFrames && m_bIncludeBars)
        ComputeFloatTabPlaces();
    if (m_bIncludeSplitterPanes && frame)
        ComputeSplitterStates(frame);
    return ok;
}

// For each bar in the dock state that is a sizing bar with a dock tab strip, records its dock
// bar's control ID, its index in the strip and whether it is the selected tab. For example, the
// third tab, selected, gives nTabIndex 2 and bCurrentTab true. A bar missing from its strip gets
// FindTab's result, so bCurrentTab is false whenever that result is negative.
BOOL COXWorkspaceState::ComputeTabPositions(CDockState& dockState) {
    m_mapTabPositions.clear();
    CFrameWnd* frame = MainFrame();
    if (!frame)
        return TRUE;
    for (CControlBarInfo* info : dockState.m_arrBarInfo) {
        auto* bar = dynamic_cast<COXSizeControlBar*>(info ? frame->GetControlBar(info->m_nBarID) : nullptr);
        COXDockTabCtrl* tabs = bar ? bar->GetDockTabCtrl() : nullptr;
        if (!tabs)
            continue;
        OXDOCKTABPOSITION position;
        position.nBarID = (int32_t)info->m_nBarID;
        position.nDockBarID = ::GetDlgCtrlID(bar->GetSizeDockBar()->m_hWnd);
        position.nTabIndex = tabs->FindTab(bar);
        position.bCurrentTab = position.nTabIndex >= 0 && tabs->GetCurSel() == position.nTabIndex;
        m_mapTabPositions[info->m_nBarID] = position;
    }
    return TRUE;
}

// Bars with a recorded index other than -1 are collected to be put back. Any other live sizing
// bar, whether unrecorded or recorded as -1, is removed from the tab strips of the four standard
// dock bars. Returns TRUE in every case.
BOOL COXWorkspaceState::ApplyTabPositions(std::vector<CControlBarInfo*>& barInfo) {
    CFrameWnd* frame = MainFrame();
    if (!frame)
        return TRUE;
    static constexpr UINT kDockBars[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT,
                                         AFX_IDW_DOCKBAR_BOTTOM};
    struct Stacked {
        COXSizeDockBar* dockBar;
        COXSizeControlBar* bar;
        OXDOCKTABPOSITION position;
    };
    std::vector<Stacked> stacked;
    for (CControlBarInfo* info : barInfo) {
        auto* bar = dynamic_cast<COXSizeControlBar*>(info ? frame->GetControlBar(info->m_nBarID) : nullptr);
        if (!bar || !bar->m_hWnd)
            continue;
        auto found = m_mapTabPositions.find(info->m_nBarID);
        if (found != m_mapTabPositions.end() && found->second.nTabIndex != -1) {
            auto* dockBar = dynamic_cast<COXSizeDockBar*>(frame->GetControlBar((UINT)found->second.nDockBarID));
            // Only into the strip of the dock bar the dock state put the bar in.
            if (dockBar && bar->GetSizeDockBar() == dockBar && dockBar->m_wndDockTabCtrl.m_hWnd)
                stacked.push_back({dockBar, bar, found->second});
            continue;
        }
        for (UINT id : kDockBars)
            if (auto* dockBar = dynamic_cast<COXSizeDockBar*>(frame->GetControlBar(id)))
                if (dockBar->m_wndDockTabCtrl.FindTab(bar) >= 0)
                    dockBar->m_wndDockTabCtrl.RemoveTab(bar);
    }
    // Lowest index first: each bar's place exists when it goes in, so a strip comes back in its order.
    std::stable_sort(stacked.begin(), stacked.end(), [](const Stacked& x, const Stacked& y) {
        return x.position.nTabIndex < y.position.nTabIndex;
    });
    for (const Stacked& s : stacked)
        if (s.dockBar->m_wndDockTabCtrl.FindTab(s.bar) < 0)
            s.dockBar->m_wndDockTabCtrl.InsertTab(s.bar, s.position.nTabIndex, FALSE);
    // Selection happens only after all inserts are done. The index is looked up again because a
    // bar may not sit at its recorded index.
    for (const Stacked& s : stacked) {
        COXDockTabCtrl& tabs = s.dockBar->m_wndDockTabCtrl;
        if (s.position.bCurrentTab && tabs.FindTab(s.bar) >= 0) {
            tabs.SetCurSel(tabs.FindTab(s.bar));
            tabs.ShowSelectedBar();
        }
    }
    return TRUE;
}

// Walks the MDI client's children from the top of the z-order down and stops at the first window
// that is not a CMDIChildWnd or that has an owner. State i belongs to the i-th window kept. A
// state that fails to compute is dropped and makes the result FALSE. m_childTabOrder[i] is the
// place of that window in the order the user sees.
BOOL COXWorkspaceState::ComputeChildFrameStates() {
    DeleteElements(m_childFrameStates);
    m_childTabOrder.clear();
    CWinApp* app = AfxGetApp();
    auto* mdi = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    if (!mdi || !mdi->m_hWndMDIClient)
        return TRUE;
    BOOL ok = TRUE;
    std::vector<HWND> kept;
    for (HWND h = ::GetWindow(mdi->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
        if (!child || ::GetWindow(h, GW_OWNER))
            break;
        auto* state = new COXChildFrameState;
        state->SetIncludeSplitters(m_bIncludeSplitterPanes);
        if (state->ComputeState(child)) {
            m_childFrameStates.Add(state);
            kept.push_back(h);
        } else {
            delete state;
            ok = FALSE;
        }
    }
    // The order the user sees them in: the tab strip's, else the order the client made them in (its
    // Window menu's).
    std::vector<HWND> shown;
    if (auto* tabs = dynamic_cast<COXTabClientWnd*>(CWnd::FromHandlePermanent(mdi->m_hWndMDIClient));
        tabs && tabs->IsAttached() && tabs->m_tab.m_hWnd)
        for (const _tagTAB_ITEM_ENTRY& tab : tabs->m_tab.m_arrTab)
            if (std::find(kept.begin(), kept.end(), tab.hWnd) != kept.end() &&
                std::find(shown.begin(), shown.end(), tab.hWnd) == shown.end())
                shown.push_back(tab.hWnd);
    std::vector<HWND> rest;
    for (HWND h : kept)
        if (std::find(shown.begin(), shown.end(), h) == shown.end())
            rest.push_back(h);
    std::stable_sort(rest.begin(), rest.end(),
                     [](HWND a, HWND b) { return ::GetWindowLongPtr(a, GWLP_ID) < ::GetWindowLongPtr(b, GWLP_ID); });
    shown.insert(shown.end(), rest.begin(), rest.end());
    for (HWND h : kept)
        m_childTabOrder.push_back((int32_t)(std::find(shown.begin(), shown.end(), h) - shown.begin()));
    return ok;
}

// Without a valid order, the windows open from the bottom up. With a valid order, they open in tab
// order, are then restacked, and only the top shown window is activated and re-placed. Returns
// FALSE when any state fails to apply.
BOOL COXWorkspaceState::ApplyChildFrameStates() {
    BOOL ok = TRUE;
    const size_t count = (size_t)m_childFrameStates.GetSize();
    auto stateAt = [this](size_t i) { return static_cast<COXChildFrameState*>(m_childFrameStates.GetAt((INT_PTR)i)); };
    if (!IsPermutation(m_childTabOrder, count)) {
        // Bottom first: the top window opens last and is the active one.
        for (size_t i = count; i-- > 0;)
            if (!stateAt(i)->ApplyState())
                ok = FALSE;
        return ok;
    }
    // The windows open in their tabs' order, so that the tabs and the Window menu come back in it; then
    // they are stacked as they were, and the top one is active again, in its own placement (a window
    // opened after a maximised one takes its maximised state from it).
    std::vector<size_t> byTab(count);
    // Inverts the order, so byTab[place] is a state index. For example, {1, 2, 0} gives byTab {2,
    // 0, 1}, so state 2 opens first, then 0, then 1.
    for (size_t i = 0; i < count; ++i)
        byTab[(size_t)m_childTabOrder[i]] = i;
    std::vector<CFrameWnd*> frames(count, nullptr);
    for (size_t i : byTab) {
        if (stateAt(i)->ApplyState())
            frames[i] = stateAt(i)->m_pAppliedFrame;
        else
            ok = FALSE;
    }
    auto alive = [](CFrameWnd* f) { return f && f->m_hWnd && ::IsWindow(f->m_hWnd); };
    auto shown = [&](size_t i) { return alive(frames[i]) && stateAt(i)->m_windowPlacement.showCmd != SW_HIDE; };
    // Each shown window is raised to the top, from the last state to the first, so state 0, which
    // was the top one, ends up on top. SWP_NOACTIVATE leaves activation to the loop below.
    for (size_t i = count; i-- > 0;)
        if (shown(i))
            ::SetWindowPos(frames[i]->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Only the first shown state, which is the topmost, is activated and has its placement
    // reapplied. The break stops after that one.
    for (size_t i = 0; i < count; ++i) {
        if (!shown(i))
            continue;
        auto* child = dynamic_cast<CMDIChildWnd*>(frames[i]);
        CMDIFrameWnd* mdiFrame = child ? child->GetMDIFrame() : nullptr;
        if (mdiFrame)
            mdiFrame->MDIActivate(child);
        WINDOWPLACEMENT wp = stateAt(i)->m_windowPlacement;
        wp.length = sizeof wp;
        if (alive(frames[i]))
            frames[i]->SetWindowPlacement(&wp);
        // Activated while the main window is not the active one (a start reopens the windows before it
        // shows), its view has not heard it: it is told, as the view of the active window.
        CView* view = alive(frames[i]) ? frames[i]->GetActiveView() : nullptr;
        if (view && mdiFrame && ::GetActiveWindow() != mdiFrame->m_hWnd)
            view->OnActivateView(TRUE, view, view);
        break;
    }
    return ok;
}

BOOL COXWorkspaceState::ComputeSplitterStates(CFrameWnd* frame) {
    // Old splitter states are freed before the array is refilled.
    DeleteElements(m_splitterStates);
    return ComputeSplitterArray(frame, m_splitterStates);
}

BOOL COXWorkspaceState::ApplySplitterStates(CFrameWnd* frame) {
    return ApplySplitterArray(frame, m_splitterStates);
}

// The steps run in a fixed order: main placement, bars, splitters, child frames, then the float
// tab places. The float places come last because they name MDI windows whose tabs the child
// frames' reopening arranges. Only child frame failures make the result FALSE.
BOOL COXWorkspaceState::ApplyState() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    CFrameWnd* frame = MainFrame();
    if (m_bIncludeMainWindow && main && ::IsWindow(main->m_hWnd)) {
        WINDOWPLACEMENT wp = m_mainWindowPlacement;
        wp.length = sizeof wp;
        // A minimised state comes back as a normal window.
        if (IsMinimised(wp.showCmd))
            wp.showCmd = SW_SHOWNORMAL;
        // A hidden main window keeps its stored show command in m_nCmdShow and is placed hidden.
        if (!main->IsWindowVisible()) {
            // The window comes up in its stored state when the application shows it.
            app->m_nCmdShow = (int)wp.showCmd;
            wp.showCmd = SW_HIDE;
        }
        main->SetWindowPlacement(&wp);
    }
    if (m_bIncludeBars && frame && m_pDockState) {
        std::vector<CWnd*> flat;
        for (CControlBarInfo* info : m_pDockState->m_arrBarInfo) {
            CControlBar* bar = info ? frame->GetControlBar(info->m_nBarID) : nullptr;
            // The flat style is taken off the stored toolbars while the dock state is applied and
            // is put back on them once the layout is done.
            if (dynamic_cast<CToolBar*>(bar) && (bar->GetStyle() & TBSTYLE_FLAT)) {
                bar->ModifyStyle(TBSTYLE_FLAT, 0);
                flat.push_back(bar);
            }
        }
        // The layout before: the bars go back to it when the stored one leaves the documents no room.
        auto* sizeDock = dynamic_cast<COXMDIFrameWndSizeDock*>(frame);
        // Null when the frame is not a size-dock frame. In that case, the room check at the end is
        // skipped.
        std::unique_ptr<COXMDIFrameWndSizeDock::BarLayout> before = sizeDock ? sizeDock->TakeBarLayout() : nullptr;
        // Bars floating as MDI windows (the bar state brought them back so) stay MDI windows where they are:
        // the dock state knows only floating frames.
        struct MdiFloating {
            CControlBar* bar;
            POINT at;
            BOOL visible;
        };
        std::vector<MdiFloating> mdiFloating;
        for (CControlBarInfo* info : m_pDockState->m_arrBarInfo) {
            CControlBar* bar = info ? frame->GetControlBar(info->m_nBarID) : nullptr;
            if (!sizeDock || !bar || !bar->m_hWnd || !sizeDock->IsInMDIFloat(bar))
                continue;
            RECT r;
            ::GetWindowRect(bar->m_pDockBar->GetParent()->m_hWnd, &r);
            POINT at{r.left, r.top};
            ::ScreenToClient(sizeDock->m_hWndMDIClient, &at);  // its place in the MDI client
            mdiFloating.push_back({bar, at, bar->IsVisible()});
        }
        // They are left out of the state applied: applied, it would pull them into new floating frames and
        // leave their MDI windows behind, empty, at every start.
        std::vector<UINT> kept;
        for (const MdiFloating& m : mdiFloating)
            kept.push_back((UINT)m.bar->GetDlgCtrlID());
        CDockState applied;
        DockStateLeavingOut(*m_pDockState, kept, applied);
        frame->SetDockState(applied);
        for (MdiFloating& m : mdiFloating)
            if (m.bar->m_hWnd && !sizeDock->IsInMDIFloat(m.bar)) {
                frame->RecalcLayout();
                ::ClientToScreen(sizeDock->m_hWndMDIClient, &m.at);
                sizeDock->FloatControlBarInMDIChild(m.bar, m.at, CBRS_ALIGN_TOP, m.visible);
            }
        // Runs after SetDockState, so each bar is already in the dock bar it is checked against.
        ApplyTabPositions(m_pDockState->m_arrBarInfo);
        // Each floating frame lays itself out again, once. A sizing bar's floating size follows its frame's
        // size: the pixel added for the layout is not kept, or the bar would grow at every start.
        std::vector<std::pair<COXSizeControlBar*, SIZE>> floatSizes;
        for (CControlBarInfo* info : m_pDockState->m_arrBarInfo)
            if (auto* sizeBar = dynamic_cast<COXSizeControlBar*>(info ? frame->GetControlBar(info->m_nBarID) : nullptr))
                if (sizeBar->IsFloating())
                    floatSizes.emplace_back(sizeBar, sizeBar->m_FloatSize);
        std::vector<CFrameWnd*> relaid;
        for (CControlBarInfo* info : m_pDockState->m_arrBarInfo) {
            CControlBar* bar = info ? frame->GetControlBar(info->m_nBarID) : nullptr;
            if (!bar || !bar->IsFloating())
                continue;
            CFrameWnd* floating = bar->GetParentFrame();
            // Only floating frames: an MDI window floating a bar lies inside the MDI client where it is.
            if (!floating || floating == frame || (floating->GetStyle() & WS_CHILD) ||
                std::find(relaid.begin(), relaid.end(), floating) != relaid.end())
                continue;
            relaid.push_back(floating);
            RECT r;
            floating->GetWindowRect(&r);
            // Makes the floating frame one pixel taller, which makes it lay itself out.
            floating->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top + 1);
        }
        for (auto& [sizeBar, size] : floatSizes) {
            // Only sizes that the nudge changed are put back, and only their frame is laid out
            // again.
            if (sizeBar->m_FloatSize.cx == size.cx && sizeBar->m_FloatSize.cy == size.cy)
                continue;
            sizeBar->m_FloatSize = size;
            if (CFrameWnd* floating = sizeBar->GetParentFrame(); floating && floating != frame)
                floating->RecalcLayout();
        }
        for (CWnd* bar : flat)
            bar->ModifyStyle(0, TBSTYLE_FLAT);
        if (sizeDock && before) {
            frame->RecalcLayout();
            // When the restored layout leaves the documents no client room, the bars return to the
            // layout captured before SetDockState.
            if (!sizeDock->LayoutLeavesClientRoom())
                sizeDock->ApplyBarLayout(*before);
        }
    }
    BOOL ok = TRUE;
    if (m_bIncludeSplitterPanes && frame)
        ApplySplitterStates(frame);
    if (m_bIncludeChildFrames && !ApplyChildFrameStates())
        ok = FALSE;
    if (m_bIncludeChildFrames && m_bIncludeBars)
        ApplyFloatTabPlaces();
    return ok;
}

namespace {
// Null unless the frame is an MDI frame whose client is an attached COXTabClientWnd with a created
// tab control.
COXTabClientWnd* TabClientOf(CFrameWnd* frame) {
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame);
    auto* tabs = mdi && mdi->m_hWndMDIClient
                     ? dynamic_cast<COXTabClientWnd*>(CWnd::FromHandlePermanent(mdi->m_hWndMDIClient))
                     : nullptr;
    return tabs && tabs->IsAttached() && tabs->m_tab.m_hWnd ? tabs : nullptr;
}
}  // namespace

// Walks the tab strip in order. An MDI window floating a single bar gets the current place, and a
// document window with an active document advances the place. Other tabs take no place. Example:
// the strip A(doc), bar 200, an empty frame, B(doc), bar 300 gives (200, 1) and (300, 3). At most
// kMaxFloatTabs entries are recorded.
void COXWorkspaceState::ComputeFloatTabPlaces() {
    m_floatTabPlaces.clear();
    auto* frame = dynamic_cast<COXMDIFrameWndSizeDock*>(MainFrame());
    COXTabClientWnd* tabs = TabClientOf(frame);
    if (!tabs)
        return;
    // A place among the tabs that come back: the documents kept and the MDI windows floating a bar.
    const auto& strip = tabs->m_tab.m_arrTab;
    int32_t place = 0;
    for (const _tagTAB_ITEM_ENTRY& tab : strip) {
        auto* floatWnd = dynamic_cast<COXMDIFloatWnd*>(CWnd::FromHandlePermanent(tab.hWnd));
        CControlBar* bar = floatWnd ? floatWnd->GetSingleBar() : nullptr;
        if (bar && bar->m_hWnd && m_floatTabPlaces.size() < kMaxFloatTabs) {
            m_floatTabPlaces.emplace_back((uint32_t)bar->GetDlgCtrlID(), place++);
            continue;
        }
        // A document's window, kept when it has a document.
        if (auto* child = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(tab.hWnd)); child && !floatWnd &&
            child->GetActiveDocument())
            ++place;
    }
}

// Places go in lowest first so each earlier tab is set before a later one is placed. Bars that are
// no longer in an MDI window are skipped. PlaceTab clamps the index and waits for windows that
// have no tab yet.
void COXWorkspaceState::ApplyFloatTabPlaces() {
    auto* frame = dynamic_cast<COXMDIFrameWndSizeDock*>(MainFrame());
    COXTabClientWnd* tabs = TabClientOf(frame);
    if (!tabs || m_floatTabPlaces.empty())
        return;
    // The windows reopened take their tabs once they show: the floating ones take their places among them.
    std::vector<std::pair<uint32_t, int32_t>> places = m_floatTabPlaces;
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [barId, place] : places) {
        CControlBar* bar = frame->GetControlBar(barId);
        if (bar && bar->m_hWnd && frame->IsInMDIFloat(bar))
            tabs->m_tab.PlaceTab(bar->m_pDockBar->GetParent()->m_hWnd, place);
    }
}

// Returns FALSE only when the file cannot be opened. Exceptions from Serialize reach the caller. A
// store truncates an existing file.
BOOL COXWorkspaceState::SerializeFile(LPCTSTR path, BOOL store) {
    CFile file;
    if (!file.Open(path, store ? (CFile::modeCreate | CFile::modeWrite) : CFile::modeRead))
        return FALSE;
    CArchive ar(&file, store ? CArchive::store : CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
    file.Close();
    return TRUE;
}

// The live windows are read first, so the file holds the current layout. Any CException becomes
// FALSE.
BOOL COXWorkspaceState::StoreToFile(LPCTSTR path) {
    try {
        ComputeState();
        return SerializeFile(path, TRUE);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// The state is applied only after a successful read. A failed read leaves the object as it was,
// and exceptions thrown by ApplyState are not caught here.
BOOL COXWorkspaceState::LoadFromFile(LPCTSTR path, BOOL apply) {
    try {
        if (!SerializeFile(path, FALSE))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return apply ? ApplyState() : TRUE;
}

BOOL COXWorkspaceState::StoreToByteArray(CByteArray& bytes) {
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    bytes.vec().resize((size_t)file.GetLength());
    file.SeekToBegin();
    // Read is skipped when the blob is empty.
    if (!bytes.vec().empty())
        file.Read(bytes.GetData(), (UINT)bytes.GetSize());
    return TRUE;
}

BOOL COXWorkspaceState::LoadFromByteArray(const CByteArray& bytes) {
    // The memory file works on a copy, so the caller's array is never modified. A damaged blob
    // throws to the caller.
    std::vector<BYTE> copy = bytes.vec();
    CMemFile file(copy.data(), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
    return TRUE;
}

// The value lives under root\Software\<company>\<application>\WorkspaceState. Writing creates the
// keys, while reading only opens them. The result is TRUE only when the final set or query
// succeeded.
BOOL COXWorkspaceState::ReadWriteRegistryBlob(BOOL write, LPCTSTR valueName, LPCTSTR company,
                                              LPCTSTR application, HKEY root, CByteArray& bytes) {
    HKEY software = nullptr;
    // "Software" always exists where the system keeps its registry; a fresh file may not have it yet.
    LONG opened = write ? RegCreateKeyEx(root, "Software", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                         nullptr, &software, nullptr)
                        : RegOpenKeyEx(root, "Software", 0, KEY_READ, &software);
    if (opened != ERROR_SUCCESS)
        return FALSE;
    CString path = CString(company) + "\\" + application + "\\WorkspaceState";
    HKEY key = nullptr;
    LONG error = write ? RegCreateKeyEx(software, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                        nullptr, &key, nullptr)
                       : RegOpenKeyEx(software, path, 0, KEY_READ, &key);
    // The parent key is no longer needed once the subkey is opened, or has failed to open.
    RegCloseKey(software);
    if (error != ERROR_SUCCESS)
        return FALSE;
    if (write) {
        error = RegSetValueEx(key, valueName, 0, REG_BINARY, bytes.GetData(), (DWORD)bytes.GetSize());
    } else {
        // The array is emptied first, so a failed read leaves it empty.
        bytes.RemoveAll();
        DWORD type = 0, size = 0;
        // The first query only gets the size, and the second fills a buffer of that size. The
        // resize keeps only the byte count the second call reports.
        error = RegQueryValueEx(key, valueName, nullptr, &type, nullptr, &size);
        if (error == ERROR_SUCCESS) {
            std::vector<BYTE> data(size);
            error = RegQueryValueEx(key, valueName, nullptr, &type, data.data(), &size);
            if (error == ERROR_SUCCESS) {
                data.resize(size);
                bytes.vec() = std::move(data);
            }
        }
    }
    RegCloseKey(key);
    return error == ERROR_SUCCESS;
}

namespace {
// The company and application names, defaulted from the application; FALSE without a company.
bool Names(LPCTSTR company, LPCTSTR application, CString& companyOut, CString& applicationOut) {
    // Explicit arguments win; otherwise the application's registry key and profile name are used.
    // A missing company makes the caller fail.
    CWinApp* app = AfxGetApp();
    companyOut = company ? CString(company) : app ? app->m_pszRegistryKey : CString();
    applicationOut = application ? CString(application) : app ? app->m_pszProfileName : CString();
    return !companyOut.IsEmpty();
}
}  // namespace

// The value name defaults to "Main". The state is computed from the live windows before being
// stored, and any CException becomes FALSE.
BOOL COXWorkspaceState::StoreToRegistry(LPCTSTR valueName, LPCTSTR company, LPCTSTR application, HKEY root) {
    CString companyName, applicationName;
    if (!Names(company, application, companyName, applicationName))
        return FALSE;
    try {
        ComputeState();
        CByteArray bytes;
        StoreToByteArray(bytes);
        return ReadWriteRegistryBlob(TRUE, valueName ? valueName : "Main", companyName, applicationName, root,
                                     bytes);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// A missing value or a damaged blob gives FALSE and leaves the state unchanged. The state is
// applied only after a successful load.
BOOL COXWorkspaceState::LoadFromRegistry(LPCTSTR valueName, LPCTSTR company, LPCTSTR application, HKEY root,
                                         BOOL apply) {
    CString companyName, applicationName;
    if (!Names(company, application, companyName, applicationName))
        return FALSE;
    CByteArray bytes;
    if (!ReadWriteRegistryBlob(FALSE, valueName ? valueName : "Main", companyName, applicationName, root, bytes))
        return FALSE;
    try {
        LoadFromByteArray(bytes);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return apply ? ApplyState() : TRUE;
}
