// The desktop entry point: parse the command line, build the engine on this
// machine's backends, start the game and run the frame loop.
#include <cstdio>

#include "app/game.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/sdl/platform.hpp"

int main(int argc, char** argv) {
    eng::Options options = eng::parseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "brindlepop: %s\n", options.error.c_str());
        return 2;
    }
    auto engine = eng::makeEngine(options, "Brindlepop");
    if (!engine) return 1;
    if (!options.scriptFile.empty()) {
        auto text = eng::Files::readPath(options.scriptFile);
        std::string error = text ? "" : "cannot read " + options.scriptFile;
        if (!text || !engine->loadScript(*text, &error)) {
            std::fprintf(stderr, "brindlepop: %s\n", error.c_str());
            return 2;
        }
    }
    bp::Game game(*engine, options);
    if (const std::string error = game.optionError(); !error.empty()) {
        std::fprintf(stderr, "brindlepop: %s\n", error.c_str());
        return 2;
    }
    if (!game.start()) return 1;
    // A script ends its own run; without one a headless run stops at --duration.
    const bool timed = options.headless && options.scriptFile.empty();
    const int rc = engine->run(timed ? options.durationMs : 0);
    return rc != 0 ? rc : (engine->scriptErrors() ? 1 : 0);
}
