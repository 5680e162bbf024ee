// Shows a main window at the place given on the command line with the wait dialog over it at
// 50 %, on the display the environment asks for (the test asks for sdl). With "hide-first" after them
// the dialog is hidden again as soon as it is shown, before the desktop could map it; the program
// handles its messages for a moment, prints "hidden" and shows the dialog again on a line on standard
// input. When the pixels are on
// the screen it prints "ready" and the screen rectangles of the main window, the dialog and its
// progress bar, then handles its messages (as a pass's steps do) until a line comes on standard input,
// and closes everything.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/WaitDlg.h"
#include "platform/base/Sync.h"
#include "platform/display/DisplayFactory.h"
#include "platform/user/UserInternal.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"

namespace {
void Print(const char* what, HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    std::printf(" %s %ld %ld %ld %ld", what, (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Handles the messages (as a pass's steps do) until a line comes on standard input. Under a window
// manager a window may map after its show: the notice, and the pixels that follow it, come with them.
void PumpUntilLine() {
    for (pollfd in{STDIN_FILENO, POLLIN, 0}; poll(&in, 1, 10) == 0;)
        PumpMessages();
    std::string line;
    std::getline(std::cin, line);
}
}  // namespace

int main(int argc, char** argv) {
    const bool hideFirst = argc == 6 && std::string(argv[5]) == "hide-first";
    if (argc != 5 && !hideFirst) {
        std::fprintf(stderr, "usage: display_smoke X Y WIDTH HEIGHT [hide-first]\n");
        return 2;
    }
    int x = std::atoi(argv[1]), y = std::atoi(argv[2]), width = std::atoi(argv[3]),
        height = std::atoi(argv[4]);
    CWinApp app("DisplaySmoke");
    std::string display = InitDisplayFromEnvironment();
    if (display != "sdl") {
        std::fprintf(stderr, "display_smoke: running on %s, not sdl\n", display.c_str());
        return 3;
    }
    AddResourceModule(&VeltrinResources());

    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "SmokeMain";
    RegisterClass(&wc);
    CWnd main;
    if (!main.CreateEx(0, "SmokeMain", "Smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height,
                       nullptr, nullptr)) {
        std::fprintf(stderr, "display_smoke: no main window\n");
        return 4;
    }
    app.m_pMainWnd = &main;
    {
        BOOL go = TRUE;
        CWaitDlg dlg(&go, 100, &main);
        if (hideFirst) {
            dlg.ShowWindow(SW_HIDE);
            for (ULONGLONG until = GetTickCount64() + 200; GetTickCount64() < until; Sleep(5))
                PumpMessages();
            std::printf("hidden\n");
            std::fflush(stdout);
            PumpUntilLine();
            dlg.ShowWindow(SW_SHOW);
        }
        dlg.SetPercent(50);
        // Paints what is invalid; the display gets the pixels with the next present, which a program
        // makes before it waits for messages. This one waits on its input instead: it presents now.
        dlg.PumpPaintMessages();
        user::FlushPresents(GetCurrentThreadId());
        std::printf("ready");
        Print("main", main.m_hWnd);
        Print("dialog", dlg.m_hWnd);
        Print("bar", GetDlgItem(dlg.m_hWnd, IDC_WAIT_PROGRESS));
        std::printf("\n");
        std::fflush(stdout);
        PumpUntilLine();
        dlg.Close();
    }
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    return 0;
}
