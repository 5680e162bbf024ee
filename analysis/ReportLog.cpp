#include "analysis/ReportLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "analysis/FileWriterThread.h"
#include "controls/model/HelperThread.h"
#include "platform/base/File.h"

namespace {
// From this size on a file is unlinked beside the caller.
constexpr off_t kLateUnlinkSize = 32 << 20;

// The files renamed out of the way, unlinked in turn on a thread of their own; those still queued at the
// program's end are unlinked before it ends.
class LateUnlinks {
public:
    ~LateUnlinks() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void Add(std::string path) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(path));
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }
    void Finish() {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_queue.empty() && !m_busy; });
    }
    // The path is queued or being unlinked.
    bool Pending(const std::string& path) {
        std::lock_guard lock(m_mutex);
        return (m_busy && m_current == path) || std::find(m_queue.begin(), m_queue.end(), path) != m_queue.end();
    }

private:
    void Run() {
        SetHelperThreadPolicy();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;  // stopped, with nothing left
            m_current = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            ::unlink(m_current.c_str());
            lock.lock();
            m_busy = false;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::string> m_queue;
    std::string m_current;  // the path being unlinked while m_busy
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

LateUnlinks& TheLateUnlinks() {
    static LateUnlinks unlinks;
    return unlinks;
}

// Held from a hidden name's rename until its path is queued, and while the sweep below looks at this
// process's own names: a name of ours that is not queued is then truly left over.
std::mutex g_hiddenNames;

constexpr std::string_view kDeleting = ".deleting.";

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id of a name ".<name>.deleting.<pid>.<n>", or 0 when the name is not exactly of that form.
pid_t DeletingOwner(std::string_view entry) {
    const size_t lastDot = entry.rfind('.');
    if (entry.size() < 2 || entry[0] != '.' || lastDot == std::string_view::npos ||
        !AllDigits(entry.substr(lastDot + 1)))
        return 0;
    const std::string_view head = entry.substr(0, lastDot);
    const size_t pidDot = head.rfind('.');
    if (pidDot == std::string_view::npos || !AllDigits(head.substr(pidDot + 1)))
        return 0;
    const std::string_view named = head.substr(0, pidDot + 1);  // ".<name>.deleting."
    if (named.size() <= 1 + kDeleting.size() || named.substr(named.size() - kDeleting.size()) != kDeleting)
        return 0;
    const long long pid = std::stoll(std::string(head.substr(pidDot + 1)));
    return pid > 0 && pid == (pid_t)pid ? (pid_t)pid : 0;
}

bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Hands to the unlink thread the hidden names a killed program left in the folder: only regular files
// named exactly ".<name>.deleting.<pid>.<n>" whose process no longer runs, or that are this process's
// own and not queued (an earlier process of the same id). Another running program's names stay.
// `folder` is empty (the working folder) or ends in '/'.
void SweepLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const pid_t self = ::getpid();
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = DeletingOwner(entry->d_name);
        if (owner == 0 || (owner != self && ProcessRuns(owner)))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        leftovers.push_back(folder + entry->d_name);
    }
    ::closedir(dir);
    for (std::string& path : leftovers) {
        std::lock_guard names(g_hiddenNames);
        if (DeletingOwner(path.substr(folder.size())) == self && TheLateUnlinks().Pending(path))
            continue;
        TheLateUnlinks().Add(std::move(path));
    }
}

// Renames a large file to a hidden name beside it and has it unlinked on the thread above; FALSE, the
// file left as it was, when it is small, the disk would be short of room while it goes, or the rename
// fails. VELTRIN_LATE_DELETE=0 unlinks every file at once (to measure both).
bool UnlinkLate(const char* path) {
    static const bool wanted = HelperWanted("VELTRIN_LATE_DELETE");
    struct stat st {};
    if (!wanted || ::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kLateUnlinkSize)
        return false;
    const std::string whole(path);
    const size_t slash = whole.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    // A report as large as this one comes next: while this one's blocks are freed, the disk must hold both.
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0 ||
        (unsigned long long)fs.f_bavail * fs.f_frsize < 2ull * (unsigned long long)st.st_size + (64ull << 20))
        return false;
    static std::atomic<unsigned> serial{0};
    std::lock_guard names(g_hiddenNames);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string hidden = (slash == std::string::npos ? "" : folder) + "." + name + ".deleting." +
                                   std::to_string(::getpid()) + "." + std::to_string(serial++);
        if (::renameat2(AT_FDCWD, path, AT_FDCWD, hidden.c_str(), RENAME_NOREPLACE) == 0) {
            TheLateUnlinks().Add(hidden);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}
}  // namespace

CReportLog::CReportLog(LPCTSTR path) : m_path(path) {}
CReportLog::~CReportLog() {
    Close();
}
CReportLog::CReportLog(CReportLog&&) noexcept = default;
CReportLog& CReportLog::operator=(CReportLog&& other) noexcept {
    if (this != &other) {
        Close();  // what this one holds is written before its file goes
        m_path = std::move(other.m_path);
        m_openFailed = other.m_openFailed;
        m_openError = std::move(other.m_openError);
        m_writeError = std::move(other.m_writeError);
        m_file = std::move(other.m_file);
        m_writer = std::move(other.m_writer);
    }
    return *this;
}

BOOL CReportLog::Open() {
    if (m_file)
        return TRUE;
    m_openFailed = false;
    m_openError.Empty();
    auto file = std::make_unique<CStdioFile>();
    CFileException error;
    auto fail = [&](const CFileException& e) {
        char text[1024] = "";
        e.GetErrorMessage(text, sizeof text);
        m_openError = text;
        m_openFailed = true;
        return FALSE;
    };
    if (!file->Open(m_path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::typeText,
                    &error))
        return fail(error);
    try {
        file->SeekToEnd();
    } catch (CFileException* e) {
        CFileException copy = *e;
        e->Delete();
        file->Abort();
        return fail(copy);
    } catch (CException* e) {
        e->Delete();
        file->Abort();
        return fail(CFileException(CFileException::genericException, -1, m_path));
    }
    m_file = std::move(file);
    m_writer = std::make_unique<CFileWriterThread>(*m_file);
    return TRUE;
}

BOOL CReportLog::Close() {
    if (!m_file)
        return TRUE;
    const bool written = m_writer->Drain();
    auto say = [this](const CFileException& error) {
        char text[1024] = "";
        error.GetErrorMessage(text, sizeof text);
        m_writeError = text;
    };
    if (!written)
        say(m_writer->Failure());
    m_writer.reset();
    std::unique_ptr<CStdioFile> file = std::move(m_file);
    try {
        file->Close();
    } catch (CFileException* e) {
        if (written)
            say(*e);
        e->Delete();
        file->Abort();
        return FALSE;
    } catch (CException* e) {
        if (written)
            say(CFileException(CFileException::genericException, -1, m_path));
        e->Delete();
        file->Abort();
        return FALSE;
    }
    return written ? TRUE : FALSE;
}

BOOL CReportLog::OpenWithHeader(LPCTSTR header) {
    if (!Open())
        return FALSE;
    if (Size() == 0)
        return WriteOpen(header);
    return TRUE;
}

BOOL CReportLog::CloseDeletingHeaderOnly(LPCTSTR header) {
    BOOL ok = Close();
    // The header as it is on disk: text mode writes each "\n" as CR LF. Only a file holding exactly
    // that is a report that got no row; anything else (a user's short file among them) stays.
    std::string expected;
    for (const char* p = header; p && *p; ++p) {
        if (*p == '\n')
            expected += '\r';
        expected += *p;
    }
    if (expected.empty() || Size() != expected.size())
        return ok;
    CFile file;
    if (!file.Open(m_path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return ok;
    std::string content(expected.size() + 1, '\0');
    UINT got = 0;
    try {
        got = file.Read(content.data(), (UINT)content.size());
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return ok;
    }
    content.resize(got);
    if (content == expected)
        Delete();
    return ok;
}

BOOL CReportLog::WriteOpen(std::string_view text) const {
    return m_writer->Add(text) ? TRUE : FALSE;
}

BOOL CReportLog::AppendText(std::string_view text) const {
    if (m_openFailed)
        return FALSE;
    if (m_file)
        return WriteOpen(text);
    return Append(std::string(text).c_str());
}

namespace {
char* Put(char* to, std::string_view text) {
    if (!text.empty())
        std::memcpy(to, text.data(), text.size());
    return to + text.size();
}
}  // namespace

BOOL CReportLog::AppendLine(std::span<const Field> fields, std::string_view last, bool lineFeedFree) const {
    size_t size = last.size() + 1;
    for (const Field& f : fields)
        size += std::max(f.head.size() + f.tail.size(), f.width) + 2;
    // Blanks first, then each text over them: one fill for the line instead of one per field.
    auto layOut = [&](char* p, bool crlf) {
        std::memset(p, ' ', size - last.size() - 1);
        for (const Field& f : fields) {
            const size_t used = f.head.size() + f.tail.size();
            Put(Put(p, f.head), f.tail);
            p += std::max(used, f.width) + 2;
        }
        p = Put(p, last);
        if (crlf)
            *p++ = '\r';
        *p++ = '\n';
        return p;
    };
    if (m_openFailed)
        return FALSE;
    if (m_file) {
        // As text mode writes it: with no other "\n" in the line, only its end becomes CR LF.
        if (lineFeedFree)
            return m_writer->Commit(layOut(m_writer->Claim(size + 1, false), true)) ? TRUE : FALSE;
        return m_writer->Commit(layOut(m_writer->Claim(size, true), false)) ? TRUE : FALSE;
    }
    std::string line(size, '\0');
    layOut(line.data(), false);
    return AppendText(line);
}

char* CReportLog::ClaimLine(size_t size) const {
    return m_file && !m_openFailed ? m_writer->Claim(size, false) : nullptr;
}

BOOL CReportLog::CommitLine(char* end) const {
    return m_writer->Commit(end) ? TRUE : FALSE;
}

BOOL CReportLog::Append(LPCTSTR text) const {
    if (m_openFailed)
        return FALSE;
    if (m_file)
        return WriteOpen(text ? std::string_view(text) : std::string_view());
    CStdioFile file;
    if (!file.Open(m_path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    try {
        file.SeekToEnd();
        file.WriteString(text);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL CReportLog::AppendFormat(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    std::string text = FormatStringV(fmt, args);
    va_end(args);
    return Append(text.c_str());
}

BOOL CReportLog::Delete() const {
    if (m_file)
        return FALSE;  // close it first
    const std::string whole(m_path);
    const size_t slash = whole.rfind('/');
    SweepLeftovers(slash == std::string::npos ? std::string() : whole.substr(0, slash + 1));
    if (UnlinkLate(m_path))
        return TRUE;
    return ::unlink(m_path) == 0 || errno == ENOENT;
}

void CReportLog::FinishDeletes() {
    TheLateUnlinks().Finish();
}

ULONGLONG CReportLog::Size() const {
    if (m_file) {
        m_writer->Drain();
        try {
            m_file->Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
    LONGLONG size = GetFileSize64(m_path);
    return size < 0 ? 0 : (ULONGLONG)size;
}
