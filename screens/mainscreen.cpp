#include "screens/mainscreen.hpp"

#include "app/game.hpp"

namespace bp {

eng::GroupPtr MainScreen::getLogoGroup() {
    if (!logo_) logo_ = game_.engine.display.newGroup();
    return logo_;
}

void MainScreen::show() {
    free();
    // The menu's buttons come with the menu itself; for now it keeps the
    // backdrop and the logos on screen, with the windmill turning.
    getLogoGroup()->isVisible = true;
    // The menu always has its music, even when it is switched off for levels.
    game_.keysound.ambienceOn();
    Windmill& w = game_.gameconfig.returnwindmill();
    if (w.timer) game_.engine.timeline.resume(w.timer);
    shown_ = true;
}

void MainScreen::free() {
    tracked_.cancelAll(game_.engine.timeline);
    shown_ = false;
}

}  // namespace bp
