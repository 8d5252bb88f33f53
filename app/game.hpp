#pragma once
// The game's context object: it owns every module and the engine handle they
// share. Modules reach each other through it, never through globals, so a
// test can build a fresh game on a headless engine.
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/options.hpp"

namespace bp {

class Game {
public:
    Game(eng::Engine& engine, const eng::Options& options);
    eng::Engine& engine;
    const eng::Options options;

    // Builds the first screen. False when the command line asks for something
    // that cannot be done (an unknown option, say).
    bool start();
};

}  // namespace bp
