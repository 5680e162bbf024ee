// The log document: it holds nothing of its own; its name is the report's list key, and opening it only
// records that name for the view.
#pragma once

#include "platform/framework/docview/Document.h"

class CVeltrinDoc : public CDocument {
    DECLARE_DYNCREATE(CVeltrinDoc)
public:
    CVeltrinDoc() = default;
    ~CVeltrinDoc() override = default;

    BOOL OnNewDocument() override;
    // Records the path in _csFileOpenName; refuses an empty path and a log marked " - N/A".
    BOOL OnOpenDocument(LPCTSTR path) override;
    // A report is opened by its list key alone: its path is that name in the folder of the logs it is
    // made from (the request's), not in the working folder (the folder of the log opened last), so that
    // a restart looks for its report log where it was written.
    void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;

protected:
    // ID_REOPEN_STORED_PATH: opens the stored path again.
    void OnReopenStoredPath();
    // ID_FILE_SAVE_AS: the main window saves the active pad page.
    void OnSaveEditPadAs();
    DECLARE_MESSAGE_MAP()
};
