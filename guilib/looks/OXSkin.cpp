/*
 * Builds the looks and the colours and drawing helpers their element skins use. Each concrete
 * look's constructor allocates its nine element skins and the base destructor deletes them.
 * COXSkin2003 passes false to the COXSkinXP constructor so no XP set is made, then builds its own
 * mix and loads GradientFill. The XP colours are blends or offsets of system colours. Every
 * COXSkin2003 getter calls IsThemed, which opens and closes UxTheme data, and picks fixed RGB
 * values or theme-highlight blends when a visual style is active, else system-colour blends. Free
 * functions draw gradients, masked or one-colour images, test run-time classes and measure
 * windows.
 */
#include "guilib/looks/OXSkin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "guilib/looks/OXDockbarSkin.h"
#include "guilib/looks/OXMenuSkin.h"
#include "guilib/looks/OXMiniFrameSkin.h"
#include "guilib/looks/OXShortcutBarSkin.h"
#include "guilib/looks/OXStatusbarSkin.h"
#include "guilib/looks/OXTabSkin.h"
#include "guilib/looks/OXToolbarSkin.h"
#include "platform/user/Modules.h"

// Each pointer is deleted whether or not it was set; deleting a null pointer does nothing, so a
// partly filled look is released without error.
COXSkin::~COXSkin() {
    delete m_pToolbarSkin;
    delete m_pMenuSkin;
    delete m_pToolbarSkin2;
    delete m_pDockbarSkin;
    delete m_pTabSkin;
    delete m_pShortcutBarSkin;
    delete m_pMiniFrameSkin;
    delete m_pStatusbarSkin;
    delete m_pFrameSkin;
}

COXSkinClassic::COXSkinClassic() {
    m_strName = "Classic";
    m_pToolbarSkin = new COXToolbarSkinClassic;
    m_pMenuSkin = new COXMenuSkinClassic;
    m_pToolbarSkin2 = new COXToolbarSkinClassic;
    m_pDockbarSkin = new COXDockbarSkinClassic;
    m_pTabSkin = new COXTabSkinClassic;
    m_pShortcutBarSkin = new COXShortcutBarSkinClassic;
    m_pMiniFrameSkin = new COXMiniFrameSkinClassic;
    m_pStatusbarSkin = new COXStatusbarSkinClassic;
    m_pFrameSkin = new COXFrameSkinClassic;
}

COXSkinXP::COXSkinXP() : COXSkinXP(true) {}

COXSkinXP::COXSkinXP(bool createSkins) {
    // COXSkin2003 reaches this constructor with createSkins false, and its own constructor then
    // overwrites this name.
    m_strName = "Office XP";
    if (!createSkins)
        return;  // the Office 2003 look builds its own set
    m_pToolbarSkin = new COXToolbarSkinXP(this);
    m_pMenuSkin = new COXMenuSkinXP(this);
    m_pToolbarSkin2 = new COXToolbarSkinXP(this);
    m_pDockbarSkin = new COXDockbarSkinXP(this);
    m_pTabSkin = new COXTabSkinXP(this);
    m_pShortcutBarSkin = new COXShortcutBarSkinXP(this);
    m_pMiniFrameSkin = new COXMiniFrameSkinXP(this);
    m_pStatusbarSkin = new COXStatusbarSkinXP(this);
    m_pFrameSkin = new COXFrameSkinXP(this);
}

namespace {

// The sum is taken in long and then clamped, so 250 + 10 gives 255 and 5 - 22 gives 0 instead of
// wrapping inside the byte.
int Clamp255(long v) {
    return (int)std::clamp<long>(v, 0, 255);
}

// For example, 254.9 gives 254, 300.2 gives 255 and -3.7 gives 0.
int Truncate255(float v) {
    // Truncated toward zero, capped at 255 (and never below 0).
    float t = std::trunc(v);
    if (t > 255.0f)
        return 255;
    if (t < 0.0f)
        return 0;
    return (int)t;
}

COLORREF Sys(int index) {
    return GetSysColor(index);
}

}  // namespace

// Colour functions.

COLORREF COXSkinXP::AdjustColor(COLORREF c, int dR, int dG, int dB) {
    // With a gray of (128, 128, 128) and deltas (-8, -12, -22), as GetDarkTextColor uses, the
    // result is (120, 116, 106).
    return RGB(Clamp255((long)GetRValue(c) + dR), Clamp255((long)GetGValue(c) + dG), Clamp255((long)GetBValue(c) + dB));
}

COLORREF COXSkinXP::ScaleColor(COLORREF c, float fR, float fG, float fB) {
    // The factors are not bounded, so a factor above 1 brightens until it saturates: 200 × 1.5 =
    // 300 becomes 255.
    return RGB(Truncate255(GetRValue(c) * fR), Truncate255(GetGValue(c) * fG), Truncate255(GetBValue(c) * fB));
}

COLORREF COXSkinXP::BlendColors(COLORREF c1, COLORREF c2, COLORREF c3, float w1, float w2, float w3) {
    // The weights are not normalised. Weights that sum above 1 saturate at 255, and those below 1
    // darken. Passing black with weight 0 as the third colour gives a two-colour blend.
    auto mix = [&](BYTE a, BYTE b, BYTE c) { return Truncate255(a * w1 + b * w2 + c * w3); };
    return RGB(mix(GetRValue(c1), GetRValue(c2), GetRValue(c3)), mix(GetGValue(c1), GetGValue(c2), GetGValue(c3)),
               mix(GetBValue(c1), GetBValue(c2), GetBValue(c3)));
}

COLORREF COXSkinXP::InvertColor(COLORREF c) {
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

COLORREF COXSkinXP::DarkenColor(int amount, COLORREF c) {
    // A larger amount keeps less of each component. With amount 51, keep is 204 and a component of
    // 200 becomes MulDiv(200, 204, 255) = 160.
    int keep = 255 - amount;
    return RGB(MulDiv(GetRValue(c), keep, 255), MulDiv(GetGValue(c), keep, 255), MulDiv(GetBValue(c), keep, 255));
}

COLORREF COXSkinXP::GetPixelOrZero(CDC* dc, int x, int y, BOOL skip) {
    // With skip set, the DC is not read at all and black (0) is returned.
    return skip ? 0 : dc->GetPixel(x, y);
}

void COXSkinXP::SetSavedPixel(CDC* dc, int x, int y, COLORREF color, BOOL save, BOOL restore,
                              CDWordArray& savedColours, int& index) {
    COLORREF pixel = color;
    // The restore value is read only while index is inside the array. Each successful read moves
    // index on, so consecutive calls replay the saved colours in order.
    if (restore && index >= 0 && index < savedColours.GetSize())
        pixel = savedColours[index++];
    dc->SetPixel(x, y, pixel);
    // The colour that was passed in is appended, not the saved one drawn in its place, and the
    // append happens after the pixel is set.
    if (save)
        savedColours.Add(color);
}

BOOL OXDrawLineGradient(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, BOOL topToBottom) {
    int n = topToBottom ? rect.bottom - rect.top : rect.right - rect.left;
    // An empty or inverted extent draws nothing but still reports success.
    if (n < 1)
        return TRUE;
    int r0 = GetRValue(start), g0 = GetGValue(start), b0 = GetBValue(start);
    int dr = GetRValue(end) - r0, dg = GetGValue(end) - g0, db = GetBValue(end) - b0;
    // Row i gets start + (d × i) / n, truncated toward zero. With a red rising from 0 to 255 over
    // n = 4, the rows are 0, 63, 127 and 191, so the last row is one step short of the end colour.
    int nr = 0, ng = 0, nb = 0;  // numerators, accumulated a step at a time
    for (int i = 0; i < n; ++i) {
        COLORREF c = RGB(r0 + nr / n, g0 + ng / n, b0 + nb / n);
        CPen pen(PS_SOLID, 1, c);
        // The old pen is restored before the next iteration ends and the CPen is destroyed, so the
        // DC never holds a destroyed pen.
        CPen* old = dc->SelectObject(&pen);
        if (topToBottom) {
            dc->MoveTo(rect.left, rect.top + i);
            // LineTo leaves out its end point, so each line covers rect.left up to but not
            // including rect.right.
            dc->LineTo(rect.right, rect.top + i);
        } else {
            dc->MoveTo(rect.left + i, rect.top);
            dc->LineTo(rect.left + i, rect.bottom);
        }
        dc->SelectObject(old);
        nr += dr;
        ng += dg;
        nb += db;
    }
    return TRUE;
}

BOOL COXSkinXP::DrawGradientRect(CDC* dc, const RECT& rect, COLORREF start, COLORREF endTall, COLORREF endWide) {
    // A square rectangle is not narrower than tall, so it takes the top-to-bottom branch with
    // endWide.
    if (rect.right - rect.left < rect.bottom - rect.top)
        return OXDrawLineGradient(dc, rect, start, endTall, FALSE);
    return OXDrawLineGradient(dc, rect, start, endWide, TRUE);
}

void COXSkinXP::DrawMaskedBitmap(CBitmap* bitmap, CDC* dc, int x, int y, int width, int height,
                                 COLORREF transparent) {
    // A zero or negative size returns before any DC or bitmap is created.
    if (width <= 0 || height <= 0)
        return;
    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap* oldImage = image.SelectObject(bitmap);
    CDC mask;
    mask.CreateCompatibleDC(dc);
    CBitmap maskBitmap;
    // A one-bit-per-pixel bitmap, so the copy below turns the colour image into black and white.
    maskBitmap.CreateBitmap(width, height, 1, 1, nullptr);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    COLORREF oldImageBk = image.SetBkColor(transparent);
    // Copying colour to monochrome makes pixels equal to the source's background colour white and
    // all others black. White in the mask therefore marks the transparent pixels.
    mask.BitBlt(0, 0, width, height, &image, 0, 0, SRCCOPY);
    image.SetBkColor(oldImageBk);

    // During SRCAND the monochrome mask is turned into colour: its white bits become the
    // background colour (white) and its black bits the text colour (black).
    COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    // XOR, AND, XOR: where the mask is white the destination becomes dest ^ image ^ image = dest,
    // and where it is black it becomes 0 ^ image = image.
    dc->BitBlt(x, y, width, height, &image, 0, 0, SRCINVERT);
    dc->BitBlt(x, y, width, height, &mask, 0, 0, SRCAND);
    dc->BitBlt(x, y, width, height, &image, 0, 0, SRCINVERT);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    // Both memory DCs get their original bitmaps back before they are destroyed, so the caller's
    // bitmap is not left selected.
    mask.SelectObject(oldMask);
    image.SelectObject(oldImage);
}

// Office XP colours.

namespace {
COLORREF Blend2(COLORREF x, COLORREF y, float a, float b) {
    // The third colour is black with weight 0, so it adds nothing.
    return COXSkinXP::BlendColors(x, y, 0, a, b, 0);
}
COLORREF Plus(COLORREF c, int d) {
    return COXSkinXP::AdjustColor(c, d, d, d);
}
}  // namespace

COLORREF COXSkinXP::GetHotItemColor() {
    // With a white window and a highlight of (0, 0, 255), red and green are 255 × 0.7 = 178.5,
    // truncated to 178, and blue is 255.
    return Blend2(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.7f, 0.3f);
}
COLORREF COXSkinXP::GetCheckedItemColor() {
    // Three weights that sum to 1, so no component can exceed the largest of its inputs.
    return BlendColors(Sys(COLOR_BTNFACE), Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.42f, 0.48f, 0.1f);
}
COLORREF COXSkinXP::GetPressedItemColor() {
    return Blend2(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.5f, 0.5f);
}
COLORREF COXSkinXP::GetHighlightBorderColor() {
    return Sys(COLOR_HIGHLIGHT);
}
COLORREF COXSkinXP::GetMenuBackgroundColor() {
    return Blend2(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.86f, 0.14f);
}
COLORREF COXSkinXP::GetShadowColor() {
    return Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkinXP::GetBarBackgroundColor() {
    // This uses the same pair as the menu background but with the weights swapped, so it lies much
    // closer to the button face.
    return Blend2(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.16f, 0.84f);
}
COLORREF COXSkinXP::GetFaceColor() {
    return Sys(COLOR_BTNFACE);
}
COLORREF COXSkinXP::GetDarkTextColor() {
    return AdjustColor(Sys(COLOR_GRAYTEXT), -8, -12, -22);
}
COLORREF COXSkinXP::GetLightShadowColor() {
    // Plus shifts all three components equally: a shadow of (128, 128, 128) becomes (166, 166,
    // 166), and each component is clamped at 255.
    return Plus(Sys(COLOR_BTNSHADOW), 38);
}
COLORREF COXSkinXP::GetFrameShadowColor() {
    return Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkinXP::GetSoftShadowColor() {
    return Plus(Sys(COLOR_BTNSHADOW), 32);
}
COLORREF COXSkinXP::GetEdgeColor() {
    return Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkinXP::GetCaptionTextColor() {
    return Sys(COLOR_CAPTIONTEXT);
}
COLORREF COXSkinXP::GetDarkShadowColor() {
    return Plus(Sys(COLOR_BTNSHADOW), -9);
}
COLORREF COXSkinXP::GetAltBarBackgroundColor() {
    // This is the same colour as the bar background in this look; COXSkin2003 gives it its own
    // value.
    return GetBarBackgroundColor();
}
COLORREF COXSkinXP::GetGrayTextColor() {
    return Sys(COLOR_GRAYTEXT);
}
COLORREF COXSkinXP::GetAltLightShadowColor() {
    return GetLightShadowColor();
}

// Theme access.

COXUxTheme::COXUxTheme() : m_hUxTheme(LoadLibrary("UxTheme.dll")) {}

// The handle is null when the library failed to load in the constructor, and then there is nothing
// to free.
COXUxTheme::~COXUxTheme() {
    if (m_hUxTheme)
        FreeLibrary(m_hUxTheme);
}

HANDLE COXUxTheme::OpenThemeData(HWND window, LPCTSTR classList) {
    if (!m_hUxTheme || !classList)
        return nullptr;
    // The function is looked up again on every call rather than cached.
    auto open = reinterpret_cast<OPENTHEMEDATAPROC>(GetProcAddress(m_hUxTheme, "OpenThemeData"));
    if (!open)
        return nullptr;
    std::wstring wide;
    // Each byte becomes the wide character with the same value, so an ASCII class list such as
    // "button" passes through unchanged.
    for (const char* p = classList; *p; ++p)
        wide.push_back((wchar_t)(unsigned char)*p);
    return open(window, wide.c_str());
}

COLORREF COXUxTheme::GetThemeSysColor(HANDLE theme, int colourIndex) {
    auto get = m_hUxTheme ? reinterpret_cast<GETTHEMESYSCOLORPROC>(GetProcAddress(m_hUxTheme, "GetThemeSysColor"))
                          : nullptr;
    // Without the library or its export, this falls back to the plain system colour for the same
    // index.
    return get ? get(theme, colourIndex) : Sys(colourIndex);
}

void COXUxTheme::CloseThemeData(HANDLE theme) {
    auto close = m_hUxTheme ? reinterpret_cast<CLOSETHEMEDATAPROC>(GetProcAddress(m_hUxTheme, "CloseThemeData"))
                            : nullptr;
    // A null theme handle, as returned when no theme is active, is not passed to CloseThemeData.
    if (close && theme)
        close(theme);
}

// Office 2003 colours.

COXSkin2003::COXSkin2003() : COXSkinXP(false) {
    m_strName = "Office 2003";
    // The set mixes kinds: the second toolbar skin and the mini-frame skin are the XP versions.
    m_pToolbarSkin = new COXToolbarSkin2003(this);
    m_pMenuSkin = new COXMenuSkin2003(this);
    m_pToolbarSkin2 = new COXToolbarSkinXP(this);
    m_pDockbarSkin = new COXDockbarSkin2003(this);
    m_pTabSkin = new COXTabSkin2003(this);
    m_pShortcutBarSkin = new COXShortcutBarSkin2003(this);
    m_pMiniFrameSkin = new COXMiniFrameSkinXP(this);
    m_pStatusbarSkin = new COXStatusbarSkin2003(this);
    m_pFrameSkin = new COXFrameSkin2003(this);
    // If the library or its GradientFill export is missing, the pointer stays null and
    // GradientFillRect draws line by line instead.
    m_hMsimg32 = LoadLibrary("Msimg32.dll");
    if (m_hMsimg32)
        m_pfnGradientFill = reinterpret_cast<void*>(GetProcAddress(m_hMsimg32, "GradientFill"));
}

COXSkin2003::~COXSkin2003() {
    // This runs before m_uxTheme releases UxTheme and before the base destructor deletes the
    // element skins.
    if (m_hMsimg32)
        FreeLibrary(m_hMsimg32);
}

BOOL COXSkin2003::IsThemed(COLORREF* highlight, COLORREF* caption) {
    // A null window is passed with the "button" class, so the answer does not depend on any
    // particular window.
    HANDLE theme = m_uxTheme.OpenThemeData(nullptr, "button");
    if (!theme)
        return FALSE;
    if (highlight)
        *highlight = m_uxTheme.GetThemeSysColor(theme, COLOR_HIGHLIGHT);
    if (caption)
        *caption = m_uxTheme.GetThemeSysColor(theme, COLOR_ACTIVECAPTION);
    // Closed after each query, so a theme change shows at the next repaint.
    m_uxTheme.CloseThemeData(theme);
    return TRUE;
}

COLORREF COXSkin2003::Themed(COLORREF themed, COLORREF otherwise) {
    // Both arguments are evaluated before the call, so the fallback colour is computed even when a
    // theme is active.
    return IsThemed() ? themed : otherwise;
}

COLORREF COXSkin2003::GetHotItemColor() {
    // When themed, these item colours are fixed values and do not follow the theme's own
    // highlight.
    return IsThemed() ? RGB(255, 238, 194) : COXSkinXP::GetHotItemColor();
}
COLORREF COXSkin2003::GetCheckedItemColor() {
    return IsThemed() ? RGB(255, 192, 111) : COXSkinXP::GetCheckedItemColor();
}
COLORREF COXSkin2003::GetPressedItemColor() {
    return IsThemed() ? RGB(254, 128, 62) : COXSkinXP::GetPressedItemColor();
}
COLORREF COXSkin2003::GetHighlightBorderColor() {
    COLORREF caption = 0;
    // With a caption of (200, 200, 200), the border is (200, 116, 101); the adjustment clamps at
    // 0.
    return IsThemed(nullptr, &caption) ? AdjustColor(caption, 0, -84, -99) : Sys(COLOR_HIGHLIGHT);
}
COLORREF COXSkin2003::GetMenuBackgroundColor() {
    return IsThemed() ? RGB(246, 246, 246) : Blend2(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.86f, 0.14f);
}
COLORREF COXSkin2003::GetShadowColor() {
    COLORREF caption = 0;
    // Blending with black at weight 0.45 leaves 55% of each caption component, which gives a
    // darker caption colour.
    return IsThemed(nullptr, &caption) ? Blend2(caption, 0, 0.55f, 0.45f) : Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkin2003::GetBarBackgroundColor() {
    // This colour does not depend on the theme; it is the same blend as the XP bar background.
    return Blend2(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.16f, 0.84f);
}
COLORREF COXSkin2003::GetFaceColor() {
    // GetBandEndColor runs its own IsThemed, so a themed face colour costs two theme open/close
    // round trips.
    return IsThemed() ? GetBandEndColor() : Sys(COLOR_BTNFACE);
}
COLORREF COXSkin2003::GetDarkTextColor() {
    return Sys(COLOR_BTNTEXT);
}
COLORREF COXSkin2003::GetLightShadowColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? Blend2(Sys(COLOR_WINDOW), h, 0.2f, 0.8f) : COXSkinXP::GetLightShadowColor();
}
COLORREF COXSkin2003::GetFrameShadowColor() {
    COLORREF h = 0;
    // Blending the highlight with black at 0.5 halves each component.
    return IsThemed(&h) ? Blend2(h, 0, 0.5f, 0.5f) : Plus(Sys(COLOR_BTNSHADOW), 38);
}
COLORREF COXSkin2003::GetSoftShadowColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? Blend2(h, 0, 0.7f, 0.3f) : Plus(Sys(COLOR_BTNSHADOW), 32);
}
COLORREF COXSkin2003::GetEdgeColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? h : Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkin2003::GetCaptionTextColor() {
    return Sys(COLOR_CAPTIONTEXT);
}
COLORREF COXSkin2003::GetDarkShadowColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? h : Plus(Sys(COLOR_BTNSHADOW), -9);
}
COLORREF COXSkin2003::GetAltBarBackgroundColor() {
    // This follows GetFaceColor, so it is the band end colour when themed and the button face
    // otherwise.
    return GetFaceColor();
}
COLORREF COXSkin2003::GetGrayTextColor() {
    return Themed(RGB(141, 141, 141), Sys(COLOR_GRAYTEXT));
}
COLORREF COXSkin2003::GetAltLightShadowColor() {
    return Themed(RGB(141, 141, 141), Plus(Sys(COLOR_BTNSHADOW), 38));
}

// Colours of the form a·WINDOW + b·T(HIGHLIGHT) when themed, c·WINDOW + d·BTNFACE otherwise.
#define OX_WINDOW_MIX(name, tw, th, w, f)                                                          \
    COLORREF COXSkin2003::name() {                                                                  \
        COLORREF h = 0;                                                                             \
        if (IsThemed(&h))                                                                           \
            return Blend2(Sys(COLOR_WINDOW), h, tw, th);                                            \
        return Blend2(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), w, f);                                 \
    }

// Each line expands to one getter. For example, GetBandEndColor is 0.7 window + 0.3 highlight when
// themed, and 0.8 window + 0.2 face otherwise.
OX_WINDOW_MIX(GetBarGradientLightColor, 0.95f, 0.05f, 0.78f, 0.22f)
OX_WINDOW_MIX(GetBarGradientDarkColor, 0.2f, 0.8f, 0.04f, 0.96f)
OX_WINDOW_MIX(GetMenuBarGradientDarkColor, 0.2f, 0.8f, 0.08f, 0.92f)
OX_WINDOW_MIX(GetBandEndColor, 0.7f, 0.3f, 0.8f, 0.2f)
OX_WINDOW_MIX(GetCaptionLightColor, 0.95f, 0.05f, 0.73f, 0.27f)
OX_WINDOW_MIX(GetMenuGradientLightColor, 0.95f, 0.05f, 0.86f, 0.14f)
OX_WINDOW_MIX(GetMenuGradientDarkColor, 0.2f, 0.8f, 0.58f, 0.42f)
OX_WINDOW_MIX(GetStatusBarMidColor, 0.6f, 0.4f, 0.5f, 0.5f)
OX_WINDOW_MIX(GetStatusBarLightColor, 0.3f, 0.7f, 0.2f, 0.8f)
#undef OX_WINDOW_MIX

COLORREF COXSkin2003::GetCaptionDarkColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? Blend2(Sys(COLOR_WINDOW), h, 0.2f, 0.8f) : Sys(COLOR_BTNFACE);
}
COLORREF COXSkin2003::GetBandStartColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? Blend2(Sys(COLOR_WINDOW), h, 0.5f, 0.5f) : Sys(COLOR_BTNFACE);
}
COLORREF COXSkin2003::GetStrongHighlightColor() {
    COLORREF h = 0;
    return IsThemed(&h) ? Blend2(Sys(COLOR_WINDOW), h, 0.5f, 0.5f) : GetBarBackgroundColor();
}
COLORREF COXSkin2003::GetStatusBarDarkColor() {
    COLORREF h = 0;
    // The third colour is black with weight 0.4, so the window/highlight mix keeps only 60% of its
    // brightness.
    return IsThemed(&h) ? BlendColors(Sys(COLOR_WINDOW), h, 0, 0.3f, 0.3f, 0.4f) : Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkin2003::GetHotGradientLightColor() {
    return Themed(RGB(255, 244, 204), COXSkinXP::GetHotItemColor());
}
COLORREF COXSkin2003::GetHotGradientDarkColor() {
    return Themed(RGB(255, 208, 145), COXSkinXP::GetHotItemColor());
}
COLORREF COXSkin2003::GetCheckedGradientLightColor() {
    return Themed(RGB(255, 213, 140), COXSkinXP::GetCheckedItemColor());
}
COLORREF COXSkin2003::GetCheckedGradientDarkColor() {
    return Themed(RGB(255, 173, 85), COXSkinXP::GetCheckedItemColor());
}
COLORREF COXSkin2003::GetPressedGradientDarkColor() {
    return Themed(RGB(254, 145, 78), COXSkinXP::GetPressedItemColor());
}
COLORREF COXSkin2003::GetPressedGradientLightColor() {
    return Themed(RGB(255, 211, 142), COXSkinXP::GetPressedItemColor());
}
COLORREF COXSkin2003::GetSplitterColor() {
    // GetStrongHighlightColor makes its own theme query, so the theme is checked twice here.
    return IsThemed() ? GetStrongHighlightColor() : COXSkinXP::GetLightShadowColor();
}

BOOL COXSkin2003::GradientFillRect(CDC* dc, const RECT& rect, COLORREF colour1, COLORREF colour2, ULONG mode) {
    // Without GradientFill, mode 1 is drawn top to bottom and any other mode left to right, which
    // matches the GRADIENT_FILL choice below.
    if (!m_pfnGradientFill)
        return OXDrawLineGradient(dc, rect, colour1, colour2, mode == 1);
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    // TRIVERTEX takes 16-bit components, so each byte is multiplied by 255: 255 becomes 65025 and
    // 128 becomes 32640.
    vertices[0].Red = (COLOR16)(GetRValue(colour1) * 255);
    vertices[0].Green = (COLOR16)(GetGValue(colour1) * 255);
    vertices[0].Blue = (COLOR16)(GetBValue(colour1) * 255);
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = (COLOR16)(GetRValue(colour2) * 255);
    vertices[1].Green = (COLOR16)(GetGValue(colour2) * 255);
    vertices[1].Blue = (COLOR16)(GetBValue(colour2) * 255);
    // Vertex 0 is the upper-left corner and vertex 1 the lower-right corner of the one rectangle
    // filled.
    GRADIENT_RECT mesh{0, 1};
    auto fill = reinterpret_cast<GRADIENTFILLPROC>(m_pfnGradientFill);
    return fill(dc->GetSafeHdc(), vertices, 2, &mesh, 1, mode == 1 ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

BOOL COXSkin2003::FillGradient(CDC* dc, const RECT& rect, COLORREF colour1, COLORREF colour2, ULONG mode) {
    // GetVersion sets its high bit on the non-NT Windows family, and those systems get the
    // line-by-line gradient.
    if (GetVersion() & 0x80000000)
        return OXDrawLineGradient(dc, rect, colour1, colour2, mode == 1);
    return GradientFillRect(dc, rect, colour1, colour2, mode);
}

void COXSkin2003::DrawDockBand(CDC* dc, const RECT& band) {
    RECT left = band;
    // For a band from 0 to 101, the left half is 0 to 50 and the right half 50 to 101; the odd
    // pixel goes to the solid part.
    left.right = band.left + (band.right - band.left) / 2;
    RECT right = band;
    right.left = left.right;
    // Mode 0 runs left to right, so the gradient reaches the end colour at the seam and the solid
    // right half continues it without a visible edge.
    FillGradient(dc, left, GetBandStartColor(), GetBandEndColor(), 0);
    dc->FillSolidRect(&right, GetBandEndColor());
}

// Run-time class names.

BOOL OXIsKindOf(const CObject* object, LPCTSTR className) {
    // A null object, such as a window with no permanent CWnd, is reported as not of the class.
    if (!object)
        return FALSE;
    // The chain is walked through m_pBaseClass up to the root, and names are compared exactly with
    // strcmp, so the comparison is case-sensitive.
    for (const CRuntimeClass* c = object->GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (strcmp(c->m_lpszClassName, className) == 0)
            return TRUE;
    return FALSE;
}

BOOL OXIsKindOf(HWND window, LPCTSTR className) {
    // FromHandlePermanent returns null for a window without its own CWnd object, so such windows
    // never match.
    return OXIsKindOf(CWnd::FromHandlePermanent(window), className);
}

void OXGetWindowRects(HWND window, RECT& windowRect, RECT& clientRect) {
    ::GetWindowRect(window, &windowRect);
    ::GetClientRect(window, &clientRect);
    // Window at screen (100, 50) with the client origin at screen (108, 80): the client rectangle
    // moves by (8, 30), then the window rectangle becomes (0, 0, width, height).
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    OffsetRect(&clientRect, origin.x - windowRect.left, origin.y - windowRect.top);
    OffsetRect(&windowRect, -windowRect.left, -windowRect.top);
}

namespace {

// The image drawn over white into a bitmap of its size; FALSE for an empty list or image.
BOOL ImageOverWhite(CDC* like, HIMAGELIST list, int index, CBitmap& bitmap, int& width, int& height) {
    // The sizes are zeroed first, so the caller sees 0 × 0 on every failure path.
    width = height = 0;
    if (!list || index < 0 || !ImageList_GetIconSize(list, &width, &height) || width <= 0 || height <= 0)
        return FALSE;
    CDC mem;
    mem.CreateCompatibleDC(like);
    // The bitmap is the caller's and matches the format of `like`; it is deselected before return
    // so DrawState can select it.
    bitmap.CreateCompatibleBitmap(like, width, height);
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    ImageList_Draw(list, index, mem.GetSafeHdc(), 0, 0, ILD_TRANSPARENT);
    mem.SelectObject(old);
    return TRUE;
}

}  // namespace

void OXDrawImageState(CDC* dc, HIMAGELIST list, int index, int x, int y, UINT flags, CBrush* brush) {
    CBitmap bitmap;
    int w = 0, h = 0;
    // An invalid list, index or size draws nothing.
    if (ImageOverWhite(dc, list, index, bitmap, w, h))
        dc->DrawState(POINT{x, y}, SIZE{w, h}, &bitmap, flags, brush);
}

void OXDrawImageMonochrome(CDC* dc, HIMAGELIST list, int index, int x, int y, COLORREF colour) {
    int w = 0, h = 0;
    if (!list || index < 0 || !ImageList_GetIconSize(list, &w, &h) || w <= 0 || h <= 0)
        return;
    // The image over white and over black: a pixel is transparent where both show the ground.
    CDC image, mask, other;
    image.CreateCompatibleDC(dc);
    mask.CreateCompatibleDC(dc);
    other.CreateCompatibleDC(dc);
    CBitmap colourBitmap, maskBitmap, otherBitmap;
    colourBitmap.CreateCompatibleBitmap(dc, w, h);
    // Both masks are monochrome, so each colour-to-mono copy below gives white exactly where a
    // pixel equals that pass's ground.
    maskBitmap.CreateBitmap(w, h, 1, 1, nullptr);
    otherBitmap.CreateBitmap(w, h, 1, 1, nullptr);
    CBitmap* oldImage = image.SelectObject(&colourBitmap);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    CBitmap* oldOther = other.SelectObject(&otherBitmap);
    const COLORREF grounds[2] = {RGB(255, 255, 255), RGB(0, 0, 0)};
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 uses a white ground into `mask` and pass 1 a black ground into `other`. An opaque
        // white pixel is white only in pass 0, so the AND below keeps it opaque.
        image.FillSolidRect(0, 0, w, h, grounds[pass]);
        ImageList_Draw(list, index, image.GetSafeHdc(), 0, 0, ILD_TRANSPARENT);
        image.SetBkColor(grounds[pass]);  // the ground turns white in the mask
        (pass == 0 ? mask : other).BitBlt(0, 0, w, h, &image, 0, 0, SRCCOPY);
    }
    // After the AND, only pixels that matched the ground in both passes stay white, and those are
    // the transparent ones.
    mask.BitBlt(0, 0, w, h, &other, 0, 0, SRCAND);
    // 0xB8074A: the brush where the mask is black, the destination where it is white.
    CBrush brush(colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // These colours turn the mask's black bits into all-zero source bits and its white bits into
    // all-one bits when it is laid on the colour destination.
    COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    dc->BitBlt(x, y, w, h, &mask, 0, 0, 0xB8074A);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldBrush);
    other.SelectObject(oldOther);
    mask.SelectObject(oldMask);
    image.SelectObject(oldImage);
}
