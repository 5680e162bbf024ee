// The toolbar's buttons, layout, painting, mouse handling and saving, and its window messages.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolbarControl.h"

namespace user::toolbar {
// ---- Notifications ------------------------------------------------------------------------------

LRESULT Toolbar::NotifyOwner(NMHDR* hdr, UINT code) {
    // Without a window to notify nothing is sent and 0 comes back, which callers read as the
    // default answer.
    HWND to = NotifyWindow();
    if (!to)
        return 0;
    hdr->hwndFrom = m_h;
    // idFrom is the control's own id, also passed as WM_NOTIFY's wParam.
    hdr->idFrom = (UINT_PTR)GetDlgCtrlID(m_h);
    hdr->code = code;
    return SendMessage(to, WM_NOTIFY, hdr->idFrom, (LPARAM)hdr);
}

// A toolbar notification about a button: a copy of it with its text and rectangle; iItem is its command,
// or its index for the two customising questions.
LRESULT Toolbar::NotifyButton(UINT code, int index) {
    NMTOOLBAR nm{};
    // The text lives in this frame, so pszText stays valid for the whole synchronous SendMessage.
    std::string text;
    nm.iItem = index;
    // An invalid index, such as -1, sends the notification with only iItem set.
    if (ValidIndex(index)) {
        const Button& b = m_buttons[(size_t)index];
        GetButton(b, &nm.tbButton);
        text = TextOf(b);
        nm.pszText = text.data();
        nm.cchText = (int)text.size();
        nm.rcButton = b.rc;
        if (code != TBN_QUERYINSERT && code != TBN_QUERYDELETE)
            nm.iItem = b.command;
    }
    return NotifyOwner(&nm.hdr, code);
}

// ---- Buttons ------------------------------------------------------------------------------------

void Toolbar::SetText(Button& b, INT_PTR string) {
    // Small values index the strings added with TB_ADDSTRING; anything else points at a text.
    if (string >= 0 && string < 0x10000) {
        // A string index replaces any text of the button's own.
        b.stringIndex = string;
        b.text.clear();
    } else if (string == -1) {
        // -1 means the button has no text at all.
        b.stringIndex = -1;
        b.text.clear();
    } else {
        b.stringIndex = -1;
        // The text is copied, so the caller's buffer need not outlive the call.
        b.text = reinterpret_cast<const char*>(string);
    }
}

// An insert point outside 0..Count() appends: -1 with 3 buttons inserts at 3.
bool Toolbar::Insert(int at, const TBBUTTON& tb) {
    Button b;
    b.bitmap = tb.iBitmap;
    b.command = tb.idCommand;
    b.state = tb.fsState;
    b.style = tb.fsStyle;
    b.data = tb.dwData;
    SetText(b, tb.iString);
    if (at < 0 || at > Count())
        at = Count();
    m_buttons.insert(m_buttons.begin() + at, std::move(b));
    // Hot and pressed indices at or past the insert point move up one so they keep naming the same
    // buttons.
    if (m_hot >= at)
        ++m_hot;
    if (m_pressed >= at)
        ++m_pressed;
    return true;
}

bool Toolbar::Delete(int index) {
    if (!ValidIndex(index))
        return false;
    // The owner may delete buttons or destroy the bar while handling TBN_DELETINGBUTTON, so both
    // are checked again before erasing.
    NotifyButton(TBN_DELETINGBUTTON, index);
    if (m_dead || !ValidIndex(index))
        return false;
    m_buttons.erase(m_buttons.begin() + index);
    // For each tracked index, the deleted button's drops to -1 and any later one moves down one.
    for (int* i : {&m_hot, &m_pressed, &m_moving}) {
        if (*i == index)
            *i = -1;
        else if (*i > index)
            --*i;
    }
    // A deleted pressed button can no longer end its press, so the capture taken for it is
    // released.
    if (m_pressed < 0 && GetCapture() == m_h)
        ReleaseCapture();
    return true;
}

void Toolbar::GetButton(const Button& b, TBBUTTON* out) const {
    *out = TBBUTTON{};
    out->iBitmap = b.bitmap;
    out->idCommand = b.command;
    out->fsState = b.state;
    out->fsStyle = b.style;
    out->dwData = b.data;
    // iString is the string index when set, else a pointer to the button's own text, valid while
    // that text is unchanged, else -1.
    out->iString = b.stringIndex >= 0 ? b.stringIndex : b.text.empty() ? -1 : (INT_PTR)b.text.c_str();
}

// Checks a button; checking one of a group unchecks the others of the run of group buttons around it.
void Toolbar::CheckInGroup(int index, bool check) {
    Button& b = m_buttons[(size_t)index];
    // Only checking a TBSTYLE_GROUP button clears its neighbours; unchecking touches this button
    // alone.
    if (check && (b.style & TBSTYLE_GROUP)) {
        // A run stops at either end, at a separator, or at the first button without the group
        // style.
        auto grouped = [&](int i) {
            return ValidIndex(i) && (m_buttons[(size_t)i].style & TBSTYLE_GROUP) && !Separator(m_buttons[(size_t)i]);
        };
        for (int i = index - 1; grouped(i); --i)
            m_buttons[(size_t)i].state &= (BYTE)~TBSTATE_CHECKED;
        for (int i = index + 1; grouped(i); ++i)
            m_buttons[(size_t)i].state &= (BYTE)~TBSTATE_CHECKED;
    }
    if (check)
        b.state |= TBSTATE_CHECKED;
    else
        b.state &= (BYTE)~TBSTATE_CHECKED;
}

int Toolbar::AddBitmap(int count, const TBADDBITMAP* add) {
    if (!add)
        return -1;
    HBITMAP bitmap = nullptr;
    bool own = false;
    if (!add->hInst) {
        // With no instance, nID carries a bitmap handle the caller keeps; a loaded resource
        // belongs here and is deleted once the image list has copied it.
        bitmap = (HBITMAP)add->nID;
    } else {
        bitmap = LoadBitmap(add->hInst, MAKEINTRESOURCE(add->nID));
        own = true;
    }
    if (!bitmap)
        return -1;
    // The first bitmap creates the list at the current bitmap size, growing 4 images at a time;
    // m_ownImages records that it was made here.
    if (!m_images) {
        m_ownImages = m_images = ImageList_Create(m_bitmapSize.cx, m_bitmapSize.cy, ILC_COLOR32 | ILC_MASK, count, 4);
    }
    // Toolbar bitmaps take light grey as their transparent colour.
    int first = ImageList_AddMasked(m_images, bitmap, RGB(192, 192, 192));
    if (own)
        DeleteObject(bitmap);
    // The index of the first image added comes back, or -1 on any failure.
    if (first < 0)
        return -1;
    Relayout();
    return first;
}

int Toolbar::AddStrings(HINSTANCE instance, LPARAM strings) {
    // The index the first new string gets is returned so callers can address the strings they
    // added.
    int first = (int)m_strings.size();
    if (instance) {
        char buffer[1024];
        // A resource adds one string of at most 1023 characters; a failed load returns -1 with
        // nothing added.
        if (!LoadString(instance, (UINT)strings, buffer, sizeof buffer))
            return -1;
        m_strings.emplace_back(buffer);
    } else {
        // Texts one after the other, each ended by a zero, the list by a second zero.
        const char* p = reinterpret_cast<const char*>(strings);
        if (!p)
            return -1;
        // "Open\0Save\0\0" adds two strings; a list starting with a zero adds none yet still
        // returns the next index.
        while (*p) {
            m_strings.emplace_back(p);
            p += std::strlen(p) + 1;
        }
    }
    Relayout();
    return first;
}

// ---- Layout -------------------------------------------------------------------------------------

SIZE Toolbar::TextExtent(const std::string& text) const {
    SIZE size{0, 0};
    HDC dc = GetDC(m_h);
    // Measured with the bar's font, and the DC's previous font is restored before release.
    HGDIOBJ old = SelectObject(dc, Font());
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    return size;
}

int Toolbar::TextHeight() const {
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    return tm.tmHeight;
}

bool Toolbar::ShowsText() const {
    // With text rows off (m_maxTextRows at most 0) no button shows text, even one that has some.
    if (m_maxTextRows <= 0)
        return false;
    for (const Button& b : m_buttons)
        if (!Separator(b) && !TextOf(b).empty())
            return true;
    return false;
}

// The size of a plain button: the size set, grown to hold the image and the text.
SIZE Toolbar::ButtonSize() const {
    SIZE s = m_buttonSize;
    // The height always fits the image plus padding, text or not.
    s.cy = std::max(s.cy, m_bitmapSize.cy + m_padding.cy);
    if (!ShowsText()) {
        s.cx = std::max(s.cx, m_bitmapSize.cx + m_padding.cx);
        return s;
    }
    int textWidth = 0;
    // Autosized buttons are left out, since Layout gives them widths of their own.
    for (const Button& b : m_buttons)
        if (!Separator(b) && !(b.style & TBSTYLE_AUTOSIZE))
            textWidth = std::max(textWidth, (int)TextExtent(TextOf(b)).cx);
    int th = TextHeight();
    // List style puts the text right of the image with 4 pixels between; otherwise it sits below,
    // one pixel lower. With 16x15 images, 7x6 padding and text 40 wide and 13 high, list gives 67
    // x 21, the other 47 x 35.
    if (List()) {
        s.cx = std::max(s.cx, m_bitmapSize.cx + textWidth + m_padding.cx + 4);
        s.cy = std::max(s.cy, std::max((int)m_bitmapSize.cy, th) + m_padding.cy);
    } else {
        s.cx = std::max(s.cx, textWidth + m_padding.cx);
        s.cy = std::max(s.cy, m_bitmapSize.cy + th + m_padding.cy + 1);
    }
    // Minimum and maximum widths come last, the maximum winning when they conflict.
    if (m_minWidth > 0)
        s.cx = std::max(s.cx, m_minWidth);
    if (m_maxWidth > 0)
        s.cx = std::min(s.cx, m_maxWidth);
    return s;
}

void Toolbar::Layout() {
    // Every plain button shares one cell, and the cell's height is each row's height.
    SIZE cell = ButtonSize();
    bool text = ShowsText();
    RECT client;
    GetClientRect(m_h, &client);
    bool wrapable = (Style() & TBSTYLE_WRAPABLE) != 0;
    int x = m_indent, y = 0;
    bool rowEmpty = true;
    for (Button& b : m_buttons) {
        // Hidden buttons take no space and get an empty rectangle at the current point.
        if (Hidden(b)) {
            b.rc = RECT{x, y, x, y};
            continue;
        }
        int w;
        if (Separator(b)) {
            // A separator's bitmap field holds its width; zero or less uses kDefaultSeparator.
            w = b.bitmap > 0 ? b.bitmap : kDefaultSeparator;
        } else if (b.cx > 0) {
            w = b.cx;
        } else if ((b.style & TBSTYLE_AUTOSIZE) && text) {
            int tw = (int)TextExtent(TextOf(b)).cx;
            bool image = b.bitmap != I_IMAGENONE;
            // With 16-pixel images, text 30 wide and 7 pixels padding: list style 16 + 4 + 30 + 7
            // = 57, otherwise max(16, 30) + 7 = 37; with no image the image part is 0.
            w = List() ? (image ? m_bitmapSize.cx + 4 : 0) + tw + m_padding.cx
                       : std::max((image ? (int)m_bitmapSize.cx : 0), tw) + m_padding.cx;
        } else {
            w = cell.cx;
        }
        // The drop arrow widens the button's rectangle; DrawButton splits it off again.
        if (!Separator(b) && HasDropArrow(b))
            w += kDropArrowWidth;
        // A button is wrapped before it overflows the client width, but never onto an empty row,
        // so one wider than the bar still gets a row of its own.
        if (wrapable && !rowEmpty && x + w > client.right) {
            x = m_indent;
            y += cell.cy;
            rowEmpty = true;
        }
        b.rc = RECT{x, y, x + w, y + cell.cy};
        x += w;
        rowEmpty = false;
        if (b.state & TBSTATE_WRAP) {
            // A wrapping separator also leaves a gap between the rows.
            x = m_indent;
            // A wrapping separator 8 wide leaves a gap of 8 * 2 / 3 = 5, and its rectangle spans
            // that gap across the whole width.
            y += cell.cy + (Separator(b) ? w * 2 / 3 : 0);
            if (Separator(b))
                b.rc = RECT{0, b.rc.top + cell.cy, client.right, y};
            rowEmpty = true;
        }
    }
}

// Fits the control to its buttons, along the parent's top or bottom unless told otherwise.
void Toolbar::AutoSize() {
    // Laid out first so MaxSize reads current rectangles, and again after resizing since wrapping
    // depends on the width.
    Layout();
    DWORD style = Style();
    if (style & CCS_NORESIZE)
        return;
    SIZE size = MaxSize();
    RECT rc;
    GetWindowRect(m_h, &rc);
    HWND parent = GetParent(m_h);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    // The height is at least 1 pixel.
    int height = std::max((int)size.cy, 1);
    int width = rc.right - rc.left;
    int x = rc.left, y = rc.top;
    // Aligned to the parent, the bar spans the parent's client width from x 0; CCS_NOMOVEY keeps
    // its y.
    if (!(style & CCS_NOPARENTALIGN) && parent) {
        RECT pc;
        GetClientRect(parent, &pc);
        x = 0;
        width = pc.right;
        if (!(style & CCS_NOMOVEY))
            y = (style & CCS_BOTTOM) == CCS_BOTTOM ? pc.bottom - height : 0;
    }
    SetWindowPos(m_h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

// The button under a point, or, when it is on none, a negative value: -(k + 1) on the separator k,
// -(n + 1) with n the buttons' count elsewhere.
int Toolbar::HitTest(POINT p) const {
    for (int i = 0; i < Count(); ++i) {
        const Button& b = m_buttons[(size_t)i];
        if (Hidden(b) || !PtInRect(&b.rc, p))
            continue;
        // With 5 buttons, separator 2 gives -3 and empty space gives -6; since k < n the two cases
        // never meet.
        return Separator(b) ? -(i + 1) : i;
    }
    return -(Count() + 1);
}

// Where an insert mark at the point goes: before or after the button under it (TRUE), else beside the
// nearest button of the row (FALSE, TBIMHT_BACKGROUND).
BOOL Toolbar::InsertMarkHitTest(POINT p, TBINSERTMARK* mark) const {
    *mark = TBINSERTMARK{-1, 0};
    int last = -1;
    for (int i = 0; i < Count(); ++i) {
        const Button& b = m_buttons[(size_t)i];
        if (Hidden(b))
            continue;
        // At or right of the middle marks after: for left 10 and right 40 the middle is 25, so x
        // 25 marks after.
        if (PtInRect(&b.rc, p)) {
            mark->iButton = i;
            mark->dwFlags = p.x >= (b.rc.left + b.rc.right) / 2 ? TBIMHT_AFTER : 0;
            return TRUE;
        }
        // Beside a button on its row: left of the row's first visible button marks before it,
        // otherwise the last button seen on the row is remembered.
        if (p.y >= b.rc.top && p.y < b.rc.bottom) {
            if (p.x < b.rc.left && last < 0) {
                mark->iButton = i;
                mark->dwFlags = TBIMHT_BACKGROUND;
                return FALSE;
            }
            last = i;
        }
    }
    // Right of a row marks after its last button; off every row marks the end, Count().
    if (last >= 0) {
        mark->iButton = last;
        mark->dwFlags = TBIMHT_AFTER | TBIMHT_BACKGROUND;
    } else {
        mark->iButton = Count();
        mark->dwFlags = TBIMHT_BACKGROUND;
    }
    return FALSE;
}

// Rows are the distinct tops of visible buttons; wrapping separators are left out because they lie
// in the gaps, and an empty bar still has 1.
int Toolbar::Rows() const {
    std::vector<int> tops;
    for (const Button& b : m_buttons)
        if (!Hidden(b) && !(Separator(b) && (b.state & TBSTATE_WRAP)) &&
            std::find(tops.begin(), tops.end(), (int)b.rc.top) == tops.end())
            tops.push_back(b.rc.top);
    return std::max((int)tops.size(), 1);
}

SIZE Toolbar::MaxSize() const {
    SIZE s{0, 0};
    for (const Button& b : m_buttons) {
        // Wrapping separators are left out because their rectangles reach client.right.
        if (Hidden(b) || (Separator(b) && (b.state & TBSTATE_WRAP)))
            continue;
        s.cx = std::max(s.cx, b.rc.right);
        s.cy = std::max(s.cy, b.rc.bottom);
    }
    // An empty bar still gets one button's height.
    if (m_buttons.empty())
        s.cy = ButtonSize().cy;
    return s;
}

// ---- Painting -----------------------------------------------------------------------------------

HBRUSH Toolbar::DitherBrush() {
    // Made once and kept; its colours are those of the moment it was built.
    if (!m_dither) {
        // A checked button's face: highlight and face colours in a 2 x 2 checkerboard.
        m_ditherBitmap = CreateBitmap(2, 2, 1, 32, nullptr);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, m_ditherBitmap);
        COLORREF a = GetSysColor(COLOR_3DHILIGHT), b = GetSysColor(COLOR_3DFACE);
        SetPixel(mem, 0, 0, a);
        SetPixel(mem, 1, 1, a);
        SetPixel(mem, 1, 0, b);
        SetPixel(mem, 0, 1, b);
        SelectObject(mem, old);
        DeleteDC(mem);
        m_dither = CreatePatternBrush(m_ditherBitmap);
    }
    return m_dither;
}

void Toolbar::FillCustomDraw(NMTBCUSTOMDRAW& cd, HDC dc, DWORD stage) const {
    // Reset for each stage so fields the owner changed in an earlier notification do not carry
    // over.
    cd = NMTBCUSTOMDRAW{};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    GetClientRect(m_h, &cd.nmcd.rc);
    cd.clrText = GetSysColor(COLOR_BTNTEXT);
    cd.clrMark = m_markColor;
    cd.clrTextHighlight = GetSysColor(COLOR_HIGHLIGHTTEXT);
    cd.clrBtnFace = GetSysColor(COLOR_3DFACE);
    cd.clrBtnHighlight = GetSysColor(COLOR_3DHILIGHT);
    cd.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
    cd.nStringBkMode = TRANSPARENT;
    cd.nHLStringBkMode = OPAQUE;
}

// Paints `colour` through the opaque pixels of an image (the etched look of a disabled image).
void PaintImageMask(HDC dc, cairo_surface_t* image, int x, int y, COLORREF colour) {
    // The area under the image is copied into a bitmap, the colour painted through the image's
    // alpha with cairo, and the result copied back.
    int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc, x, y, SRCCOPY);
    cairo_surface_t* target = GetBitmapSurface(bmp);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_mask_surface(cr, image, 0, 0);
    cairo_destroy(cr);
    // Flushed so cairo's drawing is in the bitmap before BitBlt reads it.
    cairo_surface_flush(target);
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void Toolbar::DrawImage(HDC dc, const Button& b, int x, int y, bool hot, bool disabled) const {
    // A negative index, such as I_IMAGENONE, draws nothing.
    if (b.bitmap < 0)
        return;
    // Order: the disabled list, the hot list, the normal list, and last an etched copy of the
    // normal image; a special list is used only when it holds this index.
    if (disabled && m_disabledImages && ImageList_GetImageCount(m_disabledImages) > b.bitmap) {
        ImageList_Draw(m_disabledImages, b.bitmap, dc, x, y, ILD_NORMAL);
        return;
    }
    if (!disabled && hot && m_hotImages && ImageList_GetImageCount(m_hotImages) > b.bitmap) {
        ImageList_Draw(m_hotImages, b.bitmap, dc, x, y, ILD_NORMAL);
        return;
    }
    if (!disabled) {
        ImageList_Draw(m_images, b.bitmap, dc, x, y, ILD_NORMAL);
        return;
    }
    if (cairo_surface_t* image = user::ImageListImage(m_images, b.bitmap)) {
        // The highlight copy one pixel down and right, then the shadow over it, gives the etched
        // look.
        PaintImageMask(dc, image, x + 1, y + 1, GetSysColor(COLOR_3DHILIGHT));
        PaintImageMask(dc, image, x, y, GetSysColor(COLOR_3DSHADOW));
    }
}

void Toolbar::DrawButton(HDC dc, int index, NMTBCUSTOMDRAW& cd, LRESULT flags) {
    const Button& b = m_buttons[(size_t)index];
    RECT r = b.rc;
    bool disabled = !(b.state & TBSTATE_ENABLED);
    // Pressed by state, or by the live press while the pointer is over it.
    bool pressed = (b.state & TBSTATE_PRESSED) || (index == m_pressed && m_pressedIn);
    bool checked = (b.state & TBSTATE_CHECKED) != 0;
    bool hot = index == m_hot && !disabled;
    // A whole-dropdown button has no separate arrow part; its arrow goes inside the face.
    bool arrow = HasDropArrow(b) && !(b.style & BTNS_WHOLEDROPDOWN);
    RECT face = r, arrowRect = r;
    if (arrow) {
        face.right -= kDropArrowWidth;
        arrowRect.left = face.right;
    }
    bool edges = !(flags & TBCDRF_NOEDGES);
    // A checked button that is not pressed gets the dither, inset one pixel to keep its edge.
    if (checked && !pressed && !(flags & TBCDRF_NOBACKGROUND)) {
        RECT in = face;
        InflateRect(&in, -1, -1);
        FillRect(dc, &in, DitherBrush());
    }
    if (edges) {
        // Flat bars draw edges only when pressed, checked or hot; other bars always draw raised or
        // sunken edges.
        if (Flat()) {
            if (pressed || checked) {
                RECT e = face;
                DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
            } else if (hot) {
                RECT e = face;
                DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RECT);
            }
        } else {
            RECT e = face;
            DrawEdge(dc, &e, pressed || checked ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
        if (arrow && (!Flat() || hot || pressed)) {
            RECT e = arrowRect;
            DrawEdge(dc, &e, Flat() ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
        }
    }
    // Pressed or checked content shifts one pixel down and right unless the owner asked for no
    // offset.
    int offset = (pressed || checked) && !(flags & TBCDRF_NOOFFSET) ? 1 : 0;
    std::string text = m_maxTextRows > 0 ? TextOf(b) : std::string();
    bool image = b.bitmap >= 0 && m_images;
    int fw = face.right - face.left, fh = face.bottom - face.top;
    int ix, iy;
    RECT tr;
    if (List()) {
        ix = face.left + m_padding.cx / 2;
        iy = face.top + (fh - m_bitmapSize.cy) / 2;
        tr = RECT{ix + (image ? m_bitmapSize.cx + 4 : 0), face.top, face.right - m_padding.cx / 2, face.bottom};
    } else {
        ix = face.left + (fw - m_bitmapSize.cx) / 2;
        // Without text the image centres vertically; with text it sits half the padding below the
        // top, the text one pixel under it.
        iy = face.top + (text.empty() ? (fh - m_bitmapSize.cy) / 2 : m_padding.cy / 2);
        tr = RECT{face.left + 2, iy + (image ? m_bitmapSize.cy + 1 : 0), face.right - 2, face.bottom};
    }
    if (image)
        DrawImage(dc, b, ix + offset, iy + offset, hot, disabled);
    if (!text.empty()) {
        OffsetRect(&tr, offset, offset);
        HGDIOBJ oldFont = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | (List() ? DT_LEFT | DT_VCENTER : DT_CENTER | DT_TOP) |
                      ((b.style & TBSTYLE_NOPREFIX) ? DT_NOPREFIX : 0);
        // Disabled text is drawn etched: a highlight copy one pixel down and right, then the
        // shadow at its place.
        if (disabled) {
            RECT etched = tr;
            OffsetRect(&etched, 1, 1);
            SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
            DrawText(dc, text.c_str(), (int)text.size(), &etched, format);
            SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
        } else {
            // The hot text colour is used only when the owner asked for TBCDRF_HILITEHOTTRACK.
            SetTextColor(dc, hot && (flags & TBCDRF_HILITEHOTTRACK) ? cd.clrTextHighlight : cd.clrText);
        }
        DrawText(dc, text.c_str(), (int)text.size(), &tr, format);
        SelectObject(dc, oldFont);
    }
    if (HasDropArrow(b)) {
        // A whole-dropdown button draws its arrow in the rightmost kDropArrowWidth of its face.
        RECT ar = arrow ? arrowRect : RECT{face.right - kDropArrowWidth, face.top, face.right, face.bottom};
        int cx = (ar.left + ar.right) / 2 + offset, cy = (ar.top + ar.bottom) / 2 + offset;
        HBRUSH brush = GetSysColorBrush(disabled ? COLOR_3DSHADOW : COLOR_BTNTEXT);
        // Three rows, 5, 3 and 1 pixels wide, form a down-pointing triangle centred on cx, cy.
        for (int row = 0; row < 3; ++row) {
            RECT line{cx - 2 + row, cy - 1 + row, cx + 3 - row, cy + row};
            FillRect(dc, &line, brush);
        }
    }
}

void Toolbar::DrawInsertMark(HDC dc) {
    if (!ValidIndex(m_mark.iButton))
        return;
    const Button& b = m_buttons[(size_t)m_mark.iButton];
    // The mark is 2 pixels wide, starting one pixel left of the chosen edge.
    int x = (m_mark.dwFlags & TBIMHT_AFTER) ? b.rc.right - 1 : b.rc.left - 1;
    HBRUSH brush = CreateSolidBrush(m_markColor);
    RECT line{x, b.rc.top, x + 2, b.rc.bottom};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

// The parent sees CDDS_PREPAINT for the whole bar, then (when it asked) CDDS_ITEMPREPAINT and
// CDDS_ITEMPOSTPAINT around each button it did not skip, then CDDS_POSTPAINT.
void Toolbar::Paint(HDC dc) {
    NMTBCUSTOMDRAW cd;
    FillCustomDraw(cd, dc, CDDS_PREPAINT);
    LRESULT pre = NotifyOwner(&cd.nmcd.hdr, NM_CUSTOMDRAW);
    // m_dead is checked after every notification and stops the paint, since the owner's handler
    // can tear the bar down.
    if (m_dead || (pre & CDRF_SKIPDEFAULT))
        return;
    RECT clip;
    GetClipBox(dc, &clip);
    for (int i = 0; i < Count() && !m_dead; ++i) {
        const Button& b = m_buttons[(size_t)i];
        RECT hit;
        // Only buttons meeting the clip box are drawn.
        if (Hidden(b) || !IntersectRect(&hit, &b.rc, &clip))
            continue;
        if (Separator(b)) {
            // Flat bars draw a separator as an etched line down its middle; wrapping separators
            // draw nothing.
            if (Flat() && !(b.state & TBSTATE_WRAP)) {
                RECT e{(b.rc.left + b.rc.right) / 2 - 1, b.rc.top + 1, (b.rc.left + b.rc.right) / 2 + 1, b.rc.bottom - 1};
                DrawEdge(dc, &e, EDGE_ETCHED, BF_LEFT);
            }
            continue;
        }
        LRESULT item = CDRF_DODEFAULT;
        FillCustomDraw(cd, dc, CDDS_ITEMPREPAINT);
        cd.nmcd.rc = b.rc;
        cd.nmcd.dwItemSpec = (DWORD_PTR)b.command;
        cd.nmcd.lItemlParam = (LPARAM)b.data;
        cd.nmcd.uItemState = ((b.state & TBSTATE_ENABLED) ? 0 : CDIS_DISABLED) |
                             ((b.state & TBSTATE_CHECKED) ? CDIS_CHECKED : 0) |
                             ((b.state & TBSTATE_PRESSED) || (i == m_pressed && m_pressedIn) ? CDIS_SELECTED : 0) |
                             (i == m_hot ? CDIS_HOT : 0);
        cd.rcText = b.rc;
        if (pre & CDRF_NOTIFYITEMDRAW) {
            item = NotifyOwner(&cd.nmcd.hdr, NM_CUSTOMDRAW);
            // The owner may also have removed buttons, so index i is checked again.
            if (m_dead || !ValidIndex(i))
                return;
        }
        if (!(item & CDRF_SKIPDEFAULT))
            DrawButton(dc, i, cd, item);
        // The post-paint notice reuses cd with only the stage changed.
        if (item & CDRF_NOTIFYPOSTPAINT) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            NotifyOwner(&cd.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }
    if (m_dead)
        return;
    // The insert mark goes over the buttons.
    DrawInsertMark(dc);
    if (pre & CDRF_NOTIFYPOSTPAINT) {
        FillCustomDraw(cd, dc, CDDS_POSTPAINT);
        NotifyOwner(&cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

// ---- Mouse --------------------------------------------------------------------------------------

void Toolbar::SetHot(int index, DWORD flags) {
    if (index == m_hot)
        return;
    NMTBHOTITEM nm{};
    nm.idOld = ValidIndex(m_hot) ? m_buttons[(size_t)m_hot].command : 0;
    nm.idNew = ValidIndex(index) ? m_buttons[(size_t)index].command : 0;
    // Moving onto no button adds HICF_LEAVING.
    nm.dwFlags = flags | (index < 0 ? HICF_LEAVING : 0);
    // A nonzero answer from the owner refuses the change and m_hot stays.
    if (NotifyOwner(&nm.hdr, TBN_HOTITEMCHANGE) || m_dead)
        return;
    // Old and new rectangles are both invalidated so each repaints its frame.
    if (ValidIndex(m_hot))
        InvalidateRect(m_h, &m_buttons[(size_t)m_hot].rc, TRUE);
    m_hot = index;
    if (ValidIndex(m_hot))
        InvalidateRect(m_h, &m_buttons[(size_t)m_hot].rc, TRUE);
}

void Toolbar::OnButtonDown(POINT p, WPARAM keys) {
    int i = HitTest(p);
    // Separators and empty space are ignored, and so are disabled buttons below.
    if (i < 0)
        return;
    Button& b = m_buttons[(size_t)i];
    if (!(b.state & TBSTATE_ENABLED))
        return;
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    // On an adjustable bar Shift starts a customising drag, or Alt when TBSTYLE_ALTDRAG is set.
    bool moveKey = (Style() & TBSTYLE_ALTDRAG) ? alt : (keys & MK_SHIFT) != 0;
    if ((Style() & CCS_ADJUSTABLE) && moveKey) {
        m_moving = i;
        SetCapture(m_h);
        return;
    }
    // The arrow is hit anywhere on a whole-dropdown button, anywhere on a dropdown without drawn
    // arrows, and otherwise only in its rightmost kDropArrowWidth.
    bool inArrow = (b.style & BTNS_WHOLEDROPDOWN) ||
                   ((b.style & TBSTYLE_DROPDOWN) &&
                    (!(m_exStyle & TBSTYLE_EX_DRAWDDARROWS) || p.x >= b.rc.right - kDropArrowWidth));
    if (inArrow) {
        b.state |= TBSTATE_PRESSED;
        InvalidateRect(m_h, &b.rc, TRUE);
        // Painted now so the pressed look shows while the owner handles TBN_DROPDOWN.
        UpdateWindow(m_h);
        LRESULT r = NotifyButton(TBN_DROPDOWN, i);
        if (m_dead || !ValidIndex(i))
            return;
        m_buttons[(size_t)i].state &= (BYTE)~TBSTATE_PRESSED;
        InvalidateRect(m_h, &m_buttons[(size_t)i].rc, TRUE);
        // Only TBDDRET_TREATPRESSED goes on to an ordinary press; otherwise the drop ends here.
        if (r != TBDDRET_TREATPRESSED)
            return;
    }
    // The press captures the mouse so moves and the release outside the bar still arrive.
    m_pressed = i;
    m_pressedIn = true;
    InvalidateRect(m_h, &m_buttons[(size_t)i].rc, TRUE);
    SetCapture(m_h);
    NotifyButton(TBN_BEGINDRAG, i);
}

void Toolbar::OnMouseMove(POINT p) {
    // During a press only the pressed look follows the pointer in and out; hot tracking waits.
    if (m_pressed >= 0) {
        bool in = ValidIndex(m_pressed) && PtInRect(&m_buttons[(size_t)m_pressed].rc, p);
        if (in != m_pressedIn) {
            m_pressedIn = in;
            InvalidateRect(m_h, &m_buttons[(size_t)m_pressed].rc, TRUE);
        }
        return;
    }
    if (m_moving >= 0)
        return;
    if (Flat()) {
        int i = HitTest(p);
        if (i >= 0 && !(m_buttons[(size_t)i].state & TBSTATE_ENABLED))
            i = -1;
        // Disabled buttons, separators and empty space all clear the hot button.
        SetHot(i < 0 ? -1 : i, HICF_MOUSE);
        if (i >= 0) {
            // The hot frame goes when the pointer leaves the bar, wherever it goes.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_h, 0};
            TrackMouseEvent(&track);
        }
    }
}

void Toolbar::EndPress(bool cancelled) {
    // The press is cleared before notifying, so messages sent meanwhile see none.
    int i = m_pressed;
    bool in = m_pressedIn;
    m_pressed = -1;
    m_pressedIn = false;
    if (!ValidIndex(i))
        return;
    InvalidateRect(m_h, &m_buttons[(size_t)i].rc, TRUE);
    int command = m_buttons[(size_t)i].command;
    NotifyButton(TBN_ENDDRAG, i);
    // Only an uncancelled release inside the button counts as a click.
    if (m_dead || cancelled || !in)
        return;
    // The button is found again by its command because the owner may have changed the buttons
    // during TBN_ENDDRAG.
    i = IndexOf(command);
    if (i < 0)
        return;
    Button& b = m_buttons[(size_t)i];
    if (b.style & TBSTYLE_CHECK)
        CheckInGroup(i, (b.style & TBSTYLE_GROUP) ? true : !(b.state & TBSTATE_CHECKED));
    HWND to = NotifyWindow();
    if (to)
        SendMessage(to, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), (LPARAM)m_h);
}

// Ends a customising drag: dropped on the bar, the button moves where the insert mark would be; dropped
// outside, it is deleted. The parent may refuse either.
void Toolbar::EndMoveDrag(POINT p, bool cancelled) {
    int from = m_moving;
    m_moving = -1;
    if (cancelled || !ValidIndex(from))
        return;
    RECT client;
    GetClientRect(m_h, &client);
    if (PtInRect(&client, p)) {
        TBINSERTMARK mark;
        InsertMarkHitTest(p, &mark);
        // A mark after button 3 gives 4; moving button 1 there, erasing it first shifts the target
        // to 3.
        int to = mark.iButton + ((mark.dwFlags & TBIMHT_AFTER) ? 1 : 0);
        to = std::clamp(to, 0, Count());
        if (to > from)
            --to;
        // The same place or a refusal leaves the buttons unchanged; TBN_QUERYINSERT gets the
        // target index.
        if (to == from || !NotifyButton(TBN_QUERYINSERT, to) || m_dead || !ValidIndex(from))
            return;
        Button moved = m_buttons[(size_t)from];
        m_buttons.erase(m_buttons.begin() + from);
        m_buttons.insert(m_buttons.begin() + std::min(to, Count()), std::move(moved));
    } else {
        // Delete sends TBN_DELETINGBUTTON and fixes the tracked indices.
        if (!NotifyButton(TBN_QUERYDELETE, from) || m_dead || !Delete(from))
            return;
    }
    // The hot button is cleared, the bar laid out again and the owner told with TBN_TOOLBARCHANGE.
    m_hot = -1;
    Relayout();
    NMHDR hdr{};
    NotifyOwner(&hdr, TBN_TOOLBARCHANGE);
}

// ---- Saving and restoring -----------------------------------------------------------------------
//
// The value: "VTBR" as a 32-bit little-endian magic, a 16-bit version (1), a 32-bit button count, then
// per button a 32-bit image index, a 32-bit command, an 8-bit state, an 8-bit style, a 16-bit text
// length and the text's bytes.

void PutU16(std::string& out, uint16_t v) {
    // Little-endian: low byte first.
    out.push_back((char)(v & 0xFF));
    out.push_back((char)(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((char)((v >> (8 * i)) & 0xFF));
}

class Reader {
public:
    Reader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    bool U8(uint8_t& v) {
        // Written as m_size - m_at < n so no sum can overflow; m_at never passes m_size.
        if (m_size - m_at < 1)
            return false;
        v = m_data[m_at++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (m_size - m_at < 2)
            return false;
        v = (uint16_t)(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (m_size - m_at < 4)
            return false;
        v = 0;
        // Assembled from the highest byte down, so bytes 01 02 03 04 read 0x04030201.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | m_data[m_at + (size_t)i];
        m_at += 4;
        return true;
    }
    bool Bytes(std::string& out, size_t n) {
        if (m_size - m_at < n)
            return false;
        out.assign(reinterpret_cast<const char*>(m_data) + m_at, n);
        m_at += n;
        return true;
    }
    size_t Left() const { return m_size - m_at; }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
};

BOOL Toolbar::Save(const TBSAVEPARAMS* params) const {
    if (!params || !params->hkr)
        return FALSE;
    std::string blob;
    PutU32(blob, kSaveMagic);
    PutU16(blob, kSaveVersion);
    PutU32(blob, (uint32_t)m_buttons.size());
    for (const Button& b : m_buttons) {
        // The text is cut to 65535 bytes so its length fits the 16-bit field.
        std::string text = TextOf(b).substr(0, 0xFFFF);
        // Negative values such as -1 go out as two's complement and come back through the int32_t
        // casts in Restore.
        PutU32(blob, (uint32_t)(int32_t)b.bitmap);
        PutU32(blob, (uint32_t)(int32_t)b.command);
        // The transient pressed state is not saved.
        blob.push_back((char)(b.state & ~TBSTATE_PRESSED));
        blob.push_back((char)b.style);
        PutU16(blob, (uint16_t)text.size());
        blob += text;
    }
    HKEY key = nullptr;
    // An empty subkey writes the value into hkr itself.
    if (RegCreateKeyEx(params->hkr, params->pszSubKey ? params->pszSubKey : "", 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    LONG r = RegSetValueEx(key, params->pszValueName, 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(blob.data()), (DWORD)blob.size());
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Reads the whole value first: a missing, short, foreign or damaged value fails and leaves the buttons
// as they are. A button whose command the bar has keeps its data; the others come back as stored.
BOOL Toolbar::Restore(const TBSAVEPARAMS* params) {
    if (!params || !params->hkr)
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyEx(params->hkr, params->pszSubKey ? params->pszSubKey : "", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0, size = 0;
    std::vector<unsigned char> blob;
    // The first call asks only the size; the second reads the data, and may report fewer bytes.
    LONG r = RegQueryValueEx(key, params->pszValueName, nullptr, &type, nullptr, &size);
    if (r == ERROR_SUCCESS && type == REG_BINARY) {
        blob.resize(size);
        r = RegQueryValueEx(key, params->pszValueName, nullptr, &type, blob.data(), &size);
        // The buffer shrinks to what the second read reported and never grows.
        blob.resize(std::min<size_t>(size, blob.size()));
    }
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_BINARY)
        return FALSE;
    Reader in(blob.data(), blob.size());
    uint32_t magic = 0, count = 0;
    uint16_t version = 0;
    if (!in.U32(magic) || magic != kSaveMagic || !in.U16(version) || version != kSaveVersion || !in.U32(count))
        return FALSE;
    // A record takes at least 4 + 4 + 1 + 1 + 2 = 12 bytes, so a larger count cannot fit what is
    // left, and the reserve below stays bounded.
    if (count > in.Left() / 12)  // a record takes at least 12 bytes
        return FALSE;
    std::vector<Button> restored;
    restored.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t bitmap, command;
        uint8_t state, style;
        uint16_t length;
        std::string text;
        if (!in.U32(bitmap) || !in.U32(command) || !in.U8(state) || !in.U8(style) || !in.U16(length) ||
            !in.Bytes(text, length))
            return FALSE;
        Button b;
        // Separators never match; any other record reuses the bar's button with the same command,
        // keeping its data.
        int existing = (style & TBSTYLE_SEP) ? -1 : IndexOf((int)command);
        if (existing >= 0)
            b = m_buttons[(size_t)existing];
        else
            b.text = text;
        b.bitmap = (int)(int32_t)bitmap;
        b.command = (int)(int32_t)command;
        b.state = state;
        b.style = style;
        // The stored text replaces the string index only when it differs, so a matching index is
        // kept.
        if (existing >= 0 && TextOf(b) != text) {
            b.stringIndex = -1;
            b.text = text;
        }
        restored.push_back(std::move(b));
    }
    // Trailing bytes fail too, so only an exact value is accepted.
    if (in.Left() != 0)
        return FALSE;
    // Only now are the buttons replaced; every failure above returned before any change.
    m_buttons = std::move(restored);
    // Old indices no longer mean anything after the swap.
    m_hot = m_pressed = m_moving = -1;
    if (GetCapture() == m_h)
        ReleaseCapture();
    Relayout();
    return TRUE;
}

// ---- The window procedure -----------------------------------------------------------------------

LRESULT Toolbar::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (Toolbar::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kWindow[] = {&Toolbar::WindowMessage, &Toolbar::InputMessage};
    static constexpr Handler kToolbar[] = {&Toolbar::ButtonMessage, &Toolbar::SettingMessage};
    // WM_USER to WM_USER + 0xFF are toolbar requests, the rest window messages; each group's
    // handlers answer in turn, then Default.
    bool request = msg >= WM_USER && msg < WM_USER + 0x100;
    for (Handler h : request ? std::span<const Handler>(kToolbar) : std::span<const Handler>(kWindow))
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}

std::optional<LRESULT> Toolbar::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Notifications go to the parent unless changed later.
            m_notify = GetParent(m_h);
            Layout();
            break;
        case WM_SETFONT:
            // Text sizes depend on the font, so the layout is redone; a nonzero lParam asks for a
            // redraw.
            m_font = (HFONT)wParam;
            Layout();
            if (lParam)
                InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return (LRESULT)m_font;
        case WM_SIZE:
            // Only a wrapping bar's layout depends on its width.
            if (Style() & TBSTYLE_WRAPABLE)
                Relayout();
            break;
        case WM_STYLECHANGED:
            Relayout();
            break;
        case WM_ERASEBKGND: {
            HDC dc = (HDC)wParam;
            LRESULT pre = CDRF_DODEFAULT;
            NMTBCUSTOMDRAW cd;
            if (Style() & TBSTYLE_CUSTOMERASE) {
                FillCustomDraw(cd, dc, CDDS_PREERASE);
                pre = NotifyOwner(&cd.nmcd.hdr, NM_CUSTOMDRAW);
                // If the owner tore the bar down, the background still counts as erased.
                if (m_dead)
                    return 1;
            }
            // A transparent bar leaves the background unfilled.
            if (!(pre & CDRF_SKIPDEFAULT) && !(Style() & TBSTYLE_TRANSPARENT)) {
                RECT rc;
                GetClientRect(m_h, &rc);
                FillRect(dc, &rc, GetSysColorBrush(COLOR_3DFACE));
            }
            if (pre & CDRF_NOTIFYPOSTERASE) {
                FillCustomDraw(cd, dc, CDDS_POSTERASE);
                NotifyOwner(&cd.nmcd.hdr, NM_CUSTOMDRAW);
            }
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_h, &ps);
            Paint(dc);
            EndPaint(m_h, &ps);
            return 0;
        }
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::toolbar

void user::RegisterToolbarClass() {
    // CS_DBLCLKS so double clicks reach the bar.
    RegisterControlClass(TOOLBARCLASSNAME, user::ControlWindowProc<user::toolbar::Toolbar>, CS_DBLCLKS);
}
