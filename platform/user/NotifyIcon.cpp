// Notification icons kept by the platform, and shown by the notification area a display installs.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/user/NotifyIconArea.h"

namespace {
// Guards g_icons; it is always taken after g_areaMutex when both are held, so Shell_NotifyIcon and
// SetNotifyIconArea never wait on each other in opposite order.
std::mutex g_mutex;
// Keyed by window and id, so two windows may each use id 1; an entry stays until NIM_DELETE.
std::map<std::pair<HWND, UINT>, NOTIFYICONDATA> g_icons;
// The area is told outside g_mutex (it may render icons and texts); g_areaMutex keeps the changes of
// concurrent callers in the order the bookkeeping took them.
std::mutex g_areaMutex;
std::shared_ptr<NotifyIconArea> g_area;

void Apply(NOTIFYICONDATA& kept, const NOTIFYICONDATA& in) {
    if (in.uFlags & NIF_MESSAGE)
        kept.uCallbackMessage = in.uCallbackMessage;
    if (in.uFlags & NIF_ICON)
        kept.hIcon = in.hIcon;
    if (in.uFlags & NIF_TIP) {
        // Copies the whole buffer and then forces the last char to 0, so an unterminated tip is
        // cut to fit rather than read past.
        std::memcpy(kept.szTip, in.szTip, sizeof kept.szTip);
        kept.szTip[sizeof kept.szTip - 1] = 0;
    }
    if (in.uFlags & NIF_STATE)
        kept.dwState = (kept.dwState & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
    if (in.uFlags & NIF_INFO) {
        std::memcpy(kept.szInfo, in.szInfo, sizeof kept.szInfo);
        kept.szInfo[sizeof kept.szInfo - 1] = 0;
        std::memcpy(kept.szInfoTitle, in.szInfoTitle, sizeof kept.szInfoTitle);
        kept.szInfoTitle[sizeof kept.szInfoTitle - 1] = 0;
        kept.uTimeout = in.uTimeout;
        kept.dwInfoFlags = in.dwInfoFlags;
    }
    // Flags accumulate, so a NIM_MODIFY with only NIF_TIP keeps the NIF_MESSAGE set by NIM_ADD,
    // which the mouse calls check.
    kept.uFlags |= in.uFlags;
}
}  // namespace

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data) {
    if (!data || !IsWindow(data->hWnd))
        return FALSE;
    // Held to the end, including the area calls, so the area sees changes in the order g_icons
    // took them.
    std::lock_guard<std::mutex> area(g_areaMutex);
    std::unique_lock<std::mutex> g(g_mutex);
    auto key = std::make_pair(data->hWnd, data->uID);
    auto it = g_icons.find(key);
    switch (message) {
        case NIM_ADD: {
            if (it != g_icons.end())
                return FALSE;
            NOTIFYICONDATA kept{};
            kept.cbSize = sizeof kept;
            kept.hWnd = data->hWnd;
            kept.uID = data->uID;
            Apply(kept, *data);
            g_icons[key] = kept;
            // Released before the area is told, so IconChanged may call FindNotifyIcon without
            // deadlock.
            g.unlock();
            if (g_area)
                g_area->IconChanged(kept);
            return TRUE;
        }
        case NIM_MODIFY: {
            if (it == g_icons.end())
                return FALSE;
            Apply(it->second, *data);
            NOTIFYICONDATA kept = it->second;
            g.unlock();
            if (g_area)
                g_area->IconChanged(kept);
            return TRUE;
        }
        case NIM_DELETE:
            if (it == g_icons.end())
                return FALSE;
            g_icons.erase(it);
            g.unlock();
            if (g_area)
                g_area->IconDeleted(key.first, key.second);
            return TRUE;
        case NIM_SETFOCUS:
        case NIM_SETVERSION:
            // Nothing is stored for these; they succeed only for a kept icon.
            return it != g_icons.end();
        default:
            return FALSE;
    }
}

bool FindNotifyIcon(HWND hwnd, UINT id, NOTIFYICONDATA* out) {
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_icons.find(std::make_pair(hwnd, id));
    // An icon whose window was destroyed without NIM_DELETE stays in the map but is reported
    // absent.
    if (it == g_icons.end() || !IsWindow(hwnd))
        return false;
    if (out)
        *out = it->second;
    return true;
}

void SetNotifyIconArea(std::shared_ptr<NotifyIconArea> area) {
    // Held across the replay, so no Shell_NotifyIcon change lands between the snapshot and the
    // area hearing of it.
    std::lock_guard<std::mutex> a(g_areaMutex);
    g_area = std::move(area);
    if (!g_area)
        return;
    // The snapshot is taken under g_mutex and told outside it, as Shell_NotifyIcon does.
    std::vector<NOTIFYICONDATA> icons;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        for (const auto& [key, icon] : g_icons)
            icons.push_back(icon);
    }
    for (const NOTIFYICONDATA& icon : icons)
        g_area->IconChanged(icon);
}

bool NotifyIconMouse(HWND hwnd, UINT id, UINT mouseMessage, POINT screen) {
    NOTIFYICONDATA icon;
    if (!FindNotifyIcon(hwnd, id, &icon) || !(icon.uFlags & NIF_MESSAGE) || (icon.dwState & NIS_HIDDEN))
        return false;
    // The pointer is moved first, so the handler's GetCursorPos reads the click point.
    SetCursorPos(screen.x, screen.y);
    return PostMessage(hwnd, icon.uCallbackMessage, (WPARAM)id, (LPARAM)mouseMessage) != FALSE;
}

// Same checks and post as NotifyIconMouse, but the pointer stays where it is.
bool SimulateNotifyIconMouse(HWND hwnd, UINT id, UINT mouseMessage) {
    NOTIFYICONDATA icon;
    if (!FindNotifyIcon(hwnd, id, &icon) || !(icon.uFlags & NIF_MESSAGE) || (icon.dwState & NIS_HIDDEN))
        return false;
    return PostMessage(hwnd, icon.uCallbackMessage, (WPARAM)id, (LPARAM)mouseMessage) != FALSE;
}
