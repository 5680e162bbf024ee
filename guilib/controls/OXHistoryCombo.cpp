/*
 * Extends a combo box with a history of at most m_nMaxHistoryCount strings, newest first, and a
 * small toolbar with New, Delete and Browse buttons placed around the combo. The bar is a child of
 * the combo's parent but is owned by the combo. Its clicks, tool-tip requests and update-UI
 * queries therefore come back through OnCommand, OnNotify and OnCmdMsg. The list is saved to and
 * restored from one '|'-joined string value under Software\company\application\HistoryCombo. With
 * auto persistence on, InitToolbar restores the list and WM_DESTROY saves it.
 */
#include "guilib/controls/OXHistoryCombo.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/framework/app/WinThread.h"
#include "platform/framework/dialogs/FileDialog.h"
#include "platform/user/Resources.h"
#include "platform/user/ToolTip.h"

IMPLEMENT_DYNAMIC(COXHistoryCombo, CComboBox)

BEGIN_MESSAGE_MAP(COXHistoryCombo, CComboBox)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_ENABLE, OnEnableMessage)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMessage)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

namespace {
// The combo's toolbar: its tool tips' text requests go to its owner, the combo.
class COXHistoryComboToolBar : public CMFCToolBar {
public:
    // Tool-tip text requests from the bar's tooltip go to the owner window, the combo, whose
    // OnNotify answers them. Every other message takes the bar's normal path.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
            if (hdr && hdr->code == TTN_NEEDTEXT && owner)
                return ::SendMessage(owner, WM_NOTIFY, wParam, lParam);
        }
        return CMFCToolBar::WindowProc(message, wParam, lParam);
    }
};

// The working folder when the combo is constructed becomes the Browse dialog's starting folder; it
// is empty if getcwd fails.
CString CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? CString(buffer) : CString();
}
}  // namespace

// The toolbar object is created here, but its window only in InitToolbar. m_pToolbar stays
// non-null for the whole life of the object.
COXHistoryCombo::COXHistoryCombo(int toolbarPosition, int flush, int toolbarId)
    : m_nToolbarPosition(toolbarPosition),
      m_nFlush(flush),
      m_nToolbarId(toolbarId),
      m_pToolbar(new COXHistoryComboToolBar),
      m_sInitialDir(CurrentFolder()) {}

// DestroyWindow sends WM_DESTROY, whose handler saves an auto-persistent history and swaps in a
// fresh toolbar object. That fresh object is what gets deleted here, unless the combo had no
// window.
COXHistoryCombo::~COXHistoryCombo() {
    if (m_hWnd)
        DestroyWindow();
    if (m_pToolbar->m_hWnd)
        m_pToolbar->DestroyWindow();
    delete m_pToolbar;
}

void COXHistoryCombo::PreSubclassWindow() {
    CComboBox::PreSubclassWindow();
    // A window the framework creates for this object runs InitToolbar from WM_CREATE instead.
    if (!AfxIsCreatingWindow())
        InitToolbar(nullptr);
}

// Builds the bar once: nothing happens without a combo window, or when the bar window already
// exists. Both windows are raised to the top, bar first, so the combo ends up above the bar.
// Ownership then moves to the combo, and buttons and any persisted history are loaded.
void COXHistoryCombo::InitToolbar(CWnd* parent) {
    if (!m_hWnd || m_pToolbar->m_hWnd)
        return;
    if (!parent)
        parent = GetParent();
    if (!parent || !m_pToolbar->Create(parent, WS_CHILD | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR))
        return;
    ::SetWindowPos(m_pToolbar->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The combo owns the bar: its clicks, tool tips and button states come here.
    ::SetWindowLongPtr(m_pToolbar->m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)m_hWnd);
    // TB_SETPARENT sets where the toolbar control sends its notifications, which changing the
    // owner alone does not.
    m_pToolbar->SendMessage(TB_SETPARENT, (WPARAM)m_hWnd, 0);
    RefreshToolbar();
    if (m_bAutoPersistent)
        RestoreContents(m_sValueName, m_sCompany, m_sApplication, HKEY_CURRENT_USER, TRUE);
}

// Reloads the buttons from resource m_nToolbarId and keeps, in order, those among the first ten
// whose m_bShowButton flag is set. With button 1's flag off, buttons 0, 2 and 3 become positions
// 0, 1 and 2. If the load fails or nothing is kept, the bar is hidden.
void COXHistoryCombo::RefreshToolbar() {
    if (!m_pToolbar->m_hWnd)
        return;
    OXGetLibraryResourceHandle();  // the library's toolbar and strings
    struct Button {
        UINT id, style;
        int image;
    };
    std::vector<Button> kept;
    if (m_pToolbar->LoadToolBar((UINT)m_nToolbarId)) {
        int count = m_pToolbar->GetToolBarCtrl().GetButtonCount();
        for (int i = 0; i < count && i < 10; ++i) {
            if (!m_bShowButton[i])
                continue;
            Button b{};
            m_pToolbar->GetButtonInfo(i, b.id, b.style, b.image);
            kept.push_back(b);
        }
    }
    m_pToolbar->SetButtons(nullptr, (int)kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        m_pToolbar->SetButtonInfo((int)i, kept[i].id, kept[i].style, kept[i].image);
    m_pToolbar->ShowWindow(kept.empty() ? SW_HIDE : SW_SHOWNA);
    // Re-placing here passes flush 0, replacing any flush value set earlier.
    PositionToolbar(m_nToolbarPosition, 0);
}

// The placement is stored even without windows, so later refreshes use it. Position 1, or a bar
// with no buttons, hides the bar. Positions 2–4 place it above the combo (left, centre, right),
// 5–7 below, 8–10 to the left (top, middle, bottom) and 11–13 to the right. Any other value puts
// it at the parent's 0,0.
void COXHistoryCombo::PositionToolbar(int position, int flush) {
    m_nToolbarPosition = position;
    m_nFlush = flush;
    if (!m_hWnd || !m_pToolbar->m_hWnd)
        return;
    if (m_pToolbar->GetToolBarCtrl().GetButtonCount() == 0 || position == 1) {
        m_pToolbar->ShowWindow(SW_HIDE);
        return;
    }
    m_pToolbar->SetBarStyle(m_pToolbar->GetBarStyle() | CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    SIZE size = m_pToolbar->CalcFixedLayout(FALSE, TRUE);
    int w = size.cx, h = size.cy;
    RECT rc;
    // The combo's screen rectangle is mapped into the client coordinates of the bar's parent,
    // where MoveWindow places the bar.
    GetWindowRect(&rc);
    ::MapWindowPoints(nullptr, ::GetParent(m_pToolbar->m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    RECT border = m_pToolbar->GetBorders();
    int l = border.left, t = border.top, r = border.right, b = border.bottom;
    // With flush 0, g is 1 and the bar overlaps the combo by its border on the facing side. With
    // flush set, it sits against the combo's edge. For position 2 with T 100, bar height 26, top
    // border 2 and flush 0: y = 100 − 26 + 2 = 76.
    int g = flush == 0 ? 1 : 0;
    int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    int x = 0, y = 0;
    switch (position) {
        case 2: x = L - l; y = T - h + g * t; break;
        case 3: x = L + (R - L - w) / 2; y = T - h + g * t; break;
        case 4: x = R - w + r; y = T - h + g * t; break;
        case 5: x = L - l; y = B - g * b; break;
        case 6: x = L + (R - L - w) / 2; y = B - g * b; break;
        case 7: x = R - w + r; y = B - g * b; break;
        case 8: x = L - w + g * l; y = T - t; break;
        case 9: x = L - w + g * l; y = T + (B - T - h) / 2; break;
        case 10: x = L - w + g * l; y = B - h + b; break;
        case 11: x = R - g * r; y = T - t; break;
        case 12: x = R - g * r; y = T + (B - T - h) / 2; break;
        case 13: x = R - g * r; y = B - h + b; break;
        default: break;
    }
    m_pToolbar->MoveWindow(x, y, w, h, TRUE);
    m_pToolbar->Invalidate();
}

// On the first idle pass only, the combo sends itself WM_IDLEUPDATECMDUI, which it forwards to the
// bar to refresh the button states.
void COXHistoryCombo::OnIdleUpdate(LONG idleCount) {
    if (idleCount == 0 && m_hWnd)
        SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
}

// Empty members are passed as null, so the dialog uses its own defaults. The chosen path goes into
// the edit field but is not added to the history.
BOOL COXHistoryCombo::Browse() {
    auto orNull = [](const CString& s) -> LPCTSTR { return s.IsEmpty() ? nullptr : s.GetString(); };
    CFileDialog dialog(m_bOpenFileDialog, orNull(m_sDefExt), orNull(m_sFileName), m_dwFlags, orNull(m_sFilter),
                       m_pFileDialogParent, 0, TRUE);
    // lpstrInitialDir points into m_sInitialDir, which outlives the modal dialog.
    dialog.m_ofn.lpstrInitialDir = m_sInitialDir;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    TakeBrowsedPath(dialog.GetPathName());
    return TRUE;
}

// The parent is sent CBN_EDITCHANGE as if the user had typed, since setting the text in code does
// not raise it.
void COXHistoryCombo::TakeBrowsedPath(const CString& path) {
    SetWindowText(path);
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CBN_EDITCHANGE), (LPARAM)m_hWnd);
}

// New adds the edit text and Delete removes the current selection. The two reserved ids do
// nothing, and any other button id goes to the parent as a WM_COMMAND from the bar's window.
void COXHistoryCombo::OnToolbarCommand(UINT id) {
    switch (id) {
        case ID_OX_HISTORY_COMBO_NEW:
            AddItem(nullptr);
            break;
        case ID_OX_HISTORY_COMBO_DELETE:
            DeleteItem(-1);
            break;
        case ID_OX_HISTORY_COMBO_BROWSE:
            Browse();
            break;
        case ID_OX_HISTORY_COMBO_RESERVED_1:
        case ID_OX_HISTORY_COMBO_RESERVED_2:
            break;
        default:
            if (HWND parent = ::GetParent(m_hWnd))
                ::SendMessage(parent, WM_COMMAND, (WPARAM)id, (LPARAM)m_pToolbar->m_hWnd);
            break;
    }
}

BOOL COXHistoryCombo::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    auto* ui = static_cast<CCmdUI*>(extra);
    // Only update and handled-command queries whose CCmdUI names this bar are treated as the
    // bar's; everything else takes the normal combo route.
    bool fromToolbar = (code == (int)CN_UPDATE_COMMAND_UI || (code == (int)CN_COMMAND && handlerInfo)) && ui &&
                       ui->m_pOther == m_pToolbar;
    if (fromToolbar) {
        BOOL enabled = IsWindowEnabled();
        switch (id) {
            case ID_OX_HISTORY_COMBO_NEW:
            case ID_OX_HISTORY_COMBO_DELETE:
            case ID_OX_HISTORY_COMBO_BROWSE:
            case ID_OX_HISTORY_COMBO_RESERVED_1:
            case ID_OX_HISTORY_COMBO_RESERVED_2:
                // A button is enabled only when its action is possible and the combo is enabled,
                // and the reserved ids stay disabled. Returning TRUE for these ids, CN_COMMAND
                // included, keeps them from any other handler.
                if (code == (int)CN_UPDATE_COMMAND_UI) {
                    BOOL can = id == ID_OX_HISTORY_COMBO_NEW      ? CanAdd()
                               : id == ID_OX_HISTORY_COMBO_DELETE ? CanDelete()
                               : id == ID_OX_HISTORY_COMBO_BROWSE ? CanBrowse()
                                                                   : FALSE;
                    ui->Enable(can && enabled);
                }
                return TRUE;
            default: {
                // Other commands of the bar are the parent's.
                CWnd* parent = GetParent();
                return parent ? parent->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
            }
        }
    }
    return CComboBox::OnCmdMsg(id, code, extra, handlerInfo);
}

// Loads the string resource whose id is the button's command id and shows the text after its first
// newline; with no newline the tip is empty. The text is cut to fit szText, so "Add\nAdd item"
// shows "Add item". Ids above 0xFFFF are refused because string ids are 16-bit. The tooltip window
// is then raised to the top.
BOOL COXHistoryCombo::OnToolTipNeedText(NMHDR* hdr) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
    UINT_PTR id = hdr->idFrom;
    if (info->uFlags & TTF_IDISHWND)
        id = (UINT_PTR)::GetDlgCtrlID((HWND)id);
    char full[1024];
    if (id == 0 || id > 0xFFFF || ::LoadString(OXGetLibraryResourceHandle(), (UINT)id, full, sizeof full) <= 0)
        return FALSE;
    const char* newline = std::strchr(full, '\n');
    const char* tip = newline ? newline + 1 : "";
    size_t len = std::min(std::strlen(tip), sizeof info->szText - 1);
    std::memcpy(info->szText, tip, len);
    info->szText[len] = 0;
    info->lpszText = info->szText;
    ::SetWindowPos(hdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return TRUE;
}

// Text of the edit field, or an empty string when there is no window.
CString COXHistoryCombo::EditText() const {
    CString text;
    if (m_hWnd)
        GetWindowText(text);
    return text;
}

BOOL COXHistoryCombo::CanAdd() const {
    return !EditText().IsEmpty();
}

BOOL COXHistoryCombo::CanDelete() const {
    return m_hWnd && GetCurSel() != CB_ERR;
}

// Only positions 0–9 are stored and others are ignored; the change takes effect at the next
// RefreshToolbar.
void COXHistoryCombo::ShowButton(int position, BOOL show) {
    if (position >= 0 && position < 10)
        m_bShowButton[position] = show;
}

BOOL COXHistoryCombo::IsButtonShown(int position) const {
    return position >= 0 && position < 10 && m_bShowButton[position];
}

// Falls back to the edit text when text is null or empty. A matching entry is removed and
// re-inserted at index 0, so duplicates never build up. Entries beyond m_nMaxHistoryCount are
// dropped from the end. Returns TRUE only for a new entry: with max 3 and A, B, C, adding D leaves
// D, A, B.
BOOL COXHistoryCombo::AddItem(LPCTSTR text) {
    if (!m_hWnd)
        return FALSE;
    CString item = text && *text ? CString(text) : EditText();
    if (item.IsEmpty())
        return FALSE;
    BOOL isNew = TRUE;
    int found = FindStringExact(-1, item);
    if (found != CB_ERR) {
        DeleteString((UINT)found);
        isNew = FALSE;
    }
    InsertString(0, item);
    SetCurSel(0);
    while ((UINT)GetCount() > m_nMaxHistoryCount)
        DeleteString((UINT)(GetCount() - 1));
    SetEditSel(0, -1);
    return isNew;
}

// An index of -1 means the current selection. When a middle entry goes, the same index is
// selected, so the next entry moves up, and the parent is sent CBN_SELCHANGE, which SetCurSel does
// not raise.
BOOL COXHistoryCombo::DeleteItem(int index) {
    if (!m_hWnd)
        return FALSE;
    if (index == -1)
        index = GetCurSel();
    if (index < 0 || index >= GetCount())
        return FALSE;
    if (DeleteString((UINT)index) == CB_ERR)
        return FALSE;
    int count = GetCount();
    if (index >= count) {
        // The last one went: the one before it becomes the selection, without a notice.
        SetCurSel(count - 1);
    } else {
        SetCurSel(index);
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CBN_SELCHANGE), (LPARAM)m_hWnd);
    }
    return TRUE;
}

// Items are joined in list order with '|': A, B and C give "A|B|C", and an empty list gives an
// empty string.
CString COXHistoryCombo::GetJoinedItems() const {
    CString joined;
    int count = m_hWnd ? GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        CString item;
        GetLBText(i, item);
        if (i > 0)
            joined += "|";
        joined += item;
    }
    return joined;
}

// Empty names fall back to the application's registry key and profile name. With no company name
// nothing can be stored, so the result is FALSE.
BOOL COXHistoryCombo::ResolveNames(CString& company, CString& application) const {
    CWinApp* app = AfxGetApp();
    if (company.IsEmpty() && app)
        company = app->m_pszRegistryKey;
    if (company.IsEmpty())
        return FALSE;
    if (application.IsEmpty() && app)
        application = app->m_pszProfileName;
    return TRUE;
}

// Creates Software\company\application\HistoryCombo one level at a time, closing each parent
// handle as it descends. addCurrent first pushes the edit text into the history. An empty history
// deletes the value instead of storing an empty string.
BOOL COXHistoryCombo::SaveContents(LPCTSTR valueName, LPCTSTR companyName, LPCTSTR applicationName, HKEY root,
                                   BOOL addCurrent) {
    if (!valueName || !*valueName)
        return FALSE;
    CString company = companyName ? companyName : "", application = applicationName ? applicationName : "";
    if (!ResolveNames(company, application))
        return FALSE;
    if (addCurrent)
        AddItem(nullptr);
    HKEY key = nullptr;
    DWORD made = 0;
    // "Software" is always there on the desktop; a fresh registry file may not have it yet.
    if (RegCreateKeyEx(root, "Software", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, &made) != ERROR_SUCCESS)
        return FALSE;
    for (const CString& part : {company, application, CString("HistoryCombo")}) {
        HKEY next = nullptr;
        DWORD disposition = 0;
        LONG r = RegCreateKeyEx(key, part, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &next, &disposition);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS)
            return FALSE;
        key = next;
    }
    CString joined = GetJoinedItems();
    // The size counts the terminating zero, so "A|B" is stored as 4 bytes.
    LONG r = joined.IsEmpty()
                 ? RegDeleteValue(key, valueName)
                 : RegSetValueEx(key, valueName, 0, REG_SZ, (const BYTE*)joined.GetString(), (DWORD)joined.GetLength() + 1);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// A missing key or value, or a value that is not REG_SZ, leaves text empty, so the list is
// cleared. Without a window the method returns TRUE after reading and changes nothing.
BOOL COXHistoryCombo::RestoreContents(LPCTSTR valueName, LPCTSTR companyName, LPCTSTR applicationName, HKEY root,
                                      BOOL selectFirst) {
    if (!valueName || !*valueName)
        return FALSE;
    CString company = companyName ? companyName : "", application = applicationName ? applicationName : "";
    if (!ResolveNames(company, application))
        return FALSE;
    CString text;
    HKEY key = nullptr;
    CString path = "Software\\" + company + "\\" + application + "\\HistoryCombo";
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        if (RegQueryValueEx(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
            size > 0) {
            // The buffer is one byte longer than reported and zero-filled, so the text ends in a
            // zero even if the stored value lacks one.
            std::vector<char> buffer(size + 1, 0);
            if (RegQueryValueEx(key, valueName, nullptr, &type, (LPBYTE)buffer.data(), &size) == ERROR_SUCCESS)
                text = CString(buffer.data());
        }
        RegCloseKey(key);
    }
    if (!m_hWnd)
        return TRUE;
    ResetContent();
    int start = 0;
    // Splits on '|', skips empty pieces and stops at m_nMaxHistoryCount items: "A||B" gives A and
    // B. The start ≤ length test lets the piece after the last '|' be read.
    while (start <= text.GetLength() && (UINT)GetCount() < m_nMaxHistoryCount) {
        int bar = text.Find('|', start);
        CString piece = bar < 0 ? text.Mid(start) : text.Mid(start, bar - start);
        if (!piece.IsEmpty())
            AddString(piece);
        if (bar < 0)
            break;
        start = bar + 1;
    }
    if (selectFirst && GetCount() > 0) {
        SetCurSel(0);
        // The edit text is selected only when the combo has focus and is enabled.
        if (::GetFocus() == m_hWnd && ::IsWindowEnabled(m_hWnd))
            SetEditSel(0, -1);
    }
    return TRUE;
}

// With a window, the history is restored at once, and a failed restore leaves auto persistence
// off. Without a window, InitToolbar restores it later. The names are kept for the save in
// WM_DESTROY.
BOOL COXHistoryCombo::SetAutoPersistent(LPCTSTR valueName, LPCTSTR company, LPCTSTR application) {
    if (m_hWnd && !RestoreContents(valueName, company, application, HKEY_CURRENT_USER, TRUE))
        return FALSE;
    m_bAutoPersistent = TRUE;
    m_sValueName = valueName ? valueName : "";
    m_sCompany = company ? company : "";
    m_sApplication = application ? application : "";
    return TRUE;
}

// The bar is built only after default creation succeeds, on the parent named in CREATESTRUCT.
LRESULT COXHistoryCombo::OnCreateMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(WM_CREATE, wParam, lParam);
    if (r != -1) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        InitToolbar(cs ? CWnd::FromHandle(cs->hwndParent) : nullptr);
    }
    return r;
}

// Clears the edit selection, then enables or disables the bar together with the combo.
LRESULT COXHistoryCombo::OnEnableMessage(WPARAM wParam, LPARAM lParam) {
    SetEditSel(-1, 0);
    if (m_pToolbar->m_hWnd)
        m_pToolbar->EnableWindow((BOOL)wParam);
    return DefWindowProc(WM_ENABLE, wParam, lParam);
}

// Any move or resize of the combo re-places the bar, resetting flush to 0.
LRESULT COXHistoryCombo::OnWindowPosChangedMessage(WPARAM wParam, LPARAM lParam) {
    PositionToolbar(m_nToolbarPosition, 0);
    return DefWindowProc(WM_WINDOWPOSCHANGED, wParam, lParam);
}

// The message is handed to the bar and returns 0 without reaching the default handler.
LRESULT COXHistoryCombo::OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam) {
    if (m_pToolbar->m_hWnd)
        m_pToolbar->SendMessage(WM_IDLEUPDATECMDUI, wParam, lParam);
    return 0;
}

// Bar clicks arrive here because the combo owns the bar; they are recognised by the sender handle
// in lParam.
BOOL COXHistoryCombo::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_pToolbar->m_hWnd && (HWND)lParam == m_pToolbar->m_hWnd) {
        OnToolbarCommand(LOWORD(wParam));
        return TRUE;
    }
    return CComboBox::OnCommand(wParam, lParam);
}

// Every tool-tip text request is marked handled here, whether or not a string was found.
BOOL COXHistoryCombo::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == TTN_NEEDTEXT) {
        OnToolTipNeedText(hdr);
        *result = 0;
        return TRUE;
    }
    return CComboBox::OnNotify(wParam, lParam, result);
}

// Saves while the list still exists, then destroys the bar and leaves a fresh, windowless toolbar
// object for any later InitToolbar.
LRESULT COXHistoryCombo::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    if (m_bAutoPersistent)
        SaveContents(m_sValueName, m_sCompany, m_sApplication, HKEY_CURRENT_USER, TRUE);
    if (m_pToolbar->m_hWnd)
        m_pToolbar->DestroyWindow();
    delete m_pToolbar;
    m_pToolbar = new COXHistoryComboToolBar;
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}
