#pragma once
// What the game's controls share, on the menus, the level and its panels
// alike: the press feedback of a tap, the captions they are lettered with,
// and the outside links that need a connection first.
#include <string>

#include "engine/catalog.hpp"
#include "engine/display.hpp"
#include "engine/display_factory.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"
#include "engine/timeline.hpp"

namespace bp {

class Game;

// The press of a control. A touch that begins takes the touch focus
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

// The dimming layer a modal panel lies on: it covers the screen, takes the
// touches that miss the panel (so nothing under it is pressed), and fades
// in to `alpha` over `ms`, its tween kept in `transitions`.
std::shared_ptr<eng::Shape> dimmingLayer(eng::Display& display, eng::Timeline& timeline, eng::TrackedList& transitions,
                                        eng::Group* parent, float alpha, double ms);

// Opens `url` once the connection test answers yes; otherwise a notification
// with `offline` as its text and one "OK" button. `offline` is the English
// text (marked with eng::N_), shown in the player's language.
void openlink(Game& game, const std::string& url, const char* offline);
// The game's store page: the store's own popup where the game runs as a
// Nook app, else the rate link; offline, a notification with `offline`.
void openratelink(Game& game,
                  const char* offline = eng::N_("Internet connectivity is required to Rate and Review App"));

}  // namespace bp
