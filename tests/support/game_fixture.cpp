/*
 * Runs a whole game on a headless engine for a test, and can replace both to act out a second
 * launch. The constructor and the relaunch calls all end in build(), which fixes the seed and
 * directories and empties the captured log. The game is made from the engine, so it is dropped
 * before the engine and made after it. The remaining methods read back what the running game
 * logged, played or put on the stage.
 */
#include "tests/support/game_fixture.hpp"

#include <cstdio>
#include <functional>

#include "app/keysound.hpp"
#include "engine/log.hpp"
#include "engine/sdl/curl_http.hpp"
#include "engine/sdl/sdl_graphics.hpp"

namespace testing_support {
namespace {

constexpr uint64_t kSeed = 7;

// Goes depth first in child order and does not check visibility, so hidden texts are collected
// too. The pointers own nothing.
void collectTexts(const eng::Group& group, std::vector<eng::Text*>& out) {
    for (const auto& c : group.children()) {
        if (c->kind() == eng::ObjectKind::Text) out.push_back(static_cast<eng::Text*>(c.get()));
        else if (c->kind() == eng::ObjectKind::Group) collectTexts(static_cast<const eng::Group&>(*c), out);
    }
}

}  // namespace

GameTest::GameTest() : headless_(HeadlessOptions{kSeed}) {
    auto log = log_;
    eng::setLogSink([log](const std::string& line) { log->push_back(line); });
    build({});
}

GameTest::~GameTest() {
    // Goes while the sink is still set, so lines logged during its teardown can be printed below.
    game_.reset();
    if (HasFailure())
        for (const auto& line : *log_) std::fprintf(stderr, "log: %s\n", line.c_str());
    eng::setLogSink(nullptr);
    eng::resetLogOnce();
}

void GameTest::build(eng::Options options) {
    eng::resetLogOnce();
    // Drops lines from the previous game's teardown too, so logCount() starts from this launch.
    log_->clear();
    options.headless = true;
    options.seedGiven = true;
    options.seed = kSeed;
    options.documentsDir = documents();
    options.resourcesDir = assetsDir();
    // As the executable does: a headless run reaches only the hosts that
    // the configuration names (a loopback server of the test).
    for (const std::string& host : options.configuredHosts()) headless_.engine->net.allowHost(host);
    game_ = std::make_unique<bp::Game>(*headless_.engine, options);
}

void GameTest::relaunch(const ConfigList& config) {
    eng::Options options;
    options.config = config;
    relaunchWith(std::move(options));
}

void GameTest::relaunchWith(eng::Options options) {
    game_.reset();
    headless_.engine.reset();
    eng::EngineSetup s;
    s.resourceDir = assetsDir();
    s.documentsDir = documents();
    s.seed = kSeed;
    s.offscreen = eng::makeOffscreenGraphics(320, 480);
    auto audio = std::make_unique<eng::RecordingAudio>();
    // Taken before the move below, since the engine then owns the recorder.
    headless_.audioLog = audio.get();
    s.audio = std::move(audio);
    s.offline = true;
    if (http_) s.http = eng::makeCurlHttpBackend();
    headless_.engine = std::make_unique<eng::Engine>(std::move(s));
    build(std::move(options));
}

void GameTest::relaunchWithHttp(const ConfigList& config) {
    // Stays set, so later plain relaunches use curl as well.
    http_ = true;
    relaunch(config);
}

std::vector<std::string> GameTest::playedNames() const {
    std::vector<std::string> names;
    for (const auto& p : plays()) names.push_back(p.name);
    return names;
}

void GameTest::loadSounds(double lengthMs) {
    for (const std::string& file : bp::KeySound::soundFiles()) audio().setLength(file, lengthMs);
    game_->keysound.preloadDefaults();
}

int GameTest::logCount(const std::string& line) const {
    int n = 0;
    // Whole lines only: "a" does not count "ab".
    for (const auto& l : *log_) n += l == line;
    return n;
}

std::vector<eng::Text*> GameTest::texts() const {
    std::vector<eng::Text*> out;
    collectTexts(*headless_.engine->display.stage(), out);
    return out;
}

eng::Text* GameTest::findText(const std::string& text) const {
    for (eng::Text* t : texts())
        if (t->text == text) return t;
    return nullptr;
}

}  // namespace testing_support
