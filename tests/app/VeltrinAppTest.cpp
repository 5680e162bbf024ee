/*
 * Unit tests of the application object and the functions around it. The fixture works against a
 * TempRegistry, a TempFolder and a MessageBoxRecorder. SetUp sends the trace log into the temp
 * folder, gives the app its registry key and an eight-entry recent-file list, and publishes a
 * request with no report name, so each test sees only the request its own calls publish. The tests
 * cover the stored-version check on the registry, the recent-file list's order, limit and pruning,
 * opening logs by path, stopping through a replaceable end hook, the dialog that chooses logs, and
 * one test that spawns the built programs without a display.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <climits>

#include "app/VeltrinApp.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "core/TraceLog.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Registry.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/framework/app/RecentFileList.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/ListView.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

namespace {
// The program's key under HKEY_CURRENT_USER; the tests create, read and delete it directly to see
// what CheckStoredVersion keeps.
const char kKey[] = "Software\\VeltrinEx";

CString ReadVersion() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[64] = {};
    // One byte short of the buffer, so the zeroed last byte still ends the string even if the
    // stored value fills the rest.
    DWORD size = sizeof buffer - 1;
    LONG r = RegQueryValueEx(key, "Version", nullptr, nullptr, (LPBYTE)buffer, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? CString(buffer) : CString("<none>");
}

bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// With a version, Version is written as REG_SZ including its terminating zero (strlen + 1). A
// failed ASSERT_EQ returns only from this helper, so the calling test runs on.
void MakeKey(const char* path, const char* version = nullptr) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (version)
        RegSetValueEx(key, "Version", 0, REG_SZ, (const BYTE*)version, (DWORD)strlen(version) + 1);
    RegCloseKey(key);
}

class VeltrinAppTest : public ::testing::Test {
protected:
    // LoadStdProfileSettings(8) sets the eight-entry limit that
    // RecentFilesMoveToTheTopKeepEightAndArePruned counts on.
    void SetUp() override {
        char cwd[PATH_MAX];
        // Saved because several tests change the working directory, and TearDown goes back to it.
        m_cwd = getcwd(cwd, sizeof cwd);
        RestartTraceLogAt((dir / "trace.log").c_str());
        app.SetRegistryKey("VeltrinEx");
        app.LoadStdProfileSettings(8);
        PublishTestRequest([&](ReportRequest& req) { req.reportName.Empty(); });
    }
    void TearDown() override {
        if (chdir(m_cwd.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << m_cwd;
    }
    // Lists only filled slots, in order, so size() counts entries rather than the list's capacity.
    std::vector<CString> Recent() {
        std::vector<CString> out;
        for (int i = 0; i < app.m_pRecentFileList->GetSize(); ++i)
            if (!(*app.m_pRecentFileList)[i].IsEmpty())
                out.push_back((*app.m_pRecentFileList)[i]);
        return out;
    }

    TempRegistry registry;
    TempFolder dir;
    CVeltrinApp app;
    MessageBoxRecorder boxes;
    std::string m_cwd;
};
}  // namespace

TEST_F(VeltrinAppTest, VersionCheckKeepsSectionsAndStoresTheVersionFromTheSecondStart) {
    // No key at all: created and removed again, so nothing is stored.
    CVeltrinApp::CheckStoredVersion();
    EXPECT_FALSE(KeyExists(kKey));
    // Once the program has stored its sections, the version stays.
    MakeKey("Software\\VeltrinEx\\Veltrin\\Settings");
    // The Settings sub-key counts as a stored section, so this time the version is written and the
    // sub-key stays.
    CVeltrinApp::CheckStoredVersion();
    EXPECT_EQ(ReadVersion(), CString("4.21b"));
    EXPECT_TRUE(KeyExists("Software\\VeltrinEx\\Veltrin\\Settings"));
}

TEST_F(VeltrinAppTest, VersionCheckOfAnEarlierVersion) {
    struct Case {
        const char* version;
        const char* subKey;      // the first sub-key
        const char* section;     // a sub-key of it, or null
        bool subKeyStays;
        const char* versionAfter;
    } cases[] = {
        {"4.20", "Old", nullptr, false, "<no key>"},         // an empty first sub-key goes, and the key with it
        {"4.20", "Old", "Settings", true, "4.21b"},          // one with sections stays
        {"4.21b", "Old", nullptr, true, "4.21b"},            // the current version changes nothing
    };
    for (const Case& c : cases) {
        // Each case starts from a clean key, deleted deepest first, since a key that still has
        // sub-keys may fail to delete.
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\VeltrinEx\\Old\\Settings");
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\VeltrinEx\\Old");
        RegDeleteKey(HKEY_CURRENT_USER, kKey);
        MakeKey(kKey, c.version);
        CString sub = CString(kKey) + "\\" + c.subKey;
        MakeKey(sub);
        if (c.section)
            MakeKey(sub + "\\" + c.section);
        CVeltrinApp::CheckStoredVersion();
        EXPECT_EQ(KeyExists(sub), c.subKeyStays) << c.version << " " << (c.section ? c.section : "");
        EXPECT_EQ(ReadVersion(), CString(c.versionAfter)) << c.version;
    }
}

// Nine logs are added to a list of eight, so the first, 1QBroker.log, falls off: list[0] is
// 9QBroker.log and list[7] is 2QBroker.log.
TEST_F(VeltrinAppTest, RecentFilesMoveToTheTopKeepEightAndArePruned) {
    const std::string logs = dir / "logs";
    for (int i = 1; i <= 9; ++i)
        dir.Write("logs/" + std::to_string(i) + "QBroker.log", "x");
    auto at = [&](const char* name) { return CString((logs + "/" + name).c_str()); };
    for (int i = 1; i <= 9; ++i)
        app.AddToRecentFileList(at((std::to_string(i) + "QBroker.log").c_str()));
    std::vector<CString> list = Recent();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], at("9QBroker.log"));
    EXPECT_EQ(list[7], at("2QBroker.log"));
    // A match, without regard to case, moves up; the entries above it move down one.
    dir.Write("logs/5qbroker.log", "x");
    // Before: 9,8,7,6,5,4,3,2. The case-blind match leaves its old slot and goes to the top under
    // the new spelling, giving 5q,9,8,7,6,4,3,2. Nothing drops, so list[5] is 4 and list[7] is
    // still 2.
    app.AddToRecentFileList(at("5qbroker.log"));
    list = Recent();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], at("5qbroker.log"));
    EXPECT_EQ(list[1], at("9QBroker.log"));
    EXPECT_EQ(list[5], at("4QBroker.log"));
    EXPECT_EQ(list[7], at("2QBroker.log"));

    // Report logs go; a folder holding "_" does not count.
    dir.Write("j_doe/1QBroker.log", "x");
    dir.Write("logs/1QBroker_TA.log", "x");
    dir.Write("logs/2QBroker_T20.log", "x");
    app.AddToRecentFileList((dir / "j_doe/1QBroker.log").c_str());
    app.AddToRecentFileList(at("1QBroker_TA.log"));
    app.AddToRecentFileList(at("2QBroker_T20.log"));
    // Whether the report logs are refused when added or removed here, none is left. The entry in
    // j_doe, added before them, ends on top, because only the file name after the last '/' is
    // checked for '_'.
    app.PruneRecentFileList();
    list = Recent();
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list[0], CString((dir / "j_doe/1QBroker.log").c_str()));
    for (const CString& e : list)
        EXPECT_LT(e.Mid(e.ReverseFind('/')).Find('_'), 0) << (LPCTSTR)e;
}

// Only a log that opens enters the recent files: not a report's name, not a missing file, not a folder,
// not another kind of file; a chosen entry whose log has gone is named as missing and dropped.
TEST_F(VeltrinAppTest, OnlyOpenableLogsAreRecentFilesAndAMissingOneIsDropped) {
    const std::string broker = dir.Write("logs/20230502QBroker.log", "x");
    app.AddToRecentFileList(broker.c_str());
    dir.Write("logs/20230502QServer9001.log/x", "");
    // Each of these leaves the list holding only the broker log: a bare report name, a folder
    // named like a log, a missing file, a text file, a server log, and a server log in a folder
    // whose name holds QBroker.
    for (const std::string& refused :
         {std::string("20230502QServer9001.log_TA"), dir / "logs/20230502QServer9001.log",
          dir / "logs/gone/20230502QBroker.log", dir / "logs/notes.txt",
          dir.Write("logs/20230502QServer7001.log", "x"), dir.Write("QBroker_area/20230502QServer7002.log", "x")}) {
        app.AddToRecentFileList(refused.c_str());
        EXPECT_EQ(Recent(), std::vector<CString>{CString(broker.c_str())}) << refused;
    }

    // Its log removed, the entry chosen: said missing, dropped, and nothing is loaded.
    const std::string other = dir.Write("logs/20230503QBroker.log", "x");
    app.AddToRecentFileList(other.c_str());
    ASSERT_EQ(Recent().size(), 2u);
    ASSERT_EQ(unlink(other.c_str()), 0);
    // Reset so that an empty reportName after the call shows that nothing was loaded.
    PublishTestRequest([&](ReportRequest& req) { req.reportName.Empty(); });
    // ID_FILE_MRU_FILE1 is the top entry, the log added last and just removed.
    EXPECT_TRUE(app.OnOpenRecentFile(ID_FILE_MRU_FILE1));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString(("File not Found !!!\n" + other).c_str()));
    EXPECT_EQ(Recent(), std::vector<CString>{CString(broker.c_str())});
    EXPECT_TRUE(PublishedRequest().reportName.IsEmpty());
}

TEST_F(VeltrinAppTest, OpeningByPathRefusesOtherFilesAndRemembersBrokerLogs) {
    std::string logs = dir / "q_logs";
    struct Case {
        std::string path;
        BOOL accepted;
        bool recent;
    } cases[] = {
        {logs + "/notes.log", FALSE, false},
        {dir / "QBROKER_area/notes.log", FALSE, false},  // the folder's name does not count
        {logs + "/20230502QServer7001.log", TRUE, false},
        {logs + "/20230502QBroker.log", TRUE, true},
    };
    dir.Write("q_logs/x", "");
    dir.Write("QBROKER_area/x", "");
    for (const char* name : {"20230502QServer7001.log", "20230502QBroker.log", "20230502QServer7002.log"})
        dir.Write(std::string("q_logs/") + name, "x");
    for (const Case& c : cases) {
        // Cleared and reset for each case, so its checks see only the box and request from its own
        // call.
        boxes.Clear();
        PublishTestRequest([&](ReportRequest& req) { req.reportName.Empty(); });
        EXPECT_EQ(MyShellFileOpen(c.path.c_str()), c.accepted) << c.path;
        if (c.accepted) {
            EXPECT_TRUE(boxes.Calls().empty());
            EXPECT_EQ(PublishedRequest().reportName, CString(c.path.c_str()));
        } else {
            ASSERT_EQ(boxes.Calls().size(), 1u) << c.path;
            EXPECT_EQ(boxes.Calls()[0].text, CString("This Studio can only work with QBroker or QServer logs!"));
            EXPECT_EQ(boxes.Calls()[0].type & MB_ICONEXCLAMATION, (UINT)MB_ICONEXCLAMATION);
        }
        // A refused path or a server log leaves the top entry unchanged, so only the broker log
        // case is expected to be on top.
        bool inRecent = !Recent().empty() && Recent()[0] == CString(c.path.c_str());
        EXPECT_EQ(inRecent, c.recent) << c.path;
    }
    // The last accepted path is the broker log in q_logs, so the stored open-file directory and
    // the published base folder are both q_logs.
    EXPECT_EQ(app.GetProfileString("OpenFileDirectory", "Directory", ""), CString(logs.c_str()));
    EXPECT_EQ(PublishedRequest().baseFolder, CString(logs.c_str()));

    // A relative path is made absolute; its folder becomes the working directory.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // Resolved against dir, the working directory set above; afterwards the working directory is
    // q_logs, and TearDown restores it.
    EXPECT_TRUE(MyShellFileOpen("q_logs/20230502QServer7002.log"));
    EXPECT_EQ(PublishedRequest().reportName, CString((logs + "/20230502QServer7002.log").c_str()));
    char cwd[PATH_MAX];
    EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), logs);

    boxes.Clear();
    // An empty path is refused without a message box.
    EXPECT_FALSE(MyShellFileOpen(""));
    EXPECT_TRUE(boxes.Calls().empty());

    // A log that is missing, or a folder, is named as such and not opened.
    dir.Write("q_logs/20230510QServer1.log/x", "");
    const struct {
        std::string path;
        std::string text;
    } unopenable[] = {
        {logs + "/20230509QBroker.log", "File not Found !!!\n" + logs + "/20230509QBroker.log"},
        {logs + "/20230510QServer1.log", "Not a File !!!\n" + logs + "/20230510QServer1.log"},
    };
    for (const auto& c : unopenable) {
        boxes.Clear();
        PublishTestRequest([&](ReportRequest& req) { req.reportName.Empty(); });
        EXPECT_FALSE(MyShellFileOpen(c.path.c_str())) << c.path;
        ASSERT_EQ(boxes.Calls().size(), 1u) << c.path;
        EXPECT_EQ(boxes.Calls()[0].text, CString(c.text.c_str()));
        EXPECT_TRUE(PublishedRequest().reportName.IsEmpty());
    }
}


TEST_F(VeltrinAppTest, StoppingEndsTheProcessWithStatusZero) {
    std::vector<int> ended;
    auto previous = g_endVeltrinProcess;
    // The hook is replaced by a recorder so that this test process lives on; it is put back before
    // the checks, so a failing expectation cannot leave the recorder in place.
    g_endVeltrinProcess = [&](int status) { ended.push_back(status); };
    // StopVeltrin goes back to this folder, which the getcwd check below confirms.
    _csStartDir = m_cwd.c_str();
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(StopVeltrin(), -1);  // the recorder did not end it
    g_endVeltrinProcess = previous;
    _csStartDir.Empty();
    EXPECT_EQ(ended, std::vector<int>{0});
    char cwd[PATH_MAX];
    EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), m_cwd);
}

// Both programs, started without a display, say so in one line and end at once with a failing status
// (instead of running on where no one sees a window). A program that outlives the bound is killed.
TEST(ProgramsWithoutADisplay, SaySoInOneLineAndFail) {
    TempFolder folder;
    std::vector<std::string> env;
    // Copies the environment without display variables or the program's own registry and trace
    // settings; the latter two are then pointed into the temp folder, so the spawned programs
    // write their registry and trace log there.
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        bool drop = false;
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "VELTRIN_DISPLAY=", "SDL_VIDEODRIVER=",
                                 "VELTRIN_REGISTRY=", "VELTRIN_TRACE_LOG="})
            drop = drop || var.rfind(name, 0) == 0;
        if (!drop)
            env.push_back(var);
    }
    env.push_back("VELTRIN_REGISTRY=" + folder.Path() + "/registry.reg");
    env.push_back("VELTRIN_TRACE_LOG=" + folder.Path() + "/Veltrin.log");
    // Four runs, both programs with and without VELTRIN_DISPLAY=sdl; the expected line names
    // DISPLAY either way.
    for (const char* display : {"", "VELTRIN_DISPLAY=sdl"})
        for (const std::string program : {"veltrin", "sifter"}) {
            std::vector<std::string> strings = env;
            if (*display)
                strings.push_back(display);
            std::vector<char*> envp;
            for (std::string& s : strings)
                envp.push_back(s.data());
            // posix_spawn needs a null-terminated array; the pointers refer into `strings`, which
            // outlives the spawn.
            envp.push_back(nullptr);
            const std::string path = std::string(VELTRIN_BIN_DIR) + "/" + program, err = folder.Path() + "/err";
            char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // Standard error is truncated into err on each run, so the first line read comes from
            // this run; standard output is discarded.
            posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0) << path;
            posix_spawn_file_actions_destroy(&actions);
            int status = 0;
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            // Polls every 20 ms for up to 120 seconds. At the bound the program is killed and
            // reaped, so the status shows a signal and the expectation fails rather than the test
            // hanging.
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > bound) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << program << " " << display << ": " << status;
            std::ifstream in(err);
            std::string first;
            std::getline(in, first);
            EXPECT_EQ(first, program + " cannot start: no display to show the windows on: DISPLAY is not set (an X "
                                       "display is needed)")
                << display;
        }
}

TEST_F(VeltrinAppTest, FileOpenDialogOffersBrokerLogsAndReturnsEachChosenPath) {
    // The headless backend lets the modal dialog run with no screen; it is cleared again once the
    // call returns.
    auto display = std::make_shared<HeadlessDisplay>();
    SetDisplayBackend(display);
    for (const char* name : {"QBroker_1.log", "QBroker_2.log", "QServer_1.log"})
        dir.Write(name, "x");
    ModalSteps modal;
    CString title;
    int rows = 0;
    // The first step records the title and row count and selects rows 1 and 2 (row 0 is ".."),
    // that is, the two broker logs; the second step presses OK. QServer_1.log is not listed, so
    // the count is 3.
    modal.Start({[&](HWND d) {
                     char text[128] = "";
                     GetWindowText(d, text, sizeof text);
                     title = text;
                     HWND list = GetDlgItem(d, IDC_FILE_LIST);
                     rows = (int)SendMessage(list, LVM_GETITEMCOUNT, 0, 0);
                     for (int row : {1, 2}) {
                         LVITEM item{};
                         item.stateMask = LVIS_SELECTED;
                         item.state = LVIS_SELECTED;
                         SendMessage(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
                     }
                 },
                 ModalSteps::ClickItem(IDOK)});
    // Returns the chosen paths in row order, each joined to the folder passed in.
    std::vector<CString> paths = g_chooseLogsToOpen(dir.Path().c_str());
    SetDisplayBackend(nullptr);
    EXPECT_EQ(title, "Select QBroker Files to Load...");
    EXPECT_EQ(rows, 3);  // "..", then the two broker logs
    EXPECT_EQ(paths, (std::vector<CString>{(dir / "QBroker_1.log").c_str(), (dir / "QBroker_2.log").c_str()}));
}
