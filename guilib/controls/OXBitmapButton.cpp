/*
 * An owner-drawn push button showing an image-list entry or an animation control, a caption, an
 * optional drop-down arrow, and a tool tip taken from the window text after its first newline.
 * DrawItem paints into a memory bitmap: CalcLayoutRects places image and text from the window's
 * BS_ alignment styles and the margin fields, then frame, image, text, arrow and focus are drawn
 * in that order and copied to the screen in one blit. Mouse and keyboard handlers drive Toggle and
 * the hover flag m_bHot that the track look and the animation use. In transparent mode the frame
 * is a captured copy of the parent's pixels, invalidated on each size or move. The enabled state
 * can be kept by the button itself instead of the window.
 */
#include "guilib/controls/OXBitmapButton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/user/DrawState.h"

IMPLEMENT_DYNAMIC(COXBitmapButton, CButton)

namespace {
// A message the button posts to itself; its handler rereads the cursor position and reruns the
// hover test.
constexpr UINT kRecheckHover = 0x8065;
}  // namespace

BEGIN_MESSAGE_MAP(COXBitmapButton, CButton)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
    ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkMessage)
    ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
    ON_MESSAGE(WM_KEYUP, OnKeyUpMessage)
    ON_MESSAGE(kRecheckHover, OnRecheckHover)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_MESSAGE(WM_SIZE, OnSizeMessage)
    ON_MESSAGE(WM_MOVE, OnMoveMessage)
    ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDownMessage)
    ON_MESSAGE(WM_SYSKEYUP, OnSysKeyUpMessage)
    ON_MESSAGE(WM_ENABLE, OnEnableMessage)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
    ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
END_MESSAGE_MAP()

namespace {
#ifndef SYMBOL_CHARSET
// Defined only where the headers lack it; MarlettFont needs it.
#define SYMBOL_CHARSET 2
#endif

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// A zero-sized rectangle counts as none.
void EmptyIfFlat(RECT& r) {
    // Inverted rectangles count too; they are set to all zeros so later IsRectEmpty tests treat
    // them as absent.
    if (r.right <= r.left || r.bottom <= r.top)
        r = RECT{};
}

struct CaptionDraw {
    const CString* text;
    UINT format;
};

// A DrawState callback: data carries a CaptionDraw, and the text is drawn into a cx by cy area at
// the origin.
BOOL DrawCaption(HDC dc, LPARAM data, WPARAM, int cx, int cy) {
    auto* c = reinterpret_cast<CaptionDraw*>(data);
    RECT r{0, 0, cx, cy};
    ::DrawText(dc, *c->text, c->text->GetLength(), &r, c->format);
    return TRUE;
}

// The height follows the menu check-mark metric; the caller owns the returned font and deletes it.
HFONT MarlettFont() {
    LOGFONT lf{};
    lf.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SYMBOL_CHARSET;
    strcpy(lf.lfFaceName, "Marlett");
    return ::CreateFontIndirect(&lf);
}

}  // namespace

COXBitmapButton::COXBitmapButton() {
    m_buttonFace = ::GetSysColor(COLOR_BTNFACE);
    // The arrow's width is measured once, on the screen DC, as the width of "6" in the font
    // DrawDropDownArrow uses.
    HDC screen = ::GetDC(nullptr);
    HFONT font = MarlettFont();
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE size{};
    ::GetTextExtentPoint32(screen, "6", 1, &size);
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    m_nDropDownArrowWidth = size.cx;
}

// Owned child windows and both image lists are destroyed before the button's own window.
COXBitmapButton::~COXBitmapButton() {
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
    if (m_animateCtrl.GetSafeHwnd())
        m_animateCtrl.DestroyWindow();
    if (m_imageList)
        ImageList_Destroy(m_imageList);
    if (m_background)
        ImageList_Destroy(m_background);
    if (m_hWnd)
        DestroyWindow();
}

BOOL COXBitmapButton::PreCreateWindow(CREATESTRUCT& cs) {
    // Any button type asked for is replaced by owner-draw, so the button is painted by DrawItem.
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

BOOL COXBitmapButton::SetImageList(HIMAGELIST images) {
    if (m_imageList)
        ImageList_Destroy(m_imageList);
    // The button keeps its own duplicate, so the caller still owns images; null clears the image.
    m_imageList = images ? ImageList_Duplicate(images) : nullptr;
    Redraw();
    // FALSE only when a non-null list could not be duplicated.
    return images == nullptr || m_imageList != nullptr;
}

CString COXBitmapButton::GetText() const {
    CString text;
    if (m_hWnd)
        GetWindowText(text);
    // The window text is the caption, a newline, then the tip: "Open\nOpen a log" gives "Open"
    // here and "Open a log" from GetToolTipText.
    int cut = text.Find('\n');
    return cut < 0 ? text : text.Left(cut);
}

CString COXBitmapButton::GetToolTipText() const {
    CString text;
    if (m_hWnd)
        GetWindowText(text);
    int cut = text.Find('\n');
    // Without a newline there is no tip.
    return cut < 0 ? CString() : text.Mid(cut + 1);
}

// Keeps m_font a copy of the window's font, so the returned pointer outlives a font the window may
// drop; a window without a font clears the copy and gives null.
CFont* COXBitmapButton::GetTextFont() {
    HFONT window = m_hWnd ? (HFONT)SendMessage(WM_GETFONT) : nullptr;
    if (!window) {
        m_font.DeleteObject();
        m_hCopiedFont = nullptr;
        return nullptr;
    }
    // Rebuilt only when the window's font is neither m_font itself (after SetTextFont) nor the
    // handle copied last time, or when the copy is gone.
    if (window != (HFONT)m_font.GetSafeHandle() && (window != m_hCopiedFont || !m_font.GetSafeHandle())) {
        LOGFONT lf{};
        ::GetObject(window, sizeof lf, &lf);
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&lf);
        m_hCopiedFont = window;
    }
    return &m_font;
}

void COXBitmapButton::SetTextFont(CFont* font) {
    // Ignored for a null or handle-less font, and for m_font itself, which DeleteObject below
    // would destroy.
    if (!font || !font->GetSafeHandle() || font == &m_font)
        return;
    LOGFONT lf{}, mine{};
    font->GetLogFont(&lf);
    if (m_font.GetSafeHandle()) {
        m_font.GetLogFont(&mine);
        // Identical LOGFONTs keep the current font and send no WM_SETFONT.
        if (std::memcmp(&lf, &mine, sizeof lf) == 0)
            return;
    }
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (m_hWnd)
        SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
}

BOOL COXBitmapButton::EnableToolTip(BOOL on) {
    if (on) {
        // The tip window is made once; turning tips on again keeps the existing tool.
        if (!m_toolTip.GetSafeHwnd()) {
            m_toolTip.Create(this);
            if (m_toolTip.GetSafeHwnd())
                ::SetWindowLongPtr(m_toolTip.GetSafeHwnd(), GWL_EXSTYLE,
                                   ::GetWindowLongPtr(m_toolTip.GetSafeHwnd(), GWL_EXSTYLE) | WS_EX_TOPMOST);
            CString tip = GetToolTipText();
            if (!tip.IsEmpty() && m_hWnd) {
                RECT client{};
                GetClientRect(&client);
                // Tool 1000 covers the whole client area; UpdateToolTipTool replaces it on text
                // and size changes.
                m_toolTip.AddTool(this, tip, &client, 1000);
            }
        }
        m_bToolTip = TRUE;
    } else {
        if (m_toolTip.GetSafeHwnd()) {
            m_toolTip.RemoveTool(this, 1000);
            m_toolTip.DestroyWindow();
        }
        m_bToolTip = FALSE;
    }
    // TRUE in every case, even when the tip window could not be created.
    return TRUE;
}

BOOL COXBitmapButton::IsWindowEnabled() const {
    // With its own state, the button's flag alone decides, whatever the window says.
    if (m_bOwnEnabledState)
        return m_bEnabled;
    return m_hWnd && ::IsWindowEnabled(m_hWnd);
}

BOOL COXBitmapButton::EnableWindow(BOOL enable) {
    BOOL old = IsWindowEnabled();
    if (!m_bOwnEnabledState)
        return m_hWnd ? !::EnableWindow(m_hWnd, enable) && old : old;
    m_bEnabled = enable;
    // Only with alsoWindowStyle is WS_DISABLED mirrored into the style; otherwise the handlers'
    // IsWindowEnabled checks do the refusing.
    if (m_bSetDisabledStyle && m_hWnd) {
        LONG_PTR style = ::GetWindowLongPtr(m_hWnd, GWL_STYLE);
        ::SetWindowLongPtr(m_hWnd, GWL_STYLE, enable ? (style & ~(LONG_PTR)WS_DISABLED) : (style | WS_DISABLED));
    }
    // Repaints only on a real change.
    if (old != enable && m_hWnd)
        Invalidate();
    return old;
}

void COXBitmapButton::SetOwnEnabledState(BOOL own, BOOL alsoWindowStyle) {
    m_bOwnEnabledState = own;
    m_bSetDisabledStyle = alsoWindowStyle;
    // Own state starts from the window's current state, so the look does not jump.
    if (own && m_hWnd)
        m_bEnabled = ::IsWindowEnabled(m_hWnd);
}

void COXBitmapButton::Redraw() {
    // RDW_UPDATENOW paints before returning instead of at the next WM_PAINT.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void COXBitmapButton::SetStyleEx(DWORD style, BOOL redraw) {
    m_dwStyleEx = style;
    if (redraw)
        Redraw();
}

void COXBitmapButton::SetStateEx(DWORD state, BOOL redraw) {
    m_dwStateEx = state;
    if (redraw)
        Redraw();
}

int COXBitmapButton::GetDropDownArrowWidth() {
    return m_nDropDownArrowWidth;
}

SIZE COXBitmapButton::GetDropDownArrowSize() {
    // The glyph width plus 2; only cx is used, and it is 0 without an arrow.
    return HasDropDownArrow() ? SIZE{GetDropDownArrowWidth() + 2, 0} : SIZE{0, 0};
}

SIZE COXBitmapButton::GetImageSize() {
    // The animate control's window plus one pixel each side, which DrawItem matches by placing the
    // control at imageRect's left and top plus 1.
    if (HasAnimation()) {
        RECT r{};
        ::GetWindowRect(m_animateCtrl.m_hWnd, &r);
        return SIZE{r.right - r.left + 2, r.bottom - r.top + 2};
    }
    int w = 0, h = 0;
    // A missing or empty list gives 0 by 0, which the layout treats as no image.
    if (m_imageList && ImageList_GetImageCount(m_imageList) > 0)
        ImageList_GetIconSize(m_imageList, &w, &h);
    return SIZE{w, h};
}

// With fitting TRUE this is the caption's natural size; with FALSE it is also clipped to the
// client area less the arrow and the image's share.
SIZE COXBitmapButton::CalcTextSize(BOOL fitting, const SIZE& image) {
    CString caption = GetText();
    // No caption, or no window to measure with, means no text.
    if (caption.IsEmpty() || !m_hWnd)
        return SIZE{0, 0};
    CClientDC dc(this);
    CFont* font = GetTextFont();
    // Without a font the DC's own font measures the text.
    HGDIOBJ old = font ? ::SelectObject(dc, font->GetSafeHandle()) : nullptr;
    RECT r{0, 0, 0, 0};
    ::DrawText(dc, caption, caption.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
    DWORD style = (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE);
    if (style & BS_MULTILINE) {
        // Wrapped to a block below 2.6 times as wide as high and lower than wide; the measurements stop
        // when one repeats any earlier rectangle, and after 32 of them.
        std::vector<RECT> seen{r};
        for (int n = 0; n < 32; ++n) {
            int w = Width(r), h = Height(r);
            if (!(w >= 2.6 * h || h >= w) || w <= 0)
                break;
            int width = w >= 2 * h ? w - w / 3 : w + w / 4;
            RECT next{0, 0, std::max(1, width), 0};
            ::DrawText(dc, caption, caption.GetLength(), &next, DT_CALCRECT | DT_WORDBREAK);
            bool repeated = std::any_of(seen.begin(), seen.end(), [&](const RECT& s) { return ::EqualRect(&s, &next); });
            r = next;
            if (repeated)
                break;
            seen.push_back(next);
        }
    }
    if (old)
        ::SelectObject(dc, old);
    SIZE size{Width(r), Height(r)};
    if (!fitting) {
        RECT client{};
        GetClientRect(&client);
        int w = Width(client) - GetDropDownArrowSize().cx, h = Height(client);
        // The image sits beside the text when the vertical style is BS_VCENTER or unset, as in
        // CalcLayoutRects; otherwise it is above or below and takes height.
        BOOL beside = (style & BS_VCENTER) == BS_VCENTER || !(style & BS_VCENTER);
        if (beside && image.cx > 0)
            w -= image.cx - 2 * m_imageMargin.x;
        else if (!beside && image.cy > 0)
            h -= image.cy - 2 * m_imageMargin.y;
        if (w <= 0 || h <= 0)
            return SIZE{0, 0};
        // Clipped to the room left, never grown.
        size.cx = std::min((int)size.cx, w);
        size.cy = std::min((int)size.cy, h);
    }
    return size;
}

// Places image and text inside rect: side by side when vertically centred with both present, else
// stacked. Each box is its content plus margins, shrunk to fit rect, with the content shrunk
// along. Positions are relative to rect, then moved by rect's origin and by the pressed, checked
// or hot offset.
void COXBitmapButton::CalcLayoutRects(UINT state, const RECT& rect, RECT& imageRect, RECT& textRect) {
    int W = Width(rect), H = Height(rect);
    DWORD style = m_hWnd ? (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE) : 0;
    DWORD horizontal = style & BS_CENTER, vertical = style & BS_VCENTER;
    // Unset alignment means centred both ways.
    if (horizontal == 0)
        horizontal = BS_CENTER;
    if (vertical == 0)
        vertical = BS_VCENTER;
    SIZE image = GetImageSize();
    SIZE text = CalcTextSize(FALSE, image);
    int iw = image.cx, ih = image.cy, tw = text.cx, th = text.cy;
    int imx = -2 * m_imageMargin.x, imy = -2 * m_imageMargin.y;  // 10, 10
    int tmx = -m_textMargin.x, tmy = -2 * m_textMargin.y;       // 7, 12
    bool hasImage = iw > 0 && ih > 0, hasText = tw > 0 && th > 0;
    int ix = 0, iy = 0, tx = 0, ty = 0;
    if (vertical == BS_VCENTER && hasImage && hasText) {
        // The text box is fitted first and may take the whole width; the image box gets only what
        // is left.
        int tbw = tw + tmx, tbh = th + tmy;
        if (tbw > W) {
            tbw = W;
            tw = std::max(0, W - tmx);
        }
        if (tbh > H) {
            tbh = H;
            th = std::max(0, H - tmy);
        }
        int ibw = std::min(iw + imx, W - tbw), ibh = std::min(ih + imy, H);
        iw = std::max(0, ibw - imx);
        ih = std::max(0, ibh - imy);
        // An image left with no room gives the text the box less both side margins.
        if (iw == 0)
            tw = std::max(0, tbw - 2 * tmx);
        // BS_RIGHT puts the text first and the image after it; any other horizontal style puts the
        // image on the left.
        if (horizontal == BS_RIGHT) {
            tx = tmx;
            ix = tbw + imx / 2;
        } else {
            ix = imx / 2;
            tx = ibw;
        }
        // Each box is centred vertically on its own; the margin halves put the content inside its
        // box.
        iy = (H - ibh) / 2 + imy / 2;
        ty = (H - tbh) / 2 + tmy / 2;
    } else {
        // Stacked: the text box has a margin on each side; vertically only half its margin when an
        // image sits above it.
        int tbw = tw + 2 * tmx, tbh = th + (hasImage ? tmy / 2 : tmy);
        if (tbh > H) {
            tbh = H;
            th = std::max(0, H - (hasImage ? tmy / 2 : tmy));
        }
        if (tbw > W) {
            tbw = W;
            tw = std::max(0, W - 2 * tmx);
        }
        // The image box gets the height the text box leaves.
        int ibw = std::min(iw + imx, W), ibh = std::min(ih + imy, H - (hasText ? tbh : 0));
        iw = hasImage ? std::max(0, ibw - imx) : 0;
        ih = hasImage ? std::max(0, ibh - imy) : 0;
        if (!hasImage)
            ibw = ibh = 0;
        if (horizontal == BS_LEFT) {
            tx = tmx;
            ix = imx / 2;
        } else if (horizontal == BS_RIGHT) {
            tx = W - tw - tmx;
            ix = W - iw - imx / 2;
        } else {
            tx = (W - tbw) / 2 + tmx;
            ix = (W - ibw) / 2 + imx / 2;
        }
        if (vertical == BS_TOP) {
            iy = imy / 2;
            ty = ibh + tmy / 2;
        } else if (vertical == BS_BOTTOM) {
            iy = H - ih - imy / 2;
            ty = hasImage ? tmy / 2 : H - th - tmy / 2;
        } else {
            // The image and text column is centred and the text follows directly below the image
            // box: with H 40, an image box 20 high and a text box 16, half is 2, the image box
            // spans 2 to 22 and the text starts at 22.
            int half = (H - ibh - (hasText ? tbh : 0)) / 2;
            iy = half + imy / 2;
            ty = half + (hasImage ? ibh : tmy / 2);
        }
    }
    imageRect = hasImage ? RECT{ix, iy, ix + iw, iy + ih} : RECT{};
    textRect = hasText ? RECT{tx, ty, tx + tw, ty + th} : RECT{};
    EmptyIfFlat(imageRect);
    EmptyIfFlat(textRect);
    // Pressed wins over checked, and checked over hot; the hot offset applies only to a
    // transparent, enabled button under the pointer.
    POINT offset{0, 0};
    if (state & ODS_SELECTED)
        offset = m_pressedOffset;
    else if (IsChecked())
        offset = m_checkedOffset;
    else if (m_bTransparent && m_bHot && !(state & ODS_DISABLED))
        offset = m_hotOffset;
    // Empty rectangles stay at zero, so later IsRectEmpty tests still see them as absent.
    if (!::IsRectEmpty(&imageRect))
        ::OffsetRect(&imageRect, offset.x + rect.left, offset.y + rect.top);
    if (!::IsRectEmpty(&textRect))
        ::OffsetRect(&textRect, offset.x + rect.left, offset.y + rect.top);
}

// The size showing the image and the natural text with their margins, laid out the same two ways
// as CalcLayoutRects, plus the arrow column.
SIZE COXBitmapButton::GetFitButtonSize() {
    SIZE image = GetImageSize();
    SIZE text = CalcTextSize(TRUE, image);
    int imx = -2 * m_imageMargin.x, imy = -2 * m_imageMargin.y;
    int tmx = -m_textMargin.x, tmy = -2 * m_textMargin.y;
    bool hasImage = image.cx > 0 && image.cy > 0, hasText = text.cx > 0 && text.cy > 0;
    int ibw = hasImage ? image.cx + imx : 0, ibh = hasImage ? image.cy + imy : 0;
    DWORD style = m_hWnd ? (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE) : 0;
    DWORD vertical = style & BS_VCENTER;
    SIZE fit{};
    if ((vertical == BS_VCENTER || vertical == 0) && hasImage && hasText) {
        fit.cx = ibw + text.cx + tmx;
        fit.cy = std::max(ibh, (int)text.cy + tmy);
    } else {
        int tbw = hasText ? text.cx + 2 * tmx : 0, tbh = hasText ? text.cy + (hasImage ? tmy / 2 : tmy) : 0;
        fit.cx = std::max(ibw, tbw);
        fit.cy = ibh + tbh;
        // With neither image nor text the stacked layout still gives 14 by 12.
        if (fit.cx == 0)
            fit.cx = 14;
        if (fit.cy == 0)
            fit.cy = 12;
    }
    // The arrow column is added in both layouts.
    fit.cx += GetDropDownArrowSize().cx;
    return fit;
}

void COXBitmapButton::SizeToContent() {
    if (!m_hWnd)
        return;
    SIZE fit = GetFitButtonSize();
    RECT before{};
    ::GetWindowRect(m_hWnd, &before);
    HWND parent = ::GetParent(m_hWnd);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, fit.cx, fit.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT after{};
    ::GetWindowRect(m_hWnd, &after);
    RECT both{};
    ::UnionRect(&both, &before, &after);
    if (parent) {
        ::MapWindowPoints(nullptr, parent, (LPPOINT)&both, 2);
        ::InvalidateRect(parent, &both, TRUE);
    }
}

// Palette hooks: empty here, called around the drawing in DrawItem.
void COXBitmapButton::SelectButtonPalette(CDC*) {}
void COXBitmapButton::RestoreButtonPalette(CDC*) {}

void COXBitmapButton::DrawButtonFrame(CDC* dc, UINT state, const RECT& rect) {
    RECT r = rect;
    // Transparent: the captured parent pixels are the whole frame, with no push-button edge; if no
    // capture succeeds nothing is drawn.
    if (m_bTransparent) {
        if (!m_bBackgroundCaptured)
            CaptureBackground();
        if (m_bBackgroundCaptured)
            ImageList_Draw(m_background, 0, dc->GetSafeHdc(), r.left, r.top, ILD_NORMAL);
        return;
    }
    if (IsIndeterminate()) {
        dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    } else if (IsChecked()) {
        // A checked button looks pushed while hot in the track look and always for a drop-down;
        // otherwise it gets the checked look.
        if ((m_bTrackLook && m_bHot) || (m_dwStyleEx & OXBB_EX_DROPDOWN))
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
        else
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED);
    } else if (!(state & ODS_SELECTED)) {
        // The track look away from the pointer, or disabled, is a flat face with no edge.
        if (m_bTrackLook && (!m_bHot || (state & ODS_DISABLED))) {
            dc->FillSolidRect(&r, m_buttonFace);
        } else if (state & ODS_DISABLED) {
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_INACTIVE);
        } else if (state & ODS_FOCUS) {
            // Focused: the face covers the whole rect, and in the classic look the edge is drawn
            // one pixel inside it.
            if (!m_bTrackLook)
                ::InflateRect(&r, -1, -1);
            dc->FillSolidRect(&rect, m_buttonFace);
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH);
        } else {
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
    } else {
        dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    }
}

void COXBitmapButton::DrawButtonImage(CDC* dc, UINT state, HIMAGELIST images, const RECT& rect) {
    if (!images || ::IsRectEmpty(&rect))
        return;
    // Image 0 is normal, 1 the flat track look or indeterminate, 2 disabled outside transparent
    // mode; a list without that image falls back to 0.
    int index = 0;
    if ((state & ODS_DISABLED) && !m_bTransparent)
        index = 2;
    else if ((m_bTrackLook && !m_bHot && !(state & ODS_SELECTED) && !m_bTransparent) || IsIndeterminate())
        index = 1;
    if (index >= ImageList_GetImageCount(images))
        index = 0;
    ImageList_Draw(images, index, dc->GetSafeHdc(), rect.left, rect.top, ILD_TRANSPARENT);
}

void COXBitmapButton::DrawButtonText(CDC* dc, UINT state, const CString& caption, const RECT& rect) {
    if (caption.IsEmpty() || ::IsRectEmpty(&rect))
        return;
    DWORD style = (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE);
    DWORD horizontal = style & BS_CENTER;
    UINT format = horizontal == BS_LEFT ? DT_LEFT : horizontal == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    format |= DT_VCENTER;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->GetTextColor();
    RECT r = rect;
    // Disabled text goes through DrawState with DrawCaption for the embossed look; if that fails,
    // grey text is drawn instead.
    if ((state & ODS_DISABLED) && !m_bTransparent) {
        CaptionDraw draw{&caption, format};
        if (!::DrawState(dc->GetSafeHdc(), nullptr, DrawCaption, (LPARAM)&draw, 0, r.left, r.top, Width(r),
                         Height(r), DST_COMPLEX | DSS_DISABLED)) {
            dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
            dc->DrawText(caption, &r, format);
        }
    } else {
        COLORREF colour = m_textColor;
        // Indeterminate text takes the shadow colour; the flat track look away from the pointer
        // uses black instead of m_textColor.
        if (IsIndeterminate())
            colour = ::GetSysColor(COLOR_BTNSHADOW);
        else if (!m_bTransparent && m_bTrackLook && !m_bHot)
            colour = RGB(0, 0, 0);
        dc->SetTextColor(colour);
        dc->DrawText(caption, &r, format);
    }
    // The DC's colour and mode are put back for the drawing steps that follow.
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void COXBitmapButton::DrawButtonFocus(CDC* dc, UINT state, const RECT& rect, const RECT& textRect) {
    // Transparent buttons show focus as a filled black dot of m_focusDot's size, centred on the
    // text or, without text, on the whole button.
    if (m_bTransparent) {
        const RECT& base = ::IsRectEmpty(&textRect) ? rect : textRect;
        int cx = (base.left + base.right) / 2, cy = (base.top + base.bottom) / 2;
        // A filled ellipse of the dot's size, row by row.
        int w = m_focusDot.cx, h = m_focusDot.cy, left = cx - w / 2, top = cy - h / 2;
        for (int y = 0; y < h; ++y) {
            // dy runs across the rows from near -1 to near 1, and each row's half-width is w/2
            // times the root of 1 minus dy squared, rounded: for w and h 4, the rows' dy are
            // -0.75, -0.25, 0.25, 0.75 and their half-widths 1, 2, 2, 1.
            double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            int half = (int)(w / 2.0 * std::sqrt(std::max(0.0, 1 - dy * dy)) + 0.5);
            dc->FillSolidRect(left + w / 2 - half, top + y, 2 * half, 1, RGB(0, 0, 0));
        }
        return;
    }
    RECT focus = rect;
    ::InflateRect(&focus, m_focusInflate.x, m_focusInflate.y);
    dc->DrawFocusRect(&focus);
    // The black default frame is drawn only for the classic, unchecked, determinate look.
    if (m_bTrackLook || IsChecked() || IsIndeterminate())
        return;
    RECT frame = rect;
    ::InflateRect(&frame, m_defaultFrameInflate.x, m_defaultFrameInflate.y);
    ::FrameRect(dc->GetSafeHdc(), &frame, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    // Pressed adds a shadow frame one pixel inside the black one.
    if (state & ODS_SELECTED) {
        ::InflateRect(&frame, -1, -1);
        CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
        ::FrameRect(dc->GetSafeHdc(), &frame, shadow);
    }
}

void COXBitmapButton::DrawDropDownArrow(CDC* dc, UINT state, const RECT& rect) {
    RECT area = rect;
    // A 2-pixel etched separator left of the arrow, only in the classic look or while hot.
    if (m_bDrawDropDownSeparator && (!m_bTrackLook || m_bHot)) {
        RECT line{area.left - 3, area.top, area.left - 1, area.bottom};
        dc->Draw3dRect(&line, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        area.left -= 1;
    }
    // The arrow moves with the content by the pressed or checked offset, but not the hot one.
    if (state & ODS_SELECTED)
        ::OffsetRect(&area, m_pressedOffset.x, m_pressedOffset.y);
    else if (IsChecked())
        ::OffsetRect(&area, m_checkedOffset.x, m_checkedOffset.y);
    HFONT font = MarlettFont();
    HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), font);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor((state & ODS_DISABLED) ? ::GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    const char* glyph = (m_dwStyleEx & OXBB_EX_DROPDOWNRIGHT) ? "8" : "6";
    ::DrawText(dc->GetSafeHdc(), glyph, 1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    ::SelectObject(dc->GetSafeHdc(), old);
    ::DeleteObject(font);
}

void COXBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    RECT item = dis->rcItem;
    int w = Width(item), h = Height(item);
    // A zero-sized item draws nothing, so no zero-sized bitmap is made.
    if (w <= 0 || h <= 0)
        return;
    CDC screen;
    screen.Attach(dis->hDC);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    CFont* font = GetTextFont();
    HGDIOBJ oldFont = font ? ::SelectObject(memory.GetSafeHdc(), font->GetSafeHandle()) : nullptr;
    UINT state = dis->itemState;
    // The drawn disabled state follows IsWindowEnabled, so an own enabled state overrides what the
    // system passed.
    if (IsWindowEnabled())
        state &= ~(UINT)ODS_DISABLED;
    else
        state |= ODS_DISABLED;
    RECT whole{0, 0, w, h};
    RECT drawing = whole;
    // The arrow column is cut from the right before the layout, so image and text stay clear of
    // it.
    drawing.right -= GetDropDownArrowSize().cx;
    RECT imageRect{}, textRect{};
    CalcLayoutRects(state, drawing, imageRect, textRect);
    SelectButtonPalette(&memory);
    DrawButtonFrame(&memory, state, whole);
    DrawButtonImage(&memory, state, m_imageList, imageRect);
    DrawButtonText(&memory, state, GetText(), textRect);
    if (HasDropDownArrow()) {
        // The arrow sits in the cut column, 5 pixels short of top and bottom.
        RECT arrow{drawing.right, drawing.top + 5, drawing.right + GetDropDownArrowWidth(), drawing.bottom - 5};
        DrawDropDownArrow(&memory, state, arrow);
    }
    // Gets the image rect, or the text rect when there is no image.
    DrawUnderImage(&memory, state, !::IsRectEmpty(&imageRect) ? imageRect : textRect);
    if (state & ODS_FOCUS)
        DrawButtonFocus(&memory, state, whole, textRect);
    // The animate control is a child window, so it is moved to imageRect plus the 1-pixel border
    // GetImageSize adds and repainted there instead of being drawn into the bitmap.
    if (HasAnimation()) {
        ::SetWindowPos(m_animateCtrl.m_hWnd, nullptr, imageRect.left + 1, imageRect.top + 1, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::RedrawWindow(m_animateCtrl.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    RestoreButtonPalette(&memory);
    // One blit from the bitmap, so the separate drawing steps are not seen on screen.
    screen.BitBlt(item.left, item.top, w, h, &memory, 0, 0, SRCCOPY);
    if (oldFont)
        ::SelectObject(memory.GetSafeHdc(), oldFont);
    memory.SelectObject(oldBitmap);
    // The DC belongs to the system; Detach keeps the CDC destructor from releasing it.
    screen.Detach();
}

// Sends WM_NOTIFY to the parent with this button's id; a nonzero answer from the parent means it
// handled the notification.
LRESULT COXBitmapButton::Notify(UINT code) {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return 0;
    NMHDR nm{m_hWnd, (UINT_PTR)::GetDlgCtrlID(m_hWnd), code};
    return ::SendMessage(parent, WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

void COXBitmapButton::Toggle() {
    // Only toggle or drop-down buttons change state.
    if (!(m_dwStyleEx & (OXBB_EX_TOGGLE | OXBB_EX_DROPDOWN)))
        return;
    // Unchecked becomes checked and checked becomes unchecked; with OXBB_EX_TOGGLE3STATE on a
    // toggle button, checked becomes indeterminate, and indeterminate always returns to unchecked.
    DWORD state = m_dwStateEx & ~(DWORD)(OXBB_STATE_CHECKED | OXBB_STATE_INDETERMINATE);
    if (IsIndeterminate())
        ;  // back to unchecked
    else if (!IsChecked())
        state |= OXBB_STATE_CHECKED;
    else if ((m_dwStyleEx & OXBB_EX_TOGGLE3STATE) && IsToggleButton())
        state |= OXBB_STATE_INDETERMINATE;
    SetStateEx(state, TRUE);
}

void COXBitmapButton::OnClicked() {
    if (m_dwStyleEx & OXBB_EX_DROPDOWN) {
        // The drop-down falls back to OnDropDown only when the parent answers 0; it toggles and
        // repaints either way.
        if (!Notify(OXBBN_DROPDOWN))
            OnDropDown();
        Toggle();
        Redraw();
    } else if (IsToggleButton()) {
        if (!Notify(OXBBN_TOGGLE))
            OnToggle();
    }
}

BOOL COXBitmapButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A reflected WM_DRAWITEM is drawn here, and TRUE stops the parent's own handling.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        // The parent still hears of the click.
        return FALSE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

BOOL COXBitmapButton::PreTranslateMessage(MSG* msg) {
    // The tool tip sees every message first, so it can show and hide with mouse moves.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

void COXBitmapButton::TrackHover(POINT screen) {
    // Hover matters only for the track look or an animation.
    if (!m_bTrackLook && !HasAnimation())
        return;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    BOOL down = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (::PtInRect(&window, screen)) {
        // The button captures the mouse while the pointer is over it and no button is down, so it
        // still gets the move that leaves; with the left button down the capture belongs to the
        // push and is left alone.
        if (!down && ::GetCapture() != m_hWnd)
            ::SetCapture(m_hWnd);
        if (!m_bHot) {
            m_bHot = TRUE;
            if (m_bTrackLook)
                Invalidate();
        }
        if (HasAnimation() && !m_bPlaying)
            m_bPlaying = m_animateCtrl.Play(0, 65535, 1);
    } else {
        if (!down && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (m_bHot) {
            m_bHot = FALSE;
            if (m_bTrackLook)
                Invalidate();
        }
        m_bPlaying = FALSE;
    }
}

void COXBitmapButton::RecheckHoverLater() {
    // After a click or key the push may have released capture; hot is cleared and the posted
    // message reruns the hover test once the current message is done.
    if (m_bHot && m_hWnd && ::GetCapture() != m_hWnd) {
        m_bHot = FALSE;
        PostMessage(kRecheckHover);
    }
}

// A disabled button ignores the mouse and the keyboard.
LRESULT COXBitmapButton::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    if (!IsWindowEnabled())
        return 0;
    // The default handling runs first so the button's own push tracking sees the move.
    LRESULT r = DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &p);
    TrackHover(p);
    return r;
}

LRESULT COXBitmapButton::OnLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
    if (!IsWindowEnabled())
        return 0;
    m_bLButtonDown = TRUE;
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT COXBitmapButton::OnLButtonDblClkMessage(WPARAM wParam, LPARAM lParam) {
    // A double click is passed on as a press, so a fast second click pushes and toggles the button
    // too.
    if (IsWindowEnabled())
        SendMessage(WM_LBUTTONDOWN, wParam, lParam);
    return 0;
}

LRESULT COXBitmapButton::OnLButtonUpMessage(WPARAM wParam, LPARAM lParam) {
    if (!IsWindowEnabled())
        return 0;
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(&client);
    // Toggles only when released inside the button while it is still shown pushed, which is why
    // this comes before the default handler clears the push.
    if (::PtInRect(&client, p) && (GetState() & BST_PUSHED))
        Toggle();
    LRESULT r = DefWindowProc(WM_LBUTTONUP, wParam, lParam);
    m_bLButtonDown = FALSE;
    RecheckHoverLater();
    return r;
}

LRESULT COXBitmapButton::OnKeyDownMessage(WPARAM wParam, LPARAM lParam) {
    if (!IsWindowEnabled())
        return 0;
    // Enter toggles at key down, Space below at key up.
    if (wParam == VK_RETURN)
        Toggle();
    return DefWindowProc(WM_KEYDOWN, wParam, lParam);
}

LRESULT COXBitmapButton::OnKeyUpMessage(WPARAM wParam, LPARAM lParam) {
    if (!IsWindowEnabled())
        return 0;
    if (wParam == VK_SPACE)
        Toggle();
    LRESULT r = DefWindowProc(WM_KEYUP, wParam, lParam);
    RecheckHoverLater();
    return r;
}

LRESULT COXBitmapButton::DefaultThenRecheck(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(message, wParam, lParam);
    RecheckHoverLater();
    return r;
}

LRESULT COXBitmapButton::OnSysKeyDownMessage(WPARAM wParam, LPARAM lParam) {
    return IsWindowEnabled() ? DefaultThenRecheck(WM_SYSKEYDOWN, wParam, lParam) : 0;
}

LRESULT COXBitmapButton::OnSysKeyUpMessage(WPARAM wParam, LPARAM lParam) {
    return IsWindowEnabled() ? DefaultThenRecheck(WM_SYSKEYUP, wParam, lParam) : 0;
}

LRESULT COXBitmapButton::OnEnableMessage(WPARAM wParam, LPARAM lParam) {
    return DefaultThenRecheck(WM_ENABLE, wParam, lParam);
}

LRESULT COXBitmapButton::OnSetFocusMessage(WPARAM wParam, LPARAM lParam) {
    return DefaultThenRecheck(WM_SETFOCUS, wParam, lParam);
}

LRESULT COXBitmapButton::OnKillFocusMessage(WPARAM wParam, LPARAM lParam) {
    return DefaultThenRecheck(WM_KILLFOCUS, wParam, lParam);
}

LRESULT COXBitmapButton::OnRecheckHover(WPARAM, LPARAM) {
    POINT p{};
    ::GetCursorPos(&p);
    TrackHover(p);
    return 0;
}

LRESULT COXBitmapButton::OnSetCursorMessage(WPARAM wParam, LPARAM lParam) {
    // A cursor set for the current state replaces the default; without one the default handling
    // chooses it.
    if (HCURSOR cursor = IsWindowEnabled() ? m_hCursorEnabled : m_hCursorDisabled) {
        ::SetCursor(cursor);
        return TRUE;
    }
    return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

void COXBitmapButton::UpdateToolTipTool() {
    // Tool 1000 covers the client area as it is now, with the text's second part (none when empty).
    if (!m_toolTip.GetSafeHwnd())
        return;
    // Removed and re-added, since both the area and the text may have changed.
    m_toolTip.RemoveTool(this, 1000);
    CString tip = GetToolTipText();
    if (!tip.IsEmpty()) {
        RECT client{};
        GetClientRect(&client);
        m_toolTip.AddTool(this, tip, &client, 1000);
    }
}

LRESULT COXBitmapButton::OnSetTextMessage(WPARAM wParam, LPARAM lParam) {
    // The new text is in place before the tip is rebuilt from it.
    LRESULT r = DefWindowProc(WM_SETTEXT, wParam, lParam);
    UpdateToolTipTool();
    return r;
}

LRESULT COXBitmapButton::OnSysColorChangeMessage(WPARAM wParam, LPARAM lParam) {
    // The cached face colour follows system colour changes.
    m_buttonFace = ::GetSysColor(COLOR_BTNFACE);
    return DefWindowProc(WM_SYSCOLORCHANGE, wParam, lParam);
}

LRESULT COXBitmapButton::OnEraseBkgndMessage(WPARAM wParam, LPARAM lParam) {
    // Transparent: nothing is erased, so the parent's pixels are still there to capture.
    if (m_bTransparent) {
        if (!m_bBackgroundCaptured)
            CaptureBackground();
        return TRUE;
    }
    return DefWindowProc(WM_ERASEBKGND, wParam, lParam);
}

void COXBitmapButton::CaptureBackground() {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return;
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    // What the parent still has to paint there comes first.
    ::UpdateWindow(parent);
    HDC parentDC = ::GetDC(parent);
    HDC memory = ::CreateCompatibleDC(parentDC);
    HBITMAP pixels = ::CreateCompatibleBitmap(parentDC, w, h);
    HGDIOBJ old = ::SelectObject(memory, pixels);
    ::BitBlt(memory, 0, 0, w, h, parentDC, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(parent, parentDC);
    if (m_background)
        ImageList_Destroy(m_background);
    // One 24-bit image the size of the button; captured counts only when the bitmap was added as
    // image 0.
    m_background = ImageList_Create(w, h, ILC_COLOR24, 1, 0);
    m_bBackgroundCaptured = m_background && ImageList_Add(m_background, pixels, nullptr) == 0;
    ::DeleteObject(pixels);
}

void COXBitmapButton::RecaptureBackground() {
    // Cleared first, so the next erase or frame draw captures anew.
    m_bBackgroundCaptured = FALSE;
    // A hidden button is captured when it is next painted.
    if (!::IsWindowVisible(m_hWnd))
        return;
    // Hidden a moment, so that the parent paints what lies behind it; the focus stays.
    HWND focus = ::GetFocus();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Hiding a focused window may move the focus away; it is given back if the old window still
    // exists.
    if (focus && ::GetFocus() != focus && ::IsWindow(focus))
        ::SetFocus(focus);
}

LRESULT COXBitmapButton::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(WM_SIZE, wParam, lParam);
    // After a resize the captured background no longer matches the button.
    if (m_bTransparent)
        RecaptureBackground();
    // The tip's tool rectangle follows the new client area.
    UpdateToolTipTool();
    return r;
}

LRESULT COXBitmapButton::OnMoveMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(WM_MOVE, wParam, lParam);
    // After a move the captured background shows the wrong part of the parent.
    if (m_bTransparent)
        RecaptureBackground();
    return r;
}
