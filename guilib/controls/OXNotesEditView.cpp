/*
 * An edit view with a margin on its left or right side that shows either line numbers or a
 * per-line note image. Notes live in m_arrNotes as one word each, the low 24 bits holding a
 * character position and the high 8 bits an image index, kept sorted by position with one note per
 * position. WindowProc adds the notes width to the control's margins and hides it from
 * EM_GETMARGINS callers, using m_bAdjusting to let the view's own margin messages through
 * unchanged. Every text change, whether EN_CHANGE or WM_SETTEXT, goes through TrackNotes, which
 * diffs the saved text against the new one to move or drop notes. Paint, erase and scroll messages
 * redraw the margin after the control has drawn.
 */
#include "guilib/controls/OXNotesEditView.h"

#include <algorithm>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/user/ImageList.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNCREATE(COXNotesEditView, CEditView)

namespace {
// Example: the word 0x03000010 is a note at position 16 with image 3.
constexpr DWORD kPositionMask = 0x00FFFFFF;
int NotePosition(DWORD note) { return (int)(note & kPositionMask); }
int NoteImage(DWORD note) { return (int)(note >> 24); }
}  // namespace

// A width of -1 makes the margin as wide as a vertical scroll bar.
COXNotesEditView::COXNotesEditView(int side, int width, int mode)
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_nNotesWidth(width == -1 ? ::GetSystemMetrics(SM_CXVSCROLL) : width),
      m_nSide(side),
      m_clrMarginText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_nMode(mode) {}

// Frees the GDI objects and image list made during WM_CREATE; the cursor comes from LoadCursor and
// is not destroyed.
COXNotesEditView::~COXNotesEditView() {
    if (m_hMarginFont)
        ::DeleteObject(m_hMarginFont);
    if (m_hTextBrush)
        ::DeleteObject(m_hTextBrush);
    if (m_hMarginBrush)
        ::DeleteObject(m_hMarginBrush);
    if (m_hImages)
        ImageList_Destroy(m_hImages);
}

// Replaces any earlier list with 16x16 images cut from one bitmap strip. If the strip fails to
// load, the list stays empty and GetImageSize reports 0x0.
void COXNotesEditView::CreateNoteImages() {
    if (m_hImages) {
        ImageList_Destroy(m_hImages);
        m_hImages = nullptr;
    }
    HBITMAP strip = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_OX_NOTES_IMAGES));
    m_hImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
    if (strip) {
        if (m_hImages)
            ImageList_AddMasked(m_hImages, strip, CLR_DEFAULT);
        ::DeleteObject(strip);
    }
}

// ---- Notes ----------------------------------------------------------------------------------------

int COXNotesEditView::GetNoteIndex(int line) const {
    // Returns the image of the last note lying on the line, or -1 when the line has none or does
    // not exist. Example: a line starting at 10 with length 5 covers 10..14; with notes at 12
    // (image 2) and 14 (image 1) it returns 1. An empty line covers only its start position.
    int first = (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)line, 0);
    if (first < 0)
        return -1;
    int length = (int)::SendMessage(m_hWnd, EM_LINELENGTH, (WPARAM)first, 0);
    int last = length > 0 ? first + length - 1 : first;
    int image = -1;
    for (INT_PTR i = 0; i < m_arrNotes.GetSize(); ++i) {
        int pos = NotePosition(m_arrNotes[i]);
        // Notes are sorted, so no later note can fall on this line.
        if (pos > last)
            break;
        if (pos >= first)
            image = NoteImage(m_arrNotes[i]);
    }
    return image;
}

void COXNotesEditView::SetNote(int position, int image) {
    // The image is reduced modulo 256 before ValidateNote, which may reject the note or change the
    // image through the pointer.
    image %= 256;
    if (!ValidateNote(position, &image))
        return;
    // A position the note word cannot hold would alias an earlier one.
    if (position < 0 || position > kMaxNotePosition)
        return;
    // Example: position 300 with image 2 packs to 0x0200012C.
    DWORD word = ((DWORD)(image & 0xFF) << 24) | ((DWORD)position & kPositionMask);
    // Keeps the array sorted: an equal position is overwritten, otherwise the note goes before the
    // first larger position, or at the end.
    INT_PTR i = 0, n = m_arrNotes.GetSize();
    for (; i < n; ++i) {
        int pos = NotePosition(m_arrNotes[i]);
        if (pos == position) {
            m_arrNotes[i] = word;
            break;
        }
        if (pos > position) {
            m_arrNotes.InsertAt(i, word);
            break;
        }
    }
    if (i == n)
        m_arrNotes.Add(word);
    // Only the margin is repainted, straight away, so a note set before the window exists is just
    // stored.
    if (m_hWnd) {
        HDC dc = ::GetDC(m_hWnd);
        DrawNotesMargin(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
}

BOOL COXNotesEditView::HasNote(int position) const {
    for (INT_PTR i = 0; i < m_arrNotes.GetSize(); ++i)
        if (NotePosition(m_arrNotes[i]) == position)
            return TRUE;
    return FALSE;
}

void COXNotesEditView::RemoveNotes(int from, int to) {
    // -1 for either end means the start of the text or its end, and kMaxNotePosition when there is
    // no window; both ends are inclusive.
    if (from == -1)
        from = 0;
    if (to == -1)
        to = m_hWnd ? ::GetWindowTextLength(m_hWnd) : kMaxNotePosition;
    // Walks backwards so RemoveAt does not skip the element that slides into the freed slot.
    for (INT_PTR i = m_arrNotes.GetSize() - 1; i >= 0; --i) {
        int pos = NotePosition(m_arrNotes[i]);
        if (pos >= from && pos <= to)
            m_arrNotes.RemoveAt(i);
    }
    RedrawMargin();
}

// Moves every note at or after `from` by delta; one that would land at 0 or below, or past
// kMaxNotePosition, is dropped. Nothing is redrawn here.
void COXNotesEditView::ShiftNotes(int from, int delta) {
    for (INT_PTR i = m_arrNotes.GetSize() - 1; i >= 0; --i) {
        int pos = NotePosition(m_arrNotes[i]);
        if (pos < from)
            continue;
        long moved = (long)pos + delta;
        if (moved <= 0 || moved > kMaxNotePosition)
            m_arrNotes.RemoveAt(i);
        else
            m_arrNotes[i] = (m_arrNotes[i] & ~kPositionMask) | (DWORD)moved;
    }
}

// RDW_ERASE sends WM_ERASEBKGND, whose handler fills the margin and draws the notes; RDW_UPDATENOW
// makes this happen before the call returns.
void COXNotesEditView::RedrawMargin() {
    if (!m_hWnd)
        return;
    RECT r;
    GetNotesRect(&r);
    ::RedrawWindow(m_hWnd, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- Geometry -------------------------------------------------------------------------------------

void COXNotesEditView::GetNotesRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
    // For a side that is neither value, the rectangle stays the whole client area.
    if (m_nSide == NotesLeft)
        rect->right = rect->left + m_nNotesWidth;
    else if (m_nSide == NotesRight)
        rect->left = rect->right - m_nNotesWidth;
}

BOOL COXNotesEditView::InMargin(POINT p) const {
    RECT r;
    GetNotesRect(&r);
    return ::PtInRect(&r, p);
}

// A 0x0 size makes DrawNotesMargin centre on the full margin width.
SIZE COXNotesEditView::GetImageSize() const {
    SIZE size{0, 0};
    if (m_hImages && ImageList_GetImageCount(m_hImages) > 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_hImages, &cx, &cy);
        size = SIZE{cx, cy};
    }
    return size;
}

// The character height of the view's font.
int COXNotesEditView::GetLineHeight() const {
    // A window DC starts with the system font, so the control's font is selected to measure its
    // lines. The result is at least 1, because GetLastVisibleLine divides by it.
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return std::max<int>(1, tm.tmHeight);
}

int COXNotesEditView::GetLastVisibleLine() const {
    int first = (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    RECT r{};
    ::SendMessage(m_hWnd, EM_GETRECT, 0, (LPARAM)&r);
    return first + (r.bottom - r.top) / GetLineHeight();
}

// ---- Painting -------------------------------------------------------------------------------------

void COXNotesEditView::DrawNotesMargin(HDC dc) {
    RECT margin;
    GetNotesRect(&margin);
    // A zero-width margin draws nothing.
    if (::IsRectEmpty(&margin))
        return;
    ::FillRect(dc, &margin, m_hMarginBrush ? m_hMarginBrush : ::GetSysColorBrush(COLOR_BTNFACE));

    int first = (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    int last = GetLastVisibleLine();
    int lineCount = (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = m_hMarginFont ? ::SelectObject(dc, m_hMarginFont) : nullptr;
    COLORREF oldColour = ::SetTextColor(dc, m_clrMarginText);
    // tm measures the margin font, while lineHeight measures the control's font; the two are
    // compared when placing numbers.
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    int lineHeight = GetLineHeight();
    SIZE image = GetImageSize();
    // Centres the images in the margin.
    int imageLeft = margin.left + (m_nNotesWidth - image.cx) / 2;
    RECT client;
    ::GetClientRect(m_hWnd, &client);

    for (int line = first; line < last; ++line) {
        int start = (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)line, 0);
        if (start == -1)
            continue;
        int length = (int)::SendMessage(m_hWnd, EM_LINELENGTH, (WPARAM)start, 0);
        // An empty last line gets no number.
        if (length == 0 && lineCount == line + 1)
            break;
        LRESULT at = ::SendMessage(m_hWnd, EM_POSFROMCHAR, (WPARAM)start, 0);
        if (at == -1)
            continue;
        // The high word is the signed y of the line's first character; lines whose position cannot
        // be got are skipped.
        int top = (short)HIWORD(at);
        if (m_nMode == NotesImages) {
            int index = GetNoteIndex(line);
            if (index != -1 && m_hImages && index < ImageList_GetImageCount(m_hImages))
                ImageList_Draw(m_hImages, index, dc, imageLeft, top, ILD_NORMAL);
        } else {
            CString number;
            number.Format("%d", line + 1);
            RECT r{0, top, 0, top + lineHeight};
            // Numbers are right-aligned: on the left they end at the margin width, on the right at
            // the client edge.
            if (m_nSide == NotesLeft) {
                r.left = margin.left;
                r.right = m_nNotesWidth;
            } else {
                r.left = margin.left;
                r.right = client.right;
            }
            // Moves a shorter margin font down to the text line's baseline. Example: 16 px lines
            // with a 12 px margin font shift the number down 4 px.
            if (tm.tmHeight < lineHeight)
                ::OffsetRect(&r, 0, lineHeight - tm.tmHeight);
            ::DrawText(dc, number, number.GetLength(), &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

// ---- Margins of the control -----------------------------------------------------------------------

void COXNotesEditView::SetControlMargins() {
    // The control gets the user's margins plus the notes width on the notes side. Example: a user
    // left margin of 2 and a width of 20 give 22. m_bAdjusting makes WindowProc pass this
    // EM_SETMARGINS straight to the control.
    int left = LOWORD(m_dwUserMargins), right = HIWORD(m_dwUserMargins);
    if (m_nSide == NotesLeft)
        left += m_nNotesWidth;
    else if (m_nSide == NotesRight)
        right += m_nNotesWidth;
    m_bAdjusting = TRUE;
    ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(left, right));
    m_bAdjusting = FALSE;
}

LRESULT COXNotesEditView::OnSetMargins(WPARAM wParam, LPARAM lParam) {
    // The control derives margins from its font; they are read back raw under m_bAdjusting, kept
    // as the user's, and widened again.
    if (wParam == EC_USEFONTINFO) {
        LRESULT r = CEditView::WindowProc(EM_SETMARGINS, wParam, lParam);
        m_bAdjusting = TRUE;
        m_dwUserMargins = (DWORD)::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0);
        m_bAdjusting = FALSE;
        SetControlMargins();
        return r;
    }
    // A single-side request is stored as the user's value. On the notes side the control receives
    // it widened, e.g. 5 plus a width of 20 gives 25.
    if (wParam == EC_LEFTMARGIN || wParam == EC_RIGHTMARGIN) {
        bool left = wParam == EC_LEFTMARGIN;
        WORD value = left ? LOWORD(lParam) : HIWORD(lParam);
        m_dwUserMargins = left ? MAKELONG(value, HIWORD(m_dwUserMargins)) : MAKELONG(LOWORD(m_dwUserMargins), value);
        if ((left && m_nSide == NotesLeft) || (!left && m_nSide == NotesRight)) {
            WORD widened = (WORD)(value + m_nNotesWidth);
            m_bAdjusting = TRUE;
            LRESULT r = ::SendMessage(m_hWnd, EM_SETMARGINS, wParam,
                                      left ? MAKELPARAM(widened, 0) : MAKELPARAM(0, widened));
            m_bAdjusting = FALSE;
            return r;
        }
    }
    return CEditView::WindowProc(EM_SETMARGINS, wParam, lParam);
}

// ---- Note tracking --------------------------------------------------------------------------------

void COXNotesEditView::TrackNotes() {
    CString now;
    GetWindowText(now);
    std::string_view oldText(m_csText.GetString(), (size_t)m_csText.GetLength());
    std::string_view newText(now.GetString(), (size_t)now.GetLength());
    int oldLen = (int)oldText.size(), newLen = (int)newText.size();
    // Change size: positive for an insertion, negative for a deletion.
    int delta = newLen - oldLen;
    int p = 0;
    // p is the length of the common prefix, the first position the edit can have touched.
    while (p < oldLen && p < newLen && oldText[(size_t)p] == newText[(size_t)p])
        ++p;
    // The notes from p to the last changed character go; searching from the end, the first difference
    // found covers every later one.
    if (delta == 0) {
        // Same length: the first mismatch found from the end marks the last changed character, and
        // notes from p to it are dropped.
        for (int i = newLen - 1; i > p; --i)
            if (oldText[(size_t)i] != newText[(size_t)i]) {
                RemoveNotes(p, i);
                break;
            }
    } else if (delta > 0) {
        // Insertion: each old character is compared with the new one delta places later, so i is
        // the last changed old position. The notes at and after p then move with the text.
        if (oldLen > 0)
            for (int i = oldLen - 1; i > p; --i)
                if (oldText[(size_t)i] != newText[(size_t)(i + delta)]) {
                    RemoveNotes(p, i);
                    break;
                }
        // Example: "abc" to "abXc" gives p = 2 and delta 1; a note on 'c' moves from 2 to 3.
        ShiftNotes(p, delta);
    } else {
        // Deletion: new characters are compared with old ones -delta places later, mirroring the
        // insertion case.
        if (newLen > 0)
            for (int i = newLen - 1; i > p; --i)
                if (newText[(size_t)i] != oldText[(size_t)(i - delta)]) {
                    RemoveNotes(p, i);
                    break;
                }
        // A note inside the deleted text has nothing left to stand on; one at p keeps its place unless the
        // note after the deletion moves onto it. Shifted with the rest, they would land on an earlier line.
        bool landsOnP = HasNote(p - delta);
        for (INT_PTR i = m_arrNotes.GetSize() - 1; i >= 0; --i) {
            int pos = NotePosition(m_arrNotes[i]);
            if ((pos > p || (pos == p && landsOnP)) && pos < p - delta)
                m_arrNotes.RemoveAt(i);
        }
        // Example: "abXc" to "abc" gives p = 2 and delta -1. A note on 'X' at 2 is dropped only if
        // 'c' at 3 had one, which then moves to 2.
        ShiftNotes(p - delta, delta);
    }
    // The snapshot becomes the baseline for the next diff.
    m_csText = now;
    if (m_hWnd) {
        HDC dc = ::GetDC(m_hWnd);
        DrawNotesMargin(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
}

// ---- Tab indenting --------------------------------------------------------------------------------

void COXNotesEditView::OnTab() {
    // Indents or, with Shift held, unindents each line touched by the selection, including one the
    // selection merely ends at the start of.
    CEdit& edit = GetEditCtrl();
    int start = 0, end = 0;
    edit.GetSel(start, end);
    bool unindent = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    int firstLine = edit.LineFromChar(start), lastLine = edit.LineFromChar(end);
    for (int line = firstLine; line <= lastLine; ++line) {
        // Text is re-read on every pass because SetWindowText replaces all of it. Each call sends
        // WM_SETTEXT, so TrackNotes shifts the notes line by line.
        CString text;
        GetWindowText(text);
        std::string s(text.GetString(), (size_t)text.GetLength());
        int at = edit.LineIndex(line);
        if (at < 0)
            continue;
        if (unindent) {
            // Unindent removes only a leading tab; lines without one are left.
            if ((size_t)at >= s.size() || s[(size_t)at] != '\t')
                continue;
            s.erase((size_t)at, 1);
        } else {
            s.insert((size_t)at, 1, '\t');
        }
        SetWindowText(s.c_str());
    }
    // The new selection covers the touched lines in full.
    int selStart = edit.LineIndex(firstLine);
    int lastStart = edit.LineIndex(lastLine);
    int selEnd = lastStart + edit.LineLength(lastStart);
    ::SendMessage(m_hWnd, EM_SETSEL, (WPARAM)selStart, (LPARAM)selEnd);
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// ---- Messages -------------------------------------------------------------------------------------

BOOL COXNotesEditView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The margin is cut out of the clip region so the control's own painting cannot cover it.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        HDC dc = (HDC)wParam;
        RECT margin;
        GetNotesRect(&margin);
        ::ExcludeClipRect(dc, margin.left, margin.top, margin.right, margin.bottom);
        LRESULT brush = 0;
        if (message == WM_CTLCOLOREDIT) {
            ::SetTextColor(dc, m_clrText);
            ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
            brush = (LRESULT)m_hTextBrush;
        }
        // Without a brush (the static case, or a failed brush) the default colouring is used, with
        // the clip still applied.
        if (!brush)
            return CEditView::OnChildNotify(message, wParam, lParam, result);
        if (result)
            *result = brush;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        // Notes are moved before the base handling sees the change.
        TrackNotes();
        CEditView::OnChildNotify(message, wParam, lParam, result);
        return FALSE;  // the parent hears of the change too
    }
    return CEditView::OnChildNotify(message, wParam, lParam, result);
}

LRESULT COXNotesEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // The base creates the control first; -1 means creation failed and nothing else is set
            // up.
            LRESULT r = CEditView::WindowProc(message, wParam, lParam);
            if (r == -1)
                return r;
            if (HBITMAP pattern = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_OX_NOTES_PATTERN))) {
                m_hMarginBrush = ::CreatePatternBrush(pattern);
                ::DeleteObject(pattern);
            }
            // Falls back to the arrow when the margin cursor resource is missing.
            m_hMarginCursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_OX_NOTES_CURSOR));
            if (!m_hMarginCursor)
                m_hMarginCursor = ::LoadCursor(nullptr, IDC_ARROW);
            CreateNoteImages();
            m_hTextBrush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
            // Margins are read raw under m_bAdjusting and then widened.
            m_bAdjusting = TRUE;
            m_dwUserMargins = (DWORD)::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0);
            m_bAdjusting = FALSE;
            SetControlMargins();
            // The first text snapshot, so the first TrackNotes diff starts from the real text.
            GetWindowText(m_csText);
            return r;
        }
        case WM_ERASEBKGND: {
            HDC dc = (HDC)wParam;
            RECT client, margin;
            ::GetClientRect(m_hWnd, &client);
            GetNotesRect(&margin);
            RECT text = client;
            if (m_nSide == NotesLeft)
                text.left = std::min(margin.right, client.right);
            else if (m_nSide == NotesRight)
                text.right = std::max(margin.left, client.left);
            // A disabled view gets the button face colour for its text area.
            HBRUSH brush = ::IsWindowEnabled(m_hWnd) && m_hTextBrush ? m_hTextBrush : ::GetSysColorBrush(COLOR_BTNFACE);
            ::FillRect(dc, &text, brush);
            // Keeps the margin inside a client area narrower than the notes width.
            if (m_nSide == NotesLeft)
                margin.right = std::min(margin.right, client.right);
            ::FillRect(dc, &margin, m_hMarginBrush ? m_hMarginBrush : ::GetSysColorBrush(COLOR_BTNFACE));
            DrawNotesMargin(dc);
            // Nonzero tells the system the background is erased.
            return 1;
        }
        case WM_PAINT: {
            // The control paints the text; the margin is painted over it afterwards.
            LRESULT r = CEditView::WindowProc(message, wParam, lParam);
            // A fresh DC is taken because the control's paint DC is already released.
            HDC dc = ::GetDC(m_hWnd);
            DrawNotesMargin(dc);
            ::ReleaseDC(m_hWnd, dc);
            return r;
        }
        case WM_SETCURSOR:
            // The view sets its cursor itself on every move; the edit class's own cursor (shared by every
            // edit of the program) is left alone.
            if ((HWND)wParam == m_hWnd && LOWORD(lParam) == HTCLIENT) {
                POINT p;
                ::GetCursorPos(&p);
                ::ScreenToClient(m_hWnd, &p);
                ::SetCursor(InMargin(p) ? m_hMarginCursor : ::LoadCursor(nullptr, IDC_IBEAM));
                return TRUE;
            }
            return CEditView::WindowProc(message, wParam, lParam);
        // Zone 1 is the margin and zone 2 the text. ChangeCursor gets the chosen cursor by address
        // on each zone change, before it is set.
        case WM_MOUSEMOVE: {
            POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            int zone = InMargin(p) ? 1 : 2;
            HCURSOR cursor = zone == 1 ? m_hMarginCursor : ::LoadCursor(nullptr, IDC_IBEAM);
            if (zone != m_nZone) {
                ChangeCursor(&cursor, zone);
                m_nZone = zone;
            }
            ::SetCursor(cursor);
            return CEditView::WindowProc(message, wParam, lParam);
        }
        case WM_LBUTTONDOWN: {
            POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            // Uses the zone from the last mouse move, not the click point. The whole clicked line
            // is selected, taking its number from the high word of EM_CHARFROMPOS. Returning 0
            // keeps the control from placing the caret itself.
            if (::IsWindowEnabled(m_hWnd) && m_nZone == 1) {
                (void)p;
                LRESULT hit = ::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, lParam);
                int line = HIWORD(hit);
                int start = (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)line, 0);
                if (start >= 0) {
                    int length = (int)::SendMessage(m_hWnd, EM_LINELENGTH, (WPARAM)start, 0);
                    ::SendMessage(m_hWnd, EM_SETSEL, (WPARAM)start, (LPARAM)(start + length));
                    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
                }
                if (::GetFocus() != m_hWnd)
                    ::SetFocus(m_hWnd);
                return 0;
            }
            return CEditView::WindowProc(message, wParam, lParam);
        }
        case WM_LBUTTONDBLCLK: {
            POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            if (InMargin(p)) {
                // The line comes from the high word: the low word's position stops at 65,535.
                LRESULT hit = ::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, lParam);
                int start = (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)HIWORD(hit), 0);
                if (start >= 0) {
                    // Double-clicking the margin toggles a note at the line's first character,
                    // with image 0; the click still reaches the control afterwards.
                    if (HasNote(start))
                        RemoveNotes(start, start);
                    else
                        SetNote(start, 0);
                }
            }
            return CEditView::WindowProc(message, wParam, lParam);
        }
        case WM_VSCROLL: {
            // The margin is redrawn once the control has scrolled, so it matches the new first
            // visible line.
            LRESULT r = CEditView::WindowProc(message, wParam, lParam);
            HDC dc = ::GetDC(m_hWnd);
            DrawNotesMargin(dc);
            ::ReleaseDC(m_hWnd, dc);
            return r;
        }
        case WM_CHAR:
            if (wParam == VK_TAB) {
                int start = 0, end = 0;
                GetEditCtrl().GetSel(start, end);
                // Only a non-empty selection is indented; otherwise the control inserts the tab.
                // Returning 0 swallows the character.
                if (end > start) {
                    OnTab();
                    return 0;
                }
            }
            return CEditView::WindowProc(message, wParam, lParam);
        case WM_SETFONT: {
            // A new font gives the control its own margins in place of every earlier one: they become the
            // user's margins, and the notes margin is added to them again.
            LRESULT r = CEditView::WindowProc(message, wParam, lParam);
            m_bAdjusting = TRUE;
            m_dwUserMargins = (DWORD)::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0);
            m_bAdjusting = FALSE;
            SetControlMargins();
            return r;
        }
        // Outside requests go through OnSetMargins; the view's own ones pass straight through.
        case EM_SETMARGINS:
            if (m_bAdjusting)
                return CEditView::WindowProc(message, wParam, lParam);
            return OnSetMargins(wParam, lParam);
        case EM_GETMARGINS: {
            LRESULT r = CEditView::WindowProc(message, wParam, lParam);
            if (m_bAdjusting)
                return r;
            // Callers see only their own margins: the notes width is subtracted and clamped at 0.
            // Example: a raw left margin of 25 with a width of 20 reports 5.
            int left = LOWORD(r), right = HIWORD(r);
            if (m_nSide == NotesLeft)
                left = std::max(0, left - m_nNotesWidth);
            else if (m_nSide == NotesRight)
                right = std::max(0, right - m_nNotesWidth);
            return MAKELRESULT(left, right);
        }
        case WM_SETTEXT: {
            // The base runs first so TrackNotes reads the new text.
            LRESULT r = CEditView::WindowProc(message, wParam, lParam);
            TrackNotes();
            return r;
        }
        default:
            return CEditView::WindowProc(message, wParam, lParam);
    }
}
