// Under Xvfb with the sdl display, a program shows a main window with the wait dialog over it; a
// screenshot of the X screen (xwd) must show the dialog's pixels where its windows say they are.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "tests/platform/display/XvfbSupport.h"

extern char** environ;

namespace {
using namespace xvfb_test;
std::string Hex(COLORREF c) {
    char b[16];
    std::snprintf(b, sizeof b, "%06lx", (unsigned long)c);
    return b;
}

// Starts Xvfb, which picks a free display itself and writes its number when it accepts clients.
bool StartXvfb(Child& server, std::string& display, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options{"-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
    options.insert(options.end(), extra.begin(), extra.end());
    return StartXvfbWith(server, display, environ, options);
}

// This environment, on the X display with sdl.
struct SdlEnvironment {
    explicit SdlEnvironment(const std::string& display) {
        for (char** e = environ; *e; ++e) {
            std::string s = *e;
            for (const char* drop : {"DISPLAY=", "WAYLAND_DISPLAY=", "VELTRIN_DISPLAY=", "SDL_VIDEODRIVER=",
                                     "VELTRIN_SCREENSHOT_DIR="})
                if (s.rfind(drop, 0) == 0)
                    s.clear();
            if (!s.empty())
                strings.push_back(s);
        }
        strings.insert(strings.end(), {"DISPLAY=" + display, "VELTRIN_DISPLAY=sdl", "SDL_VIDEODRIVER=x11"});
        for (std::string& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    char** Get() { return pointers.data(); }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// How the pixels go to the server: through shared memory where it can be had, through the socket where the
// server has no such extension, or where the segment cannot be attached (the program in an IPC namespace
// of its own, as a program on another machine would be); and with a window manager that maps the windows
// (the dialog is mapped without waiting for its notice, and gets its pixels once it is), also when the
// dialog was hidden before it could be mapped and is shown again.
struct PixelPath {
    const char* what;
    std::vector<std::string> serverExtra;
    std::vector<std::string> programPrefix;
    bool windowManager = false;
    const char* mode = nullptr;  // the program's last argument
};

class WaitDialogPixels : public ::testing::TestWithParam<PixelPath> {};

INSTANTIATE_TEST_SUITE_P(XvfbSmoke, WaitDialogPixels,
                         ::testing::Values(PixelPath{"SharedMemory", {}, {}},
                                           PixelPath{"ServerWithoutSharedMemory", {"-extension", "MIT-SHM"}, {}},
                                           PixelPath{"SegmentNotAttachable", {}, {"unshare", "--ipc"}},
                                           PixelPath{"UnderAWindowManager", {}, {}, true},
                                           PixelPath{"HiddenBeforeItMapped", {}, {}, true, "hide-first"}),
                         [](const ::testing::TestParamInfo<PixelPath>& info) { return info.param.what; });

TEST_P(WaitDialogPixels, ReachTheXScreen) {
    if (FindOnPath("Xvfb").empty())
        GTEST_SKIP() << "Xvfb is not installed";
    std::string xwd = FindOnPath("xwd");
    ASSERT_FALSE(xwd.empty()) << "xwd (x11-apps) is missing; scripts/setup installs it";
    std::string program = std::string(VELTRIN_BIN_DIR) + "/display_smoke";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    std::vector<std::string> argv;
    if (!GetParam().programPrefix.empty()) {
        argv = GetParam().programPrefix;
        argv[0] = FindOnPath(argv[0]);
        Child probe;
        std::vector<std::string> tryIt = argv;
        tryIt.push_back(FindOnPath("true"));
        if (argv[0].empty() || !Spawn(probe, tryIt, environ, -1, -1, {}) || probe.Wait() != 0)
            GTEST_SKIP() << GetParam().programPrefix[0] << " cannot run here";
    }
    Child server;
    std::string display;
    ASSERT_TRUE(StartXvfb(server, display, GetParam().serverExtra)) << "Xvfb did not start";
    SdlEnvironment env(display);
    Child wm;
    if (GetParam().windowManager) {
        if (FindOnPath("openbox").empty() || FindOnPath("xprop").empty())
            GTEST_SKIP() << "openbox or xprop is missing; scripts/setup installs them";
        XSession x;
        x.display = display;
        x.env = ProgramEnvironment(environ, {"DISPLAY=" + display});
        ASSERT_TRUE(Spawn(wm, {FindOnPath("openbox"), "--sm-disable"}, env.Get(), -1, -1, {}));
        ASSERT_TRUE(x.WaitForWindowManager()) << "openbox did not start";
    }

    const RECT mainAsked{100, 80, 700, 480};
    int toProgram[2], fromProgram[2];
    ASSERT_EQ(pipe(toProgram), 0);
    ASSERT_EQ(pipe(fromProgram), 0);
    Child app;
    argv.insert(argv.end(), {program, std::to_string(mainAsked.left), std::to_string(mainAsked.top),
                             std::to_string(mainAsked.right - mainAsked.left),
                             std::to_string(mainAsked.bottom - mainAsked.top)});
    if (GetParam().mode)
        argv.push_back(GetParam().mode);
    bool started = Spawn(app, argv, env.Get(), toProgram[0], fromProgram[1], {toProgram[1], fromProgram[0]});
    close(toProgram[0]);
    close(fromProgram[1]);
    ASSERT_TRUE(started);
    std::string line;
    if (GetParam().mode) {
        // Hidden before it could be mapped: no dialog on the screen, though the desktop had its request.
        ASSERT_TRUE(ReadLine(fromProgram[0], line, 120) && line == "hidden") << line;
        XSession x;
        x.display = display;
        x.env = ProgramEnvironment(environ, {"DISPLAY=" + display});
        EXPECT_EQ(x.Run({"xdotool", "search", "--onlyvisible", "--name", "^Please Wait"}), "");
        EXPECT_EQ(write(toProgram[1], "show\n", 5), 5);
    }
    bool gotReady = ReadLine(fromProgram[0], line, 120);
    close(fromProgram[0]);
    ASSERT_TRUE(gotReady) << "the program did not report its first paint";

    std::istringstream in(line);
    std::string word, tag[3];
    RECT r[3];
    in >> word >> tag[0] >> r[0].left >> r[0].top >> r[0].right >> r[0].bottom >> tag[1] >> r[1].left >>
        r[1].top >> r[1].right >> r[1].bottom >> tag[2] >> r[2].left >> r[2].top >> r[2].right >> r[2].bottom;
    ASSERT_TRUE(in && word == "ready" && tag[0] == "main" && tag[1] == "dialog" && tag[2] == "bar") << line;
    const RECT &mainRect = r[0], &dialog = r[1], &bar = r[2];

    // Where the pixels should be: the main window where asked (the desktop's frame is outside
    // it), the dialog centred over it, the bar inside the dialog.
    EXPECT_EQ(mainRect.left, mainAsked.left);
    EXPECT_EQ(mainRect.top, mainAsked.top);
    EXPECT_EQ(mainRect.right, mainAsked.right);
    EXPECT_LE(std::abs((dialog.left + dialog.right) - (mainRect.left + mainRect.right)), 1);
    EXPECT_LE(std::abs((dialog.top + dialog.bottom) - (mainRect.top + mainRect.bottom)), 1);
    ASSERT_TRUE(bar.left > dialog.left && bar.right < dialog.right && bar.top > dialog.top &&
                bar.bottom < dialog.bottom);

    int barMiddle = (bar.top + bar.bottom) / 2;
    int inner = (bar.right - bar.left) - 4;  // inside the sunken edge and the one-pixel gap
    // Classic blocks: two thirds as wide as the bar is high inside, two pixels apart.
    int block = ((bar.bottom - bar.top) - 4) * 2 / 3, period = block + 2;
    int blockAt40 = bar.left + 2 + (inner * 40 / 100) / period * period + block / 2;
    struct Expect {
        const char* what;
        int x, y;
        COLORREF colour;
    } expects[] = {
        {"main window client", mainRect.left + 5, mainRect.top + 5, GetSysColor(COLOR_WINDOW)},
        {"main window beside the dialog", dialog.left - 5, (dialog.top + dialog.bottom) / 2,
         GetSysColor(COLOR_WINDOW)},
        {"dialog caption start", dialog.left + 3, dialog.top + 8, GetSysColor(COLOR_ACTIVECAPTION)},
        {"dialog face below the bar", dialog.left + 10, dialog.bottom - 8, GetSysColor(COLOR_3DFACE)},
        {"first block of the bar", bar.left + 4, barMiddle, GetSysColor(COLOR_HIGHLIGHT)},
        {"bar at 40 %", blockAt40, barMiddle, GetSysColor(COLOR_HIGHLIGHT)},
        {"empty bar at 90 %", bar.left + 2 + inner * 90 / 100, barMiddle, GetSysColor(COLOR_3DFACE)},
    };

    // The program's first paint reaches the server with its next present: screens are taken until they
    // show it (or for a minute, and the last one is judged).
    char shotPath[] = "/tmp/veltrin-xwd-XXXXXX";
    int shotFd = mkstemp(shotPath);
    ASSERT_GE(shotFd, 0);
    close(shotFd);
    XwdImage shot;
    std::string error;
    bool loaded = false;
    auto shows = [&] {
        for (const Expect& e : expects)
            if (shot.Pixel(e.x, e.y) != e.colour)
                return false;
        return true;
    };
    for (int attempt = 0; attempt < 600 && !(loaded && shows()); ++attempt) {
        if (attempt > 0)
            usleep(100 * 1000);
        Child grab;
        ASSERT_TRUE(
            Spawn(grab, {xwd, "-root", "-silent", "-display", display, "-out", shotPath}, environ, -1, -1, {}));
        EXPECT_EQ(grab.Wait(), 0);
        loaded = shot.Load(shotPath, error);
    }
    unlink(shotPath);

    // X tools find the main window by its name: WM_NAME holds the title as ICCCM text.
    XSession x;
    x.display = display;
    x.env = ProgramEnvironment(environ, {"DISPLAY=" + display});
    const std::string found = x.Run({"xdotool", "search", "--name", "^Smoke$"});
    EXPECT_FALSE(found.empty()) << "xdotool finds no window named Smoke";
    if (!found.empty()) {
        const std::string names =
            x.Run({"xprop", "-id", found.substr(0, found.find('\n')), "WM_NAME", "_NET_WM_NAME"});
        EXPECT_NE(names.find("WM_NAME(STRING) = \"Smoke\""), std::string::npos) << names;
        EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"Smoke\""), std::string::npos) << names;
    }

    // The screenshot is taken: the program may close and end.
    EXPECT_EQ(write(toProgram[1], "done\n", 5), 5);
    close(toProgram[1]);
    EXPECT_EQ(app.Wait(), 0);
    wm.Stop();
    server.Stop();

    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(shot.Width(), 1024u);
    EXPECT_EQ(shot.Height(), 768u);
    for (const Expect& e : expects)
        EXPECT_EQ(Hex(shot.Pixel(e.x, e.y)), Hex(e.colour)) << e.what << " at " << e.x << "," << e.y;
}

// A window manager that takes the requests to map windows and never maps them (one still starting as the
// program starts): the program shows its windows all the same and goes on, instead of waiting for
// the desktop's notice for good.
TEST(XvfbSmoke, ADesktopThatNeverMapsAWindowDoesNotHoldTheProgram) {
    if (FindOnPath("Xvfb").empty())
        GTEST_SKIP() << "Xvfb is not installed";
    std::string program = std::string(VELTRIN_BIN_DIR) + "/display_smoke";
    std::string desktop = std::string(VELTRIN_BIN_DIR) + "/no_map_desktop";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    if (access(desktop.c_str(), X_OK) != 0)
        GTEST_SKIP() << "built without X11";
    Child server;
    std::string display;
    ASSERT_TRUE(StartXvfb(server, display)) << "Xvfb did not start";
    SdlEnvironment env(display);

    int fromDesktop[2];
    ASSERT_EQ(pipe(fromDesktop), 0);
    Child wm;
    bool started = Spawn(wm, {desktop}, env.Get(), -1, fromDesktop[1], {fromDesktop[0]});
    close(fromDesktop[1]);
    ASSERT_TRUE(started);
    std::string line;
    bool wmReady = ReadLine(fromDesktop[0], line, 60);
    close(fromDesktop[0]);
    ASSERT_TRUE(wmReady && line == "ready") << "the desktop did not start: " << line;

    int toProgram[2], fromProgram[2];
    ASSERT_EQ(pipe(toProgram), 0);
    ASSERT_EQ(pipe(fromProgram), 0);
    Child app;
    started = Spawn(app, {program, "100", "80", "600", "400"}, env.Get(), toProgram[0], fromProgram[1],
                    {toProgram[1], fromProgram[0]});
    close(toProgram[0]);
    close(fromProgram[1]);
    ASSERT_TRUE(started);
    // Two windows shown, each a few seconds late at most; a minute means the program hangs.
    bool gotReady = ReadLine(fromProgram[0], line, 60);
    close(fromProgram[0]);
    EXPECT_TRUE(gotReady && line.rfind("ready", 0) == 0) << "the program waits for the desktop: " << line;
    EXPECT_EQ(write(toProgram[1], "done\n", 5), 5);
    close(toProgram[1]);
    if (gotReady)
        EXPECT_EQ(app.Wait(), 0);
    else if (app.pid > 0)
        kill(app.pid, SIGKILL);  // held in the wait, it would not hear a request to close
    app.Stop();
    wm.Stop();
    server.Stop();
}
}  // namespace
