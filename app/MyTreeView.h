// The log tree bar: a bar on the left of the main frame holding a tab container with one page, the tree
// of loaded logs. A QBroker log is a bold root whose children are the QServer logs it names; a QServer
// log loaded alone is a root without children. The tree's commands start the reports of a log.
#pragma once

#include <vector>

#include "core/RequestStrings.h"

#include "guilib/frame/OX3DTabViewContainer.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "platform/framework/controls/TabCtrl.h"
#include "platform/framework/controls/TreeCtrl.h"
#include "sifter/FileFinder.h"

class CMyTreeView;
struct TreeAnalysisKind;

class CMyTreeCtrl : public CTreeCtrl {
public:
    CMyTreeCtrl() = default;
    ~CMyTreeCtrl() override = default;

    // The first root whose text equals text, else the first child whose text (or it with ".log")
    // equals it; null when none.
    HTREEITEM FindItemByText(LPCTSTR text);
    // The same search; the match also becomes the selected item.
    HTREEITEM FindAndSelectItem(LPCTSTR text);
    // The item whose label, icon or state icon lies under the point (client coordinates); it becomes
    // the current item and fills the request strings. Null when no item is there.
    HTREEITEM HitTestItem(POINT point);
    // The item becomes the one the tree's commands act on: shown, current, and its log's request published.
    void TakeItem(HTREEITEM item);
    // Publishes the item as the selected log: its report name, base folder, log type and item kind.
    void SetRequestFromItem(HTREEITEM item);
    // The request of an item's log: its name (".log" added to a title), folder, log type and item kind.
    ReportRequest RequestFromItem(HTREEITEM item);
    // Deletes the item with its children and drops the log's key from the map of loaded logs.
    void RemoveSelectedLog(HTREEITEM item);

    // ---- Commands ----
    void OnItemize();
    void OnOpenInEditor();
    void OnRemove();
    void OnFindInFile();
    void OnGotoLineInList();
    void OnRunTABroker();
    void OnRunTAServer();
    void OnRunTICBroker();
    void OnRunTICServer();
    // The QServer integrity check without the question about an existing report log.
    void OnRunTICServerNow();
    void OnRunT20Broker();
    void OnRunT20Server();
    void RunTimeAnalysisOnEntireTree();
    void RunTop20OnEntireTree();
    void RunIntegrityCheckOnEntireTree();

    HTREEITEM GetCurrentItem() const { return m_hCurrentItem; }
    void SetCurrentItem(HTREEITEM item) { m_hCurrentItem = item; }

    // The report-log question: 0 when the report log is missing or empty (no question), else the
    // answer of the question dialog (1 use existing, 0 generate new, -1 cancel).
    // logs: the logs the report log was made from; the question notes those written after it.
    static int QueryExistingReport(LPCTSTR reportLogPath, const std::vector<CString>& logs = {});
    // The same for the two report logs of a top-20 run: asked only when both hold data.
    static int QueryExistingTop20(LPCTSTR transactionsLog, LPCTSTR sqlLog,
                                  const std::vector<CString>& logs = {});
    // The paths of a tree item's log and, with children, of its server logs found (the whole tree for
    // no item).
    std::vector<CString> LogPathsOf(HTREEITEM item, bool children);

protected:
    void OnLButtonDown(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnRButtonUp(UINT flags, POINT point);
    LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
    // Opens the commands' menu of a log item at a screen point; FALSE when the item has none.
    BOOL OpenItemMenu(HTREEITEM item, POINT screen, BOOL byPress);
    // A second right click soon after the first at the same place comes as a double click: a press too.
    LRESULT OnRButtonDblClk(WPARAM wParam, LPARAM lParam);
    void OnLButtonDblClk(UINT flags, POINT point);
    DECLARE_MESSAGE_MAP()

private:
    // The image of an item (-1 when it cannot be read).
    int ItemImage(HTREEITEM item) const;
    // Sets every root item of the map of loaded logs bold again.
    void BoldLoadedRoots();
    // Opens the report document, sends the request and posts WM_REFRESHVIEW unless the pad shows the
    // report already.
    void DispatchRequest();
    static bool ReportOpenOrShowsOtherFile(const CString& key, const CString& name, const CString& folder);
    // A report open under that key is brought forward; false when none is open.
    static bool BroughtForward(LPCTSTR key);
    // The "Use Existing" step of a TA report: reports the log at reportLog into a view under listKey.
    BOOL UseExistingTa(ReportRequest request, LPCTSTR reportLog, LPCTSTR listKey, LPCTSTR docToOpen,
                       LPCTSTR reportType, UINT message);
    // The "Use Existing" steps of a top-20 report: the transactions, the SQL statements and, when the
    // settings ask for it, the SQL summary report logs each into its view. An empty title names the
    // whole-tree reports. FALSE when a view did not come.
    BOOL UseExistingTop20(const ReportRequest& batch, LPCTSTR folder, LPCTSTR title);
    // Selects the item and sends the batch's request for the item's log (SendLogRequest).
    void SendCurrentRequest(HTREEITEM item, ReportRequest& batch, UINT message);
    // Publishes the batch's request for a log and sends the message; the series has then started, so the
    // batch's later requests (and the request in force) no longer start it.
    void SendLogRequest(const ReportRequest& log, ReportRequest& batch, UINT message);
    // Sends every log of the tree (children of QBroker roots, other roots themselves) the batch's request;
    // returns how many.
    int SendEveryLog(ReportRequest batch, UINT message, bool showRecords);
    void ShowRecordsAndClearLogName();
    void RunServerAnalysis(const TreeAnalysisKind& kind);
    void RunBrokerAnalysis(const TreeAnalysisKind& kind);
    void RunAnalysisOnEntireTree(const TreeAnalysisKind& kind);
    void RunTop20(BOOL brokerMenu);

    HTREEITEM m_hCurrentItem = nullptr;
    // The last right press opened an item's menu: its release asks for no other context menu.
    BOOL m_bMenuPress = FALSE;
    CString m_csText1, m_csText2, m_csText3, m_csText4;
};

class CMyTreeView : public COXSizeControlBar {
    DECLARE_DYNAMIC(CMyTreeView)
public:
    CMyTreeView();
    ~CMyTreeView() override;

    BOOL Create(CWnd* parent, LPCTSTR title, UINT id);

    // Loads one log into the tree and the map of loaded logs; FALSE when it was refused (missing, empty,
    // not a log of its kind, cancelled...).
    BOOL PopulateTreeEx(LPCTSTR path);
    // A report names its log by the log's name alone: when the open report of this key shows a file of
    // another folder than the log `name` in `folder`, says so naming both files and returns TRUE (the
    // caller opens nothing); FALSE otherwise.
    static BOOL RefuseReportOfOtherFile(LPCTSTR key, LPCTSTR name, LPCTSTR folder);
    // Rebuilds every root from the map of loaded logs, ordered by time stamp.
    void RebuildTree();
    HTREEITEM SelectLogItem(LPCTSTR name);
    void RunTimeAnalysisOnEntireTree();
    void RunTop20OnEntireTree();
    void RunIntegrityCheckOnEntireTree();

    // The log's first time stamp "YYYYMMDDHHMMSS"; FALSE when none was read.
    BOOL GetLogTimeStamp(LPCTSTR fileName, CString& stamp);
    // Looks for the server log in the log folder; the files found stay in the bar's finder.
    BOOL FindLogFile(LPCTSTR name);

    CMyTreeCtrl& GetTreeCtrl() { return m_TreeCtrl; }
    // Moves the tab container over the bar's client area.
    void OnSizedOrDocked(int cx, int cy, BOOL floating, int flags) override;

    // State.
    COX3DTabViewContainer m_TabViewContainer;
    HIMAGELIST m_hTabImages = nullptr;
    CMyTreeCtrl m_TreeCtrl;
    HIMAGELIST m_hTreeImages = nullptr;
    BOOL m_bFilesPageAdded = FALSE;
    HTREEITEM m_hLastRootItem = nullptr;
    CString m_csLastSought;
    CString m_csDatePrefix;
    BOOL m_bSearchSubFolders = FALSE;
    CString m_csSearchText;
    CFileFinder m_Finder;
    // Set while the log asked for at the start loads: the open reports of a same-named log from another
    // folder (windows of the last session) close instead of refusing it; each closed one is named in
    // m_closedReports ("title (path)").
    BOOL m_bReportsGiveWay = FALSE;
    std::vector<CString> m_closedReports;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(HDC dc);
    LRESULT OnLoadLog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Which of the files the finder found stands for the server log: the one titled as sought, else
    // the last found unless its name holds '_' (then the first without one). -1 when none was found.
    int ChooseFoundFile(LPCTSTR name) const;

    // The steps of loading a log (PopulateTreeEx). A step that refuses the log has said why.
    struct LogLoad;
    // Its name and folder; the folder becomes the request's.
    void TakeLogFolder(LogLoad& load);
    // TRUE when the file is missing, unreadable or empty.
    BOOL RefuseUnreadableLog(const LogLoad& load);
    void StartLoadWait(LogLoad& load);
    // QBroker or QServer by its name; FALSE for neither.
    BOOL TakeLogType(LogLoad& load);
    // Another file of this name that the program shows (`other`, empty when none): a loaded log, or the
    // open reports of one (then TRUE). With m_bReportsGiveWay such reports close and `other` stays empty.
    BOOL SameNamedFileElsewhere(const CString& name, const CString& folder, const CString& except,
                                CString& other);
    // TRUE when a log of the same name from another folder is loaded or shown by a report.
    BOOL RefuseLogOfAnotherFolder(LogLoad& load);
    // The log's bold root, entered in the map of loaded logs; FALSE when the tree took no item.
    BOOL AddLogRoot(LogLoad& load);
    // A QServer log: its first time stamp, or refused when it holds no line of a QServer log.
    BOOL LoadServerLog(LogLoad& load);
    // A QBroker log: its first clock and, under its root, each QServer log it sends to.
    BOOL LoadBrokerLog(LogLoad& load);
    void ShowBrokerProgress(LogLoad& load);
    void AddBrokerServer(LogLoad& load, const CString& port);
    // TRUE when a QServer log it lists is loaded from another folder.
    BOOL RefuseServersOfAnotherFolder(LogLoad& load);
    // Takes the log out of the tree and the map again, the wait dialog closed.
    void DropLoadedLog(LogLoad& load);
    // The log could not be opened or read to its end (what: the call that failed; empty: the file is gone).
    void RefuseUnreadBrokerLog(LogLoad& load, const char* what);
    void RefuseShapelessLog(LogLoad& load);
};
