/*
 * A shortcut-bar group's list view that lays out, paints, hit-tests and scrolls its own items,
 * keeping each item's icon, label and row rectangle in view coordinates plus a scroll origin
 * m_ptOrigin. WindowProc sends list-view messages to handlers that let the base list store items
 * and then lay them out again, while geometry queries are answered from the stored rectangles.
 * Mouse moves, clicks and two timers track the pressed, hot and selected items and drive the
 * scroll buttons. Dragging an item packs its text, data, images and owner data into a block in
 * SHB_ITEM_FORMAT, and a drop parses that block back into a new item at the insert mark. Most
 * actions first go out through SendNotify, where a non-zero answer from the bar or owner vetoes or
 * replaces the default.
 */
#include "guilib/controls/OXSHBListCtrl.h"

#include <algorithm>
#include <optional>
#include <span>
#include <cstring>
#include <strings.h>
#include <vector>

#include "guilib/controls/OXShortcutBar.h"
#include "platform/base/GlobalMemory.h"
#include "platform/user/DragImage.h"
#include "platform/framework/gdi/DC.h"
#include "platform/framework/ole/OleDataObject.h"
#include "platform/framework/ole/OleDataSource.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ImageList.h"
#include "platform/user/Resources.h"
#include "platform/user/ToolTip.h"

#include <cairo.h>

IMPLEMENT_DYNAMIC(COXSHBListCtrl, CListCtrl)

namespace {

// Id of the repeat timer behind the scroll buttons, for both button presses and drag auto-scroll.
constexpr UINT_PTR kScrollTimer = 1;
// Id of the timer that keeps watching the cursor so the hot item is cleared once it leaves the
// list.
constexpr UINT_PTR kHoverTimer = 275;
// Vertical space RecalcLayout leaves between one row and the next; the insert mark is drawn inside
// this gap.
constexpr int kItemGap = 6;
// Manhattan distance in pixels the cursor must travel with the left button down, from where it
// pressed an item, before TrackHot starts dragging it.
constexpr int kDragDistance = 9;
constexpr DWORD kUnknownVersion = 0x40000;

DWORD g_comCtlVersion = 0;  // 0: not read yet

// GetKeyState sets the high-order bit while the key or button is down, so this reads the live
// state and not the toggle bit.
BOOL KeyDown(int vk) {
    return (::GetKeyState(vk) & 0x8000) != 0;
}

int Height(const RECT& r) {
    return r.bottom - r.top;
}
int Width(const RECT& r) {
    return r.right - r.left;
}

// Bounded reading of a dropped block.
class BlockReader {
public:
    // Every read first checks the bytes left (m_size - m_at) and, on failure, returns false
    // without moving m_at. So m_at never passes m_size, and a truncated block stops the parse
    // instead of being read beyond its end.
    BlockReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    // Reads four bytes in host order, the same order PutU32 writes them.
    bool U32(DWORD& v) {
        if (m_size - m_at < 4)
            return false;
        std::memcpy(&v, m_data + m_at, 4);
        m_at += 4;
        return true;
    }
    bool Text(CString& text) {
        // Looks for the terminating NUL only within the remaining bytes, so text without one
        // fails. On success m_at moves past the NUL. Example: bytes "ab", NUL, then four data
        // bytes give n = 2, text "ab", and m_at 3, where the next U32 starts.
        const void* end = std::memchr(m_data + m_at, 0, m_size - m_at);
        if (!end)
            return false;
        size_t n = (const BYTE*)end - (m_data + m_at);
        text = CString((LPCTSTR)(m_data + m_at), (int)n);
        m_at += n + 1;
        return true;
    }
    // Hands out a pointer into the block rather than a copy, so the result is only usable while
    // the block's memory stays locked.
    bool Bytes(size_t n, const BYTE*& p) {
        if (m_size - m_at < n)
            return false;
        p = m_data + m_at;
        m_at += n;
        return true;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    // Offset of the next unread byte; every read keeps it at or below m_size.
    size_t m_at = 0;
};

// Appends v's four bytes in host order; BlockReader::U32 reads them back the same way.
void PutU32(std::vector<BYTE>& out, DWORD v) {
    const BYTE* p = (const BYTE*)&v;
    out.insert(out.end(), p, p + 4);
}

// One image of an image list as a stream: width, height, then the pixels as 32-bit BGRA rows.
std::vector<BYTE> WriteOneImage(HIMAGELIST list, int index) {
    // The stream is an 8-byte header and then w*4 bytes per row, leaving out the surface's stride
    // padding. Example: a 32x32 image gives 8 + 32*128 = 4104 bytes. An empty result means the
    // list gave no image, and SetDragItem then leaves that kind out.
    std::vector<BYTE> out;
    cairo_surface_t* image = user::ImageListImage(list, index);
    if (!image)
        return out;
    // Flushing makes any pending drawing visible in the pixel buffer before it is read.
    cairo_surface_flush(image);
    int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    const BYTE* data = cairo_image_surface_get_data(image);
    PutU32(out, (DWORD)w);
    PutU32(out, (DWORD)h);
    // With null pixel data only the header is written, and AppendImage later rejects such a stream
    // for lacking its pixel bytes.
    for (int y = 0; y < h && data; ++y)
        out.insert(out.end(), data + (size_t)y * stride, data + (size_t)y * stride + (size_t)w * 4);
    return out;
}

// Appends an image read from such a stream; -1 when it does not hold one.
int AppendImage(HIMAGELIST list, const BYTE* data, size_t size) {
    BlockReader in(data, size);
    DWORD w = 0, h = 0;
    // Width and height must each lie in 1..1024, so w*h*4 is at most 4 MiB and the size computed
    // below cannot overflow.
    if (!in.U32(w) || !in.U32(h) || w == 0 || h == 0 || w > 1024 || h > 1024)
        return -1;
    const BYTE* pixels = nullptr;
    // The stream must hold all w*h*4 pixel bytes after the header; a shorter one yields -1.
    if (!in.Bytes((size_t)w * h * 4, pixels))
        return -1;
    // The pixel rows become a 32-bit bitmap, which is deleted right after the add whether or not
    // the add succeeded.
    HBITMAP bitmap = ::CreateBitmap((int)w, (int)h, 1, 32, pixels);
    if (!bitmap)
        return -1;
    int index = ImageList_Add(list, bitmap, nullptr);
    ::DeleteObject(bitmap);
    return index;
}

}  // namespace

COXSHBListCtrl::COXSHBListCtrl() {
    // Fills the process-wide version cache at construction, so later checks read the cached value.
    GetComCtlVersion();
}

BEGIN_MESSAGE_MAP(COXSHBListCtrl, CListCtrl)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
ON_MESSAGE(WM_SIZE, OnSizeMessage)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDownMessage)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
ON_MESSAGE(WM_RBUTTONDOWN, OnOtherButtonDownMessage)
ON_MESSAGE(WM_MBUTTONDOWN, OnOtherButtonDownMessage)
ON_MESSAGE(WM_RBUTTONUP, OnRButtonUpMessage)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

COXSHBListCtrl::~COXSHBListCtrl() {
    // Clears the layout, destroys any window still attached, then the drag image and the image
    // lists OnDrop may have created for a list that had none.
    m_mapItemToBoundRect.clear();
    m_mapItemToImageRect.clear();
    m_mapItemToTextRect.clear();
    if (m_hWnd)
        DestroyWindow();
    if (m_pDragImage)
        ImageList_Destroy(m_pDragImage);
    if (m_ilLarge)
        ImageList_Destroy(m_ilLarge);
    if (m_ilSmall)
        ImageList_Destroy(m_ilSmall);
}

// The cache in g_comCtlVersion is shared by every list in the process. The value packs the major
// version in the high word and the minor in the low, so 5.82 is (5 << 16) | 82 = 0x50052.
DWORD COXSHBListCtrl::GetComCtlVersion() {
    if (g_comCtlVersion == 0) {
        g_comCtlVersion = kUnknownVersion;
        // The platform's common controls answer 5.82.
        g_comCtlVersion = (5 << 16) | 82;
    }
    return g_comCtlVersion;
}

// Clears the cache so the next GetComCtlVersion call fills it again.
void COXSHBListCtrl::ResetComCtlVersionForTest() {
    g_comCtlVersion = 0;
}

// Initialise runs only once the base window exists, since it creates a child editor and registers
// this window as a drop target.
BOOL COXSHBListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CListCtrl::Create(style, rect, parent, id))
        return FALSE;
    Initialise();
    return TRUE;
}

void COXSHBListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    // Only a list subclassed after creation sets itself up here; Create does it otherwise.
    if (m_hWnd && ::IsWindowVisible(m_hWnd) >= 0 && !m_edit.GetSafeHwnd()) {
        // Clearing the view-type bits leaves LVS_ICON, whose value is 0, so GetView reports
        // SHB_LARGEICON while no bar is attached.
        LONG_PTR style = ::GetWindowLongPtr(m_hWnd, GWL_STYLE);
        ::SetWindowLongPtr(m_hWnd, GWL_STYLE, style & ~(LONG_PTR)LVS_TYPEMASK);
    }
}

void COXSHBListCtrl::Initialise() {
    // Each step needs m_hWnd: the editor is a child of this list, and the drop target is
    // registered against this window.
    CreateEditControl();
    EnableToolTips(TRUE);
    if (COleDropTarget* target = GetDropTarget())
        target->Register(this);
}

// A second call finds the editor already made and returns TRUE. It is created at zero size without
// WS_VISIBLE, so it stays hidden until EditLabel calls StartEdit.
BOOL COXSHBListCtrl::CreateEditControl() {
    if (m_edit.GetSafeHwnd())
        return TRUE;
    return m_edit.Create(WS_BORDER, RECT{0, 0, 0, 0}, this, 0xFFFF);
}

COleDropSource* COXSHBListCtrl::GetDropSource() {
    // The bar or owner may supply its own drop source by filling the pointer and answering
    // non-zero; otherwise the member source is used, with this list set as its owner.
    COleDropSource* source = nullptr;
    if (SendNotify(SHBN_GETDROPSOURCE, -1, (LPARAM)&source) && source)
        return source;
    m_oleDropSource.SetOwner(this);
    return &m_oleDropSource;
}

COleDropTarget* COXSHBListCtrl::GetDropTarget() {
    // Same pattern as GetDropSource: an owner-supplied target wins, otherwise the member target,
    // which Initialise registers and OnDestroyMessage revokes.
    COleDropTarget* target = nullptr;
    if (SendNotify(SHBN_GETDROPTARGET, -1, (LPARAM)&target) && target)
        return target;
    return &m_oleDropTarget;
}

// Every notification this list raises passes through here. With a live bar it carries the bar's
// group handle; otherwise it goes to the owner window, or the parent when there is none, tagged
// with this control's id. The non-zero answers that callers test are how the receiver vetoes or
// takes over an action.
LRESULT COXSHBListCtrl::SendNotify(UINT code, int item, LPARAM lParam) {
    if (m_pShortcutBar && m_pShortcutBar->GetSafeHwnd())
        return m_pShortcutBar->SendNotify(code, m_hGroup, item, lParam);
    HWND to = ::GetWindow(m_hWnd, GW_OWNER);
    if (!to)
        to = ::GetParent(m_hWnd);
    return SendShortcutBarNotify(to, m_hWnd, (UINT_PTR)::GetDlgCtrlID(m_hWnd), code, m_hGroup, item, lParam);
}

DWORD COXSHBListCtrl::GetBarStyle() const {
    if (m_pShortcutBar)
        return m_pShortcutBar->GetBarStyle();
    // Without a bar the bar flags are rebuilt from the list's own window style and extended style,
    // so the same SHBS_ tests work in both cases.
    DWORD style = (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE);
    DWORD ex = (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    DWORD bar = 0;
    if (style & LVS_EDITLABELS)
        bar |= SHBS_EDITITEMS;
    if (style & LVS_SHOWSELALWAYS)
        bar |= SHBS_SHOWACTIVEALWAYS;
    if (style & LVS_NOSCROLL)
        bar |= SHBS_NOSCROLL;
    if (ex & 0x0400)
        bar |= SHBS_INFOTIP;
    if (ex & 0x0800)
        bar |= SHBS_UNDERLINEHOTITEM;
    return bar;
}

int COXSHBListCtrl::GetView() const {
    if (m_pShortcutBar)
        return m_pShortcutBar->GetGroupView(m_hGroup);
    // Any view type other than small icons counts as large icons.
    return (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_SMALLICON ? SHB_SMALLICON : SHB_LARGEICON;
}

COLORREF COXSHBListCtrl::GetBkColor() const {
    if (m_pShortcutBar)
        return m_pShortcutBar->GetGroupListBkColor(m_hGroup);
    // Calls the base procedure directly instead of sending a message, because SettingMessage
    // answers LVM_GETBKCOLOR with this very method and a sent message would come back here.
    return (COLORREF)const_cast<COXSHBListCtrl*>(this)->CListCtrl::DefWindowProc(LVM_GETBKCOLOR, 0, 0);
}

COLORREF COXSHBListCtrl::GetTextColor() const {
    if (m_pShortcutBar)
        return m_pShortcutBar->GetGroupListTextColor(m_hGroup);
    return (COLORREF)const_cast<COXSHBListCtrl*>(this)->CListCtrl::DefWindowProc(LVM_GETTEXTCOLOR, 0, 0);
}

HFONT COXSHBListCtrl::GetItemFont() const {
    if (m_pShortcutBar) {
        LOGFONT lf{};
        if (m_pShortcutBar->GetGroupTextFont(m_hGroup, &lf)) {
            // One font per list, made again when the group's font changes.
            static thread_local std::map<const COXSHBListCtrl*, std::pair<LOGFONT, HFONT>> fonts;
            auto& slot = fonts[this];
            // The cached LOGFONT is compared bytewise with the group's current one; any difference
            // deletes the old HFONT and creates a new one. Callers must therefore not keep the
            // returned handle across a font change. The cache is per thread and keyed by the
            // list's address.
            if (!slot.second || std::memcmp(&slot.first, &lf, sizeof lf) != 0) {
                if (slot.second)
                    ::DeleteObject(slot.second);
                slot = {lf, ::CreateFontIndirect(&lf)};
            }
            return slot.second;
        }
    }
    // Without a bar, or when the group reports no font, the window's own font is used; it may be
    // null, and callers then select nothing.
    return (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
}

int COXSHBListCtrl::GetItemImage(int item) const {
    LVITEM lvi{};
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = item;
    // Gives -1 when the item does not exist, which RecalcLayout and the drag code treat as having
    // no image.
    if (!const_cast<COXSHBListCtrl*>(this)->CListCtrl::DefWindowProc(LVM_GETITEM, 0, (LPARAM)&lvi))
        return -1;
    return lvi.iImage;
}

void COXSHBListCtrl::RecalcLayout() {
    // Recomputes every item's icon, label and row rectangle in view coordinates, stacking rows
    // from 2 px below the client top. Call it after any change to items, view, font or width,
    // since every geometry answer, hit test and paint reads these maps. The maps and buttons are
    // cleared before the early returns, so a list with no window or no items has no rectangles and
    // no scroll buttons.
    m_mapItemToBoundRect.clear();
    m_mapItemToImageRect.clear();
    m_mapItemToTextRect.clear();
    m_rectTopScrollButton = RECT{};
    m_rectBottomScrollButton = RECT{};
    if (!m_hWnd)
        return;
    int count = GetItemCount();
    if (count == 0)
        return;
    RECT client{};
    GetClientRect(&client);
    int width = Width(client);
    int view = GetView();
    HIMAGELIST images = (HIMAGELIST)CListCtrl::DefWindowProc(LVM_GETIMAGELIST,
                                                             view == SHB_LARGEICON ? LVSIL_NORMAL : LVSIL_SMALL, 0);
    // Text is measured with the same font DrawItem selects, so measured and drawn sizes agree.
    CClientDC dc(this);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = GetItemFont())
        oldFont = ::SelectObject(dc, font);
    int y = client.top + 2;
    for (int i = 0; i < count; ++i) {
        int image = GetItemImage(i);
        int iw = 0, ih = 0;
        // An image index outside the list's range gets a 0x0 icon slot. A valid one gets 3 px of
        // margin on every side, which DrawItem matches by drawing the icon at +3.
        if (images && image >= 0 && image < ImageList_GetImageCount(images)) {
            ImageList_GetIconSize(images, &iw, &ih);
            iw += 6;
            ih += 6;
        }
        CString text = const_cast<COXSHBListCtrl*>(this)->GetItemText(i, 0);
        // Large icons wrap within the width less 4, small icons measure one line; 2 px of padding
        // is then added on each side, which DrawItem takes off again.
        RECT textRect{0, 0, std::max(0, width - 4), 0};
        if (!text.IsEmpty()) {
            UINT flags = view == SHB_LARGEICON ? (DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL) : DT_VCENTER;
            ::DrawText(dc, text, text.GetLength(), &textRect, flags | DT_CALCRECT);
            textRect.right += 4;
            textRect.bottom += 4;
        } else {
            textRect = RECT{};
        }
        RECT imageRect{}, label{};
        // Large-icon example: width 100 and 32x32 icons give a 38x38 slot at x 31..69. A 40x14
        // text becomes 44x18 and is centred under it at x 28..72. Starting at y 2 the row spans
        // 2..58, so the next row starts at 64.
        if (view == SHB_LARGEICON) {
            imageRect.left = (width - iw) / 2;
            imageRect.top = y;
            imageRect.right = imageRect.left + iw;
            imageRect.bottom = y + ih;
            int tw = std::min(Width(textRect), width);
            label.left = (width - tw) / 2;
            label.right = label.left + tw;
            label.top = imageRect.bottom;
            label.bottom = label.top + Height(textRect);
        } else {
            // Small-icon example: 16x16 icons give a 22x22 slot. With an 18 px label the icon is
            // taller, so centre = y + 11 and the label spans y+2..y+20, to the right of the icon
            // from x 24.
            int th = Height(textRect);
            imageRect = RECT{0, y, iw, y + ih};
            if (th > ih)
                ::OffsetRect(&imageRect, 0, (th - ih) / 2);
            label.left = imageRect.right + 2;
            label.right = std::min(label.left + Width(textRect), (LONG)width);
            int centre = th > ih ? y + th / 2 : y + ih / 2;
            label.top = centre - th / 2;
            label.bottom = label.top + th;
        }
        // An item without text gets a zero-size label at its anchor, so LVIR_BOUNDS and HitTest
        // see only its icon.
        if (::IsRectEmpty(&textRect))
            label = RECT{label.left, label.top, label.left, label.top};
        // The row always spans the full client width, so a click anywhere across the row finds the
        // item.
        RECT whole{0, std::min(imageRect.top, label.top), width, std::max(imageRect.bottom, label.bottom)};
        m_mapItemToImageRect[i] = imageRect;
        m_mapItemToTextRect[i] = label;
        m_mapItemToBoundRect[i] = whole;
        y = whole.bottom + kItemGap;
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
    // The scroll buttons depend on the new bottom of the last row, so they are recomputed once
    // layout is done.
    CalculateScrollRects();
}

RECT COXSHBListCtrl::VisibleArea() const {
    // The client rectangle moved into view coordinates: the part of the laid-out rows now showing.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::OffsetRect(&client, m_ptOrigin.x, m_ptOrigin.y);
    return client;
}

void COXSHBListCtrl::CalculateScrollRects() {
    m_rectTopScrollButton = RECT{};
    m_rectBottomScrollButton = RECT{};
    // The top button appears only when scrolled down. The bottom one appears only while the last
    // row's bottom, in client coordinates, lies below the area that ends 2 px above the client
    // bottom. Both sit at the right edge, sized by GetScrollButtonSize.
    if (m_mapItemToBoundRect.empty())
        return;
    RECT client{};
    GetClientRect(&client);
    RECT area{client.left, client.top + 2, client.right, client.bottom - 2};
    SIZE size = GetScrollButtonSize();
    if (m_ptOrigin.y > 0)
        m_rectTopScrollButton = RECT{area.right - size.cx, area.top, area.right, area.top + size.cy};
    int viewBottom = m_mapItemToBoundRect.rbegin()->second.bottom;
    if (viewBottom - m_ptOrigin.y > area.bottom)
        m_rectBottomScrollButton = RECT{area.right - size.cx, area.bottom - size.cy, area.right, area.bottom};
}

BOOL COXSHBListCtrl::GetItemRectangle(int item, UINT code, RECT* rect) const {
    // Returns the requested part in client coordinates by subtracting the scroll origin from the
    // stored view rectangles; FALSE for an item without layout or a null rect. RecalcLayout fills
    // the three maps together, so a hit in the row map means at() on the others finds the item.
    auto whole = m_mapItemToBoundRect.find(item);
    if (whole == m_mapItemToBoundRect.end() || !rect)
        return FALSE;
    const RECT& image = m_mapItemToImageRect.at(item);
    const RECT& text = m_mapItemToTextRect.at(item);
    switch (code) {
        // LVIR_BOUNDS is icon plus label only, while any other code, such as the (UINT)-1 used
        // within this file, gives the whole row with its margins.
        case LVIR_BOUNDS:
            if (::IsRectEmpty(&image))
                *rect = text;
            else if (::IsRectEmpty(&text))
                *rect = image;
            else
                ::UnionRect(rect, &image, &text);
            break;
        case LVIR_ICON:
            *rect = image;
            break;
        case LVIR_LABEL:
            *rect = text;
            break;
        default:
            *rect = whole->second;
            break;
    }
    ::OffsetRect(rect, -m_ptOrigin.x, -m_ptOrigin.y);
    return TRUE;
}

int COXSHBListCtrl::HitTest(POINT point, UINT* flags, BOOL ignoreScrollButtons) const {
    UINT f = 0;
    int item = -1;
    // The scroll buttons are tested first and reported through flags as (UINT)-3 for the top one
    // and (UINT)-4 for the bottom one, with -1 returned; callers compare against these values.
    // With ignoreScrollButtons or SHBS_NOSCROLL they are passed over.
    if (!ignoreScrollButtons && !(GetBarStyle() & SHBS_NOSCROLL)) {
        if (::PtInRect(&m_rectTopScrollButton, point)) {
            if (flags)
                *flags = (UINT)-3;
            return -1;
        }
        if (::PtInRect(&m_rectBottomScrollButton, point)) {
            if (flags)
                *flags = (UINT)-4;
            return -1;
        }
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // A point outside the client only sets the direction bits and never matches an item.
    if (point.x < client.left)
        f |= LVHT_TOLEFT;
    if (point.x >= client.right)
        f |= LVHT_TORIGHT;
    if (point.y < client.top)
        f |= LVHT_ABOVE;
    if (point.y >= client.bottom)
        f |= LVHT_BELOW;
    if (f == 0) {
        // Matching runs in view coordinates against the stored rows. Inside a row the icon wins
        // over the label; a point on neither gets (UINT)-2 inside their union and (UINT)-1
        // elsewhere in the row, and the item is still returned.
        POINT view{point.x + m_ptOrigin.x, point.y + m_ptOrigin.y};
        f = LVHT_NOWHERE;
        for (const auto& [i, whole] : m_mapItemToBoundRect) {
            if (!::PtInRect(&whole, view))
                continue;
            item = i;
            const RECT& image = m_mapItemToImageRect.at(i);
            const RECT& text = m_mapItemToTextRect.at(i);
            RECT both{};
            ::UnionRect(&both, &image, &text);
            if (::PtInRect(&image, view))
                f = LVHT_ONITEMICON;
            else if (::PtInRect(&text, view))
                f = LVHT_ONITEMLABEL;
            else
                f = ::PtInRect(&both, view) ? (UINT)-2 : (UINT)-1;
            break;
        }
    }
    if (flags)
        *flags = f;
    return item;
}

int COXSHBListCtrl::NearestItem(POINT view, int start, BOOL wrap, UINT direction) const {
    // Works in view coordinates. The first row found that spans view.y is returned; failing that,
    // the closest row wholly below (VK_DOWN) or above (VK_UP). Example: rows 2..58 and 64..120
    // with view.y 60 in the gap give item 1 for VK_DOWN (gap 4) and item 0 for VK_UP (gap 2);
    // other directions give -1.
    int count = (int)m_mapItemToBoundRect.size();
    if (count == 0)
        return -1;
    // Candidates run from the item after start to the end, then, with wrap, from 0 up to start; a
    // start of -1 takes every item in order from 0.
    int first = start < 0 ? 0 : start + 1;
    std::vector<int> order;
    for (int i = first; i < count; ++i)
        order.push_back(i);
    if (wrap)
        for (int i = 0; i < first && i < count; ++i)
            order.push_back(i);
    for (int i : order) {
        const RECT& r = m_mapItemToBoundRect.at(i);
        // Only y is compared, so a point left or right of a row still matches it.
        if (::PtInRect(&r, view) || (view.y >= r.top && view.y < r.bottom))
            return i;
    }
    int best = -1, bestDistance = 0;
    for (int i : order) {
        const RECT& r = m_mapItemToBoundRect.at(i);
        int distance = -1;
        if (direction == VK_DOWN && r.top >= view.y)
            distance = r.top - view.y;
        else if (direction == VK_UP && r.bottom <= view.y)
            distance = view.y - r.bottom;
        if (distance >= 0 && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

LRESULT COXSHBListCtrl::OnFindItem(int start, const LVFINDINFO* info) {
    if (!info)
        return -1;
    // Text and data searches walk from start+1 and stop at the end unless LVFI_WRAP is set, which
    // wraps round to start itself. Example: 5 items, start 3, wrap checks 4, 0, 1, 2, 3.
    if (!(info->flags & LVFI_NEARESTXY)) {
        int count = GetItemCount();
        for (int n = 0; n < count; ++n) {
            int i = start + 1 + n;
            if (i >= count) {
                if (!(info->flags & LVFI_WRAP))
                    break;
                i -= count;
            }
            // LVFI_PARAM takes precedence over LVFI_STRING, and a request with neither matches
            // nothing.
            if (info->flags & LVFI_PARAM) {
                if ((LPARAM)GetItemData(i) == info->lParam)
                    return i;
            } else if ((info->flags & LVFI_STRING) && info->psz) {
                CString text = GetItemText(i, 0);
                size_t n2 = strlen(info->psz);
                // Comparison ignores case; LVFI_PARTIAL compares only the search string's length,
                // so "ma" matches "Mail".
                if ((info->flags & LVFI_PARTIAL) ? strncasecmp(text, info->psz, n2) == 0
                                                 : strcasecmp(text, info->psz) == 0)
                    return i;
            }
        }
        return -1;
    }
    // LVFI_NEARESTXY supplies a client point, converted here to view coordinates for NearestItem.
    POINT view{info->pt.x + m_ptOrigin.x, info->pt.y + m_ptOrigin.y};
    return NearestItem(view, start, (info->flags & LVFI_WRAP) != 0, info->vkDirection);
}

int COXSHBListCtrl::TopIndex() const {
    // The first row whose bottom passes below the visible top margin, i.e. the first at least
    // partly showing; -1 with no rows.
    RECT visible = VisibleArea();
    for (const auto& [i, r] : m_mapItemToBoundRect)
        if (r.bottom > visible.top + 2)
            return i;
    return -1;
}

void COXSHBListCtrl::Scroll(int dx, int dy) {
    // The vertical origin is clamped so the view neither goes above the first row nor past the
    // last row plus 2 px. Example: last bottom 500 and client bottom 300 give viewBottom 502 and
    // maxY 202; from origin 190 a dy of 30 stops at 202. The two horizontal steps always leave the
    // x origin at 0.
    if (m_mapItemToBoundRect.empty())
        return;
    RECT client{};
    GetClientRect(&client);
    if (::IsRectEmpty(&client))
        return;
    int viewBottom = m_mapItemToBoundRect.rbegin()->second.bottom + 2;
    int maxY = std::max(0, viewBottom - (int)client.bottom);
    m_ptOrigin.y = std::clamp((int)m_ptOrigin.y + dy, 0, maxY);
    m_ptOrigin.x = std::max(0, (int)m_ptOrigin.x + dx);
    if (m_ptOrigin.x > 0)
        m_ptOrigin.x = 0;
    CalculateScrollRects();
    Invalidate();
}

void COXSHBListCtrl::ScrollStep(BOOL up) {
    // Sets the direction flags read by DrawScrollButtons and OnTimer, scrolls by one row outside a
    // drag, and arms the repeat timer; OnTimer calls this again while the button stays held.
    m_bScrollingUp = up;
    m_bScrollingDown = !up;
    if (!m_bDragDropOperation) {
        int top = TopIndex();
        if (top >= 0) {
            RECT visible = VisibleArea();
            int areaTop = visible.top + 2;
            // Up first reveals the rest of a partly hidden top row, else brings the row above it
            // to 2 px below the top. Down brings the next row to the top, or for the last row
            // scrolls until its bottom meets the visible bottom. Scroll clamps whatever target
            // results.
            const RECT& topRect = m_mapItemToBoundRect[top];
            int target = m_ptOrigin.y;
            if (up) {
                if (topRect.top < areaTop)
                    target = topRect.top - 2;
                else if (top > 0)
                    target = m_mapItemToBoundRect[top - 1].top - 2;
            } else {
                int count = (int)m_mapItemToBoundRect.size();
                if (top + 1 < count)
                    target = m_mapItemToBoundRect[top + 1].top - 2;
                else
                    target = topRect.bottom + 2 - Height(visible);
            }
            Scroll(0, target - m_ptOrigin.y);
        }
    }
    // Held buttons repeat every 200 ms and hover auto-scroll every 400 ms; during a drag both are
    // quartered to 50 or 100 ms, and OnTimer then scrolls by row height instead of calling this
    // again.
    UINT period = m_bAutoScrolling ? 400 : 200;
    if (m_bDragDropOperation)
        period /= 4;
    m_nScrollTimerID = SetTimer(kScrollTimer, period, nullptr);
    ::InvalidateRect(m_hWnd, &m_rectTopScrollButton, FALSE);
    ::InvalidateRect(m_hWnd, &m_rectBottomScrollButton, FALSE);
}

void COXSHBListCtrl::StopButtonScroll() {
    // Resets every scroll flag, auto-scrolling included, so TrackHot may start a fresh hover
    // scroll on the next move.
    if (m_nScrollTimerID)
        KillTimer(kScrollTimer);
    m_nScrollTimerID = 0;
    m_bScrollingUp = m_bScrollingDown = FALSE;
    m_bAutoScrolling = FALSE;
    Invalidate();
}

BOOL COXSHBListCtrl::EnsureVisible(int item) {
    RECT whole{};
    // If the row starts above the area 2 px inside the client it is aligned to that top; otherwise
    // if it ends below that area it is aligned to the bottom. Scroll clamps, so rows near the end
    // may stop short of alignment.
    if (!GetItemRectangle(item, (UINT)-1, &whole))
        return FALSE;
    RECT client{};
    GetClientRect(&client);
    if (whole.top < client.top + 2)
        Scroll(0, whole.top - (client.top + 2));
    else if (whole.bottom > client.bottom - 2)
        Scroll(0, whole.bottom - (client.bottom - 2));
    return TRUE;
}

void COXSHBListCtrl::RedrawItem(int item) {
    RECT r{};
    // Invalid indices such as -1 have no rectangle and are ignored, so callers may pass an old
    // state without checking it.
    if (GetItemRectangle(item, (UINT)-1, &r))
        InvalidateRect(&r, FALSE);
}

int COXSHBListCtrl::SetPressedItem(int item) {
    int old = m_nPressedItem;
    // A non-zero SHBN_SELECTITEM answer keeps the old pressed item; otherwise both items are
    // redrawn for their frames.
    if (old == item || SendNotify(SHBN_SELECTITEM, item))
        return old;
    m_nPressedItem = item;
    RedrawItem(old);
    RedrawItem(item);
    return old;
}

int COXSHBListCtrl::SelectItem(int item) {
    int old = m_nSelectedItem;
    // -1 clears the selection; an out-of-range index returns -1 without notifying, and a non-zero
    // SHBN_ACTIVATEITEM answer vetoes the change.
    if (item < -1 || item >= GetItemCount())
        return -1;
    if (SendNotify(SHBN_ACTIVATEITEM, item))
        return old;
    m_nSelectedItem = item;
    RedrawItem(old);
    RedrawItem(item);
    return old;
}

int COXSHBListCtrl::SetHotItem(int item) {
    int old = m_nHotItem;
    // A non-zero SHBN_HOTITEM answer keeps the old hot item; otherwise it is saved in
    // m_nLastHotItem before the change.
    if (old == item || SendNotify(SHBN_HOTITEM, item))
        return old;
    m_nLastHotItem = old;
    m_nHotItem = item;
    RedrawItem(old);
    RedrawItem(item);
    return old;
}

void COXSHBListCtrl::AfterItemsChanged() {
    RecalcLayout();
    // The whole-window repaint is skipped while m_bDragDropOperation is set.
    if (!m_bDragDropOperation)
        Invalidate();
}

void COXSHBListCtrl::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    RECT client{};
    GetClientRect(&client);
    DWORD style = GetBarStyle();
    // The buttons are painted first and then cut out of the clip region, so the background fill
    // and the rows cannot paint over them.
    if (!(style & SHBS_NOSCROLL)) {
        DrawScrollButtons(&dc);
        if (!::IsRectEmpty(&m_rectTopScrollButton))
            dc.ExcludeClipRect(&m_rectTopScrollButton);
        if (!::IsRectEmpty(&m_rectBottomScrollButton))
            dc.ExcludeClipRect(&m_rectBottomScrollButton);
    }
    COLORREF background = GetBkColor();
    COXShortcutBarSkin* skin = m_pShortcutBar ? m_pShortcutBar->GetShortcutBarSkin() : nullptr;
    if (skin)
        skin->FillListBackground(&dc, client, m_hWnd, FALSE, background);
    else
        dc.FillSolidRect(&client, background);
    // Only rows meeting the client are drawn, each clipped to its own row with the DC state saved
    // and restored, so one item's drawing cannot spill onto its neighbours.
    for (const auto& [i, view] : m_mapItemToBoundRect) {
        RECT r = view;
        ::OffsetRect(&r, -m_ptOrigin.x, -m_ptOrigin.y);
        RECT meet{};
        if (!::IntersectRect(&meet, &r, &client))
            continue;
        int saved = dc.SaveDC();
        dc.IntersectClipRect(&r);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = (UINT)::GetDlgCtrlID(m_hWnd);
        dis.itemID = (UINT)i;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = 0x20;
        dis.hwndItem = m_hWnd;
        dis.hDC = hdc;
        dis.rcItem = r;
        DrawItem(&dis);
        dc.RestoreDC(saved);
    }
    // The insert mark is drawn last, over the rows.
    DrawInsertMark(&dc);
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

void COXSHBListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    int item = (int)dis->itemID;
    // The owner draws the item itself by answering SHBN_DRAWITEM with non-zero. While a drag image
    // is built the owner is skipped and the hot and selected states are ignored, so the image
    // shows the plain item.
    if (!m_bCreatingDragImage && SendNotify(SHBN_DRAWITEM, item, (LPARAM)dis))
        return;
    CDC dc;
    dc.Attach(dis->hDC);
    int saved = dc.SaveDC();
    COLORREF background = GetBkColor();
    DWORD style = GetBarStyle();
    RECT image{}, text{};
    GetItemRectangle(item, LVIR_ICON, &image);
    GetItemRectangle(item, LVIR_LABEL, &text);
    COXShortcutBarSkin* skin = m_pShortcutBar ? m_pShortcutBar->GetShortcutBarSkin() : nullptr;
    BOOL hot = !m_bCreatingDragImage && item == m_nHotItem;
    BOOL selected = !m_bCreatingDragImage && item == m_nSelectedItem && (style & SHBS_SHOWACTIVEALWAYS);
    // A frame around the icon marks a hot item or, with SHBS_SHOWACTIVEALWAYS, the selected one.
    // It is sunken when selected or when pressed with the left button still down, raised
    // otherwise.
    if (!::IsRectEmpty(&image) && (hot || selected)) {
        RECT frame = image;
        ::InflateRect(&frame, -1, -1);
        BOOL sunken = selected || (item == m_nPressedItem && KeyDown(VK_LBUTTON));
        if (skin) {
            skin->DrawItemFrame(&dc, frame, hot, sunken, m_hWnd);
        } else {
            COLORREF light = COXShortcutBar::AdjustColor(background, 64);
            COLORREF dark = COXShortcutBar::AdjustColor(background, -128);
            if (sunken)
                dc.Draw3dRect(&frame, dark, light);
            else
                dc.Draw3dRect(&frame, light, dark);
        }
    }
    if (!::IsRectEmpty(&image)) {
        int view = GetView();
        HIMAGELIST images = (HIMAGELIST)CListCtrl::DefWindowProc(
            LVM_GETIMAGELIST, view == SHB_LARGEICON ? LVSIL_NORMAL : LVSIL_SMALL, 0);
        if (images)
            ImageList_Draw(images, GetItemImage(item), dc, image.left + 3, image.top + 3, ILD_TRANSPARENT);
    }
    if (!::IsRectEmpty(&text)) {
        CString label = GetItemText(item, 0);
        HFONT font = GetItemFont();
        CFont underlined;
        // Hot items under SHBS_UNDERLINEHOTITEM get an underlined copy of the item font, built
        // from its LOGFONT on each draw.
        if (hot && (style & SHBS_UNDERLINEHOTITEM) && font) {
            LOGFONT lf{};
            ::GetObject(font, sizeof lf, &lf);
            lf.lfUnderline = TRUE;
            underlined.CreateFontIndirect(&lf);
            font = underlined;
        }
        if (font)
            ::SelectObject(dc, font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetTextColor());
        RECT r = text;
        ::InflateRect(&r, -2, -2);
        UINT flags = GetView() == SHB_LARGEICON
                         ? (DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS)
                         : (DT_SINGLELINE | DT_VCENTER);
        dc.DrawText(label, &r, flags);
    }
    // RestoreDC puts back the DC's earlier font before the function ends, so the temporary
    // underlined font is no longer selected when its CFont is destroyed.
    dc.RestoreDC(saved);
    dc.Detach();
}

void COXSHBListCtrl::DrawScrollButtons(CDC* dc) {
    // A button looks pushed only while its direction is active, the button is held or auto-scroll
    // runs, and the cursor is over it.
    BOOL down = KeyDown(VK_LBUTTON) || m_bAutoScrolling;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    if (!::IsRectEmpty(&m_rectTopScrollButton)) {
        RECT r = m_rectTopScrollButton;
        UINT state = DFCS_SCROLLUP;
        if (m_bScrollingUp && down && ::PtInRect(&r, cursor))
            state |= DFCS_PUSHED;
        dc->DrawFrameControl(&r, DFC_SCROLL, state);
    }
    if (!::IsRectEmpty(&m_rectBottomScrollButton)) {
        RECT r = m_rectBottomScrollButton;
        UINT state = DFCS_SCROLLDOWN;
        if (m_bScrollingDown && down && ::PtInRect(&r, cursor))
            state |= DFCS_PUSHED;
        dc->DrawFrameControl(&r, DFC_SCROLL, state);
    }
}

RECT COXSHBListCtrl::GetInsertMarkRect(int position) const {
    // Returns, in client coordinates, the band in which DrawInsertMark draws the mark for
    // inserting before position. An empty list gets a 10 px band at the client top; a position at
    // or past the end gets 10 px below the last row.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int count = (int)m_mapItemToBoundRect.size();
    RECT r{};
    if (count == 0) {
        r = RECT{client.left, client.top, client.right, client.top + 10};
        return r;
    }
    if (position >= count) {
        const RECT& last = m_mapItemToBoundRect.at(count - 1);
        r = RECT{last.left, last.bottom, last.right, last.bottom + 10};
    } else if (position <= 0) {
        const RECT& first = m_mapItemToBoundRect.at(0);
        r = RECT{first.left, first.top - kItemGap, first.right, first.top};
        r.bottom = r.top + 10;
        r.top = first.top - 10 + kItemGap - kItemGap;
        // Before the first item the band is 10 px high and ends at the first row's top, moved down
        // to start at 0 when that would be negative.
        r = RECT{first.left, std::max(0, (int)first.top - 10), first.right, std::max(0, (int)first.top - 10) + 10};
    } else {
        // Between items the band is 15 px high and centred just above the item; e.g. at.top 64
        // gives middle 61 and a band of 54..69 across the 6 px gap.
        const RECT& at = m_mapItemToBoundRect.at(position);
        int middle = at.top - kItemGap / 2;
        r = RECT{at.left, middle - 7, at.right, middle - 7 + 15};
    }
    ::OffsetRect(&r, -m_ptOrigin.x, -m_ptOrigin.y);
    return r;
}

void COXSHBListCtrl::DrawInsertMark(CDC* dc) {
    int count = GetItemCount();
    // Positions 0..count draw a mark; -1 means none.
    if (m_nInsertItem < 0 || m_nInsertItem > count)
        return;
    RECT r = GetInsertMarkRect(m_nInsertItem);
    // White on backgrounds near black, black otherwise.
    COLORREF colour = COXShortcutBar::IsColorClose(GetBkColor(), RGB(0, 0, 0), 64) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
    };
    int left = r.left + 1, right = r.right - 2;
    // Before the first item, or in an empty list: a line along the band's top with a 10-row
    // triangle hanging below it at each end.
    if (m_nInsertItem == 0 && count > 0 ? true : count == 0) {
        int y = r.top;
        line(left, y, right + 1, y);
        for (int i = 1; i < 10; ++i) {
            line(left, y + i, left + 10 - i, y + i);
            line(right - 10 + i + 1, y + i, right + 1, y + i);
        }
    } else if (m_nInsertItem == count) {
        int y = r.bottom - 1;
        line(left, y, right + 1, y);
        for (int i = 1; i < 10; ++i) {
            line(left, y - i, left + 10 - i, y - i);
            line(right - 10 + i + 1, y - i, right + 1, y - i);
        }
    } else {
        // Between items: a line through the band's middle with a 7-row arrowhead above and below
        // it at each end.
        int y = (r.top + r.bottom) / 2;
        line(left, y, right + 1, y);
        for (int i = 1; i < 7; ++i) {
            line(left, y - i, left + 7 - i, y - i);
            line(left, y + i, left + 7 - i, y + i);
            line(right - 7 + i + 1, y - i, right + 1, y - i);
            line(right - 7 + i + 1, y + i, right + 1, y + i);
        }
    }
    dc->SelectObject(old);
}

void COXSHBListCtrl::SetInsertPosition(int position) {
    if (position == m_nInsertItem)
        return;
    // Only the old and new bands are invalidated, and UpdateWindow paints them at once.
    RECT old = m_nInsertItem >= 0 ? GetInsertMarkRect(m_nInsertItem) : RECT{};
    m_nInsertItem = position;
    if (!::IsRectEmpty(&old))
        InvalidateRect(&old, FALSE);
    if (position >= 0) {
        RECT now = GetInsertMarkRect(position);
        InvalidateRect(&now, FALSE);
    }
    UpdateWindow();
}

void COXSHBListCtrl::OnLButtonDown(POINT point) {
    UINT flags = 0;
    // Pressing an item records the press point, the item and the point's offset within the item's
    // bounds; TrackHot measures later moves from the press point and DoDragItem uses the offset as
    // the drag image's hot spot. A press on a scroll button starts stepping at once, and anywhere
    // else stops auto-scroll.
    int item = HitTest(point, &flags);
    if (item >= 0) {
        SetPressedItem(item);
        if (!(GetBarStyle() & SHBS_DISABLEDRAGITEM)) {
            m_ptClickedLButton = point;
            m_nClickedItem = item;
            RECT bounds{};
            GetItemRectangle(item, LVIR_BOUNDS, &bounds);
            m_ptDragImage = POINT{point.x - bounds.left, point.y - bounds.top};
        }
    } else if (flags == (UINT)-3 || flags == (UINT)-4) {
        ScrollStep(flags == (UINT)-3);
    } else {
        m_bAutoScrolling = FALSE;
    }
}

void COXSHBListCtrl::OnLButtonUp(POINT point) {
    m_nClickedItem = -1;
    UINT flags = 0;
    int item = HitTest(point, &flags);
    // Selection happens only on release over the same item that was pressed, so pressing one item
    // and releasing on another selects nothing.
    if (item >= 0 && item == m_nPressedItem) {
        int old = SelectItem(item);
        RedrawItem(old);
        RedrawItem(item);
    }
    if (m_bScrollingUp || m_bScrollingDown)
        StopButtonScroll();
}

void COXSHBListCtrl::TrackHot(POINT point, BOOL buttonDown) {
    UINT flags = 0;
    // Runs for real moves and for hover-timer ticks, so the hot item follows the cursor even while
    // the list gets no moves.
    int item = HitTest(point, &flags);
    SetHotItem(item);
    DWORD style = GetBarStyle();
    // A drag starts once, with no drag pending or running. Example: a press at (10,10) and a move
    // to (15,14) give 5 + 4 = 9, which reaches kDragDistance. m_nClickedItem is cleared first so
    // later moves cannot start a second drag.
    if (m_nDragItem < 0 && !m_bDragDropOwner && buttonDown && m_nClickedItem >= 0 &&
        !(style & SHBS_DISABLEDRAGITEM)) {
        int distance = std::abs((int)(point.x - m_ptClickedLButton.x)) + std::abs((int)(point.y - m_ptClickedLButton.y));
        if (distance >= kDragDistance) {
            int dragged = m_nClickedItem;
            m_nClickedItem = -1;
            SetDragItem(dragged);
        }
    }
    // With SHBS_AUTOSCROLL, resting over a scroll button with the button up starts stepping,
    // unless the scroll timer already runs.
    if ((style & SHBS_AUTOSCROLL) && !buttonDown && (flags == (UINT)-3 || flags == (UINT)-4) && !m_nScrollTimerID) {
        m_bAutoScrolling = TRUE;
        ScrollStep(flags == (UINT)-3);
    }
}

void COXSHBListCtrl::OnMouseMove(UINT keys, POINT point) {
    // No hot tracking while a label is being edited or the bar is editing a group.
    if (m_nEditItem >= 0 || (m_pShortcutBar && m_pShortcutBar->GetEditGroup()))
        return;
    // Once the cursor leaves, move messages stop, so the hover timer is what notices it.
    if (!m_nCheckMouseTimerID)
        m_nCheckMouseTimerID = SetTimer(kHoverTimer, 200, nullptr);
    m_bMouseIsOver = TRUE;
    TrackHot(point, (keys & MK_LBUTTON) != 0);
}

void COXSHBListCtrl::OnTimer(UINT_PTR id) {
    if (id == kScrollTimer) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        BOOL up = m_bScrollingUp;
        // Only the active direction's button counts; releasing the button, moving off it, or the
        // button vanishing ends the repeat.
        const RECT& button = up ? m_rectTopScrollButton : m_rectBottomScrollButton;
        BOOL held = KeyDown(VK_LBUTTON) || m_bAutoScrolling || m_bDragDropOperation;
        if ((m_bScrollingUp || m_bScrollingDown) && held && ::PtInRect(&button, cursor)) {
            if (m_bDragDropOperation) {
                // During a drag each tick scrolls by the first row's height plus the gap, or by 1
                // px with no rows.
                int step = !m_mapItemToBoundRect.empty() ? Height(m_mapItemToBoundRect.begin()->second) + kItemGap : 1;
                Scroll(0, up ? -step : step);
            } else {
                ScrollStep(up);
            }
        } else {
            StopButtonScroll();
        }
        return;
    }
    if (id == kHoverTimer) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        RECT client{};
        GetClientRect(&client);
        BOOL down = KeyDown(VK_LBUTTON);
        // The hover timer keeps running while the left button is down, even outside the client.
        if (!::PtInRect(&client, cursor) && !down) {
            KillTimer(kHoverTimer);
            m_nCheckMouseTimerID = 0;
            m_bMouseIsOver = FALSE;
            SetHotItem(-1);
            return;
        }
        if (m_nEditItem < 0)
            TrackHot(cursor, down);
    }
}

void COXSHBListCtrl::SetDragItem(int item) {
    // Builds the item block: NUL-terminated text, the item data as a DWORD, the image count, then
    // per image a zero DWORD, its kind (0 large, 1 small), its byte size and WriteOneImage's
    // stream, and last the owner's extra data size and bytes. OnDrop parses exactly this layout.
    if (item < 0 || item >= GetItemCount())
        return;
    // The owner may change the drag image hot spot through the pointer.
    SendNotify(SHBN_BEGINDRAGITEM, item, (LPARAM)&m_ptDragImage);
    CString text = GetItemText(item, 0);
    std::vector<BYTE> block(text.GetString(), text.GetString() + text.GetLength() + 1);
    PutU32(block, (DWORD)GetItemData(item));
    std::vector<std::pair<DWORD, std::vector<BYTE>>> images;
    int image = GetItemImage(item);
    for (DWORD kind : {0u, 1u}) {
        HIMAGELIST list = (HIMAGELIST)CListCtrl::DefWindowProc(LVM_GETIMAGELIST, kind == 0 ? LVSIL_NORMAL : LVSIL_SMALL, 0);
        if (list && image >= 0 && image < ImageList_GetImageCount(list)) {
            std::vector<BYTE> stream = WriteOneImage(list, image);
            if (!stream.empty())
                images.emplace_back(kind, std::move(stream));
        }
    }
    PutU32(block, (DWORD)images.size());
    for (const auto& [kind, stream] : images) {
        PutU32(block, 0);
        PutU32(block, kind);
        PutU32(block, (DWORD)stream.size());
        block.insert(block.end(), stream.begin(), stream.end());
    }
    SHBADDITIONALDROPDATA extra{0, nullptr};
    // The owner may attach extra bytes, which are copied into the block here.
    SendNotify(SHBN_GETADDITIONALDROPDATA, item, (LPARAM)&extra);
    PutU32(block, extra.lpBuffer ? extra.nBufferLength : 0);
    if (extra.lpBuffer && extra.nBufferLength)
        block.insert(block.end(), (const BYTE*)extra.lpBuffer, (const BYTE*)extra.lpBuffer + extra.nBufferLength);

    // DoDragItem deletes this source on every path.
    auto* source = new COleDataSource;
    // The text also goes out as CF_TEXT so other drop targets can take the plain label.
    HGLOBAL textBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)text.GetLength() + 1);
    if (textBlock) {
        std::memcpy(::GlobalLock(textBlock), text.GetString(), (size_t)text.GetLength() + 1);
        ::GlobalUnlock(textBlock);
        source->CacheGlobalData(CF_TEXT, textBlock);
    }
    HGLOBAL itemBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size());
    if (itemBlock) {
        std::memcpy(::GlobalLock(itemBlock), block.data(), block.size());
        ::GlobalUnlock(itemBlock);
        source->CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormat(SHB_ITEM_FORMAT), itemBlock);
    }
    m_nDragItem = item;
    // Posting lets the current mouse message finish before DoDragDrop's loop starts; m_nDragItem
    // marks the drag as pending so TrackHot starts no other.
    PostMessage(SHBM_DODRAGITEM, (WPARAM)item, (LPARAM)source);
}

void COXSHBListCtrl::DoDragItem(int item, COleDataSource* source) {
    // A non-zero SHBN_BEGINDRAGDROPITEM answer cancels the drag.
    if (SendNotify(SHBN_BEGINDRAGDROPITEM, item, (LPARAM)source)) {
        m_nDragItem = -1;
        delete source;
        return;
    }
    SetPressedItem(-1);
    // m_bDragDropOwner tells this list's drop handlers that the drag came from here: they move the
    // drag image, and OnDrop leaves m_nInsertItem set so the code after DoDragDrop can see where
    // the copy went.
    m_bDragDropOwner = TRUE;
    HWND self = m_hWnd;
    if (GetBarStyle() & SHBS_DRAWITEMDRAGIMAGE) {
        if (m_pDragImage)
            ImageList_Destroy(m_pDragImage);
        m_pDragImage = CreateItemDragImage(item, nullptr);
        if (m_pDragImage && !ImageList_BeginDrag(m_pDragImage, 0, m_ptDragImage.x, m_ptDragImage.y)) {
            ImageList_Destroy(m_pDragImage);
            m_pDragImage = nullptr;
        }
    }
    COleDropSource* dropSource = GetDropSource();
    DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, dropSource);
    // The window may be destroyed while DoDragDrop runs; then only the source is freed and no
    // member is touched.
    if (!::IsWindow(self)) {
        delete source;
        return;
    }
    // A move deletes the original after the drop inserted the copy. Example: item 3 dropped at
    // position 1 now sits at 4, so index 4 is deleted; dropped at position 5 it stays at 3. A drop
    // elsewhere leaves m_nInsertItem at -1 after OnDragLeave.
    if (effect == DROPEFFECT_MOVE) {
        int index = item;
        // A drop into this same list at or before the old place moved it down by one.
        if (m_nInsertItem >= 0 && m_nInsertItem <= item)
            ++index;
        DeleteItem(index);
    }
    m_nInsertItem = -1;
    m_bDragDropOwner = FALSE;
    m_nDragItem = -1;
    if (m_pDragImage) {
        ImageList_EndDrag();
        ImageList_Destroy(m_pDragImage);
        m_pDragImage = nullptr;
    }
    delete source;
    Invalidate();
    // A button-up at the cursor with the live Shift and Ctrl state lets OnLButtonUp clear the
    // click and stop any button scroll.
    WPARAM keys = (KeyDown(VK_SHIFT) ? MK_SHIFT : 0) | (KeyDown(VK_CONTROL) ? MK_CONTROL : 0);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(cursor.x, cursor.y));
    SendNotify(SHBN_ENDDRAGDROPITEM, -1, (LPARAM)effect);
}

LRESULT COXSHBListCtrl::OnDragEnter(SHBDROPTARGETACTION* action) {
    // All four drop handlers return 0 under SHBS_DISABLEDROPITEM; a non-zero notification answer
    // means the owner handled the event.
    if (GetBarStyle() & SHBS_DISABLEDROPITEM)
        return 0;
    m_bDragDropOperation = TRUE;
    SetHotItem(-1);
    if (SendNotify(SHBN_DRAGENTER, -1, (LPARAM)action))
        return 1;
    // The drag image is shown only for drags this list started.
    if (m_bDragDropOwner && m_pDragImage) {
        POINT screen = action->point;
        ::ClientToScreen(m_hWnd, &screen);
        ImageList_DragEnter(nullptr, screen.x, screen.y);
    }
    return OnDragOver(action);
}

HIMAGELIST COXSHBListCtrl::CreateItemDragImage(int item, POINT* origin) {
    // Renders one item, at its LVIR_BOUNDS size, onto a background-filled bitmap and returns it as
    // a one-image list; origin gets the bounds' top-left in client coordinates. An invalid index
    // or empty bounds gives nullptr.
    RECT bound{};
    if (item < 0 || item >= GetItemCount() || !GetItemRectangle(item, LVIR_BOUNDS, &bound) || ::IsRectEmpty(&bound))
        return nullptr;
    const int w = bound.right - bound.left, h = bound.bottom - bound.top;
    HDC screen = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP pixels = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, pixels);
    RECT all{0, 0, w, h};
    ::SetBkColor(memory, GetBkColor());
    ::ExtTextOut(memory, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    // The item draws in client coordinates: the image's origin is its top-left.
    ::SetViewportOrgEx(memory, -bound.left, -bound.top, nullptr);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = (UINT)::GetDlgCtrlID(m_hWnd);
    dis.itemID = (UINT)item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_hWnd;
    dis.hDC = memory;
    dis.rcItem = bound;
    // The flag makes DrawItem skip the owner's drawing and the hot and selected states.
    m_bCreatingDragImage = TRUE;
    DrawItem(&dis);
    m_bCreatingDragImage = FALSE;
    ::SetViewportOrgEx(memory, 0, 0, nullptr);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, screen);
    HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR32, 1, 0);
    // An add that does not land at index 0 discards the list, so callers get either nullptr or one
    // image.
    if (list && ImageList_Add(list, pixels, nullptr) != 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    ::DeleteObject(pixels);
    if (list && origin)
        *origin = POINT{bound.left, bound.top};
    return list;
}

LRESULT COXSHBListCtrl::OnDragOver(SHBDROPTARGETACTION* action) {
    if (GetBarStyle() & SHBS_DISABLEDROPITEM)
        return 0;
    if (SendNotify(SHBN_DRAGOVER, -1, (LPARAM)action))
        return 1;
    if (m_bDragDropOwner && m_pDragImage) {
        POINT screen = action->point;
        ::ClientToScreen(m_hWnd, &screen);
        ImageList_DragMove(screen.x, screen.y);
    }
    // Without item-format data the effect stays NONE and no mark is shown.
    DROPEFFECT effect = DROPEFFECT_NONE;
    int position = -1;
    CLIPFORMAT format = (CLIPFORMAT)::RegisterClipboardFormat(SHB_ITEM_FORMAT);
    POINT point = action->point;
    RECT client{};
    GetClientRect(&client);
    if (action->pDataObject && action->pDataObject->IsDataAvailable(format)) {
        // Ctrl copies; otherwise the item moves.
        effect = (action->dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        int count = GetItemCount();
        POINT view{point.x + m_ptOrigin.x, point.y + m_ptOrigin.y};
        // Above the first row inserts at 0 and below the last at count. In between, NearestItem
        // with VK_DOWN picks the row under the point, or the next row in a gap, and the item goes
        // before it. Example: rows 2..58 and 64..120 with the point at y 60 give position 1.
        if (count == 0 || m_mapItemToBoundRect.empty() || view.y < m_mapItemToBoundRect.at(0).top) {
            position = 0;
        } else if (view.y >= m_mapItemToBoundRect.rbegin()->second.bottom) {
            position = count;
        } else {
            position = NearestItem(view, -1, FALSE, VK_DOWN);
            if (position < 0)
                position = count;
        }
    }
    SetInsertPosition(position);
    // Auto-scrolling near the edges.
    if (point.y >= client.top + 2 && point.y < client.top + 8 && m_ptOrigin.y > 0) {
        if (!m_nScrollTimerID)
            ScrollStep(TRUE);
    } else if (point.y > client.bottom - 8 && !::IsRectEmpty(&m_rectBottomScrollButton)) {
        if (!m_nScrollTimerID)
            ScrollStep(FALSE);
    } else if (m_nScrollTimerID) {
        KillTimer(kScrollTimer);
        m_nScrollTimerID = 0;
        m_bScrollingUp = m_bScrollingDown = FALSE;
    }
    // The chosen effect goes back to the drop target through action->result.
    action->result = effect;
    return 1;
}

LRESULT COXSHBListCtrl::OnDragLeave(SHBDROPTARGETACTION* action) {
    if (GetBarStyle() & SHBS_DISABLEDROPITEM)
        return 0;
    SendNotify(SHBN_DRAGLEAVE, -1, (LPARAM)action);
    if (m_bDragDropOwner && m_pDragImage)
        ImageList_DragLeave(nullptr);
    // Leaving clears the mark, the drag scroll and the drop-operation flag; for this list's own
    // drag the drag image is hidden first.
    SetInsertPosition(-1);
    if (m_nScrollTimerID) {
        KillTimer(kScrollTimer);
        m_nScrollTimerID = 0;
    }
    m_bScrollingUp = m_bScrollingDown = FALSE;
    m_bDragDropOperation = FALSE;
    return 1;
}

LRESULT COXSHBListCtrl::OnDrop(SHBDROPTARGETACTION* action) {
    if (GetBarStyle() & SHBS_DISABLEDROPITEM)
        return 0;
    if (SendNotify(SHBN_DROP, -1, (LPARAM)action))
        return 1;
    m_bDragDropOperation = FALSE;
    if (m_nScrollTimerID) {
        KillTimer(kScrollTimer);
        m_nScrollTimerID = 0;
    }
    int position = m_nInsertItem;
    action->result = FALSE;
    BOOL fromHere = m_bDragDropOwner;
    // For a drop from elsewhere this list ends the operation and clears the mark itself. For its
    // own drag DoDragItem does that after DoDragDrop returns, and still needs m_nInsertItem.
    auto finish = [&](BOOL ok) {
        if (!fromHere) {
            m_nInsertItem = -1;
            SendNotify(SHBN_ENDDRAGDROPITEM, -1, ok ? (LPARAM)action->dropEffect : 0);
        }
        Invalidate();
        return 1;
    };
    // A drop needs a copy or move effect and an insert position.
    if (!(action->dropEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) || position < 0)
        return finish(FALSE);
    CLIPFORMAT format = (CLIPFORMAT)::RegisterClipboardFormat(SHB_ITEM_FORMAT);
    HGLOBAL block = action->pDataObject ? action->pDataObject->GetGlobalData(format) : nullptr;
    if (!block)
        return finish(FALSE);
    SIZE_T size = ::GlobalSize(block);
    const BYTE* data = (const BYTE*)::GlobalLock(block);
    BlockReader in(data, size);
    CString text;
    DWORD itemData = 0, imageCount = 0;
    // Text, item data, an image count of at most 2, then per image a kind of at most 1 and a byte
    // count that fits the block, then the extra data. Any failure frees the block and ends with
    // nothing inserted.
    bool ok = data && in.Text(text) && in.U32(itemData) && in.U32(imageCount) && imageCount <= 2;
    struct Stream {
        DWORD kind;
        const BYTE* bytes;
        DWORD size;
    };
    std::vector<Stream> streams;
    for (DWORD i = 0; ok && i < imageCount; ++i) {
        DWORD zero = 0, kind = 0, n = 0;
        const BYTE* bytes = nullptr;
        ok = in.U32(zero) && in.U32(kind) && in.U32(n) && in.Bytes(n, bytes) && kind <= 1;
        if (ok)
            streams.push_back({kind, bytes, n});
    }
    DWORD extraSize = 0;
    const BYTE* extra = nullptr;
    ok = ok && in.U32(extraSize) && in.Bytes(extraSize, extra);
    if (!ok) {
        ::GlobalUnlock(block);
        ::GlobalFree(block);
        return finish(FALSE);
    }
    int image = -1;
    for (const Stream& s : streams) {
        // When the list has no image list of that kind, one is made at the stream's own size,
        // attached and kept in m_ilLarge or m_ilSmall for the destructor. If both streams are
        // added, the later, small-icon index is the one the item gets.
        int which = s.kind == 0 ? LVSIL_NORMAL : LVSIL_SMALL;
        HIMAGELIST list = (HIMAGELIST)CListCtrl::DefWindowProc(LVM_GETIMAGELIST, which, 0);
        if (!list) {
            HIMAGELIST& own = s.kind == 0 ? m_ilLarge : m_ilSmall;
            if (!own) {
                BlockReader size2(s.bytes, s.size);
                DWORD w = 0, h = 0;
                if (size2.U32(w) && size2.U32(h) && w && h && w <= 1024 && h <= 1024)
                    own = ImageList_Create((int)w, (int)h, ILC_COLOR32 | ILC_MASK, 4, 4);
            }
            list = own;
            if (list)
                CListCtrl::DefWindowProc(LVM_SETIMAGELIST, which, (LPARAM)list);
        }
        if (list) {
            int added = AppendImage(list, s.bytes, s.size);
            if (added >= 0)
                image = added;
        }
    }
    LVITEM lvi{};
    lvi.mask = LVIF_TEXT;
    lvi.iItem = position;
    lvi.pszText = (LPTSTR)text.GetString();
    if (image >= 0) {
        lvi.mask |= LVIF_IMAGE;
        lvi.iImage = image;
    }
    // Item data is kept only for drops from this same list.
    if (fromHere) {
        lvi.mask |= LVIF_PARAM;
        lvi.lParam = (LPARAM)itemData;
    }
    // InsertItem passes through ItemMessage, which notifies SHBN_INSERTITEM and lays the list out
    // again.
    int inserted = InsertItem(&lvi);
    // The extra data points into the locked block, so it is valid only during the notification.
    if (inserted >= 0 && extraSize > 0) {
        SHBADDITIONALDROPDATA additional{extraSize, (void*)extra};
        SendNotify(SHBN_HANDLEADDITIONALDROPDATA, inserted, (LPARAM)&additional);
    }
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    action->result = inserted >= 0;
    return finish(inserted >= 0);
}

BOOL COXSHBListCtrl::EditLabel(int item) {
    // Editing needs SHBS_EDITITEMS and a valid item; a running edit is committed first, and a
    // non-zero SHBN_BEGINITEMEDIT answer refuses.
    if (!(GetBarStyle() & SHBS_EDITITEMS) || item < 0 || item >= GetItemCount())
        return FALSE;
    if (m_nEditItem >= 0 && m_edit.IsEditing())
        m_edit.FinishEdit(TRUE);
    CString text = GetItemText(item, 0);
    if (SendNotify(SHBN_BEGINITEMEDIT, item, (LPARAM)text.GetString()))
        return FALSE;
    RECT label{};
    GetItemRectangle(item, LVIR_LABEL, &label);
    RECT client{};
    GetClientRect(&client);
    int view = GetView();
    if (::IsRectEmpty(&label)) {
        // A blank text measured under (or beside) the image.
        RECT image{};
        GetItemRectangle(item, LVIR_ICON, &image);
        CClientDC dc(this);
        HGDIOBJ old = GetItemFont() ? ::SelectObject(dc, GetItemFont()) : nullptr;
        SIZE blank{};
        ::GetTextExtentPoint32(dc, " ", 1, &blank);
        if (old)
            ::SelectObject(dc, old);
        // The space's extent plus 2 px on each side, and 4 px of height, sizes the box under or
        // beside the icon.
        if (view == SHB_LARGEICON) {
            int centre = (client.left + client.right) / 2;
            label = RECT{centre - blank.cx / 2 - 2, image.bottom, centre + blank.cx / 2 + 2, image.bottom + blank.cy + 4};
        } else {
            label = RECT{image.right + 2, image.top, image.right + 2 + blank.cx + 4, image.top + blank.cy + 4};
        }
    }
    RECT visible{client.left, client.top + 2, client.right, client.bottom - 2};
    // Only a label wholly inside the visible area, inset 2 px at top and bottom, is edited; a
    // scrolled-off item needs EnsureVisible first.
    if (label.left < visible.left || label.top < visible.top || label.right > visible.right ||
        label.bottom > visible.bottom)
        return FALSE;
    if (view == SHB_SMALLICON)
        ::OffsetRect(&label, -2, 0);
    SHBE_DISPLAY d;
    d.lpText = text.GetString();
    d.rectDisplay = label;
    d.ptSelRange[0] = 0;
    d.ptSelRange[1] = -1;
    // The editor starts with the whole text selected (0 to -1) and grows while typing, up to
    // rectMax.
    d.nMask = SHBEIF_TEXT | SHBEIF_RECTDISPLAY | SHBEIF_SELRANGE | SHBEIF_STYLE | SHBEIF_RECTMAX | SHBEIF_ENLARGE;
    d.bEnlargeAsTyping = TRUE;
    CFont* font = GetItemFont() ? CFont::FromHandle(GetItemFont()) : nullptr;
    if (font) {
        d.pFont = font;
        d.nMask |= SHBEIF_FONT;
    }
    // Large icons: a centred multi-line box at least 10 px wide that may grow to the full width
    // and down to the client bottom. Small icons: one scrolling line that may grow right to the
    // client edge, at least 10 px high.
    if (view == SHB_LARGEICON) {
        d.dwStyle = WS_BORDER | ES_CENTER | ES_MULTILINE;
        int width = std::max(10, (int)(label.right - label.left));
        d.rectMax = RECT{client.left, label.top, client.right, client.bottom};
        if (label.right - label.left < width)
            d.rectDisplay.right = d.rectDisplay.left + width;
    } else {
        d.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
        d.rectMax = RECT{label.left, label.top, client.right, std::max(label.bottom, label.top + 10)};
    }
    // rectMax is never narrower than the display rectangle.
    if (d.rectMax.right < d.rectDisplay.right)
        d.rectMax.right = d.rectDisplay.right;
    // m_nEditItem marks the edit in progress: mouse moves and the hover timer stop hot tracking
    // while it is set, and OnEditFinished reads it to know which item to rename.
    m_nEditItem = item;
    if (!m_edit.StartEdit(&d)) {
        m_nEditItem = -1;
        return FALSE;
    }
    return TRUE;
}

LRESULT COXSHBListCtrl::OnEditFinished(const NMSHBEDIT* nm) {
    int item = m_nEditItem;
    // The text is applied only when confirmed and not vetoed by SHBN_ENDITEMEDIT; the edit state
    // ends either way.
    if (nm->bOK && item >= 0) {
        CString text;
        m_edit.GetWindowText(text);
        if (!SendNotify(SHBN_ENDITEMEDIT, item, (LPARAM)text.GetString()))
            SetItemText(item, 0, text);
    }
    m_nEditItem = -1;
    return 0;
}

INT_PTR COXSHBListCtrl::OnToolHitTest(POINT point, TOOLINFO* info) const {
    // Tool ids are item + 1, so item 0 does not give id 0; ChildNotifyMessage subtracts 1 to find
    // the item. Scroll buttons and empty space give no tip, and the text comes by callback.
    if (!(GetBarStyle() & SHBS_INFOTIP))
        return -1;
    UINT flags = 0;
    int item = HitTest(point, &flags, FALSE);
    if (item < 0 || flags == (UINT)-3 || flags == (UINT)-4)
        return -1;
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = (UINT_PTR)(item + 1);
        GetItemRectangle(item, LVIR_BOUNDS, &info->rect);
        info->lpszText = LPSTR_TEXTCALLBACK;
    }
    return item + 1;
}

// The list's own messages (the bar's, the drop target's, its children's notifications and the list
// messages it answers itself) are decided here, before the list control; every other message goes to the
// base, whose message map (a derived class's first) handles the window and mouse messages.
LRESULT COXSHBListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (COXSHBListCtrl::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kOwn[] = {&COXSHBListCtrl::BarMessage, &COXSHBListCtrl::DropMessage,
                                       &COXSHBListCtrl::ChildNotifyMessage};
    static constexpr Handler kList[] = {&COXSHBListCtrl::ItemMessage, &COXSHBListCtrl::GeometryMessage,
                                        &COXSHBListCtrl::SettingMessage};
    // Messages in the list-view range try only the item, geometry and setting handlers; all others
    // try only the bar, drop and child handlers. The first handler that returns a value ends the
    // search.
    const bool list = message >= LVM_FIRST && message < LVM_FIRST + 0x100;
    for (Handler h : list ? std::span<const Handler>(kList) : std::span<const Handler>(kOwn))
        if (std::optional<LRESULT> r = (this->*h)(message, wParam, lParam))
            return *r;
    return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---- Window and mouse messages (message map)

LRESULT COXSHBListCtrl::OnPaintMessage(WPARAM, LPARAM) {
    OnPaint();
    return 0;
}

LRESULT COXSHBListCtrl::OnEraseBkgndMessage(WPARAM, LPARAM) {
    return TRUE;  // the paint fills every pixel
}

LRESULT COXSHBListCtrl::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
    // The base handles the resize first, then layout runs with the new width.
    LRESULT r = DefWindowProc(WM_SIZE, wParam, lParam);
    RecalcLayout();
    Invalidate();
    return r;
}

LRESULT COXSHBListCtrl::OnLButtonDownMessage(WPARAM, LPARAM lParam) {
    OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT COXSHBListCtrl::OnLButtonUpMessage(WPARAM, LPARAM lParam) {
    OnLButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT COXSHBListCtrl::OnOtherButtonDownMessage(WPARAM, LPARAM) {
    return 0;  // the right and middle buttons neither select nor press
}

LRESULT COXSHBListCtrl::OnRButtonUpMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(WM_RBUTTONUP, wParam, lParam);
    if (GetComCtlVersion() < 0x40047) {
        // WM_CONTEXTMENU carries screen coordinates, so the point is converted before posting;
        // this happens only when the cached version is below the threshold.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(m_hWnd, &p);
        PostMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(p.x, p.y));
    }
    return r;
}

LRESULT COXSHBListCtrl::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    OnMouseMove((UINT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT COXSHBListCtrl::OnTimerMessage(WPARAM wParam, LPARAM lParam) {
    // Only this list's two timers are handled here; any other id goes to the default procedure.
    if (wParam == kScrollTimer || wParam == kHoverTimer) {
        OnTimer(wParam);
        return 0;
    }
    return DefWindowProc(WM_TIMER, wParam, lParam);
}

LRESULT COXSHBListCtrl::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    // Timers are killed and the drop target revoked while the window still exists.
    KillTimer(kScrollTimer);
    KillTimer(kHoverTimer);
    m_nScrollTimerID = m_nCheckMouseTimerID = 0;
    m_oleDropTarget.Revoke();
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}

// ---- The list's own messages

// The in-place editor's end and the items' tool tips.
std::optional<LRESULT> COXSHBListCtrl::ChildNotifyMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY)
        return std::nullopt;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->hwndFrom == m_edit.GetSafeHwnd() && hdr->code == SHBEN_FINISHEDIT)
        return OnEditFinished(reinterpret_cast<NMSHBEDIT*>(lParam));
    // An item's tooltip (tool id = item + 1): its text comes from the owner.
    if ((hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXT) && hdr->idFrom >= 1 &&
        (int)hdr->idFrom <= GetItemCount()) {
        auto* tip = reinterpret_cast<NMTTDISPINFO*>(lParam);
        SHBINFOTIP request{};
        // The owner may fill szText or point lpszText elsewhere; a null pointer gives an empty
        // tip.
        request.lpszText = request.szText;
        SendNotify(SHBN_GETITEMINFOTIP, (int)hdr->idFrom - 1, (LPARAM)&request);
        const char* text = request.lpszText ? request.lpszText : "";
        // Copies at most the buffer size less one and always terminates.
        strncpy(tip->szText, text, sizeof tip->szText - 1);
        tip->szText[sizeof tip->szText - 1] = 0;
        tip->lpszText = tip->szText;
        return 0;
    }
    return std::nullopt;
}

// The bar's messages: its group, its changes, its context menu and the posted item drag.
std::optional<LRESULT> COXSHBListCtrl::BarMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SHBM_SETSHBGROUP:
            // The group is taken only when the parent really is a COXShortcutBar; the list then
            // reads its style, view, colours and font from that bar.
            if (COXShortcutBar* bar = DYNAMIC_DOWNCAST(COXShortcutBar, GetParent())) {
                m_pShortcutBar = bar;
                m_hGroup = (HSHBGROUP)lParam;
                RecalcLayout();
            }
            return 0;
        case SHBM_GROUPINFOCHANGED:
            // A view change also scrolls back to the top before the new layout.
            if (lParam & SHBIF_VIEW) {
                m_ptOrigin = POINT{0, 0};
                RecalcLayout();
            } else if (lParam & SHBIF_DESCRIPTOR) {
                RecalcLayout();
            }
            Invalidate();
            return 0;
        case SHBM_SHBINFOCHANGED:
            if (lParam & 0x21)
                CalculateScrollRects();
            if (lParam & 0x20)
                Invalidate();
            return 0;
        case SHBM_DELETESHBGROUP:
            return 0;
        case SHBM_POPULATECONTEXTMENU: {
            auto* record = reinterpret_cast<SHBCONTEXTMENU*>(lParam);
            // Items are added only for this list's own bar and group, with SHBS_EDITITEMS set, and
            // when the right-click point is on an item; 1 is returned when they were added.
            if (!record || record->pShortcutBar != m_pShortcutBar || record->hGroup != m_hGroup ||
                !(GetBarStyle() & SHBS_EDITITEMS))
                return 0;
            POINT p = record->point;
            ::ScreenToClient(m_hWnd, &p);
            UINT flags = 0;
            if (HitTest(p, &flags, TRUE) < 0)
                return 0;
            CMenu* menu = record->pMenu;
            if (menu->GetMenuItemCount() > 0)
                menu->AppendMenu(MF_SEPARATOR);
            char rename[64] = {0}, remove[64] = {0};
            // Each label is read from the resources, with an English fallback when the string is
            // absent.
            if (::LoadString(nullptr, 26846, rename, sizeof rename) <= 0)
                strcpy(rename, "Rename Item");
            if (::LoadString(nullptr, 26845, remove, sizeof remove) <= 0)
                strcpy(remove, "Remove Item");
            menu->AppendMenu(MF_STRING, SHB_IDMRENAMEITEM, rename);
            menu->AppendMenu(MF_STRING, SHB_IDMREMOVEITEM, remove);
            return 1;
        }
        case SHBM_DODRAGITEM:
            // Posted by SetDragItem once the drag block is ready.
            DoDragItem((int)wParam, reinterpret_cast<COleDataSource*>(lParam));
            return 0;
        default:
            return std::nullopt;
    }
}

// The drop target's callbacks.
std::optional<LRESULT> COXSHBListCtrl::DropMessage(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case SHBDTM_DRAGENTER:
            return OnDragEnter(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        case SHBDTM_DRAGOVER:
            return OnDragOver(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        case SHBDTM_DRAGLEAVE:
            return OnDragLeave(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        case SHBDTM_DROP:
            return OnDrop(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
        default:
            return std::nullopt;
    }
}

// Colours, the hot item, the editor and the drag image.
std::optional<LRESULT> COXSHBListCtrl::SettingMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case LVM_CREATEDRAGIMAGE:
            return (LRESULT)CreateItemDragImage((int)wParam, reinterpret_cast<POINT*>(lParam));
        case LVM_GETBKCOLOR:
        case LVM_GETTEXTBKCOLOR:
            return (LRESULT)GetBkColor();
        case LVM_GETTEXTCOLOR:
            return (LRESULT)GetTextColor();
        case LVM_SETBKCOLOR:
            if (m_pShortcutBar)
                return m_pShortcutBar->SetGroupListBkColor(m_hGroup, (COLORREF)lParam);
            return std::nullopt;
        case LVM_SETTEXTCOLOR:
            if (m_pShortcutBar)
                return m_pShortcutBar->SetGroupListTextColor(m_hGroup, (COLORREF)lParam);
            return std::nullopt;
        case LVM_SETTEXTBKCOLOR:
            // With a bar the text background setting is accepted and ignored.
            if (m_pShortcutBar)
                return 0;
            return std::nullopt;
        case LVM_GETHOTITEM:
            return m_nHotItem;
        case LVM_SETHOTITEM:
            return SetHotItem((int)wParam);
        case LVM_EDITLABEL:
            // Returns the editor's window handle when editing started, 0 otherwise.
            return EditLabel((int)wParam) ? (LRESULT)m_edit.GetSafeHwnd() : 0;
        case LVM_GETEDITCONTROL:
            return (LRESULT)m_edit.GetSafeHwnd();
        default:
            return std::nullopt;
    }
}

// Items added, changed, removed and sorted: the base keeps them, the list lays them out again.
std::optional<LRESULT> COXSHBListCtrl::ItemMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case LVM_SETITEM:
        case LVM_SETITEMTEXT: {
            // The base stores the change first, so RecalcLayout measures the new text and image.
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            RecalcLayout();
            Invalidate();
            return r;
        }
        case LVM_INSERTITEM: {
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            int at = (int)r;
            if (at >= 0) {
                // The owner learns the new index; pressed and selected indices at or after it
                // shift by one so they keep naming the same items.
                SendNotify(SHBN_INSERTITEM, at, lParam);
                if (m_nPressedItem >= at)
                    ++m_nPressedItem;
                if (m_nSelectedItem >= at)
                    ++m_nSelectedItem;
                AfterItemsChanged();
            }
            return r;
        }
        case LVM_DELETEITEM: {
            int at = (int)wParam;
            // An invalid index is rejected before anyone is notified.
            if (at < 0 || at >= GetItemCount())
                return FALSE;
            SendNotify(SHBN_DELETEITEM, at);
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // Example: deleting item 2 turns a selection of 5 into 4, of 2 into -1, and leaves 1
            // alone.
            auto shift = [at](int& index) {
                if (index == at)
                    index = -1;
                else if (index > at)
                    --index;
            };
            shift(m_nPressedItem);
            shift(m_nSelectedItem);
            shift(m_nHotItem);
            RecalcLayout();
            RECT client{};
            GetClientRect(&client);
            // If no row remains in view after the delete, the list scrolls back to the top.
            RECT visible = VisibleArea();
            bool anyVisible = false;
            for (const auto& [i, rr] : m_mapItemToBoundRect) {
                RECT meet{};
                if (::IntersectRect(&meet, &rr, &visible))
                    anyVisible = true;
            }
            if (!anyVisible) {
                m_ptOrigin = POINT{0, 0};
                CalculateScrollRects();
            }
            if (!m_bDragDropOperation)
                Invalidate();
            return r;
        }
        case LVM_DELETEALLITEMS: {
            SendNotify(SHBN_DELETEALLITEMS, -1);
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            m_ptOrigin = POINT{0, 0};
            m_nPressedItem = m_nSelectedItem = m_nHotItem = -1;
            RecalcLayout();
            Invalidate();
            return r;
        }
        case LVM_SORTITEMS: {
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // Sorting reorders items, so the pressed and selected indices would name other items
            // and are cleared.
            m_nPressedItem = m_nSelectedItem = -1;
            RecalcLayout();
            Invalidate();
            return r;
        }
        default:
            return std::nullopt;
    }
}

// Where items are: the list's own layout answers, not the base's.
std::optional<LRESULT> COXSHBListCtrl::GeometryMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case LVM_FINDITEM:
            return OnFindItem((int)wParam, reinterpret_cast<const LVFINDINFO*>(lParam));
        case LVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return FALSE;
            // LVM_GETITEMRECT passes the part code in rect->left; the answer is in client
            // coordinates.
            UINT code = (UINT)rect->left;
            return GetItemRectangle((int)wParam, code == (UINT)-1 ? (UINT)-1 : code, rect);
        }
        case LVM_GETITEMPOSITION: {
            RECT whole{};
            if (!lParam || !GetItemRectangle((int)wParam, (UINT)-1, &whole))
                return FALSE;
            *reinterpret_cast<POINT*>(lParam) = POINT{whole.left, whole.top};
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            info->iItem = HitTest(info->pt, &info->flags);
            return info->iItem;
        }
        case LVM_ENSUREVISIBLE:
            return EnsureVisible((int)wParam);
        case LVM_SCROLL:
            Scroll((int)wParam, (int)lParam);
            return TRUE;
        case LVM_REDRAWITEMS:
            // The range is inclusive; indices without layout are skipped.
            for (int i = (int)wParam; i <= (int)lParam; ++i)
                RedrawItem(i);
            return TRUE;
        case LVM_UPDATE:
            RedrawItem((int)wParam);
            return TRUE;
        case LVM_GETTOPINDEX:
            return TopIndex();
        case LVM_GETCOUNTPERPAGE: {
            // Counts rows at least partly showing.
            RECT visible = VisibleArea();
            int n = 0;
            for (const auto& [i, r] : m_mapItemToBoundRect) {
                RECT meet{};
                if (::IntersectRect(&meet, &r, &visible))
                    ++n;
            }
            return n;
        }
        case LVM_GETVIEWRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return FALSE;
            *rect = RECT{};
            // The union of all rows in view coordinates, not shifted by the origin: the whole
            // laid-out extent.
            for (const auto& [i, r] : m_mapItemToBoundRect)
                ::UnionRect(rect, rect, &r);
            return TRUE;
        }
        case LVM_GETORIGIN:
            if (lParam)
                *reinterpret_cast<POINT*>(lParam) = m_ptOrigin;
            return TRUE;
        default:
            return std::nullopt;
    }
}
