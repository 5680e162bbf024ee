// The search dialog driven as a user drives it: typing into the fields, clicking buttons, headers and
// rows, on the headless display. Viewers are recorded by the probe program standing in for them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <set>

#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "res/sifter/SifterResources.h"
#include "sifter/program/SifterApp.h"
#include "sifter/program/SifterDlg.h"
#include "tests/platform/base/ProcessTestSupport.h"
#include "tests/support/Gui.h"

using namespace process_test;

namespace {
// One list row with all five columns as the list shows them. The ordering compares folder plus
// name, so two collections of rows can be sorted the same way whatever order the search filled
// them in. For example, "…/my logs/" + "bin.log" sorts before "…/my logs/sub/" + "b.log" because
// 'b' is less than 's'.
struct Row {
    std::string name, folder, size, modified, text;
    bool operator<(const Row& o) const { return folder + name < o.folder + o.name; }
    // All five columns must match, so comparing vectors of rows checks every cell and not just the
    // file names.
    bool operator==(const Row& o) const {
        return name == o.name && folder == o.folder && size == o.size && modified == o.modified &&
               text == o.text;
    }
};
// Lets gtest print a failing row as "[name|folder|size|modified|text]" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "[" << r.name << "|" << r.folder << "|" << r.size << "|" << r.modified << "|" << r.text
               << "]";
}

// Tells when the dialog ends (a modeless dialog stays visible until its owner destroys it).
class TestDlg : public CSifterDlg {
public:
    using CSifterDlg::CSifterDlg;
    // A cancel that arrives while a search runs does not count as the dialog ending. So ended
    // becomes true only from a cancel handled once the search is no longer running.
    void OnCancel() override {
        if (!IsSearching())
            ended = true;
        CSifterDlg::OnCancel();
    }
    bool ended = false;
};

class SifterDlgTest : public ::testing::Test {
protected:
    // The profile key and name, together with the registry ScopedEnv, send every saved setting
    // into a file inside the temporary root. The fixture has three .log files with both words in
    // some case, c.log with no "timeout", d.txt that a "log" mask skips, and a binary .log.
    void SetUp() override {
        AddResourceModule(&SifterResources());
        AfxGetProfile().SetRegistryKey("Ardwick");
        AfxGetProfile().SetProfileName("Sifter");
        logs = root / "my logs";
        // Creating "sub" also creates "my logs", whose space tests that paths containing blanks
        // are handled.
        std::filesystem::create_directories(logs + "/sub");
        Put("a.log", "start\nerror and then a timeout\n");
        Put("sub/b.log", "ERROR: TIMEOUT\n");
        Put("c.log", "error only\n");
        Put("d.txt", "error timeout\n");
        // The explicit length of 17 keeps the two control bytes and stops at the trailing space.
        // With the 12000 'x' bytes that makes 12017 bytes, which the size column shows as "11 KB"
        // (12017 / 1024 = 11.7, rounded down).
        Put("bin.log", std::string("\x01\x02 error timeout ", 17) + std::string(12000, 'x'));
    }
    // A test may already have closed or destroyed the window, so it is destroyed only if it still
    // exists. The final pump lets destruction messages finish before the next test.
    void TearDown() override {
        if (dlg && ::IsWindow(dlg->m_hWnd))
            dlg->DestroyWindow();
        dlg.reset();
        Pump(true);
    }
    // Access and modification times are both pinned to kModified.
    void Put(const std::string& name, const std::string& bytes) {
        WriteFile(logs + "/" + name, bytes, 0644);
        // A fixed modification time, so the modified column is known.
        struct utimbuf times {
            kModified, kModified
        };
        ::utime((logs + "/" + name).c_str(), &times);
    }
    // Any earlier dialog is replaced. The pump lets initialisation, including a search queued from
    // the command line, run before the test looks at the window.
    void Open() {
        dlg = std::make_unique<TestDlg>(&app);
        ASSERT_TRUE(dlg->Create(IDD_SIFTER_DIALOG));
        dlg->ShowWindow(SW_SHOW);
        Pump(true);
    }
    HWND Item(int id) { return ::GetDlgItem(dlg->m_hWnd, id); }
    // Selecting everything and pressing Delete clears the old text, then the characters are typed
    // one by one, so the field changes just as it would under a user's keys.
    void Type(int id, const std::string& text) {
        ::SetFocus(Item(id));
        ::SendMessage(Item(id), EM_SETSEL, 0, -1);
        SimulateKey(VK_DELETE);
        SimulateChars(text.c_str());
        Pump(true);
    }
    // Clicks the centre of the control's client area, then pumps so the click's command is
    // handled.
    void Click(int id) {
        RECT r;
        ::GetClientRect(Item(id), &r);
        SimulateClick(Item(id), r.right / 2, r.bottom / 2);
        Pump(true);
    }
    // The header is asked for the column's rectangle, and the click lands at its centre, so the
    // column-click notification arises from a real header click.
    void ClickHeader(int column) {
        HWND header = (HWND)::SendMessage(Item(IDC_RESULTS), LVM_GETHEADER, 0, 0);
        RECT r;
        ::SendMessage(header, HDM_GETITEMRECT, (WPARAM)column, (LPARAM)&r);
        SimulateClick(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump(true);
    }
    // A double click is sent as a click followed by the double-click button pair, the sequence a
    // real double click produces. The point is 20 pixels in from the row's left edge, inside the
    // first column.
    void DoubleClickRow(int row) {
        RECT r;
        dlg->GetResultList().GetItemRect(row, &r, LVIR_BOUNDS);
        SimulateClick(Item(IDC_RESULTS), r.left + 20, (r.top + r.bottom) / 2);
        SimulateMouseButton(Item(IDC_RESULTS), r.left + 20, (r.top + r.bottom) / 2, WM_LBUTTONDBLCLK,
                            WM_LBUTTONUP);
        Pump(true);
    }
    // The three fields are retyped on every call, so values left by an earlier search or by the
    // command line are replaced.
    void Search(const std::string& folder, const std::string& masks, const std::string& text) {
        Type(IDC_BASEFOLDER, folder);
        Type(IDC_FILEMASK, masks);
        Type(IDC_FINDTEXT, text);
        Click(IDOK);
    }
    // Reads every column of every row in the list's own order.
    std::vector<Row> Rows() {
        CListCtrl& list = dlg->GetResultList();
        std::vector<Row> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back({list.GetItemText(i, 0).GetString(), list.GetItemText(i, 1).GetString(),
                            list.GetItemText(i, 2).GetString(), list.GetItemText(i, 3).GetString(),
                            list.GetItemText(i, 4).GetString()});
        return rows;
    }
    // Column 0 gives the name, column 2 the size, and any other number gives the modified text.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> out;
        for (const Row& r : Rows())
            out.push_back(column == 0 ? r.name : column == 2 ? r.size : r.modified);
        return out;
    }
    std::string Status() { return GetWindowTextString(Item(IDC_STATUS)).GetString(); }
    // Uses the same day-month-year, 12-hour pattern the modified column is expected to show,
    // formatted in local time.
    std::string Modified() { return CTime(kModified).Format("%d-%m-%Y %I:%M %p").GetString(); }
    CString Setting(LPCTSTR name) { return AfxGetProfile().GetProfileString("Settings", name, "<none>"); }

    static constexpr time_t kModified = 1321000000;  // 11 November 2011
    // root is declared before the registry ScopedEnv, which uses it. dlg comes after app, so the
    // dialog holding a pointer to app is destroyed first.
    TempDir root;
    ScopedEnv registry{"VELTRIN_REGISTRY", root / "registry.reg"};
    std::string logs;
    CSifterApp app;
    std::unique_ptr<TestDlg> dlg;
};

TEST_F(SifterDlgTest, SearchListsExactlyTheHitsWithTheirColumnsAndSavesTheSettingsOnClose) {
    Open();
    EXPECT_EQ(GetWindowTextString(dlg->m_hWnd), CString("Sifter V2.08"));
    EXPECT_EQ(Status(), "0 items found");
    Search(logs, "log", "error&&timeout");
    std::vector<Row> rows = Rows();
    // Both lists are sorted because the search's traversal order is not fixed.
    std::sort(rows.begin(), rows.end());
    std::string folder = logs + "/";
    std::vector<Row> expected = {
        {"a.log", folder, "31 B", Modified(), "error"},
        {"bin.log", folder, "11 KB", Modified(), "error"},
        {"b.log", folder + "sub/", "15 B", Modified(), "error"},
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Status(), "3 items found");
    EXPECT_EQ(GetWindowTextString(Item(IDOK)), CString("Search"));
    EXPECT_EQ(app.m_sFindText, CString("error&&timeout"));

    // The header's titles and widths; the Modified column is wide enough for its whole date and time.
    const int widths[] = {168, 240, 66, 108, 138};
    // Column 3 is skipped here because its width is checked against the widest date strings below.
    for (int c = 0; c < 5; ++c) {
        if (c == 3)
            continue;
        EXPECT_EQ(dlg->GetResultList().GetColumnWidth(c), widths[c]) << c;
    }
    int modified = dlg->GetResultList().GetColumnWidth(3);
    EXPECT_GE(modified, 108);
    // Both an AM and a PM time are measured. The column minus a 4-pixel margin must hold either
    // one.
    for (const char* text : {"28-02-2011 12:59 AM", "28-02-2011 12:59 PM"})
        EXPECT_GE(modified - 4, dlg->GetResultList().GetStringWidth(text)) << text;

    // The sub-folder box starts on, so one click turns it off before the close saves the settings.
    Click(IDC_SUBFOLDERS);  // off
    ::SendMessage(dlg->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(Setting("LastBaseFolder"), CString(logs.c_str()));
    EXPECT_EQ(Setting("SubFolders"), CString("NO"));
    EXPECT_EQ(Setting("UseDefaultViewer"), CString("NO"));
    EXPECT_EQ(Setting("HiddenFiles"), CString("YES"));

    // The next start takes them back.
    CSifterDlg again(&app);
    // A dialog that is only constructed already holds the saved folder and sub-folder choice.
    EXPECT_EQ(again.m_sBaseFolder, CString(logs.c_str()));
    EXPECT_FALSE(again.m_bSubFolders);
}

// The template's position is the screen's corner: the window opens centred on the work area instead, its
// caption on the screen.
TEST_F(SifterDlgTest, TheWindowOpensCentredOnTheWorkArea) {
    // The checks allow one pixel because a centred window cannot split an odd leftover evenly.
    Open();
    RECT work{}, frame{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    dlg->GetWindowRect(&frame);
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.right, work.right);
    EXPECT_LE(frame.bottom, work.bottom);
    EXPECT_NEAR(frame.left - work.left, work.right - frame.right, 1);
    EXPECT_NEAR(frame.top - work.top, work.bottom - frame.bottom, 1);
}

TEST_F(SifterDlgTest, TheFrameSizesDownToItsFirstShownSizeOnlyAndTheListFollows) {
    // The first shown size is the minimum. Asking for 100 by 80 leaves the frame at that size,
    // while growing by 200 by 50 stretches the list.
    Open();
    EXPECT_TRUE(dlg->GetStyle() & WS_THICKFRAME);
    RECT first, list;
    dlg->GetWindowRect(&first);
    ::GetWindowRect(Item(IDC_RESULTS), &list);
    int w = first.right - first.left, h = first.bottom - first.top;
    dlg->SetWindowPos(nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER);
    RECT now;
    dlg->GetWindowRect(&now);
    EXPECT_EQ(now.right - now.left, w);
    EXPECT_EQ(now.bottom - now.top, h);
    dlg->SetWindowPos(nullptr, 0, 0, w + 200, h + 50, SWP_NOMOVE | SWP_NOZORDER);
    // The list keeps its place; its margins right and below are its left margin.
    RECT grown, client;
    ::GetWindowRect(Item(IDC_RESULTS), &grown);
    dlg->GetClientRect(&client);
    POINT at{grown.left, grown.top};
    dlg->ScreenToClient(&at);
    // For example, with a client width of 800 and the list's left edge at x = 10, the list must be
    // 780 wide, leaving 10 on the right.
    EXPECT_EQ(grown.right - grown.left, client.right - 2 * at.x);
    EXPECT_EQ(grown.bottom - grown.top, client.bottom - at.y - at.x);
    EXPECT_GT(grown.right - grown.left, list.right - list.left + 190);
}

TEST_F(SifterDlgTest, EachMaskIsWrappedAndTwoMasksOfOneFileGiveTwoRows) {
    // Masks split on commas, semicolons and spaces. A bare word gains a star on each side, so
    // "log" becomes "*log*", but "a*" already has a wildcard and stays as it is. An empty field
    // becomes "*".
    EXPECT_EQ(CSifterDlg::WrapMasks("log, .txt;a*"), CString("*log* *.txt* a*"));
    EXPECT_EQ(CSifterDlg::WrapMasks(""), CString("*"));
    Open();
    Click(IDC_SUBFOLDERS);  // off
    // Both "*a.log*" and "*a.l*" match a.log, so the one file gives one row per mask.
    Search(logs, "a.log a.l", "");
    std::vector<std::string> names = Column(0);
    EXPECT_EQ(names, (std::vector<std::string>{"a.log", "a.log"}));
    EXPECT_EQ(Rows()[0].text, " ");  // masks without a text search one blank
}

// A folder that is not there, or a file named as the folder, finds nothing, and the status says why; an
// empty folder that is there finds nothing with the plain count.
TEST_F(SifterDlgTest, AFolderThatCannotBeOpenedIsSaidInTheStatus) {
    // The first two folders cannot be opened: one does not exist and the other is a file. Only an
    // existing empty folder gives the plain count.
    Open();
    std::filesystem::create_directory(logs + "/empty");
    const struct {
        std::string folder;
        const char* status;
    } cases[] = {
        {logs + "/no such folder", "0 items found (the folder cannot be opened)"},
        {logs + "/a.log", "0 items found (the folder cannot be opened)"},
        {logs + "/empty", "0 items found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Search(c.folder, "log", "error");
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(Status(), c.status);
    }
}

// In add mode a rerun adds only files not yet listed, so a.log, bin.log and sub/b.log stay once
// each and the new e.log is appended. In remove mode the found files' rows are dropped. The status
// counts what this run found (1), not the rows left (3).
TEST_F(SifterDlgTest, AddAndRemoveModesChangeTheRowsAsTheyFindFiles) {
    Open();
    Search(logs, "log", "timeout");
    EXPECT_EQ(Rows().size(), 3u);
    Click(IDC_ADDTOLIST);
    Click(IDOK);
    EXPECT_EQ(Rows().size(), 3u) << "no row twice";
    Put("e.log", "timeout\n");
    Click(IDOK);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Rows().back().name, "e.log");
    Click(IDC_REMOVEFROMLIST);
    Type(IDC_FILEMASK, "e.log");
    Click(IDOK);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Status(), "1 items found");
    // The text field still says "timeout", so this removal finds and drops the three remaining
    // rows.
    Type(IDC_FILEMASK, "log");
    Click(IDOK);
    EXPECT_TRUE(Rows().empty());
}

// The size fields are disabled until the filter box is checked. Limits are in kilobytes, so 0 to 0
// admits only the 0-byte empty.log. 1 to 4000000 admits only bin.log: every other file is under
// 1024 bytes, and sub/b.log is only 15 bytes.
TEST_F(SifterDlgTest, SizeFilterInKilobytes) {
    Open();
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_MINSIZE)));
    Click(IDC_SIZEFILTER);
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_MINSIZE)));
    Put("empty.log", "");
    Type(IDC_MINSIZE, "0");
    Type(IDC_MAXSIZE, "0");
    Search(logs, "log", "");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"empty.log"}));
    Type(IDC_MINSIZE, "1");
    // 4000000 × 1024 is 4,096,000,000 bytes, above the largest signed 32-bit value of
    // 2,147,483,647.
    Type(IDC_MAXSIZE, "4000000");  // past 4 GB in bytes: computed in 64 bits
    Click(IDOK);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"bin.log"}));
}

TEST_F(SifterDlgTest, AndWithOrIsASyntaxErrorAndNothingIsSearched) {
    // The recorder captures each message box instead of showing it, so the test can count the
    // boxes and read their text, style and caption.
    MessageBoxRecorder boxes;
    Open();
    Search(logs, "log", "error && timeout || x");
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_STREQ(boxes.Calls()[0].text,
                 "Syntax Error: Cannot have AND ('&&') and OR ('||') search operators combined!!!");
    EXPECT_EQ(boxes.Calls()[0].type, (UINT)(MB_ICONEXCLAMATION | MB_SETFOREGROUND));
    EXPECT_EQ(boxes.Calls()[0].caption, CString("Sifter"));  // the program's own title
    // Focus goes back to the text field so the expression can be corrected, and no search runs.
    EXPECT_EQ(::GetFocus(), Item(IDC_FINDTEXT));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Status(), "0 items found");
}

// With sub-folders off there are four .log files: c.log (11 B), a.log (31 B), bin.log (11 KB) and
// big.log (20000 bytes, 19 KB). The expected order follows byte counts, not the size text, which
// would put "11 KB" before "31 B". A second click on the same header reverses it.
TEST_F(SifterDlgTest, AColumnClickSortsAscendingThenDescending) {
    Put("big.log", std::string(20000, 'e'));
    Open();
    Click(IDC_SUBFOLDERS);
    Search(logs, "log", "");
    ClickHeader(2);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"11 B", "31 B", "11 KB", "19 KB"}));
    ClickHeader(2);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"19 KB", "11 KB", "31 B", "11 B"}));
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a.log", "big.log", "bin.log", "c.log"}));
}

class SifterViewerTest : public SifterDlgTest {
protected:
    // The probe program is copied under both viewer names into a folder placed first on PATH, so
    // any viewer the dialog starts is the probe.
    void SetUp() override {
        SifterDlgTest::SetUp();
        CopyProbe(bin / "Scrivel");
        CopyProbe(bin / "Bytescope");
    }
    // The command line and arguments the viewer was started with.
    std::optional<ProbeRecord> Launched(const std::function<void()>& action) {
        // Any old record is deleted first, so a record read afterwards can only come from this
        // action.
        std::string out = root / "probe.out";
        std::remove(out.c_str());
        ProbeGate gate(root / "gate");
        ScopedEnv o("VELTRIN_PROBE_OUT", out);
        ScopedEnv f("VELTRIN_PROBE_FIFO", gate.Path());
        action();
        // An empty result, when the gate does not open, is what the tests take as nothing started.
        // The record is read before the gate is released.
        if (!gate.Open())
            return std::nullopt;
        auto record = ReadProbe(out);
        gate.Release();
        return record;
    }
    TempDir bin;
    // Falls back to /usr/bin when PATH is unset.
    ScopedEnv path{"PATH", bin.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin")};
};

TEST_F(SifterViewerTest, DoubleClickStartsScrivelOnTextAndBytescopeOnBinary) {
    Open();
    // Sub-folders are off and the rows are sorted by name, so row 0 is a.log and row 1 is bin.log.
    Click(IDC_SUBFOLDERS);
    Search(logs, "a.log bin.log", "timeout");
    ClickHeader(0);
    ASSERT_EQ(Column(0), (std::vector<std::string>{"a.log", "bin.log"}));
    auto text = Launched([&] { DoubleClickRow(0); });
    ASSERT_TRUE(text);
    // The command line quotes the path, and the split arguments show the quotes consumed. a.log
    // goes to the text viewer and the binary bin.log to Bytescope.
    EXPECT_EQ(text->Get("cmdline"), "Scrivel \"" + logs + "/a.log\" SEARCH=timeout");
    EXPECT_EQ(text->args, (std::vector<std::string>{"Scrivel", logs + "/a.log", "SEARCH=timeout"}));
    EXPECT_EQ(text->Get("title"), "LaunchWinAppFg-->" + text->Get("cmdline"));
    auto binary = Launched([&] { DoubleClickRow(1); });
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->Get("cmdline"), "Bytescope \"" + logs + "/bin.log\" SEARCH=timeout");

    // The menu's viewers take the text field, whatever the row found.
    Type(IDC_FINDTEXT, "other words");
    // The command acts on the row double-clicked last (bin.log), but takes its search words from
    // the field.
    auto menu = Launched([&] { ::SendMessage(dlg->m_hWnd, WM_COMMAND, ID_TEXTVIEWER, 0); });
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->args, (std::vector<std::string>{"Scrivel", logs + "/bin.log", "SEARCH=other words"}));
}

TEST_F(SifterViewerTest, AwkwardNamesAreListedAndHandedOverWhole) {
    const std::set<std::string> names = {
        "a.", "q\"uote.log", "\"wrapped\".log", "back\\\" q.log", "tab\there.log", "a\" GOTOLINE=99 \"b.log"};
    const std::string odd = root / "odd";
    std::filesystem::create_directories(odd);
    for (const std::string& name : names)
        WriteFile(odd + "/" + name, "first line\nthe timeout is here\n", 0644);
    // Whatever a double click starts is recorded, and a message box does not wait for a user.
    CopyProbe(bin / "xdg-open");
    MessageBoxRecorder boxes;
    Open();
    Search(odd, "*", "timeout");
    std::set<std::string> listed;
    for (const Row& row : Rows()) {
        listed.insert(row.name);
        EXPECT_EQ(row.folder, odd + "/") << row.name;
    }
    EXPECT_EQ(listed, names);
    // Rows is read again on each pass, and the name comes from the row being double-clicked, so a
    // change in row order cannot mismatch names.
    for (int i = 0; i < (int)names.size(); ++i) {
        const std::string name = Rows()[(size_t)i].name;
        SCOPED_TRACE(name);
        auto viewer = Launched([&] { DoubleClickRow(i); });
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->args, (std::vector<std::string>{"Scrivel", odd + "/" + name, "SEARCH=timeout"}));
    }
    // No double click may raise a box, even for these names.
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(SifterViewerTest, WithoutASelectedRowNothingStarts) {
    MessageBoxRecorder boxes;
    Open();
    Search(logs, "a.log", "timeout");
    ASSERT_EQ(Rows().size(), 1u);
    // The search leaves no row selected, so every way of starting a viewer below has no row to act
    // on.
    ASSERT_EQ(dlg->GetResultList().GetSelectionMark(), -1);
    std::string out = root / "probe.out";
    ScopedEnv o("VELTRIN_PROBE_OUT", out);
    for (UINT id : {ID_BINARYVIEWER, ID_TEXTVIEWER, ID_DEFAULTVIEWER})
        ::SendMessage(dlg->m_hWnd, WM_COMMAND, id, 0);
    NMITEMACTIVATE dbl{};
    // A synthetic double-click notification on no item (iItem -1), as the list sends for a click
    // below the last row.
    dbl.hdr = {Item(IDC_RESULTS), IDC_RESULTS, (UINT)NM_DBLCLK};
    dbl.iItem = -1;
    ::SendMessage(dlg->m_hWnd, WM_NOTIFY, IDC_RESULTS, (LPARAM)&dbl);
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_FALSE(std::filesystem::exists(out));  // spawned children write before any pump returns
}

// The list file names the files to search, separated by commas, and its text becomes the mask
// field. EXECNOW makes the search run as soon as the dialog opens. "Timeout" still finds the
// lower-case files, and the text column shows the words as given.
TEST_F(SifterDlgTest, RunNowWithVeltrinsLineAndListFile) {
    WriteFile(logs + "/_FF_.lst", "a.log,bin.log,", 0644);
    app.ReadCommandLine(
        ("Sifter BASEPATH=" + logs + "|FILEMASK=_FF_.lst|FINDTEXT=Timeout|SUBDIRS=N|EXECNOW=Y|").c_str());
    EXPECT_EQ(app.m_sCommandLine, CString(("\"" + logs + "\"").c_str()));
    Open();  // the search starts from the queue
    EXPECT_EQ(GetWindowTextString(Item(IDC_FILEMASK)), CString("a.log,bin.log,"));
    std::vector<std::string> names = Column(0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.log", "bin.log"}));
    EXPECT_EQ(Rows()[0].text, "Timeout");
    ::SendMessage(dlg->m_hWnd, WM_CLOSE, 0, 0);
    // After a run-now search, closing saves the hidden-files value but not the base folder.
    EXPECT_EQ(Setting("LastBaseFolder"), CString("<none>")) << "run-now saves only the hidden-files value";
    EXPECT_EQ(Setting("HiddenFiles"), CString("YES"));
}

// The command-line mask is "*.log", but an empty field, or one holding only separators, searches
// every file, d.txt included. SUBDIRS=N keeps sub/b.log out.
TEST_F(SifterDlgTest, AnEmptyMaskFieldSearchesEveryFileAlsoAfterACommandLineMask) {
    app.ReadCommandLine(("Sifter BASEPATH=" + logs + "|FILEMASK=*.log|SUBDIRS=N").c_str());
    Open();
    for (const char* field : {"", " ,"}) {
        SCOPED_TRACE(field);
        Search(logs, field, "");
        std::vector<std::string> names = Column(0);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.log", "bin.log", "c.log", "d.txt"}));
    }
}

TEST_F(SifterDlgTest, AMissingListFileIsReported) {
    MessageBoxRecorder boxes;
    // The list file is looked for inside the base folder, here one that does not exist.
    app.ReadCommandLine(("Sifter BASEPATH=" + logs + "/none|FILEMASK=_FF_.lst").c_str());
    Open();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    // The message names the full path that failed, and the mask field stays empty.
    EXPECT_EQ(std::string(boxes.Calls()[0].text), "Unable to open file: " + logs + "/none/_FF_.lst");
    EXPECT_EQ(GetWindowTextString(Item(IDC_FILEMASK)), CString(""));
}

TEST_F(SifterDlgTest, AQuotedFolderLosesItsQuotesAndALoneQuoteIsSafe) {
    // The single quotes and the spaces inside them are stripped from the folder. A lone double
    // quote leaves the field empty.
    app.ReadCommandLine(("Sifter BASEPATH=' " + logs + " '").c_str());
    Open();
    EXPECT_EQ(GetWindowTextString(Item(IDC_BASEFOLDER)), CString(logs.c_str()));
    dlg->DestroyWindow();
    app.ReadCommandLine("Sifter BASEPATH=\"");
    Open();
    EXPECT_EQ(GetWindowTextString(Item(IDC_BASEFOLDER)), CString(""));
}

// Keys for the folder picker, one per timer tick inside its modal loop.
std::vector<UINT> g_pickerKeys;
// Set only by the first tick that finds an edit box, because the loop stops once it holds text.
CString g_pickerField;
// Lets each tick move time on so the next tick comes due.
DrivenClock* g_pickerClock = nullptr;
// Runs on each timer tick while the picker's modal loop has control. Each tick types one key and
// advances the clock by the timer's 10 ms period. Once the keys run out, the timer kills itself.
void PickerStep(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_pickerKeys.empty()) {
        KillTimer(nullptr, id);
        return;
    }
    // The active window is taken to be the picker while its modal loop runs.
    HWND picker = GetActiveWindow();
    for (HWND c = GetWindow(picker, GW_CHILD); c && g_pickerField.IsEmpty(); c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32];
        GetClassName(c, cls, sizeof cls);
        if (AsciiCompareNoCase(cls, WC_EDIT) == 0)
            g_pickerField = GetWindowTextString(c);  // the picker's folder field as it opened
    }
    SimulateKey(g_pickerKeys.front());
    g_pickerKeys.erase(g_pickerKeys.begin());
    g_pickerClock->Advance(10);
}

// The timer is armed before the Browse click because the click does not return until the picker
// closes, so keys must be fed from inside its loop. The first round moves down to "sub" and
// accepts. The second opens at "sub", as the field now says, and Escape leaves it unchanged.
TEST_F(SifterDlgTest, BrowseFillsTheFolderFieldWithTheChosenFolderAndCancelLeavesIt) {
    DrivenClock clock;
    g_pickerClock = &clock;
    Open();
    Type(IDC_BASEFOLDER, logs);
    for (bool cancel : {false, true}) {
        g_pickerField = "";
        g_pickerKeys = {VK_DOWN, UINT(cancel ? VK_ESCAPE : VK_RETURN)};  // from the folder to "sub"
        SetTimer(nullptr, 0, 10, PickerStep);
        clock.Advance(10);
        Click(IDC_BROWSE);
        EXPECT_TRUE(g_pickerKeys.empty());
        std::string field = cancel ? logs + "/sub" : logs;
        // Both sides are made canonical so a resolved picker path matches the typed one.
        EXPECT_EQ(g_pickerField, CString(std::filesystem::canonical(field).c_str()));
        EXPECT_EQ(GetWindowTextString(Item(IDC_BASEFOLDER)),
                  CString(std::filesystem::canonical(logs + "/sub").c_str()));
    }
    // Cleared so no later timer can reach this test's clock after it is gone.
    g_pickerClock = nullptr;
}

// WM_CLOSE is queued before the search starts, so the search's own message pump handles it. Fewer
// than the four no-text hits (a, bin, c and sub/b.log) shows the search stopped early. The dialog
// still ends and saves its folder afterwards.
TEST_F(SifterDlgTest, CloseDuringASearchStopsItAndClosesWhenItHasReturned) {
    Open();
    Type(IDC_BASEFOLDER, logs);
    Type(IDC_FILEMASK, "log");
    ::PostMessage(dlg->m_hWnd, WM_CLOSE, 0, 0);
    ::SendMessage(dlg->m_hWnd, WM_COMMAND, IDOK, 0);  // the search's pump takes the close
    EXPECT_FALSE(dlg->IsSearching());
    EXPECT_LT(Rows().size(), 4u);
    EXPECT_TRUE(dlg->ended);
    EXPECT_EQ(Setting("LastBaseFolder"), CString(logs.c_str()));
}

// While a search runs, the OK button's command cancels it. The queued command is taken mid-search,
// so the status adds "(cancelled)". An uninterrupted rerun finds all four.
TEST_F(SifterDlgTest, ACancelledSearchSaysSoAndTheNextOneDoesNot) {
    Open();
    Type(IDC_BASEFOLDER, logs);
    Type(IDC_FILEMASK, "log");
    ::PostMessage(dlg->m_hWnd, WM_COMMAND, IDOK, 0);  // Cancel, taken by the search's pump
    ::SendMessage(dlg->m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(dlg->IsSearching());
    EXPECT_LT(Rows().size(), 4u);
    EXPECT_EQ(Status(), std::to_string(Rows().size()) + " items found (cancelled)");
    Click(IDOK);
    EXPECT_EQ(Status(), "4 items found");
}

TEST_F(SifterDlgTest, AQuitDuringASearchStopsItAndIsPostedAgain) {
    Open();
    Type(IDC_BASEFOLDER, logs);
    Type(IDC_FILEMASK, "log");
    // The quit is taken inside the search's pump, which stops the search. The test then finds
    // WM_QUIT queued again with exit code 7 and removes it, so it cannot end the test's own
    // message loop.
    PostQuitMessage(7);
    ::SendMessage(dlg->m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_LT(Rows().size(), 4u);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
}
}  // namespace
