// The drop-down list "ComboLBox", and dropping and closing it from the combo box.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/ListBox.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ComboBoxControl.h"

namespace user::combo {

// Maps a client point to an item by whole rows from m_top: with m_top 5 and rows 16 high, y = 40
// gives 5 + 2 = 7. It gives -1 outside the client area, below the last item or without a combo.
int ComboList::ItemAt(POINT p) const {
    RECT rc;
    GetClientRect(m_h, &rc);
    if (!m_combo || !PtInRect(&rc, p))
        return -1;
    int i = m_combo->m_top + p.y / std::max(1, m_combo->ItemHeight());
    return i < (int)m_combo->Items().size() ? i : -1;
}

void ComboList::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    // The list asks its combo box, which passes the request on to its parent.
    HBRUSH bg = m_combo ? (HBRUSH)SendMessage(m_combo->Handle(), WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)m_h)
                        : user::ControlColor(m_h, dc, WM_CTLCOLORLISTBOX);
    // The window brush is used when the colour message answers no brush.
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
    if (!m_combo)
        return;
    HGDIOBJ old = SelectObject(dc, m_combo->Font());
    SetBkMode(dc, TRANSPARENT);
    int h = m_combo->ItemHeight();
    const auto& items = m_combo->Items();
    // Rows are drawn from m_top until they pass the bottom or the items run out; the highlight
    // marks m_hot, the item under the mouse or the keys, not the committed selection.
    for (int i = m_combo->m_top, y = 0; i < (int)items.size() && y < rc.bottom; ++i, y += h) {
        RECT r{0, y, rc.right, y + h};
        bool hot = i == m_combo->m_hot;
        if (hot)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
        DrawText(dc, items[(size_t)i].text.c_str(), (int)items[(size_t)i].text.size(), &t,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The combo's font is taken out again so the DC is left with the font it came with.
    SelectObject(dc, old);
}

// m_tracking is true while the modal scroll bar tracking runs, so the capture change it causes
// does not close the list; the capture is taken back afterwards if the list still exists and is
// still dropped.
void ComboList::TrackScrollBar(POINT screen) {
    m_tracking = true;
    TrackWindowScrollBar(m_h, HTVSCROLL, screen);
    m_tracking = false;
    if (IsWindow(m_h) && m_combo && m_combo->Dropped())
        SetCapture(m_h);
}

std::optional<LRESULT> ComboList::MouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MOUSEACTIVATE:
            // A click on the list never activates it, so the window that holds the combo stays
            // active.
            return MA_NOACTIVATE;
        case WM_MOUSEMOVE: {
            // Only real items become hot; moving off the items leaves the last hot item marked.
            int i = ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (m_combo && i >= 0 && i != m_combo->m_hot) {
                m_combo->m_hot = i;
                InvalidateRect(m_h, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT rc;
            GetClientRect(m_h, &rc);
            if (!PtInRect(&rc, p) && m_combo) {
                POINT screen = p;
                ClientToScreen(m_h, &screen);
                // Only the left button works the list's scroll bar.
                if (msg != WM_RBUTTONDOWN && WindowScrollHitTest(m_h, screen) == HTVSCROLL) {
                    TrackScrollBar(screen);
                    return 0;
                }
                // A press anywhere else dismisses the list; the press itself goes no further.
                SendMessage(m_combo->Handle(), kCloseUpMessage, FALSE, -1);
                return 0;
            }
            int i = ItemAt(p);
            // A press inside marks the item; the choice is made on the release.
            if (m_combo && i >= 0) {
                m_combo->m_hot = i;
                InvalidateRect(m_h, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            // A release outside is the end of the press that opened the list: it stays open.
            int i = ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // A release over an item closes the list with that item accepted.
            if (m_combo && i >= 0)
                SendMessage(m_combo->Handle(), kCloseUpMessage, TRUE, i);
            return 0;
        }
        case WM_MOUSEWHEEL:
            if (m_combo)
                m_combo->SetTop(m_combo->m_top - 3 * ((int)(short)HIWORD(wParam) / 120));
            return 0;
        case WM_VSCROLL: {
            if (!m_combo)
                return 0;
            int rows = m_combo->VisibleRows(), top = m_combo->m_top;
            // last is the top index that shows the final page: 20 items in 8 rows give 12. Steps
            // are one row and a page is one row less than the rows shown, so one row stays in
            // view.
            int last = std::max(0, (int)m_combo->Items().size() - rows);
            if (ScrollTarget(LOWORD(wParam), top, 1, std::max(1, rows - 1), last, m_h, top, SB_VERT))
                m_combo->SetTop(top);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture to another window (a menu, a dialog) ends the drop-down; the list's own
            // scroll bar takes it for a while.
            if (!m_tracking && (HWND)lParam != m_h && m_combo && IsWindowVisible(m_h))
                SendMessage(m_combo->Handle(), kCloseUpMessage, FALSE, -1);
            return 0;
        default:
            return std::nullopt;
    }
}

// Answers LB_ messages from the combo's items; the item reads and searches are sent to the combo
// window as their CB_ counterparts, so the combo's own handling answers them.
std::optional<LRESULT> ComboList::ListMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_combo)
        return msg == LB_GETCOUNT ? 0 : LB_ERR;
    HWND combo = m_combo->Handle();
    int count = (int)m_combo->Items().size();
    int h = std::max(1, m_combo->ItemHeight());
    switch (msg) {
        case LB_GETCOUNT:
            return count;
        case LB_GETTEXT:
            return SendMessage(combo, CB_GETLBTEXT, wParam, lParam);
        case LB_GETTEXTLEN:
            return SendMessage(combo, CB_GETLBTEXTLEN, wParam, lParam);
        case LB_GETITEMDATA:
            return SendMessage(combo, CB_GETITEMDATA, wParam, lParam);
        case LB_SETITEMDATA:
            return SendMessage(combo, CB_SETITEMDATA, wParam, lParam);
        case LB_FINDSTRING:
            return SendMessage(combo, CB_FINDSTRING, wParam, lParam);
        case LB_FINDSTRINGEXACT:
            return SendMessage(combo, CB_FINDSTRINGEXACT, wParam, lParam);
        case LB_GETITEMHEIGHT:
            return h;
        case LB_GETCURSEL:
        case LB_GETCARETINDEX:
            // While dropped, the current item is the one being moved over; otherwise it is the
            // committed selection.
            return m_combo->Dropped() ? m_combo->m_hot : m_combo->Selection();
        case LB_SETCURSEL:
            if ((int)wParam < 0 || (int)wParam >= count)
                return LB_ERR;
            m_combo->m_hot = (int)wParam;
            // Scrolls only when the item is out of view, and then makes it the top row.
            if ((int)wParam < m_combo->m_top || (int)wParam >= m_combo->m_top + m_combo->VisibleRows())
                m_combo->SetTop((int)wParam);
            InvalidateRect(m_h, nullptr, FALSE);
            return (LRESULT)wParam;
        case LB_GETTOPINDEX:
            return m_combo->m_top;
        case LB_SETTOPINDEX:
            // On an empty list index 0 is still accepted.
            if ((int)wParam < 0 || (int)wParam >= std::max(1, count))
                return LB_ERR;
            m_combo->SetTop((int)wParam);
            return LB_OKAY;
        case LB_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || (int)wParam < 0 || (int)wParam >= count)
                return LB_ERR;
            RECT rc;
            GetClientRect(m_h, &rc);
            // Items above m_top get a negative y and items below the visible rows lie past the
            // client area.
            int y = ((int)wParam - m_combo->m_top) * h;
            *out = RECT{0, y, rc.right, y + h};
            return LB_OKAY;
        }
        case LB_ITEMFROMPOINT: {
            int y = GET_Y_LPARAM(lParam);
            RECT rc;
            GetClientRect(m_h, &rc);
            // The index is clamped into the items and the high word is 1 for a point outside the
            // client area: with m_top 0, y = -5 gives -1, clamped to 0 and marked outside.
            int i = std::clamp(m_combo->m_top + (y < 0 ? -1 : y / h), 0, std::max(0, count - 1));
            bool outside = !PtInRect(&rc, POINT{GET_X_LPARAM(lParam), y});
            return MAKELONG(i, outside ? 1 : 0);
        }
        default:
            return std::nullopt;
    }
}

LRESULT ComboList::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
            // MakeList passes the Combo as the create parameter.
            m_combo = static_cast<Combo*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
            break;
        case WM_DESTROY:
            // The combo is told its list is gone; m_combo is cleared so any later message sees no
            // combo.
            if (m_combo)
                m_combo->ListGone();
            m_combo = nullptr;
            break;
        default:
            // The LB_ range goes to ListMessage and everything else to MouseMessage; a message
            // neither handles falls to Default.
            if (std::optional<LRESULT> r = msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT
                                               ? ListMessage(msg, wParam, lParam)
                                               : MouseMessage(msg, wParam, lParam))
                return *r;
            break;
    }
    return Default(msg, wParam, lParam);
}

int Combo::VisibleRows() const {
    // Rows fitting in the dropped height less the field and a 2-pixel border, at least one and at
    // most the item count: 150 high with a 22 field and 16-pixel items gives (150 - 22 - 2) / 16 =
    // 7, or 3 with only 3 items.
    int rows = (m_droppedHeight - m_fieldHeight - 2) / std::max(1, m_itemHeight);
    return std::max(1, std::min(rows, std::max(1, (int)m_items.size())));
}

void Combo::SetTop(int top) {
    int rows = VisibleRows();
    // The top is clamped so the last page is full: 10 items in 7 rows allow a top of at most 3.
    m_top = std::clamp(top, 0, std::max(0, (int)m_items.size() - rows));
    if (!m_list)
        return;
    // The scroll bar position is set only while a scroll-barred list is dropped; PlaceList sets it
    // on dropping.
    if (m_listScroll && m_dropped)
        SetScrollPos(m_list, SB_VERT, m_top, TRUE);
    InvalidateRect(m_list, nullptr, FALSE);
}

void Combo::EnsureListShows(int item) {
    int rows = VisibleRows();
    // -1 (no item) leaves the scroll alone.
    if (item < 0)
        return;
    // The list scrolls as little as it can: top 0 with 7 rows and item 9 gives top 3, so item 9 is
    // the last row.
    if (item < m_top)
        SetTop(item);
    else if (item >= m_top + rows)
        SetTop(item - rows + 1);
}

void Combo::PlaceList() {
    RECT wr;
    GetWindowRect(m_h, &wr);
    int width = std::max<int>(wr.right - wr.left, m_droppedWidth);
    int rows = VisibleRows();
    // The 2 pixels are the list's border.
    int height = rows * m_itemHeight + 2;
    int y = wr.top + m_fieldHeight;
    // Below the field when it fits on the screen, else above it.
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && wr.top - height >= 0)
        y = wr.top - height;
    // HWND_TOPMOST with SWP_NOACTIVATE lays the list over other windows without taking the
    // activation.
    SetWindowPos(m_list, HWND_TOPMOST, wr.left, y, width, height, SWP_NOACTIVATE);
    if (m_listScroll) {
        // The bar shows while the items exceed the rows (a page of them leaves nothing to scroll).
        SCROLLINFO si{sizeof si,  SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,          std::max(0, (int)m_items.size() - 1),
                      (UINT)rows, m_top,
                      0};
        SetScrollInfo(m_list, SB_VERT, &si, TRUE);
    }
}

void Combo::MakeList() {
    // A child-styled window of the desktop, owned by nobody, with the list's id: it lies over every window
    // without being one of the combo's children, and never takes the activation.
    m_list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_COMBOLBOX, nullptr,
                            WS_CHILD | WS_BORDER | (m_listScroll ? WS_VSCROLL : 0), 0, 0, 10, 10,
                            GetDesktopWindow(), (HMENU)(UINT_PTR)kListId, nullptr, this);
    // The combo hears of its list's creation as a parent does, so a subclass of the combo can take the
    // list over.
    if (m_list)
        SendMessage(m_h, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, kListId), (LPARAM)m_list);
}

// Does nothing when the state is already the asked one or for a simple combo, whose list is always
// shown; closing goes through CloseUp as a cancel.
void Combo::Drop(bool show) {
    if (show == m_dropped || Kind() == CBS_SIMPLE)
        return;
    if (!show) {
        CloseUp(false, -1);
        return;
    }
    Command(CBN_DROPDOWN);
    // The parent handles CBN_DROPDOWN before the list shows and may destroy the combo meanwhile.
    if (!IsWindow(m_h))
        return;
    // The list is made on the first drop and made again if it was destroyed.
    if (!IsWindow(m_list))
        MakeList();
    if (!m_list)
        return;
    SendMessage(m_list, WM_SETFONT, (WPARAM)m_font, FALSE);
    m_dropped = true;
    // Dropping starts the hot item at the selection, so the keys and the mouse move from there.
    m_hot = m_sel;
    // The selected item comes first where the items below it fill the rows.
    SetTop(m_sel >= 0 ? m_sel : 0);
    PlaceList();
    ShowWindow(m_list, SW_SHOWNA);
    // With the capture, every mouse message comes to the list, which is how a press outside it
    // closes it.
    SetCapture(m_list);
    InvalidateRect(m_h, nullptr, FALSE);
}

// Does nothing unless dropped. m_dropped is cleared first: releasing the capture makes the list
// send kCloseUpMessage again, and that second call returns here at once.
void Combo::CloseUp(bool ok, int chosen) {
    if (!m_dropped)
        return;
    m_dropped = false;
    HWND list = m_list;
    if (GetCapture() == list)
        ReleaseCapture();
    ShowWindow(list, SW_HIDE);
    InvalidateRect(m_h, nullptr, FALSE);
    // The focus comes back to the combo (its edit) if the list's clicks took it away.
    if (!FocusInside() && IsWindowVisible(m_h))
        SetFocus(m_edit ? m_edit : m_h);
    // The handle is kept because a notification handler may destroy the combo, after which its
    // members must not be used.
    HWND self = m_h;
    if (ok && chosen >= 0 && chosen != m_sel) {
        Select(chosen);
        Command(CBN_SELCHANGE);
        if (!IsWindow(self))
            return;
    } else if (ok && chosen >= 0 && m_edit) {
        Select(chosen);  // the edit shows the item again even when the selection stayed
    }
    // The notifications come in this order: CBN_SELCHANGE when the selection changed, then
    // CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_CLOSEUP unless the window is gone by then.
    Command(ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (IsWindow(self))
        Command(CBN_CLOSEUP);
}
}  // namespace user::combo
