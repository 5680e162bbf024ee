/*
 * Builds and runs a modal message box from a MessageBoxCall. The type picks the buttons, the
 * default button, the icon and the topmost flag. These go into an in-memory dialog template whose
 * size comes from measuring the text in the dialog font. MessageBoxProc centres the box, gives the
 * default button the focus and decides what Escape does. The code the dialog ends with is
 * returned, and a failed or zero result falls back to DefaultMessageBoxAnswer.
 */
#include "platform/user/MessageBoxDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"

namespace {
// With the default button's id in the dialog's parameter: the box comes to the foreground.
constexpr LPARAM kForeground = 0x10000;

INT_PTR MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // The init parameter carries the default button's id in its low bits, with kForeground
        // above them.
        user::CentreOnOwner(hwnd);
        // Asked to come to the foreground: the box is the active window, even without an owner.
        if (lParam & kForeground)
            SetForegroundWindow(hwnd);
        // The default button has the focus, so Enter answers with it.
        if (HWND def = GetDlgItem(hwnd, (int)(lParam & ~kForeground))) {
            // FALSE tells the dialog manager that the focus was set here; TRUE lets it choose the
            // focus.
            SetFocus(def);
            return FALSE;
        }
        return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        int id = LOWORD(wParam);
        // A box without a Cancel button does not close with Escape, except an OK-only box.
        if (id == IDCANCEL && !GetDlgItem(hwnd, IDCANCEL)) {
            // Escape arrives as IDCANCEL even when there is no such button; Yes/No boxes and boxes
            // without OK ignore it.
            if (!GetDlgItem(hwnd, IDOK) || GetDlgItem(hwnd, IDYES))
                return TRUE;
            id = IDOK;
        }
        // The clicked id becomes the dialog's result, for example IDNO for the No button.
        EndDialog(hwnd, id);
        return TRUE;
    }
    return FALSE;
}

// A button's id and label; '&' marks its mnemonic.
struct ButtonSpec {
    int id;
    const char* text;
};
}  // namespace

int ShowMessageBoxDialog(const MessageBoxCall& call) {
    std::vector<ButtonSpec> buttons;
    // MB_OK and any unknown type value fall to a single OK button.
    switch (call.type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
            break;
        case MB_YESNO:
            buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
            break;
        default:
            buttons = {{IDOK, "OK"}};
            break;
    }
    // MB_DEFBUTTON values step by 0x100, so the shift gives 0, 1, 2 and so on. The result is
    // clamped to the last button: MB_DEFBUTTON3 on a Yes/No box picks No.
    int defIndex = std::min<int>((int)((call.type & MB_DEFMASK) >> 8), (int)buttons.size() - 1);
    // Only the four icon values checked here get a resource; any other icon value leaves the box
    // without an icon.
    UINT icon = call.type & MB_ICONMASK;
    const char* iconName = nullptr;
    if (icon == MB_ICONHAND)
        iconName = "#32513";
    if (icon == MB_ICONQUESTION)
        iconName = "#32514";
    if (icon == MB_ICONEXCLAMATION)
        iconName = "#32515";
    if (icon == MB_ICONASTERISK)
        iconName = "#32516";

    // Measure the text in the dialog font, then lay out in dialog units.
    // A topmost box stays above every other window, those of other programs included.
    DialogTemplate t{0,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                     (call.type & MB_TOPMOST) ? (DWORD)WS_EX_TOPMOST : 0u,
                     0,
                     0,
                     0,
                     0,
                     call.caption,
                     "MS Sans Serif",
                     8,
                     {}};
    // The font exists only to measure the text, and is deleted straight after.
    HFONT font = CreateDialogFont(&t);
    SIZE base = GetFontBaseUnits(font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // Text wraps at three quarters of the screen width, and the rectangle's height grows to fit
    // it.
    RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) * 3 / 4, 0};
    DrawText(dc, call.text, call.text.GetLength(), &text,
             DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // Pixels to dialog units, rounded up: an x unit is a quarter of the base width, a y unit an
    // eighth of the base height. Base width 6 and 100 pixels give (400+5)/6 = 67 units.
    auto toX = [&](int px) { return (short)((px * 4 + base.cx - 1) / base.cx); };
    auto toY = [&](int px) { return (short)((px * 8 + base.cy - 1) / base.cy); };
    short margin = 7, iconSize = iconName ? toX(32) : 0, iconGap = iconName ? 7 : 0;
    short textW = toX(text.right - text.left) + 2, textH = toY(text.bottom - text.top);
    // The body is as tall as the text or the 32-pixel icon, whichever is larger, and the text is
    // centred in it vertically.
    short bodyH = std::max<short>(textH, iconName ? toY(32) : 0);
    short bw = 50, bh = 14, gap = 4;
    // Three buttons give 3*50 + 2*4 = 158 units.
    short buttonsW = (short)(buttons.size() * bw + (buttons.size() - 1) * gap);
    // Wide enough for either the icon-and-text row or the button row, with a 7-unit margin on each
    // side.
    short width =
        std::max<short>((short)(margin * 2 + iconSize + iconGap + textW), (short)(buttonsW + margin * 2));
    t.cx = width;
    t.cy = (short)(margin + bodyH + margin + bh + margin);
    if (iconName)
        t.items.push_back(
            {WC_STATIC, iconName, -1, margin, margin, iconSize, toY(32), SS_ICON | WS_VISIBLE, 0});
    t.items.push_back({WC_STATIC, call.text, 0xFFFF, (short)(margin + iconSize + iconGap),
                       (short)(margin + (bodyH - textH) / 2), textW, textH,
                       SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0});
    // The buttons sit as a centred group one margin below the body.
    short x = (short)((width - buttonsW) / 2), y = (short)(margin + bodyH + margin);
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_VISIBLE | WS_TABSTOP | ((int)i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        t.items.push_back({WC_BUTTON, buttons[i].text, buttons[i].id, x, y, bw, bh, style, 0});
        x = (short)(x + bw + gap);
    }
    // Only the error and warning icons sound, using the icon value as the beep type.
    if (icon == MB_ICONHAND || icon == MB_ICONEXCLAMATION)
        MessageBeep(icon);
    // With no owner, the active window owns the box. The parameter packs the default button's id,
    // plus kForeground when MB_SETFOREGROUND is set.
    INT_PTR r = DialogBoxIndirectParam(nullptr, &t, call.owner ? call.owner : GetActiveWindow(),
                                       MessageBoxProc,
                                       buttons[(size_t)defIndex].id | ((call.type & MB_SETFOREGROUND) ? kForeground : 0));
    // A result of zero or -1 from the dialog becomes the type's default answer.
    return r <= 0 ? DefaultMessageBoxAnswer(call.type) : (int)r;
}

void InstallMessageBoxDialogPresenter() {
    SetMessageBoxPresenter(ShowMessageBoxDialog);
}
