// Hints: the quiet-spell delay and the pulse that shows a possible move.
// Placeholder until hints and reshuffles come: nothing is shown yet.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::stophint() {}

void Level::starthint() {}

}  // namespace bp
