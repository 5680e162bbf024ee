// The tip's TTM_ requests on its delays, tracking, colours, width and margins, and showing and popping it.
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolTipControl.h"

namespace user::tooltip {
// Answers the requests on delays, tracking, colours, width, margins and popping, and returns
// nullopt for anything else so Proc can hand the message to the next group.
std::optional<LRESULT> ToolTip::DisplayMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TTM_SETDELAYTIME: {
            // The delay is the signed low word of lParam, so a negative value such as -1 asks for
            // the default; the high word plays no part.
            int ms = (int)(short)LOWORD(lParam);
            switch (wParam) {
                // All three delays derive from one base: 500 gives 500 ms initial, 5000 ms
                // auto-pop and 100 ms reshow.
                case TTDT_AUTOMATIC: {
                    UINT base = ms < 0 ? kDefaultDelay : (UINT)ms;
                    m_initial = base;
                    m_autoPop = base * 10;
                    m_reshow = base / 5;
                    break;
                }
                case TTDT_INITIAL:
                    m_initial = ms < 0 ? kDefaultDelay : (UINT)ms;
                    break;
                case TTDT_AUTOPOP:
                    m_autoPop = ms < 0 ? kDefaultDelay * 10 : (UINT)ms;
                    break;
                case TTDT_RESHOW:
                    m_reshow = ms < 0 ? kDefaultDelay / 5 : (UINT)ms;
                    break;
                default:
                    break;
            }
            return 0;
        }
        case TTM_GETDELAYTIME:
            // Any wParam other than auto-pop or reshow reads the initial delay.
            return wParam == TTDT_AUTOPOP ? m_autoPop : wParam == TTDT_RESHOW ? m_reshow : m_initial;
        case TTM_TRACKACTIVATE: {
            int i = IndexOf(reinterpret_cast<const TOOLINFO*>(lParam));
            // Activating pops any tip first, so Show starts over for the chosen tool with a
            // press's suppression cleared; a nonzero wParam naming no known tool changes nothing,
            // while deactivating needs no matching tool.
            if (wParam && i >= 0) {
                Pop();
                m_tracking = true;
                m_current = i;
                m_suppressed = false;
                Show();
            } else if (!wParam) {
                Pop();
                m_tracking = false;
                m_current = -1;
            }
            return 0;
        }
        case TTM_TRACKPOSITION:
            // The position is kept even while no tip shows; the window moves only when a tracked
            // tip is on screen.
            m_trackPos = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_tracking && m_shown)
                SetWindowPos(m_h, HWND_TOPMOST, m_trackPos.x, m_trackPos.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        case TTM_SETTIPBKCOLOR:
            m_bk = (COLORREF)wParam;
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            m_fg = (COLORREF)wParam;
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case TTM_GETTIPBKCOLOR:
            // CLR_DEFAULT marks a colour never set, which is answered with the system's info
            // colours.
            return m_bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : m_bk;
        case TTM_GETTIPTEXTCOLOR:
            return m_fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : m_fg;
        case TTM_SETMAXTIPWIDTH: {
            int old = m_maxWidth;
            // The previous width comes back so a caller can restore it.
            m_maxWidth = (int)lParam;
            return old;
        }
        case TTM_GETMAXTIPWIDTH:
            return m_maxWidth;
        case TTM_SETMARGIN:
            // A null lParam leaves the margins as they are.
            if (lParam)
                m_margin = *reinterpret_cast<const RECT*>(lParam);
            return 0;
        case TTM_GETMARGIN:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = m_margin;
            return 0;
        case TTM_POP:
            Pop();
            return 0;
        case TTM_POPUP:
            // Only with a current tool; a press's suppression is cleared so the tip can show.
            if (m_current >= 0) {
                m_suppressed = false;
                Show();
            }
            return 0;
        case TTM_UPDATE:
            // The current tool's text is read again, since it may come from a callback or a
            // resource, and the tip repaints.
            if (m_shown && m_current >= 0) {
                m_shownText = TextOf(m_current);
                if (IsWindow(m_h))
                    InvalidateRect(m_h, nullptr, TRUE);
            }
            return 0;
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::tooltip
