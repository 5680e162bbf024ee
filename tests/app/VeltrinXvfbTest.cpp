// Veltrin under Xvfb with the sdl display and a window manager: a user's session from the splash to a
// restart, driven by real X input and checked on screenshots (kept in the build's screenshots folder)
// and against what the recording host gives for the same logs.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_xvfb_test {

using namespace veltrin_xvfb;


TEST_F(VeltrinXvfb, AUsersSessionFromTheSplashToARestart) {
    Reference ref = RecordReference(logs, tmp.Path());
    ASSERT_FALSE(ref.itemizeCsv.empty());
    ASSERT_FALSE(ref.taReportLog.empty());
    StartVeltrin({logs + "/" + kBroker});

    // The splash: the bitmap, centred, with the title in dark blue. It stays two seconds of the program's
    // time, which a loaded machine can spend before a screen is grabbed: the program is held (SIGSTOP)
    // while it is looked at, and let run a moment at a time until the splash is on the screen, painted.
    auto runAMoment = [&] {
        kill(app.pid, SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(app.pid, SIGSTOP);
    };
    std::string splashId;
    bool held = kill(app.pid, SIGSTOP) == 0;
    for (auto until = Clock::now() + std::chrono::seconds(60); splashId.empty() && Clock::now() < until;) {
        splashId = VisibleWindow("^Veltrin$");
        if (splashId.empty())
            runAMoment();
    }
    ASSERT_FALSE(splashId.empty()) << "no splash";
    Geometry splash = WindowGeometry(x, splashId);
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SPLASH));
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(splash.width, info.bmWidth);
    EXPECT_EQ(splash.height, info.bmHeight);
    EXPECT_EQ(splash.x, (1024 - info.bmWidth) / 2);
    EXPECT_EQ(splash.y, (768 - info.bmHeight) / 2);
    int darkBlue = 0;
    COLORREF corner = CLR_INVALID;
    for (auto until = Clock::now() + std::chrono::seconds(60); darkBlue < 40 && Clock::now() < until;) {
        if (screen.Grab(x, tmp / "screen.xwd")) {
            darkBlue = 0;
            for (int y = splash.y; y < splash.y + 60; ++y)
                for (int x0 = splash.x; x0 < splash.x + std::min(260, splash.width); ++x0)
                    darkBlue += screen.At(x0, y) == RGB(0, 0, 100);
            corner = screen.At(splash.x + 1, splash.y + 1);
        }
        if (darkBlue < 40)
            runAMoment();
    }
    if (held)
        kill(app.pid, SIGCONT);
    screen.Save("veltrin_splash.png");
    EXPECT_GE(darkBlue, 40) << "no dark blue title on the splash";
    {
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap);
        EXPECT_EQ(corner, GetPixel(mem, 1, 1));
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
    }

    // The main frame with its bars, panes, tree and pad.
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "no main window, or its tree does not show the log";
    EXPECT_EQ(WindowName(mainId), "Veltrin V4.21b");
    // The children in the broker's order.
    RECT treeArea{frame.left, root.top, frame.left + 400, frame.bottom};
    ASSERT_TRUE(Found(WaitForText(Glyphs(treeFont, kServers[3]), treeArea))) << "the last server is not shown";
    LONG lastTop = root.top;
    for (const char* name : kServers) {
        RECT child = Glyphs(treeFont, name).FindIn(screen, treeArea);
        EXPECT_TRUE(Found(child)) << name;
        EXPECT_GT(child.left, root.left) << name;
        EXPECT_GT(child.top, lastTop) << name << " out of order";
        lastTop = child.top;
    }
    RECT bottom{frame.left, frame.bottom - 30, frame.right, frame.bottom};
    EXPECT_TRUE(Found(Glyphs(guiFont, "Ready").FindIn(screen, bottom))) << "no Ready pane";
    EXPECT_TRUE(Found(Glyphs(guiFont, "LogName").FindIn(screen, bottom))) << "no LogName pane";
    EXPECT_TRUE(Found(WaitForMenuText(Glyphs(guiFont, "&Tools"))))
        << "no menu bar";
    // The pad's only page, "Output", active and drawn whole.
    EXPECT_TRUE(Found(Glyphs(activeTabFont, "Output").FindIn(screen, PadTabs(frame)))) << "no Output tab";
    // The toolbars show their buttons' images: Open's, the first of the toolbar strip, in the bars' band.
    const Picture open(IDR_TOOLBAR, RECT{0, 0, 16, 16}, RGB(192, 192, 192));
    const RECT bars{frame.left, frame.top, frame.right, root.top};
    POINT openAt{-1, -1};
    for (auto until = Clock::now() + std::chrono::seconds(10); openAt.x < 0 && Clock::now() < until;)
        if (screen.Grab(x, tmp / "screen.xwd"))
            openAt = open.Find(screen, bars);
    EXPECT_GE(openAt.x, 0) << "the Open button's image is not on the toolbar";
    screen.Save("veltrin_main.png");

    // The root's "Itemize to One-Liners" opens a maximised report.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners")) << "no context menu";
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the itemize does not end";
    // The report's own pad page is the active tab, after "Output".
    RECT itemizePage = WaitForText(Glyphs(activeTabFont, kBroker), PadTabs(frame), 10);
    RECT output = Glyphs(tabFont, "Output").FindIn(screen, PadTabs(frame));
    EXPECT_TRUE(Found(itemizePage)) << "no pad page of the itemize";
    EXPECT_TRUE(Found(output)) << "the Output tab is gone";
    EXPECT_LT(output.left, itemizePage.left);
    screen.Save("veltrin_itemize.png");

    // Export list through its file dialog: the rows the recording host gives.
    std::string dialog = ChooseFromMenuFor("&Tools", "&Export list...", "^Open$");
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    Activate(dialog);
    std::string exported = tmp / "exported.csv";
    x.Run({"xdotool", "type", "--delay", "20", exported});
    Keys({"Return"});
    EXPECT_TRUE(WaitGone("^Open$"));
    std::string csv;
    for (auto until = Clock::now() + std::chrono::seconds(20); csv != ref.itemizeCsv && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        csv = ReadBytes(exported);
    }
    EXPECT_EQ(csv, ref.itemizeCsv);

    // The whole-tree TA: its report with rows, and the report log the recording host writes.
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    EXPECT_TRUE(WaitForTitle("[SQL_ANALYSIS_ALL_TA]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the TA does not end";
    EXPECT_EQ(ReadBytes(logs + "/" + kTaReportLog), ref.taReportLog);
    // The records pane counts the report's rows: the report log's lines after its header.
    const int taRows = (int)std::count(ref.taReportLog.begin(), ref.taReportLog.end(), '\n') - 1;
    EXPECT_TRUE(ShowsRecords(frame, taRows)) << "the records pane does not show " << taRows;
    // Its rows name the transactions.
    RECT list{root.right + 20, frame.top + 80, frame.right, frame.bottom - 30};
    const Glyphs rowLog(guiFont, "PAYMENT");
    EXPECT_TRUE(Found(WaitForText(rowLog, list))) << "the TA report shows no rows";
    screen.Save("veltrin_ta.png");

    // A second TA asks first: "Use Existing" shows the report log's rows...
    Activate(mainId);
    Keys({"ctrl+F4"});
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    std::string question = WaitForWindow("^Question$");
    ASSERT_FALSE(question.empty()) << "no question";
    Activate(question);
    Keys({"Return"});
    EXPECT_TRUE(WaitForTitle("[SQL_ANALYSIS_ALL_TA]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the import does not end";
    EXPECT_TRUE(Found(WaitForText(rowLog, list))) << "the existing report shows no rows";
    EXPECT_TRUE(ShowsRecords(frame, taRows)) << "the records pane does not show " << taRows;
    screen.Save("veltrin_ta_existing.png");
    EXPECT_EQ(ReadBytes(logs + "/" + kTaReportLog), ref.taReportLog);

    // ...and Cancel opens nothing.
    Activate(mainId);
    Keys({"ctrl+F4"});
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    question = WaitForWindow("^Question$");
    ASSERT_FALSE(question.empty()) << "no question";
    Activate(question);
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Question$"));
    EXPECT_FALSE(WaitForTitle("[SQL_ANALYSIS_ALL_TA]", 1)) << "Cancel opened the report";

    // Moved and resized, then closed from the menu: status 0 and the placement stored. A first start
    // stores none of the four settings.
    Activate(mainId);
    x.Run({"xdotool", "windowsize", mainId, "820", "600"});
    x.Run({"xdotool", "windowmove", "--sync", mainId, "60", "50"});
    // The size and the place come in separate steps: the rectangle counts once it has the new size and
    // has stayed the same for a few reads.
    RECT moved{}, before{};
    int same = 0;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        moved = MainRect();
        same = EqualRect(&moved, &before) ? same + 1 : 0;
        before = moved;
        if (moved.right - moved.left == 820 && moved.bottom - moved.top == 600 && same >= 4)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(moved.right - moved.left, 820);
    EXPECT_EQ(moved.bottom - moved.top, 600);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    char expectedRect[64];
    std::snprintf(expectedRect, sizeof expectedRect, ",%d,%d,%d,%d\"", (int)moved.left, (int)moved.top,
                  (int)moved.right, (int)moved.bottom);
    CString windowPos = RegistryValue("WindowPos");
    EXPECT_EQ(windowPos.Left(5), CString("\"0,1,"));
    EXPECT_NE(windowPos.Find(expectedRect), -1) << windowPos.GetString() << " for " << expectedRect;
    for (const char* entry : {"MinMilliseconds", "StartSqlSumRptOnT20", "LinkLowerTabWithUpperTabOnActivate",
                              "TreeViewUseSearchOption"})
        EXPECT_EQ(RegistryValue(entry), CString("<none>")) << entry;

    // The restart shows the frame at the same rectangle and writes the four settings.
    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window at the restart";
    RECT again{};
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
        again = MainRect();
        if (EqualRect(&again, &moved))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
    EXPECT_EQ(again.right, moved.right);
    EXPECT_EQ(again.bottom, moved.bottom);
    if (screen.Grab(x, tmp / "screen.xwd"))
        screen.Save("veltrin_restart.png");
    EXPECT_EQ(RegistryValue("MinMilliseconds"), CString("dword:00000004"));
    EXPECT_EQ(RegistryValue("StartSqlSumRptOnT20"), CString("dword:00000001"));
    EXPECT_EQ(RegistryValue("LinkLowerTabWithUpperTabOnActivate"), CString("dword:00000001"));
    EXPECT_EQ(RegistryValue("TreeViewUseSearchOption"), CString("dword:00000001"));

    // Maximised by the window manager (a double click on its title bar) and closed: stored maximised with
    // the rectangle it had. The restart shows it maximised, and the window manager's restore (a double
    // click again) gives that rectangle back, which the next close stores as the normal one.
    auto byWindowManager = [&] {
        const RECT r = MainRect();
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(r.left + 120), std::to_string(r.top - 9), "click",
               "--repeat", "2", "--delay", "80", "1"});
    };
    auto maximized = [&] {
        const RECT r = MainRect();
        return r.left == 0 && r.right == 1024 &&
               x.Run({"xprop", "-id", mainId, "_NET_WM_STATE"}).find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    };
    auto waitFor = [&](auto&& state) {
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            if (state())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    Activate(mainId);
    byWindowManager();
    ASSERT_TRUE(waitFor(maximized)) << "the window manager did not maximise the window";
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    windowPos = RegistryValue("WindowPos");
    EXPECT_EQ(windowPos.Left(5), CString("\"2,3,"));
    EXPECT_NE(windowPos.Find(expectedRect), -1) << windowPos.GetString() << " for " << expectedRect;

    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window at the second restart";
    EXPECT_TRUE(waitFor(maximized)) << "the restart does not show the window maximised";
    if (screen.Grab(x, tmp / "screen.xwd"))
        screen.Save("veltrin_restart_maximized.png");
    Activate(mainId);
    byWindowManager();
    EXPECT_TRUE(waitFor([&] {
        RECT r = MainRect();
        return EqualRect(&r, &moved) && !maximized();
    })) << "the window manager's restore does not give the rectangle back";
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    windowPos = RegistryValue("WindowPos");
    EXPECT_EQ(windowPos.Left(5), CString("\"0,1,"));
    EXPECT_NE(windowPos.Find(expectedRect), -1) << windowPos.GetString() << " for " << expectedRect;
}

TEST_F(VeltrinXvfb, StatisticsFromTheDialogToTwoReports) {
    StartVeltrin({logs + "/" + kBroker});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 60)) << "the splash stays";
    Activate(mainId);
    // Room for the message pane beside the measured indicator panes.
    x.Run({"xdotool", "windowsize", "--sync", mainId, "800", "600"});
    RECT frame{};
    ASSERT_TRUE(Found(WaitForTextInMain(Glyphs(BoldOf(treeFont), kBroker), frame))) << "the log is not loaded";

    for (const char* report : {"[STATS_CM1]", "[STATS_CM2]"}) {
        // The dialog lists the broker log, ticked, and what it names with their counts.
        Activate(mainId);
        ASSERT_TRUE(ChooseFromMenu("&Tools", "&Stats..."));
        std::string stats = WaitForWindow("^Stats$");
        ASSERT_FALSE(stats.empty()) << "no statistics dialog";
        Geometry g = WindowGeometry(x, stats);
        RECT dialog{g.x, g.y, g.x + g.width, g.y + g.height};
        EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, kBroker), dialog))) << "the log is not listed";
        EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "LOGIN_QUILLAN"), dialog))) << "no transactions";
        EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "BATCH01"), dialog))) << "no client machines";
        screen.Save("veltrin_stats_dialog.png");
        RECT ok = WaitForText(Glyphs(guiFont, "OK"), RECT{dialog.left + g.width / 2, dialog.bottom - 50,
                                                          dialog.right, dialog.bottom});
        ASSERT_TRUE(Found(ok)) << "no OK button";
        Click(Centre(ok));
        EXPECT_TRUE(WaitGone("^Stats$")) << "the dialog stays";

        // The report view with rows.
        EXPECT_TRUE(WaitForTitle(report)) << WindowName(mainId);
        EXPECT_TRUE(WaitForIdle(frame)) << "the statistics pass does not end";
        RECT list{frame.left + 200, frame.top + 80, frame.right, frame.bottom - 30};
        // The client machine's column shows whole whatever width the docked tree takes.
        EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "BATCH01"), list))) << report << " shows no rows";
        screen.Save("veltrin_stats_report.png");
    }
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}


TEST_F(VeltrinXvfb, TheBarsAreResizedAndFloatedWithTheMouseAndComeBackSoAtTheNextStart) {
    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 60)) << "the splash stays";
    Activate(mainId);
    RECT frame = PlaceMain(600);
    // The splitter right of the tree, half-way down; the one above the pad, a third of the way in.
    const int midY = (frame.top + frame.bottom) / 2, padX = frame.left + (frame.right - frame.left) / 3;
    int treeSplitter = -1, padSplitter = -1;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && (treeSplitter < 0 || padSplitter < 0);)
        if (screen.Grab(x, tmp / "screen.xwd")) {
            treeSplitter = FindSplitter(screen, POINT{frame.left, midY}, POINT{1, 0}, 500);
            padSplitter = FindSplitter(screen, POINT{padX, midY}, POINT{0, 1}, frame.bottom - midY);
        }
    screen.Save("veltrin_docking_start.png");
    ASSERT_GT(treeSplitter, 0) << "no splitter right of the tree";
    ASSERT_GT(padSplitter, 0) << "no splitter above the pad";

    // The tree's splitter dragged 60 pixels to the right with the button held.
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(treeSplitter + 1), std::to_string(midY), "mousedown", "1"});
    for (int dx : {20, 40, 60})
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(treeSplitter + 1 + dx), std::to_string(midY)});
    x.Run({"xdotool", "mouseup", "1"});
    int moved = -1;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && moved != treeSplitter + 60;)
        if (screen.Grab(x, tmp / "screen.xwd"))
            moved = FindSplitter(screen, POINT{frame.left, midY}, POINT{1, 0}, 600);
    EXPECT_EQ(moved, treeSplitter + 60) << "the tree's splitter did not follow the mouse";

    // A double click on the pad's caption (its left strip, below the buttons) floats it where it was.
    POINT caption{frame.left + 12, padSplitter + 60};
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(caption.x), std::to_string(caption.y), "click",
           "--repeat", "2", "--delay", "80", "1"});
    std::string pad = WaitForWindow("Pad", 10);
    ASSERT_FALSE(pad.empty()) << "the pad does not float";
    const int firstLeft = frame.left;
    Activate(mainId);
    // The floating pad as the user sees it over the frame: its place and its caption strip.
    const Geometry floated = WindowGeometry(x, pad);
    ASSERT_GT(floated.width, 20);
    const RECT strip{floated.x, floated.y, floated.x + floated.width, floated.y + 16};
    std::vector<COLORREF> captionPixels;
    if (screen.Grab(x, tmp / "screen.xwd")) {
        screen.Save("veltrin_docking_left.png");
        captionPixels = Pixels(screen, strip);
    }
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(RegistryValue("Version"), CString("dword:00000002"));
    EXPECT_NE(RegistryValue("BarSize_59523"), CString("<none>"));
    EXPECT_NE(RegistryValue("BarSize_59522"), CString("<none>"));

    // The next start: the tree as wide as it was left, and the pad floating at its place, over the frame.
    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window at the restart";
    int restored = -1;
    // The frame's place read with each grab: the window manager may still be placing the restored frame.
    for (auto until = Clock::now() + std::chrono::seconds(10);
         Clock::now() < until && std::abs((restored - frame.left) - (treeSplitter - firstLeft) - 60) > 1;) {
        frame = MainRect();
        if (screen.Grab(x, tmp / "screen.xwd"))
            restored = FindSplitter(screen, POINT{frame.left, (frame.top + frame.bottom) / 2}, POINT{1, 0}, 600);
    }
    // 60 wider than at the first start (the window manager may place the restored frame a pixel off).
    EXPECT_NEAR((restored - frame.left) - (treeSplitter - firstLeft), 60, 1) << "the tree's width is not the one left";
    pad = WaitForWindow("Pad");
    ASSERT_FALSE(pad.empty()) << "the pad does not float at the restart";
    const Geometry back = WindowGeometry(x, pad);
    EXPECT_EQ(back.x, floated.x);
    EXPECT_EQ(back.y, floated.y);
    EXPECT_EQ(back.width, floated.width);
    EXPECT_EQ(back.height, floated.height);
    bool shows = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && !shows;)
        shows = screen.Grab(x, tmp / "screen.xwd") && Pixels(screen, strip) == captionPixels;
    screen.Save("veltrin_docking_restart.png");
    EXPECT_TRUE(shows) << "the pad's caption is not on the screen where it was left";
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinXvfb, TheOpenLogsComeBackAtARestart) {
    StartVeltrin({logs + "/" + kBroker});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 60)) << "the splash stays";
    Activate(mainId);
    // Wide enough for the broker's row right of the tree, which takes half the first frame's width.
    RECT frame = PlaceMainAt(20, 30, 960, 660);
    RECT root = WaitForTextInMain(Glyphs(BoldOf(treeFont), kBroker), frame);
    ASSERT_TRUE(Found(root)) << "no bold root in the tree";
    Click(Centre(root));
    Keys({"Right"});
    RECT server = WaitForText(Glyphs(treeFont, kServers[0]), RECT{root.left, root.bottom, frame.left + 400, frame.bottom});
    ASSERT_TRUE(Found(server)) << "the root does not open";

    // A server log's itemize, then the broker's, which is active last.
    for (auto [item, title] : {std::pair{server, std::string(kServers[0]) + ".log"}, std::pair{root, std::string(kBroker)}}) {
        Click(Centre(item), "3");
        RECT entry = WaitForText(Glyphs(guiFont, "Itemize to One-Liners"),
                                 RECT{item.left, item.top, item.left + 500, item.top + 300});
        ASSERT_TRUE(Found(entry)) << "no context menu for " << title;
        Click(Centre(entry));
        ASSERT_TRUE(WaitForTitle("[" + title + "]")) << WindowName(mainId);
        EXPECT_TRUE(WaitForIdle(frame)) << "the itemize of " << title << " does not end";
    }
    RECT list{frame.left + 200, frame.top + 80, frame.right, frame.bottom - 100};
    // A row that shows above the list's lower edge, under the reports' tabs.
    const Glyphs brokerRow(guiFont, "HandleClientEvent(): On Client Unregister - 08:00:54");
    ASSERT_TRUE(Found(WaitForText(brokerRow, list))) << "the broker's report shows no rows";
    EXPECT_TRUE(ShowsRecords(frame, 101));

    screen.Grab(x, tmp / "screen.xwd");
    screen.Save("veltrin_workspace_closing.png");

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    std::string stored = ReadBytes(registry);
    EXPECT_NE(stored.find("\\Software\\VeltrinEx\\Veltrin\\WorkspaceState]"), std::string::npos);
    EXPECT_NE(stored.find("\"Main\"=hex:"), std::string::npos);

    // Started again without a log: the broker's report, maximised and on top, with its rows and its pad
    // page.
    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window at the restart";
    EXPECT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    const auto listOf = [](const RECT& f) { return RECT{f.left + 200, f.top + 80, f.right, f.bottom - 100}; };
    EXPECT_TRUE(Found(WaitForTextInMain(brokerRow, frame, listOf))) << "the reopened broker report shows no rows";
    EXPECT_TRUE(Found(WaitForTextInMain(Glyphs(activeTabFont, kBroker), frame, PadTabs, 10))) << "no page of the broker";
    screen.Save("veltrin_workspace_restart.png");
    // The server's report came back behind it: the next child (Ctrl+F6) is that report.
    Activate(mainId);
    Keys({"ctrl+F6"});
    EXPECT_TRUE(WaitForTitle("[" + std::string(kServers[0]) + ".log]")) << WindowName(mainId);
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinXvfb, OneInstanceChosenInCustomizeMakesASecondCopyBringTheFirstForward) {
    {
        std::ofstream reg(registry, std::ios::binary);
        reg << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\VeltrinEx]\r\n\"Version\"=\"4.21b\"\r\n\r\n";
    }
    Child first;
    StartVeltrinAs(first, {});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 60)) << "the splash stays";

    // The user allows one copy in Customize.
    std::string dialog = OpenCustomize();
    ASSERT_FALSE(dialog.empty()) << "Customize does not open";
    ASSERT_TRUE(ShowCustomizePage(dialog, "Instance Manager", "Run only one instance")) << "no instance manager page";
    RECT d = WindowRect(dialog);
    ASSERT_TRUE(ClickText("Run only one instance", RECT{d.left + 150, d.top, d.right, d.bottom}));
    ASSERT_TRUE(CustomizeOk()) << "the dialog stays";
    EXPECT_EQ(WaitForProfileValue("CustomizeInstanceManager", "MaxAllowedInstanceNumber", "dword:00000001"),
              "dword:00000001");

    Activate(mainId);
    x.Run({"xdotool", "windowminimize", "--sync", mainId});
    ASSERT_TRUE(WaitGone("^Veltrin V4\\.21b", 10)) << "not minimised";

    // The second copy ends without a main window of its own; the first is restored and active.
    StartVeltrin({});
    EXPECT_NE(WaitForExit(), -1) << "the second copy runs on";
    EXPECT_EQ(WaitForWindow("^Veltrin V4\\.21b", 10), mainId) << "the first copy stays minimised";
    std::string active;
    for (auto until = Clock::now() + std::chrono::seconds(10); active != mainId && Clock::now() < until;) {
        active = x.Run({"xdotool", "getactivewindow"});
        while (!active.empty() && (active.back() == '\n' || active.back() == '\r'))
            active.pop_back();
        if (active != mainId)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(active, mainId) << "the first copy is not in front";
    std::stringstream ids(x.Run({"xdotool", "search", "--onlyvisible", "--classname", "^veltrin$"}));
    int mains = 0;
    for (std::string id; std::getline(ids, id);)
        mains += WindowName(id).rfind("Veltrin V4.21b", 0) == 0;
    EXPECT_EQ(mains, 1);
    if (screen.Grab(x, tmp / "screen.xwd"))
        screen.Save("veltrin_second_copy.png");

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(first.Wait(), 0);
}

TEST_F(VeltrinXvfb, TheTreesCommandsFromOpenToRemove) {
    Reference ref = RecordReference(logs, tmp.Path());
    const auto brokerRows = CsvRows(ref.itemizeCsv);
    const auto serverRows = CsvRows(ref.serverItemizeCsv);
    ASSERT_GT(brokerRows.size(), 3u);
    ASSERT_GT(serverRows.size(), 3u);
    InstallRecorders();
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const std::string brokerPath = logs + "/" + kBroker;
    size_t edits = 0;

    // A right double click on the root opens the item's menu, as a right click does: the bar's menu
    // never stands in for it.
    {
        const RECT area{root.left - 4, root.top - 300, root.left + 400, root.top + 300};
        const POINT at = Centre(root);
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click", "--repeat", "2",
               "--delay", "80", "3"});
        EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "Find in File ..."), area, 10)))
            << "a right double click on the root opened no menu of the log";
        EXPECT_FALSE(Found(Glyphs(guiFont, "Float as MDI Window").FindIn(screen, area)))
            << "a right double click on the root opened the bar's menu";
        screen.Save("veltrin_tree_right_double_click.png");
        const std::vector<COLORREF> withMenu = Pixels(screen, area);
        Keys({"Escape"});
        for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd") && Pixels(screen, area) != withMenu)
                break;
    }

    // Two quick clicks going down the tree, on the root and on the log below it, are two clicks: a double
    // click would open that log in the editor.
    {
        const RECT below = TreeItem(frame, root, kServers[0]);
        ASSERT_TRUE(Found(below));
        auto s = [](int v) { return std::to_string(v); };
        x.Run({"xdotool", "mousemove", "--sync", s(Centre(root).x), s(Centre(root).y), "click", "1", "mousemove",
               "--sync", s(Centre(below).x), s(Centre(below).y), "click", "1"});
    }

    // Open gives the editor the broker log (the first it is given); Find in File opens it at the first
    // line holding the text.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Open"));
    EXPECT_EQ(RecordLine(editorRecord, ++edits), brokerPath);
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Find in File ..."));
    ASSERT_TRUE(AnswerDialog("^Find$", "LOGIN_QUILLAN"));
    EXPECT_EQ(RecordLine(editorRecord, ++edits),
              "+" + std::to_string(FirstLineHolding(brokerPath, "LOGIN_QUILLAN")) + " " + brokerPath);

    // Goto Line in List from the QBroker menu selects the row of that line in the itemize view.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners"));
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the itemize does not end";
    const RECT list = ReportList(frame);
    // A client's request that the broker sent to a server.
    auto sent = std::find_if(brokerRows.begin() + 1, brokerRows.end(), [](const std::vector<std::string>& row) {
        return row.size() > 2 && row[2].find("LOGIN_QUILLAN") != std::string::npos &&
               row[2].find("sent to") != std::string::npos;
    });
    ASSERT_TRUE(sent != brokerRows.end() && sent + 1 != brokerRows.end());
    const std::vector<std::string> gotoRow = *sent, brokerRow = *(sent + 1);
    ASSERT_NE(brokerRow[2].find("sent to"), std::string::npos);
    // The client of the row below, "//MACHINE/pid".
    const std::string client = brokerRow[2].find("/pt_QClient:") == std::string::npos ? std::string("?") :
        brokerRow[2].substr(brokerRow[2].find("/pt_QClient:") + 12, brokerRow[2].find('#') - brokerRow[2].find("/pt_QClient:") - 12);
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Goto Line in List..."));
    ASSERT_TRUE(AnswerDialog("^Goto Line$", gotoRow[1]));
    EXPECT_EQ(RowStart(CopySelectedRow(list, " | " + gotoRow[1] + " | ")), gotoRow[0] + " | " + gotoRow[1] + " | ");
    screen.Save("veltrin_tree_goto_broker.png");

    // A click on the row below puts its transaction from its server log in the pad.
    const POINT onRow{copiedRow.x, copiedRow.y + 17};
    Click(onRow);
    ASSERT_TRUE(ChooseFromMenu("&Edit", "&Copy Pad Text"));
    EXPECT_NE(WaitForClipboard("/pt_QClient:" + client).find("Start "), std::string::npos)
        << "no transaction of " << client << " in the pad";

    // Goto Log opens the server's itemize view at the transaction's line.
    ASSERT_TRUE(ChooseFromContextMenu(onRow, "Goto Log ..."));
    const std::string server = "QServer" + brokerRow[2].substr(brokerRow[2].rfind('/') + 1, 4);
    EXPECT_TRUE(WaitForTitle(server)) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_NE(CopySelectedRow(list, client), "") << "no row of the transaction selected";
    screen.Save("veltrin_tree_goto_log.png");

    // Goto Line in List from the QServer menu selects the row in the server's itemize view, and a double
    // click opens the editor at that row's line.
    CloseReports();
    RECT firstServer = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(Found(firstServer));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(firstServer), "Itemize to One-Liners"));
    ASSERT_TRUE(WaitForTitle(std::string("[") + kServers[0])) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    const std::vector<std::string>& serverRow = serverRows[serverRows.size() / 2];
    ASSERT_TRUE(ChooseFromContextMenu(Centre(firstServer), "Goto Line in List..."));
    ASSERT_TRUE(AnswerDialog("^Goto Line$", serverRow[1]));
    EXPECT_EQ(RowStart(CopySelectedRow(list, " | " + serverRow[1] + " | ")), serverRow[0] + " | " + serverRow[1] + " | ");
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(copiedRow.x), std::to_string(copiedRow.y), "click",
           "--repeat", "2", "--delay", "80", "1"});
    EXPECT_EQ(RecordLine(editorRecord, ++edits), "+" + serverRow[1] + " " + logs + "/" + kServers[0] + ".log");
    CloseReports();

    // Remove takes the log out of the tree.
    RECT last = TreeItem(frame, root, kServers[3]);
    ASSERT_TRUE(Found(last));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(last), "Remove"));
    bool gone = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !gone && Clock::now() < until;)
        gone = screen.Grab(x, tmp / "screen.xwd") &&
               !Found(Glyphs(treeFont, kServers[3]).FindIn(screen, RECT{root.left, root.bottom, frame.left + 400, frame.bottom}));
    EXPECT_TRUE(gone) << "the removed log stays in the tree";
    EXPECT_TRUE(Found(TreeItem(frame, root, kServers[2]))) << "another log went with it";
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinXvfb, IntegrityChecksAndTopTwentyRunsAndTheirReportLogsAgain) {
    InstallRecorders();
    SeedSettings({{"StartSqlSumRptOnT20", 1}});
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const RECT list = ReportList(frame);

    // The integrity checks of one log and of the whole tree fill their views.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Run (TIC) Transaction Integrity Check on this QBroker.log"));
    EXPECT_TRUE(WaitForTitle(std::string("[") + kBroker + "_TIC]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(HasRows(list)) << "the broker's integrity check shows no rows";
    screen.Save("veltrin_tic_broker.png");
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TIC) Transaction Integrity Check on entire Tree"));
    EXPECT_TRUE(WaitForTitle("[SQL_ANALYSIS_ALL_TIC]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(HasRows(list)) << "the whole tree's integrity check shows no rows";
    screen.Save("veltrin_tic_tree.png");
    CloseReports();

    // The top-20 runs of one log and of the whole tree: transactions, then SQL statements.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Run (T20) Top 20 report on this QBroker log"));
    EXPECT_TRUE(WaitForTitle("_T20Sql")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(HasRows(list)) << "the top-20 SQL report shows no rows";
    screen.Save("veltrin_t20_broker.png");
    CloseReports();
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (T20) TOP 20 report on entire Tree"));
    EXPECT_TRUE(WaitForTitle("[TOP20_SQL_ALL]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(HasRows(list)) << "the whole tree's top-20 SQL report shows no rows";
    CloseReports();

    // Run again, each asks with the report logs' names: "Use Existing" loads their lists, Cancel nothing.
    struct Again {
        const char* item;  // a tree context menu's item, else the Tools menu's
        bool onTree;
        const char* log1;
        const char* log2;
        const char* lastTitle;
    } const again[] = {
        {"Run (TIC) Transaction Integrity Check on this QBroker.log", true, "20230502QBroker_TIC.log", nullptr,
         "_TIC]"},
        {"Run (TIC) Transaction Integrity Check on entire Tree", false, "TICAnalysisAllTreeview_TIC.log", nullptr,
         "[SQL_ANALYSIS_ALL_TIC]"},
        {"Run (T20) Top 20 report on this QBroker log", true, "20230502QBroker_T20Xact.log",
         "20230502QBroker_T20Sql.log", "SQLSUMMARY"},
        {"Run (T20) TOP 20 report on entire Tree", false, "Top20Transactions.log", "Top20SqlStatements.log",
         "SQLSUMMARY_ALL"},
    };
    for (const Again& a : again) {
        for (const char* key : {"Return", "Escape"}) {
            if (a.onTree)
                ASSERT_TRUE(ChooseFromContextMenu(Centre(root), a.item)) << a.item;
            else
                ASSERT_TRUE(ChooseFromMenu("&Tools", a.item)) << a.item;
            std::string question = WaitForWindow("^Question$");
            ASSERT_FALSE(question.empty()) << "no question for " << a.item;
            Geometry g = WindowGeometry(x, question);
            RECT dialog{g.x, g.y, g.x + g.width, g.y + g.height};
            for (const char* log : {a.log1, a.log2}) {
                if (log) {
                    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, log), dialog, 10))) << log << " not named";
                }
            }
            if (std::string(key) == "Return")
                screen.Save("veltrin_question.png");
            Activate(question);
            Keys({key});
            EXPECT_TRUE(WaitGone("^Question$"));
            if (std::string(key) == "Return") {
                EXPECT_TRUE(WaitForTitle(a.lastTitle)) << a.item << ": " << WindowName(mainId);
                EXPECT_TRUE(WaitForIdle(frame));
                EXPECT_TRUE(HasRows(list)) << a.item << ": the existing report shows no rows";
                CloseReports();
            } else {
                EXPECT_FALSE(WaitForTitle("[", 1)) << a.item << ": Cancel opened " << WindowName(mainId);
            }
        }
    }

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// The rows' own reports: the top-20 SQL list's marker row opens its report log whole and starts the SQL
// summary, whose row starts the histogram; a transaction of the top-20 list and one of the time analysis
// each run their SQL reports. A column widened by dragging its header divider is saved and comes back
// at the next start.
TEST_F(VeltrinXvfb, TheReportRowsRunTheirReportsAndAWidenedColumnComesBack) {
    InstallRecorders();
    // The SQL summary is started from its row here, not by the top-20 run.
    SeedSettings({{"StartSqlSumRptOnT20", 0}});
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const RECT list = ReportList(frame);
    // The selected row's context menu, opened in its third column as CopySelectedRow opens it.
    auto onSelectedRow = [&](const char* item) {
        RECT band = SelectedRow(list);
        return Found(band) && ChooseFromContextMenu(POINT{band.left + 200, (band.top + band.bottom) / 2}, item);
    };
    // The list's first row selected by a click right of its first column (a click on a selected row's
    // first cell edits it).
    auto selectFirstRow = [&]() {
        Activate(mainId);
        Click(POINT{list.left + 200, list.top + 8});
        return Found(SelectedRow(list, 5));
    };
    // Closes the active report until the title shows the one behind it (a Ctrl+F4 lost under load is
    // pressed again).
    auto closeTo = [&](const std::string& back) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Activate(mainId);
            Keys({"ctrl+F4"});
            if (WaitForTitle(back, 10))
                return true;
        }
        return false;
    };
    // A row's report: its view comes with rows and is closed again, back to the list it came from.
    auto runsWithRows = [&](const char* item, const std::string& title, const std::string& back) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(selectFirstRow()) << WindowName(mainId);
        if (!onSelectedRow(item)) {
            screen.Save("veltrin_no_row_menu.png");
            FAIL() << "no row menu with " << item;
        }
        ASSERT_TRUE(WaitForTitle(title)) << WindowName(mainId);
        EXPECT_TRUE(WaitForIdle(frame));
        EXPECT_TRUE(HasRows(list)) << title << " shows no rows";
        std::string name = title.substr(1);
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        screen.Save("veltrin_rows_" + name + ".png");
        EXPECT_TRUE(closeTo(back)) << WindowName(mainId);
    };

    // The broker's top-20: transactions, then SQL statements, whose last row names their report log.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Run (T20) Top 20 report on this QBroker log"));
    ASSERT_TRUE(WaitForTitle("_T20Sql]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    ASSERT_TRUE(HasRows(list)) << "the top-20 SQL report shows no rows";
    const RECT first = SelectedRow(list);
    Keys({"End"});
    RECT last{};
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && last.top <= first.top;)
        last = SelectedRow(list, 2);
    ASSERT_GT(last.top, first.top) << "End does not select the last row";
    ASSERT_NE(CopySelectedRow(list, "TOP20LOG | "), "") << "the last row is not the report log's";
    ASSERT_TRUE(ChooseFromContextMenu(copiedRow, "Open Log ..."));
    EXPECT_EQ(RecordLine(editorRecord, 1), logs + "/20230502QBroker_T20Sql.log");

    // The marker row starts the SQL summary, a summary row the histogram of its statement.
    ASSERT_TRUE(ChooseFromContextMenu(copiedRow, "Run SQL Summary Report"));
    ASSERT_TRUE(WaitForTitle("_T20Sql.log_SQLSUMMARY]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    screen.Save("veltrin_rows_sqlsummary.png");
    runsWithRows("Run SQL Histogram Report", "[SQLHISTOGRAM_", "_SQLSUMMARY]");
    ASSERT_TRUE(closeTo("_T20Sql]")) << WindowName(mainId);
    ASSERT_TRUE(closeTo("_T20Xact]")) << WindowName(mainId);

    // A top-20 transaction's SQL reports.
    runsWithRows("Run Transaction Top20 SQL Report...", "[XACT_T20SQL", "_T20Xact]");
    runsWithRows("Run Transaction SQL Sums Report...", "[XACT_SUM", "_T20Xact]");
    CloseReports();

    // A time-analysed transaction's SQL reports.
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    ASSERT_TRUE(WaitForTitle("[SQL_ANALYSIS_ALL_TA]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    runsWithRows("Run Transaction Top20 SQL Report...", "[XACT_TA_T20SQL", "[SQL_ANALYSIS_ALL_TA]");
    runsWithRows("Run Transaction SQL Sums Report...", "[XACT_TA_SUM", "[SQL_ANALYSIS_ALL_TA]");

    // The File column widened by dragging its right divider 60 pixels, and the layout saved.
    Activate(mainId);
    const int fileWidth = FileColumnWidth(frame, list);
    ASSERT_GT(fileWidth, 0) << "no File and Transaction captions in the header";
    const int divider = m_dividerX, y = m_headerY;
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(divider), std::to_string(y), "mousedown", "1"});
    for (int dx : {20, 40, 60})
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(divider + dx), std::to_string(y)});
    x.Run({"xdotool", "mouseup", "1"});
    int widened = -1;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && widened != fileWidth + 60;)
        widened = FileColumnWidth(frame, list);
    EXPECT_EQ(widened, fileWidth + 60) << "the column did not follow the mouse";
    screen.Save("veltrin_column_widened.png");
    ASSERT_TRUE(ChooseFromMenu("&Edit", "Save Column &Layout"));
    for (auto until = Clock::now() + std::chrono::seconds(10);
         Clock::now() < until && ReadBytes(registry).find("\\Veltrin\\ANALYZETAALL]") == std::string::npos;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(ReadBytes(registry).find("\\Veltrin\\ANALYZETAALL]"), std::string::npos) << "no layout saved:\n" << ReadBytes(registry);
    CloseReports();
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);

    // The next start: the report taken from its report log shows the column as wide as it was left.
    StartVeltrin({logs + "/" + kBroker});
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log at the restart";
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    std::string question = WaitForWindow("^Question$");
    ASSERT_FALSE(question.empty()) << "no question";
    Activate(question);
    Keys({"Return"});
    ASSERT_TRUE(WaitForTitle("[SQL_ANALYSIS_ALL_TA]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    int restored = -1;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && restored != fileWidth + 60;)
        restored = FileColumnWidth(frame, list);
    screen.Save("veltrin_column_restart.png");
    EXPECT_EQ(restored, fileWidth + 60) << "the saved width did not come back";
    CloseReports();
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinXvfb, TheReportViewsCommandsFromSearchToStatistics) {
    Reference ref = RecordReference(logs, tmp.Path());
    const auto brokerRows = CsvRows(ref.itemizeCsv);
    ASSERT_GT(brokerRows.size(), 3u);
    InstallRecorders();
    SeedSettings({{"LaunchExcelOnExport", 1}, {"EnableETCalculationsInStats", 1}});
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const std::string brokerPath = logs + "/" + kBroker;
    const RECT list = ReportList(frame);
    size_t edits = 0, opened = 0;

    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners"));
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));

    // Find in List with two texts for one cell, then Find Next: the rows holding both, in order.
    auto holdsBoth = [](const std::vector<std::string>& row) {
        for (size_t c = 2; c < row.size(); ++c) {
            std::string upper = row[c];
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            if (upper.find("LOGIN") != std::string::npos && upper.find("WS0104") != std::string::npos)
                return true;
        }
        return false;
    };
    auto hit = std::find_if(brokerRows.begin() + 1, brokerRows.end(), holdsBoth);
    ASSERT_NE(hit, brokerRows.end());
    Activate(mainId);
    Keys({"ctrl+f"});
    ASSERT_TRUE(AnswerDialog("^Find$", "LOGIN&&WS0104"));
    for (auto row = hit; row != brokerRows.end(); row = std::find_if(row + 1, brokerRows.end(), holdsBoth)) {
        EXPECT_EQ(RowStart(CopySelectedRow(list, " | " + (*row)[1] + " | ")), (*row)[0] + " | " + (*row)[1] + " | ");
        Activate(mainId);
        Keys({"F3"});
    }
    // After the last, the search ends without wrapping.
    std::string end = WaitForWindow("^Search$", 10);
    ASSERT_FALSE(end.empty()) << "no end of the search";
    Activate(end);
    Keys({"Return"});
    EXPECT_TRUE(WaitGone("^Search$"));

    // Export with "LaunchExcelOnExport" hands the written file to the desktop's opener.
    Activate(mainId);
    ASSERT_FALSE(ChooseFromMenuFor("&Tools", "&Export list...", "^Open$").empty());
    ASSERT_TRUE(AnswerDialog("^Open$", tmp / "itemize.csv"));
    EXPECT_EQ(RecordLine(openerRecord, ++opened), tmp / "itemize.csv");
    EXPECT_EQ(ReadBytes(tmp / "itemize.csv"), ref.itemizeCsv);

    // "Open File ..." on the imported list opens the imported file.
    Activate(mainId);
    ASSERT_FALSE(ChooseFromMenuFor("&Tools", "&Import...", "^Open$").empty());
    ASSERT_TRUE(AnswerDialog("^Open$", tmp / "itemize.csv"));
    EXPECT_TRUE(WaitForTitle("[Import_1]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    ASSERT_TRUE(HasRows(list));
    RECT band = SelectedRow(list);
    ASSERT_TRUE(ChooseFromContextMenu(POINT{band.left + 40, (band.top + band.bottom) / 2}, "Open File ..."));
    EXPECT_EQ(RecordLine(editorRecord, ++edits), tmp / "itemize.csv");
    CloseReports();

    // Statistics with elapsed times: the exported report has them; its rows open both logs at their lines.
    ASSERT_TRUE(ChooseFromMenu("&Tools", "&Stats..."));
    std::string stats = WaitForWindow("^Stats$");
    ASSERT_FALSE(stats.empty()) << "no statistics dialog";
    Geometry g = WindowGeometry(x, stats);
    RECT dialog{g.x, g.y, g.x + g.width, g.y + g.height};
    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "LOGIN_QUILLAN"), dialog))) << "no transactions";
    RECT ok = WaitForText(Glyphs(guiFont, "OK"), RECT{dialog.left + g.width / 2, dialog.bottom - 50, dialog.right, dialog.bottom});
    ASSERT_TRUE(Found(ok));
    Click(Centre(ok));
    EXPECT_TRUE(WaitGone("^Stats$"));
    EXPECT_TRUE(WaitForTitle("[STATS_CM1]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    screen.Save("veltrin_stats_elapsed.png");
    std::vector<std::vector<std::string>> statsRows;
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        Activate(mainId);
        ASSERT_FALSE(ChooseFromMenuFor("&Tools", "&Export list...", "^Open$").empty());
        std::string csv = tmp / ("stats" + std::to_string(++opened) + ".csv");
        ASSERT_TRUE(AnswerDialog("^Open$", csv));
        EXPECT_EQ(RecordLine(openerRecord, opened), csv);
        statsRows = CsvRows(ReadBytes(csv));
        // Every row with a server log gets its elapsed time from the workers.
        const int e = statsRows.empty() ? -1 : ColumnOf(statsRows[0], "ElapsedTime");
        const int f = statsRows.empty() ? -1 : ColumnOf(statsRows[0], "QServer Filename");
        bool all = statsRows.size() > 1 && e >= 0 && f >= 0;
        for (size_t r = 1; all && r < statsRows.size(); ++r)
            all = (int)statsRows[r].size() > std::max(e, f) && (statsRows[r][f].empty() || !statsRows[r][e].empty());
        if (all)
            break;
    }
    ASSERT_GT(statsRows.size(), 1u);
    const int elapsedCol = ColumnOf(statsRows[0], "ElapsedTime"), brokerCol = ColumnOf(statsRows[0], "QBroker Line"),
              serverCol = ColumnOf(statsRows[0], "QServer Filename");
    ASSERT_GE(std::min({elapsedCol, brokerCol, serverCol}), 0);
    const std::vector<std::string>& statsRow = statsRows[1];
    ASSERT_GT((int)statsRow.size(), serverCol);
    EXPECT_FALSE(statsRow[elapsedCol].empty()) << "no elapsed time";
    EXPECT_FALSE(statsRow[serverCol].empty()) << "the first row names no server log";
    ASSERT_TRUE(HasRows(list));
    band = SelectedRow(list);
    const POINT onRow{band.left + 40, (band.top + band.bottom) / 2};
    ASSERT_TRUE(ChooseFromContextMenu(onRow, "Open QBroker Log ..."));
    const std::string& brokerCell = statsRow[brokerCol];  // "file: line"
    EXPECT_EQ(RecordLine(editorRecord, ++edits),
              "+" + brokerCell.substr(brokerCell.find(':') + 2) + " " + logs + "/" + brokerCell.substr(0, brokerCell.find(':')));
    ASSERT_TRUE(ChooseFromContextMenu(onRow, "Open QServer Log ..."));
    std::string serverEdit = RecordLine(editorRecord, ++edits);
    EXPECT_EQ(serverEdit.substr(serverEdit.find(' ') + 1), logs + "/" + statsRow[serverCol]);
    EXPECT_GT(std::atoi(serverEdit.c_str() + 1), 0) << serverEdit;
    CloseReports();
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// The menu bar from the keyboard: Alt, the arrows and Escape, a mnemonic, the expand item of a popup
// that shows only the recently used commands, and a command chosen there, which shows from then on.
TEST_F(VeltrinXvfb, TheMenusFromTheKeyboardAndTheRecentlyUsedCommands) {
    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    EXPECT_TRUE(WaitGone("^Veltrin$", 60)) << "the splash stays";
    Activate(mainId);
    RECT file = WaitForMenuText(Glyphs(guiFont, "&File"));
    RECT edit = WaitForMenuText(Glyphs(guiFont, "&Edit"));
    ASSERT_TRUE(Found(file) && Found(edit)) << "the menu bar shows no texts";
    auto below = [](const RECT& button) { return RECT{button.left - 4, button.bottom, button.left + 400, button.bottom + 300}; };
    // The popup is gone and the area has settled: the same pixels on three grabs in a row.
    auto gone = [&](const Glyphs& text, const RECT& area) {
        std::vector<COLORREF> last;
        int same = 0;
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            std::vector<COLORREF> now;
            for (int y = area.top; y < area.bottom; y += 2)
                for (int x0 = area.left; x0 < area.right; x0 += 2)
                    now.push_back(screen.At(x0, y));
            same = now == last ? same + 1 : 0;
            last = std::move(now);
            if (same >= 2 && !Found(text.FindIn(screen, area)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // Popups draw their items in the menu font.
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT menuFont = CreateFontIndirect(&metrics.lfMenuFont);
    const Glyphs copyPad(menuFont, "&Copy Pad Text"), openKey(menuFont, "Ctrl+O"), exitItem(menuFont, "E&xit");
    // The button whose popup is open still shows its text, pressed in by a pixel.
    auto pressedShowsText = [&](const char* text, RECT button) {
        InflateRect(&button, 3, 3);
        return Found(WaitForText(Glyphs(guiFont, text), button, 5));
    };

    // Alt alone, Right, Down: the second popup opens from the keyboard.
    Keys({"alt", "Right", "Down"});
    EXPECT_TRUE(Found(WaitForText(copyPad, below(edit), 10))) << "Alt, Right, Down does not open Edit";
    EXPECT_TRUE(pressedShowsText("&Edit", edit)) << "the open Edit button shows no text";
    screen.Save("veltrin_menu_keyboard.png");
    // Escape closes the popup and keeps keyboard mode; a second Escape leaves it, so a letter then opens nothing.
    Keys({"Escape"});
    EXPECT_TRUE(gone(copyPad, below(edit))) << "Escape leaves the popup open";
    Keys({"Escape", "e"});
    EXPECT_TRUE(gone(copyPad, below(edit))) << "keyboard mode outlives the second Escape";

    // With the mouse: Escape after a click closes the popup and leaves Edit to the keyboard (Down opens it
    // again), a second Escape leaves menu mode, and a click on another item while a popup is open opens
    // that one.
    Click(Centre(edit));
    EXPECT_TRUE(Found(WaitForText(copyPad, below(edit), 10))) << "a click does not open Edit";
    Keys({"Escape"});
    EXPECT_TRUE(gone(copyPad, below(edit))) << "Escape leaves the clicked popup open";
    Keys({"Down"});
    EXPECT_TRUE(Found(WaitForText(copyPad, below(edit), 10))) << "Escape after a click leaves no keyboard mode";
    Keys({"Escape", "Escape", "e"});
    EXPECT_TRUE(gone(copyPad, below(edit))) << "two Escapes after a click leave menu mode on";
    Click(Centre(edit));
    EXPECT_TRUE(Found(WaitForText(copyPad, below(edit), 10))) << "a click after menu mode does not open Edit";
    Click(Centre(file));
    EXPECT_TRUE(Found(WaitForText(exitItem, below(file), 10))) << "a click on File while Edit is open opens nothing";
    // With File open, the pointer moved along the bar (in steps, with pauses) onto Edit opens Edit in
    // its place, and on to View opens View.
    const RECT view = WaitForMenuText(Glyphs(guiFont, "&View"), 5);
    ASSERT_TRUE(Found(view)) << "no View on the menu bar";
    const Glyphs customizeItem(menuFont, "C&ustomize...");
    auto glide = [&](POINT from, POINT to) {
        for (int k = 1; k <= 6; ++k) {
            x.Run({"xdotool", "mousemove", "--sync", std::to_string(from.x + (to.x - from.x) * k / 6),
                   std::to_string(from.y + (to.y - from.y) * k / 6)});
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    };
    glide(Centre(file), Centre(edit));
    EXPECT_TRUE(Found(WaitForText(copyPad, below(edit), 10))) << "moving onto Edit with File open does not open Edit";
    EXPECT_TRUE(gone(exitItem, below(file))) << "File stays open as the pointer moves onto Edit";
    glide(Centre(edit), Centre(view));
    EXPECT_TRUE(Found(WaitForText(customizeItem, below(view), 10))) << "moving onto View with Edit open does not open View";
    screen.Save("veltrin_menu_hover.png");
    Keys({"Escape", "Escape"});
    EXPECT_TRUE(gone(customizeItem, below(view))) << "Escape leaves View open";
    Click(Centre(file));
    EXPECT_TRUE(Found(WaitForText(exitItem, below(file), 10))) << "a click on File opens nothing";
    Keys({"Escape", "Escape"});
    EXPECT_TRUE(gone(exitItem, below(file))) << "Escape leaves File open";

    // Alt+F opens File with only the recently used commands: Open is behind the expand item, the last one.
    Keys({"alt+f"});
    RECT exitShort = WaitForText(exitItem, below(file), 10);
    ASSERT_TRUE(Found(exitShort)) << "Alt+F does not open File";
    EXPECT_FALSE(Found(openKey.FindIn(screen, below(file)))) << "Open shows before it was ever chosen";
    EXPECT_TRUE(pressedShowsText("&File", file)) << "the open File button shows no text";
    screen.Save("veltrin_menu_recently_used.png");
    // The expand item shows every item: Exit moves down.
    Keys({"Up", "Return"});
    RECT exitLong{};
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        exitLong = WaitForText(exitItem, below(file), 2);
        if (Found(exitLong) && exitLong.top > exitShort.top)
            break;
    }
    EXPECT_GT(exitLong.top, exitShort.top) << "the expand item does not show all items";
    screen.Save("veltrin_menu_expanded.png");
    Keys({"o"});
    ASSERT_FALSE(WaitForWindow("^Select QBroker Files", 15).empty()) << "Open does not run";
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Select QBroker Files", 10)) << "the file dialog stays";

    // Now Open shows without expanding.
    Activate(mainId);
    Keys({"alt+f"});
    EXPECT_TRUE(Found(WaitForText(openKey, below(file), 10))) << "Open is not recently used";
    Keys({"x"});
    EXPECT_EQ(WaitForExit(), 0);

    // After a restart with the same registry file, Open still shows without expanding.
    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window after the restart";
    EXPECT_TRUE(WaitGone("^Veltrin$", 60)) << "the splash stays";
    Activate(mainId);
    file = WaitForMenuText(Glyphs(guiFont, "&File"));
    ASSERT_TRUE(Found(file)) << "the menu bar shows no texts after the restart";
    Keys({"alt+f"});
    EXPECT_TRUE(Found(WaitForText(exitItem, below(file), 10))) << "Alt+F does not open File after the restart";
    screen.Save("veltrin_menu_after_restart.png");
    EXPECT_TRUE(Found(WaitForText(openKey, below(file), 5))) << "Open is hidden again after the restart";
    Keys({"x"});
    EXPECT_EQ(WaitForExit(), 0);
}


TEST_F(VeltrinCustomizeXvfb, CommandsDraggedOntoTheBarsAndIntoFileStayAndGoAgain) {
    using namespace customize_state_bytes;
    const std::string fresh = FreshStartsRegistry();
    ASSERT_FALSE(fresh.empty()) << "a fresh start did not end";
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT menuFont = CreateFontIndirect(&metrics.lfMenuFont);
    const Glyphs imported(guiFont, "Import"), saveLayout(menuFont, "Save Column Layout");
    auto below = [](const RECT& button) { return RECT{button.left - 4, button.bottom, button.left + 300, button.bottom + 300}; };

    // Run 1: "Import..." (on no bar, enabled) from the tree onto "Toolbar", then on to "Window"; "Save
    // Column Layout" into File under "Open"; OK; Exit.
    StartVeltrin({});
    RECT frame = PlaceFrame();
    ASSERT_TRUE(Found(frame)) << "no main window";
    Rows rows = FindRows(frame);
    ASSERT_TRUE(Found(rows.file)) << "no menu bar";
    ASSERT_FALSE(OpenCustomize().empty()) << "Customize... opens no dialog";
    RECT item = TreeCommand("Tools", "Import...");
    ASSERT_TRUE(Found(item)) << "no Import... in the tree";
    screen.Save("veltrin_customize_open.png");
    // A slow drag. While the button is held over the first button, the insert mark (black, 2 pixels
    // wide) stands at that button's left edge, and the drag image (a dotted box, black and white in
    // turn) follows the pointer below its right.
    bool marked = false, boxed = false;
    const POINT overToolbar{frame.left + 9, rows.toolbar};
    auto dottedRow = [&](int y) {
        for (int x0 = overToolbar.x; x0 < overToolbar.x + 30; ++x0) {
            bool dotted = true;
            for (int k = 0; k < 12 && dotted; ++k) {
                COLORREF a = screen.At(x0 + k, y), b = screen.At(x0 + k + 1, y);
                dotted = (a == RGB(0, 0, 0) && b == RGB(255, 255, 255)) || (a == RGB(255, 255, 255) && b == RGB(0, 0, 0));
            }
            if (dotted)
                return true;
        }
        return false;
    };
    DragWithMouse(POINT{item.left + 4, Centre(item).y}, overToolbar, [&] {
        for (auto until = Clock::now() + std::chrono::seconds(10); !(marked && boxed) && Clock::now() < until;) {
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            for (int x0 = frame.left; x0 < frame.left + 9 && !marked; ++x0)
                marked = screen.At(x0, rows.toolbar - 4) == RGB(0, 0, 0) && screen.At(x0, rows.toolbar + 4) == RGB(0, 0, 0);
            for (int y = overToolbar.y + 10; y < overToolbar.y + 40 && !boxed; ++y)
                boxed = dottedRow(y);
        }
        screen.Save("veltrin_customize_insert_mark.png");
    }, 14, 150);
    EXPECT_TRUE(marked) << "no insert mark while the command is held over Toolbar";
    EXPECT_TRUE(boxed) << "no drag image by the pointer while the command is held over Toolbar";
    RECT onToolbar = InRow("Import", guiFont, frame, rows.toolbar);
    screen.Save("veltrin_customize_dropped.png");
    ASSERT_TRUE(Found(onToolbar)) << "the dropped command is not on Toolbar";
    // A fast one: two moves and a release.
    DragWithMouse(Centre(onToolbar), POINT{frame.left + 9, rows.windowBar}, {}, 2, 15);
    RECT onWindowBar = InRow("Import", guiFont, frame, rows.windowBar);
    screen.Save("veltrin_customize_moved.png");
    ASSERT_TRUE(Found(onWindowBar)) << "the button did not move on to Window";
    EXPECT_FALSE(Found(imported.FindIn(screen, Band(frame, rows.toolbar))))
        << "the button stays on Toolbar too";

    Click(Centre(rows.file));
    // "Open", whose text the search does not find beside its image, is placed by "Print Preview", the
    // item after its separator.
    const Glyphs preview(menuFont, "Print Pre&view");
    RECT previewBefore = WaitForText(preview, below(rows.file), 10);
    ASSERT_TRUE(Found(previewBefore)) << "File does not open from the menu bar";
    const RECT open{previewBefore.left, previewBefore.top - 26, previewBefore.right, previewBefore.top - 10};
    item = TreeCommand("Edit", "Save Column Layout");
    ASSERT_TRUE(Found(item)) << "no Save Column Layout in the tree";
    // Released only once the program has begun the drag: its insert mark (a black line across the
    // item) shows by Open.
    bool markedInFile = false;
    DragWithMouse(POINT{item.left + 4, Centre(item).y}, POINT{open.left + 10, open.bottom - 4}, [&] {
        for (auto until = Clock::now() + std::chrono::seconds(20); !markedInFile && Clock::now() < until;) {
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            for (int y = open.top - 4; y < open.bottom + 14 && !markedInFile; ++y)
                for (int x0 = open.left - 40, run = 0; x0 < open.left + 300 && !markedInFile; ++x0) {
                    run = screen.At(x0, y) == RGB(0, 0, 0) ? run + 1 : 0;
                    markedInFile = run >= 40;
                }
        }
        screen.Save("veltrin_customize_file_insert_mark.png");
    });
    EXPECT_TRUE(markedInFile) << "no insert mark while the command is held over Open";
    RECT saved = WaitForText(saveLayout, RECT{open.left - 30, open.top, open.left + 300, previewBefore.bottom + 10}, 10);
    screen.Save("veltrin_customize_file.png");
    ASSERT_TRUE(Found(saved)) << "Save Column Layout is not under Open";
    RECT previewAfter = preview.FindIn(screen, below(rows.file));
    EXPECT_GT(previewAfter.top, saved.top) << "Save Column Layout is not above the separator";
    ASSERT_TRUE(OkAndExit()) << "OK and Exit do not end the program";

    // Run 2: both are there. Then the button dragged off into the MDI client, the item deleted by its
    // context menu; OK; Exit.
    StartVeltrin({});
    frame = PlaceFrame();
    ASSERT_TRUE(Found(frame)) << "no main window at the second start";
    rows = FindRows(frame);
    onWindowBar = InRow("Import", guiFont, frame, rows.windowBar);
    screen.Save("veltrin_customize_restart_bars.png");
    ASSERT_TRUE(Found(onWindowBar)) << "the button is not on Window at the restart";
    Keys({"alt+f"});
    EXPECT_TRUE(Found(WaitForText(saveLayout, below(rows.file), 10))) << "File lost the dropped command";
    screen.Save("veltrin_customize_restart_file.png");
    Keys({"Escape", "Escape"});
    ASSERT_FALSE(OpenCustomize().empty()) << "Customize... opens no dialog at the second start";
    DragWithMouse(Centre(onWindowBar), POINT{frame.left + 400, frame.top + 300}, {}, 1, 15);  // one quick throw
    EXPECT_TRUE(WaitTextGone(imported, Band(frame, rows.windowBar))) << "the button dragged off stays";
    Click(Centre(rows.file));
    saved = WaitForText(saveLayout, below(rows.file), 10);
    ASSERT_TRUE(Found(saved)) << "File from the menu bar shows no Save Column Layout";
    ASSERT_TRUE(ChooseFromContextMenu(Centre(saved), "Delete"));
    EXPECT_TRUE(WaitTextGone(saveLayout, below(rows.file))) << "Delete leaves the item";
    screen.Save("veltrin_customize_reset.png");
    ASSERT_TRUE(OkAndExit()) << "OK and Exit do not end the program at the second start";

    // Run 3: the resource layout; File as menu 127 has it; both bars saved as a fresh start saves them.
    StartVeltrin({});
    frame = PlaceFrame();
    ASSERT_TRUE(Found(frame)) << "no main window at the third start";
    rows = FindRows(frame);
    Keys({"alt+f"});
    EXPECT_TRUE(Found(WaitForText(Glyphs(menuFont, "E&xit"), below(rows.file), 10))) << "File does not open";
    screen.Save("veltrin_customize_third_start.png");
    EXPECT_FALSE(Found(saveLayout.FindIn(screen, below(rows.file)))) << "the deleted item is back";
    EXPECT_FALSE(Found(imported.FindIn(screen, RECT{frame.left, rows.toolbar - 12, frame.right, rows.windowBar + 12})))
        << "the removed button is back";
    Keys({"x"});
    ASSERT_EQ(WaitForExit(), 0);
    const std::string text = ReadBytes(registry);
    EXPECT_EQ(RegistryFileValue(text, "Main_Menu_Default", "MenuItems"),
              ArchivedMenu(FindMenuTemplate(IDR_VELTRINTYPE)->items));
    for (const char* entry : {"Toolbar_ID_59392", "Toolbar_ID_59392_ButtonsSettings", "Toolbar_ID_59402",
                              "Toolbar_ID_59402_ButtonsSettings"})
        EXPECT_EQ(RegistryFileValue(text, "Toolbars State", entry), RegistryFileValue(fresh, "Toolbars State", entry))
            << entry;
}

TEST_F(VeltrinXvfb, AShortcutKeyAssignedInCustomizeOpensItsDialogAfterARestart) {
    ASSERT_TRUE(StartMain()) << "no main window";
    std::string dialog = OpenCustomize();
    ASSERT_FALSE(dialog.empty()) << "Customize does not open";
    ASSERT_TRUE(ShowCustomizePage(dialog, "Shortkeys", "Press new shortcut key")) << "no shortcut keys page";
    RECT d = WindowRect(dialog);
    RECT page{d.left + 150, d.top, d.right, d.bottom};
    // Find in List, under Edit in the commands tree.
    RECT edit = WaitForText(Glyphs(BoldOf(guiFont), "Edit"), RECT{page.left, page.top, page.left + 230, page.bottom});
    ASSERT_TRUE(Found(edit)) << "no Edit group";
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(Centre(edit).x), std::to_string(Centre(edit).y), "click", "--repeat", "2", "1"});
    ASSERT_TRUE(ClickText("Find in List...", RECT{edit.left - 20, edit.bottom, edit.left + 230, page.bottom}))
        << "no Find in List in the tree";
    // The hot-key control is below its prompt; Assign is right of the keys list, above the prompt.
    RECT prompt = WaitForText(Glyphs(guiFont, "Press new shortcut key"), page);
    ASSERT_TRUE(Found(prompt)) << "no prompt for a key";
    Click(POINT{prompt.left + 60, prompt.top + 26});
    Keys({"ctrl+shift+F9"});
    if (screen.Grab(x, tmp / "screen.xwd"))
        screen.Save("veltrin_shortkeys_typed.png");
    Click(POINT{prompt.left + 150, prompt.top - 92});
    ASSERT_TRUE(CustomizeOk()) << "the dialog stays";
    EXPECT_NE(ProfileValue("CustomizeShortkeys", "AcceleratorsState"), "<none>");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);

    // After a restart the key opens Find in List's dialog.
    ASSERT_TRUE(StartMain()) << "no main window after the restart";
    Keys({"ctrl+shift+F9"});
    EXPECT_FALSE(WaitForWindow("^Find$", 10).empty()) << "Ctrl+Shift+F9 opens nothing";
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Find$", 10));
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}


TEST_F(VeltrinXvfb, TheMDIClientsPictureIsTiledAtStartAndCentredOnAColourAfterCustomizeAndARestart) {
    const Picture picture(IDB_MDI_BACKGROUND);
    ASSERT_GT(picture.width, 0);
    const COLORREF red = RGB(255, 0, 0);
    auto placeMain = [&] { return PlaceMain(660); };
    // A grab counts while the frame stands where it was placed; a frame moved since (a restarted program
    // may still be restoring its placement) is placed again.
    auto grabAtPlace = [&](RECT& frame) {
        if (RECT now = MainRect(); !EqualRect(&now, &frame)) {
            frame = placeMain();
            return false;
        }
        if (!screen.Grab(x, tmp / "screen.xwd"))
            return false;
        RECT now = MainRect();
        return EqualRect(&now, &frame) != FALSE;
    };
    // Waits until the picture shows in the frame; where it shows first.
    auto waitForPicture = [&](RECT& frame) {
        POINT at{-1, -1};
        for (auto until = Clock::now() + std::chrono::seconds(20); at.x < 0 && Clock::now() < until;)
            if (grabAtPlace(frame))
                at = picture.Find(screen, frame);
        return at;
    };

    // At the first start the MDI client is tiled with the picture: it repeats across and down.
    ASSERT_TRUE(StartMain()) << "no main window";
    RECT frame = placeMain();
    POINT first = waitForPicture(frame);
    ASSERT_GE(first.x, 0) << "the picture does not show";
    EXPECT_TRUE(picture.At(screen, first.x + picture.width, first.y)) << "not tiled across";
    EXPECT_TRUE(picture.At(screen, first.x, first.y + picture.height)) << "not tiled down";
    EXPECT_TRUE(picture.At(screen, first.x + 3 * picture.width, first.y + 2 * picture.height)) << "not tiled";
    screen.Save("veltrin_background_tiled.png");

    // Centred on red, OK.
    std::string dialog = OpenCustomize();
    ASSERT_FALSE(dialog.empty()) << "Customize does not open";
    RECT d = WindowRect(dialog);
    RECT page{d.left + 150, d.top, d.right, d.bottom};
    ASSERT_TRUE(Found(WaitForText(Glyphs(guiFont, "Paint only the client area"), page))) << "not on the background page";
    ASSERT_TRUE(ClickText("&Center", page)) << "no Center choice";
    // The colour button stands right of its label; its picker offers red.
    RECT label = WaitForText(Glyphs(guiFont, "Background color:"), page);
    ASSERT_TRUE(Found(label)) << "no colour label";
    Click(POINT{label.left + 143, label.top + 7});
    POINT cell{-1, -1};
    for (auto until = Clock::now() + std::chrono::seconds(10); cell.x < 0 && Clock::now() < until;) {
        if (!screen.Grab(x, tmp / "screen.xwd"))
            continue;
        RECT box = ColourBox(screen, RECT{label.left - 100, label.bottom, label.left + 300, label.bottom + 250}, red);
        if (box.right - box.left >= 8 && box.bottom - box.top >= 8)
            cell = Centre(box);
    }
    ASSERT_GE(cell.x, 0) << "no red in the colour picker";
    Click(cell);
    ASSERT_TRUE(CustomizeOk()) << "the dialog stays";
    EXPECT_EQ(WaitForProfileValue("CustomizeBackgroundPainter", "PaintBackground", "dword:00000001"), "dword:00000001");
    EXPECT_EQ(WaitForProfileValue("CustomizeBackgroundPainter", "OnlyClientArea", "dword:00000001"), "dword:00000001");
    EXPECT_EQ(WaitForProfileValue("CustomizeBackgroundPainter", "PaintType", "dword:00000006"), "dword:00000006");
    EXPECT_EQ(WaitForProfileValue("CustomizeBackgroundPainter", "BackgroundColor", "dword:000000ff"), "dword:000000ff");

    // The picture shows once, in the middle of the red client.
    auto centredOnRed = [&](RECT& area, RECT& client, POINT& at) {
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            if (!grabAtPlace(area))
                continue;
            client = ColourBox(screen, area, red);
            at = picture.Find(screen, client);
            if (at.x >= 0 && std::abs((client.left + client.right) / 2 - (at.x + picture.width / 2)) <= 1 &&
                std::abs((client.top + client.bottom) / 2 - (at.y + picture.height / 2)) <= 1)
                return true;
        }
        return false;
    };
    RECT client{};
    POINT centre{};
    Activate(mainId);
    ASSERT_TRUE(centredOnRed(frame, client, centre)) << "the picture is not centred on red";
    EXPECT_FALSE(picture.At(screen, centre.x + picture.width, centre.y)) << "still tiled";
    std::vector<COLORREF> before;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x0 = client.left; x0 < client.right; ++x0)
            before.push_back(screen.At(x0, y));
    screen.Save("veltrin_background_centred.png");
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);

    // After a restart at the same place: the same picture.
    ASSERT_TRUE(StartMain()) << "no main window after the restart";
    placeMain();
    RECT clientAgain{};
    POINT centreAgain{};
    ASSERT_TRUE(centredOnRed(frame, clientAgain, centreAgain)) << "the picture is not centred on red after the restart";
    EXPECT_EQ(clientAgain.left, client.left);
    EXPECT_EQ(clientAgain.top, client.top);
    EXPECT_EQ(clientAgain.right, client.right);
    EXPECT_EQ(clientAgain.bottom, client.bottom);
    std::vector<COLORREF> after;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x0 = client.left; x0 < client.right; ++x0)
            after.push_back(screen.At(x0, y));
    EXPECT_TRUE(before == after) << "the client looks different after the restart";
    screen.Save("veltrin_background_restart.png");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinXvfb, TheReportsTabsGoAndComeBackAtTheBottomThroughTheCustomizeDialog) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "no main window, or its tree does not show the log";
    // Two reports: a server log's itemize, then the broker's.
    const std::string serverLog = std::string(kServers[0]) + ".log";
    RECT server = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(Found(server)) << "the root does not open";
    for (auto [item, title] : {std::pair{server, serverLog}, std::pair{root, std::string(kBroker)}}) {
        ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Itemize to One-Liners")) << title;
        ASSERT_TRUE(WaitForTitle("[" + title + "]")) << WindowName(mainId);
        EXPECT_TRUE(WaitForIdle(frame)) << "the itemize of " << title << " does not end";
    }
    // The MDI area, right of the tree and above the pad, in its upper and lower halves.
    const RECT mdi{frame.left + 320, frame.top + 60, frame.right, frame.bottom - 150};
    const LONG middle = (mdi.top + mdi.bottom) / 2;
    const RECT upper{mdi.left, mdi.top, mdi.right, middle}, lower{mdi.left, middle, mdi.right, mdi.bottom};
    const Glyphs serverTab(guiFont, serverLog.c_str()), header(guiFont, "Records");
    EXPECT_TRUE(Found(WaitForText(serverTab, upper))) << "no tab of the server's report above the reports";
    screen.Save("veltrin_mdi_tabs_top.png");

    // Customize, from the bars' context menu.
    ASSERT_TRUE(ChooseFromContextMenu(POINT{frame.right - 40, frame.top + 30}, "Customize..."));
    const std::string dialog = WaitForWindow("^Customize$");
    ASSERT_FALSE(dialog.empty()) << "no customize dialog";
    // At the screen's right edge.
    Geometry g = WindowGeometry(x, dialog);
    x.Run({"xdotool", "windowmove", "--sync", dialog, std::to_string(1024 - g.width), "10"});
    g = WindowGeometry(x, dialog);
    const RECT box{g.x, g.y, g.x + g.width, g.y + g.height};
    // The dialog covers the frame's tabs: it steps aside while they are looked at.
    auto stepAside = [&](bool aside) {
        x.Run({"xdotool", "windowmove", "--sync", dialog, std::to_string(aside ? 1020 : box.left), std::to_string(box.top)});
    };
    // The page's icon, the bar scrolled down by its lower scroll button until it shows.
    const Glyphs pageIcon(guiFont, "Tabbed MDI");
    const RECT bar{box.left, box.top, box.left + 160, box.bottom};
    RECT icon{};
    for (int scroll = 0; scroll < 6 && !Found(icon = WaitForText(pageIcon, bar, 2)); ++scroll)
        Click(POINT{box.left + 134, box.top + 375});
    ASSERT_TRUE(Found(icon)) << "no icon of the page in the dialog";
    Click(Centre(icon));
    const RECT pageArea{box.left + 150, box.top, box.right, box.bottom};
    RECT support = WaitForText(Glyphs(guiFont, "Support Tabbed MDI"), pageArea);
    ASSERT_TRUE(Found(support)) << "the page does not show";
    // Everything the story clicks, found while the dialog is drawn whole: it is clicked where it was.
    const RECT buttons{box.left, box.bottom - 60, box.right, box.bottom};
    RECT apply = WaitForText(Glyphs(guiFont, "Apply"), buttons);
    RECT ok = Glyphs(guiFont, "OK").FindIn(screen, buttons);
    RECT bottom = Glyphs(guiFont, "Bottom").FindIn(screen, pageArea);
    ASSERT_TRUE(Found(apply) && Found(ok)) << "no Apply or OK button";
    ASSERT_TRUE(Found(bottom)) << "no Bottom in the tab settings";
    screen.Save("veltrin_mdi_tabs_page.png");

    // Off, Apply: the tabs go.
    Click(Centre(support));
    Click(Centre(apply));
    stepAside(true);
    bool gone = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !gone && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gone = screen.Grab(x, tmp / "screen.xwd") && Found(header.FindIn(screen, mdi)) &&
               !Found(serverTab.FindIn(screen, mdi));
    }
    EXPECT_TRUE(gone) << "the tabs stay after Apply with the tabbed MDI off";
    screen.Save("veltrin_mdi_tabs_off.png");
    stepAside(false);

    // On with "Bottom", Apply: the tabs come back below the reports.
    Click(Centre(support));
    Click(Centre(bottom));
    Click(Centre(apply));
    stepAside(true);
    EXPECT_TRUE(Found(WaitForText(serverTab, lower))) << "the tabs do not come back at the bottom";
    EXPECT_FALSE(Found(serverTab.FindIn(screen, upper))) << "a tab stays above the reports";
    screen.Save("veltrin_mdi_tabs_bottom.png");
    stepAside(false);

    // OK keeps them there, and so does the next start.
    Click(Centre(ok));
    EXPECT_TRUE(WaitGone("^Customize$", 10)) << "the dialog stays after OK";
    EXPECT_TRUE(Found(WaitForText(serverTab, lower))) << "the tabs leave the bottom on OK";
    screen.Save("veltrin_mdi_tabs_ok.png");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);

    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window at the restart";
    EXPECT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    const auto lowerAgain = [](const RECT& f) {
        return RECT{f.left + 320, (f.top + 60 + f.bottom - 150) / 2, f.right, f.bottom - 150};
    };
    EXPECT_TRUE(Found(WaitForTextInMain(serverTab, frame, lowerAgain))) << "the tabs are not at the bottom after the restart";
    screen.Save("veltrin_mdi_tabs_restart.png");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);

    // The page's values in its section.
    std::string stored = ReadBytes(registry);
    size_t section = stored.find("\\Software\\VeltrinEx\\Veltrin\\CustomizeTabbedMDI]");
    ASSERT_NE(section, std::string::npos) << "no section of the page";
    std::string values = stored.substr(section, stored.find("\r\n\r\n", section) - section);
    EXPECT_NE(values.find("\"IsAttached\"=dword:00000001"), std::string::npos) << values;
    EXPECT_NE(values.find("\"Offset\"=dword:00000001"), std::string::npos) << values;
    std::smatch style;
    ASSERT_TRUE(std::regex_search(values, style, std::regex("\"Style\"=dword:([0-9a-f]{8})"))) << values;
    EXPECT_EQ(std::stoul(style[1].str(), nullptr, 16) & 0xFFF, 0x42u) << values;
}

// The Toolbars page of the customize dialog: all its controls show when it first shows, and a click on a
// tool bar button while it shows selects the button (a frame round it) instead of running its command.
TEST_F(VeltrinCustomizeXvfb, TheToolbarsPageShowsWholeAndAClickOnAToolbarButtonSelectsIt) {
    StartVeltrin({});
    RECT frame = PlaceFrame();
    ASSERT_TRUE(Found(frame)) << "no main window";
    Rows rows = FindRows(frame);
    ASSERT_TRUE(Found(rows.file)) << "no menu bar";
    const std::string dialog = OpenCustomize();
    ASSERT_FALSE(dialog.empty()) << "Customize... opens no dialog";
    const RECT d = WindowRect(dialog);
    // The page list scrolled down by its arrow until "Toolbars" shows.
    const Glyphs toolbars(dialogFont, "Toolbars");
    const RECT list{d.left, d.top, d.left + 160, d.bottom};
    RECT item{};
    for (int k = 0; k < 10 && !Found(item = WaitForText(toolbars, list, 2)); ++k)
        Click(POINT{d.left + 136, d.top + 376});
    ASSERT_TRUE(Found(item)) << "no Toolbars page in the list";
    Click(Centre(item));
    const RECT page{d.left + 160, d.top, 1024, d.bottom};
    for (const char* text : {"Reset All", "Cool look", "Border size"})
        EXPECT_TRUE(Found(WaitForText(Glyphs(dialogFont, text), page, 10))) << "the page shows no " << text;
    screen.Save("veltrin_toolbars_page.png");

    // About, the last button of Toolbar: a frame goes round it.
    const POINT about{frame.left + 226, rows.toolbar};
    const RECT around{about.x - 14, about.y - 14, about.x + 14, about.y + 14};
    ASSERT_TRUE(screen.Grab(x, tmp / "screen.xwd"));
    const std::vector<COLORREF> before = Pixels(screen, around);
    Click(about);
    bool framed = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !framed && Clock::now() < until;)
        framed = screen.Grab(x, tmp / "screen.xwd") && Pixels(screen, around) != before;
    screen.Save("veltrin_toolbars_page_selected.png");
    EXPECT_TRUE(framed) << "the button shows no selection";
    // A click on the page's "Window" row is handled (so no modal About holds the program), and no About
    // came.
    RECT windowRow = WaitForText(Glyphs(dialogFont, "Window"), page, 5);
    ASSERT_TRUE(Found(windowRow));
    Click(Centre(windowRow));
    bool selected = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !selected && Clock::now() < until;)
        selected = screen.Grab(x, tmp / "screen.xwd") &&
                   Found(ColourBox(screen, windowRow, GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_TRUE(selected) << "the page does not answer";
    EXPECT_TRUE(VisibleWindow("^About").empty()) << "the click ran the command";
    ASSERT_TRUE(OkAndExit());
}

}  // namespace veltrin_xvfb_test
