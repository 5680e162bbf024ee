// COXMDIFrameWndSizeDock: the MDI frame on which sizing bars work. Its dock bars are sizing dock bars,
// its floating frames sizable mini frames; it keeps the sizing bar that holds the focus and saves and
// restores the bar layout (dock state plus each sizing bar's sizes) in a profile section.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/framework/bars/DockState.h"
#include "platform/framework/frames/MDIFrameWnd.h"

class COXSizeControlBar;
class COXMDIChildWndSizeDock;

class COXMDIFrameWndSizeDock : public CMDIFrameWnd {
    DECLARE_DYNCREATE(COXMDIFrameWndSizeDock)
public:
    COXMDIFrameWndSizeDock();
    ~COXMDIFrameWndSizeDock() override;

    // Sizing dock bars on the sides of `dockStyle`; floating frames are sizable mini frames.
    void EnableDocking(DWORD dockStyle);

    // The layout of a shown frame keeps room for the documents: when the docked bars leave the MDI client
    // less than GetClientRoomNeeded across either axis, the thickest docked sizing bars give it up.
    void RecalcLayout(BOOL notify = TRUE) override;
    // The room the MDI client keeps across an axis of `extent` pixels: kMinClientRoom, at most a third.
    static int GetClientRoomNeeded(int extent) { return std::min(kMinClientRoom, extent / 3); }
    static constexpr int kMinClientRoom = 120;
    // A docked sizing bar never gets thinner than this to make room.
    static constexpr int kMinBarThickness = 32;
    // The layouts a RecalcLayout may run again to make that room.
    static constexpr int kMaxRoomPasses = 8;
    // Whether the bars as they are now leave the MDI client its room, judged at the largest size the frame
    // may take when it is not shown yet (the screen's work area: it may come up maximized).
    BOOL LayoutLeavesClientRoom();

    // The bar layout as it is now (dock state and the sizing bars' sizes), to go back to when a layout
    // applied after it leaves the documents no room.
    struct BarLayout {
        CDockState state;
        std::vector<std::pair<UINT, std::array<BYTE, 28>>> sizes;
    };
    std::unique_ptr<BarLayout> TakeBarLayout();
    void ApplyBarLayout(const BarLayout& layout);

    void SaveSizeBarState(LPCTSTR section);
    // Takes the bars of docked MDI children (and floating frames left empty) out of a dock state.
    static void LeaveOutViewBars(CDockState& state);
    void LoadSizeBarState(LPCTSTR section);
    // Makes the MDI float window that was the active MDI window when the state was saved the active one
    // again, maximised if it was. Called once the documents are back, so that they follow it into the
    // maximised state and it comes in front of them.
    void RestoreActiveMDIFloat(LPCTSTR section);
    // Floats the bar in an MDI float window at `screen` inside the MDI client.
    void FloatControlBarInMDIChild(CControlBar* bar, POINT screen, DWORD style, BOOL show = TRUE);
    using CFrameWnd::FloatControlBar;
    // Floats the bar in a new floating frame at the top-left corner of the window that holds it now.
    void FloatControlBar(CControlBar* bar, DWORD style);
    // Whether the bar floats in an MDI float window.
    BOOL IsInMDIFloat(CControlBar* bar) const;

    // The 28-byte size record of a sizing bar: seven little-endian int32.
    static void PackBarSizes(const COXSizeControlBar* bar, BOOL mdiFloat, BYTE out[28]);
    // FALSE (nothing changed) unless `bytes` is 28 and no size is negative.
    static BOOL UnpackBarSizes(const BYTE* data, UINT bytes, COXSizeControlBar* bar, BOOL* mdiFloat);

    // The docked child that counts as the active MDI child, else the client's active child (null when
    // that window is gone). The framework's routing, menus, titles and accelerators ask this one.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const override;
    // A command no target handles leaves the view that was active before it was routed.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Keeps a live child as the active docked child; anything else clears it.
    void SetActiveDockedChild(COXMDIChildWndSizeDock* child);
    // Activates a child: a docked one is kept as the active docked child, another goes through the client.
    void ActivateChild(CMDIChildWnd* child);
    CFrameWnd* GetActiveFrame() override;
    // The title names the active document, or that of the active child unless the child is maximized in
    // the MDI client; a docked child shows as a bar and counts as not maximized.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // The active view is let go first: a docked view may already be gone with its bar.
    BOOL DestroyWindow() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Whether the popup is one of the menus of the frame's menu (as its menu bar shows it).
    BOOL IsFrameMenuPopup(HMENU popup);
    // A command goes to the active docked child's window procedure first.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    COXSizeControlBar* m_pActiveSizeBar = nullptr;
    COXMDIChildWndSizeDock* m_pActiveDockChild = nullptr;
    HWND m_hActiveDockChild = nullptr;  // its window, to tell a child that is gone
    BOOL m_bBeingClosed = FALSE;
    // The answer to WM_USER+0x5C: non-zero drags sizing bars live instead of with a tracking rectangle.
    int m_nLiveDragging = 0;

protected:
    // Shrinks the thickest docked sizing bars on an axis until the MDI client has its room; TRUE when a
    // bar was shrunk.
    BOOL MakeClientRoom();
    BOOL m_bMakingRoom = FALSE;
    BOOL m_bKeepRoom = TRUE;  // cleared while a saved layout is judged as it is

    // Tells every dockable child whether it is the active one, makes the active child's view the frame's
    // and updates the title.
    void RefreshActivation();
    // New Window: another frame on the active child's document, or "Command failed." without a child.
    void OnWindowNew();
    // The status-bar toggle: a sizing bar of the active child hidden by it passes the activation on.
    void OnStatusBarCheck();
};
