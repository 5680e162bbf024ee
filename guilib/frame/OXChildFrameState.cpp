/*
 * Saves and restores one child frame: its placement, the document path, the runtime class names of
 * its document, frame and view, and optionally the sizes of its splitter's rows and columns.
 * ComputeState captures these from a live frame. ApplyState finds a document template whose
 * classes match, opens or reuses the document, and puts the placement and splitters back.
 * Serialize writes and reads the same fields, loading into locals first so that a damaged blob
 * leaves the held state unchanged. Two process-wide handlers can veto a document open or act after
 * it.
 */
#include "guilib/frame/OXChildFrameState.h"

#include <algorithm>
#include <memory>

#include "core/TextHelpers.h"
#include "core/TraceLog.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/frames/SplitterWnd.h"

IMPLEMENT_SERIAL(COXChildFrameState, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
// These handlers are shared by every instance and are set through SetOpenHandlers.
COXChildFrameState::BeforeOpen g_beforeOpen;
COXChildFrameState::AfterOpen g_afterOpen;
}  // namespace

// Writes the flags, the show command and then eight coordinates as fixed-width integers, and
// LoadPlacement reads them back in exactly this order.
void StorePlacement(CArchive& ar, const WINDOWPLACEMENT& wp) {
    ar << (uint32_t)wp.flags << (uint32_t)wp.showCmd << (int32_t)wp.ptMinPosition.x << (int32_t)wp.ptMinPosition.y
       << (int32_t)wp.ptMaxPosition.x << (int32_t)wp.ptMaxPosition.y << (int32_t)wp.rcNormalPosition.left
       << (int32_t)wp.rcNormalPosition.top << (int32_t)wp.rcNormalPosition.right
       << (int32_t)wp.rcNormalPosition.bottom;
}

WINDOWPLACEMENT LoadPlacement(CArchive& ar) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    uint32_t flags, show;
    int32_t v[8];
    ar >> flags >> show;
    for (int32_t& x : v)
        ar >> x;
    wp.flags = flags;
    wp.showCmd = show;
    wp.ptMinPosition = {v[0], v[1]};
    wp.ptMaxPosition = {v[2], v[3]};
    wp.rcNormalPosition = {v[4], v[5], v[6], v[7]};
    return wp;
}

// Deletes each element, then the array itself, and nulls the caller's pointer so that a second
// call does nothing.
void DeleteObjectArray(CObArray*& array) {
    if (!array)
        return;
    for (INT_PTR i = 0; i < array->GetSize(); ++i)
        delete array->GetAt(i);
    array->RemoveAll();
    delete array;
    array = nullptr;
}

// Accepts the array only when every element is non-null, of class cls, created by this read and
// listed only once. Otherwise only the elements made by this read are collected and freed, and a
// badClass archive exception is thrown.
CObArray* LoadObjectArray(CArchive& ar, const CRuntimeClass* cls) {
    auto* array = static_cast<CObArray*>(ar.ReadOwnedObject(RUNTIME_CLASS(CObArray)));
    if (!array)
        return nullptr;
    std::set<CObject*> seen;
    bool sound = true;
    for (INT_PTR i = 0; sound && i < array->GetSize(); ++i) {
        CObject* element = array->GetAt(i);
        sound = element && element->IsKindOf(cls) && ar.IsMadeBy(element, array) && seen.insert(element).second;
    }
    if (sound)
        return array;
    // A damaged blob: free what this array's read made, once each, and nothing made elsewhere.
    std::vector<CObject*> made;
    for (INT_PTR i = 0; i < array->GetSize(); ++i)
        if (ar.IsMadeBy(array->GetAt(i), array))
            made.push_back(array->GetAt(i));
    array->RemoveAll();
    delete array;
    DeleteLoadedObjects(made);
    AfxThrowArchiveException(CArchiveException::badClass);
}

void COXChildFrameState::SetOpenHandlers(BeforeOpen before, AfterOpen after) {
    g_beforeOpen = std::move(before);
    g_afterOpen = std::move(after);
}

COXChildFrameState::COXChildFrameState() {
    Reset();
}

COXChildFrameState::~COXChildFrameState() {
    DeleteObjectArray(m_pSplitterStates);
}

// Frees the elements and empties the array, or creates an empty array, so m_pSplitterStates is
// never null afterwards.
void COXChildFrameState::DeleteSplitterStates() {
    if (!m_pSplitterStates) {
        m_pSplitterStates = new CObArray;
        return;
    }
    for (INT_PTR i = 0; i < m_pSplitterStates->GetSize(); ++i)
        delete m_pSplitterStates->GetAt(i);
    m_pSplitterStates->RemoveAll();
}

// The schema version -1 is also what Serialize stores when the archive reports no schema.
void COXChildFrameState::Reset() {
    m_windowPlacement = WINDOWPLACEMENT{};
    m_bIncludeSplitters = TRUE;
    DeleteSplitterStates();
    m_nSerializeSchemaVersion = -1;
}

// Returns the first direct child window that is a permanent splitter object, and nested splitters
// are not searched.
CSplitterWnd* COXChildFrameState::FindSplitter(CFrameWnd* frame) {
    if (!frame || !::IsWindow(frame->m_hWnd))
        return nullptr;
    for (HWND child = ::GetWindow(frame->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (auto* splitter = dynamic_cast<CSplitterWnd*>(CWnd::FromHandlePermanent(child)))
            return splitter;
    return nullptr;
}

// Adds one state per row and then one per column, so rows come first: a 2 by 3 splitter gives five
// states. It returns FALSE and adds nothing when the frame has no splitter.
BOOL ComputeSplitterArray(CFrameWnd* frame, CObArray& states) {
    CSplitterWnd* splitter = COXChildFrameState::FindSplitter(frame);
    if (!splitter)
        return FALSE;
    for (int pass = 0; pass < 2; ++pass) {
        BOOL rows = pass == 0;
        int count = rows ? splitter->GetRowCount() : splitter->GetColumnCount();
        for (int i = 0; i < count; ++i) {
            auto* state = new COXSplitterColRowState;
            state->ComputeProperties(splitter, i, rows);
            states.Add(state);
        }
    }
    return TRUE;
}

// The static cast relies on the elements being splitter states, which LoadObjectArray checks for
// arrays read from an archive.
BOOL ApplySplitterArray(CFrameWnd* frame, const CObArray& states) {
    CSplitterWnd* splitter = COXChildFrameState::FindSplitter(frame);
    if (!splitter)
        return FALSE;
    for (INT_PTR i = 0; i < states.GetSize(); ++i)
        static_cast<COXSplitterColRowState*>(states.GetAt(i))->ApplyProperties(splitter);
    splitter->RecalcLayout();
    return TRUE;
}

BOOL COXChildFrameState::ComputeSplitterStates(CFrameWnd* frame) {
    if (!m_pSplitterStates)
        m_pSplitterStates = new CObArray;
    return ComputeSplitterArray(frame, *m_pSplitterStates);
}

BOOL COXChildFrameState::ApplySplitterStates(CFrameWnd* frame) {
    return m_pSplitterStates && ApplySplitterArray(frame, *m_pSplitterStates);
}

// The placement is captured before the document check, so it is overwritten even when FALSE is
// returned for a frame with no active document. A hidden frame is stored as SW_HIDE.
BOOL COXChildFrameState::ComputeState(CFrameWnd* childFrame) {
    if (!childFrame || !::IsWindow(childFrame->m_hWnd))
        return FALSE;
    m_windowPlacement = WINDOWPLACEMENT{};
    m_windowPlacement.length = sizeof m_windowPlacement;
    childFrame->GetWindowPlacement(&m_windowPlacement);
    if (!childFrame->IsWindowVisible())
        m_windowPlacement.showCmd = SW_HIDE;
    CDocument* doc = childFrame->GetActiveDocument();
    if (!doc)
        return FALSE;
    CView* view = childFrame->GetActiveView();
    m_sDocPath = doc->GetPathName();
    m_sDocClassName = doc->GetRuntimeClass()->m_lpszClassName;
    m_sFrameClassName = childFrame->GetRuntimeClass()->m_lpszClassName;
    m_sViewClassName = view ? CString(view->GetRuntimeClass()->m_lpszClassName) : CString();
    DeleteSplitterStates();
    if (m_bIncludeSplitters)
        ComputeSplitterStates(childFrame);
    return TRUE;
}

// Returns the first template whose document, frame and view classes all match, where an empty
// stored name matches any class.
CDocTemplate* COXChildFrameState::FindTemplate() const {
    CWinApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    auto matches = [](const CString& stored, const CRuntimeClass* cls) {
        return stored.IsEmpty() || (cls && stored == cls->m_lpszClassName);
    };
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = app->GetNextDocTemplate(pos);
        if (t && matches(m_sDocClassName, t->m_pDocClass) && matches(m_sFrameClassName, t->m_pFrameClass) &&
            matches(m_sViewClassName, t->m_pViewClass))
            return t;
    }
    return nullptr;
}

BOOL COXChildFrameState::OpenDocument(CDocTemplate* docTemplate, CFrameWnd*& frame) {
    frame = nullptr;
    if (m_sDocPath.IsEmpty())
        return FALSE;
    // A document open already gets another frame; paths are compared exactly.
    CWinApp* app = AfxGetApp();
    POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr;
    while (pos) {
        CDocTemplate* t = app->GetNextDocTemplate(pos);
        POSITION docPos = t ? t->GetFirstDocPosition() : nullptr;
        while (docPos) {
            CDocument* doc = t->GetNextDoc(docPos);
            if (doc && doc->GetPathName() == m_sDocPath) {
                // The open document gets a new frame from the given template, which is then
                // initialised.
                frame = docTemplate->CreateNewFrame(doc, nullptr);
                if (!frame)
                    return FALSE;
                docTemplate->InitialUpdateFrame(frame, doc);
                return TRUE;
            }
        }
    }
    // Logs are reopened: the test is on the upper-cased path, the file is the stored one. The program
    // may reopen other paths in its own way.
    CString upper = m_sDocPath;
    upper.MakeUpper();
    TraceLog("OXChildFrameState::OpenDocument: csPath=%s", (LPCTSTR)upper);
    const bool log = (upper.Find(".LOG") >= 0 || upper.Find("QBROKER") >= 0) && GetFileSizeByName(m_sDocPath) > 0;
    // With a before handler its answer alone decides, and without one only log paths are opened.
    if (g_beforeOpen ? !g_beforeOpen(docTemplate, m_sDocPath, log) : !log)
        return FALSE;
    CDocument* doc = docTemplate->OpenDocumentFile(m_sDocPath, TRUE);
    if (!doc)
        return FALSE;
    // The frame is taken from the document's first view, and the after handler receives that view.
    POSITION viewPos = doc->GetFirstViewPosition();
    CView* view = viewPos ? doc->GetNextView(viewPos) : nullptr;
    if (!view)
        return FALSE;
    frame = view->GetParentFrame();
    if (g_afterOpen)
        g_afterOpen(view);
    return frame != nullptr;
}

// Sets the placement only once the frame exists. The frame is kept in m_pAppliedFrame, which is
// null after any failure.
BOOL COXChildFrameState::ApplyState() {
    m_pAppliedFrame = nullptr;
    CDocTemplate* docTemplate = FindTemplate();
    if (!docTemplate)
        return FALSE;
    CFrameWnd* frame = nullptr;
    if (!OpenDocument(docTemplate, frame) || !frame)
        return FALSE;
    WINDOWPLACEMENT wp = m_windowPlacement;
    wp.length = sizeof wp;
    frame->SetWindowPlacement(&wp);
    if (m_bIncludeSplitters)
        ApplySplitterStates(frame);
    m_pAppliedFrame = frame;
    return TRUE;
}

void COXChildFrameState::StoreContents(CArchive& ar) {
    StorePlacement(ar, m_windowPlacement);
    ar << m_sDocPath << m_sDocClassName << m_sFrameClassName << m_sViewClassName;
    ar << (int32_t)m_bIncludeSplitters;
    // A null array is replaced by an empty one, so an array object is always written.
    if (!m_pSplitterStates)
        m_pSplitterStates = new CObArray;
    ar.WriteObject(m_pSplitterStates);
}

void COXChildFrameState::LoadContents(CArchive& ar) {
    WINDOWPLACEMENT wp = LoadPlacement(ar);
    CString path, docClass, frameClass, viewClass;
    int32_t include = 0;
    ar >> path >> docClass >> frameClass >> viewClass >> include;
    CObArray* splitters = LoadObjectArray(ar, RUNTIME_CLASS(COXSplitterColRowState));
    // Read whole: only now does the held state change.
    m_windowPlacement = wp;
    m_sDocPath = path;
    m_sDocClassName = docClass;
    m_sFrameClassName = frameClass;
    m_sViewClassName = viewClass;
    m_bIncludeSplitters = include;
    DeleteObjectArray(m_pSplitterStates);
    m_pSplitterStates = splitters ? splitters : new CObArray;
}

void COXChildFrameState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreContents(ar);
        return;
    }
    // Schemas above 1 are refused, and an archive without a schema (-1) is accepted and recorded
    // as -1.
    UINT schema = ar.GetObjectSchema();
    if (schema != (UINT)-1 && schema > 1)
        AfxThrowArchiveException(CArchiveException::badSchema);
    LoadContents(ar);
    m_nSerializeSchemaVersion = schema == (UINT)-1 ? -1 : (int)schema;
}
