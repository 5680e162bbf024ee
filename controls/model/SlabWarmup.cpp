/*
 * Keeps a cache of large blocks stocked ahead of a pass. Requests record how many blocks of each
 * size the cache is to hold, and one helper thread, started by the first request, maps and
 * populates blocks one at a time. It hands them to LargeBlockCache until each target is met or it
 * is halted or stopped. Wait blocks until no target is left and the thread is idle.
 */
#include "controls/model/SlabWarmup.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "controls/model/ChunkPool.h"
#include "controls/model/HelperThread.h"

namespace {
class Warmer {
public:
    ~Warmer() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void Prepare(size_t blockBytes, size_t count) {
        {
            std::lock_guard lock(m_mutex);
            // Repeated requests for one size keep the larger count rather than adding them up. A
            // request after Halt clears the halt, so warming goes on.
            size_t& target = m_targets[blockBytes];
            target = std::max(target, count);
            m_halt = false;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_changed.notify_all();
    }
    // Only clears the targets and makes the thread stop after the block in hand; it wakes no one.
    void Halt() {
        std::lock_guard lock(m_mutex);
        m_targets.clear();
        m_halt = true;
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || (m_targets.empty() && !m_busy); });
    }

private:
    void Run() {
        SetHelperThreadPolicy();
        const bool huge = HugePagesByDefault();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || !m_targets.empty(); });
            if (m_stop)
                return;
            // The map is ordered by size, so the smallest size left is warmed first. Its entry is
            // removed before the work, so a later Prepare for that size queues it again.
            const auto [size, target] = *m_targets.begin();
            m_targets.erase(m_targets.begin());
            m_busy = true;
            lock.unlock();
            // One block at a time, so a pass that starts meanwhile takes each as soon as it is ready.
            for (size_t kept = LargeBlockCache::Held(size, huge); kept < target; ++kept) {
                try {
                    CLargeBlock block(size, huge);
                    if (!block.Mapped())
                        break;
                    // With huge pages each huge page gets its own Populate call; otherwise the
                    // whole block takes one.
                    const size_t step = huge ? CChunkPool::kHugePage : size;
                    for (size_t at = 0; at < size; at += step)
                        CPagePrefaulter::Populate(block.data() + at, step);
                    LargeBlockCache::Give(std::move(block));
                    if (block.data())
                        break;  // the cache is full: the block goes, and so would the next
                } catch (...) {
                    // A failure while making the block ends the warming of this size but not the
                    // thread.
                    break;
                }
                // Checked between blocks, so Halt or the destructor waits for at most one block.
                std::lock_guard stop(m_mutex);
                if (m_stop || m_halt)
                    break;
            }
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<size_t, size_t> m_targets;  // blocks of each size the cache is to hold
    bool m_busy = false;
    bool m_stop = false;
    bool m_halt = false;  // the blocks asked for are no longer wanted
    std::thread m_thread;
};

// Made on first use and destroyed at exit, when its destructor stops and joins the thread.
Warmer& TheWarmer() {
    static Warmer warmer;
    return warmer;
}
}  // namespace

size_t RowSlabWarmup::BytesForLog(uint64_t logBytes) {
    // 18 percent of the log, counted per whole 100 bytes and capped at half of kMaxBytes: a
    // 1,000,000,000-byte log asks for 180,000,000 bytes, and a log under 100 bytes asks for none.
    const uint64_t bytes = logBytes / 100 * 18;
    return (size_t)std::min<uint64_t>(bytes, LargeBlockCache::kMaxBytes / 2);
}

namespace {
bool WarmupWanted() {
    // Asked once and kept for the rest of the program.
    static const bool wanted = HelperWanted("VELTRIN_SLAB_WARMUP");
    return wanted;
}
}  // namespace

void RowSlabWarmup::Prepare(size_t nBytes) {
    // Rounds up to whole slabs: bytes worth 2.5 slabs ask for 3 blocks.
    PrepareBlocks(CChunkPool::kSlabBytes, (nBytes + CChunkPool::kSlabBytes - 1) / CChunkPool::kSlabBytes);
}

void RowSlabWarmup::PrepareBlocks(size_t blockBytes, size_t count) {
    // Whole huge pages only: a smaller block is not a mapping of its own, and the cache keeps none.
    if (WarmupWanted() && count > 0 && blockBytes >= CChunkPool::kHugePage &&
        blockBytes % CChunkPool::kHugePage == 0)
        TheWarmer().Prepare(blockBytes, count);
}

void RowSlabWarmup::Halt() {
    TheWarmer().Halt();
}

void RowSlabWarmup::Wait() {
    TheWarmer().Wait();
}
