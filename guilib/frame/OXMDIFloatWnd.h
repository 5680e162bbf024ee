// COXMDIFloatWnd: an MDI child window that holds a floating sizing bar inside the MDI client ("Float as
// MDI Window"). A dockable MDI child that hosts no view, only its floating dock bar: its dock item (in its
// system menu and in the menu of its caption, border and bar) docks the bar back where it last docked.
#pragma once

#include "guilib/frame/OXMDIChildWndSizeDock.h"
#include "platform/framework/bars/DockBar.h"

class COXMDIFloatWnd : public COXMDIChildWndSizeDock {
    DECLARE_DYNCREATE(COXMDIFloatWnd)
public:
    COXMDIFloatWnd();

    virtual BOOL Create(CMDIFrameWnd* parent, DWORD style);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Ctrl+F4 from the bar's own windows closes (hides) this window.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The one bar it holds, or null.
    CControlBar* GetSingleBar() const;
    // The window's top-left corner on the screen becomes its bar's most recent floating position.
    void RememberFloatPos();
    // Docks its bars back where they last docked (the first side they allow when they never did); the
    // window goes with its last bar, and the last bar shown takes the focus.
    void DockBars();
    // The window's menu: the dock item, then its single bar's context-menu items. At `screen`; a point of
    // (-1, -1) (asked from the keyboard) puts it below the caption's left end.
    void TrackDockMenu(POINT screen);
    // Activated (by the float command, the next-window key, its tab, its caption or at a start), the
    // window holding the focus itself hands it to its bar, as an activated docked bar takes it, and the
    // bar to its control.
    void FocusBar();
    // The bar becomes the active one and its control (its first child shown and enabled) takes the focus.
    static void FocusBarControl(CControlBar* bar);

    CDockBar m_wndDockBar;
    BOOL m_bCreating = FALSE;
};
