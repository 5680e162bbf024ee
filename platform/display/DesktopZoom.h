// A desktop-framed window's maximised state, kept in line between the desktop and the window layer.
#pragma once

#include <cstdint>

#include "platform/user/User.h"

// The desktop maximises and restores a window it frames (its title bar's button, a double click on it);
// the window layer maximises and restores its windows too (a placement saved maximised, a command). Each
// side's change reaches the other once: a change the window layer asked of the desktop that comes back as
// the desktop's state is not applied again, and a stale state read meanwhile is not taken as the desktop's.
class DesktopZoom {
public:
    // Desktop moves and resizes within this time (milliseconds) before its maximise are taken as part of
    // it: the window restores to where it was before them.
    static constexpr uint32_t kWithMaximize = 250;

    enum class Ask { Nothing, Maximize, Restore };

    // What the window layer is to hear: the desktop maximised the window (restoring to `normal`) or
    // restored it.
    struct Change {
        enum Kind { Nothing, Maximized, Restored } kind = Nothing;
        RECT normal{};
    };

    // The desktop has the window maximised or not, as read at an event of `time` (the window system's
    // millisecond clock, wrapping at 32 bits). Read at every notice of a state change and before each of
    // the desktop's moves and resizes is applied. A change of the desktop's own is to be told to the window
    // layer (Tell); while the window is minimised it waits for the restore.
    Change Desktop(HWND hwnd, bool maximized, uint32_t time);
    // Brings the desktop's change to the window layer; the window hears it.
    static void Tell(HWND hwnd, const Change& change);
    // The desktop moves or resizes the window at `time`: called before the window layer takes it, so that
    // a maximise the desktop reports after its resize keeps the rectangle from before.
    void Placing(HWND hwnd, uint32_t time);
    // What the desktop is to be asked now that the window layer changed the window; nothing while it is
    // minimised (the desktop keeps a maximised window maximised through it).
    Ask Sync(HWND hwnd);
    // Whether the desktop has the window maximised or was asked to: it places the window itself then.
    bool Zoomed() const { return m_zoomed; }
    // A window made anew: the desktop has it normal.
    void Reset() { *this = DesktopZoom(); }

private:
    bool m_zoomed = false;  // as the desktop last said or was asked
    bool m_asked = false;   // asked, and the desktop has not yet said so
    bool m_placed = false;  // the desktop moved or resized the window, at m_placedAt, from m_before
    uint32_t m_placedAt = 0;
    RECT m_before{};
};
