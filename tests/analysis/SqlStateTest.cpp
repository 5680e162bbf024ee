// The SQL compiles' per-line step: which lines start, gather and end a statement, and what it keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/SqlState.h"
#include "core/TextHelpers.h"

namespace {
// StepCode turns each step into one character so a case's whole run of steps can be compared as
// one string: four Pass steps followed by a Statement step read "....S". The '?' after the switch
// is returned only for a value that matches none of the five listed steps.
char StepCode(SqlStep step) {
    switch (step) {
        case SqlStep::Pass:
            return '.';
        case SqlStep::TransactionEnd:
            return 'E';
        case SqlStep::ShortStart:
            return 's';
        case SqlStep::ShortEnd:
            return 'e';
        case SqlStep::Statement:
            return 'S';
    }
    return '?';
}
}  // namespace

// Each case feeds its lines, one at a time, to a single SqlState. It collects one step code per
// line and checks the fields of the copy taken at the last Statement step. It also checks the live
// state's endsMet.
TEST(SqlState, ReadsStatementsLineByLine) {
    // The row, time, text and gap fields of a case are what the last ended statement must hold.
    // msText is the text of its milliseconds, and ms must equal the integer read from that text.
    struct Case {
        const char* what;
        bool oneTransaction;
        long startLine;
        std::vector<const char*> lines;
        // Its length equals the number of lines, since each call to Read adds exactly one code.
        const char* steps;  // one code a line (StepCode)
        // The last statement ended.
        long startRow, endRow, bindRow;
        const char* startTime;
        const char* endTime;
        const char* msText;
        const char* gap;
        const char* statement;
        // This is compared against the live state after all lines have been read, not against the
        // copy taken at the last Statement step.
        int32_t endsMet;
    } cases[] = {
        {"whole log: lines gathered with leading blanks dropped, a bind line after the START, its row kept",
         false,
         1,
         {"x -- START: 2023/05/01 08:00:01.100 TID=1 SQL: 100", "   SELECT C1, C2 ", "FROM T",
          "x -- Bind 1 = '42'", "x -- END: 2023/05/01 08:00:01.150 **** SQL Milliseconds: 50"},
         "....S",
         1,
         5,
         4,
         "08:00:01.100",
         "08:00:01.150",
         "50",
         "",
         "SELECT C1, C2 FROM T",
         1},
        {"whole log: a bind line before the START; any other '--' line ends the gathering",
         false,
         1,
         {"x -- Bind 1 = 'a'", "x -- START: 2023/05/01 08:00:01.100 TID=1 SQL: 100", "SELECT 1",
          "-- a comment", "SELECT 2", "x -- END: 2023/05/01 08:00:01.150 **** SQL Milliseconds: 50"},
         ".....S",
         2,
         6,
         1,
         "08:00:01.100",
         "08:00:01.150",
         "50",
         "",
         "SELECT 1",
         1},
        {"one transaction: lines before its start pass, a leading comment line joins, '| End ' ends it",
         true,
         2,
         {"x -- END: 2023/05/01 08:00:00.000 **** SQL Milliseconds: 5", "08:00:03.000 | Start Pay",
          "x -- START: 2023/05/01 08:00:03.010 TID=2 SQL: 1510", "-- a leading comment line",
          "SELECT C1 FROM T", "x -- END: 2023/05/01 08:00:03.080 **** SQL Milliseconds: 70",
          "08:00:03.500 | End Pay TRANSACTION TIME (msec): 500"},
         ".....SE",
         3,
         6,
         3,
         "08:00:03.010",
         "08:00:03.080",
         "70",
         "00:00:01 (1510 msec)",
         "-- a leading comment lineSELECT C1 FROM T",
         1},
        {"a START in its DB form: the time is measured from the two stamps",
         false,
         1,
         {"x -- START: 2023/05/01 01:00:00 PM DB SQL: 0", "SELECT 1",
          "x -- END: 2023/05/01 01:00:02 PM **** SQL Milliseconds: 1999"},
         "..S",
         1,
         3,
         1,
         "01:00:00 PM",
         "01:00:02 PM",
         "2000",
         "",
         "SELECT 1",
         1},
        // Twelve-hour stamps are measured as the hours they are: across one o'clock and across midnight.
        {"a DB form across one o'clock",
         false,
         1,
         {"x -- START: 2023/05/01 12:59:59 PM DB SQL: 0", "SELECT 1",
          "x -- END: 2023/05/01 01:00:01 PM **** SQL Milliseconds: 1999"},
         "..S",
         1,
         3,
         1,
         "12:59:59 PM",
         "01:00:01 PM",
         "2000",
         "",
         "SELECT 1",
         1},
        {"a DB form across midnight",
         false,
         1,
         {"x -- START: 2023/05/01 11:59:59 PM DB SQL: 0", "SELECT 1",
          "x -- END: 2023/05/02 12:00:01 AM **** SQL Milliseconds: 1999"},
         "..S",
         1,
         3,
         1,
         "11:59:59 PM",
         "12:00:01 AM",
         "2000",
         "",
         "SELECT 1",
         1},
        // The DB form whose milliseconds follow the time after a blank: measured to the millisecond.
        {"a DB form with milliseconds after a blank",
         false,
         1,
         {"x -- START: 2023/05/02 08:00:34 742 DB Cursor 6 Since last SQL: 13418", "SELECT 1",
          "x -- END: 2023/05/02 08:00:49 431 **** SQL Milliseconds: 14689"},
         "..S",
         1,
         3,
         1,
         "08:00:34 742",
         "08:00:49 431",
         "14689",
         "",
         "SELECT 1",
         1},
        {"a DB form whose start holds no readable time: the END line's own milliseconds",
         false,
         1,
         {"x -- START: 2023/05/01 1?:00:00 PM DB SQL: 0", "SELECT 1",
          "x -- END: 2023/05/01 01:00:02 PM **** SQL Milliseconds: 1999"},
         "..S",
         1,
         3,
         1,
         "1?:00:00 PM",
         "01:00:02 PM",
         "1999",
         "",
         "SELECT 1",
         1},
        {"times in seconds are read as milliseconds",
         true,
         1,
         {"x -- START: 2023/05/02 08:00:04.000 TID=1 SQL: 20", "SELECT 2",
          "x -- END: 2023/05/02 08:00:23.815 **** SQL Seconds: 19.815"},
         "..S",
         1,
         3,
         1,
         "08:00:04.000",
         "08:00:23.815",
         "19815",
         "00:00:00 (20 msec)",
         "SELECT 2",
         1},
        {"whole log: a START without an END gives nothing to the next START's statement, nor its bind row",
         false,
         1,
         {"x -- Bind 1 = 'a'", "x -- START: 2023/05/01 08:00:01.100 TID=1 SQL: 100", "INSERT INTO T",
          "-ERROR- statement cancelled", "x -- ROLLBACK WORK",
          "x -- START: 2023/05/01 08:00:02.000 TID=1 SQL: 5", "SELECT 1",
          "x -- END: 2023/05/01 08:00:02.050 **** SQL Milliseconds: 50"},
         ".......S",
         6,
         8,
         6,
         "08:00:02.000",
         "08:00:02.050",
         "50",
         "",
         "SELECT 1",
         1},
        {"one transaction: the same; a START straight after a START is no leading comment line",
         true,
         1,
         {"x -- START: 2023/05/01 08:00:01.100 TID=1 SQL: 100", "INSERT INTO T", "x -- ROLLBACK WORK",
          "x -- Bind 1 = 'b'", "x -- START: 2023/05/01 08:00:02.000 TID=1 SQL: 5",
          "x -- START: 2023/05/01 08:00:03.000 TID=1 SQL: 7", "-- a leading comment line", "SELECT 2",
          "x -- END: 2023/05/01 08:00:03.050 **** SQL Milliseconds: 50"},
         "........S",
         6,
         9,
         6,
         "08:00:03.000",
         "08:00:03.050",
         "50",
         "00:00:00 (7 msec)",
         "-- a leading comment lineSELECT 2",
         1},
        {"short START and END lines are skipped; an END without a START is no end",
         false,
         1,
         {"x -- START: 2023/05/01", "x -- END: 2023/05/01 08:30:00.000 **** SQL Milliseconds: 5",
          "x -- START: 2023/05/01 08:30:01.010 TID=9 SQL: 1", "SELECT Z FROM DUAL",
          "x -- END: **** SQL Milliseconds: 10", "x -- START: 2023/05/01 08:30:01.020 TID=9 SQL: 1",
          "SELECT Y FROM DUAL", "x -- END: 2023/05/01 08:30:01.030 **** SQL Milliseconds: 10"},
         "s...e..S",
         6,
         8,
         6,
         "08:30:01.020",
         "08:30:01.030",
         "10",
         "",
         "SELECT Y FROM DUAL",
         2},
    };
    // The cases share no state: each one builds its own SqlState, step string and list of ended
    // copies.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gap is read only where a compile asks for it: the one-transaction cases here.
        SqlState st(c.oneTransaction, c.startLine, c.oneTransaction);
        // Each call to Read appends exactly one code here, so this string always has as many
        // characters as the case has lines.
        std::string steps;
        long line = 0;
        // Copies are kept because later lines change the live fields: the next test shows that the
        // line after an END clears them.
        std::vector<SqlState> ended;  // the fields as each Statement step left them
        for (const char* text : c.lines) {
            // The pre-increment numbers lines from 1, the same way the expected rows count. In the
            // first case the END is the fifth line, so endRow is 5 and the bind line gives bindRow
            // 4.
            const SqlStep step = st.Read(text, ++line);
            steps += StepCode(step);
            if (step == SqlStep::Statement)
                ended.push_back(st);
        }
        EXPECT_EQ(steps, c.steps);
        // Stopping here keeps ended.back() from being called on an empty vector when no line
        // reached a Statement step.
        ASSERT_FALSE(ended.empty());
        const SqlState& last = ended.back();
        EXPECT_EQ(last.startRow, c.startRow);
        EXPECT_EQ(last.endRow, c.endRow);
        EXPECT_EQ(last.bindRow, c.bindRow);
        EXPECT_EQ(last.startTime, c.startTime);
        EXPECT_EQ(last.endTime, c.endTime);
        EXPECT_EQ(last.msText, c.msText);
        // The seconds case shows that both forms agree: "19.815" seconds becomes msText "19815"
        // and ms 19815.
        EXPECT_EQ(last.ms, std::atoi(c.msText));
        EXPECT_EQ(last.gap, c.gap);
        EXPECT_EQ(last.statement, c.statement);
        EXPECT_EQ(st.endsMet, c.endsMet);
    }
}

// half is kMaxStatement/2 + 10 bytes long, so two such lines already pass the limit by 20 bytes. A
// third line must leave the size pinned at exactly kMaxStatement, and the END must not change
// that.
TEST(SqlState, AStatementIsClearedAfterItsEndAndNeverGrowsPastItsLimit) {
    SqlState st(false, 1, false);
    // This length is chosen so that the second gathered line crosses the limit partway through,
    // rather than ending exactly on it.
    const std::string half(SqlState::kMaxStatement / 2 + 10, 'x');
    EXPECT_EQ(st.Read("x -- START: 2023/05/01 08:00:01.100 TID=1 SQL: 100", 1), SqlStep::Pass);
    for (long line = 2; line <= 4; ++line)
        EXPECT_EQ(st.Read(half, line), SqlStep::Pass);
    EXPECT_EQ(st.statement.size(), SqlState::kMaxStatement);
    EXPECT_EQ(st.Read("x -- END: 2023/05/01 08:00:01.150 **** SQL Milliseconds: 50", 5), SqlStep::Statement);
    EXPECT_EQ(st.statement.size(), SqlState::kMaxStatement);

    // The next line starts afresh: nothing of the last statement is carried into the next.
    EXPECT_EQ(st.Read("SELECT stray", 6), SqlStep::Pass);
    // The clearing is checked on the line after the END, so the fields reset no later than the
    // next Read after a Statement step.
    EXPECT_EQ(st.statement, "");
    EXPECT_EQ(st.startRow, 0);
    EXPECT_EQ(st.bindRow, 0);
    EXPECT_EQ(st.msText, "");
    // After the reset, an END with no START before it is only a Pass. This shows that the earlier
    // START's state does not linger.
    EXPECT_EQ(st.Read("x -- END: 2023/05/01 08:00:02.000 **** SQL Milliseconds: 9", 7), SqlStep::Pass);
}

// The scan of a raw line's "--" says what a search of the line with its tabs expanded says, wherever the
// dashes and tags stand against its 16-byte rounds, for lines held in buffers of their exact size (a read
// past either end is an address-sanitizer error).
TEST(SqlState, TheDashScanReadsWhatTheExpandedLineSays) {
    // The fixed seed makes every run draw the same 6000 lines, so a failing round number can be
    // reproduced.
    std::mt19937 rng(29);
    // The pieces mix whole and partial tags ("STAR", "---"), tabs, blanks, a control byte and a
    // high byte, so dashes and tags fall at every offset.
    const char* const pieces[] = {"-",       "--",        "-- ",      "Bind", "START:", "END:",
                                  "-- Bind", "-- START:", "-- END:",  "\t",   " ",      "x",
                                  "\x01",    "\x80",      "--\tBind", "---",  "STAR"};
    CExpandedLine expander;
    for (int round = 0; round < 6000; ++round) {
        std::string line;
        // The target length is 0 to 159 bytes. A line can overshoot it, because pieces are
        // appended until its size reaches the target.
        const size_t want = rng() % 160;
        while (line.size() < want)
            line += pieces[rng() % std::size(pieces)];
        // The buffer is exactly the line's length, with no terminating NUL, so any read past the
        // end lands outside it. An empty line still gets one byte, while raw keeps length zero.
        std::unique_ptr<char[]> bytes(new char[line.size() ? line.size() : 1]);
        std::copy(line.begin(), line.end(), bytes.get());
        const std::string_view raw(bytes.get(), line.size());

        // The reference answer comes from the line with its tabs expanded, searched with ordinary
        // string calls.
        CString expanded(line);
        ExpandTabs(expanded);
        const std::string& e = expanded.str();
        bool bind = false, start = false, end = false;
        // Searching again from at + 1 finds every "-- ". Because those three bytes lie inside e,
        // at + 3 never passes e.size(), so compare never throws. A tail shorter than the tag
        // simply compares unequal.
        for (size_t at = e.find("-- "); at != std::string::npos; at = e.find("-- ", at + 1)) {
            bind = bind || e.compare(at + 3, 4, "Bind") == 0;
            start = start || e.compare(at + 3, 6, "START:") == 0;
            end = end || e.compare(at + 3, 4, "END:") == 0;
        }
        // The same expander object is handed to every call, so the scan must not depend on
        // anything left in it by an earlier line.
        const SqlDashes tags = ReadSqlDashes(raw, expander);
        // any() is checked against a raw search for "--" with no blank after it, unlike the three
        // tag checks, which need "-- " in the expanded text.
        ASSERT_EQ(tags.any(), line.find("--") != std::string::npos) << round << " [" << line << "]";
        ASSERT_EQ(tags.bind(), bind) << round << " [" << line << "]";
        ASSERT_EQ(tags.start(), start) << round << " [" << line << "]";
        ASSERT_EQ(tags.end(), end) << round << " [" << line << "]";
    }
}
