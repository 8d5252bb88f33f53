#include "screens/choosemain.hpp"

#include "app/game.hpp"

namespace bp {

void ChooseMain::show() { free(); }

void ChooseMain::free() { tracked_.cancelAll(game_.engine.timeline); }

}  // namespace bp
