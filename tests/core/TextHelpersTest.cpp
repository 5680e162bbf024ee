#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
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

// Lines of every length up to a few 16-byte rounds, held in buffers of their exact size (a read past
// either end is an address-sanitizer error), with tabs, control bytes and bytes from 128 up wherever they
// fall: expanded as a byte-by-byte expansion makes them.
TEST(ExpandTabs, EveryLengthAndPlaceAsByteByByte) {
    auto reference = [](std::string_view in) {
        std::string out;
        size_t column = 1;
        for (char ch : in) {
            const unsigned char c = (unsigned char)ch;
            if (c == '\t') {
                out.append(8 - column, ' ');
                column = 1;
            } else if (c < 32 || c > 126) {
                out += ' ';
            } else {
                out += ch;
                column = column % 7 + 1;
            }
        }
        return out;
    };
    std::mt19937 rng(7);
    const char odd[] = {'\t', '\0', '\r', '\x7f', '\x80', '\xff'};
    std::string expanded;
    for (int round = 0; round < 4000; ++round) {
        std::string line(rng() % 80, 'a');
        for (char& c : line)
            c = (char)('a' + rng() % 26);
        for (int k = (int)(rng() % 3); k > 0 && !line.empty(); --k)
            line[rng() % line.size()] = odd[rng() % std::size(odd)];
        std::unique_ptr<char[]> bytes(new char[line.size() ? line.size() : 1]);
        std::copy(line.begin(), line.end(), bytes.get());
        const std::string_view raw(bytes.get(), line.size());
        const std::string want = reference(raw);
        ASSERT_EQ(ExpandedTabs(raw, expanded), want) << round;
        const bool printable =
            std::all_of(line.begin(), line.end(), [](char c) { return (unsigned char)c >= 32 && (unsigned char)c <= 126; });
        ASSERT_EQ((bool)IsPrintableText(raw), printable)
            << round;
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
