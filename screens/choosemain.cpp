#include "screens/choosemain.hpp"

#include "app/game.hpp"

namespace bp {

void ChooseMain::show() {
    free();
    shown_ = true;
}

void ChooseMain::free() {
    tracked_.cancelAll(game_.engine.timeline);
    shown_ = false;
}

}  // namespace bp
