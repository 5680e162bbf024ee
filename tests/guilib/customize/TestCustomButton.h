// A custom button for tests: it hosts an edit window, keeps an integer as its state, counts its live
// objects, and its clones delete themselves when released.
#pragma once

#include "guilib/frame/OXBlockReader.h"
#include "guilib/frame/OXCoolToolBar.h"
#include "platform/base/Archive.h"

namespace custom_button_test {
class TestCustomButton : public COXCustomTBButtonTemplate {
public:
    // Counts every live object, clones and originals alike, so tests can check that clones are
    // freed.
    explicit TestCustomButton(bool clone = false) : m_clone(clone) { ++s_alive; }
    ~TestCustomButton() override {
        --s_alive;
        if (m_window.m_hWnd)
            m_window.DestroyWindow();
    }
    CWnd* CBGetWindow() override { return m_window.m_hWnd ? &m_window : nullptr; }
    BOOL CBCreate(UINT id, COXCoolToolBar* bar, DWORD style, const RECT& rect, LPCTSTR, LPCTSTR name) override {
        return m_window.Create("Edit", name, style, rect, bar, id);
    }
    COXCustomTBButtonTemplate* CBCreateCopy(CWnd* bar) override {
        auto* copy = new TestCustomButton(true);
        copy->state = state;
        // The copy's edit window takes the same control id, on the bar it is given.
        UINT id = (UINT)::GetDlgCtrlID(m_window.m_hWnd);
        // On failure the copy is deleted, which also takes it off s_alive, and nullptr is
        // returned.
        if (!copy->m_window.Create("Edit", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, bar, id)) {
            delete copy;
            return nullptr;
        }
        return copy;
    }
    // A clone deletes itself and returns without touching its members; an original only loses its
    // window and stays owned by whoever made it.
    void CBDelete() override {
        ++released;
        if (m_clone) {
            delete this;
            return;
        }
        if (m_window.m_hWnd)
            m_window.DestroyWindow();
    }
    void CBSetCustomizeMode(BOOL on) override { customizing = on; }
    BOOL CBReleaseOnStateLoad() override { return FALSE; }
    void CBSaveState(CArchive& ar) override { ar << (int32_t)state; }
    // Reads one 32-bit value; if the block runs short, it returns FALSE and state keeps its old
    // value.
    BOOL CBLoadState(OXBlockReader& in) override {
        int32_t value;
        if (!in.Int(value))
            return FALSE;
        state = value;
        return TRUE;
    }

    int released = 0;
    BOOL customizing = FALSE;
    int32_t state = 0;
    static inline int s_alive = 0;

private:
    bool m_clone;
    CWnd m_window;
};

}  // namespace custom_button_test
