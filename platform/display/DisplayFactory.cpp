/*
 * Picks a display backend by name from the environment and installs it. Both Init functions go
 * through DisplayNameFromEnvironment, CreateDisplay and Install. InitDisplayFromEnvironment falls
 * back to headless, while InitShowingDisplayFromEnvironment reports a failure instead.
 */
#include "platform/display/DisplayFactory.h"

#include <cstdio>
#include <cstdlib>

#include "platform/display/HeadlessDisplay.h"
#include "platform/display/SdlDisplay.h"
#include "platform/display/X11TrayArea.h"

namespace {
// An unset variable and an empty one both count as not set.
bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

std::string DisplayNameFromEnvironment() {
    std::string fallback = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") ? "sdl" : "headless";
    const char* asked = std::getenv("VELTRIN_DISPLAY");
    if (!asked || !*asked)
        return fallback;
    std::string name = asked;
    if (name == "headless" || name == "sdl")
        return name;
    // Example: VELTRIN_DISPLAY=gl prints this line and returns headless or sdl, as the desktop
    // variables decide.
    std::fprintf(stderr, "VELTRIN_DISPLAY=%s is not a display (headless or sdl); using %s\n", asked,
                 fallback.c_str());
    return fallback;
}

std::shared_ptr<DisplayBackend> CreateDisplay(const std::string& name, std::string* error) {
    if (name == "headless")
        return std::make_shared<HeadlessDisplay>();
    if (name == "sdl")
        return SdlDisplay::Open(error);
    if (error)
        *error = "no display is called \"" + name + "\"";
    return nullptr;
}

namespace {
// Sets the backend. Only sdl with an X display (DISPLAY set) also gets a tray area; sdl on Wayland
// alone gets none.
void Install(const std::shared_ptr<DisplayBackend>& display) {
    SetDisplayBackend(display);
    // A desktop shows the notification icons in its system tray.
    if (std::string(display->Name()) == "sdl" && IsSet("DISPLAY"))
        SetNotifyIconArea(CreateX11TrayArea());
}
}  // namespace

std::string InitDisplayFromEnvironment() {
    std::string name = DisplayNameFromEnvironment();
    std::string error;
    std::shared_ptr<DisplayBackend> display = CreateDisplay(name, &error);
    if (!display) {
        std::fprintf(stderr, "The %s display cannot start (%s); running without showing windows\n",
                     name.c_str(), error.c_str());
        display = std::make_shared<HeadlessDisplay>();
    }
    Install(display);
    return display->Name();
}

bool InitShowingDisplayFromEnvironment(std::string* error) {
    const std::string name = DisplayNameFromEnvironment();
    const char* asked = std::getenv("VELTRIN_DISPLAY");
    std::string reason;
    std::shared_ptr<DisplayBackend> display;
    // A headless name counts only when VELTRIN_DISPLAY is exactly "headless". Reached as the
    // fallback (no desktop, or an unknown value such as "gl"), it is refused with this reason.
    if (name == "headless" && !(asked && name == asked))
        reason = "DISPLAY is not set";
    else
        display = CreateDisplay(name, &reason);
    if (!display) {
        // SdlDisplay::Open gives the same reason when no desktop variable is set, so the hint
        // covers both cases.
        if (error)
            *error = "no display to show the windows on: " + reason +
                     (reason == "DISPLAY is not set" ? " (an X display is needed)" : "");
        return false;
    }
    Install(display);
    return true;
}
