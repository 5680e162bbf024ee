/*
 * A drop-down bitmap button that shows a colour bar under its image and uses an owned colour
 * picker to change that colour. The picker is created with the button as parent, either at
 * WM_CREATE for windows the framework creates or in PreSubclassWindow for windows subclassed
 * later. OnDropDown seeds the picker with the shown colour and runs Pick. A WM_POPUPBAR_PICKED
 * notice from the picker also updates m_clr and is passed on to the parent. GetImageSize reserves
 * room for the bar, and DrawUnderImage paints it at the rectangle that CalcColorBarRect returns.
 */
#include "guilib/controls/OXColorPickerButton.h"

IMPLEMENT_DYNAMIC(COXColorPickerButton, COXBitmapButton)

BEGIN_MESSAGE_MAP(COXColorPickerButton, COXBitmapButton)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_POPUPBAR_PICKED, OnPicked)
END_MESSAGE_MAP()

namespace {

// The picker has no tear-off bar under the button.
constexpr DWORD kPickerStyle = POPUPBAR_NOTEAROFF;
static_assert(kPickerStyle == 16);

}  // namespace

COXColorPickerButton::COXColorPickerButton(UINT nColors, UINT nRows, COLORREF clrDefault, int nButtonWidth,
                                           int nButtonHeight, UINT nDefaultTextID, UINT nCustomTextID)
    : m_colorPicker(nColors, nRows, clrDefault, nButtonWidth, nButtonHeight, nDefaultTextID, nCustomTextID) {
    // The drop-down style is added for every picker button, whatever style the base starts with.
    SetStyleEx(GetStyleEx() | OXBB_EX_DROPDOWN, FALSE);
}

void COXColorPickerButton::SetColor(COLORREF clr, BOOL bRedraw) {
    // The colour is stored as given, CLR_DEFAULT included, and GetShownColor resolves it when
    // drawing; the redraw is skipped while no window exists.
    m_clr = clr;
    if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate();
}

COLORREF COXColorPickerButton::GetShownColor() const {
    return m_clr == CLR_DEFAULT ? (COLORREF)m_colorPicker.GetDefaultValue() : m_clr;
}

void COXColorPickerButton::SetColorBarHeight(int nHeight, BOOL bRedraw) {
    // Negative heights clamp to 0, and 0 hides the bar: GetImageSize adds nothing and
    // DrawUnderImage returns at once.
    m_nColorBarHeight = nHeight < 0 ? 0 : nHeight;
    if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate();
}

SIZE COXColorPickerButton::GetImageSize() {
    SIZE size = COXBitmapButton::GetImageSize();
    // The bar and a 2-pixel gap are added below the image; a 16x16 image with the default height 5
    // becomes 16x23.
    if (m_nColorBarHeight != 0)
        size.cy += m_nColorBarHeight + 2;
    return size;
}

RECT COXColorPickerButton::CalcColorBarRect(UINT state, const RECT& rect, const RECT& client) {
    const int h = m_nColorBarHeight;
    if (::IsRectEmpty(&rect)) {
        // Neither image nor text: the bar across the face, left of the arrow, centred.
        RECT bar{client.left + 5, client.top + (client.bottom - client.top - h) / 2,
                 client.right - GetDropDownArrowSize().cx - 5, 0};
        // For a client 24 pixels high and h 5, top is (24-5)/2 = 9 and bottom is 14; the bar runs
        // from 5 pixels in to 5 pixels short of the arrow.
        bar.bottom = bar.top + h;
        // A pressed button shifts its face by m_pressedOffset, so the bar moves with it.
        if (state & ODS_SELECTED)
            ::OffsetRect(&bar, m_pressedOffset.x, m_pressedOffset.y);
        return bar;
    }
    // The image size before enlargement tells whether the laid-out rectangle holds an image or
    // only text.
    SIZE image = COXBitmapButton::GetImageSize();
    if (image.cx > 0 && image.cy > 0)  // the image rectangle's last rows, below a 2-pixel gap
        return RECT{rect.left, rect.bottom - h, rect.right, rect.bottom};
    return RECT{rect.left, rect.bottom + 1, rect.right, rect.bottom + 1 + h};  // under the text
}

void COXColorPickerButton::DrawUnderImage(CDC* dc, UINT state, const RECT& rect) {
    if (m_nColorBarHeight == 0)
        return;
    RECT client{};
    GetClientRect(&client);
    RECT bar = CalcColorBarRect(state, rect, client);
    // A bar too narrow to frame is not drawn, as when the arrow and margins take the whole width.
    if (bar.right - bar.left < 2)
        return;
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    ::FrameRect(dc->GetSafeHdc(), &bar, shadow);
    COLORREF shown = GetShownColor();
    // The shadow frame is drawn even when there is no colour (0xFFFFFFFF) or the button is
    // disabled; only its inside is left unfilled.
    if (shown == 0xFFFFFFFF || (state & ODS_DISABLED))
        return;
    ::InflateRect(&bar, -1, -1);
    if (!::IsRectEmpty(&bar))
        dc->FillSolidRect(&bar, shown);
}

void COXColorPickerButton::OnDropDown() {
    // The shown colour is used rather than m_clr, so for CLR_DEFAULT the picker's selection starts
    // at the colour the bar actually shows.
    m_colorPicker.SetSelectedValue(GetShownColor());
    UINT alignment = (GetStyleEx() & OXBB_EX_DROPDOWNRIGHT) ? ID_POPUPBAR_ALIGNRIGHT : ID_POPUPBAR_ALIGNBOTTOM;
    // A non-zero result means a colour was chosen; otherwise the button keeps its colour.
    if (m_colorPicker.Pick(alignment, nullptr, 0, 0)) {
        m_clr = m_colorPicker.GetSelectedValue();
        Invalidate();
    }
}

BOOL COXColorPickerButton::CreatePicker() {
    // Two paths call this, so a picker that already exists is kept and counts as success.
    if (::IsWindow(m_colorPicker.GetSafeHwnd()))
        return TRUE;
    return m_colorPicker.Create(this, kPickerStyle, nullptr);
}

void COXColorPickerButton::PreSubclassWindow() {
    COXBitmapButton::PreSubclassWindow();
    // A window created through the framework gets its picker at WM_CREATE, where a failure can fail it.
    if (!AfxIsCreatingWindow())
        CreatePicker();
}

LRESULT COXColorPickerButton::OnCreateMessage(WPARAM wParam, LPARAM lParam) {
    // The button's own window is set up first, because the picker is created with this window as
    // parent; -1 from either step fails the creation.
    LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
    if (result == -1 || !CreatePicker())
        return -1;
    return result;
}

LRESULT COXColorPickerButton::OnPicked(WPARAM wParam, LPARAM lParam) {
    // Notices from any other popup go to default handling.
    if ((HWND)lParam != m_colorPicker.GetSafeHwnd())
        return DefWindowProc(WM_POPUPBAR_PICKED, wParam, lParam);
    SetColor(m_colorPicker.GetSelectedValue(), TRUE);
    // The parent gets the same message, with this button's handle in lParam, just as the button
    // got the picker's handle.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_POPUPBAR_PICKED, 0, (LPARAM)m_hWnd);
    return 0;
}

void DDX_ColorPicker(CDataExchange* pDX, int nIDC, COLORREF& clr) {
    HWND control = pDX && pDX->m_pDlgWnd ? ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    // Only a window attached to a COXColorPickerButton object is used; dynamic_cast rejects any
    // other class.
    auto* button = dynamic_cast<COXColorPickerButton*>(CWnd::FromHandlePermanent(control));
    if (!button)
        return;  // no such picker button: the value stays as it is
    // Saving reads GetColor, so CLR_DEFAULT comes back as CLR_DEFAULT, not as the resolved default
    // colour.
    if (pDX->m_bSaveAndValidate)
        clr = button->GetColor();
    else
        button->SetColor(clr, TRUE);
}
