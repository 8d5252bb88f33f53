// The desktop entry point: parse the command line, build the engine on this
// machine's backends, start the game and run the frame loop.
#include <cstdio>
#include <optional>

#include "app/game.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/script.hpp"
#include "engine/sdl/platform.hpp"

int main(int argc, char** argv) {
    eng::Options options = eng::parseOptions(argc, argv);
    if (options.help || options.version) {
        const std::string text = options.help ? eng::usageText("brindlepop") : eng::versionText("Brindlepop") + "\n";
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // Every option is checked before a window opens.
    const std::string resources = options.resourcesDir.empty() ? eng::defaultResourceDir() : options.resourcesDir;
    std::optional<std::string> script;
    std::string error = bp::Game::launchError(options, resources, script);
    if (!error.empty()) {
        std::fprintf(stderr, "brindlepop: %s\n", eng::cleanLogLine(error).c_str());
        return 2;
    }
    auto engine = eng::makeEngine(options, "Brindlepop");
    if (!engine) return 1;
    if (script) {
        if (!engine->loadScript(*script, &error)) {
            std::fprintf(stderr, "brindlepop: %s\n", eng::cleanLogLine(error).c_str());
            return 2;
        }
    }
    bp::Game game(*engine, options);
    if (const std::string error = game.optionError(); !error.empty()) {
        std::fprintf(stderr, "brindlepop: %s\n", eng::cleanLogLine(error).c_str());
        return 2;
    }
    if (!game.start()) return 1;
    // A headless run stops at --duration; a script ends its own run unless
    // --duration is named too.
    const bool timed = options.headless && (options.scriptFile.empty() || options.durationGiven);
    const int rc = engine->run(timed ? options.durationMs : 0);
    return rc != 0 ? rc : (engine->scriptErrors() ? 1 : 0);
}
