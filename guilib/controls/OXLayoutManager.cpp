/*
 * Lays out a container window's child controls by constraints whenever the container gets WM_SIZE.
 * Attach replaces the container's window procedure with GlobalLayoutManagerProc and records the
 * manager in a process-wide map keyed by window handle; that procedure runs OnSize before passing
 * each WM_SIZE on. Each child's four sides (top, bottom, left, right in index order) are tied to a
 * side of the container or of another child, by a fixed offset or by a proportion. CalcSidePos
 * resolves these recursively and CalcLayout checks the children's size limits. OnSize then grows
 * or shrinks a virtual container size until those limits are met, and moves all children in one
 * deferred batch.
 */
#include "guilib/controls/OXLayoutManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(COXLayoutManager, CObject)

namespace {

// Largest container size OnSize accepts, and the default upper size limit.
const int kMaxCoord = 32767;
// Size-limit conflicts of one pass.
const int kTooNarrow = 1, kTooWide = 2, kTooLow = 4, kTooHigh = 8;
// A layout that keeps meeting limits gives up after this many passes (limits that no size can meet
// would otherwise move the size back and forth for ever).
const int kMaxPasses = 2 * 32768;

// Side indexes 0 and 1 are top and bottom, 2 and 3 are left and right, so the upper two are x
// coordinates.
bool IsHorizontal(int nSide) {
    return nSide >= 2;
}

}  // namespace

// One map for the process, built on first use, from a container handle to the manager subclassing
// it; GlobalLayoutManagerProc finds its manager through it, since a window procedure gets only the
// handle.
CMap<HWND, HWND, COXLayoutManager*, COXLayoutManager*>& COXLayoutManager::AllLayoutManagers() {
    static CMap<HWND, HWND, COXLayoutManager*, COXLayoutManager*> map(17);
    return map;
}

// Container size limits start open (-1 to kMaxCoord), and m_nBase of 100 is the denominator of
// proportional constraints.
COXLayoutManager::COXLayoutManager(CWnd* pContainerWnd)
    : m_pContainerWnd(nullptr), m_nBase(100), m_bHasMinMax(FALSE), m_cx(0), m_cy(0), m_cxMin(-1),
      m_cxMax(kMaxCoord), m_cyMin(-1), m_cyMax(kMaxCoord), m_hWnd(nullptr), m_pfnSuper(nullptr) {
    if (pContainerWnd)
        Attach(pContainerWnd);
}

COXLayoutManager::~COXLayoutManager() {
    Detach();
}

// Returns FALSE for a null or dead window, for a different window while already attached, or for a
// window another manager already holds. Attaching again to the same window keeps the subclass but
// drops every child constraint.
BOOL COXLayoutManager::Attach(CWnd* pContainerWnd) {
    HWND hWnd = pContainerWnd ? pContainerWnd->GetSafeHwnd() : nullptr;
    if (!hWnd || !::IsWindow(hWnd))
        return FALSE;
    if (m_hWnd) {
        // Already subclassing: only the same window, still ours, is accepted again.
        if (hWnd != m_hWnd || (WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) != &GlobalLayoutManagerProc)
            return FALSE;
        RemoveAllChildren();
        m_pContainerWnd = pContainerWnd;
        return TRUE;
    }
    // One manager per window: a second one would call itself as the window's previous procedure.
    COXLayoutManager* pOther = nullptr;
    if (AllLayoutManagers().Lookup(hWnd, pOther))
        return FALSE;
    RemoveAllChildren();
    m_pContainerWnd = pContainerWnd;
    m_hWnd = hWnd;
    // The previous procedure is kept so each message can be forwarded to it and Detach can put it
    // back.
    m_pfnSuper = (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC);
    ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)&GlobalLayoutManagerProc);
    AllLayoutManagers()[hWnd] = this;
    return TRUE;
}

// Frees all constraints and undoes the subclassing; the old procedure is put back only while the
// window still exists.
void COXLayoutManager::Detach() {
    RemoveAllChildren();
    m_pContainerWnd = nullptr;
    if (m_hWnd) {
        if (::IsWindow(m_hWnd))
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        AllLayoutManagers().RemoveKey(m_hWnd);
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

// WM_SIZE is laid out before the previous procedure sees it, using the new client width and height
// from lParam; a handle with no manager falls back to DefWindowProc.
LRESULT COXLayoutManager::GlobalLayoutManagerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    COXLayoutManager* pManager = nullptr;
    if (!AllLayoutManagers().Lookup(hWnd, pManager) || !pManager)
        return ::DefWindowProc(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_SIZE)
        pManager->OnSize(LOWORD(lParam), HIWORD(lParam));
    // Read before WM_NCDESTROY clears it, so that last message still reaches the previous
    // procedure.
    WNDPROC pfnSuper = pManager->m_pfnSuper;
    if (uMsg == WM_NCDESTROY) {
        // The container goes: forget it, so no later call reaches a window or object that is gone.
        AllLayoutManagers().RemoveKey(hWnd);
        pManager->RemoveAllChildren();
        pManager->m_pContainerWnd = nullptr;
        pManager->m_hWnd = nullptr;
        pManager->m_pfnSuper = nullptr;
    }
    return ::CallWindowProc(pfnSuper, hWnd, uMsg, wParam, lParam);
}

// Linear search from the end; returns -1 when the ID has no entry.
int COXLayoutManager::GetChildIndex(int nChildID) const {
    for (int i = (int)m_wcTable.GetSize() - 1; i >= 0; --i)
        if (m_wcTable[i]->nID == nChildID)
            return i;
    return -1;
}

// ID 0 stands for the container itself as a base, so it cannot be a child. An existing entry is
// reused, so adding the same ID twice keeps one entry; default constraints pin top and left to
// where the child is now.
int COXLayoutManager::AddChild(int nChildID, BOOL bSetDefaultConstraints) {
    if (nChildID == 0)
        return -1;
    int nIndex = GetChildIndex(nChildID);
    if (nIndex < 0)
        nIndex = (int)m_wcTable.Add(new COXWndConstraint(nChildID));
    if (bSetDefaultConstraints)
        SetDefaultConstraint(nChildID);
    return nIndex;
}

// Entries are owned by the table and deleted here; the learned container limits depend on them and
// are dropped too.
void COXLayoutManager::RemoveAllChildren() {
    for (INT_PTR i = 0; i < m_wcTable.GetSize(); ++i)
        delete m_wcTable[i];
    m_wcTable.RemoveAll();
    m_bHasMinMax = FALSE;
    ResetContainerMinMax();
}

// Called after any constraint or limit change, because the sizes OnSize learned in order to meet
// limits hold only for the constraints of that time.
void COXLayoutManager::ResetContainerMinMax() {
    m_cxMin = -1;
    m_cxMax = kMaxCoord;
    m_cyMin = -1;
    m_cyMax = kMaxCoord;
}

// CalcLayout ignores limits below 1, so 0 leaves that bound open.
BOOL COXLayoutManager::SetMinMax(int nChildID, SIZE sizeMin, SIZE sizeMax) {
    int nIndex = AddChild(nChildID, FALSE);
    if (nIndex < 0)
        return FALSE;
    COXWndConstraint* pwc = m_wcTable[nIndex];
    pwc->bHasMinMax = TRUE;
    pwc->nMinWidth = sizeMin.cx;
    pwc->nMinHeight = sizeMin.cy;
    pwc->nMaxWidth = sizeMax.cx;
    pwc->nMaxHeight = sizeMax.cy;
    m_bHasMinMax = TRUE;
    ResetContainerMinMax();
    return TRUE;
}

// nSide is a bit set, bit i for side index i. For a near side (top, left), OX_LMT_SAME fills
// nOffset1 (the offset from the base's near side) and OX_LMT_OPPOSITE fills nOffset2 (the offset
// from its far side); for a far side it is the other way round. OX_LMT_POSITION puts nOffset over
// m_nBase as a proportion between the base's two sides: with offset 50 and base 100, a side tied
// to a 400-wide container lands at 200.
BOOL COXLayoutManager::SetConstraint(int nChildID, int nSide, int nType, int nOffset, int nBaseID) {
    // A base child must have an entry so CalcSidePos can find its position.
    if (nBaseID != 0 && GetChildIndex(nBaseID) < 0)
        AddChild(nBaseID, FALSE);
    int nIndex = GetChildIndex(nChildID);
    if (nIndex < 0)
        nIndex = AddChild(nChildID, FALSE);
    if (nIndex < 0)
        return FALSE;
    COXWndConstraint* pwc = m_wcTable[nIndex];
    int nFiller = nType == OX_LMT_POSITION ? m_nBase : OX_LMOFFSET_NULL;
    for (int nSideIndex = 0; nSideIndex < 4; ++nSideIndex) {
        if (!(nSide & (1 << nSideIndex)))
            continue;
        bool bNearSide = nSideIndex == 0 || nSideIndex == 2;  // top or left
        bool bFarMeasured = (bNearSide && nType == OX_LMT_OPPOSITE) || (!bNearSide && nType == OX_LMT_SAME);
        COXSideConstraint& sc = pwc->sc[nSideIndex];
        sc.nBaseWnd = nBaseID;
        sc.nOffset1 = bFarMeasured ? nFiller : nOffset;
        sc.nOffset2 = bFarMeasured ? nOffset : nFiller;
    }
    ResetContainerMinMax();
    return TRUE;
}

// The child's window rectangle in the container's client coordinates; FALSE when no child with
// that ID exists.
BOOL COXLayoutManager::GetChildRect(int nChildID, RECT& rect) const {
    if (!m_pContainerWnd)
        return FALSE;
    HWND hContainer = m_pContainerWnd->GetSafeHwnd();
    HWND hChild = ::GetDlgItem(hContainer, nChildID);
    if (!hChild)
        return FALSE;
    ::GetWindowRect(hChild, &rect);
    ::MapWindowPoints(nullptr, hContainer, (LPPOINT)&rect, 2);
    return TRUE;
}

// Ties the chosen sides to the base by the offsets they have now, so nothing moves at the current
// size. Example: a child whose right side is at 390 in a 400-wide container gets offset -10 with
// OX_LMT_SAME, so at width 500 its right side goes to 490.
BOOL COXLayoutManager::ConstrainChild(int nChildID, int nSide, int nType, int nBaseID) {
    if (nType != OX_LMT_SAME && nType != OX_LMT_OPPOSITE)
        return FALSE;
    if (!m_pContainerWnd || !::IsWindow(m_pContainerWnd->GetSafeHwnd()))
        return FALSE;
    HWND hContainer = m_pContainerWnd->GetSafeHwnd();
    RECT rcBase{};
    // A base of 0, or the container's own ID, measures from the client rectangle.
    if (nBaseID == 0 || nBaseID == ::GetDlgCtrlID(hContainer)) {
        ::GetClientRect(hContainer, &rcBase);
    } else if (!GetChildRect(nBaseID, rcBase)) {
        return FALSE;
    }
    RECT rcChild{};
    if (!GetChildRect(nChildID, rcChild))
        return FALSE;

    bool bSame = nType == OX_LMT_SAME;
    BOOL bResult = TRUE;
    if (nSide & OX_LMS_TOP) {
        bResult = SetConstraint(nChildID, OX_LMS_TOP, nType,
                                rcChild.top - (bSame ? rcBase.top : rcBase.bottom), nBaseID);
        if (!bResult)
            return bResult;
    }
    if (nSide & OX_LMS_LEFT) {
        bResult = SetConstraint(nChildID, OX_LMS_LEFT, nType,
                                rcChild.left - (bSame ? rcBase.left : rcBase.right), nBaseID) &&
                  bResult;
        if (!bResult)
            return FALSE;
    }
    if (nSide & OX_LMS_BOTTOM) {
        bResult = SetConstraint(nChildID, OX_LMS_BOTTOM, nType,
                                rcChild.bottom - (bSame ? rcBase.bottom : rcBase.top), nBaseID) &&
                  bResult;
        if (!bResult)
            return FALSE;
    }
    if (nSide & OX_LMS_RIGHT)
        bResult = SetConstraint(nChildID, OX_LMS_RIGHT, nType,
                                rcChild.right - (bSame ? rcBase.right : rcBase.left), nBaseID) &&
                  bResult;
    return bResult;
}

BOOL COXLayoutManager::RemoveConstraint(int nChildID, int nSide) {
    int nIndex = GetChildIndex(nChildID);
    if (nIndex < 0)
        return FALSE;
    for (int nSideIndex = 0; nSideIndex < 4; ++nSideIndex)
        if (nSide & (1 << nSideIndex))
            m_wcTable[nIndex]->sc[nSideIndex].Free();
    ResetContainerMinMax();
    return TRUE;
}

void COXLayoutManager::SetDefaultConstraint(int nChildID) {
    ConstrainChild(nChildID, OX_LMS_TOP | OX_LMS_LEFT, OX_LMT_SAME, 0);
    RemoveConstraint(nChildID, OX_LMS_BOTTOM | OX_LMS_RIGHT);
}

// Lays out again at the container's current client size.
BOOL COXLayoutManager::RedrawLayout() {
    if (!m_pContainerWnd || !::IsWindow(m_pContainerWnd->GetSafeHwnd()))
        return FALSE;
    RECT rc{};
    ::GetClientRect(m_pContainerWnd->GetSafeHwnd(), &rc);
    return OnSize(rc.right - rc.left, rc.bottom - rc.top);
}

// Returns the side's position, cached in nPos for the current pass, or OX_LMPOS_NULL when it
// cannot be found.
int COXLayoutManager::CalcSidePos(int nIndex, int nSide) {
    COXWndConstraint* pwc = m_wcTable[nIndex];
    COXSideConstraint& sc = pwc->sc[nSide];
    // OX_LMPOS_TRACING marks a side still being resolved higher up the recursion, so meeting it
    // again means constraints that depend on themselves.
    if (sc.nPos == OX_LMPOS_TRACING)
        return OX_LMPOS_NULL;  // a cycle
    if (sc.nPos != OX_LMPOS_NULL)
        return sc.nPos;

    bool bHorz = IsHorizontal(nSide);
    int nPos = OX_LMPOS_NULL;
    if (sc.IsConstrained()) {
        int nNear = 0, nFar = 0;
        // The container spans 0 to its width or height, so its near side stays 0.
        if (sc.nBaseWnd == 0) {
            nFar = bHorz ? m_cx : m_cy;
        } else {
            sc.nPos = OX_LMPOS_TRACING;
            int nBase = sc.nBaseIndex;
            // nBaseIndex caches where the base was found; the table is searched again when that
            // entry no longer holds the base.
            if (nBase < 0 || nBase >= (int)m_wcTable.GetSize() || m_wcTable[nBase]->nID != sc.nBaseWnd) {
                nBase = -1;
                for (int i = 0; i < (int)m_wcTable.GetSize(); ++i)
                    if (m_wcTable[i]->nID == sc.nBaseWnd) {
                        nBase = i;
                        break;
                    }
                if (nBase < 0)
                    return OX_LMPOS_NULL;
                sc.nBaseIndex = nBase;
            }
            if (sc.nOffset1 != OX_LMOFFSET_NULL) {
                nNear = CalcSidePos(nBase, bHorz ? 2 : 0);
                if (nNear == OX_LMPOS_NULL)
                    return OX_LMPOS_NULL;
            }
            if (sc.nOffset2 != OX_LMOFFSET_NULL) {
                nFar = CalcSidePos(nBase, bHorz ? 3 : 1);
                if (nFar == OX_LMPOS_NULL)
                    return OX_LMPOS_NULL;
            }
        }
        // With both offsets the side lies at a proportion between the base's near and far sides;
        // with one offset it lies a fixed distance from that side. A zero denominator leaves the
        // side unresolved.
        if (sc.nOffset1 != OX_LMOFFSET_NULL && sc.nOffset2 != OX_LMOFFSET_NULL)
            nPos = sc.nOffset2 == 0 ? OX_LMPOS_NULL : nNear + (nFar - nNear) * sc.nOffset1 / sc.nOffset2;
        else if (sc.nOffset1 != OX_LMOFFSET_NULL)
            nPos = nNear + sc.nOffset1;
        else
            nPos = nFar + sc.nOffset2;
        if (nPos == OX_LMPOS_NULL)
            return OX_LMPOS_NULL;
    } else {
        // An unconstrained side stays where the window is now. When its opposite side is
        // constrained, it keeps the window's current width or height measured from that side.
        RECT rc{};
        if (!GetChildRect(pwc->nID, rc))
            return OX_LMPOS_NULL;
        // XOR with 1 pairs top with bottom and left with right.
        int nOpposite = nSide ^ 1;
        if (!pwc->sc[nOpposite].IsConstrained()) {
            const int edges[4] = {rc.top, rc.bottom, rc.left, rc.right};
            nPos = edges[nSide];
        } else {
            int nOther = CalcSidePos(nIndex, nOpposite);
            if (nOther == OX_LMPOS_NULL)
                return OX_LMPOS_NULL;
            int nSize = bHorz ? rc.right - rc.left : rc.bottom - rc.top;
            // Odd indexes are far sides: bottom or right is the opposite side plus the size, while
            // top or left is the opposite side minus it.
            nPos = (nSide & 1) ? nOther + nSize : nOther - nSize;
        }
    }
    sc.nPos = nPos;
    return nPos;
}

// Clears the cached positions on every axis that has a constraint (an axis with neither side
// constrained keeps what it has), resolves all sides, then records which size limits the result
// breaks. Returns FALSE when a side cannot be resolved, or when one child is too narrow while
// another is too wide (or the same for heights), since no single container size satisfies both.
BOOL COXLayoutManager::CalcLayout(int& nConflict) {
    nConflict = 0;
    for (INT_PTR i = 0; i < m_wcTable.GetSize(); ++i) {
        COXWndConstraint* pwc = m_wcTable[i];
        if (pwc->Top().IsConstrained() || pwc->Bottom().IsConstrained())
            pwc->Top().nPos = pwc->Bottom().nPos = OX_LMPOS_NULL;
        if (pwc->Left().IsConstrained() || pwc->Right().IsConstrained())
            pwc->Left().nPos = pwc->Right().nPos = OX_LMPOS_NULL;
    }
    for (int i = 0; i < (int)m_wcTable.GetSize(); ++i)
        for (int nSide = 0; nSide < 4; ++nSide)
            if (CalcSidePos(i, nSide) == OX_LMPOS_NULL)
                return FALSE;
    if (!m_bHasMinMax)
        return TRUE;
    for (INT_PTR i = 0; i < m_wcTable.GetSize(); ++i) {
        COXWndConstraint* pwc = m_wcTable[i];
        if (!pwc->bHasMinMax)
            continue;
        int nWidth = pwc->Right().nPos - pwc->Left().nPos;
        int nHeight = pwc->Bottom().nPos - pwc->Top().nPos;
        // A limit below 1 means no limit on that bound.
        if (pwc->nMinWidth >= 1 && nWidth < pwc->nMinWidth)
            nConflict |= kTooNarrow;
        if (pwc->nMaxWidth >= 1 && nWidth > pwc->nMaxWidth)
            nConflict |= kTooWide;
        if (pwc->nMinHeight >= 1 && nHeight < pwc->nMinHeight)
            nConflict |= kTooLow;
        if (pwc->nMaxHeight >= 1 && nHeight > pwc->nMaxHeight)
            nConflict |= kTooHigh;
    }
    if ((nConflict & kTooNarrow) && (nConflict & kTooWide))
        return FALSE;
    if ((nConflict & kTooLow) && (nConflict & kTooHigh))
        return FALSE;
    return TRUE;
}

// Zero sizes, a missing container or no children are not an error. The size is first clamped to
// the limits learned by earlier calls.
BOOL COXLayoutManager::OnSize(int cx, int cy) {
    if (!m_pContainerWnd || !::IsWindow(m_pContainerWnd->GetSafeHwnd()) || cx == 0 || cy == 0 ||
        m_wcTable.GetSize() == 0)
        return TRUE;
    m_cx = std::min(std::max(cx, m_cxMin), m_cxMax);
    m_cy = std::min(std::max(cy, m_cyMin), m_cyMax);
    if (m_cx < 1)
        return FALSE;

    int nConflict = 0, nLastConflict = 0;
    // Each pass moves the virtual size one pixel toward meeting the limits. Example: a child
    // pinned 10 pixels from both sides with a minimum width of 100 is 60 wide at cx 80; the passes
    // raise m_cx to 120, where the child is 100 wide, and 120 becomes m_cxMin.
    for (int nPass = 0;; ++nPass) {
        if (m_cx > kMaxCoord || m_cy < 1 || m_cy > kMaxCoord || nPass >= kMaxPasses)
            return FALSE;
        if (!CalcLayout(nConflict))
            return FALSE;
        if (nConflict == 0)
            break;
        nLastConflict = nConflict;
        if (nConflict & kTooNarrow)
            ++m_cx;
        else if (nConflict & kTooWide)
            --m_cx;
        if (nConflict & kTooLow)
            ++m_cy;
        else if (nConflict & kTooHigh)
            --m_cy;
        if (m_cx < 1)
            return FALSE;
    }
    // The size reached becomes the new bound, so the next call with the same small size starts
    // there without stepping.
    if (nLastConflict & kTooNarrow)
        m_cxMin = m_cx;
    else if (nLastConflict & kTooWide)
        m_cxMax = m_cx;
    if (nLastConflict & kTooLow)
        m_cyMin = m_cy;
    else if (nLastConflict & kTooHigh)
        m_cyMax = m_cy;

    HWND hContainer = m_pContainerWnd->GetSafeHwnd();
    // All children move in one batch, so they are repositioned together rather than one at a time.
    HDWP hdwp = ::BeginDeferWindowPos((int)m_wcTable.GetSize());
    if (!hdwp)
        return FALSE;
    for (INT_PTR i = 0; i < m_wcTable.GetSize(); ++i) {
        COXWndConstraint* pwc = m_wcTable[i];
        HWND hChild = ::GetDlgItem(hContainer, pwc->nID);
        if (!hChild)
            continue;
        int x = pwc->Left().nPos, y = pwc->Top().nPos;
        hdwp = ::DeferWindowPos(hdwp, hChild, nullptr, x, y, pwc->Right().nPos - x, pwc->Bottom().nPos - y,
                                SWP_NOZORDER);
        if (!hdwp)
            return FALSE;
    }
    if (!::EndDeferWindowPos(hdwp))
        return FALSE;
    // Each child paints at its new place once all have moved, after the container (which may paint
    // over them).
    for (INT_PTR i = 0; i < m_wcTable.GetSize(); ++i)
        if (HWND hChild = ::GetDlgItem(hContainer, m_wcTable[i]->nID))
            ::RedrawWindow(hChild, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    return TRUE;
}
