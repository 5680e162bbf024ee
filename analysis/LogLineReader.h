// Reads a QBroker or QServer log line by line. A line ends at every line feed, as editors count, so a
// log whose lines end in CR LF, LF or CR CR LF, or in a mix of them, is numbered as an editor numbers it.
// The carriage returns right before a line feed belong to the line end; in a log whose first line feed
// (in its first 8,192 bytes) is followed by a carriage return, so does one carriage return right after
// each line feed. Each complete line is delivered without its line end, with its 1-based number. Bytes
// after the last line feed are not a line.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/String.h"

class LogLineReader {
public:
    enum Status { NotOpen, Reading, EndOfFile, Stopped, OpenFailed, ReadFailed };
    static constexpr size_t kFirstBlock = 8192;
    // Large reads keep the system-call count low on multi-gigabyte logs; the line end's form is still
    // chosen from the first kFirstBlock bytes only. Read ahead, the blocks after the first are larger: fewer
    // hand-overs between the threads.
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kAheadBlockSize = 256 * 1024;
    // A line longer than this keeps only its first kMaxLine bytes: memory stays bounded whatever the file
    // (a log without a line feed is one endless line).
    static constexpr size_t kMaxLine = 64u * 1024 * 1024;

    // continueFlag: the pass's flag; when it is cleared the reader delivers nothing more.
    explicit LogLineReader(const BOOL* continueFlag = nullptr);
    ~LogLineReader();
    LogLineReader(const LogLineReader&) = delete;
    LogLineReader& operator=(const LogLineReader&) = delete;

    // A flag of another thread's that stops the reader as the continue flag does (a worker's reader,
    // stopped by the view's thread even inside a line that spans many blocks).
    void SetStop(const std::atomic<bool>* stop) { m_stop = stop; }
    // With read-ahead (set before Open), a thread of the reader's own reads the next blocks and finds
    // their line ends and marker hits while the caller works on the current one. What is delivered is
    // exactly what the reader delivers without it.
    void SetReadAhead(bool on) { m_readAhead = on; }
    // Checks the file, opens it for reading and reads its first block. FALSE on any failure, with
    // OpenFailure saying why.
    BOOL Open(LPCTSTR path) { return OpenAt(path, 0, 0, nullptr); }
    // Open for a part of the file: the lines from `offset` (a line's start) up to `limit` (bytes from
    // there on are not read), numbered on from linesBefore, with the line end's form (GetTerminator) of
    // the whole file's reader; null chooses it from the first block read, as Open does.
    BOOL OpenAt(LPCTSTR path, uint64_t offset, long linesBefore, const char* term,
                uint64_t limit = UINT64_MAX);
    // Why the last Open failed, in words ("No such file or directory", "not a regular file", ...).
    const char* OpenFailure() const { return m_openFailure; }
    void Close();
    // The next line; FALSE at the end of the file, when stopped, or on a read failure (see GetStatus).
    // The view stays valid until the next call.
    BOOL NextLine(std::string_view& line) {
        // The common case inline: a whole line inside the current block.
        Block& b = *m_cur;
        if (m_endIdx < b.ends.size() && m_status == Reading && (!m_continue || *m_continue)) {
            const size_t lf = b.ends[m_endIdx++];
            line = LineIn(b.data.data(), m_pos, lf);
            m_pos = lf + 1;
            ++m_lineNumber;
            return TRUE;
        }
        return NextLineSlow(line);
    }
    // As NextLine, into a text.
    BOOL NextLine(CString& line);

    // The marker texts NextHitLine looks for (none: every line is a hit); set before Open. A marker holds
    // neither '\r' nor '\n', so a match never spans a line end. With `classify`, LineMarkers tells
    // which of them a delivered line holds, found beside the pass when reading ahead.
    void SetMarkers(std::vector<std::string> markers, bool classify = false);
    // Bit i is set when the line NextHitLine delivered last holds the i-th marker (of the first 32).
    uint32_t LineMarkers() { return m_lineMarkersKnown ? m_lineMarkers : FindLineMarkers(); }
    // The next line that holds any marker anywhere, or whose number is stopAt (so that a caller's
    // progress step still meets that line); the lines in between are counted, not delivered. Lines
    // wholly inside a block are found by one scan of the block for all markers at once; a line that
    // spans blocks is tested on its own. Status, line ends and numbers are exactly NextLine's.
    [[gnu::always_inline]] BOOL NextHitLine(std::string_view& line, long stopAt = 0) {
        if (!m_markers.empty())
            return NextMarkedLine(line, stopAt);
        // Every line is a hit: NextLine's common case, inline, as most passes take it for every line of
        // a log. The view is made in registers and stored word by word: a view kept in memory (its
        // address given to the slow path) is copied as one wide word, which waits for the two narrow
        // stores just made to it.
        m_lineMarkersKnown = false;
        Block& b = *m_cur;
        if (m_endIdx < b.ends.size() && m_status == Reading && (!m_continue || *m_continue)) {
            const size_t lf = b.ends[m_endIdx++];
            const std::string_view next = LineIn(b.data.data(), m_pos, lf);
            m_pos = lf + 1;
            ++m_lineNumber;
            line = next;
            m_hitLine = next;
            return TRUE;
        }
        return NextHitLineSlow(line);
    }
    // TRUE when the text holds any of the markers.
    BOOL HoldsMarker(std::string_view text) const;
    // Counts the lines left without delivering them (same line ends); the reader is then at the
    // end of the file. -1 when a read fails. It stops (status Stopped) after the block in which at
    // least `atLeast` lines were counted, or once `stop` is set.
    long CountRemainingLines(long atLeast = LONG_MAX, const std::atomic<bool>* stop = nullptr);
    // The bytes of the blocks taken into use so far.
    uint64_t BytesRead() const { return m_bytesRead; }
    // Where in the file the reading stands: the byte after the line feed of the line delivered last.
    uint64_t Position() const { return m_curStart + m_pos; }
    // Where in the file the line NextHitLine delivered last starts.
    uint64_t LineOffset() const {
        if (m_hitLine.data() == m_line.data())
            return m_carriedStart;
        return m_curStart + (uint64_t)(m_hitLine.data() - m_cur->data.data());
    }
    // The line NextHitLine delivered last.
    std::string_view LastLine() const { return m_hitLine; }
    // A descriptor of the reader's open file of the caller's own (-1 when not open or on failure).
    int DuplicateDescriptor() const;

    // Closes the reader and takes the outcome of a reading done by readers of the file's parts: the line
    // number and status they ended at, as this reader's own.
    void TakeOutcome(long lineNumber, Status status) {
        Close();
        m_lineNumber = lineNumber;
        m_status = status;
    }

    long GetLineNumber() const { return m_lineNumber; }
    Status GetStatus() const { return m_status; }
    // The line end's form the first block implies: "\n\r" when its first line feed is followed by a
    // carriage return, else "\r\n" (its first line feed follows one, or it holds none) or "\n". Every line
    // feed ends a line whatever the form; "\n\r" also takes the carriage return after it.
    const char* GetTerminator() const { return m_term; }
    static const char* ChooseTerminator(const char* block, size_t size);
    // The widest vectors, in bytes (64, 32 or 16), that the line-feed masks (64) and the marker scan (32)
    // may use where the processor has them (the widest it has unless told otherwise); gives the limit
    // before. What is found is the same at every width.
    static size_t LimitScanWidth(size_t bytes);

private:
    // One read block and what is found in it.
    struct Block {
        // The bytes, then room for scans that read past the end: a text of the block's own, or a part
        // of the read-ahead's one large region (its pages mapped in a few faults, not one per 4 KiB).
        struct Bytes {
            std::string own;
            char* shared = nullptr;
            size_t sharedSize = 0;
            char* data() { return shared ? shared : own.data(); }
            const char* data() const { return shared ? shared : own.data(); }
            size_t size() const { return shared ? sharedSize : own.size(); }
            char operator[](size_t i) const { return data()[i]; }
            // Room for n bytes; what was there before need not stay.
            void Reserve(size_t n) {
                if (size() == n)
                    return;
                shared = nullptr;
                own.assign(n, '\0');
            }
            // Its own copy of the bytes, for a block that outlives the region.
            void Own() {
                if (shared)
                    own.assign(shared, sharedSize);
                shared = nullptr;
            }
        } data;
        size_t end = 0;    // bytes read
        bool last = false;
        bool failed = false;
        // One bit per line feed.
        std::vector<uint64_t> masks;
        std::vector<uint32_t> ends;  // where each line feed of the block stands
        std::exception_ptr error;    // what a reading thread failed with (memory), raised to the caller
        // With markers and read-ahead: the indexes in `ends` of the lines, from `hitsFrom` on, that
        // hold a marker.
        std::vector<uint32_t> hits;
        std::vector<uint32_t> hitMarkers;  // with classify: LineMarkers of each hit line
        size_t hitsFrom = SIZE_MAX;
    };
    struct ReadAhead;

    BOOL ReadBlock();
    // ReadInto at the file's position, up to the limit of OpenAt; a block that reaches it is the last.
    bool ReadNext(Block& b, size_t size);
    // NextLine when the line starts or ends in another block, or the reading has ended.
    BOOL NextLineSlow(std::string_view& line);
    // Appends to the line being built up to kMaxLine; FALSE when something was left out.
    bool AppendToLine(const char* data, size_t size);
    // Reads the next `size` bytes of the file (fewer at its end) into b; FALSE on a read failure.
    static bool ReadInto(int fd, Block& b, size_t size);
    static void ComputeMasks(Block& b);
    static void ComputeEnds(Block& b);
    // The line whose bytes run from `start` up to the line feed at `lf` of the current block, without
    // its line end.
    [[gnu::always_inline]] std::string_view LineIn(const char* base, size_t start, size_t lf) const {
        size_t end = lf;
        while (end > start && base[end - 1] == '\r')
            --end;
        if (m_crAfterLf && end > start && base[start] == '\r' && m_curStart + start > 0)
            ++start;
        return std::string_view(base + start, end - start);
    }
    // The same for the line built up in m_line; `whole`: nothing of it was left out.
    std::string_view CarriedLine(bool whole);
    // The lines from index `fromLine` on, the first starting at `fromPos`, that hold a marker.
    void ComputeHits(Block& b, size_t fromLine, size_t fromPos) const;
    // NextHitLine without markers when the line starts or ends in another block, or the reading has ended.
    BOOL NextHitLineSlow(std::string_view& line);
    // NextHitLine with markers set.
    BOOL NextMarkedLine(std::string_view& line, long stopAt);
    // LineMarkers when the scan ahead has not found them.
    uint32_t FindLineMarkers();
    // The markers a text holds, as LineMarkers gives them; none starts before `from`.
    uint32_t MarkersIn(std::string_view text, size_t from = 0) const;
    // The first position in [from, to) of base where a marker starts and ends before `to`; npos when
    // none.
    size_t FindMarker(const char* base, size_t from, size_t to) const;
    // TRUE when a marker starts at `at` and ends before `to`; each such marker's bit is added to bits.
    bool MatchAt(const char* base, size_t at, size_t to, uint32_t& bits) const;
    // Calls accept(at) for the places in [from, to) where a marker may start, in order, found a vector
    // at a time; accept compares in full and gives the place to go on from (after at), or npos to stop.
    template <typename Accept>
    void Scan(const char* base, size_t from, size_t to, Accept&& accept) const;
    // The index in b.ends, from `from` on, of the first terminator after position `at`.
    static size_t LineEndAfter(const Block& b, size_t from, size_t at);
    // A block's bytes and line ends were written by the reading thread on another core: while the caller
    // works on a hit line, the block's next kPrefetchAhead bytes (and the line ends and hits that go with
    // them) are asked into this core's cache, so the first touch of the hit lines after it need not wait
    // for that core (a prefetch never faults, whatever the address).
    static constexpr size_t kPrefetchAhead = 2048;
    void PrefetchAhead(const Block& b, size_t lf) {
        const char* const base = b.data.data();
        const size_t to = std::min(lf + kPrefetchAhead, b.end);
        // From the line just delivered on: what lies before it was passed over unread.
        for (m_prefetched = std::max(m_prefetched, lf & ~size_t(63)); m_prefetched < to; m_prefetched += 64)
            __builtin_prefetch(base + m_prefetched);
        const size_t endIdx = std::min(m_endIdx + kPrefetchAhead / 16, b.ends.size() - 1);
        __builtin_prefetch(b.ends.data() + endIdx);
        if (!b.hits.empty())
            __builtin_prefetch(b.hits.data() + std::min(m_hitIdx + kPrefetchAhead / 64, b.hits.size() - 1));
    }
    // The scan of the current block from the caller's position: the next line index at or after
    // m_endIdx that holds a marker; ends.size() when none.
    size_t NextHitIndex();
    // The thread of read-ahead, started once the first block is the current one.
    void StartReadAhead();
    void StopReadAhead();

    bool Halted() const {
        return (m_continue && !*m_continue) || (m_stop && m_stop->load(std::memory_order_relaxed));
    }

    const BOOL* m_continue;
    const std::atomic<bool>* m_stop = nullptr;
    int m_fd = -1;
    Status m_status = NotOpen;
    const char* m_openFailure = "";
    std::unique_ptr<Block> m_cur = std::make_unique<Block>();
    size_t m_pos = 0;
    size_t m_endIdx = 0;
    size_t m_hitIdx = 0;  // the first entry of m_cur->hits not yet passed
    size_t m_prefetched = 0;  // the bytes of the current block asked into the cache so far
    const char* m_term = "\r\n";
    bool m_crAfterLf = false;  // "\n\r": the carriage return after a line feed ends the line too
    std::string m_line;
    long m_lineNumber = 0;
    uint64_t m_bytesRead = 0;
    uint64_t m_filePos = 0;          // where the next read starts (the reading thread's, when reading ahead)
    uint64_t m_limit = UINT64_MAX;  // no byte from here on is read
    uint64_t m_curStart = 0;      // where the current block starts in the file
    uint64_t m_carriedStart = 0;  // where the line being built in m_line starts
    bool m_readAhead = false;
    std::unique_ptr<ReadAhead> m_ahead;
    std::string_view m_hitLine;  // the line NextHitLine delivered last
    uint32_t m_lineMarkers = 0;
    bool m_lineMarkersKnown = false;
    // What the reading thread's scan reads at every candidate, on cache lines of its own: beside the
    // fields the caller writes at every line, each read would take the line from the caller's core and
    // the caller's next write take it back.
    alignas(64) std::vector<std::string> m_markers;
    std::vector<uint32_t> m_markerBits;  // each marker's bit in LineMarkers
    bool m_classify = false;
    // For each marker, the offset of the second byte the block scan compares (its last byte, within
    // the buffer's slack).
    std::vector<size_t> m_markerLast;
    // The first and last compared byte of the first markers.
    static constexpr size_t kVecMarkers = 8;
    char m_firstByte[kVecMarkers] = {};
    char m_lastByte[kVecMarkers] = {};
    // The class is 64-byte aligned (above), so its size is padded to whole lines: nothing of its owner
    // shares the last one.
};

// The number of lines of a text file as the reader delivers them; 0 when it is missing or unreadable.
LONG CountFileLines(LPCTSTR path);

// The line count of a log for a progress bar, without holding up the pass that reads it: a log of up
// to kSyncLines lines is counted at once, exactly as CountFileLines counts; a longer one on a thread of
// its own, with an estimate from its first blocks until that count arrives.
class LineCountAhead {
public:
    static constexpr long kSyncLines = 100000;
    // `beside`: a long log is counted to its end on a thread of its own; else its estimate stays.
    explicit LineCountAhead(LPCTSTR path, bool beside = true);
    ~LineCountAhead();  // stops a count still running
    LineCountAhead(const LineCountAhead&) = delete;
    LineCountAhead& operator=(const LineCountAhead&) = delete;

    // The exact count once known, the estimate before.
    LONG Total() const { return m_total; }
    bool Exact() const { return m_exact; }
    // TRUE once, when the thread's count has arrived: Total is then exact.
    bool Arrived();

private:
    LONG m_total = 0;
    bool m_exact = true;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_counted{false};
    std::atomic<LONG> m_count{0};
    std::thread m_thread;
};
