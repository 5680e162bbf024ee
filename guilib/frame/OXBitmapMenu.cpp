/*
 * Owner-draws menus whose items carry COXItemInfo records, an image plus text, in their item data,
 * and opens such menus under tool bar buttons. CalcExtents measures all items into shared column
 * widths, MeasureItem builds each item's size from them, and DrawItem splits each item into
 * rectangles and draws it. Every layout and drawing step goes to the menu skin of the current
 * skin, or to a process-wide Classic skin when no skin is set. The first COXBitmapMenu constructed
 * takes over the system popup-menu window class, so popup windows also pass through that skin. The
 * menu owns its records, and only item data found among them is treated as a record.
 */
#include "guilib/frame/OXBitmapMenu.h"

#include <algorithm>
#include <memory>

#include "guilib/frame/OXMenuBar.h"
#include "guilib/looks/OXSkin.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/bars/ToolBar.h"

IMPLEMENT_DYNAMIC(COXBitmapMenu, CMenu)

COXBitmapMenu::RecentlyUsedQuery* COXBitmapMenu::s_pRecentlyUsed = nullptr;

#ifndef CS_DROPSHADOW
#define CS_DROPSHADOW 0x00020000
#endif

namespace {
// The system popup class's own procedure, kept so the skin's PopupWindowProc can pass messages on
// to it.
WNDPROC g_previousPopupProc = nullptr;
bool g_popupClassTakenOver = false;

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return COXBitmapMenu::GetMenuSkin()->PopupWindowProc(g_previousPopupProc, hwnd, message, wParam, lParam);
}

// Every popup menu window of the process goes through the menu skin from now on.
void TakeOverPopupClass() {
    // Runs at most once per process: the flag is set before the lookup, so a failed GetClassInfo
    // is not retried.
    if (g_popupClassTakenOver)
        return;
    g_popupClassTakenOver = true;
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, WC_MENU, &wc))
        return;
    g_previousPopupProc = wc.lpfnWndProc;
    wc.lpfnWndProc = PopupProc;
    // The system drop shadow is dropped and CS_SAVEBITS added; the class is then registered again
    // under the system menu class name with the skin's procedure.
    wc.style = (wc.style & ~(UINT)CS_DROPSHADOW) | CS_SAVEBITS;
    wc.lpszClassName = WC_MENU;
    RegisterClass(&wc);
}

// The process-wide Classic skin of bitmap menus; it lives to the end of the process.
COXMenuSkinClassic* DefaultSkin() {
    // Created on first use and destroyed at process exit.
    static std::unique_ptr<COXMenuSkinClassic> skin = std::make_unique<COXMenuSkinClassic>();
    return skin.get();
}

bool IsSeparatorId(UINT id) {
    return id == 0 || id == 0xFFFF;
}

// Splits at the first tab: "&Open\tCtrl+O" gives the label "&Open" and the accelerator "Ctrl+O";
// without a tab the accelerator is empty.
void SplitAtTab(const CString& text, CString& label, CString& accel) {
    int tab = text.Find('\t');
    if (tab < 0) {
        label = text;
        accel.Empty();
    } else {
        label = text.Left(tab);
        accel = text.Mid(tab + 1);
    }
}

int TextWidth(HDC dc, const CString& text) {
    // DT_CALCRECT only measures into r with the DC's current font; nothing is drawn.
    RECT r{0, 0, 0, 0};
    ::DrawText(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
    return (int)(r.right - r.left);
}

SIZE ImageSize(const COXImageInfo* image) {
    int cx = 0, cy = 0;
    // The size is 0 by 0 without a record or an image list.
    if (image && image->imageList)
        ImageList_GetIconSize(image->imageList, &cx, &cy);
    return SIZE{cx, cy};
}
}  // namespace

COXBitmapMenu::COXBitmapMenu() {
    TakeOverPopupClass();
}

COXBitmapMenu::~COXBitmapMenu() {
    m_mnemonics.clear();
    RemoveAllItemInfo();
    m_dropTarget.Revoke();
    DetachPopupWnd();
    DestroyMenu();
}

COXMenuSkin* COXBitmapMenu::GetMenuSkin() {
    if (COXSkin* look = OXGetCurrentSkin())
        return look->GetMenuSkin();
    return DefaultSkin();
}

// The menu owns each record until RemoveAllItemInfo; ItemInfoAt, MeasureItem and DrawItem accept
// item data only if it is in this list.
COXItemInfo* COXBitmapMenu::AddItemInfo(COXImageInfo* image, const CString& text) {
    auto* info = new COXItemInfo(image, text);
    m_itemInfos.push_back(info);
    return info;
}

void COXBitmapMenu::RemoveAllItemInfo() {
    for (COXItemInfo* info : m_itemInfos)
        delete info;
    m_itemInfos.clear();
}

// Only owner-drawn items can carry a record; data not in this menu's list gives nullptr.
COXItemInfo* COXBitmapMenu::ItemInfoAt(int position) const {
    MENUITEMINFO mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_DATA | MIIM_FTYPE;
    if (!::GetMenuItemInfo(m_hMenu, (UINT)position, TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW))
        return nullptr;
    auto* info = reinterpret_cast<COXItemInfo*>(mii.dwItemData);
    // Only records of this menu count.
    return std::find(m_itemInfos.begin(), m_itemInfos.end(), info) != m_itemInfos.end() ? info : nullptr;
}

// Must run before items are measured, because MeasureItem reads the three column extents and the
// text height set here. Labels are measured in the system menu font, and in its bold form for the
// default item.
void COXBitmapMenu::CalcExtents() {
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    HFONT font = ::CreateFontIndirect(&ncm.lfMenuFont);
    LOGFONT boldFace = ncm.lfMenuFont;
    boldFace.lfWeight = FW_BOLD;
    HFONT bold = ::CreateFontIndirect(&boldFace);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);

    COXMenuSkin* skin = GetMenuSkin();
    int minImage = skin->GetMetrics()->values[8];
    m_nBitmapExtent = m_nAcceleratorExtent = m_nStringExtent = 0;
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        UINT state = ::GetMenuState(m_hMenu, (UINT)i, MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            continue;
        COXItemInfo* info = ItemInfoAt(i);
        if (!info)
            continue;
        // The image column is at least as wide as the skin's metric at index 8, even for items
        // whose image is smaller or missing.
        m_nBitmapExtent = std::max(m_nBitmapExtent, std::max((int)ImageSize(info->GetImageInfo()).cx, minImage));
        CString label, accel;
        SplitAtTab(info->GetText(), label, accel);
        bool submenu = ::GetSubMenu(m_hMenu, i) != nullptr;
        // A submenu item with no accelerator reserves the width of "W" in the accelerator column.
        if (accel.IsEmpty() && submenu && info->GetText().Find('\t') < 0)
            accel = "W";
        ::SelectObject(dc, (state & MF_DEFAULT) ? bold : font);
        m_nStringExtent = std::max(m_nStringExtent, TextWidth(dc, label));
        if (!accel.IsEmpty())
            m_nAcceleratorExtent = std::max(m_nAcceleratorExtent, TextWidth(dc, accel));
    }
    ::SelectObject(dc, font);
    // The text height is the height of "A" in the regular menu font.
    SIZE a{0, 0};
    ::GetTextExtentPoint32(dc, "A", 1, &a);
    m_nTextHeight = (int)a.cy;
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    ::DeleteObject(bold);
}

// Every item with a record gets the same width: the string, bitmap and accelerator extents plus
// metrics 0, 2 and 4, and metric 3 as a gap when any item has an accelerator. With extents 80, 16
// and 40 and metrics 2, 4, 6 and 10, that is 80+16+40+2+4+6+10 = 158.
void COXBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    const int* m = GetMenuSkin()->GetMetrics()->values;
    auto* info = reinterpret_cast<COXItemInfo*>(measure->itemData);
    if (info && std::find(m_itemInfos.begin(), m_itemInfos.end(), info) == m_itemInfos.end())
        info = nullptr;
    // Items without a record that get no height here keep what the caller passed, which is 0 from
    // HitTest and CalcPopupSize.
    if (!info) {
        // Only a popup item without a record gets a height.
        if (measure->itemID == (UINT)-1 || HasSubmenu(measure->itemID))
            measure->itemHeight = (UINT)(m_nTextHeight + m[5]);
        return;
    }
    // The height is the larger of text height plus metric 5 and image height plus 2 plus metric 6.
    // For example, text 16 with metric 5 at 6, and a 16-pixel image with metric 6 at 4, gives
    // max(22, 22) = 22.
    int imageHeight = info->GetImageInfo() && info->GetImageInfo()->imageList
                          ? (int)ImageSize(info->GetImageInfo()).cy + 2
                          : 0;
    int width = m_nStringExtent + m_nBitmapExtent + m_nAcceleratorExtent + m[0] + m[2] + m[4];
    if (m_nAcceleratorExtent != 0)
        width += m[3];
    measure->itemWidth = (UINT)width;
    if (IsSeparatorId(measure->itemID)) {
        measure->itemHeight = (UINT)m[7];
    } else if (measure->itemID == ID_OX_SHOWALLITEMS) {
        UINT height = (UINT)std::max(m_nTextHeight + m[5], imageHeight + m[6]);
        GetMenuSkin()->AdjustExpansionItemHeight(&height, this);
        measure->itemHeight = height;
    } else {
        measure->itemHeight = (UINT)std::max(m_nTextHeight + m[5], imageHeight + m[6]);
    }
}

// Finds the item under a point by adding up MeasureItem heights from y = 0 at the first item;
// popup items are measured with id -1, and items of height 0 are skipped. With heights 20, 8 and
// 20, y 23 is item 1 with upperHalf set, since 23 < 20 + 4. Past the last item the result is -1.
int COXBitmapMenu::HitTest(POINT point, BOOL* upperHalf) {
    int count = ::GetMenuItemCount(m_hMenu);
    int top = 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
        ::GetMenuItemInfo(m_hMenu, (UINT)i, TRUE, &mii);
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, mii.hSubMenu ? (UINT)-1 : mii.wID, 0, 0, mii.dwItemData};
        MeasureItem(&mis);
        int bottom = top + (int)mis.itemHeight;
        if (point.y <= bottom && mis.itemHeight > 0) {
            if (upperHalf)
                *upperHalf = point.y < top + (int)mis.itemHeight / 2;
            return i;
        }
        top = bottom;
    }
    return -1;
}

// Id -1 is how popup items are passed, so it always counts as having a submenu; any other id must
// belong to an item that has one.
BOOL COXBitmapMenu::HasSubmenu(UINT id) const {
    if (id == (UINT)-1)
        return TRUE;
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        if (::GetSubMenu(m_hMenu, i) && ::GetMenuItemID(m_hMenu, i) == id)
            return TRUE;
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID | MIIM_SUBMENU;
        if (::GetMenuItemInfo(m_hMenu, (UINT)i, TRUE, &mii) && mii.hSubMenu && mii.wID == id)
            return TRUE;
    }
    return FALSE;
}

// ---- Drawing, each step through the skin

void COXBitmapMenu::DistributeSpace(CDC* dc, COXImageInfo* image, const RECT& item, RECT& button, RECT& imageRect,
                                    RECT& text, RECT& accel) {
    GetMenuSkin()->CalcItemLayout(dc, image, item, button, imageRect, text, accel, this);
}
void COXBitmapMenu::DrawBackground(CDC* dc, UINT state, COXImageInfo* image, const RECT& item, const RECT& button) {
    GetMenuSkin()->DrawBackground(dc, state, image, item, button, this);
}
void COXBitmapMenu::DrawButton(CDC* dc, UINT state, COXImageInfo* image, const RECT& button) {
    GetMenuSkin()->DrawImageFrame(dc, state, image, button, this);
}
void COXBitmapMenu::DrawImage(CDC* dc, UINT state, COXImageInfo* image, const RECT& imageRect) {
    GetMenuSkin()->DrawImage(dc, state, image, imageRect, this);
}
void COXBitmapMenu::DrawText(CDC* dc, UINT state, const CString& text, const RECT& textRect, const RECT& accel) {
    GetMenuSkin()->DrawText(dc, state, text, textRect, accel, this);
}
void COXBitmapMenu::DrawSeparator(CDC* dc, const RECT& rect) {
    GetMenuSkin()->DrawSeparator(dc, rect, this);
}
void COXBitmapMenu::DrawCustomizeSelection(CDC* dc, const RECT& rect) {
    GetMenuSkin()->DrawCustomizedItem(dc, rect, this);
}
void COXBitmapMenu::DrawInsertMark(CDC* dc, const RECT& rect, BOOL before) {
    GetMenuSkin()->DrawInsertMark(dc, rect, before, this);
}
void COXBitmapMenu::DrawSubmenuItem(CDC* dc, UINT state, const CString& text, COXImageInfo* image, const RECT& item,
                                    const RECT& button, const RECT& textRect, const RECT& accel) {
    GetMenuSkin()->DrawSubmenuItem(dc, state, text, image, item, button, textRect, accel, this);
}
void COXBitmapMenu::DrawExpandItem(CDC* dc, const RECT& rect, UINT state) {
    GetMenuSkin()->DrawExpansionItem(dc, rect, state, this);
}

// The DC is attached to a CDC for the skin and detached at the end, so the CDC destructor leaves
// the system's DC alone.
void COXBitmapMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
    auto* info = reinterpret_cast<COXItemInfo*>(draw->itemData);
    if (info && std::find(m_itemInfos.begin(), m_itemInfos.end(), info) == m_itemInfos.end())
        info = nullptr;
    CDC dc;
    dc.Attach(draw->hDC);
    const RECT& item = draw->rcItem;
    bool separator = IsSeparatorId(draw->itemID);
    COXImageInfo* image = info ? info->GetImageInfo() : nullptr;
    RECT button{}, imageRect{}, text{}, accel{};
    if (!separator)
        DistributeSpace(&dc, image, item, button, imageRect, text, accel);

    // The item's position: the item carrying this record (and id).
    int position = -1;
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count && position < 0; ++i) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
        ::GetMenuItemInfo(m_hMenu, (UINT)i, TRUE, &mii);
        // An item matches by record and by id, with popup items compared as -1; the first match is
        // taken.
        if (mii.dwItemData == draw->itemData && (mii.hSubMenu ? (UINT)-1 : mii.wID) == draw->itemID)
            position = i;
    }
    UINT state = draw->itemState;
    // While only recently used items are shown, each rarely used item is flagged, and a rare item
    // next to a used one marks the edge of its run. For used, rare, rare, used, item 1 gets
    // FIRSTOFRUN and item 2 gets LASTOFRUN.
    if (s_pRecentlyUsed && s_pRecentlyUsed->ShowsOnlyRecentlyUsed() && position >= 0 &&
        !s_pRecentlyUsed->IsRecentlyUsed(m_hMenu, position)) {
        state |= OXODS_RARELYUSED;
        if (position > 0 && s_pRecentlyUsed->IsRecentlyUsed(m_hMenu, position - 1))
            state |= OXODS_FIRSTOFRUN;
        if (position + 1 < count && s_pRecentlyUsed->IsRecentlyUsed(m_hMenu, position + 1))
            state |= OXODS_LASTOFRUN;
    }
    CString label = info ? info->GetText() : CString();
    if (separator) {
        DrawSeparator(&dc, item);
    } else if (draw->itemID != (UINT)-1 && !HasSubmenu(draw->itemID)) {
        DrawBackground(&dc, state, image, item, button);
        DrawButton(&dc, state, image, button);
        DrawImage(&dc, state, image, imageRect);
        if (draw->itemID == ID_OX_SHOWALLITEMS)
            DrawExpandItem(&dc, item, state);
        else
            DrawText(&dc, state, label, text, accel);
    } else {
        DrawSubmenuItem(&dc, state, label, image, item, button, text, accel);
    }
    if (m_nCustomizedItem >= 0 && position == m_nCustomizedItem)
        DrawCustomizeSelection(&dc, item);
    // The mark may equal count, meaning after the last item; it is then clamped to the last item
    // and drawn with before FALSE. With 5 items, mark 5 draws after item 4, and mark 2 draws
    // before item 2.
    if (m_nInsertMark >= 0) {
        int mark = std::min(m_nInsertMark, count - 1);
        if (mark == position)
            DrawInsertMark(&dc, item, m_nInsertMark < count);
    }
    dc.Detach();
}

// Builds an 8x8 checkerboard pattern brush: rows alternate masks 0xAA and 0x55, and a set bit
// takes second, so pixel (0,0) is second while (1,0) and (0,1) are first. The caller owns the
// brush; the result is nullptr when no bitmap can be made.
HBRUSH COXBitmapMenu::CreateDitherBrush(COLORREF first, COLORREF second) {
    HBITMAP bitmap = ::CreateCompatibleBitmap(nullptr, 8, 8);
    // A retry with the screen DC follows when creation with a null DC fails.
    if (!bitmap) {
        HDC screen = ::GetDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
        ::ReleaseDC(nullptr, screen);
    }
    if (!bitmap)
        return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int y = 0; y < 8; ++y) {
        BYTE row = (y % 2 == 0) ? 0xAA : 0x55;
        for (int x = 0; x < 8; ++x)
            ::SetPixel(dc, x, y, (row & (0x80 >> x)) ? second : first);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap);
    return brush;
}

// ---- Opening under a tool bar button

SIZE COXBitmapMenu::CalcPopupSize() {
    // Estimates the popup size by walking the items as HitTest does. Items measured at height 0
    // count as 8 for separators and 17 otherwise, and fixed padding of 18 by 6 is added.
    int count = ::GetMenuItemCount(m_hMenu);
    int width = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_FTYPE;
        ::GetMenuItemInfo(m_hMenu, (UINT)i, TRUE, &mii);
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, mii.hSubMenu ? (UINT)-1 : mii.wID, 0, 0, mii.dwItemData};
        MeasureItem(&mis);
        int h = (int)mis.itemHeight;
        if (h == 0)
            h = (mii.fType & MFT_SEPARATOR) ? 8 : 17;
        width = std::max(width, (int)mis.itemWidth);
        height += h;
    }
    return SIZE{width + 18, height + 6};
}

// Places the popup on the monitor nearest the button. On a horizontal bar it opens below the
// button (side 1), or above it with TPM_BOTTOMALIGN (side 8) if it would pass the monitor bottom,
// with x clamped to fit: monitor right 1920, width 200 and button left 1800 give x 1720. On a
// vertical bar it opens to the right (side 2) or to the left with TPM_RIGHTALIGN (side 4), with y
// pulled up to fit.
POINT COXBitmapMenu::CalcPopupPosition(CToolBar* toolBar, const RECT& button, UINT& flags, int& side) {
    SIZE size = CalcPopupSize();
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfo(::MonitorFromRect(&button, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& bounds = mi.rcMonitor;
    POINT p{0, 0};
    if (toolBar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
        p.y = button.bottom - 1;
        side = 1;
        if (p.y + size.cy > bounds.bottom) {
            flags |= TPM_BOTTOMALIGN;
            p.y = button.top + 1;
            side = 8;
        }
        p.x = std::max<LONG>(bounds.left, std::min<LONG>(button.left, bounds.right - size.cx));
    } else {
        p.x = button.right;
        side = 2;
        if (p.x + size.cx > bounds.right) {
            flags |= TPM_RIGHTALIGN;
            p.x = button.left;
            side = 4;
        }
        p.y = std::max<LONG>(bounds.top, button.top + 1);
        if (p.y + size.cy > bounds.bottom)
            p.y = bounds.bottom - size.cy - 1;
    }
    return p;
}

BOOL COXBitmapMenu::TrackPopupFromToolBar(CToolBar* toolBar, UINT flags, CWnd* owner) {
    CToolBarCtrl& ctrl = toolBar->GetToolBarCtrl();
    // The pressed button is taken first, then the hot item; without either, the rectangle stays
    // empty at the toolbar's origin.
    int index = -1;
    int count = ctrl.GetButtonCount();
    for (int i = 0; i < count && index < 0; ++i) {
        TBBUTTON b{};
        if (ctrl.GetButton(i, &b) && (b.fsState & TBSTATE_PRESSED))
            index = i;
    }
    RECT rect{};
    if (index < 0) {
        int hot = ctrl.GetHotItem();
        if (hot >= 0 && hot < count)
            index = hot;
    }
    if (index >= 0)
        ctrl.GetItemRect(index, &rect);
    // The rectangle is grown by 3 pixels and mapped to screen coordinates before the popup is
    // placed.
    InflateRect(&rect, 3, 3);
    ::MapWindowPoints(toolBar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    int side = 1;
    POINT at = CalcPopupPosition(toolBar, rect, flags, side);

    MSG msg;
    // Pending messages are dispatched before the menu takes over; a WM_QUIT found here is posted
    // again, so the application's loop still ends.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // What was dispatched may have asked the menu bar for another popup: this one then never shows.
    if (auto* menuBar = dynamic_cast<COXMenuBar*>(toolBar); menuBar && menuBar->IsReopenRequested())
        return FALSE;

    // The shadow window covers the button's screen rectangle, 1 pixel shorter at top and bottom
    // and 4 pixels larger to the right and bottom, as a child of the desktop. The same rectangle
    // sits in m_rectExclude while the menu tracks and is cleared afterwards.
    auto shadow = std::make_unique<COXShadowedItemWnd>(toolBar, index, side);
    RECT exclude{};
    if (index >= 0)
        ctrl.GetItemRect(index, &exclude);
    exclude.top += 1;
    exclude.bottom -= 1;
    ::MapWindowPoints(toolBar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&exclude), 2);
    m_rectExclude = exclude;
    RECT shadowRect{exclude.left, exclude.top, exclude.right + 4, exclude.bottom + 4};
    shadow->CreateEx(WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, nullptr, nullptr, WS_CHILD | WS_VISIBLE, shadowRect,
                     CWnd::FromHandle(::GetDesktopWindow()), 0);
    // TrackPopupMenu returns only when the menu closes, so the shadow window is destroyed then,
    // and the unique_ptr frees its object on return.
    BOOL result = TrackPopupMenu(flags, at.x, at.y, owner);
    if (shadow->m_hWnd)
        shadow->DestroyWindow();
    m_rectExclude = RECT{0, 0, 0, 0};
    return result;
}

COXCoolToolBarView* COXShadowedItemWnd::GetToolBarView() const {
    return dynamic_cast<COXCoolToolBarView*>(m_pToolBar);
}

// Painting is left entirely to the menu skin; other messages take the default CWnd path.
LRESULT COXShadowedItemWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        COXBitmapMenu::GetMenuSkin()->OnPaintShadowedItem(this);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// For an owner-drawn item whose data is one of the menu's records, the record's text is what gets
// drawn, so only the record changes and the base SetText is not called. Other menus and items go
// to CCmdUI::SetText.
void CBitmapMenuCmdUI::SetText(LPCTSTR text) {
    if (m_pMenu) {
        if (auto* bitmapMenu = dynamic_cast<COXBitmapMenu*>(m_pMenu)) {
            MENUITEMINFO mii{};
            mii.cbSize = sizeof mii;
            mii.fMask = MIIM_DATA | MIIM_FTYPE;
            if (::GetMenuItemInfo(bitmapMenu->m_hMenu, m_nIndex, TRUE, &mii) && (mii.fType & MFT_OWNERDRAW) &&
                mii.dwItemData) {
                for (COXItemInfo* info : bitmapMenu->GetItemInfos()) {
                    if ((ULONG_PTR)info == mii.dwItemData) {
                        info->SetText(text);
                        return;
                    }
                }
            }
        }
    }
    CCmdUI::SetText(text);
}
