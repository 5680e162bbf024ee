/*
 * Asks whether to reuse the report logs an earlier run left or to run the analysis again. The
 * constructor keeps up to two report log paths, turning null into empty. OnInitDialog shows each
 * path as a file name and last-write time. It then builds a note naming the analysed logs written
 * after the oldest report log; when there is a note, Generate New becomes the default button and
 * takes the focus. The logs for the note come from SetAnalysedLogs, so it must be called before
 * the dialog is shown.
 */
#include "app/QueryExistingReportDlg.h"

#include <sys/stat.h>

#include <ctime>

#include "res/veltrin/resource.h"

BEGIN_MESSAGE_MAP(CQueryExistingReportDlg, CDialog)
ON_BN_CLICKED(IDC_USE_EXISTING, CQueryExistingReportDlg::OnUseExisting)
ON_BN_CLICKED(IDC_GENERATE_NEW, CQueryExistingReportDlg::OnGenerateNew)
END_MESSAGE_MAP()

CQueryExistingReportDlg::CQueryExistingReportDlg(LPCTSTR reportLog1, LPCTSTR reportLog2, CWnd* pParent)
    : CDialog(IDD_QUERY_EXISTING_REPORT, pParent),
      m_csReportLog1(reportLog1 ? reportLog1 : ""),
      m_csReportLog2(reportLog2 ? reportLog2 : "") {}

BOOL CQueryExistingReportDlg::FormatReportLogLine(LPCTSTR path, CString& line) {
    struct stat st {};
    // An empty path, a failed stat or anything other than a regular file returns FALSE and leaves
    // line as it was.
    if (!path || !*path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return FALSE;
    std::tm local{};
    time_t when = st.st_mtime;
    localtime_r(&when, &local);
    CString name(path);
    int slash = name.ReverseFind('/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    // tm_mon counts from 0 and tm_year from 1900: a month index of 2 shows as "03", and a tm_year
    // of 121 shows as 2021.
    line.Format("%s\t\t%02d/%02d/%d  %02d:%02d", name.GetString(), local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
    return TRUE;
}

namespace {
// The last-write time in nanoseconds; -1 when the file cannot be examined.
long long WrittenAt(const CString& path) {
    struct stat st {};
    if (path.IsEmpty() || ::stat(path, &st) != 0)
        return -1;
    // Nanoseconds keep two writes within the same second in order.
    return (long long)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
}
}  // namespace

CString CQueryExistingReportDlg::ChangedLogsNote(const std::vector<CString>& reportLogs,
                                                 const std::vector<CString>& logs) {
    // oldest stays -1 when no report log can be examined, and then no note is made.
    long long oldest = -1;
    for (const CString& report : reportLogs) {
        const long long at = WrittenAt(report);
        if (at >= 0 && (oldest < 0 || at < oldest))
            oldest = at;
    }
    if (oldest < 0)
        return CString();
    CString names;
    for (const CString& log : logs) {
        // A log that cannot be examined gives -1, which is never above an oldest of 0 or more, so
        // it is skipped. Names are base names joined by ", ".
        if (WrittenAt(log) > oldest)
            names += (names.IsEmpty() ? "" : ", ") + log.Mid(log.ReverseFind('/') + 1);
    }
    if (names.IsEmpty())
        return CString();
    CString note;
    note.Format("Note: changed after the existing report log was written: %s", names.GetString());
    return note;
}

BOOL CQueryExistingReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString* paths[] = {&m_csReportLog1, &m_csReportLog2};
    const int ids[] = {IDC_EXISTING_LOG1, IDC_EXISTING_LOG2};
    for (int i = 0; i < 2; ++i) {
        CString line;
        // An empty path blanks its control. A path FormatReportLogLine refuses leaves the
        // control's own resource text.
        if (paths[i]->IsEmpty())
            SetDlgItemText(ids[i], "");
        else if (FormatReportLogLine(*paths[i], line))
            SetDlgItemText(ids[i], line);
    }
    std::vector<CString> reportLogs;
    for (const CString* path : paths)
        if (!path->IsEmpty())
            reportLogs.push_back(*path);
    const CString note = ChangedLogsNote(reportLogs, m_analysedLogs);
    SetDlgItemText(IDC_EXISTING_NOTE, note);
    if (note.IsEmpty())
        return TRUE;
    // A log changed since its report log was written: Enter runs the analysis again rather than read back
    // a list that may name lines the log no longer holds there.
    ::SendMessage(m_hWnd, DM_SETDEFID, IDC_GENERATE_NEW, 0);
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(m_hWnd, IDC_GENERATE_NEW), TRUE);
    // FALSE tells the dialog manager that focus was already set through WM_NEXTDLGCTL, so it does
    // not move focus to the first control.
    return FALSE;
}

void CQueryExistingReportDlg::OnUseExisting() {
    m_nChoice = 1;
    EndDialog(IDC_USE_EXISTING);
}

void CQueryExistingReportDlg::OnGenerateNew() {
    m_nChoice = 0;
    EndDialog(IDC_GENERATE_NEW);
}

void CQueryExistingReportDlg::OnCancel() {
    m_nChoice = -1;
    CDialog::OnCancel();
}
