#include "analysis/FileWriterThread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "controls/model/HelperThread.h"
#include "platform/base/File.h"

// The conversion buffer is the caller's allocation, made here: the thread itself allocates nothing.
CFileWriterThread::CFileWriterThread(CStdioFile& file)
    : m_file(file), m_converted(2 * kBufferSize, HugePagesByDefault()),
      m_releaseCache(HelperWanted("VELTRIN_REPORT_CACHE")) {
    static const bool threaded = HelperWanted("VELTRIN_REPORT_WRITER");
    if (threaded)
        m_thread = std::thread([this] { Run(); });
}

CFileWriterThread::~CFileWriterThread() {
    Hand();
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

char* CFileWriterThread::Copy(char* to, std::string_view from) {
    if (!from.empty())
        std::memcpy(to, from.data(), from.size());
    return to + from.size();
}

char* CFileWriterThread::Claim(size_t size, bool text) {
    if (m_pending.size > 0 && (m_pending.text != text || m_pending.capacity - m_pending.size < size))
        Hand();
    if (m_pending.capacity < size) {  // the first buffer, or one of its own for a text larger than that
        m_pending.capacity = std::max(size, kBufferSize);
        m_pending.block = CLargeBlock(m_pending.capacity, HugePagesByDefault());
    }
    m_pending.text = text;
    return m_pending.bytes() + m_pending.size;
}

bool CFileWriterThread::Commit(char* end) {
    m_pending.size = (size_t)(end - m_pending.bytes());
    if (m_pending.size >= kBufferSize)
        Hand();
    return !m_failed.load(std::memory_order_acquire);
}

bool CFileWriterThread::Drain() {
    Hand();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    return !m_failed;
}

CFileException CFileWriterThread::Failure() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

void CFileWriterThread::Hand() {
    if (m_pending.size == 0)
        return;
    if (!m_thread.joinable()) {  // written here, in the caller's thread
        CFileException failure = m_failed ? CFileException(CFileException::none) : WriteCaught(m_pending);
        if (failure.m_cause != CFileException::none) {
            m_failure = failure;
            m_failed.store(true, std::memory_order_release);
        }
        m_pending.size = 0;
        return;
    }
    Buffer next;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < kQueued; });
        m_queue.push_back(std::move(m_pending));
        if (!m_spare.empty()) {  // a written buffer again, its pages already in place
            next = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    m_changed.notify_all();
    if (next.capacity < kBufferSize) {
        next.block = CLargeBlock(kBufferSize, HugePagesByDefault());
        next.capacity = kBufferSize;
    }
    next.size = 0;
    m_pending = std::move(next);
}

void CFileWriterThread::Write(const Buffer& buffer) {
    if (m_releaseCache && m_stretchStart < 0) {  // bytes written before this writer took the file count too
        m_file.Flush();
        m_stretchStart = (long long)::lseek(m_file.GetHandle(), 0, SEEK_CUR);
        m_sentStart = m_sentEnd = m_stretchStart;
    }
    if (!buffer.text) {
        m_file.Write(buffer.bytes(), (UINT)buffer.size);
        ReleaseWritten();
        return;
    }
    // In pieces of at most kBufferSize bytes, each at most twice that once its line ends are CR LF, so
    // that a text of any size goes through the one conversion buffer.
    const char* from = buffer.bytes();
    const char* const end = from + buffer.size;
    while (from < end) {
        const char* const pieceEnd = from + std::min<size_t>(kBufferSize, (size_t)(end - from));
        char* to = m_converted.data();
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
        m_file.Write(m_converted.data(), (UINT)(to - m_converted.data()));
    }
    ReleaseWritten();
}

namespace {
[[noreturn]] void ThrowFileErrno(int err, const CString& path) {
    const LONG os = (LONG)WinErrorFromErrno(err);
    throw new CFileException(CFileException::OsErrorToException(os), os, path);
}
}  // namespace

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

CFileException CFileWriterThread::WriteCaught(const Buffer& buffer) {
    try {
        Write(buffer);
    } catch (CFileException* e) {
        CFileException failure = *e;
        e->Delete();
        return failure;
    } catch (CException* e) {
        e->Delete();
        return CFileException(CFileException::genericException);
    } catch (...) {  // anything else is a failed write too, never the end of the program
        return CFileException(CFileException::genericException);
    }
    return CFileException(CFileException::none);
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
        lock.unlock();
        m_changed.notify_all();
        CFileException failure = skip ? CFileException(CFileException::none) : WriteCaught(buffer);
        lock.lock();
        if (buffer.capacity == kBufferSize)  // one of a size of its own is dropped
            m_spare.push_back(std::move(buffer));
        m_busy = false;
        if (failure.m_cause != CFileException::none && !m_failed) {
            m_failure = failure;
            m_failed.store(true, std::memory_order_release);
        }
        m_changed.notify_all();
    }
}
