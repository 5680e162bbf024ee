// The pad's edit control (multi-line, scrolling sideways, both scroll bars) over a batch of four logs:
// each log's pass sets the pad's text anew, holding the earlier logs' lines and its own, and the pad is
// resized twice after it (a scroll bar that comes, a tab change), on the headless display. Prints the
// time of the whole batch and of its last log, which should cost what the first one does.
//   VELTRIN_BENCH_PAD_LINES to change the lines each log adds (default 20,000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/framework/window/Wnd.h"

namespace {
void PumpEdit() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

long PadLines() {
    const char* lines = std::getenv("VELTRIN_BENCH_PAD_LINES");
    return lines ? std::atol(lines) : 20000;
}

// The text a log's pass adds: one line per transaction, each different.
std::string LogLines(int log, long lines) {
    std::string text;
    char line[200];
    for (long i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line,
                      "2023/05/02 %02ld:%02ld:%02ld.%03ld  Log %d  LOGIN_QUILLAN /pt_QClient://OPS-PC%ld/%ld  "
                      "TRANSACTION TIME (msec): %ld\r\n",
                      8 + i / 3600 % 10, i / 60 % 60, i % 60, i % 1000, log, i % 7, 47000 + i, (i * 37) % 5000);
        text += line;
    }
    return text;
}

void BM_PadBatchOfFourLogs(benchmark::State& state) {
    const long lines = PadLines();
    std::vector<std::string> logs;
    for (int log = 0; log < 4; ++log)
        logs.push_back(LogLines(log, lines));
    double last = 0, first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CWnd host;
        host.CreateEx(0, AfxWndClassName(), "Pad", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1600, 300,
                      nullptr, nullptr);
        HWND edit = ::CreateWindowEx(0, "EDIT", "",
                                     WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                                         ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL,
                                     0, 0, 1600, 300, host.m_hWnd, nullptr, nullptr, nullptr);
        ::SendMessage(edit, EM_LIMITTEXT, 0, 0);
        PumpEdit();
        state.ResumeTiming();
        std::string text;
        for (int log = 0; log < 4; ++log) {
            auto start = std::chrono::steady_clock::now();
            text += logs[(size_t)log];
            ::SetWindowText(edit, text.c_str());
            ::MoveWindow(edit, 0, 0, 1600, 280, TRUE);
            ::MoveWindow(edit, 0, 0, 1580, 280, TRUE);
            PumpEdit();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (log == 0)
                first = ms;
            last = ms;
        }
        state.PauseTiming();
        ::DestroyWindow(edit);
        host.DestroyWindow();
        PumpEdit();
        state.ResumeTiming();
    }
    state.counters["lines_per_log"] = (double)lines;
    state.counters["first_log_ms"] = first;
    state.counters["last_log_ms"] = last;
}
}  // namespace

BENCHMARK(BM_PadBatchOfFourLogs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
