#include "analysis/SqlLogParts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "analysis/LogLineReader.h"
#include "analysis/SqlState.h"

namespace {
// A search for a cut reads no more than this: a log with an END line every megabyte has few statements to
// share out.
constexpr uint64_t kSearch = 1 << 20;

// The line start at or after `from` (the byte after a line feed at from - 1 or later), before `to`.
bool FirstLineStart(int fd, uint64_t from, uint64_t to, uint64_t& at, bool& failed) {
    char buffer[4096];
    for (uint64_t pos = from - 1; pos < to;) {
        const ssize_t n =
            ::pread(fd, buffer, (size_t)std::min<uint64_t>(sizeof buffer, to - pos), (off_t)pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed = n < 0;
            return false;
        }
        if (const void* lf = std::memchr(buffer, '\n', (size_t)n)) {
            at = pos + (uint64_t)((const char*)lf - buffer) + 1;
            return at < to;
        }
        pos += (uint64_t)n;
    }
    return false;
}

// Where the part that begins at or after `from` begins: after the first END line that starts in
// [from, to), read as the compile reads it. False when none starts there.
bool FindCut(int fd, LPCTSTR path, const char* term, uint64_t from, uint64_t to, uint64_t size, uint64_t& cut,
             bool& failed) {
    uint64_t start = 0;
    if (!FirstLineStart(fd, from, to, start, failed))
        return false;
    LogLineReader reader;
    if (!reader.OpenAt(path, start, 0, term, size)) {
        failed = true;
        return false;
    }
    SqlState state(false, 1, false);
    std::string_view line;
    while (reader.Position() < to && reader.NextLine(line)) {
        state.Read(line, reader.GetLineNumber());
        if (state.EndedStatement()) {
            cut = reader.Position();
            return true;
        }
    }
    failed = reader.GetStatus() == LogLineReader::ReadFailed;
    return false;
}
}  // namespace

std::vector<SqlLogPart> PlanSqlLogParts(LPCTSTR path, const char* term, uint64_t size, uint64_t partBytes) {
    std::vector<SqlLogPart> parts;
    if (partBytes == 0 || size == 0)
        return parts;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return parts;
    parts.push_back({0, size});
    bool failed = false;
    for (uint64_t from = partBytes; from < size && !failed; from += partBytes) {
        uint64_t cut = 0;
        if (!FindCut(fd, path, term, from, std::min({size, from + partBytes, from + kSearch}), size, cut,
                     failed)) {
            if (parts.size() == 1)
                break;
            continue;
        }
        if (cut >= size)
            break;
        if (cut <= parts.back().begin)  // the line found ends past the stretch after it
            continue;
        parts.back().end = cut;
        parts.push_back({cut, size});
    }
    ::close(fd);
    if (failed)
        parts.clear();
    return parts;
}
