// The animation control: a clip of frames from a bitmap strip, played frame by frame on a timer.
#include <cairo.h>

#include <algorithm>

#include "platform/user/Controls.h"
#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ControlProc.h"

namespace {
// One timer drives playback, advancing one frame every 100 ms.
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMilliseconds = 100;

class Animate : public user::Control {
public:
    explicit Animate(HWND h) : Control(h, kPaints) {}
    ~Animate() override { Close(); }
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    BOOL Open(LPCTSTR name);
    void Close();
    BOOL Play(int repeats, int from, int to);
    void Stop();
    void NextFrame();
    void Paint(HDC dc) override;

    HBITMAP m_clip = nullptr;
    // Frames are m_side-square cells laid left to right across the strip. A 480x48 strip gives 10
    // frames, and columns left over are ignored, so 500x48 also gives 10.
    int m_frames = 0, m_side = 0;
    // A negative m_repeats plays forever; a positive one counts the remaining passes.
    int m_frame = 0, m_from = 0, m_to = 0, m_repeats = 0;
    bool m_playing = false;
};

// Any previous clip is stopped and freed first. Only integer resource ids are loaded. A string
// name returns FALSE, and a null name returns TRUE with the clip closed.
BOOL Animate::Open(LPCTSTR name) {
    Stop();
    Close();
    if (!name || !IS_INTRESOURCE(name))
        return name == nullptr;  // no name closes the clip; a file cannot be read as a clip
    m_clip = LoadBitmap(nullptr, name);
    cairo_surface_t* surface = m_clip ? GetBitmapSurface(m_clip) : nullptr;
    if (!surface) {
        Close();
        return FALSE;
    }
    m_side = cairo_image_surface_get_height(surface);
    m_frames = m_side > 0 ? cairo_image_surface_get_width(surface) / m_side : 0;
    if (m_frames <= 0) {
        Close();
        return FALSE;
    }
    m_frame = 0;
    // Without ACS_CENTER the control takes the frame's size.
    if (!(Style() & ACS_CENTER))
        SetWindowPos(m_h, nullptr, 0, 0, m_side, m_side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_h, nullptr, TRUE);
    // Autoplay loops the whole clip forever.
    if (Style() & ACS_AUTOPLAY)
        Play(-1, 0, -1);
    return TRUE;
}

void Animate::Close() {
    if (m_clip)
        DeleteObject(m_clip);
    m_clip = nullptr;
    m_frames = m_side = m_frame = 0;
}

// A repeat count of 0 fails. The from frame is clamped, and a to frame that is negative or past
// the end means the last frame; otherwise to is at least from. For example, with 10 frames,
// Play(2,3,1) plays frames 3..3. Each call restarts the timer and sends ACN_START.
BOOL Animate::Play(int repeats, int from, int to) {
    if (!m_clip || repeats == 0)
        return FALSE;
    const int last = m_frames - 1;
    m_from = std::clamp(from, 0, last);
    m_to = to < 0 || to > last ? last : std::max(to, m_from);
    m_repeats = repeats;
    m_frame = m_from;
    m_playing = true;
    InvalidateRect(m_h, nullptr, TRUE);
    SetTimer(m_h, kFrameTimer, kFrameMilliseconds, nullptr);
    Command(ACN_START);
    return TRUE;
}

// Does nothing when the clip is not playing, so ACN_STOP is sent once per play.
void Animate::Stop() {
    if (!m_playing)
        return;
    m_playing = false;
    KillTimer(m_h, kFrameTimer);
    Command(ACN_STOP);
}

// With 2 repeats, frames from..to play, the clip returns to from, and after the second pass the
// count reaches 0 and playback stops on the last frame.
void Animate::NextFrame() {
    if (!m_playing)
        return;
    if (m_frame < m_to) {
        ++m_frame;
    } else if (m_repeats < 0 || --m_repeats > 0) {
        m_frame = m_from;
    } else {
        Stop();
        return;
    }
    // The background is not erased between frames.
    InvalidateRect(m_h, nullptr, FALSE);
}

void Animate::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    if (!(Style() & ACS_TRANSPARENT))
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (!m_clip)
        return;
    int x = rc.left, y = rc.top;
    if (Style() & ACS_CENTER)
        x += (rc.right - rc.left - m_side) / 2, y += (rc.bottom - rc.top - m_side) / 2;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_clip);
    BitBlt(dc, x, y, m_side, m_side, memory, m_frame * m_side, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

LRESULT Animate::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case ACM_OPEN:
            return Open(reinterpret_cast<LPCTSTR>(lParam));
        case ACM_PLAY:
            // The words are sign-extended, so 0xFFFF becomes -1 and means the last frame.
            return Play((int)wParam, (int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
        case ACM_STOP:
            Stop();
            return TRUE;
        case WM_TIMER:
            if (wParam == kFrameTimer) {
                NextFrame();
                return 0;
            }
            break;
        case WM_DESTROY:
            // Stops the timer without sending ACN_STOP.
            m_playing = false;
            KillTimer(m_h, kFrameTimer);
            break;
        default:
            break;
    }
    return Default(msg, wParam, lParam);
}
}  // namespace

void user::RegisterAnimateClass() {
    RegisterControlClass(ANIMATE_CLASS, user::ControlWindowProc<Animate>, CS_HREDRAW | CS_VREDRAW);
}
