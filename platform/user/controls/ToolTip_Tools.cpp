// The tip's TTM_ requests on its tools: adding, deleting, reading and changing them, hit tests and relayed
// mouse messages.
#include <algorithm>
#include <string>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolTipControl.h"

namespace user::tooltip {
// Answers the requests on tools and returns nullopt for anything else so Proc can try the next
// group.
std::optional<LRESULT> ToolTip::ToolMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TTM_ACTIVATE:
            // Deactivating also forgets the current tool, so no tip stays up.
            m_active = wParam != 0;
            if (!m_active)
                Forget();
            return 0;
        case TTM_ADDTOOL: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            // A tool needs a window unless TTF_IDISHWND makes its id the window.
            if (!ti || (!ti->hwnd && !(ti->uFlags & TTF_IDISHWND)))
                return FALSE;
            Tool t;
            t.flags = ti->uFlags;
            t.hwnd = ti->hwnd;
            t.id = ti->uId;
            t.rect = ti->rect;
            t.hinst = ti->hinst;
            t.lParam = ti->lParam;
            SetText(t, ti->lpszText);
            // A tool matching an existing one is replaced in place, so there are no duplicates and
            // the other tools keep their indices.
            int existing = IndexOf(ti);
            if (existing >= 0)
                m_tools[(size_t)existing] = t;
            else
                m_tools.push_back(t);
            // The watched window is the id when TTF_IDISHWND is set, else hwnd; its mouse messages
            // then reach this tip without relaying.
            if (t.flags & TTF_SUBCLASS)
                Watch((t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd, m_h);
            return TRUE;
        }
        case TTM_DELTOOL: {
            int i = IndexOf(reinterpret_cast<const TOOLINFO*>(lParam));
            if (i < 0)
                return 0;
            // Deleting the current tool forgets it; deleting one before it moves m_current down
            // one so it still names the same tool.
            if (i == m_current)
                Forget();
            else if (i < m_current)
                --m_current;
            // The flags are read before the erase, which would leave t dangling.
            const Tool& t = m_tools[(size_t)i];
            if (t.flags & TTF_SUBCLASS)
                Unwatch((t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd, m_h);
            m_tools.erase(m_tools.begin() + i);
            return 0;
        }
        case TTM_NEWTOOLRECT: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = IndexOf(ti);
            if (i >= 0)
                m_tools[(size_t)i].rect = ti->rect;
            return 0;
        }
        case TTM_GETTOOLINFO: {
            auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
            int i = IndexOf(ti);
            if (i < 0)
                return FALSE;
            Fill(m_tools[(size_t)i], ti);
            return TRUE;
        }
        case TTM_SETTOOLINFO: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = IndexOf(ti);
            if (i < 0)
                return 0;
            // Window and id stay: they are what IndexOf matches on.
            Tool& t = m_tools[(size_t)i];
            t.flags = ti->uFlags;
            t.rect = ti->rect;
            t.hinst = ti->hinst;
            t.lParam = ti->lParam;
            SetText(t, ti->lpszText);
            return 0;
        }
        case TTM_UPDATETIPTEXT: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            int i = IndexOf(ti);
            if (i < 0)
                return 0;
            Tool& t = m_tools[(size_t)i];
            t.hinst = ti->hinst;
            SetText(t, ti->lpszText);
            // The shown text is refreshed only while this tool's tip is on screen.
            if (m_shown && i == m_current) {
                m_shownText = TextOf(i);
                InvalidateRect(m_h, nullptr, TRUE);
            }
            return 0;
        }
        case TTM_GETTEXT: {
            auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
            int i = IndexOf(ti);
            if (i < 0 || !ti->lpszText)
                return 0;
            std::string text = TextOf(i);
            // wParam is the buffer's size and zero means 80; at most room - 1 bytes are copied and
            // a zero added, so a 100-byte text with wParam 0 copies 79 bytes and returns 79.
            size_t room = wParam ? (size_t)wParam : 80;
            size_t n = std::min(text.size(), room - 1);
            text.copy(ti->lpszText, n);
            ti->lpszText[n] = 0;
            return (LRESULT)n;
        }
        case TTM_HITTEST: {
            auto* hit = reinterpret_cast<TTHITTESTINFO*>(lParam);
            if (!hit)
                return FALSE;
            // ToolAt looks for a tool of the given window at the client point.
            int i = ToolAt(hit->hwnd, hit->pt);
            if (i < 0)
                return FALSE;
            // The answer is marked as a full TOOLINFO before Fill writes into it.
            hit->ti.cbSize = sizeof(TOOLINFO);
            Fill(m_tools[(size_t)i], &hit->ti);
            return TRUE;
        }
        case TTM_GETTOOLCOUNT:
            return (LRESULT)m_tools.size();
        case TTM_ENUMTOOLS:
            // wParam is a zero-based index into the tools in the order they were added; a replaced
            // tool keeps its place.
            if (wParam >= m_tools.size() || !lParam)
                return FALSE;
            Fill(m_tools[wParam], reinterpret_cast<TOOLINFO*>(lParam));
            return TRUE;
        case TTM_GETCURRENTTOOL:
            // Only a shown tip has a current tool; a null lParam just asks whether there is one.
            if (!m_shown || m_current < 0)
                return FALSE;
            if (lParam)
                Fill(m_tools[(size_t)m_current], reinterpret_cast<TOOLINFO*>(lParam));
            return TRUE;
        case TTM_WINDOWFROMPOINT:
            return lParam ? (LRESULT)WindowFromPoint(*reinterpret_cast<POINT*>(lParam)) : 0;
        case TTM_RELAYEVENT:
            // The relayed message drives the pointer tracking that shows and hides the tip.
            Relay(reinterpret_cast<const MSG*>(lParam));
            return 0;
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::tooltip
