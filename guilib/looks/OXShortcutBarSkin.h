// Shortcut-bar element skins: default colours, item frames, list backgrounds and group headers.
#pragma once

#include "guilib/looks/OXSkinViews.h"

// Only pointers to these are used here.
class COXSkinXP;
class COXSkin2003;

// What a shortcut-bar skin reads of a shortcut bar and its groups.
class COXShortcutBarView {
public:
    virtual ~COXShortcutBarView() = default;
    virtual HWND GetBarHwnd() const = 0;
    // The base header routine passes the format straight to DrawText.
    virtual COLORREF GetGroupBkColor(HANDLE group) const = 0;
    virtual COLORREF GetGroupTextColor(HANDLE group) const = 0;
    virtual CString GetGroupText(HANDLE group) const = 0;
    virtual HFONT GetGroupHeaderFont(HANDLE group) const = 0;
    virtual UINT GetGroupHeaderFormat(HANDLE group) const = 0;
    // A negative index, or a missing header image list, means no image is drawn.
    virtual int GetGroupImage(HANDLE group, BOOL expanded) const = 0;
    virtual HIMAGELIST GetHeaderImageList() const = 0;
    // A null handle means no group is in that state; the headers compare these handles with their
    // own group.
    virtual HANDLE GetExpandedGroup() const = 0;
    virtual HANDLE GetHotGroup() const = 0;
    virtual HANDLE GetPressedGroup() const = 0;
    virtual HANDLE GetDraggedGroup() const = 0;
    virtual HANDLE GetDropTargetGroup() const = 0;
    // The drop mark compares the orders of the target and the dragged group to choose its
    // direction.
    virtual int GetGroupOrder(HANDLE group) const = 0;
    // The base header routine reads bits 0x8000 and 0x0040.
    virtual DWORD GetBarStyle() const = 0;
    // While this is true, every header gets the same flat inner ring as a dragged one.
    virtual BOOL IsPaintingDragImage() const = 0;
};

// List colours, item frames and list backgrounds are left to each look, while DrawGroupHeader has
// a shared 3D implementation.
class COXShortcutBarSkin {
public:
    explicit COXShortcutBarSkin(BOOL stacked) : m_bStacked(stacked) {}
    virtual ~COXShortcutBarSkin() = default;
    virtual COLORREF GetListBackgroundColor(HWND bar) = 0;
    virtual COLORREF GetListTextColor(HWND bar) = 0;
    virtual void DrawItemFrame(CDC* dc, const RECT& rect, BOOL hot, BOOL pressed, HWND list) = 0;
    virtual void FillListBackground(CDC* dc, const RECT& rect, HWND window, BOOL useColour, COLORREF colour) = 0;
    virtual void DrawGroupHeader(DRAWITEMSTRUCT* header, COXShortcutBarView* bar);
    virtual void OnNotUsed(HWND) {}
    // Each look returns its own number: Classic 0, XP 1 and 2003 2.
    virtual int GetHeaderStyle() { return 3; }
    // Does nothing unless overridden; only the 2003 look paints here.
    virtual void FillBarBackground(COXShortcutBarView*, CDC*) {}

    // The stacked-layout flag the bar reads.
    BOOL m_bStacked;

protected:
    static void DrawDropMark(CDC* dc, const RECT& rect, COLORREF base, int direction);
};

class COXShortcutBarSkinClassic : public COXShortcutBarSkin {
public:
    // Classic always uses the stacked layout.
    COXShortcutBarSkinClassic() : COXShortcutBarSkin(TRUE) {}
    COLORREF GetListBackgroundColor(HWND bar) override;
    COLORREF GetListTextColor(HWND bar) override;
    void DrawItemFrame(CDC* dc, const RECT& rect, BOOL hot, BOOL pressed, HWND list) override;
    void FillListBackground(CDC* dc, const RECT& rect, HWND window, BOOL useColour, COLORREF colour) override;
    int GetHeaderStyle() override { return 0; }
};

// XP inherits Classic's FillListBackground, which fills with the list background colour that XP
// overrides.
class COXShortcutBarSkinXP : public COXShortcutBarSkinClassic {
public:
    // The 2003 skin passes FALSE for stacked.
    explicit COXShortcutBarSkinXP(COXSkinXP* skin, BOOL stacked = TRUE);
    COLORREF GetListBackgroundColor(HWND bar) override;
    COLORREF GetListTextColor(HWND bar) override;
    void DrawItemFrame(CDC* dc, const RECT& rect, BOOL hot, BOOL pressed, HWND list) override;
    int GetHeaderStyle() override { return 1; }

protected:
    COXSkinXP* m_pSkin;
};

// Keeps XP's list colours and item frames.
class COXShortcutBarSkin2003 : public COXShortcutBarSkinXP {
public:
    explicit COXShortcutBarSkin2003(COXSkin2003* skin);
    void FillListBackground(CDC* dc, const RECT& rect, HWND window, BOOL useColour, COLORREF colour) override;
    void DrawGroupHeader(DRAWITEMSTRUCT* header, COXShortcutBarView* bar) override;
    int GetHeaderStyle() override { return 2; }
    void FillBarBackground(COXShortcutBarView* bar, CDC* dc) override;

protected:
    // A gradient between two colours from the top-left to the bottom-right corner.
    void FourCornerGradient(CDC* dc, const RECT& rect, COLORREF light, COLORREF dark);
    // The same object that is passed to the XP base as its COXSkinXP, kept here with its 2003 type
    // to supply the gradient colours.
    COXSkin2003* m_pSkin2003;
};
