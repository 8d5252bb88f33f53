// How the desktop knows the game's window: its class is the menu entry's
// StartupWMClass (so docks and Alt+Tab group the window with the entry) and
// it carries the game's icon. Read back from the X server the window is on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files.hpp"
#include "engine/sdl/sdl_window.hpp"
#include "tests/support/headless.hpp"

// Last: X11's headers define macros (None, Success) that the game's names would meet.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* kAppId = "example.quorvane.Brindlepop";

TEST(WindowLook, TheWindowHasTheMenuEntrysClassAndTheGamesIcon) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The menu entry names the class the window is to carry.
    const auto entry = eng::Files::readPath(testing_support::assetsDir() + "/../desktop/" + kAppId + ".desktop");
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find(std::string("\nStartupWMClass=") + kAppId + "\n"), std::string::npos);

    auto window = eng::makeSdlWindow("Brindlepop", 200, 300, "", {kAppId, testing_support::assetsDir() + "/images/appicon.png"});
    ASSERT_TRUE(window);
    SDL_Window* sdl = nullptr;
    for (Uint32 id = 1; id < 10000 && !sdl; ++id) sdl = SDL_GetWindowFromID(id);
    ASSERT_TRUE(sdl);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info)) << SDL_GetError();
    if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not on X11";
    Display* x = info.info.x11.display;
    const ::Window w = info.info.x11.window;

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(x, w, &hint), 0);
    EXPECT_STREQ(hint.res_class, kAppId);
    XFree(hint.res_name);
    XFree(hint.res_class);

    const Atom iconAtom = XInternAtom(x, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, w, iconAtom, 0, 1 << 16, False, XA_CARDINAL, &type, &format, &items, &after, &data),
              Success);
    // Width, height, then a pixel for each: the 64 by 64 icon.
    EXPECT_GE(items, 2u + 64u * 64u);
    if (data) XFree(data);
    window.reset();
}

}  // namespace
