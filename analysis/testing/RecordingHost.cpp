/*
 * Implements the recording test host. Each call into the engine's host interface is appended to a
 * vector, dialogs and questions take their answers from scripted queues in order, and profile
 * values live in a string map. Wait objects route progress calls to OnProgress, where a chosen
 * call can deliver a queued post or cancel the pass. Workers run inline or on std::thread. A send
 * from another thread parks a PendingSend on the sender's stack in m_sends and blocks on m_changed
 * until the constructing thread handles it or CloseView releases it. m_mutex guards the send
 * queue, the worker counts and each Worker's ended flag.
 */
#include "analysis/testing/RecordingHost.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/base/MessageBox.h"

// One wait dialog: it counts itself in m_waitOpen from construction until its first Close, and the
// destructor closes it, so a dialog dropped without Close still counts down exactly once.
class CRecordingHost::Wait : public IAnalysisWait {
public:
    Wait(CRecordingHost& host, BOOL* continueFlag) : m_host(host), m_continue(continueFlag) {
        ++m_host.m_waitOpen;
    }
    ~Wait() override { Close(); }
    void SetMessageText(LPCTSTR text) override {
        m_text = text;
        m_host.m_waitTexts.push_back(text);
    }
    // A closed dialog records nothing and reports stop; otherwise the flag is read after
    // OnProgress, so a cancel made at this very call is already reported.
    BOOL SetProgress(int32_t done) override {
        if (m_closed)
            return FALSE;
        m_host.OnProgress(*this, done);
        return *m_continue ? TRUE : FALSE;
    }
    void SetTotal(int32_t total) override { m_host.m_waitTotal = total; }
    void Close() override {
        if (m_closed)
            return;
        m_closed = true;
        --m_host.m_waitOpen;
    }
    // Clears the pass's continue flag and closes, so this call and every later SetProgress return
    // FALSE.
    void Cancel() {
        m_text = "CANCELLED";
        *m_continue = FALSE;
        Close();
    }
    const CString& Text() const { return m_text; }

private:
    CRecordingHost& m_host;
    BOOL* m_continue;
    CString m_text;
    bool m_closed = false;
};

// Joining in the destructor keeps a running thread from being destroyed while joinable, which ends
// the program, and keeps the run lambda's pointer to this worker valid until the body has
// finished.
class CRecordingHost::Worker : public IAnalysisWorker {
public:
    ~Worker() override {
        if (m_thread.joinable())
            m_thread.join();
    }
    std::thread m_thread;
    bool m_ended = false;  // under the host's m_mutex
};

CRecordingHost::CRecordingHost() : m_viewThread(std::this_thread::get_id()) {}

CRecordingHost::~CRecordingHost() {
    // Nothing may stay blocked in a send to a host that is gone.
    CloseView();
}

std::unique_ptr<IAnalysisWait> CRecordingHost::OpenWaitDialog(BOOL* continueFlag, int32_t total) {
    ++m_waitOpened;
    m_waitTotal = total;
    return std::make_unique<Wait>(*this, continueFlag);
}

// n counts every progress call of every dialog since the last ClearRecords, from 1: with
// DeliverAtProgress(3) the third call removes the oldest queued post and delivers it, and a cancel
// at the same n comes after that delivery.
void CRecordingHost::OnProgress(Wait& wait, int32_t done) {
    m_progress.push_back({done, wait.Text(), m_waitTotal});
    int n = (int)m_progress.size();
    if (n == m_deliverAt && !m_queue.empty()) {
        Posted p = m_queue.front();
        m_queue.erase(m_queue.begin());
        if (m_deliver)
            m_deliver(p);
    }
    if (n == m_cancelAt)
        wait.Cancel();
}

// Scripted answers are used once each, in order; once they run out, every box gets
// DefaultMessageBoxAnswer for its type.
int CRecordingHost::MessageBox(LPCTSTR text, UINT type) {
    m_boxes.push_back({text, type});
    if (m_nextAnswer < m_answers.size())
        return m_answers[m_nextAnswer++];
    return DefaultMessageBoxAnswer(type);
}

int CRecordingHost::QueryTruncateHistogram(LPCTSTR recordNumber, CString& countText) {
    // The question is recorded with the count text as the engine offered it, before an answer
    // changes it; only IDOK with text typed replaces that text.
    m_truncateQuestions.push_back({recordNumber, countText});
    if (m_nextTruncateAnswer >= m_truncateAnswers.size())
        return IDOK;
    const auto& answer = m_truncateAnswers[m_nextTruncateAnswer++];
    if (answer.first == IDOK && !answer.second.IsEmpty())
        countText = answer.second;
    return answer.first;
}

// A null section or entry counts as empty, so (null, "x") and ("", "x") share one value; the
// newline keeps section and entry apart.
std::string CRecordingHost::Key(LPCTSTR section, LPCTSTR entry) {
    return std::string(section ? section : "") + "\n" + (entry ? entry : "");
}

int CRecordingHost::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    auto it = m_profile.find(Key(section, entry));
    // A stored value that is not a number reads as 0 through atoi, not as the default.
    return it == m_profile.end() ? defaultValue : std::atoi(it->second);
}

CString CRecordingHost::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    auto it = m_profile.find(Key(section, entry));
    return it == m_profile.end() ? CString(defaultValue) : it->second;
}

BOOL CRecordingHost::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    m_profile[Key(section, entry)].Format("%d", value);
    return TRUE;
}

BOOL CRecordingHost::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    m_profile[Key(section, entry)] = value;
    return TRUE;
}

// Posts go both to the permanent log and to the delivery queue, which DeliverAll and
// DeliverAtProgress consume.
BOOL CRecordingHost::PostToView(UINT message, WPARAM wParam, LPARAM lParam) {
    Posted p{false, message, wParam, lParam};
    m_postedLog.push_back(p);
    m_queue.push_back(p);
    return TRUE;
}

BOOL CRecordingHost::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    Posted p{true, message, wParam, lParam};
    m_postedLog.push_back(p);
    m_queue.push_back(p);
    return TRUE;
}

int CRecordingHost::DeliverAll() {
    int n = 0;
    // The queue is checked anew on each turn, so a message the deliverer posts while handling
    // another is delivered and counted in the same call.
    while (!m_queue.empty()) {
        Posted p = m_queue.front();
        m_queue.erase(m_queue.begin());
        if (m_deliver)
            m_deliver(p);
        ++n;
    }
    return n;
}

std::vector<std::vector<std::string>> CRecordingHost::Rows() const {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < m_list.GetItemCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            cells.push_back(m_list.GetItemText(r, c).str());
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Only the records and the post queue are cleared; scripted answers and their positions, counters,
// profile values and worker state stay. The progress log restarts, so CancelAtProgress and
// DeliverAtProgress count from here.
void CRecordingHost::ClearRecords() {
    m_boxes.clear();
    m_padTexts.clear();
    m_statusTexts.clear();
    m_recordsTexts.clear();
    m_logNameTexts.clear();
    m_traces.clear();
    m_waitTexts.clear();
    m_postedLog.clear();
    m_queue.clear();
    m_progress.clear();
    m_fileCalls.clear();
    m_openCalls.clear();
    m_treeSelections.clear();
    m_timerCalls.clear();
    m_sentLog.clear();
    m_truncateQuestions.clear();
    m_redraws.clear();
}

BOOL CRecordingHost::ChooseCsvFile(LPCTSTR initialFolder, CString& path) {
    // The path passed in is recorded as the proposed name; an unscripted or cancelled dialog
    // leaves it unchanged.
    m_fileCalls.push_back({initialFolder, path});
    if (m_nextFileAnswer >= m_fileAnswers.size())
        return FALSE;
    const auto& answer = m_fileAnswers[m_nextFileAnswer++];
    if (!answer.first)
        return FALSE;
    path = answer.second;
    return TRUE;
}

BOOL CRecordingHost::OpenWithAssociatedApp(LPCTSTR path, BOOL wait) {
    m_openCalls.push_back({path, wait});
    return m_openResult;
}

std::unique_ptr<IAnalysisWorker> CRecordingHost::StartWorker(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_started counts successful starts only, so once a start fails every later one fails
        // too: with FailWorkerStartsFrom(3), starts 1 and 2 succeed, the third sees 2 + 1 >= 3,
        // and m_started stays 2.
        if (m_failStartsFrom > 0 && m_started + 1 >= m_failStartsFrom)
            return nullptr;
        // The worker counts as unfinished before its body can run, so a waiter never sees zero
        // between the start and the body's end.
        ++m_started;
        ++m_unfinished;
        m_peak = std::max(m_peak, m_unfinished);
    }
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    // The body runs unlocked; the end marks the worker and lowers the count under m_mutex, then
    // wakes every waiter.
    auto run = [this, w, body = std::move(body)] {
        body();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_unfinished;
            w->m_ended = true;
        }
        m_changed.notify_all();
    };
    // Inline, the body runs on the caller's thread before StartWorker returns, so the worker has
    // already ended when it is returned.
    if (m_workerMode == SynchronousWorkers) {
        run();
        return worker;
    }
    // std::thread throws when no thread can start; the counts are taken back and the caller gets
    // null, as with a scripted failure.
    try {
        w->m_thread = std::thread(std::move(run));
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_started;
        --m_unfinished;
        return nullptr;
    }
    return worker;
}

void CRecordingHost::WaitForWorkers(IAnalysisWorker* const* workers, int count) {
    auto allEnded = [&] {
        for (int i = 0; i < count; ++i)
            if (workers[i] && !static_cast<Worker*>(workers[i])->m_ended)
                return false;
        return true;
    };
    // Pending sends are handled before leaving, even once all workers have ended, and with the
    // lock released since HandleSends takes m_mutex itself. Null entries, such as failed starts,
    // count as ended.
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return allEnded() || !m_sends.empty(); });
        if (m_sends.empty())
            break;
        lock.unlock();
        HandleSends();
    }
    for (int i = 0; i < count; ++i)
        if (auto* w = static_cast<Worker*>(workers[i]); w && w->m_thread.joinable())
            w->m_thread.join();
}

void CRecordingHost::WaitForAnyWorker(IAnalysisWorker* const* workers, int count, DWORD milliseconds) {
    auto anyEnded = [&] {
        for (int i = 0; i < count; ++i)
            if (workers[i] && static_cast<Worker*>(workers[i])->m_ended)
                return true;
        return false;
    };
    // The deadline is fixed once, so handling sends does not extend the total wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_until(lock, until, [&] { return anyEnded() || !m_sends.empty(); }))
            return;
        if (m_sends.empty())
            return;
        lock.unlock();
        HandleSends();
    }
}

BOOL CRecordingHost::SendToView(UINT message, WPARAM wParam, LPARAM lParam) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_viewClosed) {
        ++m_sendsFailed;
        ++m_sendsAfterClose;
        return FALSE;
    }
    // On the view thread the deliverer is called directly with the lock released, since it may
    // call back into the host; a zero answer counts as a failed send.
    if (std::this_thread::get_id() == m_viewThread) {  // a send on the window's own thread is a call
        lock.unlock();
        if (DeliverSend(message, wParam, lParam))
            return TRUE;
        lock.lock();
        ++m_sendsFailed;
        return FALSE;
    }
    // From another thread the request lives on this stack frame; the wait ends only when
    // HandleSends or CloseView has set done under m_mutex, and neither touches the request
    // afterwards. A send released by CloseView is not handled and counts as failed.
    PendingSend send{message, wParam, lParam};
    m_sends.push_back(&send);
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return send.done; });
    if (!send.handled)
        ++m_sendsFailed;
    return send.handled ? TRUE : FALSE;
}

LRESULT CRecordingHost::DeliverSend(UINT message, WPARAM wParam, LPARAM lParam) {
    m_sentLog.push_back(message);
    // Without a deliverer the answer is 0, so the send counts as not taken.
    return m_deliver ? m_deliver(Posted{false, message, wParam, lParam}) : 0;
}

int CRecordingHost::HandleSends() {
    int n = 0;
    // Each send is taken off under the lock and delivered unlocked, so sends queued during a
    // delivery are handled in this same call.
    for (;;) {
        PendingSend* send;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_sends.empty())
                break;
            send = m_sends.front();
            m_sends.pop_front();
        }
        const bool taken = DeliverSend(send->message, send->wParam, send->lParam) != 0;
        {
            // done and handled are set under the lock, because the sender may return and free the
            // request once it sees done; send is not used after this block.
            std::lock_guard<std::mutex> lock(m_mutex);
            send->done = true;
            send->handled = taken;
        }
        m_changed.notify_all();
        ++n;
    }
    return n;
}

void CRecordingHost::PumpWaitingMessages() {
    ++m_pumpCalls;
    HandleSends();
}

// Each pending sender is released unhandled and counts its own failure; only sends made after this
// count in SendsAfterClose.
void CRecordingHost::CloseView() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_viewClosed = true;
        for (PendingSend* send : m_sends)
            send->done = true;
        m_sends.clear();
    }
    m_changed.notify_all();
}

BOOL CRecordingHost::WaitForSend() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_sends.empty() || m_unfinished == 0; });
    return m_sends.empty() ? FALSE : TRUE;
}

// Like WaitForWorkers, but over every started worker through m_unfinished; it joins no thread,
// which the Worker destructors do.
void CRecordingHost::WaitForAllWorkers() {
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_unfinished == 0 || !m_sends.empty(); });
        if (m_sends.empty())
            return;
        lock.unlock();
        HandleSends();
    }
}

// These counters change on worker threads, so each read takes m_mutex.
int CRecordingHost::WorkersStarted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}
int CRecordingHost::UnfinishedWorkers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unfinished;
}
int CRecordingHost::PeakWorkers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peak;
}
int CRecordingHost::SendsFailed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sendsFailed;
}
int CRecordingHost::SendsAfterClose() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sendsAfterClose;
}
