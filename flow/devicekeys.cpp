// The level's device keys (back and menu), the pause when the window goes to
// the background, and the way into the pause panel.
#include "app/game.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "flow/keyboard.hpp"
#include "flow/leveloptions.hpp"

namespace bp {

void LevelFlow::keypress() {
    auto& in = game.engine.input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    // While a level is shown the back and menu keys are always consumed, so
    // the platform's own back action never ends the app mid-level. Only a
    // level in play opens the panel: not one paused, reshuffling or ended.
    keyListener_ = in.addKeyListener([this](const eng::KeyEvent& e) {
        if (e.keyName != "back" && e.keyName != "menu") return game.keyboard.boardkey(e);
        if (e.phase != eng::KeyEvent::Phase::Up) return true;
        // Back closes what is open: the pause panel resumes, an end popup
        // goes to the level screen; in play both keys open the panel.
        const bool back = e.keyName == "back";
        if (game.leveloptions.shown()) {
            if (back) game.leveloptions.back();
        } else if (level.status.status == Status::Playing) {
            openoptions();
        } else if (back) {
            endpopupback();
        }
        return true;
    });
    game.keyboard.start();
    // The clock must not run while nobody can see the board: a timed level
    // in play pauses when the window loses the focus or is minimised.
    if (suspendListener_) in.removeSuspendListener(suspendListener_);
    suspendListener_ = in.addSuspendListener([this] {
        if (level.status.status == Status::Playing && level.status.hastimer && !game.leveloptions.shown()) openoptions();
    });
}

void LevelFlow::dropkeys() {
    auto& in = game.engine.input;
    if (keyListener_) in.removeKeyListener(keyListener_);
    if (suspendListener_) in.removeSuspendListener(suspendListener_);
    keyListener_ = suspendListener_ = 0;
    game.keyboard.stop();
}

void LevelFlow::openoptions() {
    const eng::GroupPtr& g = state.boxes.settings;
    game.leveloptions.show(g && g->numChildren() > 0 ? g->child(0) : nullptr);
}

}  // namespace bp
