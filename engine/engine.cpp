/*
 * Runs all the services from one loop. frame() moves the clock, takes in window events and script
 * actions, lets audio, network and timeline work, and then draws if the window shows. run() and
 * advance() choose the times at which frame() is called, and nextWake() tells run() how long it
 * may sleep. Touches and keys from the window and from a script share touch() and key(). Script
 * actions that last longer than a frame leave their later parts in pending_, which runScript()
 * works off as the clock reaches them.
 */
#include "engine/engine.hpp"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/log.hpp"

namespace eng {

Engine::Engine(EngineSetup setup)
    : files(setup.resourceDir, setup.documentsDir),
      random(setup.seed),
      audio(std::move(setup.audio)),
      net(std::move(setup.http)),
      system(display, input,
             setup.window ? std::function<bool(const std::string&)>([w = setup.window.get()](const std::string& url) {
                 // Members are built in the header's order, system before window_, so setup.window
                 // is still filled when its raw pointer is taken. The later move passes on
                 // ownership and leaves the window where it is, so the pointer stays good.
                 return w->openURL(url);
             })
                          : nullptr),
      window_(std::move(setup.window)),
      offscreen_(std::move(setup.offscreen)) {
    // A window's graphics win over an offscreen target. With neither, graphics_ is null, which
    // setFonts(), shot() and memoryLine() test for.
    graphics_ = window_ ? &window_->graphics() : offscreen_.get();
    // The renderer is declared after window_ and offscreen_, so it is destroyed before the
    // graphics it draws with.
    renderer_ = std::make_unique<Renderer>(graphics_, [this](BaseDir base, const std::string& name) {
        return files.path(base, name);
    });
    renderer_->setImageFolder("images");
    display.setMeasurer(renderer_.get());
    // The overlay lies above the stage and is listed first here, the reverse of the order roots()
    // gives for drawing.
    input.setRoots({display.overlay(), display.stage()});
    input.setMadeClock([this] { return display.lastMade(); });
    system.setFocusHooks([this](const ObjectPtr& first) { keyfocus.modalOpened(first); },
                         [this] { keyfocus.modalClosed(); });
    net.setOffline(setup.offline);
    if (setup.stats) stats_ = std::make_unique<FrameStats>();
    net.setDocuments(&files);
    for (const auto& h : setup.allowedHosts) net.allowHost(h);
}

Engine::~Engine() {
    // Objects may still hold callbacks into services; drop the scene first.
    display.clear();
}

// Registers the path without opening the file; setFonts() is the way that checks it.
void Engine::setFont(const std::string& name, const std::string& file) {
    renderer_->setFont(name, files.path(BaseDir::Resource, file));
}

namespace {
// TrueType, OpenType and font collections begin with one of these.
bool looksLikeFont(const std::string& bytes) {
    // A file shorter than four bytes gives a shorter head, which matches none of these. The
    // explicit length 4 is needed because the first signature starts with a zero byte, where a
    // plain literal would end.
    const std::string head = bytes.substr(0, 4);
    return head == std::string("\0\1\0\0", 4) || head == "OTTO" || head == "true" || head == "ttcf";
}
}  // namespace

// Works in two passes, because a broken font may stand before the first working one. With A
// broken, B good and C broken, the first pass picks B, and the second registers B's path for A, B,
// C and the empty name.
void Engine::setFonts(const std::vector<std::pair<std::string, std::string>>& fonts) {
    std::vector<bool> usable;
    std::string fallback, fallbackName;
    for (const auto& [name, file] : fonts) {
        const std::string path = files.path(BaseDir::Resource, file);
        const auto bytes = files.read(BaseDir::Resource, file);
        bool ok = bytes && looksLikeFont(*bytes);
        // Without a drawing target the check ends with the file's first four bytes.
        if (ok && graphics_) {
            // Let the backend open it for real, as the first text would.
            TextureSize size;
            const TextureId probe = graphics_->renderText(TextRequest{path, 12, "Ag", 0, TextAlign::Left}, &size);
            ok = probe != 0;
            if (probe) graphics_->freeTexture(probe);
        }
        usable.push_back(ok);
        if (ok && fallback.empty()) {
            fallback = path;
            fallbackName = name;
        }
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        const auto& [name, file] = fonts[i];
        if (usable[i]) {
            renderer_->setFont(name, files.path(BaseDir::Resource, file));
            continue;
        }
        logLine("font " + name + " cannot be loaded from " + file + "; its text uses " +
                (fallback.empty() ? std::string("nothing (no font of the game loads)") : fallbackName));
        // When no font works, the name keeps the path of its own file and the empty name is not
        // registered.
        renderer_->setFont(name, fallback.empty() ? files.path(BaseDir::Resource, file) : fallback);
    }
    if (!fallback.empty()) renderer_->setFont("", fallback);
}

bool Engine::touch(TouchEvent::Phase phase, long id, float x, float y) { return input.touch(phase, id, x, y); }

bool Engine::key(const std::string& name, KeyEvent::Phase phase) {
    const KeyEvent ev{name, phase};
    if (system.alertOpen()) {
        // An open alert hears every key: the back key, or its buttons by the focus.
        if (!system.handleKey(ev)) keyfocus.key(ev);
        // True even if nothing used the key: with an alert open, input.key() is not asked, so the
        // screens below do not hear it.
        return true;
    }
    // Keys no screen takes move the focus over the controls (keyfocus.hpp).
    return input.key(name, phase) || keyfocus.key(ev);
}

void Engine::pumpWindow() {
    if (!window_) return;
    // The buffer is a member so that its memory can be reused from frame to frame.
    events_.clear();
    window_->pollEvents(events_);
    // Read once, so the whole batch is converted from window pixels to content coordinates in the
    // same way.
    const Viewport vp = renderer_->viewport();
    for (const auto& e : events_) {
        const Vec2 c = vp.toContent(e.px, e.py);
        switch (e.type) {
            case PlatformEvent::Type::TouchBegan: touch(TouchEvent::Phase::Began, e.touchId, c.x, c.y); break;
            case PlatformEvent::Type::TouchMoved: touch(TouchEvent::Phase::Moved, e.touchId, c.x, c.y); break;
            case PlatformEvent::Type::TouchEnded: touch(TouchEvent::Phase::Ended, e.touchId, c.x, c.y); break;
            case PlatformEvent::Type::TouchCancelled: touch(TouchEvent::Phase::Cancelled, e.touchId, c.x, c.y); break;
            case PlatformEvent::Type::KeyDown: key(e.key, KeyEvent::Phase::Down); break;
            case PlatformEvent::Type::KeyUp: key(e.key, KeyEvent::Phase::Up); break;
            // run() looks at the request after the frame, so the other events and the frame's
            // later steps still run.
            case PlatformEvent::Type::Quit: system.requestExit(); break;
            case PlatformEvent::Type::Exposed: renderer_->invalidate(); break;
            case PlatformEvent::Type::Suspended: input.suspend(); break;
        }
    }
}

void Engine::frame(double t) {
    const double start = stats_ ? wallSeconds() : 0;
    ++frames_;
    // Comes first because runScript() compares its due times with now().
    timeline.setNow(t);
    pumpWindow();
    runScript();
    audio.update(t);
    net.update();
    timeline.update();
    bool drawn = false;
    // Nothing is drawn while the window is minimised; it is drawn whole when it comes back.
    const bool showing = window_ && window_->showing();
    if (window_ && !showing) hidden_ = true;
    // A headless engine skips this block, so its frames draw nothing and the scene is drawn only
    // by shot().
    if (showing) {
        if (hidden_) renderer_->invalidate();
        hidden_ = false;
        drawn = draw();
    }
    if (stats_) {
        stats_->add((wallSeconds() - start) * 1000, drawn, drawn ? renderer_->pixelsDrawn() : 0);
        if (const std::string line = stats_->interval(); !line.empty()) logLine(line + memoryLine());
    }
}

std::string Engine::memoryLine() {
    return memoryFigures(graphics_ ? graphics_->textureCount() : 0, graphics_ ? graphics_->textureBytes() : 0,
                         audio.backend().decodedBytes());
}

bool Engine::draw() {
    // With nothing changed there is nothing to submit, and the last picture stays.
    if (!renderer_->build(roots())) return false;
    renderer_->submit();
    return true;
}

double Engine::nextWake() const {
    double wake = timeline.nextWake();
    // Deliveries, connection probes, HTTP transfers and input already queued
    // are handled frame by frame: a probe's answer (and the alert or link it
    // leads to) must not wait for the next input.
    if (audio.hasQueuedCallbacks() || net.pending() > 0 || net.probing() > 0) wake = std::min(wake, now());
    // pending_ is not sorted by time, so every entry is looked at. For the script the next line is
    // enough, since runScript() stops at the first line that is not yet due.
    for (const auto& p : pending_) wake = std::min(wake, p.at);
    if (scriptNext_ < script_.size()) wake = std::min(wake, script_[scriptNext_].at);
    return wake;
}

bool Engine::shot(const std::string& path) {
    if (!graphics_) {
        logLine("no drawing target for a shot: " + path);
        return false;
    }
    // Forces a full drawing even if nothing changed since the last one. That is why build()'s
    // answer is not looked at here, unlike in draw().
    renderer_->invalidate();
    renderer_->build(roots());
    renderer_->submit();
    return graphics_->savePng(path);
}

void Engine::advance(double ms) {
    // The virtual clock counts frames, so no rounding drift builds up.
    // Counted in whole frames of the clock, so the tolerance does not vanish
    // as the clock grows, and every frame time is an exact multiple.
    const long long first = std::llround(now() / kFrameMs) + 1;
    // From 0, advance(100) gives last = 6 and runs frames 1 to 6; the small tolerance lets a
    // quotient such as 5.9999999 count as 6. advance(10) gives last = 0, so no frame runs and the
    // clock stays put.
    const long long last = static_cast<long long>(std::floor((now() + ms) / kFrameMs + 1e-6));
    for (long long f = first; f <= last; ++f) frame(static_cast<double>(f) * kFrameMs);
}

int Engine::run(double maxMs) {
    if (!window_) {
        while (!system.exitRequested()) {
            // Tested before the frame, so none starts once the limit is reached; 0 means no limit.
            if (maxMs > 0 && now() >= maxMs) break;
            // The size test matters: an engine without a script also counts as scriptDone() and
            // would stop before its first frame.
            if (script_.size() > 0 && scriptDone()) break;
            frame(static_cast<double>(std::llround(now() / kFrameMs) + 1) * kFrameMs);
        }
        if (stats_) logLine(stats_->total() + memoryLine());
        return scriptErrors_ ? 1 : 0;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    double deadline = 0;
    while (!system.exitRequested()) {
        frame(elapsed());
        if (system.exitRequested()) break;
        // Added to the old deadline, not to the present time, so oversleeping does not pile up: a
        // frame that wakes at 17.2 instead of 16.7 still aims for 33.3 next.
        deadline += kFrameMs;
        // A wait for a later wake is rounded up to whole milliseconds, 12.3 to 13, since rounding
        // down would end it before the timer is due. Infinity cannot become an int and is passed
        // as -1.
        const double wake = nextWake();
        const double t = elapsed();
        if (wake <= deadline) {
            // Something moves: pace at 60 frames a second by sleeping; a
            // frame that ran late moves the schedule instead of bursting.
            if (deadline > t) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(deadline - t));
            else deadline = t;
        } else {
            // Still: nothing to do before `wake` but what input brings.
            window_->waitEvents(std::isinf(wake) ? -1 : static_cast<int>(std::ceil(std::max(0.0, wake - t))));
            // Restarts the schedule after the wait. After a sleep from 100 to 5000 the next
            // deadline is then about 5016.7; an old deadline would lie far behind, and a wake time
            // of 5000 would look like a still scene.
            deadline = elapsed();
        }
    }
    if (stats_) logLine(stats_->total() + memoryLine());
    return 0;
}

void Engine::logRunStats() {
    if (stats_) logLine(stats_->total() + memoryLine());
}

bool Engine::loadScript(const std::string& text, std::string* error) {
    ScriptParse p = parseScript(text);
    // A script that does not parse leaves the loaded one and its position as they were.
    if (!p.error.empty()) {
        if (error) *error = p.error;
        return false;
    }
    script_ = std::move(p.lines);
    scriptNext_ = 0;
    return true;
}

void Engine::runScript() {
    const double t = now();
    // Later halves first: a tap's end belongs before the next line's start.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].at <= t) {
            // The entry is taken out before it is called, so pending_ may change while fn runs.
            // The index stays, because the next entry has moved into this place. Entries due
            // together run in the order they were queued, so a late frame still delivers a swipe's
            // moves before its end.
            auto fn = std::move(pending_[i].fn);
            pending_.erase(pending_.begin() + static_cast<long>(i));
            fn();
        } else {
            ++i;
        }
    }
    while (scriptNext_ < script_.size() && script_[scriptNext_].at <= t) runAction(script_[scriptNext_++]);
}

namespace {
// Demands exactly n arguments, each a number to its last character: for "12px" stof uses 2 of 4
// characters, so it is refused. stof throws for text without a number and for values out of range.
// On failure, out may be partly filled.
bool numbers(const std::vector<std::string>& args, size_t n, float* out) {
    if (args.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        try {
            size_t used = 0;
            out[i] = std::stof(args[i], &used);
            if (used != args[i].size()) return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}
}  // namespace

void Engine::runAction(const ScriptLine& line) {
    const double t = now();
    // Counts and logs the failure but does not stop the script; the count decides what a headless
    // run() returns.
    auto fail = [&](const std::string& why) {
        ++scriptErrors_;
        logLine("script line " + std::to_string(line.lineNumber) + ": " + why);
    };
    float v[4];
    if (line.verb == "tap") {
        if (!numbers(line.args, 2, v)) return fail("tap takes X Y");
        touch(TouchEvent::Phase::Began, 0, v[0], v[1]);
        // The end waits one frame, so the game sees press and release in different frames. The
        // position is captured by value because v is gone by then.
        pending_.push_back({t + kFrameMs, [this, x = v[0], y = v[1]] { touch(TouchEvent::Phase::Ended, 0, x, y); }});
    } else if (line.verb == "swipe") {
        if (!numbers(line.args, 4, v)) return fail("swipe takes X1 Y1 X2 Y2");
        touch(TouchEvent::Phase::Began, 0, v[0], v[1]);
        // A finger moves over a few frames before it lifts.
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i) {
            // For a swipe from (0, 0) to (100, 40) the moves are (25, 10), (50, 20), (75, 30) and
            // (100, 40), one per frame, and the finger lifts at (100, 40) in the fifth.
            const float k = static_cast<float>(i) / kSteps;
            const float x = v[0] + (v[2] - v[0]) * k, y = v[1] + (v[3] - v[1]) * k;
            pending_.push_back({t + i * kFrameMs, [this, x, y] { touch(TouchEvent::Phase::Moved, 0, x, y); }});
        }
        pending_.push_back(
            {t + (kSteps + 1) * kFrameMs, [this, x = v[2], y = v[3]] { touch(TouchEvent::Phase::Ended, 0, x, y); }});
    } else if (line.verb == "key") {
        if (line.args.size() != 1 || !isKeyName(line.args[0])) return fail("key takes a key's name");
        key(line.args[0], KeyEvent::Phase::Down);
        pending_.push_back({t + kFrameMs, [this, k = line.args[0]] { key(k, KeyEvent::Phase::Up); }});
    } else if (line.verb == "shot") {
        if (line.args.size() != 1) return fail("shot takes FILE.png");
        if (!shot(line.args[0])) fail("could not write " + line.args[0]);
    } else if (line.verb == "dump") {
        if (line.args.size() != 1) return fail("dump takes FILE.json");
        nlohmann::json j = dump_ ? dump_() : nlohmann::json::object();
        // Set after the provider has answered, so a "time" of its own is overwritten.
        j["time"] = t;
        if (!Files::writePathAtomic(line.args[0], j.dump(1) + "\n")) fail("could not write " + line.args[0]);
    } else if (line.verb == "quit") {
        system.requestExit();
    } else if (auto it = verbs_.find(line.verb); it != verbs_.end()) {
        // Added verbs are looked up after the built-in ones, so one added under the name "tap" is
        // never reached.
        if (!it->second(line.args)) fail(line.verb + " failed");
    } else {
        fail("unknown action " + line.verb);
    }
}

}  // namespace eng
