/*
 * Forces top alignment when the bar is created and keeps tool tips in step with the bar style.
 */
#include "guilib/controls/MFCToolBar.h"

IMPLEMENT_DYNAMIC(CMFCToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CMFCToolBar, CToolBar)
END_MESSAGE_MAP()

BOOL CMFCToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id) {
    // Any left, right or bottom alignment passed in is cleared, and top set.
    style = (style & ~(DWORD)(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) | CBRS_ALIGN_TOP;
    return CToolBar::CreateEx(parent, ctrlStyle, style, borders, id);
}

void CMFCToolBar::SetBarStyle(DWORD style) {
    // Before the window exists only the style is stored.
    if (m_hWnd)
        EnableToolTips((style & CBRS_TOOLTIPS) != 0);
    CControlBar::SetBarStyle(style);
}
