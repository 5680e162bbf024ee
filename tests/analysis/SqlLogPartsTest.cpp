// The top-20 SQL compile of a long log read in parts on two threads: it must record, write and trace
// exactly what a reading from the top does, whatever the parts.
#include "tests/analysis/ReportTestSupport.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <unistd.h>

#include "analysis/SqlLogParts.h"

using namespace reports;

namespace {
// A QServer log of `statements` SQL statements in the shapes the compile meets: bind lines, statements
// over several lines, a START cancelled before its END, the twelve-hour ("DB") form, times in seconds,
// START and END lines too short to read, a line longer than a part, other "--" lines, and transaction
// lines. Elapsed times repeat often, so the top-20 rule meets many ties.
std::string MakeLog(const char* eol, int statements, unsigned seed) {
    std::mt19937 rng(seed);
    std::string log;
    auto line = [&](const std::string& text) { log.append(text).append(eol); };
    int second = 0;
    auto stamp = [&] {
        ++second;
        char text[32];
        std::snprintf(text, sizeof text, "2023/05/01 %02d:%02d:%02d.%03d", second / 3600 % 24,
                      second / 60 % 60, second % 60, (int)(rng() % 1000));
        return std::string(text);
    };
    for (int i = 0; i < statements; ++i) {
        const int ms = rng() % 4 == 0 ? (int)(rng() % 5000) : (int)(rng() % 40);
        const std::string table = "T" + std::to_string(rng() % 30);
        switch (rng() % 12) {
            case 0:
                line("QServer1 -- Bind 1 (VARCHAR):\t'" + table + "'");
                [[fallthrough]];
            case 1:
                line("QServer1 -- START: " + stamp() + " TID=4 SQL: 1");
                line("SELECT A, B");
                line("\tFROM " + table + " WHERE ID = :1");
                line("QServer1 -- END: " + stamp() + " **** SQL Milliseconds: " + std::to_string(ms));
                break;
            case 2:
                line("QServer1 -- START: " + stamp() + " TID=5 SQL: 2");
                line("INSERT INTO " + table + " VALUES (:1)");
                line("-ERROR- statement cancelled, connection to the database lost");
                line("-- ROLLBACK WORK");
                break;
            case 3:
                line("QServer2 -- START: 2023/05/01 01:00:0" + std::to_string(i % 10) + " PM DB SQL: 0");
                line("UPDATE " + table + " SET Q = :1");
                line("QServer2 -- END: 2023/05/01 01:00:1" + std::to_string(rng() % 10) +
                     " PM **** SQL Milliseconds: " + std::to_string(ms));
                break;
            case 4:
                line("QServer1 -- START: " + stamp() + " TID=6 SQL: 1");
                line("DELETE FROM " + table);
                line("QServer1 -- END: " + stamp() + " **** SQL Seconds: " + std::to_string(ms / 1000.0));
                break;
            case 5:
                line("QServer1 -- START: 2023/05/01");
                line("SELECT NOTHING");
                line("QServer1 -- END: **** SQL Milliseconds: 10");
                break;
            case 6:
                line("QServer1 -- START: " + stamp() + " TID=7 SQL: 1");
                line("SELECT " + std::string(3000 + rng() % 3000, 'C') + " FROM " + table);
                line("QServer1 -- END: " + stamp() + " **** SQL Milliseconds: " + std::to_string(ms));
                break;
            case 7:
                line("-- a comment -- of no tag");
                line(stamp() + " | Start Payment QClient:WS0102:5 Port 5002");
                line(stamp() + " | End Payment TRANSACTION TIME (msec): " + std::to_string(ms));
                break;
            default:
                line("QServer1 -- START: " + stamp() + " TID=8 SQL: 1");
                line("SELECT X FROM " + table);
                line("QServer1 -- END: " + stamp() + " **** SQL Milliseconds: " + std::to_string(ms));
                break;
        }
    }
    log.append("QServer1 -- START: " + stamp() + " TID=9 SQL: 1");  // a last line without its line end
    return log;
}

class SqlLogParts : public ReportTest {
protected:
    void TearDown() override {
        unsetenv("VELTRIN_SQL_PARTS");
        ReportTest::TearDown();
    }
    // What a top-20 SQL run over the logs gives, its logs read in parts of `partBytes` (0: from the top).
    struct Outcome {
        std::vector<LRESULT> lines;
        int32_t statements = 0;
        std::string reportLog;
        Rows rows;
        std::vector<std::string> skipped;  // the trace lines of START and END lines skipped
        std::string padText;
        std::string lastTraces;  // the run's last trace lines, to tell a failure
    };
    Outcome Run(const std::vector<std::string>& logs, uint64_t partBytes, int cancelAtProgress = 0) {
        setenv("VELTRIN_SQL_PARTS", std::to_string(partBytes).c_str(), 1);
        host_.ClearRecords();
        const size_t tracedBefore = host_.Traces().size();
        view_.SetListKey("T20");
        PublishTestRequest([&](ReportRequest& req) { req.docToOpen = "T20"; });
        if (cancelAtProgress)
            host_.CancelAtProgress(cancelAtProgress);
        Outcome out;
        for (size_t i = 0; i < logs.size(); ++i)
            out.lines.push_back(Send(WM_COMPILETOP20SQL, logs[i], "TOP20SQL", i == 0));
        out.statements = view_.m_series.sqlCount;
        for (size_t i = tracedBefore; i < host_.Traces().size(); ++i)
            if (host_.Traces()[i].Find("skipped") >= 0)
                out.skipped.push_back(host_.Traces()[i].GetString());
        Send(WM_POPULATETOP20SQL, logs.back(), "T20");
        out.reportLog = ReadFile(InDir("T20.log"));
        out.rows = host_.Rows();
        out.padText = host_.LastPadText().GetString();
        const size_t traces = host_.Traces().size();
        for (size_t i = traces > tracedBefore + 12 ? traces - 12 : tracedBefore; i < traces; ++i)
            out.lastTraces.append(host_.Traces()[i].GetString()).append("\n");
        return out;
    }
};
}  // namespace

TEST_F(SqlLogParts, ReadInPartsTheCompileGivesWhatAReadingFromTheTopGives) {
    // Each line end's form the reader knows; two logs of a run (the second joins the first's sets).
    for (const char* eol : {"\r\n", "\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        WriteFile(InDir("a.log"), MakeLog(eol, 900, 1));
        WriteFile(InDir("b.log"), MakeLog(eol, 700, 2));
        const Outcome whole = Run({"a.log", "b.log"}, 0);
        ASSERT_GT(whole.statements, 500);
        ASSERT_FALSE(whole.skipped.empty());
        for (const uint64_t partBytes : {600, 4096, 30000}) {
            SCOPED_TRACE(partBytes);
            // Read in parts indeed: many of them.
            EXPECT_GT(PlanSqlLogParts(InDir("a.log").c_str(),
                                      eol[1] == '\r'   ? "\n\r"
                                      : eol[0] == '\r' ? "\r\n"
                                                       : "\n",
                                      ReadFile(InDir("a.log")).size(), partBytes)
                          .size(),
                      3u);
            const Outcome parts = Run({"a.log", "b.log"}, partBytes);
            // A reading that stopped short says where and why on the pad and in the trace.
            EXPECT_EQ(parts.lines, whole.lines) << parts.padText << "\n" << parts.lastTraces;
            EXPECT_EQ(parts.statements, whole.statements);
            EXPECT_EQ(parts.skipped, whole.skipped);
            EXPECT_EQ(parts.rows, whole.rows);
            EXPECT_TRUE(parts.reportLog == whole.reportLog) << "the report logs differ";
        }
    }
}

TEST_F(SqlLogParts, ACancelledReadingKeepsWhatTheLinesBeforeItsNoteGive) {
    WriteFile(InDir("a.log"), MakeLog("\r\n", 3000, 3));
    // Cancelled at the second progress step: the parts joined by then are the list, as the lines before
    // the line the note names give it read from the top.
    const Outcome cancelled = Run({"a.log"}, 2000, 2);
    const std::string& note = cancelled.padText;
    const size_t at = note.find("Cancelled at line ");
    ASSERT_NE(at, std::string::npos) << note;
    const long line = std::atol(note.c_str() + at + 18);
    EXPECT_NE(access(InDir("T20.log").c_str(), F_OK), 0);  // a cancelled report keeps no report log
    std::istringstream in(ReadFile(InDir("a.log")));
    std::string head, text;
    for (long n = 0; n < line && std::getline(in, text); ++n)
        head.append(text).append("\n");
    ASSERT_GT(line, 0);
    WriteFile(InDir("head.log"), head);
    g_bRunCancelled = 0;
    host_.CancelAtProgress(0);
    Rows whole = Run({"head.log"}, 0).rows;
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole.back()[0],
              "TOP20LOG");  // the marker row of a report log, which the cancelled run has not
    whole.pop_back();
    for (auto& row : whole)
        row[1] = "a.log";
    EXPECT_EQ(cancelled.rows, whole);
}

TEST_F(SqlLogParts, PartsBeginAfterTheFirstEndLineOfEachStretch) {
    const std::string start = "QServer1 -- START: 2023/05/01 08:00:00.000 TID=1 SQL: 1\n";
    const std::string end = "QServer1 -- END: 2023/05/01 08:00:00.010 **** SQL Milliseconds: 10\n";
    const std::string other = "2023/05/01 08:00:00.020 | Start Payment QClient:WS0102:5 Port 5002\n";
    const struct {
        const char* what;
        std::string log;
        uint64_t partBytes;
        std::vector<uint64_t> begins;  // where each part begins; the last ends at the log's end
    } cases[] = {
        // Stretches of 100 bytes: the first END line that starts in [100, 200) ends at 190, the first in
        // [200, 300) at 313.
        {"cuts", start + other + end + start + end + other + other, 100, {0, 190, 313}},
        // An END line that starts before a stretch is not its cut (the one at 67 here), and a stretch
        // in which none starts adds no part.
        {"before", other + end + other + end + other, 120, {0, 268}},
        {"stretches without", other + end + other + other + other + end + other, 60, {0, 134, 402}},
        // The first stretch without one ends the plan: a log of sparse SQL is read from the top.
        {"sparse", start + end + other + other + other + start + end + other, 60, {0}},
        {"no END line at all", other + other + other + other, 50, {0}},
        // The last line's END line begins no part.
        {"the END line ends the log", other + other + end, 80, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(InDir("p.log"), c.log);
        const auto parts = PlanSqlLogParts(InDir("p.log").c_str(), "\n", c.log.size(), c.partBytes);
        std::vector<uint64_t> begins;
        for (size_t i = 0; i < parts.size(); ++i) {
            begins.push_back(parts[i].begin);
            EXPECT_EQ(parts[i].end, i + 1 < parts.size() ? parts[i + 1].begin : c.log.size());
        }
        EXPECT_EQ(begins, c.begins);
    }
}
