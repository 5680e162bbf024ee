// A desktop-framed window's maximised state, kept in line between the desktop and the window layer.
#pragma once

#include <cstdint>

#include "platform/user/User.h"

// The desktop maximises and restores a window it frames (its title bar's button, a double click on it);
// the window layer maximises and restores its windows too (a placement saved maximised, a command). The
// desktop's changes reach the window layer. A window the window layer maps maximised is mapped so by the
// desktop, which then restores it to its normal place; a shown window the program maximises stays the
// program's to place and restore, as before (a print preview maximises the main window for its time). The
// window layer's restore of a window the desktop maximised goes to the desktop. Each change reaches the
// other side once: one asked of the desktop that comes back as the desktop's state is not applied again,
// and a stale state read meanwhile is not taken as the desktop's.
class DesktopZoom {
public:
    // Desktop moves and resizes within this time (milliseconds) before its maximise are taken as part of
    // it: the window restores to where it was before them.
    static constexpr uint32_t kWithMaximize = 250;
    // How long after its restore the desktop may take to report where it put the window (milliseconds).
    static constexpr uint32_t kRestoreSettles = 1000;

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
    // What the desktop is to be asked now that the window layer changed the window (`mapped`: the desktop
    // shows it); nothing while it is minimised (the desktop keeps a maximised window maximised through it).
    Ask Sync(HWND hwnd, bool mapped);
    // Whether the desktop has the window maximised or was asked to.
    bool Zoomed() const { return m_zoomed; }
    // Whether the desktop places the window at `now` (the clock of Desktop's `time`): while it has it
    // maximised, and after its restore until it reports the window's place (the window layer's rectangle
    // is still the maximised one then, and is not to be given back to it).
    bool DesktopPlaces(uint32_t now) const {
        return m_zoomed || (m_restoring && now - m_restoredAt <= kRestoreSettles);
    }
    // A window made anew: the desktop has it normal.
    void Reset() { *this = DesktopZoom(); }

private:
    bool m_zoomed = false;  // as the desktop last said or was asked
    bool m_asked = false;   // asked, and the desktop has not yet said so
    bool m_restoring = false;  // the desktop restored the window at m_restoredAt, and has not yet placed it
    uint32_t m_restoredAt = 0;
    bool m_placed = false;  // the desktop moved or resized the window, at m_placedAt, from m_before
    uint32_t m_placedAt = 0;
    RECT m_before{};
};
