// The level's device keys.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::keypress() {
    auto& in = game.engine.input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    // While a level is shown the back and menu keys are always consumed, so
    // the platform's own back action never ends the app mid-level. Opening the
    // pause panel on the key going up comes with the pause panel.
    keyListener_ = in.addKeyListener([](const eng::KeyEvent& e) {
        return e.keyName == "back" || e.keyName == "menu";
    });
}

}  // namespace bp
