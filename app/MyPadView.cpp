/*
 * A sizable control bar that holds a tab container of pages: "Output" is a plain window made in
 * OnCreate at index 0, and every later page is an edit view added by name with AddPad. A
 * name-keyed map of heap entries records the pages added by name, so FindPad, RemovePad and
 * GetPadNames go through it, while the container shows pages, activates them and holds their text.
 * Create registers the bar's window class before the base bar is made. OnCreate then builds the
 * container over the client area, and OnSize keeps it covering the bar.
 */
#include "app/MyPadView.h"

#include <mutex>

#include "app/MyEditView.h"
#include "guilib/frame/OXTabViewContainer.h"

IMPLEMENT_DYNAMIC(CMyPadView, COXSizeControlBar)

BEGIN_MESSAGE_MAP(CMyPadView, COXSizeControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr UINT kContainerId = 59648;
constexpr COLORREF kOutputTextColour = 0xFF0000;  // blue
const char* const kBarClass = "VeltrinPadBar";
}  // namespace

// The map owns the entries AddPad allocated, so each one is deleted before the map is emptied.
void CMapStrToPadView::RemoveAllEntries() {
    POSITION pos = GetStartPosition();
    while (pos) {
        CString key;
        PadViewEntry* entry = nullptr;
        GetNextAssoc(pos, key, entry);
        delete entry;
    }
    RemoveAll();
}

CMyPadView::CMyPadView() : COXSizeControlBar(0x214), m_pContainer(std::make_unique<COXTabViewContainer>()) {}

CMyPadView::~CMyPadView() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CMyPadView::Create(CWnd* parent, LPCTSTR title, UINT id) {
    if (!parent)
        return FALSE;
    // The class is registered on the first Create only; later pads reuse it.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kBarClass;
        ::RegisterClass(&wc);
    });
    return COXSizeControlBar::Create(kBarClass, title,
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | CBRS_BOTTOM,
                                     CFrameWnd::rectDefault, parent, id);
}

int CMyPadView::OnCreate(LPCREATESTRUCT cs) {
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    RECT inside;
    GetClientRect(&inside);
    // The container starts at the bar's full client size, and OnSize keeps it that size.
    if (!m_pContainer->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, inside, this, kContainerId))
        return -1;
    // The history page "Output".
    if (!m_wndOutput.CreateEx(0, AfxWndClassName(), nullptr, WS_CHILD, RECT{0, 0, 0, 0}, m_pContainer.get(), 0) ||
        !m_pContainer->InsertPage(0, &m_wndOutput, "Output"))
        return -1;
    m_clrOutputText = kOutputTextColour;
    m_pContainer->SetActivePage(0);
    return 0;
}

void CMyPadView::OnSize(UINT, int cx, int cy) {
    // Skipped until the container has a window, and while the bar is collapsed to zero width or
    // height.
    if (m_pContainer->m_hWnd && cx > 0 && cy > 0) {
        RECT inside;
        GetClientRect(&inside);
        ::MoveWindow(m_pContainer->m_hWnd, inside.left, inside.top, inside.right - inside.left,
                     inside.bottom - inside.top, TRUE);
    }
}

BOOL CMyPadView::OnEraseBkgnd(HDC) {
    return TRUE;  // the container covers the bar
}

// ---- Pages ----------------------------------------------------------------------------------------

int CMyPadView::AddPad(LPCTSTR name) {
    // A null name or one already added returns 0 and adds no page; a page that cannot be made
    // returns -1.
    if (!name || FindPad(name))
        return 0;
    // Pad pages belong to no document: one made on a report's document would die with that report.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMyEditView);
    context.m_pCurrentDoc = nullptr;
    if (!m_pContainer->m_hWnd || !m_pContainer->AddViewPage(RUNTIME_CLASS(CMyEditView), &context, name))
        return -1;
    // The container's index for the new page, looked up by its title, is what the caller receives.
    int index = m_pContainer->FindPageIndexByTitle(name);
    m_pContainer->SetActivePage(index);
    auto* entry = new PadViewEntry;
    entry->m_csName = name;
    // The entry's number is the count of entries before it: the third pad added gets 2. It is not
    // the container index, since "Output" sits at 0, and removals leave the other numbers as they
    // are.
    entry->m_nIndex = (int)m_mapPads.GetCount();
    m_mapPads.SetAt(name, entry);
    return index;
}

BOOL CMyPadView::FindPad(LPCTSTR name, PadViewEntry** entry) const {
    PadViewEntry* found = nullptr;
    if (!name || !m_mapPads.Lookup(name, found))
        return FALSE;
    if (entry)
        *entry = found;
    return TRUE;
}

std::vector<CString> CMyPadView::GetPadNames() const {
    std::vector<CString> names;
    for (POSITION pos = m_mapPads.GetStartPosition(); pos;) {
        CString name;
        PadViewEntry* entry = nullptr;
        m_mapPads.GetNextAssoc(pos, name, entry);
        names.push_back(name);
    }
    return names;
}

int CMyPadView::ActivatePage(LPCTSTR name) {
    if (!name || !m_pContainer->m_hWnd)
        return -1;
    int index = m_pContainer->FindPageIndexByTitle(name);
    if (index < 0)
        return -1;
    // The page is shown, but the keys stay where they are: a pass writes its report's page while its wait
    // dialog stands and its list is to take the keys next, and a floating pad whose page took the focus
    // would become the active window in the list's place.
    if (index != m_pContainer->GetActivePageIndex()) {
        // The focus is taken before switching pages and restored afterwards when the switch moved
        // it elsewhere.
        const HWND focus = ::GetFocus();
        m_pContainer->SetActivePage(index);
        if (focus && ::IsWindow(focus) && ::GetFocus() != focus)
            ::SetFocus(focus);
    }
    return index;
}

BOOL CMyPadView::RemovePad(LPCTSTR name) {
    if (!FindPad(name))
        return FALSE;
    // The page's container index is looked up by its title. If no page has that title or the
    // delete fails, the map entry stays and the result is FALSE.
    int index = ActivatePage(name);
    if (index < 0 || !m_pContainer->DeletePage(index, TRUE))
        return FALSE;
    PadViewEntry* entry = nullptr;
    if (m_mapPads.Lookup(name, entry)) {
        delete entry;
        m_mapPads.RemoveKey(name);
    }
    return TRUE;
}

BOOL CMyPadView::ClearPad(LPCTSTR name) {
    return SetPadText(name, "");
}

BOOL CMyPadView::ActivatePad(LPCTSTR name) {
    return ActivatePage(name) >= 0;
}

BOOL CMyPadView::SetPadText(LPCTSTR name, LPCTSTR text) {
    int index = ActivatePage(name);
    if (index < 0)
        return FALSE;
    // Writing text goes through ActivatePage, so the written page is also the one shown, and the
    // focus stays where it was.
    CWnd* page = m_pContainer->GetPage(index);
    ::SetWindowText(page->m_hWnd, text ? text : "");
    return TRUE;
}

CString CMyPadView::GetActivePadText() const {
    CWnd* page = m_pContainer->GetActivePage();
    CString text;
    if (page)
        page->GetWindowText(text);
    return text;
}

CString CMyPadView::GetActivePadSelection() const {
    CWnd* page = m_pContainer->GetActivePage();
    if (!page)
        return CString();
    // EM_GETSEL gives character offsets. For start 4 and end 9 the result is the five characters
    // from offset 4. An empty selection, or one starting past the text, gives an empty string.
    DWORD start = 0, end = 0;
    ::SendMessage(page->m_hWnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    CString text;
    page->GetWindowText(text);
    if (end <= start || (int)start >= text.GetLength())
        return CString();
    return text.Mid((int)start, (int)(end - start));
}

CString CMyPadView::GetActivePadName() const {
    // The title of whichever page is active, which may be "Output" even though that page has no
    // map entry.
    return m_pContainer->GetPageTitle(m_pContainer->GetActivePageIndex());
}

BOOL CMyPadView::SaveState(LPCTSTR section) {
    return m_pContainer->SaveState(section);
}

BOOL CMyPadView::LoadState(LPCTSTR section) {
    return m_pContainer->LoadState(section);
}
