// The print protocol of a view and its standard print command.
#include "platform/base/MessageBox.h"
#include "platform/framework/docview/PrintInfo.h"
#include "platform/framework/docview/View.h"
#include "platform/framework/gdi/DC.h"
#include "platform/framework/window/AfxRes.h"

BOOL CView::OnPreparePrinting(CPrintInfo*) {
    return TRUE;
}

// Sets the dialog's range to every page the view declared and leaves a printer DC in m_pd.hDC, or
// returns FALSE so the caller prints nothing. A minimum above the maximum raises the maximum: 3
// and 1 become 3 and 3.
BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info)
        return FALSE;
    CWinApp* app = AfxGetApp();
    CPrintDialog* pd = info->m_pPD;
    if (pd->m_pd.nMinPage > pd->m_pd.nMaxPage)
        pd->m_pd.nMaxPage = pd->m_pd.nMinPage;
    // The dialog offers the pages the view has.
    pd->m_pd.nFromPage = pd->m_pd.nMinPage;
    pd->m_pd.nToPage = pd->m_pd.nMaxPage;
    if (info->m_bPreview || info->m_bDirect) {
        // The application's printer without a dialog.
        if (app) {
            if (!app->GetPrinterDeviceDefaults(&pd->m_pd))
                return FALSE;
        } else if (!pd->GetDefaults()) {
            return FALSE;
        }
        // Preview and direct printing need a DC too; when the defaults brought none, one is made
        // from them.
        if (!pd->m_pd.hDC && !pd->CreatePrinterDC())
            return FALSE;
    } else {
        pd->m_pd.hwndOwner = m_hWnd;
        // PD_RETURNDC makes the dialog return the chosen printer's DC; cancelling, or getting no
        // DC, ends preparation.
        pd->m_pd.Flags |= PD_RETURNDC;
        INT_PTR result = app ? app->DoPrintDialog(pd) : pd->DoModal();
        if (result != IDOK || !pd->m_pd.hDC)
            return FALSE;
    }
    info->m_nNumPreviewPages = 1;
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// While the maximum stays at 0xFFFF, only page 1 keeps m_bContinuePrinting set, so OnFilePrint
// stops before page 2; a view that sets its maximum to 5 prints up to page 5.
void CView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // A view that does not know its page count prints one page.
    if (info && dc && dc->IsPrinting())
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

void CView::OnPrint(CDC* dc, CPrintInfo*) {
    if (dc)
        OnDraw(dc->m_hDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Runs the print protocol in order: OnPreparePrinting, OnBeginPrinting, then OnPrepareDC,
// StartPage, OnPrint and EndPage for each page, and finally OnEndPrinting, which is called even
// when StartDoc fails.
void CView::OnFilePrint() {
    CPrintInfo info;
    info.m_bDirect = m_nCommandRouted == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&info))
        return;
    HDC hdc = info.m_pPD->m_pd.hDC;
    if (!hdc)
        return;  // prepared without a printer: nothing to print on
    CDC dc;
    dc.Attach(hdc);
    // Clearing the field keeps ~CPrintInfo from deleting this DC a second time; it is deleted at
    // the end of this function.
    info.m_pPD->m_pd.hDC = nullptr;  // the DC is this printout's now
    dc.m_bPrinting = TRUE;

    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFO doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;

    OnBeginPrinting(&dc, &info);
    int job = ::StartDoc(dc.m_hDC, &doc);
    bool failed = job <= 0;
    if (!failed) {
        info.m_nJobNumber = job;
        UINT from = info.GetFromPage(), to = info.GetToPage();
        for (UINT page = from; page <= to && info.m_bContinuePrinting; ++page) {
            info.m_nCurPage = page;
            OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            // The device's page size is turned into logical units after OnPrepareDC, so the
            // rectangle follows the mapping mode the view set.
            info.m_rectDraw = RECT{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
            ::DPtoLP(dc.m_hDC, reinterpret_cast<POINT*>(&info.m_rectDraw), 2);
            if (::StartPage(dc.m_hDC) <= 0) {
                failed = true;
                break;
            }
            OnPrint(&dc, &info);
            if (::EndPage(dc.m_hDC) <= 0) {
                failed = true;
                break;
            }
            if (page == 0xFFFF)
                break;
        }
        // A user abort drops the job quietly; a failed page also aborts it, and the failure is
        // reported below.
        if (failed || info.m_bUserAbort)
            ::AbortDoc(dc.m_hDC);
        else if (::EndDoc(dc.m_hDC) <= 0) {
            // The printer did not take the document; it is kept where the user can find it.
            CString text;
            text.Format("The document could not be handed to the printer.\nIt was saved as %s.",
                        GetPrinterDocumentPath(dc.m_hDC).GetString());
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            failed = false;  // told already
        }
    }
    OnEndPrinting(&dc, &info);
    // The message covers a failed StartDoc or page, but not a user abort or the EndDoc case, which
    // was reported already.
    if (job <= 0 || failed)
        AfxMessageBox("Failed to start print job.", MB_OK | MB_ICONEXCLAMATION);
    ::DeleteDC(dc.Detach());
}
