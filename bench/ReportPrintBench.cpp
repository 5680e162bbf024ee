// A printed report of a statistics list: 10,000 rows of the eleven columns of the statistics by host
// server. Times the print script's writing (CTopsReport over the list) and the print of that script to
// a PDF file (every page, through the print view, as Print Direct does), and counts the bytes of the
// script and of the PDF. The argument is the orientation: 0 portrait, 1 landscape.
//   VELTRIN_BENCH_ROWS to change the row count.
// BM_PreviewFirstPage: the preview of the itemize list of a generated QServer log (200 MB: 1.79 M rows
// that point into the log): the columns sized over every row, the first page laid out and read back
// and the second laid out (as the preview's Next button asks), then the rest laid out as a printout
// does (the whole script, which is what the preview waited for when it laid out everything first).
//   VELTRIN_PRINT_BENCH_MB to change the log's size; VELTRIN_BENCH_LOG for another QServer log.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/print/PrintEngine.h"
#include "app/print/PrintEngineImpl.h"
#include "app/print/Report.h"
#include "app/print/TopsReport.h"
#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "bench/BenchSupport.h"
#include "controls/model/PrinterDef.h"
#include "controls/model/gxListModel.h"
#include "platform/base/GlobalMemory.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/gdi/Printing.h"
#include "platform/user/CommonDialogs.h"
#include "res/veltrin/VeltrinResources.h"

namespace {
long Rows() {
    const char* rows = std::getenv("VELTRIN_BENCH_ROWS");
    long n = rows ? std::atol(rows) : 10000;
    return n > 0 ? n : 10000;
}

long FileBytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (long)st.st_size : 0;
}

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

// The statistics list as the pass fills it, with the screen's column widths.
void FillStatistics(gxListModel& list, long rows) {
    list.ResetList();
    list.m_csNames = " Records  |  QServer ID  |   Transaction            |  ClientMachine  |   Date   |   Time   |"
                     "   ElapsedTime   |    QBroker Line             |    QServer Filename            | QServerLine | TID |";
    list.m_csTypes = "N|S|S|S|S|S|S|S|S|N|S|";
    list.SetColumns(11);
    const int widths[] = {60, 80, 150, 100, 62, 62, 100, 170, 190, 80, 40};
    for (long r = 0; r < rows; ++r) {
        int i = (int)r;
        char brokerLine[64], server[64], tid[16], elapsed[48];
        std::snprintf(brokerLine, sizeof brokerLine, "20230502QBroker.log(%d)", 1000 + i * 7);
        std::snprintf(server, sizeof server, "20230502QServer%d.log", 7001 + i % 4);
        std::snprintf(tid, sizeof tid, "%d", 100 + i % 900);
        std::snprintf(elapsed, sizeof elapsed, "00:00:0%d (%d msec)", i % 10, i % 1000);
        list.AddItem(i, 0, std::to_string(r + 1).c_str());
        list.AddItem(i, 1, std::to_string(7001 + i % 4).c_str());
        list.AddItem(i, 2, i % 3 ? "PAYMENT" : "ACCOUNT_BALANCE_INQUIRY");
        list.AddItem(i, 3, ("WS0" + std::to_string(100 + i % 50)).c_str());
        list.AddItem(i, 4, "2023/05/02");
        list.AddItem(i, 5, "08:02:36");
        list.AddItem(i, 6, elapsed);
        list.AddItem(i, 7, brokerLine);
        list.AddItem(i, 8, server);
        list.AddItem(i, 9, std::to_string(2000 + i * 3).c_str());
        list.AddItem(i, 10, tid);
    }
    for (int c = 0; c < 11; ++c)
        list.SetColumnWidth(c, widths[c]);
}

void SetPdfPrinter(CPrinterDef& def, const std::string& path, bool landscape) {
    HGLOBAL names = CreateDevNames("PDF", PDF_FILE_DESTINATION, path.c_str(), FALSE);
    def.CopyFromGlobal(names, nullptr);
    GlobalFree(names);
    DEVMODE mode{};
    InitDevMode(mode, PDF_FILE_DESTINATION);
    mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    auto* m = reinterpret_cast<const BYTE*>(&mode);
    def.m_devMode.assign(m, m + sizeof mode);
}

struct Printing {
    CWinApp app{"ReportPrintBench"};
    CFrameWnd* frame = new CFrameWnd;
    gxListModel list;
    std::string folder;
    Printing() {
        AddResourceModule(&VeltrinPrintResources());
        AfxSetCurrentThread(&app);
        frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 720});
        app.m_pMainWnd = frame;
        Pump();
        FillStatistics(list, Rows());
        char pattern[] = "/tmp/report-print-bench-XXXXXX";
        folder = ::mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~Printing() {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Pump();
        std::remove((folder + "/report.pdf").c_str());
        ::rmdir(folder.c_str());
    }
};

Printing& Shared() {
    static Printing printing;
    return printing;
}

void BM_ReportScript(benchmark::State& state) {
    Printing& p = Shared();
    long bytes = 0;
    int pages = 0;
    _bLandscape = (int)state.range(0);
    for (auto _ : state) {
        PrintEngine engine;
        CTopsReport report(&p.list, &engine, "Statistics by Host Server", "STATS_HS");
        report.Generate();
        bytes = FileBytes(engine.GetPathName().GetString());
        pages = engine.GetPageCount();
    }
    state.counters["rows"] = (double)p.list.GetItemCount();
    state.counters["pages"] = pages;
    state.counters["script_bytes"] = (double)bytes;
    state.counters["script_bytes_per_row"] = (double)bytes / p.list.GetItemCount();
}
BENCHMARK(BM_ReportScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportToPdf(benchmark::State& state) {
    Printing& p = Shared();
    _bLandscape = (int)state.range(0);
    PrintEngine engine;
    CTopsReport report(&p.list, &engine, "Statistics by Host Server", "STATS_HS");
    report.Generate();
    CPrinterDef printer;
    std::string out = p.folder + "/report.pdf";
    SetPdfPrinter(printer, out, _bLandscape != 0);
    for (auto _ : state)
        PrintEngineImpl::Print(&engine, &printer, TRUE);
    state.counters["pages"] = engine.GetPageCount();
    state.counters["pdf_bytes"] = (double)FileBytes(out);
}
BENCHMARK(BM_ReportToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The QServer log the itemize lists: VELTRIN_BENCH_LOG, else one generated under the build tree.
std::string ItemizeLog() {
    if (const char* p = std::getenv("VELTRIN_BENCH_LOG"))
        return p;
    const char* mbText = std::getenv("VELTRIN_PRINT_BENCH_MB");
    const std::string mb = std::to_string(mbText && std::atol(mbText) > 0 ? std::atol(mbText) : 200);
    std::string folder = std::string(VELTRIN_BENCH_DATA);
    ::mkdir(folder.c_str(), 0755);
    folder += "/preview";
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/20230502QServer7001.log", stamp = path + ".made";
    const std::string want = "loggen qserver " + mb + " 7";
    std::string have;
    std::getline(std::ifstream(stamp), have);
    if (have != want || ::access(path.c_str(), R_OK) != 0) {
        const std::string gen = std::string(VELTRIN_BIN_DIR) + "/loggen", part = path + ".part";
        const char* argv[] = {gen.c_str(), "qserver", part.c_str(), mb.c_str(), "7", nullptr};
        if (benchsupport::RunProgram(argv) != 0 || std::rename(part.c_str(), path.c_str()) != 0)
            return "";
        std::ofstream(stamp) << want << "\n";
    }
    return path;
}

void BM_PreviewFirstPage(benchmark::State& state) {
    Printing& p = Shared();
    (void)p;  // the main window the print view needs
    _bLandscape = 0;
    const std::string log = ItemizeLog();
    const size_t slash = log.find_last_of('/');
    if (log.empty() || slash == std::string::npos) {
        state.SkipWithError("no QServer log to itemize");
        return;
    }
    CRecordingHost host;
    CVeltrinAnalysis view(&host);
    view.m_csBaseFolder = log.substr(0, slash).c_str();
    view.m_csReportType = "ITEMIZE";
    view.m_csLogType = "QSERVER";
    view.PopulateGridQServerItemizeEx(log.substr(slash + 1).c_str(), "ROOTITEM", "ITEMIZE", "");
    const gxListModel& list = host.GetList();
    double columns = 0, first = 0, whole = 0;
    long firstBytes = 0, wholeBytes = 0;
    int pages = 0;
    for (auto _ : state) {
        PrintEngine engine;
        CTopsReport report(&list, &engine, "Itemized Log", "ITEMIZE");
        auto start = std::chrono::steady_clock::now();
        report.Open();
        report.LayOutOnDemand();
        columns = Ms(start);
        engine.LoadFonts();
        engine.LoadPage(1);
        engine.HasPage(2);
        first = Ms(start);
        firstBytes = FileBytes(engine.GetPathName().GetString());
        auto rest = std::chrono::steady_clock::now();
        engine.LayOutAll();
        whole = columns + Ms(rest);
        wholeBytes = FileBytes(engine.GetPathName().GetString());
        pages = engine.GetPageCount();
        state.SetIterationTime(first / 1000);
    }
    state.counters["rows"] = list.GetItemCount();
    state.counters["columns_ms"] = columns;
    state.counters["first_page_ms"] = first;
    state.counters["first_script_bytes"] = (double)firstBytes;
    state.counters["whole_ms"] = whole;
    state.counters["whole_script_MB"] = (double)wholeBytes / (1024.0 * 1024.0);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
