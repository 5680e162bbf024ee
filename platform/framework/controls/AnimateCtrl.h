// CAnimateCtrl: the animation control's wrapper.
#pragma once

#include "platform/framework/window/Wnd.h"
#include "platform/user/Controls.h"

class CAnimateCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(ANIMATE_CLASS, nullptr, style, rect, parent, id);
    }
    // A clip from a bitmap resource (MAKEINTRESOURCE of its id); null closes the clip.
    BOOL Open(LPCTSTR name) { return (BOOL)SendMessage(ACM_OPEN, 0, (LPARAM)name); }
    BOOL Open(UINT id) { return Open(MAKEINTRESOURCE(id)); }
    // Frames `from` to `to` (0xFFFF: the last), `repeats` times (-1: until stopped).
    BOOL Play(UINT from, UINT to, UINT repeats) {
        return (BOOL)SendMessage(ACM_PLAY, (WPARAM)repeats, (LPARAM)MAKELONG(from, to));
    }
    BOOL Stop() { return (BOOL)SendMessage(ACM_STOP, 0, 0); }
    BOOL Close() { return Open((LPCTSTR) nullptr); }
};
