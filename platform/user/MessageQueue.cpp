// Per-thread message queues: posting, sending across threads, retrieval with paint and timer
// messages, dispatch, hooks, and the waits that keep handling sent messages.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>

#include "platform/base/Clock.h"
#include "platform/base/HandleTable.h"
#include "platform/base/Sync.h"
#include "platform/base/String.h"
#include "platform/user/Display.h"
#include "platform/user/UserInternal.h"

namespace user {
namespace {
// Never destroyed: a thread's queue is released by its thread-exit cleanup, which can run after the
// program's static objects are gone (a thread whose handle was already waited for at exit).
std::map<DWORD, std::shared_ptr<ThreadQueue>>& g_queues = *new std::map<DWORD, std::shared_ptr<ThreadQueue>>;
HandleTable<DWORD, HHOOK>& g_hooks = *new HandleTable<DWORD, HHOOK>{0x1000};  // each hook's thread; guarded by Lock()
// Window-less timers take ids from here; the value is incremented first, so the first id is
// 0x8000.
std::atomic<UINT_PTR> g_nextTimerId{0x7FFF};

void ReleaseThreadQueue(std::shared_ptr<ThreadQueue>& q);

// Owns the calling thread's queue through a thread-local; its destructor runs at thread exit. The
// shared_ptr in g_queues keeps the queue valid for threads that have already looked it up.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (queue)
            ReleaseThreadQueue(queue);
    }
};
thread_local QueueHolder t_holder;

// Marks the queue dead so PostTo and SendMessage refuse it, completes the sends still waiting on
// it, and removes it and its hooks from the tables. It then frees each top-level window of the
// thread and all their descendants, unlinking the tops from the desktop. Wake runs after the lock
// is released so waiting senders see done.
void ReleaseThreadQueue(std::shared_ptr<ThreadQueue>& q) {
    std::vector<HWND> doomed;
    {
        std::lock_guard<std::mutex> g(Lock());
        q->alive = false;
        // A sender waiting on this thread gets 0, as a send to a destroyed window does.
        for (auto& s : q->sent)
            s->done = true;
        q->sent.clear();
        g_queues.erase(q->threadId);
        for (const Hook& h : q->hooks)
            g_hooks.Remove(h.handle);
        for (HWND h : AllWindows()) {
            WindowData* w = Find(h);
            if (w && w->threadId == q->threadId && w->parent == Desktop())
                doomed.push_back(h);
        }
        // The windows of a thread that ended go with it, without messages.
        std::vector<HWND> all;
        // A depth-first walk from each top-level window collects the window and every descendant
        // before any is freed.
        for (HWND top : doomed) {
            std::vector<HWND> stack{top};
            while (!stack.empty()) {
                HWND h = stack.back();
                stack.pop_back();
                all.push_back(h);
                if (WindowData* w = Find(h))
                    stack.insert(stack.end(), w->children.begin(), w->children.end());
            }
        }
        WindowData* desk = Find(Desktop());
        for (HWND top : doomed)
            desk->children.erase(std::remove(desk->children.begin(), desk->children.end(), top),
                                 desk->children.end());
        for (HWND h : all)
            Free(h);
    }
    Wake();
}

// 0 and 0 mean no filter, so every message matches; otherwise the range is inclusive, such as
// WM_KEYFIRST to WM_KEYLAST.
bool InRange(UINT msg, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

// A null filter matches everything, and -1 matches only thread messages (null window). Any other
// filter matches the window itself or a child whose chain of parents reaches it, and the search
// stops at the first non-child window.
bool FilterWindow(HWND filter, HWND hwnd) {
    if (!filter)
        return true;
    if (filter == (HWND)(LONG_PTR)-1)
        return hwnd == nullptr;
    for (WindowData* w = Find(hwnd); w; w = Find(w->parent)) {
        if (w->hwnd == filter)
            return true;
        if (!(w->style & WS_CHILD))
            break;
    }
    return false;
}

bool NeedsPaint(const WindowData& w) {
    return !w.destroying && (!w.update.IsEmpty() || w.ncPaintPending || w.internalPaint);
}

// Depth-first from `root`, skipping hidden subtrees and the locked window's subtree. Returns the
// first window of thread `tid` that needs painting, checking parents before their children, and
// never the desktop itself.
HWND FindPaint(HWND root, DWORD tid, HWND filter) {
    WindowData* w = Find(root);
    if (!w || !(w->style & WS_VISIBLE) || root == GetLockedWindow())
        return nullptr;
    if (w->hwnd != Desktop() && w->threadId == tid && NeedsPaint(*w) && FilterWindow(filter, root))
        return root;
    for (HWND c : w->children)
        if (HWND h = FindPaint(c, tid, filter))
            return h;
    return nullptr;
}

// Picks the earliest matching due timer; on a tie the first one in the list wins.
const Timer* DueTimer(ThreadQueue& q, HWND filter, ULONGLONG now) {
    const Timer* best = nullptr;
    for (const Timer& t : q.timers)
        if (t.due <= now && FilterWindow(filter, t.hwnd) && (!best || t.due < best->due))
            best = &t;
    return best;
}

enum class Found { None, Posted, Quit, Paint, Timer };

// What the next message would be (under the lock).
Found Next(ThreadQueue& q, HWND filter, UINT lo, UINT hi, size_t* postedIndex, HWND* paintWindow,
           const Timer** timer) {
    // Order of priority: posted messages in queue order, then a pending quit (only with no window
    // filter), then paint, then due timers. So WM_PAINT and WM_TIMER come only when no matching
    // posted message is left.
    for (size_t i = 0; i < q.posted.size(); ++i) {
        const MSG& m = q.posted[i];
        if (InRange(m.message, lo, hi) && FilterWindow(filter, m.hwnd)) {
            *postedIndex = i;
            return Found::Posted;
        }
    }
    if (q.quitPending && InRange(WM_QUIT, lo, hi) && !filter)
        return Found::Quit;
    if (InRange(WM_PAINT, lo, hi))
        if (HWND h = FindPaint(Desktop(), q.threadId, filter)) {
            *paintWindow = h;
            return Found::Paint;
        }
    if (InRange(WM_TIMER, lo, hi))
        if (const Timer* t = DueTimer(q, filter, PlatformClockNow())) {
            *timer = t;
            return Found::Timer;
        }
    return Found::None;
}

POINT CursorPos() {
    return POINT{0, 0};
}

// Messages other threads sent are handled first, and the display is polled, so a busy queue never
// starves a sender. A paint message is returned without being removed; it stays until the window
// is validated. A timer taken with PM_REMOVE is rescheduled for now plus its interval rather than
// deleted. When nothing is found and nothing is left to paint, presents are flushed.
bool Retrieve(ThreadQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, UINT remove, bool* input = nullptr) {
    if (input)
        *input = false;
    ProcessSentMessages();
    PollDisplay();
    RunPendingCloseSignal();
    bool paintLeft;
    {
        std::lock_guard<std::mutex> g(Lock());
        size_t index = 0;
        HWND paint = nullptr;
        const Timer* timer = nullptr;
        Found f = Next(q, filter, lo, hi, &index, &paint, &timer);
        ULONGLONG now = PlatformClockNow();
        switch (f) {
            case Found::Posted:
                *out = q.posted[index];
                if (input)
                    *input = q.posted[index].input;
                // Key state moves only when a message is removed, so peeking leaves GetKeyState
                // unchanged.
                if (remove & PM_REMOVE) {
                    q.posted.erase(q.posted.begin() + (long)index);
                    TrackKeyState(q, *out);
                }
                return true;
            case Found::Quit:
                *out = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, (DWORD)now, CursorPos()};
                if (remove & PM_REMOVE)
                    q.quitPending = false;
                return true;
            case Found::Paint:
                *out = MSG{paint, WM_PAINT, 0, 0, (DWORD)now, CursorPos()};
                return true;
            case Found::Timer: {
                *out = MSG{timer->hwnd, WM_TIMER, timer->id, (LPARAM)timer->proc, (DWORD)now, CursorPos()};
                if (remove & PM_REMOVE)
                    const_cast<Timer*>(timer)->due = now + timer->elapse;
                return true;
            }
            case Found::None:
                break;
        }
        paintLeft = FindPaint(Desktop(), q.threadId, nullptr) != nullptr;
    }
    if (!paintLeft)
        FlushPresents(q.threadId, false);
    return false;
}

bool IsMouse(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9);
}
bool IsKey(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// Runs the input and get-message hooks; false when a hook ate the message. The keyboard hooks see only
// keys typed, not keys a program posted.
bool RunRetrieveHooks(MSG* msg, UINT remove, bool input) {
    // The mouse hook always gets HTCLIENT as the hit code; a nonzero return eats the message.
    if (IsMouse(msg->message) && HasHooks(WH_MOUSE)) {
        MOUSEHOOKSTRUCT mh{msg->pt, msg->hwnd, HTCLIENT, 0};
        if (CallHooks(WH_MOUSE, (remove & PM_REMOVE) ? HC_ACTION : HC_NOREMOVE, msg->message, (LPARAM)&mh))
            return false;
    }
    if (input && IsKey(msg->message) && HasHooks(WH_KEYBOARD)) {
        // keyHooked stays set while the keyboard hook runs and gets its old value back afterwards,
        // including across nested calls, through the guard's destructor.
        struct Hooked {
            bool& flag;
            const bool outer = flag;
            explicit Hooked(bool& f) : flag(f) { flag = true; }
            ~Hooked() { flag = outer; }
        } hooked(CurrentQueue().keyHooked);
        if (CallHooks(WH_KEYBOARD, (remove & PM_REMOVE) ? HC_ACTION : HC_NOREMOVE, msg->wParam, msg->lParam))
            return false;
    }
    // Get-message hooks cannot eat a message; their result is ignored.
    if (HasHooks(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove & PM_REMOVE, (LPARAM)msg);
    return true;
}

bool InputReady(ThreadQueue& q, DWORD mask) {
    // QS_POSTMESSAGE and QS_INPUT are not told apart: any posted message or pending quit satisfies
    // either one.
    if ((mask & (QS_POSTMESSAGE | QS_INPUT)) && (!q.posted.empty() || q.quitPending))
        return true;
    if ((mask & QS_PAINT) && FindPaint(Desktop(), q.threadId, nullptr))
        return true;
    if ((mask & QS_TIMER) && DueTimer(q, nullptr, PlatformClockNow()))
        return true;
    return false;
}

// Milliseconds until the nearest timer, 0 if one is already due, INFINITE when there are no
// timers.
ULONGLONG NextTimerWait(ThreadQueue& q) {
    std::lock_guard<std::mutex> g(Lock());
    ULONGLONG now = PlatformClockNow();
    ULONGLONG best = INFINITE;
    for (const Timer& t : q.timers)
        best = std::min<ULONGLONG>(best, t.due > now ? t.due - now : 0);
    return best;
}

// Builds the extras for a blocking message wait. `ready` ends the wait, and incoming sends count
// as work that is handled inside the wait. On the display thread with a polling backend, waiting
// display input also counts, and the poll interval is 10 ms.
WaitExtras MessageWaitExtras(ThreadQueue& q, std::function<bool()> ready) {
    WaitExtras e;
    e.ready = std::move(ready);
    auto display = GetDisplayBackendShared();
    const bool polls = display->NeedsPolling() && GetDisplayThreadId() == GetCurrentThreadId();
    e.hasWork = [&q, input = polls ? display : nullptr] {
        return !q.sent.empty() || (input && input->InputWaiting());
    };
    e.doWork = [] {
        ProcessSentMessages();
        PollDisplay();
    };
    if (polls)
        e.pollMs = 10;
    return e;
}
}  // namespace

// The key state a thread reads follows the key messages in the order it takes them, however
// far the input itself has moved on (Shift+End typed faster than the program reads).
void TrackKeyState(ThreadQueue& q, const MSG& m) {
    // Mouse buttons are tracked from the message itself, because wParam then holds button flags
    // rather than a key code.
    switch (m.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            q.keyDown[VK_LBUTTON] = m.message != WM_LBUTTONUP;
            return;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
            q.keyDown[VK_RBUTTON] = m.message != WM_RBUTTONUP;
            return;
        default:
            break;
    }
    // Key codes above 255 are ignored.
    if (m.wParam >= 256)
        return;
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)
        q.keyDown[m.wParam] = 1;
    else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
        q.keyDown[m.wParam] = 0;
}

// Creates the thread's queue on first use and registers it under Lock(); after that the
// thread-local returns it without locking.
ThreadQueue& CurrentQueue() {
    if (!t_holder.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->threadId = GetCurrentThreadId();
        std::lock_guard<std::mutex> g(Lock());
        g_queues[q->threadId] = q;
        t_holder.queue = q;
    }
    return *t_holder.queue;
}

// Callers hold Lock(); an unknown thread gives null.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
    auto it = g_queues.find(threadId);
    return it == g_queues.end() ? nullptr : it->second;
}

void Wake() {
    NotifyHandleWaiters();
}

// Copies the procedure under the lock and calls it without the lock, so the procedure can call any
// window function. A window without a procedure goes to DefWindowProc, and an unknown window gives
// 0.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return 0;
        proc = w->proc;
    }
    if (!proc)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    return proc(hwnd, msg, wParam, lParam);
}

// Takes sent messages one at a time and releases the lock while each runs, so a handler may send
// in turn. inSend counts the nesting for InSendMessage. The result and done are set under the
// lock, then waiters are woken. Returns whether any message was handled.
bool ProcessSentMessages() {
    ThreadQueue& q = CurrentQueue();
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard<std::mutex> g(Lock());
            if (q.sent.empty())
                break;
            s = q.sent.front();
            q.sent.pop_front();
        }
        any = true;
        ++q.inSend;
        LRESULT r = CallProc(s->hwnd, s->msg, s->wParam, s->lParam);
        --q.inSend;
        {
            std::lock_guard<std::mutex> g(Lock());
            s->result = r;
            s->done = true;
        }
        Wake();
    }
    return any;
}

bool HasHooks(int id) {
    ThreadQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(Lock());
    for (const Hook& h : q.hooks)
        if (h.id == id)
            return true;
    return false;
}

// Calls only the first hook of the kind, which is the newest since SetWindowsHookEx inserts at the
// front; older hooks run only through CallNextHookEx. With no hook of the kind the result is 0.
LRESULT CallHooks(int id, int code, WPARAM wParam, LPARAM lParam) {
    ThreadQueue& q = CurrentQueue();
    Hook first{};
    {
        std::lock_guard<std::mutex> g(Lock());
        auto it = std::find_if(q.hooks.begin(), q.hooks.end(), [&](const Hook& h) { return h.id == id; });
        if (it == q.hooks.end())
            return 0;
        first = *it;
    }
    return first.proc(code, wParam, lParam);
}

}  // namespace user

using namespace user;

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null procedure gives 0.
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// On the same thread the procedure is called directly. For another thread the message goes on that
// thread's sent list and the caller waits until it is done, handling its own incoming sends
// meanwhile. An unknown window or the desktop sets the last error and returns 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Another copy's window gets the message posted by its own process; no result comes back.
    if (IsForeignWindow(hwnd)) {
        PostForeignMessage(hwnd, msg, wParam, lParam);
        return 0;
    }
    DWORD tid;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || hwnd == Desktop()) {
            SetLastError(1400);
            return 0;
        }
        tid = w->threadId;
    }
    if (tid == GetCurrentThreadId())
        return CallProc(hwnd, msg, wParam, lParam);
    ThreadQueue& own = CurrentQueue();
    auto s = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam});
    {
        std::lock_guard<std::mutex> g(Lock());
        auto q = QueueOf(tid);
        // Checked under the same lock ReleaseThreadQueue takes, so a send queued to a live queue
        // is completed either by the receiver or when the queue is released.
        if (!q || !q->alive || !Find(hwnd))
            return 0;
        q->sent.push_back(s);
    }
    Wake();
    // The sender keeps handling what others send to it, so two threads sending to each other never
    // deadlock.
    WaitForHandlesEx(0, nullptr, FALSE, INFINITE, MessageWaitExtras(own, [s] { return s->done; }));
    std::lock_guard<std::mutex> g(Lock());
    return s->result;
}

// Returns 1, with the result stored in *result if given. Returns 0 for a bad window, a thread that
// is gone, or a time-out.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           PDWORD_PTR result) {
    (void)flags;  // no thread here is ever judged hung: SMTO_ABORTIFHUNG waits like SMTO_NORMAL
    DWORD tid;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || hwnd == Desktop()) {
            SetLastError(1400);
            return 0;
        }
        tid = w->threadId;
    }
    if (tid == GetCurrentThreadId()) {
        LRESULT r = CallProc(hwnd, msg, wParam, lParam);
        if (result)
            *result = (DWORD_PTR)r;
        return 1;
    }
    ThreadQueue& own = CurrentQueue();
    auto s = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam});
    {
        std::lock_guard<std::mutex> g(Lock());
        auto q = QueueOf(tid);
        if (!q || !q->alive || !Find(hwnd))
            return 0;
        q->sent.push_back(s);
    }
    Wake();
    // On a time-out the message stays queued: the receiver still handles it, and nobody waits.
    WaitForHandlesEx(0, nullptr, FALSE, timeout, MessageWaitExtras(own, [s] { return s->done; }));
    std::lock_guard<std::mutex> g(Lock());
    if (!s->done) {
        SetLastError(1460);  // ERROR_TIMEOUT
        return 0;
    }
    if (result)
        *result = (DWORD_PTR)s->result;
    return 1;
}

// `input` marks real user input: keyboard hooks run only for it, and TakeQueuedMouseInput takes
// only messages carrying it.
static BOOL PostTo(DWORD tid, const MSG& m, bool input = false) {
    {
        std::lock_guard<std::mutex> g(Lock());
        auto q = QueueOf(tid);
        if (!q || !q->alive) {
            SetLastError(1444);  // ERROR_INVALID_THREAD_ID
            return FALSE;
        }
        q->posted.push_back(QueuedMessage(m, input));
    }
    Wake();
    return TRUE;
}

// A null window posts to the caller's own queue; a window being destroyed refuses posts.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsForeignWindow(hwnd))
        return PostForeignMessage(hwnd, msg, wParam, lParam);
    DWORD tid;
    if (!hwnd) {
        tid = CurrentQueue().threadId;
    } else {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || w->destroying) {
            SetLastError(1400);
            return FALSE;
        }
        tid = w->threadId;
    }
    return PostTo(tid, MSG{hwnd, msg, wParam, lParam, (DWORD)PlatformClockNow(), POINT{0, 0}});
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostTo(threadId, MSG{nullptr, msg, wParam, lParam, (DWORD)PlatformClockNow(), POINT{0, 0}});
}

// Only sets a flag and code. Retrieve makes WM_QUIT once no matching posted message is left, and a
// later call overwrites the code.
void PostQuitMessage(int exitCode) {
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> g(Lock());
        q.quitPending = true;
        q.quitCode = exitCode;
    }
    Wake();
}

// Loops until a message passes the hooks or nothing is found. After a removal, keyInHand is true
// for WM_SYSCHAR and for WM_SYSKEYDOWN except F10 without Alt (lParam bit 29 or Alt held). It
// becomes false whenever nothing is found.
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg)
        return FALSE;
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        bool input = false;
        if (!Retrieve(q, msg, hwnd, filterMin, filterMax, remove, &input)) {
            q.keyInHand = false;
            return FALSE;
        }
        if (!RunRetrieveHooks(msg, remove, input)) {
            if (!(remove & PM_REMOVE)) {
                // A hook refused a message left in the queue: take it out so the next look moves on.
                MSG dropped;
                Retrieve(q, &dropped, hwnd, filterMin, filterMax, PM_REMOVE);
            }
            continue;
        }
        if (remove & PM_REMOVE) {
            q.lastMsg = *msg;
            // F10 is a system key without Alt: Shift+F10 opens a context menu as the Menu key does, with
            // nothing lit.
            const bool altDown = (msg->lParam & (1 << 29)) || q.keyDown[VK_MENU];
            q.keyInHand = (msg->message == WM_SYSKEYDOWN && (msg->wParam != VK_F10 || altDown)) ||
                          msg->message == WM_SYSCHAR;
        }
        return TRUE;
    }
}

// Returns 0 for WM_QUIT, -1 for a null pointer and TRUE otherwise. Between tries it flushes
// presents and sleeps until the nearest timer, or with no time limit when the clock is driven. It
// wakes once Next, with the same filters, would find something.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg)
        return -1;
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE))
            return msg->message != WM_QUIT;
        // Nothing to do: what was drawn shows before the thread sleeps.
        FlushPresents(q.threadId);
        ULONGLONG timerWait = NextTimerWait(q);
        DWORD timeout = timerWait == INFINITE || PlatformClockIsDriven() ? INFINITE : (DWORD)timerWait;
        WaitForHandlesEx(0, nullptr, FALSE, timeout, MessageWaitExtras(q, [&q, hwnd, filterMin, filterMax] {
                             size_t i;
                             HWND p;
                             const Timer* t;
                             return Next(q, hwnd, filterMin, filterMax, &i, &p, &t) != Found::None;
                         }));
    }
}

// Wakes on any posted, paint or timer input, including input already waiting before the call.
BOOL WaitMessage() {
    ThreadQueue& q = CurrentQueue();
    FlushPresents(q.threadId);
    ULONGLONG timerWait = NextTimerWait(q);
    DWORD timeout = timerWait == INFINITE || PlatformClockIsDriven() ? INFINITE : (DWORD)timerWait;
    WaitForHandlesEx(0, nullptr, FALSE, timeout,
                     MessageWaitExtras(q, [&q] { return InputReady(q, QS_ALLINPUT); }));
    return TRUE;
}

// Waits for the handles or for input of the kinds in `wakeMask`. Messages other threads send are not
// handled here: with QS_SENDMESSAGE in the mask their arrival ends the wait (WAIT_OBJECT_0 + count) and
// the next PeekMessage or GetMessage handles them; without it they wait for that call.
static DWORD MessageWait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                         DWORD wakeMask) {
    ThreadQueue& q = CurrentQueue();
    if (milliseconds)
        FlushPresents(q.threadId);
    WaitExtras e;
    // Input already waiting counts, so a caller that peeked and left messages is not stuck.
    e.ready = [&q, wakeMask] {
        return InputReady(q, wakeMask) || ((wakeMask & QS_SENDMESSAGE) && !q.sent.empty());
    };
    auto display = GetDisplayBackendShared();
    if (display->NeedsPolling() && GetDisplayThreadId() == GetCurrentThreadId()) {
        e.hasWork = [display] { return display->InputWaiting(); };
        e.doWork = [] { PollDisplay(); };
        e.pollMs = 10;
    }
    return WaitForHandlesEx(count, handles, waitAll, milliseconds, e);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
    (void)flags;
    return MessageWait(count, handles, FALSE, milliseconds, wakeMask);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    return MessageWait(count, handles, waitAll, milliseconds, wakeMask);
}

// Both halves of the result hold the same bits, masked by `flags`.
DWORD GetQueueStatus(UINT flags) {
    ThreadQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(Lock());
    DWORD status = 0;
    if (!q.posted.empty() || q.quitPending)
        status |= QS_POSTMESSAGE;
    if (FindPaint(Desktop(), q.threadId, nullptr))
        status |= QS_PAINT;
    if (DueTimer(q, nullptr, PlatformClockNow()))
        status |= QS_TIMER;
    if (!q.sent.empty())
        status |= QS_SENDMESSAGE;
    status &= flags;
    return MAKELONG(status, status);
}

BOOL InSendMessage() {
    return CurrentQueue().inSend > 0;
}
LONG GetMessageTime() {
    // Both read the last message removed by PeekMessage or GetMessage.
    return (LONG)CurrentQueue().lastMsg.time;
}
DWORD GetMessagePos() {
    POINT p = CurrentQueue().lastMsg.pt;
    return (DWORD)MAKELONG(p.x, p.y);
}

// Only Enter, Escape, Backspace and Tab become characters here. They are posted as WM_CHAR with
// the key's lParam; other keys, and any message that is not WM_KEYDOWN, give FALSE.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    char ch = 0;
    switch (msg->wParam) {
        case VK_RETURN:
            ch = '\r';
            break;
        case VK_ESCAPE:
            ch = 0x1B;
            break;
        case VK_BACK:
            ch = 0x08;
            break;
        case VK_TAB:
            ch = '\t';
            break;
        default:
            return FALSE;
    }
    return PostMessage(msg->hwnd, WM_CHAR, (WPARAM)(unsigned char)ch, msg->lParam);
}

// A timer message with a procedure in lParam calls that procedure directly and skips the window.
// Messages for unknown windows, or for windows of other threads, are dropped with 0.
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, (UINT_PTR)msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(msg->hwnd);
        if (!w || w->threadId != GetCurrentThreadId())
            return 0;
    }
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Names are lowered before lookup, so case does not matter. Ids count up from 0xC000 in order of
// first registration, so the third new name gets 0xC002, and a name registered again returns its
// first id.
UINT RegisterWindowMessage(LPCTSTR name) {
    static std::mutex m;
    static std::map<std::string, UINT> names;
    if (!name || !*name)
        return 0;
    std::string key = name;
    for (char& c : key)
        c = AsciiLower(c);
    std::lock_guard<std::mutex> g(m);
    auto it = names.find(key);
    if (it != names.end())
        return it->second;
    UINT id = 0xC000 + (UINT)names.size();
    names[key] = id;
    return id;
}

// A window timer keeps the caller's id and replaces any timer with the same window and id. A
// thread timer gets a fresh id on every call, and the id passed in is ignored. Intervals below 10
// ms become 10. A window timer returns its id, or 1 when the id is 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    DWORD tid;
    if (hwnd) {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w) {
            SetLastError(1400);
            return 0;
        }
        tid = w->threadId;
    } else {
        tid = CurrentQueue().threadId;
        id = ++g_nextTimerId;
    }
    elapse = std::max<UINT>(elapse, 10);
    {
        std::lock_guard<std::mutex> g(Lock());
        auto q = QueueOf(tid);
        if (!q)
            return 0;
        ULONGLONG due = PlatformClockNow() + elapse;
        auto it = std::find_if(q->timers.begin(), q->timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != q->timers.end())
            *it = Timer{hwnd, id, elapse, proc, due};
        else
            q->timers.push_back(Timer{hwnd, id, elapse, proc, due});
    }
    Wake();
    return hwnd ? (id ? id : 1) : id;
}

// Window-less timers are looked up in the caller's queue; an unknown window and id pair gives
// FALSE.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> g(Lock());
    DWORD tid = GetCurrentThreadId();
    if (hwnd) {
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        tid = w->threadId;
    }
    auto q = QueueOf(tid);
    if (!q)
        return FALSE;
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end())
        return FALSE;
    q->timers.erase(it);
    return TRUE;
}

// The newest hook goes to the front, so it runs before older hooks of the same kind.
// CurrentQueue() gives the caller a queue; a target thread without one gets null.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (!proc)
        return nullptr;
    if (threadId == 0)
        threadId = GetCurrentThreadId();
    CurrentQueue();
    std::lock_guard<std::mutex> g(Lock());
    auto q = QueueOf(threadId);
    if (!q)
        return nullptr;
    HHOOK h = g_hooks.Add(threadId);
    if (!h)
        return nullptr;
    q->hooks.insert(q->hooks.begin(), Hook{h, idHook, proc});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    std::lock_guard<std::mutex> g(Lock());
    // Take removes the handle from the table, so unhooking the same handle a second time fails.
    std::optional<DWORD> tid = g_hooks.Take(hook);
    auto q = tid ? QueueOf(*tid) : nullptr;
    if (!q)
        return FALSE;
    q->hooks.erase(
        std::remove_if(q->hooks.begin(), q->hooks.end(), [&](const Hook& h) { return h.handle == hook; }),
        q->hooks.end());
    return TRUE;
}

// Finds the given hook in the caller's queue and calls the next hook of the same kind after it.
// The end of the chain, or an unknown or null handle, gives 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    ThreadQueue& q = CurrentQueue();
    Hook next{};
    {
        std::lock_guard<std::mutex> g(Lock());
        auto it =
            std::find_if(q.hooks.begin(), q.hooks.end(), [&](const Hook& h) { return h.handle == hook; });
        if (it == q.hooks.end())
            return 0;
        int id = it->id;
        it = std::find_if(it + 1, q.hooks.end(), [&](const Hook& h) { return h.id == id; });
        if (it == q.hooks.end())
            return 0;
        next = *it;
    }
    return next.proc(code, wParam, lParam);
}

BOOL CallMsgFilter(LPMSG msg, int code) {
    if (!msg || !HasHooks(WH_MSGFILTER))
        return FALSE;
    return CallHooks(WH_MSGFILTER, code, 0, (LPARAM)msg) != 0;
}

// ---- Input --------------------------------------------------------------------------------------

// Keys and buttons down as input arrives (GetAsyncKeyState); GetKeyState reads the thread's own view.
static std::atomic<uint8_t> g_keyDown[256];

namespace {
// The window that asked for WM_MOUSELEAVE (TrackMouseEvent), until the pointer leaves it.
HWND g_leaveTracked = nullptr;

// The pointer is over `under` now (nullptr: over none of the program's windows).
void PointerOver(HWND under) {
    // Tracking is one-shot: when the pointer is over any other window, the tracked window is
    // cleared and gets WM_MOUSELEAVE, and TrackMouseEvent must arm it again.
    HWND left = nullptr;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (g_leaveTracked && g_leaveTracked != under)
            std::swap(left, g_leaveTracked);
    }
    if (left && IsWindow(left))
        PostMessage(left, WM_MOUSELEAVE, 0, 0);
}
}  // namespace

// Only leave tracking is kept, not hover, and a query reports the tracked window. Arming a new
// window sends a leave to the one tracked before. If the pointer is already outside the new
// window, PointerOver gives it its leave at once.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize < sizeof *track)
        return FALSE;
    if (track->dwFlags & TME_QUERY) {
        std::lock_guard<std::mutex> g(Lock());
        track->dwFlags = g_leaveTracked ? TME_LEAVE : 0;
        track->hwndTrack = g_leaveTracked;
        track->dwHoverTime = 0;
        return TRUE;
    }
    if (!(track->dwFlags & TME_LEAVE))
        return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        std::lock_guard<std::mutex> g(Lock());
        if (g_leaveTracked == track->hwndTrack)
            g_leaveTracked = nullptr;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack))
        return FALSE;
    POINT at{};
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    HWND before;
    {
        std::lock_guard<std::mutex> g(Lock());
        before = g_leaveTracked;
        g_leaveTracked = track->hwndTrack;
    }
    if (before && before != track->hwndTrack && IsWindow(before))
        PostMessage(before, WM_MOUSELEAVE, 0, 0);
    PointerOver(under);
    return TRUE;
}

void PostMouseLeftWindows() {
    PointerOver(nullptr);
}

namespace {
// Queues mouse input for the capture window or the window under `screen`. A press given back by a modal
// loop that held the capture (`again`) goes to the front of the queue, ahead of the input that followed
// it, and leaves the pointer and the buttons as the later input set them.
void DeliverMouseInput(UINT message, POINT screen, WPARAM keys, bool again);
}  // namespace

void PostMouseInput(UINT message, POINT screen, WPARAM keys) {
    DeliverMouseInput(message, screen, keys, false);
}

void user::RepostCapturedMouseInput(UINT message, POINT screen, WPARAM keys) {
    DeliverMouseInput(message, screen, keys, true);
}

// Removes and returns, in queue order, the caller's queued user mouse messages for `hwnd`; posted
// mouse messages without the input mark stay in the queue.
std::vector<MSG> user::TakeQueuedMouseInput(HWND hwnd) {
    std::vector<MSG> taken;
    std::lock_guard<std::mutex> g(Lock());
    auto& posted = CurrentQueue().posted;
    for (auto it = posted.begin(); it != posted.end();) {
        if (it->input && it->hwnd == hwnd && IsMouse(it->message)) {
            taken.push_back(*it);
            it = posted.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

namespace {
void DeliverMouseInput(UINT message, POINT screen, WPARAM keys, bool again) {
    if (!again) {
        // A press that is given back leaves the pointer, the hover state and the buttons as the
        // later input set them.
        SetCursorPos(screen.x, screen.y);
        PointerOver(WindowFromPoint(screen));
    }
    // The buttons' state follows the input as it arrives, as the keys' does.
    switch (again ? 0u : message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            g_keyDown[VK_LBUTTON] = message != WM_LBUTTONUP;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
            g_keyDown[VK_RBUTTON] = message != WM_RBUTTONUP;
            break;
        default:
            break;
    }
    // The capture is read from the calling thread's queue.
    HWND target = CurrentQueue().capture;
    if (!target)
        target = WindowFromPoint(screen);
    if (!target)
        return;
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    HWND top = GetAncestor(target, GA_ROOT);
    DWORD tid = GetWindowThreadProcessId(target, nullptr);
    bool ownThread = tid == GetCurrentThreadId();
    // The window under the pointer picks the cursor (a captured mouse leaves it to the capture window).
    bool askCursor = ownThread && !CurrentQueue().capture;
    auto setCursor = [&](LRESULT code) {
        if (askCursor && IsWindow(target))
            SendMessage(target, WM_SETCURSOR, (WPARAM)target, MAKELPARAM((WORD)code, (WORD)message));
    };
    if (!IsWindowEnabled(target) || !IsWindowEnabled(top)) {
        // A click on a disabled window goes nowhere; the user hears it.
        setCursor(HTERROR);
        if (down)
            MessageBeep(MB_OK);
        return;
    }
    // Without asking (another thread, or a captured mouse), all input counts as client-area input.
    LRESULT hit = HTCLIENT;
    if (askCursor)
        hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // A double click in a client area whose class wants none is a press; outside it, always a double click.
    if ((message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK) &&
        hit == HTCLIENT && IsWindow(target) && !(GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS)) {
        // The double click minus 2 is its press: WM_LBUTTONDBLCLK becomes WM_LBUTTONDOWN.
        message -= 2;
        down = true;
    }
    LRESULT ma = MA_ACTIVATE;
    if (down && ownThread && !CurrentQueue().capture && IsWindow(target)) {
        // Each ancestor hears of the press first, at the point in its own client area, up to a child
        // that asked for no such notices.
        for (HWND child = target; IsWindow(child);) {
            DWORD style = (DWORD)GetWindowLongPtr(child, GWL_STYLE);
            HWND parent = GetParent(child);
            if (!(style & WS_CHILD) || !parent || parent == GetDesktopWindow() ||
                (GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY))
                break;
            POINT at = screen;
            ScreenToClient(parent, &at);
            SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(message, 0), MAKELPARAM(at.x, at.y));
            child = parent;
        }
        if (!IsWindow(target))
            return;
        // The window pressed (and through it its parents) may refuse the activation, and may eat the press.
        ma = SendMessage(target, WM_MOUSEACTIVATE, (WPARAM)top, MAKELPARAM((WORD)hit, (WORD)message));
        if (!IsWindow(target))
            return;
    }
    // Popups that never take the activation (drop-down lists, tips) leave it where it is.
    bool refused = ma == MA_NOACTIVATE || ma == MA_NOACTIVATEANDEAT;
    // Activates only for a press on the caller's own thread, when the window is not already
    // active, did not refuse, and lacks WS_EX_NOACTIVATE.
    if (down && ownThread && !refused && GetActiveWindow() != top &&
        !(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
        ActivateWindow(top, WA_CLICKACTIVE);
    setCursor(hit);
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
        return;
    MSG m{target, message, keys, 0, (DWORD)PlatformClockNow(), screen};
    // A non-client hit becomes the non-client message, carrying the hit code and screen
    // coordinates; client input carries client coordinates.
    if (hit != HTCLIENT && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = (WPARAM)hit;
        m.lParam = MAKELPARAM(screen.x, screen.y);
    } else {
        POINT c = screen;
        ScreenToClient(target, &c);
        m.lParam = MAKELPARAM(c.x, c.y);
    }
    if (!again) {
        PostTo(tid, m, true);
        return;
    }
    {
        std::lock_guard<std::mutex> g(Lock());
        auto q = QueueOf(tid);
        if (!q || !q->alive)
            return;
        q->posted.push_front(QueuedMessage(m, true));
    }
    Wake();
}
}  // namespace

static std::atomic<uint8_t> g_keyToggled[256];  // flips at each press (Caps Lock, Num Lock, Scroll Lock)

// The down bit comes from the thread's own view and the toggle bit from the global toggles; an
// out-of-range key gives 0.
SHORT GetKeyState(int vk) {
    if (vk < 0 || vk >= 256)
        return 0;
    ThreadQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(Lock());
    return (SHORT)((q.keyDown[(size_t)vk] ? 0x8000 : 0) | (g_keyToggled[vk] ? 1 : 0));
}

BOOL GetKeyboardState(BYTE* keys) {
    if (!keys)
        return FALSE;
    ThreadQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(Lock());
    for (int vk = 0; vk < 256; ++vk)
        keys[vk] = (BYTE)((q.keyDown[(size_t)vk] ? 0x80 : 0) | (g_keyToggled[vk] ? 1 : 0));
    return TRUE;
}

void SetKeyToggleForTest(int vk, BOOL on) {
    if (vk >= 0 && vk < 256)
        g_keyToggled[vk] = on ? 1 : 0;
}
SHORT GetAsyncKeyState(int vk) {
    return (vk >= 0 && vk < 256 && g_keyDown[vk]) ? (SHORT)0x8000 : 0;
}

void PostKeyInput(UINT message, WPARAM vk, LPARAM flags) {
    // The toggle flips only on a fresh press, not on auto-repeat while the key is already down.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && vk < 256) {
        if (!g_keyDown[vk])
            g_keyToggled[vk] = g_keyToggled[vk] ? 0 : 1;
        g_keyDown[vk] = 1;
    }
    if ((message == WM_KEYUP || message == WM_SYSKEYUP) && vk < 256)
        g_keyDown[vk] = 0;
    HWND target = GetFocus();
    if (!target) {
        // With no focus window, keys reach the active window as system keys.
        target = GetActiveWindow();
        if (message == WM_KEYDOWN)
            message = WM_SYSKEYDOWN;
        else if (message == WM_KEYUP)
            message = WM_SYSKEYUP;
    }
    if (!target)
        return;
    PostTo(GetWindowThreadProcessId(target, nullptr),
           MSG{target, message, vk, flags, (DWORD)PlatformClockNow(), POINT{0, 0}}, true);
}

void PostTextInput(const char* text, bool alt, bool ctrl) {
    // Text typed with Ctrl is dropped; with Alt, each character is a WM_SYSCHAR with lParam bit 29
    // set.
    if (!text || ctrl)
        return;
    for (const char* c = text; *c; ++c)
        PostKeyInput(alt ? WM_SYSCHAR : WM_CHAR, (WPARAM)(unsigned char)*c, alt ? 1 | (1 << 29) : 1);
}

void SimulateMouseButton(HWND hwnd, int x, int y, UINT downMessage, UINT upMessage) {
    POINT p{x, y};
    // The point is in hwnd's client coordinates, or in screen coordinates when hwnd is null.
    if (hwnd)
        ClientToScreen(hwnd, &p);
    WPARAM keys = downMessage == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON;
    PostMouseInput(downMessage, p, keys);
    PostMouseInput(upMessage, p, 0);
}

void SimulateClick(HWND hwnd, int x, int y) {
    SimulateMouseButton(hwnd, x, y, WM_LBUTTONDOWN, WM_LBUTTONUP);
}

void SimulateKey(UINT vk) {
    PostKeyInput(WM_KEYDOWN, vk, 1);
    PostKeyInput(WM_KEYUP, vk, (LPARAM)0xC0000001);
}

void SimulateChars(LPCTSTR text) {
    // Characters bypass key state and reach the focus window as WM_CHAR.
    for (const char* p = text; p && *p; ++p)
        PostKeyInput(WM_CHAR, (WPARAM)(unsigned char)*p, 1);
}
