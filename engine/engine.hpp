#pragma once
// The engine handle: one of each service, one clock, one frame loop.
//
// A frame, always in this order:
//   1. the clock moves to the frame's time;
//   2. window events (touches, keys, resize) and due script actions;
//   3. audio end notices, then HTTP completions;
//   4. timers due, transitions, per-frame listeners (see Timeline);
//   5. drawing, only when what is on screen changed (or a shot was asked for).
// In a window the clock is real time and frames are paced at 60 per second
// while anything moves; when nothing is scheduled (no running transition, no
// per-frame listener) the loop sleeps until the next input or the next
// timer's due time. With a virtual clock every frame is exactly 1000/60 ms
// after the last.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio.hpp"
#include "engine/catalog.hpp"
#include "engine/display_factory.hpp"
#include "engine/files.hpp"
#include "engine/frame_stats.hpp"
#include "engine/graphics.hpp"
#include "engine/input.hpp"
#include "engine/keyfocus.hpp"
#include "engine/net.hpp"
#include "engine/random.hpp"
#include "engine/render.hpp"
#include "engine/script.hpp"
#include "engine/system.hpp"
#include "engine/timeline.hpp"
#include "engine/window.hpp"

namespace eng {

constexpr double kFrameMs = 1000.0 / 60.0;

struct EngineSetup {
    std::string resourceDir, documentsDir;
    uint64_t seed = 1;
    std::unique_ptr<Window> window;        // null for a headless engine
    std::unique_ptr<Graphics> offscreen;   // headless drawing target for shots; may be null
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<HttpBackend> http;
    bool offline = false;
    bool stats = false;  // print FrameStats every ten seconds and at the end of run()
    std::vector<std::string> allowedHosts;  // reachable even when offline
};

class Engine {
public:
    explicit Engine(EngineSetup setup);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Files files;
    Random random;
    Timeline timeline;
    Display display;
    Input input;
    KeyFocus keyfocus{input, display};
    Audio audio;
    Network net;
    System system;
    Catalog catalog;  // the texts in the player's language

    Renderer& renderer() { return *renderer_; }
    Graphics* graphics() { return graphics_; }
    bool headless() const { return !window_; }
    double now() const { return timeline.now(); }

    // Runs one frame at the given clock time (see the order above).
    void frame(double now);
    // The clock time of the next frame that has anything to do (now, when
    // something moves); infinity when only input can change the screen.
    double nextWake() const;
    // Virtual clock: runs frames of 1000/60 ms until `ms` more have passed.
    void advance(double ms);
    // Runs until exit is requested: in real time with a window, else as fast
    // as frames go, ending at `maxMs` of virtual time when no script quits first.
    int run(double maxMs = 0);
    // The --stats line of the whole run, for a loop other than run()'s (the page's).
    void logRunStats();

    // Delivers a touch at a content position now (tests and scripts).
    bool touch(TouchEvent::Phase phase, long id, float x, float y);
    // A device key. An unhandled one does nothing: the game ends only by its
    // own exit dialog, never by a back key that no screen took.
    bool key(const std::string& name, KeyEvent::Phase phase);

    // Draws the current scene and writes it as a PNG (the size of the window,
    // or of the offscreen target). False when there is nothing to draw with.
    bool shot(const std::string& path);

    // Scripted runs.
    bool loadScript(const std::string& text, std::string* error);
    using ScriptVerb = std::function<bool(const std::vector<std::string>& args)>;
    void addScriptVerb(const std::string& verb, ScriptVerb fn) { verbs_[verb] = std::move(fn); }
    void setDumpProvider(std::function<nlohmann::json()> fn) { dump_ = std::move(fn); }
    bool scriptDone() const { return scriptNext_ >= script_.size() && pending_.empty(); }
    int scriptErrors() const { return scriptErrors_; }

    // Resource-folder font files for the font names the game uses.
    void setFont(const std::string& name, const std::string& file);
    // The game's fonts, name and resource file, checked once here: a font
    // that cannot be loaded is named in the log and its text falls back to
    // the first of them that can, which also serves text that names no
    // font, so nothing is drawn as placeholder boxes while one font works.
    void setFonts(const std::vector<std::pair<std::string, std::string>>& fonts);

private:
    void pumpWindow();
    void runScript();
    void runAction(const ScriptLine& line);
    bool draw();  // false when nothing changed
    std::string memoryLine();  // the memory figures that end each --stats line
    std::vector<GroupPtr> roots() const { return {display.stage(), display.overlay()}; }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Graphics> offscreen_;
    Graphics* graphics_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    long frames_ = 0;
    bool hidden_ = false;  // the window was minimised since the last drawing
    std::unique_ptr<FrameStats> stats_;
    std::vector<PlatformEvent> events_;

    struct Pending {
        double at;
        std::function<void()> fn;
    };
    std::vector<ScriptLine> script_;
    size_t scriptNext_ = 0;
    std::vector<Pending> pending_;  // the later halves of taps, swipes and key presses
    std::map<std::string, ScriptVerb> verbs_;
    std::function<nlohmann::json()> dump_;
    int scriptErrors_ = 0;
};

}  // namespace eng
