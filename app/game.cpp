#include "app/game.hpp"

#include "engine/log.hpp"

namespace bp {

Game::Game(eng::Engine& e, const eng::Options& o) : engine(e), options(o) {}

bool Game::start() {
    if (!options.rest.empty()) {
        eng::logLine("unknown option " + options.rest.front());
        return false;
    }
    // Until the splash and menus land: the backdrop and the title.
    auto& d = engine.display;
    d.newImage(nullptr, "bg2.jpg", 360, 570)->x = 160;
    d.stage()->child(0)->y = 240;
    auto title = d.newImage(nullptr, "title.png", 200, 146);
    title->x = 160;
    title->y = 200;
    return true;
}

}  // namespace bp
