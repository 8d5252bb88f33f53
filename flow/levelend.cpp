// The end-of-move check. Placeholder until the level end comes: a move that
// comes to rest only earns its praise, and the level never ends.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::checklevelend() {
    if (status.status == "playing") praise();
}

}  // namespace bp
