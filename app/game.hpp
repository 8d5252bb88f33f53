#pragma once
// The game's context object: it owns the engine handle and one instance of
// each module. Modules keep a reference to the Game and reach each other
// through it by name (game.keysound.select(), game.level.jumpstart("3", 1)),
// never through globals, so a test can build a fresh game on a headless
// engine with its own documents folder, seed and clock.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/options.hpp"

namespace bp {

class GameConfig;
class ProgressStore;
class KeySound;
class Levels;
class LevelMaker;
class Promotions;
class MainScreen;
class ChooseMain;
class LevelChoose;
class ExitDialog;
class About;
class HowTo;
class Level;
class LevelFlow;
class KeyboardPlay;
class LevelOptions;
class Startup;

// The context holds each module by pointer, so that a module's header is
// included only where the module is called: include what a .cpp calls.
class Game {
public:
    Game(eng::Engine& engine, const eng::Options& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::Engine& engine;
    const eng::Options options;

    // In the order they are built; each may use the ones above it. Each is
    // owned here (built and destroyed in game.cpp) and reached by reference.
    std::unique_ptr<GameConfig> gameconfig_;
    GameConfig& gameconfig = *gameconfig_;
    std::unique_ptr<ProgressStore> progress_;  // levels.json: best scores, unlocked levels, daily puzzles
    ProgressStore& progress = *progress_;
    std::unique_ptr<KeySound> keysound_;
    KeySound& keysound = *keysound_;
    std::unique_ptr<Levels> levels_;
    Levels& levels = *levels_;
    std::unique_ptr<LevelMaker> levelmaker_;
    LevelMaker& levelmaker = *levelmaker_;
    std::unique_ptr<Promotions> promotions_;
    Promotions& promotions = *promotions_;
    std::unique_ptr<MainScreen> mainscreen_;
    MainScreen& mainscreen = *mainscreen_;
    std::unique_ptr<ChooseMain> choosemain_;
    ChooseMain& choosemain = *choosemain_;
    std::unique_ptr<LevelChoose> levelchoose_;
    LevelChoose& levelchoose = *levelchoose_;
    std::unique_ptr<ExitDialog> exitdialog_;
    ExitDialog& exitdialog = *exitdialog_;
    std::unique_ptr<About> about_;
    About& about = *about_;
    std::unique_ptr<HowTo> howto_;
    HowTo& howto = *howto_;
    std::unique_ptr<Level> level_;  // the board and its rules
    Level& level = *level_;
    std::unique_ptr<LevelFlow> flow_;  // the level's flow around the board
    LevelFlow& flow = *flow_;
    std::unique_ptr<KeyboardPlay> keyboard_;
    KeyboardPlay& keyboard = *keyboard_;
    std::unique_ptr<LevelOptions> leveloptions_;
    LevelOptions& leveloptions = *leveloptions_;
    std::unique_ptr<Startup> startup_;
    Startup& startup = *startup_;

    // Runs the start-up (or, with --level, jumps to a level after it). False
    // when the command line asks for something that cannot be done.
    bool start();
    // "" when the game's own options (--level MODE POSITION, --board FILE)
    // are in form and range, else one line saying what is wrong.
    std::string optionError() const;
    // The same check on a command line's leftover options against a table of
    // levelCount levels, for use before the engine (and its window) exists.
    static std::string optionError(const std::vector<std::string>& rest, int levelCount);
    // Every check a launch makes before the engine exists: the engine's own
    // options, the game's against the levels table in resourceDir, and the
    // script file, read into `script`. "" when all is in form.
    static std::string launchError(const eng::Options& options, const std::string& resourceDir,
                                   std::optional<std::string>& script);
    // The name of the screen the player sees: "splash", "mainscreen",
    // "choosemain", "levelchoose", "level" or "exitdialog" (dumps name it).
    std::string shownScreen() const;

private:
    void addNetworkVerb();
};

}  // namespace bp
