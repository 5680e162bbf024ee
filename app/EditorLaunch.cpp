/*
 * Builds the Scrivel command line with each argument passed through QuoteArgument, refuses a file
 * that holds no data with a beep and a message box, and starts the editor through the replaceable
 * g_launchEditor.
 */
#include "app/EditorLaunch.h"

#include "core/Launcher.h"
#include "core/TextHelpers.h"
#include "platform/base/CommandLine.h"
#include "platform/base/JoinPath.h"
#include "platform/base/MessageBox.h"
#include "platform/user/User.h"

// Tests assign their own function here to record the line instead of starting a program.
std::function<int(LPCTSTR commandLine)> g_launchEditor = [](LPCTSTR commandLine) {
    return LaunchWinAppFg(commandLine);
};

CString EditorCommandLine(LPCTSTR folder, LPCTSTR file, LPCTSTR keyword, LPCTSTR value, BOOL pathInQuotes) {
    // Each argument through the one quoting helper: a name or a search text holding quotes or blanks
    // stays one argument and can add no option of its own.
    std::string line = "Scrivel " + QuoteArgument(JoinPath(folder ? folder : "", file ? file : "").str(),
                                                  pathInQuotes != FALSE);
    // Keyword and value go in as one quoted argument, so the value cannot become an option of its
    // own; an empty keyword adds nothing.
    if (keyword && *keyword)
        line += " " + QuoteArgument(std::string(keyword) + "=" + (value ? value : ""));
    return CString(line.c_str());
}

BOOL IsFileAvailable(HWND owner, LPCTSTR folder, LPCTSTR file) {
    // A file of size zero is refused like an absent one.
    if (GetFileSizeByName(JoinPath(folder ? folder : "", file ? file : "")) > 0)
        return TRUE;
    MessageBeep(MB_ICONEXCLAMATION);
    CString text;
    text.Format("%s file not available!!!", file ? file : "");
    PlatformMessageBox(owner, text, nullptr, MB_ICONSTOP | MB_SETFOREGROUND);
    return FALSE;
}

BOOL OpenInEditor(HWND owner, LPCTSTR folder, LPCTSTR file, LPCTSTR keyword, LPCTSTR value) {
    if (!IsFileAvailable(owner, folder, file))
        return FALSE;
    // The launcher's result is ignored: TRUE means the file was there, not that the editor
    // started.
    g_launchEditor(EditorCommandLine(folder, file, keyword, value));
    return TRUE;
}
