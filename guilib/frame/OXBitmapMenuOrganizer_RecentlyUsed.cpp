// Recently used items: the sets of what is not recently used, the promotion of a chosen command, the
// expand item and the thread hooks that run while a filtered menu is open, and the sets in the profile.
#include <algorithm>
#include <vector>

#include "guilib/frame/OXBitmapMenuOrganizer.h"
#include "guilib/frame/OXBitmapMenuPopupWnd.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MemFile.h"
#include "platform/base/Profile.h"
#include "platform/framework/app/WinThread.h"

// The hook handles are static, so one pair serves every organizer in the process; both hook
// procedures hand them to CallNextHookEx, and RemoveHooks unhooks them and sets them back to null.
HHOOK COXBitmapMenuOrganizer::s_hMouseHook = nullptr;
HHOOK COXBitmapMenuOrganizer::s_hKeyboardHook = nullptr;

namespace {
// The positions leading from `root` down to `target`, outermost first; false when it is not below.
bool PathTo(HMENU root, HMENU target, std::vector<int32_t>& path, int depth = 0) {
    // Depth stops past 16 levels, the same limit LoadRUSubmenuContents uses when it walks a saved
    // path back down.
    if (depth > 16 || !::IsMenu(root))
        return false;
    int count = ::GetMenuItemCount(root);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(root, i);
        if (!sub)
            continue;
        // The position is pushed before descending and popped when that subtree does not hold the
        // target, so on success the path holds only the chain that leads to it. For example, a
        // target that is the submenu at position 1 of the root's submenu at position 0 gives {0,
        // 1}.
        path.push_back(i);
        if (sub == target || PathTo(sub, target, path, depth + 1))
            return true;
        path.pop_back();
    }
    return false;
}

// Reads the archive's integers; false when it ends early.
bool ReadInt(CArchive& ar, int32_t& v) {
    try {
        ar >> v;
        return true;
    } catch (CArchiveException* e) {
        // The caught exception is deleted here, and a short archive simply reads as false.
        e->Delete();
        return false;
    }
}

// The bytes of a profile blob as a loading archive's file.
bool LoadBlob(LPCTSTR section, LPCTSTR sizeEntry, std::vector<BYTE>& bytes) {
    // A size entry still at its default of -1 means nothing was ever saved in this section. Both
    // kinds of state use the fixed entry name "RUContents", so they are told apart only by their
    // sections.
    if ((int)AfxGetProfile().GetProfileInt(section, sizeEntry, -1) == -1)
        return false;
    BYTE* data = nullptr;
    UINT size = 0;
    if (!AfxGetProfile().GetProfileBinary(section, "RUContents", &data, &size) || !data)
        return false;
    bytes.assign(data, data + size);
    // The profile returns a buffer it allocated, so the bytes are copied into the vector and the
    // buffer is freed here.
    delete[] data;
    return true;
}

void SaveBlob(LPCTSTR section, LPCTSTR sizeEntry, CMemFile& file) {
    // The length is read before Detach, which gives the buffer to the caller. That is why it is
    // released with free afterwards.
    UINT length = (UINT)file.GetLength();
    BYTE* data = file.Detach();
    AfxGetProfile().WriteProfileBinary(section, "RUContents", data, length);
    AfxGetProfile().WriteProfileInt(section, sizeEntry, (int)length);
    free(data);
}
}  // namespace

void COXBitmapMenuOrganizer::SetShowOnlyRecentlyUsed(BOOL on) {
    // Setting the value it already has returns at once, so no popup window is laid out again.
    if (on == m_bShowOnlyRecentlyUsed)
        return;
    m_bShowOnlyRecentlyUsed = on;
    // Menus shown in windows of their own (while customising) mark their rarely used items now.
    for (COXBitmapMenu* menu : m_convertedMenus)
        if (COXBitmapMenuPopupWnd* window = menu ? menu->GetPopupWnd() : nullptr)
            window->RecalcLayout();
}

BOOL COXBitmapMenuOrganizer::ExcludeFromRecentlyUsed(UINT id) {
    // Id 0 is never stored, just as LoadRUContents drops a stored 0. The result is TRUE only when
    // the id was not already excluded.
    if (id == 0)
        return FALSE;
    return m_hiddenCommands.insert(id).second;
}

BOOL COXBitmapMenuOrganizer::ExcludePopupFromRecentlyUsed(HMENU popup) {
    return m_hiddenPopups.insert(popup).second;
}

BOOL COXBitmapMenuOrganizer::AddToRecentlyUsed(UINT id) {
    // TRUE only when the id was excluded before, that is, when the call changed the state.
    return m_hiddenCommands.erase(id) > 0;
}

BOOL COXBitmapMenuOrganizer::AddPopupToRecentlyUsed(HMENU popup) {
    return m_hiddenPopups.erase(popup) > 0;
}

BOOL COXBitmapMenuOrganizer::IsRecentlyUsed(COXBitmapMenu* menu, int position) const {
    return IsRecentlyUsed(menu ? menu->m_hMenu : nullptr, position);
}

BOOL COXBitmapMenuOrganizer::IsRecentlyUsed(HMENU menu, int position) const {
    // Position -1 always counts as recently used. An item with a submenu is judged by that popup's
    // handle, and any other item by its command id.
    if (position == -1)
        return TRUE;
    if (HMENU sub = ::GetSubMenu(menu, position))
        return IsPopupRecentlyUsed(sub);
    return IsCommandRecentlyUsed(::GetMenuItemID(menu, position));
}

void COXBitmapMenuOrganizer::SaveRUContents(CArchive& ar) {
    // The format is an int32 count followed by one int32 per excluded command id.
    ar << (int32_t)m_hiddenCommands.size();
    for (UINT id : m_hiddenCommands)
        ar << (int32_t)id;
}

void COXBitmapMenuOrganizer::LoadRUContents(CArchive& ar) {
    int32_t count;
    // Nothing is assigned until every id has been read. If the count is 3 but only two ids follow,
    // the early return keeps the old set.
    if (!ReadInt(ar, count))
        return;
    std::set<UINT> read;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id;
        if (!ReadInt(ar, id))
            return;  // ends early: the set stays as it was
        if (id != 0)
            read.insert((UINT)id);
    }
    m_hiddenCommands = std::move(read);
}

void COXBitmapMenuOrganizer::SaveRUSubmenuContents(HMENU root, CArchive& ar) {
    // The format is an int32 count. For each popup, the positions from the root to it follow,
    // ending with -1. A popup at position 2 of the root and then at 0 is written as 2, 0, -1. A
    // popup that is no longer a menu, or is not under root, is written as a lone -1.
    ar << (int32_t)m_hiddenPopups.size();
    for (HMENU popup : m_hiddenPopups) {
        std::vector<int32_t> path;
        if (::IsMenu(popup) && PathTo(root, popup, path))
            for (int32_t p : path)
                ar << p;
        ar << (int32_t)-1;
    }
}

void COXBitmapMenuOrganizer::LoadRUSubmenuContents(HMENU root, CArchive& ar) {
    int32_t count;
    if (!ReadInt(ar, count))
        return;
    std::set<HMENU> read;
    for (int32_t i = 0; i < count; ++i) {
        HMENU at = root;
        bool found = true;
        int steps = 0;
        // Once a position has no submenu, `at` becomes null, and the remaining positions are still
        // read so the archive stays in step. That entry is then dropped.
        for (;;) {
            int32_t position;
            if (!ReadInt(ar, position))
                return;
            if (position == -1)
                break;
            // More than 16 steps returns before the assignment, so the current popup set is kept.
            if (++steps > 16)
                return;  // deeper than any menu: damaged
            HMENU next = at ? ::GetSubMenu(at, position) : nullptr;
            if (!next)
                found = false;
            at = next;
        }
        // A lone -1 (steps 0) adds nothing, so popups that could not be placed when saving are
        // left out.
        if (found && steps > 0 && at)
            read.insert(at);
    }
    m_hiddenPopups = std::move(read);
}

BOOL COXBitmapMenuOrganizer::SaveRUState(LPCTSTR section) {
    CMemFile file;
    {
        // The archive is closed inside its own block, so everything is flushed to the memory file
        // before SaveBlob detaches it.
        CArchive ar(&file, CArchive::store, 4096);
        SaveRUContents(ar);
        ar.Close();
    }
    SaveBlob(section, "RUItemsDataSize", file);
    return TRUE;
}

BOOL COXBitmapMenuOrganizer::LoadRUState(LPCTSTR section) {
    std::vector<BYTE> bytes;
    if (!LoadBlob(section, "RUItemsDataSize", bytes))
        return TRUE;
    // The file reads from the vector's storage. The vector is declared first, so it outlives both
    // the file and the archive.
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load, 4096);
    LoadRUContents(ar);
    // Abort ends the loading archive without throwing, even when LoadRUContents stopped partway.
    ar.Abort();
    return TRUE;
}

BOOL COXBitmapMenuOrganizer::SaveRUSubmenuState(HMENU root, LPCTSTR section) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        SaveRUSubmenuContents(root, ar);
        ar.Close();
    }
    SaveBlob(section, "RUItemsDataSize", file);
    return TRUE;
}

BOOL COXBitmapMenuOrganizer::LoadRUSubmenuState(HMENU root, LPCTSTR section) {
    std::vector<BYTE> bytes;
    if (!LoadBlob(section, "RUItemsDataSize", bytes))
        return TRUE;
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load, 4096);
    LoadRUSubmenuContents(root, ar);
    ar.Abort();
    return TRUE;
}

// ---- The menu loop

void COXBitmapMenuOrganizer::OnCommandChosen(UINT id) {
    // Nothing is promoted while only recently used items are not being shown, or when no popup is
    // on the trace.
    if (!m_bShowOnlyRecentlyUsed || m_trace.empty())
        return;
    bool changed = AddToRecentlyUsed(id) != FALSE;
    // Trace entry 0 is not promoted; each later popup on the trace is. The call comes before `||
    // changed`, so short-circuiting never skips it.
    for (size_t i = 1; i < m_trace.size(); ++i)
        changed = AddPopupToRecentlyUsed(m_trace[i].menu) || changed;
    if (changed && m_hFrameWnd)
        ::SendMessage(m_hFrameWnd, WM_OX_RECENTLY_USED_CHANGED, 0, 0);
}

void COXBitmapMenuOrganizer::ExpandMenus() {
    // The flag is set before any early return. Filtering() is therefore false from here on, even
    // when no popup is open.
    m_bExpanded = TRUE;
    if (m_trace.empty() || m_nPopupDepth <= 0)
        return;
    // The index of the current popup is the depth clamped to the trace size, minus one. With depth
    // 3 and two trace entries it is 1.
    size_t current = std::min((size_t)m_nPopupDepth, m_trace.size()) - 1;
    HMENU currentMenu = m_trace[current].menu;
    HWND currentWindow = m_popupWindows.count(currentMenu) ? m_popupWindows[currentMenu] : nullptr;
    // With a menu bar the key messages are posted. Without one they are sent, so they are handled
    // before this function goes on.
    bool frameMenu = m_hFrameWnd && ::GetMenu(m_hFrameWnd) != nullptr;
    bool locked = false;
    if (currentWindow) {
        if (frameMenu) {
            ::PostMessage(currentWindow, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        } else {
            // When the only open popup is closed without a menu bar, drawing of the frame is
            // locked around the Escape. The function then returns before sending Return.
            locked = m_trace.size() == 1;
            if (locked)
                ::LockWindowUpdate(m_hFrameWnd);
            ::SendMessage(currentWindow, WM_KEYDOWN, VK_ESCAPE, 0x10001);
            if (locked)
                ::LockWindowUpdate(nullptr);
        }
    }
    // Every converted menu shows its items again, except open popups other than the current one.
    std::list<COXBitmapMenu*> menus = m_convertedMenus;
    for (COXBitmapMenu* menu : menus) {
        auto open = m_popupWindows.find(menu->m_hMenu);
        bool stillOpen = open != m_popupWindows.end() && ::IsWindow(open->second) && menu->m_hMenu != currentMenu;
        if (!stillOpen)
            RestoreMenu(menu, TRUE);
    }
    if (locked)
        return;
    // Return goes to the window one level above the current popup. That is the frame when the
    // trace has one entry; otherwise it is the previous entry's popup window, or the frame if that
    // entry has none. With current 2, it goes to the window of entry 1.
    HWND target = m_trace.size() == 1 ? m_hFrameWnd
                                      : (m_popupWindows.count(m_trace[current > 0 ? current - 1 : 0].menu)
                                             ? m_popupWindows[m_trace[current > 0 ? current - 1 : 0].menu]
                                             : m_hFrameWnd);
    if (frameMenu)
        ::PostMessage(target, WM_KEYDOWN, VK_RETURN, 0x1C0001);
    else
        ::SendMessage(target, WM_KEYDOWN, VK_RETURN, 0x1C0001);
}

void COXBitmapMenuOrganizer::OnExitMenuLoop(BOOL popupMenu) {
    // Only the end of the whole menu loop ends expansion, restoring every menu so the next opening
    // filters again.
    if (!popupMenu && m_bExpanded) {
        m_bExpanded = FALSE;
        if (m_bShowOnlyRecentlyUsed)
            RestoreAll(TRUE);
    }
    // The depth is reset in both cases, but the menu loop flag only when the loop itself ends. The
    // hooks are removed either way.
    if (!popupMenu) {
        m_bMenuLoop = FALSE;
        m_nPopupDepth = 0;
    } else {
        m_nPopupDepth = 0;
    }
    RemoveHooks();
}

void COXBitmapMenuOrganizer::RemoveHooks() {
    if (s_hMouseHook) {
        ::UnhookWindowsHookEx(s_hMouseHook);
        s_hMouseHook = nullptr;
    }
    if (s_hKeyboardHook) {
        ::UnhookWindowsHookEx(s_hKeyboardHook);
        s_hKeyboardHook = nullptr;
    }
}

LRESULT COXBitmapMenuOrganizer::CALLBACK_MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    // Only left and right button messages are examined; every other message goes on unchanged.
    bool button = wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONUP || wParam == WM_LBUTTONDBLCLK ||
                  wParam == WM_RBUTTONDOWN || wParam == WM_RBUTTONUP || wParam == WM_RBUTTONDBLCLK;
    CWnd* main = AfxGetMainWnd();
    // The organizer is found through the application's main window, not through the window the
    // hook reports.
    COXBitmapMenuOrganizer* organizer = main ? FindOrganizer(main->m_hWnd) : nullptr;
    if (code < 0 || !button || !organizer)
        return ::CallNextHookEx(s_hMouseHook, code, wParam, lParam);
    auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
    HWND under = ::WindowFromPoint(info->pt);
    for (size_t i = 0; i < organizer->m_trace.size(); ++i) {
        HMENU menu = organizer->m_trace[i].menu;
        auto w = organizer->m_popupWindows.find(menu);
        if (w == organizer->m_popupWindows.end() || w->second != under)
            continue;
        // The popups opened below the one that was clicked are closed, deepest first. With three
        // entries and a click in entry 0, Escape goes to entries 2 and then 1, and the depth
        // becomes 1.
        for (size_t j = organizer->m_trace.size(); j-- > i + 1;) {
            auto deeper = organizer->m_popupWindows.find(organizer->m_trace[j].menu);
            if (deeper != organizer->m_popupWindows.end() && ::IsWindow(deeper->second))
                ::SendMessage(deeper->second, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        }
        organizer->m_nPopupDepth = (int)i + 1;
        int item = ::MenuItemFromPoint(nullptr, menu, info->pt);
        // A click on the expand item is swallowed by returning 1. Only the release or the double
        // click posts the command, so one click sends it once.
        if (item >= 0 && ::GetMenuItemID(menu, item) == ID_OX_SHOWALLITEMS) {
            if (wParam != WM_LBUTTONDOWN && wParam != WM_RBUTTONDOWN)
                ::PostMessage(organizer->m_hFrameWnd, WM_COMMAND, ID_OX_SHOWALLITEMS, 0);
            return 1;
        }
        // The loop stops at the first popup whose window is under the point.
        break;
    }
    return ::CallNextHookEx(s_hMouseHook, code, wParam, lParam);
}

LRESULT COXBitmapMenuOrganizer::CALLBACK_KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    COXBitmapMenuOrganizer* organizer = main ? FindOrganizer(main->m_hWnd) : nullptr;
    // Only the Return key is examined.
    if (code < 0 || wParam != VK_RETURN || !organizer)
        return ::CallNextHookEx(s_hKeyboardHook, code, wParam, lParam);
    HWND top = ::GetTrackedPopupWindow();
    for (const PopupTrace& trace : organizer->m_trace) {
        auto w = organizer->m_popupWindows.find(trace.menu);
        if (w == organizer->m_popupWindows.end() || w->second != top)
            continue;
        // The expand item is looked for as the last item, and it acts only while it is
        // highlighted.
        int last = ::GetMenuItemCount(trace.menu) - 1;
        if (last >= 0 && ::GetMenuItemID(trace.menu, last) == ID_OX_SHOWALLITEMS &&
            (::GetMenuState(trace.menu, (UINT)last, MF_BYPOSITION) & MF_HILITE)) {
            // The command is posted only when none of the top three bits of lParam is set. The key
            // is swallowed either way.
            if (!(lParam & 0xE0000000))
                ::PostMessage(organizer->m_hFrameWnd, WM_COMMAND, ID_OX_SHOWALLITEMS, 0);
            return 1;
        }
        break;
    }
    return ::CallNextHookEx(s_hKeyboardHook, code, wParam, lParam);
}
