#pragma once
// What the level's buttons and the pause panel share: how a control takes a
// press, and the outside links that need a connection first.
#include <string>

#include "engine/display.hpp"
#include "engine/input.hpp"

namespace bp {

class Game;

// One step of a press on a control: on "began" it takes the touch focus and
// grows to 1.2; on "ended" it lets go and returns to 1. True only on the end
// of a touch that began on the control: the moment it acts.
bool pressended(eng::Input& input, const eng::TouchEvent& e);

// Opens `url` once the connection test answers yes; otherwise a notification
// with `offline` as its text and one "OK" button.
void openlink(Game& game, const std::string& url, const std::string& offline);
// The game's store page: the store's own popup where the game runs as a
// Nook app, else the rate link; offline, a notification with `offline`.
void openratelink(Game& game,
                  const std::string& offline = "Internet connectivity is required to Rate and Review App");

}  // namespace bp
