// The toolbar's mouse messages: pressing, hot tracking, releasing and dragging buttons.
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolbarControl.h"

namespace user::toolbar {
// Returns a value for each mouse message it handles, and nullopt for any other message, which is
// left to other handlers. A double click is handled as a second press.
std::optional<LRESULT> Toolbar::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A drag that moves a button comes first. While it lasts, a press is not ended here.
            if (m_moving >= 0) {
                int moving = m_moving;
                if (GetCapture() == m_h) {
                    m_moving = -1;  // the capture change must not cancel the drop
                    ReleaseCapture();
                }
                // The field is restored after the capture is released, so that EndMoveDrag still
                // finds the drag and drops it at the release point.
                m_moving = moving;
                EndMoveDrag(p, false);
                return 0;
            }
            if (m_pressed >= 0) {
                int pressed = m_pressed;
                bool in = m_pressedIn;
                // The press is hidden while capture goes, because the WM_CAPTURECHANGED that
                // follows would otherwise end it as cancelled.
                m_pressed = -1;
                if (GetCapture() == m_h)
                    ReleaseCapture();
                m_pressed = pressed;
                // The press counts only if the pointer was in the button and is still inside its
                // rectangle on release.
                m_pressedIn = in && ValidIndex(pressed) && PtInRect(&m_buttons[(size_t)pressed].rc, p);
                EndPress(false);
                return 0;
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing capture in any other way cancels the press or the drag.
            if (m_pressed >= 0)
                EndPress(true);
            if (m_moving >= 0)
                EndMoveDrag(POINT{0, 0}, true);
            return 0;
        case WM_MOUSELEAVE:
            SetHot(-1, HICF_MOUSE);
            return 0;
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::toolbar
