// Dock-bar element skins: captions, buttons and geometry of docked sizable bars, and dock bars.
#pragma once

#include "guilib/looks/OXSkinViews.h"

class COXSkinXP;
class COXSkin2003;

// The calls a sizable bar and its dock bar make for painting and layout. COXDockbarSkinClassic
// implements every method, and the XP and 2003 looks override parts of it.
class COXDockbarSkin {
public:
    virtual ~COXDockbarSkin() = default;
    virtual void DrawGripper(CDC* dc, COXSizeControlBarView* bar) = 0;
    virtual void DrawCloseButton(CDC* dc, COXSizeControlBarView* bar) = 0;
    virtual void DrawSecondButton(CDC* dc, COXSizeControlBarView* bar) = 0;
    // Returns a reference, so callers can read or change the spacing the classic layout leaves
    // between stacked caption buttons.
    virtual int& GetButtonGap() = 0;
    virtual void DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView* bar) = 0;
    virtual void DrawSplitter(CDC* dc, const OXSplitter& splitter, COXSizeDockBarView* dockBar) = 0;
    virtual void DrawDockBarNonClient(COXSizeDockBarView* dockBar) = 0;
    virtual void EraseDockBarBackground(CDC* dc, COXSizeDockBarView* dockBar) = 0;
    // Shrinks client for the caption and sets the bar's layout flag, which CalcCaptionRects later
    // clears.
    virtual void CalcNonClientSize(BOOL calcValidRects, RECT& client, COXSizeControlBarView* bar) = 0;
    virtual void CalcCaptionRects(COXSizeControlBarView* bar) = 0;
    // The classic look returns the window-frame system colour; the XP and 2003 looks return a
    // colour from their skin.
    virtual COLORREF GetActiveFrameColor() = 0;

protected:
    // Docked and caption switched on.
    static BOOL IsCaptionShown(COXSizeControlBarView* bar);
    // Docked top or bottom: the caption is a strip at the left.
    static BOOL IsHorizontal(COXSizeControlBarView* bar);
    // Client rectangle shrunk by 5, plus `captionSize` on the caption side when shown.
    static void CalcInsetClient(RECT& client, int captionSize, COXSizeControlBarView* bar);
    // The bar's window rectangle in its client coordinates.
    static RECT WindowRectInClient(COXSizeControlBarView* bar);
    // Offset from client to window-DC coordinates.
    static POINT ClientToWindowOffset(COXSizeControlBarView* bar);
};

// Paints with system colours only and is the base of the other two looks.
class COXDockbarSkinClassic : public COXDockbarSkin {
public:
    COXDockbarSkinClassic();
    void DrawGripper(CDC* dc, COXSizeControlBarView* bar) override;
    void DrawCloseButton(CDC* dc, COXSizeControlBarView* bar) override;
    void DrawSecondButton(CDC* dc, COXSizeControlBarView* bar) override;
    int& GetButtonGap() override { return m_nButtonGap; }
    void DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView* bar) override;
    void DrawSplitter(CDC* dc, const OXSplitter& splitter, COXSizeDockBarView* dockBar) override;
    void DrawDockBarNonClient(COXSizeDockBarView* dockBar) override;
    void EraseDockBarBackground(CDC* dc, COXSizeDockBarView* dockBar) override;
    void CalcNonClientSize(BOOL calcValidRects, RECT& client, COXSizeControlBarView* bar) override;
    void CalcCaptionRects(COXSizeControlBarView* bar) override;
    COLORREF GetActiveFrameColor() override;

protected:
    CFont m_fontTitle;
    CFont m_fontSmallTitle;
    // Pixels between stacked caption buttons; the XP constructor changes it to 3.
    int m_nButtonGap = 2;
};

class COXDockbarSkinXP : public COXDockbarSkinClassic {
public:
    explicit COXDockbarSkinXP(COXSkinXP* skin);
    void DrawGripper(CDC* dc, COXSizeControlBarView* bar) override;
    void DrawCloseButton(CDC* dc, COXSizeControlBarView* bar) override;
    void DrawSecondButton(CDC* dc, COXSizeControlBarView* bar) override;
    void DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView* bar) override;
    void DrawSplitter(CDC* dc, const OXSplitter& splitter, COXSizeDockBarView* dockBar) override;
    void DrawDockBarNonClient(COXSizeDockBarView* dockBar) override;
    COLORREF GetActiveFrameColor() override;

protected:
    // These two values are passed to the skin's DrawCaptionButton; the 2003 look returns the face
    // colour and FALSE.
    virtual COLORREF ButtonBackground(COXSizeControlBarView* bar);
    virtual BOOL ButtonOnSolidCaption(COXSizeControlBarView* bar);
    // For example, an 11×11 button becomes 14×14.
    virtual void ButtonRect(RECT& rect) { rect.left -= 1; rect.top -= 1; rect.right += 2; rect.bottom += 2; }
    // This class does not delete the skin. The skin is used on every draw, so it must stay alive
    // as long as this object paints.
    COXSkinXP* m_pSkin;
    CFont m_fontBold;
};

class COXDockbarSkin2003 : public COXDockbarSkinXP {
public:
    explicit COXDockbarSkin2003(COXSkin2003* skin);
    void DrawGripper(CDC* dc, COXSizeControlBarView* bar) override;
    void DrawBackground(CDC* dc, const RECT& rect, COXSizeControlBarView* bar) override;
    void DrawSplitter(CDC* dc, const OXSplitter& splitter, COXSizeDockBarView* dockBar) override;
    void DrawDockBarNonClient(COXSizeDockBarView* dockBar) override;
    void EraseDockBarBackground(CDC* dc, COXSizeDockBarView* dockBar) override;
    void CalcNonClientSize(BOOL calcValidRects, RECT& client, COXSizeControlBarView* bar) override;
    void CalcCaptionRects(COXSizeControlBarView* bar) override;

protected:
    COLORREF ButtonBackground(COXSizeControlBarView*) override;
    BOOL ButtonOnSolidCaption(COXSizeControlBarView*) override { return FALSE; }
    // The same skin the base holds as COXSkinXP, kept typed as COXSkin2003 for the calls only that
    // look has.
    COXSkin2003* m_pSkin2003;
};
