#include "screens/levelchoose.hpp"

#include "app/game.hpp"

namespace bp {

void LevelChoose::show(const std::string&, int, const std::string&) { free(); }

void LevelChoose::free() { tracked_.cancelAll(game_.engine.timeline); }

}  // namespace bp
