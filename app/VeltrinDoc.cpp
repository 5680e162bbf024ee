/*
 * The document never loads a log; opening one only records its path in _csFileOpenName for the
 * view. SetPathName places relative names in the published request's base folder.
 */
#include "app/VeltrinDoc.h"

#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "platform/base/JoinPath.h"
#include "platform/framework/app/WinThread.h"
#include "res/veltrin/resource_frame.h"

IMPLEMENT_DYNCREATE(CVeltrinDoc, CDocument)

BEGIN_MESSAGE_MAP(CVeltrinDoc, CDocument)
ON_COMMAND(ID_REOPEN_STORED_PATH, CVeltrinDoc::OnReopenStoredPath)
ON_COMMAND(ID_FILE_SAVE_AS, CVeltrinDoc::OnSaveEditPadAs)
END_MESSAGE_MAP()

BOOL CVeltrinDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

BOOL CVeltrinDoc::OnOpenDocument(LPCTSTR path) {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
    // Ends the wait cursor on every return below, the refusals included.
    struct EndWait {
        ~EndWait() {
            if (CWinApp* app = AfxGetApp())
                app->DoWaitCursor(-1);
        }
    } endWait;
    if (!path || !*path)
        return FALSE;
    // A log marked missing is refused and leaves _csFileOpenName unchanged.
    if (MarksMissingServer(path)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        CWnd* main = AfxGetMainWnd();
        PlatformMessageBox(main ? main->m_hWnd : nullptr, "This File is not available!!!", nullptr,
                           MB_ICONSTOP | MB_SETFOREGROUND);
        return FALSE;
    }
    _csFileOpenName = path;
    return TRUE;
}

void CVeltrinDoc::SetPathName(LPCTSTR path, BOOL addToMRU) {
    CString full = path ? path : "";
    // A name starting with '/' is kept as given, and so is any name when the base folder is empty.
    if (!full.IsEmpty() && full[0] != '/') {
        const CString folder = PublishedRequest().baseFolder;
        if (!folder.IsEmpty())
            full = JoinPath(folder, full);
    }
    CDocument::SetPathName(full, addToMRU);
}

void CVeltrinDoc::OnReopenStoredPath() {
    if (!_csFileOpenName.IsEmpty())
        OnOpenDocument(_csFileOpenName);
}

void CVeltrinDoc::OnSaveEditPadAs() {
    // The message is posted, so the save runs after this command returns.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_SAVEPADAS, 0, 0);
}
