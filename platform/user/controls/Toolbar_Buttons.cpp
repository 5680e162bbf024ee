// The toolbar's TB_ requests on its buttons: adding, deleting, moving, reading and changing them.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolbarControl.h"

namespace user::toolbar {
// Proc calls this with each message in turn, and it returns nullopt for anything that is not a
// button request. Every request below that names a button by wParam treats it as a command id
// looked up with IndexOf or ById, except where a case says it takes an index.
std::optional<LRESULT> Toolbar::ButtonMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TB_ADDBUTTONS:
        case TB_INSERTBUTTON: {
            const TBBUTTON* tb = reinterpret_cast<const TBBUTTON*>(lParam);
            if (!tb)
                return FALSE;
            // For TB_ADDBUTTONS, wParam is the number of TBBUTTONs in the array, and each is
            // appended at the current end. Insert's result is ignored, so the reply is TRUE even
            // if a button is not added.
            if (msg == TB_ADDBUTTONS) {
                for (UINT k = 0; k < (UINT)wParam; ++k)
                    Insert(Count(), tb[k]);
            } else {
                Insert((int)wParam, *tb);
            }
            // The layout is redone once, after all the buttons are in, rather than once per
            // button.
            Relayout();
            return TRUE;
        }
        case TB_DELETEBUTTON: {
            BOOL ok = Delete((int)wParam);
            // The layout is skipped when m_dead is set.
            if (ok && !m_dead)
                Relayout();
            return ok;
        }
        case TB_MOVEBUTTON: {
            // A place past the last button (a drop after it) is the end.
            int from = (int)wParam;
            if (!ValidIndex(from))
                return FALSE;
            // The clamp is computed before the erase, so it is the last valid slot after erasing.
            // Example: with 5 buttons, moving 1 to 9 clamps to 4; after the erase 4 buttons
            // remain, and inserting at 4 appends.
            int to = (int)std::min<UINT>((UINT)lParam, (UINT)m_buttons.size() - 1);
            Button b = m_buttons[(size_t)from];
            m_buttons.erase(m_buttons.begin() + from);
            m_buttons.insert(m_buttons.begin() + to, std::move(b));
            // Indices shift when a button moves, so the hot index may now name a different button
            // and is dropped.
            m_hot = -1;
            Relayout();
            return TRUE;
        }
        case TB_GETBUTTON: {
            auto* out = reinterpret_cast<TBBUTTON*>(lParam);
            if (!out || !ValidIndex((int)wParam))
                return FALSE;
            GetButton(m_buttons[(size_t)wParam], out);
            return TRUE;
        }
        case TB_BUTTONCOUNT:
            return Count();
        // The reply is -1 when no button has that command id.
        case TB_COMMANDTOINDEX:
            return IndexOf((int)wParam);
        // Here wParam is an index, not a command id.
        case TB_SETCMDID:
            if (!ValidIndex((int)wParam))
                return FALSE;
            m_buttons[(size_t)wParam].command = (int)lParam;
            return TRUE;
        case TB_GETBUTTONTEXT: {
            Button* b = ById(wParam);
            if (!b)
                return -1;
            // The text is either the button's own text or an entry from the string table. A string
            // index past the table yields an empty string.
            std::string text = TextOf(*b);
            if (lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            // The length is returned without the terminator, whether or not a buffer was given.
            return (LRESULT)text.size();
        }
        case TB_GETBUTTONINFO:
        case TB_SETBUTTONINFO: {
            auto* info = reinterpret_cast<TBBUTTONINFO*>(lParam);
            if (!info)
                return msg == TB_GETBUTTONINFO ? -1 : FALSE;
            // With TBIF_BYINDEX, wParam is an index; otherwise it is a command id. An unknown id
            // gives -1 from IndexOf and fails the ValidIndex check.
            int i = (info->dwMask & TBIF_BYINDEX) ? (int)wParam : IndexOf((int)wParam);
            if (!ValidIndex(i))
                return msg == TB_GETBUTTONINFO ? -1 : FALSE;
            Button& b = m_buttons[(size_t)i];
            DWORD mask = info->dwMask;
            if (msg == TB_GETBUTTONINFO) {
                if (mask & TBIF_COMMAND)
                    info->idCommand = b.command;
                if (mask & TBIF_IMAGE)
                    info->iImage = b.bitmap;
                if (mask & TBIF_STATE)
                    info->fsState = b.state;
                if (mask & TBIF_STYLE)
                    info->fsStyle = b.style;
                if (mask & TBIF_LPARAM)
                    info->lParam = b.data;
                // This reports the laid-out width, not the explicit cx set through TBIF_SIZE.
                if (mask & TBIF_SIZE)
                    info->cx = (WORD)(b.rc.right - b.rc.left);
                if ((mask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
                    std::string text = TextOf(b);
                    // The text is cut to fit cchText with room for the terminator. Example: with
                    // cchText 4, "Print" becomes "Pri".
                    size_t n = std::min(text.size(), (size_t)info->cchText - 1);
                    text.copy(info->pszText, n);
                    info->pszText[n] = 0;
                }
                // On success TB_GETBUTTONINFO replies with the button's index.
                return i;
            }
            if (mask & TBIF_COMMAND)
                b.command = info->idCommand;
            if (mask & TBIF_IMAGE)
                b.bitmap = info->iImage;
            if (mask & TBIF_STATE)
                b.state = info->fsState;
            if (mask & TBIF_STYLE)
                b.style = info->fsStyle;
            if (mask & TBIF_LPARAM)
                b.data = info->lParam;
            if (mask & TBIF_SIZE)
                b.cx = info->cx;
            if (mask & TBIF_TEXT) {
                // Setting a -1 string index makes TextOf use this text instead of the string
                // table.
                b.stringIndex = -1;
                b.text = info->pszText ? info->pszText : "";
            }
            // Any change in a set may alter the button's size, so the whole layout is redone and
            // repainted.
            Relayout();
            return TRUE;
        }
        case TB_SETSTATE: {
            Button* b = ById(wParam);
            if (!b)
                return FALSE;
            BYTE old = b->state;
            b->state = (BYTE)LOWORD(lParam);
            // Only a change in the hidden or wrap bits moves buttons; any other change just
            // repaints this button's rect.
            if ((old ^ b->state) & (TBSTATE_HIDDEN | TBSTATE_WRAP))
                Relayout();
            else
                InvalidateRect(m_h, &b->rc, TRUE);
            return TRUE;
        }
        case TB_GETSTATE: {
            Button* b = ById(wParam);
            return b ? b->state : -1;
        }
        case TB_ENABLEBUTTON:
        case TB_PRESSBUTTON:
        case TB_HIDEBUTTON:
        case TB_INDETERMINATE:
        case TB_MARKBUTTON: {
            int i = IndexOf((int)wParam);
            if (i < 0)
                return FALSE;
            Button& b = m_buttons[(size_t)i];
            // Each request owns one state bit, which is set when LOWORD(lParam) is nonzero and
            // cleared otherwise.
            BYTE bit = msg == TB_ENABLEBUTTON    ? TBSTATE_ENABLED
                       : msg == TB_PRESSBUTTON   ? TBSTATE_PRESSED
                       : msg == TB_HIDEBUTTON    ? TBSTATE_HIDDEN
                       : msg == TB_INDETERMINATE ? TBSTATE_INDETERMINATE
                                                 : TBSTATE_MARKED;
            BYTE old = b.state;
            if (LOWORD(lParam))
                b.state |= bit;
            else
                b.state &= (BYTE)~bit;
            // Hiding or showing a button changes the layout only if the bit actually changed.
            if (msg == TB_HIDEBUTTON && old != b.state)
                Relayout();
            else
                InvalidateRect(m_h, &b.rc, TRUE);
            // A button that is disabled stops being the hot item.
            if (msg == TB_ENABLEBUTTON && !LOWORD(lParam) && m_hot == i)
                m_hot = -1;
            return TRUE;
        }
        case TB_CHECKBUTTON: {
            int i = IndexOf((int)wParam);
            if (i < 0)
                return FALSE;
            // The whole window is repainted here, not only this button's rect.
            CheckInGroup(i, LOWORD(lParam) != 0);
            InvalidateRect(m_h, nullptr, TRUE);
            return TRUE;
        }
        case TB_ISBUTTONENABLED:
        case TB_ISBUTTONCHECKED:
        case TB_ISBUTTONPRESSED:
        case TB_ISBUTTONHIDDEN:
        case TB_ISBUTTONINDETERMINATE:
        case TB_ISBUTTONHIGHLIGHTED: {
            Button* b = ById(wParam);
            if (!b)
                return -1;
            // TB_ISBUTTONHIGHLIGHTED reads TBSTATE_MARKED. Each query replies -1 for an unknown
            // command id and TRUE or FALSE otherwise.
            BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                       : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                       : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                       : msg == TB_ISBUTTONHIDDEN  ? TBSTATE_HIDDEN
                       : msg == TB_ISBUTTONINDETERMINATE ? TBSTATE_INDETERMINATE
                                                         : TBSTATE_MARKED;
            return (b->state & bit) ? TRUE : FALSE;
        }
        case TB_CHANGEBITMAP: {
            Button* b = ById(wParam);
            if (!b)
                return FALSE;
            b->bitmap = (int)lParam;
            InvalidateRect(m_h, &b->rc, TRUE);
            return TRUE;
        }
        case TB_GETBITMAP: {
            Button* b = ById(wParam);
            return b ? b->bitmap : -1;
        }
        case TB_GETITEMRECT:
        case TB_GETRECT: {
            // TB_GETITEMRECT takes an index and TB_GETRECT takes a command id. A hidden button
            // gives FALSE and leaves the output untouched.
            int i = msg == TB_GETITEMRECT ? (int)wParam : IndexOf((int)wParam);
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || !ValidIndex(i) || Hidden(m_buttons[(size_t)i]))
                return FALSE;
            *out = m_buttons[(size_t)i].rc;
            return TRUE;
        }
        case TB_HITTEST: {
            auto* p = reinterpret_cast<const POINT*>(lParam);
            // The point is tested against the rects from the last layout; a null pointer gives -1.
            return p ? HitTest(*p) : -1;
        }
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::toolbar
