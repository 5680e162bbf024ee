/*
 * Checks the broker-log scanning functions against hand-written lines and whole files.
 * ScanBrokerLogLine fills a BrokerLogFinds from one line, and ServerLineClock takes an hhmmss
 * clock from a server line. ScanBrokerLog and ReadBrokerLogKeys read a whole file written into a
 * TempFolder, and ScanBrokerRequestSent parses one request row. Most tests walk a table of cases
 * and stream the case's text into each failure message, so a failing case names itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/BrokerLogScan.h"
#include "tests/support/TempFolder.h"

namespace {
// Turns CString keys into std::string so whole vectors compare with EXPECT_EQ and print readably
// when they differ.
std::vector<std::string> Texts(const std::vector<CString>& keys) {
    std::vector<std::string> out;
    for (const CString& k : keys)
        out.push_back(k.GetString());
    return out;
}
}  // namespace

// Each marker is matched in any case, but the id keeps the case it was written in. A client id is
// the host part between "//" and the next '/', and a server id is all after the last '/'. "On ...
// - hh:mm:ss" event lines give the event name as the transaction.
TEST(BrokerLogLines, EachMarkerGivesItsId) {
    struct Case {
        const char* line;
        const char* transaction;
        const char* client;
        const char* server;
    } cases[] = {
        {"Type: NEW_ORDER", "NEW_ORDER", "", ""},
        {"type: new_order", "new_order", "", ""},  // markers upper-cased, ids as written
        {"ID  : /pt_QClient://WS0104/10505#4", "", "WS0104", ""},
        {"ID  : /pt_QClient:", "", "", ""},  // nothing after the marker: no id, no crash
        {"Action : sent to /pt_QServer://APPSRV2/7003", "", "", "7003"},
        {"HandleClientEvent(): On Client Unregister - 08:00:54", "On Client Unregister", "", ""},
        {"MonitorServers() - On Process Dies - 08:01:43", "On Process Dies", "", ""},
        {"ID : /pt_QServer://APPSRV1/7001", "", "", ""},  // one blank before ':' is not the client marker
        {"", "", "", ""},
    };
    // Each case starts from an empty BrokerLogFinds, so an expected empty id means that line alone
    // yields none.
    for (const Case& c : cases) {
        BrokerLogFinds finds;
        ScanBrokerLogLine(c.line, finds);
        EXPECT_EQ(finds.transaction, c.transaction) << c.line;
        EXPECT_EQ(finds.clientId, c.client) << c.line;
        EXPECT_EQ(finds.serverId, c.server) << c.line;
    }
    // One BrokerLogFinds takes two lines here, so the second scan must keep what the first found:
    // "4711" after the '|' and "07:59:57" after "On Request - ".
    BrokerLogFinds finds;
    ScanBrokerLogLine("2023/05/02 08:00:00 QBroker | 4711", finds);
    ScanBrokerLogLine("HandleServerRequest(): On Request - 07:59:57", finds);
    EXPECT_EQ(finds.stamp, "4711");
    EXPECT_EQ(finds.request, "07:59:57");
}

// The clock loses its colons and any fraction, so "08:00:05.000" gives "080005". It is found only
// after a '|' or a START:/END: marker; a bare clock gives none.
TEST(BrokerLogLines, ServerLinesGiveTheirClock) {
    struct Case {
        const char* line;
        const char* clock;  // null: none
    } cases[] = {
        {"2023/05/02 08:00:05.000 QServer | start", "080005"},
        {"-- START: 07:59:58 of run", "075958"},
        {"text -- END:  23:01:02", "230102"},
        {"no clock | here", nullptr},
        {"08:00:05 without the bar", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<CString> clock = ServerLineClock(c.line);
        // ASSERT rather than EXPECT, so an empty optional is never dereferenced below.
        ASSERT_EQ(clock.has_value(), c.clock != nullptr) << c.line;
        if (c.clock) {
            EXPECT_EQ(*clock, CString(c.clock)) << c.line;
        }
    }
}

// The same eight lines are written with four kinds of line ends, and every count, id and the clock
// must come out alike, so no '\r' may leak into an id or split a line. The clock "075957" comes
// from the first request time found; the garbage line before it is skipped.
TEST(BrokerLogLines, AWholeBrokerLogGivesItsClockServersAndKeysWhateverItsLineEnds) {
    const std::vector<std::string> lines = {
        "garbage line",
        "HandleServerRequest(): On Request - 07:59:57 ID  : /pt_QClient://WS0104/10505#4",
        "Type: LOGIN_QUILLAN",
        "Action : sent to /pt_QServer://APPSRV2/7003",
        "HandleServerRequest(): On Request - 08:00:02",
        "ID  : /pt_QClient://WS0104/10506#5",
        "ACTION : SENT TO /PT_QSERVER://APPSRV1/7001",
        "Action : sent to /pt_QServer://APPSRV2/7003"};
    struct Form {
        const char* name;
        // Line i takes ends[i % 2], so the last form mixes "\r\n" on even lines with a bare "\n"
        // on odd ones.
        const char* ends[2];  // the line ends of even and odd lines
    } forms[] = {{"lf", {"\n", "\n"}},
                 {"cr lf", {"\r\n", "\r\n"}},
                 {"cr cr lf", {"\r\r\n", "\r\r\n"}},
                 {"cr lf with bare lf lines", {"\r\n", "\n"}}};
    // One folder serves all forms; each Write replaces the same file name.
    TempFolder dir;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + form.ends[i % 2];
        const std::string path = dir.Write("20230502QBroker.log", text);
        std::vector<std::string> servers;
        long lastLine = 0;
        ULONGLONG lastBytes = 0;
        BOOL go = TRUE;
        // The progress callback's last call must report all eight lines and exactly the file's
        // byte size, line ends included. The server callback runs once per "sent to" line, the
        // upper-case one too, so repeats reach it.
        const BrokerLogScan scan = ScanBrokerLog(
            path.c_str(), &go,
            [&](long count, ULONGLONG bytes) {
                lastLine = count;
                lastBytes = bytes;
            },
            [&](const CString& port) { servers.push_back(port.GetString()); });
        EXPECT_EQ(scan.clock, CString("075957"));
        EXPECT_EQ(scan.lines, 8);
        EXPECT_EQ(lastLine, 8);
        EXPECT_FALSE(scan.openFailed);
        EXPECT_FALSE(scan.readFailed);
        EXPECT_EQ(servers, (std::vector<std::string>{"7003", "7001", "7003"}));  // every time met
        EXPECT_EQ(lastBytes, text.size());

        // Unlike the scan, the keys hold each value once, in the order first met: WS0104 appears
        // on two lines but is listed once.
        const BrokerLogKeys keys = ReadBrokerLogKeys(path.c_str(), &go, nullptr);
        EXPECT_EQ(keys.lines, 8);
        EXPECT_EQ(Texts(keys.transactions), std::vector<std::string>{"LOGIN_QUILLAN"});
        EXPECT_EQ(Texts(keys.clientIds), (std::vector<std::string>{"WS0104"}));  // once
        EXPECT_EQ(Texts(keys.serverIds), (std::vector<std::string>{"7003", "7001"}));
    }
    // Null callbacks are accepted. A missing file sets openFailed on the scan and gives zero lines
    // from the key reader.
    BOOL go = TRUE;
    EXPECT_TRUE(ScanBrokerLog((dir.Path() + "/missing.log").c_str(), &go, nullptr, nullptr).openFailed);
    EXPECT_EQ(ReadBrokerLogKeys((dir.Path() + "/missing.log").c_str(), &go, nullptr).lines, 0);
}

// The machine is the text from "//" up to '#', or up to a blank when there is no '#'. The time is
// the hh:mm:ss after "On Request - ". The type is the word after "Type: ". No "sent to
// /pt_QServer:" marker in this exact case means no result.
TEST(BrokerRequestRow, TellsTheServerTheRequestWentToAndItsClient) {
    const char* sentRow =
        "HandleClientRequest(): On Request - 08:00:00 ID  : /pt_QClient://WS0104/10505#4 Type: LOGIN_QUILLAN "
        "User  : jsmith Action : sent to /pt_QServer://APPSRV2/7003";
    struct Case {
        const char* text;
        bool sent;
        const char* server;
        const char* type;
        const char* machine;
        const char* time;
    } cases[] = {
        {sentRow, true, "7003", "LOGIN_QUILLAN", "//WS0104/10505", "08:00:00"},
        // The address ends at a blank: the text after it (a later line of the request) is not the id. The
        // line scanner, which takes all after the last '/', reads "7003 Reply" here.
        {"Action : sent to /pt_QServer://APPSRV2/7003 Reply : ok", true, "7003", "", "", ""},
        // A client without a request count ends at a blank; " ID " too near the start gives no time.
        {"- ID  : /pt_QClient://WS9/1 Action : sent to /pt_QServer:7001", true, "7001", "", "//WS9/1", ""},
        // Its markers are matched as written: a lower-case line was sent nowhere (the line scanner
        // matches any case).
        {"action : sent to /pt_qserver://APPSRV2/7003", false, "", "", "", ""},
        {"HandleServerRequest(): On Request - 07:59:57 ID : x", false, "", "", "", ""},
        {"Action : sent to /pt_QServer:", true, "", "", "", ""},  // nothing after the marker: no id, no crash
    };
    // A missing result ends the case after its assertion, so its fields are never read.
    for (const Case& c : cases) {
        const std::optional<BrokerRequestSent> sent = ScanBrokerRequestSent(c.text);
        ASSERT_EQ(sent.has_value(), c.sent) << c.text;
        if (!sent)
            continue;
        EXPECT_EQ(sent->serverId, CString(c.server)) << c.text;
        EXPECT_EQ(sent->clientType, CString(c.type)) << c.text;
        EXPECT_EQ(sent->clientMachine, CString(c.machine)) << c.text;
        EXPECT_EQ(sent->time, CString(c.time)) << c.text;
    }
}
