#include "app/VeltrinApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <utility>

#include "analysis/AppMaps.h"
#include "analysis/VeltrinAnalysis.h"
#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/MyTreeView.h"
#include "app/SplashWnd.h"
#include "app/VeltrinDialogs.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "app/print/PageSetupDlg.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "controls/gxListCtrl.h"
#include "core/TraceLog.h"
#include "guilib/controls/OXRegistryItem.h"
#include "platform/base/ProcessExit.h"
#include "platform/base/Registry.h"
#include "platform/framework/app/CommandLineInfo.h"
#include "platform/framework/app/RecentFileList.h"
#include "platform/framework/dialogs/FileDialog.h"
#include "platform/framework/docview/DocTemplate.h"
#include "res/veltrin/resource.h"

CString _csStartDir;
std::function<void(int)> g_endVeltrinProcess = [](int status) { ExitProcess((UINT)status); };
std::function<std::vector<CString>(LPCTSTR)> g_chooseLogsToOpen = [](LPCTSTR folder) {
    std::vector<CString> paths;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_EXPLORER,
                       "Files (*QBroker*.*)|*QBroker*.*||");
    dialog.m_ofn.lpstrTitle = "Select QBroker Files to Load...";
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return paths;
    for (POSITION pos = dialog.GetStartPosition(); pos;)
        paths.push_back(dialog.GetNextPathName(pos));
    return paths;
};

namespace {
const char kVersionKey[] = "Software\\" VELTRIN_PROFILE_KEY;

// An absolute path on the command line starts with '/', which the framework takes for a flag and drops:
// a "flag" holding a '/' is such a path.
class CVeltrinCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL flag, BOOL last) override {
        if (flag && std::strchr(param, '/')) {
            CString path = CString("/") + param;
            CCommandLineInfo::ParseParam(path, FALSE, last);
            return;
        }
        CCommandLineInfo::ParseParam(param, flag, last);
    }
};

void Refuse(LPCTSTR text) { AfxMessageBox(text, MB_ICONEXCLAMATION | MB_SETFOREGROUND); }

CString WorkingDirectory() {
    char buffer[PATH_MAX] = {};
    return getcwd(buffer, sizeof buffer) ? CString(buffer) : CString();
}
}  // namespace

BEGIN_MESSAGE_MAP(CVeltrinApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnAppPrintSetup)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE8, OnOpenRecentFile)
END_MESSAGE_MAP()

CVeltrinApp::CVeltrinApp() : CWinApp(VELTRIN_PROGRAM_NAME) {
    g_mapLoadedLogs.RemoveAll();
    m_csTitle.Format("%s %s", VELTRIN_PROGRAM_NAME, VELTRIN_VERSION);
    setlocale(LC_ALL, "");
    // Numbers in files are read and written in the C locale whatever the user's is.
    setlocale(LC_NUMERIC, "C");
}

void CVeltrinApp::CheckStoredVersion() {
    const CString key = "\\CurrentUser\\" + CString(kVersionKey) + "\\";
    g_registryItem.SetFullRegistryItem(key);
    if (g_registryItem.GetStringValue("Version") != VELTRIN_VERSION) {
        CString first = g_registryItem.EnumerateSubkey(0);
        if (!first.IsEmpty()) {
            // Single-level deletion: a sub-key holding sections of its own stays.
            COXRegistryItem subKey(key + first + "\\");
            subKey.Delete();
        }
        g_registryItem.SetFullRegistryItem(key);
        g_registryItem.SetStringValue(VELTRIN_VERSION, "Version");
        g_registryItem.Delete();
    }
    g_registryItem.Close();
}

BOOL CVeltrinApp::InitInstance() {
    CheckStoredVersion();
    if (!AfxOleInit())
        return FALSE;
    AfxInitRichEdit2();
    AfxEnableControlContainer();
    CWinApp::InitInstance();
    SetRegistryKey(VELTRIN_PROFILE_KEY);
    LoadStdProfileSettings(8);

    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr, m_csTitle);
    if (m_nSplashMilliseconds)
        usleep(m_nSplashMilliseconds * 1000);
    CSplashWnd::HideSplashScreen();

    AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CVeltrinView)));
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    _csStartDir = WorkingDirectory();
    RestartTraceLog();
    TraceLog("Start Veltrin");

    CVeltrinCommandLineInfo info;
    ParseCommandLine(info);
    LoadPageSetupSettings();
    if (info.m_nShellCommand == CCommandLineInfo::FileNew)
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!info.m_strFileName.IsEmpty())
        _csFileOpenName = info.m_strFileName;
    if (_csFileOpenName.IsEmpty() && !ProcessShellCommand(info))
        return FALSE;
    ShowFrameAndOpenStartLog(frame, info.m_strFileName);
    return TRUE;
}

void CVeltrinApp::ShowFrameAndOpenStartLog(CMainFrame* frame, const CString& commandLineFile) {
    // Reopening the saved documents records each one's name in _csFileOpenName and the recent files;
    // none of them decides which log the tree loads.
    const CString lastTreeLog =
        m_pRecentFileList && m_pRecentFileList->GetSize() > 0 ? (*m_pRecentFileList)[0] : CString();
    frame->LoadWorkspace();
    frame->ShowWithSavedPlacement(m_nCmdShow);
    frame->UpdateWindow();
    if (HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_VELTRIN_SMALL)))
        frame->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
    // A damaged settings file was set aside when the settings were first read: said once, here.
    if (const std::string notice = RegistryTakeNotice(); !notice.empty())
        AfxMessageBox(notice.c_str(), MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    CString startLog = commandLineFile;
    // Without a file argument the tree loads the last session's: the QBroker log loaded last.
    if (startLog.IsEmpty() && !lastTreeLog.IsEmpty() && IsOpenableLog(lastTreeLog))
        startLog = lastTreeLog;
    if (!startLog.IsEmpty())
        _csFileOpenName = startLog;
    TraceLog("_csFileOpenName=%s", (LPCTSTR)startLog);
    CString upper = startLog;
    upper.MakeUpper();
    if (startLog.IsEmpty() || upper.Find(".LOG") < 0)
        return;
    // The log named on the command line is what the user asks for now: reopened windows of a same-named
    // log from another folder make way for it, and are named.
    CMyTreeView* tree = commandLineFile.IsEmpty() ? nullptr : frame->GetTreeView();
    if (tree) {
        tree->m_bReportsGiveWay = TRUE;
        tree->m_closedReports.clear();
    }
    const BOOL loaded = MyShellFileOpen(startLog);
    if (!tree) {
        // The last session's log comes back as File Open shows the logs it loads: the root open on its
        // QServer logs.
        CMyTreeView* shown = loaded ? frame->GetTreeView() : nullptr;
        const CString name = startLog.Mid(startLog.ReverseFind('/') + 1);
        if (HTREEITEM root = shown ? shown->GetTreeCtrl().FindItemByText(name) : nullptr)
            shown->GetTreeCtrl().Expand(root, TVE_EXPAND);
        return;
    }
    tree->m_bReportsGiveWay = FALSE;
    if (!tree->m_closedReports.empty())
        frame->NameNotRestored("These windows of the last session were closed: they showed a log of the same\r\n"
                               "name as the log named at the start, from another folder. No file was changed:\r\n"
                               "load that log to see them again.",
                               std::exchange(tree->m_closedReports, {}));
}

BOOL CVeltrinApp::OnIdle(LONG count) {
    if (count == 0)
        CVeltrinAnalysis::ForgetReportLogNotices();
    // Once the frame stands: the report lists' picture is made while the program waits for the user,
    // not in the first report's opening.
    if (count == 0 && !m_bListPictureMade && m_pMainWnd && m_pMainWnd->m_hWnd &&
        ::IsWindowVisible(m_pMainWnd->m_hWnd)) {
        m_bListPictureMade = true;
        gxListCtrl::PreparePaintBuffer(m_pMainWnd->m_hWnd);
    }
    return CWinApp::OnIdle(count);
}

int CVeltrinApp::ExitInstance() {
    SavePageSetupSettings();
    if (!_csStartDir.IsEmpty() && chdir(_csStartDir) != 0)
        TraceLog("Cannot return to %s", (LPCTSTR)_csStartDir);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kVersionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueEx(key, "Version", 0, REG_SZ, (const BYTE*)VELTRIN_VERSION, sizeof VELTRIN_VERSION);
        RegCloseKey(key);
    }
    return CWinApp::ExitInstance();
}

void CVeltrinApp::AddToRecentFileList(LPCTSTR path) {
    if (!m_pRecentFileList || !path)
        return;
    // Only a QBroker log that opens enters (the logs File Open offers): not the documents' names (report
    // list keys), not a missing file, not a QServer log reopened as a report.
    CString name = path;
    name = name.Mid(name.ReverseFind('/') + 1);
    if (path[0] != '/' || !NamesQBroker(name) || !IsOpenableLog(path))
        return;
    CRecentFileList& list = *m_pRecentFileList;
    int size = list.GetSize(), found = size - 1;
    for (int i = 0; i < size; ++i)
        if (list[i].CompareNoCase(path) == 0) {
            found = i;
            break;
        }
    for (int i = found; i > 0; --i)
        list[i] = list[i - 1];
    list[0] = path;
}

void CVeltrinApp::PruneRecentFileList() {
    if (!m_pRecentFileList)
        return;
    CRecentFileList& list = *m_pRecentFileList;
    // Generated report logs join the log's name and the report with "_"; a folder's "_" does not count.
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        CString name = list[i];
        int slash = name.ReverseFind('/');
        if (slash >= 0)
            name = name.Mid(slash + 1);
        if (!list[i].IsEmpty() && name.Find('_') >= 0)
            list.Remove(i);
    }
}

void CVeltrinApp::OnFileOpen() {
    CString folder = GetProfileString("OpenFileDirectory", "Directory", "");
    if (folder.IsEmpty())
        folder = WorkingDirectory();
    ChangePublishedRequest([&](ReportRequest& request) { request.baseFolder = folder; });
    std::vector<CString> paths = g_chooseLogsToOpen(folder);
    if (paths.empty())
        return;
    PumpWaitingMessages();
    CWaitCursor wait;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!MyShellFileOpen(paths[i]) && i + 1 < paths.size()) {
            CString text;
            text.Format("Failed to Process: %s", (LPCTSTR)paths[i]);
            Refuse(text);
        }
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_REBUILDTREE, 0, 0);
}

BOOL CVeltrinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList)
        return FALSE;
    int index = (int)id - ID_FILE_MRU_FILE1;
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    if (!MyShellFileOpen((*m_pRecentFileList)[index]))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CVeltrinApp::OnAppExit() {
    PruneRecentFileList();
    SaveStdProfileSettings();
    if (CMainFrame* frame = GetMainFrame())
        frame->OnClose();
    CWinApp::OnAppExit();
}

void CVeltrinApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

BOOL MyShellFileOpen(LPCTSTR path) {
    CString file = path ? path : "";
    TraceLog("MyShellFileOpen:  strFile=%s", (LPCTSTR)file);
    if (file.IsEmpty()) {
        PumpWaitingMessages();
        return FALSE;
    }
    // A relative path is made absolute first, so its folder can become the working directory.
    if (file[0] != '/') {
        CString cwd = WorkingDirectory();
        if (!cwd.IsEmpty())
            file = cwd + "/" + file;
    }
    int slash = file.ReverseFind('/');
    if (slash >= 0) {
        CString folder = slash == 0 ? CString("/") : file.Left(slash);
        AfxGetApp()->WriteProfileString("OpenFileDirectory", "Directory", folder);
        ChangePublishedRequest([&](ReportRequest& request) { request.baseFolder = folder; });
        if (chdir(folder) != 0)
            TraceLog("Cannot change to %s", (LPCTSTR)folder);
    }
    // The kind of log is told by its file name, not by the folders above it.
    CString name = file.Mid(slash + 1);
    const BOOL broker = NamesQBroker(name);
    name.MakeUpper();
    const BOOL server = name.Find("QSERVER") >= 0;
    if (!broker && !server) {
        Refuse("This Studio can only work with QBroker or QServer logs!");
        PumpWaitingMessages();
        return FALSE;
    }
    // A missing or unreadable log is named as such, and is no recent file.
    const CString unreadable = UnreadableLogText(file);
    if (!unreadable.IsEmpty()) {
        AfxMessageBox(unreadable, MB_ICONSTOP | MB_SETFOREGROUND);
        PumpWaitingMessages();
        return FALSE;
    }
    ChangePublishedRequest([&](ReportRequest& request) { request.reportName = file; });
    // Only a log the tree took enters the recent files: one it refused (empty, not a log of its kind)
    // has been said so, and is no recent file.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && !main->SendMessage(WM_LOADLOG, 0, 0))
        return FALSE;
    if (broker)
        AfxGetApp()->AddToRecentFileList(file);
    return TRUE;
}

CString UnreadableLogText(LPCTSTR path) {
    CString text;
    struct stat st {};
    if (!path || ::stat(path, &st) != 0) {
        if (path && errno == EACCES)
            text.Format("Unable to Read File !!!\n%s\n%s", path ? path : "", std::strerror(errno));
        else
            text.Format("File not Found !!!\n%s", path ? path : "");
        return text;
    }
    if (!S_ISREG(st.st_mode)) {
        text.Format("Not a File !!!\n%s", path);
        return text;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        text.Format("Unable to Read File !!!\n%s\n%s", path, std::strerror(errno));
        return text;
    }
    ::close(fd);
    return text;
}

int StopVeltrin() {
    TraceLog("Stop Veltrin");
    if (!_csStartDir.IsEmpty() && chdir(_csStartDir) != 0)
        TraceLog("Cannot return to %s", (LPCTSTR)_csStartDir);
    g_endVeltrinProcess(0);
    return -1;
}

CVeltrinApp* GetTheApp() { return dynamic_cast<CVeltrinApp*>(AfxGetApp()); }
