// Runs the (TA) time analysis, the QServer itemize and the (TIC) integrity check over a generated
// 1 GiB QServer log with the recording host, and shows beside each pass the time of `wc -l` and of
// `grep -c "TRANSACTION TIME"` on the same file, measured in the same run, and the pass's peak memory.
//
//   VELTRIN_BENCH_LOG=<path>  another QServer log (its folder receives the report logs)
//   VELTRIN_BENCH_MB=<n>      size of the generated log (default 1024)
//   VELTRIN_BENCH_KEEP=1      keep the report logs after the run and print hashes of the list's rows
//                             (cells and colours) and of the pad texts on standard error, to compare
//                             two builds' results
//   VELTRIN_READ_AHEAD=0 or 1 (read by the passes themselves) reads without or with read-ahead, whatever
//                             the cores, to compare the two on a machine
//
// BM_TimeAnalysisWidened and BM_QServerItemizeWidened run the pass with its list's column widening as
// the report window does it (the rows measured while they come, the rest read when the pass ends):
// argument 1 measures a row from the line the pass holds as it adds it, 0 reads every row back from the
// log at the end as before. Counters: pass_ms (the pass with what it measures) and widen_ms (the reading
// at the end, on the user's clock after the pass).
//
// BM_ItemizeSortByContent and BM_ItemizeSortByLine sort the itemize's rows by Content and by Line,
// BM_ItemizeSortByLineFromContent by Line from the order of a sort by Content,
// ascending and descending in turn (progress_calls: how often the sort told of its progress; cpu_*_ms:
// the CPU time of the sorting thread, steadier than the wall time on a loaded machine; cpu_all: of
// every thread of the process, the sort's helper included).
//   VELTRIN_SORT_BUFFER_MB=<n> the bytes a sort of keys cut from the log sorts at once
//
// cpu_thread_ms, cpu_all_ms and faults: the CPU time of the pass's own thread and of all the process's
// threads, and its minor page faults, during the pass; kept_MB: the blocks earlier passes left for reuse
// (LargeBlockCache), VELTRIN_BLOCK_CACHE=0 keeps none.
//
// Counters of a pass: rows (its result), wc_l_ms and grep_c_ms (the peers' best of three), x_wc and
// x_grep (pass time over the peer's), base_MB (resident size before the pass) and peak_MB (the
// process's peak resident size during the pass, from getrusage after the peak was reset), log_rows
// (rows that point into the log), arena_MB (the text rows' cells) and B_per_row ((peak - base) / rows).
//   VELTRIN_LOG_ROWS=0 (read by the passes) lists every row as a text row, to compare with rows that
//                             point into the log
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "controls/model/ChunkPool.h"
#include "controls/model/ListContentScan.h"
#include "platform/base/File.h"

extern char** environ;

namespace {
using namespace benchsupport;

struct BenchLog {
    std::string folder;
    std::string name;
    std::string path;
    bool ok = false;
};

double Seconds(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const BenchLog& Log() {
    static BenchLog log = [] {
        BenchLog l;
        if (const char* p = std::getenv("VELTRIN_BENCH_LOG")) {
            l.path = p;
            size_t slash = l.path.find_last_of('/');
            l.folder = slash == std::string::npos ? "." : l.path.substr(0, slash);
            l.name = slash == std::string::npos ? l.path : l.path.substr(slash + 1);
            l.ok = access(l.path.c_str(), R_OK) == 0;
            return l;
        }
        ::mkdir(VELTRIN_BENCH_DATA, 0755);
        l.folder = std::string(VELTRIN_BENCH_DATA) + "/analysis";
        ::mkdir(l.folder.c_str(), 0755);
        l.name = "20230502QServer7001.log";
        l.path = l.folder + "/" + l.name;
        // The size and seed are part of a stamp file, so a log of other arguments is made anew.
        std::string stamp = l.path + ".made";
        std::string want = "loggen qserver " + std::to_string(Megabytes()) + " 7\n";
        std::string have;
        {
            std::ifstream in(stamp);
            std::getline(in, have);
            have += "\n";
        }
        if (have != want || access(l.path.c_str(), R_OK) != 0) {
            std::string gen = std::string(VELTRIN_BIN_DIR) + "/loggen";
            std::string part = l.path + ".part";
            std::string mb = std::to_string(Megabytes());
            const char* argv[] = {gen.c_str(), "qserver", part.c_str(), mb.c_str(), "7", nullptr};
            std::fprintf(stderr, "generating %s (%s MB)...\n", l.path.c_str(), mb.c_str());
            if (RunProgram(argv) != 0 || std::rename(part.c_str(), l.path.c_str()) != 0) {
                std::fprintf(stderr, "could not generate %s\n", l.path.c_str());
                return l;
            }
            std::ofstream(stamp) << want;
        }
        l.ok = true;
        return l;
    }();
    return log;
}

// Best of three runs of a peer program on the log, in milliseconds (the first run also warms the
// page cache for everything after it).
double PeerMs(const char* const argv[]) {
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        int rc = 0;
        double s = Seconds([&] { rc = RunProgram(argv); });
        if (rc < 0)
            return 0;
        best = std::min(best, s);
    }
    return best * 1000;
}

double WcMs() {
    static double ms = [] {
        const char* argv[] = {"wc", "-l", Log().path.c_str(), nullptr};
        return PeerMs(argv);
    }();
    return ms;
}

double GrepMs() {
    static double ms = [] {
        const char* argv[] = {"grep", "-c", "TRANSACTION TIME", Log().path.c_str(), nullptr};
        return PeerMs(argv);
    }();
    return ms;
}

// Lets getrusage report the peak of what follows rather than of the whole process.
void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMb() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return (double)ru.ru_maxrss / 1024.0;
}
// CPU time of all the process's threads (user and system) and its minor page faults so far.
struct ProcessUse {
    double cpuMs = 0;
    long faults = 0;
    static ProcessUse Now() {
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        auto ms = [](const timeval& t) { return (double)t.tv_sec * 1000.0 + (double)t.tv_usec / 1000.0; };
        return {ms(ru.ru_utime) + ms(ru.ru_stime), ru.ru_minflt};
    }
};
// CPU time of the calling thread (the pass's own) so far.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}
double CurrentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return (double)resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

bool KeepResults() {
    const char* keep = std::getenv("VELTRIN_BENCH_KEEP");
    return keep && std::atoi(keep) != 0;
}

// FNV-1a.
void AddToHash(uint64_t& h, std::string_view bytes) {
    for (char c : bytes)
        h = (h ^ (unsigned char)c) * 1099511628211ull;
}
constexpr uint64_t kHashStart = 14695981039346656037ull;

// Every row's cells (each ended by a 0 byte) and colours, in display order.
uint64_t RowsHash(const gxListModel& list) {
    uint64_t h = kHashStart;
    auto add = [&h](std::string_view bytes) { AddToHash(h, bytes); };
    for (int row = 0; row < list.GetItemCount(); ++row) {
        for (int col = 0; col < list.GetColumnCount(); ++col) {
            add(list.GetItemTextView(row, col));
            add(std::string_view("", 1));
        }
        const uint32_t colours[2] = {list.GetRowColor(row), list.GetRowTextColor(row)};
        add(std::string_view(reinterpret_cast<const char*>(colours), sizeof colours));
    }
    return h;
}

// Every pad text the pass showed, each ended by a 0 byte.
uint64_t PadHash(const CRecordingHost& host) {
    uint64_t h = kHashStart;
    for (const CString& text : host.PadTexts())
        AddToHash(h, std::string_view(text.str().c_str(), text.str().size() + 1));
    return h;
}

void RemoveReportLogs() {
    if (KeepResults())
        return;
    const BenchLog& l = Log();
    std::string title = l.name.substr(0, l.name.find('.'));
    for (const char* suffix : {"_TA.log", "_TIC.log"})
        std::remove((l.folder + "/" + title + suffix).c_str());
}

using Pass = int32_t (*)(CVeltrinAnalysis&, LPCTSTR name);

void RunPass(benchmark::State& state, Pass pass, LPCTSTR reportType) {
    const BenchLog& log = Log();
    if (!log.ok) {
        state.SkipWithError("no QServer log to analyse");
        return;
    }
    double wc = WcMs(), grep = GrepMs();
    int32_t rows = 0;
    double peak = 0, base = 0, ms = 0, arenaMb = 0, cpuMs = 0, keptMb = 0, threadMs = 0;
    long faults = 0;
    int logRows = 0;
    for (auto _ : state) {
        double seconds;
        {
            CRecordingHost host;
            CVeltrinAnalysis view(&host);
            view.m_csBaseFolder = log.folder.c_str();
            view.m_csReportType = reportType;
            view.m_csLogType = "QSERVER";
            malloc_trim(0);
            base = CurrentMb();
            keptMb = (double)LargeBlockCache::Bytes() / (1024.0 * 1024.0);
            ResetPeakRss();
            const ProcessUse before = ProcessUse::Now();
            const double threadBefore = ThreadCpuMs();
            seconds = Seconds([&] { rows = pass(view, log.name.c_str()); });
            threadMs = ThreadCpuMs() - threadBefore;
            const ProcessUse after = ProcessUse::Now();
            cpuMs = after.cpuMs - before.cpuMs;
            faults = after.faults - before.faults;
            peak = PeakMb();
            logRows = host.GetList().GetLogRowCount();
            arenaMb = (double)host.GetList().GetArenaBytes() / (1024.0 * 1024.0);
            if (KeepResults())
                std::fprintf(stderr, "%s rows hash %016llx, pad hash %016llx\n", reportType,
                             (unsigned long long)RowsHash(host.GetList()), (unsigned long long)PadHash(host));
        }
        malloc_trim(0);
        RemoveReportLogs();
        state.SetIterationTime(seconds);
        ms = seconds * 1000;
    }
    state.counters["rows"] = rows;
    state.counters["wc_l_ms"] = wc;
    state.counters["grep_c_ms"] = grep;
    state.counters["x_wc"] = wc > 0 ? ms / wc : 0;
    state.counters["x_grep"] = grep > 0 ? ms / grep : 0;
    state.counters["base_MB"] = base;
    // All threads' CPU and the minor page faults of the pass; the blocks earlier passes left for reuse
    // (in base_MB: with them, B_per_row counts only what the pass took beyond them).
    state.counters["cpu_all_ms"] = cpuMs;
    state.counters["cpu_thread_ms"] = threadMs;
    state.counters["faults"] = (double)faults;
    state.counters["kept_MB"] = keptMb;
    state.counters["peak_MB"] = peak;
    // Rows that point into the log, the text rows' cell arena, and the bytes kept per row.
    state.counters["log_rows"] = logRows;
    state.counters["arena_MB"] = arenaMb;
    state.counters["B_per_row"] = rows > 0 ? (peak - base) * 1024.0 * 1024.0 / rows : 0;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)GetFileSize64(log.path.c_str()));
}

void BM_TimeAnalysis(benchmark::State& state) {
    RunPass(
        state,
        [](CVeltrinAnalysis& v, LPCTSTR name) {
            return v.PerformTimeAnalysis(name, "ROOTITEM", "ANALYZETA");
        },
        "ANALYZETA");
}

void BM_QServerItemize(benchmark::State& state) {
    RunPass(
        state,
        [](CVeltrinAnalysis& v, LPCTSTR name) {
            return v.PopulateGridQServerItemizeEx(name, "ROOTITEM", "ITEMIZE", "");
        },
        "ITEMIZE");
}

// What the report window does with a pass's rows for its widening, without the window.
class WideningObserver : public gxListModelObserver {
public:
    WideningObserver(gxListModel& list, bool linesInHand) : m_list(list), m_inHand(linesInHand) {}
    ListContentScan scan;

private:
    void OnColumnsChanged() override { scan.Reset(); }
    void OnItemInserted(int nItem) override { scan.RowInserted(nItem); }
    void OnLogRowLine(int nItem, std::string_view line) override {
        if (m_inHand)
            scan.LogRowAdded(m_list, nItem, line);
    }
    void OnItemTextChanged(int nItem, int) override { scan.RowTextChanged(nItem); }
    void OnAllItemsDeleted() override { scan.Reset(); }
    void OnItemsSorted(int, int) override { scan.Invalidate(); }
    gxListModel& m_list;
    bool m_inHand;
};

void RunWidenedPass(benchmark::State& state, Pass pass, LPCTSTR reportType) {
    const BenchLog& log = Log();
    if (!log.ok) {
        state.SkipWithError("no QServer log to analyse");
        return;
    }
    const bool inHand = state.range(0) != 0;
    double passMs = 0, widenMs = 0, wc = WcMs();
    size_t longest = 0;
    for (auto _ : state) {
        CRecordingHost host;
        CVeltrinAnalysis view(&host);
        view.m_csBaseFolder = log.folder.c_str();
        view.m_csReportType = reportType;
        view.m_csLogType = "QSERVER";
        WideningObserver widening(host.GetList(), inHand);
        host.GetList().SetObserver(&widening);
        malloc_trim(0);
        const double p = Seconds([&] { pass(view, log.name.c_str()); });
        const double w = Seconds([&] {
            for (const ListContentScan::Column& c : widening.scan.Complete(host.GetList()))
                longest = std::max(longest, c.longest);
        });
        host.GetList().SetObserver(nullptr);
        state.SetIterationTime(p + w);
        passMs = p * 1000;
        widenMs = w * 1000;
        RemoveReportLogs();
    }
    state.counters["pass_ms"] = passMs;
    state.counters["widen_ms"] = widenMs;
    state.counters["x_wc"] = wc > 0 ? (passMs + widenMs) / wc : 0;
    state.counters["longest"] = (double)longest;
}

void BM_TimeAnalysisWidened(benchmark::State& state) {
    RunWidenedPass(
        state,
        [](CVeltrinAnalysis& v, LPCTSTR name) {
            return v.PerformTimeAnalysis(name, "ROOTITEM", "ANALYZETA");
        },
        "ANALYZETA");
}

void BM_QServerItemizeWidened(benchmark::State& state) {
    RunWidenedPass(
        state,
        [](CVeltrinAnalysis& v, LPCTSTR name) {
            return v.PopulateGridQServerItemizeEx(name, "ROOTITEM", "ITEMIZE", "");
        },
        "ITEMIZE");
}

// Counts how often a sort told of its progress (it does once it has run a second).
class ProgressCounter : public gxListModelObserver {
public:
    bool OnSortProgress(uint64_t, uint64_t) override {
        ++calls;
        return true;
    }
    int calls = 0;
};

// The itemize's rows sorted by one column (whose caption holds `caption`), ascending and descending in
// turn, as clicks on its header do; the pass itself is not timed.
// from: the caption of a column the rows are sorted by (untimed) before each timed sort, so that each
// starts from that order rather than from the order the sort before it left.
void SortItemizeBy(benchmark::State& state, const char* caption, const char* from = nullptr) {
    const BenchLog& log = Log();
    if (!log.ok) {
        state.SkipWithError("no QServer log to analyse");
        return;
    }
    CRecordingHost host;
    CVeltrinAnalysis view(&host);
    view.m_csBaseFolder = log.folder.c_str();
    view.m_csReportType = "ITEMIZE";
    view.m_csLogType = "QSERVER";
    view.PopulateGridQServerItemizeEx(log.name.c_str(), "ROOTITEM", "ITEMIZE", "");
    gxListModel& list = host.GetList();
    auto columnOf = [&](const char* name) {
        for (int c = 0; c < list.GetColumnCount(); ++c)
            if (list.GetColumnName(c).Find(name) >= 0)
                return c;
        return -1;
    };
    const int column = columnOf(caption);
    const int fromColumn = from ? columnOf(from) : -1;
    if (column < 0 || (from && fromColumn < 0)) {
        state.SkipWithError("no such column");
        return;
    }
    ProgressCounter progress;
    list.SetObserver(&progress);
    if (const char* mb = std::getenv("VELTRIN_SORT_BUFFER_MB"))
        list.SetSortBufferBytes((size_t)std::atol(mb) << 20);
    malloc_trim(0);
    double peak = 0;
    bool ascending = true;
    std::vector<double> ms, cpu;
    auto cpuMs = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return (double)t.tv_sec * 1000 + (double)t.tv_nsec / 1e6;
    };
    auto threadCpuMs = [&] { return cpuMs(CLOCK_THREAD_CPUTIME_ID); };
    std::vector<double> allCpu;
    for (auto _ : state) {
        if (fromColumn >= 0) {
            state.PauseTiming();
            list.SortTextItems(fromColumn, !ascending);
            state.ResumeTiming();
        }
        ResetPeakRss();
        double base = CurrentMb();
        const double cpuBefore = threadCpuMs(), allBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        double seconds = Seconds([&] { list.SortTextItems(column, ascending); });
        cpu.push_back(threadCpuMs() - cpuBefore);
        allCpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - allBefore);
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
        peak = std::max(peak, PeakMb() - base);
        ascending = !ascending;
    }
    list.SetObserver(nullptr);
    std::sort(ms.begin(), ms.end());
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_min_ms"] = cpu.front();
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    std::sort(allCpu.begin(), allCpu.end());
    state.counters["cpu_all_median_ms"] = allCpu[allCpu.size() / 2];
    state.counters["rows"] = list.GetItemCount();
    state.counters["peak_rise_MB"] = peak;
    state.counters["progress_calls"] = progress.calls;
    RemoveReportLogs();
}

void BM_ItemizeSortByContent(benchmark::State& state) {
    SortItemizeBy(state, "Content");
}

void BM_ItemizeSortByLine(benchmark::State& state) {
    SortItemizeBy(state, " Line ");
}

// By Line from the order of the Content column: the rows' numbers in no order at all (a sort by Line
// from the log's order, or the reverse of its own, only keeps or turns the rows round).
void BM_ItemizeSortByLineFromContent(benchmark::State& state) {
    SortItemizeBy(state, " Line ", "Content");
}

void BM_TICAnalysis(benchmark::State& state) {
    RunPass(
        state,
        [](CVeltrinAnalysis& v, LPCTSTR name) {
            return v.PerformTICAnalysis(name, "ROOTITEM", "ANALYZETIC");
        },
        "ANALYZETIC");
}

void RunPeer(benchmark::State& state, const char* const argv[]) {
    if (!Log().ok) {
        state.SkipWithError("no QServer log");
        return;
    }
    std::string out;
    for (auto _ : state) {
        if (RunProgram(argv, &out) < 0) {
            state.SkipWithError("the program could not be run");
            return;
        }
    }
    state.counters["count"] = (double)std::atoll(out.c_str());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)GetFileSize64(Log().path.c_str()));
}

void BM_WcL(benchmark::State& state) {
    const char* argv[] = {"wc", "-l", Log().path.c_str(), nullptr};
    RunPeer(state, argv);
}

void BM_GrepCount(benchmark::State& state) {
    const char* argv[] = {"grep", "-c", "TRANSACTION TIME", Log().path.c_str(), nullptr};
    RunPeer(state, argv);
}
}  // namespace

BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TimeAnalysis)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_QServerItemize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TICAnalysis)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TimeAnalysisWidened)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_QServerItemizeWidened)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_ItemizeSortByContent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ItemizeSortByLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ItemizeSortByLineFromContent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
