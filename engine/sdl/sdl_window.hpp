#pragma once
// The desktop window: a resizable, high-DPI aware SDL window whose renderer
// (accelerated with vsync, else software) backs an SdlGraphics. The header
// holds no SDL types.
#include <memory>
#include <string>

#include "engine/window.hpp"

namespace eng {

// Returns nullptr (and logs) when no display is available or the window or
// its renderer cannot be made.
//
// Events: the left mouse button is touch 0 (mouse events that SDL makes up
// from fingers are dropped, the fingers report themselves); each finger is a
// touch with its own non-zero id. Positions are output pixels. Keys report
// the game's names (sdlKeyName); key repeats are dropped. Losing focus with the button held
// cancels touch 0.
//
// width 0 takes the size (and full-screen state) kept in stateFile from the
// last run, else 480x720; the window's state goes back to stateFile when the
// window closes ("" keeps nothing). Game controllers, the window's focus and
// the keys' names are sdl_devices.hpp's.
// How the desktop knows the window: its class (the menu entry's
// StartupWMClass, so docks and Alt+Tab group it with the entry; a class set
// in SDL_VIDEO_X11_WMCLASS wins) and the icon shown for it (a PNG; none
// when empty or unreadable).
struct WindowLook {
    std::string appClass;
    std::string iconFile;
};
//
// The kept size and place are fitted to the display the window opens on; a
// window closed maximised opens maximised.
std::unique_ptr<Window> makeSdlWindow(const std::string& title, int width, int height,
                                      const std::string& stateFile = "", const WindowLook& look = {});

}  // namespace eng
