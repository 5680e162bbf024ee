#include "analysis/ElapsedTimeLookup.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "analysis/LogLineReader.h"
#include "analysis/TransactionLines.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/LogNames.h"

namespace {
constexpr long kGoEvery = 50000;  // lines between two questions to `go` at the least

bool Has(std::string_view line, const std::string& text) {
    return line.find(text) != std::string_view::npos;
}
}  // namespace

std::string_view ElapsedEndStamp(std::string_view line, size_t bar) {
    std::string_view stamp = line.substr(0, bar);
    while (!stamp.empty() && (stamp.back() == ' ' || stamp.back() == '\t'))
        stamp.remove_suffix(1);
    return stamp;
}

CString ElapsedFromStamps(LPCTSTR date, LPCTSTR time, std::string_view endStamp) {
    CString startStamp, ms;
    startStamp.Format("%s %s", date, time);
    ms.Format("%.0f", CVeltrinAnalysis::ElapsedMs(startStamp, CString(endStamp)));
    return CVeltrinAnalysis::FormatElapsedMs((int32_t)std::atol(ms));
}

// One search of a row's lookup: the row's own (its TID and time) or the retry's. A search looks for the
// wanted start line (the n-th candidate), then ends at the first end line after it.
struct CElapsedTimeLookup::Attempt {
    // Unended: another transaction started before an end line came; the search found no time.
    enum State : uint8_t { None, Inert, Searching, Started, Ended, Unended, Dropped };
    State state = None;
    int32_t wanted = 0;
    long candidates = 0;
    long startLine = 0;
    std::string cutId, date, time, startText;
    CString elapsed;
};

size_t CElapsedTimeLookup::KnownCount() const {
    size_t n = 0;
    for (char d : m_done)
        n += d != 0;
    return n;
}

// Attempts 2r (the row's own search) and 2r+1 (its retry, state None when the row has none). A search
// with an empty input finds nothing, as the row's own lookup gives up on one.
void CElapsedTimeLookup::Prepare(std::vector<Attempt>& attempts) {
    attempts.assign(m_rows.size() * 2, Attempt());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        CString startText;
        startText.Format("Start %s", CVeltrinAnalysis::ServerTransaction(row.transaction).GetString());
        auto set = [&](Attempt& a, CString id, const CString& time) {
            const bool empty = row.transaction.IsEmpty() || id.IsEmpty() || row.date.IsEmpty() || time.IsEmpty();
            a.wanted = CVeltrinAnalysis::SplitIdNumber(id);
            a.cutId = id.str();
            a.date = row.date.str();
            a.time = time.str();
            a.startText = startText.str();
            a.state = empty ? Attempt::Inert : Attempt::Searching;
        };
        set(attempts[2 * r], row.clientId, row.time);
        const CString later = CVeltrinAnalysis::RetryTime(row.time);
        if (!later.IsEmpty()) {
            CString id = row.clientId;
            CVeltrinAnalysis::StripIdSuffix(id);
            set(attempts[2 * r + 1], id, later);
        }
    }
}

void CElapsedTimeLookup::Run(const std::function<bool(uint64_t bytesRead)>& go, const std::atomic<bool>* halt) {
    const size_t n = m_rows.size();
    m_answers.assign(n, Answer());
    m_done.assign(n, 0);
    m_complete = false;
    std::vector<Attempt> attempts;
    Prepare(attempts);

    auto lineText = [](const Attempt& a) {
        CString text;
        if (a.state == Attempt::Started || a.state == Attempt::Ended || a.state == Attempt::Unended)
            text.Format("%ld", a.startLine);
        return text;
    };
    // The row's answer from its searches: its own when that found an end, else the retry's when it has
    // one, else "N/A" with the start line its own search found.
    auto answer = [&](size_t r) {
        const Attempt& own = attempts[2 * r];
        const Attempt& retry = attempts[2 * r + 1];
        Answer& out = m_answers[r];
        if (own.state == Attempt::Ended) {
            out = {own.elapsed, lineText(own)};
        } else if (retry.state == Attempt::None) {
            out = {"N/A", lineText(own)};
        } else if (retry.state == Attempt::Ended) {
            out = {retry.elapsed, lineText(retry)};
        } else {
            out = {"N/A", lineText(retry)};
        }
        m_done[r] = 1;
    };
    // Known before the end of the read: the own search ended, or neither search can find anything.
    size_t open = 0;
    for (size_t r = 0; r < n; ++r) {
        const Attempt& own = attempts[2 * r];
        const Attempt::State retry = attempts[2 * r + 1].state;
        if (own.state == Attempt::Inert && (retry == Attempt::None || retry == Attempt::Inert))
            answer(r);
        else
            ++open;
    }
    // A row whose own search has failed for good is answered as soon as its retry is over too.
    auto settle = [&](size_t r) {
        if (m_done[r])
            return;
        const Attempt::State own = attempts[2 * r].state;
        const Attempt::State retry = attempts[2 * r + 1].state;
        if ((own == Attempt::Unended || own == Attempt::Inert) &&
            (retry == Attempt::None || retry == Attempt::Inert || retry == Attempt::Ended ||
             retry == Attempt::Unended)) {
            answer(r);
            --open;
        }
    };
    auto finishAll = [&] {
        for (size_t r = 0; r < n; ++r)
            if (!m_done[r])
                answer(r);
        m_complete = true;
    };
    if (open == 0 || MarksMissingServer(m_path)) {
        finishAll();
        return;
    }
    LogLineReader reader;
    // "Start" holds both a start's "Start " and a transaction start's "| Start" at a line's end.
    reader.SetMarkers({"Start", "| End "});
    reader.SetStop(halt);
    if (!reader.Open(m_path)) {
        finishAll();
        return;
    }

    // The searching attempts by their time: a line can start one only where the time stands in it.
    struct Bucket {
        std::vector<uint32_t> attempts;
        long seen = 0;  // the last line number looked at, so that a time found twice counts once
    };
    std::vector<Bucket> buckets;
    std::unordered_map<std::string_view, size_t> byTime;
    std::vector<size_t> lengths;
    bool firstByte[256] = {};
    size_t searching = 0;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& a = attempts[i];
        if (a.state != Attempt::Searching)
            continue;
        ++searching;
        auto [it, added] = byTime.emplace(std::string_view(a.time), buckets.size());
        if (added) {
            buckets.emplace_back();
            if (std::find(lengths.begin(), lengths.end(), a.time.size()) == lengths.end())
                lengths.push_back(a.time.size());
            firstByte[(unsigned char)a.time[0]] = true;
        }
        buckets[it->second].attempts.push_back((uint32_t)i);
    }

    std::vector<uint32_t> waiting;  // started searches, each ended by the next end line
    std::vector<uint32_t> started;
    std::string_view line;
    long stopAt = kGoEvery;
    bool stopped = false;
    while (open > 0 && reader.NextHitLine(line, stopAt)) {
        const long number = reader.GetLineNumber();
        if (number >= stopAt)
            stopAt = (number / kGoEvery + 1) * kGoEvery;
        if (!go(reader.BytesRead())) {
            stopped = true;
            break;
        }
        if (line.empty())
            continue;
        // A search started on an earlier line ends here; one that starts on this line does not.
        if (!waiting.empty()) {
            if (size_t bar = line.find("| End "); bar != std::string_view::npos) {
                const std::string_view endStamp = ElapsedEndStamp(line, bar);
                for (uint32_t i : waiting) {
                    Attempt& a = attempts[i];
                    if (a.state != Attempt::Started)
                        continue;
                    a.state = Attempt::Ended;
                    a.elapsed = ElapsedFromStamps(a.date.c_str(), a.time.c_str(), endStamp);
                    const size_t r = i / 2;
                    if (i % 2 == 0 && !m_done[r]) {  // the row's own search: its answer is final
                        Attempt& retry = attempts[i + 1];
                        if (retry.state == Attempt::Searching)
                            --searching;
                        if (retry.state == Attempt::Searching || retry.state == Attempt::Started)
                            retry.state = Attempt::Dropped;
                        answer(r);
                        --open;
                    } else if (i % 2 == 1) {
                        settle(r);
                    }
                }
                waiting.clear();
            } else if (OpensTransaction(line)) {
                // Another transaction starts before any end line: the started searches found no time.
                for (uint32_t i : waiting) {
                    Attempt& a = attempts[i];
                    if (a.state != Attempt::Started)
                        continue;
                    a.state = Attempt::Unended;
                    settle(i / 2);
                }
                waiting.clear();
            }
        }
        if (searching == 0 || line.find("Start ") == std::string_view::npos)
            continue;
        started.clear();
        for (size_t length : lengths) {
            if (line.size() < length)
                continue;
            for (size_t pos = 0; pos + length <= line.size(); ++pos) {
                if (!firstByte[(unsigned char)line[pos]])
                    continue;
                auto it = byTime.find(line.substr(pos, length));
                if (it == byTime.end())
                    continue;
                Bucket& bucket = buckets[it->second];
                if (bucket.seen == number)
                    continue;
                bucket.seen = number;
                for (uint32_t i : bucket.attempts) {
                    Attempt& a = attempts[i];
                    if (a.state != Attempt::Searching || !Has(line, a.date) || !Has(line, a.cutId) ||
                        !Has(line, a.startText))
                        continue;
                    ++a.candidates;
                    if (a.wanted <= 0 || a.candidates == a.wanted) {
                        a.state = Attempt::Started;
                        a.startLine = number;
                        --searching;
                        started.push_back(i);
                    }
                }
            }
        }
        waiting.insert(waiting.end(), started.begin(), started.end());
    }
    stopped = stopped || reader.GetStatus() == LogLineReader::Stopped;
    reader.Close();
    if (!stopped)
        finishAll();
}
