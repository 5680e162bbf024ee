/*
 * CDialog loads a dialog template by id and runs it either modeless (Create, CreateIndirect) or
 * modal (DoModal). Creation is bracketed by the window-creation hook, so the object is attached to
 * its handle before AfxDlgProc sees WM_INITDIALOG. AfxDlgProc then calls OnInitDialog and centres
 * the dialog if it did not move itself. DoModal disables the owners, shows the dialog and runs the
 * modal loop, then hides the dialog, re-enables and activates the owner, and destroys it. OK and
 * Cancel route through EndDialog, which stops both the framework loop and the system dialog.
 */
#include "platform/framework/window/Dialog.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR AfxDlgProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    // Only WM_INITDIALOG is handled here; FALSE for every other message leaves it to default
    // dialog processing, while the object's handlers run through the window procedure that the
    // creation hook installed.
    if (msg != WM_INITDIALOG)
        return FALSE;
    auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    // Without an attached object, TRUE still lets the system give focus to the first control.
    if (!dlg)
        return TRUE;
    // The rectangle taken before OnInitDialog is how a move made by the handler is detected
    // afterwards.
    RECT before{};
    ::GetWindowRect(hwnd, &before);
    BOOL result = dlg->OnInitDialog();
    // A hidden top-level dialog that did not place itself while it started opens centred on its owner
    // (DS_CENTER has placed it on the work area already).
    RECT after{};
    // The handler may have ended and destroyed the dialog, so the handle is checked before reading
    // its rectangle again.
    if (::IsWindow(hwnd) && ::GetWindowRect(hwnd, &after) && EqualRect(&before, &after)) {
        DWORD style = (DWORD)::GetWindowLongPtr(hwnd, GWL_STYLE);
        if (!(style & (WS_CHILD | WS_VISIBLE | DS_CENTER)))
            dlg->CenterWindow();
    }
    return result;
}

// The help id defaults to the template id.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_nIDTemplate(templateId), m_pParentWnd(parent) {}

// Fails without a template; a null parent keeps the stored one rather than clearing it.
BOOL CDialog::CreateIndirect(const DialogTemplate* tmpl, CWnd* parent) {
    if (!tmpl)
        return FALSE;
    if (parent)
        m_pParentWnd = parent;
    AfxHookWindowCreate(this);
    HWND h = CreateDialogIndirectParam(nullptr, tmpl, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr,
                                       AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!h) {
        // The hook may already have attached a handle whose creation then failed; detaching drops
        // the stale map entry.
        if (m_hWnd && !::IsWindow(m_hWnd))
            Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    // A nonzero help id from the constructor is kept; only a zero one takes the template id.
    if (!m_nIDHelp)
        m_nIDHelp = templateId;
    return CreateIndirect(FindDialogTemplate(templateId), parent);
}

// Returns -1 when the template is missing or creation fails, otherwise whatever result was
// recorded while the dialog ran.
INT_PTR CDialog::DoModal() {
    const DialogTemplate* tmpl = FindDialogTemplate(m_nIDTemplate);
    if (!tmpl)
        return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The owners are disabled before the dialog exists, so input cannot reach them while it opens.
    const user::ModalOwners owners = user::ModalOwners::Disable(parent ? parent->m_hWnd : nullptr);
    HWND ownerTop = owners.top;
    m_pParentWnd = parent;
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateIndirect(tmpl, parent)) {
        // A dialog ended during creation has this flag cleared and is never shown.
        if (m_nFlags & WF_CONTINUEMODAL) {
            ShowWindow(SW_SHOWNORMAL);
            RunModalLoop();
        }
        // Hiding before the owners are re-enabled and activated hands activation back to the owner
        // instead of another window when the dialog is destroyed.
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    owners.Enable();
    if (ownerTop && ::IsWindow(ownerTop))
        ::SetActiveWindow(ownerTop);
    DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::OnInitDialog() {
    // Pushes member data into the controls; TRUE asks the system to set the default focus.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL save) {
    return AfxRunDataExchange(this, save, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CDialog::OnOK() {
    // Failed validation leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    // Either modal flag means the framework's loop must be told to stop as well as the system
    // dialog.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Key messages for the dialog or any descendant get dialog keyboard navigation; everything
    // else returns FALSE for normal dispatch.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return ::IsDialogMessage(m_hWnd, msg);
    return FALSE;
}
