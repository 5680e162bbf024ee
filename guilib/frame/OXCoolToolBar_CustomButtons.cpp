// Custom buttons of the cool tool bar: windows hosted in button slots. A registered custom button is a
// command id with a template object and a descriptor; the first bar that hosts it uses the template,
// every further bar a clone. Where the descriptor's flags do not show the window (floating, docked
// horizontally or vertically) a plain button with the descriptor's image stands in its slot.
#include <algorithm>
#include <cstring>
#include <vector>

#include "guilib/frame/OXBlockReader.h"
#include "guilib/frame/OXCoolToolBar.h"
#include "platform/base/Archive.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/frames/FrameWnd.h"

namespace {
// The registration: command ids in registration order, and each id's descriptor (with the template).
struct Registration {
    // Keeps one process-wide registry of custom buttons, each a command id mapped to a descriptor
    // that holds a template object, and places each button's window into a separator slot of a
    // tool bar. RegisterCustomButton fills the registry. InsertCustomButton adds a placeholder
    // slot, gives it the template's window or a clone of it, and records the descriptor in the
    // bar's m_mapCustomButtons under the slot's index. UpdateCustomButton then either sizes the
    // slot to the window or turns it into an image button and hides the window. The
    // OnCustomButton* handlers renumber that map as the control's buttons are inserted, deleted or
    // moved, so each key stays equal to the button index of its slot. Here, ids holds registration
    // order, and a registration index anywhere in the class means a position in it.
    std::vector<UINT> ids;
    // Keyed by command id, so it cannot give registration order; that is what ids is for.
    std::map<UINT, OXCUSTOMBUTTONDESCRIPTOR> table;
};
// A function-local static, so the registry is built on first use and shared by every bar.
Registration& Registered() {
    static Registration registration;
    return registration;
}

// The class a hosted window is created with when the template is given none: double clicks, no
// cursor, brush or icon.
}  // namespace

// The registered flag is only set when RegisterClass succeeds, so a failed registration is tried
// again on the next call. The name is returned either way.
LPCTSTR COXCoolToolBar::CustomButtonWindowClass() {
    static const char* const kName = "OXCustomButtonHost";
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = kName;
        registered = ::RegisterClass(&wc) != 0;
    }
    return kName;
}

namespace {
// Compares case-insensitively; a class name longer than 63 characters is cut to fit the buffer
// before the compare.
bool IsComboBox(HWND window) {
    char name[64] = "";
    ::GetClassName(window, name, (int)sizeof name);
    return CString(name).CompareNoCase("ComboBox") == 0;
}

}  // namespace

// Yields a window only when the descriptor has an object whose window still exists. Callers use
// this as the test for whether a template or clone has been created.
HWND COXCoolToolBar::CustomButtonWindow(const OXCUSTOMBUTTONDESCRIPTOR& descriptor) {
    CWnd* window = descriptor.m_pCBTemplate ? descriptor.m_pCBTemplate->CBGetWindow() : nullptr;
    return window && ::IsWindow(window->m_hWnd) ? window->m_hWnd : nullptr;
}

// A null template returns -1 and changes nothing. The stored copy always takes templateObject and
// id, whatever the descriptor held. Registering an id again replaces its descriptor but keeps its
// position: registering 100, 200 and then 100 again returns 0.
int COXCoolToolBar::RegisterCustomButton(UINT id, COXCustomTBButtonTemplate* templateObject,
                                         const OXCUSTOMBUTTONDESCRIPTOR& descriptor) {
    if (!templateObject)
        return -1;
    Registration& r = Registered();
    OXCUSTOMBUTTONDESCRIPTOR entry = descriptor;
    entry.m_pCBTemplate = templateObject;
    entry.m_nID = (int)id;
    r.table[id] = entry;
    // The table is updated before this lookup, so a repeat registration refreshes the descriptor
    // and then returns its old position.
    int at = FindCustomButton(id);
    if (at >= 0)
        return at;
    r.ids.push_back(id);
    return (int)r.ids.size() - 1;
}

// Only the registry is emptied; entries already hosted in bars, and their objects, are left as
// they are.
void COXCoolToolBar::UnregisterCustomButtons() {
    Registered().ids.clear();
    Registered().table.clear();
}

// A linear search of ids; it returns the registration index or -1.
int COXCoolToolBar::FindCustomButton(UINT id) {
    const std::vector<UINT>& ids = Registered().ids;
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : (int)(it - ids.begin());
}

int COXCoolToolBar::GetRegisteredCustomButtonCount() {
    return (int)Registered().ids.size();
}

// The pointer refers into the map and stays valid until that entry is erased, for example by
// UnregisterCustomButtons.
const OXCUSTOMBUTTONDESCRIPTOR* COXCoolToolBar::GetRegisteredCustomButton(int registrationIndex) {
    Registration& r = Registered();
    if (registrationIndex < 0 || registrationIndex >= (int)r.ids.size())
        return nullptr;
    return &r.table[r.ids[(size_t)registrationIndex]];
}

const OXCUSTOMBUTTONDESCRIPTOR* COXCoolToolBar::GetCustomButton(int index) const {
    auto it = m_mapCustomButtons.find(index);
    return it == m_mapCustomButtons.end() ? nullptr : &it->second;
}

// Matches on the hosted window's control id, not on the descriptor's m_nID; slots without a live
// window are skipped.
int COXCoolToolBar::FindCustomButtonSlot(UINT id) const {
    for (const auto& [index, descriptor] : m_mapCustomButtons)
        if (HWND window = CustomButtonWindow(descriptor); window && (UINT)::GetDlgCtrlID(window) == id)
            return index;
    return -1;
}

// Fails without a bar window, with an index outside 0..count (count appends), or with an unknown
// registration index.
BOOL COXCoolToolBar::InsertCustomButton(int index, int registrationIndex, DWORD style, const RECT* rect,
                                        LPCTSTR className, LPCTSTR windowName) {
    if (!m_hWnd)
        return FALSE;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    int count = ctrl.GetButtonCount();
    Registration& r = Registered();
    if (index < 0 || index > count || registrationIndex < 0 || registrationIndex >= (int)r.ids.size())
        return FALSE;
    UINT id = r.ids[(size_t)registrationIndex];
    OXCUSTOMBUTTONDESCRIPTOR& registered = r.table[id];
    COXCustomTBButtonTemplate* templateObject = registered.m_pCBTemplate;
    if (!templateObject)
        return FALSE;
    // The slot starts as a separator; UpdateCustomButton later sets its iBitmap to the
    // descriptor's width.
    TBBUTTON placeholder{};
    placeholder.iBitmap = -1;
    placeholder.fsStyle = TBSTYLE_SEP;
    placeholder.iString = -1;
    // Redraw is suppressed for the insert, and then the previous value is restored rather than
    // FALSE, so an outer suspension is kept.
    BOOL suspended = m_bSuspendRedraw;
    m_bSuspendRedraw = TRUE;
    // The entry is stored only after this insert. Renumbering by OnCustomButtonInserted therefore
    // shifts the older slots but not the new one.
    BOOL inserted = ctrl.InsertButton(index, &placeholder);
    m_bSuspendRedraw = suspended;
    if (!inserted)
        return FALSE;
    // The template serves the first bar; a bar after it gets a clone.
    COXCustomTBButtonTemplate* object = nullptr;
    // A live template window means another bar already hosts the template, so this bar gets a
    // clone. Otherwise the template's own window is created, with a zero rect and the default host
    // class when none is given.
    if (CustomButtonWindow(registered)) {
        object = templateObject->CBCreateCopy(this);
    } else {
        RECT at = rect ? *rect : RECT{0, 0, 0, 0};
        if (templateObject->CBCreate(id, this, style, at, className ? className : CustomButtonWindowClass(),
                                     windowName ? windowName : ""))
            object = templateObject;
    }
    OXCUSTOMBUTTONDESCRIPTOR entry = registered;
    entry.m_pCBTemplate = object;
    // On failure only a clone is deleted, because the template stays owned by the registry; the
    // placeholder slot is then removed again.
    if (!object || !CustomButtonWindow(entry)) {
        if (object && object != templateObject)
            object->CBDelete();
        m_bSuspendRedraw = TRUE;
        ctrl.DeleteButton(index);
        m_bSuspendRedraw = suspended;
        return FALSE;
    }
    m_mapCustomButtons[index] = entry;
    if (m_bCustomizeMode)
        object->CBSetCustomizeMode(TRUE);
    // The bar is redrawn first so that the slot has its final rectangle before UpdateCustomButton
    // places the window.
    RedrawToolBar(TRUE, TRUE);
    UpdateCustomButton(index);
    return TRUE;
}

// The registry entry takes the new size, flags and image only when its m_nID equals
// descriptor.m_nID. Bars are updated by matching m_nID even when the registry was not.
BOOL COXCoolToolBar::ApplyCustomButtonSettings(int registrationIndex, const OXCUSTOMBUTTONDESCRIPTOR& descriptor) {
    Registration& r = Registered();
    if (registrationIndex < 0 || registrationIndex >= (int)r.ids.size())
        return FALSE;
    UINT id = r.ids[(size_t)registrationIndex];
    OXCUSTOMBUTTONDESCRIPTOR& registered = r.table[id];
    if (registered.m_nID == descriptor.m_nID) {
        registered.m_nWidth = descriptor.m_nWidth;
        registered.m_nHeight = descriptor.m_nHeight;
        registered.m_nFlags = descriptor.m_nFlags;
        registered.m_nImageIndex = descriptor.m_nImageIndex;
    }
    // Only bars in the main frame's control bar list are reached. Without a main frame, the call
    // returns TRUE after the registry update.
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame)
        return TRUE;
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = dynamic_cast<COXCoolToolBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos)));
        if (!bar)
            continue;
        bool changed = false;
        for (auto& [index, entry] : bar->m_mapCustomButtons) {
            if (entry.m_nID != descriptor.m_nID)
                continue;
            entry.m_nWidth = descriptor.m_nWidth;
            entry.m_nHeight = descriptor.m_nHeight;
            entry.m_nFlags = descriptor.m_nFlags;
            entry.m_nImageIndex = descriptor.m_nImageIndex;
            changed = true;
        }
        if (changed)
            bar->RedrawToolBar(TRUE, TRUE);
    }
    return TRUE;
}

// A negative last means up to the bar's final button.
void COXCoolToolBar::UpdateCustomButtons(int first, int last) {
    if (!m_hWnd || m_mapCustomButtons.empty())
        return;
    if (last < 0)
        last = GetToolBarCtrl().GetButtonCount() - 1;
    std::vector<int> indexes;
    for (const auto& entry : m_mapCustomButtons)
        if (entry.first >= first && entry.first <= last)
            indexes.push_back(entry.first);
    for (int index : indexes)
        UpdateCustomButton(index);
}

void COXCoolToolBar::UpdateCustomButton(int index) {
    auto it = m_mapCustomButtons.find(index);
    if (!m_hWnd || it == m_mapCustomButtons.end())
        return;
    const OXCUSTOMBUTTONDESCRIPTOR& descriptor = it->second;
    HWND window = CustomButtonWindow(descriptor);
    if (!window)
        return;
    // A floating bar uses the float flag whatever its orientation; any docked bar that is not
    // horizontal counts as vertical.
    int shownWhere = (m_dwStyle & CBRS_FLOATING)      ? OXCBD_SHOWFLOAT
                     : (m_dwStyle & CBRS_ORIENT_HORZ) ? OXCBD_SHOWHORZ
                                                      : OXCBD_SHOWVERT;
    BOOL shown = (descriptor.m_nFlags & shownWhere) != 0;
    int id = ::GetDlgCtrlID(window);
    TBBUTTON button{};
    if (!GetToolBarCtrl().GetButton(index, &button))
        return;
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE;
    info.idCommand = id;
    // When hidden, the slot becomes an autosize button showing the descriptor's image under the
    // window's control id. The info is only sent when the button differs from that.
    if (!shown) {
        // Its image stands in the slot.
        if (button.idCommand != id || (button.fsStyle & TBSTYLE_SEP) || button.iBitmap != descriptor.m_nImageIndex ||
            !(button.fsStyle & TBSTYLE_AUTOSIZE)) {
            info.fsStyle = (BYTE)(TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE);
            info.iImage = descriptor.m_nImageIndex;
            ::SendMessage(m_hWnd, TB_SETBUTTONINFO, (WPARAM)index, (LPARAM)&info);
        }
        ::ShowWindow(window, SW_HIDE);
        return;
    }
    // When shown, the slot is a separator, and a tool bar separator's iBitmap is its width in
    // pixels.
    if (button.idCommand != id || !(button.fsStyle & TBSTYLE_SEP) || button.iBitmap != descriptor.m_nWidth) {
        info.fsStyle = TBSTYLE_SEP;
        info.iImage = descriptor.m_nWidth;
        ::SendMessage(m_hWnd, TB_SETBUTTONINFO, (WPARAM)index, (LPARAM)&info);
    }
    RECT slot{};
    if (!::SendMessage(m_hWnd, TB_GETITEMRECT, (WPARAM)index, (LPARAM)&slot))
        return;
    // The window is inset 2 pixels on each side. A smaller height is centred vertically: a
    // 30-pixel slot with height 20 gives top = slot.top + 5 and bottom = top + 20.
    RECT place{slot.left + 2, slot.top, slot.right - 2, slot.bottom};
    int slotHeight = slot.bottom - slot.top;
    if (descriptor.m_nHeight > 0 && descriptor.m_nHeight < slotHeight) {
        place.top = slot.top + (slotHeight - descriptor.m_nHeight) / 2;
        place.bottom = place.top + descriptor.m_nHeight;
    }
    // A combo box is moved down by an amount taken from the first button's height: with a first
    // button 26 pixels high, that is (26 - 22) / 2 + 1 = 3.
    if (IsComboBox(window)) {
        RECT first{};
        if (::SendMessage(m_hWnd, TB_GETITEMRECT, 0, (LPARAM)&first))
            ::OffsetRect(&place, 0, (first.bottom - 22) / 2 + 1);
    }
    ::MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 ::IsWindowVisible(m_hWnd));
    ::ShowWindow(window, SW_SHOWNA);
}

// Every key at or after index moves up by one: slots {2, 5} with an insert at 2 become {3, 6}. A
// new map is built because changing keys in place would collide.
void COXCoolToolBar::OnCustomButtonInserted(int index) {
    std::map<int, OXCUSTOMBUTTONDESCRIPTOR> moved;
    for (auto& [at, descriptor] : m_mapCustomButtons)
        moved[at >= index ? at + 1 : at] = descriptor;
    m_mapCustomButtons.swap(moved);
}

// The slot's object is destroyed with CBDelete whether it is a clone or the template itself.
// Higher keys then move down: {2, 5} after deleting 2 become {4}.
void COXCoolToolBar::OnCustomButtonDeleted(int index) {
    auto it = m_mapCustomButtons.find(index);
    if (it != m_mapCustomButtons.end()) {
        COXCustomTBButtonTemplate* object = it->second.m_pCBTemplate;
        m_mapCustomButtons.erase(it);
        if (object)
            object->CBDelete();
    }
    std::map<int, OXCUSTOMBUTTONDESCRIPTOR> moved;
    for (auto& [at, descriptor] : m_mapCustomButtons)
        moved[at > index ? at - 1 : at] = descriptor;
    m_mapCustomButtons.swap(moved);
}

// Mirrors a control move. From 1 to 4 with slots {1, 3, 4}, they become 4, 2 and 3. From 4 to 1
// with slots {1, 4}, they become 2 and 1.
void COXCoolToolBar::OnCustomButtonMoved(int from, int to) {
    if (from == to)
        return;
    std::map<int, OXCUSTOMBUTTONDESCRIPTOR> moved;
    int low = std::min(from, to), high = std::max(from, to);
    int step = from < to ? -1 : 1;  // the buttons between shift towards `from`
    for (auto& [at, descriptor] : m_mapCustomButtons) {
        if (at == from)
            moved[to] = descriptor;
        else if (at > low && at < high)
            moved[at + step] = descriptor;
        else if (at == to)
            moved[at + step] = descriptor;
        else
            moved[at] = descriptor;
    }
    m_mapCustomButtons.swap(moved);
    // Only the windows between the two positions changed slots, so only they are placed again.
    UpdateCustomButtons(low, high);
}
