/*
 * A colour picker popup built on the popup bar: a grid of colour buttons, a default button with a
 * swatch, and a custom button that opens the colour dialog. Before it runs the base bar, Pick
 * fills in whatever is missing. That means the 40 built-in colours when no values are set, zero
 * padding up to the button count, tooltip names from the built-in table, and a palette of the
 * current values. The draw overrides add a framed swatch to each colour button and to the default
 * button. OnCustomButton stores the dialog's colour as the selection.
 */
#include "guilib/controls/OXColorPickerCtrl.h"

#include <algorithm>
#include <vector>

#include "guilib/controls/OXLibraryResources.h"
#include "platform/framework/dialogs/ColorDialog.h"

IMPLEMENT_DYNAMIC(COXColorPickerCtrl, COXPopupBarCtrl)

namespace {

// Each entry pairs a colour with the string resource of its tooltip name, in grid order; Pick uses
// the table only when no values or no tooltips are set.
const ButtonToolTipIDTable kDefaultColors[OX_COLORPICKER_COLORS] = {
    {RGB(0, 0, 0), 26540},       {RGB(165, 42, 42), 26541},   {RGB(0, 64, 64), 26542},
    {RGB(0, 85, 0), 26543},      {RGB(0, 0, 94), 26544},      {RGB(0, 0, 139), 26545},
    {RGB(75, 0, 130), 26546},    {RGB(40, 40, 40), 26547},    {RGB(139, 0, 0), 26548},
    {RGB(255, 104, 32), 26549},  {RGB(139, 139, 0), 26550},   {RGB(0, 147, 0), 26551},
    {RGB(56, 142, 142), 26552},  {RGB(0, 0, 255), 26553},     {RGB(123, 123, 192), 26554},
    {RGB(102, 102, 102), 26555}, {RGB(255, 0, 0), 26556},     {RGB(255, 173, 91), 26557},
    {RGB(50, 205, 50), 26558},   {RGB(60, 179, 113), 26559},  {RGB(127, 255, 212), 26560},
    {RGB(125, 158, 192), 26561}, {RGB(128, 0, 128), 26562},   {RGB(127, 127, 127), 26563},
    {RGB(255, 192, 203), 26564}, {RGB(255, 215, 0), 26565},   {RGB(255, 255, 0), 26566},
    {RGB(0, 255, 0), 26567},     {RGB(64, 224, 208), 26568},  {RGB(192, 255, 255), 26569},
    {RGB(72, 0, 72), 26570},     {RGB(192, 192, 192), 26571}, {RGB(255, 228, 225), 26572},
    {RGB(210, 180, 140), 26573}, {RGB(255, 255, 224), 26574}, {RGB(152, 251, 152), 26575},
    {RGB(175, 238, 238), 26576}, {RGB(104, 131, 139), 26577}, {RGB(230, 230, 250), 26578},
    {RGB(255, 255, 255), 26579},
};

// The colour argument is a system colour index, not a COLORREF; the brush is made and freed on
// each call.
void FrameIn(HDC dc, const RECT& r, int color) {
    HBRUSH b = ::CreateSolidBrush(::GetSysColor(color));
    ::FrameRect(dc, &r, b);
    ::DeleteObject(b);
}

// PALETTERGB asks for the nearest colour in the selected palette on palette devices, so swatches
// match the palette that Pick builds.
void FillColor(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = ::CreateSolidBrush(PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c)));
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
}

// Shrinks the rectangle by `by` on every side; an 18x18 rectangle inset by 2 becomes 14x14.
RECT Inset(RECT r, int by) {
    ::InflateRect(&r, -by, -by);
    return r;
}

}  // namespace

COXColorPickerCtrl::COXColorPickerCtrl(UINT nButtons, UINT nRows, COLORREF clrDefault, int nButtonWidth,
                                       int nButtonHeight, UINT nDefaultTextID, UINT nCustomTextID)
    : COXPopupBarCtrl(nButtons, nRows, clrDefault, nButtonWidth, nButtonHeight, nDefaultTextID, nCustomTextID) {}

const ButtonToolTipIDTable* COXColorPickerCtrl::GetDefaultColors() {
    return kDefaultColors;
}

BOOL COXColorPickerCtrl::Pick(UINT nAlignment, const RECT* pParentRect, int nOffsetX, int nOffsetY) {
    // Empty values mean none were given, so the built-in colours are loaded.
    if (m_arrValues.GetSize() == 0) {
        DWORD colors[OX_COLORPICKER_COLORS];
        for (int i = 0; i < OX_COLORPICKER_COLORS; ++i)
            colors[i] = kDefaultColors[i].dwValue;
        SetButtonValues(colors, OX_COLORPICKER_COLORS);
    }
    // Every button index below m_nButtons gets a value for DrawButton to read; with 48 buttons and
    // the 40 defaults, the last 8 are 0, which is black.
    while ((UINT)m_arrValues.GetSize() < m_nButtons)
        m_arrValues.Add(0);
    // Tooltip texts set earlier are kept.
    if (m_mapToolTips.GetCount() == 0) {
        OXGetLibraryResourceHandle();  // the names are the library's strings
        SetToolTipTexts(kDefaultColors, OX_COLORPICKER_COLORS);
    }
    // A palette of the button colours.
    const UINT entries = std::min<UINT>(256, (UINT)m_arrValues.GetSize());
    if (entries > 0) {
        // The block holds the LOGPALETTE header followed by one PALETTEENTRY per colour, which are
        // reached through palPalEntry.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
        auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = (WORD)entries;
        for (UINT i = 0; i < entries; ++i) {
            COLORREF c = m_arrValues[(INT_PTR)i];
            palette->palPalEntry[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
        }
        // The bar's palette, made from the button colours at each pick.
        m_palette.DeleteObject();
        // Deleting first replaces the palette of the previous pick instead of keeping it.
        m_palette.CreatePalette(palette);
    }
    return COXPopupBarCtrl::Pick(nAlignment, pParentRect, nOffsetX, nOffsetY);
}

void COXColorPickerCtrl::DrawButton(HDC dc, int nIndex) {
    // The base draws the button face first, and the swatch goes on top: a shadow frame inset by 2
    // and the colour inset by 3, so an 18x18 button shows 12x12 of colour.
    COXPopupBarCtrl::DrawButton(dc, nIndex);
    RECT frame = Inset(m_arrButtonRect[nIndex], 2);
    FrameIn(dc, frame, COLOR_BTNSHADOW);
    FillColor(dc, Inset(frame, 1), m_arrValues[nIndex]);
}

void COXColorPickerCtrl::DrawDefaultButton(HDC dc) {
    DrawButtonFrame(dc, m_rectDefaultButton, 0);
    RECT text = Inset(m_rectDefaultButton, 3);
    // With no default colour (0xFFFFFFFF), the whole inset area is left to the text.
    if (m_dwDefault != 0xFFFFFFFF) {
        // A sample of the default colour at the button's left end.
        int side = text.bottom - text.top;
        // The sample is a square as tall as the text area: for a button 24 pixels high the area is
        // 18 high, the sample is 18x18 one pixel in from the left, and the text starts 2 pixels
        // past it.
        RECT sample{text.left + 1, text.top, text.left + 1 + side, text.bottom};
        FrameIn(dc, sample, COLOR_BTNSHADOW);
        FillColor(dc, Inset(sample, 1), m_dwDefault);
        text.left = sample.right + 2;
    }
    // The bar's font is selected for the text, and the previous object is put back afterwards.
    HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawText(dc, m_sDefaultButtonText, m_sDefaultButtonText.GetLength(), &text,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::SelectObject(dc, old);
}

BOOL COXColorPickerCtrl::OnCustomButton() {
    // The bar's mouse capture is released so the modal dialog can get the mouse.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The dialog opens fully expanded, at the current selection.
    CColorDialog dialog((COLORREF)m_dwSelected, CC_FULLOPEN | CC_ANYCOLOR, m_pParentWnd);
    // Cancel leaves the selection unchanged and reports that nothing was picked.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    m_dwSelected = dialog.GetColor();
    m_nSelectedIndex = (int)m_nButtons + 1;
    return TRUE;
}
