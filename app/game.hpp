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

#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "app/startup.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "engine/engine.hpp"
#include "engine/options.hpp"
#include "flow/leveloptions.hpp"
#include "promo/about.hpp"
#include "promo/howto.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/exitdialog.hpp"
#include "screens/levelchoose.hpp"
#include "screens/mainscreen.hpp"

namespace bp {

class Game {
public:
    Game(eng::Engine& engine, const eng::Options& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::Engine& engine;
    const eng::Options options;

    // In the order they are built; each may use the ones above it.
    GameConfig gameconfig;
    KeySound keysound;
    Levels levels;
    Promotions promotions;
    MainScreen mainscreen;
    ChooseMain choosemain;
    LevelChoose levelchoose;
    ExitDialog exitdialog;
    About about;
    HowTo howto;
    Level level;
    LevelOptions leveloptions;
    Startup startup;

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
