#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "core/TextHelpers.h"

TEST(ExpandTabs, TabsAndControlBytesBecomeBlanks) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abc\td", "abc    d"},             // counter 4 -> 8: four blanks
        {"\tx", "       x"},                // from 1: seven blanks
        {"abcdef\tx", "abcdef x"},          // counter 7 -> 8: one blank
        {"abcdefg\tx", "abcdefg       x"},  // counter wrapped to 1 after seven characters
        {"a\rb\x01"
         "c",
         "a b c"},  // other non-printables: one blank, counter unchanged
        {std::string("a\0b", 3), "a b"},
        {"\xe9t\xe9", " t "},  // bytes above 126 are not printable
        {"", ""},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        ExpandTabs(s);
        EXPECT_EQ(s.str(), c.out) << "input: " << c.in;
    }
}

// What a user reads of a line (the pad): tabs and control bytes as ExpandTabs makes them, a log's own
// letters (bytes from 128 up, Latin-1 or UTF-8) kept in the place ExpandTabs blanks them.
TEST(ShownTabs, KeepsTheLogsLettersWhereExpandTabsBlanksThem) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"caf\xe9", "caf\xe9"},
        {"caf\xc3\xa9 ok", "caf\xc3\xa9 ok"},
        {"caf\xe9\tx", "caf\xe9    x"},  // the letter leaves the counter as the blank did: four blanks
        {"a\x01" "b\tc\xe9", "a b     c\xe9"},
        {"plain", "plain"},
    };
    std::string buffer, expanded;
    for (const Case& c : cases) {
        std::string_view shown = ShownTabs(c.in, buffer);
        EXPECT_EQ(shown, c.out) << c.in;
        // Only the letters differ from what the markers are matched on.
        std::string_view matched = ExpandedTabs(c.in, expanded);
        ASSERT_EQ(shown.size(), matched.size()) << c.in;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != matched[i]) {
                EXPECT_TRUE((unsigned char)shown[i] >= 0x80 && matched[i] == ' ') << c.in << " at " << i;
            }
        }
    }
}

TEST(FileHelpers, SizeByNameAndLogType) {
    char name[] = "/tmp/veltrin_size_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "12345", 5), 5);
    close(fd);
    std::string quoted = std::string("\"") + name + "\"";
    EXPECT_EQ(GetFileSizeByName(quoted.c_str()), 5u);
    EXPECT_EQ(GetFileSizeByName("/nonexistent/x"), 0u);
    EXPECT_EQ(GetFileSizeByName("/tmp"), 0u);
    unlink(name);

    PublishTestRequest([&](ReportRequest& req) { req.logType = "keep"; });
    SetLogTypeFromName("/logs/20230501xyz.log");
    EXPECT_EQ(PublishedRequest().logType, "keep");
    SetLogTypeFromName("/logs/20230501QServer1.log");
    EXPECT_EQ(PublishedRequest().logType, "QSERVER");
    SetLogTypeFromName("/logs/qbroker_and_qserver.log");
    EXPECT_EQ(PublishedRequest().logType, "QBROKER");
}
