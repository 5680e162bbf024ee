// The options, Find and Goto Line dialogs driven as a user does: their checks, what they store and
// when they stay open.
#include <gtest/gtest.h>

#include "app/VeltrinApp.h"
#include "app/VeltrinDialogs.h"
#include "core/RequestStrings.h"
#include "platform/base/MessageBox.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

namespace {
// Each test gets its own TempRegistry, a fresh CVeltrinApp, a MessageBoxRecorder and a ModalSteps.
// The steps are queued before DoModal and are handed the dialog's window, in order, while it is
// open. Members are built in the order they are declared, so the registry exists before the app
// and is destroyed after it.
class VeltrinDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog resources come from these two modules; TearDown removes the same two.
        for (const ResourceModule* m : {&VeltrinResources(), &VeltrinFrameResources()})
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        // These globals outlive a test, so each test starts from the values the tests below take
        // as the defaults: no find text, line "0", a comma delimiter and the filter on.
        _csLastFindText = "";
        _csLastGotoLine = "0";
        _csImportDelimiter = ",";
        g_nFilterQTrace = 1;
    }
    // Restores the globals a test may have changed, for example the options test that leaves a tab
    // delimiter and the filter off.
    void TearDown() override {
        for (const ResourceModule* m : {&VeltrinResources(), &VeltrinFrameResources()})
            RemoveResourceModule(m);
        _csLastFindText = "";
        _csLastGotoLine = "0";
        _csImportDelimiter = ",";
        g_nFilterQTrace = 1;
    }
    CString Setting(const char* entry) { return app.GetProfileString("Settings", entry, "<none>"); }

    // Keeps the pointer, not a copy, so text must outlive the dialog; every caller passes a string
    // literal.
    static ModalSteps::Step SetText(int id, const char* text) {
        return [id, text](HWND dialog) { SetDlgItemText(dialog, id, text); };
    }
    static ModalSteps::Step Check(int id, UINT state) {
        return [id, state](HWND dialog) { CheckDlgButton(dialog, id, state); };
    }
    // Types a character into a control, as the keyboard's WM_CHAR does.
    static ModalSteps::Step Type(int id, char c) {
        // The cast through unsigned char keeps characters above 127 from being sign-extended. An
        // lParam of 1 is a repeat count of one.
        return [id, c](HWND dialog) { SendMessage(GetDlgItem(dialog, id), WM_CHAR, (WPARAM)(unsigned char)c, 1); };
    }
    // Ends a dialog a failed step left open, so that the test reports instead of waiting.
    static ModalSteps::Step EndIfOpen(int itemId) {
        // The control is looked up to tell whether the dialog is still open. IDABORT makes DoModal
        // return a value no test expects, so the test fails instead of waiting.
        return [itemId](HWND dialog) {
            if (GetDlgItem(dialog, itemId))
                EndDialog(dialog, IDABORT);
        };
    }
    static bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }
    static CString Text(HWND dialog, int id) {
        // Text longer than 255 characters is cut short; the zeroed buffer keeps the result
        // terminated.
        char buffer[256] = {};
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        return buffer;
    }

    TempRegistry registry;
    CVeltrinApp app;
    MessageBoxRecorder boxes;
    ModalSteps steps;
};
}  // namespace

// Each value in turn: too low, too high, empty and not a digit.
TEST_F(VeltrinDialogsTest, OptionsRefuseDigitsOutsideOneToSixAndStoreNothing) {
    for (const char* digits : {"0", "7", "", "x"}) {
        bool stayedOpen = false;
        COptionsDlg dlg;
        steps.Start({SetText(IDC_MIN_MILLISECONDS, digits), ModalSteps::ClickItem(IDOK),
                     [&](HWND dialog) {
                         // Checked just after OK: the dialog is still a window and the focus has
                         // gone back to the digits field.
                         stayedOpen = IsWindow(dialog) && GetFocus() == GetDlgItem(dialog, IDC_MIN_MILLISECONDS);
                     },
                     ModalSteps::ClickItem(IDCANCEL), EndIfOpen(IDC_MIN_MILLISECONDS)});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << digits;
        EXPECT_TRUE(stayedOpen) << digits;
        // None of these entries exists, so the refused OK wrote no setting at all.
        for (const char* entry : {"MinMilliseconds", "StartItemizeOnOpen", "ImportDelimiter", "TreeViewUseSearchOption"})
            EXPECT_EQ(Setting(entry), CString("<none>")) << digits << " " << entry;
    }
    // The refusal shows no message box.
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(VeltrinDialogsTest, OptionsShowTheStoredValuesAndStoreWhatIsSet) {
    app.WriteProfileInt("Settings", "MinMilliseconds", 3);
    app.WriteProfileInt("Settings", "EnableFilterQTrace", 0);
    app.WriteProfileInt("Settings", "TreeViewUseSearchOption", 0);
    app.WriteProfileString("Settings", "ImportDelimiter", ";");
    // The filter is on at start, whatever the stored value says, until the dialog is confirmed.
    EXPECT_EQ(g_nFilterQTrace, 1);
    CString shownDigits, shownDelimiter;
    UINT shownInternal = 0, shownSifter = 0, shownFilter = 0, shownLink = 0;
    COptionsDlg dlg;
    // The first step reads what the dialog shows before any step changes it.
    steps.Start({[&](HWND dialog) {
                     shownDigits = Text(dialog, IDC_MIN_MILLISECONDS);
                     shownDelimiter = Text(dialog, IDC_IMPORT_DELIMITER);
                     shownInternal = IsDlgButtonChecked(dialog, IDC_SEARCH_INTERNAL);
                     shownSifter = IsDlgButtonChecked(dialog, IDC_SEARCH_WITH_SIFTER);
                     shownFilter = IsDlgButtonChecked(dialog, IDC_FILTER_QTRACE);
                     shownLink = IsDlgButtonChecked(dialog, IDC_LINK_LOWER_TAB);
                 },
                 SetText(IDC_MIN_MILLISECONDS, "6"), SetText(IDC_IMPORT_DELIMITER, "T"),
                 Check(IDC_START_ITEMIZE_ON_OPEN, BST_CHECKED), Check(IDC_SEARCH_INTERNAL, 0),
                 Check(IDC_SEARCH_WITH_SIFTER, BST_CHECKED), ModalSteps::ClickItem(IDOK),
                 EndIfOpen(IDC_MIN_MILLISECONDS)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownDigits, CString("3"));
    EXPECT_EQ(shownDelimiter, CString(";"));
    EXPECT_EQ(shownInternal, (UINT)BST_CHECKED);
    EXPECT_EQ(shownSifter, 0u);
    EXPECT_EQ(shownFilter, 0u);
    EXPECT_EQ(shownLink, (UINT)BST_CHECKED);  // its default

    EXPECT_EQ(app.GetProfileInt("Settings", "MinMilliseconds", 0), 6u);
    EXPECT_EQ(app.GetProfileInt("Settings", "StartItemizeOnOpen", 0), 1u);
    // The steps never touch this entry, yet OK stores 1 for it.
    EXPECT_EQ(app.GetProfileInt("Settings", "StartSqlSumRptOnT20", 0), 1u);
    EXPECT_EQ(app.GetProfileInt("Settings", "LinkLowerTabWithUpperTabOnActivate", 0), 1u);
    EXPECT_EQ(app.GetProfileInt("Settings", "EnableFilterQTrace", 9), 0u);
    // Confirming takes the stored 0 into the global.
    EXPECT_EQ(g_nFilterQTrace, 0);
    // "T" is stored as it stands and means a tab.
    EXPECT_EQ(Setting("ImportDelimiter"), CString("T"));
    EXPECT_EQ(_csImportDelimiter, CString("\t"));
    EXPECT_EQ(app.GetProfileInt("Settings", "TreeViewUseSearchOption", 9), 1u);
}

// Enter presses Set, the default button, wherever the focus stands but on Cancel.
TEST_F(VeltrinDialogsTest, EnterInTheOptionsPressesSet) {
    // A value of 0 leaves the focus where the dialog puts it.
    for (const int focused : {0, IDC_MIN_MILLISECONDS, IDC_START_ITEMIZE_ON_OPEN, IDC_SEARCH_INTERNAL,
                              IDC_IMPORT_DELIMITER}) {
        SCOPED_TRACE(focused);
        COptionsDlg dlg;
        steps.Start({[focused](HWND dialog) {
                         if (focused)
                             SetFocus(GetDlgItem(dialog, focused));
                     },
                     ModalSteps::Key(VK_RETURN), EndIfOpen(IDC_MIN_MILLISECONDS)});
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // No step edits the digits, so 4 is the value the dialog shows when nothing is stored.
    EXPECT_EQ(app.GetProfileInt("Settings", "MinMilliseconds", 0), 4u);
}

TEST_F(VeltrinDialogsTest, OptionsRefuseALongDelimiterAfterTheChecksAreStored) {
    for (const char* delimiter : {"ab", ""}) {
        // The recorder keeps its calls across runs, so it is cleared for each delimiter.
        boxes.Clear();
        bool stayedOpen = false;
        COptionsDlg dlg;
        steps.Start({SetText(IDC_IMPORT_DELIMITER, delimiter), Check(IDC_LAUNCH_EXCEL_ON_EXPORT, BST_CHECKED),
                     ModalSteps::ClickItem(IDOK),
                     [&](HWND dialog) {
                         stayedOpen = IsWindow(dialog) && GetFocus() == GetDlgItem(dialog, IDC_IMPORT_DELIMITER);
                     },
                     ModalSteps::ClickItem(IDCANCEL), EndIfOpen(IDC_MIN_MILLISECONDS)});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayedOpen) << delimiter;
        ASSERT_EQ(boxes.Calls().size(), 1u) << delimiter;
        EXPECT_EQ(boxes.Calls()[0].text, CString("Delimiter can only be 1 character!"));
        EXPECT_EQ(boxes.Calls()[0].type & MB_ICONEXCLAMATION, (UINT)MB_ICONEXCLAMATION);
        // The check box and the digits were stored before the delimiter was refused, while the
        // delimiter and the search option were not, and the global keeps its comma.
        EXPECT_EQ(app.GetProfileInt("Settings", "LaunchExcelOnExport", 0), 1u) << delimiter;
        EXPECT_EQ(app.GetProfileInt("Settings", "MinMilliseconds", 0), 4u) << delimiter;
        EXPECT_EQ(Setting("ImportDelimiter"), CString("<none>"));
        EXPECT_EQ(Setting("TreeViewUseSearchOption"), CString("<none>"));
        EXPECT_EQ(_csImportDelimiter, CString(","));
    }
}

TEST_F(VeltrinDialogsTest, FindOffersTheStoredOrLastTextAndEnablesOkOnlyWithText) {
    struct Case {
        const char* stored;  // "FindString", null: none
        const char* last;
        const char* shown;
    } cases[] = {{nullptr, "abc", "abc"}, {"select", "abc", "select"}, {nullptr, "", ""}};
    for (const Case& c : cases) {
        if (c.stored)
            app.WriteProfileString("Settings", "FindString", c.stored);
        _csLastFindText = c.last;
        CString shown;
        bool okAtOpen = false;
        CFindTextDlg dlg;
        steps.Start({[&](HWND dialog) {
                         shown = Text(dialog, IDC_FIND_TEXT);
                         okAtOpen = OkEnabled(dialog);
                     },
                     ModalSteps::ClickItem(IDCANCEL), EndIfOpen(IDC_FIND_TEXT)});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, CString(c.shown)) << c.shown;
        // OK is expected to be enabled exactly when the shown text is not empty.
        EXPECT_EQ(okAtOpen, *c.shown != 0) << c.shown;
        // A null value deletes the entry, so the next case starts with nothing stored.
        app.WriteProfileString("Settings", "FindString", nullptr);
    }

    // Emptying the text disables OK, typing enables it again; OK stores the text.
    _csLastFindText = "abc";
    bool okWhenEmpty = true, okWhenTyped = false;
    CFindTextDlg dlg;
    // Clearing the field turns OK off, and typing 'q' into the empty field leaves "q", which OK
    // returns and stores.
    steps.Start({SetText(IDC_FIND_TEXT, ""), [&](HWND dialog) { okWhenEmpty = OkEnabled(dialog); },
                 Type(IDC_FIND_TEXT, 'q'), [&](HWND dialog) { okWhenTyped = OkEnabled(dialog); },
                 ModalSteps::ClickItem(IDOK), EndIfOpen(IDC_FIND_TEXT)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(okWhenEmpty);
    EXPECT_TRUE(okWhenTyped);
    EXPECT_EQ(dlg.m_csFindText, CString("q"));
    EXPECT_EQ(Setting("FindString"), CString("q"));
}

TEST_F(VeltrinDialogsTest, GotoLineTakesDigitsOnlyAndEnablesOkOnlyWithText) {
    _csLastGotoLine = "12";
    CString shown, typed;
    bool okWhenEmpty = true;
    CGotoLineDlg dlg;
    // Of 'a', '7', '-' and '3' only the digits stay, giving "73".
    steps.Start({[&](HWND dialog) { shown = Text(dialog, IDC_GOTO_LINE); }, SetText(IDC_GOTO_LINE, ""),
                 [&](HWND dialog) { okWhenEmpty = OkEnabled(dialog); }, Type(IDC_GOTO_LINE, 'a'),
                 Type(IDC_GOTO_LINE, '7'), Type(IDC_GOTO_LINE, '-'), Type(IDC_GOTO_LINE, '3'),
                 [&](HWND dialog) { typed = Text(dialog, IDC_GOTO_LINE); }, ModalSteps::ClickItem(IDOK),
                 EndIfOpen(IDC_GOTO_LINE)});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, CString("12"));
    EXPECT_FALSE(okWhenEmpty);
    EXPECT_EQ(typed, CString("73"));
    EXPECT_EQ(dlg.m_csLineNumber, CString("73"));
    // The caller keeps the number; the dialog leaves the shared text alone.
    EXPECT_EQ(_csLastGotoLine, CString("12"));
}
