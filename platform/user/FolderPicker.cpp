// The folder picker: a tree of folders under "/" and the home folder, opened down to the starting folder,
// with the chosen folder's path in an edit field. Folders are read when they are first opened, by the one
// directory walk, so linked folders never make a loop and an unreadable folder simply shows no children.
#include "platform/user/FolderPicker.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/base/DirWalk.h"
#include "platform/base/JoinPath.h"
#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"
#include "platform/user/TreeView.h"

namespace {
// Control IDs shared by the dialog template items below, by GetDlgItem, and by the WM_NOTIFY check
// that only answers notifications whose idFrom is the tree.
enum { kTreeId = 100, kPathId = 101, kPathLabelId = 102 };

// Lives on BrowseForFolder's stack for the whole modal loop; its address travels in the dialog's
// lParam and is kept in DWLP_USER, where Get finds it.
struct Picker {
    std::string start;              // canonical
    std::string home;               // canonical
    // Only ever appended to, never erased, so a parameter given to an item stays a valid index for
    // as long as the dialog is open.
    std::deque<std::string> paths;  // each tree item's folder, by its parameter
    // Written only when OK accepts the field; BrowseForFolder copies it out only on IDOK.
    CString chosen;
};

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link that leads to a folder counts as a folder here.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The absolute path without links, "." or ".."; empty when there is no such folder.
std::string Canonical(const std::string& path) {
    if (path.empty())
        return {};
    // With a null buffer realpath allocates the result, which must be released with free; it fails
    // for paths that do not exist.
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string r(real);
    std::free(real);
    // A path that resolves to a file rather than a folder also gives the empty string.
    return IsFolder(r) ? r : std::string();
}

std::string HomeFolder() {
    const char* env = getenv("HOME");
    // An unset or empty HOME, or one that is not a folder, falls back to the password entry, and
    // after that to "/".
    std::string home = env && *env ? Canonical(env) : std::string();
    if (home.empty()) {
        struct passwd pw {};
        struct passwd* found = nullptr;
        // Holds the strings getpwuid_r points into; if it is too small the call fails and the home
        // folder becomes "/".
        char buffer[4096];
        if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = Canonical(found->pw_dir);
    }
    return home.empty() ? std::string("/") : home;
}

// Whether a folder holds a real sub-folder (links to folders are not entered, as in the walk). Reads only
// up to the first one found.
bool HasSubFolder(const std::string& path) {
    int fd = OpenFolder(path.c_str());
    // A folder that cannot be opened reports no sub-folder, so its item gets no expand button.
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool found = false;
    while (struct dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        // DT_DIR comes from the entry itself without following links; DT_UNKNOWN needs fstatat
        // with AT_SYMLINK_NOFOLLOW so that a link to a folder is still not counted.
        if (e->d_type == DT_DIR) {
            found = true;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            found = fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (found)
            break;
    }
    closedir(dir);
    return found;
}

Picker* Get(HWND dialog) {
    return reinterpret_cast<Picker*>(GetWindowLongPtr(dialog, DWLP_USER));
}

HTREEITEM AddItem(HWND tree, Picker* p, HTREEITEM parent, const std::string& text, const std::string& path) {
    // Pushing first makes size() - 1 the new item's index: "/" gets parameter 0, the home folder
    // 1, and each later item the next number.
    p->paths.push_back(path);
    TVINSERTSTRUCT ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<char*>(text.c_str());
    ins.item.lParam = (LPARAM)(p->paths.size() - 1);
    // Decides whether the expand button shows before the folder is read; its children are only
    // added by Fill.
    ins.item.cChildren = HasSubFolder(path) ? 1 : 0;
    return (HTREEITEM)SendMessage(tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
}

const std::string* PathOf(Picker* p, LPARAM param) {
    // A negative or too-large parameter gives null rather than reading outside the list.
    return param >= 0 && (size_t)param < p->paths.size() ? &p->paths[(size_t)param] : nullptr;
}

// The sub-folders of an item, read when it is first opened.
void Fill(HWND tree, Picker* p, HTREEITEM item, LPARAM param) {
    // An item that already has children was filled before, so expanding it again adds no
    // duplicates.
    if (SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item))
        return;
    const std::string* folder = PathOf(p, param);
    if (!folder)
        return;
    std::string base = *folder;
    std::vector<DirEntry> entries;
    // A folder ReadFolder cannot read is left with no children.
    if (!ReadFolder(base.c_str(), entries))
        return;
    for (const DirEntry& e : entries)
        if (e.isFolder)
            AddItem(tree, p, item, e.name.GetString(), JoinPath(base.c_str(), e.name).GetString());
}

HTREEITEM FindChild(HWND tree, HTREEITEM parent, const std::string& name) {
    // A name longer than the buffer comes back cut short, so it never equals `name` and is not
    // found.
    char text[4096];
    for (auto c = (HTREEITEM)SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent); c;
         c = (HTREEITEM)SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c)) {
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = c;
        it.pszText = text;
        it.cchTextMax = sizeof text;
        if (SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it) && name == text)
            return c;
    }
    return nullptr;
}

// Opens the tree from a root down to the starting folder, as far as it can be read, and selects it open.
void OpenAtStart(HWND tree, HTREEITEM root, const std::string& rootPath, const std::string& start) {
    HTREEITEM at = root;
    // The part of start below the root. Root "/home/u" and start "/home/u/src/app" give
    // "/src/app", taken one name at a time: "src", then "app". With root "/" the rest is
    // "home/u/src/app"; when start equals the root it is empty and the root itself is selected.
    std::string rest = start.size() > rootPath.size() ? start.substr(rootPath.size()) : std::string();
    size_t pos = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && rest[pos] == '/')
            ++pos;
        size_t end = rest.find('/', pos);
        if (end == std::string::npos)
            end = rest.size();
        // Only reached when trailing slashes used up the rest of the string.
        if (end == pos)
            break;
        // Expanding first sends TVN_ITEMEXPANDING, whose handler runs Fill, so the children exist
        // before FindChild looks for one.
        SendMessage(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)at);
        HTREEITEM child = FindChild(tree, at, rest.substr(pos, end - pos));
        // A name that is missing from the tree, for example in an unreadable folder, stops the
        // walk; the deepest item found is selected.
        if (!child)
            break;
        at = child;
        pos = end;
    }
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)at);  // its sub-folders are in view
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)at);
    // As many of its sub-folders in view as fit below it.
    HTREEITEM last = nullptr;
    for (auto c = (HTREEITEM)SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)at); c;
         c = (HTREEITEM)SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c))
        last = c;
    // Showing the last child first and then the item keeps the item itself in view, with as many
    // of its children below it as fit.
    if (last)
        SendMessage(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)last);
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)at);
}

bool Under(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return true;
    // The character after the prefix must be '/': "/home/user2" is not under "/home/user", but
    // "/home/user/x" is.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

void Init(HWND dialog, Picker* p) {
    HWND tree = GetDlgItem(dialog, kTreeId);
    HTREEITEM top = AddItem(tree, p, TVI_ROOT, "/", "/");
    // The home folder becomes a second top-level item, labelled with its full path, unless it is
    // "/" itself.
    HTREEITEM home = p->home != "/" ? AddItem(tree, p, TVI_ROOT, p->home, p->home) : nullptr;
    // Both paths are canonical, so a plain prefix test decides which root the start folder is
    // opened from.
    if (home && Under(p->start, p->home))
        OpenAtStart(tree, home, p->home, p->start);
    else
        OpenAtStart(tree, top, "/", p->start);
    SetFocus(tree);
}

// The field's text as a folder: absolute, without a trailing '/' (except "/" itself); empty when it is
// not an existing folder.
std::string ChosenFolder(const std::string& text) {
    // A relative path, or text that is not an existing folder, is refused; trailing slashes are
    // trimmed, so "/tmp//" gives "/tmp" while "/" stays as it is.
    if (text.empty() || text[0] != '/' || !IsFolder(text))
        return {};
    std::string r = text;
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return r;
}

INT_PTR PickerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            // Stored before Init because Init's expand and select messages send WM_NOTIFY back to
            // this dialog synchronously, and those notifications need Get to work.
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            Init(dialog, reinterpret_cast<Picker*>(lParam));
            user::CentreOnOwner(dialog);
            return FALSE;  // the tree has the focus
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
            Picker* p = Get(dialog);
            // Notifications that arrive before WM_INITDIALOG find no Picker and are ignored.
            if (!p || !nm || nm->hdr.idFrom != kTreeId)
                return FALSE;
            // Collapsing is ignored; only opening an item fills it.
            if (nm->hdr.code == TVN_ITEMEXPANDING && (nm->action & TVE_EXPAND))
                Fill(nm->hdr.hwndFrom, p, nm->itemNew.hItem, nm->itemNew.lParam);
            if (nm->hdr.code == TVN_SELCHANGED && nm->itemNew.hItem)
                if (const std::string* path = PathOf(p, nm->itemNew.lParam))
                    SetDlgItemText(dialog, kPathId, path->c_str());
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                Picker* p = Get(dialog);
                std::string folder =
                    ChosenFolder(GetWindowTextString(GetDlgItem(dialog, kPathId)).GetString());
                // The dialog stays open and focus moves to the field; WM_NEXTDLGCTL with TRUE
                // takes a control handle in wParam.
                if (!p || folder.empty()) {
                    // Not a folder: the user corrects the field.
                    MessageBeep(MB_ICONEXCLAMATION);
                    SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, kPathId), TRUE);
                    return TRUE;
                }
                // The trimmed text is kept as typed; it is not canonicalized.
                p->chosen = folder.c_str();
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}
}  // namespace

BOOL BrowseForFolder(HWND owner, LPCTSTR title, LPCTSTR start, CString& chosen) {
    Picker picker;
    picker.home = HomeFolder();
    // A null start becomes "", which Canonical turns into an empty string, so the home folder is
    // used.
    picker.start = Canonical(start ? start : "");
    if (picker.start.empty())
        picker.start = picker.home;
    // Sizes and positions in the template and its items are dialog units.
    DialogTemplate t{0,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                     0,
                     0,
                     0,
                     236,
                     206,
                     title ? title : "",
                     "MS Sans Serif",
                     8,
                     {}};
    t.items.push_back({WC_TREEVIEW, "", kTreeId, 7, 7, 222, 150,
                       WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_SHOWSELALWAYS,
                       0});
    t.items.push_back({WC_STATIC, "&Folder:", kPathLabelId, 7, 165, 28, 8, WS_VISIBLE | SS_LEFT, 0});
    t.items.push_back(
        {WC_EDIT, "", kPathId, 37, 163, 192, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0});
    t.items.push_back(
        {WC_BUTTON, "OK", IDOK, 125, 185, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0});
    t.items.push_back({WC_BUTTON, "Cancel", IDCANCEL, 179, 185, 50, 14, WS_VISIBLE | WS_TABSTOP, 0});
    INT_PTR r =
        DialogBoxIndirectParam(nullptr, &t, owner ? owner : GetActiveWindow(), PickerProc, (LPARAM)&picker);
    // Cancel, or a dialog that could not be created, returns FALSE and leaves `chosen` unchanged.
    if (r != IDOK)
        return FALSE;
    chosen = picker.chosen;
    return TRUE;
}
