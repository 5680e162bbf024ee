// The edit's messages: a short dispatch over the message groups.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/user/controls/EditControl.h"

namespace user::edit {

// Handles the window's life-cycle messages: creation, size, font, dialog code, text and focus. It
// answers nullopt for anything else, so Proc goes on to the next group.
std::optional<LRESULT> Edit::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // The EditText is rebuilt here, before any text or layout exists, with its line mode
            // fixed by ES_MULTILINE for the window's lifetime.
            m_text = user::EditText((cs->style & ES_MULTILINE) != 0);
            // The border is the edit's own: the whole window stays client area and the paint draws it.
            if (cs->style & WS_BORDER) {
                m_border = true;
                // Clearing WS_BORDER from the style means default non-client handling reserves no
                // frame; m_border keeps the request so the paint can draw the border inside the
                // client area.
                SetWindowLongPtr(m_h, GWL_STYLE, (LONG_PTR)(cs->style & ~WS_BORDER));
            }
            // lpszName can carry a resource ordinal rather than a string; IS_INTRESOURCE keeps
            // that from being read as text.
            if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
                m_text.SetText(cs->lpszName);
            return DefWindowProc(m_h, msg, wParam, lParam);
        }
        case WM_CREATE: {
            // Style is read after WM_NCCREATE, so WS_BORDER is already gone from it here.
            DWORD style = Style();
            // A multi-line edit's scroll bars are its frame's, shown (disabled when idle) for good.
            m_vbar = Multi() && (style & WS_VSCROLL);
            m_hbar = Multi() && (style & WS_HSCROLL);
            Metrics();
            return 0;
        }
        case WM_SIZE:
            // The whole window is invalidated because a new size can rewrap every line of a
            // multi-line text.
            Layout();
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case WM_SETFONT:
            Default(msg, wParam, lParam);
            Metrics();
            // A new font brings its own margins, as EC_USEFONTINFO gives them; a caller's margins go.
            m_leftMargin = m_rightMargin = FontMargin();
            Layout();
            return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
            // A multi-line edit keeps Enter and Escape in a dialog; Tab still walks the dialog.
            auto* m = reinterpret_cast<const MSG*>(lParam);
            // The MSG pointer may be null, so the test only withholds DLGC_WANTALLKEYS for a Tab
            // key-down; a single-line edit never asks for all keys, which leaves Enter and Escape
            // to the dialog.
            if (Multi() && !(m && m->message == WM_KEYDOWN && m->wParam == VK_TAB))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETTEXT:
            // SetText's own result is the message's result.
            return SetText(reinterpret_cast<LPCTSTR>(lParam));
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Losing focus mid-drag ends the drag here; without this the capture would outlive the
            // focus and later mouse moves would keep extending the selection.
            if (msg == WM_KILLFOCUS && m_dragging) {
                m_dragging = false;
                ReleaseCapture();
            }
            InvalidateRect(m_h, nullptr, TRUE);
            Command(msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> Edit::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CHAR:
            // Only the low byte of wParam is kept: characters arrive byte by byte, and EditText
            // assembles UTF-8 from them.
            OnChar((unsigned char)wParam);
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // SetFocus sends focus messages that may destroy the window, hence the IsWindow check
            // before the edit is touched again.
            if (GetFocus() != m_h)
                SetFocus(m_h);
            if (!IsWindow(m_h))
                return 0;
            // Casting through short sign-extends the coordinates, so a point left of or above the
            // client area gives a negative value rather than a large one.
            int pos = CharFromPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
            if (msg == WM_LBUTTONDBLCLK)
                m_text.SelectWord(pos);
            else
                m_text.MoveCaret(pos, (wParam & MK_SHIFT) != 0);
            // Capture is taken on every click, so mouse moves outside the window keep extending
            // the selection until the button is released.
            m_dragging = true;
            SetCapture(m_h);
            EnsureCaretVisible();
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Requiring MK_LBUTTON means a move that arrives after a missed button-up does not
            // extend the selection.
            if (m_dragging && (wParam & MK_LBUTTON)) {
                int pos = CharFromPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
                if (pos != m_text.Caret()) {
                    m_text.MoveCaret(pos, true);
                    EnsureCaretVisible();
                    InvalidateRect(m_h, nullptr, TRUE);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Capture taken by another window ends the drag; ReleaseCapture is not called because
            // the capture is already gone.
            m_dragging = false;
            return 0;
        case WM_CONTEXTMENU:
            ContextMenu(lParam);
            return 0;
        case WM_MOUSEWHEEL:
            if (!Multi())
                return Default(msg, wParam, lParam);
            // The wheel delta is signed and counted in notches of 120: a delta of -240 gives -2,
            // so the first line moves 2 * kWheelLines further down. Integer division drops deltas
            // smaller than one notch.
            SetFirstLine(m_firstLine - (short)HIWORD(wParam) / 120 * kWheelLines);
            UpdateScrollBars();
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // lParam is the scroll-bar control's handle, or null for the window's own bars.
            OnScroll(msg == WM_VSCROLL, LOWORD(wParam), (HWND)lParam);
            return 0;
        default:
            return std::nullopt;
    }
}

// Handles clipboard, undo, selection, text-limit, modified-flag and read-only messages.
std::optional<LRESULT> Edit::TextMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT:
            Cut();
            return 0;
        case WM_PASTE:
            Paste();
            return 0;
        case WM_CLEAR:
            Clear();
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            return Undo();
        case EM_CANUNDO:
            return m_text.CanUndo();
        case EM_EMPTYUNDOBUFFER:
            m_text.EmptyUndo();
            return 0;
        case EM_GETSEL: {
            // The packed result holds each offset in 16 bits; the optional DWORD pointers carry
            // the full values.
            DWORD a = (DWORD)m_text.SelStart(), b = (DWORD)m_text.SelEnd();
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = a;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = b;
            return MAKELRESULT(a, b);
        }
        case EM_SETSEL: {
            int a = (int)(LONG)wParam, b = (int)(LONG)lParam, n = m_text.Length();
            // An anchor of -1 collapses the selection at the caret. Otherwise, out-of-range ends
            // clamp to the text's end, so (0, -1) selects everything. The order is kept: (5, 2)
            // leaves the anchor at 5 and the caret at 2.
            if (a == -1) {
                m_text.Select(m_text.Caret(), m_text.Caret());
            } else {
                if (b < 0 || b > n)
                    b = n;
                if (a < 0 || a > n)
                    a = n;
                m_text.Select(a, b);
            }
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        }
        case EM_REPLACESEL:
            // A null string replaces the selection with nothing; wParam decides whether the change
            // can be undone.
            ReplaceSelection(lParam ? reinterpret_cast<LPCTSTR>(lParam) : "", wParam != 0);
            return 0;
        case EM_LIMITTEXT:
            // Zero means the largest limit, 0x7FFFFFFE; larger requests are capped at that value.
            m_limit = wParam ? (int)std::min<WPARAM>(wParam, 0x7FFFFFFE) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return m_limit;
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_SETREADONLY: {
            DWORD s = Style();
            // Only the style bit changes; the result is TRUE whatever the previous state was.
            SetWindowLongPtr(m_h, GWL_STYLE, wParam ? (s | ES_READONLY) : (s & ~(DWORD)ES_READONLY));
            InvalidateRect(m_h, nullptr, TRUE);
            return TRUE;
        }
        default:
            return std::nullopt;
    }
}

// Handles scrolling, line queries, the formatting rectangle, margins and point-to-character
// mapping.
std::optional<LRESULT> Edit::LineMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_SCROLLCARET:
            EnsureCaretVisible();
            return TRUE;
        case EM_LINESCROLL:
            if (!Multi())
                return FALSE;
            // wParam counts columns, turned into pixels by the average character width; lParam
            // counts lines.
            SetScrollX(m_scrollX + (int)(LONG)wParam * m_avgChar);
            SetFirstLine(m_firstLine + (int)lParam);
            UpdateScrollBars();
            return TRUE;
        case EM_SCROLL: {
            if (!Multi())
                return FALSE;
            int before = m_firstLine;
            OnScroll(true, (int)wParam, nullptr);
            // The low word is the signed number of lines moved (truncated to 16 bits); the high
            // word is TRUE.
            return MAKELRESULT(m_firstLine - before, TRUE);
        }
        case EM_GETLINECOUNT:
            return m_text.LineCount();
        case EM_LINEINDEX: {
            int line = (int)(LONG)wParam;
            // A negative line number stands for the caret's line.
            if (line < 0)
                line = m_text.LineFromChar(m_text.Caret());
            return m_text.LineStart(line);
        }
        case EM_LINEFROMCHAR: {
            int index = (int)(LONG)wParam;
            // A negative index stands for the start of the selection.
            return m_text.LineFromChar(index < 0 ? m_text.SelStart() : index);
        }
        case EM_LINELENGTH:
            return LineLength((int)(LONG)wParam);
        case EM_GETLINE: {
            // The buffer's first word holds its size; the line is copied without a terminating NUL.
            auto* buffer = reinterpret_cast<char*>(lParam);
            int line = (int)wParam;
            if (!buffer || line < 0 || line >= m_text.LineCount())
                return 0;
            WORD size = 0;
            // The size is copied out bytewise, so a buffer without WORD alignment can be read. The
            // line text then overwrites it. With a size of 10 and a 25-byte line, 10 bytes are
            // copied and 10 is returned.
            std::copy(buffer, buffer + sizeof size, reinterpret_cast<char*>(&size));
            int start = m_text.LineStart(line);
            int n = std::min<int>(size, m_text.LineEnd(line) - start);
            std::copy(m_text.Text().begin() + start, m_text.Text().begin() + start + n, buffer);
            return n;
        }
        case EM_GETFIRSTVISIBLELINE:
            // A single-line edit has no lines to scroll, so it answers the first character visible
            // at the horizontal scroll offset instead.
            return Multi() ? m_firstLine : m_text.CharAtX(0, m_scrollX);
        case EM_GETRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = FormatRect();
            return 0;
        case EM_SETRECT:
        case EM_SETRECTNP:
            // A null rectangle drops the custom rectangle. EM_SETRECTNP lays out again without
            // repainting.
            m_customRect = lParam != 0;
            if (lParam)
                m_rect = *reinterpret_cast<const RECT*>(lParam);
            Layout();
            if (msg == EM_SETRECT)
                InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case EM_SETMARGINS:
            if (wParam & EC_LEFTMARGIN)
                m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? FontMargin() : LOWORD(lParam);
            if (wParam & EC_RIGHTMARGIN)
                m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? FontMargin() : HIWORD(lParam);
            Layout();
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case EM_GETMARGINS:
            return MAKELRESULT(m_leftMargin, m_rightMargin);
        case EM_POSFROMCHAR: {
            int index = (int)(LONG)wParam;
            // Indexes at or past the end answer -1, so no position is given for the end of the
            // text.
            if (index < 0 || index >= m_text.Length())
                return -1;
            POINT p = PointOf(index);
            // Each coordinate passes through short before WORD so that a negative value keeps its
            // 16-bit two's-complement form.
            return MAKELRESULT((WORD)(short)p.x, (WORD)(short)p.y);
        }
        case EM_CHARFROMPOS: {
            POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            int pos = CharFromPoint(p.x, p.y);
            // Both the character and its line are packed into 16 bits each.
            return MAKELRESULT(pos, m_text.LineFromChar(pos));
        }
        default:
            return std::nullopt;
    }
}

LRESULT Edit::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A partial character typed goes in before anything else reads or changes the text.
    bool editing = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_LBUTTONDOWN ||
                   msg == WM_LBUTTONDBLCLK || msg == WM_KILLFOCUS || msg == WM_CONTEXTMENU ||
                   (msg >= WM_CUT && msg <= WM_UNDO) || (msg >= EM_GETSEL && msg <= EM_CHARFROMPOS);
    if (editing && m_text.HasPending())
        Flush();
    using Handler = std::optional<LRESULT> (Edit::*)(UINT, WPARAM, LPARAM);
    // The groups are tried in order and the first one that answers wins; a message none of them
    // handles goes to Default.
    static constexpr Handler kGroups[] = {&Edit::WindowMessage, &Edit::InputMessage, &Edit::TextMessage,
                                          &Edit::LineMessage};
    for (Handler h : kGroups)
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}
}  // namespace user::edit

void user::RegisterEditClass() {
    // CS_DBLCLKS is what makes Windows send the WM_LBUTTONDBLCLK that selects a word.
    RegisterControlClass(WC_EDIT, user::ControlWindowProc<edit::Edit>, CS_DBLCLKS | CS_PARENTDC,
                         LoadCursor(nullptr, IDC_IBEAM));
}
