#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "controls/model/ChunkPool.h"
#include "controls/model/SlabWarmup.h"
#include "controls/model/gxListModel.h"

namespace {
struct Piece {
    char* p;
    size_t n;
    char fill;
};
}  // namespace

// Pieces of every size, with and without huge pages: each aligned, apart from the others, and still
// holding what was written into it once many slabs (and a slab of its own for a large piece) followed.
TEST(ChunkPool, PiecesStayApartAndKeepTheirBytesOverManySlabs) {
    for (bool huge : {false, true}) {
        SCOPED_TRACE(huge ? "huge pages" : "plain pages");
        CChunkPool pool(huge);
        std::vector<Piece> pieces;
        size_t total = 0;
        const size_t sizes[] = {1, 63, 64, 4096 * 24, CChunkPool::kFirstSlabBytes + 1, CChunkPool::kSlabBytes / 2,
                                CChunkPool::kSlabBytes / 2 + 1, 3 * CChunkPool::kHugePage + 5, 1 << 20};
        for (int round = 0; round < 3; ++round) {
            for (size_t n : sizes) {
                char* p = pool.Take(n);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ((uintptr_t)p % CChunkPool::kAlign, 0u) << n;
                const char fill = (char)('a' + pieces.size() % 26);
                std::memset(p, fill, n);
                pieces.push_back({p, n, fill});
                total += n;
            }
        }
        EXPECT_GE(pool.SlabBytes(), total);
        for (const Piece& piece : pieces) {
            ASSERT_EQ(piece.p[0], piece.fill);
            ASSERT_EQ(piece.p[piece.n - 1], piece.fill);
            ASSERT_EQ(std::string(piece.p, piece.n), std::string(piece.n, piece.fill));
        }
        pool.Clear();
        EXPECT_EQ(pool.SlabBytes(), 0u);
        char* again = pool.Take(10);
        std::memcpy(again, "0123456789", 10);
        EXPECT_EQ(std::string(again, 10), "0123456789");
    }
}

// A list past its first slabs and past the order table's first huge block, its first rows put at the
// top one by one (as a batch pass puts a log's rows above the earlier ones), the rest appended: every
// row where it belongs, after a clear as well.
TEST(ChunkPool, AListLargerThanItsFirstSlabsKeepsEveryRowInOrder) {
    const int n = 600000;  // rows 14 MB, order table 2.4 MB
    const int top = n / 10;
    auto second = [](int i) { return std::string(1 + i % 23, (char)('a' + i % 26)); };
    gxListModel list;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(list.SetLayout("T", "A|B|", "MCL_ALPHA|MCL_ALPHA|"), 2);
        for (int i = 0; i < n; ++i) {
            const std::string a = std::to_string(i), b = second(i);
            const std::string_view cells[2] = {a, b};
            ASSERT_GE(list.AddRow(i < top ? 0 : list.GetItemCount(), cells, 2), 0);
        }
        ASSERT_EQ(list.GetItemCount(), n);
        for (int r = 0; r < n; ++r) {
            const int i = r < top ? top - 1 - r : r;
            ASSERT_EQ(list.GetItemTextView(r, 0), std::to_string(i)) << "row " << r;
            ASSERT_EQ(list.GetItemTextView(r, 1), second(i)) << "row " << r;
        }
    }
}

// Blocks given back are taken again by the next user of the same size and page kind, within the bound;
// a pool's slabs, given back when it is cleared, serve the next pool; memory from the heap is never kept.
TEST(ChunkPool, BlocksGivenBackServeTheNextOfTheirSizeWithinTheBound) {
    LargeBlockCache::Clear();
    const size_t slab = CChunkPool::kSlabBytes;
    CLargeBlock first = LargeBlockCache::Take(slab, true);
    ASSERT_TRUE(first.Mapped());
    char* const kept = first.data();
    std::memset(kept, 'k', slab);
    LargeBlockCache::Give(std::move(first));
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(LargeBlockCache::Bytes(), slab);

    CLargeBlock otherSize = LargeBlockCache::Take(slab / 2, true);
    CLargeBlock otherKind = LargeBlockCache::Take(slab, false);
    EXPECT_NE(otherSize.data(), kept);
    EXPECT_NE(otherKind.data(), kept);
    CLargeBlock again = LargeBlockCache::Take(slab, true);
    EXPECT_EQ(again.data(), kept);
    EXPECT_EQ(LargeBlockCache::Bytes(), 0u);
    again.data()[0] = 'x';  // writable as any block
    EXPECT_EQ(again.data()[0], 'x');

    CLargeBlock heap(100, true);
    LargeBlockCache::Give(std::move(heap));
    EXPECT_NE(heap.data(), nullptr);
    EXPECT_EQ(LargeBlockCache::Bytes(), 0u);

    // Past the bound a block stays the caller's.
    std::vector<CLargeBlock> given;
    for (size_t bytes = 0; bytes + slab <= LargeBlockCache::kMaxBytes; bytes += slab) {
        given.push_back(CLargeBlock(slab, true));
        LargeBlockCache::Give(std::move(given.back()));
    }
    EXPECT_EQ(LargeBlockCache::Bytes(), LargeBlockCache::kMaxBytes / slab * slab);
    LargeBlockCache::Give(std::move(again));
    EXPECT_NE(again.data(), nullptr);
    LargeBlockCache::Clear();
    EXPECT_EQ(LargeBlockCache::Bytes(), 0u);

    {
        CChunkPool pool(true);
        for (int i = 0; i < 4; ++i)
            pool.Take(slab / 2 + 1);  // a slab of its own each
    }
    EXPECT_GE(LargeBlockCache::Bytes(), 4 * slab);
    {
        CChunkPool pool(true);
        for (int i = 0; i < 4; ++i)
            pool.Take(slab / 2 + 1);
        EXPECT_EQ(LargeBlockCache::Bytes(), 0u);
    }
    LargeBlockCache::Clear();
}

// Slabs made ready ahead are kept in the cache, counted with those kept already, and are the very blocks
// a list's pool then fills (of its slab size and page kind); the estimate for a log stays within the bound.
TEST(ChunkPool, SlabsMadeReadyAheadAreTheOnesTheNextListFills) {
    LargeBlockCache::Clear();
    const size_t slab = CChunkPool::kSlabBytes;
    const bool huge = HugePagesByDefault();
    RowSlabWarmup::Prepare(3 * slab - 1);
    RowSlabWarmup::Wait();
    EXPECT_EQ(LargeBlockCache::Held(slab, huge), 3u);
    RowSlabWarmup::Prepare(2 * slab);  // held already
    RowSlabWarmup::Wait();
    EXPECT_EQ(LargeBlockCache::Held(slab, huge), 3u);
    EXPECT_EQ(LargeBlockCache::Bytes(), 3 * slab);
    {
        CChunkPool pool(huge);
        pool.Take(CChunkPool::kFirstSlabBytes);  // the first, plain slab
        for (int i = 0; i < 3; ++i)
            std::memset(pool.Take(slab / 2), 1, slab / 2);  // into a kept slab
        EXPECT_LT(LargeBlockCache::Held(slab, huge), 3u);
    }
    LargeBlockCache::Clear();

    // Halted (the menu closed) long before a large target: it stops, and a later call starts again.
    RowSlabWarmup::Prepare(100 * slab);
    RowSlabWarmup::Halt();
    RowSlabWarmup::Wait();
    EXPECT_LT(LargeBlockCache::Held(slab, huge), 100u);
    RowSlabWarmup::Prepare(LargeBlockCache::Held(slab, huge) * slab + 1);
    RowSlabWarmup::Wait();
    EXPECT_GE(LargeBlockCache::Held(slab, huge), 1u);
    LargeBlockCache::Clear();

    EXPECT_EQ(RowSlabWarmup::BytesForLog(0), 0u);
    EXPECT_GT(RowSlabWarmup::BytesForLog(uint64_t(1) << 30), size_t(150) << 20);
    EXPECT_LE(RowSlabWarmup::BytesForLog(uint64_t(64) << 30), LargeBlockCache::kMaxBytes / 2);
}
