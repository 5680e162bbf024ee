// What the SQL compiles keep from one line of a QServer log to the next: the statement being gathered and
// the fields of its bind, START and END lines, with one member per event, as the time analysis's state.
// A compile hands every line to Read and records a statement when Read says one has ended.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/ExpandedLine.h"
#include "analysis/LineTokens.h"
#include "platform/base/String.h"

// What one line meant to the compile.
enum class SqlStep {
    Pass,            // nothing to record
    TransactionEnd,  // the "| End " line of the transaction being read: the compile ends there
    ShortStart,      // a START line with too few fields, skipped
    ShortEnd,        // an END line with too few fields, skipped
    Statement,       // an END line ended a statement: its fields below hold it until the next Read
};

// What the "--" of a raw line say, as they read on the line with its tabs expanded: whether it holds a
// "--" at all, and whether "-- Bind", "-- START:" or "-- END:" stands anywhere in it. Bits of one byte,
// so that the per-line scan keeps them in a register.
struct SqlDashes {
    enum : uint8_t { kAny = 1, kBind = 2, kStart = 4, kEnd = 8 };
    uint8_t bits = 0;
    bool any() const { return bits & kAny; }
    bool bind() const { return bits & kBind; }
    bool start() const { return bits & kStart; }
    bool end() const { return bits & kEnd; }
    bool Tagged() const { return bits & (kBind | kStart | kEnd); }
};
inline SqlDashes ReadSqlDashes(std::string_view raw, CExpandedLine& expander);
// The same read from a line with its tabs expanded.
SqlDashes FindSqlDashTags(std::string_view line);

struct SqlState {
    // A statement stops growing here: a START line whose END never comes must not gather the rest of a
    // multi-gigabyte log.
    static constexpr size_t kMaxStatement = 1 << 20;

    // oneTransaction: read one transaction from startLine on (a leading comment line belongs to its first
    // statement, "| End " ends it); else the whole log. withGap: a START line's "SQL: " time is read as
    // the gap.
    SqlState(bool oneTransaction, long startLine, bool withGap)
        : m_oneTransaction(oneTransaction), m_startLine(startLine), m_withGap(withGap) {}

    // The per-line step; the line is the reader's, before tab expansion. Inline: over a whole log, most
    // lines are settled by the scan of their "--" alone.
    SqlStep Read(std::string_view raw, long lineNumber) {
        if (m_ended)
            Clear();
        if (lineNumber < m_startLine)
            return SqlStep::Pass;
        const SqlDashes tags = ReadSqlDashes(raw, m_expander);
        // Outside a statement only a tag line does something over a whole log: any other "--" line would
        // end the gathering, and there is none. A bind line there only notes its row.
        if (!collecting && !m_oneTransaction) {
            if (!tags.Tagged())
                return SqlStep::Pass;
            if (tags.bits == (SqlDashes::kAny | SqlDashes::kBind) && !m_withGap) {
                bindRow = lineNumber;
                return SqlStep::Pass;
            }
        }
        return ReadTagged(raw, lineNumber, tags);
    }

    // The line Read took last was an END line: the state is cleared at the next line, whatever came before
    // it, so a reading that starts after it records what a reading from the top does.
    bool EndedStatement() const { return m_ended; }

    // The statement being gathered (or, after SqlStep::Statement, the one ended) and its fields.
    std::string statement;
    CString startDate, startTime;
    CString extraTime;  // the START line's extra time field (its "DB" form); the time is then measured
    CString endDate, endTime;
    CString msText;  // whole milliseconds, as the END line gives them or as measured
    CString gap;     // with withGap: the START line's "SQL: " time as "%02d:%02d:%02d (%d msec)"
    int32_t ms = 0;  // msText's value
    long startRow = 0, bindRow = 0, endRow = 0;
    bool collecting = false;
    int32_t endsMet = 0;  // END lines with a START before them

private:
    SqlStep ReadTagged(std::string_view raw, long lineNumber, const SqlDashes& tags);
    void Bind(long lineNumber) { bindRow = lineNumber; }
    bool Start(long lineNumber);
    SqlStep End(long lineNumber, bool seconds);
    // Appends an expanded text, up to the statement's limit (the first line without its leading blanks).
    void Append(std::string_view text);
    // The same for a raw line, expanded onto the statement's end.
    void AppendExpanded(std::string_view raw);
    void Clear();
    // The line with its tabs expanded, made once and only when its text is used.
    std::string_view Line() {
        if (!m_expandedMade) {
            m_expanded = m_expander.Expand(m_raw);
            m_expandedMade = true;
        }
        return m_expanded;
    }

    const bool m_oneTransaction;
    const long m_startLine;
    const bool m_withGap;
    bool m_ended = false;  // the last line ended a statement: its fields go at the next line
    std::string_view m_raw, m_expanded;
    bool m_expandedMade = false;
    CExpandedLine m_expander;
    CLineTokens m_tokens;
};

namespace sql_dashes {
// Whether the `size` bytes at p begin with the tag: a compare of a known length, done in place.
template <size_t N>
inline bool BeginsWith(const char* p, size_t size, const char (&tag)[N]) {
    return size >= N - 1 && std::memcmp(p, tag, N - 1) == 0;
}

// Bit i set for each byte i of the 16 at p that is a '-'.
inline uint32_t DashBits16(const char* p) {
#if defined(__SSE2__)
    return (uint32_t)_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), _mm_set1_epi8('-')));
#else
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= (uint32_t)(p[i] == '-') << i;
    return bits;
#endif
}

// One "--" at `at`: what it says, added to `bits`; false when the walk ends there (`expand` set when the
// expanded line must decide).
struct Walk {
    const char* bytes;
    size_t size;
    uint32_t bits = 0;
    bool expand = false;
    bool At(size_t at) {
        bits |= SqlDashes::kAny;
        if (at + 2 >= size)
            return false;
        const unsigned char after = (unsigned char)bytes[at + 2];
        if (after == ' ') {
            const char* const tail = bytes + at + 3;
            const size_t left = size - at - 3;
            bits |= (BeginsWith(tail, left, "Bind") ? SqlDashes::kBind : 0) |
                    (BeginsWith(tail, left, "START:") ? SqlDashes::kStart : 0) |
                    (BeginsWith(tail, left, "END:") ? SqlDashes::kEnd : 0);
        } else if (after < 32 || after > 126) {
            expand = true;
            return false;
        }
        return true;
    }
    // The pairs of a round at base whose dashes are `dashes` (bit j: byte base + j), `before` the dash
    // bit of the byte before it; false when the walk has ended.
    bool Round(uint32_t dashes, uint32_t before, size_t base) {
        // Bit j: bytes j - 1 and j are dashes, a pair that starts at j - 1.
        for (uint32_t both = dashes & (dashes << 1 | before); both; both &= both - 1)
            if (!At(base + (size_t)__builtin_ctz(both) - 1))
                return false;
        return true;
    }
};
}  // namespace sql_dashes

// "--" survives the expansion unchanged, and a printable byte is the same byte once expanded, so a "--",
// a blank and a tag word on the raw line are that tag on the expanded line, and a "--" followed by another
// printable byte is none. Only a "--" followed by a tab or control byte (which becomes blanks) leaves the
// expanded line to decide.
//
// 16 bytes a round: the dashes of each round, and of the byte before it, give the pairs. A last round of
// fewer bytes takes the 16 that end the line (nothing outside the line is read), a line shorter than that
// is walked byte by byte.
[[gnu::always_inline]] inline SqlDashes ReadSqlDashes(std::string_view raw, CExpandedLine& expander) {
    const char* const p = raw.data();
    const size_t size = raw.size();
    sql_dashes::Walk walk{p, size};
    uint32_t before = 0;  // 1 when the byte before the round is a dash
    size_t i = 0;
    bool going = true;
    for (; going && i + 16 <= size; i += 16) {
        const uint32_t dashes = sql_dashes::DashBits16(p + i);
        going = !dashes || walk.Round(dashes, before, i);
        before = dashes >> 15;
    }
    if (going && i < size) {
        const size_t left = size - i;
        uint32_t dashes = 0;
        if (size >= 16) {
            dashes = sql_dashes::DashBits16(p + size - 16) >> (16 - left);
        } else {
            for (size_t k = 0; k < left; ++k)
                dashes |= (uint32_t)(p[i + k] == '-') << k;
        }
        if (dashes)
            walk.Round(dashes, before, i);
    }
    if (walk.expand) [[unlikely]]
        return FindSqlDashTags(expander.Expand(raw));
    return {(uint8_t)walk.bits};
}
