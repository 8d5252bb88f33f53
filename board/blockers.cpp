// Crates, icings and bees hit by removals next to them. Placeholder until
// blockers come: a hit blocker keeps its "x" mark and goes like a candy.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::hitblocker(int i) { (void)i; }

}  // namespace bp
