#include "controls/model/LogSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {
int64_t Nanoseconds(const timespec& t) {
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}
}  // namespace

std::shared_ptr<CLogSource> CLogSource::Adopt(int fd, LPCTSTR path) {
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<CLogSource> source(new CLogSource(fd, path ? path : ""));
    source->m_dev = st.st_dev;
    source->m_ino = st.st_ino;
    source->m_size = source->m_seenSize = (uint64_t)st.st_size;
    source->m_seenMtime = Nanoseconds(st.st_mtim);
    const size_t head = (size_t)std::min<uint64_t>(kFingerprint, source->m_size);
    const uint64_t tailAt = source->m_size > kFingerprint ? source->m_size - kFingerprint : 0;
    source->m_head.resize(head);
    source->m_tail.resize((size_t)(source->m_size - tailAt));
    if (!source->ReadExact(0, head, source->m_head.data()) ||
        !source->ReadExact(tailAt, source->m_tail.size(), source->m_tail.data()))
        return nullptr;
    return source;
}

CLogSource::~CLogSource() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CLogSource::ReadExact(uint64_t offset, size_t length, char* out) const {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(m_fd, out + done, length - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

bool CLogSource::FingerprintsHold() const {
    std::string page(m_head.size(), '\0');
    if (!ReadExact(0, page.size(), page.data()) || page != m_head)
        return false;
    page.resize(m_tail.size());
    return ReadExact(m_size - m_tail.size(), page.size(), page.data()) && page == m_tail;
}

CLogSource::State CLogSource::Check() {
    if (m_state == kChanged)
        return m_state;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    m_lookedAt = Nanoseconds(now);
    struct stat st {};
    if (fstat(m_fd, &st) != 0) {
        m_state = kChanged;
        return m_state;
    }
    const uint64_t size = (uint64_t)st.st_size;
    const int64_t mtime = Nanoseconds(st.st_mtim);
    if (size < m_size) {
        m_state = kChanged;  // truncated: what the rows point at may be gone
        return m_state;
    }
    // Written since: only a log that grew can still hold the pass's bytes. Its first and last pages
    // below the pass's end are compared at every look: a rewrite within the clock's tick leaves the
    // times as they were.
    // (The change time is not asked: a deletion or a rename changes it, and neither changes the bytes.)
    const bool written = size != m_seenSize || mtime != m_seenMtime;
    if ((written && size <= m_seenSize) || !FingerprintsHold()) {
        m_state = kChanged;
        return m_state;
    }
    m_seenSize = size;
    m_seenMtime = mtime;
    struct stat named {};
    if (::stat(m_path, &named) != 0)
        m_state = kDeleted;
    else if (named.st_dev != m_dev || named.st_ino != m_ino)
        m_state = kReplaced;
    else
        m_state = kSame;
    return m_state;
}

bool CLogSource::Read(uint64_t offset, uint32_t length, std::string_view& out) {
    if (m_state == kChanged)
        return false;
    // Bytes in the window are given out again only while the last look is recent: a cell read a while
    // after the log changed (a click, a copy) never shows what the log no longer holds.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (Nanoseconds(now) - m_lookedAt > kLookEvery && Check() == kChanged)
        return false;
    if (offset >= m_windowAt && offset + length <= m_windowAt + m_window.size()) {
        out = std::string_view(m_window).substr((size_t)(offset - m_windowAt), length);
        return true;
    }
    if (offset + length > m_size)
        return false;  // the rows never point past the pass's end
    // Read first and look after: a change during the read is seen by the look.
    bool read;
    if (length > kWindow) {
        m_long.resize(length);
        read = ReadExact(offset, length, m_long.data());
        out = m_long;
    } else {
        // Reading on from the last window (a scan in the log's order) takes a large read; a jump (a
        // screen of a sorted list) takes a small one.
        const bool onward = offset >= m_windowAt + m_window.size() &&
                            offset - (m_windowAt + m_window.size()) < kWindow && !m_window.empty();
        const size_t want = std::max<size_t>(length, onward ? kWindow : kSmallWindow);
        const size_t n = (size_t)std::min<uint64_t>(want, m_size - offset);
        m_window.resize(n);
        read = ReadExact(offset, n, m_window.data());
        m_windowAt = offset;
        out = std::string_view(m_window).substr(0, length);
    }
    if (!read || Check() == kChanged) {
        m_window.clear();
        m_windowAt = 0;
        m_state = kChanged;
        return false;
    }
    return true;
}

bool CLogSource::ReadLine(uint64_t offset, uint32_t length, std::string_view& out) {
    if (m_state == kChanged || offset + length > m_size)
        return Read(offset, length, out);
    const uint64_t from = offset > 0 ? offset - 1 : 0;
    const uint64_t to = std::min<uint64_t>(offset + length + 1, m_size);
    std::string_view around;
    if (!Read(from, (uint32_t)(to - from), around))
        return false;
    const bool endBefore = offset == 0 || around.front() == '\n';
    const bool endAfter = to == offset + length || around.back() == '\n' || around.back() == '\r';
    if (!endBefore || !endAfter) {
        Forget();
        m_state = kChanged;
        return false;
    }
    out = around.substr((size_t)(offset - from), length);
    return true;
}
