// The level's device keys and the way into the pause panel.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::keypress() {
    auto& in = game.engine.input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    // While a level is shown the back and menu keys are always consumed, so
    // the platform's own back action never ends the app mid-level. Only a
    // level in play opens the panel: not one paused, reshuffling or ended.
    keyListener_ = in.addKeyListener([this](const eng::KeyEvent& e) {
        if (e.keyName != "back" && e.keyName != "menu") return false;
        if (e.phase == eng::KeyEvent::Phase::Up && status.status == "playing") openoptions();
        return true;
    });
}

void Level::openoptions() {
    const eng::GroupPtr& g = flow.boxes.settings;
    game.leveloptions.show(g && g->numChildren() > 0 ? g->child(0) : nullptr);
}

}  // namespace bp
