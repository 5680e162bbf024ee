/*
 * Checks fast text, token, byte-scan, line-count, report-format and time routines against plain
 * reference code written inline or in the helpers below. Most tests draw random inputs from a
 * fixed-seed generator, so a failing round repeats on every run, and the round number goes into
 * the failure message. Several tests place the input in a heap buffer of exactly its size, so that
 * any read past either end is caught by the address checks. The tests share no state: each builds
 * its own inputs, and the line-count test makes and removes its own temporary file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/ExpandedLine.h"
#include "analysis/LineTokens.h"
#include "analysis/LogLineReader.h"
#include "analysis/ReportFormat.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/TextHelpers.h"

namespace {
// Binary mode keeps every '\r' and '\n' byte as given, and the temporary stream is closed at the
// end of the statement, so the file is complete before any reader opens it.
void WriteFileBytes(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

// The fast paths must give what ExpandTabs and a plain search give, whatever the bytes.
TEST(FastPaths, MatchesThePlainFunctionsOnRandomLines) {
    std::mt19937 rng(11);
    const char alphabet[] = {'a', '-', ' ', '|', '\t', '\0', '\x7f', '\x80', '\xff', 'S', 'E', '\r'};
    CExpandedLine expander;
    for (int round = 0; round < 3000; ++round) {
        std::string line(rng() % 200, ' ');
        // Each byte becomes a special one with chance 1/rare, so round 0 is about half special
        // bytes and round 39 about one in 41.
        const unsigned rare = 2 + round % 40;  // from mostly special bytes to long plain runs
        for (char& c : line)
            c = rng() % rare ? (char)('a' + rng() % 3) : alphabet[rng() % sizeof alphabet];
        CString expected(line);
        // ExpandTabs on a copy is the reference that the expander's view must equal byte for byte.
        ExpandTabs(expected);
        ASSERT_EQ(std::string(expander.Expand(line)), expected.str());
        for (std::string_view needle : {"--", "| E", "a", "aa-", "\x80"}) {
            ASSERT_EQ(FindText(line, needle), std::string_view(line).find(needle)) << round;
            // A start of 3 past the end of a short line must give npos, as string_view::find does.
            ASSERT_EQ(FindText(line, needle, 3), std::string_view(line).find(needle, 3)) << round;
        }
    }
}

TEST(FastPaths, TokensReadPastTheEndAsEmpty) {
    CLineTokens t;
    // Leading delimiters are skipped and runs of delimiters make no empty tokens, so "a", "b" and
    // "c" are the only three.
    EXPECT_EQ(t.Split("  a | b||c  ", " |"), 3);
    EXPECT_EQ(t[0], "a");
    EXPECT_EQ(t[2], "c");
    EXPECT_EQ(t[3], "");
    EXPECT_EQ(t[-1], "");
    // "b" starts at offset 6 of the line, so it ends at 7; EndOf is an offset into the line, not
    // into the token.
    EXPECT_EQ(t.EndOf(1), 7u);
    // The limit of 4 stops the split after "d", which starts at offset 6 and so ends at 7.
    EXPECT_EQ(t.Split("a b c d e f", " ", 4), 4);
    EXPECT_EQ(t.EndOf(3), 7u);
    EXPECT_EQ(t.Split("", " "), 0);
}

// The tokens are the ones a byte-by-byte walk finds, across 64-byte blocks and at any limit.
TEST(FastPaths, TokensMatchAByteWalk) {
    std::mt19937 rng(17);
    const char alphabet[] = {'a', 'b', ' ', '|', '\t', '\0', '\xff'};
    // The NUL set needs an explicit length, since the literal would end at its first byte; the
    // empty set makes the whole line one token.
    const std::string_view delimiterSets[] = {" ", " |", std::string_view("\0\t", 2), "\xff", ""};
    CLineTokens tokens;
    for (int round = 0; round < 4000; ++round) {
        std::string line(rng() % 300, 'a');
        const unsigned rare = 2 + round % 30;
        for (char& c : line)
            if (rng() % rare == 0)
                c = alphabet[rng() % sizeof alphabet];
        const std::string_view delimiters = delimiterSets[round % 5];
        // The limit runs from -1 to 18, and the reference walk below stops at min(limit,
        // kMaxTokens), so a limit of -1 or 0 must give no tokens.
        const int limit = (int)(rng() % 20) - 1;
        std::vector<std::string_view> expected;
        for (size_t i = 0;
             i < line.size() && (int)expected.size() < std::min(limit, CLineTokens::kMaxTokens);) {
            if (delimiters.find(line[i]) != std::string_view::npos) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < line.size() && delimiters.find(line[end]) == std::string_view::npos)
                ++end;
            expected.push_back(std::string_view(line).substr(i, end - i));
            i = end;
        }
        ASSERT_EQ(tokens.Split(line, delimiters, limit), (int)expected.size()) << round;
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(tokens[(int)k], expected[k]) << round;
            // The expected views point into the line, so their offset plus their size is the end
            // that EndOf must report.
            ASSERT_EQ(tokens.EndOf((int)k), (size_t)(expected[k].data() - line.data()) + expected[k].size());
        }
    }
}

// The masks and the pair walk find what a byte walk finds, over texts held in buffers of their exact
// size (so that a load past either end of the text is an address-sanitizer error).
TEST(FastPaths, ByteMasksAndPairsMatchAByteWalk) {
    std::mt19937 rng(23);
    const char alphabet[] = {'-', '-', ' ', 'a', '\t', '\0'};
    for (int round = 0; round < 3000; ++round) {
        const size_t size = rng() % 200;
        std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = alphabet[rng() % sizeof alphabet];
        const std::string_view text(bytes.get(), size);
        // Starts run up to 70 bytes past the text, where every mask must be zero because bytes
        // beyond the end never set a bit.
        for (size_t from = 0; from < size + 70; from += 1 + rng() % 40) {
            for (std::string_view set :
                 {std::string_view("-"), std::string_view(" \t", 2), std::string_view("\0", 1)}) {
                uint64_t expected = 0;
                // Bit i stands for the byte at from + i, and only the first 64 bytes are looked
                // at.
                for (size_t i = 0; i < 64 && from + i < size; ++i)
                    if (set.find(text[from + i]) != std::string_view::npos)
                        expected |= 1ull << i;
                ASSERT_EQ(ByteMask64(text, from, set), expected) << round << " " << from;
            }
        }
        std::vector<size_t> pairs, expected;
        ForEachPair(text, '-', ' ', [&](size_t at) {
            pairs.push_back(at);
            return true;
        });
        // Searching again from at + 1 keeps overlapping matches, so "---" gives 0 and 1 for the
        // "--" walk.
        for (size_t at = text.find("- "); at != std::string_view::npos; at = text.find("- ", at + 1))
            expected.push_back(at);
        ASSERT_EQ(pairs, expected) << round;
        pairs.clear();
        ForEachPair(text, '-', '-', [&](size_t at) {
            pairs.push_back(at);
            // The callback returns false after the second hit, so the walk must report exactly the
            // first two.
            return pairs.size() < 2;  // the walk stops when told to
        });
        expected.clear();
        for (size_t at = text.find("--"); at != std::string_view::npos && expected.size() < 2;
             at = text.find("--", at + 1))
            expected.push_back(at);
        ASSERT_EQ(pairs, expected) << round;
    }
}

// A text is cut at its first NUL as memchr finds it, whatever its length and wherever the NUL stands, for
// texts held in buffers of their exact size.
TEST(FastPaths, UpToNulCutsWhereMemchrFindsTheNul) {
    std::mt19937 rng(31);
    for (int round = 0; round < 4000; ++round) {
        const size_t size = rng() % 80;
        std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (char)('a' + rng() % 26);
        // Half of the non-empty buffers get one NUL at a random place; the rest have none and must
        // come back whole.
        if (size && rng() % 2)
            bytes[rng() % size] = '\0';
        const std::string_view text(bytes.get(), size);
        const void* nul = size ? std::memchr(bytes.get(), 0, size) : nullptr;
        const size_t expected = nul ? (size_t)((const char*)nul - bytes.get()) : size;
        ASSERT_EQ(UpToNul(text).size(), expected) << round;
        // The cut must be a view of the same bytes, not a copy.
        ASSERT_EQ(UpToNul(text).data(), text.data());
    }
}

// Every length up to 64, with no '|', one, or two at every pair of places, in buffers of exact size (a
// read past the range is caught by the address checks), from every start in the range.
TEST(FastPaths, FindByteFindsWhatMemchrFinds) {
    for (size_t size = 0; size <= 64; ++size) {
        for (size_t first = 0; first <= size; ++first) {
            // A position equal to size places no bar, so each size is tried with zero, one or two
            // bars; second steps by 3 to keep the loop short.
            for (size_t second = first; second <= size; second += 3) {
                std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
                std::memset(bytes.get(), 'x', size);
                if (first < size)
                    bytes[first] = '|';
                if (second < size)
                    bytes[second] = '|';
                const char* const end = bytes.get() + size;
                // Longer buffers are scanned from every seventh start only, which bounds the run
                // time.
                for (size_t from = 0; from <= size; from += (size > 20 ? 7 : 1)) {
                    const char* p = bytes.get() + from;
                    const void* expected = size > from ? std::memchr(p, '|', size - from) : nullptr;
                    ASSERT_EQ(FindByte(p, end, '|'), expected) << size << " " << first << " " << second << " " << from;
                }
            }
        }
    }
}

// The line count is the number of lines the reader delivers, whatever the bytes and the read sizes.
TEST(FastPaths, CountFileLinesAgreesWithTheReader) {
    std::mt19937 rng(5);
    char path[] = "/tmp/veltrin_count_XXXXXX";
    // mkstemp makes a file with a unique name; the descriptor is closed at once because each round
    // rewrites the file by its path.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The sizes fall just before, at and just after 8192 and 256 KiB, plus an empty file and one
    // of 600000 bytes.
    const size_t sizes[] = {0,     1, 2, 3, 100, 8191, 8192, 8193, 256 * 1024 - 1, 256 * 1024, 256 * 1024 + 1,
                            600000};
    const char* heads[] = {"a\r\n", "a\n\r", "a\n", "aaaa"};  // picks each terminator
    for (size_t size : sizes) {
        for (const char* head : heads) {
            for (unsigned stray : {8u, 2000u}) {  // many stray terminator bytes, or lines with a few
                std::string bytes = std::string(head).substr(0, size);
                const std::string term =
                    std::string(head).substr(1, 2) == "aa" ? "\n" : std::string(head).substr(1);
                while (bytes.size() < size) {
                    // With stray 8 every added byte is a lone '\r', a lone '\n' or a terminator;
                    // with 2000 nearly all are 'x', giving long lines.
                    unsigned r = rng() % stray;
                    if (r == 0)
                        bytes += '\r';
                    else if (r == 1)
                        bytes += '\n';
                    else if (r < 8)
                        bytes += term;
                    else
                        bytes += 'x';
                }
                // Appending a two-byte terminator can pass the target size, so the text is cut
                // back to it.
                bytes.resize(size);
                WriteFileBytes(path, bytes);
                LogLineReader reader;
                std::string_view line;
                long delivered = 0;
                if (reader.Open(path))
                    while (reader.NextLine(line))
                        ++delivered;
                ASSERT_EQ(CountFileLines(path), delivered) << size << " " << head << " " << stray;
            }
        }
    }
    unlink(path);
}

// The cheap test before expanding never says no to a line whose expanded form holds the marker.
TEST(FastPaths, BarWordTestNeverMissesAMarker) {
    std::mt19937 rng(3);
    const char* pieces[] = {"|", " ", "\t", "Start", "End", "Sta", "x", "\x01", "| Start ", "|\tEnd "};
    CExpandedLine expander;
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (int k = rng() % 12; k > 0; --k)
            line += pieces[rng() % (sizeof pieces / sizeof *pieces)];
        std::string_view expanded = expander.Expand(line);
        bool start = HasText(expanded, "| Start");
        bool end = HasText(expanded, "| End");
        if (start || end) {
            // With both words, the cheap test only has to say yes whenever the expanded line holds
            // either marker.
            ASSERT_TRUE(CExpandedLine::MayHoldBarWord(line, "Start", "End")) << line;
        }
        if (end) {
            ASSERT_TRUE(CExpandedLine::MayHoldBarWord(line, "End")) << line;
        }
        // With "Start" alone the answer must equal the raw-byte rule: some '|' with "Start" two
        // bytes after it, the offset clamped to the line's end.
        ASSERT_EQ((bool)CExpandedLine::MayHoldBarWord(line, "Start"), [&] {
            for (size_t p = line.find('|'); p != std::string::npos; p = line.find('|', p + 1))
                if (line.compare(p + std::min<size_t>(2, line.size() - p), 5, "Start") == 0)
                    return true;
            return false;
        }()) << line;
    }
}

// Report lines built without printf are the bytes printf and a text-mode file give.
TEST(FastPaths, ReportLinesMatchPrintf) {
    const char* format = "%-27s  %-10s  %-13s %s\n";
    const char* fields[][4] = {{"f.log", "12", "08:00:00 PM", "SELECT 1"},
                               {"", "", "", ""},
                               {"a-file-name-longer-than-twenty-seven.log", "12345678901", "x", "tail"}};
    for (const auto& f : fields) {
        std::string line;
        AppendReportLine(line, format, {f[0], f[1], f[2], f[3]});
        std::string expected = FormatString(format, f[0], f[1], f[2], f[3]);
        // The expected text gets '\r' before its final '\n', as a text-mode file would write it.
        expected.insert(expected.size() - 1, "\r");
        EXPECT_EQ(line, expected);
    }
    std::string line;
    AppendReportLine(line, "%s|%-4s|%s", {std::string_view("a\0b", 3)});
    // "a\0b" prints as "a", the missing second field is padded to four spaces, and the missing
    // third is empty.
    EXPECT_EQ(line, "a|    |");  // a field stops at a NUL; a missing field is empty
}

// A parsed layout writes what the format walked on every line writes, appended to what is there.
TEST(FastPaths, ReportLayoutMatchesTheFormatWalk) {
    const char* formats[] = {
        "%-27s  %-10s  %-13s %s\n", "%s|%-4s|%s", "\n%5s%%x%-3d%s\nend\n", "%-2s%", "plain", ""};
    const std::string_view fields[][4] = {
        {"f.log", "12", "08:00:00 PM", "SELECT 1"},
        {"", "", "", ""},
        {"a-name-longer-than-27-bytes-at-least.log", "123456789012", "x", "t"},
        {std::string_view("a\0b", 3), "\t", "\n", std::string_view("\0", 1)}};
    for (const char* format : formats) {
        const CReportLayout layout(format);
        for (const auto& f : fields) {
            std::string walked = "before|", laid = "before|";
            AppendReportLine(walked, format, {f[0], f[1], f[2], f[3]});
            layout.Append(laid, {f[0], f[1], f[2], f[3]});
            EXPECT_EQ(laid, walked) << format;
            // Cutting back to the seven bytes of "before|" lets the one-field call be compared on
            // the same prefix.
            walked.resize(7);
            laid.resize(7);
            AppendReportLine(walked, format, {f[0]});
            layout.Append(laid, {f[0]});
            EXPECT_EQ(laid, walked) << format;
        }
    }
    std::string line;
    CReportLayout("%5s|%-5s|\n").Append(line, {"ab", "cd"});
    // %5s pads on the left, %-5s on the right, and the closing "\n" is written as "\r\n".
    EXPECT_EQ(line, "   ab|cd   |\r\n");
}

namespace {
// The time arithmetic as first written, with printf and atol, to compare the faster one with.
double ReferenceParse(const char* stampText) {
    std::string stamp(stampText);
    // A field that starts past the stamp's end counts as 0; atol reads only leading digits, so
    // "PM" or "x" end a field.
    auto field = [&](size_t pos, size_t len) -> long {
        return pos >= stamp.size() ? 0 : std::atol(stamp.substr(pos, len).c_str());
    };
    long month = field(5, 2), day = field(8, 2), hour = field(11, 2), minute = field(14, 2),
         second = field(17, 2);
    long millis = 0;
    // The milliseconds are everything from offset 20 on, with trailing spaces trimmed before atol
    // reads them.
    if (stamp.size() >= 21) {
        std::string frac = stamp.substr(20);
        while (!frac.empty() && frac.back() == ' ')
            frac.pop_back();
        millis = std::atol(frac.c_str());
    }
    int feb = CVeltrinAnalysis::IsLeapYear(stamp.substr(0, 4).c_str()) ? 29 : 28;
    // These are the days before each month with February counted as zero; February's days are
    // added from March on.
    static const int before[13] = {0, 0, 31, 31, 62, 92, 123, 153, 184, 215, 245, 276, 306};
    // For "2023/05/01", 2023 is not a leap year, so the day of year is 1 + 92 + 28 = 121; a month
    // outside 1 to 12 gives 0.
    long dayOfYear = month >= 1 && month <= 12 ? day + before[month] + (month >= 3 ? feb : 0) : 0;
    return (double)hour * 3600000.0 + (double)dayOfYear * 86400000.0 + (double)minute * 60000.0 +
           (double)second * 1000.0 + (double)millis;
}
}  // namespace

TEST(FastPaths, TimeArithmeticAgreesWithPrintfAndAtol) {
    std::mt19937 rng(9);
    const char chars[] = "0123456789 -+/:.\tPMx";
    const char* stamps[] = {"2023/05/01 08:00:00.123", "2024-02-29 23:59:59.999  ", "2023/05/01 01:00:00 PM",
                            "2023-05-01 08:00:00.99999999999999999999", " 2023- 5-+1 -8:00:00.-12"};
    for (const char* s : stamps)
        EXPECT_DOUBLE_EQ(CVeltrinAnalysis::ParseLogTimeMs(s), ReferenceParse(s)) << s;
    for (int round = 0; round < 20000; ++round) {
        std::string stamp = "2023/05/01 08:00:00.000";
        // Each random stamp is cut to, or padded with '0' up to, a length of 0 to 29 bytes, then
        // has up to three bytes replaced.
        stamp.resize(rng() % 30, '0');
        for (int k = rng() % 4; k > 0; --k)
            if (!stamp.empty())
                stamp[rng() % stamp.size()] = chars[rng() % (sizeof chars - 1)];
        ASSERT_DOUBLE_EQ(CVeltrinAnalysis::ParseLogTimeMs(stamp.c_str()), ReferenceParse(stamp.c_str()))
            << stamp;
    }
    for (int32_t ms : {0, 1, 9, 10, 59999, 3723004, -1, -5, -12, -3723004, INT32_MAX, INT32_MIN}) {
        // The hours come from truncating division, so negative times give negative fields: 3723004
        // gives 1 hour and 123004 ms left, shown as "01:02:03 (3723004 msec)".
        int32_t h = ms / 3600000, rest = ms - h * 3600000;
        EXPECT_EQ(CVeltrinAnalysis::FormatElapsedMs(ms).str(),
                  FormatString("%02d:%02d:%02d (%d msec)", h, rest / 60000, (rest % 60000) / 1000, ms));
    }
}
