#pragma once
// What the desktop window hears besides the mouse and fingers: the keyboard's
// keys by the game's names, game controllers (plugged in before or while the
// game runs), the window going to the background, and the window's size and
// full-screen state, kept in a small file between runs.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/window.hpp"

namespace eng {

// The game's name for a key ("back", "menu", "left", "enter", "tab",
// "backtab", ...), or nullptr for a key the game does not use.
const char* sdlKeyName(const SDL_Keysym& key);

// The window's placement as kept between runs.
struct WindowState {
    int width = 0, height = 0;  // window units; 0 when never saved
    bool placed = false;        // x and y hold the top-left corner of the window's inside
    int x = 0, y = 0;
    bool fullscreen = false, maximized = false;
};

// A rectangle of the desktop, in window units.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};
// Room kept above a window for its title bar, which the window's own size leaves out.
constexpr int kTitleBarRoom = 32;
// A kept size and place fitted to the usable part of a display: a window too
// big for it shrinks, keeping its shape, until it and its title bar fit; a
// place that would leave any of it off the display moves it on; with no
// place kept it is centred.
ScreenRect fitWindow(const WindowState& kept, const ScreenRect& usable);
// Reads a saved state; a missing or damaged file gives the defaults.
WindowState loadWindowState(const std::string& file);
bool saveWindowState(const std::string& file, const WindowState& state);

class SdlDevices {
public:
    // stateFile: where the window's size, place, full-screen and maximised
    // states are saved when this ends; "" keeps nothing.
    SdlDevices(SDL_Window* window, std::string stateFile);
    ~SdlDevices();
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    // Looks at every event before the window does; true when the event was
    // this object's alone (a controller's), with what it means in `out`.
    bool translate(const SDL_Event& e, std::vector<PlatformEvent>& out);

private:
    void keyEvent(const char* name, bool down, std::vector<PlatformEvent>& out);
    void axis(const SDL_ControllerAxisEvent& a, std::vector<PlatformEvent>& out);
    void remember();

    SDL_Window* window_;
    std::string stateFile_;
    WindowState state_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // The arrow a stick is held towards, per controller and axis pair, so
    // that holding it is one step (as a d-pad press is).
    std::map<std::pair<SDL_JoystickID, int>, const char*> stick_;
};

}  // namespace eng
