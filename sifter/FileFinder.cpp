#include "sifter/FileFinder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/base/BlockReader.h"
#include "platform/base/SearchNoCase.h"
#include "platform/base/Wildcard.h"

namespace {
// Moves the bytes of [from, end) that are not NUL down to `from`; returns the end of those kept. Eight
// bytes without a NUL move at once and the rest without a branch per byte: binary files are full of them.
char* DropNulsScalar(char* from, const char* end) {
    constexpr uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    char* out = from;
    const char* in = from;
    for (; end - in >= 8; in += 8) {
        uint64_t word;
        std::memcpy(&word, in, 8);
        if (((word - kLow) & ~word & kHigh) == 0) {  // no zero byte
            std::memcpy(out, &word, 8);
            out += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i) {
            const char c = in[i];
            *out = c;
            out += c != '\0';
        }
    }
    for (; in < end; ++in) {
        const char c = *in;
        *out = c;
        out += c != '\0';
    }
    return out;
}

#if defined(__x86_64__) || defined(__i386__)
// For each set of kept bytes of eight (bit i: byte i kept), the byte shuffle that packs them to the front.
struct PackTable {
    uint64_t shuffle[256];
    constexpr PackTable() : shuffle() {
        for (int mask = 0; mask < 256; ++mask) {
            uint64_t s = 0;
            int at = 0;
            for (int i = 0; i < 8; ++i)
                if (mask & (1 << i))
                    s |= (uint64_t)i << (8 * at++);
            for (; at < 8; ++at)
                s |= (uint64_t)0x80 << (8 * at);  // a zero byte
            shuffle[mask] = s;
        }
    }
};
constexpr PackTable kPack;

// Sixteen bytes at a time: their NULs found at once, each half packed by one shuffle. The writes never
// pass the bytes already read.
__attribute__((target("ssse3,popcnt"))) char* DropNulsSsse3(char* from, const char* end) {
    char* out = from;
    const char* in = from;
    const __m128i zero = _mm_setzero_si128();
    for (; end - in >= 16; in += 16) {
        const __m128i bytes = _mm_loadu_si128((const __m128i*)in);
        const unsigned nuls = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero));
        if (nuls == 0) {
            _mm_storeu_si128((__m128i*)out, bytes);
            out += 16;
            continue;
        }
        const unsigned kept = ~nuls & 0xFFFF;
        const __m128i low = _mm_shuffle_epi8(bytes, _mm_cvtsi64_si128((long long)kPack.shuffle[kept & 0xFF]));
        _mm_storel_epi64((__m128i*)out, low);
        out += __builtin_popcount(kept & 0xFF);
        const __m128i high = _mm_shuffle_epi8(_mm_srli_si128(bytes, 8),
                                              _mm_cvtsi64_si128((long long)kPack.shuffle[kept >> 8]));
        _mm_storel_epi64((__m128i*)out, high);
        out += __builtin_popcount(kept >> 8);
    }
    const size_t rest = (size_t)(end - in);
    if (out != in)
        std::memmove(out, in, rest);
    return DropNulsScalar(out, out + rest);
}

const bool kHaveSsse3 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
#endif

char* DropNuls(char* from, const char* end) {
#if defined(__x86_64__) || defined(__i386__)
    if (kHaveSsse3)
        return DropNulsSsse3(from, end);
#endif
    return DropNulsScalar(from, end);
}
}  // namespace

// A file's text test run ahead on a reader thread: the needles it searched, in order, with their results.
struct CFileFinder::TextJob {
    TextJob(int folderFd, const DirEntry& entry, const CBlockReader::FolderFileSystem* folderFs)
        : dirFd(folderFd), name(entry.name.GetString()), fs(folderFs), plainFile(entry.isPlainFile) {}
    int dirFd;
    LPCTSTR name;  // the folder's entry
    const CBlockReader::FolderFileSystem* fs;
    bool plainFile;
    std::vector<TextResult> results;
    std::atomic<bool> done{false};
};

// One folder walked ahead: its entries, and its files' tests in the order they are reported (each mask in
// turn over the entries), with the text jobs of those that pass the tests needing no reading.
struct CFileFinder::Folder {
    struct Test {
        size_t entry;
        bool passes;   // the tests but the text's
        TextJob* job;  // the text test, when one is made
    };
    CString path;  // with its trailing '/'
    int dirFd = -1;
    CBlockReader::FolderFileSystem fs;
    std::vector<DirEntry> entries;
    std::vector<Test> tests;
    std::deque<TextJob> jobs;  // a deque: the readers hold pointers while more are added

    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (dirFd >= 0)
            ::close(dirFd);
    }
};

// The search's helpers: a walker thread that reads folders ahead in the order they are reported
// (sub-folders first, depth first, in name order) and hands them over one by one, and reader threads
// that run the text jobs in that order. Work is handed over in batches and a thread is woken only when
// it sleeps; the thread that reports waits only for the job or folder it reports next.
class CFileFinder::Pipeline {
public:
    Pipeline(const CFindOptions& options, std::vector<CString> masks, int baseFd, unsigned readers,
             const std::atomic<bool>& userStop)
        : m_options(options),
          m_masks(std::move(masks)),
          m_text(options.dwOptionsFlags & FIND_TEXT),
          // A text search opens its files anyway; sizes and times are only read when a test uses them.
          m_detail(m_text && !(options.dwOptionsFlags &
                               (FIND_SIZE | FIND_DATEMODIFIED | FIND_DATECREATED | FIND_DATEACCESSED))
                       ? EntryDetail::KindOnly
                       : EntryDetail::All),
          m_readerCount(m_text ? readers : 0),
          m_userStop(userStop) {
        for (unsigned i = 0; i < m_readerCount; ++i)
            m_readers.emplace_back([this] { Read(); });
        m_walker = std::thread([this, baseFd] {
            if (m_text)
                m_mounts = CBlockReader::ReadMountedFolders();
            Walk(baseFd, m_options.sBaseFolder);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_walked = true;
            if (m_reporterSleeps)
                m_reporterWakes.notify_one();
        });
    }
    // Ends the walk and the text jobs not yet done (those running end at their next block); the
    // folders, whose descriptors the jobs use, are closed after every thread has ended.
    ~Pipeline() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_jobs.clear();
        }
        m_walkerWakes.notify_one();
        m_readerWakes.notify_all();
        m_walker.join();
        for (std::thread& t : m_readers)
            t.join();
    }

    // The next folder to report, or null when the walk is over. The folder before it is done with.
    // While it waits, stillWaiting runs every kWaitReportMs; when it answers true, null.
    Folder* NextFolder(const std::function<bool()>& stillWaiting) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_current) {
            m_current.reset();  // its jobs were all waited for
            if (m_walkerSleeps)
                m_walkerWakes.notify_one();
        }
        while (m_ready.empty() && !m_walked) {
            m_reporterSleeps = true;
            bool woken = m_reporterWakes.wait_for(lock, std::chrono::milliseconds(kWaitReportMs)) ==
                         std::cv_status::no_timeout;
            m_reporterSleeps = false;
            if (!woken && m_ready.empty() && !m_walked) {
                lock.unlock();
                if (stillWaiting())
                    return nullptr;
                lock.lock();
            }
        }
        if (m_ready.empty())
            return nullptr;
        m_current = std::move(m_ready.front());
        m_ready.pop_front();
        return m_current.get();
    }

    // Returns true once the job is done. The reader that ends it wakes this thread only if it waits for
    // it. While it waits, stillWaiting runs every kWaitReportMs; when it answers true, false.
    bool Wait(TextJob& job, const std::function<bool()>& stillWaiting) {
        for (;;) {
            if (job.done.load())
                return true;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_awaited.store(&job);
                bool done = m_reporterWakes.wait_for(lock, std::chrono::milliseconds(kWaitReportMs),
                                                     [&] { return job.done.load(); });
                m_awaited.store(nullptr);
                if (done)
                    return true;
            }
            if (stillWaiting())
                return false;
        }
    }

private:
    void Walk(int dirFd, const CString& path) {
        auto folder = std::make_unique<Folder>();
        folder->dirFd = dirFd;  // closed with the folder from here on
        folder->path = path;
        // An unreadable folder contributes nothing and the search goes on.
        if (dirFd >= 0)
            ReadFolderAt(dirFd, folder->entries, m_detail);
        if (m_text && dirFd >= 0)
            folder->fs = CBlockReader::FileSystemOf(dirFd, &m_mounts);
        if (m_options.bSubfolders) {
            for (const DirEntry& entry : folder->entries) {
                if (!entry.isFolder)
                    continue;
                if (m_stop.load())
                    return;
                Walk(OpenSubFolder(dirFd, entry.name), AppendPathSeparator(path + entry.name));
            }
        }
        // Each mask in turn; a file that matches several masks is tested and reported once for each.
        for (const CString& mask : m_masks) {
            for (size_t i = 0; i < folder->entries.size(); ++i) {
                const DirEntry& entry = folder->entries[i];
                if (entry.isFolder || !MatchWildcard(mask.str(), entry.name.str()))
                    continue;
                Folder::Test test{i, PassesPlainTests(m_options, entry), nullptr};
                if (test.passes && m_text)
                    test.job = &folder->jobs.emplace_back(dirFd, entry, &folder->fs);
                folder->tests.push_back(test);
            }
        }
        Hand(std::move(folder));
    }

    // Gives a walked folder to the reporting thread and its jobs to the readers; waits while too many
    // folders are ahead.
    void Hand(std::unique_ptr<Folder> folder) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop && m_ready.size() >= kFoldersAhead) {
            m_walkerSleeps = true;
            m_walkerWakes.wait(lock);
            m_walkerSleeps = false;
        }
        if (m_stop)
            return;
        for (TextJob& job : folder->jobs)
            m_jobs.push_back(&job);
        if (m_readersAsleep > 0 && !folder->jobs.empty()) {
            if (folder->jobs.size() >= m_readersAsleep)
                m_readerWakes.notify_all();
            else
                for (size_t i = 0; i < folder->jobs.size(); ++i)
                    m_readerWakes.notify_one();
        }
        m_ready.push_back(std::move(folder));
        if (m_reporterSleeps)
            m_reporterWakes.notify_one();
    }

    void Read() {
        std::vector<char> buffer;
        std::vector<TextJob*> batch;
        // A stop asked by the user ends a file being read at its next block, whatever the file.
        const std::function<bool()> cancelled = [this] { return m_stop.load() || m_userStop.load(); };
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            while (!m_stop && m_jobs.empty()) {
                ++m_readersAsleep;
                m_readerWakes.wait(lock);
                --m_readersAsleep;
            }
            if (m_stop)
                return;
            // A share of what waits, so that each reader has some and the next jobs are not all on one.
            const size_t take = std::clamp<size_t>(m_jobs.size() / (2 * m_readerCount), 1, kBatch);
            batch.assign(m_jobs.begin(), m_jobs.begin() + (std::ptrdiff_t)take);
            m_jobs.erase(m_jobs.begin(), m_jobs.begin() + (std::ptrdiff_t)take);
            lock.unlock();
            for (TextJob* job : batch) {
                if (cancelled())
                    break;  // no one waits for the rest
                const FileRef file{job->dirFd, job->name, job->name, job->fs, job->plainFile};
                CString matched;
                MatchTextWith(
                    [&](LPCTSTR needle) {
                        TextResult r = ScanFile(file, needle, buffer, cancelled);
                        job->results.push_back(r);
                        return r.found;
                    },
                    m_options.sFindText, matched);
                job->done.store(true);
                if (m_awaited.load() == job) {
                    std::lock_guard<std::mutex> wake(m_mutex);
                    m_reporterWakes.notify_one();
                }
            }
            lock.lock();
        }
    }

    static constexpr size_t kBatch = 16;

    const CFindOptions& m_options;
    const std::vector<CString> m_masks;
    const bool m_text;
    const EntryDetail m_detail;
    const unsigned m_readerCount;
    const std::atomic<bool>& m_userStop;
    CBlockReader::MountedFolders m_mounts;  // read by the walker before its walk
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    // The walker's side.
    std::thread m_walker;
    std::condition_variable m_walkerWakes;
    bool m_walkerSleeps = false;
    bool m_walked = false;
    // The folders walked and not yet reported, and the one being reported.
    std::deque<std::unique_ptr<Folder>> m_ready;
    std::unique_ptr<Folder> m_current;
    std::condition_variable m_reporterWakes;
    bool m_reporterSleeps = false;
    std::atomic<TextJob*> m_awaited{nullptr};
    // The readers' side: the jobs not yet taken, in report order.
    std::vector<std::thread> m_readers;
    std::deque<TextJob*> m_jobs;
    std::condition_variable m_readerWakes;
    size_t m_readersAsleep = 0;
};

CFileFinder::CFileFinder()
    : m_stillWaiting([this] {
          Notify(FF_WAITING);
          return m_bStopSearch.load();
      }) {}
CFileFinder::~CFileFinder() = default;

void CFileFinder::SetCallback(FILEFINDERPROC callback, void* userData) {
    m_pfnCallback = callback;
    m_pUserData = userData;
}

int CFileFinder::Search(CFindOptions* options) {
    m_bStopSearch = false;
    if (!options)
        return GetFileCount();
    options->sBaseFolder = AppendPathSeparator(options->sBaseFolder);

    std::vector<CString> masks;
    int pos = 0;
    for (int index = 0;; ++index) {
        CString mask = options->sFileMask.Tokenize(" ,;", pos);
        if (pos < 0)
            break;
        // After the first, ".txt" stands for "*.txt"; the first is taken as written.
        if (index > 0 && mask[0] == '.')
            mask = "*" + mask;
        masks.push_back(mask);
    }

    m_pipeline = std::make_unique<Pipeline>(*options, std::move(masks), OpenFolder(options->sBaseFolder),
                                            kReaders, m_bStopSearch);
    while (!m_bStopSearch) {
        Folder* folder = m_pipeline->NextFolder(m_stillWaiting);
        if (!folder)
            break;
        ReportFolder(*options, *folder);
    }
    m_pipeline.reset();
    return GetFileCount();
}

void CFileFinder::ReportFolder(const CFindOptions& options, Folder& folder) {
    m_sCurrentFolder = folder.path;
    Notify(FF_FOLDER);
    for (const Folder::Test& test : folder.tests) {
        if (m_bStopSearch)
            return;
        const DirEntry& entry = folder.entries[test.entry];
        CString path = folder.path + entry.name;
        bool passes = test.passes;
        if (passes && test.job)
            passes = ReplayTextTest(*test.job,
                                    FileRef{folder.dirFd, entry.name, path, &folder.fs, entry.isPlainFile},
                                    options.sFindText, m_sMatchedText);
        if (passes) {
            m_aFilesFound.push_back(path);
            Notify(FF_FOUND);
        } else {
            Notify(FF_DISCARDED);
        }
    }
}

bool CFileFinder::ReplayTextTest(TextJob& job, const FileRef& file, LPCTSTR text, CString& matched) {
    m_sCurrentFile = file.path;
    if (!m_pipeline->Wait(job, m_stillWaiting))
        return false;  // stopped while the file was being read
    size_t next = 0;
    return MatchTextWith(
        [&](LPCTSTR needle) {
            if (next >= job.results.size())  // a search the reader did not make: made now
                return FindTextIn(file, needle);
            const TextResult r = job.results[next++];
            for (size_t block = 1; block <= r.blocks; ++block) {
                m_sCurrentFile = file.path;
                Notify(FF_FINDTEXT);
                if (block == r.blocks)
                    return r.found;
                if (m_bStopSearch)
                    return false;  // ended here: the needle was only found in a later block
            }
            return r.found;  // no block was searched: the file could not be read
        },
        text, matched);
}

bool CFileFinder::PassesPlainTests(const CFindOptions& options, const DirEntry& entry) {
    const DWORD flags = options.dwOptionsFlags;
    auto inRange = [](time_t t, const CTime& from, const CTime& to) {
        return from.GetTime() <= t && t <= to.GetTime();
    };
    if ((flags & FIND_SIZE) &&
        ((LONGLONG)entry.size < options.nMinSize || (LONGLONG)entry.size > options.nMaxSize))
        return false;
    if ((flags & FIND_DATEMODIFIED) && !inRange(entry.modified, options.tMinModified, options.tMaxModified))
        return false;
    if ((flags & FIND_DATECREATED) && !inRange(entry.created, options.tMinCreated, options.tMaxCreated))
        return false;
    if ((flags & FIND_DATEACCESSED) && !inRange(entry.accessed, options.tMinAccessed, options.tMaxAccessed))
        return false;
    return true;
}

CPath CFileFinder::GetFilePath(int index) const {
    if (index < 0 || index >= GetFileCount())
        return CPath("");
    return CPath(m_aFilesFound[(size_t)index]);
}

bool CFileFinder::MatchText(LPCTSTR path, LPCTSTR text, CString& matched) {
    return MatchTextIn(FileRef{AT_FDCWD, path, path}, text, matched);
}

bool CFileFinder::MatchTextIn(const FileRef& file, LPCTSTR text, CString& matched) {
    return MatchTextWith([&](LPCTSTR needle) { return FindTextIn(file, needle); }, text, matched);
}

bool CFileFinder::MatchTextWith(const FindFn& FindTextIn, LPCTSTR text, CString& matched) {
    matched.Empty();
    if (!text)
        return false;
    CString whole = text;
    // Only the first operator splits: in "a && b && c" the right operand is "b && c".
    int at = whole.Find("&&");
    if (at >= 0) {
        CString left = whole.Left(at), right = whole.Mid(at + 2);
        TrimOperand(left);
        TrimOperand(right);
        if (!FindTextIn(right) || !FindTextIn(left))
            return false;
        matched = left;
        return true;
    }
    at = whole.Find("||");
    if (at >= 0) {
        CString left = whole.Left(at), right = whole.Mid(at + 2);
        TrimOperand(left);
        TrimOperand(right);
        if (FindTextIn(left)) {
            matched = left;
            return true;
        }
        if (FindTextIn(right)) {
            matched = right;
            return true;
        }
        return false;
    }
    if (!FindTextIn(whole))
        return false;
    matched = whole;
    return true;
}

void CFileFinder::TrimOperand(CString& operand) {
    CString copy = operand;
    copy.Trim();
    if (copy.IsEmpty() || (copy[0] != '"' && copy[0] != '\''))
        return;
    copy.SetAt(0, ' ');
    copy.TrimLeft();
    int last = copy.GetLength() - 1;
    if (last >= 0 && (copy[last] == '"' || copy[last] == '\'')) {
        copy.SetAt(last, ' ');
        copy.TrimRight();
    }
    operand = copy;
}

bool CFileFinder::FindTextInFile(LPCTSTR path, LPCTSTR needle) {
    return FindTextIn(FileRef{AT_FDCWD, path, path}, needle);
}

bool CFileFinder::FindTextIn(const FileRef& ref, LPCTSTR needle) {
    return ScanFile(ref, needle, m_readBuffer,
                    [&] {
                        m_sCurrentFile = ref.path;
                        Notify(FF_FINDTEXT);
                        return m_bStopSearch.load();
                    })
        .found;
}

CFileFinder::TextResult CFileFinder::ScanFile(const FileRef& ref, LPCTSTR needle, std::vector<char>& buffer,
                                              const std::function<bool()>& afterBlock) {
    TextResult result;
    CBlockReader file;
    if (!needle || !file.OpenAt(ref.dirFd, ref.name, ref.fs, ref.plainFile))
        return result;
    std::string upper(needle);
    for (char& c : upper)
        c = AsciiUpper(c);
    const size_t carry = upper.size();
    // A needle of blanks only (or none) is found in every file that can be opened.
    const bool blanksOnly = upper.find_first_not_of(' ') == std::string::npos;
    // A kernel file (a process's memory map, a device's settings) is not read: it holds no text anyone
    // searches for, and reading one can take as long as the machine has memory.
    if (file.OnPseudoFileSystem()) {
        result.blocks = 1;
        result.found = blanksOnly;
        afterBlock();
        return result;
    }

    // The window is the last bytes of the file read so far (at most `carry` of them) followed by the
    // next block, so a needle that straddles two blocks is still seen whole; no match can begin before
    // the file's first byte.
    if (buffer.size() < carry + kReadBlock)
        buffer.resize(carry + kReadBlock);
    char* window = buffer.data();
    size_t carried = 0;  // bytes of the file kept in front of the block, ending at window + carry
    bool found = false;
    // A file shorter than a block is read in one call, without a second one to meet its end.
    const ULONGLONG known = file.SizeAtOpen();
    size_t want = known > 0 && known < kReadBlock ? (size_t)known : kReadBlock;
    for (;;) {
        const size_t got = file.Read(window + carry, want);
        want = kReadBlock;
        if (file.ReadFailed()) {
            result.found = false;  // unreadable, as a file that cannot be opened; never waited on
            return result;
        }
        // NUL bytes take no part in the comparison ("E\0R\0R" holds "ERR").
        size_t kept = got;
        if (char* nul = (char*)std::memchr(window + carry, '\0', got))
            kept = (size_t)(DropNuls(nul, window + carry + got) - (window + carry));
        const char* begin = window + carry - carried;
        const size_t size = carried + kept;
        found = blanksOnly || FindNoCase(begin, size, upper) != kNotFound;
        ++result.blocks;
        const bool stop = afterBlock();
        if (got < kReadBlock || found || stop)
            break;
        carried = std::min(carry, size);
        std::memmove(window + carry - carried, begin + size - carried, carried);
    }
    result.found = found;
    return result;
}
