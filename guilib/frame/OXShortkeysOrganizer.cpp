/*
 * Keeps editable copies of accelerator tables for a frame window and, when that frame is the
 * application's MDI main window, for each multi-document template that has a table. Edits change
 * only these copies, and each entry removed moves to a parallel list for the same template. Apply
 * then builds new Windows tables, swaps them into the frame, the templates and their open child
 * frames, and rewrites the shortcut text of menu items. Attach must come first, since most methods
 * return FALSE or do nothing without a frame, and a static map from frame handle to organizer
 * serves FindAttached. Key texts are formatted and parsed here, and the tables are saved to and
 * loaded from a registry value under the application's profile key.
 */
#include "guilib/frame/OXShortkeysOrganizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "guilib/frame/OXBitmapMenu.h"
#include "guilib/frame/OXBitmapMenuOrganizer.h"

#include "guilib/frame/OXRegistryValFile.h"
#include "platform/base/Registry.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/user/Keyboard.h"
#include "platform/user/Menu.h"

namespace {
// Every flag comparison masks out FNOINVERT, so an entry with FVIRTKEY|FCONTROL|FNOINVERT matches
// a search for FVIRTKEY|FCONTROL.
constexpr BYTE kFlagMask = (BYTE)~FNOINVERT;

// The first call, with a null buffer, only returns the entry count. A negative count is clamped to
// zero, so an empty table gives an empty vector.
std::vector<ACCEL> ReadTable(HACCEL table) {
    int count = CopyAcceleratorTable(table, nullptr, 0);
    std::vector<ACCEL> entries((size_t)std::max(count, 0));
    if (count > 0)
        CopyAcceleratorTable(table, entries.data(), count);
    return entries;
}

// An empty list gives a null handle, so applying a table whose entries were all removed leaves its
// owner with no accelerator table.
HACCEL MakeTable(const std::vector<ACCEL>& entries) {
    return entries.empty() ? nullptr : CreateAcceleratorTable(entries.data(), (int)entries.size());
}

struct KeyName {
    const char* name;
    WORD key;
};
// Pairs display names with virtual-key codes for multi-character names in ParseKeyText. Matching
// is case-insensitive, and the first name that matches wins.
const KeyName kKeyNames[] = {
    {"Slash", 191},      {"Enter", 13},     {"End", 35},       {"Insert", 45},    {"Del", 46},
    {"Home", 36},        {"Page Up", 33},   {"Page Down", 34}, {"Esc", 27},       {"Num /", 111},
    {"Num *", 106},      {"Num -", 109},    {"Num +", 107},    {"Up", 38},        {"Down", 40},
    {"Right", 39},       {"Left", 37},
};
}  // namespace

namespace {
std::map<HWND, COXShortkeysOrganizer*>& AttachedOrganizers() {
    // A function-local static, built on first use. It keeps one organizer per frame handle, so a
    // later Attach on the same handle replaces the earlier entry.
    static std::map<HWND, COXShortkeysOrganizer*> organizers;
    return organizers;
}
}  // namespace

COXShortkeysOrganizer::~COXShortkeysOrganizer() {
    // Detaching here keeps the static map from holding a pointer to a destroyed organizer.
    Detach();
}

COXShortkeysOrganizer* COXShortkeysOrganizer::FindAttached(HWND frame) {
    auto it = AttachedOrganizers().find(frame);
    return it == AttachedOrganizers().end() ? nullptr : it->second;
}

// Refuses a second frame while one is attached. The frame goes into the map only if it already has
// a window handle, so a frame stored before creation is not found by FindAttached.
BOOL COXShortkeysOrganizer::Attach(CFrameWnd* frame, BOOL build) {
    if (m_pFrameWnd)
        return FALSE;
    m_pFrameWnd = frame;
    if (frame && frame->m_hWnd)
        AttachedOrganizers()[frame->m_hWnd] = this;
    if (build)
        BuildTables();
    return TRUE;
}

BOOL COXShortkeysOrganizer::Detach() {
    // Erases every map entry that points to this organizer, whatever its handle; erase returns the
    // next iterator, so the walk stays valid.
    for (auto it = AttachedOrganizers().begin(); it != AttachedOrganizers().end();)
        it = it->second == this ? AttachedOrganizers().erase(it) : std::next(it);
    m_pFrameWnd = nullptr;
    // Only the copies and the removed lists are dropped. Tables already applied stay with the
    // frame and templates.
    m_arrAccelTables.clear();
    m_arrRemovedAccelerators.clear();
    return TRUE;
}

void COXShortkeysOrganizer::BuildTables() {
    m_arrAccelTables.clear();
    if (!m_pFrameWnd)
        return;
    // The frame's own table comes first and is given no template, which is how Apply and
    // FindTable(nullptr) tell it apart.
    if (m_pFrameWnd->m_hAccelTable) {
        OXACCELTABLE table;
        table.m_accelerators = ReadTable(m_pFrameWnd->m_hAccelTable);
        m_arrAccelTables.push_back(std::move(table));
    }
    CWinApp* app = AfxGetApp();
    // Template tables are collected only for the application's main window, and only when it is an
    // MDI frame.
    if (!app || app->m_pMainWnd != m_pFrameWnd || !m_pFrameWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = app->GetNextDocTemplate(pos);
        auto* docTemplate = dynamic_cast<CMultiDocTemplate*>(t);
        // Skips templates that are not multi-document, templates without a table, and templates
        // already listed.
        if (!docTemplate || !docTemplate->m_hAccelTable || FindTable(docTemplate))
            continue;
        OXACCELTABLE table;
        table.m_pDocTemplate = docTemplate;
        table.m_accelerators = ReadTable(docTemplate->m_hAccelTable);
        m_arrAccelTables.push_back(std::move(table));
    }
}

OXACCELTABLE* COXShortkeysOrganizer::FindTable(CMultiDocTemplate* docTemplate) {
    for (OXACCELTABLE& table : m_arrAccelTables)
        if (table.m_pDocTemplate == docTemplate)
            return &table;
    return nullptr;
}

// With create set, a missing list is appended. The returned pointer points into the vector, so a
// later append can invalidate it.
OXACCELTABLE* COXShortkeysOrganizer::FindRemovedTable(CMultiDocTemplate* docTemplate, BOOL create) {
    for (OXACCELTABLE& table : m_arrRemovedAccelerators)
        if (table.m_pDocTemplate == docTemplate)
            return &table;
    if (!create)
        return nullptr;
    OXACCELTABLE table;
    table.m_pDocTemplate = docTemplate;
    m_arrRemovedAccelerators.push_back(std::move(table));
    return &m_arrRemovedAccelerators.back();
}

// Modifiers are written in the order Shift, Ctrl, Alt. A key without FVIRTKEY is appended as its
// character code; a virtual key takes the name the keyboard layout reports.
CString COXShortkeysOrganizer::GetKeyText(const ACCEL* accel) {
    CString text;
    if (!accel)
        return text;
    if (accel->fVirt & FSHIFT)
        text += "Shift+";
    if (accel->fVirt & FCONTROL)
        text += "Ctrl+";
    if (accel->fVirt & FALT)
        text += "Alt+";
    if (!(accel->fVirt & FVIRTKEY)) {
        text += (char)accel->key;
        return text;
    }
    if (accel->key == 191) {
        text += "Slash";
        return text;
    }
    // The cursor and page keys share their scan codes with the keypad: the extended bit names them. Enter
    // is left plain, as its extended form is the keypad's own Enter.
    LONG lParam = (LONG)(MapVirtualKey(accel->key, MAPVK_VK_TO_VSC) << 16);
    if (accel->key < 48 && accel->key != VK_RETURN)
        lParam |= 1L << 24;
    // The ten-byte buffer keeps at most nine characters of a key name.
    char name[10] = {0};
    GetKeyNameText(lParam, name, (int)sizeof name);
    text += name;
    return text;
}

BOOL COXShortkeysOrganizer::ParseKeyText(const CString& source, ACCEL* accel) {
    if (!accel)
        return FALSE;
    CString text = source;
    text.Trim();
    if (text.IsEmpty())
        return FALSE;
    BYTE flags = FVIRTKEY;
    int plus;
    // Peels one "word+" prefix per pass and drops unknown words without failing. A '+' in last
    // place ends the loop, so "Ctrl++" leaves "Ctrl" as a modifier and "+" as the key.
    while (text.GetLength() > 1 && (plus = text.Find('+')) >= 0 && plus != text.GetLength() - 1) {
        CString word = text.Left(plus);
        word.Trim();
        if (word.CompareNoCase("Shift") == 0)
            flags |= FSHIFT;
        else if (word.CompareNoCase("Ctrl") == 0)
            flags |= FCONTROL;
        else if (word.CompareNoCase("Alt") == 0)
            flags |= FALT;
        text = text.Mid(plus + 1);
    }
    WORD key = 0;
    if (text.GetLength() == 1) {
        // A lone '/' takes the code the name table gives for "Num /", not the one written as
        // "Slash".
        if (text[0] == '/') {
            key = 111;
        } else {
            // VkKeyScan returns -1 when no key produces the character. Only the low byte, the
            // virtual key, is kept and the shift state in the high byte is dropped, so "A" and "a"
            // give the same key without Shift.
            SHORT scan = VkKeyScan(text[0]);
            if (scan == -1)
                return FALSE;
            key = (WORD)(scan & 0xFF);
        }
    } else {
        bool found = false;
        for (const KeyName& k : kKeyNames)
            if (text.CompareNoCase(k.name) == 0) {
                key = k.key;
                found = true;
                break;
            }
        // Names F1 to F12 map in order from VK_F1, so "f5" gives VK_F1 + 4.
        for (int n = 1; !found && n <= 12; ++n) {
            char name[8];
            snprintf(name, sizeof name, "F%d", n);
            if (text.CompareNoCase(name) == 0) {
                key = (WORD)(VK_F1 + n - 1);
                found = true;
            }
        }
        // Names "Num 0" to "Num 9" map to VK_NUMPAD0 plus the digit.
        for (int n = 0; !found && n <= 9; ++n) {
            char name[8];
            snprintf(name, sizeof name, "Num %d", n);
            if (text.CompareNoCase(name) == 0) {
                key = (WORD)(VK_NUMPAD0 + n);
                found = true;
            }
        }
        if (!found)
            return FALSE;
    }
    // The flags always include FVIRTKEY, and the command is reset to 0 for the caller to fill.
    accel->fVirt = flags;
    accel->key = key;
    accel->cmd = 0;
    return TRUE;
}

// Returns the command of the first entry with the same masked flags and key. It returns 0 when
// there is no frame, no table or no match.
WORD COXShortkeysOrganizer::FindAccelerator(BYTE flags, WORD key, CMultiDocTemplate* docTemplate) {
    if (!m_pFrameWnd)
        return 0;
    OXACCELTABLE* table = FindTable(docTemplate);
    if (!table)
        return 0;
    for (const ACCEL& a : table->m_accelerators)
        if ((a.fVirt & kFlagMask) == (flags & kFlagMask) && a.key == key)
            return a.cmd;
    return 0;
}

namespace {
// Searches every table, so a key counts as present if any template or the frame uses it.
BOOL HasKey(const std::vector<OXACCELTABLE>& tables, BYTE flags, WORD key, BYTE mask) {
    for (const OXACCELTABLE& table : tables)
        for (const ACCEL& a : table.m_accelerators)
            if ((a.fVirt & mask) == (flags & mask) && a.key == key)
                return TRUE;
    return FALSE;
}
}  // namespace

BOOL COXShortkeysOrganizer::FindKeyInTables(BYTE flags, WORD key) const {
    return HasKey(m_arrAccelTables, flags, key, kFlagMask);
}

BOOL COXShortkeysOrganizer::FindKeyInRemovedKeys(BYTE flags, WORD key) const {
    return HasKey(m_arrRemovedAccelerators, flags, key, kFlagMask);
}

// Appends to the caller's vector without clearing it, which lets UpdateMenuShortcuts gather a
// template's keys and then the frame's in one list.
BOOL COXShortkeysOrganizer::GetCommandAccelerators(WORD command, CMultiDocTemplate* docTemplate,
                                                   std::vector<ACCEL>& accelerators) {
    if (!m_pFrameWnd)
        return FALSE;
    OXACCELTABLE* table = FindTable(docTemplate);
    if (!table)
        return FALSE;
    for (const ACCEL& a : table->m_accelerators)
        if (a.cmd == command)
            accelerators.push_back(a);
    return TRUE;
}

BOOL COXShortkeysOrganizer::RemoveAt(OXACCELTABLE& table, size_t index) {
    // The entry is copied before the erase, which would invalidate a reference. The index must be
    // in range.
    ACCEL removed = table.m_accelerators[index];
    CMultiDocTemplate* docTemplate = table.m_pDocTemplate;
    table.m_accelerators.erase(table.m_accelerators.begin() + (ptrdiff_t)index);
    FindRemovedTable(docTemplate, TRUE)->m_accelerators.push_back(removed);
    return TRUE;
}

BOOL COXShortkeysOrganizer::RemoveAccelerator(BYTE flags, WORD key, WORD command,
                                              CMultiDocTemplate* docTemplate) {
    if (!m_pFrameWnd)
        return FALSE;
    OXACCELTABLE* table = FindTable(docTemplate);
    if (!table)
        return FALSE;
    // Removes only the first entry that matches flags, key and command. It still returns TRUE when
    // nothing matched.
    for (size_t i = 0; i < table->m_accelerators.size(); ++i) {
        const ACCEL& a = table->m_accelerators[i];
        if ((a.fVirt & kFlagMask) == (flags & kFlagMask) && a.key == key && a.cmd == command)
            return RemoveAt(*table, i);
    }
    return TRUE;
}

BOOL COXShortkeysOrganizer::RemoveAccelerator(const ACCEL* accel, CMultiDocTemplate* docTemplate) {
    return accel && RemoveAccelerator(accel->fVirt, accel->key, accel->cmd, docTemplate);
}

BOOL COXShortkeysOrganizer::RemoveCommand(WORD command, CMultiDocTemplate* docTemplate) {
    if (!m_pFrameWnd)
        return FALSE;
    OXACCELTABLE* table = FindTable(docTemplate);
    if (!table)
        return FALSE;
    // The walk goes backwards so that each erase shifts only entries already visited.
    for (size_t i = table->m_accelerators.size(); i-- > 0;)
        if (table->m_accelerators[i].cmd == command)
            RemoveAt(*table, i);
    return TRUE;
}

BOOL COXShortkeysOrganizer::SetAccelerator(BYTE flags, WORD key, WORD command, CMultiDocTemplate* docTemplate,
                                           BOOL replace) {
    if (!m_pFrameWnd)
        return FALSE;
    OXACCELTABLE* table = FindTable(docTemplate);
    if (!table)
        return FALSE;
    // When the key is taken, a FALSE replace refuses, while a TRUE replace moves the first
    // matching entry to the removed list. The new entry is appended with the flags exactly as
    // given.
    WORD existing = FindAccelerator(flags, key, docTemplate);
    if (existing) {
        if (!replace)
            return FALSE;
        for (size_t i = 0; i < table->m_accelerators.size(); ++i) {
            const ACCEL& a = table->m_accelerators[i];
            if ((a.fVirt & kFlagMask) == (flags & kFlagMask) && a.key == key) {
                RemoveAt(*table, i);
                break;
            }
        }
    }
    table->m_accelerators.push_back(ACCEL{flags, key, command});
    return TRUE;
}

BOOL COXShortkeysOrganizer::Apply() {
    if (!m_pFrameWnd)
        return FALSE;
    for (const OXACCELTABLE& table : m_arrAccelTables) {
        // Each table gets a fresh handle. The old handle is destroyed only after every holder has
        // been pointed at the new one.
        HACCEL fresh = MakeTable(table.m_accelerators);
        if (!table.m_pDocTemplate) {
            HACCEL old = m_pFrameWnd->m_hAccelTable;
            m_pFrameWnd->m_hAccelTable = fresh;
            if (old && old != fresh)
                DestroyAcceleratorTable(old);
            continue;
        }
        CMultiDocTemplate* docTemplate = table.m_pDocTemplate;
        HACCEL old = docTemplate->m_hAccelTable;
        docTemplate->m_hAccelTable = fresh;
        // The open frames of the template's documents still hold the old table.
        POSITION pos = docTemplate->GetFirstDocPosition();
        while (pos) {
            CDocument* doc = docTemplate->GetNextDoc(pos);
            POSITION viewPos = doc ? doc->GetFirstViewPosition() : nullptr;
            while (viewPos) {
                CView* view = doc->GetNextView(viewPos);
                CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
                // Only child frames that still hold the template's old handle are switched; frames
                // with any other table are left alone.
                if (frame && frame->m_hAccelTable == old)
                    frame->m_hAccelTable = fresh;
            }
        }
        if (old && old != fresh)
            DestroyAcceleratorTable(old);
    }
    UpdateAllMenuShortcuts();
    return TRUE;
}

// Recurses into submenus. For each command item it collects the template's keys and then the
// frame's, drops duplicate names, joins them with ", ", and replaces whatever follows the first
// tab. For example, "&Open" with key names A and B becomes "&Open\tA, B".
void COXShortkeysOrganizer::UpdateMenuShortcuts(HMENU menu, CMultiDocTemplate* docTemplate) {
    if (!m_pFrameWnd || !menu || !::IsMenu(menu))
        return;
    // A menu the bitmap menus show (converted as it opens) draws the texts of its own item records.
    auto* bitmapMenu = dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(menu));
    // A menu that is not a permanent bitmap menu may still be one that the frame's bitmap menu
    // organizer has converted, so its converted menus are searched by handle.
    if (COXBitmapMenuOrganizer* organizer = COXBitmapMenuOrganizer::FindOrganizer(m_pFrameWnd->m_hWnd); organizer && !bitmapMenu)
        for (COXBitmapMenu* converted : organizer->GetConvertedMenus())
            if (converted && converted->m_hMenu == menu)
                bitmapMenu = converted;
    bool changed = false;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        if (!::GetMenuItemInfo(menu, (UINT)i, TRUE, &info))
            continue;
        if (info.hSubMenu) {
            UpdateMenuShortcuts(info.hSubMenu, docTemplate);
            continue;
        }
        // Separators, system commands and the MDI window list carry no keys of the tables.
        if ((info.fType & MFT_SEPARATOR) || info.wID == 0 || info.wID >= 0xF000)
            continue;
        std::vector<ACCEL> keys;
        if (docTemplate)
            GetCommandAccelerators((WORD)info.wID, docTemplate, keys);
        GetCommandAccelerators((WORD)info.wID, nullptr, keys);
        // Items with no keys are left as they are, including any text after a tab.
        if (keys.empty())
            continue;
        std::vector<CString> names;
        for (const ACCEL& key : keys) {
            CString name = GetKeyText(&key);
            if (!name.IsEmpty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        CString shortcut;
        for (const CString& name : names)
            shortcut += (shortcut.IsEmpty() ? "" : ", ") + name;
        // An owner-drawn item of a bitmap menu shows its record's text; any other its own string.
        COXItemInfo* record = nullptr;
        // The record is found by comparing each item record's address with the item's data value.
        if (bitmapMenu && (info.fType & MFT_OWNERDRAW) && info.dwItemData)
            for (COXItemInfo* each : bitmapMenu->GetItemInfos())
                if ((ULONG_PTR)each == info.dwItemData)
                    record = each;
        CString text;
        if (record) {
            text = record->GetText();
        } else if (!(info.fType & MFT_OWNERDRAW)) {
            char buffer[1024] = "";
            ::GetMenuString(menu, (UINT)i, buffer, (int)sizeof buffer, MF_BYPOSITION);
            text = buffer;
        } else {
            // An owner-drawn item without a record has no readable string, so it is skipped.
            continue;
        }
        const int tab = text.Find('\t');
        const CString wanted = (tab >= 0 ? text.Left(tab) : text) + "\t" + shortcut;
        // Skipping unchanged text avoids rewriting items when the same menu is visited more than
        // once.
        if (wanted == text)
            continue;
        if (record) {
            record->SetText(wanted);
            changed = true;
        } else {
            MENUITEMINFO set{};
            set.cbSize = sizeof set;
            set.fMask = MIIM_STRING;
            set.dwTypeData = const_cast<LPSTR>(wanted.GetString());
            ::SetMenuItemInfo(menu, (UINT)i, TRUE, &set);
        }
    }
    // Only record changes set this flag, so bitmapMenu is non-null here. Its extents are
    // recomputed because the item texts changed.
    if (changed)
        bitmapMenu->CalcExtents();
}

void COXShortkeysOrganizer::UpdateAllMenuShortcuts() {
    if (!m_pFrameWnd)
        return;
    // The document templates' menus show their own keys as well as the frame's.
    for (const OXACCELTABLE& table : m_arrAccelTables)
        if (table.m_pDocTemplate && table.m_pDocTemplate->m_hMenuShared)
            UpdateMenuShortcuts(table.m_pDocTemplate->m_hMenuShared, table.m_pDocTemplate);
    CMenu* shown = m_pFrameWnd->GetMenu();
    // Visits the menu through the frame's CMenu, the window's raw menu and the default menu; null
    // handles return at once. A menu equal to a template's shared menu also gets that template's
    // keys.
    for (HMENU menu : {shown ? shown->m_hMenu : nullptr, ::GetMenu(m_pFrameWnd->m_hWnd), m_pFrameWnd->m_hMenuDefault}) {
        CMultiDocTemplate* docTemplate = nullptr;
        for (const OXACCELTABLE& table : m_arrAccelTables)
            if (table.m_pDocTemplate && table.m_pDocTemplate->m_hMenuShared == menu)
                docTemplate = table.m_pDocTemplate;
        UpdateMenuShortcuts(menu, docTemplate);
    }
}

void COXShortkeysOrganizer::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Writes a uint32 table count, then for each table a uint32 entry count followed by flag,
        // key and command triples. No template is recorded, so loading matches tables by position
        // and relies on BuildTables producing the same order.
        ar << (uint32_t)m_arrAccelTables.size();
        for (const OXACCELTABLE& table : m_arrAccelTables) {
            ar << (uint32_t)table.m_accelerators.size();
            for (const ACCEL& a : table.m_accelerators)
                ar << a.fVirt << a.key << a.cmd;
        }
        return;
    }
    // Read whole first: the tables change only when every table was read and their number matches.
    uint32_t tableCount = 0;
    ar >> tableCount;
    std::vector<std::vector<ACCEL>> loaded;
    for (uint32_t t = 0; t < tableCount; ++t) {
        uint32_t count = 0;
        ar >> count;
        std::vector<ACCEL> entries;
        for (uint32_t i = 0; i < count; ++i) {  // a short blob ends the read with the archive's exception
            ACCEL a{};
            ar >> a.fVirt >> a.key >> a.cmd;
            entries.push_back(a);
        }
        loaded.push_back(std::move(entries));
    }
    // Zero tables, or a count unlike the current one, leaves every table untouched. Removed lists
    // are never saved or restored.
    if (loaded.empty() || loaded.size() != m_arrAccelTables.size())
        return;
    for (size_t i = 0; i < loaded.size(); ++i)
        m_arrAccelTables[i].m_accelerators = std::move(loaded[i]);
}

namespace {
// HKCU\Software\<registry key>\<profile name>\<section>; empty without a registry key or profile name.
CString ProfileSectionKey(LPCTSTR section) {
    CWinApp* app = AfxGetApp();
    // A null section also gives an empty key.
    if (!app || app->m_pszRegistryKey.IsEmpty() || app->m_pszProfileName.IsEmpty() || !section)
        return CString();
    return "Software\\" + app->m_pszRegistryKey + "\\" + app->m_pszProfileName + "\\" + section;
}
}  // namespace

BOOL COXShortkeysOrganizer::SaveState(LPCTSTR section) {
    if (!m_pFrameWnd)
        return FALSE;
    CString key = ProfileSectionKey(section);
    if (key.IsEmpty())
        return FALSE;
    try {
        COXRegistryValFile file(HKEY_CURRENT_USER, key, "AcceleratorsState");
        // Truncates the stored value first, so a shorter table set leaves no old bytes behind. The
        // archive is closed before the file so its buffer is flushed into the file.
        file.SetLength(0);
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL COXShortkeysOrganizer::LoadState(LPCTSTR section, BOOL apply) {
    if (!m_pFrameWnd)
        return FALSE;
    CString key = ProfileSectionKey(section);
    if (key.IsEmpty())
        return FALSE;
    try {
        COXRegistryValFile file(HKEY_CURRENT_USER, key, "AcceleratorsState");
        // An empty or new value leaves the tables as they are. The call still returns TRUE and
        // applies them when asked, as it also does when Serialize skips a count mismatch.
        if (file.GetLength() > 0) {
            CArchive ar(&file, CArchive::load, 4096);
            Serialize(ar);
            ar.Close();
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (apply)
        Apply();
    return TRUE;
}
