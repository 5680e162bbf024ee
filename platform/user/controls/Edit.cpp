// The "Edit" class, single and multi-line: a window over the edit model (EditText) that turns keys,
// the mouse, the clipboard and the EM_ messages into its operations, tells the parent, scrolls, and
// draws in the Classic look.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/user/controls/EditControl.h"

namespace user::edit {
Edit::Edit(HWND h) : Control(h, kPaints | kPrints | kKeepsFont | kRepaints), m_text(false) {
    // A memory DC of its own for measuring text, apart from any painting DC; the destructor
    // deletes it.
    m_measureDC = CreateCompatibleDC(nullptr);
}

Edit::~Edit() {
    if (m_measureDC)
        DeleteDC(m_measureDC);
}

bool Edit::InDialog() const {
    // Compares the parent's class name with WC_DIALOG ignoring case; a name is read into 32 bytes
    // and is cut there.
    HWND parent = GetParent(m_h);
    char cls[32] = "";
    if (parent)
        GetClassName(parent, cls, sizeof cls);
    return AsciiCompareNoCase(cls, WC_DIALOG) == 0;
}

// ---- Geometry -------------------------------------------------------------------------------------

std::string Edit::Shown(std::string_view run) const {
    // A password shows one '*' per character: each step moves on by one UTF-8 character and by at
    // least one byte, so the two bytes of "é" show as one star.
    if (Password()) {
        size_t n = 0;
        for (size_t i = 0; i < run.size(); ++n)
            i += std::max<size_t>(1, Utf8CharLength(run.substr(i)));
        return std::string(n, '*');
    }
    // Each valid UTF-8 character as it stands, every other byte a Windows-1252 character, as lists draw.
    return TextAsUtf8(run);
}

// The width in pixels of the run as it is drawn, measured with the font that Metrics selects into
// the measuring DC.
int Edit::Measure(std::string_view run) const {
    std::string shown = Shown(run);
    SIZE ext{};
    GetTextExtentPoint32(m_measureDC, shown.c_str(), (int)shown.size(), &ext);
    return ext.cx;
}

void Edit::Metrics() {
    SelectObject(m_measureDC, FontOr(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(m_measureDC, &tm);
    // Both are at least 1 because line height and character width divide positions elsewhere, as
    // in FormatRect.
    m_lineHeight = std::max<int>(1, tm.tmHeight);
    m_avgChar = std::max<int>(1, tm.tmAveCharWidth);
    ++m_fontGeneration;  // the widths measured with the font before are forgotten
    Layout();
}

// Places the scroll bars and lays the text out in the formatting rectangle.
void Edit::Layout() {
    // A multi-line edit wraps its lines unless it scrolls sideways.
    bool wraps = Multi() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL));
    RECT fr = FormatRect();
    // Tab stops are eight average characters apart (7 gives 56); a wrap of 0 means lines do not
    // wrap.
    const int tab = 8 * m_avgChar, wrap = wraps ? std::max<int>(1, fr.right - fr.left) : 0;
    // One number for the font and the password mode: generation 3 with a password gives 7. A
    // change to either changes it, so widths measured before are known to be stale.
    const unsigned measure = m_fontGeneration * 2 + (Password() ? 1u : 0u);
    // A size that leaves the lines as they were (no wrapping, the same font) leaves their widths too.
    if (wrap != m_layoutWrap || tab != m_layoutTab || measure != m_layoutMeasure) {
        ForgetWidest();
        m_layoutWrap = wrap;
        m_layoutTab = tab;
        m_layoutMeasure = measure;
    }
    m_text.SetLayout(wrap, tab, [this](std::string_view run) { return Measure(run); }, measure);
    // The first line is clamped again because the line count may have changed with the layout.
    SetFirstLine(m_firstLine);
    UpdateScrollBars();
}

// Half an average character, only when the window is at least two characters plus two margins
// wide: an average of 8 gives 4 when the window is 24 or wider, else 0.
int Edit::FontMargin() const {
    if (!m_font)
        return 0;
    int margin = m_avgChar / 2;
    RECT w;
    GetWindowRect(m_h, &w);
    return w.right - w.left >= 2 * m_avgChar + 2 * margin ? margin : 0;
}

RECT Edit::FormatRect() const {
    // A rectangle set for the edit is used as it is, without the border, margins or centring
    // below.
    if (m_customRect)
        return m_rect;
    RECT rc;
    GetClientRect(m_h, &rc);
    if (m_border)
        InflateRect(&rc, -1, -1);
    RECT r{rc.left + m_leftMargin, rc.top, rc.right - m_rightMargin, rc.bottom};
    if (!Multi()) {
        // One line, a pixel in from the left, in the middle of the height.
        r.left += 1;
        r.right -= 1;
        // A client 24 high with 16-pixel lines puts the line's top at 4.
        r.top = std::max<LONG>(rc.top, rc.top + (rc.bottom - rc.top - m_lineHeight) / 2);
        r.bottom = r.top + m_lineHeight;
    } else {
        // Whole lines only.
        r.bottom = r.top + std::max<LONG>(1, (rc.bottom - rc.top) / m_lineHeight) * m_lineHeight;
    }
    // The right edge never falls left of the left edge, so the width is never negative.
    r.right = std::max(r.left, r.right);
    return r;
}

int Edit::VisibleLines() const {
    RECT r = FormatRect();
    return std::max<int>(1, (r.bottom - r.top) / m_lineHeight);
}

// ES_RIGHT gives all the spare room and ES_CENTER half of it; a line as wide as the room or wider
// gets 0. Room 100 with a 60-pixel line gives 40 or 20.
int Edit::AlignOffset(int line) const {
    DWORD style = Style();
    if (!(style & (ES_CENTER | ES_RIGHT)))
        return 0;
    RECT r = FormatRect();
    int room = (r.right - r.left) - m_text.LineWidth(line);
    if (room <= 0)
        return 0;
    return (style & ES_RIGHT) ? room : room / 2;
}

// Client coordinates of the top-left of the character at `pos`.
POINT Edit::PointOf(int pos) const {
    // Lines scrolled out of view give points above or below the formatting rectangle.
    RECT r = FormatRect();
    int line = m_text.LineFromChar(pos);
    return POINT{r.left - m_scrollX + AlignOffset(line) + m_text.XOf(pos),
                 r.top + (line - m_firstLine) * m_lineHeight};
}

int Edit::CharFromPoint(int x, int y) const {
    RECT r = FormatRect();
    int line = Multi() ? m_firstLine + (int)std::floor((double)(y - r.top) / m_lineHeight) : 0;
    line = std::clamp(line, 0, m_text.LineCount() - 1);
    return m_text.CharAtX(line, x - r.left + m_scrollX - AlignOffset(line));
}

void Edit::SetFirstLine(int line) {
    int last = std::max(0, m_text.LineCount() - VisibleLines());
    line = std::clamp(line, 0, Multi() ? last : 0);
    if (line == m_firstLine)
        return;
    m_firstLine = line;
    InvalidateRect(m_h, nullptr, TRUE);
}

void Edit::SetScrollX(int x) {
    x = std::max(0, x);
    if (x == m_scrollX)
        return;
    m_scrollX = x;
    InvalidateRect(m_h, nullptr, TRUE);
}

void Edit::EnsureCaretVisible() {
    int caret = m_text.Caret();
    // Vertically it scrolls as little as it can.
    if (Multi()) {
        int line = m_text.LineFromChar(caret);
        if (line < m_firstLine)
            SetFirstLine(line);
        else if (line >= m_firstLine + VisibleLines())
            SetFirstLine(line - VisibleLines() + 1);
    }
    RECT r = FormatRect();
    int width = r.right - r.left;
    int x = m_text.XOf(caret) + AlignOffset(m_text.LineFromChar(caret));
    if (width <= 0) {
        // No room for text (an edit narrower than its margins, or not sized yet): nothing to scroll into view.
        UpdateScrollBars();
        return;
    }
    // Horizontally it jumps a quarter of the width past the caret so that typing does not scroll
    // at every character: width 200, caret x 250 and scroll 0 give 250 - 200 + 1 + 50 = 101.
    if (x < m_scrollX)
        SetScrollX(std::max(0, x - width / 4));
    else if (x >= m_scrollX + width)
        SetScrollX(x - width + 1 + width / 4);
    UpdateScrollBars();
}

// The vertical bar spans the lines with a page of the visible lines, the horizontal one the widest
// line with a page of the formatting width; position and track position are both set.
void Edit::UpdateScrollBars() {
    if (m_vbar) {
        SCROLLINFO si{sizeof si,
                      SIF_ALL | SIF_DISABLENOSCROLL,
                      0,
                      std::max(0, m_text.LineCount() - 1),
                      (UINT)VisibleLines(),
                      m_firstLine,
                      m_firstLine};
        SetScrollInfo(m_h, SB_VERT, &si, TRUE);
    }
    if (m_hbar) {
        RECT r = FormatRect();
        SCROLLINFO si{sizeof si,
                      SIF_ALL | SIF_DISABLENOSCROLL,
                      0,
                      Widest(),
                      (UINT)std::max<LONG>(1, r.right - r.left),
                      m_scrollX,
                      m_scrollX};
        SetScrollInfo(m_h, SB_HORZ, &si, TRUE);
    }
}

int Edit::Widest() {
    // The result is kept in m_widest, with -1 for not known. Lines before the last CR LF are
    // measured only from m_measuredTo onwards and kept in m_widestBefore; only the lines of the
    // last hard line, which may wrap, are measured again, so adding text at the end measures only
    // the new lines. A single line has no CR LF and is measured whole.
    if (m_widest < 0) {
        // The lines before the last hard line are measured once; the last one may still grow.
        const std::string& text = m_text.Text();
        const size_t crlf = Multi() ? text.rfind("\r\n") : std::string::npos;
        const int lastStart = crlf == std::string::npos ? 0 : (int)crlf + 2;
        const int last = m_text.LineFromChar(lastStart);
        for (int l = m_text.LineFromChar(m_measuredTo); l < last; ++l)
            m_widestBefore = std::max(m_widestBefore, m_text.LineWidth(l));
        m_measuredTo = lastStart;
        m_widest = m_widestBefore;
        for (int l = last; l < m_text.LineCount(); ++l)
            m_widest = std::max(m_widest, m_text.LineWidth(l));
    }
    return m_widest;
}

void Edit::ForgetWidest() {
    // Every line is measured again on the next Widest call.
    m_widest = -1;
    m_measuredTo = 0;
    m_widestBefore = 0;
}

void Edit::OnScroll(bool vertical, int code, HWND bar) {
    int target;
    if (vertical) {
        // A scroll bar control passed in is scrolled as SB_CTL, the edit's own bars otherwise.
        if (ScrollTarget(code, m_firstLine, 1, VisibleLines(), m_text.LineCount(), bar ? bar : m_h, target,
                         bar ? SB_CTL : SB_VERT))
            SetFirstLine(target);
    } else {
        RECT r = FormatRect();
        int page = std::max<int>(1, r.right - r.left);
        // A step is one average character and a page the formatting width; the target is kept so
        // that scrolling stops at the right end of the widest line.
        if (ScrollTarget(code, m_scrollX, m_avgChar, page, Widest() - page, bar ? bar : m_h, target,
                         bar ? SB_CTL : SB_HORZ))
            SetScrollX(std::min(target, std::max(0, Widest() - page)));
    }
    UpdateScrollBars();
}

// ---- Drawing --------------------------------------------------------------------------------------

void Edit::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    bool disabled = !IsWindowEnabled(m_h);
    // A read-only or disabled edit asks its parent for the static colours, others for the edit
    // colours.
    HBRUSH bg = user::ControlColor(m_h, dc, (ReadOnly() || disabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
    if (m_border)
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ oldFont = SelectObject(dc, FontOr(SYSTEM_FONT));
    if (disabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF textColor = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    RECT fr = FormatRect();
    // The clip to the formatting rectangle is undone by RestoreDC.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
    bool focused = GetFocus() == m_h;
    // The selection is hidden without the focus unless ES_NOHIDESEL is set.
    bool showSelection = m_text.HasSelection() && (focused || (Style() & ES_NOHIDESEL));
    int a = m_text.SelStart(), b = m_text.SelEnd();
    // The line just below the visible ones is included; the clip cuts off what falls outside the
    // rectangle.
    int lastLine = std::min(m_text.LineCount() - 1, m_firstLine + VisibleLines());
    const std::string& text = m_text.Text();
    for (int line = Multi() ? m_firstLine : 0; line <= lastLine; ++line) {
        int y = fr.top + (line - m_firstLine) * m_lineHeight;
        int x0 = fr.left - m_scrollX + AlignOffset(line);
        // Each run has its own x within the line, for example after a tab; a part from s to e is
        // placed by the offset of s from the run's start.
        auto drawRuns = [&](int from, int to) {
            for (const auto& run : m_text.Runs(line)) {
                int s = std::max(run.from, from), e = std::min(run.to, to);
                if (s >= e)
                    continue;
                std::string shown = Shown(std::string_view(text).substr((size_t)s, (size_t)(e - s)));
                TextOut(dc, x0 + run.x + m_text.XOf(s) - m_text.XOf(run.from), y, shown.c_str(),
                        (int)shown.size());
            }
        };
        int ls = m_text.LineStart(line), le = m_text.LineEnd(line);
        drawRuns(ls, le);
        // The selection is painted over the text already drawn and its part is drawn again in the
        // highlight colour.
        if (showSelection && a <= le && b > ls) {
            int s = std::max(a, ls), e = std::min(b, le);
            RECT sel{x0 + m_text.XOf(s), y, x0 + m_text.XOf(e), y + m_lineHeight};
            if (b > le && line + 1 < m_text.LineCount())
                sel.right += m_avgChar / 2;  // a selected line break shows as a little highlight
            FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            drawRuns(s, e);
            SetTextColor(dc, textColor);
        }
    }
    // The caret is a 1-pixel bar drawn only with the focus and no selection.
    if (focused && !m_text.HasSelection()) {
        POINT p = PointOf(m_text.Caret());
        RECT caret{p.x, p.y, p.x + 1, p.y + m_lineHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    RestoreDC(dc, saved);
    SelectObject(dc, oldFont);
}

// ---- Changes --------------------------------------------------------------------------------------

// After a change by the user or by EM_REPLACESEL: the limit first (while the window's text is still
// the old one, as the limit is met before the text changes), then the update and the change.
void Edit::Changed(bool cut) {
    if (cut)
        Command(EN_MAXTEXT);
    m_modified = true;
    ForgetWidest();
    // The default handling stores the window text directly, so reading the window's text gives the
    // new one without SetText's reset of the modified flag and scroll positions.
    DefWindowProc(m_h, WM_SETTEXT, 0, (LPARAM)m_text.Text().c_str());
    EnsureCaretVisible();
    InvalidateRect(m_h, nullptr, TRUE);
    Command(EN_UPDATE);
    Command(EN_CHANGE);
}

// Puts in a typed partial character before anything else happens to the text.
void Edit::Flush() {
    // A partial character that is pending is put in before the next change, and a cut at the limit
    // is reported.
    bool cut = false;
    if (m_text.FlushPending(m_limit, &cut))
        Changed(cut);
}

LRESULT Edit::SetText(LPCTSTR text) {
    // A text given by the program is kept whole: the limit is for typing.
    const std::string_view given = text ? text : "";
    const bool wasUtf8 = m_text.Utf8();
    // The text before, with more after it (a pad that grows by a log): its lines keep their widths.
    const bool appends = given.substr(0, m_text.Text().size()) == m_text.Text();
    m_text.SetText(given);
    if (appends && m_text.Utf8() == wasUtf8)
        m_widest = -1;
    else
        ForgetWidest();
    m_modified = false;
    m_firstLine = 0;
    m_scrollX = 0;
    DefWindowProc(m_h, WM_SETTEXT, 0, (LPARAM)m_text.Text().c_str());
    UpdateScrollBars();
    InvalidateRect(m_h, nullptr, TRUE);
    // Only a single-line edit notifies on a text set by the program.
    if (!Multi()) {
        Command(EN_UPDATE);
        Command(EN_CHANGE);
    }
    return TRUE;
}

// Case styles convert ASCII letters only. Replace reports through `cut` a text shortened to the
// limit; EN_MAXTEXT is sent even when nothing changed.
void Edit::ReplaceSelection(std::string_view insert, bool undoable) {
    std::string add(insert);
    DWORD style = Style();
    if (style & ES_UPPERCASE)
        for (char& c : add)
            c = AsciiUpper(c);
    if (style & ES_LOWERCASE)
        for (char& c : add)
            c = AsciiLower(c);
    bool cut = false;
    if (m_text.Replace(add, m_limit, undoable, &cut))
        Changed(cut);
    else if (cut)
        Command(EN_MAXTEXT);
}

void Edit::OnChar(unsigned char c) {
    if (ReadOnly())
        return;
    bool cut = false;
    if (c == 0x08) {
        // The pending partial character is put in before backspace removes anything.
        Flush();
        if (m_text.Backspace())
            Changed(false);
        return;
    }
    if (Multi() && c == '\r') {
        if (InDialog() && !(Style() & ES_WANTRETURN)) {
            // Enter is the dialog's default button, as in any other control of it.
            HWND parent = GetParent(m_h);
            LRESULT def = SendMessage(parent, DM_GETDEFID, 0, 0);
            // DM_GETDEFID carries DC_HASDEFID in its high word when there is a default button;
            // otherwise IDOK is clicked. The click is posted so the dialog handles it after this
            // key.
            int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            PostMessage(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(parent, id));
            return;
        }
        if (m_text.TypeText("\r\n", m_limit, &cut))
            Changed(cut);
        else if (cut)
            Command(EN_MAXTEXT);
        return;
    }
    if (Multi() && c == 0x1B) {
        if (InDialog())
            PostMessage(GetParent(m_h), WM_CLOSE, 0, 0);
        return;
    }
    bool tab = Multi() && c == '\t';
    // Control characters and DEL are dropped, except a tab in a multi-line edit.
    if ((c < 0x20 && !tab) || c == 0x7F)
        return;
    // ES_NUMBER takes only the ASCII digits and beeps at anything else.
    if ((Style() & ES_NUMBER) && (c < '0' || c > '9')) {
        MessageBeep(0);
        return;
    }
    if (Style() & ES_UPPERCASE)
        c = (unsigned char)AsciiUpper((char)c);
    if (Style() & ES_LOWERCASE)
        c = (unsigned char)AsciiLower((char)c);
    if (m_text.Type(c, m_limit, &cut))
        Changed(cut);
    else if (cut)
        Command(EN_MAXTEXT);
}

void Edit::OnKeyDown(WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    using M = user::EditText::Move;
    // Shift extends the selection instead of moving the caret alone.
    auto move = [&](M how) { m_text.MoveBy(how, shift); };
    switch (vk) {
        case VK_LEFT:
            move(ctrl ? M::WordLeft : M::CharLeft);
            break;
        case VK_RIGHT:
            move(ctrl ? M::WordRight : M::CharRight);
            break;
        case VK_UP:
            // In a single line Up and Down move like Left and Right.
            if (Multi())
                m_text.MoveLines(-1, shift);
            else
                move(M::CharLeft);
            break;
        case VK_DOWN:
            if (Multi())
                m_text.MoveLines(1, shift);
            else
                move(M::CharRight);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (!Multi())
                return;
            m_text.MoveLines(vk == VK_PRIOR ? -VisibleLines() : VisibleLines(), shift);
            break;
        case VK_HOME:
            move(ctrl || !Multi() ? M::TextStart : M::LineStart);
            break;
        case VK_END:
            move(ctrl || !Multi() ? M::TextEnd : M::LineEnd);
            break;
        case VK_DELETE:
            // These cases return without the scroll and repaint below, because Changed does them
            // when text changes.
            if (shift)
                Cut();
            else if (!ReadOnly() && m_text.Delete())
                Changed(false);
            return;
        case VK_INSERT:
            if (shift)
                Paste();
            else if (ctrl)
                Copy();
            return;
        case 'A':
            if (!ctrl)
                return;
            // Ctrl+A selects the whole text and goes on to the scroll and repaint.
            m_text.Select(0, m_text.Length());
            break;
        case 'C':
            if (ctrl)
                Copy();
            return;
        case 'X':
            if (ctrl)
                Cut();
            return;
        case 'V':
            if (ctrl)
                Paste();
            return;
        case 'Z':
            if (ctrl)
                Undo();
            return;
        default:
            return;
    }
    EnsureCaretVisible();
    InvalidateRect(m_h, nullptr, TRUE);
}

// ---- Clipboard ------------------------------------------------------------------------------------

bool Edit::Copy() {
    // A password is never copied. Once SetClipboardData succeeds the clipboard owns the block; it
    // is freed here only when that call fails.
    if (!m_text.HasSelection() || Password() || !OpenClipboard(m_h))
        return false;
    std::string text = m_text.Selected();
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (auto* p = static_cast<char*>(GlobalLock(block))) {
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = 0;
        GlobalUnlock(block);
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
    return true;
}

void Edit::Cut() {
    // The text is deleted only when the copy got the clipboard open.
    if (ReadOnly() || Password() || !m_text.HasSelection())
        return;
    if (Copy())
        Clear();
}

void Edit::Clear() {
    if (!ReadOnly() && m_text.HasSelection() && m_text.Delete())
        Changed(false);
}

void Edit::Paste() {
    if (ReadOnly() || !OpenClipboard(m_h))
        return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        SIZE_T size = GlobalSize(block);
        if (auto* p = static_cast<const char*>(GlobalLock(block))) {
            // strnlen stops at the block's size, so a block without a terminating zero is read no
            // further than its end.
            text.assign(p, strnlen(p, size));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!Multi()) {
        // A field takes the first line.
        text = text.substr(0, text.find_first_of("\r\n"));
    } else {
        // Lines from the desktop end in LF alone; here a line ends in CR LF.
        std::string lines;
        for (size_t i = 0; i < text.size(); ++i) {
            // "a\nb" becomes "a\r\nb"; an LF already after a CR is left as it is.
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
                lines += '\r';
            lines += text[i];
        }
        text.swap(lines);
    }
    if (!text.empty())
        ReplaceSelection(text, true);
}

bool Edit::Undo() {
    // A read-only edit never undoes; a successful undo is reported like any other change.
    if (ReadOnly() || !m_text.Undo())
        return false;
    Changed(false);
    return true;
}

// The edit's own menu: Undo, Cut, Copy, Paste, Delete and Select All, each greyed when it cannot act.
void Edit::ContextMenu(LPARAM lParam) {
    if (GetFocus() != m_h)
        SetFocus(m_h);
    auto can = m_text.Available(ReadOnly(), Password(), IsClipboardFormatAvailable(CF_TEXT));
    HMENU menu = CreatePopupMenu();
    auto add = [&](UINT id, const char* text, bool enabled) {
        AppendMenu(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
    };
    add(WM_UNDO, "&Undo", can.undo);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    add(WM_CUT, "Cu&t", can.cut);
    add(WM_COPY, "&Copy", can.copy);
    add(WM_PASTE, "&Paste", can.paste);
    add(WM_CLEAR, "&Delete", can.clear);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // EM_SETSEL is the Select All item's id; it is sent below as the range 0 to -1.
    add(EM_SETSEL, "Select &All", can.selectAll);
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // An lParam of -1 comes from the keyboard, so the menu opens at the middle of the client area.
    if (lParam == -1) {
        RECT rc;
        GetClientRect(m_h, &rc);
        p = POINT{rc.right / 2, rc.bottom / 2};
        ClientToScreen(m_h, &p);
    }
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND; each id is itself the
    // message that is then sent to the edit.
    UINT chosen = (UINT)TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                       p.x, p.y, 0, m_h, nullptr);
    DestroyMenu(menu);
    // The window may be destroyed while the menu is up.
    if (!chosen || !IsWindow(m_h))
        return;
    if (chosen == EM_SETSEL)
        SendMessage(m_h, EM_SETSEL, 0, -1);
    else
        SendMessage(m_h, chosen, 0, 0);
}

// A negative index counts the unselected characters on the selection's lines: in "hello world"
// with 2..7 selected that is 2 + (11 - 7) = 6.
LRESULT Edit::LineLength(int index) const {
    if (index < 0) {
        // The characters left unselected on the lines the selection touches.
        int a = m_text.SelStart(), b = m_text.SelEnd();
        int la = m_text.LineFromChar(a), lb = m_text.LineFromChar(b);
        return (a - m_text.LineStart(la)) + std::max(0, m_text.LineEnd(lb) - b);
    }
    // The index is a character position, not a line number; a position past the text gives 0.
    if (index > m_text.Length())
        return 0;
    int line = m_text.LineFromChar(index);
    return m_text.LineEnd(line) - m_text.LineStart(line);
}
}  // namespace user::edit
