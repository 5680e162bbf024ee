#include "analysis/FileWriterThread.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/model/HelperThread.h"
#include "platform/base/File.h"

namespace {
bool DirectWanted() {
    static const bool on = HelperWanted("VELTRIN_REPORT_DIRECT");
    return on;
}

[[noreturn]] void ThrowFileErrno(int err, const CString& path) {
    const LONG os = (LONG)WinErrorFromErrno(err);
    throw new CFileException(CFileException::OsErrorToException(os), os, path);
}

// What a write step threw, as a file exception (cause none when it did not): anything it throws is a
// failed write, never the end of the program.
template <typename Step>
CFileException FailureOf(Step&& step) {
    try {
        step();
    } catch (CFileException* e) {
        CFileException failure = *e;
        e->Delete();
        return failure;
    } catch (CException* e) {
        e->Delete();
        return CFileException(CFileException::genericException);
    } catch (...) {
        return CFileException(CFileException::genericException);
    }
    return CFileException(CFileException::none);
}
}  // namespace

// The conversion buffer is the caller's allocation, made here: the thread itself allocates nothing.
CFileWriterThread::CFileWriterThread(CStdioFile& file)
    : m_file(file),
      m_converted(2 * kBufferSize, HugePagesByDefault()),
      m_releaseCache(HelperWanted("VELTRIN_REPORT_CACHE")),
      m_directWanted(m_releaseCache && DirectWanted()) {
    if (m_directWanted) {
        // Where the first byte goes (the file object's own buffered bytes counted), so that the first
        // buffer is laid out for a direct write.
        try {
            m_expectedEnd = (long long)m_file.GetPosition();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

CFileWriterThread::~CFileWriterThread() {
    if (!m_thread.joinable())
        WriteHere();
    else
        Hand();
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    if (!m_failed)
        FlushTailCaught();
    if (m_directFd >= 0)
        ::close(m_directFd);
    for (Buffer& b : m_spare)
        LargeBlockCache::Give(std::move(b.block));
    LargeBlockCache::Give(std::move(m_pending.block));
}

void CFileWriterThread::Buffer::Prepare(size_t atLeast, long long fileOffset) {
    const size_t room = atLeast + 2 * kBlock;
    if (room > kBufferSize) {  // a text larger than a buffer: a block of its own
        const size_t huge = CChunkPool::kHugePage;
        block = CLargeBlock((room + huge - 1) / huge * huge, HugePagesByDefault());
    } else if (block.size() != kBufferSize) {
        block = LargeBlockCache::Take(kBufferSize, HugePagesByDefault());  // one a pass gave back: no new pages
    }
    const size_t place = fileOffset >= 0 ? (size_t)fileOffset % kBlock : 0;
    start = block.data() + kBlock + place;
    capacity = block.size() - kBlock - place;
    size = 0;
}

char* CFileWriterThread::Copy(char* to, std::string_view from) {
    if (!from.empty())
        std::memcpy(to, from.data(), from.size());
    return to + from.size();
}

char* CFileWriterThread::Claim(size_t size, bool text) {
    if (m_pending.size > 0 && (m_pending.text != text || m_pending.capacity - m_pending.size < size))
        Hand();
    if (m_pending.capacity - m_pending.size < size) {  // the first buffer, or one for a text larger than that
        long long end;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            end = ExpectedEnd();
        }
        m_pending.Prepare(size, end);
    }
    m_pending.text = text;
    return m_pending.bytes() + m_pending.size;
}

bool CFileWriterThread::Commit(char* end) {
    m_pending.size = (size_t)(end - m_pending.bytes());
    if (m_pending.size >= m_pending.capacity)
        Hand();
    return !m_failed.load(std::memory_order_acquire);
}

bool CFileWriterThread::Drain() {
    // The last buffer, with the thread idle (or never started: a report of less than a buffer), is
    // written here: handing it over would cost two thread switches for what can be written at once.
    bool idle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        idle = m_queue.empty() && !m_busy;
    }
    if (idle)
        WriteHere();
    else
        Hand();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
        if (m_failed)
            return false;
    }
    // The writing thread is idle and nothing more comes while the caller is here: the caller writes
    // the last part block itself.
    const CFileException failure = FlushTailCaught();
    if (failure.m_cause != CFileException::none) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
        m_failed.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

CFileException CFileWriterThread::Failure() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

long long CFileWriterThread::ExpectedEnd() const {
    if (!m_directWanted)
        return -1;
    long long end = m_expectedEnd;
    for (const Buffer& b : m_queue) {
        if (end < 0 || b.text)  // a text's size grows by its line ends, known once written
            return -1;
        end += (long long)b.size;
    }
    return end;
}

bool CFileWriterThread::Threaded() {
    static const bool threaded = HelperWanted("VELTRIN_REPORT_WRITER");
    return threaded;
}

void CFileWriterThread::WriteHere() {
    if (m_pending.size == 0)
        return;
    CFileException failure = m_failed ? CFileException(CFileException::none) : WriteCaught(m_pending);
    long long end;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (failure.m_cause != CFileException::none) {
            m_failure = failure;
            m_failed.store(true, std::memory_order_release);
        }
        end = m_expectedEnd = m_direct ? m_end : -1;
    }
    m_pending.Prepare(0, end);
}

void CFileWriterThread::Hand() {
    if (m_pending.size == 0)
        return;
    if (!m_thread.joinable()) {
        if (!Threaded()) {  // written here, in the caller's thread
            WriteHere();
            return;
        }
        // The thread starts with the first full buffer: a report that fits in one never needs it.
        m_thread = std::thread([this] { Run(); });
    }
    Buffer next;
    long long end;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < kQueued; });
        m_queue.push_back(std::move(m_pending));
        if (!m_spare.empty()) {  // a written buffer again, its pages already in place
            next = std::move(m_spare.back());
            m_spare.pop_back();
        }
        end = ExpectedEnd();
    }
    m_changed.notify_all();
    next.Prepare(0, end);
    m_pending = std::move(next);
}

void CFileWriterThread::Begin() {
    m_begun = true;
    m_file.Flush();  // bytes written before this writer took the file count too
    const int fd = m_file.GetHandle();
    const long long at = (long long)::lseek(fd, 0, SEEK_CUR);
    m_stretchStart = m_sentStart = m_sentEnd = at;
    m_direct = false;
    if (!m_directWanted || at < 0)
        return;
    if (m_directFd < 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return;
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        m_directFd = ::open(self, O_WRONLY | O_DIRECT | O_CLOEXEC);
        if (m_directFd < 0)
            return;  // a file system without direct writes: through the cache
    }
    if (!m_carry)
        m_carry = std::make_unique<char[]>(kBlock);
    // The part block before the end is written again with the next bytes: its bytes as they are.
    const size_t part = (size_t)(at % (long long)kBlock);
    if (part > 0 && ::pread(fd, m_carry.get(), part, at - (long long)part) != (ssize_t)part)
        return;
    m_end = at;
    m_direct = true;
}

void CFileWriterThread::WriteAt(int fd, const char* from, size_t size, long long offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, from, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (fd == m_directFd && errno == EINVAL) {
                // Refused as a direct write (an alignment this file system does not take): through the
                // cache from now on.
                m_direct = false;
                fd = m_file.GetHandle();
                continue;
            }
            ThrowFileErrno(errno, m_file.GetFilePath());
        }
        if (n == 0)
            ThrowFileErrno(ENOSPC, m_file.GetFilePath());
        from += n;
        size -= (size_t)n;
        offset += n;
        if (fd == m_directFd && size > 0 && (size % kBlock != 0 || (size_t)n % kBlock != 0))
            fd = m_file.GetHandle();  // a short direct write left a part block: the rest through the cache
    }
}

void CFileWriterThread::WriteDirect(char* at, size_t size) {
    const size_t part = (size_t)(m_end % (long long)kBlock);
    char* const start = at - part;
    std::memcpy(start, m_carry.get(), part);
    const size_t total = part + size;
    const size_t whole = total & ~(kBlock - 1);
    if (whole > 0)
        WriteAt(m_directFd, start, whole, m_end - (long long)part);
    if (!m_direct && total > whole)  // refused as direct: the part block goes through the cache at once
        WriteAt(m_file.GetHandle(), start + whole, total - whole, m_end - (long long)part + (long long)whole);
    std::memcpy(m_carry.get(), start + whole, total - whole);
    m_end += (long long)size;
}

void CFileWriterThread::FlushTail() {
    if (!m_begun)
        return;
    m_begun = false;  // the caller may write the file itself now: the next write takes its end again
    if (!m_direct)
        return;
    const size_t part = (size_t)(m_end % (long long)kBlock);
    const int fd = m_file.GetHandle();
    if (part > 0)
        WriteAt(fd, m_carry.get(), part, m_end - (long long)part);
    if (::lseek(fd, m_end, SEEK_SET) < 0)
        ThrowFileErrno(errno, m_file.GetFilePath());
}

CFileException CFileWriterThread::FlushTailCaught() {
    return FailureOf([this] { FlushTail(); });
}

void CFileWriterThread::Write(Buffer& buffer) {
    if (!m_begun)
        Begin();
    const bool direct = m_direct;
    if (!buffer.text) {
        if (!direct) {
            m_file.Write(buffer.bytes(), (UINT)buffer.size);
            ReleaseWritten();
        } else {
            // Laid out where its bytes go in a block, it is written as it is; else (its place was not
            // known when it was begun) its bytes are moved back within its block, into that place.
            const size_t part = (size_t)(m_end % (long long)kBlock);
            char* at = buffer.bytes();
            if ((uintptr_t)at % kBlock != part) {
                at = buffer.block.data() + part;
                std::memmove(at, buffer.bytes(), buffer.size);
            }
            WriteDirect(at, buffer.size);
        }
        if (direct && !m_direct)  // direct writes were refused: on through the cache from the end
            ::lseek(m_file.GetHandle(), m_end, SEEK_SET);
        return;
    }
    // In pieces of at most kBufferSize - kBlock bytes, each at most twice that once its line ends are
    // CR LF, so that a text of any size goes through the one conversion buffer (after room for a part
    // block and the place in a block where it goes).
    const char* from = buffer.bytes();
    const char* const end = from + buffer.size;
    while (from < end) {
        const char* const pieceEnd = from + std::min<size_t>(kBufferSize - kBlock, (size_t)(end - from));
        char* const first = m_converted.data() + kBlock + (m_direct ? (size_t)(m_end % (long long)kBlock) : 0);
        char* to = first;
        while (from < pieceEnd) {
            const char* lf = static_cast<const char*>(std::memchr(from, '\n', (size_t)(pieceEnd - from)));
            if (!lf) {
                to = Copy(to, {from, (size_t)(pieceEnd - from)});
                break;
            }
            to = Copy(to, {from, (size_t)(lf - from)});
            *to++ = '\r';
            *to++ = '\n';
            from = lf + 1;
        }
        from = pieceEnd;
        if (m_direct) {
            WriteDirect(first, (size_t)(to - first));
            if (!m_direct)
                ::lseek(m_file.GetHandle(), m_end, SEEK_SET);
        } else {
            m_file.Write(first, (UINT)(to - first));
        }
    }
    if (!m_direct)
        ReleaseWritten();
}

void CFileWriterThread::ReleaseWritten() {
    if (!m_releaseCache || m_stretchStart < 0)
        return;
    m_file.Flush();  // the bytes on the descriptor, so that their place in the file is known
    const int fd = m_file.GetHandle();
    const long long end = (long long)::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || end - m_stretchStart < kStretch)
        return;
    // Advice only: a file system that cannot do either (or a pipe) is written as before. A failure of the
    // disk itself, which a buffered write would not hear of until later, is a failed write now.
    if (::sync_file_range(fd, m_stretchStart, end - m_stretchStart, SYNC_FILE_RANGE_WRITE) != 0 && errno != ESPIPE &&
        errno != EINVAL && errno != ENOSYS)
        ThrowFileErrno(errno, m_file.GetFilePath());
    if (m_sentEnd > m_sentStart) {
        if (::sync_file_range(fd, m_sentStart, m_sentEnd - m_sentStart,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0)
            ::posix_fadvise(fd, m_sentStart, m_sentEnd - m_sentStart, POSIX_FADV_DONTNEED);
        else if (errno != ESPIPE && errno != EINVAL && errno != ENOSYS)
            ThrowFileErrno(errno, m_file.GetFilePath());
    }
    m_sentStart = m_stretchStart;
    m_sentEnd = end;
    m_stretchStart = end;
}

CFileException CFileWriterThread::WriteCaught(Buffer& buffer) {
    return FailureOf([this, &buffer] { Write(buffer); });
}

void CFileWriterThread::Run() {
    SetHelperThreadPolicy();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Buffer buffer = std::move(m_queue.front());
        m_queue.pop_front();
        const bool skip = m_failed;  // after a failure nothing more is written, so nothing lands out of order
        m_busy = true;
        // The file's end after this buffer, for laying out the next ones: a text's is known once written.
        m_expectedEnd = m_expectedEnd >= 0 && !buffer.text ? m_expectedEnd + (long long)buffer.size : -1;
        lock.unlock();
        m_changed.notify_all();
        CFileException failure = skip ? CFileException(CFileException::none) : WriteCaught(buffer);
        const long long end = m_direct ? m_end : -1;
        lock.lock();
        if (buffer.block.size() == kBufferSize)  // one of a size of its own is dropped
            m_spare.push_back(std::move(buffer));
        m_busy = false;
        m_expectedEnd = end;
        if (failure.m_cause != CFileException::none && !m_failed) {
            m_failure = failure;
            m_failed.store(true, std::memory_order_release);
        }
        m_changed.notify_all();
    }
}
