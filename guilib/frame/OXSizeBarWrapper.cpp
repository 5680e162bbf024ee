/*
 * Hosts a sizing bar's content in a child window that covers the bar's client area and passes the
 * bar's behaviour through. Create registers the window class if needed, creates the window with
 * the bar's title, and starts it with a WM_NCACTIVATE. WindowProc lets the bar in m_pBar answer
 * hit tests and left clicks, turns mouse activation into WM_OX_ACTIVATEDOCKEDCHILD, and sends
 * close requests on to the docked child. On destroy it hands the view back to the bar.
 */
#include "guilib/frame/OXSizeBarWrapper.h"

#include "guilib/frame/OXMDIChildWndSizeDock.h"
#include "guilib/frame/OXSizeViewBar.h"
#include "platform/framework/docview/View.h"

IMPLEMENT_DYNAMIC(COXSizeBarWrapper, CWnd)

void COXSizeBarWrapper::Create() {
    WNDCLASS wc{};
    // The class is registered only on the first call; later calls find it and skip registration.
    if (!::GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        ::RegisterClass(&wc);
    }
    RECT client;
    ::GetClientRect(m_pBar->m_hWnd, &client);
    // The child gets the bar's current client rectangle. A failed creation throws a memory
    // exception instead of returning.
    if (!CreateEx(0, kClassName, GetWindowTextString(m_pBar->m_hWnd), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                  client, m_pBar, 0))
        AfxThrowMemoryException();
    ::SendMessage(m_hWnd, WM_NCACTIVATE, TRUE, 0);
}

LRESULT COXSizeBarWrapper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: {
            LRESULT hit = CWnd::WindowProc(message, wParam, lParam);
            // Client and caption areas take the bar's own hit-test answer, so the bar's caption
            // behaviour works over the wrapper. Border results stay the wrapper's.
            if (hit == HTCLIENT || hit == HTCAPTION)
                return ::SendMessage(m_pBar->m_hWnd, WM_NCHITTEST, wParam, lParam);
            return hit;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The point arrives in wrapper client coordinates and is remapped to the bar's. With
            // the wrapper's client origin 20 px below the bar's, (5,5) becomes (5,25).
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::MapWindowPoints(m_hWnd, m_pBar->m_hWnd, &p, 1);
            return ::SendMessage(m_pBar->m_hWnd, message, wParam, MAKELPARAM(p.x, p.y));
        }
        case WM_PARENTNOTIFY:
            // A press anywhere in the docked child makes it the active one.
            if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN ||
                LOWORD(wParam) == WM_MBUTTONDOWN)
                ::SendMessage(m_pBar->m_hWnd, WM_OX_ACTIVATEDOCKEDCHILD, TRUE, 2);
            break;
        case WM_MOUSEACTIVATE: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            // Only a click that actually activates marks the docked child active; clicks answered
            // with no-activate do not.
            if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT)
                ::SendMessage(m_pBar->m_hWnd, WM_OX_ACTIVATEDOCKEDCHILD, TRUE, 2);
            return r;
        }
        case WM_CLOSE:
            // Closing stands for closing the docked child, whose close asks the document once.
            if (m_pBar->m_pChildWnd && ::IsWindow(m_pBar->m_pChildWnd->m_hWnd))
                ::SendMessage(m_pBar->m_pChildWnd->m_hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_NCACTIVATE:
            // While another MDI child is active, an activating WM_NCACTIVATE returns 0 and skips
            // the default handling.
            if (wParam && m_pBar->m_pChildWnd && m_pBar->m_pChildWnd->GetActiveMDIChild() != m_pBar->m_pChildWnd)
                return 0;
            break;
        case WM_DESTROY:
            // The flag is set before the view is reparented, because reparenting happens while
            // this window is going away.
            m_bDestroying = TRUE;
            // The view stays with the bar.
            if (m_pView && ::IsWindow(m_pView->m_hWnd) && ::GetParent(m_pView->m_hWnd) == m_hWnd &&
                !m_pBar->IsFloating() && m_pBar->m_hWnd)
                ::SetParent(m_pView->m_hWnd, m_pBar->m_hWnd);
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
