/*
 * Keeps an edit's text as bytes (a valid UTF-8 character or else a single byte), with an anchor
 * and a caret that are always snapped to character starts, a single undo record, and the starts of
 * its display lines. In multi-line text a CR LF pair is treated as one character, and each pair
 * begins a hard line. Every change to the bytes ends in Changed, which recomputes the UTF-8 flag
 * and rebuilds the line starts. SetLayout supplies the measuring function and wrap width that
 * Relayout and the width cache depend on. Typed bytes are held in m_pending until they form a
 * whole UTF-8 character.
 */
#include "platform/user/controls/EditText.h"

#include "platform/base/Utf8.h"

namespace user {
namespace {
// Bytes of the UTF-8 character a lead byte starts (1 for any other byte).
size_t SequenceLength(unsigned char lead) {
    // Lead C2 to DF gives 2, E0 to EF gives 3, F0 to F4 gives 4; continuation bytes, C0, C1 and F5
    // and above give 1. Only typed bytes use this, to know how many continuation bytes to wait
    // for.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Bytes of the character at `at`: a valid UTF-8 character, else one byte (a Windows-1252 character).
size_t CharBytes(std::string_view text, size_t at) {
    // The floor of 1 means a loop stepping by this value always moves forward.
    return std::max<size_t>(1, Utf8CharLength(text.substr(at)));
}

// The start of the character that holds the byte before `pos`.
size_t CharBefore(std::string_view text, size_t pos) {
    // Tries 2, 3 and 4 bytes back, shortest first, for a character that ends exactly at pos; for
    // example, an "é" in the two bytes before pos gives pos - 2. Otherwise the byte before pos
    // stands alone.
    for (size_t back = 2; back <= 4 && back <= pos; ++back)
        if (Utf8CharLength(text.substr(pos - back)) == back)
            return pos - back;
    return pos - 1;
}

// The longest head of `text` within `room` bytes that ends at a character's end (never between CR
// and LF, nor inside a valid UTF-8 character).
size_t FittingHead(std::string_view text, size_t room) {
    // Example: "ab\r\n" with room 3 advances n to 3, then sees CR at 2 and LF at 3 and backs up to
    // 2, so the pair is never split. Reading text[n] is in range because n <= room < size.
    if (text.size() <= room)
        return text.size();
    size_t n = 0;
    while (n < text.size() && n + CharBytes(text, n) <= room)
        n += CharBytes(text, n);
    if (n > 0 && text[n - 1] == '\r' && text[n] == '\n')
        --n;
    return n;
}
}  // namespace

// Partial typed bytes, the selection and the undo record all belong to the old text, so all are
// dropped.
void EditText::SetText(std::string_view text) {
    m_text.assign(text);
    m_pending.clear();
    m_anchor = m_caret = 0;
    EmptyUndo();
    Changed();
}

// Must follow every change to m_text: the UTF-8 flag decides whether cached widths still hold
// (MeasureRun), and the line starts become stale.
void EditText::Changed() {
    m_utf8 = IsValidUtf8(m_text);
    Relayout();
}

// Out-of-range positions are clamped to the ends. In multi-line text a CR LF counts as one step,
// so the caret never lands between the two.
int EditText::NextChar(int pos) const {
    int n = Length();
    if (pos >= n)
        return n;
    if (pos < 0)
        return 0;
    if (m_multiLine && m_text[(size_t)pos] == '\r' && pos + 1 < n && m_text[(size_t)pos + 1] == '\n')
        return pos + 2;
    return pos + (int)CharBytes(m_text, (size_t)pos);
}

int EditText::PrevChar(int pos) const {
    if (pos <= 0)
        return 0;
    pos = std::min(pos, Length());
    // Stepping back over CR LF in one move mirrors NextChar.
    if (m_multiLine && pos >= 2 && m_text[(size_t)pos - 1] == '\n' && m_text[(size_t)pos - 2] == '\r')
        return pos - 2;
    return (int)CharBefore(m_text, (size_t)pos);
}

// Clamps into the text, moves a position sitting on the LF of a CR LF back to the CR, and moves
// one inside a UTF-8 character back to its start. Example: in "aé", with é at bytes 1 and 2, pos 2
// finds a 2-byte character at 1 and returns 1.
int EditText::Snap(int pos) const {
    pos = std::clamp(pos, 0, Length());
    if (pos == Length() || pos == 0)
        return pos;
    if (m_multiLine && m_text[(size_t)pos] == '\n' && m_text[(size_t)pos - 1] == '\r')
        return pos - 1;
    // Inside a valid UTF-8 character: at its start.
    for (int back = 1; back <= 3 && back <= pos; ++back)
        if ((int)Utf8CharLength(std::string_view(m_text).substr((size_t)(pos - back))) > back)
            return pos - back;
    return pos;
}

// Counts characters, with CR LF as one, so Width can fall back to 8 per character when there is no
// measure.
int EditText::CountChars(int from, int to) const {
    int n = 0;
    for (int p = Snap(from); p < to && p < Length(); p = NextChar(p))
        ++n;
    return n;
}

void EditText::Select(int anchor, int caret) {
    m_anchor = Snap(anchor);
    m_caret = Snap(caret);
}

void EditText::MoveCaret(int pos, bool extend) {
    // Without extend the anchor follows, which collapses the selection.
    m_caret = Snap(pos);
    if (!extend)
        m_anchor = m_caret;
}

void EditText::MoveBy(Move how, bool extend) {
    // The line is taken before the move. LineEnd of a soft-wrapped line is the next line's start,
    // so End there goes to the wrap point.
    int line = LineFromChar(m_caret);
    int to = m_caret;
    switch (how) {
        case Move::CharLeft:
            to = PrevChar(m_caret);
            break;
        case Move::CharRight:
            to = NextChar(m_caret);
            break;
        case Move::WordLeft:
            to = WordStartBefore(m_caret);
            break;
        case Move::WordRight:
            to = WordStartAfter(m_caret);
            break;
        case Move::LineStart:
            to = LineStart(line);
            break;
        case Move::LineEnd:
            to = LineEnd(line);
            break;
        case Move::TextStart:
            to = 0;
            break;
        case Move::TextEnd:
            to = Length();
            break;
    }
    MoveCaret(to, extend);
}

void EditText::MoveLines(int delta, bool extend) {
    int line = LineFromChar(m_caret);
    // The target stays within the existing lines. At the first or last line the caret does not
    // move, but without extend the selection still collapses.
    int target = std::clamp(line + delta, 0, LineCount() - 1);
    if (target == line) {
        MoveCaret(m_caret, extend);
        return;
    }
    // Keeps the caret's horizontal pixel position by measuring it on this line and finding the
    // nearest stop on the target line.
    MoveCaret(CharAtX(target, XOf(m_caret)), extend);
}

// CR and LF count as blanks, so line breaks also end words.
bool EditText::IsBlank(int pos) const {
    char c = m_text[(size_t)pos];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A word starts at a non-blank after a blank or a hyphen; in "well-known" both the w and the k
// start words.
bool EditText::WordStartsAt(int pos) const {
    if (pos <= 0)
        return true;
    return !IsBlank(pos) && (IsBlank(pos - 1) || m_text[(size_t)pos - 1] == '-');
}

int EditText::WordStartAfter(int pos) const {
    int p = NextChar(pos);
    while (p < Length() && !WordStartsAt(p))
        p = NextChar(p);
    return p;
}

int EditText::WordStartBefore(int pos) const {
    // Reaches 0 when no earlier word start exists.
    int p = PrevChar(pos);
    while (p > 0 && !WordStartsAt(p))
        p = PrevChar(p);
    return p;
}

// Example: "ab  cd" at pos 3 (a space) moves back to 2 and then to 0; the end passes "ab" and then
// the trailing spaces, giving [0,4) = "ab  ". A hyphen ends the word after itself, so a click in
// "well-known" selects "well-".
void EditText::SelectWord(int pos) {
    int n = Length();
    int s = std::clamp(pos, 0, n);
    auto space = [&](int p) { return m_text[(size_t)p] == ' ' || m_text[(size_t)p] == '\t'; };
    // On the blanks after a word: that word.
    if (s == n || space(s))
        while (s > 0 && space(s - 1))
            --s;
    while (s > 0 && !IsBlank(s - 1) && m_text[(size_t)s - 1] != '-')
        --s;
    int e = s;
    while (e < n && !IsBlank(e)) {
        bool hyphen = m_text[(size_t)e] == '-';
        e = NextChar(e);
        if (hyphen)
            break;
    }
    while (e < n && space(e))
        e = NextChar(e);
    Select(s, e);
}

bool EditText::Replace(std::string_view insert, int limit, bool undoable, bool* cut) {
    bool changed = ReplaceAs(insert, limit, Kind::Other, cut);
    // Clearing after the record is made means this replacement itself cannot be undone.
    if (!undoable)
        EmptyUndo();
    return changed;
}

bool EditText::ReplaceAs(std::string_view insert, int limit, Kind kind, bool* cut) {
    int from = SelStart(), to = SelEnd();
    // The room is the limit minus what remains once the selection is gone. Example: limit 10,
    // length 8, selection 2 gives room 4, so "abcdef" keeps "abcd" and *cut is set.
    long room = std::max<long>(0, (long)limit - (Length() - (to - from)));
    size_t keep = FittingHead(insert, (size_t)room);
    if (keep < insert.size() && cut)
        *cut = true;
    std::string_view add = insert.substr(0, keep);
    // Nothing selected and nothing fits means no change, and the undo record is left as it was.
    if (from == to && add.empty())
        return false;
    std::string removed = m_text.substr((size_t)from, (size_t)(to - from));
    // Typing that continues exactly where the last typed run ended extends that record, so one
    // Undo removes the whole run.
    if (kind == Kind::Typing && from == to && m_undo.valid && m_undo.kind == Kind::Typing &&
        from == m_undo.pos + (int)m_undo.inserted.size())
        m_undo.inserted.append(add);
    else
        m_undo = UndoRecord{true, kind, from, std::string(add), std::move(removed)};
    m_text.replace((size_t)from, (size_t)(to - from), add);
    m_anchor = m_caret = from + (int)add.size();
    Changed();
    return true;
}

// Builds a UTF-8 character one byte at a time. Example: E2 starts pending with 3 expected, 82 is
// appended, and AC completes it, so all three are inserted as one. A byte that is not a
// continuation first flushes the partial bytes as they stand, then is typed itself.
bool EditText::Type(unsigned char byte, int limit, bool* cut) {
    if (!m_pending.empty()) {
        if ((byte & 0xC0) == 0x80) {
            m_pending += (char)byte;
            if (m_pending.size() < SequenceLength((unsigned char)m_pending[0]))
                return false;
            std::string whole;
            whole.swap(m_pending);
            return ReplaceAs(whole, limit, Kind::Typing, cut);
        }
        bool flushed = FlushPending(limit, cut);
        return Type(byte, limit, cut) || flushed;
    }
    if (SequenceLength(byte) > 1) {
        m_pending.assign(1, (char)byte);
        return false;
    }
    char c = (char)byte;
    return ReplaceAs(std::string_view(&c, 1), limit, Kind::Typing, cut);
}

bool EditText::TypeText(std::string_view text, int limit, bool* cut) {
    // Partial bytes go in first, so they land ahead of the new text.
    bool flushed = FlushPending(limit, cut);
    return ReplaceAs(text, limit, Kind::Typing, cut) || flushed;
}

bool EditText::FlushPending(int limit, bool* cut) {
    if (m_pending.empty())
        return false;
    std::string partial;
    partial.swap(m_pending);
    return ReplaceAs(partial, limit, Kind::Typing, cut);
}

// Merges with the record before it: a backspace run prepends what it removes and moves pos back; a
// delete run appends. A backspace right after typing trims the typed text instead. Example: "abc"
// typed at 5, then a backspace at 8 removes [7,8), and inserted becomes "ab", so Undo still
// returns to the text before the typing.
void EditText::Remove(int from, int to, Kind kind) {
    std::string removed = m_text.substr((size_t)from, (size_t)(to - from));
    UndoRecord& u = m_undo;
    if (kind == Kind::Backspace && u.valid && u.kind == Kind::Backspace && u.inserted.empty() &&
        u.pos == to) {
        u.removed.insert(0, removed);
        u.pos = from;
    } else if (kind == Kind::Backspace && u.valid && u.kind == Kind::Typing &&
               to == u.pos + (int)u.inserted.size() && from >= u.pos) {
        u.inserted.erase((size_t)(from - u.pos));  // typing taken back
    } else if (kind == Kind::Delete && u.valid && u.kind == Kind::Delete && u.inserted.empty() &&
               u.pos == from) {
        u.removed += removed;
    } else {
        m_undo = UndoRecord{true, kind, from, std::string(), std::move(removed)};
    }
    m_text.erase((size_t)from, (size_t)(to - from));
    m_anchor = m_caret = from;
    Changed();
}

bool EditText::Backspace() {
    // A selection is removed as Other, so it never merges into a backspace or delete run.
    if (HasSelection())
        Remove(SelStart(), SelEnd(), Kind::Other);
    else if (m_caret > 0)
        Remove(PrevChar(m_caret), m_caret, Kind::Backspace);
    else
        return false;
    return true;
}

bool EditText::Delete() {
    if (HasSelection())
        Remove(SelStart(), SelEnd(), Kind::Other);
    else if (m_caret < Length())
        Remove(m_caret, NextChar(m_caret), Kind::Delete);
    else
        return false;
    return true;
}

// Puts back what was removed, selects it, and swaps the two strings, so a second Undo redoes. Kind
// Other stops later edits from merging into the record.
bool EditText::Undo() {
    if (!m_undo.valid)
        return false;
    UndoRecord& u = m_undo;
    int end = std::min(Length(), u.pos + (int)u.inserted.size());
    m_text.replace((size_t)u.pos, (size_t)(end - u.pos), u.removed);
    m_anchor = u.pos;
    m_caret = u.pos + (int)u.removed.size();
    std::swap(u.inserted, u.removed);
    u.kind = Kind::Other;
    Changed();
    return true;
}

// A password blocks cutting and copying, and read-only blocks everything that changes text. The
// last flag is true only when non-empty text is not already entirely selected.
EditText::Commands EditText::Available(bool readOnly, bool password, bool clipboardHasText) const {
    bool selection = HasSelection();
    return Commands{CanUndo() && !readOnly, selection && !readOnly && !password,
                    selection && !password, clipboardHasText && !readOnly,
                    selection && !readOnly, Length() > 0 && (SelStart() > 0 || SelEnd() < Length())};
}

// ---- Lines ----------------------------------------------------------------------------------------

void EditText::SetLayout(int wrapWidth, int tabWidth, Measure measure, unsigned measureId) {
    m_wrapWidth = wrapWidth;
    // The floor of 1 keeps the tab-stop division in Width from dividing by zero.
    m_tabWidth = std::max(1, tabWidth);
    m_measure = std::move(measure);
    // A new measure id, or no measure at all, means the cached widths are no longer valid.
    if (measureId != m_measureId || !m_measure) {
        m_widths.clear();
        m_widthBytes = 0;
    }
    m_measureId = measureId;
    Relayout();
}

// A single-line edit has one line starting at 0. Otherwise each CR LF starts a hard line after
// itself, so "ab\r\ncd" gives {0, 4}; a lone CR or LF does not break.
void EditText::Relayout() {
    m_lines.assign(1, 0);
    if (!m_multiLine)
        return;
    int n = Length(), start = 0;
    for (int i = 0; i + 1 < n; ++i) {
        if (m_text[(size_t)i] != '\r' || m_text[(size_t)i + 1] != '\n')
            continue;
        WrapLine(start, i);
        start = i + 2;
        m_lines.push_back(start);
        ++i;
    }
    WrapLine(start, n);
}

// Adds the soft breaks of the text line [from, to) whose start is already a line start.
void EditText::WrapLine(int from, int to) {
    // Skipped when there is no wrap width or measure, or when the whole line fits. That width is
    // kept in the cache.
    if (m_wrapWidth <= 0 || !m_measure || Width(from, to, true) <= m_wrapWidth)
        return;
    int lineStart = from, afterBlanks = -1;
    int i = from;
    while (i < to) {
        int next = NextChar(i);
        char c = m_text[(size_t)i];
        if (c == ' ' || c == '\t') {
            // Blanks never force a break; they hang at the end of the line.
            if (next < to && m_text[(size_t)next] != ' ' && m_text[(size_t)next] != '\t')
                afterBlanks = next;
            i = next;
            continue;
        }
        // Breaks only once the line already has a character, so a character too wide for the line
        // still gets a line of its own. Example: if "aa bb" overflows at the second b, afterBlanks
        // is 3 and the lines are "aa " and "bb".
        if (i > lineStart && Width(lineStart, next) > m_wrapWidth) {
            int brk = afterBlanks > lineStart ? afterBlanks : i;
            m_lines.push_back(brk);
            lineStart = brk;
            afterBlanks = -1;
            continue;  // the same character again, on the new line
        }
        i = next;
    }
}

int EditText::LineStart(int line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    return m_lines[(size_t)line];
}

// A hard line ends before its CR LF, while a soft-wrapped line ends where the next one begins. For
// "ab\r\ncd", LineEnd(0) is 2.
int EditText::LineEnd(int line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    if (line + 1 == LineCount())
        return Length();
    int next = m_lines[(size_t)line + 1];
    bool hard = next >= 2 && m_text[(size_t)next - 2] == '\r' && m_text[(size_t)next - 1] == '\n';
    return hard ? next - 2 : next;
}

int EditText::LineFromChar(int pos) const {
    // Finds the last line start at or before pos, with negatives treated as 0. A position at a
    // soft break belongs to the later line.
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), std::max(0, pos));
    return (int)(it - m_lines.begin()) - 1;
}

int EditText::MeasureRun(std::string_view run, bool keep) const {
    if (!m_measure)
        return 0;
    // The same bytes are drawn otherwise once the text's kind changes.
    if (m_widthsUtf8 != m_utf8) {
        m_widths.clear();
        m_widthBytes = 0;
        m_widthsUtf8 = m_utf8;
    }
    // Widths are cached by the run's bytes; keep false measures without storing the result.
    auto it = m_widths.find(run);
    if (it != m_widths.end())
        return it->second;
    int width = m_measure(run);
    if (keep) {
        // Bounded: past it the kept widths are forgotten and measured again as they come.
        constexpr size_t kWidthBytes = size_t(16) << 20;
        if (m_widthBytes + run.size() > kWidthBytes) {
            m_widths.clear();
            m_widthBytes = 0;
        }
        m_widthBytes += run.size() + 48;
        m_widths.emplace(std::string(run), width);
    }
    return width;
}

int EditText::Width(int from, int to, bool keep) const {
    if (to <= from)
        return 0;
    auto measure = [&](int a, int b) {
        if (b <= a)
            return 0;
        std::string_view run = std::string_view(m_text).substr((size_t)a, (size_t)(b - a));
        // Without a measure, each character counts 8 pixels.
        return m_measure ? MeasureRun(run, keep) : 8 * CountChars(a, b);
    };
    if (!m_multiLine)
        return measure(from, to);
    // Only multi-line text expands tabs; a tab moves to the next multiple of the tab width.
    // Example: tab width 32 after "ab" measuring 14 gives (14/32+1)*32 = 32, and the rest is
    // measured from there.
    int x = 0, run = from;
    for (int i = from; i < to; ++i) {
        if (m_text[(size_t)i] != '\t')
            continue;
        x += measure(run, i);
        x = (x / m_tabWidth + 1) * m_tabWidth;
        run = i + 1;
    }
    return x + measure(run, to);
}

int EditText::LineWidth(int line) const {
    int start = LineStart(line);
    // A line outside the text has width 0.
    return start < 0 ? 0 : Width(start, LineEnd(line), true);
}

int EditText::XOf(int pos) const {
    int line = LineFromChar(pos);
    int start = LineStart(line);
    // Clamping into the line makes a position inside a trailing CR LF measure as the line's end.
    return Width(start, std::clamp(pos, start, LineEnd(line)));
}

int EditText::CharAtX(int line, int x) const {
    line = std::clamp(line, 0, LineCount() - 1);
    int start = LineStart(line), end = LineEnd(line);
    std::vector<int> stops;
    for (int p = start; p < end; p = NextChar(p))
        stops.push_back(p);
    stops.push_back(end);
    // The last stop at or left of x, then whichever of it and the next is nearer.
    size_t lo = 0, hi = stops.size() - 1;
    // Binary search works because Width never decreases as the stop moves right.
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (Width(start, stops[mid]) <= x)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo + 1 < stops.size()) {
        int left = Width(start, stops[lo]), right = Width(start, stops[lo + 1]);
        // Example: stops measuring 0, 8 and 16 with x = 13 give lo = 1; 13 - 8 = 5 is more than 16
        // - 13 = 3, so the right stop wins. A tie goes to the left stop.
        if (x - left > right - x)
            return stops[lo + 1];
    }
    return stops[lo];
}

// Splits the line at its tabs (multi-line only). Each run carries the x of its start measured from
// the line start, so for "a\tb" with tab width 32 the runs are [0,1) at 0 and [2,3) at 32. Tabs
// belong to no run, and empty runs are skipped.
std::vector<EditText::Run> EditText::Runs(int line) const {
    std::vector<Run> runs;
    int start = LineStart(line), end = LineEnd(line);
    if (start < 0)
        return runs;
    int from = start;
    for (int i = start; i <= end; ++i) {
        if (i < end && (!m_multiLine || m_text[(size_t)i] != '\t'))
            continue;
        if (i > from)
            runs.push_back(Run{from, i, Width(start, from, true)});
        from = i + 1;
    }
    return runs;
}
}  // namespace user
