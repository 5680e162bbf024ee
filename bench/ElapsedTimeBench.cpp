// The statistics' elapsed times over a generated tree: one QBroker log and the QServer logs it names
// (`loggen set`, 50 MB in all unless VELTRIN_BENCH_MB says otherwise), by client machine with every
// client machine and transaction ticked, as the statistics dialog leaves them.
//
//   BM_ElapsedTimesOneRead   the view's run: one worker per QServer log, each log read once for all of
//                            its rows (recording host, real threads)
//   BM_ElapsedTimesPerRow    the lookups one row at a time, as the workers made them before: each row's
//                            own read of its QServer log, the retry when it finds nothing, ten workers at
//                            once in batches that each wait for the whole batch
//
// Counters: rows (the statistics rows), lookups (rows that name a QServer log), logs (QServer logs
// read), differ (rows whose elapsed time or QServer line differs between the two ways: must be 0).
// Run on two cores: taskset -c 6,7 build/release/bin/ElapsedTimeBench
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/BrokerLogScan.h"
#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"

namespace {
using namespace benchsupport;

const char kBroker[] = "20230502QBroker.log";

// The generated tree's folder ("" when it could not be made).
const std::string& Tree() {
    static const std::string folder = [] {
        const long mb = std::getenv("VELTRIN_BENCH_MB") ? Megabytes() : 50;
        ::mkdir(VELTRIN_BENCH_DATA, 0755);
        const std::string dir = std::string(VELTRIN_BENCH_DATA) + "/stats" + std::to_string(mb);
        const std::string stamp = dir + ".made";
        const std::string want = "loggen set " + std::to_string(mb) + " 7\n";
        std::string have;
        {
            std::ifstream in(stamp);
            std::getline(in, have);
            have += "\n";
        }
        if (have != want) {
            const std::string gen = std::string(VELTRIN_BIN_DIR) + "/loggen";
            const std::string size = std::to_string(mb);
            const char* argv[] = {gen.c_str(), "set", dir.c_str(), size.c_str(), "7", nullptr};
            std::fprintf(stderr, "generating %s (%ld MB)...\n", dir.c_str(), mb);
            if (RunProgram(argv) != 0) {
                std::fprintf(stderr, "could not generate %s\n", dir.c_str());
                return std::string();
            }
            std::ofstream(stamp) << want;
        }
        return dir;
    }();
    return folder;
}

// The statistics list of the tree, made once by the statistics pass; its rows' texts.
struct StatsList {
    std::vector<std::vector<CString>> rows;
    int lookups = 0;
    int logs = 0;
};

// The maps as the statistics dialog leaves them for the tree: the broker log chosen, with its servers,
// and every client machine and transaction of the log ticked.
void ChooseTree(const std::string& dir) {
    g_mapLoadedLogs.RemoveAll();
    g_mapStatsClientIds.RemoveAll();
    g_mapStatsServerIds.RemoveAll();
    g_mapStatsTransactions.RemoveAll();
    HObj rec;
    rec.m_csName = kBroker;
    rec.m_csFolder = dir.c_str();
    rec.m_csLogType = "QBROKER";
    rec.m_bChosen = 1;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name.find("QServer") != std::string::npos && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".log") == 0)
                rec.m_csServerList += (name.substr(0, name.size() - 4) + ">20230502000000|").c_str();
        }
        ::closedir(d);
    }
    g_mapLoadedLogs.Add(kBroker, rec);
    BOOL go = TRUE;
    const BrokerLogKeys keys = ReadBrokerLogKeys((dir + "/" + kBroker).c_str(), &go, [] {});
    for (const CString& id : keys.clientIds)
        g_mapStatsClientIds.Add(id, CMObj());
    for (const CString& t : keys.transactions)
        g_mapStatsTransactions.Add(t, TObj());
}

// A view over the recording host with the tree's statistics list filled.
struct StatsRun {
    CRecordingHost host;
    CVeltrinAnalysis view{&host};
    bool ok = false;
    explicit StatsRun(const std::string& dir) {
        host.SetProfile("Settings", "EnableETCalculationsInStats", "1");
        host.SetWorkerMode(CRecordingHost::ThreadedWorkers);
        // The progress of the lookups one row at a time: its buffers are freed here.
        host.SetWindowProc([](const CRecordingHost::Posted& p) -> LRESULT {
            if (p.message != WM_ELAPSEDTIMERESULT)
                return 0;
            CVeltrinAnalysis::FreeResultBuffer(reinterpret_cast<char*>(p.wParam));
            CVeltrinAnalysis::FreeResultBuffer(reinterpret_cast<char*>(p.lParam));
            return TRUE;
        });
        ChooseTree(dir);
        PublishTestRequest([&](ReportRequest& req) {
            req.command = "NAME=STATS|TYPE=ROOTITEM|EXE=RUNSTATSREPORT";
            req.reportName = "STATS_CM1";
        });
        view.SetListKey("STATS_CM1");
        view.m_csReportType = "STATS_CM";
        view.m_csBaseFolder = dir.c_str();
        ok = view.OnRunStatsReport(0, 0) > 0;
        host.ClearRecords();  // the WM_RUNETTHREADS it posted is the benchmark's to run
    }
    ~StatsRun() { view.StopWorkerThreads(); }
};

// The elapsed time and QServer line of every row, as the one-read run gives them (made once).
const std::vector<std::pair<CString, CString>>& OneReadAnswers() {
    static const std::vector<std::pair<CString, CString>> answers = [] {
        std::vector<std::pair<CString, CString>> a;
        StatsRun run(Tree());
        run.view.OnRunETCalculationThreads(0, 0);
        gxListModel& list = run.host.GetList();
        for (int r = 0; r < list.GetItemCount(); ++r)
            a.push_back({list.GetItemText(r, 5), list.GetItemText(r, 8)});
        return a;
    }();
    return answers;
}

int Differ(const std::vector<std::pair<CString, CString>>& answers) {
    const auto& reference = OneReadAnswers();
    int differ = std::abs((int)answers.size() - (int)reference.size());
    for (size_t i = 0; i < answers.size() && i < reference.size(); ++i)
        differ += answers[i] != reference[i];
    return differ;
}

void BM_ElapsedTimesOneRead(benchmark::State& state) {
    if (Tree().empty()) {
        state.SkipWithError("no tree");
        return;
    }
    for (auto _ : state) {
        StatsRun run(Tree());
        if (!run.ok) {
            state.SkipWithError("the statistics list is empty");
            return;
        }
        gxListModel& list = run.host.GetList();
        int lookups = 0;
        for (int r = 0; r < list.GetItemCount(); ++r)
            lookups += !list.GetItemTextView(r, 7).empty();
        const auto start = std::chrono::steady_clock::now();
        run.view.OnRunETCalculationThreads(0, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::vector<std::pair<CString, CString>> answers;
        for (int r = 0; r < list.GetItemCount(); ++r)
            answers.push_back({list.GetItemText(r, 5), list.GetItemText(r, 8)});
        state.counters["rows"] = list.GetItemCount();
        state.counters["lookups"] = lookups;
        state.counters["logs"] = run.host.WorkersStarted();
        state.counters["differ"] = Differ(answers);
    }
}

void BM_ElapsedTimesPerRow(benchmark::State& state) {
    if (Tree().empty()) {
        state.SkipWithError("no tree");
        return;
    }
    const std::string folder = Tree();
    for (auto _ : state) {
        StatsRun run(folder);
        if (!run.ok) {
            state.SkipWithError("the statistics list is empty");
            return;
        }
        gxListModel& list = run.host.GetList();
        const int n = list.GetItemCount();
        std::vector<std::pair<CString, CString>> answers(n);
        for (int r = 0; r < n; ++r)
            answers[r] = {list.GetItemText(r, 5), list.GetItemText(r, 8)};
        int lookups = 0;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<IAnalysisWorker>> batch;
        auto wait = [&] {
            std::vector<IAnalysisWorker*> workers;
            for (auto& w : batch)
                workers.push_back(w.get());
            run.host.WaitForWorkers(workers.data(), (int)workers.size());
            batch.clear();
        };
        for (int r = 0; r < n; ++r) {
            if (list.GetItemTextView(r, 7).empty())
                continue;
            ++lookups;
            if (batch.size() == CVeltrinAnalysis::kMaxWorkers)
                wait();
            const CString records = list.GetItemText(r, 0), log = list.GetItemText(r, 7),
                          transaction = list.GetItemText(r, 2), date = list.GetItemText(r, 3),
                          time = list.GetItemText(r, 4), tid = list.GetItemText(r, 9);
            auto* out = &answers[r];
            IAnalysisHost* host = &run.host;
            batch.push_back(run.host.StartWorker([=] {
                CString line;
                CString result = CVeltrinAnalysis::ThreadGetElapsedTime(host, nullptr, records, folder.c_str(), log,
                                                                        transaction, tid, date, time, line);
                const CString later = CVeltrinAnalysis::RetryTime(time);
                if (result == "N/A" && !later.IsEmpty()) {
                    CString id = tid;
                    CVeltrinAnalysis::StripIdSuffix(id);
                    line.Empty();
                    result = CVeltrinAnalysis::ThreadGetElapsedTime(host, nullptr, records, folder.c_str(), log,
                                                                    transaction, id, date, later, line);
                }
                *out = {result, line};
            }));
        }
        wait();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["rows"] = n;
        state.counters["lookups"] = lookups;
        state.counters["differ"] = Differ(answers);
    }
}
}  // namespace

BENCHMARK(BM_ElapsedTimesOneRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ElapsedTimesPerRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
