// The underlined letters of every dialog Veltrin and Sifter show: each dialog template of their resources
// (and of the library's Customize pages), and the Print and Print Setup dialogs. A control whose caption
// underlines a letter ("&x") is reached by Alt+x: a push button is pressed, a check box or a radio button
// takes the focus, and a label or a group box hands the focus to the next tab stop after it. No two shown
// controls of one dialog underline the same letter, so none of them loses its route to another.
#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guilib/customize/OXCommandsPageResources.h"
#include "guilib/customize/OXCustomizeManagerResources.h"
#include "guilib/customize/OXCustomizePagesResources.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/Controls.h"
#include "platform/user/Resources.h"
#include "res/sifter/SifterResources.h"
#include "res/veltrin/VeltrinResources.h"
#include "tests/support/Gui.h"

namespace dialog_mnemonics {
std::vector<int> g_clicked;

INT_PTR PlainDialogProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        g_clicked.push_back((int)LOWORD(wp));
        return TRUE;  // a pressed OK or Cancel ends nothing here
    }
    return FALSE;
}

// The letter a caption underlines, lower case; 0 when none ("&&" is a plain ampersand).
char Underlined(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return (char)std::tolower((unsigned char)text[i + 1]);
    }
    return 0;
}

std::string Text(HWND h) {
    char buffer[256] = "";
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
}

bool IsClass(HWND h, const char* name) {
    char cls[64] = "";
    GetClassName(h, cls, sizeof cls);
    return strcasecmp(cls, name) == 0;
}

struct Dialog {
    std::string name;
    DialogTemplate tmpl;
};

// Every dialog template the programs' resources hold (ids are looked up, not listed, so a new dialog is
// walked too), then the Print and Print Setup dialogs.
std::vector<Dialog> AllDialogs() {
    std::vector<Dialog> out;
    for (UINT id = 1; id < 0x10000; ++id)
        if (const DialogTemplate* t = FindDialogTemplate(id))
            out.push_back({"dialog " + std::to_string(id) + " \"" + (t->caption ? t->caption : "") + "\"", *t});
    out.push_back({"Print", PrintDialogTemplate(0)});
    out.push_back({"Print Setup", PrintDialogTemplate(PD_PRINTSETUP)});
    return out;
}

const DialogTemplate kHost{0,       WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
                           WS_EX_CONTROLPARENT,
                           0,       0,
                           400,     300,
                           "Host",  "MS Sans Serif",
                           8,       {}};
}  // namespace dialog_mnemonics

using namespace dialog_mnemonics;

TEST(DialogMnemonics, EveryUnderlinedLetterReachesItsControlAndNoneIsShared) {
    const ResourceModule* modules[] = {&VeltrinResources(),      &VeltrinFrameResources(), &VeltrinTreeResources(),
                                       &VeltrinPadResources(),   &VeltrinPrintResources(), &VeltrinStatsResources(),
                                       &SifterResources()};
    for (const ResourceModule* m : modules)
        AddResourceModule(m);
    OXRegisterCustomizeManagerResources();
    OXRegisterCommandsPageResources();
    OXRegisterCustomizePagesResources();

    std::vector<Dialog> dialogs = AllDialogs();
    EXPECT_GE(dialogs.size(), 10u) << "the resources were not found";
    int reached = 0;
    for (Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        // A page (a child dialog) is walked inside a dialog of its own, as the Customize manager holds it.
        const bool page = (d.tmpl.style & WS_CHILD) != 0;
        d.tmpl.style |= WS_VISIBLE;
        HWND host = page ? CreateDialogIndirectParam(nullptr, &kHost, nullptr, PlainDialogProc, 0) : nullptr;
        HWND dialog = CreateDialogIndirectParam(nullptr, &d.tmpl, host, PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // A page walks its keys with the dialog that holds it (DS_CONTROL); a dialog bar with its own.
        HWND top = page && (d.tmpl.style & DS_CONTROL) ? host : dialog;
        SetActiveWindow(top);
        Pump();

        std::map<char, std::vector<HWND>> byLetter;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (char letter = Underlined(Text(c)); letter && IsWindowVisible(c))
                byLetter[letter].push_back(c);
        for (const auto& [letter, controls] : byLetter) {
            if (controls.size() > 1) {
                std::string names;
                for (HWND c : controls)
                    names += " \"" + Text(c) + "\"";
                ADD_FAILURE() << "Alt+" << letter << " is underlined in" << names;
                continue;
            }
            HWND control = controls[0];
            if (!IsWindowEnabled(control))
                continue;
            SCOPED_TRACE("Alt+" + std::string(1, letter) + " for \"" + Text(control) + "\"");
            const LONG style = GetWindowLong(control, GWL_STYLE);
            const LONG kind = style & BS_TYPEMASK;
            const bool button = IsClass(control, WC_BUTTON) && kind != BS_GROUPBOX;
            const bool push = button && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
            // Start from a control the letter does not name: the first tab stop, or the next one after it.
            HWND start = GetNextDlgTabItem(top, nullptr, FALSE);
            if (start == control)
                start = GetNextDlgTabItem(top, control, FALSE);
            if (start)
                SetFocus(start);
            g_clicked.clear();
            PostKeyInput(WM_SYSKEYDOWN, (WPARAM)std::toupper((unsigned char)letter), 1 | (1 << 29));
            PostTextInput(std::string(1, letter).c_str(), true, false);
            PumpDialog(top);
            ++reached;
            if (push) {
                EXPECT_EQ(g_clicked, std::vector<int>{GetDlgCtrlID(control)}) << "the button is not pressed";
            } else if (button) {
                EXPECT_EQ(GetFocus(), control) << "the focus does not move to it";
            } else {
                // A label or a group box: the next control that takes the focus.
                HWND next = GetNextDlgTabItem(top, control, FALSE);
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(GetFocus(), next) << "the focus goes to \"" << Text(GetFocus()) << "\"";
            }
        }
        DestroyWindow(page ? host : dialog);
        Pump();
    }
    EXPECT_GT(reached, 30);
    for (const ResourceModule* m : modules)
        RemoveResourceModule(m);
}
