/*
 * Keeps one window's maximised state in step between the two sides. Desktop takes the desktop's
 * reports and Sync takes the window layer's changes. m_asked drops reports that come from before
 * an ask.
 */
#include "platform/display/DesktopZoom.h"

#include "platform/user/Display.h"

DesktopZoom::Change DesktopZoom::Desktop(HWND hwnd, bool maximized, uint32_t time) {
    Change change;
    if (m_asked) {
        // Until the desktop has done what it was asked, what it says is from before the ask.
        if (maximized == m_zoomed)
            m_asked = false;
        return change;
    }
    if (maximized == m_zoomed || IsIconic(hwnd))
        return change;
    m_zoomed = maximized;
    if (!maximized) {
        change.kind = Change::Restored;
        m_restoring = true;
        m_restoredAt = time;
        return change;
    }
    change.kind = Change::Maximized;
    GetWindowRect(hwnd, &change.normal);
    // Unsigned subtraction survives the clock's wrap. A place at 0xFFFFFF00 and a maximise at 0x40
    // are 320 ms apart, which is over kWithMaximize, so the window's own rectangle is kept.
    if (m_placed && time - m_placedAt <= kWithMaximize)
        change.normal = m_before;
    return change;
}

void DesktopZoom::Tell(HWND hwnd, const Change& change) {
    if (change.kind == Change::Maximized)
        user::DesktopMaximized(hwnd, change.normal);
    else if (change.kind == Change::Restored)
        user::DesktopRestored(hwnd);
}

void DesktopZoom::Placing(HWND hwnd, uint32_t time) {
    // Only the first of a run of moves within kWithMaximize records m_before, so a maximise after
    // several of them keeps the rectangle from before them all.
    if (!IsZoomed(hwnd) && (!m_placed || time - m_placedAt > kWithMaximize))
        GetWindowRect(hwnd, &m_before);
    m_placed = true;
    m_placedAt = time;
    m_restoring = false;
}

DesktopZoom::Ask DesktopZoom::Sync(HWND hwnd, bool mapped) {
    if (IsIconic(hwnd))
        return Ask::Nothing;
    const bool zoomed = IsZoomed(hwnd) != FALSE;
    if (zoomed == m_zoomed || (zoomed && mapped))
        return Ask::Nothing;
    m_zoomed = zoomed;
    m_asked = true;
    return zoomed ? Ask::Maximize : Ask::Restore;
}
