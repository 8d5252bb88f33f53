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
// touch with its own non-zero id. Positions are output pixels. Escape,
// Backspace and the device back key report "back"; F1 and the menu keys
// report "menu"; key repeats are dropped. Losing focus with the button held
// cancels touch 0.
std::unique_ptr<Window> makeSdlWindow(const std::string& title, int width, int height);

}  // namespace eng
