/*
 * Draws a PrintEngine script on a printer or in print preview through a hidden view attached to
 * the main frame. CreateHidden makes the view with a document of its own. Print sends that view a
 * print command and destroys it; CreateAndPreview starts the framework's preview and runs a
 * message loop until the preview view's destructor clears _bPreviewOpen. During a job the
 * framework calls OnPreparePrinting and OnBeginPrinting, which loads the fonts, then OnPrepareDC
 * and OnPrint for each page. OnPrint asks the script for the page, loads it once and draws its
 * objects in MM_HIENGLISH units.
 */
#include "app/print/PrintEngineImpl.h"

#include <algorithm>
#include <utility>

#include "app/WaitDlg.h"
#include "app/print/PrintEngine.h"
#include "controls/model/PrinterDef.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Sync.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/window/AfxRes.h"
#include "res/veltrin/resource_print.h"

// Nonzero while a preview view exists; CreateAndPreview's loop runs while it is set.
int _bPreviewOpen = 0;

namespace {
constexpr UINT kPrintViewId = 59649;
// In MM_HIENGLISH one logical unit is a thousandth of an inch.
constexpr double kUnitsPerInch = 1000.0;  // MM_HIENGLISH
constexpr ULONGLONG kPrintoutWaitAfter = 250;  // milliseconds of printing before the wait dialog shows
// The live preview view, which ClosePreview sends its close command to.
CMyPreviewView* g_pPreview = nullptr;

// Frees the device blocks placed in the dialog data and nulls the handles, so they are not freed
// twice.
void FreeBlocks(PRINTDLG& pd) {
    for (HGLOBAL* block : {&pd.hDevNames, &pd.hDevMode})
        if (*block) {
            GlobalFree(*block);
            *block = nullptr;
        }
}

// Inches to logical units, e.g. 1.25 gives 1250; fractions of a unit are truncated.
int X(double inches) {
    return (int)(inches * kUnitsPerInch);
}
// Negated because y grows upward in MM_HIENGLISH, so a point 2 inches down the page is at -2000.
int Y(double inches) {
    return -(int)(inches * kUnitsPerInch);
}
}  // namespace

IMPLEMENT_DYNCREATE(CDumDocument, CDocument)
IMPLEMENT_DYNCREATE(PrintEngineImpl, CView)
IMPLEMENT_DYNCREATE(CMyPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(PrintEngineImpl, CView)
ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnPrintCommand)
END_MESSAGE_MAP()

PrintEngineImpl::PrintEngineImpl() {
    // 333 thousandths of an inch, about 24 points; used wherever a text's font is DEFAULT or not
    // found.
    m_Font.CreateFont(333, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, "New Times Roman");
}

PrintEngineImpl::~PrintEngineImpl() {
    // The wait dialog goes first; the view detaches from its document before deleting it, because
    // that document does not delete itself.
    m_pWait.reset();
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    delete m_pDumDoc;
}

PrintEngineImpl* PrintEngineImpl::CreateHidden(PrintEngine* script, const CPrinterDef* printer) {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // A main frame with a window is required, because the view is its child.
    if (!script || !frame || !frame->m_hWnd)
        return nullptr;
    auto* view = new PrintEngineImpl;
    view->m_pDumDoc = new CDumDocument;
    view->m_pDumDoc->m_bAutoDelete = FALSE;  // the view deletes it
    view->m_pScript = script;
    view->m_pPrinter = printer;
    view->m_pShownFrame = frame;
    CCreateContext context;
    // Passing the document in the create context attaches the view to it.
    context.m_pCurrentDoc = view->m_pDumDoc;
    if (!view->Create(nullptr, "Preview", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 0, 0}, frame, kPrintViewId,
                      &context))
        return nullptr;  // a view whose creation failed has deleted itself
    return view;
}

void PrintEngineImpl::Print(PrintEngine* script, const CPrinterDef* printer, BOOL direct) {
    if (PrintEngineImpl* view = CreateHidden(script, printer)) {
        // SendMessage returns only after the whole print job, so the view is destroyed afterwards.
        view->SendMessage(WM_COMMAND, direct ? ID_FILE_PRINT_DIRECT : ID_FILE_PRINT);
        view->DestroyWindow();
    }
}

void PrintEngineImpl::ClosePreview() {
    if (_bPreviewOpen && g_pPreview && g_pPreview->m_hWnd)
        g_pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
}

namespace {
// The frame the preview maximised, restored when the preview ends.
HWND g_frameMaximisedForPreview = nullptr;

void RestoreFrameAfterPreview(CFrameWnd*) {
    // The handle is cleared first, so a second call does nothing; the frame is restored only while
    // it is still maximised.
    HWND frame = std::exchange(g_frameMaximisedForPreview, nullptr);
    if (frame && ::IsWindow(frame) && ::IsZoomed(frame))
        ::ShowWindow(frame, SW_RESTORE);
}
}  // namespace

BOOL PrintEngineImpl::CreateAndPreview(PrintEngine* script, const CPrinterDef* printer, BOOL maximiseFrame) {
    PrintEngineImpl* view = CreateHidden(script, printer);
    if (!view)
        return FALSE;
    // The handle is kept because the view may be gone when the loop ends, which IsWindow checks.
    HWND viewWnd = view->m_hWnd;

    auto* state = new CPrintPreviewState;
    CWnd* main = AfxGetMainWnd();
    // A frame that is already maximised is left alone and not restored afterwards.
    if (maximiseFrame && main && main->m_hWnd && !main->IsZoomed()) {
        main->ShowWindow(SW_SHOWMAXIMIZED);
        g_frameMaximisedForPreview = main->m_hWnd;
        state->lpfnCloseProc = RestoreFrameAfterPreview;
    }
    if (!view->DoPrintPreview(IDD_PRINT_PREVIEW_BAR, view, RUNTIME_CLASS(CMyPreviewView), state)) {
        RestoreFrameAfterPreview(nullptr);
        ::MessageBeep(MB_ICONEXCLAMATION);
        CString text = AfxLoadString(AFX_IDP_COMMAND_FAILURE);
        AfxMessageBox(text.IsEmpty() ? CString("Command failed.") : text, MB_OK | MB_ICONEXCLAMATION);
        // On failure the state is deleted here.
        delete state;
        view->DestroyWindow();
        return FALSE;
    }

    // The preview's own loop: idle work while nothing waits, then every waiting message, until the
    // preview closes. A quit closes the preview and is posted again for the program's loop.
    CWinThread* thread = AfxGetThread();
    LONG idleCount = 0;
    while (_bPreviewOpen) {
        MSG msg;
        // While OnIdle asks for more idle work, the loop goes round again without waiting;
        // otherwise GetMessage blocks until a message comes.
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && thread && thread->OnIdle(idleCount++))
            continue;
        // GetMessage answers zero for WM_QUIT.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ClosePreview();
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (!thread || !thread->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // Each message starts the idle count over.
        idleCount = 0;
    }
    if (::IsWindow(viewWnd))
        view->DestroyWindow();
    return TRUE;
}

BOOL PrintEngineImpl::OnPreparePrinting(CPrintInfo* info) {
    // A printout has every page: the ones the preview did not lay out are laid out now (a Cancel prints
    // nothing). A preview lays them out as it shows them; until the last is known the count is open.
    if (m_pScript && !info->m_bPreview && !m_pScript->LayOutAll())
        return FALSE;
    // Without a script the count is taken as known, with no pages.
    const BOOL known = !m_pScript || m_pScript->IsComplete();
    int pages = m_pScript ? m_pScript->GetPageCount() : 0;
    info->SetMinPage(1);
    // The dialog's page numbers stop at 0xFFFF, which also stands for a count not known yet.
    info->SetMaxPage(!known ? 0xFFFF : (UINT)std::clamp(pages, 1, 0xFFFF));
    // The print dialog offers the report's own pages.
    info->m_pPD->m_pd.nFromPage = (WORD)info->GetMinPage();
    info->m_pPD->m_pd.nToPage = (WORD)info->GetMaxPage();
    // Without a stored printer, the framework's own printer setup is used.
    if (!m_pPrinter || m_pPrinter->m_devNames.empty())
        return DoPreparePrinting(info);

    // The report's own printer: its paper and orientation are the ones the layout was made for.
    PRINTDLG& pd = info->m_pPD->m_pd;
    m_pPrinter->CopyToGlobal(pd.hDevNames, pd.hDevMode);
    BOOL ok;
    // Preview and direct printing use the stored printer without asking; any other printout shows
    // the print dialog.
    if (info->m_bPreview || info->m_bDirect) {
        ok = info->m_pPD->CreatePrinterDC() != nullptr;
    } else {
        pd.hwndOwner = m_hWnd;
        pd.Flags |= PD_RETURNDC;
        // Success needs both OK and a device context.
        ok = info->m_pPD->DoModal() == IDOK && pd.hDC;
    }
    // The blocks are freed whether or not the printer could be used.
    FreeBlocks(pd);
    if (ok)
        info->m_nNumPreviewPages = 1;
    return ok;
}

// Printing continues only while the script has the current page, laying it out on demand; this is
// how the job ends when the page count is still open at 0xFFFF.
void PrintEngineImpl::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    if (info && dc && dc->IsPrinting())
        info->m_bContinuePrinting = m_pScript && m_pScript->HasPage((int)info->m_nCurPage);
}

void PrintEngineImpl::OnBeginPrinting(CDC*, CPrintInfo*) {
    // Page 0 is never loaded, so the first OnPrint always loads its page.
    m_nPageLoaded = 0;
    m_bLastPage = FALSE;
    m_pWait.reset();
    m_bGo = TRUE;
    // Start time of the job; the wait dialog appears only after kPrintoutWaitAfter.
    m_printStart = ::GetTickCount64();
    if (m_pScript)
        m_pScript->LoadFonts();
}

void PrintEngineImpl::OnPrint(CDC* dc, CPrintInfo* info) {
    if (!m_pScript || !dc)
        return;
    if (!m_pScript->HasPage((int)info->m_nCurPage)) {
        m_bLastPage = TRUE;
        info->m_bContinuePrinting = FALSE;
        return;
    }
    if (!info->m_bPreview) {
        // A printout that takes long shows its progress; Cancel drops the document.
        const int pages = m_pScript->GetPageCount();
        // For example, page 3 of 10 reached after 400 ms shows the dialog; a one-page printout
        // never does. The dialog gets m_bGo's address.
        if (!m_pWait && pages > 1 && ::GetTickCount64() - m_printStart >= kPrintoutWaitAfter) {
            m_pWait = std::make_unique<CWaitDlg>(&m_bGo, pages, AfxGetMainWnd());
            m_pWait->SetMessageText("Printing...");
        }
        if (m_pWait)
            m_pWait->SetProgress((int)info->m_nCurPage);
        // A cleared m_bGo or a cancelled dialog aborts the job before the page is drawn.
        if (!m_bGo || (m_pWait && m_pWait->IsCancelled())) {
            info->m_bUserAbort = TRUE;
            info->m_bContinuePrinting = FALSE;
            return;
        }
    }
    m_pDC = dc;
    // Mapping mode, background mode and font are restored after the page, so the framework gets
    // the device context back as it was.
    int saved = dc->SaveDC();
    dc->SetMapMode(MM_HIENGLISH);
    dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, m_Font.GetSafeHandle());
    // A page is reloaded only when it changes, so a preview repaint of the same page reuses the
    // loaded objects.
    if ((int)info->m_nCurPage != m_nPageLoaded) {
        m_pScript->LoadPage((int)info->m_nCurPage);
        m_nPageLoaded = (int)info->m_nCurPage;
    }
    DrawPage(dc);
    ::SelectObject(dc->m_hDC, oldFont);
    dc->RestoreDC(saved);
    m_pDC = nullptr;
}

void PrintEngineImpl::OnEndPrinting(CDC*, CPrintInfo*) {
    m_pWait.reset();
}

void PrintEngineImpl::DrawPage(CDC* dc) {
    HDC hdc = dc->m_hDC;
    // "DEFAULT" and unknown names both fall back to the view's font.
    auto fontFor = [this](const CString& name) -> HGDIOBJ {
        CFont* font = name == "DEFAULT" ? nullptr : m_pScript->FindFont(name);
        return font ? font->GetSafeHandle() : m_Font.GetSafeHandle();
    };
    // The old alignment is kept and restored after the page.
    m_nOldAlign = ::SetTextAlign(hdc, TA_LEFT | TA_TOP);
    for (POSITION pos = m_pScript->m_Script.GetHeadPosition(); pos;) {
        const auto* o = static_cast<const PrintObject*>(m_pScript->m_Script.GetNext(pos));
        switch (o->m_nType) {
            case PrintObject::kText: {
                ::SelectObject(hdc, fontFor(o->m_csFont));
                static const UINT aligns[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
                // Other values keep the previous alignment, so such a text uses whatever the last
                // aligned text set.
                if (o->m_nValue >= 1 && o->m_nValue <= 3)
                    ::SetTextAlign(hdc, aligns[o->m_nValue - 1] | TA_TOP);
                ::TextOut(hdc, X(o->m_dX1), Y(o->m_dY1), o->m_csText, o->m_csText.GetLength());
                break;
            }
            case PrintObject::kTextRect: {
                ::SelectObject(hdc, fontFor(o->m_csFont));
                // Clipped to its cell: a long text neither runs into the next column nor below its row.
                RECT rc{X(o->m_dX1), Y(o->m_dY1), X(o->m_dX2), Y(o->m_dY2)};
                ::DrawText(hdc, o->m_csText, o->m_csText.GetLength(), &rc, DT_WORDBREAK | DT_NOPREFIX);
                break;
            }
            case PrintObject::kRect: {
                // The null brush makes Rectangle draw only the outline.
                HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
                HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
                ::Rectangle(hdc, X(o->m_dX1), Y(o->m_dY1), X(o->m_dX2), Y(o->m_dY2));
                ::SelectObject(hdc, oldPen);
                ::SelectObject(hdc, oldBrush);
                break;
            }
            case PrintObject::kFillRect: {
                RECT rc{X(o->m_dX1), Y(o->m_dY1), X(o->m_dX2), Y(o->m_dY2)};
                // A brush is made and deleted for each rectangle; FillRect uses it without
                // selecting it.
                HBRUSH brush = ::CreateSolidBrush(RGB(0xD7, 0xD7, 0xD7));
                ::FillRect(hdc, &rc, brush);
                ::DeleteObject(brush);
                break;
            }
            case PrintObject::kLine: {
                HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
                ::MoveToEx(hdc, X(o->m_dX1), Y(o->m_dY1), nullptr);
                ::LineTo(hdc, X(o->m_dX2), Y(o->m_dY2));
                ::SelectObject(hdc, oldPen);
                break;
            }
            default:
                break;  // bitmaps and unknown objects are not drawn
        }
    }
    ::SetTextAlign(hdc, m_nOldAlign);
}

CMyPreviewView::CMyPreviewView() {
    // The preview loop in CreateAndPreview runs from here until the destructor clears the flag.
    _bPreviewOpen = 1;
    g_pPreview = this;
}

CMyPreviewView::~CMyPreviewView() {
    _bPreviewOpen = 0;
    // Cleared only when it still points to this view.
    if (g_pPreview == this)
        g_pPreview = nullptr;
}

void CMyPreviewView::OnPreviewPrint() {
    // The preview goes first; then the print view prints the script through the print dialog.
    HWND printView = m_pPrintView ? m_pPrintView->m_hWnd : nullptr;
    OnPreviewClose();  // this view is deleted from here on
    if (printView && ::IsWindow(printView))
        ::SendMessage(printView, WM_COMMAND, ID_FILE_PRINT, 0);
}
