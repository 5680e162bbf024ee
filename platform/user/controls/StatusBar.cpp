// The "msctls_statusbar32" class: a row of sunken parts along the bottom of the parent, each with a text
// (tabs split it into left, centred and right pieces), an optional icon, or drawn by the parent
// (SBT_OWNERDRAW through WM_DRAWITEM); a simple mode with one part; a size grip.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/StatusBar.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ControlProc.h"

namespace {
// The most parts SB_SETPARTS accepts; larger counts are refused.
constexpr int kMaxParts = 256;
// kBorderY insets every part from the top; kBetween is the gap between one part's right edge and
// the next part's left.
constexpr int kBorderX = 0, kBorderY = 2, kBetween = 2;  // what SB_GETBORDERS reports
constexpr int kGripSize = 13;

// One part of the bar. For owner-drawn parts, text is kept empty and data carries the lParam given
// to SB_SETTEXT.
struct Part {
    int right = -1;  // client x of the right edge, -1: the end of the bar
    std::string text;
    UINT type = 0;  // SBT_ bits
    LPARAM data = 0;  // owner-drawn parts
    HICON icon = nullptr;
    std::string tip;
};

class StatusBar : public user::Control {
public:
    // The bar starts with one part whose right is −1, so it spans the whole width.
    explicit StatusBar(HWND h) : Control(h, kPaints | kPrints | kKeepsFont) { m_parts.resize(1); }
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    HFONT Font() const { return m_font ? m_font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }
    // Only the low byte is an index; the high byte of SB_SETTEXT's wParam carries SBT_ bits.
    // SB_SIMPLEID selects the simple part, and an index past the last part gives nullptr.
    Part* PartAt(WPARAM index) {
        int i = (int)(index & 0xFF);
        if (i == SB_SIMPLEID)
            return &m_simple;
        return i < (int)m_parts.size() ? &m_parts[(size_t)i] : nullptr;
    }
    int Height() const;
    void Reposition();
    RECT PartRect(int i) const;
    bool Grip() const;
    void Paint(HDC dc) override;
    void DrawPart(HDC dc, const Part& part, RECT rc, int index);

    std::vector<Part> m_parts;
    Part m_simple;
    bool m_isSimple = false;
    int m_minHeight = 0;
    COLORREF m_background = CLR_DEFAULT;
    bool m_inSize = false;
};

// The inner height is the taller of the font and a small icon, plus 2 for the edge. It is raised
// to m_minHeight, then the top and bottom borders are added. For example, font 13 and icon 16 give
// 18 + 4 = 22.
int StatusBar::Height() const {
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    int inner = std::max((int)tm.tmHeight, GetSystemMetrics(SM_CYSMICON)) + 2;  // a sunken edge round the text
    return std::max(m_minHeight, inner) + 2 * kBorderY;
}

// Along the bottom (or top) of the parent, its whole width, unless the styles keep the bar where it is.
void StatusBar::Reposition() {
    DWORD style = Style();
    HWND parent = GetParent(m_h);
    // SetWindowPos below sends WM_SIZE, which calls Reposition again; m_inSize stops that nested
    // call.
    if (!parent || (style & CCS_NORESIZE) || m_inSize)
        return;
    RECT pc, rc;
    GetClientRect(parent, &pc);
    GetWindowRect(m_h, &rc);
    // The window rectangle is converted from screen to parent-client coordinates, so kept x and y
    // values are in the same space SetWindowPos expects.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    int h = Height();
    int x = rc.left, y = rc.top, w = rc.right - rc.left;
    if (!(style & CCS_NOPARENTALIGN)) {
        x = 0;
        w = pc.right;
        if (!(style & CCS_NOMOVEY))
            y = (style & CCS_BOTTOM) == CCS_TOP ? 0 : pc.bottom - h;
    }
    m_inSize = true;
    SetWindowPos(m_h, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    m_inSize = false;
}

// No grip is shown when the top-level ancestor is maximized, since it cannot be resized then.
bool StatusBar::Grip() const {
    if (!(Style() & SBARS_SIZEGRIP))
        return false;
    HWND parent = GetParent(m_h);
    return !parent || !IsZoomed(GetAncestor(parent, GA_ROOT));
}

// Each part starts kBetween past the previous part's right edge, where −1 means the client's
// right. For example, rights {100, 200, −1} in a 400 px bar give part 2 the span 202..400. A right
// edge left of its start gives an empty rectangle. Simple mode ignores i and returns the whole
// bar.
RECT StatusBar::PartRect(int i) const {
    RECT client;
    GetClientRect(m_h, &client);
    if (m_isSimple)
        return RECT{kBorderX, kBorderY, client.right, client.bottom};
    int left = kBorderX;
    for (int k = 0; k < i; ++k) {
        int r = m_parts[(size_t)k].right;
        left = (r < 0 ? client.right : r) + kBetween;
    }
    int right = m_parts[(size_t)i].right;
    if (right < 0)
        right = client.right;
    return RECT{left, kBorderY, std::max(left, right), client.bottom};
}

void StatusBar::DrawPart(HDC dc, const Part& part, RECT rc, int index) {
    if (!(part.type & SBT_NOBORDERS)) {
        RECT e = rc;
        DrawEdge(dc, &e, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // The content is drawn one pixel inside the edge, even for SBT_NOBORDERS parts.
    InflateRect(&rc, -1, -1);
    if (part.type & SBT_OWNERDRAW) {
        HWND parent = GetParent(m_h);
        if (!parent)
            return;
        DRAWITEMSTRUCT dis{};
        dis.CtlID = (UINT)GetDlgCtrlID(m_h);
        dis.itemID = (UINT)index;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = m_h;
        dis.hDC = dc;
        dis.rcItem = rc;
        dis.itemData = (ULONG_PTR)part.data;
        // The parent draws with the clip limited to the part. SaveDC and RestoreDC undo its DC
        // changes before the next part is drawn.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        RestoreDC(dc, saved);
        return;
    }
    RECT text = rc;
    text.left += 2;
    if (part.icon) {
        int size = GetSystemMetrics(SM_CXSMICON);
        // The icon is centred vertically, and the text starts 2 px after it.
        RECT ir{text.left, text.top + (text.bottom - text.top - size) / 2, text.left + size, 0};
        DrawIcon(dc, ir.left, ir.top, part.icon);
        text.left += size + 2;
    }
    if (part.text.empty())
        return;
    // Up to three pieces split by tabs: left, centred, right.
    std::vector<std::string> pieces;
    if (part.type & SBT_NOTABPARSING) {
        pieces.push_back(part.text);
    } else {
        size_t start = 0;
        // At most two tabs split the text; any later tabs stay inside the third piece. For
        // example, "a\tb\tc\td" gives "a", "b" and "c\td".
        while (pieces.size() < 2) {
            size_t tab = part.text.find('\t', start);
            if (tab == std::string::npos)
                break;
            pieces.push_back(part.text.substr(start, tab - start));
            start = tab + 1;
        }
        pieces.push_back(part.text.substr(start));
    }
    static const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    int saved = SaveDC(dc);
    IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
    // All pieces are drawn into the same rectangle, so only their alignment tells them apart;
    // empty pieces are skipped.
    for (size_t k = 0; k < pieces.size(); ++k)
        if (!pieces[k].empty())
            DrawText(dc, pieces[k].c_str(), (int)pieces[k].size(), &text,
                     align[k] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

void StatusBar::Paint(HDC dc) {
    RECT client;
    GetClientRect(m_h, &client);
    // A custom colour gets a brush created and deleted on each paint; CLR_DEFAULT uses the 3D face
    // colour.
    HBRUSH bg = m_background == CLR_DEFAULT ? nullptr : CreateSolidBrush(m_background);
    FillRect(dc, &client, bg ? bg : GetSysColorBrush(COLOR_3DFACE));
    if (bg)
        DeleteObject(bg);
    HGDIOBJ oldFont = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (m_isSimple) {
        DrawPart(dc, m_simple, PartRect(0), SB_SIMPLEID);
    } else {
        // m_dead is checked before each part, so drawing stops as soon as it is set, including
        // during a WM_DRAWITEM sent for an earlier part.
        for (int i = 0; i < (int)m_parts.size() && !m_dead; ++i)
            DrawPart(dc, m_parts[(size_t)i], PartRect(i), i);
    }
    if (!m_dead && Grip()) {
        // Three pairs of diagonal lines in the bottom-right corner.
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
        HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        HGDIOBJ oldPen = SelectObject(dc, light);
        // The three groups start at offsets 1, 5 and 9, each with one light line then two dark
        // ones. Each line runs from the bottom edge to the right edge, and lines past kGripSize
        // are skipped.
        for (int k = 0; k < 3; ++k) {
            int off = 4 * k + 1;
            for (int d = 0; d < 3; ++d) {
                SelectObject(dc, d == 0 ? light : dark);
                int o = off + d;
                if (o >= kGripSize)
                    break;
                MoveToEx(dc, client.right - o, client.bottom - 1, nullptr);
                LineTo(dc, client.right, client.bottom - 1 - o);
            }
        }
        SelectObject(dc, oldPen);
        DeleteObject(light);
        DeleteObject(dark);
    }
    SelectObject(dc, oldFont);
}

LRESULT StatusBar::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            if (auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam); cs && cs->lpszName)
                m_parts[0].text = cs->lpszName;
            Reposition();
            break;
        case WM_SIZE:
            // The parent forwards its own WM_SIZE: the bar follows the parent's new client area.
            Reposition();
            InvalidateRect(m_h, nullptr, TRUE);
            return 0;
        case WM_SETTEXT:
            m_parts[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            InvalidateRect(m_h, nullptr, TRUE);
            break;  // the window text follows too
        case WM_NCLBUTTONDOWN:
            // A press on the grip sizes the parent, not the bar.
            if (wParam == HTBOTTOMRIGHT && Grip()) {
                // The parent starts its own sizing loop from the bottom-right corner, with the
                // press point as given.
                SendMessage(GetParent(m_h), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, lParam);
                return 0;
            }
            break;
        case WM_NCHITTEST: {
            if (Grip()) {
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ScreenToClient(m_h, &p);
                RECT client;
                GetClientRect(m_h, &client);
                // Only the bottom-right kGripSize square reports HTBOTTOMRIGHT, which is what
                // routes the press above to the parent.
                if (p.x >= client.right - kGripSize && p.y >= client.bottom - kGripSize && p.x < client.right &&
                    p.y < client.bottom)
                    return HTBOTTOMRIGHT;
            }
            break;
        }
        case SB_SETTEXT: {
            Part* part = PartAt(wParam);
            if (!part)
                return FALSE;
            // The high byte of wParam holds the SBT_ type bits for this part.
            UINT type = (UINT)(wParam & 0xFF00);
            const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // The same text again repaints nothing; a new one repaints its own part only.
            if (!(type & SBT_OWNERDRAW) && !(part->type & SBT_OWNERDRAW) && part->type == type &&
                part->text == text)
                return TRUE;
            part->type = type;
            if (part->type & SBT_OWNERDRAW) {
                part->data = lParam;
                part->text.clear();
            } else {
                part->text = text;
            }
            int index = (int)(wParam & 0xFF);
            // The simple part repaints the bar only while simple mode shows. A regular part
            // changed during simple mode repaints nothing, and otherwise only its own rectangle is
            // repainted.
            if (index == SB_SIMPLEID || m_isSimple) {
                if (m_isSimple == (index == SB_SIMPLEID))
                    InvalidateRect(m_h, nullptr, TRUE);
            } else {
                RECT rc = PartRect(index);
                InvalidateRect(m_h, &rc, TRUE);
            }
            return TRUE;
        }
        case SB_GETTEXT:
        case SB_GETTEXTLENGTH: {
            Part* part = PartAt(wParam);
            if (!part)
                return 0;
            if (part->type & SBT_OWNERDRAW)
                return msg == SB_GETTEXT ? part->data : MAKELONG(0, part->type);
            if (msg == SB_GETTEXT && lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), part->text.c_str(), part->text.size() + 1);
            // The low word is the length and the high word is the SBT_ type.
            return MAKELONG(part->text.size(), part->type);
        }
        case SB_SETPARTS: {
            int n = (int)wParam;
            auto* rights = reinterpret_cast<const int*>(lParam);
            if (n <= 0 || n > kMaxParts || !rights)
                return FALSE;
            bool same = (int)m_parts.size() == n;
            for (int i = 0; same && i < n; ++i)
                same = m_parts[(size_t)i].right == rights[i];
            if (same)
                return TRUE;
            // Parts that remain keep their text, type and icon; new parts start empty.
            m_parts.resize((size_t)n);
            for (int i = 0; i < n; ++i)
                m_parts[(size_t)i].right = rights[i];
            InvalidateRect(m_h, nullptr, TRUE);
            return TRUE;
        }
        case SB_GETPARTS: {
            auto* out = reinterpret_cast<int*>(lParam);
            // Writes at most wParam edges but always returns the full part count.
            int n = std::min((int)wParam, (int)m_parts.size());
            for (int i = 0; out && i < n; ++i)
                out[i] = m_parts[(size_t)i].right;
            return (LRESULT)m_parts.size();
        }
        case SB_GETBORDERS: {
            auto* out = reinterpret_cast<int*>(lParam);
            if (!out)
                return FALSE;
            out[0] = kBorderX;
            out[1] = kBorderY;
            out[2] = kBetween;
            return TRUE;
        }
        case SB_SETMINHEIGHT:
            // Takes effect the next time Height is used; nothing is resized or repainted here.
            m_minHeight = (int)wParam;
            return 0;
        case SB_SIMPLE: {
            bool simple = wParam != 0;
            if (simple != m_isSimple) {
                m_isSimple = simple;
                InvalidateRect(m_h, nullptr, TRUE);
                // The parent is notified only on an actual change of mode.
                Notify(SBN_SIMPLEMODECHANGE);
            }
            return 0;
        }
        case SB_ISSIMPLE:
            return m_isSimple;
        case SB_GETRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            int i = (int)wParam;
            // In simple mode every index is accepted and maps to the one simple rectangle.
            if (!out || (!m_isSimple && (i < 0 || i >= (int)m_parts.size())))
                return FALSE;
            *out = PartRect(m_isSimple ? 0 : i);
            return TRUE;
        }
        case SB_SETICON: {
            // For icons, −1 selects the simple part, alongside SB_SIMPLEID through PartAt.
            Part* part = (int)wParam == -1 ? &m_simple : PartAt(wParam);
            if (!part)
                return FALSE;
            part->icon = (HICON)lParam;
            InvalidateRect(m_h, nullptr, TRUE);
            return TRUE;
        }
        case SB_GETICON: {
            Part* part = (int)wParam == -1 ? &m_simple : PartAt(wParam);
            return part ? (LRESULT)part->icon : 0;
        }
        case SB_SETTIPTEXT:
            if (Part* part = PartAt(wParam))
                part->tip = lParam ? reinterpret_cast<const char*>(lParam) : "";
            return 0;
        case SB_GETTIPTEXT: {
            // The low word is the part and the high word is the buffer size. The tip is cut to
            // size − 1 bytes and always terminated.
            Part* part = PartAt(LOWORD(wParam));
            auto* out = reinterpret_cast<char*>(lParam);
            size_t size = HIWORD(wParam);
            if (part && out && size > 0) {
                size_t n = std::min(part->tip.size(), size - 1);
                part->tip.copy(out, n);
                out[n] = 0;
            }
            return 0;
        }
        case SB_SETBKCOLOR: {
            COLORREF old = m_background;
            // Setting CLR_DEFAULT returns to the system face colour; the previous colour is
            // returned.
            m_background = (COLORREF)lParam;
            InvalidateRect(m_h, nullptr, TRUE);
            return (LRESULT)old;
        }
        default:
            break;
    }
    return Default(msg, wParam, lParam);
}
}  // namespace

void user::RegisterStatusBarClass() {
    RegisterControlClass(STATUSCLASSNAME, user::ControlWindowProc<StatusBar>, CS_DBLCLKS);
}
