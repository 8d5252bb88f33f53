// Counters of the heads-up display that the board refreshes during play.
// Placeholders until the heads-up boxes exist.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

// The "Moves Left" box shows current.movesleft.
void Level::refreshMovesBox() {}

// The "Star Candy" box shows "1 of 1" once the star candy has gone off.
void Level::refreshStarBox() {}

}  // namespace bp
