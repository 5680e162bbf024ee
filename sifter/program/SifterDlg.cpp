/*
 * Runs Sifter's dialog. It loads the saved settings and the command line's request and binds them
 * to the controls. On Search it builds a CFindOptions from the fields and runs the finder on this
 * thread. The finder reports progress through FinderProgress, which adds or removes result rows
 * according to the list mode, updates the status line and pumps pending messages so the button, a
 * close or a quit can reach the dialog mid-search. A close or quit seen during a search is held in
 * flags that OnSearch acts on once Search returns. Return, a double click and the context menu
 * open the selected row in a viewer chosen by probing the file's bytes or by its extension.
 */
#include "sifter/program/SifterDlg.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "platform/base/DirWalk.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Menu.h"
#include "platform/user/FolderPicker.h"
#include "platform/user/Shell.h"
#include "sifter/Path.h"
#include "sifter/program/FileProbe.h"
#include "sifter/program/LaunchTask.h"
#include "sifter/program/SifterApp.h"
#include "sifter/program/SifterCommandLine.h"
#include "sifter/program/SifterSettings.h"

namespace {
// Set as the window's caption in OnInitDialog, replacing the template's text.
constexpr LPCTSTR kTitle = "Sifter V2.08";

// Reads a child control's current text by id, without an UpdateData pass into the bound members.
CString ControlText(HWND dialog, int id) {
    return GetWindowTextString(::GetDlgItem(dialog, id));
}
}  // namespace

// Return (IDOK) goes to OnReturn, not through OnOK. The owner-drawn result list is drawn through
// OnDrawItem.
BEGIN_MESSAGE_MAP(CSifterDlg, CDialog)
ON_WM_CREATE()
ON_COMMAND(IDOK, OnReturn)
ON_COMMAND(ID_STARTSEARCH, OnSearch)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_SIZEFILTER, OnSizeFilterClicked)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_NOTIFY(NM_DBLCLK, IDC_RESULTS, OnDblClkList)
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
ON_COMMAND(ID_BINARYVIEWER, OnBinaryViewer)
ON_COMMAND(ID_TEXTVIEWER, OnTextViewer)
ON_COMMAND(ID_DEFAULTVIEWER, OnDefaultViewer)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
END_MESSAGE_MAP()

CSifterDlg::CSifterDlg(CSifterApp* app, CWnd* parent) : CDialog(IDD, parent), m_pApp(app) {
    SifterSettings settings;
    // Settings come from the profile before the dialog window exists; OnInitDialog later overrides
    // some of them from the command line.
    settings.Load(AfxGetProfile());
    m_bSubFolders = settings.m_bSubFolders;
    m_bUseDefaultViewer = settings.m_bUseDefaultViewer;
    m_bHiddenFiles = settings.m_bHiddenFiles;
    m_sBaseFolder = settings.m_sLastBaseFolder;
    // A mask given on the command line brings its own subfolder choice, which wins over the saved
    // one.
    if (m_pApp && m_pApp->m_bMaskGiven)
        m_bSubFolders = m_pApp->m_bSubDirs;
    // A run started from the command line to search at once does not save its settings on close;
    // SaveSettings hands this flag to Save.
    m_bSaveSettings = !(m_pApp && m_pApp->m_bExecNow);
}

// The image list is owned here: it is created in OnInitDialog and only its handle is given to the
// list control.
CSifterDlg::~CSifterDlg() {
    if (m_hImageList)
        ImageList_Destroy(m_hImageList);
}

void CSifterDlg::DoDataExchange(CDataExchange* dx) {
    HWND h = m_hWnd;
    // Each helper either reads the control into the member (save and validate) or writes the
    // member into the control, so one list of ids serves both directions of UpdateData.
    auto check = [&](int id, BOOL& value) {
        if (dx->m_bSaveAndValidate)
            value = IsDlgButtonChecked(h, id) == BST_CHECKED;
        else
            CheckDlgButton(h, id, value ? BST_CHECKED : BST_UNCHECKED);
    };
    auto text = [&](int id, CString& value) {
        if (dx->m_bSaveAndValidate)
            value = ControlText(h, id);
        else
            ::SetDlgItemText(h, id, value);
    };
    auto number = [&](int id, int& value) {
        if (dx->m_bSaveAndValidate) {
            BOOL ok = FALSE;
            int read = (int)GetDlgItemInt(h, id, &ok, TRUE);
            // An empty or non-numeric size field reads as 0 rather than failing validation.
            value = ok ? read : 0;
        } else {
            SetDlgItemInt(h, id, (UINT)value, TRUE);
        }
    };
    text(IDC_BASEFOLDER, m_sBaseFolder);
    text(IDC_FILEMASK, m_sFileMask);
    text(IDC_FINDTEXT, m_sFindText);
    check(IDC_SUBFOLDERS, m_bSubFolders);
    check(IDC_SIZEFILTER, m_bSizeFilter);
    number(IDC_MINSIZE, m_nMinSize);
    number(IDC_MAXSIZE, m_nMaxSize);
    const int radios[] = {IDC_REPLACELIST, IDC_ADDTOLIST, IDC_REMOVEFROMLIST};
    // The three radio buttons map in order to list modes 0 to 2. If none is checked, m_nListMode
    // keeps its previous value; if several are, the last one wins.
    if (dx->m_bSaveAndValidate) {
        for (int i = 0; i < 3; ++i)
            if (IsDlgButtonChecked(h, radios[i]) == BST_CHECKED)
                m_nListMode = i;
    } else {
        for (int i = 0; i < 3; ++i)
            CheckDlgButton(h, radios[i], i == m_nListMode ? BST_CHECKED : BST_UNCHECKED);
    }
    check(IDC_USEDEFVIEWER, m_bUseDefaultViewer);
    check(IDC_HIDDENFILES, m_bHiddenFiles);
}

int CSifterDlg::OnCreate(LPCREATESTRUCT) {
    // Default creation runs first so the window exists before its style and position are changed.
    int result = (int)Default();
    if (result == -1)
        return -1;
    // A sizing border instead of the dialog frame; the client area keeps its size.
    RECT client;
    GetClientRect(&client);
    ModifyStyle(DS_MODALFRAME, WS_POPUP | WS_THICKFRAME);
    RECT frame = client;
    // Grows the old client rectangle by the new frame, so the window's size is computed from the
    // client area it must keep.
    AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    // The template places the window at the screen's corner, where its caption would lie above the
    // screen: it opens centred on the work area instead.
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Falls back to the whole primary screen when the monitor's information cannot be read.
    if (GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor))
        work = monitor.rcWork;
    // The max with 0 pins a window larger than the work area to its left or top edge. E.g. a work
    // area 1920 wide and a window 800 wide give x = left + 560.
    int x = work.left + std::max(0, (int)(work.right - work.left) - width) / 2;
    int y = work.top + std::max(0, (int)(work.bottom - work.top) - height) / 2;
    // SWP_FRAMECHANGED makes the system recompute the frame after the style change.
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 0;
}

void CSifterDlg::InitColumns() {
    // The kinds pair by position with the captions, in the same order as the kNameColumn to
    // kTextColumn constants.
    m_lcResults.SetColumns("Stuff", 5, "MCL_ALPHA,MCL_ALPHA,MCL_NUM,MCL_DDMMYYYY,MCL_ALPHA",
                           " Name                      , Folder                                , Size     "
                           ", Modified        , Search Text          ");
    // The caption's width was laid out for a narrower font: in ours a date and time of the Modified
    // column would lose its AM/PM, so the column is at least as wide as the widest of them.
    HWND list = m_lcResults.m_hWnd;
    // Before the list is subclassed there is no window to measure with.
    if (!list)
        return;
    HDC dc = ::GetDC(list);
    // Measures in the list's own font; the previous font is selected back before the DC is
    // released.
    HGDIOBJ old = SelectObject(dc, (HFONT)::SendMessage(list, WM_GETFONT, 0, 0));
    int widest = 0;
    // Both AM and PM samples are measured because their widths can differ in a proportional font.
    for (const char* sample : {"00-00-0000 00:00 AM", "00-00-0000 00:00 PM"}) {
        SIZE size{};
        GetTextExtentPoint32(dc, sample, (int)std::strlen(sample), &size);
        widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    // The cell's text is fitted into its width less 4 and drawn 2 pixels in.
    if (m_lcResults.GetColumnWidth(kModifiedColumn) < widest + 6)
        m_lcResults.SetColumnWidth(kModifiedColumn, widest + 6);
}

BOOL CSifterDlg::OnInitDialog() {
    m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    // One 16x16 file icon, used as the small-icon image of every result row.
    m_hImageList = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    ImageList_AddIcon(m_hImageList, LoadIcon(nullptr, MAKEINTRESOURCE(IDI_FILE)));
    m_lcResults.SubclassDlgItem(IDC_RESULTS, this);
    InitColumns();
    m_lcResults.SetEllipsis(TRUE);
    m_lcResults.SetOwnerDraw(TRUE);
    // An image list the control already has is kept; otherwise the owned one is attached.
    if (!m_lcResults.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL, 0))
        m_lcResults.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)m_hImageList);
    // The finder calls FinderProgress with this dialog as its data pointer.
    m_finder.SetCallback(&CSifterDlg::FinderProgress, this);

    if (m_pApp) {
        if (!m_pApp->m_sFileMask.IsEmpty())
            m_sFileMask = m_pApp->m_sFileMask;
        // A mask naming a list file is replaced by the masks read from that file, looked up from
        // the command line's base path.
        if (IsListFileMask(m_sFileMask)) {
            m_sFileMask.Empty();
            ReadListFile(m_pApp->m_sBasePath);
        }
        // With a mask but no text, the find text becomes a single space. That is not empty, so
        // OnSearch still sets FIND_TEXT.
        if (!m_sFileMask.IsEmpty() && m_pApp->m_sFindText.IsEmpty())
            m_pApp->m_sFindText = " ";
        if (!m_pApp->m_sFindText.IsEmpty())
            m_sFindText = m_pApp->m_sFindText;
        if (!m_pApp->m_sBasePath.IsEmpty()) {
            CString folder = m_pApp->m_sBasePath;
            // A base path opening with a quote loses its first and last characters and then the
            // blanks around it, so "/home/a b" in double quotes becomes /home/a b. A lone quote
            // character becomes empty.
            if (folder[0] == '\'' || folder[0] == '"') {
                folder = folder.GetLength() >= 2 ? folder.Mid(1, folder.GetLength() - 2) : CString();
                folder.Trim();
            }
            m_sBaseFolder = folder;
        }
        if (m_pApp->m_bExecNow)
            m_bUseDefaultViewer = m_pApp->m_bUseDefViewer;
    }
    // Pushes the members into the controls, then syncs the size fields' enabled state with the
    // checkbox.
    UpdateData(FALSE);
    OnSizeFilterClicked();
    SetWindowText(kTitle);
    if (m_pApp && m_pApp->m_bExecNow) {
        // The flag is cleared before posting so the search runs once. Posting lets the dialog show
        // before the blocking search starts.
        m_pApp->m_bExecNow = FALSE;
        PostMessage(WM_COMMAND, ID_STARTSEARCH, 0);
    }
    return TRUE;
}

void CSifterDlg::ReadListFile(const CString& baseFolder) {
    CString masks, path;
    // On failure ReadListFileMasks gives back the path it tried, which the box shows; the mask
    // field is left unchanged.
    if (!ReadListFileMasks(baseFolder, masks, path)) {
        CString message;
        message.Format("Unable to open file: %s", path.GetString());
        AfxMessageBox(message, MB_OK);
        return;
    }
    // Masks are appended to what the field holds; OnInitDialog empties it first.
    m_sFileMask += masks;
}

// Splits at spaces, commas and semicolons and rejoins with single spaces; a token without * or ?
// is matched anywhere in a name. E.g. "txt, *.c;log" gives "*txt* *.c *log*". An empty or
// separator-only field gives "*".
CString CSifterDlg::WrapMasks(const CString& field) {
    CString out;
    std::string text(field.GetString());
    size_t i = 0;
    while (i < text.size()) {
        size_t start = text.find_first_not_of(" ,;", i);
        if (start == std::string::npos)
            break;
        size_t end = text.find_first_of(" ,;", start);
        if (end == std::string::npos)
            end = text.size();
        std::string token = text.substr(start, end - start);
        if (token.find_first_of("*?") == std::string::npos)
            token = "*" + token + "*";
        if (!out.IsEmpty())
            out += " ";
        out += token.c_str();
        i = end;
    }
    return out.IsEmpty() ? CString("*") : out;
}

// Return is the dialog's default command: on a selected hit in the results it opens the hit as a double
// click does, anywhere else it searches (or stops the search under way).
void CSifterDlg::OnReturn() {
    if (::GetFocus() == m_lcResults.m_hWnd && SelectedRow() >= 0) {
        LRESULT result = 0;
        // OnDblClkList does not read its header, so null is passed.
        OnDblClkList(nullptr, &result);
        return;
    }
    OnSearch();
}

void CSifterDlg::OnSearch() {
    // The same command stops a search under way, since the button reads Cancel during it.
    if (m_bSearching) {
        m_finder.StopSearch();
        return;
    }
    // Reads the controls into the members before the options are built from them.
    UpdateData(TRUE);
    CFindOptions options;
    if (!m_sFileMask.IsEmpty() && m_sFindText.IsEmpty())
        m_sFindText = " ";
    // A mask from the command line is used as written; an empty field means every file either way.
    CString maskField = m_sFileMask;
    maskField.Trim(" ,;");
    bool maskGiven = m_pApp && m_pApp->m_bMaskGiven && !maskField.IsEmpty();
    options.sFileMask = maskGiven ? m_sFileMask : WrapMasks(m_sFileMask);
    options.bSubfolders = m_bSubFolders;
    options.sBaseFolder = m_sBaseFolder;
    options.dwOptionsFlags |= FIND_ATTRIBUTES;
    options.dwFileAttributes = m_bHiddenFiles ? 0x927 : 0x20;
    if (m_bSizeFilter) {
        options.dwOptionsFlags |= FIND_SIZE;
        // Sizes are entered in KB and passed in bytes; the LONGLONG cast keeps e.g. 3000000 KB
        // from overflowing int.
        options.nMinSize = (LONGLONG)m_nMinSize * 1024;
        options.nMaxSize = (LONGLONG)m_nMaxSize * 1024;
    }
    if (!m_sFindText.IsEmpty()) {
        // Text mixing && and || is refused before anything changes: focus goes to the text field
        // and the list is left as it is.
        if (m_sFindText.Find("&&") >= 0 && m_sFindText.Find("||") >= 0) {
            AfxMessageBox("Syntax Error: Cannot have AND ('&&') and OR ('||') search operators combined!!!",
                          MB_ICONEXCLAMATION | MB_SETFOREGROUND);
            ::SetFocus(::GetDlgItem(m_hWnd, IDC_FINDTEXT));
            return;
        }
        // The app object is given the text searched, so it holds the latest one.
        if (m_pApp && m_pApp->m_sFindText != m_sFindText)
            m_pApp->m_sFindText = m_sFindText;
        options.dwOptionsFlags |= FIND_TEXT;
        options.sFindText = m_sFindText;
    }
    // Set before Search so that, while FinderProgress pumps messages, OnCancel ignores Escape,
    // OnClose defers and the button stops the search.
    m_bSearching = TRUE;
    SetDlgItemText(IDOK, "Cancel");
    // Only replace mode clears the list; add and remove modes work on the rows already shown.
    if (m_nListMode == SIFTER_LIST_REPLACE) {
        m_lcResults.DeleteAllItems();
        SetStatusText(0, nullptr);
    }
    m_finder.RemoveAll();
    m_finder.Search(&options);
    // A message pumped during the search may have destroyed the window; nothing more is done to it
    // then.
    if (!::IsWindow(m_hWnd))
        return;
    SetDlgItemText(IDOK, "Search");
    SetStatusText(m_finder.GetFileCount(), nullptr);
    if (m_finder.GetFileCount() == 0 && !m_finder.WasStopped()) {
        // A folder that is not there (or cannot be listed) finds nothing: the status says why.
        const int fd = OpenFolder(options.sBaseFolder);
        if (fd < 0)
            SetDlgItemText(IDC_STATUS, "0 items found (the folder cannot be opened)");
        else
            ::close(fd);
    }
    if (m_finder.WasStopped()) {
        // The count is of the files found before the stop, not of every file that would pass.
        CString status;
        status.Format("%d items found (cancelled)", m_finder.GetFileCount());
        SetDlgItemText(IDC_STATUS, status);
    }
    m_bSearching = FALSE;
    // The quit and the close deferred during the search run only now, after m_bSearching is
    // cleared, so OnClose goes on to save and close.
    if (m_bQuitSeen) {
        m_bQuitSeen = FALSE;
        PostQuitMessage(m_nQuitCode);
    }
    if (m_bCloseAfterSearch) {
        m_bCloseAfterSearch = FALSE;
        OnClose();
    }
}

// Code 0 reports a new hit, the last path in the finder's list. Code 2 shows the current folder
// and code 3 the current file. Any other code only pumps messages.
void CSifterDlg::FinderProgress(CFileFinder* finder, DWORD code, void* data) {
    auto* dlg = static_cast<CSifterDlg*>(data);
    // Stored before AddRow, which writes it into the new row's text column.
    dlg->m_sMatchedText = finder->GetMatchedText();
    switch (code) {
        case 0: {
            CString path = finder->GetFilePath(finder->GetFileCount() - 1).GetPath();
            if (path.IsEmpty())
                break;
            // Replace mode adds every hit and add mode skips paths already listed. Remove mode
            // deletes the listed row of each hit, so the search takes its hits out of the earlier
            // list.
            if (dlg->m_nListMode == SIFTER_LIST_REPLACE) {
                dlg->AddRow(path);
            } else if (dlg->m_nListMode == SIFTER_LIST_ADD) {
                if (dlg->FindRow(path) < 0)
                    dlg->AddRow(path);
            } else {
                int row = dlg->FindRow(path);
                if (row >= 0)
                    dlg->m_lcResults.DeleteItem(row);
            }
            break;
        }
        case 2:
            dlg->SetStatusText(finder->GetFileCount(), finder->GetCurrentFolder());
            break;
        case 3:
            if (!finder->GetCurrentFile().IsEmpty())
                dlg->SetStatusText(finder->GetFileCount(), finder->GetCurrentFile());
            break;
        default:
            break;
    }
    MSG msg;
    // Pumping here keeps the window responsive during the blocking search. A button press can
    // re-enter OnSearch, which then only calls StopSearch.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The search ends first; the quit is posted again once it has returned.
            dlg->m_bQuitSeen = TRUE;
            // Kept for the PostQuitMessage that OnSearch sends once Search has returned.
            dlg->m_nQuitCode = (int)msg.wParam;
            finder->StopSearch();
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void CSifterDlg::AddRow(LPCTSTR path) {
    CPath file(path);
    int row = m_lcResults.InsertRow(m_lcResults.GetItemCount(), file.GetFileName(), 0);
    // When the row cannot be inserted, its other cells are skipped.
    if (row < 0)
        return;
    m_lcResults.SetCell(row, kFolderColumn, file.GetDriveAndFolder());
    ULONGLONG size = 0;
    file.GetFileSize(size);
    CString cell;
    // Sizes from 10 KB up show in whole KB, rounded down; smaller ones show in bytes. E.g. 10239
    // shows as "10239 B" and 10240 as "10 KB".
    if (size / 1024 > 9)
        cell.Format("%llu KB", (unsigned long long)(size / 1024));
    else
        cell.Format("%llu B", (unsigned long long)size);
    m_lcResults.SetCell(row, kSizeColumn, cell);
    CTime modified;
    // The date cell stays empty when the time cannot be read. Its format is the one whose width
    // InitColumns measures.
    if (file.GetFileTime(modified, 2))
        m_lcResults.SetCell(row, kModifiedColumn, modified.Format("%d-%m-%Y %I:%M %p"));
    m_lcResults.SetCell(row, kTextColumn, m_sMatchedText);
}

CString CSifterDlg::GetRowPath(int row) const {
    // The path is the folder and name cells joined with nothing between them; FindRow compares
    // against this joined form.
    return m_lcResults.GetItemText(row, kFolderColumn) + m_lcResults.GetItemText(row, kNameColumn);
}

int CSifterDlg::FindRow(LPCTSTR path) const {
    // A null path is compared as empty text.
    CString wanted = path ? path : "";
    int rows = m_lcResults.GetItemCount();
    // A linear scan, so each hit in add or remove mode costs one pass over the list.
    for (int row = 0; row < rows; ++row)
        if (GetRowPath(row) == wanted)
            return row;
    return -1;
}

void CSifterDlg::SetStatusText(int count, LPCTSTR text) {
    CString status;
    if (text)
        status.Format("(%d) - %s", count, text);
    else
        status.Format("%d items found", count);
    SetDlgItemText(IDC_STATUS, status);
}

void CSifterDlg::OnCancel() {
    // Escape and the Cancel id do nothing during a search, so the dialog is not ended while Search
    // is still on the stack.
    if (m_bSearching)
        return;
    CDialog::OnCancel();
}

void CSifterDlg::OnClose() {
    // Closing during a search only stops it; OnSearch calls OnClose again once Search has
    // returned.
    if (m_bSearching) {
        m_bCloseAfterSearch = TRUE;
        m_finder.StopSearch();
        return;
    }
    // Settings are saved before the dialog ends, while its controls still exist for UpdateData.
    SaveSettings();
    OnCancel();
}

void CSifterDlg::SaveSettings() {
    // Controls are read first, so the saved values are the ones on screen. The second argument to
    // Save is the m_bSaveSettings flag set in the constructor.
    UpdateData(TRUE);
    SifterSettings settings;
    settings.m_sLastBaseFolder = m_sBaseFolder;
    settings.m_bSubFolders = m_bSubFolders;
    settings.m_bUseDefaultViewer = m_bUseDefaultViewer;
    settings.m_bHiddenFiles = m_bHiddenFiles;
    settings.Save(AfxGetProfile(), m_bSaveSettings);
}

void CSifterDlg::OnSizeFilterClicked() {
    // Reads the checkbox itself, so it also works before UpdateData has run.
    BOOL on = IsDlgButtonChecked(m_hWnd, IDC_SIZEFILTER) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MINSIZE), on);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MAXSIZE), on);
}

void CSifterDlg::OnBrowse() {
    CString folder = ControlText(m_hWnd, IDC_BASEFOLDER);
    CString chosen;
    // The field's text is the picker's starting folder. If nothing is chosen, the field is written
    // back with the same text.
    if (BrowseForFolder(m_hWnd, "Select a directory...", folder, chosen))
        folder = chosen;
    SetDlgItemText(IDC_BASEFOLDER, folder);
}

int CSifterDlg::SelectedRow() const {
    int row = m_lcResults.GetSelectionMark();
    // The selection mark can point past the last row after deletions, hence the range check.
    return row >= 0 && row < m_lcResults.GetItemCount() ? row : -1;
}

int CSifterDlg::ProbeFileType(LPCTSTR path) {
    // The wait cursor covers reading the file. The probe's result is returned unchanged; an
    // unreadable file is also reported in a box.
    CWaitCursor wait;
    int kind = ProbeFileBytes(path);
    if (kind == PROBE_UNREADABLE) {
        CString message;
        message.Format("Unable To Read File: %s", path);
        AfxMessageBox(message, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    }
    return kind;
}

void CSifterDlg::LaunchViewer(LPCTSTR program, int row, const CString& text) {
    // The command is built from the viewer's name, the row's joined path and the text, and is run
    // as its own task.
    LaunchTask(ViewerCommand(program, GetRowPath(row), text));
}

void CSifterDlg::OnDblClkList(NMHDR*, LRESULT* result) {
    *result = 0;
    int row = SelectedRow();
    if (row < 0)
        return;
    CWaitCursor wait;
    CString path = GetRowPath(row);
    CString text = m_lcResults.GetItemText(row, kTextColumn);
    int kind;
    // Reads the checkbox rather than m_bUseDefaultViewer, so a change not yet saved applies at
    // once.
    if (IsDlgButtonChecked(m_hWnd, IDC_USEDEFVIEWER) != BST_CHECKED) {
        kind = ProbeFileType(path);
    } else {
        CString upper = path;
        upper.MakeUpper();
        // With the default viewer on, a path containing .TXT or .LOG anywhere, in any case, goes
        // to the text viewer; every other path gets -1 and goes to the shell's opener. An
        // unreadable probe result also reaches the shell.
        kind = upper.Find(".TXT") >= 0 || upper.Find(".LOG") >= 0 ? PROBE_TEXT : -1;
    }
    if (kind == PROBE_TEXT)
        LaunchViewer("Scrivel", row, text);
    else if (kind == PROBE_BINARY)
        LaunchViewer("Bytescope", row, text);
    else
        ShellExecute(m_hWnd, "open", path, nullptr, nullptr, SW_SHOW);
}

LRESULT CSifterDlg::OnContextMenu(WPARAM, LPARAM lParam) {
    HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_VIEWERMENU));
    if (!menu)
        return 0;
    HMENU popup = GetSubMenu(menu, 0);
    // All three items are enabled whether or not a row is selected; each handler does nothing
    // without a selection.
    for (UINT id : {ID_BINARYVIEWER, ID_TEXTVIEWER, ID_DEFAULTVIEWER})
        EnableMenuItem(popup, id, MF_BYCOMMAND | MF_ENABLED);
    // The casts keep the coordinates signed, so a position on a monitor left of or above the
    // primary one stays negative.
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    if (lParam == (LPARAM)-1) {
        // From the keyboard: at the selected hit when it shows, else at the results' corner.
        RECT r{};
        int row = SelectedRow();
        // A row scrolled above the view has a bottom at or above zero and falls back to the list's
        // corner.
        if (row >= 0 && m_lcResults.GetItemRect(row, &r, LVIR_BOUNDS) && r.bottom > 0) {
            RECT client{};
            m_lcResults.GetClientRect(&client);
            // The menu opens 8 pixels in from the left, at the row's bottom, clamped to the list's
            // bottom edge.
            POINT at{client.left + 8, std::min(r.bottom, client.bottom)};
            m_lcResults.ClientToScreen(&at);
            x = at.x;
            y = at.y;
        } else {
            m_lcResults.GetWindowRect(&r);
            x = r.left;
            y = r.top;
        }
    }
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
    // The menu is destroyed once TrackPopupMenu returns; the chosen command arrives as WM_COMMAND.
    DestroyMenu(menu);
    return 0;
}

void CSifterDlg::OnBinaryViewer() {
    int row = SelectedRow();
    if (row < 0)
        return;
    CWaitCursor wait;
    // The viewer gets the find field's text as it is now, not the row's matched text that a double
    // click passes.
    LaunchViewer("Bytescope", row, ControlText(m_hWnd, IDC_FINDTEXT));
}

void CSifterDlg::OnTextViewer() {
    int row = SelectedRow();
    if (row < 0)
        return;
    CWaitCursor wait;
    // As in OnBinaryViewer, the current find field's text goes to the viewer.
    LaunchViewer("Scrivel", row, ControlText(m_hWnd, IDC_FINDTEXT));
}

void CSifterDlg::OnDefaultViewer() {
    int row = SelectedRow();
    if (row < 0)
        return;
    CWaitCursor wait;
    // The opener gets the path as one argument, so it is never quoted.
    ShellExecute(m_hWnd, "open", GetRowPath(row), nullptr, nullptr, SW_SHOW);
}

LRESULT CSifterDlg::OnDrawItem(WPARAM id, LPARAM item) {
    // Other owner-drawn controls get the default handling.
    if (id != IDC_RESULTS)
        return Default();
    m_lcResults.DrawRow(reinterpret_cast<LPDRAWITEMSTRUCT>(item));
    return TRUE;
}

void CSifterDlg::OnSize(UINT, int cx, int cy) {
    Default();
    HWND list = ::GetDlgItem(m_hWnd, IDC_RESULTS);
    if (!list)
        return;
    RECT r;
    ::GetWindowRect(list, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(&topLeft);
    // The list's left offset becomes its margin on both sides and at the bottom, e.g. a list at
    // (8, 120) in a 600x400 client becomes 584x272. Negative sizes are clamped to 0.
    int width = cx - 2 * topLeft.x, height = cy - topLeft.y - topLeft.x;
    ::MoveWindow(list, topLeft.x, topLeft.y, width > 0 ? width : 0, height > 0 ? height : 0, TRUE);
}

LRESULT CSifterDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // The first window size seen while visible becomes the minimum, so the window cannot be
    // dragged smaller than it opened.
    if (!m_bMinTrackSet && m_hWnd && IsWindowVisible()) {
        RECT r;
        GetWindowRect(&r);
        m_ptMinTrack = POINT{r.right - r.left, r.bottom - r.top};
        m_bMinTrackSet = TRUE;
    }
    if (m_bMinTrackSet && info)
        info->ptMinTrackSize = m_ptMinTrack;
    return 0;
}

void CSifterDlg::OnPaint() {
    // Only a minimized window draws its icon by hand, centred in the client area; otherwise
    // painting is left to the default.
    if (!IsIconic(m_hWnd)) {
        Default();
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &ps);
}

LRESULT CSifterDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    // The icon shown while a minimized window is dragged.
    return (LRESULT)m_hIcon;
}
