#include "app/game.hpp"

#include <cstdlib>

#include "engine/log.hpp"

namespace bp {

Game::Game(eng::Engine& e, const eng::Options& o)
    : engine(e), options(o), gameconfig(*this), keysound(*this), levels(*this), mainscreen(*this), level(*this),
      startup(*this) {
    engine.setDumpProvider([this] {
        nlohmann::json j = level.dump();
        j["screen"] = level.getlevelstatus().status.empty() ? (mainscreen.shown() ? "mainscreen" : "splash") : "level";
        return j;
    });
}

Game::~Game() { level.free(); }

bool Game::start() {
    // The game's own options: --level MODE POSITION.
    std::string mode;
    int position = 0;
    for (size_t i = 0; i < options.rest.size(); ++i) {
        if (options.rest[i] == "--level") {
            if (i + 2 >= options.rest.size()) {
                eng::logLine("--level takes MODE POSITION");
                return false;
            }
            mode = options.rest[i + 1];
            position = std::atoi(options.rest[i + 2].c_str());
            i += 2;
        } else {
            eng::logLine("unknown option " + options.rest[i]);
            return false;
        }
    }
    if (!mode.empty()) {
        startup.main(true);
        return level.jumpstart(mode, position);
    }
    startup.main();
    return true;
}

}  // namespace bp
