#include "controls/model/SlabWarmup.h"

#include <algorithm>
#include <condition_variable>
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
    void Prepare(size_t slabs) {
        {
            std::lock_guard lock(m_mutex);
            m_target = std::max(m_target, slabs);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || (m_target == 0 && !m_busy); });
    }

private:
    void Run() {
        SetHelperThreadPolicy();
        const bool huge = HugePagesByDefault();
        constexpr size_t kSlab = CChunkPool::kSlabBytes;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || m_target > 0; });
            if (m_stop)
                return;
            const size_t target = std::exchange(m_target, 0);
            m_busy = true;
            lock.unlock();
            // One slab at a time, so a pass that starts meanwhile takes each as soon as it is ready.
            for (size_t kept = LargeBlockCache::Held(kSlab, huge); kept < target; ++kept) {
                try {
                    CLargeBlock block(kSlab, huge);
                    if (!block.Mapped())
                        break;
                    const size_t step = huge ? CChunkPool::kHugePage : kSlab;
                    for (size_t at = 0; at < kSlab; at += step)
                        CPagePrefaulter::Populate(block.data() + at, step);
                    LargeBlockCache::Give(std::move(block));
                    if (block.data())
                        break;  // the cache is full: the block goes, and so would the next
                } catch (...) {
                    break;
                }
                std::lock_guard stop(m_mutex);
                if (m_stop)
                    break;
            }
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_target = 0;  // slabs the cache is to hold
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

Warmer& TheWarmer() {
    static Warmer warmer;
    return warmer;
}
}  // namespace

size_t RowSlabWarmup::BytesForLog(uint64_t logBytes) {
    const uint64_t bytes = logBytes / 100 * 18;
    return (size_t)std::min<uint64_t>(bytes, LargeBlockCache::kMaxBytes / 2);
}

void RowSlabWarmup::Prepare(size_t nBytes) {
    static const bool wanted = HelperWanted("VELTRIN_SLAB_WARMUP");
    const size_t slabs = (nBytes + CChunkPool::kSlabBytes - 1) / CChunkPool::kSlabBytes;
    if (wanted && slabs > 0)
        TheWarmer().Prepare(slabs);
}

void RowSlabWarmup::Wait() {
    TheWarmer().Wait();
}
