// One progress step of a pass as the program's wait dialog takes it, on the headless display: the
// message text made ("<wait text>\n%ld lines processed" and " Records: %d"), put into the dialog, the bar
// moved and the dialog pumped, a step every 1,000 lines as a pass makes them (thousands a second).
// Argument 0 is the step as it was made before (texts by printf, each message put into its control at
// once); 1 is the step as CLogPass and the wait dialog make it now (texts of reused buffers, the message
// put into its control at most once a frame). Counter us_per_step: the wall time of a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "analysis/DecimalText.h"
#include "app/WaitDlg.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"

namespace {
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

void BM_ProgressStep(benchmark::State& state) {
    const bool now = state.range(0) == 1;
    static CWinApp* app = [] {
        AddResourceModule(&VeltrinResources());
        return new CWinApp("Veltrin");
    }();
    CWnd main;
    main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
    app->m_pMainWnd = &main;
    const long kSteps = 28000;  // a 1 GiB log's steps
    const CString waitText = "20230502QServer7001.log...";
    double seconds = 0;
    for (auto _ : state) {
        BOOL go = TRUE;
        CWaitDlg dlg(&go, (int)(kSteps * 1000), &main);
        CString message, records;
        const auto start = std::chrono::steady_clock::now();
        for (long step = 1; step <= kSteps; ++step) {
            const long line = step * 1000;
            if (now) {
                message.str().assign(waitText.str()).append(1, '\n').append(CDecimalText(line).View()).append(
                    " lines processed");
                records.str().assign(" Records: ").append(CDecimalText(line).View());
                dlg.SetMessageText(message);
            } else {
                message.Format("%s\n%ld lines processed", (LPCTSTR)waitText, line);
                records.Format(" Records: %d", (int)line);
                dlg.SetDlgItemText(IDC_WAIT_MESSAGE, message);
            }
            benchmark::DoNotOptimize(records.GetString());
            if (step < kSteps)  // the last step's full bar would pause
                dlg.SetProgress((int)line);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dlg.Close();
        Pump();
    }
    state.counters["us_per_step"] = seconds * 1e6 / (double)(kSteps * state.iterations());
    app->m_pMainWnd = nullptr;
    main.DestroyWindow();
    Pump();
}
}  // namespace

BENCHMARK(BM_ProgressStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
