// Writes an open file on a thread of its own. Bytes gather in a buffer; a full one goes to a bounded queue
// that the thread writes in order, so the caller does not wait for the disk and memory stays at a few
// buffers (the caller waits when the queue is full). The last buffer, once the thread is idle, the caller
// writes itself: a report of less than a buffer never starts the thread. A buffer of text has its "\n" turned
// into CR LF as it is written, so the caller only copies. The first write that fails is kept:
// later bytes are dropped, and the caller learns of it from the next Add or from Drain, with the error the
// write raised.
//
// Written bytes bypass the page cache: into a regular file on a file system that takes them, whole 4 KiB
// blocks go straight from the buffers to the disk (O_DIRECT), the buffers laid out so that their bytes
// stand where they go in a block, and only the last part block is written through the cache when
// everything is drained. Elsewhere (or with VELTRIN_REPORT_DIRECT=0) each 16 MiB stretch is sent to the
// disk once it is full, and the stretch before it is dropped from the cache once it is there. Either way
// a report log of hundreds of MB makes the kernel neither copy it into fresh cache pages nor keep them
// (VELTRIN_REPORT_CACHE=0 keeps everything in the cache, as a plain buffered write does).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "controls/model/ChunkPool.h"
#include "platform/base/Exceptions.h"

class CStdioFile;

class CFileWriterThread {
public:
    // Whole huge pages, so a new buffer costs one fault where the kernel has them; enough queued that
    // the thread may lose its core for a while under load before the caller waits (four: eight queued
    // gave no shorter pass on two busy cores, and 8 MiB more at the peak).
    static constexpr size_t kBufferSize = CChunkPool::kHugePage;
    static constexpr size_t kQueued = 4;
    static constexpr long long kStretch = 16ll << 20;

    // The file stays the caller's; nothing else may use it until Drain has returned or this is destroyed.
    explicit CFileWriterThread(CStdioFile& file);
    // Writes what is left, then ends the thread.
    ~CFileWriterThread();
    CFileWriterThread(const CFileWriterThread&) = delete;
    CFileWriterThread& operator=(const CFileWriterThread&) = delete;

    // The text with each "\n" as CR LF, as a text-mode file writes it. FALSE once a write has failed.
    bool Add(std::string_view text) { return Commit(Copy(Claim(text.size(), true), text)); }
    // The bytes as they stand. FALSE once a write has failed.
    bool AddRaw(std::string_view bytes) { return Commit(Copy(Claim(bytes.size(), false), bytes)); }
    // Room for size bytes at the end of what is being gathered, for a caller that lays out a text (or raw
    // bytes) in place: it writes exactly size bytes there, then calls Commit before anything else is added.
    char* Claim(size_t size, bool text);
    // Adds the bytes written since Claim. FALSE once a write has failed.
    bool Commit(char* end);
    // Waits until everything added is written; FALSE when any write failed.
    bool Drain();
    // The error of the first failed write (a CFileException's cause, OS error and file name); the generic
    // cause when the write raised another exception.
    CFileException Failure() const;

private:
    // Direct writes go in whole blocks of this size, at offsets and from addresses that are multiples
    // of it.
    static constexpr size_t kBlock = 4096;
    struct Buffer {
        CLargeBlock block;
        // Where the bytes begin: at least kBlock into the block, so the part block before them can be
        // put in front for a direct write, at the place in a block where they go in the file.
        char* start = nullptr;
        size_t capacity = 0;  // bytes from start to the block's end
        char* bytes() const { return start; }
        size_t size = 0;
        bool text = false;  // each "\n" is written as CR LF
        // Takes the block (kBufferSize bytes, or whole huge pages holding `atLeast`) for bytes that go at
        // `fileOffset` (-1: not known).
        void Prepare(size_t atLeast, long long fileOffset);
    };
    static char* Copy(char* to, std::string_view from);
    // Whether full buffers go to a thread of their own (VELTRIN_REPORT_WRITER=0: the caller writes them).
    static bool Threaded();
    // Hands the buffer being gathered to the thread, started if need be.
    void Hand();
    // Writes the buffer being gathered in the caller's thread, while the thread (if any) is idle.
    void WriteHere();
    void Run();
    void Write(Buffer& buffer);
    // The file's end and the way of writing, taken at the first write after the start or a flush.
    void Begin();
    // Writes bytes that go at m_end in the file directly; `at` must stand at m_end's place in a block,
    // with room before it for the part block written last.
    void WriteDirect(char* at, size_t size);
    // All of size bytes at the offset, on the descriptor given.
    void WriteAt(int fd, const char* from, size_t size, long long offset);
    // The part block after the last whole one, written through the cache; the file's position set to
    // its end.
    void FlushTail();
    // Sends the stretch just filled to the disk and drops the one before it from the page cache.
    void ReleaseWritten();
    // Writes the buffer; the error it raised, or none.
    CFileException WriteCaught(Buffer& buffer);
    CFileException FlushTailCaught();
    // Where the next buffer's bytes will go in the file; -1 when not known (under the mutex).
    long long ExpectedEnd() const;

    CStdioFile& m_file;
    Buffer m_pending;  // not yet handed over (the producer's alone)
    CLargeBlock m_converted;  // the writer thread's: a text piece with CR LF line ends
    // Where the writes are (whichever thread writes): the stretch being filled starts at m_stretchStart
    // (-1 before the first write), the one sent to the disk before it is [m_sentStart, m_sentEnd).
    const bool m_releaseCache;
    const bool m_directWanted;
    long long m_stretchStart = -1;
    long long m_sentStart = 0;
    long long m_sentEnd = 0;
    // Writing directly: the descriptor, the file's end, and the bytes of its last part block.
    bool m_begun = false;
    int m_directFd = -1;
    bool m_direct = false;
    long long m_end = 0;
    std::unique_ptr<char[]> m_carry;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Buffer> m_queue;
    std::vector<Buffer> m_spare;  // written buffers for the producer to fill again
    // The file's end after the buffer being written (-1: not known), for laying out the next ones.
    long long m_expectedEnd = -1;
    bool m_busy = false;
    std::atomic<bool> m_failed = false;  // set under the mutex once m_failure holds the error
    bool m_stop = false;
    CFileException m_failure;
    std::thread m_thread;  // started by the first buffer handed over
};
