/*
 * Print preview in the frame's main pane. DoPrintPreview hides the frame's visible bars and
 * current pane, puts up a CPreviewBar toolbar and creates a CPreviewView in the pane's place.
 * SetPrintView hands that view the printing view, a CPrintInfo and a printer DC. Pages are
 * produced by letting the print view prepare and print each page into the printer DC, and the
 * result is copied into screen bitmaps cached by page number for one size. The current page, the
 * count shown (one or two), the zoom step (0 to 2) and the scroll offset are changed by bar
 * buttons and keys. PageChanged brings the bar, the scroll bars and the picture back in line after
 * such a change. Closing goes through the print view's OnEndPrintPreview and then ClosePreview,
 * which undoes what DoPrintPreview changed on the frame and destroys the view.
 */
#include "platform/framework/docview/PreviewView.h"

#include <algorithm>
#include <climits>
#include <cctype>

#include "platform/base/MessageBox.h"
#include "platform/framework/bars/ControlBar.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/framework/window/Dialog.h"

// The preview's toolbar: a child dialog on top of the frame whose buttons' commands go to the frame (and
// so to the preview view, the active view).
class CPreviewBar : public CDialog {
public:
    // The bar takes the AFX_IDW_PREVIEW_BAR id and remembers its height as the template laid it
    // out, for OnSizeParent.
    BOOL Create(const DialogTemplate* tmpl, CFrameWnd* frame) {
        if (!CreateIndirect(tmpl, frame))
            return FALSE;
        ::SetWindowLongPtr(m_hWnd, GWLP_ID, AFX_IDW_PREVIEW_BAR);
        RECT rc{};
        ::GetWindowRect(m_hWnd, &rc);
        m_height = rc.bottom - rc.top;
        return TRUE;
    }
    int m_height = 0;

protected:
    // The buttons' commands go to the preview; the dialog keys' own (Escape's IDCANCEL, Return's IDOK
    // with no button focused) are the bar's, or Escape on a focused button went nowhere.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Every command is handled here; the bar never lets a command fall through.
        switch (LOWORD(wParam)) {
            case IDCANCEL:
                OnCancel();
                return TRUE;
            case IDOK:
                OnOK();
                return TRUE;
            default:
                break;
        }
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    // Return with no button focused does nothing.
    void OnOK() override {}
    // Escape in the bar ends the preview, as Close does.
    void OnCancel() override {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    }
    // During the frame's layout, the bar claims a strip m_height tall at the top of the space
    // still free. For example, with the free space starting at 0 and a height of 30, the bar
    // covers 0 to 30 and the rest starts at 30. A hidden bar claims none.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        if (!layout || !IsWindowVisible())
            return 0;
        RECT rc = layout->rect;
        rc.bottom = rc.top + m_height;
        layout->rect.top = rc.bottom;
        layout->sizeTotal.cy += m_height;
        AfxRepositionWindow(layout, m_hWnd, &rc);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewBar, CDialog)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {
// The toolbar when the program has no template of that id: one row of buttons.
const DialogTemplate& DefaultToolbar() {
    // Sizes are dialog units: a 380 by 18 bar with 14-unit-high buttons, 2 units from its top.
    static const DialogTemplate t{AFX_IDD_PREVIEW_TOOLBAR,
                                  WS_CHILD | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  380,
                                  18,
                                  "",
                                  "MS Sans Serif",
                                  8,
                                  {{WC_BUTTON, "&Print...", AFX_ID_PREVIEW_PRINT, 2, 2, 44, 14, WS_VISIBLE | WS_TABSTOP, 0},
                                   {WC_BUTTON, "&Next Page", AFX_ID_PREVIEW_NEXT, 48, 2, 50, 14, WS_VISIBLE | WS_TABSTOP, 0},
                                   {WC_BUTTON, "Pre&v Page", AFX_ID_PREVIEW_PREV, 100, 2, 50, 14, WS_VISIBLE | WS_TABSTOP, 0},
                                   {WC_BUTTON, "&Two Page", AFX_ID_PREVIEW_NUMPAGE, 152, 2, 50, 14, WS_VISIBLE | WS_TABSTOP, 0},
                                   {WC_BUTTON, "Zoom &In", AFX_ID_PREVIEW_ZOOMIN, 204, 2, 44, 14, WS_VISIBLE | WS_TABSTOP, 0},
                                   {WC_BUTTON, "Zoom &Out", AFX_ID_PREVIEW_ZOOMOUT, 250, 2, 44, 14, WS_VISIBLE | WS_TABSTOP, 0},
                                   {WC_BUTTON, "&Close", AFX_ID_PREVIEW_CLOSE, 296, 2, 44, 14, WS_VISIBLE | WS_TABSTOP, 0}}};
    return t;
}

// Pixels of workspace around and between the pages.
constexpr int kMargin = 8;
}  // namespace

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPrintCommand)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelMessage)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

// The view owns the cached bitmaps, the printer DC, the print info and, once DoPrintPreview
// succeeds, the preview state.
CPreviewView::~CPreviewView() {
    DropRenderedPages();
    delete m_pPrintDC;
    delete m_pPreviewInfo;
    delete m_pPreviewState;
}

BOOL CPreviewView::SetPrintView(CView* printView) {
    m_pPrintView = printView;
    // Allocated before any check, so the destructor frees it even when this call fails.
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!printView || !printView->OnPreparePrinting(m_pPreviewInfo))
        return FALSE;
    HDC hdc = m_pPreviewInfo->m_pPD->m_pd.hDC;
    if (!hdc && !m_pPreviewInfo->m_pPD->CreatePrinterDC())
        return FALSE;
    hdc = m_pPreviewInfo->m_pPD->m_pd.hDC;
    m_pPreviewInfo->m_pPD->m_pd.hDC = nullptr;  // owned by m_pPrintDC from here on
    m_pPrintDC = new CDC;
    m_pPrintDC->Attach(hdc);
    m_pPrintDC->m_bPrinting = TRUE;
    // The first page shown is the lowest page, but never below 1.
    m_nCurrentPage = std::max<UINT>(1, m_pPreviewInfo->GetMinPage());
    // A requested count of 0 shows one page, and one above 2 shows two.
    m_nPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, 2);
    // Printing begins once here. It ends in OnEndPrintPreview, or in OnDestroy when the frame goes
    // first.
    printView->OnBeginPrinting(m_pPrintDC, m_pPreviewInfo);
    return TRUE;
}

BOOL CPreviewView::PageExists(UINT page) {
    if (!m_pPreviewInfo || !m_pPrintDC || page < m_pPreviewInfo->GetMinPage() || page > m_pPreviewInfo->GetMaxPage())
        return FALSE;
    // The print view says whether there is such a page, as it does while printing.
    int saved = m_pPrintDC->SaveDC();
    // The print view decides, as while printing, by clearing m_bContinuePrinting in OnPrepareDC.
    m_pPreviewInfo->m_nCurPage = page;
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(m_pPrintDC, m_pPreviewInfo);
    BOOL exists = m_pPreviewInfo->m_bContinuePrinting;
    // The saved DC state undoes the print view's mapping changes, and m_nCurPage goes back to the
    // shown page, so asking leaves no trace.
    m_pPrintDC->RestoreDC(saved);
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    return exists;
}

HBITMAP CPreviewView::RenderPage(UINT page, SIZE size) {
    // Bitmaps of another size are of no use, so a new size empties the whole cache.
    if (size.cx != m_renderedSize.cx || size.cy != m_renderedSize.cy) {
        DropRenderedPages();
        m_renderedSize = size;
    }
    if (auto it = m_rendered.find(page); it != m_rendered.end())
        return it->second;
    // From here the page is printed only on a cache miss.
    HDC pdc = m_pPrintDC->m_hDC;
    ::ResetPrinterPage(pdc);
    int saved = m_pPrintDC->SaveDC();
    m_pPreviewInfo->m_nCurPage = page;
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(m_pPrintDC, m_pPreviewInfo);
    if (m_pPreviewInfo->m_bContinuePrinting) {
        // The printable area in device pixels, turned into logical units by the mapping that
        // OnPrepareDC just set, before RestoreDC drops it.
        m_pPreviewInfo->m_rectDraw = RECT{0, 0, m_pPrintDC->GetDeviceCaps(HORZRES), m_pPrintDC->GetDeviceCaps(VERTRES)};
        ::DPtoLP(pdc, reinterpret_cast<POINT*>(&m_pPreviewInfo->m_rectDraw), 2);
        m_pPrintView->OnPrint(m_pPrintDC, m_pPreviewInfo);
    }
    m_pPrintDC->RestoreDC(saved);
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    HDC screen = ::GetDC(m_hWnd);
    // The bitmap matches the screen at the shown size, and the cache owns it until
    // DropRenderedPages.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    RECT all{0, 0, size.cx, size.cy};
    ::DrawPrinterPage(pdc, mem, &all);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(m_hWnd, screen);
    m_rendered[page] = bitmap;
    return bitmap;
}

// Called whenever the page size or count changes, and by the destructor.
void CPreviewView::DropRenderedPages() {
    for (auto& [page, bitmap] : m_rendered)
        ::DeleteObject(bitmap);
    m_rendered.clear();
}

// Returning TRUE skips the erase, so the picture does not flicker on repaint.
BOOL CPreviewView::OnEraseBkgnd(HDC) {
    return TRUE;  // OnDraw fills everything
}

void CPreviewView::OnDraw(HDC dc) {
    RECT client{};
    GetClientRect(&client);
    ::FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (!m_pPrintDC || !m_pPrintView)
        return;
    // Without a printer page size there is nothing to scale.
    int pw = m_pPrintDC->GetDeviceCaps(HORZRES), ph = m_pPrintDC->GetDeviceCaps(VERTRES);
    if (pw <= 0 || ph <= 0)
        return;
    // The pages side by side fit the window at zoom 0; each zoom step doubles them.
    int width = client.right - client.left - kMargin * ((int)m_nPages + 1);
    int height = client.bottom - client.top - 2 * kMargin;
    if (width <= 0 || height <= 0)
        return;
    // For example, a 600 by 400 client with one 2400 by 3200 page leaves 584 by 384 of room. The
    // scale is then min(0.243, 0.12) = 0.12, giving a 288 by 384 page at zoom 0 and 576 by 768 at
    // zoom 1.
    double scale = std::min((double)width / m_nPages / pw, (double)height / ph) * (1 << m_nZoomState);
    SIZE size{std::max(1, (int)(pw * scale)), std::max(1, (int)(ph * scale))};
    // Centred while they fit across; zoomed beyond the window, scrolled.
    int across = (int)m_nPages * size.cx + kMargin * ((int)m_nPages - 1);
    // In the example, the 288-wide page starts at (600 - 288) / 2 = 156. Once the pages are wider
    // than the window, the left margin is kMargin and the scroll offset moves them.
    int left = std::max(kMargin, (int)(client.right - client.left - across) / 2) - m_ptScroll.x;
    const int top = kMargin - m_ptScroll.y;
    HDC mem = ::CreateCompatibleDC(dc);
    for (UINT i = 0; i < m_nPages; ++i) {
        UINT page = m_nCurrentPage + i;
        // The first page is always drawn. A second is drawn only if it exists, so two-page mode on
        // the last page shows one.
        if (i > 0 && !PageExists(page))
            break;
        int x = left + (int)i * (size.cx + kMargin);
        RECT frame{x - 1, top - 1, x + size.cx + 1, top + size.cy + 1};
        ::FrameRect(dc, &frame, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        HGDIOBJ old = ::SelectObject(mem, RenderPage(page, size));
        ::BitBlt(dc, x, top, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
    }
    ::DeleteDC(mem);
}

void CPreviewView::OnSize(UINT, int, int) {
    // The scroll range depends on the client size. The cached bitmaps are dropped by RenderPage if
    // the page size changes.
    UpdateScrollBars();
    Invalidate(FALSE);
}

SIZE CPreviewView::GetScrollRange() {
    RECT client{};
    GetClientRect(&client);
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    // Zoom 0 fits the pages to the window, so there is nothing to scroll.
    if (!m_pPrintDC || m_nZoomState == 0)
        return SIZE{0, 0};
    const int pw = m_pPrintDC->GetDeviceCaps(HORZRES), ph = m_pPrintDC->GetDeviceCaps(VERTRES);
    // The zoomed pages as OnDraw lays them out, measured against the whole page's fit, which does not
    // change as the bars come and go.
    RECT whole = client;
    const DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        whole.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        whole.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    // Same fit as OnDraw, but measured on the client with any scroll bars given back.
    const int width = whole.right - whole.left - kMargin * ((int)m_nPages + 1);
    const int height = whole.bottom - whole.top - 2 * kMargin;
    if (pw <= 0 || ph <= 0 || width <= 0 || height <= 0)
        return SIZE{0, 0};
    const double scale = std::min((double)width / m_nPages / pw, (double)height / ph) * (1 << m_nZoomState);
    // The zoomed content with margins on every side. In the example at zoom 1, that is 576 + 16 =
    // 592 across and 768 + 16 = 784 down.
    const int across = (int)m_nPages * (int)(pw * scale) + kMargin * ((int)m_nPages + 1);
    const int down = (int)(ph * scale) + 2 * kMargin;
    // How far the content exceeds the current client, never negative.
    return SIZE{std::max(0, across - cw), std::max(0, down - ch)};
}

void CPreviewView::UpdateScrollBars() {
    // ShowScrollBar changes the client area and brings a WM_SIZE, which calls back here; the flag
    // stops that nesting.
    if (m_bUpdatingBars || !m_hWnd)
        return;
    m_bUpdatingBars = true;
    // Twice: a bar shown takes room from the other direction.
    for (int round = 0; round < 2; ++round) {
        const SIZE range = GetScrollRange();
        RECT client{};
        GetClientRect(&client);
        // A shrunken range may leave the old offset out of bounds.
        m_ptScroll.x = std::clamp<LONG>(m_ptScroll.x, 0, range.cx);
        m_ptScroll.y = std::clamp<LONG>(m_ptScroll.y, 0, range.cy);
        const int bars[] = {SB_HORZ, SB_VERT};
        const LONG extents[] = {range.cx, range.cy}, pages[] = {client.right, client.bottom},
                   positions[] = {m_ptScroll.x, m_ptScroll.y};
        for (int i = 0; i < 2; ++i) {
            ::ShowScrollBar(m_hWnd, bars[i], extents[i] > 0);
            if (extents[i] <= 0)
                continue;
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            // With nPage as the page size, the highest thumb position is nMax - nPage + 1, which
            // equals the extent. For example, an extent of 9 and a page of 583 give nMax 591 and a
            // highest position of 9.
            info.nMax = (int)(extents[i] + pages[i] - 1);
            info.nPage = (UINT)std::max<LONG>(1, pages[i]);
            info.nPos = (int)positions[i];
            ::SetScrollInfo(m_hWnd, bars[i], &info, TRUE);
        }
    }
    m_bUpdatingBars = false;
}

void CPreviewView::ScrollBy(int dx, int dy) {
    const SIZE range = GetScrollRange();
    const POINT before = m_ptScroll;
    m_ptScroll.x = std::clamp<LONG>(m_ptScroll.x + dx, 0, range.cx);
    m_ptScroll.y = std::clamp<LONG>(m_ptScroll.y + dy, 0, range.cy);
    // A scroll clamped to no movement does no redraw.
    if (m_ptScroll.x == before.x && m_ptScroll.y == before.y)
        return;
    UpdateScrollBars();
    Invalidate(FALSE);
}

LRESULT CPreviewView::ScrollMessage(int bar, WPARAM wParam) {
    RECT client{};
    GetClientRect(&client);
    const int page = bar == SB_VERT ? client.bottom : client.right;
    // A line is a tenth of the visible size, at least one pixel.
    const int line = std::max(1, page / 10);
    const LONG now = bar == SB_VERT ? m_ptScroll.y : m_ptScroll.x;
    LONG to = now;
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            to = now - line;
            break;
        case SB_LINEDOWN:
            to = now + line;
            break;
        case SB_PAGEUP:
            to = now - page;
            break;
        case SB_PAGEDOWN:
            to = now + page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position arrives as a 16-bit value.
            to = (short)HIWORD(wParam);
            break;
        case SB_TOP:
            to = 0;
            break;
        case SB_BOTTOM:
            to = INT_MAX / 2;  // clamped to the page
            break;
        default:
            return 0;
    }
    if (bar == SB_VERT)
        ScrollBy(0, (int)(to - now));
    else
        ScrollBy((int)(to - now), 0);
    return 0;
}

LRESULT CPreviewView::OnVScrollMessage(WPARAM wParam, LPARAM) {
    return ScrollMessage(SB_VERT, wParam);
}

LRESULT CPreviewView::OnHScrollMessage(WPARAM wParam, LPARAM) {
    return ScrollMessage(SB_HORZ, wParam);
}

// The wheel scrolls only vertically.
LRESULT CPreviewView::OnMouseWheelMessage(WPARAM wParam, LPARAM) {
    RECT client{};
    GetClientRect(&client);
    // 120 units per notch, so a partial notch scrolls nothing. Each notch moves three lines and a
    // positive delta scrolls up. For example, a delta of 240 on a 400-high client moves -240.
    const int notches = (short)HIWORD(wParam) / 120;
    ScrollBy(0, -notches * std::max(1, (int)client.bottom / 10) * 3);
    return 0;
}

void CPreviewView::PageChanged() {
    if (m_pPreviewInfo)
        m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    m_ptScroll.y = 0;  // a page shows from its top
    UpdateBar();
    UpdateScrollBars();
    Invalidate(FALSE);
}

// Does nothing without a live toolbar.
void CPreviewView::UpdateBar() {
    if (!m_pToolBar || !m_pToolBar->m_hWnd)
        return;
    auto enable = [this](int id, BOOL on) {
        if (HWND button = ::GetDlgItem(m_pToolBar->m_hWnd, id)) {
            // A button disabled while it holds the keys (Next Page reaching the last page) hands them to
            // the page, whose keys close the preview and press the bar's buttons.
            if (!on && ::GetFocus() == button)
                ::SetFocus(m_hWnd);
            ::EnableWindow(button, on);
        }
    };
    // Next is enabled only if a page exists past those shown. For example, at page 3 with two
    // shown, page 5 is checked.
    enable(AFX_ID_PREVIEW_NEXT, PageExists(m_nCurrentPage + m_nPages));
    // Prev is enabled only above the lowest allowed page, and never at page 1.
    enable(AFX_ID_PREVIEW_PREV, m_nCurrentPage > std::max<UINT>(1, m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1));
    enable(AFX_ID_PREVIEW_ZOOMIN, m_nZoomState < 2);
    enable(AFX_ID_PREVIEW_ZOOMOUT, m_nZoomState > 0);
    // The page-count button works only unzoomed, and its label names the mode it switches to.
    enable(AFX_ID_PREVIEW_NUMPAGE, m_nZoomState == 0);
    ::SetDlgItemText(m_pToolBar->m_hWnd, AFX_ID_PREVIEW_NUMPAGE, m_nPages == 1 ? "&Two Page" : "&One Page");
}

namespace {
// The bar's enabled button whose label underlines `letter` ("&C"), if any.
HWND MnemonicButton(HWND bar, char letter) {
    // Hidden and disabled buttons cannot be pressed by their letter.
    for (HWND child = ::GetWindow(bar, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || !::IsWindowEnabled(child))
            continue;
        char text[128];
        ::GetWindowText(child, text, sizeof text);
        for (const char* c = text; *c; ++c) {
            if (*c != '&')
                continue;
            // A doubled ampersand is a literal '&' and is skipped. Only the first single '&' of a
            // label counts.
            if (c[1] == '&') {
                ++c;
                continue;
            }
            if (std::toupper((unsigned char)c[1]) == std::toupper((unsigned char)letter))
                return child;
            break;
        }
    }
    return nullptr;
}
}  // namespace

// The keyboard of the preview while the page has the focus: Escape closes it, the page keys step the
// pages, Tab goes to the bar's buttons and Alt with a button's underlined letter presses it.
BOOL CPreviewView::PreTranslateMessage(MSG* msg) {
    // The keys are handled only for messages to this view and only while the bar exists;
    // everything else gets the usual handling.
    HWND bar = m_pToolBar ? m_pToolBar->m_hWnd : nullptr;
    if (!bar || msg->hwnd != m_hWnd)
        return CView::PreTranslateMessage(msg);
    // After Alt plus a letter pressed a button, the character message that the same key produces
    // is swallowed.
    if (msg->message == WM_SYSCHAR && m_chMnemonicRun &&
        std::toupper((unsigned char)msg->wParam) == std::toupper((unsigned char)m_chMnemonicRun)) {
        m_chMnemonicRun = 0;  // the character of a key that pressed a button
        return TRUE;
    }
    // Any new key press ends that wait, so a later Alt character is not swallowed.
    if (msg->message == WM_SYSKEYDOWN || msg->message == WM_KEYDOWN)
        m_chMnemonicRun = 0;
    if (msg->message == WM_SYSKEYDOWN &&
        ((msg->wParam >= 'A' && msg->wParam <= 'Z') || (msg->wParam >= '0' && msg->wParam <= '9'))) {
        if (HWND button = MnemonicButton(bar, (char)msg->wParam)) {
            m_chMnemonicRun = (char)msg->wParam;
            ::SendMessage(button, BM_CLICK, 0, 0);
            return TRUE;
        }
        // Alt plus a letter that no button owns goes on as usual.
        return CView::PreTranslateMessage(msg);
    }
    if (msg->message != WM_KEYDOWN)
        return CView::PreTranslateMessage(msg);
    // A zoomed page scrolls with the arrow keys; the page keys still step the pages.
    if (m_nZoomState > 0 && (msg->wParam == VK_UP || msg->wParam == VK_DOWN || msg->wParam == VK_LEFT ||
                             msg->wParam == VK_RIGHT)) {
        // The arrow key is turned into the matching scroll-bar line step.
        const bool vertical = msg->wParam == VK_UP || msg->wParam == VK_DOWN;
        const bool back = msg->wParam == VK_UP || msg->wParam == VK_LEFT;
        ScrollMessage(vertical ? SB_VERT : SB_HORZ, back ? SB_LINEUP : SB_LINEDOWN);
        return TRUE;
    }
    switch (msg->wParam) {
        case VK_ESCAPE:
            OnPreviewClose();  // this view is deleted from here on
            // Nothing of the view may be touched after this.
            return TRUE;
        case VK_NEXT:
        // Unzoomed, Down and Up step pages like the page keys.
        case VK_DOWN:
            OnNextPage();
            return TRUE;
        case VK_PRIOR:
        case VK_UP:
            OnPrevPage();
            return TRUE;
        case VK_HOME: {
            UINT first = std::max<UINT>(1, m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1);
            if (m_nCurrentPage != first) {
                m_nCurrentPage = first;
                PageChanged();
            }
            return TRUE;
        }
        case VK_END: {
            // The last page, found in growing steps and then halving back: a print view that lays out
            // its pages as they are asked for lays out the far ones in a few long steps, not page by
            // page.
            UINT last = m_nCurrentPage + m_nPages - 1, missing = 0;
            // For example, at page 1 showing one page with 13 pages in all, the doubling tries 2,
            // 3, 5 and 9, which exist, then 17, which does not. Halving then tries 13 (exists) and
            // 15 (missing) and stops with last = 13.
            for (UINT step = 1; !missing; step *= 2) {
                if (PageExists(last + step))
                    last += step;
                else
                    missing = last + step;
            }
            while (missing - last > 1) {
                const UINT middle = last + (missing - last) / 2;
                if (PageExists(middle))
                    last = middle;
                else
                    missing = middle;
            }
            // In two-page mode the last two pages are shown. The position never moves back from
            // the current page.
            const UINT page = std::max(m_nCurrentPage, last - (m_nPages - 1));
            if (page != m_nCurrentPage) {
                m_nCurrentPage = page;
                PageChanged();
            }
            return TRUE;
        }
        case VK_TAB:
            // Tab moves the focus into the bar's tab order, backwards with Shift. Without a
            // focusable button the key goes on as usual.
            if (HWND first = ::GetNextDlgTabItem(bar, nullptr, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
                ::SetFocus(first);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CView::PreTranslateMessage(msg);
}

void CPreviewView::OnNextPage() {
    // The view moves by a single page even when two are shown, as long as a page exists past those
    // shown.
    if (PageExists(m_nCurrentPage + m_nPages)) {
        ++m_nCurrentPage;
        PageChanged();
    }
}

void CPreviewView::OnPrevPage() {
    // The view stops at page 1 and at the lowest allowed page.
    if (m_nCurrentPage > 1 && (!m_pPreviewInfo || m_nCurrentPage > m_pPreviewInfo->GetMinPage())) {
        --m_nCurrentPage;
        PageChanged();
    }
}

void CPreviewView::OnNumPageChange() {
    // Only reached from the button, which UpdateBar enables only unzoomed.
    m_nPages = m_nPages == 1 ? 2 : 1;
    // The pages get a new size with the new count.
    DropRenderedPages();
    PageChanged();
}

void CPreviewView::OnZoomIn() {
    if (m_nZoomState < 2) {
        ++m_nZoomState;
        PageChanged();
    }
}

void CPreviewView::OnZoomOut() {
    if (m_nZoomState > 0) {
        --m_nZoomState;
        PageChanged();
    }
}

void CPreviewView::OnPreviewClose() {
    // The print view ends printing and, in CView's version, calls ClosePreview. Without a print
    // view the view closes directly. Either way this view is gone afterwards.
    if (m_pPrintView)
        m_pPrintView->OnEndPrintPreview(m_pPrintDC, m_pPreviewInfo, POINT{0, 0}, this);
    else
        ClosePreview();
}

void CPreviewView::OnPreviewPrint() {
    // The frame gets the print command once the preview is gone, so its own view prints.
    CFrameWnd* frame = m_pPreviewFrame;
    // The frame's handle is kept because the view is deleted by the close. IsWindow covers a close
    // callback that takes the frame down.
    HWND frameWnd = frame ? frame->m_hWnd : nullptr;
    OnPreviewClose();  // this view is deleted from here on
    if (frameWnd && ::IsWindow(frameWnd))
        ::SendMessage(frameWnd, WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPreviewView::ClosePreview() {
    // Guards against a second close and against OnDestroy having run first.
    if (m_bClosing)
        return;
    m_bClosing = true;
    CFrameWnd* frame = m_pPreviewFrame;
    CPrintPreviewState* state = m_pPreviewState;
    if (m_pToolBar) {
        m_pToolBar->DestroyWindow();
        delete m_pToolBar;
        m_pToolBar = nullptr;
    }
    // Without a frame or saved state there is nothing to restore, and the view is only destroyed.
    if (frame && frame->m_hWnd && state) {
        if (frame->GetActiveView() == this)
            frame->SetActiveView(nullptr, FALSE);
        // This view leaves the pane's place first, so the old pane can have its id back.
        ::SetWindowLongPtr(m_hWnd, GWLP_ID, 0);
        // The old pane gets back its id and shows again only if it still exists.
        if (state->hwndPaneOld && ::IsWindow(state->hwndPaneOld)) {
            ::SetWindowLongPtr(state->hwndPaneOld, GWLP_ID, AFX_IDW_PANE_FIRST);
            ::ShowWindow(state->hwndPaneOld, SW_SHOW);
        }
        // Only the bars that DoPrintPreview hid are shown again.
        for (POSITION pos = state->barsHidden.GetHeadPosition(); pos;) {
            auto* bar = static_cast<CControlBar*>(state->barsHidden.GetNext(pos));
            frame->ShowControlBar(bar, TRUE, TRUE);
        }
        if (state->pViewActiveOld && state->pViewActiveOld->m_hWnd)
            frame->SetActiveView(state->pViewActiveOld);
        frame->RecalcLayout();
        // The program's own close hook runs last, with the frame's layout already back.
        if (state->lpfnCloseProc)
            state->lpfnCloseProc(frame);
    }
    DestroyWindow();  // deletes this view
}

void CPreviewView::OnDestroy() {
    // A frame that goes while its preview is open ends the printout too.
    if (!m_bClosing && m_pPrintView && m_pPrintDC && m_pPreviewInfo && m_pPrintView->m_hWnd)
        m_pPrintView->OnEndPrinting(m_pPrintDC, m_pPreviewInfo);
    // Set so that a ClosePreview arriving later does nothing.
    m_bClosing = true;
    if (m_pToolBar) {
        if (m_pToolBar->m_hWnd)
            m_pToolBar->DestroyWindow();
        delete m_pToolBar;
        m_pToolBar = nullptr;
    }
    CView::OnDestroy();
}

// ---- The view side

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* view) {
    // Printing ends before the view goes, mirroring OnBeginPrinting in SetPrintView.
    OnEndPrinting(dc, info);
    if (view)
        view->ClosePreview();
}

BOOL CView::DoPrintPreview(UINT toolbarId, CView* printView, const CRuntimeClass* previewViewClass,
                           CPrintPreviewState* state) {
    // Fails without a print view, a state, or a view class derived from CPreviewView.
    if (!printView || !previewViewClass || !state || !previewViewClass->IsDerivedFrom(RUNTIME_CLASS(CPreviewView)))
        return FALSE;
    // The main window is preferred when it is a frame, otherwise this view's own frame is used.
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame)
        frame = GetParentFrame();
    if (!frame || !frame->m_hWnd)
        return FALSE;
    auto* view = dynamic_cast<CPreviewView*>(previewViewClass->CreateObject());
    if (!view)
        return FALSE;
    view->m_pPreviewFrame = frame;

    // The program's template with that id is used when it has one.
    const DialogTemplate* tmpl = FindDialogTemplate(toolbarId);
    if (!tmpl)
        tmpl = &DefaultToolbar();
    auto* bar = new CPreviewBar;
    if (!bar->Create(tmpl, frame)) {
        delete bar;
        delete view;
        return FALSE;
    }
    view->m_pToolBar = bar;

    // The frame's visible bars and its pane make room for the preview.
    state->barsHidden.RemoveAll();
    // Each visible bar except the new preview bar is recorded and hidden, so ClosePreview and
    // restore re-show exactly these.
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* controlBar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
        if (controlBar->m_hWnd && controlBar->IsWindowVisible() && controlBar != (CWnd*)bar)
            state->barsHidden.AddTail(controlBar);
    }
    for (POSITION pos = state->barsHidden.GetHeadPosition(); pos;)
        frame->ShowControlBar(static_cast<CControlBar*>(state->barsHidden.GetNext(pos)), FALSE, TRUE);
    state->pViewActiveOld = frame->GetActiveView();
    // The old pane keeps its window but trades its id for AFX_IDW_PANE_SAVE, so the preview view
    // can take AFX_IDW_PANE_FIRST.
    state->hwndPaneOld = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    if (state->hwndPaneOld) {
        ::ShowWindow(state->hwndPaneOld, SW_HIDE);
        ::SetWindowLongPtr(state->hwndPaneOld, GWLP_ID, AFX_IDW_PANE_SAVE);
    }
    // Undoes the frame changes above for the failure paths below.
    auto restore = [&]() {
        if (state->hwndPaneOld) {
            ::SetWindowLongPtr(state->hwndPaneOld, GWLP_ID, AFX_IDW_PANE_FIRST);
            ::ShowWindow(state->hwndPaneOld, SW_SHOW);
        }
        for (POSITION pos = state->barsHidden.GetHeadPosition(); pos;)
            frame->ShowControlBar(static_cast<CControlBar*>(state->barsHidden.GetNext(pos)), TRUE, TRUE);
        state->barsHidden.RemoveAll();
        frame->RecalcLayout();
    };

    CCreateContext context;
    context.m_pCurrentFrame = frame;
    // The view is created hidden and is shown only after its printer setup succeeds.
    if (!view->Create(nullptr, "", AFX_WS_DEFAULT_VIEW & ~WS_VISIBLE, RECT{0, 0, 0, 0}, frame,
                      AFX_IDW_PANE_FIRST, &context)) {
        bar->DestroyWindow();
        delete bar;
        view->m_pToolBar = nullptr;
        restore();
        return FALSE;  // a view that failed to be created has deleted itself
    }
    if (!view->SetPrintView(printView)) {
        view->m_pPreviewFrame = nullptr;  // nothing of the frame is the view's to restore
        // DestroyWindow runs OnDestroy, which also destroys and deletes the bar through
        // m_pToolBar.
        view->DestroyWindow();
        restore();
        return FALSE;
    }
    // From here the view owns the state and deletes it in its destructor.
    view->m_pPreviewState = state;
    frame->SetActiveView(view);
    bar->ShowWindow(SW_SHOW);
    view->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    // The buttons' enabled states are set once the first page is known.
    view->UpdateBar();
    view->Invalidate(FALSE);
    return TRUE;
}

void CView::OnFilePrintPreview() {
    // On success the preview view owns and deletes the state; on failure it is deleted here.
    auto* state = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
        CString text = AfxLoadString(AFX_IDP_COMMAND_FAILURE);
        // If the failure string resource is empty, a built-in text is shown.
        AfxMessageBox(text.IsEmpty() ? CString("Command failed.") : text, MB_OK | MB_ICONEXCLAMATION);
        delete state;
    }
}
