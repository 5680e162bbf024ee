// Writes a report log of 700 MiB (text lines of report-log widths, "\n" turned into CR LF by the writer)
// through CReportLog, as a pass does, and shows the whole process's CPU time beside the wall time: once
// with each 16 MiB stretch leaving the page cache once it is on the disk (cache_released), once kept in
// the cache as a plain buffered write does (cache_kept, VELTRIN_REPORT_CACHE=0).
//
//   VELTRIN_BENCH_MB=<n>   size of the report log (default 700)
//
// Counters: cpu_s (user + system time of every thread of the process during the write and close, a run's
// mean), MB_per_s (wall).
//
// BM_ReportDelete/<files>: deleting a small report log in a folder that holds <files> other files (the
// delete reads the folder for hidden names a killed program left); time per delete.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/ReportLog.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
           (double)usage.ru_stime.tv_usec / 1e6;
}

size_t Megabytes() {
    const char* mb = std::getenv("VELTRIN_BENCH_MB");
    return mb ? (size_t)std::strtoul(mb, nullptr, 10) : 700;
}

void WriteReport(benchmark::State& state, bool release) {
    setenv("VELTRIN_REPORT_CACHE", release ? "1" : "0", 1);
    ::mkdir(VELTRIN_BENCH_DATA, 0755);
    const std::string path = std::string(VELTRIN_BENCH_DATA) + "/report_write.log";
    const size_t bytes = Megabytes() << 20;
    // Lines as a time analysis writes them: fixed-width numbers, a stamp and the log line.
    std::string lines;
    for (int i = 0; lines.size() < (1u << 20); ++i) {
        char head[64];
        std::snprintf(head, sizeof head, "%-12d%-12d%-12s", 1000 + i, 7 * i, "00:00:01.250");
        lines += head;
        lines += "12:34:56.789 [TID 4711] SELECT COLUMN_A, COLUMN_B FROM TABLE_C WHERE KEY = ";
        lines += std::to_string(i * 31);
        lines += "\n";
    }
    double cpu = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::remove(path.c_str());
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        {
            CReportLog log(path.c_str());
            if (!log.Open()) {
                state.SkipWithError("cannot open the report log");
                return;
            }
            for (size_t written = 0; written < bytes; written += lines.size())
                log.AppendText(lines);
            log.Close();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += CpuSeconds() - cpuStart;
        seconds += wall;
        state.SetIterationTime(wall);
    }
    state.counters["MB_per_s"] = (double)(bytes >> 20) * (double)state.iterations() / seconds;
    state.counters["cpu_s"] = cpu / (double)state.iterations();
    std::remove(path.c_str());
    unsetenv("VELTRIN_REPORT_CACHE");
}

void BM_ReportWrite_CacheKept(benchmark::State& state) {
    WriteReport(state, false);
}
void BM_ReportWrite_CacheReleased(benchmark::State& state) {
    WriteReport(state, true);
}

// A small report log deleted in a folder of `files` other files, as a pass deletes the earlier run's.
void BM_ReportDelete(benchmark::State& state) {
    const std::string folder = std::string(VELTRIN_BENCH_DATA) + "/report_delete";
    ::mkdir(VELTRIN_BENCH_DATA, 0755);
    ::mkdir(folder.c_str(), 0755);
    const int files = (int)state.range(0);
    for (int i = 0; i < files; ++i)
        std::fclose(std::fopen((folder + "/2023050" + std::to_string(i) + "QServer.log").c_str(), "wb"));
    const std::string path = folder + "/T20Sql.log";
    for (auto _ : state) {
        state.PauseTiming();
        std::fclose(std::fopen(path.c_str(), "wb"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(CReportLog(path.c_str()).Delete());
    }
    for (int i = 0; i < files; ++i)
        std::remove((folder + "/2023050" + std::to_string(i) + "QServer.log").c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

BENCHMARK(BM_ReportDelete)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportWrite_CacheKept)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ReportWrite_CacheReleased)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
