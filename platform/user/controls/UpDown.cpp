// The "msctls_updown32" class: two arrow buttons moving a position within a range. Each step asks the
// parent through UDN_DELTAPOS (non-zero refuses it), then tells it WM_VSCROLL (or WM_HSCROLL with UDS_HORZ)
// with SB_THUMBPOSITION and the new position; releasing the button ends with SB_ENDSCROLL. A held button
// repeats on a timer, so a driven clock steps it. The up arrow (the right one when horizontal) moves
// towards the range's upper end, whichever way round the range is.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/user/UpDown.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ControlProc.h"

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 400;  // ms before a held button repeats
// The delay in ms between repeats after the first one.
constexpr UINT kRepeat = 100;

// The window's own state lives here, created and driven through ControlWindowProc.
class UpDown : public user::Control {
public:
    explicit UpDown(HWND h) : Control(h, kPaints | kPrints) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // kDecrement is the bottom or left half; kIncrement is the top or right half.
    enum Part { kNone, kDecrement, kIncrement };
    bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
    RECT PartRect(Part part) const;
    Part HitPart(POINT p) const;
    void Paint(HDC dc) override;
    // Moves one step in the direction of `part`; false when the parent refused or nothing moved.
    bool Step(Part part);
    // The bounds are ordered first, so the clamp works either way round: with the default range of
    // 100 down to 0, 150 becomes 100.
    int Clamp(int pos) const { return std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper)); }
    void Tell(int code);
    void SetBuddy(HWND buddy);
    void UpdateBuddy();
    // The position the buddy's text says; false when it is not a number in the range.
    bool ReadBuddy(int& pos) const;
    int Increment() const;
    void EndPress();

    int m_lower = 100;  // the control's own default range runs from 100 down to 0
    int m_upper = 0;
    int m_pos = 0;
    // Only 10 or 16, since UDM_SETBASE refuses any other value.
    int m_base = 10;
    HWND m_buddy = nullptr;
    // Each entry gives the step to use once the button has been held for that many seconds: 1 at
    // once, 5 after 2 s, 20 after 5 s. Increment takes the last entry reached, so the entries must
    // rise in nSec.
    std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
    Part m_pressed = kNone;
    // Set by a press or a key; Increment divides the difference by 1000 to compare it with
    // UDACCEL's whole seconds.
    ULONGLONG m_pressTime = 0;
};

RECT UpDown::PartRect(Part part) const {
    RECT rc;
    GetClientRect(m_h, &rc);
    if (Horizontal()) {
        // The halves split at half the size, rounded down: a width of 15 gives a left half of 0..7
        // and a right half of 7..15.
        int mid = rc.right / 2;
        return part == kDecrement ? RECT{0, 0, mid, rc.bottom} : RECT{mid, 0, rc.right, rc.bottom};
    }
    int mid = rc.bottom / 2;
    return part == kIncrement ? RECT{0, 0, rc.right, mid} : RECT{0, mid, rc.right, rc.bottom};
}

UpDown::Part UpDown::HitPart(POINT p) const {
    // The two halves cover the client area, so kNone means a point outside it, as a captured mouse
    // can report.
    for (Part part : {kDecrement, kIncrement}) {
        RECT r = PartRect(part);
        if (PtInRect(&r, p))
            return part;
    }
    return kNone;
}

void UpDown::Paint(HDC dc) {
    // An empty range draws both arrows disabled.
    bool enabled = IsWindowEnabled(m_h) && m_lower != m_upper;
    bool horz = Horizontal();
    user::DrawArrowButton(dc, PartRect(kDecrement), horz ? user::kArrowLeft : user::kArrowDown,
                          m_pressed == kDecrement, enabled);
    user::DrawArrowButton(dc, PartRect(kIncrement), horz ? user::kArrowRight : user::kArrowUp,
                          m_pressed == kIncrement, enabled);
}

int UpDown::Increment() const {
    // Held for 3 s with the default table: 0 and 2 are reached, 5 is not, giving 5. The std::max
    // keeps an entry with nInc 0 from stopping the steps.
    ULONGLONG held = (PlatformClockNow() - m_pressTime) / 1000;
    int inc = 1;
    for (const UDACCEL& a : m_accel)
        if (held >= a.nSec)
            inc = (int)a.nInc;
    return std::max(1, inc);
}

bool UpDown::Step(Part part) {
    // An empty range sends no notification at all.
    if (m_lower == m_upper)
        return false;
    // The sign points towards m_upper: with the default 100..0, toward is -1, so the up arrow
    // moves the position towards 0.
    int toward = m_upper > m_lower ? 1 : -1;
    int delta = (part == kIncrement ? toward : -toward) * Increment();
    NMUPDOWN nm{};
    nm.iPos = m_pos;
    nm.iDelta = delta;
    // The parent may change iDelta or refuse; it may also destroy the control while being told, in
    // which case nothing more is touched.
    if (Notify(&nm.hdr, UDN_DELTAPOS) || !IsWindow(m_h))
        return false;
    // Done in 64 bits so that a position near the int limits plus a large delta cannot overflow.
    long long next = (long long)m_pos + nm.iDelta;
    int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    if (next < low || next > high) {
        // Wrapping jumps to the far end and does not carry the remainder: in 0..10, position 9
        // plus 5 gives 14, which wraps to 0 (or clamps to 10 without UDS_WRAP).
        if (Style() & UDS_WRAP)
            next = next < low ? high : low;
        else
            next = std::clamp<long long>(next, low, high);
    }
    // At an end without wrapping the position is unchanged, so the buddy is not rewritten and the
    // parent is not told.
    if ((int)next == m_pos)
        return false;
    m_pos = (int)next;
    UpdateBuddy();
    Tell(SB_THUMBPOSITION);
    return true;
}

void UpDown::Tell(int code) {
    HWND parent = GetParent(m_h);
    if (parent)
        SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL,
                    MAKEWPARAM(code, (WORD)(code == SB_THUMBPOSITION ? m_pos : 0)), (LPARAM)m_h);
}

void UpDown::SetBuddy(HWND buddy) {
    // A handle that is no window leaves the control with no buddy.
    m_buddy = IsWindow(buddy) ? buddy : nullptr;
    DWORD style = Style();
    // Without an alignment style the buddy keeps its place and size.
    if (!m_buddy || !(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)))
        return;
    // The control takes the buddy's height and sits on its chosen side, which gives up the width.
    RECT br, mine;
    GetWindowRect(m_buddy, &br);
    GetWindowRect(m_h, &mine);
    HWND parent = GetParent(m_h);
    // The buddy's rectangle goes into the parent's client coordinates for MoveWindow; only the
    // width is taken from the control's own screen rectangle.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&br), 2);
    int width = mine.right - mine.left;
    // A zero width, or one that would use up the whole buddy, falls back to the system scroll bar
    // width.
    if (width <= 0 || width >= br.right - br.left)
        width = GetSystemMetrics(SM_CXVSCROLL);
    // The arrows lie over the buddy's 2-pixel border on that side.
    const int overlap = 2;
    if (style & UDS_ALIGNRIGHT) {
        // A buddy at 0..100 with a width of 16 shrinks to 0..84, and the control goes to 82..98.
        MoveWindow(m_buddy, br.left, br.top, br.right - br.left - width, br.bottom - br.top, TRUE);
        MoveWindow(m_h, br.right - width - overlap, br.top, width, br.bottom - br.top, TRUE);
    } else {
        // A buddy at 0..100 with a width of 16 moves to 16..100, and the control goes to 0..18.
        MoveWindow(m_buddy, br.left + width, br.top, br.right - br.left - width, br.bottom - br.top, TRUE);
        MoveWindow(m_h, br.left, br.top, width + overlap, br.bottom - br.top, TRUE);
    }
}

void UpDown::UpdateBuddy() {
    // The text is written only when the buddy is meant to show the number.
    if (!m_buddy || !(Style() & UDS_SETBUDDYINT))
        return;
    char text[40];
    if (m_base == 16) {
        // Hex prints the bits as unsigned, so -1 appears as 0xFFFFFFFF.
        snprintf(text, sizeof text, "0x%X", (unsigned)m_pos);
    } else {
        char digits[24];
        // The digits are grouped without the sign, which is added back afterwards, so 1234567
        // becomes "1,234,567" and -1234 becomes "-1,234", never "-,1234".
        snprintf(digits, sizeof digits, "%d", std::abs(m_pos));
        std::string s = digits;
        if (!(Style() & UDS_NOTHOUSANDS))
            for (int at = (int)s.size() - 3; at > 0; at -= 3)
                s.insert((size_t)at, ",");
        snprintf(text, sizeof text, "%s%s", m_pos < 0 ? "-" : "", s.c_str());
    }
    SetWindowText(m_buddy, text);
}

bool UpDown::ReadBuddy(int& pos) const {
    CString text = GetWindowTextString(m_buddy);
    std::string digits;
    // Commas and spaces are dropped, so text written by UpdateBuddy reads back; strtol in base 16
    // also accepts the "0x" prefix.
    for (char c : std::string((LPCTSTR)text))
        if (c != ',' && c != ' ')
            digits += c;
    if (digits.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(digits.c_str(), &end, m_base == 16 ? 16 : 10);
    // Trailing characters, or a value outside the range, leave pos untouched.
    if (*end || value < std::min(m_lower, m_upper) || value > std::max(m_lower, m_upper))
        return false;
    pos = (int)value;
    return true;
}

void UpDown::EndPress() {
    if (m_pressed == kNone)
        return;
    // Cleared before ReleaseCapture: the WM_CAPTURECHANGED that follows calls EndPress again,
    // which then returns at once and does not send a second SB_ENDSCROLL.
    m_pressed = kNone;
    KillTimer(m_h, kRepeatTimer);
    if (GetCapture() == m_h)
        ReleaseCapture();
    InvalidateRect(m_h, nullptr, FALSE);
    Tell(SB_ENDSCROLL);
}

LRESULT UpDown::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            if ((Style() & UDS_AUTOBUDDY))
                SetBuddy(GetWindow(m_h, GW_HWNDPREV));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            Part part = HitPart(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (part == kNone || !IsWindowEnabled(m_h))
                return 0;
            if (m_buddy && (Style() & UDS_SETBUDDYINT))
                ReadBuddy(m_pos);
            m_pressed = part;
            m_pressTime = PlatformClockNow();
            SetCapture(m_h);
            InvalidateRect(m_h, nullptr, FALSE);
            Step(part);
            // Step may lead the parent to destroy the control or end the press, so the first
            // repeat is armed only if both are still there.
            if (IsWindow(m_h) && m_pressed != kNone)
                SetTimer(m_h, kRepeatTimer, kFirstRepeat, nullptr);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kRepeatTimer && m_pressed != kNone) {
                // The first firing comes after kFirstRepeat; each later one comes after kRepeat.
                SetTimer(m_h, kRepeatTimer, kRepeat, nullptr);
                POINT p;
                GetCursorPos(&p);
                ScreenToClient(m_h, &p);
                // The step repeats while the pointer stays on the pressed button.
                if (HitPart(p) == m_pressed)
                    Step(m_pressed);
            }
            return 0;
        case WM_LBUTTONUP:
            EndPress();
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining capture; losing capture to another window ends the
            // press.
            if ((HWND)lParam != m_h)
                EndPress();
            return 0;
        case WM_KEYDOWN:
            if ((Style() & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
                // The clock restarts for each key, so a key step always uses the table's entries
                // at 0 seconds: a step of 1 with the defaults.
                m_pressTime = PlatformClockNow();
                Step(wParam == VK_UP ? kIncrement : kDecrement);
                return 0;
            }
            break;
        case WM_GETDLGCODE:
            return (Style() & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
        case WM_ENABLE:
            InvalidateRect(m_h, nullptr, FALSE);
            return 0;
        case UDM_SETRANGE:
            // The low word is the upper end and the high word the lower end, each a signed 16-bit
            // value: MAKELPARAM(10, 0) gives 0..10. The position is clamped without rewriting the
            // buddy or telling the parent.
            m_upper = (short)LOWORD(lParam);
            m_lower = (short)HIWORD(lParam);
            m_pos = Clamp(m_pos);
            InvalidateRect(m_h, nullptr, FALSE);
            return 0;
        case UDM_GETRANGE:
            // Packed in the same order as UDM_SETRANGE, cut to 16 bits.
            return MAKELRESULT(m_upper, m_lower);
        case UDM_SETRANGE32:
            m_lower = (int)wParam;
            m_upper = (int)lParam;
            m_pos = Clamp(m_pos);
            InvalidateRect(m_h, nullptr, FALSE);
            return 0;
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_lower;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_upper;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = m_pos;
            // The position is clamped and shown in the buddy, but the parent is not told.
            m_pos = Clamp(msg == UDM_SETPOS ? (short)LOWORD(lParam) : (int)lParam);
            UpdateBuddy();
            // The 16-bit form returns the old position as a WORD.
            return msg == UDM_SETPOS ? (LRESULT)(WORD)old : old;
        }
        case UDM_GETPOS:
        case UDM_GETPOS32: {
            // With an integer buddy the position is what the buddy says; text that is no number in the
            // range reports an error and leaves the position as it was.
            bool error = false;
            if (m_buddy && (Style() & UDS_SETBUDDYINT))
                error = !ReadBuddy(m_pos);
            if (msg == UDM_GETPOS32) {
                if (lParam)
                    *reinterpret_cast<BOOL*>(lParam) = error;
                return m_pos;
            }
            // The high word is 1 when the buddy's text was not a valid number.
            return MAKELRESULT(m_pos, error ? 1 : 0);
        }
        case UDM_SETBUDDY: {
            HWND old = m_buddy;
            // The buddy keeps its text until a position is set.
            SetBuddy((HWND)wParam);
            return (LRESULT)old;
        }
        case UDM_GETBUDDY:
            // A buddy destroyed since it was set reads as null.
            return (LRESULT)(IsWindow(m_buddy) ? m_buddy : nullptr);
        case UDM_SETACCEL:
            if (!wParam || !lParam)
                return FALSE;
            // wParam entries are copied in the order given, which Increment relies on.
            m_accel.assign(reinterpret_cast<const UDACCEL*>(lParam),
                           reinterpret_cast<const UDACCEL*>(lParam) + wParam);
            return TRUE;
        case UDM_GETACCEL: {
            // wParam points at the caller's capacity: with room for 2 and 3 entries held, 2 are
            // copied and 3 is returned.
            UINT n = std::min<UINT>((UINT)m_accel.size(), wParam ? *reinterpret_cast<UINT*>(wParam) : 0);
            if (lParam)
                std::copy(m_accel.begin(), m_accel.begin() + n, reinterpret_cast<UDACCEL*>(lParam));
            return (LRESULT)m_accel.size();
        }
        case UDM_SETBASE: {
            // Any other base is refused with 0 and the base stays as it was.
            if (wParam != 10 && wParam != 16)
                return 0;
            int old = m_base;
            m_base = (int)wParam;
            // The buddy's text is rewritten in the new base.
            UpdateBuddy();
            return old;
        }
        case UDM_GETBASE:
            return m_base;
        default:
            break;
    }
    return Default(msg, wParam, lParam);
}
}  // namespace

void user::RegisterUpDownClass() {
    // Both halves depend on the client size, so any resize repaints the whole control.
    RegisterControlClass(UPDOWN_CLASS, user::ControlWindowProc<UpDown>, CS_HREDRAW | CS_VREDRAW);
}
