/*
 * Implements a shortcut bar: a window that stacks titled group headers and shows the child window
 * of one expanded group, by default a COXSHBListCtrl the bar makes for each group. Each group
 * lives as a heap StoredInfo keyed by a handle from a counter, and its position is the nOrder
 * field, which insert, delete, sort and set keep as 0..count-1 without gaps. RecalcLayout turns
 * the orders into header rectangles and one child rectangle. Painting, hit testing, expanding,
 * header dragging and the context menu all read those rectangles, so every change of order,
 * descriptor or size is followed by RecalcLayout and PlaceExpandedChild. Most actions first send
 * an SHBN_ notification to the owner or parent, and a nonzero answer cancels or takes over the
 * action.
 */
#include "guilib/controls/OXShortcutBar.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "guilib/controls/OXSHBListCtrl.h"
#include "guilib/looks/OXSkin.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/user/DragImage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Sync.h"
#include "platform/framework/app/WinThread.h"
#include "platform/user/Resources.h"
#include "platform/user/ToolTip.h"
#include "platform/framework/gdi/DC.h"
#include "platform/framework/window/Menu.h"
#include "platform/user/ImageList.h"

IMPLEMENT_DYNAMIC(COXShortcutBar, CWnd)

namespace {

// Window class registered on the first Create and shared by every bar after that.
constexpr const char* kClassName = "OXShortcutBar";
// Timer IDs the bar owns; WindowProc handles WM_TIMER only for these three and passes any other ID
// on to CWnd.
constexpr UINT_PTR kDragDelayTimer = 2;
constexpr UINT_PTR kHoverTimer = 3;
constexpr UINT_PTR kCheckMouseTimer = 4;
// Header height when no descriptor sets one and the skin's header style is not 2.
constexpr int kDefaultHeaderHeight = 18;

int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Menu label from the module's string table, or the given English text when LoadString finds
// nothing and returns 0.
CString MenuText(UINT id, const char* fallback) {
    char buffer[256] = {0};
    int n = ::LoadString(nullptr, id, buffer, sizeof buffer);
    return n > 0 ? CString(buffer) : CString(fallback);
}

}  // namespace

// Builds an NMSHORTCUTBAR on the stack and sends it synchronously as WM_NOTIFY, so the record is
// valid only during the call. With no live target it answers 0, which callers here read as not
// handled, go on.
LRESULT SendShortcutBarNotify(HWND to, HWND from, UINT_PTR id, UINT code, HSHBGROUP group, int item, LPARAM lParam) {
    if (!to || !::IsWindow(to))
        return 0;
    NMSHORTCUTBAR nm{};
    nm.hdr.hwndFrom = from;
    nm.hdr.idFrom = id;
    nm.hdr.code = code;
    nm.hGroup = group;
    nm.nItem = item;
    nm.lParam = lParam;
    return ::SendMessage(to, WM_NOTIFY, (WPARAM)id, (LPARAM)&nm);
}

// Default font for headers, and for texts whose group and child set none; a height of -11 asks for
// a character height of 11 logical units. Failure throws, so a bar never exists without this font.
COXShortcutBar::COXShortcutBar() {
    if (!m_font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"))
        AfxThrowMemoryException();
}

COXShortcutBar::~COXShortcutBar() {
    // Groups are deleted while the window still exists so each child gets SHBM_DELETESHBGROUP and
    // the parent its notifications; the loops below free whatever records, descriptors and lists
    // remain.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DeleteAllGroups();
    for (auto& [group, info] : m_mapHandleToInfo) {
        if (info->bOwnsText)
            delete[] info->pszText;
        delete info;
    }
    m_mapHandleToInfo.clear();
    for (auto& [descriptor, n] : m_mapDescriptors)
        delete descriptor;
    m_mapDescriptors.clear();
    for (auto& [group, list] : m_mapHandleToListCtrl)
        delete list;
    m_mapHandleToListCtrl.clear();
    // Cached header fonts are GDI objects created in GetGroupHeaderFont and must be freed here.
    for (auto& [group, font] : m_mapHeaderFonts)
        ::DeleteObject(font.second);
    if (m_pDragImage)
        ImageList_Destroy(m_pDragImage);
    if (m_hWnd)
        DestroyWindow();
}

// Creates the window and then initialises it; this is the only path that applies barStyle, since a
// subclassed window gets a fixed default.
BOOL COXShortcutBar::Create(CWnd* parent, const RECT& rect, DWORD barStyle, UINT id, DWORD style, DWORD exStyle) {
    WNDCLASS wc{};
    // Registering only when GetClassInfo fails lets any number of bars share one class; CS_DBLCLKS
    // makes double clicks arrive, and WindowProc treats them like presses.
    if (!::GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        if (!::RegisterClass(&wc))
            return FALSE;
    }
    // While CreateEx runs, PreSubclassWindow sees m_bCreating and skips Initialise, which Create
    // calls itself afterwards, so it runs once per window.
    m_bCreating = TRUE;
    BOOL made = CreateEx(exStyle, kClassName, "", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr, (HMENU)(UINT_PTR)id);
    m_bCreating = FALSE;
    if (!made)
        return FALSE;
    Initialise();
    SetBarStyle(barStyle);
    return TRUE;
}

void COXShortcutBar::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // A window subclassed from elsewhere never passes through Create, so it gets a fixed default
    // style and its initialisation here.
    if (!m_bCreating) {
        m_dwBarStyle = 0x020F;
        Initialise();
    }
}

void COXShortcutBar::Initialise() {
    CreateEditControl();
    EnableToolTips(TRUE);
    // A 500 ms timer polls whether the mouse has left the bar, which mouse messages alone do not
    // report, so OnTimer can reset hot and pressed headers.
    m_nCheckMouseIsOverGroupID = SetTimer(kCheckMouseTimer, 500, nullptr);
    // Registering makes OLE drags over the bar arrive as SHBDTM_ messages in WindowProc;
    // WM_DESTROY revokes m_dropTarget.
    if (COleDropTarget* target = GetDropTarget())
        target->Register(this);
}

BOOL COXShortcutBar::CreateEditControl() {
    // An existing edit window is kept rather than created twice. Header edits are later recognised
    // by the sending window's handle, not by this fixed ID.
    if (m_edit.GetSafeHwnd())
        return TRUE;
    return m_edit.Create(WS_BORDER, RECT{0, 0, 0, 0}, this, 0xFFFF);
}

COleDropTarget* COXShortcutBar::GetDropTarget() {
    COleDropTarget* target = nullptr;
    // The owner may hand back its own drop target through lParam; a zero answer or a null target
    // leaves the bar's member in use.
    if (SendNotify(SHBN_GETDROPTARGET, nullptr, -1, (LPARAM)&target) && target)
        return target;
    return &m_dropTarget;
}

COXShortcutBarSkin* COXShortcutBar::GetShortcutBarSkin() {
    // A current application skin wins; otherwise a classic skin is made on first use and kept for
    // the bar's lifetime, so the returned pointer is never null.
    if (COXSkin* look = OXGetCurrentSkin())
        if (COXShortcutBarSkin* skin = look->GetShortcutBarSkin())
            return skin;
    if (!m_pShortcutBarSkin)
        m_pShortcutBarSkin = std::make_unique<COXShortcutBarSkinClassic>();
    return m_pShortcutBarSkin.get();
}

LRESULT COXShortcutBar::SendNotify(UINT code, HSHBGROUP group, int item, LPARAM lParam) const {
    if (!m_hWnd)
        return 0;
    // Notifications go to the owner when there is one, else to the parent; idFrom is the bar's
    // control ID.
    HWND to = ::GetWindow(m_hWnd, GW_OWNER);
    if (!to)
        to = ::GetParent(m_hWnd);
    return SendShortcutBarNotify(to, m_hWnd, (UINT_PTR)::GetDlgCtrlID(m_hWnd), code, group, item, lParam);
}

BOOL COXShortcutBar::SetBarStyle(DWORD style) {
    // Styles are 16-bit; larger values are refused and nothing changes.
    if (style > 0xFFFF)
        return FALSE;
    m_dwBarStyle = style;
    if (m_hWnd) {
        // All descendants, not only direct children, are collected first and told of the style
        // change afterwards, so the enumeration has finished before any handler runs.
        std::vector<HWND> descendants;
        ::EnumChildWindows(
            m_hWnd,
            [](HWND child, LPARAM all) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(all)->push_back(child);
                return TRUE;
            },
            (LPARAM)&descendants);
        for (HWND child : descendants)
            ::SendMessage(child, SHBM_SHBINFOCHANGED, 0, 0x20);
        Invalidate();
    }
    return TRUE;
}

HIMAGELIST COXShortcutBar::SetHeaderImageList(HIMAGELIST images) {
    // The image list is only referenced, never destroyed by the bar; the old one is returned for
    // the caller to keep or free. VerifyGroupInfo checks image indexes against it, so groups
    // naming images are refused while no list is set.
    HIMAGELIST old = m_pImageList;
    m_pImageList = images;
    if (m_hWnd)
        Invalidate();
    return old;
}

// Colour helpers.

COLORREF COXShortcutBar::AdjustColor(COLORREF colour, int delta) {
    // Each channel moves by delta and is clamped to 0..255; for example RGB(250,10,128) with delta
    // 10 becomes RGB(255,20,138).
    auto c = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return RGB(c(GetRValue(colour)), c(GetGValue(colour)), c(GetBValue(colour)));
}

COLORREF COXShortcutBar::InvertColor(COLORREF colour) {
    return RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour));
}

BOOL COXShortcutBar::IsColorClose(COLORREF a, COLORREF b, int tolerance) {
    // Compares the mean absolute channel difference using integer division: RGB(100,100,100) and
    // RGB(110,90,100) differ by 20 in all, 20/3 = 6, so they are close for a tolerance of 6 or
    // more.
    int sum = std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
              std::abs(GetBValue(a) - GetBValue(b));
    return sum / 3 <= tolerance;
}

// Records.

COXShortcutBar::StoredInfo* COXShortcutBar::Info(HSHBGROUP group) const {
    // Null for a handle the bar does not know; most getters and setters use this as their validity
    // check.
    auto it = m_mapHandleToInfo.find(group);
    return it == m_mapHandleToInfo.end() ? nullptr : it->second;
}

BOOL COXShortcutBar::VerifyGroupInfo(const SHB_GROUPINFO* info) const {
    // Only mask bits inside 0xFF0000 are accepted; any other bit makes the whole record invalid.
    if (!info || (info->nMask & ~0xFF0000u))
        return FALSE;
    // Image indexes must lie in 0..count-1 of the header image list, and any image at all is
    // refused while no list is set.
    int images = m_pImageList ? ImageList_GetImageCount(m_pImageList) : 0;
    if ((info->nMask & SHBIF_IMAGE) && (!m_pImageList || info->nImage < 0 || info->nImage >= images))
        return FALSE;
    if ((info->nMask & SHBIF_IMAGEEXPANDED) &&
        (!m_pImageList || info->nImageExpanded < 0 || info->nImageExpanded >= images))
        return FALSE;
    if (info->nMask & SHBIF_ORDER) {
        int order = info->nOrder;
        // Besides an existing position, three special orders are allowed here for InsertGroup: -1
        // first, -2 last, -3 last and then sorted by text.
        if (!(order == -1 || order == -2 || order == -3 || (order >= 0 && order < GetGroupCount())))
            return FALSE;
    }
    if ((info->nMask & SHBIF_VIEW) && (info->nView < 0 || info->nView > 3))
        return FALSE;
    // A null child means the bar's own list; a non-null one must be an existing WS_CHILD window
    // whose parent is this bar.
    if (info->nMask & SHBIF_CHILDWND) {
        HWND child = info->hwndChild;
        if (child && (!::IsWindow(child) || !(::GetWindowLongPtr(child, GWL_STYLE) & WS_CHILD) ||
                      ::GetParent(child) != m_hWnd))
            return FALSE;
    }
    return TRUE;
}

// Copies the fields a chosen mask selects. With SHBCD_CLEAR the target is reset and the source's
// mask is used; with SHBCD_SOURCEMASK the source's mask is used over the target as it is;
// otherwise only fields the target already has are refreshed from the source.
void COXShortcutBar::CopyDescriptor(SHB_DESCRIPTOR* target, const SHB_DESCRIPTOR* source, UINT flags) {
    if (!target || !source)
        return;
    BOOL cleared = (flags & SHBCD_CLEAR) != 0;
    if (cleared)
        *target = SHB_DESCRIPTOR{};
    UINT mask = (flags & SHBCD_SOURCEMASK) || cleared ? source->nMask : target->nMask;
    if (mask & SHBIF_CLRBACK)
        target->clrBackground = source->clrBackground;
    if (mask & SHBIF_CLRTEXT)
        target->clrText = source->clrText;
    if (mask & SHBIF_HDRCLRBACK)
        target->clrHeaderBackground = source->clrHeaderBackground;
    if (mask & SHBIF_HDRCLRTEXT)
        target->clrHeaderText = source->clrHeaderText;
    if (mask & SHBIF_HDRTEXTFMT)
        target->nHeaderTextFormat = source->nHeaderTextFormat;
    if (mask & SHBIF_FONT)
        target->lfText = source->lfText;
    if (mask & SHBIF_HDRFONT)
        target->lfHeader = source->lfHeader;
    if (mask & SHBIF_HDRHEIGHT)
        target->nHeaderHeight = source->nHeaderHeight;
    // Only the low byte of the mask is recorded, and bits are only added, so a field once set
    // stays marked.
    target->nMask |= mask & 0xFF;
}

// Copies the masked fields of source into a stored record. With replace the record starts over
// from an empty SHB_GROUPINFO, keeping only its owned descriptor; without it, fields absent from
// the mask stay as they were.
BOOL COXShortcutBar::CopyGroupInfo(StoredInfo* target, const SHB_GROUPINFO* source, BOOL replace) {
    UINT mask = source->nMask;
    char* text = nullptr;
    // The text is copied before the record is touched, so an allocation failure returns FALSE with
    // the record unchanged.
    if (mask & SHBIF_TEXT) {
        int length = std::max(0, source->nTextMax);
        try {
            text = new char[(size_t)length + 1];
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        // Up to the zero within the length.
        int n = 0;
        // Copies up to nTextMax characters, stopping at a zero, and zeroes the rest through index
        // nTextMax. For example nTextMax 5 and "ab" gives a, b and four zeros in a 6-byte buffer.
        if (source->pszText)
            while (n < length && source->pszText[n])
                ++n;
        if (n)
            std::memcpy(text, source->pszText, (size_t)n);
        std::memset(text + n, 0, (size_t)(length - n) + 1);
    }
    if (replace) {
        if (target->bOwnsText)
            delete[] target->pszText;
        LPSHB_DESCRIPTOR descriptor = target->pDescriptor;
        // The slicing assignment resets only the SHB_GROUPINFO part; pDescriptor is saved around
        // it because the record owns that object and the reset would drop the pointer.
        static_cast<SHB_GROUPINFO&>(*target) = SHB_GROUPINFO{};
        target->pDescriptor = descriptor;
        target->bOwnsText = FALSE;
    }
    if (mask & SHBIF_TEXT) {
        if (target->bOwnsText)
            delete[] target->pszText;
        // The record owns the new buffer; bOwnsText tells the deletion paths to free it.
        target->pszText = text;
        target->nTextMax = std::max(0, source->nTextMax);
        target->bOwnsText = TRUE;
    }
    if (mask & SHBIF_IMAGE)
        target->nImage = source->nImage;
    if (mask & SHBIF_IMAGEEXPANDED)
        target->nImageExpanded = source->nImageExpanded;
    if (mask & SHBIF_PARAM)
        target->lParam = source->lParam;
    if (mask & SHBIF_ORDER)
        target->nOrder = source->nOrder;
    if (mask & SHBIF_VIEW)
        target->nView = source->nView;
    if (mask & SHBIF_CHILDWND)
        target->hwndChild = source->hwndChild;
    // The record keeps its own descriptor, allocated once and registered in m_mapDescriptors so
    // the destructor can free it; later calls copy into the same object. A null source pointer
    // with SHBIF_DESCRIPTOR removes and frees it.
    if (mask & SHBIF_DESCRIPTOR) {
        if (source->pDescriptor) {
            if (!target->pDescriptor) {
                target->pDescriptor = new SHB_DESCRIPTOR;
                m_mapDescriptors[target->pDescriptor] = 1;
            }
            // Copying onto itself is skipped, which happens when a caller passes back the pointer
            // from GetGroupDescriptor.
            if (target->pDescriptor != source->pDescriptor)
                CopyDescriptor(target->pDescriptor, source->pDescriptor, SHBCD_CLEAR);
        } else if (target->pDescriptor) {
            m_mapDescriptors.erase(target->pDescriptor);
            delete target->pDescriptor;
            target->pDescriptor = nullptr;
            mask &= ~(UINT)SHBIF_DESCRIPTOR;
        }
    }
    // With replace the mask becomes exactly the given one; otherwise the new bits are added to the
    // old ones.
    UINT keep = replace ? 0 : target->nMask;
    target->nMask = keep | mask;
    if (!target->pDescriptor)
        target->nMask &= ~(UINT)SHBIF_DESCRIPTOR;
    if (!(mask & SHBIF_CHILDWND) && replace)
        target->hwndChild = nullptr;
    return TRUE;
}

HSHBGROUP COXShortcutBar::GetUniqueGroupHandle() {
    // Handles are successive counter values cast to a handle type, so a deleted group's handle is
    // not handed out again.
    return (HSHBGROUP)(INT_PTR)++m_nLastHandle;
}

// Builds an SHB_GROUPINFO whose mask holds only the given arguments: a null text, image -1, lParam
// 0, view -1, a null descriptor and a null child are left out. image sets the expanded image too,
// so the two are validated together.
HSHBGROUP COXShortcutBar::InsertGroup(LPCTSTR text, int order, int image, int expandedImage, LPARAM lParam, int view,
                                      LPSHB_DESCRIPTOR descriptor, HWND child) {
    SHB_GROUPINFO info;
    info.nMask = 0;
    if (text) {
        info.pszText = (LPTSTR)text;
        info.nTextMax = (int)strlen(text);
        info.nMask |= SHBIF_TEXT;
    }
    if (order != -1) {
        info.nOrder = order;
        info.nMask |= SHBIF_ORDER;
    }
    if (image != -1) {
        info.nImage = image;
        info.nImageExpanded = expandedImage;
        info.nMask |= SHBIF_IMAGE | SHBIF_IMAGEEXPANDED;
    }
    if (lParam != 0) {
        info.lParam = lParam;
        info.nMask |= SHBIF_PARAM;
    }
    if (view != -1) {
        info.nView = view;
        info.nMask |= SHBIF_VIEW;
    }
    if (descriptor) {
        info.pDescriptor = descriptor;
        info.nMask |= SHBIF_DESCRIPTOR;
    }
    if (child) {
        info.hwndChild = child;
        info.nMask |= SHBIF_CHILDWND;
    }
    // The order -1 argument means "first".
    if (order == -1) {
        info.nOrder = -1;
        info.nMask |= SHBIF_ORDER;
    }
    return InsertGroup(&info);
}

HSHBGROUP COXShortcutBar::InsertGroup(const SHB_GROUPINFO* info) {
    // A nonzero answer to SHBN_INSERTGROUP vetoes the insert before anything is stored.
    if (!info || SendNotify(SHBN_INSERTGROUP, nullptr, -1, (LPARAM)info))
        return nullptr;
    if (!VerifyGroupInfo(info))
        return nullptr;
    // The handle is taken before the copy, so a failed copy uses up a handle number.
    HSHBGROUP group = GetUniqueGroupHandle();
    auto* stored = new StoredInfo;
    if (!CopyGroupInfo(stored, info, TRUE)) {
        delete stored;
        return nullptr;
    }
    int count = GetGroupCount();
    // Order resolution: -2, also used when no order is given, and -3 append at position count; -1
    // or a position p shifts every group at p or later down by one. For example with orders 0,1,2
    // and p = 1, the old 1 and 2 become 2 and 3 and the new group takes 1.
    int order = (info->nMask & SHBIF_ORDER) ? info->nOrder : -2;
    BOOL sort = FALSE;
    if (order == -2 || order == -3) {
        sort = order == -3;
        order = count;
    } else {
        int from = order == -1 ? 0 : order;
        for (auto& [g, other] : m_mapHandleToInfo)
            if (other->nOrder >= from)
                ++other->nOrder;
        order = from;
    }
    stored->nOrder = order;
    stored->nMask |= SHBIF_ORDER;
    m_mapHandleToInfo[group] = stored;
    // Sorting needs the record already in the map so the new group takes part; if sorting fails,
    // the half-added group is removed again.
    if (sort && !SortGroupsByText(1)) {
        DeleteGroup(group);
        return nullptr;
    }
    // A group with a foreign child only tells that child its group; no list control is made for
    // it.
    if (stored->hwndChild) {
        ::SendMessage(stored->hwndChild, SHBM_SETSHBGROUP, 0, (LPARAM)group);
        RecalcLayout();
        return group;
    }
    // The list object is stored before its window is created, so DeleteGroup can free it if
    // creation fails.
    m_mapHandleToListCtrl[group] = NewListCtrl();
    if (!CreateGroupChildWindow(group)) {
        DeleteGroup(group);
        return nullptr;
    }
    RecalcLayout();
    return group;
}

COXSHBListCtrl* COXShortcutBar::NewListCtrl() {
    return new COXSHBListCtrl;
}

// Creates the list window if needed and binds it to the group. The control ID is the group handle
// value, so notifications from the list carry their group in idFrom.
BOOL COXShortcutBar::CreateGroupChildWindow(HSHBGROUP group) {
    auto it = m_mapHandleToListCtrl.find(group);
    if (it == m_mapHandleToListCtrl.end() || !it->second || !m_hWnd)
        return FALSE;
    COXSHBListCtrl* list = it->second;
    // LVS_SHAREIMAGELISTS keeps the list from destroying image lists handed over through
    // SetGroupImageList; LVS_NOSCROLL leaves scrolling to the list's own scroll buttons.
    if (!list->GetSafeHwnd() &&
        !list->Create(WS_CHILD | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_NOSCROLL, RECT{0, 0, 0, 0}, this,
                      (UINT)(UINT_PTR)group))
        return FALSE;
    list->SendMessage(SHBM_SETSHBGROUP, 0, (LPARAM)group);
    return TRUE;
}

// A nonzero SHBN_DELETEGROUP answer keeps the group. Orders above the removed one move up by one
// so the orders stay 0..count-1.
BOOL COXShortcutBar::DeleteGroup(HSHBGROUP group) {
    StoredInfo* info = Info(group);
    if (!info || SendNotify(SHBN_DELETEGROUP, group))
        return FALSE;
    int order = info->nOrder;
    for (auto& [g, other] : m_mapHandleToInfo)
        if (other->nOrder > order)
            --other->nOrder;
    // The child is hidden and told of the deletion before the record is freed.
    HWND child = GetGroupChildWindow(group);
    if (child && ::IsWindow(child)) {
        ::ShowWindow(child, SW_HIDE);
        ::SendMessage(child, SHBM_DELETESHBGROUP, 0, 0);
    }
    if (info->bOwnsText)
        delete[] info->pszText;
    if (info->pDescriptor) {
        m_mapDescriptors.erase(info->pDescriptor);
        delete info->pDescriptor;
    }
    delete info;
    m_mapHandleToInfo.erase(group);
    m_mapHandleToBoundRect.erase(group);
    if (auto font = m_mapHeaderFonts.find(group); font != m_mapHeaderFonts.end()) {
        ::DeleteObject(font->second.second);
        m_mapHeaderFonts.erase(font);
    }
    // Every member that may hold this handle is cleared, so no later message acts on a freed
    // record.
    for (HSHBGROUP* h : {&m_hHotHandle, &m_hPressedGroup, &m_hDragGroup, &m_hDropHilightGroup, &m_hEditGroup,
                         &m_hContextMenuGroup, &m_hSuspectDragGroup, &m_hSuspectAutoExpandGroup})
        if (*h == group)
            *h = nullptr;
    // When the expanded group is deleted, the group now at its order is expanded, or the first one
    // if it was last. For example deleting the expanded group at order 2 of 3 leaves count 2, and
    // since 2 is not below 2, order 0 is expanded.
    if (m_hExpandedGroup == group) {
        m_hExpandedGroup = nullptr;
        int count = GetGroupCount();
        if (count > 0) {
            // Layout is recomputed before expanding, because the deleted header's rectangle is
            // gone and AnimateExpand reads the child rectangle.
            RecalcLayout();
            HSHBGROUP next = FindGroupByOrder(order < count ? order : 0);
            if (next)
                AnimateExpand(next);
        }
    }
    if (auto list = m_mapHandleToListCtrl.find(group); list != m_mapHandleToListCtrl.end()) {
        delete list->second;
        m_mapHandleToListCtrl.erase(list);
    }
    if (m_hWnd) {
        RecalcLayout();
        PlaceExpandedChild();
        Invalidate();
    }
    return TRUE;
}

BOOL COXShortcutBar::DeleteAllGroups() {
    // Handles are copied first because DeleteGroup erases from the map being walked. Each group is
    // tried even after a failure, since DeleteGroup is called before the && test; the result is
    // TRUE only if every deletion succeeded.
    BOOL all = TRUE;
    std::vector<HSHBGROUP> groups;
    for (auto& [g, info] : m_mapHandleToInfo)
        groups.push_back(g);
    for (HSHBGROUP g : groups)
        all = DeleteGroup(g) && all;
    return all;
}

// Answers whether every field set in a's mask equals the same field in b, and b must have at least
// a's bits. Text is compared over the first nTextMax characters of a, with a null text read as
// empty.
BOOL COXShortcutBar::CompareGroupInfo(const SHB_GROUPINFO* a, const SHB_GROUPINFO* b) const {
    if (!a || !b || (a->nMask & ~0xFF0000u) || (b->nMask & ~0xFF0000u))
        return FALSE;
    if ((a->nMask & b->nMask) != a->nMask)
        return FALSE;
    UINT m = a->nMask;
    if (m & SHBIF_TEXT) {
        int n = a->nTextMax;
        const char* x = a->pszText ? a->pszText : "";
        const char* y = b->pszText ? b->pszText : "";
        if (strncmp(x, y, (size_t)std::max(0, n)) != 0)
            return FALSE;
    }
    if ((m & SHBIF_IMAGE) && a->nImage != b->nImage)
        return FALSE;
    if ((m & SHBIF_IMAGEEXPANDED) && a->nImageExpanded != b->nImageExpanded)
        return FALSE;
    if ((m & SHBIF_PARAM) && a->lParam != b->lParam)
        return FALSE;
    if ((m & SHBIF_ORDER) && a->nOrder != b->nOrder)
        return FALSE;
    if ((m & SHBIF_VIEW) && a->nView != b->nView)
        return FALSE;
    if ((m & SHBIF_DESCRIPTOR) && a->pDescriptor != b->pDescriptor)
        return FALSE;
    if ((m & SHBIF_CHILDWND) && a->hwndChild != b->hwndChild)
        return FALSE;
    return TRUE;
}

// Linear search; when several groups match, the first in handle order wins.
HSHBGROUP COXShortcutBar::FindGroup(const SHB_GROUPINFO* info) const {
    for (const auto& [group, stored] : m_mapHandleToInfo)
        if (CompareGroupInfo(info, stored))
            return group;
    return nullptr;
}

HSHBGROUP COXShortcutBar::FindGroupByText(LPCTSTR text) const {
    if (!text)
        return nullptr;
    // Whole texts: the stored text must end where the searched one does.
    int n = (int)strlen(text);
    SHB_GROUPINFO info;
    info.pszText = (LPTSTR)text;
    // For example "Mail" compares five characters including the terminator, so a group named
    // "Mailbox" does not match.
    info.nTextMax = n + 1;
    info.nMask = SHBIF_TEXT;
    return FindGroup(&info);
}

// Linear search over all records; null when no group has that order.
HSHBGROUP COXShortcutBar::FindGroupByOrder(int order) const {
    for (const auto& [group, stored] : m_mapHandleToInfo)
        if (stored->nOrder == order)
            return group;
    return nullptr;
}

COXSHBListCtrl* COXShortcutBar::GetGroupListCtrl(HSHBGROUP group) const {
    auto it = m_mapHandleToListCtrl.find(group);
    return it == m_mapHandleToListCtrl.end() ? nullptr : it->second;
}

// A foreign child set through SHBIF_CHILDWND takes precedence over the bar's own list.
HWND COXShortcutBar::GetGroupChildWindow(HSHBGROUP group) const {
    StoredInfo* info = Info(group);
    if (!info)
        return nullptr;
    if (info->hwndChild)
        return info->hwndChild;
    COXSHBListCtrl* list = GetGroupListCtrl(group);
    return list ? list->GetSafeHwnd() : nullptr;
}

// type is the LVSIL_ value passed as LVM_SETIMAGELIST's wParam; the previous list is returned, and
// with shared image lists the caller still owns both.
HIMAGELIST COXShortcutBar::SetGroupImageList(HSHBGROUP group, HIMAGELIST images, int type) {
    COXSHBListCtrl* list = GetGroupListCtrl(group);
    if (!list || !list->GetSafeHwnd())
        return nullptr;
    return (HIMAGELIST)list->SendMessage(LVM_SETIMAGELIST, (WPARAM)type, (LPARAM)images);
}

// -1 tells an unknown group, or one without a list window, apart from an empty list.
int COXShortcutBar::GetGroupItemCount(HSHBGROUP group) const {
    COXSHBListCtrl* list = GetGroupListCtrl(group);
    return list && list->GetSafeHwnd() ? list->GetItemCount() : -1;
}

int COXShortcutBar::InsertGroupItem(HSHBGROUP group, UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask,
                                    int image, LPARAM lParam) {
    COXSHBListCtrl* list = GetGroupListCtrl(group);
    if (!list || !list->GetSafeHwnd())
        return -1;
    return list->InsertItem(mask, item, text, state, stateMask, image, lParam);
}

BOOL COXShortcutBar::DeleteGroupItem(HSHBGROUP group, int item) {
    COXSHBListCtrl* list = GetGroupListCtrl(group);
    return list && list->GetSafeHwnd() ? list->DeleteItem(item) : FALSE;
}

// Reads every item, sorts by text with strcmp, case-sensitive and stable so equal texts keep their
// order, then deletes all items and inserts them again in the new order. Texts are read through a
// 256-byte buffer.
BOOL COXShortcutBar::SortGroupItems(HSHBGROUP group) {
    COXSHBListCtrl* list = GetGroupListCtrl(group);
    if (!list || !list->GetSafeHwnd())
        return FALSE;
    struct Item {
        CString text;
        LVITEM lvi;
    };
    std::vector<Item> items;
    int count = list->GetItemCount();
    for (int i = 0; i < count; ++i) {
        char buffer[256] = {0};
        LVITEM lvi{};
        lvi.mask = 0x1F;
        lvi.iItem = i;
        lvi.pszText = buffer;
        lvi.cchTextMax = sizeof buffer;
        lvi.stateMask = (UINT)-1;
        list->GetItem(&lvi);
        // The CString copy keeps the text alive after the stack buffer is reused; on reinsertion
        // the LVITEM's pszText is pointed at it.
        items.push_back({CString(buffer), lvi});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return strcmp(a.text, b.text) < 0; });
    list->DeleteAllItems();
    for (int i = 0; i < (int)items.size(); ++i) {
        LVITEM lvi = items[i].lvi;
        lvi.iItem = i;
        // iItem is renumbered so items are inserted at positions 0, 1, 2 and so on in sorted
        // order.
        lvi.pszText = (LPTSTR)items[i].text.GetString();
        list->InsertItem(&lvi);
    }
    return TRUE;
}

// Getters.

CString COXShortcutBar::GetGroupText(HANDLE group) const {
    StoredInfo* info = Info(group);
    if (!info || !(info->nMask & SHBIF_TEXT) || !info->pszText)
        return CString();
    return CString(info->pszText);
}

// Each getter returns its field only when the record's mask has its bit, else a fixed default: -1
// for image and order, 0 for data, SHB_LARGEICON for view.
int COXShortcutBar::GetGroupImage(HSHBGROUP group) const {
    StoredInfo* info = Info(group);
    return info && (info->nMask & SHBIF_IMAGE) ? info->nImage : -1;
}

// Falls back to the normal image when no expanded image is stored.
int COXShortcutBar::GetGroupImageExpanded(HSHBGROUP group) const {
    StoredInfo* info = Info(group);
    if (info && (info->nMask & SHBIF_IMAGEEXPANDED))
        return info->nImageExpanded;
    return GetGroupImage(group);
}

int COXShortcutBar::GetGroupImage(HANDLE group, BOOL expanded) const {
    return expanded ? GetGroupImageExpanded((HSHBGROUP)group) : GetGroupImage((HSHBGROUP)group);
}

LPARAM COXShortcutBar::GetGroupData(HSHBGROUP group) const {
    StoredInfo* info = Info(group);
    return info && (info->nMask & SHBIF_PARAM) ? info->lParam : 0;
}

int COXShortcutBar::GetGroupOrder(HANDLE group) const {
    StoredInfo* info = Info(group);
    return info && (info->nMask & SHBIF_ORDER) ? info->nOrder : -1;
}

int COXShortcutBar::GetGroupView(HSHBGROUP group) const {
    StoredInfo* info = Info(group);
    return info && (info->nMask & SHBIF_VIEW) ? info->nView : SHB_LARGEICON;
}

LPSHB_DESCRIPTOR COXShortcutBar::GetGroupDescriptor(HSHBGROUP group) const {
    StoredInfo* info = Info(group);
    return info ? info->pDescriptor : nullptr;
}

// Copies the SHB_GROUPINFO part of the record; pszText and pDescriptor still point at the bar's
// own storage, which a later text change, descriptor removal or deletion frees.
BOOL COXShortcutBar::GetGroupInfo(HSHBGROUP group, SHB_GROUPINFO* out) const {
    StoredInfo* info = Info(group);
    if (!info || !out)
        return FALSE;
    *out = *info;
    return TRUE;
}

// The descriptor's header font if set, else the bar's default font; FALSE only for a null output
// or an unknown group.
BOOL COXShortcutBar::GetGroupHeaderFont(HSHBGROUP group, LOGFONT* font) const {
    if (!font || !Info(group))
        return FALSE;
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    if (d && (d->nMask & SHBIF_HDRFONT))
        *font = d->lfHeader;
    else
        ::GetObject(m_font.GetSafeHandle(), sizeof(LOGFONT), font);
    return TRUE;
}

// Returns an HFONT the bar keeps: one font per group is cached with the LOGFONT it was made from
// and remade when the descriptor's header font differs byte for byte. Callers must not delete it;
// DeleteGroup and the destructor do.
HFONT COXShortcutBar::GetGroupHeaderFont(HANDLE handle) const {
    HSHBGROUP group = (HSHBGROUP)handle;
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    if (!d || !(d->nMask & SHBIF_HDRFONT))
        return (HFONT)m_font.GetSafeHandle();
    auto& slot = m_mapHeaderFonts[group];
    if (!slot.second || std::memcmp(&slot.first, &d->lfHeader, sizeof(LOGFONT)) != 0) {
        if (slot.second)
            ::DeleteObject(slot.second);
        slot = {d->lfHeader, ::CreateFontIndirect(&d->lfHeader)};
    }
    return slot.second;
}

// Precedence: the descriptor's text font, then the font the child window reports through
// WM_GETFONT, then the bar's default.
BOOL COXShortcutBar::GetGroupTextFont(HSHBGROUP group, LOGFONT* font) const {
    if (!font || !Info(group))
        return FALSE;
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    if (d && (d->nMask & SHBIF_FONT)) {
        *font = d->lfText;
        return TRUE;
    }
    HWND child = GetGroupChildWindow(group);
    HFONT childFont = child ? (HFONT)::SendMessage(child, WM_GETFONT, 0, 0) : nullptr;
    ::GetObject(childFont ? (HGDIOBJ)childFont : m_font.GetSafeHandle(), sizeof(LOGFONT), font);
    return TRUE;
}

// Header colours fall back to the system button face and button text colours; the list colours
// below fall back to the skin.
COLORREF COXShortcutBar::GetGroupBkColor(HANDLE group) const {
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    return d && (d->nMask & SHBIF_HDRCLRBACK) ? d->clrHeaderBackground : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF COXShortcutBar::GetGroupTextColor(HANDLE group) const {
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    return d && (d->nMask & SHBIF_HDRCLRTEXT) ? d->clrHeaderText : ::GetSysColor(COLOR_BTNTEXT);
}

COLORREF COXShortcutBar::GetGroupListBkColor(HSHBGROUP group) const {
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    if (d && (d->nMask & SHBIF_CLRBACK))
        return d->clrBackground;
    // The skin getter may create the classic skin, so constness is cast away here.
    return const_cast<COXShortcutBar*>(this)->GetShortcutBarSkin()->GetListBackgroundColor(m_hWnd);
}

COLORREF COXShortcutBar::GetGroupListTextColor(HSHBGROUP group) const {
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    if (d && (d->nMask & SHBIF_CLRTEXT))
        return d->clrText;
    return const_cast<COXShortcutBar*>(this)->GetShortcutBarSkin()->GetListTextColor(m_hWnd);
}

// The default format centres single-line text and ends it with an ellipsis when it does not fit.
UINT COXShortcutBar::GetGroupHeaderAlign(HSHBGROUP group) const {
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    return d && (d->nMask & SHBIF_HDRTEXTFMT) ? d->nHeaderTextFormat
                                              : (DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

int COXShortcutBar::GetGroupHeaderHeight(HSHBGROUP group) const {
    LPSHB_DESCRIPTOR d = GetGroupDescriptor(group);
    if (d && (d->nMask & SHBIF_HDRHEIGHT))
        return d->nHeaderHeight;
    // Header style 2 of the skin gets 32-pixel headers.
    return const_cast<COXShortcutBar*>(this)->GetShortcutBarSkin()->GetHeaderStyle() == 2 ? 32
                                                                                          : kDefaultHeaderHeight;
}

// Reads the rectangle RecalcLayout stored; FALSE before the first layout or for an unknown group.
BOOL COXShortcutBar::GetGroupHeaderRect(HSHBGROUP group, RECT* rect) const {
    auto it = m_mapHandleToBoundRect.find(group);
    if (it == m_mapHandleToBoundRect.end() || !rect)
        return FALSE;
    *rect = it->second;
    return TRUE;
}

// Setters.

BOOL COXShortcutBar::SetGroupInfo(HSHBGROUP group, const SHB_GROUPINFO* info, BOOL replace) {
    // Updates a group from info. The order must be an existing position here; the special values
    // InsertGroup takes are refused.
    StoredInfo* stored = Info(group);
    if (!stored || !info)
        return FALSE;
    if (info->nMask & SHBIF_ORDER) {
        if (info->nOrder < 0 || info->nOrder >= GetGroupCount())
            return FALSE;
    }
    if (!VerifyGroupInfo(info))
        return FALSE;
    // Old order and child are saved before the copy, because a replace resets both.
    int oldOrder = stored->nOrder;
    HWND oldChild = stored->hwndChild;
    if (!CopyGroupInfo(stored, info, replace))
        return FALSE;
    // The record keeps an order: if the copy dropped it, the old order is restored unless a new
    // one was given.
    if (!(stored->nMask & SHBIF_ORDER) || replace) {
        if (!(info->nMask & SHBIF_ORDER))
            stored->nOrder = oldOrder;
        stored->nMask |= SHBIF_ORDER;
    }
    // Moving a group swaps orders with the group that held the new position. For example moving
    // the group at order 3 to 1 sets the group at 1 to 3, and the group at 2 keeps its place.
    if ((info->nMask & SHBIF_ORDER) && info->nOrder != oldOrder) {
        // The group at the new order takes the old one.
        for (auto& [g, other] : m_mapHandleToInfo)
            if (g != group && other->nOrder == info->nOrder)
                other->nOrder = oldOrder;
    }
    // Only order and descriptor changes alter header positions or heights, so only they trigger a
    // new layout.
    if (info->nMask & (SHBIF_ORDER | SHBIF_DESCRIPTOR)) {
        RecalcLayout();
        PlaceExpandedChild();
        if (m_hWnd)
            Invalidate();
    }
    // On a changed child the old one is hidden; a new foreign child is bound to the group, while a
    // null one brings back a bar-owned list, reusing the existing list object.
    if (stored->hwndChild != oldChild) {
        if (oldChild && ::IsWindow(oldChild))
            ::ShowWindow(oldChild, SW_HIDE);
        if (stored->hwndChild) {
            ::SendMessage(stored->hwndChild, SHBM_SETSHBGROUP, 0, (LPARAM)group);
        } else {
            // Back to a list of the bar's own: the one made earlier when there is one.
            if (!GetGroupListCtrl(group))
                m_mapHandleToListCtrl[group] = NewListCtrl();
            CreateGroupChildWindow(group);
        }
        PlaceExpandedChild();
    }
    // The child learns which fields changed through the mask of the request, not that of the
    // stored record.
    if (HWND child = GetGroupChildWindow(group))
        ::SendMessage(child, SHBM_GROUPINFOCHANGED, 0, (LPARAM)info->nMask);
    if (m_hWnd)
        RedrawHeader(group);
    return TRUE;
}

BOOL COXShortcutBar::SetGroupText(HSHBGROUP group, LPCTSTR text) {
    SHB_GROUPINFO info;
    // A null text is stored as an empty text rather than removing the text.
    info.pszText = (LPTSTR)(text ? text : "");
    info.nTextMax = (int)strlen(info.pszText);
    info.nMask = SHBIF_TEXT;
    return SetGroupInfo(group, &info);
}

BOOL COXShortcutBar::SetGroupImage(HSHBGROUP group, int image) {
    SHB_GROUPINFO info;
    info.nImage = image;
    info.nMask = SHBIF_IMAGE;
    return SetGroupInfo(group, &info);
}

BOOL COXShortcutBar::SetGroupOrder(HSHBGROUP group, int order) {
    SHB_GROUPINFO info;
    info.nOrder = order;
    info.nMask = SHBIF_ORDER;
    return SetGroupInfo(group, &info);
}

BOOL COXShortcutBar::SetGroupView(HSHBGROUP group, int view) {
    // A null group applies the view to every group; each is tried and the result is TRUE only if
    // all succeed.
    if (!group) {
        BOOL all = TRUE;
        std::vector<HSHBGROUP> groups;
        for (auto& [g, info] : m_mapHandleToInfo)
            groups.push_back(g);
        for (HSHBGROUP g : groups)
            all = SetGroupView(g, view) && all;
        return all;
    }
    SHB_GROUPINFO info;
    info.nView = view;
    info.nMask = SHBIF_VIEW;
    return SetGroupInfo(group, &info);
}

// The descriptor is copied into the group's own object, so the caller keeps ownership of its
// argument.
BOOL COXShortcutBar::SetGroupDescriptor(HSHBGROUP group, const SHB_DESCRIPTOR* descriptor) {
    SHB_GROUPINFO info;
    info.pDescriptor = (LPSHB_DESCRIPTOR)descriptor;
    info.nMask = SHBIF_DESCRIPTOR;
    return SetGroupInfo(group, &info);
}

namespace {
// Reads the group's current descriptor or a default one, lets apply change one field and its bit,
// and stores the result through SetGroupDescriptor, which copies it.
template <class Apply>
BOOL ChangeDescriptor(COXShortcutBar* bar, HSHBGROUP group, Apply apply) {
    // GetGroupInfo with a null output answers FALSE, so a group passes only if it has a descriptor
    // or an order of 0 or more; an unknown group has neither and gets FALSE.
    if (!bar->GetGroupInfo(group, nullptr) && !bar->GetGroupDescriptor(group) && bar->GetGroupOrder(group) < 0)
        return FALSE;
    // Starts from a default-constructed descriptor when the group has none.
    SHB_DESCRIPTOR d;
    if (LPSHB_DESCRIPTOR old = bar->GetGroupDescriptor(group))
        d = *old;
    apply(d);
    return bar->SetGroupDescriptor(group, &d);
}
}  // namespace

BOOL COXShortcutBar::SetGroupListBkColor(HSHBGROUP group, COLORREF colour) {
    return ChangeDescriptor(this, group, [colour](SHB_DESCRIPTOR& d) {
        d.clrBackground = colour;
        d.nMask |= SHBIF_CLRBACK;
    });
}

BOOL COXShortcutBar::SetGroupListTextColor(HSHBGROUP group, COLORREF colour) {
    return ChangeDescriptor(this, group, [colour](SHB_DESCRIPTOR& d) {
        d.clrText = colour;
        d.nMask |= SHBIF_CLRTEXT;
    });
}

BOOL COXShortcutBar::SetGroupBkColor(HSHBGROUP group, COLORREF colour) {
    return ChangeDescriptor(this, group, [colour](SHB_DESCRIPTOR& d) {
        d.clrHeaderBackground = colour;
        d.nMask |= SHBIF_HDRCLRBACK;
    });
}

// Reorders groups with a bubble sort over the current order: a pair is swapped when compare(a, b)
// * direction is positive, so 1 sorts ascending and -1 descending. direction is stored even when
// no sort happens because of fewer than two groups, direction 0 or no function.
BOOL COXShortcutBar::SortGroups(PFNSHBCOMPARE compare, LPARAM lParam, int direction) {
    m_nSortOrder = direction;
    int count = GetGroupCount();
    if (count < 2 || direction == 0 || !compare)
        return TRUE;
    // byOrder[i] is the handle at order i; compare receives handles cast to LPARAM.
    std::vector<HSHBGROUP> byOrder(count);
    for (auto& [g, info] : m_mapHandleToInfo)
        if (info->nOrder >= 0 && info->nOrder < count)
            byOrder[info->nOrder] = g;
    for (int pass = 0; pass < count - 1; ++pass)
        for (int i = 0; i + 1 < count - pass; ++i) {
            LPARAM a = (LPARAM)byOrder[i], b = (LPARAM)byOrder[i + 1];
            if (compare(a, b, lParam) * direction > 0)
                std::swap(byOrder[i], byOrder[i + 1]);
        }
    // Orders are rewritten as 0..count-1 from the sorted array, then layout and the child position
    // follow.
    for (int i = 0; i < count; ++i)
        if (StoredInfo* info = Info(byOrder[i]))
            info->nOrder = i;
    RecalcLayout();
    PlaceExpandedChild();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

// Compares group texts without regard to case; the bar pointer travels through lParam in a stack
// struct that lives only during the call.
BOOL COXShortcutBar::SortGroupsByText(int direction) {
    struct Context {
        const COXShortcutBar* bar;
    } context{this};
    return SortGroups(
        [](LPARAM a, LPARAM b, LPARAM data) -> int {
            const COXShortcutBar* bar = reinterpret_cast<Context*>(data)->bar;
            return strcasecmp(bar->GetGroupText((HSHBGROUP)a), bar->GetGroupText((HSHBGROUP)b));
        },
        (LPARAM)&context, direction);
}

// Layout and painting.

void COXShortcutBar::RecalcLayout() {
    // The rectangles are cleared first, so with no window or no groups the bar has no header and
    // no child area.
    m_rectChildWnd = RECT{};
    m_mapHandleToBoundRect.clear();
    if (!m_hWnd || m_mapHandleToInfo.empty())
        return;
    RECT client{};
    GetClientRect(&client);
    int count = GetGroupCount();
    int y = client.top;
    std::vector<HSHBGROUP> byOrder;
    // Headers are stacked top down in order, separated by m_nGroupMargin, each as wide as the
    // client area.
    for (int order = 0; order < count; ++order) {
        HSHBGROUP group = FindGroupByOrder(order);
        if (!group)
            continue;
        if (!byOrder.empty())
            y += m_nGroupMargin;
        RECT r{client.left, y, client.right, y + GetGroupHeaderHeight(group)};
        m_mapHandleToBoundRect[group] = r;
        byOrder.push_back(group);
        y = r.bottom;
    }
    // space is the client height left below the last header, which the expanded child receives.
    int space = client.bottom - y;
    COXShortcutBarSkin* skin = GetShortcutBarSkin();
    HSHBGROUP expanded = m_hExpandedGroup && Info(m_hExpandedGroup) ? m_hExpandedGroup : nullptr;
    // Stacked skins put the child under the expanded header and push later headers down by space.
    // For example a 200-pixel client, three 18-pixel headers and no margin give space 146; with
    // order 1 expanded, the child spans 36..182 and header 2 moves from 36..54 to 182..200.
    if (skin->m_bStacked) {
        if (expanded) {
            const RECT& header = m_mapHandleToBoundRect[expanded];
            m_rectChildWnd = RECT{client.left, header.bottom, client.right, header.bottom + space};
            int expandedOrder = GetGroupOrder(expanded);
            for (HSHBGROUP g : byOrder)
                if (GetGroupOrder(g) > expandedOrder)
                    ::OffsetRect(&m_mapHandleToBoundRect[g], 0, space);
        }
    } else if (space > 0 && expanded) {
        // Other skins move every header to the bottom and give the child the area ending at the
        // first header's top.
        for (HSHBGROUP g : byOrder)
            ::OffsetRect(&m_mapHandleToBoundRect[g], 0, space);
        int firstTop = m_mapHandleToBoundRect[byOrder.front()].top;
        m_rectChildWnd = RECT{client.left, 25, client.right, firstTop};
    }
    // Margins shrink the child rectangle; if nothing remains it becomes empty, which
    // PlaceExpandedChild and painting read as no child area.
    m_rectChildWnd.left += m_rectChildWndMargins.left;
    m_rectChildWnd.top += m_rectChildWndMargins.top;
    m_rectChildWnd.right -= m_rectChildWndMargins.right;
    m_rectChildWnd.bottom -= m_rectChildWndMargins.bottom;
    if (m_rectChildWnd.right <= m_rectChildWnd.left || m_rectChildWnd.bottom <= m_rectChildWnd.top)
        m_rectChildWnd = RECT{};
}

// Moves the expanded group's child into m_rectChildWnd and shows it, or hides it when that
// rectangle is empty. MoveWindow is told not to repaint, so the whole child is invalidated
// afterwards.
void COXShortcutBar::PlaceExpandedChild() {
    if (!m_hWnd || !m_hExpandedGroup)
        return;
    HWND child = GetGroupChildWindow(m_hExpandedGroup);
    if (!child || !::IsWindow(child))
        return;
    if (::IsRectEmpty(&m_rectChildWnd)) {
        ::ShowWindow(child, SW_HIDE);
        return;
    }
    ::MoveWindow(child, m_rectChildWnd.left, m_rectChildWnd.top, m_rectChildWnd.right - m_rectChildWnd.left,
                 Height(m_rectChildWnd), FALSE);
    ::ShowWindow(child, SW_SHOW);
    ::InvalidateRect(child, nullptr, TRUE);
}

// Called after the default WM_SIZE handling in WindowProc.
void COXShortcutBar::OnSize() {
    RecalcLayout();
    PlaceExpandedChild();
    Invalidate();
}

// Headers and child area are clipped out so only the remaining space is painted, using the
// expanded group's list background colour. The DC state is restored afterwards so the caller's
// clip is unchanged.
void COXShortcutBar::FillBackground(CDC* dc) {
    COXShortcutBarSkin* skin = GetShortcutBarSkin();
    RECT client{};
    GetClientRect(&client);
    int saved = dc->SaveDC();
    for (const auto& [g, r] : m_mapHandleToBoundRect)
        dc->ExcludeClipRect(&r);
    if (!::IsRectEmpty(&m_rectChildWnd))
        dc->ExcludeClipRect(&m_rectChildWnd);
    skin->FillBarBackground(this, dc);
    COLORREF colour = m_hExpandedGroup ? GetGroupListBkColor(m_hExpandedGroup) : skin->GetListBackgroundColor(m_hWnd);
    skin->FillListBackground(dc, client, m_hWnd, TRUE, colour);
    dc->RestoreDC(saved);
}

// A nonzero SHBN_DRAWHEADER answer means the parent drew the header; otherwise the skin draws it.
void COXShortcutBar::DrawHeader(LPDRAWITEMSTRUCT dis) {
    HSHBGROUP group = (HSHBGROUP)(UINT_PTR)dis->itemID;
    if (SendNotify(SHBN_DRAWHEADER, group, -1, (LPARAM)dis))
        return;
    GetShortcutBarSkin()->DrawGroupHeader(dis, this);
}

void COXShortcutBar::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    RECT client{};
    GetClientRect(&client);
    // The child area is excluded because the child paints itself.
    int saved = dc.SaveDC();
    dc.IntersectClipRect(&client);
    if (!::IsRectEmpty(&m_rectChildWnd))
        dc.ExcludeClipRect(&m_rectChildWnd);
    FillBackground(&dc);
    int count = GetGroupCount();
    // Each visible header is drawn into an off-screen bitmap sized to the header with its origin
    // at 0,0 and reaches the screen in one BitBlt. itemID and itemData carry the group handle for
    // the skin and for any parent drawing.
    for (int order = 0; order < count; ++order) {
        HSHBGROUP group = FindGroupByOrder(order);
        auto it = m_mapHandleToBoundRect.find(group);
        if (!group || it == m_mapHandleToBoundRect.end())
            continue;
        RECT r = it->second, meet{};
        if (!::IntersectRect(&meet, &r, &client))
            continue;
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, r.right - r.left, Height(r));
        CBitmap* old = memory.SelectObject(&bitmap);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = 0;
        dis.CtlID = (UINT)::GetDlgCtrlID(m_hWnd);
        dis.itemID = (UINT)(UINT_PTR)group;
        dis.itemData = (ULONG_PTR)group;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = 0x20;
        dis.hwndItem = m_hWnd;
        dis.hDC = memory.GetSafeHdc();
        dis.rcItem = RECT{0, 0, r.right - r.left, Height(r)};
        DrawHeader(&dis);
        dc.BitBlt(r.left, r.top, r.right - r.left, Height(r), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    dc.RestoreDC(saved);
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

void COXShortcutBar::RedrawHeader(HSHBGROUP group) {
    RECT r{};
    if (m_hWnd && GetGroupHeaderRect(group, &r))
        InvalidateRect(&r, FALSE);
}

// place is 2 for the expanded child area, 1 for a header and 3 for anywhere else; the child area
// is tested first, and null is returned for place 3.
HSHBGROUP COXShortcutBar::HitTest(POINT point, int* place) const {
    if (!::IsRectEmpty(&m_rectChildWnd) && ::PtInRect(&m_rectChildWnd, point) && m_hExpandedGroup) {
        if (place)
            *place = 2;
        return m_hExpandedGroup;
    }
    for (const auto& [group, r] : m_mapHandleToBoundRect)
        if (::PtInRect(&r, point)) {
            if (place)
                *place = 1;
            return group;
        }
    if (place)
        *place = 3;
    return nullptr;
}

// Makes group the expanded one and returns the previously expanded group, also when nothing
// changes. A pending hover expand is cancelled first; an unknown group, the current group or a
// nonzero SHBN_GROUPEXPANDING answer leaves everything as it is.
HSHBGROUP COXShortcutBar::AnimateExpand(HSHBGROUP group) {
    if (m_nWaitForAutoExpandID) {
        KillTimer(kHoverTimer);
        m_nWaitForAutoExpandID = 0;
    }
    HSHBGROUP old = m_hExpandedGroup;
    if (group == old || !Info(group))
        return old;
    if (SendNotify(SHBN_GROUPEXPANDING, group))
        return old;
    m_hExpandedGroup = group;
    HWND oldChild = old ? GetGroupChildWindow(old) : nullptr;
    COXShortcutBarSkin* skin = GetShortcutBarSkin();
    int oldOrder = GetGroupOrder(old), newOrder = GetGroupOrder(group);
    // Animation only for stacked skins with SHBS_ANIMATEEXPAND, a previous group and a non-empty
    // child area.
    if (m_hWnd && skin->m_bStacked && (m_dwBarStyle & SHBS_ANIMATEEXPAND) && old && !::IsRectEmpty(&m_rectChildWnd) &&
        oldOrder >= 0 && newOrder >= 0) {
        int h = Height(m_rectChildWnd);
        // n is the number of 20-pixel steps that fit the child height.
        int n = h / 20;
        // Too little room for two steps: no animation.
        if (n >= 2) {
            BOOL up = newOrder > oldOrder;
            int low = std::min(oldOrder, newOrder), high = std::max(oldOrder, newOrder);
            RECT childRect = m_rectChildWnd;
            // Steps move 20 pixels in the first half and 40 pixels, counted as two steps, in the
            // second. For a height of 146, n = 7: steps 0 to 3 move 20 each, step 4 moves 40 and
            // jumps to 6, ending the loop after 120 pixels.
            for (int step = 0; step < n - 1;) {
                int move = step > n / 2 ? 40 : 20;
                step += step > n / 2 ? 2 : 1;
                RECT swept{};
                // Only headers with order above the lower and at most the higher of the two orders
                // slide; they move up when the new group lies below the old one and down
                // otherwise.
                for (auto& [g, r] : m_mapHandleToBoundRect) {
                    int order = GetGroupOrder(g);
                    if (order > low && order <= high) {
                        RECT before = r;
                        ::OffsetRect(&r, 0, up ? -move : move);
                        RECT both{};
                        ::UnionRect(&both, &before, &r);
                        ::UnionRect(&swept, &swept, &both);
                    }
                }
                if (up)
                    childRect.bottom -= move;
                else
                    childRect.top += move;
                // The old child shrinks on the side the sliding headers enter from and is moved
                // only while it still has height; the swept area is repainted at once.
                if (oldChild && ::IsWindow(oldChild) && childRect.bottom > childRect.top)
                    ::MoveWindow(oldChild, childRect.left, childRect.top, childRect.right - childRect.left,
                                 Height(childRect), FALSE);
                ::RedrawWindow(m_hWnd, &swept, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
                ::Sleep((DWORD)(100 / n));
            }
        }
    }
    // The real layout replaces the animated rectangles; the old child is hidden, the new one
    // placed, then SHBN_GROUPEXPANDED is sent.
    RecalcLayout();
    if (oldChild && ::IsWindow(oldChild))
        ::ShowWindow(oldChild, SW_HIDE);
    if (m_hWnd)
        Invalidate();
    PlaceExpandedChild();
    SendNotify(SHBN_GROUPEXPANDED, group);
    return old;
}

// Mouse.

void COXShortcutBar::SetHotGroup(HSHBGROUP group) {
    // Hot state is drawn only by flat buttons, so other styles just record it.
    if (group == m_hHotHandle)
        return;
    HSHBGROUP old = m_hHotHandle;
    m_hHotHandle = group;
    if (m_dwBarStyle & SHBS_FLATGROUPBUTTON) {
        RedrawHeader(old);
        RedrawHeader(group);
    }
}

// Presses a header, committing any header edit first. Non-flat headers expand on press; flat ones
// only show the pressed state and expand on release in OnLButtonUp.
void COXShortcutBar::OnLButtonDown(POINT point) {
    if (m_edit.IsEditing())
        m_edit.FinishEdit(TRUE);
    int place = 0;
    HSHBGROUP group = HitTest(point, &place);
    if (place != 1 || !group)
        return;
    m_hPressedGroup = group;
    if (!(m_dwBarStyle & SHBS_FLATGROUPBUTTON))
        AnimateExpand(group);
    else
        RedrawHeader(group);
    // Unless header dragging is disabled, a drag may start only after the 100 ms timer fires;
    // m_ptDragImage keeps the press point relative to the header so the drag image stays under the
    // mouse at that spot.
    if (!(m_dwBarStyle & SHBS_DISABLEDRAGDROPHEADER)) {
        m_nWaitForDragHeaderID = SetTimer(kDragDelayTimer, 100, nullptr);
        m_hSuspectDragGroup = group;
        RECT r{};
        GetGroupHeaderRect(group, &r);
        m_ptDragImage = POINT{point.x - r.left, point.y - r.top};
    }
}

// Over a header, that header is the target. Elsewhere the dragged header's rectangle is placed
// where the mouse now holds it, and the header overlapping it most wins; none if it lies off the
// client area or wholly inside the child area.
HSHBGROUP COXShortcutBar::DragTargetAt(POINT point) const {
    int place = 0;
    HSHBGROUP over = HitTest(point, &place);
    if (place == 1)
        return over;
    // Over no header: the header sharing the most area with the dragged header's rectangle at the mouse.
    RECT dragged{};
    if (!GetGroupHeaderRect(m_hDragGroup, &dragged))
        return nullptr;
    RECT moved{point.x - m_ptDragImage.x, point.y - m_ptDragImage.y, 0, 0};
    moved.right = moved.left + (dragged.right - dragged.left);
    moved.bottom = moved.top + Height(dragged);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT meet{};
    if (!::IntersectRect(&meet, &moved, &client))
        return nullptr;
    if (!::IsRectEmpty(&m_rectChildWnd) && moved.left >= m_rectChildWnd.left && moved.right <= m_rectChildWnd.right &&
        moved.top >= m_rectChildWnd.top && moved.bottom <= m_rectChildWnd.bottom)
        return nullptr;
    HSHBGROUP best = nullptr;
    // For example a moved 100x18 rectangle overlapping one header by 100x5 and another by 100x13
    // selects the second, 1300 being more than 500.
    long bestArea = 0;
    for (const auto& [g, r] : m_mapHandleToBoundRect) {
        RECT common{};
        if (::IntersectRect(&common, &r, &moved)) {
            long area = (long)(common.right - common.left) * Height(common);
            if (area > bestArea) {
                bestArea = area;
                best = g;
            }
        }
    }
    return best;
}

// Updates the hot header and clears a pressed header once the button is up; while the drag delay
// timer runs, nothing more happens.
void COXShortcutBar::OnMouseMove(UINT keys, POINT point) {
    int place = 0;
    HSHBGROUP over = HitTest(point, &place);
    SetHotGroup(place == 1 ? over : nullptr);
    BOOL down = (keys & MK_LBUTTON) != 0;
    if (!down && m_hPressedGroup && !m_hDragGroup) {
        HSHBGROUP was = m_hPressedGroup;
        m_hPressedGroup = nullptr;
        RedrawHeader(was);
    }
    if (m_nWaitForDragHeaderID)
        return;
    // A drag starts once the delay has passed while the button is still down on the header that
    // was pressed.
    if (!m_hDragGroup && down && m_hSuspectDragGroup && m_hSuspectDragGroup == m_hPressedGroup) {
        m_hDragGroup = m_hSuspectDragGroup;
        m_hSuspectDragGroup = nullptr;
        // The header, painted into an image, follows the mouse over the whole screen.
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        // The drag image is made only with SHBS_DRAWHEADERDRAGIMAGE; with a null window
        // ImageList_DragEnter places it in screen coordinates.
        if (m_dwBarStyle & SHBS_DRAWHEADERDRAGIMAGE) {
            if (m_pDragImage)
                ImageList_Destroy(m_pDragImage);
            m_pDragImage = CreateGroupDragImage(m_hDragGroup);
            if (m_pDragImage && ImageList_BeginDrag(m_pDragImage, 0, m_ptDragImage.x, m_ptDragImage.y))
                ImageList_DragEnter(nullptr, screen.x, screen.y);
        }
        ::SetCapture(m_hWnd);
        // Capture keeps mouse messages coming while the mouse is outside the bar during the drag;
        // the parent learns of the drag together with the hotspot offset.
        SendNotify(SHBN_BEGINDRAGHEADER, m_hDragGroup, -1, (LPARAM)&m_ptDragImage);
        RedrawHeaderUnderDragImage(m_hDragGroup);
    }
    if (m_hDragGroup) {
        if (m_pDragImage) {
            POINT screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            ImageList_DragMove(screen.x, screen.y);
        }
        // The cursor shows no-drop over nothing or over the dragged header itself; only a change
        // of target repaints the two headers involved.
        HSHBGROUP target = DragTargetAt(point);
        ::SetCursor(::LoadCursor(nullptr, !target || target == m_hDragGroup ? IDC_NO : IDC_ARROW));
        if (target != m_hDropHilightGroup) {
            HSHBGROUP old = m_hDropHilightGroup;
            m_hDropHilightGroup = target;
            RedrawHeaderUnderDragImage(old);
            RedrawHeaderUnderDragImage(target);
        }
        return;
    }
    // Hovering over another header with no button down arms the auto-expand timer once per header,
    // and not while a header is being edited.
    if (!down && place == 1 && over != m_hExpandedGroup && (m_dwBarStyle & SHBS_AUTOEXPAND) && !m_hEditGroup &&
        over != m_hSuspectAutoExpandGroup) {
        m_hSuspectAutoExpandGroup = over;
        m_nWaitForAutoExpandID = SetTimer(kHoverTimer, (UINT)m_nWaitForAutoExpandTime, nullptr);
    }
}

// A header repainted while the drag image is up: the image steps aside meanwhile.
void COXShortcutBar::RedrawHeaderUnderDragImage(HSHBGROUP group) {
    if (!group)
        return;
    // The image is hidden with the lock-free call and the header repainted synchronously with
    // UpdateWindow, so the repaint is finished before the image is drawn over it again.
    if (m_pDragImage)
        ImageList_DragShowNolock(FALSE);
    RedrawHeader(group);
    if (m_pDragImage) {
        ::UpdateWindow(m_hWnd);
        ImageList_DragShowNolock(TRUE);
    }
}

// Does nothing when no image exists, so WM_DESTROY and a drop without image can call it.
void COXShortcutBar::EndHeaderDragImage() {
    if (!m_pDragImage)
        return;
    ImageList_DragLeave(nullptr);
    ImageList_EndDrag();
    ImageList_Destroy(m_pDragImage);
    m_pDragImage = nullptr;
}

// A drop on another header, unless the parent vetoes it through SHBN_DROPGROUP, moves the dragged
// group to the target's order, which SetGroupInfo turns into a swap of the two orders.
void COXShortcutBar::OnLButtonUp(POINT point) {
    HSHBGROUP dragged = m_hDragGroup;
    if (dragged) {
        EndHeaderDragImage();
        HSHBGROUP target = m_hDropHilightGroup;
        m_hDragGroup = nullptr;
        m_hDropHilightGroup = nullptr;
        if (target && target != dragged && !SendNotify(SHBN_DROPGROUP, dragged, -1, (LPARAM)target)) {
            SetGroupOrder(dragged, GetGroupOrder(target));
            PlaceExpandedChild();
        }
        Invalidate();
    }
    // Capture is released in every case, also when no drag started.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_nWaitForDragHeaderID) {
        KillTimer(kDragDelayTimer);
        m_nWaitForDragHeaderID = 0;
    }
    m_hSuspectDragGroup = nullptr;
    HSHBGROUP pressed = m_hPressedGroup;
    m_hPressedGroup = nullptr;
    // A flat header expands only if the button is released over the same header it was pressed on.
    if (!dragged && (m_dwBarStyle & SHBS_FLATGROUPBUTTON) && pressed) {
        int place = 0;
        if (HitTest(point, &place) == pressed && place == 1) {
            if (pressed != m_hExpandedGroup)
                AnimateExpand(pressed);
        }
        RedrawHeader(pressed);
    }
}

void COXShortcutBar::OnTimer(UINT_PTR id) {
    // The cursor is read in client coordinates because timer messages carry no position.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    // The drag delay timer only clears its ID; the next mouse move with the button down then
    // starts the drag.
    if (id == kDragDelayTimer) {
        KillTimer(kDragDelayTimer);
        m_nWaitForDragHeaderID = 0;
    } else if (id == kHoverTimer) {
        KillTimer(kHoverTimer);
        m_nWaitForAutoExpandID = 0;
        HSHBGROUP waited = m_hSuspectAutoExpandGroup;
        m_hSuspectAutoExpandGroup = nullptr;
        int place = 0;
        // Expands only if the mouse is still over the header it hovered over when the timer was
        // armed.
        if (waited && HitTest(cursor, &place) == waited && place == 1)
            AnimateExpand(waited);
    } else if (id == kCheckMouseTimer) {
        RECT client{};
        GetClientRect(&client);
        // Inside means within the client area and not covered by another window there, such as a
        // child window.
        BOOL inside = ::PtInRect(&client, cursor) && ::WindowFromPoint([&] {
                          POINT s = cursor;
                          ::ClientToScreen(m_hWnd, &s);
                          return s;
                      }()) == m_hWnd;
        if (!inside) {
            SetHotGroup(nullptr);
            m_hSuspectAutoExpandGroup = nullptr;
        }
        // A pressed header whose button was released outside the bar is reset here, since that
        // release never reached the bar.
        if (m_hPressedGroup && !m_hDragGroup && !(::GetKeyState(VK_LBUTTON) & 0x8000)) {
            HSHBGROUP was = m_hPressedGroup;
            m_hPressedGroup = nullptr;
            RedrawHeader(was);
        }
    }
}

// Header editing.

BOOL COXShortcutBar::EditGroupHeader(HSHBGROUP group) {
    // Header editing needs SHBS_EDITHEADERS; an edit in progress is committed before another
    // starts.
    if (!(m_dwBarStyle & SHBS_EDITHEADERS) || !Info(group))
        return FALSE;
    if (m_hEditGroup && m_edit.IsEditing())
        m_edit.FinishEdit(TRUE);
    CString text = GetGroupText(group);
    // The parent can refuse the edit with a nonzero SHBN_BEGINHEADEREDIT answer; it receives the
    // current text.
    if (SendNotify(SHBN_BEGINHEADEREDIT, group, -1, (LPARAM)text.GetString()))
        return FALSE;
    RECT header{}, client{};
    GetGroupHeaderRect(group, &header);
    GetClientRect(&client);
    // Only a header lying wholly within the client area is edited.
    if (header.left < client.left || header.top < client.top || header.right > client.right ||
        header.bottom > client.bottom)
        return FALSE;
    SHBE_DISPLAY d;
    d.lpText = text.GetString();
    d.rectDisplay = header;
    d.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
    // A selection from 0 to -1 selects the whole text.
    d.ptSelRange[0] = 0;
    d.ptSelRange[1] = -1;
    CFont* font = CFont::FromHandle(GetGroupHeaderFont((HANDLE)group));
    d.pFont = font;
    d.nMask = SHBEIF_TEXT | SHBEIF_RECTDISPLAY | SHBEIF_STYLE | SHBEIF_SELRANGE | SHBEIF_FONT;
    // The group is recorded before StartEdit so OnHeaderEditFinished can find it; on failure it is
    // cleared again.
    m_hEditGroup = group;
    if (!m_edit.StartEdit(&d)) {
        m_hEditGroup = nullptr;
        return FALSE;
    }
    return TRUE;
}

// Clears the edit state first. On OK the typed text is offered through SHBN_ENDHEADEREDIT and
// stored unless the parent answers nonzero; on cancel the parent gets the unchanged text.
LRESULT COXShortcutBar::OnHeaderEditFinished(const NMSHBEDIT* nm) {
    HSHBGROUP group = m_hEditGroup;
    m_hEditGroup = nullptr;
    if (!group || !Info(group))
        return 0;
    if (nm->bOK) {
        CString text;
        m_edit.GetWindowText(text);
        if (!SendNotify(SHBN_ENDHEADEREDIT, group, -1, (LPARAM)text.GetString())) {
            SetGroupText(group, text);
            RedrawHeader(group);
        }
    } else {
        CString text = GetGroupText(group);
        SendNotify(SHBN_ENDHEADEREDIT, group, -1, (LPARAM)text.GetString());
    }
    return 0;
}

// Context menu and commands.

void COXShortcutBar::OnContextMenu(POINT screen) {
    // Opening the menu cancels any pending auto-expand.
    if (m_nWaitForAutoExpandID) {
        KillTimer(kHoverTimer);
        m_nWaitForAutoExpandID = 0;
    }
    POINT point = screen;
    ::ScreenToClient(m_hWnd, &point);
    int place = 0;
    HSHBGROUP group = HitTest(point, &place);
    if (place == 3) {
        // On a child window that is not in the child rectangle: the expanded group still.
        group = nullptr;
    }
    m_hContextMenuGroup = group;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The Add and group items need SHBS_EDITHEADERS; the view items appear whenever a header or
    // the child area was clicked.
    BOOL edit = (m_dwBarStyle & SHBS_EDITHEADERS) != 0;
    if (edit)
        menu.AppendMenu(MF_STRING, SHB_IDMADDNEWGROUP, MenuText(26842, "Add New Group"));
    if (group) {
        if (edit)
            menu.AppendMenu(MF_SEPARATOR);
        // The check marks follow the expanded group's view, which the view commands change, and
        // Small Icons is checked for any view other than large.
        int view = m_hExpandedGroup ? GetGroupView(m_hExpandedGroup) : SHB_LARGEICON;
        menu.AppendMenu(MF_STRING | (view == SHB_LARGEICON ? MF_CHECKED : 0), SHB_IDMLARGEICON,
                        MenuText(26840, "Large Icons"));
        menu.AppendMenu(MF_STRING | (view != SHB_LARGEICON ? MF_CHECKED : 0), SHB_IDMSMALLICON,
                        MenuText(26841, "Small Icons"));
        if (edit) {
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, SHB_IDMREMOVEGROUP, MenuText(26843, "Remove Group"));
            menu.AppendMenu(MF_STRING, SHB_IDMRENAMEGROUP, MenuText(26844, "Rename Group"));
        }
    }
    // The child may add its own items when the click was in its area; then the parent may take
    // over the whole menu with a nonzero SHBN_CONTEXTMENU answer.
    SHBCONTEXTMENU record{&menu, this, group, screen};
    if (place == 2 && group)
        if (HWND child = GetGroupChildWindow(group))
            ::SendMessage(child, SHBM_POPULATECONTEXTMENU, 0, (LPARAM)&record);
    if (SendNotify(SHBN_CONTEXTMENU, group, -1, (LPARAM)&record))
        return;
    // The bar owns the popup, so its commands come back as WM_COMMAND with lParam 0 to WindowProc
    // and reach OnCommandId.
    if (menu.GetMenuItemCount() > 0)
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// View and item commands act on the expanded group; remove and rename act on the group recorded
// when the menu was opened.
void COXShortcutBar::OnCommandId(UINT id) {
    HSHBGROUP expanded = m_hExpandedGroup;
    switch (id) {
        case SHB_IDMLARGEICON:
        case SHB_IDMSMALLICON: {
            int view = id == SHB_IDMLARGEICON ? SHB_LARGEICON : SHB_SMALLICON;
            if (expanded && GetGroupView(expanded) != view) {
                SetGroupView(expanded, view);
                PlaceExpandedChild();
            }
            break;
        }
        case SHB_IDMADDNEWGROUP: {
            // The new group goes last with an empty text, is expanded when there are other groups,
            // and header editing then starts on it.
            HSHBGROUP group = InsertGroup("", -2);
            if (group) {
                if (GetGroupCount() > 1) {
                    RecalcLayout();
                    AnimateExpand(group);
                }
                EditGroupHeader(group);
            }
            break;
        }
        case SHB_IDMREMOVEGROUP:
            if (m_hContextMenuGroup)
                DeleteGroup(m_hContextMenuGroup);
            break;
        case SHB_IDMRENAMEGROUP:
            if (m_hContextMenuGroup)
                EditGroupHeader(m_hContextMenuGroup);
            break;
        case SHB_IDMREMOVEITEM:
        case SHB_IDMRENAMEITEM: {
            COXSHBListCtrl* list = GetGroupListCtrl(expanded);
            // Item commands apply only to the bar's own list, not a foreign child; the selected
            // item is used, else the hot one.
            if (!list || !list->GetSafeHwnd() || GetGroupChildWindow(expanded) != list->GetSafeHwnd())
                break;
            int item = list->GetSelectedItem();
            if (item < 0)
                item = list->GetHotItem();
            if (item < 0)
                break;
            if (id == SHB_IDMREMOVEITEM) {
                list->DeleteItem(item);
            } else {
                list->EnsureVisible(item);
                list->EditLabel(item);
            }
            break;
        }
        default:
            break;
    }
}

// Routes commands to the parent first unless it is another shortcut bar, then this window, then
// the expanded group's child window object, then the application.
BOOL COXShortcutBar::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    CWnd* parent = GetParent();
    if (parent && !DYNAMIC_DOWNCAST(COXShortcutBar, parent) && parent->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (HWND child = m_hExpandedGroup ? GetGroupChildWindow(m_hExpandedGroup) : nullptr) {
        CWnd* wnd = CWnd::FromHandlePermanent(child);
        if (wnd && !DYNAMIC_DOWNCAST(COXShortcutBar, wnd) && wnd->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    }
    if (CWinApp* app = AfxGetApp())
        return app->OnCmdMsg(id, code, extra, handlerInfo);
    return FALSE;
}

// Info tips exist only with SHBS_INFOTIP and only over headers; the group handle is the tool ID,
// and the text is asked for later through TTN_NEEDTEXT, which WindowProc answers.
INT_PTR COXShortcutBar::OnToolHitTest(POINT point, TOOLINFO* info) const {
    if (!(m_dwBarStyle & SHBS_INFOTIP))
        return -1;
    int place = 0;
    HSHBGROUP group = HitTest(point, &place);
    if (place != 1 || !group)
        return -1;
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = (UINT_PTR)group;
        GetGroupHeaderRect(group, &info->rect);
        info->lpszText = LPSTR_TEXTCALLBACK;
    }
    return (INT_PTR)group;
}

// OLE drags over the bar.

LRESULT COXShortcutBar::OnDragOver(SHBDROPTARGETACTION* action) {
    // With SHBS_DISABLEDROPITEM the bar answers 0, not handled. Otherwise the parent may handle
    // the drag; if not, hovering a collapsed header arms the auto-expand timer at a quarter of the
    // normal delay, and the bar itself accepts no drop.
    if (m_dwBarStyle & SHBS_DISABLEDROPITEM)
        return 0;
    if (SendNotify(SHBN_DRAGOVER, nullptr, -1, (LPARAM)action))
        return 1;
    int place = 0;
    HSHBGROUP group = HitTest(action->point, &place);
    if (place == 1 && group && group != m_hExpandedGroup) {
        m_hSuspectAutoExpandGroup = group;
        m_nWaitForAutoExpandID = SetTimer(kHoverTimer, (UINT)(m_nWaitForAutoExpandTime / 4), nullptr);
    }
    action->result = DROPEFFECT_NONE;
    return 1;
}

// Leaving the bar cancels a pending auto-expand unless the parent handled the message.
LRESULT COXShortcutBar::OnDragLeave(SHBDROPTARGETACTION* action) {
    if (m_dwBarStyle & SHBS_DISABLEDROPITEM)
        return 0;
    if (SendNotify(SHBN_DRAGLEAVE, nullptr, -1, (LPARAM)action))
        return 1;
    if (m_nWaitForAutoExpandID) {
        KillTimer(kHoverTimer);
        m_nWaitForAutoExpandID = 0;
    }
    return 1;
}

// Paints the header through DrawHeader into a bitmap of the header's size and puts it in a new
// one-image list, which the caller owns and EndHeaderDragImage destroys; m_bCreatingDragImage is
// set only during that drawing.
HIMAGELIST COXShortcutBar::CreateGroupDragImage(HSHBGROUP group) {
    RECT r{};
    if (!GetGroupHeaderRect(group, &r))
        return nullptr;
    int w = r.right - r.left, h = Height(r);
    HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR32 | ILC_MASK, 1, 1);
    CClientDC screen(this);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    CBitmap* old = memory.SelectObject(&bitmap);
    DRAWITEMSTRUCT dis{};
    dis.itemID = (UINT)(UINT_PTR)group;
    dis.itemData = (ULONG_PTR)group;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = 0x20;
    dis.hwndItem = m_hWnd;
    dis.hDC = memory.GetSafeHdc();
    dis.rcItem = RECT{0, 0, w, h};
    m_bCreatingDragImage = TRUE;
    DrawHeader(&dis);
    m_bCreatingDragImage = FALSE;
    memory.SelectObject(old);
    ImageList_Add(list, bitmap, nullptr);
    return list;
}

LRESULT COXShortcutBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Background erasing is skipped since OnPaint fills the whole client area apart from
            // the child area, which the child paints.
            return TRUE;
        case WM_NCHITTEST:
            // The whole window counts as client area for hit testing.
            return HTCLIENT;
        case WM_SIZE: {
            // Default handling runs first, then the layout follows the new size.
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            OnSize();
            return r;
        }
        case WM_LBUTTONDOWN:
        // A double click is handled as a press.
        case WM_LBUTTONDBLCLK:
            OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove((UINT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_TIMER:
            if (wParam == kDragDelayTimer || wParam == kHoverTimer || wParam == kCheckMouseTimer) {
                OnTimer(wParam);
                return 0;
            }
            break;
        case WM_CONTEXTMENU: {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            OnContextMenu(screen);
            return 0;
        }
        case WM_COMMAND:
            // Only menu commands, with lParam 0, whose IDs lie in the bar's own range are handled
            // here; others take the default routing.
            if (lParam == 0 && LOWORD(wParam) >= SHB_IDMLARGEICON && LOWORD(wParam) <= SHB_IDMRENAMEITEM) {
                OnCommandId(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            // The edit control's finish notification ends a header edit.
            if (hdr->hwndFrom == m_edit.GetSafeHwnd() && hdr->code == SHBEN_FINISHEDIT)
                return OnHeaderEditFinished(reinterpret_cast<NMSHBEDIT*>(lParam));
            // A tooltip asking for text has the group handle as idFrom; the parent fills an
            // SHBINFOTIP, and its text is copied into the tip's fixed buffer, cut to fit and
            // always zero-terminated.
            if ((hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXT) && Info((HSHBGROUP)hdr->idFrom)) {
                auto* tip = reinterpret_cast<NMTTDISPINFO*>(lParam);
                SHBINFOTIP request{};
                request.lpszText = request.szText;
                SendNotify(SHBN_GETHEADERINFOTIP, (HSHBGROUP)hdr->idFrom, -1, (LPARAM)&request);
                const char* text = request.lpszText ? request.lpszText : "";
                strncpy(tip->szText, text, sizeof tip->szText - 1);
                tip->szText[sizeof tip->szText - 1] = 0;
                tip->lpszText = tip->szText;
                return 0;
            }
            break;
        }
        case WM_DESTROY:
            // Timers, drag image and drop registration are torn down before the default destroy
            // handling runs.
            for (UINT_PTR id : {kDragDelayTimer, kHoverTimer, kCheckMouseTimer})
                KillTimer(id);
            m_nWaitForDragHeaderID = m_nWaitForAutoExpandID = m_nCheckMouseIsOverGroupID = 0;
            EndHeaderDragImage();
            m_dropTarget.Revoke();
            break;
        // Entering the bar is handled the same way as moving over it.
        case SHBDTM_DRAGENTER:
        case SHBDTM_DRAGOVER:
            return OnDragOver(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        case SHBDTM_DRAGLEAVE:
            return OnDragLeave(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
