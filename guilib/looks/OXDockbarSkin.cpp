/*
 * Lays out and paints the caption strip, the close and second buttons, the background and the
 * splitters of sizable docked bars, plus the non-client area and background of dock bars, in three
 * looks. CalcNonClientSize shrinks the client to make room for the caption. CalcCaptionRects then
 * places the caption and button rectangles in the bar's client coordinates and clears the bar's
 * layout flag. The Draw methods read those rectangles back and shift them by ClientToWindowOffset,
 * because they paint in window-DC coordinates. The XP look derives from the classic one and the
 * 2003 look from XP; the two newer looks take colours and button drawing from the skin passed to
 * their constructors.
 */
#include "guilib/looks/OXDockbarSkin.h"

#include <algorithm>

#include "guilib/looks/OXSkin.h"

namespace {

COLORREF Sys(int index) {
    return GetSysColor(index);
}

// Caption thickness that CalcInsetClient adds for the classic look, and for XP, which inherits
// CalcNonClientSize unchanged.
constexpr int kCaptionClassic = 16;
// The 2003 caption thickness. It is used both for the client inset and as the caption rectangle's
// height or width in the 2003 CalcCaptionRects.
constexpr int kCaption2003 = 24;
// Side of the square close and second buttons in the classic layout, which XP also uses.
constexpr int kButton = 11;

BOOL Flag(COXSizeControlBarView* bar, DWORD flag) {
    return (bar->GetSizeBarFlags() & flag) != 0;
}

// Works on a copy, so the bar's stored rectangle is left in client coordinates while the returned
// one is in window-DC coordinates.
RECT Moved(RECT r, POINT by) {
    OffsetRect(&r, by.x, by.y);
    return r;
}

// The font turned 90 degrees, reading upward.
void CreateTurnedFont(CFont& turned, CFont* font) {
    LOGFONT lf{};
    font->GetLogFont(&lf);
    // Escapement and orientation are in tenths of a degree, so 900 turns the baseline 90 degrees
    // counterclockwise and the text runs upward.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    turned.CreateFontIndirect(&lf);
}

// The title of a docked bar in the caption; returns the text rectangle (empty without a title).
RECT DrawTitle(CDC* dc, const RECT& caption, COXSizeControlBarView* bar, CFont* font, COLORREF colour, BOOL horizontal,
               int inset) {
    RECT text{};
    // The empty rectangle tells the callers to start their grip lines at the caption's own edge.
    if (Flag(bar, OXSCB_NOTITLE))
        return text;
    // The title is read into a fixed 256-character buffer, so GetWindowText cuts longer titles.
    char buffer[256] = {};
    ::GetWindowText(bar->GetBarHwnd(), buffer, sizeof buffer);
    CString title(buffer);
    if (title.IsEmpty())
        return text;
    CFont turned;
    CFont* use = font;
    if (horizontal) {
        CreateTurnedFont(turned, font);
        use = &turned;
    }
    // Measuring uses the upright font, so length is the run along the caption and height is the
    // thickness across it, whichever way the text is finally turned.
    CFont* oldFont = dc->SelectObject(font);
    RECT measure{};
    dc->DrawText(title, &measure, DT_SINGLELINE | DT_CALCRECT);
    int length = measure.right - measure.left, height = measure.bottom - measure.top;
    dc->SelectObject(use);
    COLORREF oldColour = dc->SetTextColor(colour);
    // Bar docked at a side: the text runs across from the inset and is clipped at the caption's
    // right edge. It is centred vertically with (spare+1)/2; for example, a 16-pixel caption and
    // 13-pixel text give spare 3 and a 2-pixel top offset.
    if (!horizontal) {
        text.left = caption.left + inset;
        text.right = std::min<int>(text.left + length, caption.right);
        int spare = (caption.bottom - caption.top) - height;
        text.top = caption.top + (spare + 1) / 2;
        text.bottom = text.top + height;
        // With no width left after clipping, nothing is drawn, but the rectangle is still
        // returned.
        if (text.right > text.left)
            dc->DrawText(title, &text, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
    } else {
        // Bar docked at top or bottom: the text runs upward, ending inset pixels above the
        // caption's bottom. Its length is capped by the room left and is never negative; for
        // example, a 100-pixel caption with inset 6 caps a 120-pixel title at 94.
        int room = (caption.bottom - caption.top) - inset;
        length = std::min(length, std::max(room, 0));
        int spare = (caption.right - caption.left) - height;
        // spare/2 centres the turned text across the strip, rounding down.
        int x0 = caption.left + spare / 2;
        int bottom = caption.bottom - inset;
        // The drawing rectangle reaches length and height beyond the text's footprint so the
        // turned glyphs fit. The rectangle returned afterwards is only the footprint: height wide,
        // length tall, ending at bottom.
        RECT draw{x0, bottom - length, x0 + height + length, bottom + height};
        if (length > 0)
            dc->DrawText(title, &draw, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
        text = RECT{x0, bottom - length, x0 + height, bottom};
    }
    // Colour and font are restored before returning, in reverse order of setting them.
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
    return text;
}

}  // namespace

BOOL COXDockbarSkin::IsCaptionShown(COXSizeControlBarView* bar) {
    return !Flag(bar, OXSCB_NOCAPTION) && !(bar->GetBarStyle() & CBRS_FLOATING);
}

BOOL COXDockbarSkin::IsHorizontal(COXSizeControlBarView* bar) {
    return (bar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0;
}

void COXDockbarSkin::CalcInsetClient(RECT& client, int captionSize, COXSizeControlBarView* bar) {
    InflateRect(&client, -5, -5);
    // The min keeps the client from inverting when the bar is thinner than the caption plus
    // insets.
    if (IsCaptionShown(bar)) {
        if (IsHorizontal(bar))
            client.left = std::min(client.left + captionSize, client.right);
        else
            client.top = std::min(client.top + captionSize, client.bottom);
        // The layout flag is set here and cleared by CalcCaptionRects once it has placed the
        // caption and buttons.
        bar->SetLayoutFlag(TRUE);
    }
}

// Subtracts the screen position of the client origin, so left and top come out as zero or
// negative: minus the widths of the non-client borders.
RECT COXDockbarSkin::WindowRectInClient(COXSizeControlBarView* bar) {
    RECT window{};
    ::GetWindowRect(bar->GetBarHwnd(), &window);
    POINT origin{0, 0};
    ::ClientToScreen(bar->GetBarHwnd(), &origin);
    OffsetRect(&window, -origin.x, -origin.y);
    return window;
}

// Negating the window rectangle's top-left gives the client origin inside the window DC; for
// example, a 3-pixel border gives (3, 3).
POINT COXDockbarSkin::ClientToWindowOffset(COXSizeControlBarView* bar) {
    RECT window = WindowRectInClient(bar);
    return POINT{-window.left, -window.top};
}

// Classic.

COXDockbarSkinClassic::COXDockbarSkinClassic() {
    // CreatePointFont takes tenths of a point: 10-point Arial for plain captions, 8-point for
    // solid ones.
    m_fontTitle.CreatePointFont(100, "Arial");
    m_fontSmallTitle.CreatePointFont(80, "Arial");
}

void COXDockbarSkinClassic::CalcNonClientSize(BOOL, RECT& client, COXSizeControlBarView* bar) {
    CalcInsetClient(client, kCaptionClassic, bar);
}

// Starts from the window rectangle inset by 5, the same inset CalcInsetClient applies, so the
// caption lines up with the client.
void COXDockbarSkinClassic::CalcCaptionRects(COXSizeControlBarView* bar) {
    RECT caption = WindowRectInClient(bar);
    InflateRect(&caption, -5, -5);
    RECT& close = bar->CloseRect();
    RECT& second = bar->SecondRect();
    if (IsCaptionShown(bar)) {
        int gap = GetButtonGap();
        // Top or bottom docking turns the caption into a kButton-wide column. Buttons stack from
        // the top, each moving the caption's top down by kButton plus the gap; with gap 2 that is
        // 13 pixels per button. Side docking uses a kButton-high row with buttons taken from the
        // right.
        if (IsHorizontal(bar)) {
            caption.right = caption.left + kButton;
            if (!Flag(bar, OXSCB_NOCLOSEBUTTON)) {
                close = caption;
                close.bottom = close.top + kButton;
                caption.top += kButton + gap;
            }
            if (!Flag(bar, OXSCB_NOSECONDBUTTON)) {
                second = caption;
                second.bottom = second.top + kButton;
                caption.top += kButton + gap;
            }
        } else {
            caption.bottom = caption.top + kButton;
            if (!Flag(bar, OXSCB_NOCLOSEBUTTON)) {
                close = caption;
                close.left = close.right - kButton;
                caption.right -= kButton + gap;
            }
            if (!Flag(bar, OXSCB_NOSECONDBUTTON)) {
                second = caption;
                second.left = second.right - kButton;
                caption.right -= kButton + gap;
            }
        }
    }
    // The caption is stored even when hidden. The close and second rectangles are left as they
    // were when their buttons are off or the caption is hidden.
    bar->CaptionRect() = caption;
    bar->SetLayoutFlag(FALSE);
}

void COXDockbarSkinClassic::DrawGripper(CDC* dc, COXSizeControlBarView* bar) {
    if (!IsCaptionShown(bar))
        return;
    // A solid caption is filled with the caption colour and its text uses the caption-text colour.
    // A plain caption draws its text in the caption colour and adds two raised grip lines.
    BOOL solid = Flag(bar, OXSCB_SOLIDCAPTION);
    BOOL active = bar->IsCaptionActive();
    BOOL horizontal = IsHorizontal(bar);
    RECT cr = Moved(bar->CaptionRect(), ClientToWindowOffset(bar));
    if (!solid)
        InflateRect(&cr, -2, -2);
    else
        dc->FillSolidRect(&cr, Sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    COLORREF colour = solid ? Sys(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)
                            : Sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // Transparent mode is set only over the solid fill; otherwise the current mode is read so the
    // same restore call below works in both cases.
    int oldMode = solid ? dc->SetBkMode(TRANSPARENT) : dc->GetBkMode();
    RECT text = DrawTitle(dc, cr, bar, solid ? &m_fontSmallTitle : &m_fontTitle, colour, horizontal, 6);
    dc->SetBkMode(oldMode);
    if (solid)
        return;
    COLORREF hi = Sys(COLOR_BTNHIGHLIGHT), sh = Sys(COLOR_BTNSHADOW);
    if (!horizontal) {
        // Grip lines start 3 pixels past the title, or at the caption's left when there is no
        // title, and only appear when more than 5 pixels remain. The two 3-pixel lines sit 4 apart
        // and span 7 pixels, centred by (height-7)/2.
        int start = IsRectEmpty(&text) ? cr.left : text.right + 3;
        if (cr.right - start > 5) {
            int top = cr.top + (cr.bottom - cr.top - 7) / 2;
            RECT line{start, top, cr.right, top + 3};
            dc->Draw3dRect(&line, hi, sh);
            OffsetRect(&line, 0, 4);
            dc->Draw3dRect(&line, hi, sh);
        }
    } else {
        // Same grip turned: the lines run from the caption's top down to 3 pixels above the
        // title's footprint.
        int end = IsRectEmpty(&text) ? cr.bottom : text.top - 3;
        if (end - cr.top > 5) {
            int left = cr.left + (cr.right - cr.left - 7) / 2;
            RECT line{left, cr.top, left + 3, end};
            dc->Draw3dRect(&line, hi, sh);
            OffsetRect(&line, 4, 0);
            dc->Draw3dRect(&line, hi, sh);
        }
    }
}

namespace {
// The glyph is built in an off-screen bitmap pre-filled with the button face colour, then copied
// in one BitBlt. Empty rectangles are skipped because a zero-sized bitmap can't be created.
void DrawClassicCaptionGlyph(CDC* dc, const RECT& rect, UINT state) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, w, h);
    CBitmap* old = mem.SelectObject(&bitmap);
    RECT all{0, 0, w, h};
    mem.FillSolidRect(&all, Sys(COLOR_BTNFACE));
    mem.DrawFrameControl(&all, DFC_CAPTION, state);
    dc->BitBlt(rect.left, rect.top, w, h, &mem, 0, 0, SRCCOPY);
    // The previous bitmap is selected back before mem and bitmap are destroyed at scope end.
    mem.SelectObject(old);
}
}  // namespace

void COXDockbarSkinClassic::DrawCloseButton(CDC* dc, COXSizeControlBarView* bar) {
    // Floating bars get no buttons here, matching IsCaptionShown's rule.
    if (Flag(bar, OXSCB_NOCLOSEBUTTON) || (bar->GetBarStyle() & CBRS_FLOATING))
        return;
    // The close glyph is drawn pushed only when the bar reports -3 as its pressed button; the
    // second button checks -2.
    UINT state = DFCS_CAPTIONCLOSE | (bar->GetPressedButton() == -3 ? DFCS_PUSHED : 0);
    DrawClassicCaptionGlyph(dc, Moved(bar->CloseRect(), ClientToWindowOffset(bar)), state);
}

void COXDockbarSkinClassic::DrawSecondButton(CDC* dc, COXSizeControlBarView* bar) {
    if (Flag(bar, OXSCB_NOSECONDBUTTON) || (bar->GetBarStyle() & CBRS_FLOATING))
        return;
    // The min glyph shows while the bar is maximized in its row and the max glyph otherwise. It is
    // greyed when the bar can't dock as a tab.
    UINT state = bar->IsMaximizedInRow() ? DFCS_CAPTIONMIN : DFCS_CAPTIONMAX;
    if (bar->GetPressedButton() == -2)
        state |= DFCS_PUSHED;
    if (!bar->CanDockAsTab())
        state |= DFCS_INACTIVE;
    DrawClassicCaptionGlyph(dc, Moved(bar->SecondRect(), ClientToWindowOffset(bar)), state);
}

void COXDockbarSkinClassic::DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView* bar) {
    RECT copy = rect;
    bar->DrawBorders(dc, copy);
    dc->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinClassic::DrawSplitter(CDC* dc, const OXSplitter& s, COXSizeDockBarView*) {
    const RECT& r = s.rect;
    // Kind 1 draws a vertical splitter as four one-pixel columns: face and highlight at the left,
    // shadow and frame at the right. Kind 2 draws the same as rows, and any other kind draws
    // nothing.
    if (s.kind == 1) {
        dc->FillSolidRect(r.left + 1, r.top, 1, r.bottom - r.top, Sys(COLOR_BTNFACE));
        dc->FillSolidRect(r.left + 2, r.top, 1, r.bottom - r.top, Sys(COLOR_BTNHIGHLIGHT));
        dc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, Sys(COLOR_WINDOWFRAME));
        dc->FillSolidRect(r.right - 2, r.top, 1, r.bottom - r.top, Sys(COLOR_BTNSHADOW));
    } else if (s.kind == 2) {
        dc->FillSolidRect(r.left, r.top + 1, r.right - r.left, 1, Sys(COLOR_BTNFACE));
        dc->FillSolidRect(r.left, r.top + 2, r.right - r.left, 1, Sys(COLOR_BTNHIGHLIGHT));
        dc->FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, Sys(COLOR_WINDOWFRAME));
        dc->FillSolidRect(r.left, r.bottom - 2, r.right - r.left, 1, Sys(COLOR_BTNSHADOW));
    }
}

void COXDockbarSkinClassic::DrawDockBarNonClient(COXSizeDockBarView* dockBar) {
    // The classic look leaves the dock bar's non-client area to its default handling.
    dockBar->Default();
}

void COXDockbarSkinClassic::EraseDockBarBackground(CDC* dc, COXSizeDockBarView* dockBar) {
    RECT client{};
    ::GetClientRect(dockBar->GetDockBarHwnd(), &client);
    dc->FillSolidRect(&client, Sys(COLOR_BTNFACE));
}

COLORREF COXDockbarSkinClassic::GetActiveFrameColor() {
    return Sys(COLOR_WINDOWFRAME);
}

// Office XP.

COXDockbarSkinXP::COXDockbarSkinXP(COXSkinXP* skin) : m_pSkin(skin) {
    // XP spaces its caption buttons 3 pixels apart instead of 2; GetButtonGap returns this
    // inherited field.
    m_nButtonGap = 3;
    m_fontBold.CreatePointFont(85, "Tahoma BOLD");
}

void COXDockbarSkinXP::DrawGripper(CDC* dc, COXSizeControlBarView* bar) {
    if (!IsCaptionShown(bar))
        return;
    BOOL solid = Flag(bar, OXSCB_SOLIDCAPTION);
    BOOL horizontal = IsHorizontal(bar);
    RECT cr = bar->CaptionRect();
    // On a solid caption the area is the union of the caption and both button rectangles, so the
    // fill covers the whole strip behind the buttons.
    if (solid) {
        UnionRect(&cr, &cr, &bar->CloseRect());
        UnionRect(&cr, &cr, &bar->SecondRect());
    }
    // Grown by 3 in client coordinates, then moved into window-DC coordinates.
    InflateRect(&cr, 3, 3);
    cr = Moved(cr, ClientToWindowOffset(bar));
    if (!solid) {
        if (!horizontal)
            InflateRect(&cr, -4, -2);
        else
            InflateRect(&cr, -2, 0);
    } else {
        RECT fill{cr.left + (horizontal ? 2 : 1), cr.top + 2, cr.right - 1, cr.bottom - 1};
        dc->FillSolidRect(&fill, Sys(COLOR_INACTIVECAPTION));
    }
    int oldMode = solid ? dc->SetBkMode(TRANSPARENT) : dc->GetBkMode();
    RECT text = DrawTitle(dc, cr, bar, &m_fontBold, Sys(solid ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT), horizontal,
                          solid ? 4 : 6);
    dc->SetBkMode(oldMode);
    if (solid)
        return;
    CPen pen(PS_SOLID, 1, m_pSkin->GetSoftShadowColor());
    CPen* old = dc->SelectObject(&pen);
    if (!horizontal) {
        int start = IsRectEmpty(&text) ? cr.left : text.right + 3;
        int top = cr.top + 3;
        if (cr.right - 1 - start > 5)
            for (int k = 0; k <= 6; k += 2) {
                dc->MoveTo(start, top + k);
                dc->LineTo(cr.right - 1, top + k);
            }
    } else {
        int end = IsRectEmpty(&text) ? cr.bottom - 1 : text.top - 3;
        int left = cr.left + 3;
        if (end - cr.top > 5)
            for (int k = 0; k <= 6; k += 2) {
                dc->MoveTo(left + k, cr.top);
                dc->LineTo(left + k, end);
            }
    }
    dc->SelectObject(old);
}

// Buttons on a solid caption take the caption's fill colour so their background matches it.
COLORREF COXDockbarSkinXP::ButtonBackground(COXSizeControlBarView* bar) {
    return Sys(Flag(bar, OXSCB_SOLIDCAPTION) ? COLOR_INACTIVECAPTION : COLOR_BTNFACE);
}

BOOL COXDockbarSkinXP::ButtonOnSolidCaption(COXSizeControlBarView* bar) {
    return Flag(bar, OXSCB_SOLIDCAPTION);
}

void COXDockbarSkinXP::DrawCloseButton(CDC* dc, COXSizeControlBarView* bar) {
    if (Flag(bar, OXSCB_NOCLOSEBUTTON) || (bar->GetBarStyle() & CBRS_FLOATING))
        return;
    RECT r = Moved(bar->CloseRect(), ClientToWindowOffset(bar));
    // Grows the button by 1 pixel at top-left and 2 at bottom-right before the skin draws it.
    ButtonRect(r);
    m_pSkin->DrawCaptionButton(dc, r, DFCS_CAPTIONCLOSE, FALSE, ButtonOnSolidCaption(bar), ButtonBackground(bar),
                               bar->GetBarHwnd());
}

void COXDockbarSkinXP::DrawSecondButton(CDC* dc, COXSizeControlBarView* bar) {
    if (Flag(bar, OXSCB_NOSECONDBUTTON) || (bar->GetBarStyle() & CBRS_FLOATING))
        return;
    RECT r = Moved(bar->SecondRect(), ClientToWindowOffset(bar));
    ButtonRect(r);
    m_pSkin->DrawCaptionButton(dc, r, bar->IsMaximizedInRow() ? DFCS_CAPTIONMIN : DFCS_CAPTIONMAX, !bar->CanDockAsTab(),
                               ButtonOnSolidCaption(bar), ButtonBackground(bar), bar->GetBarHwnd());
}

void COXDockbarSkinXP::DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView*) {
    dc->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinXP::DrawSplitter(CDC* dc, const OXSplitter& s, COXSizeDockBarView*) {
    RECT r = s.rect;
    r.bottom = std::min<LONG>(r.bottom, 8000);
    dc->FillSolidRect(&r, Sys(COLOR_BTNFACE));
    // After the face fill, a single one-pixel line runs through the middle: vertical for kind 1,
    // horizontal for every other kind.
    if (s.kind == 1)
        dc->FillSolidRect((r.left + r.right) / 2, r.top, 1, r.bottom - r.top, m_pSkin->GetLightShadowColor());
    else
        dc->FillSolidRect(r.left, (r.top + r.bottom) / 2, r.right - r.left, 1, m_pSkin->GetLightShadowColor());
}


void COXDockbarSkinXP::DrawDockBarNonClient(COXSizeDockBarView* dockBar) {
    // The client is clipped out, so the face colour covers only the non-client border.
    CWindowDC dc(CWnd::FromHandle(dockBar->GetDockBarHwnd()));
    RECT window{}, client{};
    OXGetWindowRects(dockBar->GetDockBarHwnd(), window, client);
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, m_pSkin->GetFaceColor());
}

COLORREF COXDockbarSkinXP::GetActiveFrameColor() {
    return m_pSkin->GetFrameShadowColor();
}

// Office 2003.

COXDockbarSkin2003::COXDockbarSkin2003(COXSkin2003* skin) : COXDockbarSkinXP(skin), m_pSkin2003(skin) {}

void COXDockbarSkin2003::CalcNonClientSize(BOOL, RECT& client, COXSizeControlBarView* bar) {
    CalcInsetClient(client, kCaption2003, bar);
}

// Unlike the classic look there is no 5-pixel inset. The caption is the window rectangle shrunk by
// 2 across its length and is kCaption2003 thick.
void COXDockbarSkin2003::CalcCaptionRects(COXSizeControlBarView* bar) {
    RECT caption = WindowRectInClient(bar);
    if (IsCaptionShown(bar)) {
        BOOL closeShown = !Flag(bar, OXSCB_NOCLOSEBUTTON);
        BOOL secondShown = !Flag(bar, OXSCB_NOSECONDBUTTON);
        RECT square{};
        if (!IsHorizontal(bar)) {
            InflateRect(&caption, -2, 0);
            caption.bottom = caption.top + kCaption2003;
            square = caption;
            square.left = square.right - (caption.bottom - caption.top);
        } else {
            InflateRect(&caption, 0, -2);
            caption.right = caption.left + kCaption2003;
            square = caption;
            square.bottom = square.top + (caption.right - caption.left);
        }
        // The button square sits at the caption's far end and shrinks by 7 at top-left and 6 at
        // bottom-right; a 24-pixel square becomes 11 pixels.
        square.left += 7;
        square.top += 7;
        square.right -= 6;
        square.bottom -= 6;
        if (closeShown)
            bar->CloseRect() = square;
        // The second button sits 3 pixels beside the close button: to its left when docked at a
        // side, below it when docked top or bottom. Without a close button it takes the close
        // button's place.
        if (secondShown) {
            RECT second = square;
            if (closeShown) {
                if (!IsHorizontal(bar))
                    OffsetRect(&second, -((square.right - square.left) + 3), 0);
                else
                    OffsetRect(&second, 0, (square.bottom - square.top) + 3);
            }
            bar->SecondRect() = second;
        }
    }
    bar->CaptionRect() = caption;
    bar->SetLayoutFlag(FALSE);
}

void COXDockbarSkin2003::DrawGripper(CDC* dc, COXSizeControlBarView* bar) {
    if (!IsCaptionShown(bar))
        return;
    RECT cr = Moved(bar->CaptionRect(), ClientToWindowOffset(bar));
    BOOL horizontal = IsHorizontal(bar);
    // The gradient runs from the light to the dark caption colour, in a direction chosen by
    // orientation.
    m_pSkin2003->FillGradient(dc, cr, m_pSkin2003->GetCaptionLightColor(), m_pSkin2003->GetCaptionDarkColor(),
                                  horizontal ? 0 : 1);
    COLORREF dot = m_pSkin2003->GetSoftShadowColor(), light = Sys(COLOR_WINDOW);
    char buffer[256] = {};
    ::GetWindowText(bar->GetBarHwnd(), buffer, sizeof buffer);
    CString title(buffer);
    BOOL closeShown = !Flag(bar, OXSCB_NOCLOSEBUTTON), secondShown = !Flag(bar, OXSCB_NOSECONDBUTTON);
    CFont* oldFont = nullptr;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    if (!horizontal) {
        RECT g = cr;
        InflateRect(&g, -3, -6);
        g.right = g.left + 2;
        // The grip is a column of 2×2 dots every 4 pixels. Each dot has a light dot one pixel down
        // and right of it as a highlight.
        for (int y = g.top; y + 2 <= g.bottom; y += 4) {
            dc->FillSolidRect(g.left + 1, y + 1, 2, 2, light);
            dc->FillSolidRect(g.left, y, 2, 2, dot);
        }
        if (!Flag(bar, OXSCB_NOTITLE) && !title.IsEmpty()) {
            RECT t = cr;
            // The title starts 13 pixels in, past the dots. It ends one pixel before the leftmost
            // shown button, whose client rectangle is shifted into window coordinates.
            OffsetRect(&t, 13, 2);
            POINT off = ClientToWindowOffset(bar);
            if (secondShown)
                t.right = bar->SecondRect().left + off.x - 1;
            else if (closeShown)
                t.right = bar->CloseRect().left + off.x - 1;
            oldFont = dc->SelectObject(&m_fontBold);
            dc->DrawText(title, &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    } else {
        RECT g = cr;
        InflateRect(&g, -5, -5);
        g.top = g.bottom - 2;
        for (int x = g.left; x + 2 <= g.right; x += 4) {
            dc->FillSolidRect(x + 1, g.top + 1, 2, 2, light);
            dc->FillSolidRect(x, g.top, 2, 2, dot);
        }
        if (!Flag(bar, OXSCB_NOTITLE) && !title.IsEmpty()) {
            POINT off = ClientToWindowOffset(bar);
            // top stays 0 when neither button is shown; otherwise it is one pixel below the lower
            // button.
            int top = 0;
            if (secondShown)
                top = bar->SecondRect().bottom + off.y + 1;
            else if (closeShown)
                top = bar->CloseRect().bottom + off.y + 1;
            CFont turned;
            CreateTurnedFont(turned, &m_fontBold);
            oldFont = dc->SelectObject(&turned);
            // The text runs up from the bottom of the caption: the rectangle is laid out across, as long
            // as the room between its start and the buttons, so that the ellipsis measures that room.
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            // room is the run from top down to where the text must start; for example, bottom 200,
            // tmHeight 15 and top 40 give 147. It is never negative.
            int room = std::max<int>(cr.bottom + 2 - (int)tm.tmHeight - top, 0);
            RECT t{6, top, 6 + room, cr.bottom + 2};
            dc->DrawText(title, &t, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
            // The turned font is deselected inside this block, before it is destroyed. Clearing
            // oldFont keeps the shared restore below from running a second time.
            dc->SelectObject(oldFont);
            oldFont = nullptr;
        }
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

// The 2003 buttons always sit on the button face colour, whether or not the caption is solid.
COLORREF COXDockbarSkin2003::ButtonBackground(COXSizeControlBarView*) {
    return Sys(COLOR_BTNFACE);
}

void COXDockbarSkin2003::DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView*) {
    dc->FillSolidRect(&rect, m_pSkin2003->GetFaceColor());
}

void COXDockbarSkin2003::DrawSplitter(CDC* dc, const OXSplitter& s, COXSizeDockBarView*) {
    RECT r = s.rect;
    r.bottom = std::min<LONG>(r.bottom, 8000);
    dc->FillSolidRect(&r, m_pSkin2003->GetFaceColor());
    COLORREF line = m_pSkin2003->GetSplitterColor();
    if (s.kind == 1)
        dc->FillSolidRect((r.left + r.right) / 2, r.top, 1, r.bottom - r.top, line);
    else
        dc->FillSolidRect(r.left, (r.top + r.bottom) / 2, r.right - r.left, 1, line);
}

void COXDockbarSkin2003::DrawDockBarNonClient(COXSizeDockBarView* dockBar) {
    HWND h = dockBar->GetDockBarHwnd();
    CWindowDC dc(CWnd::FromHandle(h));
    RECT window{}, client{};
    OXGetWindowRects(h, window, client);
    dc.ExcludeClipRect(&client);
    // A dock bar holding a sizable bar gets the plain face colour; any other dock bar gets the
    // skin's dock band.
    if (dockBar->HoldsSizeBar()) {
        dc.FillSolidRect(&window, m_pSkin2003->GetFaceColor());
        return;
    }
    HWND parent = ::GetParent(h);
    RECT parentRect{}, mine{};
    ::GetWindowRect(parent, &parentRect);
    ::GetWindowRect(h, &mine);
    // The band starts at the parent's left edge, expressed in this window's coordinates, and is at
    // least a screen wide.
    int x = parentRect.left - mine.left;
    int width = std::max<int>(GetSystemMetrics(SM_CXSCREEN), parentRect.right - parentRect.left);
    m_pSkin2003->DrawDockBand(&dc, RECT{x, window.top, x + width, window.bottom});
}

void COXDockbarSkin2003::EraseDockBarBackground(CDC* dc, COXSizeDockBarView* dockBar) {
    RECT client{};
    ::GetClientRect(dockBar->GetDockBarHwnd(), &client);
    // The same width rule applies to the client area, starting at the client's left edge.
    int width = std::max<int>(GetSystemMetrics(SM_CXSCREEN), client.right - client.left);
    m_pSkin2003->DrawDockBand(dc, RECT{client.left, client.top, client.left + width, client.bottom});
}
