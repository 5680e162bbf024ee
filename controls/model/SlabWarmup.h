// Row slabs made ready before a pass that is about to come: a list's first slabs otherwise are fresh
// memory, which the kernel clears page by page while the pass fills them (on this kind of virtual
// machine about 0.5 GB/s, a tenth of a second and more for a large log's rows). Asked for when the user
// opens a log's menu, the slabs are made on a thread of their own while the menu stands (only then:
// the menu's closing halts it, and the pass's own pool makes the rest as before), and kept in
// LargeBlockCache for the list that fills next; the cache's bound and its giving back of pages under
// memory pressure hold for them as for any kept block. VELTRIN_SLAB_WARMUP=0 makes none (to measure both).
#pragma once

#include <cstddef>
#include <cstdint>

namespace RowSlabWarmup {
// The slab bytes a log's longest list of rows may take: its itemize points at a third of its lines with
// 24 bytes a row, some 0.18 of the log's bytes; capped at half the cache's bound.
size_t BytesForLog(uint64_t logBytes);
// Has the cache hold at least nBytes of row slabs (those kept already count), made on the warm-up's
// thread. A call while one runs raises its target. Returns at once.
void Prepare(size_t nBytes);
// The same for `count` blocks of blockBytes (whole huge pages), such as a report writer's buffers.
void PrepareBlocks(size_t blockBytes, size_t count);
// Stops making blocks (after the one in hand): the moment that gave time for them is over, and the
// work they stand for begins, which the thread would only slow down on a machine of few cores.
void Halt();
// Waits until the thread has done what it was asked.
void Wait();
}  // namespace RowSlabWarmup
