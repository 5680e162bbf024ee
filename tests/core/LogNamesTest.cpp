#include <gtest/gtest.h>

#include "core/LogNames.h"

namespace {
// Every place that tells a QBroker log by its name answers alike, in any case: the tree once asked for
// "QBroker" exactly while the engine took any case.
TEST(LogNamesTest, AQBrokerLogIsToldByItsNameInAnyCase) {
    struct Case {
        const char* name;
        bool broker;
    } cases[] = {
        {"20230502QBroker.log", true},
        {"20230502qbroker.log", true},
        {"/logs/QBROKER_7.log", true},
        {"20230502QbRoKeR", true},
        {"20230502QServer1.log", false},
        {"20230502QBroke.log", false},
        {"QBROKE", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamesQBroker(c.name), c.broker) << c.name;
        EXPECT_EQ(NamesQBroker(CString(c.name)), c.broker) << c.name;
    }
    EXPECT_FALSE(NamesQBroker(static_cast<const char*>(nullptr)));
}

TEST(LogNamesTest, TheMissingServerMarkIsMadeAndReadBack) {
    const CString missing = MissingServerName("20230502QServer3");
    EXPECT_EQ(missing, CString("20230502QServer3 - N/A"));
    EXPECT_TRUE(MarksMissingServer(missing));
    EXPECT_TRUE(MarksMissingServer("/logs/20230502QServer3 - N/A"));
    // An "N/A" without the mark, or a name merely ending in a dash, is a log's own name.
    EXPECT_FALSE(MarksMissingServer("20230502QServer3.log"));
    EXPECT_FALSE(MarksMissingServer("20230502QServer3-N/A"));
    EXPECT_FALSE(MarksMissingServer(static_cast<const char*>(nullptr)));
}
}  // namespace
