#include "controls/model/ChunkPool.h"

#include <sys/mman.h>

#include "controls/model/HelperThread.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <utility>

bool HugePagesByDefault() {
    static const bool on = [] {
        if (const char* env = std::getenv("VELTRIN_HUGE_PAGES"); env && (*env == '0' || *env == '1'))
            return *env == '1';
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        std::getline(in, modes);
        return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
    }();
    return on;
}

CLargeBlock::CLargeBlock(size_t nBytes, bool hugePages) : m_nBytes(nBytes) {
    constexpr size_t kHuge = CChunkPool::kHugePage;
    if (nBytes >= kHuge && nBytes % kHuge == 0) {
#ifdef MADV_HUGEPAGE
        if (hugePages) {
            // Aligned to a huge page: a mapping one huge page larger, cut down at both ends.
            void* raw =
                ::mmap(nullptr, nBytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (raw != MAP_FAILED) {
                const uintptr_t start = (uintptr_t)raw;
                const uintptr_t aligned = (start + kHuge - 1) & ~(uintptr_t)(kHuge - 1);
                if (aligned > start)
                    ::munmap(raw, aligned - start);
                if (const uintptr_t end = start + nBytes + kHuge; end > aligned + nBytes)
                    ::munmap((void*)(aligned + nBytes), end - (aligned + nBytes));
                ::madvise((void*)aligned, nBytes, MADV_HUGEPAGE);  // refused: plain pages, still sound
                m_p = (char*)aligned;
                m_mapped = true;
                m_huge = true;
                return;
            }
        }
#else
        (void)hugePages;
#endif
        // Without huge pages a mapping of its own all the same: cleared, and mapped in as it is used.
        void* raw = ::mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            m_p = (char*)raw;
            m_mapped = true;
            return;
        }
    }
    m_p = static_cast<char*>(::operator new(nBytes));
}

CLargeBlock& CLargeBlock::operator=(CLargeBlock&& other) noexcept {
    if (this != &other) {
        Free();
        m_p = std::exchange(other.m_p, nullptr);
        m_nBytes = std::exchange(other.m_nBytes, 0);
        m_mapped = std::exchange(other.m_mapped, false);
        m_huge = std::exchange(other.m_huge, false);
    }
    return *this;
}

void CLargeBlock::Free() {
    if (!m_p)
        return;
    if (m_mapped)
        ::munmap(m_p, m_nBytes);
    else
        ::operator delete(m_p);
    m_p = nullptr;
    m_nBytes = 0;
    m_mapped = false;
    m_huge = false;
}

namespace {
struct KeptBlocks {
    std::mutex mutex;
    std::vector<CLargeBlock> blocks;
    size_t bytes = 0;
};
KeptBlocks& Kept() {
    static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may be given back at exit
    return *kept;
}
bool CacheWanted() {
    static const bool on = HelperWanted("VELTRIN_BLOCK_CACHE");
    return on;
}
}  // namespace

CLargeBlock LargeBlockCache::Take(size_t nBytes, bool hugePages) {
    if (CacheWanted()) {
        KeptBlocks& kept = Kept();
        std::lock_guard lock(kept.mutex);
        // The block given back last first: its pages are the likeliest to be in place still.
        for (size_t i = kept.blocks.size(); i-- > 0;) {
            CLargeBlock& b = kept.blocks[i];
            if (b.size() == nBytes && b.HugePages() == hugePages) {
                CLargeBlock taken = std::move(b);
                kept.blocks.erase(kept.blocks.begin() + (long)i);
                kept.bytes -= nBytes;
                return taken;
            }
        }
    }
    return CLargeBlock(nBytes, hugePages);
}

void LargeBlockCache::Give(CLargeBlock&& block) {
    if (!CacheWanted() || !block.Mapped())
        return;
    KeptBlocks& kept = Kept();
    {
        std::lock_guard lock(kept.mutex);
        if (kept.bytes + block.size() > kMaxBytes)
            return;
        kept.bytes += block.size();
    }
#ifdef MADV_FREE
    ::madvise(block.data(), block.size(), MADV_FREE);  // refused: the pages stay until the block is taken
#endif
    std::lock_guard lock(kept.mutex);
    kept.blocks.push_back(std::move(block));
}

void LargeBlockCache::Clear() {
    std::vector<CLargeBlock> blocks;
    KeptBlocks& kept = Kept();
    {
        std::lock_guard lock(kept.mutex);
        blocks.swap(kept.blocks);
        kept.bytes = 0;
    }
}

size_t LargeBlockCache::Held(size_t nBytes, bool hugePages) {
    KeptBlocks& kept = Kept();
    std::lock_guard lock(kept.mutex);
    size_t n = 0;
    for (const CLargeBlock& b : kept.blocks)
        n += b.size() == nBytes && b.HugePages() == hugePages;
    return n;
}

size_t LargeBlockCache::Bytes() {
    KeptBlocks& kept = Kept();
    std::lock_guard lock(kept.mutex);
    return kept.bytes;
}

char* CChunkPool::Take(size_t nBytes) {
    nBytes = (nBytes + kAlign - 1) & ~(kAlign - 1);
    if (nBytes > kSlabBytes / 2) {
        // A slab of its own, whole huge pages; the current slab stays the one to fill.
        const size_t size = (nBytes + kHugePage - 1) & ~(kHugePage - 1);
        m_slabs.push_back(LargeBlockCache::Take(size, m_huge));
        m_nSlabBytes += size;
        return m_slabs.back().data();
    }
    if (nBytes > (size_t)(m_pEnd - m_pTail) || !m_pTail)
        NewSlab(m_slabs.empty() && nBytes <= kFirstSlabBytes ? kFirstSlabBytes : kSlabBytes);
    char* p = m_pTail;
    m_pTail += nBytes;
    return p;
}

void CChunkPool::NewSlab(size_t nBytes) {
    static const bool ahead = HelperWanted("VELTRIN_PREFAULT");
    if (m_slabs.empty()) {
        m_slabs.emplace_back(nBytes, false);
    } else if (!ahead) {
        m_slabs.push_back(LargeBlockCache::Take(nBytes, m_huge));  // its pages faulted in as they are filled
    } else {
        // A pool that has filled a slab fills the next one too: the thread makes it and maps its pages
        // in meanwhile, so the faults (with huge pages, the kernel's clearing and compacting) are not on
        // this thread, nor the mapping, which would wait for the address space while the thread holds it.
        if (m_spareTicket) {
            m_prefaulter->Wait(m_spareTicket);
            m_spareTicket = 0;
        }
        if (m_spare.data())
            m_slabs.push_back(std::move(m_spare));
        else
            m_slabs.push_back(LargeBlockCache::Take(nBytes, m_huge));  // the thread found no memory: this says so
        m_spareTicket = m_prefaulter->Post([this, huge = m_huge] {
            try {
                // A slab a closed list gave back has its pages in place: mapping them in costs little.
                CLargeBlock block = LargeBlockCache::Take(kSlabBytes, huge);
                // A huge page at a time, so the address space is held for one page's making only.
                const size_t step = huge ? kHugePage : kSlabBytes;
                for (size_t at = 0; at < kSlabBytes; at += step)
                    CPagePrefaulter::Populate(block.data() + at, step);
                m_spare = std::move(block);
            } catch (...) {
            }
        });
    }
    m_nSlabBytes += nBytes;
    m_pTail = m_slabs.back().data();
    m_pEnd = m_pTail + nBytes;
}

void CChunkPool::Clear() {
    m_prefaulter->WaitAll();  // before the slab it may be making goes
    m_spareTicket = 0;
    // The slabs are kept for the next list or pass to fill (the first, plain one is freed).
    for (CLargeBlock& slab : m_slabs)
        LargeBlockCache::Give(std::move(slab));
    std::vector<CLargeBlock>().swap(m_slabs);
    LargeBlockCache::Give(std::move(m_spare));
    m_spare = CLargeBlock();
    m_pTail = m_pEnd = nullptr;
    m_nSlabBytes = 0;
}

void CChunkPool::swap(CChunkPool& other) noexcept {
    // A slab in the making is written into its own pool.
    m_prefaulter->WaitAll();
    other.m_prefaulter->WaitAll();
    std::swap(m_huge, other.m_huge);
    m_slabs.swap(other.m_slabs);
    std::swap(m_pTail, other.m_pTail);
    std::swap(m_pEnd, other.m_pEnd);
    std::swap(m_nSlabBytes, other.m_nSlabBytes);
    std::swap(m_spare, other.m_spare);
    std::swap(m_spareTicket, other.m_spareTicket);
    m_prefaulter.swap(other.m_prefaulter);
}
