// A log held open after a pass, from which the list cuts the cells of rows that point into it.
//
// The log is read with pread from a descriptor of its own, never through a mapping, so a log that is
// truncated or rewritten later can never fault the program. Whether the bytes are still those the pass
// read is told by the descriptor's size and modification time and by the log's first and last pages
// below the pass's end: a log that only grew (a live log being written) is still the same; a log that
// shrank, whose time changed without growing, or whose first or last page differs has changed, and
// from then on no line of it is shown. A log deleted or replaced by another file under its name is still
// read through the descriptor, which holds the bytes the pass read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/String.h"

class CLogSource {
public:
    enum State {
        kSame,      // the bytes of the pass are there
        kDeleted,   // the name no longer exists; the rows read the log as it was
        kReplaced,  // the name is another file now; the rows read the log as it was
        kChanged,   // the log's bytes changed: its lines are no longer shown
    };
    // The bytes a cache refill reads: going on through the log, and after a jump.
    static constexpr size_t kWindow = 256 * 1024;
    static constexpr size_t kSmallWindow = 16 * 1024;
    static constexpr size_t kFingerprint = 4096;

    // Takes ownership of fd (a descriptor open for reading the log at path) and notes the log's size,
    // modification time and first and last pages. Null when the descriptor cannot be examined (it is
    // then closed).
    static std::shared_ptr<CLogSource> Adopt(int fd, LPCTSTR path);
    ~CLogSource();
    CLogSource(const CLogSource&) = delete;
    CLogSource& operator=(const CLogSource&) = delete;

    // The bytes [offset, offset + length), valid until the next Read. FALSE when the log has changed
    // (or cannot be read there): nothing of it is to be shown then. Bytes in the cache are given again
    // without reading while the last look at the log is under kLookEvery old.
    bool Read(uint64_t offset, uint32_t length, std::string_view& out);
    // The bytes of a line as Read gives them, after making sure they are still a whole line: a line end
    // just before them (or the log's start) and just after them (or the pass's end). A rewrite that
    // moved the log's line ends (in the middle of a log that grew, or kept its size and time) makes the
    // log changed.
    bool ReadLine(uint64_t offset, uint32_t length, std::string_view& out);
    // Drops the bytes kept from earlier reads: the next read reads the log.
    void Forget() {
        m_window.clear();
        m_windowAt = 0;
    }
    // Looks at the log now. kChanged, once seen, stays.
    State Check();
    // The state the last look saw, without looking again.
    State LastState() const { return m_state; }
    const CString& Path() const { return m_path; }
    // The log's size when the pass read it: no row points beyond it.
    uint64_t PassSize() const { return m_size; }

private:
    CLogSource(int fd, LPCTSTR path) : m_fd(fd), m_path(path) {}
    bool ReadExact(uint64_t offset, size_t length, char* out) const;
    // Whether the first and last pages below the pass's end are as they were.
    bool FingerprintsHold() const;

    int m_fd = -1;
    CString m_path;
    State m_state = kSame;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    uint64_t m_size = 0;  // at the pass
    // What was last accepted as the same log: its size and modification time.
    uint64_t m_seenSize = 0;
    int64_t m_seenMtime = 0;
    std::string m_head, m_tail;
    // When the log was last looked at (monotonic ns), and how old a look may be before a read of the
    // window looks again.
    int64_t m_lookedAt = 0;
    static constexpr int64_t kLookEvery = 100'000'000;
    std::string m_window;
    uint64_t m_windowAt = 0;
    std::string m_long;  // a read larger than the window
};
