/*
 * Looks up the elapsed times of transactions in QServer logs and writes them into a statistics
 * list. OnRunETCalculationThreads groups the list's rows into one ElapsedTimeRequest per log and
 * runs each in a worker slot, or on this thread when no worker starts. It polls the slots, updates
 * the wait dialog, and writes each ended worker's answers into rows through ApplyElapsedAnswers.
 * ThreadGetElapsedTime and GetElapsedTime each look up one row by scanning a log with
 * ScanForElapsed; the threaded one sends heap text buffers that OnThreadElapsedResult writes into
 * the list and frees. Workers share m_bStopWorkers and a per-run cancel flag, and m_bRunFinished
 * blocks a second run while one pumps its dialog.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/LogLineReader.h"
#include "analysis/TransactionLines.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "controls/model/gxListModel.h"
#include "platform/base/JoinPath.h"
#include "platform/base/MessageBox.h"

// Set to the count of workers started in the current run and reset to 0 when the workers are
// stopped.
int g_nRunningWorkers = 0;

namespace {
// Counts buffers made by NewResultBuffer and not yet freed; LiveResultBuffers reads it.
std::atomic<int> g_liveResultBuffers{0};

bool Stopped(const std::atomic<bool>* stop) {
    // A null flag reads as not stopped.
    return stop && stop->load(std::memory_order_relaxed);
}

// The wait dialog's unit: a KiB of the QServer logs.
int32_t KibOf(uint64_t bytes) {
    // e.g. 5000 bytes give 4; a count past INT32_MAX KiB is capped there.
    return (int32_t)std::min<uint64_t>(bytes / 1024, INT32_MAX);
}

bool Has(std::string_view line, LPCTSTR text) {
    return line.find(text) != std::string_view::npos;
}

// Finds the start line of the request's transaction (the n-th candidate for an id "(n)"; a login's user
// name is no part of the server's line) and the first end line after it. Returns the elapsed text, empty
// when either is missing or when a transaction start comes before that end line (the end is another's);
// startLine receives the start line's number. perLine sees every line number; the scan ends early when
// stop is set.
CString ScanForElapsed(LPCTSTR path, CString clientId, LPCTSTR transaction, LPCTSTR date, LPCTSTR time,
                       const std::atomic<bool>* stop, bool expandTabs, CString& startLine,
                       const std::function<void(long)>& perLine, const char** openFailure = nullptr) {
    // wanted is the n of an id "(n)"; at 0 or below the first matching start line is taken.
    const int32_t wanted = CVeltrinAnalysis::SplitIdNumber(clientId);
    CString startText;
    startText.Format("Start %s", CVeltrinAnalysis::ServerTransaction(transaction).GetString());
    LogLineReader reader;
    if (!reader.Open(path)) {
        if (openFailure)
            *openFailure = reader.OpenFailure();
        return CString();
    }
    long candidates = 0;
    bool started = false;
    CString elapsed, expanded;
    std::string_view line;
    while (reader.NextLine(line)) {
        if (Stopped(stop))
            break;
        const long number = reader.GetLineNumber();
        perLine(number);
        if (line.empty())
            continue;
        if (expandTabs)
            line = ExpandedTabs(line, expanded.str());
        if (!started) {
            // All four texts must stand in one line, and only such lines count as candidates
            // toward the n-th.
            if (Has(line, date) && Has(line, time) && Has(line, clientId) && Has(line, startText)) {
                ++candidates;
                if (wanted <= 0 || candidates == wanted) {
                    started = true;
                    startLine.Format("%ld", number);
                }
            }
        } else if (size_t bar = line.find("| End "); bar != std::string_view::npos) {
            // The time is measured from the row's date and time to the stamp found after the "|
            // End " mark.
            elapsed = ElapsedFromStamps(date, time, ElapsedEndStamp(line, bar));
            break;
        } else if (OpensTransaction(line)) {
            break;  // another transaction starts first: this one never ended, and has no time
        }
    }
    reader.Close();
    return elapsed;
}

// Sends one result message; the view frees both buffers, or they are freed here when no view took it.
void SendResult(IAnalysisHost* window, LPCTSTR records, LPCTSTR text) {
    char* first = CVeltrinAnalysis::NewResultBuffer(records);
    char* second = CVeltrinAnalysis::NewResultBuffer(text);
    if (!window->SendToView(WM_ELAPSEDTIMERESULT, (WPARAM)first, (LPARAM)second)) {
        CVeltrinAnalysis::FreeResultBuffer(first);
        CVeltrinAnalysis::FreeResultBuffer(second);
    }
}
}  // namespace

CVeltrinAnalysis::~CVeltrinAnalysis() {
    // The view stops its workers while its window still takes their messages (StopWorkerThreads); any
    // still running see this at their next line, and their handles wait for them.
    m_bStopWorkers = true;
}

char* CVeltrinAnalysis::NewResultBuffer(LPCTSTR text) {
    char* buffer = new char[kResultBufferSize];
    // Text longer than the buffer is cut to fit; a null text gives an empty string.
    std::snprintf(buffer, kResultBufferSize, "%s", text ? text : "");
    ++g_liveResultBuffers;
    return buffer;
}

void CVeltrinAnalysis::FreeResultBuffer(char* buffer) {
    if (!buffer)
        return;
    delete[] buffer;
    --g_liveResultBuffers;
}

int CVeltrinAnalysis::LiveResultBuffers() {
    return g_liveResultBuffers.load();
}

CString CVeltrinAnalysis::RetryTime(LPCTSTR timeText) {
    std::string_view text(timeText ? timeText : "");
    // One field of one or two digits, ended by `end` (or by the end of the text when end is 0).
    auto field = [&text](char end, int& out) {
        size_t n = 0;
        // n may reach 3 so that a three-digit field is seen and rejected below.
        while (n < text.size() && n < 3 && text[n] >= '0' && text[n] <= '9')
            ++n;
        // Fails on no digits, three digits, a missing end character, or, for the last field, any
        // text left after it.
        if (n == 0 || n > 2 || (end ? n == text.size() || text[n] != end : n < text.size()))
            return false;
        out = n == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
        text.remove_prefix(end ? n + 1 : n);
        return true;
    };
    // A fraction of the seconds is dropped.
    size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        std::string_view fraction = text.substr(dot + 1);
        // A dot followed by nothing or by a non-digit makes the whole text invalid, giving an
        // empty result.
        if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string_view::npos)
            return CString();
        text = text.substr(0, dot);
    }
    int hours = 0, minutes = 0, seconds = 0;
    if (!field(':', hours) || !field(':', minutes) || !field('\0', seconds) || minutes > 59 || seconds > 59)
        return CString();
    // The result is one second later with carries: "10:59:59" gives "11:00:00", "9:5:3.25" gives
    // "09:05:04", and "23:59:59" gives "24:00:00" since hours do not wrap.
    ++seconds;
    minutes += seconds / 60;
    seconds %= 60;
    hours += minutes / 60;
    minutes %= 60;
    CString later;
    later.Format("%02d:%02d:%02d", hours, minutes, seconds);
    return later;
}

void CVeltrinAnalysis::StartPumpTimer() {
    m_pHost->SetViewTimer(kPumpTimerId, 1000);
}

void CVeltrinAnalysis::OnPumpTimer() {
    // The timer fires once per setting; it is set again for another second only while a run is
    // under way.
    m_pHost->KillViewTimer(kPumpTimerId);
    m_pHost->PumpWaitingMessages();
    if (!m_bRunFinished)
        m_pHost->SetViewTimer(kPumpTimerId, 1000);
}

void CVeltrinAnalysis::WaitForAllWorkerSlots() {
    // Empty slots go to the host as null pointers in the same array.
    IAnalysisWorker* workers[kMaxWorkers];
    bool any = false;
    for (int i = 0; i < kMaxWorkers; ++i) {
        workers[i] = m_workerSlots[i].get();
        any = any || workers[i];
    }
    if (!any)
        return;
    m_pHost->BeginWaitCursor();
    m_pHost->WaitForWorkers(workers, kMaxWorkers);
    // After the wait every slot is emptied, so startNext finds all of them free.
    for (auto& slot : m_workerSlots)
        slot.reset();
    m_pHost->EndWaitCursor();
}

LRESULT CVeltrinAnalysis::OnRunETCalculationThreads(WPARAM, LPARAM) {
    if (!m_bRunFinished) {  // posted again while a run pumps its wait dialog: that run covers every row
        Trace("CVeltrinView::OnRunETCalculationThreads: a run is under way");
        return 0;
    }
    Trace("Start CVeltrinView::OnRunETCalculationThreads");
    gxListModel& list = List();
    const int n = list.GetItemCount();
    ShowStatusText("Running Elapsed Time Worker Threads");
    // A slot holds one worker at a time: workers still alive end first.
    WaitForAllWorkerSlots();
    m_nRunningCount = 0;

    const ReportKind kind = m_listKind;
    const bool cm = kind == ReportKind::StatsClientMachines;
    const bool hs = kind == ReportKind::StatsHostServers;
    // Columns: QServer log, elapsed, records, transaction, date, time, TID.
    using R = ColumnRole;
    const int col[] = {ColumnOfRole(kind, R::File),        ColumnOfRole(kind, R::Elapsed),
                       ColumnOfRole(kind, R::Record),      ColumnOfRole(kind, R::Transaction),
                       ColumnOfRole(kind, R::Date),        ColumnOfRole(kind, R::Time),
                       ColumnOfRole(kind, R::ClientId)};

    // One request per QServer log, with its rows in the list's order.
    std::vector<std::unique_ptr<ElapsedTimeRequest>> requests;
    std::unordered_map<std::string, size_t> byPath;
    uint64_t total = 0;
    std::atomic<bool> cancel{false};
    // Only client machine and host server lists are scanned; any other kind leaves requests empty
    // and returns at once.
    for (int row = 0; (cm || hs) && row < n; ++row) {
        if (list.GetItemTextView(row, col[0]).empty())
            continue;
        const CString file = list.GetItemText(row, col[0]);
        if (MarksMissingServer(file)) {  // the tree found no such log: nothing to read
            list.SetItemText(row, col[1], "N/A");
            continue;
        }
        // "computing" stays in the cell until ApplyElapsedAnswers writes the answer or empties it.
        list.SetItemText(row, col[1], "computing");
        const CString path = JoinPath(StatsServerFolder(row), file);
        // Rows sharing a log share one request and one scan: three rows in log A and one in B give
        // two requests, A's holding three lookups in list order.
        auto [it, added] = byPath.emplace(path.str(), requests.size());
        if (added) {
            struct stat st {};
            // Only a regular file counts its size toward the dialog's total; anything else adds 0
            // bytes.
            const uint64_t size = ::stat(path, &st) == 0 && S_ISREG(st.st_mode) ? (uint64_t)st.st_size : 0;
            total += size;
            requests.push_back(std::make_unique<ElapsedTimeRequest>(m_pHost, path, size));
            requests.back()->stop = &m_bStopWorkers;
            requests.back()->cancel = &cancel;
        }
        ElapsedTimeRequest& request = *requests[it->second];
        // lookup entries and records are pushed in step, so lookup index i answers records[i].
        request.lookup.Add({list.GetItemText(row, col[3]), list.GetItemText(row, col[6]),
                            list.GetItemText(row, col[4]), list.GetItemText(row, col[5])});
        request.records.push_back(list.GetItemText(row, col[2]));
    }
    if (requests.empty()) {
        ShowStatusText("Ready");
        Trace("End CVeltrinView::OnRunETCalculationThreads");
        return 0;
    }

    m_bRunFinished = FALSE;
    BOOL go = TRUE;
    // go is cleared by the dialog's Cancel; the dialog's range is the logs' total size in KiB.
    std::unique_ptr<IAnalysisWait> wait = m_pHost->OpenWaitDialog(&go, KibOf(total));
    ElapsedTimeRequest* inSlot[kMaxWorkers] = {};
    size_t next = 0, closed = 0;
    uint64_t doneBytes = 0;  // of the logs read to their end
    int started = 0;
    // Progress is the size of logs already closed plus the bytes each request in a slot has read,
    // each capped at its log's size.
    auto progress = [&]() -> BOOL {
        uint64_t done = doneBytes;
        for (ElapsedTimeRequest* r : inSlot)
            if (r)
                done += std::min(r->bytesRead.load(std::memory_order_relaxed), r->size);
        return wait ? wait->SetProgress(KibOf(done)) : TRUE;
    };
    auto close = [&](ElapsedTimeRequest& r) {
        ApplyElapsedAnswers(r);
        doneBytes += r.size;
        ++closed;
    };
    // The workers that ended give their rows; their slots are freed.
    auto collect = [&] {
        for (int s = 0; s < kMaxWorkers; ++s) {
            // The acquire load pairs with the worker's release store of ended, so its answers are
            // visible before they are applied.
            if (!inSlot[s] || !inSlot[s]->ended.load(std::memory_order_acquire))
                continue;
            if (m_workerSlots[s]) {
                IAnalysisWorker* worker = m_workerSlots[s].get();
                // The host waits for the worker's thread to end before the slot is freed.
                m_pHost->WaitForWorkers(&worker, 1);
                m_workerSlots[s].reset();
            }
            if (m_nRunningCount > 0)
                --m_nRunningCount;
            close(*inSlot[s]);
            inSlot[s] = nullptr;
        }
    };
    // Starts the next log's worker in a free slot; false when none is left or no slot is free. Without
    // a worker the log is read here, the wait dialog answering meanwhile.
    auto startNext = [&]() -> bool {
        if (next >= requests.size())
            return false;
        int slot = 0;
        // A slot is free only when it holds neither a worker nor a request being read on this
        // thread.
        while (slot < kMaxWorkers && (m_workerSlots[slot] || inSlot[slot]))
            ++slot;
        if (slot == kMaxWorkers)
            return false;
        ElapsedTimeRequest* r = requests[next++].get();
        std::unique_ptr<IAnalysisWorker> worker = m_pHost->StartWorker([r] { ElapsedTimeThreadProc(r); });
        if (!worker) {
            inSlot[slot] = r;
            // On this thread the scan calls beside whenever the byte count moves, which updates
            // the dialog and sets cancel when it asks to stop.
            r->beside = [&] {
                if (!progress() || !go)
                    cancel = true;
            };
            ElapsedTimeThreadProc(r);
            inSlot[slot] = nullptr;
            close(*r);
            return true;
        }
        m_workerSlots[slot] = std::move(worker);
        inSlot[slot] = r;
        ++m_nRunningCount;
        CString status;
        // started is counted after the text is formatted, so the first worker shows 0.
        if (cm)
            status.Format("Running ElapsedTime Threads: %d   Closed: %d", started, (int)closed);
        else
            status.Format("Running ElapsedTime Worker Threads %d", started);
        ShowStatusText(status);
        ++started;
        g_nRunningWorkers = started;
        return true;
    };

    // SIZE_MAX differs from any closed count, so the first pass always writes the message.
    size_t shownClosed = SIZE_MAX;
    bool cancelled = false;
    for (;;) {
        collect();
        if (closed == requests.size())
            break;
        const bool more = startNext();
        if (wait && shownClosed != closed) {
            shownClosed = closed;
            CString text;
            text.Format("Calculating Elapsed Times...\n%d of %d QServer logs read", (int)closed,
                        (int)requests.size());
            wait->SetMessageText(text);
        }
        // The wait dialog's Cancel clears `go` and closes the dialog, which pumps on without it.
        if (!progress() || !go || cancel || m_bStopWorkers) {
            cancelled = true;
            break;
        }
        // With nothing new started, the loop waits up to 100 ms or until a worker ends rather than
        // spinning.
        if (!more) {
            IAnalysisWorker* running[kMaxWorkers];
            for (int s = 0; s < kMaxWorkers; ++s)
                running[s] = m_workerSlots[s].get();
            m_pHost->WaitForAnyWorker(running, kMaxWorkers, 100);
        }
    }
    if (cancelled) {
        // The workers stop at their next line; each keeps the answers it had found.
        cancel = true;
        WaitForAllWorkerSlots();
        // Requests still in a slot after the wait are marked ended and their partial answers
        // applied.
        for (ElapsedTimeRequest*& r : inSlot)
            if (r) {
                r->ended = true;
                close(*r);
                r = nullptr;
            }
        m_nRunningCount = 0;
    }
    if (wait)
        wait->Close();
    m_bRunFinished = TRUE;

    // A stop through m_bStopWorkers ends without a note; any other cancel appends what is missing
    // to the pad text.
    if (cancelled && !m_bStopWorkers) {
        // What is missing: the rows without an answer and the logs not read to their end.
        int missing = 0, rows = 0;
        CString logs;
        for (size_t i = 0; i < requests.size(); ++i) {
            const ElapsedTimeRequest& r = *requests[i];
            rows += (int)r.lookup.Count();
            // Requests never started were never closed, so applying them here empties their rows'
            // "computing" cells and counts them all as missing.
            if (i >= next)  // never started
                ApplyElapsedAnswers(r);
            else if (r.lookup.Complete())
                continue;
            // e.g. a log with 10 rows of which 4 were found adds 6 to missing and its path to the
            // list.
            missing += (int)(r.lookup.Count() - r.lookup.KnownCount());
            logs += "\r\n  " + r.lookup.Path();
        }
        CString note;
        note.Format("\r\n\r\nCancelled: the elapsed times of %d of %d rows were not looked up; their ElapsedTime "
                    "cells are empty (a click on such a row looks its time up). QServer logs not read to the "
                    "end:%s\r\n",
                    missing, rows, (LPCTSTR)logs);
        m_series.padText += note;
        ShowPadText(m_series.padText);
        ShowStatusText(kElapsedCancelledStatus);
    } else {
        ShowStatusText("Ready");
    }
    Trace("End CVeltrinView::OnRunETCalculationThreads");
    return 0;
}

UINT CVeltrinAnalysis::ElapsedTimeThreadProc(LPVOID param) {
    // The request belongs to the run's requests vector, and the run waits for every worker before
    // that vector goes away.
    auto* r = static_cast<ElapsedTimeRequest*>(param);
    CString trace;
    trace.Format("Start CVeltrinView::ElapsedTimeThreadProc %s: %d rows", (LPCTSTR)r->lookup.Path(),
                 (int)r->lookup.Count());
    r->window->Trace(trace);
    uint64_t shown = 0;
    // The callback records bytes read for the dialog and returns false to end the scan once stop
    // or cancel is set.
    r->lookup.Run([r, &shown](uint64_t bytes) {
        r->bytesRead.store(bytes, std::memory_order_relaxed);
        // beside is set only for a request read on the view's thread, and is called only when the
        // byte count changed.
        if (r->beside && bytes != shown) {
            shown = bytes;
            r->beside();
        }
        return !Stopped(r->stop) && !Stopped(r->cancel);
    }, r->cancel);
    trace.Format("End CVeltrinView::ElapsedTimeThreadProc %s: %d of %d known", (LPCTSTR)r->lookup.Path(),
                 (int)r->lookup.KnownCount(), (int)r->lookup.Count());
    r->window->Trace(trace);
    // ended is stored last with release order, so a reader that sees it also sees every answer.
    r->ended.store(true, std::memory_order_release);
    return 0;
}

int CVeltrinAnalysis::ApplyElapsedAnswers(const ElapsedTimeRequest& request) {
    const ReportKind kind = m_listKind;
    const bool cm = kind == ReportKind::StatsClientMachines;
    // Only client machine and host server lists take answers; others return 0 with no row touched.
    if (!cm && kind != ReportKind::StatsHostServers)
        return 0;
    gxListModel& list = List();
    const int recordCol = ColumnOfRole(kind, ColumnRole::Record);
    const int elapsedCol = ColumnOfRole(kind, ColumnRole::Elapsed), lineCol = ColumnOfRole(kind, ColumnRole::Line);
    std::unordered_map<std::string, std::vector<int>> rowsOf;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        // Each record text maps to its rows: a client machine list keeps only the first row of
        // each record, a host server list keeps them all.
        std::vector<int>& rows = rowsOf[std::string(list.GetItemTextView(row, recordCol))];
        if (!cm || rows.empty())
            rows.push_back(row);
    }
    int missing = 0;
    // Records no longer in the list are skipped; each record without an answer counts as missing
    // and has its elapsed cell emptied.
    for (size_t i = 0; i < request.records.size(); ++i) {
        auto it = rowsOf.find(request.records[i].str());
        if (it == rowsOf.end())
            continue;
        const bool known = request.lookup.Known(i);
        missing += known ? 0 : 1;
        for (int row : it->second) {
            if (known) {
                const CElapsedTimeLookup::Answer& answer = request.lookup.AnswerOf(i);
                list.SetItemText(row, elapsedCol, answer.elapsed);
                list.SetItemText(row, lineCol, answer.line);
            } else {
                list.SetItemText(row, elapsedCol, "");
            }
        }
    }
    return missing;
}

CString CVeltrinAnalysis::StatsServerFolder(int row) const {
    const ReportKind kind = m_listKind;
    if (kind != ReportKind::StatsClientMachines && kind != ReportKind::StatsHostServers)
        return m_csBaseFolder;
    // The cell reads "<QBroker log>: <line>" (a queued request's "[Q]" text before the line).
    const CString brokerLine = List().GetItemText(row, ColumnOfRole(kind, ColumnRole::BrokerLine));
    // e.g. "QB1.log: 120" gives "QB1.log", whose loaded folder is used; no colon, a leading colon,
    // an unknown log or an empty folder falls back to the base folder.
    const int colon = brokerLine.Find(": ");
    HObj log;
    if (colon > 0 && g_mapLoadedLogs.Lookup(brokerLine.Left(colon), log) && !log.m_csFolder.IsEmpty())
        return log.m_csFolder;
    return m_csBaseFolder;
}

CString CVeltrinAnalysis::ThreadGetElapsedTime(IAnalysisHost* window, const std::atomic<bool>* stop,
                                               LPCTSTR records, LPCTSTR folder, LPCTSTR qserverLog,
                                               LPCTSTR transaction, LPCTSTR clientId, LPCTSTR date,
                                               LPCTSTR time, CString& qserverLine) {
    CString path = JoinPath(folder, qserverLog);
    window->Trace("Start CVeltrinView::ThreadGetElapsedTime");
    auto empty = [](LPCTSTR s) { return !s || !*s; };
    // Any missing argument gives "N/A" without reading the log.
    if (empty(qserverLog) || empty(transaction) || empty(clientId) || empty(date) || empty(time)) {
        window->Trace("Abort CVeltrinView::ThreadGetElapsedTime");
        return "N/A";
    }
    if (MarksMissingServer(path))
        return "N/A";
    CString dots = ".";
    CString elapsed =
        ScanForElapsed(path, clientId, transaction, date, time, stop, false, qserverLine, [&](long number) {
            // Every 50000th line sends the record with one more dot, shown in its elapsed cell as
            // progress; once stopped, no more are sent.
            if (number % 50000 != 0 || Stopped(stop))
                return;
            dots += ".";
            SendResult(window, records, dots);
        });
    window->Trace("End CVeltrinView::ThreadGetElapsedTime");
    return elapsed.IsEmpty() ? CString("N/A") : elapsed;
}

LRESULT CVeltrinAnalysis::OnThreadElapsedResult(WPARAM wParam, LPARAM lParam) {
    char* recordsText = reinterpret_cast<char*>(wParam);
    char* resultText = reinterpret_cast<char*>(lParam);
    bool final = true;
    if (recordsText && resultText) {
        const long number = std::atol(recordsText);
        CString elapsed(resultText), line;
        int bar = elapsed.Find('|');
        final = bar >= 0;  // "elapsed|line" ends a lookup; dots without '|' only show it is going on
        if (final) {
            line = elapsed.Mid(bar + 1);
            elapsed = elapsed.Left(bar);
        }
        const ReportKind kind = m_listKind;
        const bool cm = kind == ReportKind::StatsClientMachines;
        const bool hs = kind == ReportKind::StatsHostServers;
        // Negative record numbers and other list kinds change nothing, but both buffers are still
        // freed below.
        if (number >= 0 && (cm || hs)) {
            CString key;
            key.Format("%ld", number);
            gxListModel& list = List();
            const int recordCol = ColumnOfRole(kind, ColumnRole::Record);
            for (int row = 0; row < list.GetItemCount(); ++row) {
                // Rows match by text against the number reformatted from the record, so a record
                // cell like "07" never matches 7.
                if (list.GetItemTextView(row, recordCol) != key.str())
                    continue;
                list.SetItemText(row, ColumnOfRole(kind, ColumnRole::Elapsed), elapsed);
                if (final)
                    list.SetItemText(row, ColumnOfRole(kind, ColumnRole::Line), line);
                // A client machine list updates only the first matching row; a host server list
                // updates every row with that record.
                if (cm)
                    break;
            }
        }
    }
    FreeResultBuffer(recordsText);
    FreeResultBuffer(resultText);
    // Only a final result lowers the running count; a dots message leaves it unchanged.
    if (final && m_nRunningCount > 0)  // one worker is done
        --m_nRunningCount;
    return TRUE;
}

CString CVeltrinAnalysis::GetElapsedTime(LPCTSTR qserverLog, LPCTSTR transaction, LPCTSTR clientId,
                                         LPCTSTR date, LPCTSTR time) {
    // Cleared first, so a failed lookup leaves no start line from an earlier one.
    _csLastQServerLine.Empty();
    CString path = JoinPath(m_csBaseFolder, qserverLog);
    Trace("Start CVeltrinView::GetElapsedTime");
    ShowRecordCount(0);
    auto empty = [](LPCTSTR s) { return !s || !*s; };
    if (empty(qserverLog) || empty(transaction) || empty(clientId) || empty(date) || empty(time)) {
        Trace("Abort CVeltrinView::GetElapsedTime");
        return "N/A";
    }
    if (MarksMissingServer(path)) {
        CString text;
        text.Format("This file is not available!\r\n%s", (LPCTSTR)path);
        m_pHost->MessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        m_pHost->PostToMainWindow(WM_LOGNOTAVAILABLE, 0, 0);
        return "N/A";
    }
    m_pHost->BeginWaitCursor();
    CString line;
    const char* openFailure = nullptr;
    // This scan expands tabs and shows the line count at every 1000th line; it has no stop flag.
    CString elapsed = ScanForElapsed(
        path, clientId, transaction, date, time, nullptr, true, line,
        [&](long number) {
            if (number % 1000 == 0)
                ShowRecordCount((int32_t)number);
        },
        &openFailure);
    m_pHost->EndWaitCursor();
    if (openFailure) {  // gone or unreadable since it was loaded
        m_pHost->MessageBox(
            FormatString("The log cannot be read:\r\n%s\r\n%s", (LPCTSTR)path, openFailure).c_str(),
            MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        Trace("Abort CVeltrinView::GetElapsedTime");
        return "N/A";
    }
    if (!line.IsEmpty())
        _csLastQServerLine = line;
    Trace("End CVeltrinView::GetElapsedTime");
    return elapsed.IsEmpty() ? CString("N/A") : elapsed;
}

LRESULT CVeltrinAnalysis::OnStopWorkerThreads(WPARAM, LPARAM) {
    WaitForAllWorkerSlots();
    g_nRunningWorkers = 0;
    return 0;
}

void CVeltrinAnalysis::StopWorkerThreads() {
    m_bStopWorkers = true;
    // The flag is set before the wait, so running workers end at their next line rather than
    // reading to the end.
    OnStopWorkerThreads(0, 0);
}

CString CVeltrinAnalysis::ServerTransaction(LPCTSTR transaction) {
    CString text(transaction ? transaction : "");
    // e.g. "ABC : x" gives "ABC"; text without " : " comes back whole.
    const int at = text.Find(" : ");
    return at >= 0 ? text.Left(at) : text;
}
