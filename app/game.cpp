/*
 * Puts one game together, checks its command line and starts it. A launch goes through launchError
 * before an engine exists; the constructor then builds the modules and ties the progress store to
 * the level maker with callbacks. After that, start registers the script verbs, walks the options
 * again and hands control to the start-up, followed by a level when --level is given. The dump
 * provider and shownScreen read the modules' state back out for dumps.
 */
#include "app/game.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "app/language.hpp"
#include "app/progress_store.hpp"
#include "app/startup.hpp"
#include "board/board_text.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "flow/level_flow.hpp"
#include "flow/keyboard.hpp"
#include "flow/leveloptions.hpp"
#include "levelgen/maker.hpp"
#include "levelgen/script_verb.hpp"
#include "promo/about.hpp"
#include "promo/howto.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/exitdialog.hpp"
#include "screens/levelchoose.hpp"
#include "screens/mainscreen.hpp"
#include "engine/recording_audio.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/script.hpp"

namespace bp {

// Members are initialised in the order the header declares them, whatever the order written here,
// and each reference is bound right after its pointer. The progress store comes before the levels,
// so it gets a function that counts them when called; a call while the store is being built would
// go through a reference not yet bound.
Game::Game(eng::Engine& e, const eng::Options& o)
    : engine(e), options(o),
      gameconfig_(std::make_unique<GameConfig>(*this)),
      progress_(std::make_unique<ProgressStore>(
          e.files, [this] { return levels.count(); },
          [this](const std::string& file, const std::string& why) { gameconfig.cannotSave(file, why); },
          [this](const std::string& file, const std::string& copy, SavedRepair how) { gameconfig.keptCopy(file, copy, how); })),
      keysound_(std::make_unique<KeySound>(*this)),
      levels_(std::make_unique<Levels>(*this)),
      levelmaker_(std::make_unique<LevelMaker>(*this)),
      promotions_(std::make_unique<Promotions>(*this)),
      mainscreen_(std::make_unique<MainScreen>(*this)),
      choosemain_(std::make_unique<ChooseMain>(*this)),
      levelchoose_(std::make_unique<LevelChoose>(*this)),
      exitdialog_(std::make_unique<ExitDialog>(*this)),
      about_(std::make_unique<About>(*this)),
      howto_(std::make_unique<HowTo>(*this)),
      level_(std::make_unique<Level>(*this)),
      flow_(std::make_unique<LevelFlow>(*this)),
      keyboard_(std::make_unique<KeyboardPlay>(*this)),
      leveloptions_(std::make_unique<LevelOptions>(*this)),
      startup_(std::make_unique<Startup>(*this)) {
    // What saves killed halfway left behind, before anything is read or written.
    engine.files.removeStaleTemporaries(Promotions::kImageFolder);
    // The daily puzzles and the levels past the table are the maker's.
    progress.openPastTable(true);
    // The store knows nothing of the level maker itself; these three callbacks answer its
    // questions about made puzzles at the time it asks.
    ProgressStore::Made made;
    made.daily = [this](int position) -> std::optional<ProgressStore::DailyDays> {
        // No value tells the store that the position is not a daily puzzle.
        if (!LevelMaker::isDaily(position)) return std::nullopt;
        // The order matters: the puzzle's own day, then today, then yesterday, each turned into a
        // key by the same function so that they can be compared.
        return ProgressStore::DailyDays{levelgen::dayKey(LevelMaker::dayOf(position)), levelgen::dayKey(levelmaker.today()),
                                        levelgen::dayKey(levelmaker.yesterday())};
    };
    // A position counts as made once the levels can hand out a board for it.
    made.made = [this](int position) { return levels.at(position) != nullptr; };
    made.want = [this](int position) { levelmaker.want(position); };
    progress.setMade(std::move(made));
    // The dump starts from the level's own JSON and adds keys beside it, so a key added here must
    // not repeat one that level.dump() writes.
    engine.setDumpProvider([this] {
        nlohmann::json j = level.dump();
        j["screen"] = shownScreen();
        j["panel"] = leveloptions.shown();
        // These flags are written as the strings "T" and "F", not as JSON booleans, and a reader
        // of the dump has to compare them as text.
        auto flag = [](bool on) { return on ? "T" : "F"; };
        j["promotions"] = {{"gotpromotion", flag(promotions.gotpromotion())},
                           {"initiating", flag(promotions.initiating())},
                           {"promotionerror", flag(promotions.promotionerror())}};
        // This key and the next are left out while their screen is hidden, so their absence means
        // "not shown".
        if (howto.shown()) j["howto"] = {{"page", howto.page()}};
        if (levelchoose.shown()) j["levelchoose"] = {{"mode", levelchoose.mode()}, {"page", levelchoose.page()}};
        // A headless run records its sounds: list what played, for bug reports and checks.
        if (auto* rec = dynamic_cast<eng::RecordingAudio*>(&engine.audio.backend())) {
            // Starting from an explicit array makes a silent recorded run dump an empty list; a
            // missing "sounds" key means the backend is not a recording one.
            nlohmann::json sounds = nlohmann::json::array();
            for (const auto& p : rec->plays())
                sounds.push_back({{"time", p.timeMs}, {"name", p.name}, {"channel", p.channel}, {"pitch", p.pitch}});
            j["sounds"] = sounds;
        }
        return j;
    });
}

// The body runs before any member is destroyed, so the level is freed while the modules it may
// call still exist. They then go in reverse order of declaration, the start-up first.
Game::~Game() { level.free(); }

std::string Game::optionError() const { return optionError(options.rest, levels.count()); }

// The checks run from the cheapest to those that read files, and the first one to fail supplies
// the message. The script is assigned only once the earlier checks have passed and a script file
// was named.
std::string Game::launchError(const eng::Options& options, const std::string& resourceDir,
                              std::optional<std::string>& script) {
    // A fault the engine's own option parser found comes first and skips the checks below.
    std::string error = options.error;
    const int levelCount = Levels::countIn(resourceDir);
    // Without its assets the game would open a window with nothing to draw.
    if (error.empty() && levelCount == 0)
        error = "no game assets in " + eng::logValue(resourceDir) + " (its levels/levels_table.json cannot be read)";
    if (error.empty()) error = GameConfig::configError(options.config);
    // This needs a level count above zero, which the assets check has ensured, because the count
    // is the upper end of the range for POSITION.
    if (error.empty()) error = optionError(options.rest, levelCount);
    if (error.empty() && !options.scriptFile.empty()) {
        std::string why;
        script = eng::Files::readPath(options.scriptFile, eng::kMaxScriptBytes, &why);
        if (!script) return "cannot read the script " + eng::logValue(options.scriptFile) + ": it " + why;
        const eng::ScriptParse parsed = eng::parseScript(*script);
        error = parsed.error;
        // A script that does nothing would run a headless game forever.
        if (error.empty() && parsed.lines.empty()) error = "the script " + eng::logValue(options.scriptFile) + " has no action in it";
    }
    // The board is read as the level will read it: a regular file of a board's size.
    for (size_t i = 0; error.empty() && i + 1 < options.rest.size(); ++i) {
        // The text read is dropped here; the call only proves the file readable within the size
        // limit. The option check has passed by now, so each --board has a value behind it.
        std::string why;
        if (options.rest[i] == "--board" && !eng::Files::readPath(options.rest[i + 1], eng::kMaxBoardBytes, &why))
            error = "cannot read the board " + eng::logValue(options.rest[i + 1]) + ": it " + why;
    }
    return error;
}

// Each branch steps over the values its option takes, and the loop's own increment moves to the
// next option. With "--level 3 12 --board b.txt" and 100 levels, i goes 0, 2, 3, 4, 5 and the
// result is empty.
std::string Game::optionError(const std::vector<std::string>& rest, int levelCount) {
    bool level = false, board = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        long long position = 0;
        if (rest[i] == "--level") {
            // Both values must exist before they are indexed: for "--level 3" the test is 2 >= 2,
            // which refuses it.
            if (i + 2 >= rest.size()) return "--level takes MODE POSITION";
            const std::string& mode = rest[i + 1];
            // The length is tested first, so an empty mode never has its first character read and
            // "12" is not taken for mode 1.
            if (mode.size() != 1 || mode[0] < '1' || mode[0] > '5') return "--level takes a MODE from 1 to 5, not " + eng::logValue(mode);
            if (!eng::parseWhole(rest[i + 2], 1, levelCount, &position))
                return "--level takes a POSITION from 1 to " + std::to_string(levelCount) + ", not " + eng::logValue(rest[i + 2]);
            level = true;
            i += 2;
        } else if (rest[i] == "--board") {
            if (i + 1 >= rest.size() || rest[i + 1].empty()) return "--board takes FILE";
            board = true;
            ++i;
        } else if (rest[i] == "--lang") {
            // A code the game has no catalog for is no error: it plays in English and says so.
            const std::string code = i + 1 < rest.size() ? rest[i + 1] : "";
            if (code.empty() || code.size() > 16 ||
                code.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") != std::string::npos)
                return "--lang takes a language CODE such as de or pt_BR, not " + eng::logValue(code);
            ++i;
        } else {
            return "unknown option " + eng::logValue(rest[i]);
        }
    }
    // Tested after the loop, so that --board may stand before or after --level.
    return board && !level ? "--board needs --level" : "";
}

// The order of the tests is the rule: several modules can be shown at once, and the first match
// names the one on top.
std::string Game::shownScreen() const {
    // The exit dialog lies over the menu; a level is shown from its start to its teardown.
    if (exitdialog.shown()) return "exitdialog";
    if (about.shown()) return "about";
    if (howto.shown()) return "howto";
    if (level.status.status != Status::None) return "level";
    if (levelchoose.shown()) return "levelchoose";
    if (choosemain.shown()) return "choosemain";
    if (mainscreen.shown()) return "mainscreen";
    // Reached when no screen is shown: before the start-up has finished that is the splash,
    // afterwards nothing.
    return startup.finished() ? "none" : "splash";
}

void Game::addNetworkVerb() {
    // "at MS network": a headless clock runs far ahead of any server, so a
    // scripted run lets the transfers under way finish (in real time, at most
    // five seconds) before its next line, as they would while a player looks.
    engine.addScriptVerb("network", [this](const std::vector<std::string>& args) {
        if (!args.empty()) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The update runs at least once, so transfers that are ready to finish are taken in before
        // the count is looked at. The steady clock keeps the limit right if the system time
        // changes.
        do {
            engine.net.update();
            if (engine.net.pending() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < deadline);
        // Running out of time is logged but still returns true, the same result as a finished
        // wait.
        eng::logLine("network: transfers still under way after five seconds");
        return true;
    });
}

// The options are walked again because a game may be built without launchError. False is returned
// before any language or screen is chosen if their form is wrong, or later if the level or its
// board cannot be set up.
bool Game::start() {
    // The game's own options: --level MODE POSITION, --board FILE.
    std::string mode, boardFile;
    int position = 0;
    addBoardVerb(*this);
    addNetworkVerb();
    addDailiesVerb(*this);
    for (size_t i = 0; i < options.rest.size(); ++i) {
        if (options.rest[i] == "--level") {
            if (i + 2 >= options.rest.size()) {
                eng::logLine("--level takes MODE POSITION");
                return false;
            }
            mode = options.rest[i + 1];
            position = std::atoi(options.rest[i + 2].c_str());
            i += 2;
        } else if (options.rest[i] == "--board" && i + 1 < options.rest.size()) {
            boardFile = options.rest[++i];
        } else if (options.rest[i] == "--lang" && i + 1 < options.rest.size()) {
            ++i;  // chooseLanguage reads it
        } else {
            eng::logLine("unknown option " + eng::logValue(options.rest[i]));
            return false;
        }
    }
    if (!boardFile.empty() && mode.empty()) {
        eng::logLine("--board needs --level");
        return false;
    }
    // The language is chosen before the start-up runs in either branch below.
    chooseLanguage(*this);
    if (!mode.empty()) {
        startup.main(true);
        // The board file is laid only on a level that has started; with no file named, the result
        // of jumpstart alone decides.
        return level.jumpstart(mode, position) && (boardFile.empty() || layBoardFile(level, boardFile));
    }
    startup.main();
    return true;
}

}  // namespace bp
