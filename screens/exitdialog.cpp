#include "screens/exitdialog.hpp"

#include "app/game.hpp"

namespace bp {

void ExitDialog::show() { free(); }

void ExitDialog::out() { free(); }

void ExitDialog::free() { tracked_.cancelAll(game_.engine.timeline); }

}  // namespace bp
