// The harness of the real-program stories: Veltrin under Xvfb with the sdl display and a window
// manager, driven by real X input and read from screenshots, the trace log and the registry file.
// Each story file includes it and says `using namespace veltrin_xvfb;` inside a namespace of its own,
// so that in a test batch the harness's names meet no other file's.
#pragma once

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "platform/base/SharedObjects.h"
#include "platform/user/Resources.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/app/CustomizeStateBytes.h"
#include "tests/platform/display/XvfbSupport.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace veltrin_xvfb {
using namespace xvfb_test;
// Every bound in a story is a limit on a wait for a state, never the time the state is expected in. The
// stories' clock runs slower than the wall's by a patience factor (VELTRIN_STORY_PATIENCE, default 4), so
// the same bounds hold on a loaded or two-core machine, where a sanitized program starts many times slower.
struct Clock {
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;
    static int Patience() {
        static const int patience = [] {
            const char* value = std::getenv("VELTRIN_STORY_PATIENCE");
            const int n = value ? std::atoi(value) : 0;
            return n >= 1 && n <= 100 ? n : 4;
        }();
        return patience;
    }
    static time_point now() { return time_point(std::chrono::steady_clock::now().time_since_epoch() / Patience()); }
};

const char kBroker[] = "20230502QBroker.log";
// The servers as the broker log names them, which is the tree's order.
const char* const kServers[] = {"20230502QServer7003", "20230502QServer7002", "20230502QServer7001",
                                "20230502QServer7004"};
const char kTaReportLog[] = "SQLTimeAnalysisAllTreeview_TA.log";

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- What the recording host gives for the same logs ----------------------------------------------

struct Reference {
    std::string itemizeCsv;        // the broker's itemize list exported as CSV
    std::string serverItemizeCsv;  // the same of the tree's first server
    std::string taReportLog;
};

// The rows of an exported list, header first, each cell unquoted.
inline std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false, open = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                cell += csv[++i];
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = open = true;
        } else if (c == ',') {
            rows.back().push_back(cell);
            cell.clear();
        } else if (c == '\n') {
            rows.emplace_back();
        } else if (c != '\r') {
            cell += c;
        }
    }
    (void)open;
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

// The index of the header cell that reads `name` (blanks around it aside), or -1.
inline int ColumnOf(const std::vector<std::string>& header, const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i) {
        size_t b = header[i].find_first_not_of(' '), e = header[i].find_last_not_of(' ');
        if (b != std::string::npos && header[i].substr(b, e - b + 1) == name)
            return (int)i;
    }
    return -1;
}

// The number of the first line of a file that holds the text, or 0.
inline int FirstLineHolding(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    int number = 1;
    for (std::string line; std::getline(in, line); ++number)
        if (line.find(text) != std::string::npos)
            return number;
    return 0;
}

// Runs the broker's itemize (and its export) and the whole-tree TA as the program's tree requests them,
// in `logs`; every file the passes write there is removed again.
inline Reference RecordReference(const std::string& logs, const std::string& scratch) {
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(logs))
        before.insert(e.path().filename().string());
    Reference ref;
    g_nFilterQTrace = 1;
    {
        PublishTestRequest([&](ReportRequest& req) {
            req.reportName = kBroker;
            req.listKey = kBroker;
            req.baseFolder = logs.c_str();
            req.logType = "QBROKER";
            req.itemKind = "ROOTITEM";
            req.action = "ITEMIZE";
            req.reportType = "QBROKERITEMIZE";
            req.command = MakeRequestLine(kBroker, "ROOTITEM", "ITEMIZE");
        });
        CRecordingHost host;
        CVeltrinAnalysis view(&host);
        view.CopyRequestStrings();
        view.OnViewData(0, 0);
        std::string csv = scratch + "/itemize.csv";
        host.ScriptFileDialog(TRUE, csv.c_str());
        view.ExportListViewToCsv((WPARAM) "ITEMIZE", 0);
        ref.itemizeCsv = ReadBytes(csv);
    }
    {
        CString name = CString(kServers[0]) + ".log";
        PublishTestRequest([&](ReportRequest& req) {
            req.reportName = name;
            req.listKey = name;
            req.baseFolder = logs.c_str();
            req.logType = "QSERVER";
            req.itemKind = "SUBITEM";
            req.action = "QSVRITEMIZE";
            req.reportType = "QSVRITEMIZE";
            req.command = MakeRequestLine(name, "SUBITEM", "QSVRITEMIZE");
        });
        CRecordingHost host;
        CVeltrinAnalysis view(&host);
        view.CopyRequestStrings();
        view.OnViewData(0, 0);
        std::string csv = scratch + "/server.csv";
        host.ScriptFileDialog(TRUE, csv.c_str());
        view.ExportListViewToCsv((WPARAM) "ITEMIZE", 0);
        ref.serverItemizeCsv = ReadBytes(csv);
    }
    {
        PublishTestRequest([&](ReportRequest& req) {
            req.startsSeries = true;
            req.command = WAIT_FOR_UPDATE;
            req.docToOpen = "SQLTimeAnalysisAllTreeview";
            req.action = "ANALYZETAALL";
            req.reportType = "ANALYZETAALL";
            req.listKey = "SQL_ANALYSIS_ALL_TA";
        });
        CRecordingHost host;
        CVeltrinAnalysis view(&host);
        view.CopyRequestStrings();
        for (const char* server : kServers) {
            CString name = CString(server) + ".log";
            PublishTestRequest([&](ReportRequest& req) {
                req.reportName = name;
                req.baseFolder = logs.c_str();
                req.logType = "QSERVER";
                req.itemKind = "SUBITEM";
                req.command = MakeRequestLine(name, "SUBITEM", "ANALYZETAALL");
            });
            view.OnViewData(0, 0);
            ContinueTestSeries();
        }
        ref.taReportLog = ReadBytes(logs + "/" + kTaReportLog);
    }
    ResetTestSeries();
    PublishTestRequest([&](ReportRequest& req) {
        req.docToOpen = "";
        req.listKey = "";
    });
    for (const auto& e : std::filesystem::directory_iterator(logs))
        if (!before.count(e.path().filename().string()))
            std::filesystem::remove(e.path());
    return ref;
}

// ---- Texts on the screen ---------------------------------------------------------------------------

// A screen grabbed by xwd, its pixels unpacked once.
class Screen {
public:
    bool Grab(XSession& x, const std::string& path) {
        x.Run({"xwd", "-root", "-silent", "-out", path});
        std::string error;
        if (!m_image.Load(path, error))
            return false;
        m_width = (int)m_image.Width();
        m_height = (int)m_image.Height();
        m_image.Unpack(m_pixels);
        return true;
    }
    COLORREF At(int x, int y) const {
        return x < 0 || y < 0 || x >= m_width || y >= m_height ? CLR_INVALID : m_pixels[(size_t)y * m_width + x];
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Save(const std::string& name) const {
        std::string folder = std::string(VELTRIN_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(folder);
        return SavePng(m_image, folder + "/" + name);
    }

private:
    XwdImage m_image;
    std::vector<COLORREF> m_pixels;
    int m_width = 0, m_height = 0;
};

// A text as the program draws it (DrawText, so a '&' underlines the next letter), as ink coverage.
class Glyphs {
public:
    Glyphs(HFONT font, const char* text) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT r{0, 0, 0, 0};
        DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
        m_width = r.right;
        m_height = r.bottom;
        HBITMAP bitmap = CreateBitmap(m_width, m_height, 1, 32, nullptr);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawText(dc, text, -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                int coverage = 255 - GetRValue(GetPixel(dc, x, y));
                if (coverage >= 192)
                    m_ink.push_back(POINT{x, y});
                else if (coverage <= 16 && y >= 2 && y < m_height - 2)  // a frame may cross the cell's edges
                    m_blank.push_back(POINT{x, y});
            }
        SelectObject(dc, oldBitmap);
        SelectObject(dc, oldFont);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    // Where the text shows inside `area` whatever its colours: its strong ink differs from the
    // background, its blank pixels do not. The text's cell, or an empty rectangle.
    RECT FindIn(const Screen& screen, RECT area) const {
        if (m_ink.empty() || m_blank.empty())
            return RECT{};
        auto diff = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                   std::abs(GetBValue(a) - GetBValue(b));
        };
        const POINT anchor = m_blank.front();
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        area.right = std::min<LONG>(area.right, screen.Width());
        area.bottom = std::min<LONG>(area.bottom, screen.Height());
        for (int y = area.top; y + m_height <= area.bottom; ++y)
            for (int x = area.left; x + m_width <= area.right; ++x) {
                COLORREF bg = screen.At(x + anchor.x, y + anchor.y);
                bool match = true;
                for (size_t i = 0; match && i < m_ink.size(); ++i)
                    match = diff(screen.At(x + m_ink[i].x, y + m_ink[i].y), bg) > 150;
                for (size_t i = 0; match && i < m_blank.size(); ++i)
                    match = diff(screen.At(x + m_blank[i].x, y + m_blank[i].y), bg) <= 60;
                if (match)
                    return RECT{x, y, x + m_width, y + m_height};
            }
        return RECT{};
    }

private:
    int m_width = 0, m_height = 0;
    std::vector<POINT> m_ink, m_blank;
};

inline bool Found(const RECT& r) { return r.right > r.left; }

// The pixels of an area of the screen, row by row.
inline std::vector<COLORREF> Pixels(const Screen& s, const RECT& area) {
    std::vector<COLORREF> out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x0 = area.left; x0 < area.right; ++x0)
            out.push_back(s.At(x0, y));
    return out;
}

// A bitmap resource, or one cell of it, as the program draws it; pixels of the `clear` colour are the
// transparent ones, which show whatever lies beneath.
struct Picture {
    explicit Picture(UINT id, RECT cell = RECT{}, COLORREF clear = CLR_INVALID) {
        HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        if (cell.right <= cell.left)
            cell = RECT{0, 0, info.bmWidth, info.bmHeight};
        width = cell.right - cell.left;
        height = cell.bottom - cell.top;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                pixels.push_back(c == clear ? CLR_INVALID : c);
            }
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    bool At(const Screen& s, int left, int top) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (COLORREF c = pixels[(size_t)y * width + x]; c != CLR_INVALID && s.At(left + x, top + y) != c)
                    return false;
        return true;
    }
    // The first place in the area where the whole picture shows, or (-1, -1).
    POINT Find(const Screen& s, const RECT& area) const {
        for (int y = area.top; y + height <= area.bottom; ++y)
            for (int x = area.left; x + width <= area.right; ++x)
                if (At(s, x, y))
                    return POINT{x, y};
        return POINT{-1, -1};
    }
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
};


// A clipboard row's first two cells with their separators ("1 | 120 | "), or "".
inline std::string RowStart(const std::string& row) {
    size_t first = row.find(" | ");
    size_t second = first == std::string::npos ? first : row.find(" | ", first + 3);
    return second == std::string::npos ? std::string() : row.substr(0, second + 3);
}
inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline HFONT BoldOf(HGDIOBJ font) {
    LOGFONT lf{};
    GetObject(font, sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

// ---- The program on the display --------------------------------------------------------------------

// The splitters of the Classic dock bars: across a splitter, face, then one pixel of highlight, face, and
// one of shadow 4 pixels after the highlight. The highlight's position scanning `count` pixels from
// `from` by `step`, or -1.
inline int FindSplitter(const Screen& s, POINT from, POINT step, int count) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW);
    auto at = [&](int i) { return s.At(from.x + i * step.x, from.y + i * step.y); };
    for (int i = 1; i + 4 < count; ++i)
        if (at(i) == light && at(i - 1) == face && at(i + 1) == face && at(i + 4) == shadow)
            return step.x ? from.x + i * step.x : from.y + i * step.y;
    return -1;
}

class VeltrinXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindOnPath("Xvfb").empty())
            GTEST_SKIP() << "Xvfb is not installed";
        for (const char* tool : {"xwd", "openbox", "xdotool", "xwininfo", "xprop"})
            ASSERT_FALSE(FindOnPath(tool).empty()) << tool << " is missing; scripts/setup installs it";
        AddResourceModule(&VeltrinFrameResources());
        logs = tmp / "logs";
        std::filesystem::create_directories(logs);
        std::filesystem::create_directories(tmp / "run");
        for (const auto& e : std::filesystem::directory_iterator(VELTRIN_SAMPLES))
            std::filesystem::copy_file(e.path(), logs + "/" + e.path().filename().string());
        ASSERT_TRUE(StartXvfb(server, x.display, environ)) << "Xvfb did not start";
        x.env = ProgramEnvironment(environ, {"DISPLAY=" + x.display});
        std::vector<char*> envp = Envp(x.env);
        ASSERT_TRUE(Spawn(wm, {FindOnPath("openbox"), "--sm-disable"}, envp.data(), -1, -1, {}));
        ASSERT_TRUE(x.WaitForWindowManager()) << "openbox did not start";
        appEnv = ProgramEnvironment(
            environ, {"DISPLAY=" + x.display, "VELTRIN_DISPLAY=sdl", "SDL_VIDEODRIVER=x11",
                      "VELTRIN_REGISTRY=" + registry, "VELTRIN_TRACE_LOG=" + tmp / "Veltrin.log",
                      "VELTRIN_RUNTIME_DIR=" + tmp / "run", "ASAN_OPTIONS=detect_leaks=0"});
    }
    void TearDown() override {
        if (HasFailure()) {
            std::fprintf(stderr, "Trace log:\n%s\n", ReadBytes(tmp / "Veltrin.log").c_str());
            if (screen.Width() > 0)
                screen.Save("veltrin_failure.png");
        }
        app.Stop();
        wm.Stop();
        server.Stop();
        DeleteSessionObjects((tmp / "run").c_str());
        RemoveResourceModule(&VeltrinFrameResources());
    }
    static std::vector<char*> Envp(std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& s : strings)
            out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    }
    void StartVeltrin(std::vector<std::string> args) { StartVeltrinAs(app, std::move(args)); }
    void StartVeltrinAs(Child& copy, std::vector<std::string> args) {
        args.insert(args.begin(), std::string(VELTRIN_BIN_DIR) + "/veltrin");
        std::vector<char*> envp = Envp(appEnv);
        ASSERT_TRUE(Spawn(copy, args, envp.data(), -1, -1, {}));
    }
    // The program's visible window whose name matches, or "". (Its windows are found by their class:
    // a search by name stops at the first name the tool cannot read.)
    std::string VisibleWindow(const std::string& pattern) {
        std::stringstream ids(x.Run({"xdotool", "search", "--onlyvisible", "--classname", "^veltrin$"}));
        const std::regex wanted(pattern);
        for (std::string id; std::getline(ids, id);)
            if (std::regex_search(WindowName(id), wanted))
                return id;
        return {};
    }
    // The window, polled until the deadline; "" when none came.
    std::string WaitForWindow(const std::string& pattern, int seconds = 30) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            if (std::string id = VisibleWindow(pattern); !id.empty())
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (Clock::now() < deadline);
        return {};
    }
    bool WaitGone(const std::string& pattern, int seconds = 30) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            if (VisibleWindow(pattern).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string WindowName(const std::string& id) { return x.Run({"xdotool", "getwindowname", id}); }
    // Polls the main window's title until it holds `part`.
    bool WaitForTitle(const std::string& part, int seconds = 30) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            if (WindowName(mainId).find(part) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until a pass has ended: no wait dialog, and "Ready" in the message pane.
    bool WaitForIdle(const RECT& frame, int seconds = 60) {
        RECT pane{frame.left, frame.bottom - 30, frame.left + 120, frame.bottom};
        const Glyphs ready((HFONT)GetStockObject(DEFAULT_GUI_FONT), "Ready");
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            if (VisibleWindow("^Please Wait").empty() && screen.Grab(x, tmp / "screen.xwd") &&
                Found(ready.FindIn(screen, pane)) && VisibleWindow("^Please Wait").empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Grabs screens until the text no longer shows in the area; whether it went.
    bool WaitTextGone(const Glyphs& text, const RECT& area, int seconds = 10) {
        for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd") && !Found(text.FindIn(screen, area)))
                return true;
        return false;
    }
    // Grabs screens until the text shows in the area; its cell, or an empty rectangle.
    RECT WaitForText(const Glyphs& text, const RECT& area, int seconds = 30) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            if (screen.Grab(x, tmp / "screen.xwd"))
                if (RECT r = text.FindIn(screen, area); Found(r))
                    return r;
            // A grab costs about as much as a short step of the program: leave it the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return RECT{};
    }
    // The same, the area worked out from the main window's place read afresh at each grab: the window
    // manager may still be moving a window just shown, so a place read once can miss the text. `frame`
    // is where the window was when the text showed.
    RECT WaitForTextInMain(const Glyphs& text, RECT& frame, const std::function<RECT(const RECT&)>& area,
                           int seconds = 30) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            frame = MainRect();
            const RECT before = frame;
            // The grab counts when the window stood still across it.
            if (screen.Grab(x, tmp / "screen.xwd") && (frame = MainRect(), EqualRect(&before, &frame)))
                if (RECT r = text.FindIn(screen, area(frame)); Found(r))
                    return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return RECT{};
    }
    RECT WaitForTextInMain(const Glyphs& text, RECT& frame, int seconds = 30) {
        return WaitForTextInMain(text, frame, [](const RECT& f) { return f; }, seconds);
    }
    // The menu bar's row: the top 40 pixels of the main window.
    static RECT MenuRow(const RECT& frame) { return RECT{frame.left, frame.top, frame.right, frame.top + 40}; }
    // A text of the menu bar, wherever the main window is by then.
    RECT WaitForMenuText(const Glyphs& text, int seconds = 30) {
        RECT frame{};
        return WaitForTextInMain(text, frame, MenuRow, seconds);
    }
    void Click(POINT p, const char* button = "1") {
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", button});
    }
    void Keys(std::vector<std::string> names) {
        names.insert(names.begin(), {"xdotool", "key", "--delay", "40"});
        x.Run(names);
    }
    void Activate(const std::string& id) { x.Run({"xdotool", "windowactivate", "--sync", id}); }
    // Presses at `from`, moves there in steps with pauses and lets go at `to`, as a hand does.
    void HandDrag(POINT from, POINT to) {
        auto at = [](int v) { return std::to_string(v); };
        x.Run({"xdotool", "mousemove", "--sync", at(from.x), at(from.y), "mousedown", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        x.Run({"xdotool", "mousemove", "--sync", at(from.x + 4), at(from.y)});
        x.Run({"xdotool", "mousemove", "--sync", at(from.x + 8), at(from.y)});
        for (int k = 1; k <= 10; ++k) {
            x.Run({"xdotool", "mousemove", "--sync", at(from.x + 8 + (to.x - from.x - 8) * k / 10),
                   at(from.y + (to.y - from.y) * k / 10)});
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
        x.Run({"xdotool", "mousemove", "--sync", at(to.x), at(to.y + 1)});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        x.Run({"xdotool", "mousemove", "--sync", at(to.x), at(to.y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        x.Run({"xdotool", "mouseup", "1"});
    }
    // The first block of the bars' caption grey (or another colour; w x h pixels, all of it) in the
    // area, scanning rows top down; an empty rectangle when none.
    RECT GreyBlock(const RECT& area, int w, int h, COLORREF grey = GetSysColor(COLOR_INACTIVECAPTION)) {
        const int cols = area.right - area.left, rows = area.bottom - area.top;
        if (cols < w || rows < h)
            return RECT{};
        std::vector<int> sum((size_t)(cols + 1) * (rows + 1), 0);
        auto S = [&](int cx, int cy) -> int& { return sum[(size_t)cy * (cols + 1) + cx]; };
        for (int cy = 1; cy <= rows; ++cy)
            for (int cx = 1; cx <= cols; ++cx)
                S(cx, cy) = (screen.At(area.left + cx - 1, area.top + cy - 1) == grey) + S(cx - 1, cy) +
                            S(cx, cy - 1) - S(cx - 1, cy - 1);
        for (int cy = 0; cy + h <= rows; ++cy)
            for (int cx = 0; cx + w <= cols; ++cx)
                if (S(cx + w, cy + h) - S(cx, cy + h) - S(cx + w, cy) + S(cx, cy) == w * h)
                    return RECT{area.left + cx, area.top + cy, area.left + cx + w, area.top + cy + h};
        return RECT{};
    }
    // The main window sized `width` x `height` with its frame's corner at (`left`, `top`), once it stands
    // there (the window itself lies inside the frame's border and title bar); its rectangle. The size
    // and the move are asked for again while the window is elsewhere: a window just shown may still be
    // placed by the window manager, or by the program restoring its placement.
    RECT PlaceMainAt(int left, int top, int width, int height) {
        RECT frame{};
        auto placed = [&] {
            frame = MainRect();
            return frame.right - frame.left == width && frame.bottom - frame.top == height &&
                   frame.left >= left && frame.left <= left + 8 && frame.top >= top && frame.top <= top + 40;
        };
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            x.Run({"xdotool", "windowsize", mainId, std::to_string(width), std::to_string(height)});
            x.Run({"xdotool", "windowmove", "--sync", mainId, std::to_string(left), std::to_string(top)});
            for (int look = 0; look < 20; ++look) {
                if (placed())
                    return frame;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return frame;
    }
    RECT PlaceMain(int height) { return PlaceMainAt(20, 30, 800, height); }
    RECT MainRect() {
        Geometry g = WindowGeometry(x, mainId);
        return RECT{g.x, g.y, g.x + g.width, g.y + g.height};
    }
    // Opens a menu of the main menu bar and clicks one of its items.
    // A click on the menu bar while a wait dialog disables the frame opens nothing: the menu is
    // clicked when no wait dialog shows, and again when its popup does not come.
    bool ChooseFromMenu(const char* menu, const char* item) {
        const Glyphs title(guiFont, menu), entryText(guiFont, item);
        for (int attempt = 0; attempt < 3; ++attempt) {
            WaitGone("^Please Wait");
            RECT bar = WaitForMenuText(title);
            if (!Found(bar))
                return false;
            Click(Centre(bar));
            RECT entry = WaitForText(entryText, RECT{bar.left - 4, bar.bottom, bar.left + 500, bar.bottom + 400}, 10);
            if (Found(entry)) {
                Click(Centre(entry));
                return true;
            }
        }
        return false;
    }
    // Chooses a menu entry that opens a window matching `pattern` and returns that window. Under a heavy
    // load a click can reach a popup before its menu loop takes input; the choice is then made again.
    std::string ChooseFromMenuFor(const char* menu, const char* item, const std::string& pattern) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!ChooseFromMenu(menu, item))
                continue;
            if (std::string id = WaitForWindow(pattern, 10); !id.empty())
                return id;
        }
        return {};
    }
    // Waits for the program to end; its status, or -1 after the deadline (generous: a loaded machine
    // may take long to save the settings and tear down, and a second start must not race that close).
    int WaitForExit(int seconds = 120) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < deadline) {
            int status = 0;
            pid_t done = waitpid(app.pid, &status, WNOHANG);
            if (done == app.pid) {
                app.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    CString RegistryValue(const char* name) {
        std::string text = ReadBytes(registry);
        std::string key = std::string("\"") + name + "\"=";
        size_t at = text.find(key);
        if (at == std::string::npos)
            return "<none>";
        size_t end = text.find_first_of("\r\n", at);
        return text.substr(at + key.size(), end - at - key.size()).c_str();
    }

    // ---- Recording stand-ins, settings and the display's clipboard ----

    // The editor that Scrivel starts ($VISUAL) and the desktop's opener (first on PATH), each writing
    // its arguments as one line of its record.
    void InstallRecorders() {
        const std::string bin = tmp / "bin";
        std::filesystem::create_directories(bin);
        for (const auto& [name, record] : {std::pair{"edit", editorRecord}, std::pair{"xdg-open", openerRecord}}) {
            std::string path = bin + "/" + name;
            std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << record << "'\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        std::vector<std::string> env;
        for (const std::string& e : appEnv)
            if (e.rfind("PATH=", 0) != 0 && e.rfind("VISUAL=", 0) != 0 && e.rfind("EDITOR=", 0) != 0)
                env.push_back(e);
        const char* path = std::getenv("PATH");
        env.push_back("PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"));
        env.push_back("VISUAL=" + bin + "/edit");
        appEnv = env;
    }
    // The record's lines once it holds `count` of them (fewer after the deadline).
    std::vector<std::string> WaitForRecord(const std::string& path, size_t count, int seconds = 20) {
        std::vector<std::string> lines;
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            lines.clear();
            std::istringstream in(ReadBytes(path));
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return lines;
    }
    // The record's last line once it holds `count` lines, or "".
    std::string RecordLine(const std::string& path, size_t count) {
        std::vector<std::string> lines = WaitForRecord(path, count);
        return lines.size() >= count ? lines[count - 1] : std::string();
    }
    // Values of the "Settings" section written before the program starts.
    void SeedSettings(const std::vector<std::pair<std::string, int>>& values) {
        std::ostringstream text;
        text << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\VeltrinEx\\Veltrin\\Settings]\r\n";
        for (const auto& [name, value] : values) {
            char dword[16];
            std::snprintf(dword, sizeof dword, "%08x", value);
            text << "\"" << name << "\"=dword:" << dword << "\r\n";
        }
        std::ofstream(registry, std::ios::binary) << text.str();
    }
    // The display's clipboard text once it holds `part`; what it holds after the deadline otherwise.
    std::string WaitForClipboard(const std::string& part, int seconds = 10) {
        std::string text;
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            text = x.Run({"xclip", "-o", "-selection", "clipboard"});
            if (text.find(part) != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return text;
    }

    // ---- The tree and the report view ----

    // The main frame at a known place and size with its tree's root open; the frame and the root's cell.
    bool ShowTree(RECT& frame, RECT& root) {
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty())
            return false;
        if (!WaitGone("^Veltrin$", 10))
            return false;
        Activate(mainId);
        // Room for the whole tree: the first start has the default size.
        frame = PlaceMain(660);
        root = WaitForTextInMain(Glyphs(BoldOf(treeFont), kBroker), frame);
        if (!Found(root))
            return false;
        // The root opens with the keyboard once the tree has the focus.
        Click(Centre(root));
        Keys({"Right"});
        RECT treeArea{frame.left, root.top, frame.left + 400, frame.bottom};
        return Found(WaitForText(Glyphs(treeFont, kServers[3]), treeArea));
    }
    // The cell of a tree item below the root, or an empty rectangle.
    RECT TreeItem(const RECT& frame, const RECT& root, const char* name, int seconds = 10) {
        return WaitForText(Glyphs(treeFont, name), RECT{root.left, root.bottom, frame.left + 400, frame.bottom}, seconds);
    }
    // Opens the context menu at `at` and clicks one of its items; a menu without the item is kept on the
    // screen for a look.
    bool ChooseFromContextMenu(POINT at, const char* item) {
        Click(at, "3");
        if (RECT entry = WaitForText(Glyphs(guiFont, item), RECT{at.x - 4, at.y - 300, at.x + 400, at.y + 300}, 10);
            Found(entry)) {
            Click(Centre(entry));
            return true;
        }
        screen.Save("veltrin_context_menu_without_item.png");
        std::cerr << "the menu at " << at.x << "," << at.y << " has no \"" << item << "\"\n";
        return false;
    }
    // Answers a dialog with a text and Return.
    bool AnswerDialog(const char* caption, const std::string& text) {
        std::string id = WaitForWindow(caption);
        if (id.empty()) {
            if (screen.Grab(x, tmp / "screen.xwd"))
                screen.Save("veltrin_no_dialog.png");
            return false;
        }
        // Over what the field offers. Typing that reached another window (the focus moved under a heavy
        // load) leaves the dialog open: it is answered again, and the screen kept for a failure.
        for (int attempt = 0; attempt < 3; ++attempt) {
            Activate(id);
            // Once under load a typed 'v' pasted the clipboard, as if Ctrl were still down after an
            // earlier Ctrl+F: Ctrl and Shift pressed and released first make the key state known again.
            Keys({"ctrl", "shift"});
            // A file dialog's field is reached by its label's mnemonic, wherever the focus is.
            if (std::string(caption) == "^Open$")
                Keys({"alt+n"});
            Keys({"End", "shift+Home"});
            x.Run({"xdotool", "type", "--delay", "20", text});
            Keys({"Return"});
            if (WaitGone(caption, 10))
                return true;
            if (screen.Grab(x, tmp / "screen.xwd"))
                screen.Save("veltrin_dialog_stays.png");
            std::cerr << "dialog " << caption << " stays; the focus is on \""
                      << x.Run({"xdotool", "getwindowfocus", "getwindowname"}) << "\"\n";
        }
        return false;
    }
    // The band of the list's selected row, drawn in the highlight colour, or an empty rectangle. minRun:
    // the highlighted pixels each of its pixel rows holds at least (a tree's item is narrower than a row).
    RECT SelectedRow(const RECT& list, int seconds = 10, int minRun = 100) {
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            // The first band at least a row high: a thinner one is a line of another window.
            RECT band{};
            for (int y = list.top; y <= list.bottom; ++y) {
                int run = 0, left = list.right;
                for (int x0 = list.left; y < list.bottom && x0 < list.right; ++x0)
                    if (screen.At(x0, y) == highlight) {
                        ++run;
                        left = std::min(left, x0);
                    }
                if (run >= minRun) {
                    if (!Found(band))
                        band = RECT{left, y, list.right, y + 1};
                    band.bottom = y + 1;
                } else if (Found(band)) {
                    if (band.bottom - band.top >= 6)
                        return band;
                    band = RECT{};
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return RECT{};
    }
    // Copies the selected row through the view's context menu: the clipboard's text once it holds
    // `part`, else "". The row's place stays in `copiedRow` (the menu takes the focus, and an unfocused
    // list shows its selection grey).
    std::string CopySelectedRow(const RECT& list, const std::string& part) {
        RECT band = SelectedRow(list);
        if (!Found(band))
            return {};
        // In the third column: the first two take no clicks for a row's log.
        copiedRow = POINT{band.left + 200, (band.top + band.bottom) / 2};
        if (!ChooseFromContextMenu(copiedRow, "Copy to Clipboard"))
            return {};
        std::string text = WaitForClipboard(part);
        return text.find(part) != std::string::npos ? text : std::string();
    }

    // The report view's list: right of the docked tree's splitter (the tree is as wide as the frame it was
    // made in made it), below the reports' tabs, above the pad.
    RECT ReportList(const RECT& frame) {
        const int top = frame.top + 115, bottom = frame.bottom - 150;
        int splitter = -1;
        for (auto until = Clock::now() + std::chrono::seconds(10); splitter < 0 && Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd"))
                splitter = FindSplitter(screen, POINT{frame.left, (top + bottom) / 2}, POINT{1, 0},
                                        frame.right - frame.left);
        return RECT{splitter > 0 ? splitter + 10 : frame.left + 330, top, frame.right - 20, bottom};
    }
    // Closes the report views one by one until the frame's title names none.
    void CloseReports() {
        // While a child closes, the next one comes up restored and is maximised after: the title lacks
        // its "[...]" for a moment. Only a title without it for a second means the last one went.
        auto noReportShows = [&] {
            for (auto until = Clock::now() + std::chrono::seconds(1); Clock::now() < until;) {
                if (WindowName(mainId).find('[') != std::string::npos)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return true;
        };
        for (int i = 0; i < 20 && !noReportShows(); ++i) {
            // A pass still running (a report that opens another) has the wait dialog take the keys.
            WaitGone("^Please Wait");
            Activate(mainId);
            const std::string before = WindowName(mainId);
            Keys({"ctrl+F4"});
            for (auto until = Clock::now() + std::chrono::seconds(5);
                 WindowName(mainId) == before && Clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Whether the list shows rows: its first row selected by a click.
    bool HasRows(const RECT& list) {
        Activate(mainId);
        Click(POINT{list.left + 40, list.top + 8});
        return Found(SelectedRow(list, 5));
    }

    // The width of a time-analysis list's File column as its header shows it: from the divider left of
    // the "File" caption to the one left of the "Transaction" caption, or -1. That second divider and
    // the header's middle stay in m_dividerX and m_headerY.
    int FileColumnWidth(const RECT& frame, const RECT& list) {
        const RECT area{frame.left + 300, frame.top + 40, frame.right, list.top + 40};
        RECT transaction = WaitForText(Glyphs(guiFont, "Transaction"), area, 5);
        if (!Found(transaction))
            return -1;
        RECT file = Glyphs(guiFont, "File").FindIn(
            screen, RECT{area.left, transaction.top - 2, transaction.left, transaction.bottom + 2});
        if (!Found(file))
            return -1;
        m_headerY = (transaction.top + transaction.bottom) / 2;
        // A raised header item ends in a shadow and a dark shadow pixel; the next begins light, then white.
        auto dividerLeftOf = [&](int x0) {
            for (int x1 = x0; x1 > area.left + 2; --x1)
                if (screen.At(x1 - 1, m_headerY) == GetSysColor(COLOR_3DDKSHADOW) &&
                    screen.At(x1 - 2, m_headerY) == GetSysColor(COLOR_3DSHADOW) &&
                    screen.At(x1 + 1, m_headerY) == GetSysColor(COLOR_3DHILIGHT))
                    return x1;
            return -1;
        };
        const int left = dividerLeftOf(file.left), right = dividerLeftOf(transaction.left);
        m_dividerX = right - 1;
        return left > 0 && right > left ? right - left : -1;
    }

    int m_dividerX = -1, m_headerY = -1;

    // ---- The customize dialog ----

    // Opens "Customize..." from the View menu; the dialog's window, or "". Its OK button is found while
    // the dialog is new: a page shown later may leave the buttons unpainted.
    std::string OpenCustomize() {
        Activate(mainId);
        std::string dialog = ChooseFromMenuFor("&View", "C&ustomize...", "^Customize$");
        if (dialog.empty())
            return dialog;
        RECT d = WindowRect(dialog);
        RECT ok = WaitForText(Glyphs(guiFont, "OK"), RECT{d.left + (d.right - d.left) / 2, d.bottom - 60, d.right, d.bottom});
        if (!Found(ok))
            return {};
        customizeOk = Centre(ok);
        return dialog;
    }
    RECT WindowRect(const std::string& id) {
        Geometry g = WindowGeometry(x, id);
        return RECT{g.x, g.y, g.x + g.width, g.y + g.height};
    }
    // Clicks the text where it shows in the area; FALSE when it does not show.
    bool ClickText(const char* text, const RECT& area, int seconds = 10) {
        RECT r = WaitForText(Glyphs(guiFont, text), area, seconds);
        if (!Found(r))
            return false;
        Click(Centre(r));
        return true;
    }
    // Shows a page by its icon in the dialog's shortcut bar, once `pageText` shows on it.
    bool ShowCustomizePage(const std::string& dialog, const char* title, const char* pageText) {
        RECT d = WindowRect(dialog);
        if (!ClickText(title, RECT{d.left, d.top, d.left + 180, d.bottom}))
            return false;
        return Found(WaitForText(Glyphs(guiFont, pageText), RECT{d.left + 150, d.top, d.right, d.bottom}));
    }
    // Closes the dialog with its OK button.
    bool CustomizeOk() {
        Click(customizeOk);
        return WaitGone("^Customize$", 10);
    }
    // A value as the registry file holds it in the section of Veltrin's profile, or "<none>".
    std::string ProfileValue(const std::string& section, const std::string& name) {
        std::string text = ReadBytes(registry);
        size_t at = text.find("\\Veltrin\\" + section + "]");
        if (at == std::string::npos)
            return "<none>";
        size_t end = text.find("\r\n[", at);
        std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t value = body.find("\"" + name + "\"=");
        if (value == std::string::npos)
            return "<none>";
        value += name.size() + 3;
        return body.substr(value, body.find_first_of("\r\n", value) - value);
    }
    // The value once the registry file holds `expected` (a dialog may save after its window went); what
    // it holds after the deadline otherwise.
    std::string WaitForProfileValue(const std::string& section, const std::string& name, const std::string& expected,
                                    int seconds = 10) {
        std::string value;
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            if ((value = ProfileValue(section, name)) == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return value;
    }
    // Starts the program and waits for its main window, at a known place and size.
    bool StartMain() {
        StartVeltrin({});
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty() || !WaitGone("^Veltrin$", 10))
            return false;
        Activate(mainId);
        return true;
    }

    POINT copiedRow{}, customizeOk{};
    TempFolder tmp;
    std::string editorRecord = tmp / "editor.txt", openerRecord = tmp / "opened.txt";
    std::string logs, registry = tmp / "registry.reg";
    Child server, wm, app;
    XSession x;
    std::vector<std::string> appEnv;
    Screen screen;
    std::string mainId;
    HFONT guiFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    HFONT treeFont = (HFONT)GetStockObject(SYSTEM_FONT);
    // The pad's tabs: 8 points, the active one bold.
    HFONT tabFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HFONT activeTabFont = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    // The pad's tab strip at the bottom left of the frame, above the status bar.
    static RECT PadTabs(const RECT& frame) { return RECT{frame.left, frame.bottom - 70, frame.left + 420, frame.bottom - 20}; }
    // The records pane's text, whole, in the status bar.
    bool ShowsRecords(const RECT& frame, int count) {
        const Glyphs text(guiFont, ("Records: " + std::to_string(count)).c_str());
        return Found(WaitForText(text, RECT{frame.left + 300, frame.bottom - 30, frame.right, frame.bottom}, 10));
    }
};



// The customize dialog beside a narrowed frame, both on the screen whole.
class VeltrinCustomizeXvfb : public VeltrinXvfb {
protected:
    // The main window at the left, narrowed so that the dialog fits beside it; its rectangle.
    RECT PlaceFrame() {
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty() || !WaitGone("^Veltrin$", 10))
            return RECT{};
        Activate(mainId);
        return PlaceMainAt(0, 40, 480, 600);
    }
    // "Customize..." from the View menu; the dialog, moved right of the frame and shown on its
    // commands page (it opens on the background page); "" when either fails.
    std::string OpenCustomize() {
        std::string id = ChooseFromMenuFor("&View", "C&ustomize...", "^Customize$");
        if (id.empty())
            return id;
        x.Run({"xdotool", "windowmove", "--sync", id, "490", "40"});
        // OK is found while the dialog is new: a page shown later may leave the buttons unpainted.
        RECT ok = WaitForText(Glyphs(dialogFont, "OK"), RECT{700, 430, 1024, 500}, 5);
        if (!Found(ok))
            return {};
        customizeOk = Centre(ok);
        // The page's own caption in the window colour does not stand out from the face: a check box's does.
        if (ShowCustomizePage(id, "Commands", "Icons in menu"))
            return id;
        screen.Save("veltrin_customize_no_commands_page.png");
        return {};
    }
    // Presses at `from`, moves to `to` as a hand does - `moves` moves with a pause of `pauseMs` after the
    // press and after each move - and lets go there; `held` runs before the release (a screenshot of the
    // drag). Few moves with short pauses make a fast drag, many with long ones a slow drag.
    void DragWithMouse(POINT from, POINT to, const std::function<void()>& held = {}, int moves = 8,
                       int pauseMs = 80) {
        auto at = [](int v) { return std::to_string(v); };
        auto pause = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs)); };
        x.Run({"xdotool", "mousemove", "--sync", at(from.x), at(from.y), "mousedown", "1"});
        pause();
        for (int k = 1; k <= moves; ++k) {
            x.Run({"xdotool", "mousemove", "--sync", at(from.x + (to.x - from.x) * k / moves),
                   at(from.y + (to.y - from.y) * k / moves)});
            pause();
        }
        x.Run({"xdotool", "mousemove", "--sync", at(to.x), at(to.y + 1)});
        pause();
        if (held)
            held();
        x.Run({"xdotool", "mouseup", "1"});
    }
    // What a start and an Exit leave in a registry file of their own: the file's text.
    std::string FreshStartsRegistry() {
        const std::string fresh = tmp / "fresh.reg";
        std::vector<std::string> kept = appEnv;
        for (std::string& e : appEnv)
            if (e.rfind("VELTRIN_REGISTRY=", 0) == 0)
                e = "VELTRIN_REGISTRY=" + fresh;
        StartVeltrin({});
        appEnv = kept;
        if (!Found(PlaceFrame()) || !ChooseFromMenu("&File", "E&xit") || WaitForExit() != 0)
            return {};
        return ReadBytes(fresh);
    }
    // The frame's rows: the menu bar's "File", and the middles of the two tool bars below it.
    struct Rows {
        RECT file{};
        int toolbar = 0, windowBar = 0;
    };
    // The frame's place is read again with each look (`frame` is where it was when "File" showed).
    Rows FindRows(RECT& frame) {
        Rows rows;
        // "File" with its mnemonic underlined, or without it while keyboard cues are hidden.
        const auto menuBand = [](const RECT& f) { return RECT{f.left, f.top, f.right, f.top + 60}; };
        rows.file = WaitForTextInMain(Glyphs(guiFont, "&File"), frame, menuBand, 15);
        if (!Found(rows.file))
            rows.file = WaitForTextInMain(Glyphs(guiFont, "File"), frame, menuBand, 15);
        if (!Found(rows.file))
            screen.Save("veltrin_customize_no_menu_bar.png");
        int menuMiddle = Centre(rows.file).y;
        rows.toolbar = menuMiddle + 25;
        rows.windowBar = menuMiddle + 48;
        return rows;
    }
    // A group's item of the commands tree, the group opened first; its text's cell.
    RECT TreeCommand(const char* group, const char* item) {
        const RECT tree{660, 120, 1024, 430};
        RECT g = WaitForText(Glyphs(boldDialogFont, group), tree, 10);
        if (!Found(g))
            return RECT{};
        const Glyphs text(dialogFont, item);
        if (RECT r = text.FindIn(screen, tree); Found(r))
            return r;
        Click(POINT{g.left - 31, Centre(g).y});  // the group's button
        return WaitForText(text, tree, 10);
    }
    // The text in a band of the screen, or an empty rectangle after a short wait.
    RECT InRow(const char* text, HFONT font, const RECT& frame, int row, int seconds = 10) {
        return WaitForText(Glyphs(font, text), Band(frame, row), seconds);
    }
    // The band of a tool bar's row across the frame.
    static RECT Band(const RECT& frame, int row) { return RECT{frame.left, row - 12, frame.right, row + 12}; }
    // OK in the dialog, then File, Exit; whether the program ended well.
    bool OkAndExit() {
        Click(customizeOk);
        return WaitGone("^Customize$", 10) && ChooseFromMenu("&File", "E&xit") && WaitForExit() == 0;
    }
    HFONT boldDialogFont = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HFONT dialogFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
};

// A bitmap resource's pixels, row by row.
// The bounding box of the pixels of one colour in the area.
inline RECT ColourBox(const Screen& s, const RECT& area, COLORREF colour) {
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (s.At(x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}
}  // namespace veltrin_xvfb
