#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "analysis/FileWriterThread.h"
#include "analysis/ReportLog.h"
#include "platform/base/File.h"
#include "tests/analysis/ImportTestSupport.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace report_log_test {

using importtest::ReadFile;
using importtest::WriteFile;

// A report log is deleted at its close only when it holds exactly the header as written (CR LF
// included); any other content, however short, is a user's file and stays as it was.
TEST(ReportLog, CloseDeletesOnlyAFileHoldingJustTheHeader) {
    const char header[] = "Records     Line        File\n";  // 30 bytes on disk
    const struct {
        const char* what;
        bool existed;
        std::string before;
        bool deleted;
    } cases[] = {
        {"a new file: the header only", false, "", true},
        {"an empty file gets the header", true, "", true},
        {"two short rows", true, "row one\r\nrow two\r\n", false},
        {"as many bytes as the header", true, std::string(30, 'x'), false},
        {"the header with a bare line end", true, "Records     Line        File\n", false},
        {"one byte", true, "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        importtest::TempFolder dir;
        const std::string path = dir / "r_TA.log";
        if (c.existed)
            WriteFile(path, c.before);
        CReportLog log(path.c_str());
        ASSERT_TRUE(log.OpenWithHeader(header));
        EXPECT_TRUE(log.CloseDeletingHeaderOnly(header));
        EXPECT_EQ(access(path.c_str(), F_OK) != 0, c.deleted);
        if (!c.deleted) {
            EXPECT_EQ(ReadFile(path), c.before.empty() ? "Records     Line        File\r\n" : c.before);
        }
    }

    // A file of rows after the header stays.
    importtest::TempFolder dir;
    const std::string path = dir / "rows.log";
    CReportLog log(path.c_str());
    ASSERT_TRUE(log.OpenWithHeader(header));
    log.AppendText("1  2  a.log\n");
    log.CloseDeletingHeaderOnly(header);
    EXPECT_EQ(ReadFile(path), "Records     Line        File\r\n1  2  a.log\r\n");
}

// Deleting an earlier report: small or large (a large one is unlinked beside the caller), its name is
// free at once, a new report there starts empty, and nothing of the old one is left in the folder.
TEST(ReportLog, DeleteFreesTheNameAtOnceAndLeavesNothingBehind) {
    importtest::TempFolder dir;
    for (const off_t size : {(off_t)10, (off_t)40 << 20}) {
        SCOPED_TRACE(size);
        const std::string path = dir / "T20Sql.log";
        WriteFile(path, "old row\r\n");
        ASSERT_EQ(truncate(path.c_str(), size), 0);  // a sparse file as large as an earlier run's report
        CReportLog log(path.c_str());
        EXPECT_TRUE(log.Delete());
        EXPECT_NE(access(path.c_str(), F_OK), 0);
        ASSERT_TRUE(log.Open());
        log.AppendText("new row\n");
        EXPECT_TRUE(log.Close());
        EXPECT_EQ(ReadFile(path), "new row\r\n");
        EXPECT_TRUE(log.Delete());
        CReportLog::FinishDeletes();
        const std::filesystem::directory_iterator none;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), none), 0);
    }
    EXPECT_TRUE(CReportLog((dir / "missing.log").c_str()).Delete());
}

// A program killed while it unlinked an earlier report beside a pass leaves its hidden name behind. The
// next delete in that folder sweeps exactly those names whose process is gone (or is this one, not
// queued), and touches nothing else: another running program's pending file, near names, other kinds
// of file, other folders.
TEST(ReportLog, DeleteSweepsOnlyTheHiddenNamesOfProcessesThatAreGone) {
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string gone = std::to_string(dead), self = std::to_string(getpid()),
                      running = std::to_string(getppid());
    importtest::TempFolder dir;
    const struct {
        std::string name;
        bool swept;
    } files[] = {
        {".T20Sql.log.deleting." + gone + ".0", true},
        {".Other_TA.log.deleting." + gone + ".12", true},
        {".T20Sql.log.deleting." + self + ".7", true},  // an earlier process of this id
        {".T20Sql.log.deleting." + running + ".0", false},
        {".T20Sql.log.deleting." + gone + ".0.bak", false},
        {"T20Sql.log.deleting." + gone + ".0", false},
        {".deleting." + gone + ".0", false},
        {".T20Sql.log.deleting." + gone + ".x", false},
        {".T20Sql.log.deleting.-" + gone + ".0", false},
        {".T20Sql.log.removing." + gone + ".0", false},
    };
    for (const auto& f : files)
        WriteFile(dir / f.name, "old row\r\n");
    const std::string folderName = ".D.log.deleting." + gone + ".0";
    std::filesystem::create_directory(dir / folderName);
    const std::string linkName = ".L.log.deleting." + gone + ".0";
    std::filesystem::create_symlink(dir / files[3].name, dir / linkName);
    const std::string elsewhere = dir.Write("other/.T.log.deleting." + gone + ".0", "x");

    const std::string path = dir / "T20Sql.log";
    WriteFile(path, "old row\r\n");
    EXPECT_TRUE(CReportLog(path.c_str()).Delete());
    CReportLog::FinishDeletes();
    for (const auto& f : files)
        EXPECT_EQ(access((dir / f.name).c_str(), F_OK) != 0, f.swept) << f.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / folderName));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / linkName));
    EXPECT_EQ(ReadFile(elsewhere), "x");
}

// A fixed-width line as "%-Ns  " lays out each field, whether the file is held open (laid out in the
// writer's buffer) or opened for the one line.
TEST(ReportLog, AppendLinePadsFieldsNeverCutsAndEndsInCrLf) {
    const struct {
        const char* what;
        std::vector<CReportLog::Field> fields;
        std::string last;
        std::string written;
    } cases[] = {
        {"padded to the widths", {{"1", 3}, {"ab", 4}}, "gap", "1    ab    gap\r\n"},
        {"a field at or over its width is not cut", {{"abc", 3}, {"abcdef", 2}}, "", "abc  abcdef  \r\n"},
        {"a head and a tail count together", {{"text", " ^", 8}, {"", " ^", 3}}, "x", "text ^     ^   x\r\n"},
        {"no fields", {}, "only", "only\r\n"},
        {"a line end inside a field", {{"a\nb", 4}}, "", "a\r\nb   \r\n"},
    };
    // A caller that knows its fields hold no line feed gets the same bytes, between text lines written
    // before and after it.
    for (bool lineFeedFree : {false, true}) {
        for (bool open : {true, false}) {
            for (const auto& c : cases) {
                if (lineFeedFree && std::string(c.what) == "a line end inside a field")
                    continue;
                SCOPED_TRACE(std::string(c.what) + (open ? ", held open" : ", opened per line") +
                             (lineFeedFree ? ", free of line feeds" : ""));
                importtest::TempFolder dir;
                const std::string path = dir / "r_TA.log";
                CReportLog log(path.c_str());
                if (open) {
                    ASSERT_TRUE(log.Open());
                }
                EXPECT_TRUE(log.Append("head\n"));
                EXPECT_TRUE(log.AppendLine(std::span<const CReportLog::Field>(c.fields), c.last, lineFeedFree));
                EXPECT_TRUE(log.Append("tail\n"));
                EXPECT_TRUE(log.Close());
                EXPECT_EQ(ReadFile(path), "head\r\n" + c.written + "tail\r\n");
            }
        }
    }
}

// Text (each "\n" written as CR LF by the writer's thread) and raw bytes keep their order across
// buffers, a text larger than a buffer included.
TEST(FileWriterThread, TextAndRawBytesKeepTheirOrderAcrossBuffers) {
    importtest::TempFolder dir;
    const std::string path = dir / "out.log";
    std::string expected;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        CFileWriterThread writer(file);
        for (int i = 0; i < 30000; ++i) {
            const std::string line = "line " + std::to_string(i) + std::string((size_t)i % 90, '.') + "\n";
            if (i % 7 == 0) {
                ASSERT_TRUE(writer.AddRaw(line));
                expected += line;
            } else {
                ASSERT_TRUE(writer.Add(line));
                expected += line.substr(0, line.size() - 1) + "\r\n";
            }
            if (i == 20000) {  // one text larger than a whole buffer
                const std::string big(CFileWriterThread::kBufferSize + 10, '\n');
                ASSERT_TRUE(writer.Add(big));
                for (size_t k = 0; k < big.size(); ++k)
                    expected += "\r\n";
            }
        }
        ASSERT_TRUE(writer.Drain());
        file.Close();
    }
    const std::string written = ReadFile(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

// A writer's buffers are kept for the next writer, which takes them with the bytes they last held: the
// next report log holds only its own bytes, wherever its lines fall against the buffers and blocks.
TEST(FileWriterThread, BuffersKeptFromAnEarlierWriterLeaveNoneOfTheirBytes) {
    importtest::TempFolder dir;
    LargeBlockCache::Clear();
    std::string expected[2];
    for (int pass = 0; pass < 2; ++pass) {
        const std::string path = dir / ("out" + std::to_string(pass) + ".log");
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        {
            CFileWriterThread writer(file);
            const char fill = pass == 0 ? '#' : '.';
            for (int i = 0; expected[pass].size() < 3 * CFileWriterThread::kBufferSize + 777; ++i) {
                const std::string line = std::to_string(i) + std::string((size_t)(i * (pass + 3)) % 300, fill) + "\n";
                ASSERT_TRUE(writer.Add(line));
                expected[pass] += line.substr(0, line.size() - 1) + "\r\n";
            }
            ASSERT_TRUE(writer.Drain());
        }
        file.Close();
        if (pass == 0)
            EXPECT_GT(LargeBlockCache::Held(CFileWriterThread::kBufferSize, HugePagesByDefault()), 0u);
        const std::string written = ReadFile(path);
        ASSERT_EQ(written.size(), expected[pass].size()) << pass;
        EXPECT_TRUE(written == expected[pass]) << pass;
    }
    LargeBlockCache::Clear();
}

// A log that grows over several stretches, appended to a file that already holds bytes (some still in the
// file object's buffer when the writer takes it), is written whole while its stretches leave the cache.
TEST(FileWriterThread, StretchesLeavingTheCacheKeepEveryByte) {
    importtest::TempFolder dir;
    const std::string path = dir / "grown.log";
    {
        std::ofstream(path, std::ios::binary) << "before\r\n";
    }
    std::string expected = "before\r\n";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                                CFile::typeText));
        file.SeekToEnd();
        file.WriteString("header\n");  // still buffered when the writer starts
        expected += "header\r\n";
        CFileWriterThread writer(file);
        std::string line;
        for (int i = 0; expected.size() < (size_t)(2.5 * CFileWriterThread::kStretch); ++i) {
            line = "row " + std::to_string(i) + std::string((size_t)(i * 37) % 8000, 'x') + "\n";
            ASSERT_TRUE(writer.Add(line));
            expected += line.substr(0, line.size() - 1) + "\r\n";
        }
        ASSERT_TRUE(writer.Drain());
        file.Close();
    }
    const std::string written = ReadFile(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

// The writer drained in the middle (as a report log's size is taken while it is written), the file
// object writing its own line, then more of both: every byte in order, whatever block the drained end
// fell in and however the next buffers lie against the file's blocks.
TEST(FileWriterThread, WritesAfterADrainAndTheFileObjectsOwnLinesKeepTheirOrder) {
    importtest::TempFolder dir;
    const std::string path = dir / "drained.log";
    std::string expected;
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
        CFileWriterThread writer(file);
        int row = 0;
        auto addRows = [&](size_t bytes) {
            for (const size_t until = expected.size() + bytes; expected.size() < until; ++row) {
                const std::string line = "row " + std::to_string(row) + std::string((size_t)(row * 13) % 300, 'y');
                if (row % 500 == 0) {  // a text now and then, its line end made CR LF by the writer
                    ASSERT_TRUE(writer.Add(line + "\n"));
                } else {
                    ASSERT_TRUE(writer.AddRaw(line + "\r\n"));
                }
                expected += line + "\r\n";
            }
        };
        addRows(3 * CFileWriterThread::kBufferSize + 777);
        ASSERT_TRUE(writer.Drain());
        file.WriteString("between\n");
        expected += "between\r\n";
        addRows(2 * CFileWriterThread::kBufferSize + 5);
        ASSERT_TRUE(writer.Drain());
        ASSERT_TRUE(writer.Add("last\n"));
        expected += "last\r\n";
    }
    const std::string written = ReadFile(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

}  // namespace report_log_test
