// The dialog manager: dialogs from templates, the dialog window class, keyboard navigation and
// the modal loop.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"

using namespace user;

namespace {
struct DialogState {
    HFONT font = nullptr;
    bool ownFont = false;
    int defId = IDOK;
    bool ended = false;
    INT_PTR result = 0;
    HWND lastFocus = nullptr;
};
const int kStateOffset = 40;
thread_local DialogState* t_creating = nullptr;
// The mnemonic key (upper case) an Alt key press just ran: the system character it types is then used up.
thread_local char t_mnemonicRun = 0;

std::mutex g_moduleMutex;
std::vector<const ResourceModule*> g_modules;

DialogState* State(HWND dialog) {
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, kStateOffset));
}

bool IsPushButton(HWND h) {
    LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

bool IsTabStop(HWND h) {
    DWORD style = (DWORD)GetWindowLongPtr(h, GWL_STYLE);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void CollectNavigable(HWND parent, std::vector<HWND>& out);

// The windows the dialog manager walks, in order: the dialog's children, with the controls of a child
// that is a control parent (a child dialog) in its place instead of it.
std::vector<HWND> NavigableItems(HWND dialog) {
    std::vector<HWND> items;
    CollectNavigable(dialog, items);
    return items;
}

void CollectNavigable(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        DWORD style = (DWORD)GetWindowLongPtr(c, GWL_STYLE);
        if ((style & WS_CHILD) && (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) {
            if ((style & WS_VISIBLE) && !(style & WS_DISABLED))
                CollectNavigable(c, out);
            continue;
        }
        out.push_back(c);
    }
}

// The dialog a key in `dialog` navigates: a child dialog that is a control parent within another
// belongs to the outermost such window.
HWND NavigationRoot(HWND dialog) {
    for (;;) {
        if (!(GetWindowLongPtr(dialog, GWL_STYLE) & WS_CHILD) ||
            !(GetWindowLongPtr(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            return dialog;
        HWND parent = GetParent(dialog);
        if (!parent || !(GetWindowLongPtr(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            return dialog;
        dialog = parent;
    }
}

HWND FirstTabItem(HWND dialog) {
    for (HWND c : NavigableItems(dialog))
        if (IsTabStop(c))
            return c;
    return nullptr;
}

LRESULT DlgCode(HWND h) {
    return SendMessage(h, WM_GETDLGCODE, 0, 0);
}

void SetButtonDefault(HWND h, bool on) {
    if (h && (DlgCode(h) & (on ? DLGC_UNDEFPUSHBUTTON : DLGC_DEFPUSHBUTTON)))
        SendMessage(h, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

HWND DefaultButton(HWND dialog) {
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
}

// The dialog manager moves the focus from `from` to `to`: a push button that takes it shows the default
// frame, which returns to the dialog's default button when the focus goes to a control that is none.
void MoveDefaultFrame(HWND dialog, HWND from, HWND to) {
    HWND root = NavigationRoot(dialog);
    HWND def = DefaultButton(root);
    bool toPush = to && (DlgCode(to) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
    if (from && from != to && IsWindow(from) && (IsChild(root, from)))
        SetButtonDefault(from, false);
    if (toPush) {
        if (def && def != to)
            SetButtonDefault(def, false);
        SetButtonDefault(to, true);
    } else {
        SetButtonDefault(def, true);
    }
}

void FocusControl(HWND dialog, HWND control) {
    SetFocus(control ? control : dialog);
    if (control && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, -1);
}

// The focus moved by the dialog manager's keys and WM_NEXTDLGCTL, which the default frame follows.
void NavigateTo(HWND dialog, HWND control) {
    HWND old = GetFocus();
    FocusControl(dialog, control);
    if (control && IsWindow(dialog) && GetFocus() == control)
        MoveDefaultFrame(dialog, old, control);
}

void SendCommand(HWND dialog, int id) {
    HWND ctl = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)ctl);
}

bool CanTakeFocus(HWND h) {
    DWORD style = (DWORD)GetWindowLongPtr(h, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// A control's group: from the WS_GROUP control at or before it to the control before the next one,
// among its parent's children.
std::vector<HWND> GroupOf(HWND control) {
    std::vector<HWND> group;
    bool inGroup = false;
    for (HWND c = GetWindow(GetParent(control), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        bool starts = (GetWindowLongPtr(c, GWL_STYLE) & WS_GROUP) != 0;
        if (starts && inGroup)
            break;
        if (starts)
            group.clear();
        if (c == control)
            inGroup = true;
        group.push_back(c);
    }
    return inGroup ? group : std::vector<HWND>{};
}

// Arrow keys on a radio button check the next (or previous) radio button of its group, which runs
// from a WS_GROUP control to the control before the next one; the walk wraps within the group.
bool MoveInRadioGroup(HWND dialog, HWND focus, bool previous) {
    if (!focus || !IsChild(dialog, focus) || !(DlgCode(focus) & DLGC_RADIOBUTTON))
        return false;
    std::vector<HWND> group = GroupOf(focus);
    auto at = std::find(group.begin(), group.end(), focus);
    if (at == group.end())
        return false;
    size_t n = group.size(), i = (size_t)(at - group.begin());
    for (size_t step = 1; step < n; ++step) {
        HWND next = group[previous ? (i + n - step) % n : (i + step) % n];
        if (CanTakeFocus(next) && (DlgCode(next) & DLGC_RADIOBUTTON)) {
            SetFocus(next);
            if (SendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
                SendMessage(next, BM_CLICK, 0, 0);
            return true;
        }
    }
    return true;  // the only radio button of its group: the key is used up
}

// The letter after a single '&' in a control's text, upper-cased; 0 when it has none.
char MnemonicOf(HWND h) {
    DWORD style = (DWORD)GetWindowLongPtr(h, GWL_STYLE);
    char cls[32];
    GetClassName(h, cls, sizeof cls);
    if (AsciiCompareNoCase(cls, WC_STATIC) == 0 && (style & SS_NOPREFIX))
        return 0;
    CString text = GetWindowTextString(h);
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return AsciiUpper(text[i + 1]);
        ++i;
    }
    return 0;
}

// The '&' letter of a control's text, typed with Alt or (where the focus wants no characters) alone: a
// label (or group box) gives the focus to the control after it; a button is focused and clicked.
// Searched from the control after the focus, wrapping, through child dialogs too.
bool RunMnemonic(HWND dialog, HWND focus, char letter) {
    std::vector<HWND> items = NavigableItems(dialog);
    size_t n = items.size(), start = 0;
    for (size_t i = 0; i < n; ++i)
        if (items[i] == focus || IsChild(items[i], focus))
            start = i + 1;
    for (size_t step = 0; step < n; ++step) {
        size_t i = (start + step) % n;
        HWND c = items[i];
        if (!(GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE) || MnemonicOf(c) != letter)
            continue;
        LRESULT code = DlgCode(c);
        if (code & DLGC_STATIC) {
            for (size_t k = i + 1; k < n; ++k)
                if (CanTakeFocus(items[k]) && !(DlgCode(items[k]) & DLGC_STATIC)) {
                    NavigateTo(dialog, items[k]);
                    return true;
                }
            return true;
        }
        if (!CanTakeFocus(c))
            continue;
        if (code & DLGC_BUTTON) {
            SetFocus(c);
            SendMessage(c, BM_CLICK, 0, 0);
        } else {
            FocusControl(dialog, c);
        }
        return true;
    }
    return false;
}

LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE && t_creating) {
        SetWindowLongPtr(hwnd, kStateOffset, (LONG_PTR)t_creating);
        t_creating = nullptr;
    }
    DLGPROC proc = (DLGPROC)GetWindowLongPtr(hwnd, DWLP_DLGPROC);
    if (proc) {
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(hwnd, msg, wParam, lParam);
        if (r) {
            switch (msg) {
                case WM_CTLCOLORMSGBOX:
                case WM_CTLCOLOREDIT:
                case WM_CTLCOLORLISTBOX:
                case WM_CTLCOLORBTN:
                case WM_CTLCOLORDLG:
                case WM_CTLCOLORSCROLLBAR:
                case WM_CTLCOLORSTATIC:
                case WM_INITDIALOG:
                    return r;
                default:
                    return GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
            }
        }
        if (!IsWindow(hwnd))
            return 0;
    }
    return DefDlgProc(hwnd, msg, wParam, lParam);
}
}  // namespace

namespace user {
void RegisterDialogClass() {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = DialogWndProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = WC_DIALOG;
    RegisterSystemClass(wc);
}
}  // namespace user

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* st = State(dialog);
    switch (msg) {
        case WM_ERASEBKGND: {
            HBRUSH brush = (HBRUSH)SendMessage(dialog, WM_CTLCOLORDLG, wParam, (LPARAM)dialog);
            if (!brush)
                brush = GetSysColorBrush(COLOR_3DFACE);
            RECT rc;
            GetClientRect(dialog, &rc);
            FillRect((HDC)wParam, &rc, brush);
            return 1;
        }
        case WM_CLOSE:
            SendCommand(dialog, IDCANCEL);
            return 0;
        case WM_ACTIVATE:
            if (!st)
                break;
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(dialog, f))
                    st->lastFocus = f;
            } else if (HWND now = GetFocus(); !now || !IsChild(dialog, now)) {
                // A control that has the focus already keeps it (the dialog set it before it was activated).
                HWND f = st->lastFocus && IsWindow(st->lastFocus) ? st->lastFocus : FirstTabItem(dialog);
                FocusControl(dialog, f);
            }
            return 0;
        case WM_SETFOCUS: {
            HWND f = st && st->lastFocus && IsWindow(st->lastFocus) ? st->lastFocus : FirstTabItem(dialog);
            if (f)
                SetFocus(f);
            return 0;
        }
        case WM_NEXTDLGCTL: {
            HWND target =
                lParam ? (HWND)wParam : GetNextDlgTabItem(NavigationRoot(dialog), GetFocus(), wParam != 0);
            if (target)
                NavigateTo(dialog, target);
            return 0;
        }
        case WM_GETFONT:
            return st ? (LRESULT)st->font : 0;
        case WM_SETFONT:
            if (st && !st->font)
                st->font = (HFONT)wParam;
            return 0;
        case DM_GETDEFID:
            return st ? MAKELRESULT(st->defId, DC_HASDEFID) : 0;
        case DM_SETDEFID:
            if (st) {
                // The frame moves from the old default button to the new one.
                HWND before = DefaultButton(dialog);
                st->defId = (int)wParam;
                HWND after = DefaultButton(dialog);
                if (before != after) {
                    SetButtonDefault(before, false);
                    SetButtonDefault(after, true);
                }
            }
            return TRUE;
        case WM_NCDESTROY:
            if (st) {
                SetWindowLongPtr(dialog, kStateOffset, 0);
                if (st->ownFont)
                    DeleteObject(st->font);
                delete st;
            }
            return DefWindowProc(dialog, msg, wParam, lParam);
        default:
            break;
    }
    return DefWindowProc(dialog, msg, wParam, lParam);
}

void AddResourceModule(const ResourceModule* module) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    if (module && std::find(g_modules.begin(), g_modules.end(), module) == g_modules.end())
        g_modules.insert(g_modules.begin(), module);
}

void RemoveResourceModule(const ResourceModule* module) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    g_modules.erase(std::remove(g_modules.begin(), g_modules.end(), module), g_modules.end());
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const DialogTemplate* t = m->FindDialog(id))
            return t;
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const MenuTemplate* t = m->FindMenu(id))
            return t;
    return nullptr;
}

const AcceleratorTemplate* FindAcceleratorTemplate(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const AcceleratorTemplate* t = m->FindAccelerators(id))
            return t;
    return nullptr;
}

const ToolbarTemplate* FindToolbarTemplate(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const ToolbarTemplate* t = m->FindToolbar(id))
            return t;
    return nullptr;
}

const BitmapResource* FindBitmapResource(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const BitmapResource* b = m->FindBitmap(id))
            return b;
    return nullptr;
}

const BitmapResource* FindIconResource(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const BitmapResource* b = m->FindIcon(id))
            return b;
    return nullptr;
}

std::vector<UINT> ProgramIconIds() {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    std::vector<UINT> ids;
    for (const ResourceModule* m : g_modules)
        for (UINT id : m->IconIds())
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

const BitmapResource* FindCursorResource(UINT id) {
    std::lock_guard<std::mutex> g(g_moduleMutex);
    for (const ResourceModule* m : g_modules)
        if (const BitmapResource* b = m->FindCursor(id))
            return b;
    return nullptr;
}

int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const char* s = nullptr;
    {
        // An instance that is a registered module looks in that module only; any other, in all of them.
        std::lock_guard<std::mutex> g(g_moduleMutex);
        const auto* named = reinterpret_cast<const ResourceModule*>(instance);
        bool isModule = named && std::find(g_modules.begin(), g_modules.end(), named) != g_modules.end();
        for (const ResourceModule* m : g_modules)
            if ((!isModule || m == named) && (s = m->FindString(id)))
                break;
    }
    if (!s) {
        buffer[0] = 0;
        return 0;
    }
    int n = std::min((int)std::strlen(s), size - 1);
    std::memcpy(buffer, s, (size_t)n);
    buffer[n] = 0;
    return n;
}

RECT user::WorkAreaOf(HWND hwnd) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = hwnd ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfo(monitor, &info))
        return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return info.rcWork;
}

void user::CentreOnOwner(HWND hwnd) {
    RECT me;
    if (!GetWindowRect(hwnd, &me))
        return;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    RECT work = WorkAreaOf(owner ? owner : hwnd);
    RECT around = work;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &around);
    int w = me.right - me.left, h = me.bottom - me.top;
    int x = around.left + (around.right - around.left - w) / 2;
    int y = around.top + (around.bottom - around.top - h) / 2;
    // Kept on the work area, its top-left first when it is larger.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT CreateDialogFont(const DialogTemplate* tmpl) {
    if (!tmpl || !(tmpl->style & DS_SETFONT) || !tmpl->fontFace)
        return (HFONT)GetStockObject(SYSTEM_FONT);
    return CreateFont(-MulDiv(tmpl->pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                      0, tmpl->fontFace);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent, DLGPROC proc,
                               LPARAM param) {
    if (!tmpl) {
        SetLastError(1812);  // ERROR_RESOURCE_DATA_NOT_FOUND
        return nullptr;
    }
    auto* st = new DialogState;
    st->font = CreateDialogFont(tmpl);
    st->ownFont = (tmpl->style & DS_SETFONT) && tmpl->fontFace;
    SIZE base = GetFontBaseUnits(st->font);
    auto dx = [&](int v) { return MulDiv(v, base.cx, 4); };
    auto dy = [&](int v) { return MulDiv(v, base.cy, 8); };
    DWORD style = tmpl->style;
    RECT rc{0, 0, dx(tmpl->cx), dy(tmpl->cy)};
    AdjustWindowRectForOwner(&rc, style, tmpl->exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0),
                             parent ? GetAncestor(parent, GA_ROOT) : nullptr);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    int x, y;
    HWND owner = parent;
    if (style & WS_CHILD) {
        x = dx(tmpl->x);
        y = dy(tmpl->y);
    } else if (style & DS_CENTER) {
        // The middle of the work area of the owner's monitor.
        RECT area = user::WorkAreaOf(owner ? GetAncestor(owner, GA_ROOT) : nullptr);
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    } else {
        // The template places the dialog's client area against the owner's; the frame lies up and left.
        POINT o{0, 0};
        if (owner)
            ClientToScreen(GetAncestor(owner, GA_ROOT), &o);
        x = o.x + dx(tmpl->x) + rc.left;
        y = o.y + dy(tmpl->y) + rc.top;
    }
    t_creating = st;
    // A dialog is a control parent, the dialog manager walking into it, when it is a window of its own or
    // a child made for it (DS_CONTROL).
    DWORD exStyle = tmpl->exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) |
                    (!(style & WS_CHILD) || (style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
    HWND hwnd =
        CreateWindowEx(exStyle, WC_DIALOG, tmpl->caption, style & ~WS_VISIBLE, x, y, width, height, owner,
                       (style & WS_CHILD) ? (HMENU)(UINT_PTR)tmpl->id : nullptr, instance, (LPVOID)param);
    if (t_creating) {
        // The window never reached WM_NCCREATE.
        t_creating = nullptr;
        if (st->ownFont)
            DeleteObject(st->font);
        delete st;
        return nullptr;
    }
    if (!hwnd)
        return nullptr;
    // The dialog procedure hears of the dialog from WM_SETFONT on, not of its window's creation.
    SetWindowLongPtr(hwnd, DWLP_DLGPROC, (LONG_PTR)proc);
    SendMessage(hwnd, WM_SETFONT, (WPARAM)st->font, FALSE);
    HWND firstTab = nullptr;
    for (const DialogItemTemplate& item : tmpl->items) {
        DWORD cstyle = item.style | WS_CHILD;
        DWORD cexStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        // Dialogs have the three-dimensional look: a bordered control gets the sunken client edge.
        if (cstyle & WS_BORDER) {
            cstyle &= ~WS_BORDER;
            cexStyle |= WS_EX_CLIENTEDGE;
        }
        HWND ctl = CreateWindowEx(cexStyle, item.className, item.text, cstyle, dx(item.x), dy(item.y),
                                  dx(item.cx), dy(item.cy), hwnd, (HMENU)(INT_PTR)item.id, instance, nullptr);
        if (!ctl) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        SendMessage(ctl, WM_SETFONT, (WPARAM)st->font, FALSE);
        if (AsciiCompareNoCase(item.className, WC_BUTTON) == 0 &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            st->defId = item.id;
        if (!firstTab && IsTabStop(ctl))
            firstTab = ctl;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    // The first tab stop takes the focus; a dialog with none leaves it where it is.
    if (SendMessage(hwnd, WM_INITDIALOG, (WPARAM)firstTab, param) && IsWindow(hwnd))
        if (HWND first = FirstTabItem(hwnd))
            FocusControl(hwnd, first);
    if (IsWindow(hwnd) && (tmpl->style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateDialogParam(HINSTANCE instance, LPCTSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    return CreateDialogIndirectParam(instance, FindDialogTemplate((UINT)(uintptr_t)name), parent, proc,
                                     param);
}

user::ModalOwner::ModalOwner(HWND owner) : m_top(owner ? GetAncestor(owner, GA_ROOT) : nullptr) {
    // Taken before the owner is disabled, which takes the focus from its windows.
    m_active = GetActiveWindow();
    m_focus = GetFocus();
    if (m_top && IsWindowEnabled(m_top)) {
        EnableWindow(m_top, FALSE);
        m_disabled = true;
    }
    m_root = m_top ? GetAncestor(m_top, GA_ROOTOWNER) : nullptr;
    if (m_root == m_top || m_root == GetDesktopWindow())
        m_root = nullptr;
    if (m_root && IsWindowEnabled(m_root)) {
        EnableWindow(m_root, FALSE);
        m_rootDisabled = true;
    }
}

void user::ModalOwner::Enable() {
    if (std::exchange(m_disabled, false) && IsWindow(m_top))
        EnableWindow(m_top, TRUE);
    if (std::exchange(m_rootDisabled, false) && IsWindow(m_root))
        EnableWindow(m_root, TRUE);
}

void user::ModalOwner::GiveBack() {
    Enable();
    const HWND now = GetActiveWindow();
    if (now && now != m_top)
        return;
    auto usable = [](HWND h) { return h && IsWindow(h) && IsWindowVisible(h) && IsWindowEnabled(h); };
    if (m_active != now && usable(m_active))
        SetActiveWindow(m_active);
    if (usable(m_focus) && GetAncestor(m_focus, GA_ROOT) == GetActiveWindow() && GetFocus() != m_focus)
        SetFocus(m_focus);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent, DLGPROC proc,
                               LPARAM param) {
    user::ModalOwner owner(parent);
    HWND dlg = CreateDialogIndirectParam(instance, tmpl, parent, proc, param);
    if (!dlg) {
        owner.Enable();
        return -1;
    }
    DialogState* st = State(dlg);
    if (!st->ended)
        ShowWindow(dlg, SW_SHOW);
    bool quit = false;
    int quitCode = 0;
    while (IsWindow(dlg) && !State(dlg)->ended) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = (int)msg.wParam;
            break;
        }
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX))
            continue;
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    INT_PTR result = IsWindow(dlg) ? State(dlg)->result : IDCANCEL;
    // The owner is enabled before the dialog goes, so activation returns to it.
    owner.Enable();
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    owner.GiveBack();
    if (quit)
        PostQuitMessage(quitCode);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    if (!IS_INTRESOURCE(name))
        return -1;
    return DialogBoxIndirectParam(instance, FindDialogTemplate((UINT)(uintptr_t)name), parent, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* st = IsWindow(dialog) ? State(dialog) : nullptr;
    if (!st)
        return FALSE;
    st->ended = true;
    st->result = result;
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    // The walk goes on from where the control stands, whether it is a tab stop or not (a radio button
    // reached by the arrow keys is none).
    std::vector<HWND> items = NavigableItems(dialog);
    size_t n = items.size(), at = n;
    for (size_t i = 0; i < n && control; ++i)
        if (items[i] == control || IsChild(items[i], control))
            at = i;
    for (size_t step = 0; step < n; ++step) {
        size_t i;
        if (at == n)
            i = previous ? n - 1 - step : step;
        else
            i = previous ? (at + n - 1 - step) % n : (at + 1 + step) % n;
        if (IsTabStop(items[i]))
            return items[i];
    }
    return nullptr;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    HWND focus = GetFocus();
    HWND root = NavigationRoot(dialog);
    // The window a key is for says which keys it keeps.
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    LRESULT code = key ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg) : 0;
    if (msg->message == WM_KEYDOWN && !(code & DLGC_WANTALLKEYS)) {
        switch (msg->wParam) {
            case VK_TAB: {
                if (code & DLGC_WANTTAB)
                    break;
                bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                if (HWND next = GetNextDlgTabItem(root, focus, back))
                    NavigateTo(root, next);
                return TRUE;
            }
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                // A hidden Cancel button still answers the Escape key; a disabled one does not.
                if (cancel && !IsWindowEnabled(cancel)) {
                    MessageBeep(0);
                    return TRUE;
                }
                SendCommand(dialog, IDCANCEL);
                return TRUE;
            }
            case VK_RETURN: {
                int id;
                // The focused push button, or the default button of the dialog (of the outermost one
                // when the focus is in a child dialog).
                HWND to = dialog;
                if (focus && IsChild(dialog, focus) && IsPushButton(focus)) {
                    id = GetDlgCtrlID(focus);
                    to = GetParent(focus);
                } else {
                    to = root;
                    id = LOWORD(SendMessage(root, DM_GETDEFID, 0, 0));
                }
                HWND button = GetDlgItem(to, id);
                if (button && !IsWindowEnabled(button)) {
                    MessageBeep(0);
                    return TRUE;
                }
                SendCommand(to, id);
                return TRUE;
            }
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (!(code & DLGC_WANTARROWS) &&
                    MoveInRadioGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP))
                    return TRUE;
                break;
            default:
                break;
        }
    }
    // A letter or digit with Alt is a mnemonic, when a control has it; so is one typed alone while the
    // focus is on a control that wants no characters. The key runs it; its character is then used up.
    auto isMnemonicKey = [](WPARAM k) { return (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'); };
    if (msg->message == WM_SYSKEYDOWN || msg->message == WM_KEYDOWN)
        t_mnemonicRun = 0;
    if (msg->message == WM_SYSKEYDOWN && isMnemonicKey(msg->wParam)) {
        // Marked before it runs: a dialog its click opens must not take the character as its own.
        t_mnemonicRun = (char)msg->wParam;
        if (RunMnemonic(root, focus, (char)msg->wParam))
            return TRUE;
        t_mnemonicRun = 0;
    }
    if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR) {
        char upper = AsciiUpper((char)msg->wParam);
        if (msg->message == WM_SYSCHAR && upper == t_mnemonicRun && t_mnemonicRun) {
            t_mnemonicRun = 0;
            return TRUE;
        }
        bool plain = msg->message == WM_CHAR && !(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS));
        if ((msg->message == WM_SYSCHAR || plain) && isMnemonicKey((WPARAM)(unsigned char)upper) &&
            RunMnemonic(root, focus, upper))
            return TRUE;
    }
    if (msg->message == WM_CHAR && !(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) &&
        (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
    HWND h = GetDlgItem(dialog, id);
    return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int size) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return (UINT)GetWindowText(h, buffer, size);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[32];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", (int)value);
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[64];
    GetDlgItemText(dialog, id, text, sizeof text);
    char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') {
        if (translated)
            *translated = FALSE;
        return 0;
    }
    unsigned long long v = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (unsigned)(*p - '0');
        if (v > (isSigned ? 0x80000000ull : 0xFFFFFFFFull))
            overflow = true;
    }
    while (*p == ' ')
        ++p;
    if (overflow || *p || (isSigned && !negative && v > 0x7FFFFFFFull)) {
        if (translated)
            *translated = FALSE;
        return 0;
    }
    if (translated)
        *translated = TRUE;
    return negative ? (UINT)(-(long long)v) : (UINT)v;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND h = GetDlgItem(dialog, id);
    if (!h)
        return FALSE;
    SendMessage(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND h = GetDlgItem(dialog, id);
    return h ? (UINT)SendMessage(h, BM_GETCHECK, 0, 0) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(dialog, id);
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rc) {
    if (!rc)
        return FALSE;
    HFONT font = (HFONT)SendMessage(dialog, WM_GETFONT, 0, 0);
    SIZE base = GetFontBaseUnits(font);
    rc->left = MulDiv(rc->left, base.cx, 4);
    rc->right = MulDiv(rc->right, base.cx, 4);
    rc->top = MulDiv(rc->top, base.cy, 8);
    rc->bottom = MulDiv(rc->bottom, base.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    SIZE base = GetFontBaseUnits((HFONT)GetStockObject(SYSTEM_FONT));
    return MAKELONG(base.cx, base.cy);
}
