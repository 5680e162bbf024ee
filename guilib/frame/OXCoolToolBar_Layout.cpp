// The cool tool bar's own layout: rows wrapped at separators, sizes from the buttons, and the
// buttons written back into the control only where the layout changed them.
#include <algorithm>
#include <vector>

#include "guilib/frame/OXCoolToolBar.h"
#include "platform/framework/bars/DockBar.h"

namespace {
constexpr int kMaxLength = 32767;

bool Hidden(const TBBUTTON& b) {
    return (b.fsState & TBSTATE_HIDDEN) != 0;
}
bool Separator(const TBBUTTON& b) {
    return (b.fsStyle & TBSTYLE_SEP) != 0;
}
}  // namespace

// The two flags become layout-mode bits, and a length of -1 tells CalcLayout that no length was
// asked for, so the size follows from the dock or floating state alone.
SIZE COXCoolToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    return CalcLayout((stretch ? LM_STRETCH : 0) | (horz ? LM_HORZ : 0), -1);
}

SIZE COXCoolToolBar::CalcDynamicLayout(int length, DWORD mode) {
    // A plain request for a dock edge, with no length and neither an MRU width nor a commit, takes
    // the fixed path. For example, LM_HORZDOCK|LM_STRETCH with length -1 becomes
    // CalcLayout(LM_STRETCH|LM_HORZ, -1), so the dock bits themselves are dropped. Every other
    // request reaches CalcLayout unchanged.
    if (length == -1 && !(mode & (LM_MRUWIDTH | LM_COMMIT)) && (mode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
    return CalcLayout(mode, length);
}

// Gives the horizontal room a non-separator item takes. It starts from the control's common button
// width. An autosize button uses its own item rectangle when the control reports one, and
// otherwise keeps the common width. A drop-down button adds m_nDropDownArrowWidth unless the bar
// uses old controls and is flat.
int COXCoolToolBar::ButtonAdvance(const TBBUTTON& button, int index) {
    SIZE size = GetToolBarCtrl().GetButtonSize();
    int width = (int)size.cx;
    if (button.fsStyle & TBSTYLE_AUTOSIZE) {
        RECT r{};
        if (GetToolBarCtrl().GetItemRect(index, &r))
            width = (int)(r.right - r.left);
    } else if ((button.fsStyle & TBSTYLE_DROPDOWN) && IsDropDownArrow()) {
        // On old, non-flat controls the arrow is measured before m_nDropDownArrowWidth is read
        // below.
        if (OldControls() && !IsFlat())
            MeasureDropDownArrow();
        if (!(OldControls() && IsFlat()))
            width += m_nDropDownArrowWidth;
    }
    return width;
}

// Wraps greedily and returns the row count. All wrap flags are cleared first, so the result
// depends only on width. When an item would cross the width, the break goes on the last visible
// plain separator of the current row, or else on the nearest earlier visible item that is not a
// window-hosting separator. Scanning then restarts after the break with x at 0. For example, at
// width 50 with 23-wide buttons, button 2 reaches 69, so button 1 gets the wrap and the rows hold
// two buttons each.
int COXCoolToolBar::WrapToolBar(TBBUTTON* buttons, int count, int width) {
    int wraps = 0;
    int x = 0;
    for (int i = 0; i < count; ++i)
        buttons[i].fsState &= (BYTE)~TBSTATE_WRAP;
    for (int i = 0; i < count; ++i) {
        if (Hidden(buttons[i]))
            continue;
        int advance = Separator(buttons[i]) ? buttons[i].iBitmap : ButtonAdvance(buttons[i], i);
        // The first item of a row has nothing before it to break on, so it is placed even when it
        // alone is wider than width. Width 0 therefore gives one item per row.
        if (x + advance > width) {
            int found = -1;
            // The last visible plain separator of this row; a separator with an id hosts a window.
            for (int j = i; j >= 0 && !(buttons[j].fsState & TBSTATE_WRAP); --j) {
                if (Separator(buttons[j]) && buttons[j].idCommand == 0 && !Hidden(buttons[j])) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                for (int j = i - 1; j >= 0 && !(buttons[j].fsState & TBSTATE_WRAP); --j) {
                    if (Hidden(buttons[j]) || (Separator(buttons[j]) && buttons[j].idCommand != 0))
                        continue;
                    found = j;
                    break;
                }
            }
            if (found >= 0) {
                buttons[found].fsState |= TBSTATE_WRAP;
                ++wraps;
                x = 0;
                // Setting i to found makes the loop's ++i restart at the first item of the new
                // row.
                i = found;
                continue;
            }
        }
        x += advance;
    }
    return wraps + 1;
}

// Measures the layout that the wrap flags describe. Every row is the common button height tall,
// and separators add their iBitmap width. The size is the furthest right and bottom any visible
// item reaches, plus m_nIndent on the width.
SIZE COXCoolToolBar::CalcSize(TBBUTTON* buttons, int count) {
    SIZE button = GetToolBarCtrl().GetButtonSize();
    int cy = (int)button.cy;
    SIZE size{0, 0};
    int x = 0, y = 0;
    BOOL fullGap = IsFlat() && !OldControls();
    for (int i = 0; i < count; ++i) {
        const TBBUTTON& b = buttons[i];
        if (Hidden(b))
            continue;
        int advance;
        int gap = 0;
        if (Separator(b)) {
            advance = b.iBitmap;
            // Below a wrapping separator the next row is pushed down by a gap. It is the full
            // separator width on flat, new controls and otherwise two thirds of it, for example 8
            // * 2 / 3 = 5. With cy 22, the next row then starts at y 27.
            gap = fullGap ? b.iBitmap : b.iBitmap * 2 / 3;
            // A separator that ends a row adds its gap to the height but not its width to cx.
            if (b.fsState & TBSTATE_WRAP) {
                size.cy = std::max<LONG>(size.cy, y + cy + gap);
            } else {
                size.cx = std::max<LONG>(size.cx, x + advance);
                size.cy = std::max<LONG>(size.cy, y + cy);
            }
        } else {
            advance = ButtonAdvance(b, i);
            size.cx = std::max<LONG>(size.cx, x + advance);
            size.cy = std::max<LONG>(size.cy, y + cy);
        }
        x += advance;
        if (b.fsState & TBSTATE_WRAP) {
            x = 0;
            y += cy + (Separator(b) ? gap : 0);
        }
    }
    size.cx += m_nIndent;
    return size;
}

// A horizontal bar gets the narrowest width that still needs no more rows than length does.
// Bisection keeps high at a width that meets the row count and raises low otherwise. If low and
// mid meet without a match, the wrap at high is applied again.
void COXCoolToolBar::SizeToolBar(TBBUTTON* buttons, int count, int length, BOOL vertical) {
    if (!vertical) {
        int low = 0, high = length;
        int target = WrapToolBar(buttons, count, high);
        int current = WrapToolBar(buttons, count, low);
        if (current != target) {
            while (low < high) {
                int mid = (low + high) / 2;
                current = WrapToolBar(buttons, count, mid);
                if (current == target) {
                    high = mid;
                } else {
                    if (low == mid) {
                        WrapToolBar(buttons, count, high);
                        break;
                    }
                    low = mid;
                }
            }
        }
        SIZE size = CalcSize(buttons, count);
        // The final wraps come from the measured width, so the flags match the size that CalcSize
        // reports.
        WrapToolBar(buttons, count, (int)size.cx);
        return;
    }
    // For a vertical bar, length is a height. The tallest layout (width 0, one item per row) and
    // the shortest (kMaxLength) bound a bisection on width that seeks the height length.
    WrapToolBar(buttons, count, 0);
    SIZE smallest = CalcSize(buttons, count);
    WrapToolBar(buttons, count, kMaxLength);
    SIZE largest = CalcSize(buttons, count);
    while (smallest.cx < largest.cx) {
        int mid = (int)(smallest.cx + largest.cx) / 2;
        WrapToolBar(buttons, count, mid);
        SIZE middle = CalcSize(buttons, count);
        if (length < middle.cy) {
            // A midpoint that measures the same as smallest makes no progress, so the widest
            // layout is taken and the search ends.
            if (smallest.cx == middle.cx && smallest.cy == middle.cy) {
                WrapToolBar(buttons, count, (int)largest.cx);
                return;
            }
            smallest = middle;
        } else if (length > middle.cy) {
            largest = middle;
        } else {
            return;
        }
    }
}

// Copies the computed buttons back into the control by index, because of TBIF_BYINDEX. Items the
// control cannot report, or whose id, image, state, style and data already match, are skipped, so
// only changed items are rewritten and repainted.
void COXCoolToolBar::WriteButtons(const TBBUTTON* buttons, int count) {
    for (int i = 0; i < count; ++i) {
        TBBUTTON now{};
        if (!GetToolBarCtrl().GetButton(i, &now))
            continue;
        const TBBUTTON& want = buttons[i];
        if (now.idCommand == want.idCommand && now.iBitmap == want.iBitmap && now.fsState == want.fsState &&
            now.fsStyle == want.fsStyle && now.dwData == want.dwData)
            continue;
        TBBUTTONINFO info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE | TBIF_LPARAM;
        info.idCommand = want.idCommand;
        info.iImage = want.iBitmap;
        info.fsState = want.fsState;
        info.fsStyle = want.fsStyle;
        info.lParam = want.dwData;
        GetToolBarCtrl().SetButtonInfo((UINT)i, &info);
        // A change to separator style or separator width can shift every later item, so the whole
        // bar is repainted. Any other change repaints only that item's rectangle, read after the
        // update.
        bool separatorChanged = ((now.fsStyle ^ want.fsStyle) & TBSTYLE_SEP) != 0 ||
                                (Separator(want) && now.iBitmap != want.iBitmap);
        if (separatorChanged) {
            Invalidate();
        } else {
            RECT r{};
            if (GetToolBarCtrl().GetItemRect(i, &r))
                ::InvalidateRect(m_hWnd, &r, TRUE);
        }
    }
}

// Works on a local copy of the control's buttons. It sets wrap flags by mode and style, measures
// the result, and writes it back only for a commit or for a docked bar's own orientation. It then
// turns the button extent into the bar's size and floors it at the base class's fixed layout. With
// no window, and so no buttons, the size starts from 0.
SIZE COXCoolToolBar::CalcLayout(DWORD mode, int length) {
    SIZE size{0, 0};
    int count = m_hWnd ? (int)SendMessage(TB_BUTTONCOUNT) : 0;
    if (count > 0) {
        std::vector<TBBUTTON> buttons((size_t)count);
        for (int i = 0; i < count; ++i)
            GetToolBarCtrl().GetButton(i, &buttons[(size_t)i]);
        TBBUTTON* data = buttons.data();
        // A fixed-size bar keeps the wraps the control already has.
        if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
            BOOL dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
            // The first matching case wins. An MRU width lays the bar out at its last floating
            // width. A horizontal dock gets a single row, and a vertical dock gets one item per
            // row. A drag length gets the inside margin of its direction added, so that length
            // counts the borders. Otherwise horizontal means one row and vertical means one
            // column.
            if (dynamic && (mode & LM_MRUWIDTH)) {
                SizeToolBar(data, count, m_nMRUWidth);
            } else if (dynamic && (mode & LM_HORZDOCK)) {
                SizeToolBar(data, count, kMaxLength);
            } else if (dynamic && (mode & LM_VERTDOCK)) {
                SizeToolBar(data, count, 0);
            } else if (dynamic && length != -1) {
                RECT inside{0, 0, 0, 0};
                CalcInsideRect(inside, (mode & LM_HORZ) != 0);
                BOOL vertical = (mode & LM_LENGTHY) != 0;
                int margin = vertical ? (int)(inside.bottom - inside.top) : (int)(inside.right - inside.left);
                SizeToolBar(data, count, length + margin, vertical);
            } else if (dynamic && (m_dwStyle & CBRS_FLOATING)) {
                SizeToolBar(data, count, m_nMRUWidth);
            } else {
                SizeToolBar(data, count, (mode & LM_HORZ) ? kMaxLength : 0);
            }
            // Docked at the left or right edge: one column when the edge is long enough, else as many
            // columns as it takes to show every button within the edge's length.
            const bool upright = length == -1 && !(mode & (LM_HORZ | LM_HORZDOCK | LM_MRUWIDTH | LM_LENGTHY)) &&
                                 m_pDockBar && !(m_pDockBar->m_dwStyle & CBRS_ORIENT_HORZ) &&
                                 !(m_dwStyle & CBRS_FLOATING);
            // m_nDockedRoom plus the vertical inside margin is the height available. A single
            // column taller than that is re-sized vertically toward that height.
            if (upright && m_nDockedRoom > 0) {
                RECT inside{0, 0, 0, 0};
                CalcInsideRect(inside, FALSE);
                const int room = m_nDockedRoom + (int)(inside.bottom - inside.top);
                if (CalcSize(data, count).cy > room)
                    SizeToolBar(data, count, room, TRUE);
            }
        }
        size = CalcSize(data, count);
        // A docked bar's layout for its own edge is the one it shows: its buttons take its rows at once (a
        // bar docked at the left or right edge wraps after every button), or the control keeps them in the
        // rows of the shape it had before and shows what fits.
        const bool horzAsked = (mode & (LM_HORZ | LM_HORZDOCK)) != 0;
        if (!(mode & LM_COMMIT) && !(mode & (LM_MRUWIDTH | LM_LENGTHY)) && length == -1 && m_pDockBar &&
            !(m_dwStyle & CBRS_FLOATING) && horzAsked == ((m_dwStyle & CBRS_ORIENT_HORZ) != 0))
            WriteButtons(data, count);
        // Each window-hosting separator's item rectangle is recorded in screen coordinates before
        // the write. Afterwards each window is moved by the same offset its item moved, and its
        // size is kept. Items with no child window, or with no rectangle after the write, are left
        // alone.
        if (mode & LM_COMMIT) {
            // Windows hosted over separators move with their items.
            struct Hosted {
                int index;
                int id;
                RECT before;
            };
            std::vector<Hosted> hosted;
            for (int i = 0; i < count; ++i) {
                if (Separator(data[i]) && data[i].idCommand != 0) {
                    RECT r{};
                    GetToolBarCtrl().GetItemRect(i, &r);
                    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
                    hosted.push_back(Hosted{i, data[i].idCommand, r});
                }
            }
            // A floating, dynamic bar remembers the committed width as its MRU width for later
            // LM_MRUWIDTH requests.
            if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
                m_nMRUWidth = (int)size.cx;
            WriteButtons(data, count);
            for (const Hosted& h : hosted) {
                HWND child = ::GetDlgItem(m_hWnd, h.id);
                RECT after{};
                if (!child || !GetToolBarCtrl().GetItemRect(h.index, &after))
                    continue;
                ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&after), 2);
                RECT wr{};
                ::GetWindowRect(child, &wr);
                POINT p{wr.left + (after.left - h.before.left), wr.top + (after.top - h.before.top)};
                ::ScreenToClient(m_hWnd, &p);
                ::SetWindowPos(child, nullptr, p.x, p.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
            }
        }
    } else if (m_hWnd) {
        // With no buttons, the size is one button. When docked, it is halved along the orientation
        // asked for.
        size = GetToolBarCtrl().GetButtonSize();
        if (!(m_dwStyle & CBRS_FLOATING)) {
            if (mode & (LM_HORZ | LM_HORZDOCK))
                size.cx /= 2;
            else
                size.cy /= 2;
        }
    }
    // The borders, gripper and margins of the orientation laid out: a vertical bar's gripper lies above
    // its first button.
    RECT inside{0, 0, 0, 0};
    // CalcInsideRect shrinks the empty rectangle, so its width and height come out negative, and
    // subtracting them adds the borders. For example, margins of 2 on each side give a width of
    // -4, which adds 4 to cx.
    CalcInsideRect(inside, (mode & (LM_HORZ | LM_HORZDOCK)) != 0);
    size.cx -= inside.right - inside.left;
    size.cy -= inside.bottom - inside.top;
    SIZE fixed = CControlBar::CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
    size.cx = std::max(size.cx, fixed.cx);
    size.cy = std::max(size.cy, fixed.cy);
    return size;
}

// Starts from the base class insets. A bar with an icon reserves the small-icon size plus 2 on its
// leading edge: left when horizontal, top when vertical. The margins reported by
// AdjustNonClientRect are then taken off each side. The const_cast lets this const method call
// AdjustNonClientRect.
void COXCoolToolBar::CalcInsideRect(RECT& rect, BOOL horz) const {
    CControlBar::CalcInsideRect(rect, horz);
    if (m_hIcon) {
        if (horz)
            rect.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rect.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    RECT margins{0, 0, 0, 0};
    const_cast<COXCoolToolBar*>(this)->AdjustNonClientRect(margins, horz ? 2 : 0);
    rect.left += margins.left;
    rect.top += margins.top;
    rect.right -= margins.right;
    rect.bottom -= margins.bottom;
}
