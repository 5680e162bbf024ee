// The drag loop: the source's say, the targets under the cursor, and the start of a drag.
#include <algorithm>

#include "platform/framework/ole/OleDataObject.h"
#include "platform/framework/ole/OleDataSource.h"
#include "platform/framework/ole/OleDropSource.h"
#include "platform/framework/ole/OleDropTarget.h"
#include "platform/user/DragImage.h"

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

namespace {
// Run's loop recognises WM_TIMER carrying this id on the tracker window.
constexpr UINT_PTR kOverTimer = 1;
// While the mouse rests over a target, MoveTo(m_at) asks it again about every 50 ms, so
// OnDragScroll can keep scrolling with no mouse movement.
constexpr UINT kOverPeriod = 50;  // a target is asked again while the mouse rests (auto-scrolling)
constexpr const char* kTrackerClass = "VeltrinDragTracker";

// A hidden window that holds the capture while a drag runs.
HWND MakeTracker() {
    // The class is registered once per process. If that fails, every later call returns null and
    // DoDragDrop returns DROPEFFECT_NONE.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = kTrackerClass;
        return RegisterClass(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    // This is a zero-size, unowned popup that is never shown. It exists only to own the capture
    // and the timer, and it has no drop target of its own.
    return CreateWindowEx(WS_EX_TOOLWINDOW, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          nullptr, nullptr);
}

bool IsMouseMessage(UINT m) {
    return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST;
}

// The high bit of GetKeyState is the key's current state. Mouse wParams never carry MK_ALT, so
// this is the only source of Alt.
DWORD ModifierKeys() {
    DWORD keys = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        keys |= MK_CONTROL;
    if (GetKeyState(VK_MENU) & 0x8000)
        keys |= MK_ALT;
    return keys;
}

// The buttons held after a mouse message: its own key bits, less the button it releases.
DWORD ButtonsAfter(const MSG& m) {
    // The mask drops any other wParam bits. Example: WM_RBUTTONDOWN with wParam MK_LBUTTON gives
    // MK_LBUTTON|MK_RBUTTON, which the default QueryContinueDrag reads as the cancel button being
    // held.
    DWORD keys = (DWORD)m.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    switch (m.message) {
        case WM_LBUTTONUP:
            keys &= ~(DWORD)MK_LBUTTON;
            break;
        case WM_RBUTTONUP:
            keys &= ~(DWORD)MK_RBUTTON;
            break;
        case WM_MBUTTONUP:
            keys &= ~(DWORD)MK_MBUTTON;
            break;
        case WM_LBUTTONDOWN:
            keys |= MK_LBUTTON;
            break;
        case WM_RBUTTONDOWN:
            keys |= MK_RBUTTON;
            break;
        case WM_MBUTTONDOWN:
            keys |= MK_MBUTTON;
            break;
        default:
            break;
    }
    return keys;
}

// Mouse lParams are client coordinates of m.hwnd, except WM_MOUSEWHEEL's, which are already screen
// coordinates. GET_X_LPARAM sign-extends, so negative coordinates on other monitors survive.
POINT ScreenPoint(const MSG& m) {
    POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    if (m.message != WM_MOUSEWHEEL && m.hwnd)
        ClientToScreen(m.hwnd, &p);
    return p;
}

// The window under the point with a registered target, looking up through the parents.
HWND TargetWindowAt(POINT screen, HWND tracker) {
    // The search walks from the deepest window toward the top, and the first window with a target
    // wins, so a child without one hands the drag to its parent. Meeting the tracker ends the
    // search with no target.
    for (HWND h = WindowFromPoint(screen); h; h = GetParent(h)) {
        if (h == tracker)
            return nullptr;
        if (COleDropTarget::FromWindow(h))
            return h;
    }
    return nullptr;
}

// The system's own feedback for a source that asks for it: a small box beside the arrow while a drop
// would move (dotted) or copy (with a plus) what is dragged, and the no-entry cursor where it cannot land.
class DefaultFeedback {
public:
    // The drag image is ended before the list it was begun from is freed.
    ~DefaultFeedback() {
        Hide();
        if (m_boxes)
            ImageList_Destroy(m_boxes);
    }
    void Show(DROPEFFECT effect, POINT at) {
        // Only copy, move and link count. Example: DROPEFFECT_SCROLL alone masks to 0, giving the
        // no-entry cursor and no box.
        effect &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        SetCursor(LoadCursor(nullptr, effect ? IDC_ARROW : IDC_NO));
        if (!effect) {
            Hide();
            return;
        }
        // Move wins when both are offered: COPY|MOVE gives the dotted box 0, and COPY or LINK
        // alone gives the plus box 1.
        int kind = (effect & DROPEFFECT_MOVE) ? 0 : 1;
        // A change of kind restarts the image drag with the other image. The same kind only moves
        // the image already shown.
        if (m_shown != kind) {
            Hide();
            // A negative hotspot draws the box 8 px right of and 18 px below the cursor point.
            if (!Boxes() || !ImageList_BeginDrag(m_boxes, kind, -kOffsetX, -kOffsetY))
                return;  // another drag image is up: the source shows its own
            m_shown = kind;
            ImageList_DragEnter(nullptr, at.x, at.y);
            return;
        }
        ImageList_DragMove(at.x, at.y);
    }
    // Hide is idempotent: m_shown of -1 means no image drag is running.
    void Hide() {
        if (m_shown < 0)
            return;
        ImageList_EndDrag();
        m_shown = -1;
    }

private:
    static constexpr int kWidth = 13, kHeight = 11, kOffsetX = 8, kOffsetY = 18;
    // The two boxes, drawn once per drag: 0 move, 1 copy.
    bool Boxes() {
        if (m_boxes)
            return true;
        // Pixels left in this colour become transparent once ImageList_AddMasked builds the mask.
        const COLORREF clear = RGB(255, 0, 255);
        m_boxes = ImageList_Create(kWidth, kHeight, ILC_COLOR24 | ILC_MASK, 2, 0);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // If ImageList_Create failed, the loop does not run.
        for (int kind = 0; kind < 2 && m_boxes; ++kind) {
            HBITMAP image = CreateCompatibleBitmap(screen, kWidth, kHeight);
            HGDIOBJ old = SelectObject(dc, image);
            RECT all{0, 0, kWidth, kHeight};
            SetBkColor(dc, clear);
            // ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background
            // colour.
            ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
            // A dotted frame: black and white in turn, so it shows on any background.
            for (int x = 0; x < kWidth; ++x)
                for (int y : {0, kHeight - 1})
                    SetPixel(dc, x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
            // Only rows 1 to kHeight-2 are drawn here, since the corners were drawn with the top
            // and bottom rows. The parity of x+y alternates the colours along every edge.
            for (int y = 1; y < kHeight - 1; ++y)
                for (int x : {0, kWidth - 1})
                    SetPixel(dc, x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
            if (kind == 1) {
                // With 13x11 these are h {3,4,10,6}, a 7x2 bar, and v {5,2,7,9}, a 2x7 bar,
                // crossing at the centre.
                RECT h{3, kHeight / 2 - 1, kWidth - 3, kHeight / 2 + 1}, v{kWidth / 2 - 1, 2, kWidth / 2 + 1, kHeight - 2};
                SetBkColor(dc, RGB(0, 0, 0));
                ExtTextOut(dc, 0, 0, ETO_OPAQUE, &h, nullptr, 0, nullptr);
                ExtTextOut(dc, 0, 0, ETO_OPAQUE, &v, nullptr, 0, nullptr);
            }
            SelectObject(dc, old);
            // The list keeps its own copy of the image, so the bitmap is deleted right after.
            ImageList_AddMasked(m_boxes, image, clear);
            DeleteObject(image);
        }
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        // A list holding fewer than two images counts as failure, and Show then draws nothing.
        return m_boxes && ImageList_GetImageCount(m_boxes) == 2;
    }

    HIMAGELIST m_boxes = nullptr;
    int m_shown = -1;  // the box shown: 0 move, 1 copy, -1 none
};

// One drag: the source, the data and where the mouse is.
class DragLoop {
public:
    // Targets read the dragged data through m_data, which wraps this source.
    DragLoop(COleDataSource* data, COleDropSource* source, DWORD allowed, HWND tracker)
        : m_source(source), m_allowed(allowed), m_tracker(tracker) {
        m_data.Attach(data);
    }

    DROPEFFECT Run(POINT start, DWORD keys);

private:
    enum class Step { Go, Drop, Cancel };
    Step Ask(bool escape);
    void MoveTo(POINT screen);
    void Leave();
    DROPEFFECT Drop();
    POINT ClientPoint(HWND target) const {
        POINT p = m_at;
        ScreenToClient(target, &p);
        return p;
    }

    COleDataObject m_data;
    COleDropSource* m_source;
    DWORD m_allowed;
    HWND m_tracker;
    // This is the window last sent OnDragEnter, or null.
    HWND m_target = nullptr;
    POINT m_at{0, 0};
    // The key state given to QueryContinueDrag and to every target call.
    DWORD m_keys = 0;
    // The last effect, already masked to m_allowed plus DROPEFFECT_SCROLL.
    DROPEFFECT m_effect = DROPEFFECT_NONE;
    DefaultFeedback m_feedback;
};

DragLoop::Step DragLoop::Ask(bool escape) {
    // Any code other than DROP or CANCEL, S_OK included, keeps the drag going.
    SCODE sc = m_source->QueryContinueDrag(escape ? TRUE : FALSE, m_keys);
    if (sc == DRAGDROP_S_DROP)
        return Step::Drop;
    if (sc == DRAGDROP_S_CANCEL)
        return Step::Cancel;
    return Step::Go;
}

// Tells the target under the point: a new one enter (the old one leave), the same one over.
void DragLoop::MoveTo(POINT screen) {
    // The point is stored first, so ClientPoint and the timer's later re-asks use it.
    m_at = screen;
    HWND now = TargetWindowAt(screen, m_tracker);
    // Leave clears m_target, so the branch below sees a new window and sends it OnDragEnter. When
    // `now` is null, only the old target hears OnDragLeave.
    if (now != m_target)
        Leave();
    COleDropTarget* target = now ? COleDropTarget::FromWindow(now) : nullptr;
    if (!target) {
        m_effect = DROPEFFECT_NONE;
    } else if (now != m_target) {
        m_target = now;
        m_effect = target->OnDragEnter(CWnd::FromHandle(now), &m_data, m_keys, ClientPoint(now));
    } else {
        CWnd* wnd = CWnd::FromHandle(now);
        // A result with the scroll bit stands for this step, and OnDragOver is skipped. The target
        // is looked up again before OnDragOver, so a window whose target is gone gets
        // DROPEFFECT_NONE.
        DROPEFFECT scroll = target->OnDragScroll(wnd, m_keys, ClientPoint(now));
        m_effect = (scroll & DROPEFFECT_SCROLL)
                       ? scroll
                       : (COleDropTarget::FromWindow(now) ? COleDropTarget::FromWindow(now)->OnDragOver(
                                                                wnd, &m_data, m_keys, ClientPoint(now))
                                                          : DROPEFFECT_NONE);
    }
    // Example: the target answers COPY|MOVE, the caller allowed MOVE, and the result is MOVE.
    m_effect &= m_allowed | DROPEFFECT_SCROLL;
    // The source decides the feedback. Default cursors show DefaultFeedback's box, and any other
    // answer hides it so the source can draw its own.
    if (m_source->GiveFeedback(m_effect) == DRAGDROP_S_USEDEFAULTCURSORS)
        m_feedback.Show(m_effect, m_at);
    else
        m_feedback.Hide();
}

void DragLoop::Leave() {
    HWND was = m_target;
    // m_target is cleared before the call, so a second Leave sends nothing.
    m_target = nullptr;
    if (COleDropTarget* target = was ? COleDropTarget::FromWindow(was) : nullptr)
        target->OnDragLeave(CWnd::FromHandle(was));
}

DROPEFFECT DragLoop::Drop() {
    HWND was = m_target;
    COleDropTarget* target = was ? COleDropTarget::FromWindow(was) : nullptr;
    // A scroll-only effect is no drop: the target gets OnDragLeave instead.
    DROPEFFECT effect = m_effect & ~DROPEFFECT_SCROLL;
    if (!target || effect == DROPEFFECT_NONE) {
        Leave();
        return DROPEFFECT_NONE;
    }
    // The target gets the drop instead of a leave.
    m_target = nullptr;
    CWnd* wnd = CWnd::FromHandle(was);
    POINT p = ClientPoint(was);
    DROPEFFECT result = target->OnDropEx(wnd, &m_data, effect, m_allowed, p);
    // -1 from OnDropEx means it did not handle the drop. OnDrop's BOOL then maps to the chosen
    // effect or to none, and either result is masked to the allowed effects.
    if (result == (DROPEFFECT)-1) {
        target = COleDropTarget::FromWindow(was);
        result = target && target->OnDrop(wnd, &m_data, effect, p) ? effect : DROPEFFECT_NONE;
    }
    return result & m_allowed;
}

DROPEFFECT DragLoop::Run(POINT start, DWORD keys) {
    // The loop starts with the drop button held plus the current modifiers. The first MoveTo sends
    // OnDragEnter to the window under the start point.
    m_keys = keys | ModifierKeys();
    MoveTo(start);
    SetTimer(m_tracker, kOverTimer, kOverPeriod, nullptr);
    Step step = Step::Go;
    while (step == Step::Go) {
        // Losing the capture, or losing the tracker, cancels the drag.
        if (!IsWindow(m_tracker) || GetCapture() != m_tracker) {
            step = Step::Cancel;
            break;
        }
        MSG m;
        // PM_REMOVE with no window filter takes any message of the thread, so this loop is the
        // thread's message pump while the drag runs.
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Nothing waiting: the drag goes on only while its button is held (a drag a program started
            // without the button ends here, as a release where the mouse is).
            DWORD held = 0;
            if (GetKeyState(VK_LBUTTON) & 0x8000)
                held |= MK_LBUTTON;
            if (GetKeyState(VK_RBUTTON) & 0x8000)
                held |= MK_RBUTTON;
            // The button was released with no message seen, so the drop button is cleared before
            // asking. The default source then answers DRAGDROP_S_DROP.
            if (!(held & m_source->m_dwButtonDrop)) {
                m_keys &= ~m_source->m_dwButtonDrop;
                step = Ask(false);
                if (step == Step::Go)
                    step = Step::Cancel;  // a source that will not drop without its button gives up
                break;
            }
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            // Posting it again lets the outer message loop still see the quit after the drag is
            // cancelled.
            PostQuitMessage((int)m.wParam);
            step = Step::Cancel;
            break;
        }
        if (IsMouseMessage(m.message)) {
            // The drag takes the mouse: no window sees it while it runs.
            m_keys = ButtonsAfter(m) | (ModifierKeys() & MK_ALT);
            step = Ask(false);
            POINT p = ScreenPoint(m);
            // A release away from the last move drops on what is under it.
            if (step == Step::Go || (step == Step::Drop && (p.x != m_at.x || p.y != m_at.y)))
                MoveTo(p);
            continue;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
            m.message == WM_SYSKEYUP) {
            bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
            // The default source answers DRAGDROP_S_CANCEL to Escape. Key messages are never
            // dispatched, so the focus window does not see them.
            if (down && m.wParam == VK_ESCAPE) {
                step = Ask(true);
                continue;
            }
            DWORD bit = m.wParam == VK_CONTROL ? MK_CONTROL
                        : m.wParam == VK_SHIFT ? MK_SHIFT
                        : m.wParam == VK_MENU  ? MK_ALT
                                               : 0;
            if (bit) {
                // The target is asked again at the same point, so the effect (copy or move)
                // follows the modifier without the mouse moving.
                m_keys = down ? (m_keys | bit) : (m_keys & ~bit);
                step = Ask(false);
                if (step == Step::Go)
                    MoveTo(m_at);
            }
            continue;
        }
        // The re-ask runs only while a target is under the mouse.
        if (m.message == WM_TIMER && m.hwnd == m_tracker && m.wParam == kOverTimer) {
            if (m_target)
                MoveTo(m_at);
            continue;
        }
        // Other messages, such as painting, are dispatched so windows keep repainting during the
        // drag.
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (IsWindow(m_tracker))
        KillTimer(m_tracker, kOverTimer);
    // The drag image and cursor are reset before the target's drop handler runs.
    m_feedback.Hide();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (step == Step::Drop)
        return Drop();
    Leave();
    return DROPEFFECT_NONE;
}
}  // namespace

// Cancel is checked first: pressing the cancel button while releasing the drop button cancels.
SCODE COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed || (keyState & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    if (!(keyState & m_dwButtonDrop))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) {
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

BOOL COleDropSource::OnBeginDrag(CWnd* wnd) {
    m_bDragStarted = FALSE;
    // An empty rectangle starts the drag at once. Otherwise the drag waits until the mouse leaves
    // it, with the rectangle in screen coordinates as PtInRect is given screen points.
    if (IsRectEmpty(&m_rectStartDrag)) {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    HWND h = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!h)
        return FALSE;
    SetCapture(h);
    for (;;) {
        if (!IsWindow(h) || GetCapture() != h)
            break;
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Releasing the drop button before leaving the rectangle means there is no drag.
            if (!(GetKeyState(m_dwButtonDrop == MK_RBUTTON ? VK_RBUTTON : VK_LBUTTON) & 0x8000))
                break;
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage((int)m.wParam);
            break;
        }
        if (IsMouseMessage(m.message)) {
            DWORD keys = ButtonsAfter(m);
            // Releasing the drop button or pressing the cancel button abandons the drag.
            if (!(keys & m_dwButtonDrop) || (keys & m_dwButtonCancel))
                break;
            POINT p = ScreenPoint(m);
            // The first mouse point outside the rectangle starts the drag.
            if (!PtInRect(&m_rectStartDrag, p)) {
                m_bDragStarted = TRUE;
                break;
            }
            continue;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
            break;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return m_bDragStarted;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowed, LPCRECT startRect, COleDropSource* dropSource) {
    COleDropSource ownSource;
    // The default source lives on the stack for this call only.
    COleDropSource* source = dropSource ? dropSource : &ownSource;
    // The button held when the drag begins drops; the other one cancels.
    bool right = !(GetKeyState(VK_LBUTTON) & 0x8000) && (GetKeyState(VK_RBUTTON) & 0x8000);
    source->m_dwButtonDrop = right ? MK_RBUTTON : MK_LBUTTON;
    source->m_dwButtonCancel = right ? MK_LBUTTON : MK_RBUTTON;
    // With no start rectangle, OnBeginDrag starts the drag at once.
    source->m_rectStartDrag = startRect ? *startRect : RECT{};
    HWND tracker = MakeTracker();
    if (!tracker)
        return DROPEFFECT_NONE;
    DROPEFFECT result = DROPEFFECT_NONE;
    // OnBeginDrag captures the tracker itself. IsWindow is checked again because it dispatched
    // messages while it waited.
    if (source->OnBeginDrag(CWnd::FromHandle(tracker)) && IsWindow(tracker)) {
        SetCapture(tracker);
        POINT at{0, 0};
        // The drag begins at the cursor's current position, not at the press point.
        GetCursorPos(&at);
        DragLoop loop(this, source, allowed, tracker);
        result = loop.Run(at, source->m_dwButtonDrop);
    }
    // The capture is released only while the tracker still holds it, and the tracker is destroyed
    // on every path after it was made.
    if (GetCapture() == tracker)
        ReleaseCapture();
    DestroyWindow(tracker);
    return result;
}
