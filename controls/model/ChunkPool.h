// Memory for the long-lived chunks of a large list (its rows, their cells, its order table), taken from
// slabs that are given back only all at once.
//
// On a virtual machine each 4 KiB page a list writes first costs a fault that the hypervisor handles:
// about 20 us under load, i.e. seconds for a list of a few hundred MiB, against a tenth of a second for
// the copies themselves. Where the kernel maps huge pages on request, the slabs after the first are
// aligned 2 MiB mappings that ask for them (one fault per 2 MiB). Either way, once the first slab is
// full the next one's pages are mapped in by a thread of the pool's own while the one before is
// filled, so the faults, the kernel's clearing and its compacting are not on the filling thread. The
// first slab is plain memory, so a short list costs only the pages it touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/model/PagePrefaulter.h"

// Whether large chunks ask for huge pages: VELTRIN_HUGE_PAGES=0 or 1 when set (to measure both on a
// machine), else when the kernel's transparent huge pages are on ("always" or "madvise").
bool HugePagesByDefault();

// A block of memory of its own. One of whole huge pages is a mapping of its own (asking for huge pages
// when told to), which starts cleared and is mapped in as it is used; a smaller one comes from the heap
// and is not cleared.
class CLargeBlock {
public:
    CLargeBlock() = default;
    CLargeBlock(size_t nBytes, bool hugePages);
    ~CLargeBlock() { Free(); }
    CLargeBlock(CLargeBlock&& other) noexcept { *this = std::move(other); }
    CLargeBlock& operator=(CLargeBlock&& other) noexcept;
    CLargeBlock(const CLargeBlock&) = delete;
    CLargeBlock& operator=(const CLargeBlock&) = delete;

    char* data() const { return m_p; }
    size_t size() const { return m_nBytes; }
    // A mapping of its own (its bytes started cleared, unless it came from LargeBlockCache).
    bool Mapped() const { return m_mapped; }
    bool HugePages() const { return m_huge; }

private:
    void Free();
    char* m_p = nullptr;
    size_t m_nBytes = 0;
    bool m_mapped = false;
    bool m_huge = false;  // asked for huge pages
};

// Mapped blocks given back by the passes and lists that used them (row slabs, read-ahead regions, report
// writers' buffers), kept for the next pass to take instead of fresh memory: their pages are mapped in
// already, so a pass after another makes the kernel clear and map no new pages for them. At most kMaxBytes
// are kept; a kept block's pages are the kernel's to take back under memory pressure (MADV_FREE), after
// which they come back as fresh cleared pages when written. A block taken from here is not cleared.
// VELTRIN_BLOCK_CACHE=0 keeps nothing (to measure both).
namespace LargeBlockCache {
constexpr size_t kMaxBytes = size_t(512) << 20;
// A kept block of exactly nBytes and the same page kind, else a new one (CLargeBlock(nBytes, hugePages)).
CLargeBlock Take(size_t nBytes, bool hugePages);
// Keeps a mapped block when the bound allows (the block is then empty); else it stays the caller's.
void Give(CLargeBlock&& block);
// Gives every kept block back to the system.
void Clear();
// The bytes kept.
size_t Bytes();
// How many blocks of exactly nBytes and the page kind are kept.
size_t Held(size_t nBytes, bool hugePages);
}  // namespace LargeBlockCache

class CChunkPool {
public:
    static constexpr size_t kHugePage = size_t(1) << 21;
    // The first slab is plain; the later ones are large enough that the one being made ahead covers
    // a while of filling, should its thread wait for a core or for the kernel's compacting.
    static constexpr size_t kFirstSlabBytes = kHugePage;
    static constexpr size_t kSlabBytes = 2 * kHugePage;
    static constexpr size_t kAlign = 64;

    explicit CChunkPool(bool hugePages = HugePagesByDefault()) : m_huge(hugePages) {}
    ~CChunkPool() { Clear(); }
    CChunkPool(const CChunkPool&) = delete;
    CChunkPool& operator=(const CChunkPool&) = delete;

    // nBytes of memory aligned to kAlign, not cleared, valid until Clear. A request larger than half a
    // slab gets a slab of its own.
    char* Take(size_t nBytes);
    // Gives every slab back.
    void Clear();
    // The bytes of all slabs (the spare slab not counted).
    size_t SlabBytes() const { return m_nSlabBytes; }
    bool HugePages() const { return m_huge; }
    void swap(CChunkPool& other) noexcept;

private:
    void NewSlab(size_t nBytes);

    bool m_huge;
    std::vector<CLargeBlock> m_slabs;
    char* m_pTail = nullptr;
    char* m_pEnd = nullptr;
    size_t m_nSlabBytes = 0;
    // The next slab, its pages being mapped in.
    CLargeBlock m_spare;
    uint64_t m_spareTicket = 0;
    // Last, so that it has stopped before the slabs it is handed go.
    std::unique_ptr<CPagePrefaulter> m_prefaulter = std::make_unique<CPagePrefaulter>();
};
