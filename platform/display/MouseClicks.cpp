/*
 * Maps buttons 1 to 3 onto Windows mouse messages and keeps the last press to count double clicks.
 */
#include "platform/display/MouseClicks.h"

#include <cstdlib>

namespace {
UINT ButtonBase(unsigned button) {
    switch (button) {
        case 1:
            return WM_LBUTTONDOWN;
        case 2:
            return WM_MBUTTONDOWN;
        case 3:
            return WM_RBUTTONDOWN;
        default:
            return 0;
    }
}
}  // namespace

UINT MouseClicks::Press(unsigned button, uint32_t time, POINT at) {
    UINT base = ButtonBase(button);
    if (!base)
        return 0;
    // Unsigned subtraction survives the clock's wrap: a press at 0xFFFFFFF0 and one at 0x10 are 32
    // ms apart.
    bool dbl = m_button == button && (uint32_t)(time - m_time) <= GetDoubleClickTime() &&
               std::abs(at.x - m_at.x) <= kDoubleClickDistance &&
               std::abs(at.y - m_at.y) <= kDoubleClickDistance;
    if (dbl) {
        m_button = 0;
        // base + 1 is the button-up message and base + 2 the double-click one. Clearing m_button
        // makes a third quick press a single press again.
        return base + 2;
    }
    m_button = button;
    m_time = time;
    m_at = at;
    return base;
}

UINT MouseClicks::Release(unsigned button) const {
    UINT base = ButtonBase(button);
    return base ? base + 1 : 0;
}
