/*
 * Draws the library's tab control in three looks: a classic one that mostly lets the control paint
 * itself, an Office XP one that paints the whole control off-screen, and an Office 2003 one that
 * reuses the XP drawing with gradient fills. The XP DrawTabCtrl is the main path. It fills the
 * background, frames the page and fills the tab strip, then draws each item through
 * DrawItemContent and DrawItemBorder into a second bitmap and copies the part not hidden by the
 * scroll arrows onto the first. The 2003 skin overrides only the virtual fill, separator and
 * background hooks, so the shared XP code reaches its colours through them. Controls that
 * implement COXTabCtrlView also supply a spin control and a page rectangle, which the XP skin
 * subclasses and frames.
 */
#include "guilib/looks/OXTabSkin.h"

#include <algorithm>

#include "guilib/looks/OXSkin.h"
#include "platform/user/Modules.h"

namespace {

COLORREF Sys(int index) {
    return GetSysColor(index);
}

// Lighter button face for the tab strip and unselected XP tabs: COLOR_BTNFACE with each channel
// scaled by 1.2 through the skin's ScaleColor.
COLORREF LightFace() {
    return COXSkinXP::ScaleColor(Sys(COLOR_BTNFACE), 1.2f, 1.2f, 1.2f);
}

DWORD StyleOf(CWnd* wnd) {
    return (DWORD)::GetWindowLong(wnd->GetSafeHwnd(), GWL_STYLE);
}

void Line(CDC* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

// The spin control of the library's tab control; null for any other window.
CSpinButtonCtrl* SkinnedSpinOf(CWnd* tab) {
    auto* view = dynamic_cast<COXTabCtrlView*>(tab);
    return view ? view->GetSkinnedSpin() : nullptr;
}

}  // namespace

// Classic.

BOOL COXTabSkinClassic::IsVisualStyleActive() {
    // Both libraries are loaded and freed on every call, so nothing is cached; a missing export
    // counts as "not themed" rather than as an error.
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    // Any other version, older or newer, returns FALSE, so the hand-drawn vertical labels appear
    // only on that one version.
    if (!GetVersionEx(&version) || version.dwMajorVersion != 5 || version.dwMinorVersion != 1)
        return FALSE;
    BOOL themed = FALSE;
    if (HMODULE theme = LoadLibrary("uxtheme.dll")) {
        auto appThemed = reinterpret_cast<ISTHEMEACTIVEPROC>(GetProcAddress(theme, "IsAppThemed"));
        auto active = reinterpret_cast<ISTHEMEACTIVEPROC>(GetProcAddress(theme, "IsThemeActive"));
        // The short-circuit keeps a null function pointer from ever being called.
        themed = appThemed && active && appThemed() && active();
        FreeLibrary(theme);
    }
    if (!themed)
        return FALSE;
    BOOL six = FALSE;
    if (HMODULE comctl = LoadLibrary("comctl32.dll")) {
        auto get = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion"));
        DLLVERSIONINFO info{};
        info.cbSize = 20;
        // DllGetVersion is called only if it is exported; a failing result leaves six FALSE.
        six = get && get(&info) == S_OK && info.dwMajorVersion >= 6;
        FreeLibrary(comctl);
    }
    return six;
}

void COXTabSkinClassic::DrawTabCtrl(CTabCtrl* tab) {
    // Only library controls are asked to paint themselves here; any other tab control gets no
    // default painting from this call.
    if (dynamic_cast<COXTabCtrlView*>(tab))
        tab->Default();
    if (!IsVisualStyleActive() || !(StyleOf(tab) & TCS_VERTICAL))
        return;
    // The themed control draws no vertical labels: draw them turned 90 degrees.
    CClientDC dc(tab);
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = 344;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    for (int i = 0; i < tab->GetItemCount(); ++i) {
        RECT r{};
        tab->GetItemRect(i, &r);
        char text[256] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text;
        item.cchTextMax = 255;
        tab->GetItem(i, &item);
        // The rotated text runs upward from its origin, so the rectangle is pushed down by the
        // item height to keep the label inside the tab. With an image it is pushed 10 pixels less
        // and, unless tabs are on the right, also less by the icon height so the text clears the
        // icon. Example: height 80, 16-pixel icons, left tabs: down = 80 - 10 - 16 = 54.
        int height = r.bottom - r.top;
        int down = height;
        HIMAGELIST images = tab->GetImageList();
        if (images && item.iImage >= 0) {
            int iw = 0, ih = 0;
            ImageList_GetIconSize(images, &iw, &ih);
            down = height - 10;
            if (!(StyleOf(tab) & TCS_RIGHT))
                down -= ih;
        }
        OffsetRect(&r, 0, down);
        LOGFONT lf = ncm.lfMenuFont;
        lf.lfEscapement = 900;
        CFont font;
        // A rotated font is created for each item and released at the end of the iteration, after
        // the old font is put back.
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        // DT_NOCLIP because the vertical text is longer than the rectangle is wide.
        dc.DrawText(text, -1, &r, DT_NOCLIP);
        dc.SelectObject(old);
    }
}

void COXTabSkinClassic::DrawSpinCtrl(CSpinButtonCtrl* spin) {
    spin->Default();
}

// Sunken page frame: shadow on top and left, highlight on bottom and right.
void COXTabSkinClassic::DrawPageBorder(CDC* dc, const RECT& rect, CWnd*) {
    dc->Draw3dRect(&rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
}

void COXTabSkinClassic::DrawNonClient(CWnd* tab) {
    tab->Default();
}

// Office XP.

COXTabSkinXP::COXTabSkinXP(COXSkinXP* skin) : m_pSkin(skin) {
    // The pens, brush and font are made once and reused by every paint; the dark colour is read
    // from the skin only here.
    m_penShadow.CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = 344;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    // Tab labels use the system menu font.
    m_fontItem.CreateFontIndirect(&ncm.lfMenuFont);
    m_brushDark.CreateSolidBrush(skin->GetDarkTextColor());
    m_penDark.CreatePen(PS_SOLID, 1, skin->GetDarkTextColor());
}

COXTabSkinXP::~COXTabSkinXP() = default;

// With no spin window, or an invisible one, the item is shown unchanged.
BOOL COXTabSkinXP::ClipItemToSpin(int, RECT& rect, CTabCtrl* tab) {
    CSpinButtonCtrl* spin = SkinnedSpinOf(tab);
    if (!spin || !spin->GetSafeHwnd() || !::IsWindowVisible(spin->GetSafeHwnd()))
        return TRUE;
    RECT spinRect{}, client{};
    ::GetWindowRect(spin->GetSafeHwnd(), &spinRect);
    ::GetClientRect(tab->GetSafeHwnd(), &client);
    int w = spinRect.right - spinRect.left;
    // limit is where the scroll arrows begin. An item starting past it, or ending within 3 pixels
    // of the client's left edge, is not shown; one crossing it is cut. Example: client right 300,
    // spin 40 wide, limit 260: an item 240..290 becomes 240..260, one at 270..330 returns FALSE.
    int limit = client.right - w;
    if (rect.left > limit || rect.right <= client.left + 3)
        return FALSE;
    if (rect.right > limit)
        rect.right = limit;
    return TRUE;
}

// Reads only the pressed bit of the following item; the last item has no follower and gets FALSE.
// This lets the separator at an item's right edge be left out next to a pressed item.
BOOL COXTabSkinXP::IsNextItemPressed(int index, CTabCtrl* tab) {
    if (index + 1 >= tab->GetItemCount())
        return FALSE;
    TCITEM item{};
    item.mask = TCIF_STATE;
    item.dwStateMask = TCIS_BUTTONPRESSED;
    tab->GetItem(index + 1, &item);
    return (item.dwState & TCIS_BUTTONPRESSED) != 0;
}

void COXTabSkinXP::FillStrip(CDC* dc, const RECT& rect, BOOL) {
    dc->FillSolidRect(&rect, LightFace());
}

void COXTabSkinXP::FillItem(CDC* dc, const RECT& rect, BOOL selected, BOOL) {
    dc->FillSolidRect(&rect, selected ? Sys(COLOR_BTNFACE) : LightFace());
}

void COXTabSkinXP::DrawSeparatorLine(CDC* dc, int x, int top, int bottom) {
    CPen* old = dc->SelectObject(&m_penShadow);
    Line(dc, x, top, x, bottom);
    dc->SelectObject(old);
}

// control collects the finished image; items receives each tab drawn in full, of which only the
// part beside the scroll arrows is copied over. The result reaches the window in one BitBlt.
void COXTabSkinXP::DrawTabCtrl(CTabCtrl* tab) {
    CPaintDC paint(tab);
    RECT client{};
    tab->GetClientRect(&client);
    int w = client.right, h = client.bottom;
    // A zero-sized client paints nothing; the CPaintDC still validates the update region.
    if (w <= 0 || h <= 0)
        return;
    CDC control, items;
    control.CreateCompatibleDC(&paint);
    items.CreateCompatibleDC(&paint);
    CBitmap controlBitmap, itemsBitmap;
    controlBitmap.CreateCompatibleBitmap(&paint, w, h);
    itemsBitmap.CreateCompatibleBitmap(&paint, w, h);
    CBitmap* oldControl = control.SelectObject(&controlBitmap);
    CBitmap* oldItems = items.SelectObject(&itemsBitmap);

    CSpinButtonCtrl* spin = SkinnedSpinOf(tab);
    // On the first paint of a library control, the first child of the up-down class is subclassed
    // into the supplied spin object; once it has a window, later paints skip the search.
    if (spin && !spin->GetSafeHwnd()) {
        for (HWND child = ::GetWindow(tab->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char name[17] = {};
            ::GetClassName(child, name, sizeof name);
            if (strcmp(name, UPDOWN_CLASS) == 0) {
                spin->SubclassWindow(child);
                break;
            }
        }
    }

    FillTabBackground(&control, client, tab);
    RECT display = client;
    tab->AdjustRect(FALSE, &display);
    RECT frame = display;
    auto* skinned = dynamic_cast<COXTabCtrlView*>(tab);
    RECT page{};
    // A framed page is outlined one pixel outside its rectangle; otherwise the display area is
    // outlined with its bottom pulled in by one.
    if (skinned && skinned->GetPageRect(&page)) {
        frame = page;
        InflateRect(&frame, 1, 1);
    } else {
        frame.bottom -= 1;
    }
    CBrush shadow(Sys(COLOR_BTNSHADOW));
    control.FrameRect(&frame, &shadow);

    BOOL bottom = (StyleOf(tab) & TCS_BOTTOM) != 0;
    // The strip is filled only for single-row controls. Tabs on top: from the client top to 3
    // pixels above the display area, with a white edge line; tabs at the bottom: from 3 below the
    // display area, with a black line at 2 below.
    if (tab->GetRowCount() < 2) {
        if (!bottom) {
            RECT strip{client.left, client.top, client.right, display.top - 3};
            FillStrip(&control, strip, FALSE);
            HGDIOBJ old = control.SelectObject(GetStockObject(WHITE_PEN));
            Line(&control, client.left, display.top - 3, client.right, display.top - 3);
            control.SelectObject(old);
        } else {
            RECT strip{client.left, display.bottom + 3, client.right, client.bottom};
            FillStrip(&control, strip, TRUE);
            HGDIOBJ old = control.SelectObject(GetStockObject(BLACK_PEN));
            Line(&control, client.left, display.bottom + 2, client.right, display.bottom + 2);
            control.SelectObject(old);
        }
    }

    int count = tab->GetItemCount();
    int selected = tab->GetCurSel();
    auto drawOne = [&](int i) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_TAB;
        dis.CtlID = (UINT)::GetDlgCtrlID(tab->GetSafeHwnd());
        dis.itemID = (UINT)i;
        dis.itemAction = ODA_DRAWENTIRE;
        // itemState is 1 exactly for the selected item; DrawItemContent and DrawItemBorder both
        // test for that value.
        dis.itemState = i == selected ? 1 : 0;
        dis.hwndItem = tab->GetSafeHwnd();
        dis.hDC = items.GetSafeHdc();
        tab->GetItemRect(i, &dis.rcItem);
        DrawItemContent(&dis, tab);
        DrawItemBorder(&dis, tab);
        RECT shown = dis.rcItem;
        if (ClipItemToSpin(i, shown, tab))
            control.BitBlt(shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, &items, shown.left,
                           shown.top, SRCCOPY);
    };
    // The selected tab is drawn last so its pixels win where it overlaps its neighbours.
    for (int i = 0; i < count; ++i)
        if (i != selected)
            drawOne(i);
    // GetCurSel gives -1 when nothing is selected, which this range check skips.
    if (selected >= 0 && selected < count)
        drawOne(selected);

    paint.BitBlt(0, 0, w, h, &control, 0, 0, SRCCOPY);
    control.SelectObject(oldControl);
    items.SelectObject(oldItems);
    // The visible spin is asked to repaint after the control's image has been copied to the
    // window.
    if (spin && spin->GetSafeHwnd() && ::IsWindowVisible(spin->GetSafeHwnd()))
        spin->Invalidate(TRUE);
}

// Labels longer than 255 characters are cut by cchTextMax.
void COXTabSkinXP::DrawItemContent(DRAWITEMSTRUCT* item, CTabCtrl* tab) {
    CDC* dc = CDC::FromHandle(item->hDC);
    BOOL selected = item->itemState == 1;
    BOOL bottom = (StyleOf(tab) & TCS_BOTTOM) != 0;
    RECT r = item->rcItem;
    FillItem(dc, r, selected, bottom);
    char text[256] = {};
    TCITEM info{};
    info.mask = TCIF_TEXT | TCIF_IMAGE;
    info.pszText = text;
    info.cchTextMax = 255;
    tab->GetItem((int)item->itemID, &info);
    RECT textRect = r;
    HIMAGELIST images = tab->GetImageList();
    if (images && info.iImage >= 0) {
        int iw = 0, ih = 0;
        ImageList_GetIconSize(images, &iw, &ih);
        ImageList_Draw(images, info.iImage, item->hDC, r.left + 3, r.top + 2, ILD_TRANSPARENT);
        // The image sits 3 pixels in and 2 down; the label is centred in the space to its right.
        // Example: left 100, 16-pixel icons: text from 119.
        textRect.left = r.left + 3 + iw;
    }
    OffsetRect(&textRect, 0, 3);
    CFont* oldFont = dc->SelectObject(&m_fontItem);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(selected ? Sys(COLOR_BTNTEXT) : m_pSkin->GetDarkTextColor());
    dc->DrawText(text, -1, &textRect, DT_CENTER);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    // The focus rectangle sits 2 pixels inside the selected tab unless TCS_FOCUSNEVER is set.
    if (selected && !(StyleOf(tab) & TCS_FOCUSNEVER)) {
        RECT focus = r;
        InflateRect(&focus, -2, -2);
        dc->DrawFocusRect(&focus);
    }
}

void COXTabSkinXP::DrawItemBorder(DRAWITEMSTRUCT* item, CTabCtrl* tab) {
    CDC* dc = CDC::FromHandle(item->hDC);
    RECT r = item->rcItem;
    BOOL selected = item->itemState == 1;
    RECT client{};
    tab->GetClientRect(&client);
    RECT display = client;
    tab->AdjustRect(FALSE, &display);
    HGDIOBJ white = GetStockObject(WHITE_PEN), black = GetStockObject(BLACK_PEN);
    // A selected tab gets a raised frame left open on the page side; an unselected one gets a
    // right-edge separator plus one line on the page side, picked by its distance to the display
    // area.
    if (!(StyleOf(tab) & TCS_BOTTOM)) {
        if (selected) {
            HGDIOBJ old = dc->SelectObject(white);
            dc->MoveTo(r.left, r.bottom - 1);
            dc->LineTo(r.left, r.top);
            dc->LineTo(r.right - 1, r.top);
            dc->SelectObject(black);
            Line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
            dc->SelectObject(old);
            return;
        }
        if (!IsNextItemPressed((int)item->itemID, tab))
            DrawSeparatorLine(dc, r.right - 1, r.top + 3, r.bottom - 3);
        // d is how far the display area lies below the item's top. Example with height 20 and
        // display top 44: an item at top 0 has d 44 > 23 and gets a shadow line under it; one at
        // top 22 has d 22 and gets a white line continuing the page edge; d of zero or less puts a
        // shadow line across the top.
        int d = display.top - r.top;
        int height = r.bottom - r.top;
        CGdiObject* old = nullptr;
        if (d > height + 3) {
            old = dc->SelectObject(&m_penShadow);
            Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
        } else if (d > 0) {
            // Selecting a stock pen returns a handle, wrapped as a temporary CGdiObject so every
            // branch restores through the one call below.
            old = CGdiObject::FromHandle(dc->SelectObject(white));
            Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
        } else {
            old = dc->SelectObject(&m_penShadow);
            Line(dc, r.left, r.top, r.right, r.top);
        }
        dc->SelectObject(old);
    } else {
        if (selected) {
            HGDIOBJ old = dc->SelectObject(white);
            Line(dc, r.left, r.top, r.left, r.bottom - 1);
            dc->SelectObject(black);
            dc->LineTo(r.right - 1, r.bottom - 1);
            Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
            dc->SelectObject(old);
            return;
        }
        if (!IsNextItemPressed((int)item->itemID, tab))
            DrawSeparatorLine(dc, r.right - 1, r.top + 3, r.bottom - 3);
        // d is the distance from the display bottom to the item's top: negative means the item
        // overlaps the display area, 0 to 3 marks the row touching the page and gets the strip's
        // black edge, and farther rows get a shadow line.
        int d = r.top - display.bottom;
        CGdiObject* old = nullptr;
        if (d < 0) {
            old = dc->SelectObject(&m_penShadow);
            Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
        } else if (d <= 3) {
            old = CGdiObject::FromHandle(dc->SelectObject(black));
            Line(dc, r.left, r.top, r.right, r.top);
        } else {
            old = dc->SelectObject(&m_penShadow);
            Line(dc, r.left, r.top, r.right, r.top);
        }
        dc->SelectObject(old);
    }
}

// A triangle 4 wide and 8 tall centred in the box; it is filled with the dark brush only when
// scrolling that way is possible, otherwise with whatever brush the DC already holds. Example: box
// 0..16 square gives x0 6, y0 4 and points (6,7), (10,3), (10,11).
void COXTabSkinXP::DrawLeftArrow(CDC* dc, const RECT& box, BOOL canScroll) {
    int x0 = box.left + (box.right - box.left - 4) / 2, y0 = box.top + (box.bottom - box.top - 8) / 2;
    POINT p[4] = {{x0, y0 + 3}, {x0 + 4, y0 - 1}, {x0 + 4, y0 + 7}, {x0, y0 + 3}};
    CPen* oldPen = dc->SelectObject(&m_penDark);
    CBrush* oldBrush = canScroll ? dc->SelectObject(&m_brushDark) : nullptr;
    dc->Polygon(p, 4);
    if (oldBrush)
        dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void COXTabSkinXP::DrawRightArrow(CDC* dc, const RECT& box, BOOL canScroll) {
    int x0 = box.left + (box.right - box.left - 4) / 2, y0 = box.top + (box.bottom - box.top - 8) / 2;
    POINT p[4] = {{x0 + 4, y0 + 3}, {x0, y0 - 1}, {x0, y0 + 7}, {x0 + 4, y0 + 3}};
    CPen* oldPen = dc->SelectObject(&m_penDark);
    CBrush* oldBrush = canScroll ? dc->SelectObject(&m_brushDark) : nullptr;
    dc->Polygon(p, 4);
    if (oldBrush)
        dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void COXTabSkinXP::DrawHotFrame(CDC* dc, const RECT& box) {
    RECT r = box;
    InflateRect(&r, -1, -1);
    COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // A non-negative GetKeyState means the left button is up: raised frame; while it is down the
    // colours swap for a sunken one.
    if (GetKeyState(VK_LBUTTON) >= 0)
        dc->Draw3dRect(&r, white, black);
    else
        dc->Draw3dRect(&r, black, white);
}

void COXTabSkinXP::DrawSpinCtrl(CSpinButtonCtrl* spin) {
    CPaintDC paint(spin);
    RECT client{};
    spin->GetClientRect(&client);
    int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, w, h);
    CBitmap* old = mem.SelectObject(&bitmap);
    CWnd* parent = spin->GetParent();
    // The parent is taken as the tab control; its TCS_BOTTOM picks the strip gradient and which
    // edge loses 2 pixels.
    BOOL bottom = parent && (StyleOf(parent) & TCS_BOTTOM);
    FillStrip(&mem, client, bottom);
    RECT area = client;
    if (bottom)
        area.bottom -= 2;
    else
        area.top += 2;
    area.right -= 2;
    int half = (area.right - (area.left + 2)) / 2;
    RECT leftBox{area.left + 2, area.top, half + 1, area.bottom};
    RECT rightBox{half, area.top, 2 * half - 1, area.bottom};
    int lower = 0, upper = 0;
    spin->GetRange32(lower, upper);
    int pos = LOWORD(::SendMessage(spin->GetSafeHwnd(), UDM_GETPOS, 0, 0));
    BOOL canLeft = pos != 0, canRight = pos != upper;
    DrawLeftArrow(&mem, leftBox, canLeft);
    DrawRightArrow(&mem, rightBox, canRight);
    POINT cursor{};
    GetCursorPos(&cursor);
    ::ScreenToClient(spin->GetSafeHwnd(), &cursor);
    // The right box is tested first; the boxes share one column, where the right arrow takes the
    // hot frame.
    if (PtInRect(&rightBox, cursor) && canRight)
        DrawHotFrame(&mem, rightBox);
    else if (PtInRect(&leftBox, cursor) && canLeft)
        DrawHotFrame(&mem, leftBox);
    paint.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void COXTabSkinXP::DrawPageBorder(CDC* dc, const RECT& rect, CWnd*) {
    dc->Draw3dRect(&rect, m_pSkin->GetFrameShadowColor(), m_pSkin->GetFrameShadowColor());
}

void COXTabSkinXP::DrawNonClient(CWnd* tab) {
    // Default draws the standard border; then, with the client clipped out, the outer ring is
    // recoloured to button face and the next ring to the dark shadow.
    tab->Default();
    CWindowDC dc(tab);
    HWND h = tab->GetSafeHwnd();
    RECT window{}, client{};
    OXGetWindowRects(h, window, client);
    dc.ExcludeClipRect(&client);
    CBrush face(Sys(COLOR_BTNFACE)), dark(Sys(COLOR_3DDKSHADOW));
    dc.FrameRect(&window, &face);
    InflateRect(&window, -1, -1);
    dc.FrameRect(&window, &dark);
}

// Grows rect by amount only on sides where the display area lies within 8 pixels of the client
// edge, leaving the tab side alone. Example: tabs on top with display top 26 below the client top
// and 4 on the other sides: left, right and bottom grow, top stays. An empty client changes
// nothing; amount is always returned unchanged.
int COXTabSkinXP::AdjustDisplayRect(RECT& rect, int amount, CTabCtrl* tab) {
    RECT client{};
    tab->GetClientRect(&client);
    if (IsRectEmpty(&client))
        return amount;
    RECT display = client;
    tab->AdjustRect(FALSE, &display);
    if (display.left - client.left < 8)
        rect.left -= amount;
    if (display.top - client.top < 8)
        rect.top -= amount;
    if (client.right - display.right < 8)
        rect.right += amount;
    if (client.bottom - display.bottom < 8)
        rect.bottom += amount;
    return amount;
}

void COXTabSkinXP::FillTabBackground(CDC* dc, const RECT& rect, CTabCtrl*) {
    dc->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

// Office 2003.

COXTabSkin2003::COXTabSkin2003(COXSkin2003* skin) : COXTabSkinXP(skin), m_pSkin2003(skin) {}

// The two bar colours are passed in swapped order for bottom tabs, mirroring the gradient.
void COXTabSkin2003::FillStrip(CDC* dc, const RECT& rect, BOOL tabsAtBottom) {
    COLORREF dark = m_pSkin2003->GetBarGradientDarkColor(), light = m_pSkin2003->GetBarGradientLightColor();
    if (tabsAtBottom)
        m_pSkin2003->FillGradient(dc, rect, light, dark, 1);
    else
        m_pSkin2003->FillGradient(dc, rect, dark, light, 1);
}

// Unselected items reuse the strip gradient so they blend into it; the selected one uses the
// caption-light and face colours, swapped likewise for bottom tabs.
void COXTabSkin2003::FillItem(CDC* dc, const RECT& rect, BOOL selected, BOOL tabsAtBottom) {
    if (!selected) {
        FillStrip(dc, rect, tabsAtBottom);
        return;
    }
    COLORREF light = m_pSkin2003->GetCaptionLightColor(), face = m_pSkin2003->GetFaceColor();
    if (tabsAtBottom)
        m_pSkin2003->FillGradient(dc, rect, face, light, 1);
    else
        m_pSkin2003->FillGradient(dc, rect, light, face, 1);
}

void COXTabSkin2003::DrawSeparatorLine(CDC* dc, int x, int top, int bottom) {
    // A one-pixel-wide filled rectangle in the frame shadow colour, not a pen.
    dc->FillSolidRect(x, top, 1, bottom - top, m_pSkin2003->GetFrameShadowColor());
}

// Forwards to the XP drawing, whose virtual fill, separator and background calls then reach this
// class's overrides.
void COXTabSkin2003::DrawTabCtrl(CTabCtrl* tab) {
    COXTabSkinXP::DrawTabCtrl(tab);
}

void COXTabSkin2003::DrawSpinCtrl(CSpinButtonCtrl* spin) {
    COXTabSkinXP::DrawSpinCtrl(spin);
}

void COXTabSkin2003::DrawItemContent(DRAWITEMSTRUCT* item, CTabCtrl* tab) {
    COXTabSkinXP::DrawItemContent(item, tab);
}

void COXTabSkin2003::FillTabBackground(CDC* dc, const RECT& rect, CTabCtrl*) {
    dc->FillSolidRect(&rect, m_pSkin2003->GetFaceColor());
}

void COXTabSkin2003::DrawItemBorder(DRAWITEMSTRUCT* item, CTabCtrl* tab) {
    COXTabSkinXP::DrawItemBorder(item, tab);
}
