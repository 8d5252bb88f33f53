// Praise banners and voices. Placeholder until scoring and banners come.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::praise(const std::string& reason) { (void)reason; }

}  // namespace bp
