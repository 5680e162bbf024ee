// The toolbar's TB_ requests on sizes, styles, bitmaps and strings, image lists, the hot item, the insert
// mark, the notified window and saving.
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ToolbarControl.h"

namespace user::toolbar {
// Returns a value for each TB_ request it handles, and nullopt for anything else.
std::optional<LRESULT> Toolbar::SettingMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // The request is accepted and ignored.
        case TB_BUTTONSTRUCTSIZE:
            return 0;
        case TB_ADDBITMAP:
            return AddBitmap((int)wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
        case TB_ADDSTRING:
            return AddStrings((HINSTANCE)wParam, lParam);
        case TB_SETBUTTONSIZE:
            // A zero width or height falls back to 24 or 22. For example, MAKELONG(0, 30) gives a
            // button 24 wide and 30 high.
            m_buttonSize = SIZE{LOWORD(lParam) ? (LONG)LOWORD(lParam) : 24, HIWORD(lParam) ? (LONG)HIWORD(lParam) : 22};
            Relayout();
            return TRUE;
        case TB_SETBITMAPSIZE:
            // Unlike the button size, zero values are kept as given.
            m_bitmapSize = SIZE{(LONG)LOWORD(lParam), (LONG)HIWORD(lParam)};
            Relayout();
            return TRUE;
        case TB_GETBUTTONSIZE: {
            SIZE s = ButtonSize();
            return MAKELONG(s.cx, s.cy);
        }
        case TB_SETPADDING: {
            LRESULT old = MAKELONG(m_padding.cx, m_padding.cy);
            m_padding = SIZE{(LONG)LOWORD(lParam), (LONG)HIWORD(lParam)};
            Relayout();
            return old;
        }
        case TB_GETPADDING:
            return MAKELONG(m_padding.cx, m_padding.cy);
        case TB_SETBUTTONWIDTH:
            // The minimum width comes from the low word and the maximum from the high word.
            m_minWidth = LOWORD(lParam);
            m_maxWidth = HIWORD(lParam);
            Relayout();
            return TRUE;
        case TB_SETINDENT:
            m_indent = (int)wParam;
            Relayout();
            return TRUE;
        case TB_SETMAXTEXTROWS:
            m_maxTextRows = (int)wParam;
            Relayout();
            return TRUE;
        case TB_GETTEXTROWS:
            return m_maxTextRows;
        case TB_AUTOSIZE:
            AutoSize();
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case TB_GETROWS:
            return Rows();
        case TB_GETMAXSIZE: {
            auto* out = reinterpret_cast<SIZE*>(lParam);
            // A null output pointer fails with FALSE and writes nothing.
            if (!out)
                return FALSE;
            *out = MaxSize();
            return TRUE;
        }
        case TB_SETSTYLE:
            // The whole style is replaced by lParam, not merged with the old one.
            SetWindowLongPtr(m_h, GWL_STYLE, (LONG_PTR)(DWORD)lParam);
            Relayout();
            return 0;
        case TB_GETSTYLE:
            return (LRESULT)Style();
        case TB_SETEXTENDEDSTYLE: {
            DWORD old = m_exStyle;
            // A non-zero wParam masks the change: only those bits take their value from lParam.
            // For example, old 0x0F, wParam 0x03 and lParam 0x01 give 0x0D. A zero wParam replaces
            // every bit. The old style is returned.
            m_exStyle = wParam ? (m_exStyle & ~(DWORD)wParam) | ((DWORD)lParam & (DWORD)wParam) : (DWORD)lParam;
            Relayout();
            return (LRESULT)old;
        }
        case TB_GETEXTENDEDSTYLE:
            return (LRESULT)m_exStyle;
        case TB_SETIMAGELIST:
        case TB_SETHOTIMAGELIST:
        case TB_SETDISABLEDIMAGELIST: {
            // slot refers to the field itself, so the assignment below stores into the chosen
            // list.
            HIMAGELIST& slot = msg == TB_SETIMAGELIST ? m_images : msg == TB_SETHOTIMAGELIST ? m_hotImages : m_disabledImages;
            HIMAGELIST old = slot;
            slot = (HIMAGELIST)lParam;
            // Only the normal list resets the bitmap size, to its icon size. The hot and disabled
            // lists leave the size alone.
            if (msg == TB_SETIMAGELIST && slot) {
                int cx, cy;
                if (ImageList_GetIconSize(slot, &cx, &cy))
                    m_bitmapSize = SIZE{cx, cy};
            }
            Relayout();
            return (LRESULT)old;
        }
        case TB_GETIMAGELIST:
            return (LRESULT)m_images;
        case TB_GETHOTIMAGELIST:
            return (LRESULT)m_hotImages;
        case TB_GETDISABLEDIMAGELIST:
            return (LRESULT)m_disabledImages;
        case TB_GETHOTITEM:
            return m_hot;
        case TB_SETHOTITEM: {
            int old = m_hot;
            int i = (int)wParam;
            // An index that is out of range or falls on a separator clears the hot item. The
            // previous hot index is returned either way.
            SetHot(ValidIndex(i) && !Separator(m_buttons[(size_t)i]) ? i : -1, HICF_OTHER);
            return old;
        }
        case TB_SETINSERTMARK: {
            auto* mark = reinterpret_cast<const TBINSERTMARK*>(lParam);
            if (!mark)
                return 0;
            m_mark = *mark;
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        }
        case TB_GETINSERTMARK: {
            auto* out = reinterpret_cast<TBINSERTMARK*>(lParam);
            // Returns TRUE even when there is no buffer to fill.
            if (out)
                *out = m_mark;
            return TRUE;
        }
        case TB_INSERTMARKHITTEST: {
            // The point arrives in wParam and the result goes out through lParam. Both are
            // required.
            auto* p = reinterpret_cast<const POINT*>(wParam);
            auto* out = reinterpret_cast<TBINSERTMARK*>(lParam);
            if (!p || !out)
                return FALSE;
            return InsertMarkHitTest(*p, out);
        }
        case TB_SETINSERTMARKCOLOR: {
            COLORREF old = m_markColor;
            m_markColor = (COLORREF)lParam;
            return (LRESULT)old;
        }
        case TB_GETINSERTMARKCOLOR:
            return (LRESULT)m_markColor;
        case TB_SETPARENT: {
            HWND old = m_notify;
            // Notifications go to this window from now on. The previous window is returned.
            m_notify = (HWND)wParam;
            return (LRESULT)old;
        }
        case TB_GETTOOLTIPS:
            return 0;
        case TB_SETTOOLTIPS:
            return 0;
        case TB_SAVERESTORE:
            // A non-zero wParam saves and zero restores, both with the same parameter block.
            return wParam ? Save(reinterpret_cast<const TBSAVEPARAMS*>(lParam))
                          : Restore(reinterpret_cast<const TBSAVEPARAMS*>(lParam));
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::toolbar
