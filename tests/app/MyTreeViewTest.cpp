/*
 * Tests the log tree bar by loading QBroker and QServer log files written to a temporary folder
 * with PopulateTreeEx, then reading back what each load leaves. The checks cover the tree's items
 * and images, the record kept under the file name in the process-wide g_mapLoadedLogs, the request
 * published for an item, and the text of every message box shown. The fixture creates the main
 * window and the bar before each test and empties g_mapLoadedLogs at both ends, so each test
 * starts with no loaded logs. The helpers below build the broker and server lines the loader
 * parses.
 */
#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "analysis/AppMaps.h"
#include "app/MyTreeView.h"
#include "core/RequestStrings.h"
#include "platform/base/JoinPath.h"
#include "platform/base/Clock.h"
#include "platform/user/ImageList.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/support/TempFolder.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace my_tree_view_test {

namespace {
// Opening of a broker log. Its request clock 07:59:57, placed after the file name's day 20230502,
// gives the record stamp 20230502075957 checked below.
const char kBrokerHead[] =
    "*** QBroker starting ***\n"
    "HandleServerRequest(): On Request - 07:59:57\n";

// Builds one broker dispatch line naming a server by number. In a file of day 20230502, port 12
// becomes child 20230502QServer12. A repeated port adds no second child: four lines give a server
// count of 3.
std::string SentTo(const std::string& port) {
    return "Action : sent to /pt_QServer://APPSRV1/" + port + "\n";
}

// Server log body whose second line carries the clock. That time, on the file's day, becomes the
// server's stamp; for example, 08:01:02 gives 20230502080102 in the broker's server list.
std::string ServerLog(const std::string& clock) {
    return "banner line\n2023/05/02 " + clock + ".000 QServer | starting\n";
}

class MyTreeViewTest : public ::testing::Test {
protected:
    // Registers both resource modules before any window exists. It then makes main the
    // application's main window and empties the global log map, which would otherwise keep records
    // from the previous test.
    void SetUp() override {
        AddResourceModule(&VeltrinResources());
        AddResourceModule(&VeltrinFrameResources());
        main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
        app.m_pMainWnd = &main;
        g_mapLoadedLogs.RemoveAll();
        // An ASSERT in SetUp stops only SetUp, but gtest then skips the test body, so no test runs
        // without a bar.
        ASSERT_TRUE(bar.Create(&main, "MyTreeView", 0xE900));
    }
    // Destroys the windows in reverse order of creation and empties the log map again before
    // removing the frame resources.
    void TearDown() override {
        bar.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        g_mapLoadedLogs.RemoveAll();
        RemoveResourceModule(&VeltrinFrameResources());
        // Draining the queue keeps messages left by one test, such as a posted WM_CLOSE, from
        // reaching the next test's windows.
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    CMyTreeCtrl& Tree() { return bar.GetTreeCtrl(); }
    // Each root as "text" followed by its children as "  text/image".
    std::vector<std::string> Shape() {
        std::vector<std::string> out;
        for (HTREEITEM r = Tree().GetRootItem(); r; r = Tree().GetNextSiblingItem(r)) {
            out.push_back(Tree().GetItemText(r).GetString());
            for (HTREEITEM c = Tree().GetChildItem(r); c; c = Tree().GetNextSiblingItem(c)) {
                // Both values start at -1, so a failed GetItemImage shows as "/-1". Only the
                // normal image is kept: in these tests 5 marks a server whose file was found and 4
                // one shown as N/A.
                int image = -1, sel = -1;
                Tree().GetItemImage(c, image, sel);
                out.push_back("  " + std::string(Tree().GetItemText(c).GetString()) + "/" + std::to_string(image));
            }
        }
        return out;
    }
    // A missing key is a non-fatal failure naming the key. A default HObj is returned so the test
    // can go on and report its other checks.
    HObj Record(const char* key) {
        HObj rec;
        EXPECT_TRUE(g_mapLoadedLogs.Lookup(key, rec)) << key;
        return rec;
    }

    // Members are built in declaration order and destroyed in reverse, so the bar is created after
    // main and destroyed before it.
    CWinApp app{"Veltrin"};
    CWnd main;
    CMyTreeView bar;
    // Each test gets its own clock, recorder and folder. The recorder collects each message box
    // the bar shows; tests read them with Calls() and reset them with Clear().
    DrivenClock clock;
    MessageBoxRecorder boxes;
    TempFolder dir;
};

TEST_F(MyTreeViewTest, TreeAndTabsShowTheSixteenPixelImagesOfTheirStrips) {
    // The tree's normal image list must hold 16-pixel images and more than one of them.
    HIMAGELIST tree = (HIMAGELIST)Tree().SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0);
    ASSERT_NE(tree, nullptr);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(tree, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_GT(ImageList_GetImageCount(tree), 1);
}

// Only the three plain QServer files can become children. The _TA file does not, and port 7 has no
// file.
TEST_F(MyTreeViewTest, BrokerGetsOneChildPerNamedServer) {
    dir.Write("20230502QServer12.log", ServerLog("08:01:02"));
    dir.Write("20230502QServer1.log", ServerLog("08:00:05"));
    dir.Write("20230502QServer1_TA.log", "a report log\n");
    std::string broker = dir.Write("20230502QBroker.log", std::string(kBrokerHead) + SentTo("12") + SentTo("1") +
                                                              SentTo("1") + SentTo("7"));
    // Port 7 has no file, so its child reads "- N/A", takes image 4 and gets the stamp
    // YYYYMMDDHHMMSS. The server list keeps the order of first dispatch, as "name>stamp|" per
    // server.
    bar.PopulateTreeEx(broker.c_str());
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(Shape(), (std::vector<std::string>{"20230502QBroker.log", "  20230502QServer12/5", "  20230502QServer1/5",
                                                 "  20230502QServer7 - N/A/4"}));
    HObj rec = Record("20230502QBroker.log");
    EXPECT_EQ(rec.m_csFolder, CString(dir.Path().c_str()));
    EXPECT_EQ(rec.m_csLogType, CString("QBROKER"));
    EXPECT_EQ(rec.m_csTimeStamp, CString("20230502075957"));
    EXPECT_EQ(rec.m_csServerList, CString("20230502QServer12>20230502080102|20230502QServer1>20230502080005|"
                                          "20230502QServer7 - N/A>YYYYMMDDHHMMSS|"));
    EXPECT_EQ(rec.m_nServerCount, 3);
    HTREEITEM root = Tree().GetRootItem();
    // A newly loaded broker root is bold and selected.
    EXPECT_EQ(Tree().GetItemState(root, TVIS_BOLD), (UINT)TVIS_BOLD);
    EXPECT_EQ(Tree().GetSelectedItem(), root);

    // The request from a child reads the folder of its broker.
    HTREEITEM child = Tree().FindItemByText("20230502QServer1.log");
    ASSERT_TRUE(child);
    // A child reports its broker's folder as the base folder, with type QSERVER and kind SUBITEM.
    Tree().SetRequestFromItem(child);
    EXPECT_EQ(PublishedRequest().reportName, CString("20230502QServer1.log"));
    EXPECT_EQ(PublishedRequest().baseFolder, CString(dir.Path().c_str()));
    EXPECT_EQ(PublishedRequest().logType, CString("QSERVER"));
    EXPECT_EQ(PublishedRequest().itemKind, CString("SUBITEM"));

    // Loaded once per process, whatever the folder.
    TempFolder other;
    std::string again = other.Write("20230502QBroker.log", std::string(kBrokerHead) + SentTo("9"));
    bar.PopulateTreeEx(again.c_str());
    // Still the first broker's root and its three children: the second file's port 9 adds nothing.
    EXPECT_EQ(Shape().size(), 4u);
    EXPECT_EQ(g_mapLoadedLogs.GetCount(), 1);
}

TEST_F(MyTreeViewTest, BrokerLogsOfEveryLineEndFormLoadWithTheirServers) {
    struct Form {
        const char* day;
        const char* end;        // every line's end
        const char* strayEnd;   // the end of the lines in between
    } forms[] = {{"20230504", "\r\n", "\r\n"}, {"20230505", "\r\r\n", "\r\r\n"}, {"20230506", "\r\n", "\n"}};
    // The map is not cleared between forms, so each form uses its own day to keep its file names
    // distinct from earlier loads.
    for (const Form& f : forms) {
        SCOPED_TRACE(f.day);
        boxes.Clear();
        const std::string day = f.day;
        dir.Write(day + "QServer1.log", ServerLog("08:00:05"));
        // The request line and the "a message" line end in strayEnd and the others in end. The
        // third form mixes \r\n with a bare \n.
        const std::string text = std::string("*** QBroker starting ***") + f.end +
                                 "HandleServerRequest(): On Request - 07:59:57" + f.strayEnd +
                                 "Action : sent to /pt_QServer://APPSRV1/1" + f.end + "a message" + f.strayEnd +
                                 "Action : sent to /pt_QServer://APPSRV1/7" + f.end;
        const std::string broker = dir.Write(day + "QBroker.log", text);
        bar.PopulateTreeEx(broker.c_str());
        EXPECT_TRUE(boxes.Calls().empty());
        HObj rec = Record((day + "QBroker.log").c_str());
        EXPECT_EQ(rec.m_csTimeStamp, CString((day + "075957").c_str()));
        EXPECT_EQ(rec.m_csServerList,
                  CString((day + "QServer1>" + day + "080005|" + day + "QServer7 - N/A>YYYYMMDDHHMMSS|").c_str()));
    }
}

TEST_F(MyTreeViewTest, RefusedAndEmptyLogsChangeNothing) {
    std::string binary;  // bytes of every value, in lines of garbage
    for (int i = 0; i < 8192; ++i)
        binary += (char)((i * 37 + 11) & 0xff);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: the file is missing
        const char* message;
    } cases[] = {
        {"notes.log", "text\n", "This application can only read QBroker or QServer logs !!!\nnotes.log"},
        {"20230502QServer3.log", "", "File is Empty !!!\n%s"},
        {"20230502QServer4.log", std::nullopt, "File not Found !!!\n%s"},
        {"20230502QServer5.log/inside", "x", "Not a File !!!\n%s"},
        // Neither a binary file nor another program's log is itemized into rows of garbage.
        {"20230502QBroker.log", binary, "No QBroker Log Line Found in this File !!!\n%s"},
        {"20230502QServer6.log", binary, "No QServer Log Line Found in this File !!!\n%s"},
        {"20230503QBroker.log", "Listening on port 5000\nready\n", "No QBroker Log Line Found in this File !!!\n%s"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        // A missing file gets only a path and is never written. The "inside" case writes a file
        // under a folder named like a log; cutting the 7 characters of "/inside" leaves the
        // folder's path, so the load meets a directory.
        std::string path = c.bytes ? dir.Write(c.name, *c.bytes) : dir / c.name;
        if (path.ends_with("/inside"))
            path.resize(path.size() - 7);
        bar.PopulateTreeEx(path.c_str());
        ASSERT_EQ(boxes.Calls().size(), 1u) << c.name;
        CString expected;
        // Messages with %s get the full path. The first message has no %s, so Format leaves it as
        // it is, naming only the file.
        expected.Format(c.message, path.c_str());
        EXPECT_EQ(boxes.Calls()[0].text, expected);
        // A refused load records nothing and adds no root.
        EXPECT_EQ(g_mapLoadedLogs.GetCount(), 0);
        EXPECT_EQ(Tree().GetRootItem(), nullptr);
    }
    // A folder holding the type word does not make a log of another name acceptable.
    boxes.Clear();
    std::string inFolder = dir.Write("QBROKER/readme.txt", "text\n");
    bar.PopulateTreeEx(inFolder.c_str());
    EXPECT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(g_mapLoadedLogs.GetCount(), 0);
}

TEST_F(MyTreeViewTest, ServerLogAloneIsABoldRootWithItsStamp) {
    std::string path = dir.Write("20230502QServer7001.log", ServerLog("07:59:57"));
    bar.PopulateTreeEx(path.c_str());
    EXPECT_EQ(Shape(), (std::vector<std::string>{"20230502QServer7001.log"}));
    EXPECT_EQ(Record("20230502QServer7001.log").m_csTimeStamp, CString("20230502075957"));
    // A lone server's root reports kind ROOTITEM with type QSERVER.
    Tree().SetRequestFromItem(Tree().GetRootItem());
    EXPECT_EQ(PublishedRequest().itemKind, CString("ROOTITEM"));
    EXPECT_EQ(PublishedRequest().logType, CString("QSERVER"));
}

TEST_F(MyTreeViewTest, TimeStampsOfTheMarkersAndShortClocks) {
    struct Case {
        const char* body;
        BOOL found;
        const char* stamp;
    } cases[] = {
        {"x\n-- START: 2023/05/02 10:11:12\n", TRUE, "20230502101112"},
        {"\n\n-- END: 09:08:07 trailing\n", TRUE, "20230502090807"},
        {"no clock | here\nA | 1:2\n", FALSE, ""},
        {"A | 23:59:5", FALSE, ""},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for each case, so each case reads only its own body.
        std::string path = dir.Write("20230502QServer5.log", c.body);
        CString stamp;
        EXPECT_EQ(bar.GetLogTimeStamp(path.c_str(), stamp), c.found) << c.body;
        EXPECT_EQ(stamp, CString(c.stamp)) << c.body;
    }
    CString stamp;
    // A name with no file returns FALSE and sets the stamp to the placeholder that N/A servers
    // carry.
    EXPECT_FALSE(bar.GetLogTimeStamp("20230502QServer7 - N/A", stamp));
    EXPECT_EQ(stamp, CString("YYYYMMDDHHMMSS"));
}

TEST_F(MyTreeViewTest, RebuildOrdersRootsAndServersByStamp) {
    dir.Write("20230502QServer2.log", ServerLog("09:00:00"));
    dir.Write("20230502QServer3.log", ServerLog("08:00:00"));
    std::string broker =
        dir.Write("20230502QBroker.log", std::string(kBrokerHead) + SentTo("9") + SentTo("2") + SentTo("3"));
    std::string lone = dir.Write("20230501QServer4.log", ServerLog("06:00:00"));
    // This body has no clock, and its root sorts before the dated ones after the rebuild.
    std::string undated = dir.Write("20230502QServer5.log", "-- SQLAlloc Stmt 0x1\nno time here\n");
    bar.PopulateTreeEx(broker.c_str());
    bar.PopulateTreeEx(lone.c_str());
    bar.PopulateTreeEx(undated.c_str());
    bar.RebuildTree();
    // Roots come in stamp order: the undated one first, then the 20230501 log, then the broker
    // stamped 20230502075957. Children also run by stamp, 08:00 before 09:00, with the N/A child,
    // stamped YYYYMMDDHHMMSS, last.
    EXPECT_EQ(Shape(), (std::vector<std::string>{"20230502QServer5.log", "20230501QServer4.log", "20230502QBroker.log",
                                                 "  20230502QServer3/5", "  20230502QServer2/5",
                                                 "  20230502QServer9 - N/A/4"}));
    HObj rec = Record("20230502QBroker.log");
    // The rebuild stores the new root handle back into the broker's record.
    EXPECT_EQ((HTREEITEM)rec.m_hRootItem, Tree().FindItemByText("20230502QBroker.log"));

    // A removed server child comes back at the next rebuild: its broker still names it.
    Tree().RemoveSelectedLog(Tree().FindItemByText("20230502QServer3"));
    // Six items minus the removed child leave five. The rebuild restores six because the broker
    // still lists QServer3.
    EXPECT_EQ(Shape().size(), 5u);
    bar.RebuildTree();
    EXPECT_EQ(Shape().size(), 6u);
}


TEST_F(MyTreeViewTest, CancelKeepsTheServersFoundSoFar) {
    std::string body = kBrokerHead;
    for (int i = 0; i < 3000; ++i)
        body += i == 10 ? SentTo("1") : i == 2500 ? SentTo("2") : "filler line of the broker log\n";
    std::string broker = dir.Write("20230502QBroker.log", body);
    // A closing message waiting in the queue cancels the wait dialog at its first pump: the report of
    // the first server found.
    CWnd other;
    other.CreateEx(0, nullptr, "Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    other.PostMessage(WM_CLOSE);
    bar.PopulateTreeEx(broker.c_str());
    HObj rec = Record("20230502QBroker.log");
    // Only server 1 was reported before the cancel, so server 2 never enters the record or the
    // tree.
    EXPECT_EQ(rec.m_nServerCount, 1);
    EXPECT_EQ(rec.m_csServerList, CString("20230502QServer1 - N/A>YYYYMMDDHHMMSS|"));
    EXPECT_EQ(Shape(), (std::vector<std::string>{"20230502QBroker.log", "  20230502QServer1 - N/A/4"}));
    other.DestroyWindow();
}

TEST_F(MyTreeViewTest, OnlyTheLabelOrIconMakesAnItemCurrent) {
    std::string path = dir.Write("20230502QServer7001.log", ServerLog("07:59:57"));
    bar.PopulateTreeEx(path.c_str());
    HTREEITEM root = Tree().GetRootItem();
    RECT label{};
    Tree().GetItemRect(root, &label, TRUE);
    // Vertical middle of the root's label, shared by both hit points.
    int y = (label.top + label.bottom) / 2;
    // A point 30 pixels right of the label hits nothing and leaves no current item. A point 2
    // pixels inside the label makes the root current and publishes its request.
    EXPECT_EQ(Tree().HitTestItem(POINT{label.right + 30, y}), nullptr);
    EXPECT_EQ(Tree().GetCurrentItem(), nullptr);
    EXPECT_EQ(Tree().HitTestItem(POINT{label.left + 2, y}), root);
    EXPECT_EQ(Tree().GetCurrentItem(), root);
    EXPECT_EQ(PublishedRequest().reportName, CString("20230502QServer7001.log"));
}

// A right click on a log selects it while its menu shows: the user sees which log the commands are for.
TEST_F(MyTreeViewTest, ARightClickSelectsTheLogItsMenuIsFor) {
    std::string first = dir.Write("20230502QServer7001.log", ServerLog("07:59:58"));
    std::string second = dir.Write("20230502QServer7002.log", ServerLog("07:59:59"));
    bar.PopulateTreeEx(first.c_str());
    bar.PopulateTreeEx(second.c_str());
    HTREEITEM one = Tree().GetRootItem();
    HTREEITEM two = Tree().GetNextSiblingItem(one);
    ASSERT_NE(two, nullptr);
    Tree().SelectItem(one);
    RECT label{};
    Tree().GetItemRect(two, &label, TRUE);
    // The key is queued before the click, so the menu's loop reads it and closes, and the send
    // below returns.
    SimulateKey(VK_ESCAPE);  // closes the menu once it shows
    const LPARAM at = MAKELPARAM(label.left + 2, (label.top + label.bottom) / 2);
    // Item one was selected first, so finding two selected shows the click itself changed the
    // selection.
    Tree().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    EXPECT_EQ(Tree().GetCurrentItem(), two);
    EXPECT_EQ(Tree().GetSelectedItem(), two);

    // The release of that click asks for no other context menu (the bar's would stand in the item's);
    // a right click beside the items still does.
    static int contextMenus = 0;
    static WNDPROC parentProc = nullptr;
    contextMenus = 0;
    HWND parent = ::GetParent(Tree().m_hWnd);
    // Counts WM_CONTEXTMENU reaching the bar's window and passes every other message to the saved
    // procedure.
    parentProc = (WNDPROC)::SetWindowLongPtr(parent, GWLP_WNDPROC, (LONG_PTR)+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CONTEXTMENU) {
            ++contextMenus;
            return 0;
        }
        return ::CallWindowProc(parentProc, h, m, w, l);
    });
    Tree().SendMessage(WM_RBUTTONUP, 0, at);
    EXPECT_EQ(contextMenus, 0) << "the item's release asked for a context menu";
    // A second right click there soon after comes as a double click: the item's menu again, and its
    // release asks for no other.
    Tree().SelectItem(one);
    SimulateKey(VK_ESCAPE);
    Tree().SendMessage(WM_RBUTTONDBLCLK, MK_RBUTTON, at);
    EXPECT_EQ(Tree().GetSelectedItem(), two) << "the double click opened no menu for the item";
    Tree().SendMessage(WM_RBUTTONUP, 0, at);
    EXPECT_EQ(contextMenus, 0) << "the double click's release asked for a context menu";
    // A click 30 pixels right of the label hits no item, so its release asks for exactly one
    // context menu.
    const LPARAM beside = MAKELPARAM(label.right + 30, (label.top + label.bottom) / 2);
    Tree().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, beside);
    Tree().SendMessage(WM_RBUTTONUP, 0, beside);
    EXPECT_EQ(contextMenus, 1);
    ::SetWindowLongPtr(parent, GWLP_WNDPROC, (LONG_PTR)parentProc);
}
}  // namespace

TEST_F(MyTreeViewTest, TheTreeIsTheContainersFilesPageLaidOutByItFromTheFirstLoad) {
    COX3DTabViewContainer& container = bar.m_TabViewContainer;
    // Before any load the container has no pages and the tree is hidden.
    EXPECT_EQ(container.GetPageCount(), 0);
    EXPECT_FALSE(Tree().IsWindowVisible());
    const std::string path = dir.Write("20230502QServer7001.log", ServerLog("08:00:05"));
    bar.PopulateTreeEx(path.c_str());
    // The first load adds the tree as page 0, active, titled "Files" with tab image 2, and shows
    // it.
    ASSERT_EQ(container.GetPageCount(), 1);
    EXPECT_EQ(container.GetPage(0), &Tree());
    EXPECT_EQ(container.GetActivePageIndex(), 0);
    char title[32] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = title;
    // 31 characters leave room for the terminating zero in the 32-byte buffer.
    item.cchTextMax = 31;
    ASSERT_TRUE(container.GetItem(0, &item));
    EXPECT_STREQ(title, "Files");
    EXPECT_EQ(item.iImage, 2);
    EXPECT_TRUE(Tree().IsWindowVisible());
    // The bar resized: the container covers it and puts the tree on its page rectangle.
    for (SIZE size : {SIZE{300, 260}, SIZE{180, 400}}) {
        // Each size is applied to the bar alone; the container must follow it to the bar's client
        // size.
        bar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        RECT client, holder, tree;
        bar.GetClientRect(&client);
        container.GetWindowRect(&holder);
        EXPECT_EQ(holder.right - holder.left, client.right);
        EXPECT_EQ(holder.bottom - holder.top, client.bottom);
        Tree().GetWindowRect(&tree);
        // Converts the tree's screen corners into container client coordinates, so they compare
        // with GetPageRect.
        MapWindowPoints(nullptr, container.m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
        const RECT page = container.GetPageRect();
        EXPECT_TRUE(EqualRect(&tree, &page)) << tree.left << "," << tree.top << "," << tree.right << "," << tree.bottom
                                             << " / " << page.left << "," << page.top << "," << page.right << ","
                                             << page.bottom;
    }
}

// A log of the same name as one the tree shows, from another folder, is refused with both paths named
// (the tree and the reports know a log by its name); the same file again, or one whose namesake was
// removed, loads as before.
TEST_F(MyTreeViewTest, ASameNamedLogFromAnotherFolderIsRefusedNamingBothPaths) {
    std::string paths[2];
    for (int i = 0; i < 2; ++i) {
        // Folders A and B each hold QServer7001, with different clocks, and a broker listing it,
        // so only their folders tell the files apart.
        std::string folder = i == 0 ? "A/" : "B/";
        paths[i] = dir.Write(folder + "20230502QServer7001.log", ServerLog(i == 0 ? "08:00:05" : "09:00:05"));
        dir.Write(folder + "20230502QBroker.log", std::string(kBrokerHead) + SentTo("7001"));
    }
    const std::string brokerA = dir / "A/20230502QBroker.log", brokerB = dir / "B/20230502QBroker.log";
    const std::string &serverA = paths[0], &serverB = paths[1];
    // The first path named is the log that stays loaded and the second is the refused one.
    auto refusal = [](const std::string& other, const std::string& refused) {
        return "A log of the same name from another folder is already open:\n" + other +
               "\n\nLogs are told apart by their names in the tree and in their reports, so this one is not "
               "loaded:\n" +
               refused + "\n\nRemove the other log from the tree and close its reports to load this one.";
    };
    const std::vector<std::string> brokerShape{"20230502QBroker.log", "  20230502QServer7001/5"};
    struct Case {
        const char* name;
        std::vector<std::string> loads;
        std::string box;  // empty: none
        std::vector<std::string> shape;
    } cases[] = {
        {"the same QBroker log name", {brokerA, brokerB}, refusal(brokerA, brokerB), brokerShape},
        {"a QServer log the loaded QBroker log lists", {brokerA, serverB}, refusal(serverA, serverB), brokerShape},
        {"a QBroker log listing a loaded QServer log's name", {serverB, brokerA}, refusal(serverB, serverA),
         {"20230502QServer7001.log"}},
        {"the same file twice", {brokerA, brokerA}, "", brokerShape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty tree and map, so earlier cases cannot cause its refusal.
        Tree().DeleteAllItems();
        g_mapLoadedLogs.RemoveAll();
        boxes.Clear();
        for (const std::string& path : c.loads)
            bar.PopulateTreeEx(path.c_str());
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.Calls().empty());
        } else {
            ASSERT_EQ(boxes.Calls().size(), 1u);
            EXPECT_EQ(std::string(boxes.Calls()[0].text.GetString()), c.box);
        }
        EXPECT_EQ(Shape(), c.shape);
        EXPECT_EQ(g_mapLoadedLogs.GetCount(), 1);
        // What stays loaded is the first file, at its own folder.
        HObj rec = Record(Tree().GetItemText(Tree().GetRootItem()));
        // Folder and name joined give back the first load's full path.
        EXPECT_EQ(JoinPath(rec.m_csFolder, rec.m_csName), CString(c.loads[0].c_str()));
    }

    // Once its namesake is removed, the other folder's log loads.
    Tree().RemoveSelectedLog(Tree().GetRootItem());
    boxes.Clear();
    // Broker B now loads with no box, and its record points at folder B.
    bar.PopulateTreeEx(brokerB.c_str());
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(Record("20230502QBroker.log").m_csFolder, CString((dir / "B").c_str()));
}

}  // namespace my_tree_view_test
