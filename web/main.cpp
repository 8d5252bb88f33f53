// The page's entry point: the command line comes from the page's address
// (web/index.html turns it into arguments), the engine is built on the
// browser's backends, the game starts, and the browser's animation frames
// drive the frame loop, since a page may not block.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/game.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/script.hpp"
#include "engine/web/platform.hpp"
#include "engine/web/web_graphics.hpp"

// clang-format off
EM_JS(int, bp_busy, (int scripted), { return BP.busy(scripted) ? 1 : 0; });
EM_JS(int, bp_events_waiting, (), { return BP.events.length; });
EM_JS(void, bp_ended, (int code, const char* why), { BP.ended(code, UTF8ToString(why)); });
EM_JS(void, bp_frame_time, (double ms), { BP.frameTime(ms); });
// clang-format on

namespace {

struct Loop {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<bp::Game> game;
    eng::WebGraphics* graphics = nullptr;
    bool virtualClock = false;
    bool scripted = false;
    double start = 0;
    long long lastTick = -1;
    double networkUntil = 0;  // a script's "network" line holds the clock until then (real time)
};
Loop* loop = nullptr;  // lives as long as the page

void finish(int code, const char* why) {
    emscripten_cancel_main_loop();
    loop->engine->logRunStats();
    bp_ended(code, why);
}

void tick(void*) {
    eng::Engine& e = *loop->engine;
    if (loop->graphics->takeDeferredShot() || bp_busy(loop->virtualClock)) return;
    if (loop->networkUntil > 0) {
        // The page's transfers finish between its frames, so the wait the
        // desktop makes inside the script line is made here, frame by frame.
        e.net.update();
        if (e.net.pending() > 0 && emscripten_get_now() < loop->networkUntil) return;
        if (e.net.pending() > 0) eng::logLine("network: transfers still under way after five seconds");
        loop->networkUntil = 0;
    }
    if (loop->virtualClock) {
        // As many frames of the virtual clock as fit in a slice of the
        // browser's frame; a shot or a picture being decoded ends the slice.
        const double until = emscripten_get_now() + 12;
        do {
            if (loop->scripted && e.scriptDone()) break;
            e.frame(static_cast<double>(std::llround(e.now() / eng::kFrameMs) + 1) * eng::kFrameMs);
        } while (!e.system.exitRequested() && !bp_busy(loop->virtualClock) && loop->networkUntil == 0 && emscripten_get_now() < until);
        if (e.system.exitRequested() || (loop->scripted && e.scriptDone()))
            finish(e.scriptErrors() ? 1 : 0, "the script ended");
        return;
    }
    const double t = emscripten_get_now() - loop->start;
    // At most 60 frames a second, as on the desktop, even where the screen
    // refreshes faster (at 90 Hz two animation frames in three, at 120 Hz
    // one in two): one frame per tick of a 60 Hz clock. Still screens cost
    // nothing: a frame runs only when something is due or input came.
    const long long tick = static_cast<long long>(std::floor(t / eng::kFrameMs + 0.25));
    if (tick == loop->lastTick) return;
    if (e.nextWake() <= t + eng::kFrameMs || bp_events_waiting() > 0) {
        loop->lastTick = tick;
        e.frame(t);
        bp_frame_time(emscripten_get_now() - loop->start - t);
    }
    if (e.system.exitRequested()) finish(0, "the game ended");
}

}  // namespace

int main(int argc, char** argv) {
    eng::Options options = eng::parseOptions(argc, argv);
    std::optional<std::string> script;
    std::string error = bp::Game::launchError(options, eng::kWebResourceDir, script);
    if (!error.empty()) {
        std::fprintf(stderr, "brindlepop: %s\n", error.c_str());
        bp_ended(2, error.c_str());
        return 2;
    }
    loop = new Loop;
    loop->engine = eng::makeWebEngine(options, &loop->graphics);
    if (!loop->engine) {
        bp_ended(1, "this browser cannot draw the game (no WebGL)");
        return 1;
    }
    if (script && !loop->engine->loadScript(*script, &error)) {
        bp_ended(2, error.c_str());
        return 2;
    }
    loop->game = std::make_unique<bp::Game>(*loop->engine, options);
    if (const std::string e = loop->game->optionError(); !e.empty()) {
        bp_ended(2, e.c_str());
        return 2;
    }
    if (!loop->game->start()) {
        bp_ended(1, "the game could not start");
        return 1;
    }
    // "at MS network" waits for the transfers under way, at most five
    // seconds; a page cannot wait inside a line, so the frame loop holds.
    loop->engine->addScriptVerb("network", [](const std::vector<std::string>& args) {
        if (!args.empty()) return false;
        loop->networkUntil = emscripten_get_now() + 5000;
        return true;
    });
    loop->virtualClock = options.headless;
    loop->scripted = static_cast<bool>(script);
    loop->start = emscripten_get_now();
    emscripten_set_main_loop_arg(tick, nullptr, 0, false);
    return 0;
}
