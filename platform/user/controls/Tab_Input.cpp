// The tab control's mouse and keys: choosing, hot tracking and moving between tabs.
#include <algorithm>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/TabControl.h"

namespace user::tab {
std::optional<LRESULT> Tab::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN: {
            // Focus is taken on any press, even one that misses every tab, unless the style is
            // TCS_FOCUSNEVER. A hit selects through UserSelect, so the parent can refuse it.
            int item = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
            if (!(Style() & TCS_FOCUSNEVER) && GetFocus() != m_h)
                SetFocus(m_h);
            if (item >= 0)
                UserSelect(item);
            return 0;
        }
        case WM_LBUTTONUP:
            // NM_CLICK goes to the parent on every release, whether or not a tab is under it.
            Notify(NM_CLICK);
            return 0;
        case WM_RBUTTONUP:
            Notify(NM_RCLICK);
            return 0;
        case WM_MOUSEMOVE:
            if (Style() & TCS_HOTTRACK) {
                int item = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
                // The control repaints only when the hot tab changes. While over a tab it asks for
                // WM_MOUSELEAVE, so the hot mark goes when the pointer leaves the control.
                if (item != m_hot) {
                    m_hot = item;
                    ShowState();
                }
                if (item >= 0) {
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_h, 0};
                    TrackMouseEvent(&track);
                }
            }
            return 0;
        case WM_MOUSELEAVE:
            if (m_hot >= 0) {
                m_hot = -1;
                ShowState();
            }
            return 0;
        case WM_KEYDOWN: {
            NMTCKEYDOWN kd{};
            kd.wVKey = (WORD)wParam;
            kd.flags = (UINT)lParam;
            // The parent sees the key first; its handler may destroy the control or empty it, and
            // then nothing more is done.
            Notify(&kd.hdr, TCN_KEYDOWN);
            if (!IsWindow(m_h) || m_items.empty())
                return 0;
            bool vertical = TabSide() == kLeft || TabSide() == kRight;
            int step = 0;
            if (wParam == (vertical ? VK_UP : VK_LEFT))
                step = -1;
            else if (wParam == (vertical ? VK_DOWN : VK_RIGHT))
                step = 1;
            // The arrows follow the side's direction. The clamp stops at the ends, where
            // UserSelect ignores a repeat of the current tab; with nothing selected, either arrow
            // selects tab 0.
            if (step)
                UserSelect(std::clamp(m_sel + step, 0, (int)m_items.size() - 1));
            return 0;
        }
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::tab
