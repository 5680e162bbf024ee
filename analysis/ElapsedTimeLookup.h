// The elapsed times of the statistics rows that name one QServer log, found in one read of that log.
// Each row's answer is exactly what its own lookup gives (CVeltrinAnalysis::ThreadGetElapsedTime over the
// whole log), followed, when that finds nothing, by the workers' retry: the id without its suffix, one
// second later. All rows, and the retries, are matched in the same read; the read ends early once every
// row's answer is known.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/String.h"

// The time stamp of an end line: all of the text before its bar, whatever the layout of the time
// ("HH:MM:SS.mmm", "HH:MM:SS mmm", whole seconds), trailing blanks removed.
std::string_view ElapsedEndStamp(std::string_view line, size_t bar);
// The elapsed text from a request's date and time to an end line's stamp.
CString ElapsedFromStamps(LPCTSTR date, LPCTSTR time, std::string_view endStamp);

class CElapsedTimeLookup {
public:
    // A row's texts as the statistics list shows them.
    struct Row {
        CString transaction;
        CString clientId;  // the TID: "<client id>(<n>)"
        CString date;
        CString time;
    };
    struct Answer {
        CString elapsed;  // "hh:mm:ss (n msec)" or "N/A"
        CString line;     // the QServer start line's number, or empty
    };

    explicit CElapsedTimeLookup(const CString& path) : m_path(path) {}
    const CString& Path() const { return m_path; }
    void Add(const Row& row) { m_rows.push_back(row); }
    size_t Count() const { return m_rows.size(); }

    // Reads the log once. `go` is asked at every line that can start or end a transaction and at least
    // every 50,000 lines, with the bytes read so far; the read stops when it answers false, or once
    // `halt` is set (seen at every block, inside a long line too). A log marked missing, or one that
    // cannot be opened, answers "N/A" for every row without a read.
    void Run(const std::function<bool(uint64_t bytesRead)>& go, const std::atomic<bool>* halt = nullptr);
    // Whether the row's answer is final: the read ended, or it was stopped after the row's transaction
    // was found.
    bool Known(size_t row) const { return row < m_done.size() && m_done[row] != 0; }
    // The row's answer, once Known.
    const Answer& AnswerOf(size_t row) const { return m_answers[row]; }
    // Whether the read went to its end (or ended early with every answer known); false before Run.
    bool Complete() const { return m_complete; }
    size_t KnownCount() const;

private:
    struct Attempt;
    void Prepare(std::vector<Attempt>& attempts);

    CString m_path;
    std::vector<Row> m_rows;
    std::vector<Answer> m_answers;
    std::vector<char> m_done;
    bool m_complete = false;
};
