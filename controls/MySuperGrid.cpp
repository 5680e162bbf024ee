/*
 * Shows broker logs as checkable root rows of a tree grid and loads the ticked ones into shared
 * statistics maps; it also offers an in-cell drop-down for cells typed as combo boxes.
 * AddBrokerLogRows fills the rows from the maps' log list. A tick change reaches OnItemChanged,
 * which reads that log through LoadCheckedLog and ReadBrokerLog and posts WM_STATSLOGLOADED to the
 * owner dialog. MarkCheckedLogs writes every root's tick back into the maps. EditCell and
 * ShowComboInCell open a CComboInListView over a cell, which reports the choice when it loses
 * focus and then closes itself.
 */
#include "controls/MySuperGrid.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "core/LogNames.h"
#include "platform/base/JoinPath.h"
#include "platform/base/MessageBox.h"
#include "platform/framework/app/WinThread.h"
#include "platform/user/ComboBox.h"
#include "platform/user/ImageList.h"

namespace {
// Child id of the in-cell combo, so the grid can tell its WM_COMMAND notices from other
// children's.
constexpr UINT kComboId = 4661;
constexpr int kBrokerImages = 146;
// Bytes per progress step of the wait dialog while a log is read.
constexpr size_t kBlock = 8192;

// A null folder or name is joined as an empty string.
CString JoinLogPath(LPCTSTR folder, LPCTSTR name) {
    return JoinPath(folder ? folder : "", name ? name : "");
}
}  // namespace

BEGIN_MESSAGE_MAP(CMySuperGrid, CSuperGridCtrl)
ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

// The statistics maps start empty for every new grid; the imported-list map belongs to the open
// import views and stays as it is.
CMySuperGrid::CMySuperGrid(IStatsLogMaps& maps) : m_maps(maps) {
    m_maps.ClearStatsMaps();
}

CMySuperGrid::~CMySuperGrid() {
    if (m_hWnd)
        CWnd::DestroyWindow();
    if (m_hImages)
        ImageList_Destroy(m_hImages);
}

LRESULT CMySuperGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        LRESULT r = CSuperGridCtrl::WindowProc(message, wParam, lParam);
        if (r != -1) {
            // Loaded only once the base creation has succeeded (it returns -1 on failure), 16
            // pixels per image, with light grey as the transparent colour.
            m_hImages = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(kBrokerImages), 16, 0, RGB(0xC0, 0xC0, 0xC0));
            if (m_hImages)
                ::SendMessage(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)m_hImages);
        }
        return r;
    }
    // When the combo's drop-down closes, focus goes back to the grid.
    if (message == WM_COMMAND && LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_CLOSEUP) {
        ::SetFocus(m_hWnd);
        return 0;
    }
    return CSuperGridCtrl::WindowProc(message, wParam, lParam);
}

int CMySuperGrid::AddBrokerLogRows() {
    SetExtendedStyle(LVS_EX_CHECKBOXES);
    CListCtrl::InsertColumn(0, "Tree", LVCFMT_LEFT, 236);
    int added = 0;
    // Only logs whose type contains QBROKER get a row; each becomes a root item named after the
    // log, with image 0.
    for (const IStatsLogMaps::Log& log : m_maps.UnmarkLoadedLogs()) {
        if (log.type.Find("QBROKER") < 0)
            continue;
        auto* info = new CItemInfo;
        info->SetItemText(log.name);
        info->SetImage(0);
        // A failed insert returns 0 even though rows added before it stay in the grid.
        if (!InsertRootItem(info))
            return 0;
        ++added;
    }
    if (GetItemCount() > 0)
        SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return added;
}

void CMySuperGrid::CheckAllRoots(bool bCheck) {
    // Nothing changes unless some row is selected.
    if (GetNextItem(-1, LVNI_SELECTED) < 0)
        return;
    for (const auto& root : GetRootItems()) {
        int row = NodeToIndex(root.get());
        if (row < 0)
            continue;
        SetCheck(row, bCheck);
        // The row's check box and the item data are set together so the two stay in step.
        root->GetData()->SetCheck(bCheck);
    }
}

int CMySuperGrid::MarkCheckedLogs() {
    int checked = 0;
    // A log unticked since an earlier, refused OK loses its mark too.
    for (const auto& root : GetRootItems()) {
        int row = NodeToIndex(root.get());
        // A root whose row cannot be found counts as unticked.
        const bool chosen = row >= 0 && GetCheck(row);
        checked += chosen ? 1 : 0;
        m_maps.MarkLoadedLog(root->GetData()->GetItemText(), chosen);
    }
    return checked;
}

bool CMySuperGrid::LoadCheckedLog(int nRow) {
    CTreeItem* node = GetTreeItem(nRow);
    // Only ticked root rows load; child rows and unticked rows return false.
    if (!node || node->m_pParent || !GetCheck(nRow))
        return false;
    const std::optional<IStatsLogMaps::Log> log = m_maps.FindLoadedLog(node->GetData()->GetItemText());
    return log && ReadBrokerLog(log->folder, log->name, log->type);
}

bool CMySuperGrid::ReadBrokerLog(LPCTSTR folder, LPCTSTR name, LPCTSTR type) {
    const CString path = JoinLogPath(folder, name);
    struct stat st{};
    // A missing path, or one that is not a regular file, is reported to the user and nothing is
    // read.
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        CString text;
        text.Format("File not available !!!\n%s", path.GetString());
        AfxMessageBox(text, MB_OK);
        return false;
    }
    BOOL go = TRUE;
    std::unique_ptr<IAnalysisWait> wait;
    if (m_openWait) {
        // The wait dialog gets one step per 8192-byte block plus one, capped at INT32_MAX; a
        // 20,000-byte log gives 20000/8192+1 = 3 steps.
        wait = m_openWait(&go, (int32_t)std::min<long long>((long long)st.st_size / (long long)kBlock + 1, INT32_MAX));
        if (wait) {
            CString text;
            text.Format("Reading %s\n", name ? name : "");
            wait->SetMessageText(text);
        }
    }
    CWaitCursor cursor;
    long lines = 0;
    // Only the exact type QBROKER is read; any other type still ends with true and zero lines in
    // the status text.
    if (CString(type) == "QBROKER") {
        int32_t blocks = 0;
        const IStatsLogMaps::Log log{name ? name : "", folder ? folder : "", type};
        // go is shared with the wait dialog and AddLogKeys; the callback advances the bar one step
        // per block read.
        lines = m_maps.AddLogKeys(log, path, &go, [&] {
            if (wait)
                wait->SetProgress(++blocks);
        });
    }
    m_csStatus.Format("%ld lines loaded", lines);
    if (wait)
        wait->Close();
    return true;
}

BOOL CMySuperGrid::OnItemChanged(NMHDR* nm, LRESULT* result) {
    *result = 0;
    auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
    // Only changes to the state image, which holds the check box, go on; selection and focus
    // changes return at once.
    if (!(lv->uChanged & LVIF_STATE) || !((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK))
        return FALSE;
    // The tick is synced before the owner and busy checks, so the item data follows the check box
    // even when nothing is loaded.
    SyncCheck(lv->iItem);
    if (!m_hOwnerDlg || m_bBusy)
        return FALSE;
    CTreeItem* node = GetTreeItem(lv->iItem);
    if (!node)
        return FALSE;
    if (!NamesQBroker(node->GetData()->GetItemText()))
        return FALSE;
    if (GetCheck(lv->iItem) && LoadCheckedLog(lv->iItem))
        ::PostMessage(m_hOwnerDlg, WM_STATSLOGLOADED, 0, 0);
    return FALSE;
}

CItemInfo* CMySuperGrid::CloneItemInfo(CTreeItem* pItem) {
    // Null if there is no item or it has no data, otherwise a new copy the caller owns.
    return pItem && pItem->GetData() ? new CItemInfo(*pItem->GetData()) : nullptr;
}

int CMySuperGrid::GetItemImage(CTreeItem* pItem) {
    if (!pItem)
        return -1;
    // An image set on the item wins; otherwise a leaf gets 2, a collapsed parent 0 and an expanded
    // parent 1.
    if (pItem->GetData() && pItem->GetData()->GetImage() != -1)
        return pItem->GetData()->GetImage();
    if (!pItem->HasChildren())
        return 2;
    return pItem->m_bHideChildren ? 0 : 1;
}

void CMySuperGrid::OnUpdateItemText(CTreeItem* pItem, int nColumn, LPCTSTR text) {
    CString value = text ? text : "";
    if (value == "Bugs: Impossible")
        value += " (selfconfidence allright)";
    CSuperGridCtrl::OnUpdateItemText(pItem, nColumn, value);
}

void CMySuperGrid::EditCell(int nItem, int nCol) {
    CTreeItem* node = GetTreeItem(nItem);
    if (!node)
        return;
    CItemInfo::CONTROLTYPE type;
    // Only combo-box cells open an editor; they get their list data, or an empty list when there
    // is none.
    if (node->GetData()->GetControlType(nCol, type) && type == CItemInfo::combobox) {
        const std::vector<CString>* choices = node->GetData()->GetListData(nCol);
        ShowComboInCell(nItem, nCol, choices ? *choices : std::vector<CString>());
    }
}

HIMAGELIST CMySuperGrid::CreateDragImage(int nItem) {
    return m_bDrag ? CSuperGridCtrl::CreateDragImage(nItem) : nullptr;
}

BOOL CMySuperGrid::OnEditKey(int nItem, int nCol) {
    CTreeItem* node = GetTreeItem(nItem);
    CItemInfo::CONTROLTYPE type;
    // Returns TRUE, meaning the key was handled, only for combo-box cells.
    if (!node || !node->GetData()->GetControlType(nCol, type) || type != CItemInfo::combobox)
        return FALSE;
    EditCell(nItem, nCol);
    return TRUE;
}

BOOL CMySuperGrid::CanClickItem(int nItem, int nCol) {
    CTreeItem* node = GetTreeItem(nItem);
    // Column 0 of a row whose text MarksMissingServer names cannot be clicked.
    return !(nCol == 0 && node && MarksMissingServer(node->GetData()->GetItemText()));
}

CComboInListView* CMySuperGrid::ShowComboInCell(int nItem, int nCol, const std::vector<CString>& choices) {
    RECT cell{};
    MakeCellVisible(nItem, nCol, cell);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int height = cell.bottom - cell.top;
    // The box is as wide as the column but clipped to the client area, and 11 rows tall; a
    // 17-pixel row gives a 187-pixel drop-down.
    RECT box{cell.left, cell.top, std::min<int>(cell.left + GetColumnWidth(nCol), client.right), cell.top + height * 11};
    auto* combo = new CComboInListView(nItem, nCol, choices);
    // On failure CreateOver has already deleted the combo.
    if (!combo->CreateOver(this, box, kComboId))
        return nullptr;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ font = (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    int widest = 0;
    // Each choice is measured in the grid's font, plus 6 pixels, so the drop-down can scroll
    // sideways to the widest one.
    for (const CString& c : choices) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, c, c.GetLength(), &size);
        widest = std::max<int>(widest, size.cx + 6);
    }
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    ::SendMessage(combo->m_hWnd, CB_SETHORIZONTALEXTENT, (WPARAM)widest, 0);
    ::SendMessage(combo->m_hWnd, CB_SHOWDROPDOWN, TRUE, 0);
    CTreeItem* node = GetTreeItem(nItem);
    CString current = node ? node->GetData()->GetColumnText(nCol) : CString();
    ::SendMessage(combo->m_hWnd, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)current.GetString());
    return combo;
}

// ---------------------------------------------------------------------------------------------------------

CComboInListView::CComboInListView(int iItem, int iSubItem, const std::vector<CString>& choices)
    : m_iItem(iItem), m_iSubItem(iSubItem), m_choices(choices) {}

BOOL CComboInListView::CreateOver(CWnd* list, const RECT& rect, UINT id) {
    if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, WC_COMBOBOX, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL,
                        rect, list, id)) {
        // The object deletes itself, so a caller that gets FALSE must not touch it again.
        delete this;
        return FALSE;
    }
    ::SendMessage(m_hWnd, WM_SETFONT, ::SendMessage(list->m_hWnd, WM_GETFONT, 0, 0), FALSE);
    for (const CString& c : m_choices)
        ::SendMessage(m_hWnd, CB_ADDSTRING, 0, (LPARAM)c.GetString());
    ::SetFocus(m_hWnd);
    return TRUE;
}

BOOL CComboInListView::PreTranslateMessage(MSG* pMsg) {
    // Enter and Escape are dispatched straight to this window and reported as handled, so they
    // reach WindowProc without going through the base pre-translation.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CComboInListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
                // Remembers whether the edit was cancelled; moving focus to the grid triggers
                // WM_KILLFOCUS, which ends the edit.
                m_bVK_ESCAPE = wParam == VK_ESCAPE;
                ::SetFocus(::GetParent(m_hWnd));
                return 0;
            }
            break;
        case WM_KILLFOCUS: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            // The drop-down's own list takes the focus for a moment: that is no end of the edit.
            if (m_bEnded || (wParam && ::GetParent((HWND)wParam) == m_hWnd))
                return r;
            // Set first so the end of the edit is reported at most once.
            m_bEnded = true;
            int sel = (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0);
            if (sel >= 0) {
                char text[512] = "";
                // The text is copied only when it fits with its terminator; a longer item is
                // reported as an empty string.
                if (::SendMessage(m_hWnd, CB_GETLBTEXTLEN, (WPARAM)sel, 0) < (LRESULT)sizeof text)
                    ::SendMessage(m_hWnd, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)text);
                // Escape reports a null text, which cancels; the item data of the selection goes
                // along as lParam.
                NotifyEndLabelEdit(m_hWnd, m_iItem, m_iSubItem, m_bVK_ESCAPE ? nullptr : text,
                                   (LPARAM)::SendMessage(m_hWnd, CB_GETITEMDATA, (WPARAM)sel, 0));
            }
            ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            return r;
        }
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
