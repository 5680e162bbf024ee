/*
 * Exercises CStdioFile and CFile on a POSIX system. It checks text mode, which turns "\n" in
 * memory into "\r\n" on disk and back again. It checks failures reported through return values,
 * last-error codes and heap-allocated CFileException objects, the wording of write-error messages,
 * and file sizes past 32 bits. Each test works on a temporary path that carries the process id and
 * removes the file at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/base/File.h"

namespace {
// Falls back to /tmp when TMPDIR is unset or empty; the process id in the name keeps concurrent
// runs of the suite from sharing a file.
std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/veltrin_filetest_" +
                       std::to_string(::getpid()) + "_" + name;
    return path;
}
// Binary mode, so the bytes come back exactly as they are on disk, carriage returns included.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(CStdioFile, TextModeWritesCrLfAndReadsItBack) {
    std::string path = TempPath("text.txt");
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("one\ntwo\n");
        f.WriteString("three");
        f.Close();
    }
    EXPECT_EQ(Slurp(path), "one\r\ntwo\r\nthree");
    {
        CStdioFile f;
        // There is no typeText flag here, so this write is not translated and the file ends
        // "three\nfour\n"; modeNoTruncate keeps the existing text and SeekToEnd turns the write
        // into an append.
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        f.SeekToEnd();
        f.WriteString("\nfour\n");
    }
    CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeText);
    std::vector<std::string> lines;
    CString line;
    // ReadString strips both "\r\n" and bare "\n" endings and returns false at the end, so the
    // final newline yields no empty fifth line.
    while (f.ReadString(line))
        lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    std::remove(path.c_str());
}

TEST(CFile, FailuresAreReportedNotCrashed) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("/nonexistent/dir/file", CFile::modeRead, &e));
    // Either cause is accepted, as a path through a missing folder can be reported both ways.
    EXPECT_TRUE(e.m_cause == CFileException::badPath || e.m_cause == CFileException::fileNotFound);
    EXPECT_EQ(GetFileAttributes("/nonexistent"), INVALID_FILE_ATTRIBUTES);
    // GetFileAttributes leaves its reason in the last-error value, numbered as on Windows rather
    // than as errno.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_NE(GetFileAttributes("/tmp") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    bool thrown = false;
    try {
        CFile::Remove("/nonexistent/x");
    } catch (CFileException* ex) {
        thrown = true;
        // The catcher owns the thrown object and frees it with Delete.
        ex->Delete();
    }
    EXPECT_TRUE(thrown);
}

// Each write failure says what went wrong, in the words the messages show, and a real full device says so.
TEST(CFile, WriteFailuresNameTheirCause) {
    struct Case {
        int err;
        const char* text;
    };
    const Case cases[] = {{ENOSPC, "The disk is full."},
                          {EDQUOT, "The disk is full."},
                          {EFBIG, "The file is too large for its file system."},
                          {EIO, "A hardware I/O error occurred."},
                          {EACCES, "Access to the file was denied."}};
    for (const Case& c : cases) {
        // Each errno is turned into a Windows error code and then into an exception cause; the
        // message is built from both.
        const LONG os = (LONG)WinErrorFromErrno(c.err);
        const CFileException e(CFileException::OsErrorToException(os), os);
        char text[128];
        ASSERT_TRUE(e.GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, c.text) << "errno " << c.err;
    }

    // /dev/full fails every write with ENOSPC; where it is missing or not writable, the rest of
    // the test is skipped.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CFile full;
    ASSERT_TRUE(full.Open("/dev/full", CFile::modeWrite));
    bool thrown = false;
    try {
        const char bytes[4096] = {};
        full.Write(bytes, sizeof bytes);
        // The write may sit in a buffer, so Flush is what surely reaches the device; either call
        // may throw, and the message is prefixed with the file name.
        full.Flush();
    } catch (CFileException* ex) {
        thrown = true;
        char text[256];
        ex->GetErrorMessage(text, sizeof text);
        EXPECT_STREQ(text, "/dev/full: The disk is full.");
        ex->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(CFile, SizesAre64Bit) {
    std::string path = TempPath("sparse.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        // 5 GiB is 5368709120 bytes; held in 32 bits it would wrap to 1073741824, so each size
        // check below catches a truncation.
        f.SetLength(5ull * 1024 * 1024 * 1024);  // sparse: no disk used
        EXPECT_EQ(f.GetLength(), 5ull * 1024 * 1024 * 1024);
    }
    EXPECT_EQ(GetFileSize64(path.c_str()), 5ll * 1024 * 1024 * 1024);
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), st));
    EXPECT_EQ(st.m_size, 5ull * 1024 * 1024 * 1024);
    std::remove(path.c_str());
}
