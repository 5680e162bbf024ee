// The recent-file list: opens put paths first, nine opens keep eight, the list survives a restart
// through the profile, and the File menu shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/framework/app/RecentFileList.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/framework/window/Menu.h"
#include "tests/support/TempRegistry.h"

namespace {
// Entries are copied in list order. GetSize counts every slot, so unused slots come out as empty
// strings, which is why the link test pads its expected list to four.
std::vector<std::string> Names(const CRecentFileList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetString());
    return out;
}

// Paths that differ only in their number, so each open is a distinct file.
std::string Path(int i) {
    return "/data/logs/QBroker" + std::to_string(i) + ".log";
}
}  // namespace

TEST(RecentFiles, NineOpensKeepEightNewestFirstAcrossARestart) {
    // The profile written below goes to a temporary registry, so the second app reads only what
    // the first one saved.
    TempRegistry registry;
    {
        CWinApp app("RecentApp");
        app.SetRegistryKey("TestKey");
        // A recent list with eight slots.
        app.LoadStdProfileSettings(8);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        // After nine opens the list is 9,8,7,6,5,4,3,2: Path(1) has been pushed out.
        for (int i = 1; i <= 9; ++i)
            app.AddToRecentFileList(Path(i).c_str());
        // Opening one already listed moves it to the top; paths are compared exactly.
        app.AddToRecentFileList(Path(5).c_str());
        // This path differs from Path(9) only in case, so it is added as a new entry: 5 moves up
        // to give 5,9,8,7,6,4,3,2, then this entry pushes out Path(2).
        app.AddToRecentFileList("/data/logs/qbroker9.log");
        std::vector<std::string> expected{
            "/data/logs/qbroker9.log", Path(5), Path(9), Path(8), Path(7), Path(6), Path(4), Path(3)};
        EXPECT_EQ(Names(*app.m_pRecentFileList), expected);
        EXPECT_EQ(app.ExitInstance(), 0);  // saves the list
        EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File1").GetString()),
                  "/data/logs/qbroker9.log");
        EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File8").GetString()), Path(3));
    }
    {
        // A fresh app with the same names loads the eight entries the first one saved.
        CWinApp app("RecentApp");
        app.SetRegistryKey("TestKey");
        app.LoadStdProfileSettings(8);
        std::vector<std::string> expected{
            "/data/logs/qbroker9.log", Path(5), Path(9), Path(8), Path(7), Path(6), Path(4), Path(3)};
        EXPECT_EQ(Names(*app.m_pRecentFileList), expected);
        // A removed entry closes up the list; the next save drops the last stored entry.
        app.m_pRecentFileList->Remove(0);
        app.SaveStdProfileSettings();
        EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File1").GetString()), Path(5));
        // With seven entries, the save leaves no eighth value.
        EXPECT_TRUE(app.GetProfileString("Recent File List", "File8").IsEmpty());
    }
}

// One file opened through a linked folder and through its real one is listed once, under the path given
// last; files that only share a name stay apart.
TEST(RecentFiles, AFileOpenedThroughALinkedFolderIsListedOnce) {
    namespace fs = std::filesystem;
    // The process id keeps this folder apart from one made by another run at the same time.
    const fs::path root = fs::temp_directory_path() / ("recent-links-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "real");
    fs::create_directories(root / "other");
    fs::create_directory_symlink(root / "real", root / "link");
    for (const char* dir : {"real", "other"})
        std::ofstream(root / dir / "QServer.log") << "x\n";
    const std::string real = (root / "real" / "QServer.log").string();
    const std::string linked = (root / "link" / "QServer.log").string();
    const std::string dotted = (root / "link" / ".." / "real" / "QServer.log").string();
    const std::string other = (root / "other" / "QServer.log").string();
    struct Case {
        const char* name;
        std::vector<std::string> opens;
        std::vector<std::string> listed;
    } const cases[] = {
        {"link, then real", {linked, real}, {real}},
        {"real, then link", {real, linked}, {linked}},
        {"through a dot-dot", {real, other, dotted}, {dotted, other}},
        {"same name, other folder", {real, other}, {other, real}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four slots, so unused slots show up as empty strings.
        CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
        for (const std::string& p : c.opens)
            list.Add(p.c_str());
        std::vector<std::string> expected = c.listed;
        // The expected list is padded with empty strings, one per unused slot.
        expected.resize(4);
        EXPECT_EQ(Names(list), expected);
    }
    fs::remove_all(root);
}

TEST(RecentFiles, TheMenuShowsTheListOrTheGreyedPlaceholder) {
    TempRegistry registry;
    CWinApp app("RecentMenuApp");
    app.SetRegistryKey("TestKey");
    app.LoadStdProfileSettings(4);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "&Open");
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    // Builds the update the framework sends when the menu opens, aimed at the placeholder item at
    // position 1.
    auto update = [&] {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nIndex = 1;
        ui.m_nID = ID_FILE_MRU_FILE1;
        ui.m_nIndexMax = (UINT)menu.GetMenuItemCount();
        app.m_pRecentFileList->UpdateMenu(&ui);
    };
    update();
    // With an empty list the placeholder stays the only recent-file item, greyed.
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_TRUE(menu.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    app.AddToRecentFileList("/a/one.log");
    app.AddToRecentFileList("/b/R&D.log");
    update();
    // The two files take the place of the placeholder, so three items become four.
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    // Newest first; the file name's own & is doubled so that it shows as a character, while "&1"
    // gives the item its mnemonic.
    EXPECT_EQ(std::string(text.GetString()), "&1 /b/R&&D.log");
    menu.GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text.GetString()), "&2 /a/one.log");
    // Each file gets the next command id, and Exit moves down to position 3.
    EXPECT_EQ(menu.GetMenuItemID(2), (UINT)ID_FILE_MRU_FILE2);
    EXPECT_EQ(menu.GetMenuItemID(3), (UINT)ID_APP_EXIT);
}
