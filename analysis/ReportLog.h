// A fixed-width report log beside the analysed logs. Each append opens the file (created when missing,
// never truncated), writes whole lines at its end in text mode (each "\n" becomes CR LF) and closes it
// again. Fields are padded by the callers' "%-Ns" formats and never cut. While the file is held open, the
// lines collect in buffers that a writer thread of their own writes in order, so the pass does not wait
// for the disk; a write that fails makes the next append and Close answer FALSE.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/String.h"

class CFileWriterThread;
class CStdioFile;

class CReportLog {
public:
    explicit CReportLog(LPCTSTR path);
    ~CReportLog();
    CReportLog(CReportLog&&) noexcept;
    CReportLog& operator=(CReportLog&&) noexcept;

    // A pass that writes a line per row keeps the file open from Open to Close (created when missing,
    // never truncated, positioned at its end); Append then writes into the open file. FALSE when it
    // cannot be opened: OpenError then says why, and every append does nothing (FALSE) until an Open
    // succeeds, so a pass can go on listing its rows without its report log.
    BOOL Open();
    BOOL OpenFailed() const { return m_openFailed; }
    // Marks the log as one that cannot be written (for the reason given), as a failed Open does.
    void SetNotWritable(LPCTSTR reason) {
        m_openFailed = true;
        m_openError = reason;
    }
    const CString& OpenError() const { return m_openError; }
    // Flushes and closes; FALSE when the buffered lines could not be written (WriteError then says why).
    // Safe to call twice.
    BOOL Close();
    const CString& WriteError() const { return m_writeError; }
    BOOL IsOpen() const { return m_file != nullptr; }
    // Open, then the header line when the file is empty (a report that starts now).
    BOOL OpenWithHeader(LPCTSTR header);
    // Close, then delete the file when it holds exactly the header line as written (CR LF included).
    BOOL CloseDeletingHeaderOnly(LPCTSTR header);

    // FALSE when the file cannot be opened or written; nothing is then written.
    BOOL Append(LPCTSTR text) const;
    BOOL AppendFormat(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
    // As Append, for a text that need not end in a NUL.
    BOOL AppendText(std::string_view text) const;
    // One field of a fixed-width line, laid out as "%-Ns  " lays it out: its text (the head, then the
    // tail) padded with blanks on the right to the width, never cut, then two blanks.
    struct Field {
        Field() = default;
        Field(std::string_view text, size_t width) : head(text), width(width) {}
        Field(std::string_view head, std::string_view tail, size_t width)
            : head(head), tail(tail), width(width) {}
        std::string_view head;
        std::string_view tail;
        size_t width = 0;
    };
    // A line of such fields, then the last text as it is, then "\n": for passes that write a line per row,
    // where printf is slow. Into an open file the line is laid out once, in place in the writer's buffer.
    // As AppendText otherwise.
    // lineFeedFree: the caller knows no field holds a "\n" (cells cut from log lines and numbers): the line
    // is then laid out with its CR LF in place, and the writer only writes it.
    BOOL AppendLine(std::span<const Field> fields, std::string_view last, bool lineFeedFree = false) const;
    BOOL AppendLine(std::initializer_list<Field> fields, std::string_view last) const {
        return AppendLine(std::span<const Field>(fields.begin(), fields.size()), last);
    }
    // For a caller that lays out a line with no "\n" but its end in place (as AppendLine with
    // lineFeedFree): room for its `size` bytes, CR LF included, in the open file's buffer, to be filled
    // and then handed on with CommitLine before anything else is appended. nullptr when the file is not
    // open: the line then goes through AppendLine.
    char* ClaimLine(size_t size) const;
    BOOL CommitLine(char* end) const;
    // Deletes the file; TRUE when it is gone afterwards. A large file (an earlier run's report log) is
    // renamed out of the way at once and unlinked on a thread of its own: the file system takes a
    // quarter of a second to free half a gigabyte, which a new report need not wait for. Not on a disk
    // that would then lack the room for a report as large (the file is unlinked at once there). Such
    // hidden files that a killed program left in the folder go the same way.
    BOOL Delete() const;
    // Waits until the files Delete handed to its thread are unlinked (it is done by the program's end
    // in any case).
    static void FinishDeletes();
    // Size in bytes; 0 when missing.
    ULONGLONG Size() const;
    const CString& Path() const { return m_path; }

private:
    BOOL WriteOpen(std::string_view text) const;

    CString m_path;
    bool m_openFailed = false;
    CString m_openError;
    CString m_writeError;
    std::unique_ptr<CStdioFile> m_file;
    std::unique_ptr<CFileWriterThread> m_writer;  // writes the open file's filled buffers on its own thread
};
