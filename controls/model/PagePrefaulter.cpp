/*
 * Runs queued jobs, such as the page population Request queues, one at a time on a helper thread
 * that the first Post starts. Each job gets the next ticket, and Run counts the jobs it has
 * finished in queue order, so a ticket is done once that count reaches it.
 */
#include "controls/model/PagePrefaulter.h"

#include "controls/model/HelperThread.h"

#include <atomic>
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

// A prefaulter that was never posted to has no thread to stop.
CPagePrefaulter::~CPagePrefaulter() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

uint64_t CPagePrefaulter::Request(void* p, size_t nBytes) {
    return Post([p, nBytes] { Populate(p, nBytes); });
}

uint64_t CPagePrefaulter::Post(std::function<void()> job) {
    uint64_t ticket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] {
                SetHelperThreadPolicy();
                Run();
            });
        m_queue.push_back(std::move(job));
        // Tickets start at 1 and rise by one per job, in the order Run takes them, so Wait only
        // compares against the single done count.
        ticket = ++m_requested;
    }
    m_changed.notify_all();
    return ticket;
}

void CPagePrefaulter::Wait(uint64_t ticket) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done >= ticket; });
}

void CPagePrefaulter::WaitAll() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Jobs posted after this call are not waited for.
    const uint64_t last = m_requested;
    m_changed.wait(lock, [&] { return m_done >= last; });
}

void CPagePrefaulter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Work in hand is finished before stopping: its owner may be waiting for it.
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // The queue can only be empty here when stopping, since otherwise the wait returns only
        // with work queued.
        if (m_queue.empty())
            return;
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        // The lock is let go while the job runs, so Post and Wait are not held up by it.
        lock.unlock();
        job();
        lock.lock();
        ++m_done;
        m_changed.notify_all();
    }
}

void CPagePrefaulter::Populate(void* p, size_t nBytes) {
    static const uintptr_t page = (uintptr_t)::sysconf(_SC_PAGESIZE);
    // Only whole pages inside the block are touched: with 4096-byte pages, p = 0x1010 and nBytes =
    // 0x3000 give first 0x2000 and end 0x4000, two pages. A block holding no whole page is
    // skipped.
    const uintptr_t first = ((uintptr_t)p + page - 1) & ~(page - 1);
    const uintptr_t end = ((uintptr_t)p + nBytes) & ~(page - 1);
    if (end <= first)
        return;
#ifdef MADV_POPULATE_WRITE
    // A kernel without the call refuses it as unknown; from then on the pages are touched instead.
    static std::atomic<bool> unknown = false;
    if (!unknown.load(std::memory_order_relaxed)) {
        if (::madvise((void*)first, end - first, MADV_POPULATE_WRITE) == 0)
            return;
        // Any other failure falls back to touching the pages for this call only, and the call is
        // tried again next time.
        if (errno == EINVAL)
            unknown.store(true, std::memory_order_relaxed);
    }
#endif
    // Going through volatile keeps both the read and the write, and the write makes each page
    // mapped for writing.
    for (uintptr_t at = first; at < end; at += page) {
        volatile char* byte = reinterpret_cast<volatile char*>(at);
        *byte = *byte;
    }
}
