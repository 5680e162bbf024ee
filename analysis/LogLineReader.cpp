#include "analysis/LogLineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "controls/model/ChunkPool.h"
#include "controls/model/HelperThread.h"
#include "platform/base/File.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr size_t kBlockSize = LogLineReader::kBlockSize;
constexpr size_t kAheadBlockSize = LogLineReader::kAheadBlockSize;
// Room after the block, so a 64-byte window, and a 16-byte window at a marker's last byte, never read
// outside the buffer.
constexpr size_t kMaxMarkerReach = 192;
constexpr size_t kSlack = 64 + kMaxMarkerReach;
static_assert(kSlack >= 32 + kMaxMarkerReach, "a 32-byte round at a marker's last byte stays in the buffer");

// One bit per byte of the 64 bytes at p that equals c.
inline uint64_t MatchMask(const char* p, char c) {
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    uint64_t m0 = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), needle));
    uint64_t m1 =
        (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 16)), needle));
    uint64_t m2 =
        (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 32)), needle));
    uint64_t m3 =
        (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(p + 48)), needle));
    return m0 | (m1 << 16) | (m2 << 32) | (m3 << 48);
#else
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i)
        if (p[i] == c)
            m |= 1ull << i;
    return m;
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The widest vectors the processor has that the scans may use, in bytes: 64 with the byte compares of
// 64-byte vectors, 32 with those of 32-byte ones, else 16. Chosen when the program runs.
size_t ProcessorScanWidth() {
    static const size_t width = __builtin_cpu_supports("avx512bw")  ? 64
                                : __builtin_cpu_supports("avx2") ? 32
                                                                 : 16;
    return width;
}

// One word of line-feed bits per 64 bytes, a 64-byte vector compare each.
__attribute__((target("avx512f,avx512bw"))) void LineFeedMasksAvx512(const char* base, size_t words,
                                                                     uint64_t* out) {
    const __m512i lf = _mm512_set1_epi8('\n');
    for (size_t w = 0; w < words; ++w)
        out[w] = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512((const void*)(base + w * 64)), lf);
}
#else
size_t ProcessorScanWidth() {
    return 16;
}
#endif

// The widest the scans may use: the processor's, or less when a test asks for it or
// VELTRIN_SCAN_WIDTH=16 or 32 says so (to measure the widths on one machine).
std::atomic<size_t> g_scanLimit{[] {
    const char* env = std::getenv("VELTRIN_SCAN_WIDTH");
    return env ? (size_t)std::max(16, std::atoi(env)) : 64;
}()};
size_t ScanWidth() {
    return std::min(ProcessorScanWidth(), g_scanLimit.load(std::memory_order_relaxed));
}
}  // namespace

// The blocks of read-ahead: a thread reads them into spare buffers and finds their line ends and marker
// hits, and the caller takes them in order. The caller hands a used buffer back as it takes the next,
// and wakes the reading thread only once several are spare, so most blocks cost no system call.
struct LogLineReader::ReadAhead {
    // 16 MiB ahead: under load a reading thread may lose its core for several time slices, and the
    // caller reads 2 MiB in a few milliseconds. It is woken to read 4 MiB at a time.
    static constexpr size_t kBlocksAhead = 64;
    static constexpr size_t kRefillAt = 16;

    // Blocks passed on from one side to the next, and whether that side sleeps until one comes.
    struct Queue {
        std::deque<std::unique_ptr<Block>> blocks;
        bool waits = false;
    };

    // The first block of the queue (`newest`: the last), after waiting for one; null once stopped.
    std::unique_ptr<Block> Take(Queue& q, bool newest = false) {
        std::unique_lock lock(mutex);
        q.waits = true;
        wake.wait(lock, [&] { return stop || !q.blocks.empty(); });
        q.waits = false;
        if (stop)
            return nullptr;
        std::unique_ptr<Block> b;
        if (newest) {
            b = std::move(q.blocks.back());
            q.blocks.pop_back();
        } else {
            b = std::move(q.blocks.front());
            q.blocks.pop_front();
        }
        return b;
    }
    // Adds a block to the queue; its taker is woken when it sleeps and the queue holds `wakeAt`.
    void Put(Queue& q, std::unique_ptr<Block> b, size_t wakeAt = 1) {
        bool wakeTaker;
        {
            std::lock_guard lock(mutex);
            q.blocks.push_back(std::move(b));
            wakeTaker = q.waits && q.blocks.size() >= wakeAt;
        }
        // Outside the lock, so the woken side does not at once wait for it.
        if (wakeTaker)
            wake.notify_all();
    }

    // The blocks' bytes, side by side.
    static constexpr size_t kStride = (kAheadBlockSize + kSlack + 63) & ~size_t(63);
    CLargeBlock region;
    std::mutex mutex;
    std::condition_variable wake;  // one for both sides: each waits on its own condition
    Queue spare, ready;
    bool stop = false;
    std::thread reader;
};

LogLineReader::LogLineReader(const BOOL* continueFlag) : m_continue(continueFlag) {}

LogLineReader::~LogLineReader() {
    Close();
}

void LogLineReader::Close() {
    StopReadAhead();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

const char* LogLineReader::ChooseTerminator(const char* block, size_t size) {
    size = std::min(size, kFirstBlock);
    const char* lf = (const char*)std::memchr(block, '\n', size);
    if (!lf)
        return "\r\n";
    size_t i = (size_t)(lf - block);
    if (i > 0 && block[i - 1] == '\r')
        return "\r\n";
    if (i + 1 < size && block[i + 1] == '\r')
        return "\n\r";
    return "\n";
}

bool LogLineReader::ReadInto(int fd, Block& b, size_t size) {
    b.end = 0;
    b.last = false;
    b.failed = false;
    b.data.Reserve(size + kSlack);
    while (b.end < size) {
        ssize_t n = ::read(fd, b.data.data() + b.end, size - b.end);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            b.failed = true;
            return false;
        }
        if (n == 0) {
            b.last = true;
            break;
        }
        b.end += (size_t)n;
    }
    return true;
}

BOOL LogLineReader::ReadBlock() {
    m_pos = 0;
    m_endIdx = 0;
    m_hitIdx = 0;
    m_prefetched = 0;
    if (!m_ahead) {
        if (!ReadNext(*m_cur, kBlockSize))
            return FALSE;
        ComputeMasks(*m_cur);
        m_cur->hitsFrom = SIZE_MAX;
    } else {
        // A used block goes back; the reading thread is woken only once several are spare.
        m_ahead->Put(m_ahead->spare, std::move(m_cur), ReadAhead::kRefillAt);
        m_cur = m_ahead->Take(m_ahead->ready);
        if (m_cur->error) {  // as a failure on the caller's thread would have been: raised there
            m_status = ReadFailed;
            std::rethrow_exception(std::exchange(m_cur->error, nullptr));
        }
        if (m_cur->failed)
            return FALSE;
    }
    m_curStart = m_bytesRead;
    m_bytesRead += m_cur->end;
    return TRUE;
}

int LogLineReader::DuplicateDescriptor() const {
    return m_fd >= 0 ? ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0) : -1;
}

void LogLineReader::ComputeMasks(Block& b) {
    size_t words = (b.end + 63) / 64;
    b.masks.resize(words);
    const char* base = b.data.data();
#if defined(__x86_64__) && defined(__GNUC__)
    if (ScanWidth() >= 64)
        LineFeedMasksAvx512(base, words, b.masks.data());
    else
#endif
        for (size_t w = 0; w < words; ++w)
            b.masks[w] = MatchMask(base + w * 64, '\n');
    if (b.end & 63)
        b.masks[words - 1] &= (1ull << (b.end & 63)) - 1;
}

bool LogLineReader::ReadNext(Block& b, size_t size) {
    const uint64_t left = m_limit > m_filePos ? m_limit - m_filePos : 0;
    const bool read = ReadInto(m_fd, b, (size_t)std::min<uint64_t>(size, left));
    m_filePos += b.end;
    if (read && m_filePos >= m_limit)
        b.last = true;
    return read;
}

BOOL LogLineReader::OpenAt(LPCTSTR path, uint64_t offset, long linesBefore, const char* term,
                           uint64_t limit) {
    Close();
    m_status = OpenFailed;
    m_openFailure = "";
    m_lineNumber = linesBefore;
    m_line.clear();
    m_bytesRead = 0;
    if (!path || !*path) {
        m_openFailure = std::strerror(ENOENT);
        return FALSE;
    }
    // Non-blocking open so that a FIFO cannot hang the pass; only regular files are read.
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        m_openFailure = std::strerror(errno);
        return FALSE;
    }
    struct stat st {};
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_openFailure = "not a regular file";
        Close();
        return FALSE;
    }
    posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_pos = 0;
    m_endIdx = 0;
    m_hitIdx = 0;
    m_prefetched = 0;
    m_filePos = offset;
    m_limit = limit;
    if ((offset > 0 && ::lseek(m_fd, (off_t)offset, SEEK_SET) != (off_t)offset) ||
        !ReadNext(*m_cur, kBlockSize)) {
        m_openFailure = std::strerror(errno ? errno : EIO);
        Close();
        return FALSE;
    }
    m_bytesRead = offset + m_cur->end;
    m_curStart = offset;
    m_term = term ? term : ChooseTerminator(m_cur->data.data(), m_cur->end);
    m_crAfterLf = m_term[0] == '\n' && m_term[1] == '\r';
    ComputeMasks(*m_cur);
    ComputeEnds(*m_cur);
    m_cur->hitsFrom = SIZE_MAX;
    if (m_readAhead && !m_cur->last) {
        if (!m_markers.empty())
            ComputeHits(*m_cur, 0, 0);
        StartReadAhead();
    }
    m_status = Reading;
    return TRUE;
}

void LogLineReader::StartReadAhead() {
    m_ahead = std::make_unique<ReadAhead>();
    ReadAhead& ra = *m_ahead;
    // One region for the blocks' bytes: with huge pages a few faults map it all in; a region an earlier
    // reading gave back takes none (its bytes are that reading's until read over, past each block's end
    // too, where the scans look but never match).
    const size_t bytes = ReadAhead::kBlocksAhead * ReadAhead::kStride;
    const size_t huge = CChunkPool::kHugePage;
    ra.region = LargeBlockCache::Take((bytes + huge - 1) / huge * huge, HugePagesByDefault());
    if (!ra.region.Mapped())
        std::memset(ra.region.data(), 0, ra.region.size());  // as a block's own bytes start
    for (size_t i = 0; i < ReadAhead::kBlocksAhead; ++i) {
        auto b = std::make_unique<Block>();
        b->data.shared = ra.region.data() + i * ReadAhead::kStride;
        b->data.sharedSize = kAheadBlockSize + kSlack;
        ra.spare.blocks.push_back(std::move(b));
    }
    // With markers, the reading thread also finds each block's hit lines right after its line ends,
    // while its bytes are still in that core's cache (a scanning thread of its own, measured on two
    // cores, cost as much CPU in all and one more hand-over a block).
    const bool scan = !m_markers.empty();
    ra.reader = std::thread([this, &ra, scan] {
        SetHelperThreadPolicy();
        for (;;) {
            // The spare block given back last: only as many blocks as the reading ever runs ahead of
            // the caller are touched, and the rest of the region takes no fresh pages.
            std::unique_ptr<Block> b = ra.Take(ra.spare, true);
            if (!b)
                return;
            try {
                b->hits.clear();
                b->hitMarkers.clear();
                b->hitsFrom = SIZE_MAX;
                if (ReadNext(*b, kAheadBlockSize)) {
                    ComputeMasks(*b);
                    ComputeEnds(*b);
                    // The block's first line is tested on its own: it began in an earlier block, or right
                    // at the block's start.
                    if (scan && b->ends.size() > 1)
                        ComputeHits(*b, 1, b->ends[0] + 1);
                }
            } catch (...) {  // no memory for the block: the caller learns of it
                b->error = std::current_exception();
            }
            const bool end = b->last || b->failed || b->error;
            ra.Put(ra.ready, std::move(b));
            if (end)
                return;
        }
    });
}

void LogLineReader::StopReadAhead() {
    if (!m_ahead)
        return;
    {
        std::lock_guard lock(m_ahead->mutex);
        m_ahead->stop = true;
    }
    m_ahead->wake.notify_all();
    m_ahead->reader.join();
    if (m_cur)
        m_cur->data.Own();  // its bytes stay readable once the region is gone
    LargeBlockCache::Give(std::move(m_ahead->region));
    m_ahead.reset();
}

bool LogLineReader::AppendToLine(const char* data, size_t size) {
    size_t room = m_line.size() < kMaxLine ? kMaxLine - m_line.size() : 0;
    m_line.append(data, std::min(size, room));
    return size <= room;
}

void LogLineReader::ComputeEnds(Block& b) {
    // Sized once, then written through a pointer: a push per line feed checked the room each time. Only
    // what this block has more than the block before it in this buffer is cleared first.
    size_t count = 0;
    for (const uint64_t mask : b.masks)
        count += (size_t)__builtin_popcountll(mask);
    b.ends.resize(count);
    uint32_t* out = b.ends.data();
    for (size_t w = 0; w < b.masks.size(); ++w)
        for (uint64_t mask = b.masks[w]; mask; mask &= mask - 1)
            *out++ = (uint32_t)((w << 6) + (size_t)__builtin_ctzll(mask));
}

std::string_view LogLineReader::CarriedLine(bool whole) {
    // A line left short keeps its last bytes as they are: they are not its line end.
    if (whole)
        while (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
    if (m_crAfterLf && !m_line.empty() && m_line.front() == '\r' && m_carriedStart > 0) {
        m_line.erase(0, 1);
        ++m_carriedStart;
    }
    return m_line;
}

BOOL LogLineReader::NextLineSlow(std::string_view& out) {
    if (m_status != Reading)
        return FALSE;
    if (Halted()) {
        m_status = Stopped;
        return FALSE;
    }
    m_line.clear();
    bool carried = false;  // part of the line came from earlier blocks (it is in m_line)
    bool whole = true;     // nothing of the line was left out of m_line
    for (;;) {
        Block& b = *m_cur;
        const char* base = b.data.data();
        if (m_endIdx < b.ends.size()) {
            const size_t lf = b.ends[m_endIdx++];
            const size_t start = m_pos;
            m_pos = lf + 1;
            ++m_lineNumber;
            if (!carried) {
                out = LineIn(base, start, lf);
            } else {
                whole = AppendToLine(base + start, lf - start) && whole;
                out = CarriedLine(whole);
            }
            return TRUE;
        }
        // No line feed left in this block: the rest belongs to the line.
        if (!carried)
            m_carriedStart = m_curStart + m_pos;
        whole = AppendToLine(base + m_pos, b.end - m_pos) && whole;
        carried = true;
        m_pos = b.end;
        if (b.last) {
            m_status = EndOfFile;
            return FALSE;
        }
        // A line that spans blocks is where a cancel must still be seen.
        if (Halted()) {
            m_status = Stopped;
            return FALSE;
        }
        if (!ReadBlock()) {
            m_status = ReadFailed;
            return FALSE;
        }
        if (m_cur->end == 0) {
            m_status = EndOfFile;
            return FALSE;
        }
        if (!m_ahead)  // read ahead, the block's ends were found already
            ComputeEnds(*m_cur);
    }
}

BOOL LogLineReader::NextLine(CString& line) {
    std::string_view v;
    if (!NextLine(v))
        return FALSE;
    line = CString(v);
    return TRUE;
}

long LogLineReader::CountRemainingLines(long atLeast, const std::atomic<bool>* stop) {
    if (m_status != Reading)
        return m_status == EndOfFile ? 0 : -1;
    long lines = 0;
    size_t from = m_pos;  // a line already begun is counted when its line feed is met
    for (;;) {
        const Block& b = *m_cur;
        for (size_t w = from >> 6; w < b.masks.size(); ++w) {
            uint64_t mask = b.masks[w];
            if (w == (from >> 6))
                mask &= ~0ull << (from & 63);
            lines += __builtin_popcountll(mask);
        }
        m_pos = b.end;
        if (b.last)
            break;
        if (Halted() || (stop && stop->load(std::memory_order_relaxed)) || lines >= atLeast) {
            m_status = Stopped;
            m_lineNumber += lines;
            return lines;
        }
        if (!ReadBlock()) {
            m_status = ReadFailed;
            m_lineNumber += lines;  // what was counted stands
            return -1;
        }
        if (m_cur->end == 0)
            break;
        from = 0;
    }
    m_status = EndOfFile;
    m_lineNumber += lines;
    return lines;
}

namespace {
// The count is 32-bit for its callers; a log of more lines reports the largest count.
LONG ClampCount(long long lines) {
    return (LONG)std::clamp<long long>(lines, 0, INT32_MAX);
}
}  // namespace

LONG CountFileLines(LPCTSTR path) {
    LogLineReader reader;
    if (!reader.Open(path))
        return 0;
    reader.CountRemainingLines();
    return ClampCount(reader.GetLineNumber());
}

LineCountAhead::LineCountAhead(LPCTSTR path, bool beside) {
    LogLineReader probe;
    if (!probe.Open(path))
        return;  // missing or unreadable: 0, as CountFileLines gives
    probe.CountRemainingLines(kSyncLines);
    m_total = ClampCount(probe.GetLineNumber());
    if (probe.GetStatus() != LogLineReader::Stopped)
        return;  // counted to the end (or a read failed: what was counted, as CountFileLines gives)
    // A long log: estimated from the blocks counted so far until the count arrives.
    struct stat st {};
    const long long read = (long long)probe.BytesRead();
    if (::stat(path, &st) == 0 && read > 0 && st.st_size > read)
        m_total =
            ClampCount(std::max<long long>(m_total + 1, (long long)((double)m_total * st.st_size / read)));
    m_exact = false;
    if (!beside)
        return;
    m_thread = std::thread([this, file = std::string(path)] {
        SetHelperThreadPolicy();
        LogLineReader reader;
        long long lines = 0;
        if (reader.Open(file.c_str())) {
            reader.CountRemainingLines(LONG_MAX, &m_stop);
            lines = reader.GetLineNumber();
            if (reader.GetStatus() == LogLineReader::Stopped)
                return;
        }
        m_count.store(ClampCount(lines), std::memory_order_relaxed);
        m_counted.store(true, std::memory_order_release);
    });
}

LineCountAhead::~LineCountAhead() {
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

bool LineCountAhead::Arrived() {
    if (m_exact || !m_counted.load(std::memory_order_acquire))
        return false;
    m_total = m_count.load(std::memory_order_relaxed);
    m_exact = true;
    return true;
}

void LogLineReader::SetMarkers(std::vector<std::string> markers, bool classify) {
    m_markers.clear();
    m_markerLast.clear();
    m_markerBits.clear();
    m_classify = classify;
    for (size_t i = 0; i < markers.size(); ++i) {
        std::string& m = markers[i];
        if (m.empty())
            continue;
        m_markerLast.push_back(std::min(m.size() - 1, kMaxMarkerReach));
        if (m_markers.size() < kVecMarkers) {
            m_firstByte[m_markers.size()] = m[0];
            m_lastByte[m_markers.size()] = m[m_markerLast.back()];
        }
        m_markerBits.push_back(i < 32 ? 1u << i : 0);
        m_markers.push_back(std::move(m));
    }
}

uint32_t LogLineReader::MarkersIn(std::string_view text, size_t from) const {
    uint32_t bits = 0;
    for (size_t i = 0; i < m_markers.size(); ++i)
        if (text.find(m_markers[i], from) != std::string_view::npos)
            bits |= m_markerBits[i];
    return bits;
}

uint32_t LogLineReader::FindLineMarkers() {
    m_lineMarkers = MarkersIn(m_hitLine);
    m_lineMarkersKnown = true;
    return m_lineMarkers;
}

BOOL LogLineReader::HoldsMarker(std::string_view text) const {
    for (const std::string& m : m_markers)
        if (text.find(m) != std::string_view::npos)
            return TRUE;
    return m_markers.empty();
}

namespace {
constexpr size_t kNpos = std::string_view::npos;

// One round's candidates (bit k of mask: position p + k, the round width bytes long) handed to accept in
// order; gives where the next round starts, or npos to stop.
template <typename Accept>
[[gnu::always_inline]] inline size_t TakeCandidates(uint64_t mask, size_t p, size_t width, size_t to,
                                                    Accept& accept) {
    if (to - p < width)
        mask &= (1ull << (to - p)) - 1;
    while (mask) {
        const size_t go = accept(p + (size_t)__builtin_ctzll(mask));
        if (go == kNpos || go >= p + width)
            return go;
        mask &= ~0ull << (go - p);
    }
    return p + width;
}

// The candidates in [from, to) of base where some marker's first byte stands and its last byte stands
// at the marker's distance, in order: `accept(at)` compares one in full and gives the position to go on
// from (after `at`), or npos to stop. N markers, their bytes kept in registers.
#if defined(__SSE2__)
// 32 bytes a round.
template <size_t N, typename Accept>
void ScanSse2(const char* base, size_t from, size_t to, const char* firstBytes, const char* lastBytes,
              const size_t* lastOffsets, Accept&& accept) {
    __m128i first[N], last[N];
    size_t off[N];
    for (size_t i = 0; i < N; ++i) {
        first[i] = _mm_set1_epi8(firstBytes[i]);
        last[i] = _mm_set1_epi8(lastBytes[i]);
        off[i] = lastOffsets[i];
    }
    for (size_t p = from; p < to;) {
        const __m128i a = _mm_loadu_si128((const __m128i*)(base + p));
        const __m128i b = _mm_loadu_si128((const __m128i*)(base + p + 16));
        __m128i anyA = _mm_setzero_si128(), anyB = _mm_setzero_si128();
        for (size_t i = 0; i < N; ++i) {
            const __m128i la = _mm_loadu_si128((const __m128i*)(base + p + off[i]));
            const __m128i lb = _mm_loadu_si128((const __m128i*)(base + p + 16 + off[i]));
            anyA =
                _mm_or_si128(anyA, _mm_and_si128(_mm_cmpeq_epi8(a, first[i]), _mm_cmpeq_epi8(la, last[i])));
            anyB =
                _mm_or_si128(anyB, _mm_and_si128(_mm_cmpeq_epi8(b, first[i]), _mm_cmpeq_epi8(lb, last[i])));
        }
        const uint32_t mask = (uint32_t)_mm_movemask_epi8(anyA) | ((uint32_t)_mm_movemask_epi8(anyB) << 16);
        p = TakeCandidates(mask, p, 32, to, accept);
        if (p == kNpos)
            return;
    }
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 64 bytes a round, for processors with 32-byte vectors (chosen when the program runs).
template <size_t N, typename Accept>
__attribute__((target("avx2"))) void ScanAvx2(const char* base, size_t from, size_t to,
                                              const char* firstBytes, const char* lastBytes,
                                              const size_t* lastOffsets, Accept&& accept) {
    __m256i first[N], last[N];
    size_t off[N];
    for (size_t i = 0; i < N; ++i) {
        first[i] = _mm256_set1_epi8(firstBytes[i]);
        last[i] = _mm256_set1_epi8(lastBytes[i]);
        off[i] = lastOffsets[i];
    }
    for (size_t p = from; p < to;) {
        const __m256i a = _mm256_loadu_si256((const __m256i*)(base + p));
        const __m256i b = _mm256_loadu_si256((const __m256i*)(base + p + 32));
        __m256i anyA = _mm256_setzero_si256(), anyB = _mm256_setzero_si256();
        for (size_t i = 0; i < N; ++i) {
            const __m256i la = _mm256_loadu_si256((const __m256i*)(base + p + off[i]));
            const __m256i lb = _mm256_loadu_si256((const __m256i*)(base + p + 32 + off[i]));
            anyA = _mm256_or_si256(
                anyA, _mm256_and_si256(_mm256_cmpeq_epi8(a, first[i]), _mm256_cmpeq_epi8(la, last[i])));
            anyB = _mm256_or_si256(
                anyB, _mm256_and_si256(_mm256_cmpeq_epi8(b, first[i]), _mm256_cmpeq_epi8(lb, last[i])));
        }
        const uint64_t mask = (uint64_t)(uint32_t)_mm256_movemask_epi8(anyA) |
                              ((uint64_t)(uint32_t)_mm256_movemask_epi8(anyB) << 32);
        p = TakeCandidates(mask, p, 64, to, accept);
        if (p == kNpos)
            return;
    }
}

#endif
}  // namespace

size_t LogLineReader::LimitScanWidth(size_t bytes) {
    return g_scanLimit.exchange(bytes);
}

bool LogLineReader::MatchAt(const char* base, size_t at, size_t to, uint32_t& bits) const {
    bool any = false;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        const std::string& m = m_markers[i];
        if (base[at] == m[0] && at + m.size() <= to && std::memcmp(base + at, m.data(), m.size()) == 0) {
            bits |= m_markerBits[i];
            any = true;
        }
    }
    return any;
}

template <typename Accept>
void LogLineReader::Scan(const char* base, size_t from, size_t to, Accept&& accept) const {
    const size_t* offsets = m_markerLast.data();
    // A scan with the markers in registers, for one to six markers.
#define VELTRIN_SCAN_CASES(scan)                                                  \
    case 1:                                                                       \
        return scan<1>(base, from, to, m_firstByte, m_lastByte, offsets, accept); \
    case 2:                                                                       \
        return scan<2>(base, from, to, m_firstByte, m_lastByte, offsets, accept); \
    case 3:                                                                       \
        return scan<3>(base, from, to, m_firstByte, m_lastByte, offsets, accept); \
    case 4:                                                                       \
        return scan<4>(base, from, to, m_firstByte, m_lastByte, offsets, accept); \
    case 5:                                                                       \
        return scan<5>(base, from, to, m_firstByte, m_lastByte, offsets, accept); \
    case 6:                                                                       \
        return scan<6>(base, from, to, m_firstByte, m_lastByte, offsets, accept);
#if defined(__x86_64__) && defined(__GNUC__)
    // 32-byte vectors also where 64-byte ones are: a scan of 64-byte vectors, one a round, measured
    // slower on this generation of processors (its vectors were kept on the stack).
    if (ScanWidth() >= 32) {
        switch (m_markers.size()) {
            VELTRIN_SCAN_CASES(ScanAvx2)
            default:
                break;
        }
    }
#endif
#if defined(__SSE2__)
    switch (m_markers.size()) {
        VELTRIN_SCAN_CASES(ScanSse2)
        default:
            break;  // more than the registers hold: byte by byte below
    }
#endif
#undef VELTRIN_SCAN_CASES
    for (size_t at = from; at < to;) {
        const size_t go = accept(at);
        if (go == kNpos)
            return;
        at = go;
    }
}

size_t LogLineReader::FindMarker(const char* base, size_t from, size_t to) const {
    size_t found = kNpos;
    Scan(base, from, to, [&](size_t at) {
        uint32_t bits = 0;
        if (!MatchAt(base, at, to, bits))
            return at + 1;
        found = at;
        return kNpos;
    });
    return found;
}

size_t LogLineReader::LineEndAfter(const Block& b, size_t from, size_t at) {
    // Hits stand a few lines apart: step over the near ends, search the rest by halves.
    size_t i = from;
    for (const size_t near = std::min(b.ends.size(), i + 16); i < near; ++i)
        if (b.ends[i] > at)
            return i;
    return (size_t)(std::upper_bound(b.ends.begin() + (long)i, b.ends.end(), (uint32_t)at) - b.ends.begin());
}

void LogLineReader::ComputeHits(Block& b, size_t fromLine, size_t fromPos) const {
    b.hits.clear();
    b.hitMarkers.clear();
    b.hitsFrom = fromLine;
    if (fromLine >= b.ends.size())
        return;
    const char* base = b.data.data();
    const size_t to = b.ends.back();
    size_t line = fromLine;
    size_t hitLine = SIZE_MAX;
    // Classifying, the scan goes on through the rest of a hit line, so every marker of it is met: the
    // line's bits are those of all its matches. Else the line is passed over after its first.
    Scan(base, fromPos, to, [&](size_t at) {
        uint32_t bits = 0;
        if (!MatchAt(base, at, to, bits))
            return at + 1;
        line = LineEndAfter(b, line, at);
        if (line != hitLine) {
            hitLine = line;
            b.hits.push_back((uint32_t)line);
            if (m_classify)
                b.hitMarkers.push_back(bits);
        } else if (m_classify) {
            b.hitMarkers.back() |= bits;
        }
        return m_classify ? at + 1 : (size_t)b.ends[line] + 1;
    });
}

size_t LogLineReader::NextHitIndex() {
    const Block& b = *m_cur;
    if (m_endIdx >= b.hitsFrom) {  // found ahead
        while (m_hitIdx < b.hits.size() && b.hits[m_hitIdx] < m_endIdx)
            ++m_hitIdx;
        return m_hitIdx < b.hits.size() ? b.hits[m_hitIdx] : b.ends.size();
    }
    const size_t hit = FindMarker(b.data.data(), m_pos, b.ends.back());
    return hit == std::string_view::npos ? b.ends.size() : LineEndAfter(b, m_endIdx, hit);
}

BOOL LogLineReader::NextHitLineSlow(std::string_view& line) {
    const BOOL got = NextLineSlow(line);
    m_hitLine = line;
    return got;
}

BOOL LogLineReader::NextMarkedLine(std::string_view& line, long stopAt) {
    m_lineMarkersKnown = false;
    for (;;) {
        const Block& b = *m_cur;
        if (m_endIdx < b.ends.size() && m_status == Reading && !Halted()) {
            // The lines that end inside this block: find the next one with a marker.
            const bool ahead = m_endIdx >= b.hitsFrom;
            size_t target = NextHitIndex();
            if (stopAt > m_lineNumber && (unsigned long)(stopAt - m_lineNumber - 1) < target - m_endIdx)
                target = m_endIdx + (size_t)(stopAt - m_lineNumber - 1);
            if (target < b.ends.size()) {
                const size_t start = target == m_endIdx ? m_pos : b.ends[target - 1] + 1;
                const size_t lf = b.ends[target];
                // From the local, not read back from `line`: a read of the two words just written
                // stalls.
                const std::string_view hitLine = LineIn(b.data.data(), start, lf);
                line = hitLine;
                m_hitLine = hitLine;
                if (ahead && m_classify && m_hitIdx < b.hitMarkers.size() && b.hits[m_hitIdx] == target) {
                    m_lineMarkers = b.hitMarkers[m_hitIdx];
                    m_lineMarkersKnown = true;
                }
                if (ahead)
                    PrefetchAhead(b, lf);
                m_lineNumber += (long)(target - m_endIdx) + 1;
                m_endIdx = target + 1;
                m_pos = lf + 1;
                return TRUE;
            }
            // None: every line that ends here is passed over.
            m_lineNumber += (long)(b.ends.size() - m_endIdx);
            m_pos = b.ends.back() + 1;
            m_endIdx = b.ends.size();
        }
        // A line that spans blocks, or the end of the reading: tested on its own.
        if (!NextLineSlow(line))
            return FALSE;
        m_hitLine = line;
        if (m_lineNumber == stopAt || HoldsMarker(line))
            return TRUE;
    }
}
