/*
 * Keeps each top-level window's state in a map under one mutex, so tests can read back what the
 * window layer sent. Any notice about an unknown window adds an entry through Entry, numbered in
 * order of first mention. Present keeps a private copy of the pixels and folds in only the damaged
 * rectangles, as a screen would. The queries give empty values for unknown windows.
 */
#include "platform/display/HeadlessDisplay.h"

#include <cairo.h>

#include <algorithm>

HeadlessDisplay::HeadlessDisplay(SIZE screen) : m_screen(screen) {}

// Each window owns its pixel copy, so destruction releases every copy still held.
HeadlessDisplay::~HeadlessDisplay() {
    for (auto& [h, w] : m_windows)
        if (w.pixels)
            cairo_surface_destroy(w.pixels);
}

HeadlessDisplay::Window& HeadlessDisplay::Entry(HWND hwnd) {
    auto it = m_windows.find(hwnd);
    if (it != m_windows.end())
        return it->second;
    // m_nextOrder only grows, so each entry's order is unique.
    Window& w = m_windows[hwnd];
    w.order = m_nextOrder++;
    return w;
}

void HeadlessDisplay::WindowCreated(HWND hwnd) {
    // The place and title are read from the window layer before the lock is taken; only the map
    // update runs under it.
    RECT r{};
    GetWindowRect(hwnd, &r);
    CString title = StoredWindowText(hwnd);
    std::lock_guard<std::mutex> g(m_mutex);
    Window& w = Entry(hwnd);
    w.rect = r;
    w.title = (LPCTSTR)title;
}

void HeadlessDisplay::WindowDestroyed(HWND hwnd) {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    if (it->second.pixels)
        cairo_surface_destroy(it->second.pixels);
    m_windows.erase(it);
}

void HeadlessDisplay::WindowShown(HWND hwnd, bool shown) {
    std::lock_guard<std::mutex> g(m_mutex);
    Entry(hwnd).shown = shown;
}

void HeadlessDisplay::WindowMoved(HWND hwnd, const RECT& windowRect) {
    std::lock_guard<std::mutex> g(m_mutex);
    Entry(hwnd).rect = windowRect;
}

void HeadlessDisplay::WindowTextChanged(HWND hwnd, LPCTSTR text) {
    std::lock_guard<std::mutex> g(m_mutex);
    // A null text is kept as the empty title.
    Entry(hwnd).title = text ? text : "";
}

void HeadlessDisplay::Present(HWND hwnd, cairo_surface_t* surface, const std::vector<RECT>& damage) {
    if (!surface)
        return;
    // Flushed so that drawing still pending on the surface is in its data before it is read or
    // copied.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    std::lock_guard<std::mutex> g(m_mutex);
    Window& w = Entry(hwnd);
    // As a screen does, the copy takes the damaged rectangles only: pixels drawn outside them are not
    // shown. A new size starts from a whole copy.
    bool whole = !w.pixels || cairo_image_surface_get_width(w.pixels) != width ||
                 cairo_image_surface_get_height(w.pixels) != height ||
                 cairo_image_surface_get_format(w.pixels) != cairo_image_surface_get_format(surface);
    if (whole) {
        if (w.pixels)
            cairo_surface_destroy(w.pixels);
        w.pixels = cairo_image_surface_create(cairo_image_surface_get_format(surface), width, height);
    }
    cairo_t* cr = cairo_create(w.pixels);
    // SOURCE replaces the copy's pixels, alpha included, instead of blending the new ones over the
    // old.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    if (!whole) {
        for (const RECT& r : damage)
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // An empty damage list leaves an empty clip: the present is counted and recorded, but no
        // pixel changes. Example: at the same 100x50 size, damage {10,10,20,20} copies only that
        // 10x10 square.
        cairo_clip(cr);
    }
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(w.pixels);
    w.damage = damage;
    ++w.presents;
}

std::vector<RECT> HeadlessDisplay::LastDamage(HWND hwnd) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? std::vector<RECT>{} : it->second.damage;
}

bool HeadlessDisplay::SetClipboardText(const std::string& text) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_clipboard = text;
    return true;
}

bool HeadlessDisplay::GetClipboardText(std::string& text) {
    std::lock_guard<std::mutex> g(m_mutex);
    text = m_clipboard;
    return true;
}

void HeadlessDisplay::SetClipboardFromOutside(const std::string& text) {
    // SetClipboardText has let go of the lock before listeners are told, so a listener that reads
    // the clipboard back does not block on it.
    SetClipboardText(text);
    NotifyClipboardListeners();
}

std::vector<HWND> HeadlessDisplay::Windows() const {
    std::lock_guard<std::mutex> g(m_mutex);
    std::vector<std::pair<uint64_t, HWND>> byOrder;
    for (const auto& [h, w] : m_windows)
        byOrder.emplace_back(w.order, h);
    // Orders are unique, so the sort never falls back to comparing handles, and the result is in
    // order of first mention.
    std::sort(byOrder.begin(), byOrder.end());
    std::vector<HWND> out;
    for (const auto& [order, h] : byOrder)
        out.push_back(h);
    return out;
}

bool HeadlessDisplay::IsShown(HWND hwnd) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() && it->second.shown;
}

std::string HeadlessDisplay::Title(HWND hwnd) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? std::string() : it->second.title;
}

RECT HeadlessDisplay::Placement(HWND hwnd) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? RECT{} : it->second.rect;
}

int HeadlessDisplay::PresentCount(HWND hwnd) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? 0 : it->second.presents;
}

COLORREF HeadlessDisplay::PresentedPixel(HWND hwnd, int x, int y) const {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end() || !it->second.pixels)
        return CLR_INVALID;
    return GetSurfacePixel(it->second.pixels, x, y);
}
