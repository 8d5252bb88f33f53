// The heads-up display, the level intro and the level clock.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::buildhud() {
    // The boxes (level, score, time, moves and the objectives) come with the
    // heads-up display; the group they go in exists from the start.
}

void Level::showintro() {
    // Until the intro popup exists, play starts as soon as the board is built.
    startplay();
}

void Level::startplay() {
    Windmill& w = game.gameconfig.returnwindmill();
    if (w.timer) game.engine.timeline.pause(w.timer);
}

void Level::refreshPulpBox() {}

void Level::pausetime() {}

void Level::resumetime() {}

}  // namespace bp
