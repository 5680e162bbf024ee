// Veltrin under Xvfb with a system tray started after it: the customize manager's tray icon docks into
// the tray, shows its tooltip when the pointer rests on it, opens its menu on a right click, and goes
// when the program ends.
#include <gtest/gtest.h>

#include <map>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace tray_icon_xvfb_test {

using namespace veltrin_xvfb;

namespace {
class TrayIconXvfb : public VeltrinXvfb {
protected:
    void TearDown() override {
        VeltrinXvfb::TearDown();
        tray.Stop();
    }
    // The program's tray icon window (named by its tooltip) once it is viewable, or "".
    std::string WaitForIcon(int seconds = 30) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        do {
            std::stringstream ids(x.Run({"xdotool", "search", "--onlyvisible", "--name", "^Tooltip$"}));
            for (std::string id; std::getline(ids, id);)
                if (x.Run({"xprop", "-id", id, "WM_CLASS"}).find("\"veltrin\"") != std::string::npos)
                    return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return {};
    }
    // The windows from `id` up to the root, by `xwininfo -tree`'s parent lines (ids as decimals).
    std::vector<unsigned long> Ancestors(const std::string& id) {
        std::vector<unsigned long> chain;
        std::string at = id;
        for (int depth = 0; depth < 16; ++depth) {
            std::string info = x.Run({"xwininfo", "-tree", "-id", at});
            size_t p = info.find("Parent window id: ");
            if (p == std::string::npos)
                break;
            unsigned long parent = std::stoul(info.substr(p + 18), nullptr, 16);
            if (info.find("(the root window)", p) < info.find('\n', p))
                break;
            chain.push_back(parent);
            at = std::to_string(parent);
        }
        return chain;
    }
    Child tray;
};

// The icon's most common opaque colour.
COLORREF IconColour() {
    cairo_surface_t* s = user::IconSurface(LoadIconResource(IDR_VELTRINTYPE));
    std::map<COLORREF, int> count;
    for (int y = 0; s && y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            ++count[GetSurfacePixel(s, x, y)];
    COLORREF best = CLR_INVALID;
    for (auto [colour, n] : count)
        if (best == CLR_INVALID || n > count[best])
            best = colour;
    return best;
}
}  // namespace

TEST_F(TrayIconXvfb, TheIconDocksInTheTrayWithItsTooltipAndItsMenu) {
    ASSERT_FALSE(FindOnPath("trayer").empty()) << "trayer is missing; scripts/setup installs it";
    // Without a tray the program runs as ever and no icon window shows; a tray started later gets the icon.
    ASSERT_TRUE(StartMain()) << "no main window";
    EXPECT_TRUE(x.Run({"xdotool", "search", "--onlyvisible", "--name", "^Tooltip$"}).empty());
    std::vector<char*> envp = Envp(x.env);
    ASSERT_TRUE(Spawn(tray,
                      {FindOnPath("trayer"), "--edge", "bottom", "--align", "right", "--widthtype", "request",
                       "--height", "24", "--transparent", "false", "--expand", "false"},
                      envp.data(), -1, -1, {}));

    // Docked: the icon's window lies inside the tray's, painted with the icon.
    const std::string icon = WaitForIcon();
    ASSERT_FALSE(icon.empty()) << "no tray icon shows";
    std::string trayIds = x.Run({"xdotool", "search", "--onlyvisible", "--class", "trayer"});
    ASSERT_FALSE(trayIds.empty()) << "the tray does not show";
    std::vector<unsigned long> chain = Ancestors(icon);
    bool inTray = false;
    std::stringstream ids(trayIds);
    for (std::string id; std::getline(ids, id);)
        inTray |= std::find(chain.begin(), chain.end(), std::stoul(id)) != chain.end();
    EXPECT_TRUE(inTray) << "the icon window is not embedded in the tray";
    Geometry g = WindowGeometry(x, icon);
    ASSERT_GT(g.width, 8);
    ASSERT_GT(g.height, 8);
    const RECT iconRect{g.x, g.y, g.x + g.width, g.y + g.height};
    const COLORREF colour = IconColour();
    int painted = 0;
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        if (!screen.Grab(x, tmp / "screen.xwd"))
            continue;
        painted = 0;
        for (COLORREF c : Pixels(screen, iconRect))
            painted += std::abs(GetRValue(c) - GetRValue(colour)) +
                           std::abs(GetGValue(c) - GetGValue(colour)) +
                           std::abs(GetBValue(c) - GetBValue(colour)) <=
                       24;
        if (painted * 4 >= g.width * g.height / 4)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    screen.Save("veltrin_tray_icon.png");
    EXPECT_GE(painted * 4, g.width * g.height / 4) << "the icon's colour covers " << painted << " pixels";

    // The pointer resting on the icon shows its tooltip next to it.
    const POINT centre = Centre(iconRect);
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(centre.x), std::to_string(centre.y)});
    const RECT near{centre.x - 300, centre.y - 60, centre.x + 300, centre.y + 60};
    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "Tooltip"), near))) << "no tooltip";

    // A right click reaches the icon's callback, which opens the first popup of the frame's menu at the
    // pointer; its commands go to the main window.
    Click(centre, "3");
    const RECT menuArea{centre.x - 400, centre.y - 400, centre.x + 400, centre.y + 400};
    RECT entry = WaitForText(Glyphs(guiFont, "P&rint Setup..."), menuArea, 15);
    ASSERT_TRUE(Found(entry)) << "the tray menu does not open";
    screen.Save("veltrin_tray_menu.png");
    EXPECT_TRUE(Found(Glyphs(guiFont, "E&xit").FindIn(screen, menuArea))) << "not the File menu";
    Click(Centre(entry));
    std::string setup = WaitForWindow("^Print Setup$", 15);
    ASSERT_FALSE(setup.empty()) << "the menu's command does not reach the frame";
    Activate(setup);
    Keys({"Escape"});
    ASSERT_TRUE(WaitGone("^Print Setup$"));

    // Closing the program takes the icon out of the tray.
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_NE(WaitForExit(), -1) << "the program does not end";
    EXPECT_TRUE(x.Run({"xdotool", "search", "--name", "^Tooltip$"}).empty()) << "the icon stays";
}

}  // namespace tray_icon_xvfb_test
