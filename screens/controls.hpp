#pragma once
// What the menu screens' controls share: the press feedback of a tap and
// the captions they are lettered with.
#include <string>

#include "engine/display.hpp"
#include "engine/display_factory.hpp"
#include "engine/input.hpp"

namespace bp {

// The press of a menu control. A touch that begins takes the touch focus
// and, when `grow` is above 0, scales the control to it; a touch that ends
// or is cancelled releases the focus and scales the control back to 1
// (when it grew). Returns true only when a touch ends on the control it
// began on: the caller acts then. `toFront` brings the control to the
// front of its group as the touch begins.
bool pressEnded(eng::Input& input, const eng::TouchEvent& e, float grow, bool toFront = false);

// A caption centred at (x, y), in a colour, embossed or plain.
std::shared_ptr<eng::Text> caption(eng::Display& display, eng::Group* parent, const std::string& text, float x,
                                   float y, const std::string& font, float size, eng::Color colour,
                                   bool embossed = true);

}  // namespace bp
