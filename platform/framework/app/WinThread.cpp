/*
 * Runs each thread's message loop with idle work, starts worker threads, and keeps the application
 * object and every thread's own thread object reachable through AfxGetApp and AfxGetThread. A
 * started thread enters ThreadEntry, which either calls the worker function or runs InitInstance,
 * then Run or ExitInstance, and afterwards frees that thread's temporary wrapper maps and lets the
 * object delete itself. Run alternates between OnIdle calls while the queue is empty and
 * PumpMessage, which offers each message to PreTranslateMessage before translating and dispatching
 * it. CWinApp registers itself as the global application and as its constructing thread's object,
 * and its destructor undoes both; CWnd's modal loop reuses the same PreTranslateMessage.
 */
#include "platform/framework/app/WinThread.h"

#include "platform/framework/app/DocManager.h"
#include "platform/framework/app/RecentFileList.h"
#include "platform/framework/gdi/DC.h"

#include <errno.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/framework/window/Menu.h"
#include "platform/user/CloseSignals.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageBoxDialog.h"

#if __has_include("platform/display/DisplayFactory.h")
#include "platform/display/DisplayFactory.h"
#define VELTRIN_HAVE_DISPLAY 1
#endif

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// Each OS thread sees its own current thread object, while the application object is shared by all
// threads and is what AfxGetThread falls back to.
thread_local CWinThread* t_thread = nullptr;
CWinApp* g_app = nullptr;

DWORD ThreadEntry(LPVOID p) {
    auto* thread = static_cast<CWinThread*>(p);
    // Set before any of the thread's code runs, so AfxGetThread inside the worker function or
    // InitInstance returns this object.
    t_thread = thread;
    DWORD result;
    if (thread->m_pfnThreadProc) {
        result = thread->m_pfnThreadProc(thread->m_pThreadParams);
    } else {
        result = thread->InitInstance() ? (DWORD)thread->Run() : (DWORD)thread->ExitInstance();
    }
    // The temporary maps belong to this thread and are freed once its code has returned, before
    // the object may be deleted.
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    // Delete may free the object, so nothing reads `thread` after this call.
    thread->Delete();
    t_thread = nullptr;
    return result;
}
}  // namespace

CWinThread::CWinThread() = default;
CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread() {
    if (m_hThread)
        CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPVOID security) {
    // Always created suspended: an auto-deleting thread could otherwise finish and free this
    // object before m_hThread and m_nThreadID are stored into it.
    m_hThread =
        ::CreateThread(security, stackSize, ThreadEntry, this, flags | CREATE_SUSPENDED, &m_nThreadID);
    if (!m_hThread)
        return FALSE;
    // A caller that asked for CREATE_SUSPENDED starts the thread later through ResumeThread.
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

void CWinThread::Delete() {
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    return msg->message != WM_PAINT && msg->message != WM_TIMER && msg->message != 0x0118;
}

BOOL CWinThread::OnIdle(LONG count) {
    // Count 0 is the first idle call after a message, so temporary objects are let go once per
    // idle period; returning FALSE ends idle work after that call.
    if (count == 0) {
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
    }
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    // From the target window up through its parents to its top-level window.
    HWND top = nullptr;
    // Each window with a permanent wrapper may claim the message; the walk stops at the first
    // window without WS_CHILD, which is the top-level one.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(msg))
                return TRUE;
        if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) {
            top = h;
            break;
        }
    }
    // Only keyboard messages left unclaimed get the extra chance at the main frame.
    return top && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && MainFrameTakesKey(top, msg);
}

// A key typed in a frame the main window owns (a floating bar's) gets a last chance at the main window's
// accelerators, as one typed in the main window's own windows does; while the main window is disabled (a
// modal dialog is up) it does not, and neither do dialogs, whose keys stay theirs.
BOOL CWinThread::MainFrameTakesKey(HWND top, MSG* msg) {
    CWnd* main = GetMainWnd();
    if (!main || !main->m_hWnd || top == main->m_hWnd || !::IsWindowEnabled(main->m_hWnd))
        return FALSE;
    CWnd* topWnd = CWnd::FromHandlePermanent(top);
    if (!topWnd || !topWnd->IsFrameWnd())
        return FALSE;
    HWND owner = ::GetWindow(top, GW_OWNER);
    // Follows the owner chain, so a frame owned indirectly by the main window counts as well.
    while (owner && owner != main->m_hWnd)
        owner = ::GetWindow(owner, GW_OWNER);
    return owner && main->PreTranslateMessage(msg);
}

BOOL CWinThread::PumpMessage() {
    // GetMessage returns 0 for WM_QUIT, which ends Run.
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run() {
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        // While the queue is empty, OnIdle is called with counts 0, 1, 2 and so on until it
        // returns FALSE; then the loop blocks in GetMessage.
        while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                idle = false;
        do {
            if (!PumpMessage())
                return ExitInstance();
            // A message that IsIdleMessage accepts restarts idle work at count 0 once the queue
            // drains again, so paint and timer messages alone do not retrigger it.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// A null name becomes the empty string.
CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : "") {
    g_app = this;
    t_thread = this;
    m_nThreadID = GetCurrentThreadId();
    // The application object belongs to whoever created it; Delete never frees it.
    m_bAutoDelete = FALSE;
    // A message box without a caption takes the program's title.
    m_sPreviousBoxCaption = GetMessageBoxDefaultCaption();
    if (!m_pszAppName.IsEmpty())
        SetMessageBoxDefaultCaption(m_pszAppName);
}

CWinApp::~CWinApp() {
    // The caption is restored only while this object is still the global application, so a second
    // CWinApp does not undo the first one's registration.
    FreePrinterBlocks();
    delete m_pDocManager;
    delete m_pRecentFileList;
    if (g_app == this) {
        g_app = nullptr;
        SetMessageBoxDefaultCaption(m_sPreviousBoxCaption);
    }
    if (t_thread == this)
        t_thread = nullptr;
}

void CWinApp::DoWaitCursor(int code) {
    m_nWaitCursor += code;
    // The count never goes below 0. For example, +1 and +1 give 2, and one -1 still leaves the
    // wait cursor shown; a code of 0 only reapplies the cursor for the current count.
    if (m_nWaitCursor < 0)
        m_nWaitCursor = 0;
    SetCursor(LoadCursor(nullptr, m_nWaitCursor > 0 ? IDC_WAIT : IDC_ARROW));
}

CWinThread* AfxGetThread() {
    // A thread with no object of its own, such as one started without AfxBeginThread, gets the
    // application object.
    return t_thread ? t_thread : g_app;
}
CWinApp* AfxGetApp() {
    return g_app;
}
void AfxSetCurrentThread(CWinThread* thread) {
    t_thread = thread;
}

CWnd* AfxGetMainWnd() {
    CWinThread* t = AfxGetThread();
    return t ? t->GetMainWnd() : nullptr;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT stackSize, DWORD flags,
                           LPVOID security) {
    // The object auto-deletes (m_bAutoDelete defaults to TRUE) once the worker function returns,
    // so callers must not use the returned pointer after that.
    auto* thread = new CWinThread(proc, param);
    if (!thread->CreateThread(flags, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

BOOL AfxPumpMessage() {
    CWinThread* t = AfxGetThread();
    if (t)
        return t->PumpMessage();
    // Without any thread object, messages are translated and dispatched with no pre-translation.
    MSG msg;
    if (!::GetMessage(&msg, nullptr, 0, 0))
        return FALSE;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
    return TRUE;
}

BOOL AfxInitUserInterface() {
#ifdef VELTRIN_HAVE_DISPLAY
    // The error is printed with the program's short name, as glibc gives it.
    if (std::string error; !InitShowingDisplayFromEnvironment(&error)) {
        std::fprintf(stderr, "%s cannot start: %s\n", program_invocation_short_name, error.c_str());
        return FALSE;
    }
#endif
    InstallMessageBoxDialogPresenter();
    // A termination signal closes the program as its close box does.
    HandleCloseSignals([] {
        // Called when a termination signal arrives; it yields the main window's handle, or null
        // when there is no main window yet.
        CWnd* main = AfxGetMainWnd();
        return main ? main->GetSafeHwnd() : nullptr;
    });
    return TRUE;
}

CWaitCursor::CWaitCursor() {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

// ---- Modal loops --------------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD) {
    // WF_MODALLOOP marks the loop as running; WF_CONTINUEMODAL is what EndModalLoop clears to stop
    // it.
    m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
    // The handle is kept so the loop can notice that a dispatched message destroyed the window,
    // after which its flags must not be relied on.
    HWND self = m_hWnd;
    CWinThread* thread = AfxGetThread();
    while (ContinueModal()) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // The quit goes on to the outer loop.
            ::PostQuitMessage((int)msg.wParam);
            m_nModalResult = -1;
            break;
        }
        // A message filter hook that handles the message keeps it from being dispatched.
        if (::CallMsgFilter(&msg, MSGF_DIALOGBOX))
            continue;
        bool handled = thread ? thread->PreTranslateMessage(&msg) : false;
        if (!handled) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (!::IsWindow(self))
            break;
    }
    // Returns the result EndModalLoop set, or -1 when a quit message ended the loop.
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int result) {
    m_nModalResult = result;
    // WM_NULL wakes the loop from GetMessage so that it rechecks ContinueModal; a second call only
    // updates the result.
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    }
}
