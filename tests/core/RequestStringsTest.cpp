#include <gtest/gtest.h>

#include "core/RequestStrings.h"

TEST(ExtractAfter, ReadsOneFieldOfTheRequestLine) {
    CString line = MakeRequestLine("20230501QServer1.log", "SUBITEM", "ANALYZETA");
    EXPECT_EQ(line, "NAME=20230501QServer1.log|TYPE=SUBITEM|EXE=ANALYZETA");
    EXPECT_EQ(ExtractAfter(line, "TYPE=", '|'), CString("SUBITEM"));
    EXPECT_EQ(ExtractAfter(line, "EXE=", '|'), CString("ANALYZETA"));  // last field: the rest
    EXPECT_FALSE(ExtractAfter(line, "SEARCH=", '|').has_value());
    auto empty = ExtractAfter("NAME=|TYPE=x", "NAME=", '|');
    ASSERT_TRUE(empty.has_value());  // present but empty stays distinct from absent
    EXPECT_EQ(*empty, "");
    // A key inside a value is found at its first occurrence.
    EXPECT_EQ(ExtractAfter("NAME=aEXE=b|TYPE=t|EXE=c", "EXE=", '|'), CString("b"));
    std::string huge(100000, 'v');
    EXPECT_EQ(ExtractAfter(("NAME=" + huge).c_str(), "NAME=", '|')->GetLength(), 100000);
    EXPECT_FALSE(ExtractAfter(nullptr, "NAME=", '|').has_value());
}

TEST(RequestField, TheSearchedTextKeepsItsBars) {
    const CString line = "NAME=a.log|TYPE=ROOTITEM|EXE=ITEMIZE|SEARCH=select a|b";
    EXPECT_EQ(RequestField(line, REQ_EXE), CString("ITEMIZE"));
    EXPECT_EQ(RequestField(line, REQ_SEARCH), CString("select a|b"));
}

TEST(ReceivedRequest, ParsesTheRequestLineOnceBesideTheStrings) {
    ReportRequest sent = ReportRequest::Itemize("20230502QBroker.log", "QBROKER", "ROOTITEM", "/logs");
    sent.command = "NAME=20230502QBroker.log|TYPE=ROOTITEM|EXE=ITEMIZE|SEARCH=select a|b";
    PublishRequest(sent);
    const ReceivedRequest got = ReceivedRequest::Of(PublishedRequest());
    EXPECT_EQ(got.name, CString("20230502QBroker.log"));
    EXPECT_EQ(got.type, CString("ROOTITEM"));
    EXPECT_EQ(got.exe, CString("ITEMIZE"));
    EXPECT_EQ(got.search, CString("select a|b"));
    EXPECT_EQ(got.baseFolder, CString("/logs"));
    EXPECT_EQ(got.listKey, CString("20230502QBroker.log"));
    EXPECT_FALSE(got.WaitsForUpdate());

    sent.command = WAIT_FOR_UPDATE;
    const ReceivedRequest waiting = ReceivedRequest::Of(sent);
    EXPECT_TRUE(waiting.WaitsForUpdate());
    EXPECT_EQ(waiting.name, CString(""));
}

TEST(ChangePublishedRequest, ChangesOnlyTheFieldsItSetsAndFillsNothingIn) {
    // Before any report: no key and no request line. A fact published alone (the folder of the log being
    // loaded) must not make up a request line or a list key.
    PublishRequest(ReportRequest());
    ChangePublishedRequest([](ReportRequest& r) {
        r.command = "";
        r.listKey = "";
    });
    ChangePublishedRequest([](ReportRequest& r) {
        r.baseFolder = "/logs";
        r.reportName = "20230502QBroker.log";
    });
    const ReportRequest now = PublishedRequest();
    EXPECT_EQ(now.baseFolder, CString("/logs"));
    EXPECT_EQ(now.reportName, CString("20230502QBroker.log"));
    EXPECT_EQ(now.listKey, CString(""));
    EXPECT_EQ(now.command, CString(""));
}

TEST(ReportRequest, IsPublishedWholeWithNothingKeptFromTheRequestBefore) {
    // A batch's request left every string set.
    ReportRequest before;
    before.reportName = "20230502QBroker.log_TA";
    before.listKey = "SQL_ANALYSIS_ALL_TA";
    before.docToOpen = "SQLTimeAnalysisAllTreeview";
    before.reportType = "ANALYZETAALL";
    before.action = "ANALYZETAALL";
    before.itemKind = "ROOTITEM";
    before.logType = "QBROKER";
    before.baseFolder = "/logs";
    before.command = WAIT_FOR_UPDATE;
    PublishRequest(before);
    EXPECT_EQ(PublishedRequest().listKey, CString("SQL_ANALYSIS_ALL_TA"));
    EXPECT_EQ(PublishedRequest().command, CString(WAIT_FOR_UPDATE));
    // Read back whole, as a relay reads the request it passes on.
    const ReportRequest read = PublishedRequest();
    for (auto field : {&ReportRequest::reportName, &ReportRequest::listKey, &ReportRequest::docToOpen,
                       &ReportRequest::reportType, &ReportRequest::action, &ReportRequest::itemKind,
                       &ReportRequest::logType, &ReportRequest::baseFolder, &ReportRequest::command})
        EXPECT_EQ(read.*field, before.*field);

    // A log's itemize names only the log: its key is the log's name, its line is made from its fields, and
    // what it leaves empty is empty.
    PublishRequest(ReportRequest::Itemize("20230502QServer7001.log", "QSERVER", "SUBITEM", "/other"));
    EXPECT_EQ(PublishedRequest().reportName, CString("20230502QServer7001.log"));
    EXPECT_EQ(PublishedRequest().listKey, CString("20230502QServer7001.log"));
    EXPECT_EQ(PublishedRequest().docToOpen, CString(""));
    EXPECT_EQ(PublishedRequest().reportType, CString("QSVRITEMIZE"));
    EXPECT_EQ(PublishedRequest().action, CString("QSVRITEMIZE"));
    EXPECT_EQ(PublishedRequest().itemKind, CString("SUBITEM"));
    EXPECT_EQ(PublishedRequest().logType, CString("QSERVER"));
    EXPECT_EQ(PublishedRequest().baseFolder, CString("/other"));
    EXPECT_EQ(PublishedRequest().command,
              CString("NAME=20230502QServer7001.log|TYPE=SUBITEM|EXE=QSVRITEMIZE"));

    ReportRequest broker = ReportRequest::Itemize("20230502QBroker.log", "QBROKER", "ROOTITEM", "/logs");
    EXPECT_EQ(broker.action, CString("ITEMIZE"));
    EXPECT_EQ(broker.reportType, CString("QBROKERITEMIZE"));
    // A request line of its own wins over the one made from the fields.
    broker.command = "NAME=20230502QBroker.log|TYPE=ROOTITEM|EXE=ITEMIZE|SEARCH=a|b";
    broker.listKey = "";
    PublishRequest(broker);
    EXPECT_EQ(PublishedRequest().command, broker.command);
    EXPECT_EQ(PublishedRequest().listKey, CString("20230502QBroker.log"));
    PublishRequest(ReportRequest());
    EXPECT_EQ(PublishedRequest().reportName, CString(""));
    EXPECT_EQ(PublishedRequest().command, CString("NAME=|TYPE=|EXE="));
}

TEST(RequestStringsTest, ASelectedLogLeavesTheLastReportsRequest) {
    ReportRequest report;
    report.reportName = "20230502QBroker.log";
    report.listKey = "20230502QBroker.log_TA";
    report.docToOpen = "doc";
    report.reportType = "ANALYZETAALL";
    report.action = "ANALYZETAALL";
    report.itemKind = "ROOTITEM";
    report.logType = "QBROKER";
    report.baseFolder = "/logs";
    PublishRequest(report);
    const CString command = PublishedRequest().command;

    // A selection names the log only: a field it leaves empty is published empty, the report's own
    // strings (its key, action, type, document and request line) stay.
    ReportRequest selected;
    selected.reportName = "20230502QServer7001.log";
    selected.logType = "QSERVER";
    selected.baseFolder = "/other";
    PublishSelectedLog(selected);
    EXPECT_EQ(PublishedRequest().reportName, CString("20230502QServer7001.log"));
    EXPECT_EQ(PublishedRequest().logType, CString("QSERVER"));
    EXPECT_EQ(PublishedRequest().baseFolder, CString("/other"));
    EXPECT_EQ(PublishedRequest().itemKind, CString(""));
    EXPECT_EQ(PublishedRequest().listKey, CString("20230502QBroker.log_TA"));
    EXPECT_EQ(PublishedRequest().action, CString("ANALYZETAALL"));
    EXPECT_EQ(PublishedRequest().reportType, CString("ANALYZETAALL"));
    EXPECT_EQ(PublishedRequest().docToOpen, CString("doc"));
    EXPECT_EQ(PublishedRequest().command, command);

    // A selection that names a list key publishes it too.
    selected.listKey = selected.reportName;
    PublishSelectedLog(selected);
    EXPECT_EQ(PublishedRequest().listKey, CString("20230502QServer7001.log"));
}

TEST(ReportRequest, ASeriesStartSetsItsRecordCountToZeroAndItsLaterRequestsAddToIt) {
    AddSeriesRecords(5);  // left by an earlier series
    ReportRequest first;
    first.startsSeries = true;
    PublishRequest(first);
    EXPECT_TRUE(PublishedRequest().startsSeries);
    EXPECT_EQ(SeriesRecordCount(), 0);
    AddSeriesRecords(3);
    PublishRequest(ReportRequest());  // the series' next log
    EXPECT_FALSE(PublishedRequest().startsSeries);
    AddSeriesRecords(2);
    ChangePublishedRequest([](ReportRequest& r) { r.baseFolder = "/logs"; });  // a fact published meanwhile
    EXPECT_EQ(SeriesRecordCount(), 5);
}
