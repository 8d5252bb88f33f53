#pragma once
// GameTest: a fresh bp::Game on a headless engine (virtual clock, recording
// audio, offline, seed 7) in its own temp documents folder, for any module's
// tests. The game is built but not started: call startGame() for the
// start-up, or drive modules directly. The log is captured for the test.
//
//   TEST_F(GameTest, Something) {
//       loadSounds();
//       game().keysound.select();
//       EXPECT_EQ(playedNames(), std::vector<std::string>{"select.mp3"});
//   }
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "tests/support/headless.hpp"

namespace testing_support {

using ConfigList = std::vector<std::pair<std::string, std::string>>;

class GameTest : public ::testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    // Ends the game (and its engine) and starts a new one in the same
    // documents folder, with these --config overrides: a second run of the
    // app on the same device.
    void relaunch(const ConfigList& config = {});
    // The same with a whole command line; its documents folder, resources,
    // seed and headless flag are set to the fixture's.
    void relaunchWith(eng::Options options);
    // The same on an engine with real HTTP (libcurl), for tests against a
    // loopback server; the run is still offline but for the hosts that
    // `config` names.
    void relaunchWithHttp(const ConfigList& config);

    bp::Game& game() { return *game_; }
    eng::Engine& engine() { return *headless_.engine; }
    HeadlessEngine& headless() { return headless_; }
    bp::AppConfig& config() { return game_->gameconfig.getAppConfig(); }
    const std::string& documents() const { return headless_.documents.path(); }
    std::string documentsFile(const std::string& name) const { return headless_.documents.file(name); }

    // Runs game().start(): the splash and what follows it.
    bool startGame() { return game_->start(); }

    // Time and input, as a player would give them.
    void advance(double ms) { headless_.advance(ms); }
    void tap(const eng::DisplayObject& object) { headless_.tap(object); }
    void tap(float x, float y) { headless_.tap(x, y); }
    void swipe(float x1, float y1, float x2, float y2) { headless_.swipe(x1, y1, x2, y2); }
    void key(const std::string& name) { headless_.key(name); }

    // What was heard: every play, stop and fade-out, and the file names played.
    eng::RecordingAudio& audio() { return *headless_.audioLog; }
    std::vector<eng::AudioLogEntry> plays() const { return headless_.audioLog->plays(); }
    std::vector<std::string> playedNames() const;
    // Gives every game sound a length (so it loads even before its file
    // exists), then loads them all as the start-up does.
    void loadSounds(double lengthMs = 500);

    // Native alerts shown so far, and links opened.
    const std::vector<eng::AlertRecord>& alerts() const { return headless_.engine->system.alertsShown(); }
    const std::vector<std::string>& openedURLs() const { return headless_.engine->system.openedURLs(); }

    // Log lines written since the game was built, and how many equal `line`.
    const std::vector<std::string>& logLines() const { return *log_; }
    int logCount(const std::string& line) const;

    // The first visible-or-not text object on the stage (searched depth
    // first) whose text equals `text`, or null.
    eng::Text* findText(const std::string& text) const;
    // The first object under `g` (any depth) whose id is `id`, or null.
    static eng::ObjectPtr find(const eng::GroupPtr& g, const std::string& id) {
        if (!g) return nullptr;
        for (const auto& c : g->children()) {
            if (c->id == id) return c;
            if (c->kind() == eng::ObjectKind::Group)
                if (auto f = find(std::static_pointer_cast<eng::Group>(c), id)) return f;
        }
        return nullptr;
    }
    std::vector<eng::Text*> texts() const;

private:
    void build(eng::Options options);

    HeadlessEngine headless_;
    bool http_ = false;
    std::unique_ptr<bp::Game> game_;
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace testing_support
