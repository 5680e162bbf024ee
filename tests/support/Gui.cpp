/*
 * Helpers for GUI tests: message pumps, queued mouse clicks, timed steps that drive a modal loop,
 * pixel checks and PNG screenshots. At load it also gives the process its own runtime session
 * folder, removed at exit, and installs a listener that drops any pending quit before each test.
 * ModalSteps reaches its timer callback through one global pointer, so only the most recently
 * constructed or started object gets ticks. Each tick runs at most one step, then advances the
 * driven clock by the 10 ms period so the timer comes due again.
 */
#include "tests/support/Gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/SharedObjects.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"

namespace {
// The timer callback takes no user data, so it finds its object here; the destructor clears it
// only when it still points at that object.
ModalSteps* g_running = nullptr;

// Each test process is a session of its own (other copies' windows, named objects), unless it was
// started inside one: tests running side by side never see each other's windows or instance lists. The
// session and what it made are removed when the process ends.
class TestSession {
public:
    TestSession() {
        // A runtime folder already set means the process runs inside a session; m_dir stays empty,
        // so the destructor removes nothing.
        if (const char* dir = std::getenv("VELTRIN_RUNTIME_DIR"); dir && *dir)
            return;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/veltrin-session-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; when it fails, no session is made and the variable
        // stays unset.
        if (!mkdtemp(pattern.data()))
            return;
        m_dir = pattern;
        setenv("VELTRIN_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    ~TestSession() {
        if (m_dir.empty())
            return;
        // The session's named objects are deleted first, then the folder; errors in the removal
        // are ignored.
        DeleteSessionObjects(m_dir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};
TestSession g_session;

// Every test starts without a quit pending. Destroying an application's main frame posts one, as it
// ends the program; left in this thread's queue it would end the next test's first modal loop at once.
class PendingQuitDrain : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        MSG m;
        while (PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};
// Registered once during static initialisation, before any test starts; gtest owns the listener
// from here on.
const bool g_drainInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PendingQuitDrain);
    return true;
}();
}  // namespace

void Pump(bool translate) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (translate)
            TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void PumpDialog(HWND dialog) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Messages the dialog handles, such as Tab or Return, are neither translated nor
        // dispatched again.
        if (IsDialogMessage(dialog, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void ClickCentre(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    SimulateClick(hwnd, r.right / 2, r.bottom / 2);
}

void ClickDlgItem(HWND dialog, int id) {
    ClickCentre(GetDlgItem(dialog, id));
}

void ClickThenHoldElsewhere(POINT click, POINT held) {
    SetCursorPos(click.x, click.y);
    // The press and release are handled together by Pump; the second press gets no release, so the
    // button stays down.
    PostMouseInput(WM_LBUTTONDOWN, click, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, click, 0);
    Pump();
    SetCursorPos(held.x, held.y);
    PostMouseInput(WM_LBUTTONDOWN, held, MK_LBUTTON);
    Pump();
}

ModalSteps::ModalSteps() {
    g_running = this;
}

ModalSteps::~ModalSteps() {
    // Its timer would otherwise tick on into a later test's steps.
    if (m_timer)
        KillTimer(nullptr, m_timer);
    if (g_running == this)
        g_running = nullptr;
}

void ModalSteps::Start(std::vector<Step> steps, std::function<bool(HWND)> ready) {
    g_running = this;
    m_steps = std::move(steps);
    m_ready = std::move(ready);
    m_next = 0;
    if (m_timer)
        KillTimer(nullptr, m_timer);
    m_timer = SetTimer(nullptr, 0, 10, CALLBACK_Tick);
    // Advancing the driven clock by the timer's period makes its first tick due once the modal
    // loop pumps.
    m_clock.Advance(10);
}

// The timer keeps running; its next tick finds no step left, kills itself and clears m_timer.
void ModalSteps::Stop() {
    m_steps.clear();
    m_ready = nullptr;
    m_next = 0;
}

ModalSteps::Step ModalSteps::ClickItem(int id) {
    return [id](HWND window) { ClickDlgItem(window, id); };
}

ModalSteps::Step ModalSteps::Key(UINT vk) {
    return [vk](HWND) { SimulateKey(vk); };
}

void ModalSteps::CALLBACK_Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ModalSteps* self = g_running;
    // Ends the timer when no object is running or every step has run; m_timer is reset only if
    // this id is that object's own timer.
    if (!self || self->m_next >= self->m_steps.size()) {
        KillTimer(nullptr, id);
        if (self && self->m_timer == id)
            self->m_timer = 0;
        return;
    }
    HWND active = GetActiveWindow();
    // A refused window runs no step, but the clock still advances, so the check repeats on the
    // next tick.
    if (self->m_ready && !self->m_ready(active)) {
        self->m_clock.Advance(10);
        return;
    }
    self->m_steps[self->m_next++](active);
    self->m_clock.Advance(10);  // due again once the step's input is handled
}

bool PixelProbe::Any(const RECT& r, const std::function<bool(COLORREF)>& test) const {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (test(At(x, y)))
                return true;
    return false;
}

bool PixelProbe::Near(COLORREF a, COLORREF b, int tolerance) {
    // Each channel is compared on its own: (100,100,100) against (104,98,100) with tolerance 4
    // passes, and with 3 fails.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool PixelProbe::Dark(COLORREF c, int below) {
    return GetRValue(c) < below && GetGValue(c) < below && GetBValue(c) < below;
}

namespace {
// Where a screenshot of this name goes; the folder is made when missing.
std::string ScreenshotPath(const std::string& name) {
    namespace fs = std::filesystem;
    const char* env = std::getenv("VELTRIN_SCREENSHOT_DIR");
    // Without the variable, the folder is screenshots/ beside the bin folder; a folder that cannot
    // be created is not reported here and shows up as a failed write.
    fs::path dir = env && *env ? fs::path(env) : fs::path(VELTRIN_BIN_DIR).parent_path() / "screenshots";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return (dir / (name + ".png")).string();
}
}  // namespace

std::string WriteScreenshot(HWND topLevel, const std::string& name) {
    cairo_surface_t* surface = GetWindowSurface(topLevel);
    std::string file = ScreenshotPath(name);
    return surface && WriteSurfacePng(surface, file.c_str()) ? file : "";
}

std::string SpacesToUnderscores(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

std::string WriteScreenAreaShot(HDC screen, const RECT& area, const std::string& name) {
    int width = area.right - area.left, height = area.bottom - area.top;
    // A missing DC or an empty or inverted area writes nothing.
    if (!screen || width <= 0 || height <= 0)
        return "";
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // The bitmap is selected out before its DC is deleted, so it can still be read as a surface
    // and then freed.
    SelectObject(mem, old);
    DeleteDC(mem);
    std::string file = ScreenshotPath(name);
    bool written = WriteSurfacePng(GetBitmapSurface(bitmap), file.c_str());
    DeleteObject(bitmap);
    return written ? file : "";
}

ScreenshotOnFailure::~ScreenshotOnFailure() {
    // Only tests that have already failed by the time this object is destroyed leave a screenshot.
    if (!::testing::Test::HasFailure())
        return;
    std::string name = m_name;
    if (name.empty()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        name = test ? std::string(test->test_suite_name()) + "." + test->name() : "failure";
    }
    std::string file = WriteScreenshot(m_hwnd, name);
    std::fprintf(stderr, "screenshot of the failed test: %s\n", file.empty() ? "(none written)" : file.c_str());
}

void RegisterTestWindowClass(const char* name, WNDPROC proc, int colourIndex) {
    WNDCLASS existing{};
    // When the class is already registered, the first call's procedure and colour stay in place.
    if (GetClassInfo(nullptr, name, &existing))
        return;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    // The brush handle is the system colour index plus one, as window classes expect for system
    // colours.
    wc.hbrBackground = (HBRUSH)(INT_PTR)(colourIndex + 1);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}
