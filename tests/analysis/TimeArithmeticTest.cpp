/*
 * These tests check CVeltrinAnalysis's static helpers for log stamps, elapsed times and marker
 * text. ParseLogTimeMs counts day of year times kDay plus the time of day, so the year only
 * decides whether February has 29 days. ElapsedMs and the formatters build on that count. Other
 * cases cover token splitting, id parsing and the lookup of a server name in a loaded QBroker
 * log's server list.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/AppMaps.h"
#include "analysis/VeltrinAnalysis.h"

namespace {
// Milliseconds in one day, 24 × 3600 × 1000.
constexpr double kDay = 86400000.0;
}

// Worked case: 2023-03-01 is day 31 + 28 + 1 = 60, so 60 × kDay, and leap 2024 gives 61.
// 01:02:03.456 is 3723 s plus 456 ms, giving 3723456. A fraction ".4" counts as 4 ms, not 400.
TEST(TimeArithmetic, ParseLogTimeMs) {
    struct Case {
        const char* stamp;
        double ms;
    } cases[] = {
        {"2023-03-01 00:00:00.000", 60 * kDay},
        {"2024-03-01 00:00:00.000", 61 * kDay},
        {"2024-01-01 00:00:00.000", 1 * kDay},
        {"2023-01-01 01:02:03.456", kDay + 3723456.0},
        {"2023-01-01 01:02:03.4  ", kDay + 3723004.0},  // trailing blanks removed, then read whole
        {"2023-01-01 01:02:03", kDay + 3723000.0},      // no fraction
        {"1900-03-01 00:00:00.000", 60 * kDay},         // 1900 is not a leap year
        {"2000-03-01 00:00:00.000", 61 * kDay},
        {"2023-13-05 10:00:00.000", 10 * 3600000.0},  // month out of range: day of year 0
        {"2023", 0.0},                                // short stamps read as 0
        {"", 0.0},
        {"20xx-ab-cd ef:gh:ij.kl", 0.0},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the stamp labels which case failed.
        SCOPED_TRACE(c.stamp);
        EXPECT_DOUBLE_EQ(CVeltrinAnalysis::ParseLogTimeMs(c.stamp), c.ms);
    }
}

// Whether a stamp holds a time to measure from: every field ParseLogTimeMs reads is digits.
TEST(TimeArithmetic, IsLogTime) {
    // Both '-' and '/' date separators pass, as do a day-half word or a blank before the
    // milliseconds. A blank-padded hour, month 0 or 13, or a letter fails. The length-given
    // std::string keeps its embedded NUL bytes.
    const struct {
        std::string stamp;
        bool time;
    } cases[] = {
        {"2023/05/02 08:00:47.128", true},
        {"2023-05-02 08:00:47", true},  // whole seconds
        {"2023/05/01 01:00:00 PM", true},
        {"2023/12/31 23:59:59 128", true},
        {std::string("\x00\x01\x02", 3), false},
        {"\xff\xfe", false},
        {"", false},
        {"08:00:47.128", false},          // no date
        {"2023/05/02", false},            // no time
        {"2023/05/02 08:00:4", false},    // a field cut short
        {"2023/05/02  8:00:47.128", false},
        {"2023/00/02 08:00:47.128", false},  // no such month
        {"2023/13/02 08:00:47.128", false},
        {"2023/05/02 08:0x:47.128", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVeltrinAnalysis::IsLogTime(c.stamp), c.time) << c.stamp;
}

TEST(TimeArithmetic, ElapsedAndFormatting) {
    // Across New Year the day count restarts: 365 × kDay + 86399000 before, kDay + 1000 after. The
    // negative difference reads 0, as a reversed pair does on the next lines.
    EXPECT_DOUBLE_EQ(CVeltrinAnalysis::ElapsedMs("2023-12-31 23:59:59.000", "2024-01-01 00:00:01.000"), 0.0);
    EXPECT_DOUBLE_EQ(CVeltrinAnalysis::ElapsedMs("2023-05-01 10:00:00.000", "2023-05-01 10:00:01.250"),
                     1250.0);
    EXPECT_DOUBLE_EQ(CVeltrinAnalysis::ElapsedMs("2023-05-01 10:00:01.000", "2023-05-01 10:00:00.000"), 0.0);
    EXPECT_EQ(CVeltrinAnalysis::FormatElapsedMs(0), "00:00:00 (0 msec)");
    EXPECT_EQ(CVeltrinAnalysis::FormatElapsedMs(3723004), "01:02:03 (3723004 msec)");
    // Hours do not wrap at 24: 90000000 ms is 25 h. 59999 ms drops its 999 ms and shows 59 s.
    EXPECT_EQ(CVeltrinAnalysis::FormatHms(90000000), "25:00:00");
    EXPECT_EQ(CVeltrinAnalysis::FormatHms(59999), "00:00:59");
}

TEST(TimeArithmetic, LeapYearsAndWholeNumbers) {
    EXPECT_FALSE(CVeltrinAnalysis::IsLeapYear("1900"));
    EXPECT_TRUE(CVeltrinAnalysis::IsLeapYear("2000"));
    EXPECT_TRUE(CVeltrinAnalysis::IsLeapYear("2024"));
    EXPECT_FALSE(CVeltrinAnalysis::IsLeapYear("2023"));
    // An empty string reads as year 0, which divides by 400.
    EXPECT_TRUE(CVeltrinAnalysis::IsLeapYear(""));
    EXPECT_TRUE(CVeltrinAnalysis::IsWholeNumber(3.0f));
    EXPECT_FALSE(CVeltrinAnalysis::IsWholeNumber(3.5f));
}

TEST(TextExtraction, MarkerExtractors) {
    CString word = "untouched", name = "untouched";
    CVeltrinAnalysis::ExtractMarkerWord("Type: ", "x Type: BATCH rest", word);
    EXPECT_EQ(word, "BATCH");
    CVeltrinAnalysis::ExtractMarkerWord("Absent: ", "x Type: BATCH", word);
    // The marker's absence is the only case where the output keeps its old value.
    EXPECT_EQ(word, "BATCH");  // absent marker leaves the output

    CVeltrinAnalysis::ExtractMarkerWordAndName("/pt_QServer://", "to /pt_QServer://host/QServer7 done", word,
                                               name);
    EXPECT_EQ(word, "host/QServer7");
    EXPECT_EQ(name, "QServer7");
    name = "keep";
    CVeltrinAnalysis::ExtractMarkerWordAndName("/pt_QServer://", "/pt_QServer://plain next", word, name);
    EXPECT_EQ(word, "plain");
    // With no '/' after the marker, name keeps its old value while word is still set.
    EXPECT_EQ(name, "keep");

    CString value, path;
    CVeltrinAnalysis::ExtractMarkerValues("/pt_QClient://", "from /pt_QClient://mach01/app x", value, path);
    EXPECT_EQ(value, "MACH01");
    EXPECT_EQ(path, "//mach01/app");
    CVeltrinAnalysis::ExtractMarkerValues("ab", "abname", value, path);  // marker at the very start
    EXPECT_EQ(value, "name");
    EXPECT_EQ(path, "abname");
}

TEST(TextExtraction, SplittersAndIds) {
    CStringArray tokens;
    tokens.Add("pre");
    // Tokens are appended after the existing "pre", and the return counts only the new ones. Empty
    // parts between delimiters are dropped.
    EXPECT_EQ(CVeltrinAnalysis::SplitToArray("a>|b||c", tokens, ">|"), 3);
    ASSERT_EQ(tokens.GetSize(), 4);
    EXPECT_EQ(tokens[3], "c");
    EXPECT_EQ(CVeltrinAnalysis::SplitToArray("|||", tokens, "|"), 0);
    std::string huge(10000, 'k');
    // A 10000-character token still splits, giving 2.
    EXPECT_EQ(CVeltrinAnalysis::SplitToArray((huge + "|x").c_str(), tokens, "|"), 2);

    CString id = "HOST01(42)#7";
    // The number in parentheses is returned, and the id is cut at '(' or '#'. Without parentheses
    // the result is 0.
    EXPECT_EQ(CVeltrinAnalysis::SplitIdNumber(id), 42);
    EXPECT_EQ(id, "HOST01");
    id = "HOST02#3";
    EXPECT_EQ(CVeltrinAnalysis::SplitIdNumber(id), 0);
    EXPECT_EQ(id, "HOST02");

    CString h = "x", m = "y", s = "z";
    CVeltrinAnalysis::SplitColonFields("12:34:56.789", h, m, s);
    EXPECT_EQ(h, "12");
    EXPECT_EQ(m, "34");
    EXPECT_EQ(s, "56");
    h = m = s = "u";
    // With no third field, m and s keep their old values.
    CVeltrinAnalysis::SplitColonFields("12:34", h, m, s);
    EXPECT_EQ(h, "12");
    EXPECT_EQ(m, "u");
    EXPECT_TRUE(CVeltrinAnalysis::IsOneChar("|", '|'));
    EXPECT_FALSE(CVeltrinAnalysis::IsOneChar("||", '|'));
    EXPECT_FALSE(CVeltrinAnalysis::IsOneChar("", '|'));
}

// Each list entry is "name>stamp", separated by '|'. "20230501QServer1" is also a substring of the
// QServer12 entry, so the exact entry must win. The " - N/A" suffix comes back as part of the
// name.
TEST(TextExtraction, FindInSettingListPrefersTheEqualEntry) {
    HObj broker;
    broker.m_csName = "20230501QBroker.log";
    broker.m_csServerList =
        "20230501QServer12>20230501100000|20230501QServer1>20230501100500|"
        "20230501QServer3 - N/A>YYYYMMDDHHMMSS|";
    // g_mapLoadedLogs is global. RemoveAll at the end keeps this entry out of later tests.
    g_mapLoadedLogs.Add(broker.m_csName, broker);
    EXPECT_EQ(CVeltrinAnalysis::FindInSettingList(broker.m_csName, "20230501QServer1"), "20230501QServer1");
    EXPECT_EQ(CVeltrinAnalysis::FindInSettingList(broker.m_csName, "QServer12"), "20230501QServer12");
    EXPECT_EQ(CVeltrinAnalysis::FindInSettingList(broker.m_csName, "20230501QServer3"),
              "20230501QServer3 - N/A");
    EXPECT_EQ(CVeltrinAnalysis::FindInSettingList(broker.m_csName, "QServer9"), "");
    EXPECT_EQ(CVeltrinAnalysis::FindInSettingList("not loaded", "QServer1"), "");
    g_mapLoadedLogs.RemoveAll();
}

TEST(TimeArithmetic, PlainYearsAgreeWithTheFloatRule) {
    // The integer shortcut for plain years must give what the float test gives for every such year.
    for (int y = 0; y <= 9999; ++y) {
        // Every year up to 9999 is an exact float, so the float test is exact for each.
        float f = (float)y;
        BOOL floatRule =
            CVeltrinAnalysis::IsWholeNumber(f / 4.0f) &&
            (!CVeltrinAnalysis::IsWholeNumber(f / 100.0f) || CVeltrinAnalysis::IsWholeNumber(f / 400.0f));
        ASSERT_EQ(CVeltrinAnalysis::IsLeapYear(std::to_string(y).c_str()), floatRule) << y;
    }
    // A leading blank is read past, and a fraction makes 2023.5 not leap.
    EXPECT_TRUE(CVeltrinAnalysis::IsLeapYear("x"));  // not a number reads 0
    EXPECT_TRUE(CVeltrinAnalysis::IsLeapYear(" 2024"));
    EXPECT_FALSE(CVeltrinAnalysis::IsLeapYear("2023.5"));
}
