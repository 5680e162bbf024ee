// One open MDI child frame (its placement, its document's file, the classes of document, frame and view,
// and the splitter rows and columns of its frame), recorded and reopened.
#pragma once

#include <functional>
#include <set>

#include "guilib/frame/OXSplitterColRowState.h"
#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/user/User.h"

class CDocTemplate;
class CFrameWnd;
class CView;
class CSplitterWnd;

class COXChildFrameState : public CObject {
    DECLARE_SERIAL(COXChildFrameState)
public:
    COXChildFrameState();
    ~COXChildFrameState() override;
    COXChildFrameState(const COXChildFrameState&) = delete;
    COXChildFrameState& operator=(const COXChildFrameState&) = delete;

    virtual BOOL ComputeState(CFrameWnd* childFrame);
    // Reopens the document and its frame at the stored placement.
    virtual BOOL ApplyState();
    virtual BOOL ComputeSplitterStates(CFrameWnd* frame);
    virtual BOOL ApplySplitterStates(CFrameWnd* frame);
    virtual void StoreContents(CArchive& ar);
    virtual void LoadContents(CArchive& ar);
    void Serialize(CArchive& ar) override;

    void SetIncludeSplitters(BOOL include) { m_bIncludeSplitters = include; }
    void Reset();

    // The program's steps around reopening a file: `before` decides, just before the template would open
    // the path, whether it is opened (`log`: the path names a log, a non-empty file whose name holds
    // ".LOG" or "QBROKER"; without `before` only such paths are), and sets up what the view needs;
    // `after` runs with the new view once it is open. The log viewer sets its request here, and brings
    // back the reports it can read again.
    using BeforeOpen = std::function<bool(CDocTemplate*, const CString& path, bool log)>;
    using AfterOpen = std::function<void(CView*)>;
    static void SetOpenHandlers(BeforeOpen before, AfterOpen after);

    WINDOWPLACEMENT m_windowPlacement{};
    CString m_sDocPath;
    CString m_sDocClassName;
    CString m_sFrameClassName;
    CString m_sViewClassName;
    BOOL m_bIncludeSplitters = TRUE;
    CObArray* m_pSplitterStates = nullptr;  // of COXSplitterColRowState, owned, rows first
    int m_nSerializeSchemaVersion = -1;
    CFrameWnd* m_pAppliedFrame = nullptr;  // the frame the last ApplyState opened (not owned)

    // The frame's splitter window: its first child that is one.
    static CSplitterWnd* FindSplitter(CFrameWnd* frame);

protected:
    CDocTemplate* FindTemplate() const;
    BOOL OpenDocument(CDocTemplate* docTemplate, CFrameWnd*& frame);
    void DeleteSplitterStates();
};

// Placement records as the blobs keep them: ten 32-bit values, without the length.
void StorePlacement(CArchive& ar, const WINDOWPLACEMENT& wp);
WINDOWPLACEMENT LoadPlacement(CArchive& ar);
// An array object this read made, whose elements are objects of `cls` that its own read made, each
// once (a damaged blob can refer back to objects held elsewhere). Anything else throws the archive's
// exception, with the objects this read made freed once each.
CObArray* LoadObjectArray(CArchive& ar, const CRuntimeClass* cls);
void DeleteObjectArray(CObArray*& array);
// A frame's splitter rows, then columns, appended as new states; FALSE without a splitter.
BOOL ComputeSplitterArray(CFrameWnd* frame, CObArray& states);
// Every state put back on the frame's splitter, which lays itself out again; FALSE without a splitter.
BOOL ApplySplitterArray(CFrameWnd* frame, const CObArray& states);
