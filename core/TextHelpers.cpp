#include "core/TextHelpers.h"

#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "core/LogNames.h"
#include "core/RequestStrings.h"

namespace {
MessagePumpFunc g_pump = nullptr;
}

namespace {
// Length of the run of printable bytes (32..126) at the start of p. A line's last bytes are taken as the
// 16 (or, in a line shorter than that, the two 8) that end it, overlapping bytes already found printable,
// instead of one by one.
size_t PrintableRun(const char* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Signed compare: bytes 0x80..0xFF are negative and so below the blank as well.
    const __m128i blank = _mm_set1_epi8(32);
    const __m128i del = _mm_set1_epi8(127);
    auto bad = [&](__m128i v) {
        return (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, blank), _mm_cmpeq_epi8(v, del)));
    };
    for (; i + 16 <= n; i += 16) {
        if (const unsigned b = bad(_mm_loadu_si128((const __m128i*)(p + i))))
            return i + (size_t)__builtin_ctz(b);
    }
    if (i == n)
        return n;
    if (n >= 16) {
        const unsigned b = bad(_mm_loadu_si128((const __m128i*)(p + n - 16)));
        return b ? n - 16 + (size_t)__builtin_ctz(b) : n;
    }
    if (n >= 8) {
        const unsigned first = bad(_mm_loadl_epi64((const __m128i*)p)) & 0xFF;
        if (first)
            return (size_t)__builtin_ctz(first);
        const unsigned last = bad(_mm_loadl_epi64((const __m128i*)(p + n - 8))) & 0xFF;
        return last ? n - 8 + (size_t)__builtin_ctz(last) : n;
    }
#endif
    for (; i < n; ++i) {
        unsigned char c = (unsigned char)p[i];
        if (c < 32 || c > 126)
            return i;
    }
    return n;
}
}  // namespace

BOOL IsPrintableText(std::string_view text) {
    return PrintableRun(text.data(), text.size()) == text.size();
}

namespace {
// A column counter in 1..7 that each printable byte advances (from 7 back to 1); a tab adds blanks up to
// the next multiple of 8 and returns it to 1; any other byte is one blank that leaves it, or with
// `keepLetters` a byte from 128 up stays itself in that place. Appended to `out`.
void AppendTabsExpanded(std::string_view in, std::string& out, bool keepLetters) {
    out.reserve(out.size() + in.size() + 16);
    size_t column = 1;
    size_t i = 0;
    size_t run = PrintableRun(in.data(), in.size());
    for (;;) {
        out.append(in.data() + i, run);
        column = (column - 1 + run) % 7 + 1;
        i += run;
        if (i >= in.size())
            break;
        if (in[i] == '\t') {
            out.append(8 - column, ' ');
            column = 1;
        } else {
            out += keepLetters && (unsigned char)in[i] >= 0x80 ? in[i] : ' ';
        }
        ++i;
        run = PrintableRun(in.data() + i, in.size() - i);
    }
}
void ExpandTabsInto(std::string_view in, std::string& out, bool keepLetters) {
    out.clear();
    AppendTabsExpanded(in, out, keepLetters);
}
}  // namespace

void ExpandTabs(std::string_view in, std::string& out) {
    ExpandTabsInto(in, out, false);
}

void AppendExpandedTabs(std::string_view in, std::string& out) {
    AppendTabsExpanded(in, out, false);
}

std::string_view ShownTabs(std::string_view line, std::string& buffer) {
    if (IsPrintableText(line))
        return line;
    ExpandTabsInto(line, buffer, true);
    return buffer;
}

std::string_view ExpandedTabs(std::string_view line, std::string& buffer) {
    if (IsPrintableText(line))
        return line;
    ExpandTabs(line, buffer);
    return buffer;
}

void ExpandTabs(CString& text) {
    thread_local std::string scratch;
    ExpandTabs(std::string_view(text.str()), scratch);
    text.str().assign(scratch);
}

ULONGLONG GetFileSizeByName(LPCTSTR path) {
    if (!path)
        return 0;
    CString clean(path);
    clean.Remove('"');
    // Non-blocking, so a FIFO named by mistake cannot hang the caller.
    int fd = ::open(clean, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st {};
    ULONGLONG size = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        size = (ULONGLONG)st.st_size;
    ::close(fd);
    return size;
}

void SetLogTypeFromName(LPCTSTR path) {
    CString upper(path);
    upper.MakeUpper();
    const char* type = NamesQBroker(path) ? "QBROKER" : upper.Find("QSERVER") >= 0 ? "QSERVER" : nullptr;
    if (type)
        ChangePublishedRequest([&](ReportRequest& request) { request.logType = type; });
}

void PumpWaitingMessages() {
    if (g_pump)
        g_pump();
}

void SetMessagePump(MessagePumpFunc pump) {
    g_pump = pump;
}
