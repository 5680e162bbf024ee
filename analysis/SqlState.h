// What the SQL compiles keep from one line of a QServer log to the next: the statement being gathered and
// the fields of its bind, START and END lines, with one member per event, as the time analysis's state.
// A compile hands every line to Read and records a statement when Read says one has ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

struct SqlState {
    // A statement stops growing here: a START line whose END never comes must not gather the rest of a
    // multi-gigabyte log.
    static constexpr size_t kMaxStatement = 1 << 20;

    // oneTransaction: read one transaction from startLine on (a leading comment line belongs to its first
    // statement, "| End " ends it); else the whole log. withGap: a START line's "SQL: " time is read as
    // the gap.
    SqlState(bool oneTransaction, long startLine, bool withGap)
        : m_oneTransaction(oneTransaction), m_startLine(startLine), m_withGap(withGap) {}

    // The per-line step; the line is the reader's, before tab expansion.
    SqlStep Read(std::string_view raw, long lineNumber);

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
    void Bind(long lineNumber) { bindRow = lineNumber; }
    bool Start(long lineNumber);
    SqlStep End(long lineNumber, bool seconds);
    void Append(std::string_view text);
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
