// The message loop of a program built on the framework, for tests that drive one.
#pragma once

#include "platform/framework/app/WinThread.h"
#include "platform/user/User.h"

// Handles every queued message as a program's loop does: the thread's PreTranslateMessage first (the
// target window and its parents: accelerators, dialog keys, tool tips), then translation and dispatch.
inline void PumpAsProgram() {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        CWinThread* thread = AfxGetThread();
        if (thread && thread->PreTranslateMessage(&m))
            continue;
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}
