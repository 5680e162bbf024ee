/*
 * Draws the shortcut bar's pieces in three looks. A shared base routine owner-draws a group header
 * from a DRAWITEMSTRUCT. It frames the header with raised or sunken 3D rings chosen from the bar's
 * drag, pressed and hot state, fills the header, and then draws the group image and text. While
 * another group is dragged over the header, it also draws a drop mark. The Classic and XP skins
 * differ in their list colours and item frames. The 2003 skin derives from XP and paints list
 * backgrounds, headers and the bar background as gradients. Each skin reads the bar only through
 * COXShortcutBarView.
 */
#include "guilib/looks/OXShortcutBarSkin.h"

#include <algorithm>

#include "guilib/looks/OXSkin.h"

namespace {

COLORREF Sys(int index) {
    return GetSysColor(index);
}

// The shortcut bar's own colour helpers: one delta for all three components.
COLORREF Adjust(COLORREF c, int d) {
    return COXSkinXP::AdjustColor(c, d, d, d);
}

// True only when each of the red, green and blue components differs by no more than tolerance.
BOOL IsColorClose(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Draws a one-pixel edge and then shrinks r by one pixel on every side. Two calls in a row
// therefore lay two nested rings and leave r as the area inside them.
void Frame3d(CDC* dc, RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    dc->Draw3dRect(&r, topLeft, bottomRight);
    InflateRect(&r, -1, -1);
}

}  // namespace

// Arrow of the drop mark: a shaft 3 wide and 6 high and a head of rows 7, 5, 3 and 1 pixels towards
// the edge; direction 1 points down at the bottom, -1 up at the top.
void COXShortcutBarSkin::DrawDropMark(CDC* dc, const RECT& rect, COLORREF base, int direction) {
    // The mark is drawn in RGB(255, 0, 0) unless every component of the background is within 64 of
    // that colour; in that case it uses RGB(0, 0, 255).
    COLORREF colour = IsColorClose(RGB(255, 0, 0), base, 64) ? RGB(0, 0, 255) : RGB(255, 0, 0);
    CBrush frame(colour);
    dc->FrameRect(&rect, &frame);
    // Direction 0, which callers pass when the two group orders are equal, draws only the frame.
    if (direction == 0)
        return;
    RECT inner = rect;
    InflateRect(&inner, -4, -4);
    for (int side = 0; side < 2; ++side) {
        // Two 7-pixel-wide arrows are drawn, one at each end of the area inset by 4 pixels.
        int x = side == 0 ? inner.left : inner.right - 7;
        if (direction > 0) {
            // With inner.bottom 40, the shaft covers rows 31 to 36 and the head covers rows 36 to
            // 39, narrowing from 7 pixels to a 1-pixel tip in row 39.
            int edge = inner.bottom;
            dc->FillSolidRect(x + 2, edge - 9, 3, 6, colour);
            for (int row = 0; row < 4; ++row)
                dc->FillSolidRect(x + row, edge - 4 + row, 7 - 2 * row, 1, colour);
        } else {
            // This is the mirror of the downward case: with inner.top 10, the shaft covers rows 13
            // to 18 and the head runs from row 13 up to its tip in row 10.
            int edge = inner.top;
            dc->FillSolidRect(x + 2, edge + 3, 3, 6, colour);
            for (int row = 0; row < 4; ++row)
                dc->FillSolidRect(x + row, edge + 3 - row, 7 - 2 * row, 1, colour);
        }
    }
}

// Borrows the item's DC with Attach and hands it back with Detach, saving and restoring its state
// so the caller gets it back unchanged.
void COXShortcutBarSkin::DrawGroupHeader(DRAWITEMSTRUCT* header, COXShortcutBarView* bar) {
    CDC dc;
    dc.Attach(header->hDC);
    int saved = dc.SaveDC();
    // The item ID carries the group handle.
    HANDLE group = (HANDLE)(UINT_PTR)header->itemID;
    BOOL dragged = bar->GetDraggedGroup() == group;
    COLORREF base = bar->GetGroupBkColor(group);
    // A dragged header is drawn in inverted colours, and its text is inverted below as well.
    if (dragged)
        base = COXSkinXP::InvertColor(base);
    COLORREF light = Adjust(base, 64), dark = Adjust(base, -128);
    RECT r = header->rcItem;
    // Without style bit 0x8000, every header gets two raised rings. With the bit set, the rings
    // follow the header's state. A pressed header under the cursor is sunken. A pressed header, or
    // a hot one while nothing is pressed, gets a raised outer ring with an inner ring darkened at
    // the bottom right. All other headers get one raised ring inside a flat one, so a hot header
    // shows nothing special while another group is pressed.
    if (!(bar->GetBarStyle() & 0x8000)) {
        Frame3d(&dc, r, light, dark);
        Frame3d(&dc, r, light, dark);
    } else if (dragged || bar->IsPaintingDragImage()) {
        Frame3d(&dc, r, light, dark);
        Frame3d(&dc, r, base, base);
    } else if (HANDLE pressed = bar->GetPressedGroup()) {
        if (pressed == group && bar->GetHotGroup() == group) {
            Frame3d(&dc, r, dark, base);
            Frame3d(&dc, r, dark, light);
        } else if (pressed == group) {
            Frame3d(&dc, r, light, dark);
            Frame3d(&dc, r, base, dark);
        } else {
            Frame3d(&dc, r, light, dark);
            Frame3d(&dc, r, base, base);
        }
    } else if (bar->GetHotGroup() == group) {
        Frame3d(&dc, r, light, dark);
        Frame3d(&dc, r, base, dark);
    } else {
        Frame3d(&dc, r, light, dark);
        Frame3d(&dc, r, base, base);
    }
    // After two rings, r is inset by 2 pixels on each side, so the fill covers only the interior.
    dc.FillSolidRect(&r, base);

    HFONT font = bar->GetGroupHeaderFont(group);
    if (font)
        ::SelectObject(dc, font);
    // The margin is two space widths in the header's font, so it scales with the font.
    SIZE space = dc.GetTextExtent(" ", 1);
    r.left += 2 * space.cx;
    r.right -= 2 * space.cx;
    BOOL expanded = bar->GetExpandedGroup() == group;
    int image = bar->GetGroupImage(group, expanded);
    HIMAGELIST images = bar->GetHeaderImageList();
    if (image >= 0 && images) {
        int w = 0, h = 0;
        ImageList_GetIconSize(images, &w, &h);
        ImageList_Draw(images, image, dc, r.left, r.top, ILD_TRANSPARENT);
        // The image sits at the top-left of the inset area, and the text starts after its width.
        r.left += w;
    }
    CString text = bar->GetGroupText(group);
    // Text is skipped when the insets leave it no width.
    if (!text.IsEmpty() && r.right > r.left) {
        CFont bold;
        // With style bit 0x0040, the expanded group's text is made 300 weight units heavier,
        // capped at 1000. A weight of 0 counts as 400, so a default font becomes 700.
        if ((bar->GetBarStyle() & 0x0040) && expanded && font) {
            LOGFONT lf{};
            ::GetObject(font, sizeof lf, &lf);
            int weight = lf.lfWeight == 0 ? 400 : (int)lf.lfWeight;
            lf.lfWeight = std::min(weight + 300, 1000);
            bold.CreateFontIndirect(&lf);
            dc.SelectObject(&bold);
        }
        COLORREF textColour = bar->GetGroupTextColor(group);
        if (dragged)
            textColour = COXSkinXP::InvertColor(textColour);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(textColour);
        dc.DrawText(text, &r, bar->GetGroupHeaderFormat(group));
        // Restoring here deselects the bold font before the local CFont is destroyed at the end of
        // the block. A fresh save is taken so the final RestoreDC still has a state to return to.
        dc.RestoreDC(saved);
        saved = dc.SaveDC();
    }
    HANDLE target = bar->GetDropTargetGroup();
    // The mark appears only on the target header while a different group is dragged. It points
    // down when the target comes after the dragged group in order and up when it comes before.
    if (target == group && !dragged && bar->GetDraggedGroup()) {
        int a = bar->GetGroupOrder(target), b = bar->GetGroupOrder(bar->GetDraggedGroup());
        DrawDropMark(&dc, header->rcItem, base, a > b ? 1 : a < b ? -1 : 0);
    }
    dc.RestoreDC(saved);
    dc.Detach();
}

// Classic.

COLORREF COXShortcutBarSkinClassic::GetListBackgroundColor(HWND) {
    return Sys(COLOR_BTNSHADOW);
}

COLORREF COXShortcutBarSkinClassic::GetListTextColor(HWND) {
    return Sys(COLOR_CAPTIONTEXT);
}

// Pressed is checked before hot, so a pressed item is sunken and a hot one raised; an item that is
// neither gets no frame.
void COXShortcutBarSkinClassic::DrawItemFrame(CDC* dc, const RECT& rect, BOOL hot, BOOL pressed, HWND list) {
    COLORREF base = GetListBackgroundColor(list);
    COLORREF light = Adjust(base, 64), dark = Adjust(base, -128);
    if (pressed)
        dc->Draw3dRect(&rect, dark, light);
    else if (hot)
        dc->Draw3dRect(&rect, light, dark);
}

void COXShortcutBarSkinClassic::FillListBackground(CDC* dc, const RECT& rect, HWND window, BOOL useColour,
                                                   COLORREF colour) {
    RECT r = rect;
    if (OXIsKindOf(window, "COXSHBListCtrl"))
        OffsetRect(&r, -r.left, -r.top);
    dc->FillSolidRect(&r, useColour ? colour : GetListBackgroundColor(window));
}

// Office XP.

COXShortcutBarSkinXP::COXShortcutBarSkinXP(COXSkinXP* skin, BOOL stacked) : m_pSkin(skin) {
    // The Classic base constructor always sets m_bStacked to TRUE, so the caller's value is
    // written over it here.
    m_bStacked = stacked;
}

COLORREF COXShortcutBarSkinXP::GetListBackgroundColor(HWND) {
    return m_pSkin->GetBarBackgroundColor();
}

COLORREF COXShortcutBarSkinXP::GetListTextColor(HWND) {
    return Sys(COLOR_WINDOWTEXT);
}

void COXShortcutBarSkinXP::DrawItemFrame(CDC* dc, const RECT& rect, BOOL hot, BOOL pressed, HWND) {
    // A plain item gets no frame. Hot and pressed together fill with the pressed colour, hot alone
    // with the hot colour and pressed alone with the checked colour, each inside a
    // highlight-border rectangle.
    if (!hot && !pressed)
        return;
    COLORREF fill = hot && pressed ? m_pSkin->GetPressedItemColor()
                    : hot          ? m_pSkin->GetHotItemColor()
                                   : m_pSkin->GetCheckedItemColor();
    CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
    CBrush brush(fill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(&rect);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Office 2003.

COXShortcutBarSkin2003::COXShortcutBarSkin2003(COXSkin2003* skin) : COXShortcutBarSkinXP(skin, FALSE), m_pSkin2003(skin) {}

void COXShortcutBarSkin2003::FourCornerGradient(CDC* dc, const RECT& rect, COLORREF light, COLORREF dark) {
    // Bilinear, row by row: each row a left-to-right gradient between its two side colours.
    int h = rect.bottom - rect.top;
    // An empty or inverted rectangle draws nothing.
    if (h <= 0 || rect.right <= rect.left)
        return;
    for (int y = 0; y < h; ++y) {
        // t runs from 0 on the top row to 1 on the bottom row, and a one-row rectangle uses 0. The
        // weight pairs passed in go from 1/0 on the left and 0.5/0.5 on the right at the top, to
        // 0.5/0.5 and 0/1 at the bottom.
        float t = h > 1 ? (float)y / (float)(h - 1) : 0.0f;
        COLORREF left = COXSkinXP::BlendColors(light, dark, 0, 1.0f - t * 0.5f, t * 0.5f, 0);
        COLORREF right = COXSkinXP::BlendColors(light, dark, 0, 0.5f - t * 0.5f, 0.5f + t * 0.5f, 0);
        RECT row{rect.left, rect.top + y, rect.right, rect.top + y + 1};
        OXDrawLineGradient(dc, row, left, right, FALSE);
    }
}

void COXShortcutBarSkin2003::FillListBackground(CDC* dc, const RECT& rect, HWND window, BOOL useColour,
                                                COLORREF colour) {
    // A caller-supplied colour gets a plain fill; only the default background is a gradient.
    if (useColour) {
        dc->FillSolidRect(&rect, colour);
        return;
    }
    RECT r = rect;
    HWND parent = ::GetParent(window);
    // For a COXSHBListCtrl with a parent, the gradient covers the parent's whole client area,
    // measured from the list's window origin, so the list continues the parent's gradient.
    // Example: parent client origin at screen (100, 50), list at (110, 80) and parent client {0,
    // 0, 200, 400} give {-10, -30, 190, 370}.
    if (OXIsKindOf(window, "COXSHBListCtrl") && parent) {
        RECT mine{}, parentClient{};
        ::GetWindowRect(window, &mine);
        POINT origin{0, 0};
        ::ClientToScreen(parent, &origin);
        ::GetClientRect(parent, &parentClient);
        r = parentClient;
        OffsetRect(&r, origin.x - mine.left, origin.y - mine.top);
    }
    FourCornerGradient(dc, r, m_pSkin2003->GetMenuGradientLightColor(), m_pSkin2003->GetStrongHighlightColor());
}

// Pressed state, drag state and style bits play no part in these headers. Expanded takes
// precedence over hot, and each uses a gradient toward a fixed colour whose light end is that
// colour blended half with the menu light colour. Other headers use the same gradient as the list
// background.
void COXShortcutBarSkin2003::DrawGroupHeader(DRAWITEMSTRUCT* header, COXShortcutBarView* bar) {
    CDC dc;
    dc.Attach(header->hDC);
    int saved = dc.SaveDC();
    HANDLE group = (HANDLE)(UINT_PTR)header->itemID;
    RECT r = header->rcItem;
    COLORREF light = m_pSkin2003->GetMenuGradientLightColor();
    if (bar->GetExpandedGroup() == group)
        FourCornerGradient(&dc, r, COXSkinXP::BlendColors(RGB(238, 149, 21), light, 0, 0.5f, 0.5f, 0), RGB(238, 149, 21));
    else if (bar->GetHotGroup() == group)
        FourCornerGradient(&dc, r, COXSkinXP::BlendColors(RGB(247, 192, 91), light, 0, 0.5f, 0.5f, 0), RGB(247, 192, 91));
    else
        FourCornerGradient(&dc, r, light, m_pSkin2003->GetStrongHighlightColor());
    // A one-pixel line in a fixed colour marks the header's bottom edge.
    dc.FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, RGB(0, 45, 150));
    RECT t = r;
    // The rectangle is shifted 6 pixels right and 6 down rather than shrunk, so the image and text
    // start 6 pixels in; an image adds a further 6-pixel gap before the text.
    OffsetRect(&t, 6, 6);
    int image = bar->GetGroupImage(group, bar->GetExpandedGroup() == group);
    HIMAGELIST images = bar->GetHeaderImageList();
    if (image >= 0 && images) {
        int w = 0, h = 0;
        ImageList_GetIconSize(images, &w, &h);
        ImageList_Draw(images, image, dc, t.left, t.top, ILD_TRANSPARENT);
        t.left += w + 6;
    }
    CString text = bar->GetGroupText(group);
    if (!text.IsEmpty()) {
        CFont bold;
        LOGFONT lf{};
        // Without a header font the LOGFONT stays zeroed, so the font mapper picks the face and
        // height, and only the bold weight is set.
        if (HFONT font = bar->GetGroupHeaderFont(group))
            ::GetObject(font, sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        dc.SelectObject(&bold);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(bar->GetGroupTextColor(group));
        dc.DrawText(text, &t, DT_VCENTER);
        dc.RestoreDC(saved);
        saved = dc.SaveDC();
    }
    HANDLE target = bar->GetDropTargetGroup();
    if (target == group && bar->GetDraggedGroup() && bar->GetDraggedGroup() != group) {
        int a = bar->GetGroupOrder(target), b = bar->GetGroupOrder(bar->GetDraggedGroup());
        // The drop mark tests its contrast against this group's own background colour.
        DrawDropMark(&dc, header->rcItem, bar->GetGroupBkColor(group), a > b ? 1 : a < b ? -1 : 0);
    }
    dc.RestoreDC(saved);
    dc.Detach();
}

// Paints a 25-pixel gradient band across the top of the client area, with the expanded group's
// title in white bold text 22 units high. It then clips the band out of dc so later painting
// leaves it intact. With no expanded group, or with empty text, the band has no title.
void COXShortcutBarSkin2003::FillBarBackground(COXShortcutBarView* bar, CDC* dc) {
    RECT client{};
    ::GetClientRect(bar->GetBarHwnd(), &client);
    RECT band{client.left, client.top, client.right, client.top + 25};
    m_pSkin2003->FillGradient(dc, band, RGB(85, 131, 211), RGB(3, 56, 147), 1);
    HANDLE expanded = bar->GetExpandedGroup();
    CString text = expanded ? bar->GetGroupText(expanded) : CString();
    if (!text.IsEmpty()) {
        LOGFONT lf{};
        if (HFONT font = bar->GetGroupHeaderFont(expanded))
            ::GetObject(font, sizeof lf, &lf);
        lf.lfHeight = 22;
        lf.lfWeight = 700;
        CFont title;
        title.CreateFontIndirect(&lf);
        int saved = dc->SaveDC();
        dc->SelectObject(&title);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        RECT t = band;
        OffsetRect(&t, 6, 2);
        dc->DrawText(text, &t, DT_VCENTER);
        dc->RestoreDC(saved);
    }
    dc->ExcludeClipRect(&band);
}
